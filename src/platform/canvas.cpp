#include "platform/canvas.h"

#include <QFontMetrics>
#include <QPainter>

TCanvas::TCanvas() = default;

const QFont& TCanvas::qfont()
{
    const Key key{m_font.Name(), m_font.Height() * 2 + (m_font.Bold() ? 1 : 0)};
    if (auto found = m_index.find(key); found != m_index.end()) {
        m_recent.splice(m_recent.begin(), m_recent, found.value());
        return m_recent.front().second;
    }
    // Each text in its own face only: a font viewer shows what the face has, not what another lends it.
    m_recent.emplace_front(key, m_font.toQFont(true));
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
    const QFont& font = qfont();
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
