#include "platform/canvas.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QList>
#include <QPainter>

TCanvas::TCanvas() = default;

QFont TCanvas::lenderFont()
{
    TFont lender = m_font;
    lender.setName(QFontInfo(QGuiApplication::font()).family());
    return lender.toQFont(true);
}

const QFont& TCanvas::qfont()
{
    const Key key{m_font.Name(), m_font.Height() * 2 + (m_font.Bold() ? 1 : 0)};
    if (const QFont* kept = m_fonts.object(key))
        return *kept;
    auto* font = new QFont(m_font.toQFont(true));
    m_fonts.insert(key, font);
    return *font;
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
    // A text is drawn in its own face: a font viewer shows what the face has. Characters the face
    // lacks (a face made for another script) come from the application's face, so that the text
    // stays readable. Qt's own search for a lending face is far too slow with thousands of families.
    const QFont own = qfont();
    const QFontMetrics ownMetrics(own);
    QList<std::pair<QString, bool>> runs; // text and whether the own face has it
    for (const QChar character : text) {
        const bool has = ownMetrics.inFont(character);
        if (runs.isEmpty() || runs.last().second != has)
            runs.append({QString(), has});
        runs.last().first.append(character);
    }
    const QFont lender = runs.size() == 1 && runs.first().second ? own : lenderFont();
    const QFontMetrics lenderMetrics(lender);
    int width = 0;
    for (const auto& [run, has] : runs)
        width += (has ? ownMetrics : lenderMetrics).horizontalAdvance(run);

    // The text sits on its own box of the fill colour, as wide as the text and as high as the font.
    m_painter->fillRect(QRect(x, y, width, ownMetrics.height()), m_brush);
    m_painter->setPen(m_font.Color());
    const int baseline = y + ownMetrics.ascent();
    for (const auto& [run, has] : runs) {
        m_painter->setFont(has ? own : lender);
        m_painter->drawText(QPoint(x, baseline), run);
        x += (has ? ownMetrics : lenderMetrics).horizontalAdvance(run);
    }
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
