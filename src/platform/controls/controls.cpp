/*
 * Labels, panels, pictures and flat buttons built on Qt widgets, plus an indexed list of icons.
 * Colours go into a widget's palette and are read back from it when painting, by Qt or by the
 * paint handlers here. Label and button each hold a fitted caption that yields a font for the
 * width at hand; their paint handlers ask for it anew on every paint, so a changed text, font or
 * size needs no extra call.
 */
#include "platform/controls/controls.h"

#include <QPainter>

#include "platform/services/application.h"
#include "platform/controls/font.h"
#include "platform/controls/palette.h"
#include "platform/services/system_colors.h"

namespace {

// A speed button's picture and caption lie this far apart, and inside an edge of this width.
constexpr int kSpacing = 4;
constexpr int kEdge = 2;

} // namespace

TLabel::TLabel(QWidget* parent, const QString& caption) : QLabel(caption, parent)
{
    setAutoFillBackground(false);
}

void TLabel::setFontAndColor(const QFont& font, const QColor& colour)
{
    setFont(font);
    setTextColour(this, colour);
}

QFont TLabel::captionFont() const
{
    return m_caption.font(font(), text(), contentsRect().width());
}

void TLabel::paintEvent(QPaintEvent* event)
{
    const QFont caption = captionFont();
    // An equal font means nothing was condensed, and QLabel paints as usual. Otherwise the text is
    // drawn here, since QLabel would use font(). Passing the condensed font to setFont instead
    // would make it the starting point of the next fitting.
    if (caption == font()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(caption);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.drawText(contentsRect(), int(alignment()), text());
}

TPanel::TPanel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Qt then fills the panel from its palette before it is painted, which is how the Window
    // colour given to setColor shows.
    setAutoFillBackground(true);
}

void TPanel::setColor(const QColor& colour)
{
    setRoleColour(this, {QPalette::Window}, colour);
}

void TPanel::setFontAndColor(const QFont& font, const QColor& colour)
{
    setFont(font);
    setTextColour(this, colour);
}

TImage::TImage(QWidget* parent) : QLabel(parent)
{
}

void TImage::setPicture(const QPixmap& picture)
{
    setPixmap(picture);
    resize(picture.size());
}

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // OnClick is looked up at each click, so it may be set or replaced after construction, or left
    // empty.
    connect(this, &QToolButton::clicked, this, [this] {
        if (OnClick)
            RunHandler(OnClick);
    });
}

void TSpeedButton::setCaption(const QString& caption)
{
    setText(caption);
    setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

void TSpeedButton::setPicture(const QIcon& picture, int size)
{
    setIcon(picture);
    setIconSize(QSize(size, size));
}

void TSpeedButton::setTransparent(bool transparent)
{
    m_transparent = transparent;
    setAutoFillBackground(!transparent);
    // The fill in paintEvent takes the Button role, set here. Going back to transparent leaves the
    // palette changed, but that fill is then skipped.
    if (!transparent)
        setRoleColour(this, {QPalette::Window, QPalette::Button}, sysclr::buttonFace());
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), palette().color(QPalette::Button));
    // Flat: the raised or sunken edge shows only under the pointer.
    if (underMouse() && isEnabled()) {
        const bool down = isDown();
        painter.setPen(palette().color(down ? QPalette::Shadow : QPalette::Light));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.drawLine(0, 0, 0, height() - 1);
        // The right and bottom lines come second, so they own the two corners shared with the
        // first pair. Pressing swaps the light and dark sides.
        painter.setPen(palette().color(down ? QPalette::Light : QPalette::Shadow));
        painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
    const QSize picture = icon().isNull() ? QSize() : iconSize();
    const QFont caption = captionFont();
    painter.setFont(caption);
    const QFontMetrics metrics(caption);
    // The ampersand marks the mnemonic and takes no room when drawn, so it is not measured;
    // captionFont leaves it out too.
    const int textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(QString(text()).remove(QLatin1Char('&')));
    // A 16 pixel picture and a 30 pixel caption make a block of 16 + 4 + 30 = 50. In a button 80
    // wide it starts at 15, the caption at 35; pressed, both move one pixel right and down.
    const int blockWidth = picture.width() + (textWidth > 0 && picture.width() > 0 ? kSpacing : 0) + textWidth;
    const int offset = isDown() ? 1 : 0;
    int x = (width() - blockWidth) / 2 + offset;
    if (!picture.isEmpty()) {
        const QPixmap pixmap = icon().pixmap(picture, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        painter.drawPixmap(x, (height() - picture.height()) / 2 + offset, pixmap);
        x += picture.width() + kSpacing;
    }
    if (textWidth > 0) {
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(QRect(x, offset, textWidth + 1, height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
    }
}

QFont TSpeedButton::captionFont() const
{
    if (text().isEmpty())
        return font();
    // In a button 80 wide, a 16 pixel picture leaves the caption 80 - 4 - 20 = 56 pixels.
    const int picture = icon().isNull() ? 0 : iconSize().width() + kSpacing;
    return m_caption.font(font(), QString(text()).remove(QLatin1Char('&')), width() - 2 * kEdge - picture);
}

void TSpeedButton::setHint(const QString& hint)
{
    setStatusTip(hint);
    setAccessibleDescription(hint);
}

QIcon TImageList::picture(int index) const
{
    // The range is checked before the cast, which would turn a negative index into a huge one.
    if (index < 0 || index >= Count())
        return {};
    return m_pictures[static_cast<size_t>(index)];
}
