// glyvarin-font-copies: makes the fonts that Glyvarin's tests and benchmarks load, as renamed copies of an
// installed TrueType/OpenType font, plus inputs that must fail to load.
#include "copy_sets.h"
#include "font_renamer.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// The argument counts tested in run follow these lines, so a change to a mode's arguments has to
// be made in both places.
constexpr const char* kUsage = "usage:\n"
                               "  glyvarin-font-copies one SOURCE DEST FAMILY\n"
                               "      writes DEST, a copy of SOURCE whose family is FAMILY (UTF-8)\n"
                               "  glyvarin-font-copies many SOURCE OUTDIR COUNT PREFIX\n"
                               "      writes COUNT copies into OUTDIR, families \"PREFIX 0001\", \"PREFIX 0002\", ...\n"
                               "  glyvarin-font-copies broken SOURCE OUTDIR\n"
                               "      writes into OUTDIR inputs that must fail to load: empty.ttf, random-bytes.ttf,\n"
                               "      truncated.ttf (the start of SOURCE) and a folder directory.ttf\n"
                               "  glyvarin-font-copies collection DEST SOURCE FAMILY [SOURCE FAMILY]...\n"
                               "      writes DEST, a font collection (TTC) of copies of each SOURCE named FAMILY\n"
                               "  glyvarin-font-copies damaged SOURCE OUTDIR STEM\n"
                               "      writes into OUTDIR damaged copies of SOURCE, STEM-<damage>.ttf (or .otf)\n"
                               "  glyvarin-font-copies tall SOURCE DEST FAMILY PERMILLE\n"
                               "      writes DEST, a copy of SOURCE named FAMILY whose ascent is PERMILLE/1000 em\n";

// Returns the exit status for wrong arguments, 2, which keeps them apart from the 1 that main
// returns for a failure at work.
int usageError()
{
    std::fputs(kUsage, stderr);
    return 2;
}

// Picks the mode by its name and its exact argument count together, so a known mode with too few
// or too many arguments falls through to the usage text. The counts include the program's name and
// the mode: "one" with its three arguments makes 5. Failures in the work itself leave as
// exceptions for main.
int run(int argc, char** argv)
{
    using namespace fontcopies;
    if (argc < 2)
        return usageError();
    const std::string_view mode = argv[1];
    if (mode == "one" && argc == 5) {
        // The bytes from readFile are gone after this statement, so the renamer has to hold its
        // own copy of what it needs later.
        const FontRenamer renamer(readFile(argv[2]));
        renamer.writeRenamed(argv[3], utf16FromUtf8(argv[4]));
        return 0;
    }
    if (mode == "tall" && argc == 6) {
        const std::string_view perMilleText = argv[5];
        int perMille = 0;
        const auto [end, error] =
            std::from_chars(perMilleText.data(), perMilleText.data() + perMilleText.size(), perMille);
        // from_chars stops at the first character that is not part of a number, so the end must be
        // compared as well: "1200x" parses as 1200 but leaves the "x". A number too large for int
        // sets the error.
        if (error != std::errc() || end != perMilleText.data() + perMilleText.size() || perMille < 100 ||
            perMille > 4000) {
            std::fprintf(stderr, "glyvarin-font-copies: PERMILLE must be from 100 to 4000, not \"%s\"\n", argv[5]);
            return 2;
        }
        const FontRenamer renamer(readFile(argv[2]));
        // Renames first, then patches the ascent in the finished bytes. The temporary font lives
        // until the end of the statement, long enough for the span withAscent reads.
        writeFile(argv[3], withAscent(renamer.renamed(utf16FromUtf8(argv[4])), perMille));
        return 0;
    }
    if (mode == "many" && argc == 6) {
        const std::string_view countText = argv[4];
        int count = 0;
        const auto [end, error] = std::from_chars(countText.data(), countText.data() + countText.size(), count);
        // The same whole-text check as for PERMILLE, made before the source is read.
        if (error != std::errc() || end != countText.data() + countText.size() || count < 1) {
            std::fprintf(stderr, "glyvarin-font-copies: COUNT must be a whole number from 1 up, not \"%s\"\n", argv[4]);
            return 2;
        }
        const FontRenamer renamer(readFile(argv[2]));
        writeManyCopies(renamer, argv[3], count, utf16FromUtf8(argv[5]));
        return 0;
    }
    // The program, the mode and DEST make 3, and each SOURCE FAMILY pair adds 2, so a valid count
    // is odd and at least 5. An even count means a SOURCE without its FAMILY.
    if (mode == "collection" && argc >= 5 && argc % 2 == 1) {
        std::vector<std::vector<std::uint8_t>> fonts;
        for (int i = 3; i + 1 < argc; i += 2)
            fonts.push_back(FontRenamer(readFile(argv[i])).renamed(utf16FromUtf8(argv[i + 1])));
        // Written only after every copy has been made, so a bad source leaves DEST untouched.
        writeFile(argv[2], fontCollection(fonts));
        return 0;
    }
    if (mode == "damaged" && argc == 5) {
        // STEM goes into the file names as given, unlike the prefix of "many", which is lowered
        // and joined with '-'.
        writeDamagedCopies(readFile(argv[2]), argv[3], argv[4]);
        return 0;
    }
    if (mode == "broken" && argc == 4) {
        writeBrokenInputs(readFile(argv[2]), argv[3]);
        return 0;
    }
    return usageError();
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        // FontError and the standard library's own (a full disk, no memory) end the same way: a message, status 1.
        std::fprintf(stderr, "glyvarin-font-copies: %s\n", error.what());
        return 1;
    }
}
