// Prints which face Qt draws each of a set of texts with, in each family named on the command line, in a font
// that merges others and in one that does not, upright, bold and italic: one line per run of glyphs, with the
// run's family, style and glyphs; then the family Qt takes for each style hint. The tests build it twice, with the
// program's fontconfig functions and with fontconfig's own, and compare what the two print.
#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>
#include <QTextStream>

#include <utility>

namespace {

const std::pair<const char*, const char16_t*> kTexts[] = {
    {"latin", u"Le vif zéphyr ﬁ"}, {"greek", u"Ωλφα"},   {"cyrillic", u"Жизнь"},
    {"armenian", u"Բարեւ"},        {"hebrew", u"שלום"},  {"arabic", u"سلام"},
    {"georgian", u"ქართ"},         {"thai", u"ไทย"},     {"han", u"中文字"},
    {"hangul", u"한국어"},         {"kana", u"かな"},    {"emoji", u"😀"},
    {"math", u"𝐀𝐁∑ ∀∂∈"},          {"dingbats", u"✈✉❤"},
};

QString glyphsOf(const QGlyphRun& run)
{
    QStringList glyphs;
    for (const quint32 glyph : run.glyphIndexes())
        glyphs << QString::number(glyph);
    return glyphs.join(QLatin1Char(','));
}

void printRuns(QTextStream& out, const QString& heading, const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont face = run.rawFont();
        out << heading << " | " << face.familyName() << " | " << face.styleName() << " | " << glyphsOf(run) << '\n';
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    QTextStream out(stdout);
    const QStringList families = application.arguments().mid(1);
    for (const QString& family : families) {
        for (const bool merging : {true, false}) {
            for (const int style : {0, 1, 2}) {
                int size = 20;
                for (const auto& [name, text] : kTexts) {
                    // A size of each text's own: a font that does not merge others keeps for every script the face
                    // it found for the first text it drew.
                    QFont font(family);
                    font.setPixelSize(size++);
                    font.setStyleStrategy(merging ? QFont::PreferDefault : QFont::NoFontMerging);
                    font.setBold(style == 1);
                    font.setItalic(style == 2);
                    const QString heading =
                        QStringLiteral("%1 | %2 | %3 | %4")
                            .arg(family, merging ? QStringLiteral("merging") : QStringLiteral("own glyphs"),
                                 QString::number(style), QLatin1String(name));
                    printRuns(out, heading, font, QString::fromUtf16(text));
                }
            }
        }
    }
    for (const QFont::StyleHint hint : {QFont::AnyStyle, QFont::SansSerif, QFont::Serif, QFont::TypeWriter,
                                        QFont::Monospace, QFont::Cursive, QFont::Fantasy}) {
        QFont font;
        font.setStyleHint(hint);
        out << "default family for hint " << int(hint) << " | " << font.defaultFamily() << '\n';
    }
    return 0;
}
