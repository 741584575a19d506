#include "platform/canvas.h"

#include <QFontMetrics>
#include <QPainter>

TCanvas::TCanvas() = default;

const QFont& TCanvas::qfont(bool borrowing)
{
    const Key key{m_font.Name(), m_font.Height() * 4 + (m_font.Bold() ? 2 : 0) + (borrowing ? 1 : 0)};
    if (auto found = m_index.find(key); found != m_index.end()) {
        m_recent.splice(m_recent.begin(), m_recent, found.value());
        return m_recent.front().second;
    }
    m_recent.emplace_front(key, m_font.toQFont(!borrowing));
    m_index.insert(key, m_recent.begin());
    if (static_cast<int>(m_recent.size()) > m_fontsKept) {
        m_index.remove(m_recent.back().first);
        m_recent.pop_back();
    }
    return m_recent.front().second;
}

void TCanvas::FillRect(const QRect& rect)
{
    if (m_painter)
        m_painter->fillRect(rect, m_brush);
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    if (!m_painter)
        return;
    // A text is drawn in its own face: a font viewer shows what the face has. Only a face that lacks
    // some of the text's characters (a face for another script) borrows them, so that the text stays
    // readable; looking for a lender is slow, so faces that need none never do.
    const QFontMetrics own(qfont());
    bool complete = true;
    for (const QChar character : text) {
        if (!own.inFont(character)) {
            complete = false;
            break;
        }
    }
    const QFont& font = complete ? qfont() : qfont(true);
    const QFontMetrics metrics(font);
    m_painter->setFont(font);
    // The text sits on its own box of the fill colour, as wide as the text and as high as the font.
    m_painter->fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), m_brush);
    m_painter->setPen(m_font.Color());
    m_painter->drawText(QPoint(x, y + metrics.ascent()), text);
}

void TCanvas::TextRect(const QRect& rect, int x, int y, const QString& text)
{
    if (!m_painter)
        return;
    m_painter->save();
    m_painter->setClipRect(rect, Qt::IntersectClip);
    TextOut(x, y, text);
    m_painter->restore();
}

int TCanvas::TextHeight(const QString& text)
{
    return QFontMetrics(qfont()).size(Qt::TextSingleLine, text).height();
}
