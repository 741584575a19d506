#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "copy_sets.h"
#include "platform/fontconfig/face_sort.h"
#include "platform/fontconfig/fontconfig_patches.h"

namespace {

// A small face whose languages name no writing system Qt knows, copied 600 times: more families than Qt's merged
// fonts take, most of them after the machine's own in fontconfig's order.
constexpr const char* kSourceFace = "/usr/share/fonts/truetype/lyx/cmr10.ttf";
constexpr int kCopies = 600;

QString copyName(int number)
{
    return QStringLiteral("Glyvarin Copy %1").arg(number, 4, 10, QLatin1Char('0'));
}

// The machine's fonts and the copies, three of which are said to write simplified Chinese (copy 450 English too,
// which brings it before the other two in fontconfig's order for an English text, and after them in Qt's
// database, which is in the order of names).
class FallbackFonts {
public:
    FallbackFonts()
    {
        if (!m_dir.isValid() || !QFile::exists(QString::fromLatin1(kSourceFace)))
            return;
        const fontcopies::FontRenamer renamer(fontcopies::readFile(kSourceFace));
        fontcopies::writeManyCopies(renamer, QString(m_dir.path() + QStringLiteral("/fonts")).toStdString(), kCopies,
                                    u"Glyvarin Copy");
        QString edits;
        for (const auto& [number, languages] : {std::pair{300, "zh-cn"}, {350, "zh-cn"}, {450, "zh-cn en"}}) {
            QString set;
            for (const QString& language : QString::fromLatin1(languages).split(QLatin1Char(' ')))
                set += QStringLiteral("<string>%1</string>").arg(language);
            edits += QStringLiteral("<match target=\"scan\"><test name=\"family\"><string>%1</string></test>"
                                    "<edit name=\"lang\" mode=\"assign\"><langset>%2</langset></edit></match>\n")
                         .arg(copyName(number), set);
        }
        QFile configuration(configurationFile());
        if (!configuration.open(QIODevice::WriteOnly))
            return;
        configuration.write(QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>%1/fonts</dir>\n"
                                           "<cachedir>%1/cache</cachedir>\n"
                                           "<include ignore_missing=\"no\">/etc/fonts/fonts.conf</include>\n%2"
                                           "</fontconfig>\n")
                                .arg(m_dir.path().toHtmlEscaped(), edits)
                                .toUtf8());
        m_made = true;
    }

    bool made() const { return m_made; }
    QString configurationFile() const { return m_dir.path() + QStringLiteral("/fonts.conf"); }

private:
    QTemporaryDir m_dir;
    bool m_made = false;
};

const FallbackFonts& fallbackFonts()
{
    static const FallbackFonts fonts;
    return fonts;
}

QString probeOutput(const QString& probe, const QStringList& families)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), fallbackFonts().configurationFile());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(probe, families);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("the probe failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The face of every run of a heading ("family | merging | style | text"), as the probe prints them.
QStringList facesOf(const QStringList& lines, const QString& heading)
{
    QStringList faces;
    for (const QString& line : lines) {
        if (line.startsWith(heading + QStringLiteral(" | ")))
            faces << line.mid(heading.size() + 3).section(QStringLiteral(" | "), 0, 0);
    }
    return faces;
}

using FontSet = std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)>;
using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// The pattern Qt sorts for its fallback families: the family, roman, the language, then fontconfig's
// substitutions.
Pattern qtsQuestion(FcConfig* config, const char* family, const char* language)
{
    Pattern pattern(FcPatternCreate(), &FcPatternDestroy);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(language));
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

// Each family once, in order, as Qt lists the sorted faces.
std::vector<std::string> familiesOf(FcFontSet* set)
{
    std::vector<std::string> families;
    for (int position = 0; set && position < set->nfont; ++position) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(set->fonts[position], FC_FAMILY, 0, &family) != FcResultMatch)
            continue;
        const std::string name = QString::fromUtf8(reinterpret_cast<const char*>(family)).toCaseFolded().toStdString();
        if (std::find(families.begin(), families.end(), name) == families.end())
            families.push_back(name);
    }
    return families;
}

bool isInOrderWithin(const std::vector<std::string>& part, const std::vector<std::string>& whole)
{
    auto next = whole.begin();
    for (const std::string& family : part) {
        next = std::find(next, whole.end(), family);
        if (next == whole.end())
            return false;
    }
    return true;
}

// Each family once, in order, from fontconfig's whole sort and from the list Qt is given.
struct Lists {
    std::vector<std::string> all;
    std::vector<std::string> kept;
};

Lists listsFor(FcConfig* config, const char* family, const char* language)
{
    const Pattern question = qtsQuestion(config, family, language);
    FcResult result = FcResultNoMatch;
    const FontSet whole(FontconfigsOwnSort(config, question.get(), FcFalse, nullptr, &result), &FcFontSetDestroy);
    const FontSet given(SortForQtsFallbackFamilies(config, question.get(), family, &result), &FcFontSetDestroy);
    return {familiesOf(whole.get()), familiesOf(given.get())};
}

// A configuration of the fallback fonts alone; null where fontconfig cannot make it.
using Config = std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)>;
Config fallbackConfig()
{
    Config config(FcConfigCreate(), &FcConfigDestroy);
    const QByteArray file = fallbackFonts().configurationFile().toUtf8();
    if (!config || !FcConfigParseAndLoad(config.get(), reinterpret_cast<const FcChar8*>(file.constData()), FcTrue) ||
        !FcConfigBuildFonts(config.get()))
        return Config(nullptr, &FcConfigDestroy);
    return config;
}

} // namespace

// Qt's libraries, which ask for the fallback families, reach the program's FcFontSort and FcConfigSubstitute.
TEST(FontSort, IsTheOneEveryLibraryOfTheProgramCalls)
{
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "FcFontSort"), reinterpret_cast<void*>(&FcFontSort));
    EXPECT_NE(dlsym(RTLD_DEFAULT, "FcFontSort"), dlsym(RTLD_NEXT, "FcFontSort"));
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "FcConfigSubstitute"), reinterpret_cast<void*>(&FcConfigSubstitute));
}

// The list Qt is given is shorter, in fontconfig's order, and keeps what Qt reaches: the whole head of 255 for an
// installed family, and for a family not installed the first that writes Chinese, late in fontconfig's order.
TEST(FontSort, LeavesOutOnlyFamiliesQtDoesNotReach)
{
    ASSERT_TRUE(fallbackFonts().made()) << "needs " << kSourceFace << " (fonts-lyx)";
    const Config config = fallbackConfig();
    ASSERT_TRUE(config);

    const std::string chinese = copyName(450).toCaseFolded().toStdString();
    for (const char* family : {"Arial", "DejaVu Serif"}) {
        SCOPED_TRACE(family);
        const auto [all, kept] = listsFor(config.get(), family, "en");
        ASSERT_GT(all.size(), size_t(kCopies));
        EXPECT_LT(kept.size(), all.size() / 2);
        EXPECT_TRUE(isInOrderWithin(kept, all));
        EXPECT_NE(std::find(kept.begin(), kept.end(), chinese), kept.end());
        if (std::string(family) == "DejaVu Serif") {
            const std::vector<std::string> head(all.begin() + 1, all.begin() + 1 + kFallbackFamiliesMerged);
            EXPECT_TRUE(isInOrderWithin(head, kept)); // all but the family asked for, which Qt leaves out
        } else {
            EXPECT_LT(std::find(all.begin(), all.end(), chinese) - all.begin(), kFallbackFamiliesMerged);
            EXPECT_GT(std::find(all.begin(), all.end(), chinese) - all.begin(), kFallbackFamiliesTried);
        }
    }
    // Devanagari, which Qt draws only with a face that has its shaping tables: fontconfig's whole list.
    for (const char* family : {"Arial", "DejaVu Serif"}) {
        const auto [all, kept] = listsFor(config.get(), family, "hi");
        EXPECT_EQ(kept, all) << family;
    }
}

// A failure while the list is shortened (no memory) gives Qt fontconfig's whole list, and is counted; the
// failure leaves nothing behind, and the next list is shortened again.
TEST(FontSort, AFailureGivesFontconfigsWholeListAndIsCounted)
{
    ASSERT_TRUE(fallbackFonts().made()) << "needs " << kSourceFace << " (fonts-lyx)";
    const Config config = fallbackConfig();
    ASSERT_TRUE(config);

    FailNextFontconfigPatchCall(FontconfigPatch::FallbackSort);
    const auto [all, kept] = listsFor(config.get(), "DejaVu Serif", "en");
    EXPECT_EQ(kept, all);
    EXPECT_EQ(FontconfigPatchFallbacks(FontconfigPatch::FallbackSort), 1);
    const auto [again, shortened] = listsFor(config.get(), "DejaVu Serif", "en");
    EXPECT_LT(shortened.size(), again.size() / 2);
}

// What Qt draws with the shorter lists is what it draws with fontconfig's whole sort: for families installed and
// not, merging others or not, in every style and script.
TEST(FontSort, QtDrawsEveryTextWithTheFacesFontconfigsWholeSortGives)
{
    ASSERT_TRUE(fallbackFonts().made()) << "needs " << kSourceFace << " (fonts-lyx)";
    const QStringList families = {QStringLiteral("Arial"),
                                  QStringLiteral("Times New Roman"),
                                  QStringLiteral("Courier New"),
                                  QStringLiteral("No Such Family"),
                                  QString(),
                                  QStringLiteral("DejaVu Serif"),
                                  QStringLiteral("Liberation Mono"),
                                  copyName(1)};
    const QString ours = probeOutput(QStringLiteral(GLYVARIN_FALLBACK_PROBE_PROGRAM), families);
    const QString theirs = probeOutput(QStringLiteral(GLYVARIN_FALLBACK_PROBE_FONTCONFIG), families);
    // Sorted: Qt gives a text's runs in no fixed order.
    QStringList ourLines = ours.split(QLatin1Char('\n'));
    QStringList theirLines = theirs.split(QLatin1Char('\n'));
    ourLines.sort();
    theirLines.sort();
    ASSERT_GT(theirLines.size(), 500) << qPrintable(theirs.left(2000));
    ASSERT_EQ(ourLines.size(), theirLines.size()) << qPrintable(ours.left(2000));
    for (qsizetype line = 0; line < ourLines.size(); ++line)
        EXPECT_EQ(ourLines[line].toStdString(), theirLines[line].toStdString());

    // The cases that tell: Chinese in a family not installed, without merging, goes to the first family that
    // writes it in fontconfig's order; a copy's mathematical letters come from a family far down its list.
    EXPECT_EQ(facesOf(theirLines, QStringLiteral("Arial | own glyphs | 0 | han")).join(QLatin1Char(',')).toStdString(),
              copyName(450).toStdString());
    const QStringList math = facesOf(theirLines, copyName(1) + QStringLiteral(" | merging | 0 | math"));
    EXPECT_GT(math.size(), 1) << qPrintable(math.join(QLatin1Char(',')));
}
