#include "copy_sets.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace fontcopies {

namespace {

void makeDirectories(const std::filesystem::path& dir)
{
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error)
        throw FontError("cannot create the folder " + dir.string() + ": " + error.message());
}

// "Glyvarin Bench" gives "glyvarin-bench": file names that need no quoting in a shell.
std::string fileStem(std::u16string_view prefix)
{
    std::string stem;
    for (char16_t c : prefix) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            stem.push_back(char(c));
        else if (c >= u'A' && c <= u'Z')
            stem.push_back(char(c - u'A' + u'a'));
        else if (!stem.empty() && stem.back() != '-')
            stem.push_back('-');
    }
    while (!stem.empty() && stem.back() == '-')
        stem.pop_back();
    return stem.empty() ? "copy" : stem;
}

} // namespace

void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || std::fflush(file.get()) != 0)
        throw FontError("cannot write " + path.string() + ": " + std::strerror(errno));
}

std::vector<std::u16string> writeManyCopies(const FontRenamer& renamer, const std::filesystem::path& outDir, int count,
                                            std::u16string_view prefix)
{
    if (count < 0)
        throw FontError("the number of copies cannot be negative");
    makeDirectories(outDir);
    const std::string stem = fileStem(prefix);
    const int width = std::max<int>(4, int(std::to_string(count).size()));
    std::vector<std::u16string> families;
    families.reserve(std::size_t(count));
    for (int i = 1; i <= count; ++i) {
        std::string number = std::to_string(i);
        number.insert(0, std::size_t(width) - number.size(), '0');
        std::u16string family(prefix);
        if (!family.empty())
            family.push_back(u' ');
        family.append(number.begin(), number.end());
        renamer.writeRenamed(outDir / (stem + '-' + number + ".ttf"), family);
        families.push_back(std::move(family));
    }
    return families;
}

void writeBrokenInputs(std::span<const std::uint8_t> font, const std::filesystem::path& outDir)
{
    constexpr std::size_t kTruncatedSize = 1000;
    constexpr std::size_t kRandomSize = 4096;
    if (font.size() <= kTruncatedSize)
        throw FontError("the source font is too small to be cut short");
    makeDirectories(outDir);

    writeFile(outDir / "empty.ttf", {});

    // std::mt19937's output is fixed by the standard for a given seed, unlike the distributions.
    std::mt19937 generator(20240501);
    std::vector<std::uint8_t> noise;
    while (noise.size() < kRandomSize) {
        const std::uint32_t word = generator();
        for (int shift = 0; shift < 32; shift += 8)
            noise.push_back(std::uint8_t(word >> shift));
    }
    writeFile(outDir / "random-bytes.ttf", noise);

    writeFile(outDir / "truncated.ttf", font.first(kTruncatedSize));

    const auto folder = outDir / "directory.ttf";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        std::filesystem::remove(folder, error);
    makeDirectories(folder);
}

} // namespace fontcopies
