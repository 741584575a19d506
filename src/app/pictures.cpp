/*
 * Draws the program's pictures in code with QPainter: the logo, the application icon, the button
 * icons and the 16 by 16 pictures of the image list. They all go through paint, which hands a
 * prepared painter to a drawing function and returns the finished pixmap, while letter and page
 * draw shapes that several pictures share. smallPictures maps indices to drawing functions, and
 * FillImageList walks the whole index range, running the function it finds or adding a blank.
 * Nothing is cached here, so each call paints anew.
 */
#include "app/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <map>

namespace {

// Gaps count too. A key of 126 or more in smallPictures would never be reached; the highest is
// 121.
constexpr int kImageCount = 126;

// Each call makes its own painter, so a drawing starts from the default pen, brush and font, and
// nothing it sets reaches the next picture. A QPixmap needs the application object to exist first.
QPixmap paint(int width, int height, const std::function<void(QPainter&)>& draw)
{
    QPixmap picture(width, height);
    // A new QPixmap has undefined content, so without this the parts a drawing leaves untouched,
    // and the whole of the blank picture, would show garbage.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    draw(painter);
    return picture;
}

// The type is sized from the box, its height less 2: a 16 pixel box gives 14 pixel letters. The
// box must be taller than 2, as Qt refuses a pixel size of zero or less.
void letter(QPainter& p, const QRect& box, const QString& text, const QColor& colour, bool bold = true,
            bool italic = false, bool underline = false)
{
    // Only the letters come from DejaVu Serif, which has no scissors.
    const bool letterOrSign = text.size() == 1 && text.at(0).unicode() < 0x100;
    QFont font(letterOrSign ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"));
    font.setPixelSize(box.height() - 2);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

// The sheet is opaque, so overlapping pages are drawn back to front. Edges ending in .5 let the
// one-pixel outline fill whole pixels instead of blurring over two. Pen and brush stay changed
// afterwards, so callers set their own for what follows.
void page(QPainter& p, const QRectF& box)
{
    p.setPen(QPen(QColor(70, 70, 70), 1));
    p.setBrush(Qt::white);
    p.drawRect(box);
    p.setPen(QPen(QColor(110, 140, 200), 1));
    // For a box from 1.5 to 11.5 the lines fall at 4.5, 7 and 9.5; the next, 12, is past the limit
    // of 10.5.
    for (qreal y = box.top() + 3; y < box.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(box.left() + 2, y), QPointF(box.right() - 2, y));
}

// The small pictures, by the index the commands use.
std::map<int, std::function<void(QPainter&)>> smallPictures()
{
    const auto folder = [](QPainter& p) {
        p.setPen(QColor(150, 110, 20));
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
    };
    const auto printer = [](QPainter& p) {
        p.setPen(QColor(60, 60, 60));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(150, 150, 160));
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
    };
    const auto pageSetup = [](QPainter& p) {
        page(p, QRectF(3.5, 1.5, 9, 13));
        p.setPen(QPen(QColor(200, 40, 40), 1.5));
        p.drawLine(QPointF(1, 15), QPointF(15, 15));
    };
    const auto document = [](QPainter& p) { page(p, QRectF(2.5, 1.5, 11, 13)); };
    const auto fillColour = [](QPainter& p) {
        p.setPen(QColor(60, 60, 60));
        p.setBrush(QColor(250, 230, 60));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
    };
    const auto list = [](QPainter& p) {
        p.setPen(QPen(QColor(30, 30, 30), 1.5));
        for (int y = 3; y <= 13; y += 5)
            p.drawLine(QPointF(2, y), QPointF(14, y));
    };
    const auto textColour = [](QPainter& p) {
        // Starting the box at -2 moves the letter's centre from 8 up to 6, which makes room for
        // the colour bar from 13 to 16.
        letter(p, QRect(0, -2, 16, 16), QStringLiteral("A"), Qt::black);
        p.fillRect(QRectF(1, 13, 14, 3), QColor(220, 0, 0));
    };
    const auto cut = [](QPainter& p) { letter(p, QRect(0, 0, 16, 16), QString(QChar(0x2702)), QColor(40, 40, 40)); };
    const auto copy = [](QPainter& p) {
        page(p, QRectF(1.5, 1.5, 8, 10));
        page(p, QRectF(6.5, 4.5, 8, 10));
    };
    const auto paste = [](QPainter& p) {
        p.setPen(QColor(110, 80, 30));
        p.setBrush(QColor(200, 160, 90));
        p.drawRect(QRectF(2.5, 2.5, 11, 12));
        page(p, QRectF(5.5, 5.5, 8, 9));
    };
    const auto undo = [](QPainter& p) {
        QPainterPath arrow;
        arrow.moveTo(13, 12);
        arrow.cubicTo(13, 4, 6, 3, 3, 7);
        p.setPen(QPen(QColor(30, 80, 170), 2));
        p.drawPath(arrow);
        // Set only after the curve is drawn: drawPath fills with the current brush, so an earlier
        // one would turn the open arc into a solid shape.
        p.setBrush(QColor(30, 80, 170));
        p.drawPolygon(QPolygonF({QPointF(1, 3), QPointF(6, 9), QPointF(0.5, 9.5)}));
    };

    // The editing pictures are entered twice, at 113 to 116 and at 118 to 121, so a change to one
    // of their functions shows at both indices.
    return {
        {0, folder},
        {2, printer},
        {3, pageSetup},
        {7, [](QPainter& p) { letter(p, QRect(0, 0, 16, 16), QStringLiteral("G"), Qt::black); }},
        {8, [](QPainter& p) { letter(p, QRect(0, 0, 16, 16), QStringLiteral("I"), Qt::black, true, true); }},
        {9, [](QPainter& p) { letter(p, QRect(0, 0, 16, 16), QStringLiteral("S"), Qt::black, true, false, true); }},
        {34, document},
        {47, fillColour},
        {57, list},
        {104, textColour},
        {113, cut},
        {114, copy},
        {115, paste},
        {116, undo},
        {118, cut},
        {119, copy},
        {120, paste},
        {121, undo},
    };
}

} // namespace

QPixmap LogoPicture()
{
    return paint(313, 78, [](QPainter& p) {
        QLinearGradient sky(0, 0, 313, 78);
        sky.setColorAt(0, QColor(0, 90, 90));
        sky.setColorAt(1, QColor(0, 170, 170));
        p.setPen(Qt::NoPen);
        p.setBrush(sky);
        p.drawRoundedRect(QRectF(0.5, 0.5, 312, 77), 10, 10);

        QFont mark(QStringLiteral("DejaVu Serif"));
        mark.setPixelSize(56);
        mark.setItalic(true);
        p.setFont(mark);
        p.setPen(QColor(255, 230, 120));
        p.drawText(QRect(8, 0, 70, 78), Qt::AlignCenter, QStringLiteral("Aa"));

        QFont name(QStringLiteral("DejaVu Sans"));
        name.setPixelSize(40);
        name.setBold(true);
        p.setFont(name);
        p.setPen(Qt::white);
        p.drawText(QRect(88, 4, 220, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Glyvarin"));
        QFont motto(QStringLiteral("DejaVu Sans"));
        motto.setPixelSize(13);
        p.setFont(motto);
        p.setPen(QColor(220, 250, 250));
        p.drawText(QRect(90, 52, 220, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Visionneuse de polices"));
    });
}

QPixmap AppIconPicture(int size)
{
    return paint(size, size, [size](QPainter& p) {
        const qreal s = size;
        QLinearGradient sky(0, 0, s, s);
        sky.setColorAt(0, QColor(0, 90, 90));
        sky.setColorAt(1, QColor(0, 170, 170));
        p.setPen(Qt::NoPen);
        p.setBrush(sky);
        p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
        QFont mark(QStringLiteral("DejaVu Serif"));
        // Truncation gives 9 pixels at size 16 and 158 at size 256. At size 1 it would give 0,
        // which Qt refuses, hence the minimum of 1.
        mark.setPixelSize(std::max(1, int(s * 0.62)));
        mark.setItalic(true);
        p.setFont(mark);
        p.setPen(QColor(255, 230, 120));
        // The box is 4% shorter than the picture, which lifts the centred letters by 2%, about 5
        // pixels at size 256.
        p.drawText(QRectF(0, 0, s, s * 0.96), Qt::AlignCenter, QStringLiteral("Aa"));
    });
}

QIcon ButtonPictureIcon(ButtonPicture picture)
{
    // Used by the first four pictures; the last three give their own size, 17 or 16 pixels.
    const int size = 24;
    switch (picture) {
    case ButtonPicture::Quit:
        return QIcon(paint(size, size, [](QPainter& p) {
            p.setPen(QPen(QColor(140, 0, 0), 1));
            p.setBrush(QColor(220, 40, 40));
            p.drawEllipse(QRectF(2, 2, 20, 20));
            p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(8, 8), QPointF(16, 16));
            p.drawLine(QPointF(16, 8), QPointF(8, 16));
        }));
    case ButtonPicture::Help:
        return QIcon(paint(size, size, [](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(30, 90, 200));
            p.drawEllipse(QRectF(2, 2, 20, 20));
            letter(p, QRect(2, 2, 20, 20), QStringLiteral("?"), Qt::white);
        }));
    case ButtonPicture::WebSite:
        return QIcon(paint(size, size, [](QPainter& p) {
            p.setPen(QPen(QColor(20, 90, 40), 1.5));
            p.setBrush(QColor(120, 200, 240));
            p.drawEllipse(QRectF(2, 2, 20, 20));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(7, 2, 10, 20));
            p.drawLine(QPointF(2, 12), QPointF(22, 12));
        }));
    case ButtonPicture::LoadText:
        return QIcon(paint(size, size, [](QPainter& p) {
            page(p, QRectF(4.5, 2.5, 15, 19));
            p.setPen(QPen(QColor(0, 130, 0), 2.5));
            p.drawLine(QPointF(12, 8), QPointF(12, 19));
            p.drawLine(QPointF(8, 15), QPointF(12, 19));
            p.drawLine(QPointF(16, 15), QPointF(12, 19));
        }));
    case ButtonPicture::SelectCharacter:
        return QIcon(paint(17, 17, [](QPainter& p) {
            p.setPen(QColor(60, 60, 60));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(0.5, 0.5, 16, 16));
            letter(p, QRect(0, 0, 17, 17), QStringLiteral("A"), QColor(0, 0, 128));
        }));
    case ButtonPicture::CopyCharacters:
        return QIcon(paint(16, 16, [](QPainter& p) {
            page(p, QRectF(1.5, 1.5, 8, 10));
            page(p, QRectF(6.5, 4.5, 8, 10));
        }));
    case ButtonPicture::ClearCharacters:
        return QIcon(paint(16, 16, [](QPainter& p) {
            p.setPen(QPen(QColor(200, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3, 3), QPointF(13, 13));
            p.drawLine(QPointF(13, 3), QPointF(3, 13));
        }));
    }
    // A value without a case gets a null icon. Having no default label lets the compiler warn
    // about an enumerator left out of the switch.
    return {};
}

void FillImageList(TImageList& list)
{
    const QIcon blank(paint(16, 16, [](QPainter&) {}));
    const auto pictures = smallPictures();
    // Pictures are added in index order with a blank for each gap, so that index 0 is the folder,
    // 1 a blank and 2 the printer. Skipping the gaps would shift the later pictures away from the
    // indices the commands use.
    for (int index = 0; index < kImageCount; ++index) {
        const auto found = pictures.find(index);
        list.add(found == pictures.end() ? blank : QIcon(paint(16, 16, found->second)));
    }
}
