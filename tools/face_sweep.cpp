// glyvarin-face-sweep: draws every installed family's entry of the installed list both ways, from the face's
// file (as the list draws it) and by Qt alone, and compares them.
//
//   glyvarin-face-sweep [--sizes 5,16,72] [--images FOLDER] [--family NAME]... [--max-difference PERCENT]
//
// For each family and size it writes one line of tab-separated values to the standard output: the family,
// the size in points, the row's height, the face's file, how the face is drawn, the ink of each drawing in
// whole black pixels, their difference (each blurred over three pixels, so that a glyph a pixel apart counts
// little) as a share of Qt's ink, the share of each drawing's ink that lies outside the row, whether the
// neighbours are kept, and a verdict. An entry is "BLANK" when the drawing from the face's file has no ink
// in its row while Qt draws the entry whole or the face's ink lies outside the row; "CUT" when it has ink
// outside its row where Qt draws the entry whole; "COVERS NEIGHBOURS" when the entry, painted by a list box
// after the entries above and below it (as Qt paints an entry that loses the selection), takes ink from
// them. Such entries make the exit status 1, and so do entries whose difference exceeds --max-difference
// when it is given ("DIFFERS"). "no ink" is a face whose glyphs for the name are all empty. With --images,
// each entry that is not the same is written there as a PNG: the face file's drawing above Qt's, the row
// between two grey lines.
//
// The row is as high as the list makes it at start, "ÂÇ" measured in the application's face at the size;
// the entry is drawn as the list draws it, with its top-left corner one pixel into the row.
//
// Qt's drawings are made by a second run of the sweep, with the program's own fontconfig functions switched
// off (GLYVARIN_NO_FONTCONFIG_PATCHES=1), so that a difference they would make between the program and Qt
// shows; that run sends each drawing back on its standard output.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/services/application.h"
#include "platform/controls/canvas.h"
#include "platform/services/convert.h"
#include "platform/faces/font_faces.h"
#include "platform/controls/list_box.h"

namespace {

// What lies above and below the row in the pictures, in rows of the entry's em.
constexpr int kEmsAround = 6;

struct Drawing {
    QImage image;
    double inRow = 0;   // ink inside the row, in whole black pixels
    double outside = 0; // ink above or below it
};

double inkOf(const QImage& image, int top, int bottom)
{
    double sum = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            sum += 255 - qGray(line[x]);
    }
    return sum / 255;
}

// A drawing and its ink, inside the row and around it.
Drawing measured(const QImage& image, int rowTop, int rowHeight)
{
    Drawing drawing{image, inkOf(image, rowTop, rowTop + rowHeight), 0};
    drawing.outside = inkOf(image, 0, rowTop) + inkOf(image, rowTop + rowHeight, image.height());
    return drawing;
}

// The entry drawn as the installed list draws it, in a picture with room above and below its row.
Drawing drawEntry(TCanvas& canvas, const QString& family, int size, int rowHeight)
{
    const int pixels = std::abs(HeightFromSize(size));
    const int around = kEmsAround * pixels;
    const int width = std::min(64 + pixels * int(family.size() + 4), 8000);
    QImage image(width, rowHeight + 2 * around, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    canvas.setBrushColor(Qt::white);
    canvas.Font().setColor(Qt::black);
    canvas.beginPaint(&painter);
    const QRect row(0, around, width, rowHeight);
    canvas.FillRect(row);
    canvas.Font().setName(family);
    canvas.Font().setSize(size);
    canvas.TextOutInRow(row, row.left() + 1, row.top() + 1, family);
    canvas.endPaint();
    painter.end();
    return measured(image, row.top(), rowHeight);
}

// Whether the entry, painted by a list box after its neighbours (the application's face's name above and
// below it), leaves them as they were.
bool keepsNeighbours(FontFaces& faces, const QString& family, int size, int rowHeight)
{
    const QString neighbour = QStringLiteral("Default");
    TListBox list(nullptr);
    list.setFaces(&faces);
    list.setStyle(TListBox::Style::OwnerDrawVariable);
    list.OnMeasureItem = [&](int, int& height) { height = rowHeight; };
    list.OnDrawItem = [&](int index, const QRect& rect, TOwnerDrawState) {
        TCanvas* canvas = list.Canvas();
        canvas->FillRect(rect);
        canvas->Font().setName(list.Item(index));
        canvas->Font().setSize(size);
        canvas->TextOutInRow(rect, rect.left() + 1, rect.top() + 1, list.Item(index));
    };
    for (const QString& entry : {neighbour, family, neighbour})
        list.Add(entry);
    const auto painted = [&](const QList<int>& order) {
        QImage image(std::min(64 + std::abs(HeightFromSize(size)) * 40, 8000), 3 * rowHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        for (const int index : order)
            list.paintEntry(&painter, QRect(0, index * rowHeight, image.width(), rowHeight), index, {});
        return image;
    };
    const QImage alone = painted({0, 2});
    const QImage after = painted({0, 2, 1});
    return inkOf(after, 0, rowHeight) >= inkOf(alone, 0, rowHeight) - 0.5 &&
           inkOf(after, 2 * rowHeight, 3 * rowHeight) >= inkOf(alone, 2 * rowHeight, 3 * rowHeight) - 0.5;
}

// How much two drawings differ, in whole black pixels, after each is blurred over three by three pixels:
// a glyph placed a pixel apart, as rounding does, counts for little; a missing or other glyph counts whole.
double difference(const QImage& a, const QImage& b)
{
    // Only the part of the pictures where either has ink, and a pixel around it.
    QRect inked;
    for (const QImage* image : {&a, &b})
        for (int y = 0; y < image->height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image->constScanLine(y));
            for (int x = 0; x < image->width(); ++x)
                if (qGray(line[x]) != 255)
                    inked |= QRect(x, y, 1, 1);
        }
    if (inked.isEmpty())
        return 0;
    const QRect area = inked.adjusted(-1, -1, 1, 1) & a.rect();
    const auto darkness = [&](const QImage& image, int x, int y) {
        x = std::clamp(x, area.left(), area.right());
        y = std::clamp(y, area.top(), area.bottom());
        return 255 - qGray(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]);
    };
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            int blurredA = 0, blurredB = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    blurredA += darkness(a, x + dx, y + dy);
                    blurredB += darkness(b, x + dx, y + dy);
                }
            sum += std::abs(blurredA - blurredB) / 9.0;
        }
    return sum / 255;
}

// Ink outside the row beyond antialiasing's stray grey.
bool spills(const Drawing& drawing)
{
    return drawing.outside > std::max(1.0, 0.01 * (drawing.inRow + drawing.outside));
}

bool blank(const Drawing& drawing)
{
    return drawing.inRow < 1.0;
}

QString kindName(FontFaces& faces, const QString& family)
{
    if (!faces.listing().faceFileOf(family))
        return QStringLiteral("qt (no file)");
    switch (faces.drawer().kindOf(family)) {
    case FaceKind::Drawn:
        return QStringLiteral("drawn");
    case FaceKind::QtDraws:
        return QStringLiteral("qt");
    case FaceKind::Broken:
        return QStringLiteral("broken");
    }
    return {};
}

void writePicture(const QString& folder, const QString& family, int size, const Drawing& own, const Drawing& qt,
                  int rowTop, int rowHeight)
{
    QImage both(own.image.width(), own.image.height() * 2 + 4, QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter painter(&both);
    for (const auto& [image, top] : {std::pair{own.image, 0}, std::pair{qt.image, own.image.height() + 4}}) {
        painter.drawImage(0, top, image);
        painter.setPen(QColor(160, 160, 160));
        painter.drawLine(0, top + rowTop - 1, both.width(), top + rowTop - 1);
        painter.drawLine(0, top + rowTop + rowHeight, both.width(), top + rowTop + rowHeight);
    }
    painter.fillRect(0, own.image.height(), both.width(), 4, Qt::red);
    painter.end();
    QString name = family + QLatin1Char('-') + QString::number(size) + QStringLiteral(".png");
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    both.save(QDir(folder).filePath(name));
}

// Qt's drawings of the entries, made by the sweep run again without the program's fontconfig functions: for
// each size (with its row's height) and family, in that order, the drawing's size, then the rectangle that
// holds its ink and the pixels of that rectangle.
void sendQtsDrawings(FontFaces& faces, const QStringList& families, const QList<QPair<int, int>>& rows)
{
    TCanvas byQt(&faces);
    byQt.setDrawsFromFaceFiles(false);
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        std::exit(2);
    QDataStream stream(&out);
    for (const auto& [size, rowHeight] : rows) {
        for (const QString& family : families) {
            const QImage image = drawEntry(byQt, family, size, rowHeight).image;
            QRect inked;
            for (int y = 0; y < image.height(); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    if (line[x] != qRgb(255, 255, 255))
                        inked |= QRect(x, y, 1, 1);
                }
            }
            QByteArray record;
            QDataStream writer(&record, QIODevice::WriteOnly);
            writer << image.size() << inked << image.copy(inked);
            stream << record;
        }
    }
}

class QtsDrawings {
public:
    QtsDrawings(const QStringList& families, const QList<QPair<int, int>>& rows)
    {
        QStringList arguments{QStringLiteral("--qt-drawings")};
        for (const auto& [size, rowHeight] : rows)
            arguments << QStringLiteral("--row") << QStringLiteral("%1:%2").arg(size).arg(rowHeight);
        for (const QString& family : families)
            arguments << QStringLiteral("--family") << family;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GLYVARIN_NO_FONTCONFIG_PATCHES"), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), arguments);
        m_stream.setDevice(&m_process);
    }

    ~QtsDrawings() { m_process.waitForFinished(); }

    std::optional<QImage> next()
    {
        // Whole records only: a drawing cut short is read again once the rest has come.
        QByteArray record;
        m_stream.startTransaction();
        for (;;) {
            m_stream >> record;
            if (m_stream.commitTransaction())
                break;
            if (!m_process.waitForReadyRead(-1) && m_process.state() != QProcess::Running &&
                m_process.bytesAvailable() == 0)
                return std::nullopt;
            m_stream.startTransaction();
        }
        QSize size;
        QRect inked;
        QImage pixels;
        QDataStream reader(record);
        reader >> size >> inked >> pixels;
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawImage(inked.topLeft(), pixels);
        painter.end();
        return image;
    }

private:
    QProcess m_process;
    QDataStream m_stream;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws each installed list entry from its face file and by Qt."));
    parser.addHelpOption();
    const QCommandLineOption sizesOption(QStringLiteral("sizes"), QStringLiteral("Sizes in points."),
                                         QStringLiteral("list"), QStringLiteral("5,8,10,12,16,24,36,48,72"));
    const QCommandLineOption imagesOption(QStringLiteral("images"), QStringLiteral("Folder for the pictures."),
                                          QStringLiteral("folder"));
    const QCommandLineOption familyOption(QStringLiteral("family"), QStringLiteral("Only this family."),
                                          QStringLiteral("name"));
    const QCommandLineOption maxDifferenceOption(QStringLiteral("max-difference"),
                                                 QStringLiteral("Largest difference allowed, in percent."),
                                                 QStringLiteral("percent"));
    // The run that draws Qt's drawings: sizes with their rows' heights.
    QCommandLineOption qtDrawingsOption(QStringLiteral("qt-drawings"));
    qtDrawingsOption.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption rowOption(QStringLiteral("row"), QString(), QStringLiteral("size:height"));
    rowOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({sizesOption, imagesOption, familyOption, maxDifferenceOption, qtDrawingsOption, rowOption});
    parser.process(application);
    if (parser.isSet(qtDrawingsOption)) {
        QList<QPair<int, int>> rows;
        for (const QString& row : parser.values(rowOption))
            rows.append({row.section(QLatin1Char(':'), 0, 0).toInt(), row.section(QLatin1Char(':'), 1).toInt()});
        sendQtsDrawings(application.faces(), parser.values(familyOption), rows);
        return 0;
    }

    QList<int> sizes;
    for (const QString& size : parser.value(sizesOption).split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes.append(size.toInt());
    const QString images = parser.value(imagesOption);
    if (!images.isEmpty())
        QDir().mkpath(images);
    const double maxDifference =
        parser.isSet(maxDifferenceOption) ? parser.value(maxDifferenceOption).toDouble() : -1.0;
    QStringList families = parser.values(familyOption);
    FontFaces& faces = application.faces();
    if (families.isEmpty())
        families = faces.screenFonts();

    TCanvas fromFile(&faces);
    QList<QPair<int, int>> rows;
    for (const int size : sizes) {
        // The list's rows at start: "ÂÇ" in the application's face.
        TCanvas measure(&faces);
        measure.Font().setName(QFontInfo(QGuiApplication::font()).family());
        measure.Font().setSize(size);
        rows.append({size, measure.TextHeight(QStringLiteral("ÂÇ"))});
    }
    QtsDrawings qtsDrawings(families, rows);
    int failures = 0, differing = 0, entries = 0;
    std::printf("family\tsize\trow\tfile\tdrawn\tink file\tink qt\tdifference %%\toutside file %%\t"
                "outside qt %%\tneighbours\tverdict\n");
    for (const auto& [size, rowHeight] : rows) {
        const int rowTop = kEmsAround * std::abs(HeightFromSize(size));
        for (const QString& family : families) {
            const Drawing own = drawEntry(fromFile, family, size, rowHeight);
            const std::optional<QImage> qtsDrawing = qtsDrawings.next();
            if (!qtsDrawing) {
                std::fprintf(stderr, "glyvarin-face-sweep: Qt's drawings ended before the entries\n");
                return 2;
            }
            const Drawing qt = measured(*qtsDrawing, rowTop, rowHeight);
            const double qtInk = qt.inRow + qt.outside;
            const double ownInk = own.inRow + own.outside;
            const double differs = difference(own.image, qt.image);
            const bool qtWhole = !blank(qt) && !spills(qt);
            const bool neighboursKept = keepsNeighbours(faces, family, size, rowHeight);
            QString verdict = QStringLiteral("same");
            if (!neighboursKept)
                verdict = QStringLiteral("COVERS NEIGHBOURS");
            else if (blank(own) && (qtWhole || own.outside >= 1.0))
                verdict = QStringLiteral("BLANK");
            else if (qtWhole && spills(own))
                verdict = QStringLiteral("CUT");
            else if (blank(qt) && blank(own))
                verdict = QStringLiteral("no ink");
            else if (!qtWhole)
                verdict = QStringLiteral("qt not whole");
            else if (differs > 0.1 * qtInk)
                verdict = QStringLiteral("differs");
            ++entries;
            const bool tooDifferent = maxDifference >= 0 && qtInk > 0 && 100 * differs / qtInk > maxDifference;
            if (tooDifferent && verdict == QLatin1String("differs"))
                verdict = QStringLiteral("DIFFERS");
            failures +=
                !neighboursKept || verdict == QLatin1String("BLANK") || verdict == QLatin1String("CUT") || tooDifferent;
            const bool same = verdict == QLatin1String("same");
            differing += !same;
            const std::optional<FaceFile> file = faces.listing().faceFileOf(family);
            const auto share = [](double part, double whole) { return whole > 0 ? 100 * part / whole : 0.0; };
            std::printf("%s\t%d\t%d\t%s\t%s\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%s\t%s\n", qPrintable(family), size,
                        rowHeight, file ? file->path.constData() : "-", qPrintable(kindName(faces, family)), ownInk,
                        qtInk, share(differs, qtInk), share(own.outside, ownInk), share(qt.outside, qtInk),
                        neighboursKept ? "kept" : "covered", qPrintable(verdict));
            if (!images.isEmpty() && !same)
                writePicture(images, family, size, own, qt, rowTop, rowHeight);
        }
    }
    std::fflush(stdout);
    std::fprintf(stderr,
                 "%d entries, %d differ from Qt's drawing, %d failing: blank or cut where Qt draws them whole, "
                 "covering their neighbours, or beyond the difference allowed\n",
                 entries, differing, failures);
    return failures > 0 ? 1 : 0;
}
