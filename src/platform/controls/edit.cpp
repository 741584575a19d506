/*
 * Implements a single-line edit box on QLineEdit, adding limits on what the user types, a change
 * handler and font control by face name. The typing limits are kept as two settings and turned
 * into one validator whenever either changes. Face name and style are likewise remembered apart
 * from the widget's font, so changing one reapplies the other.
 */
#include "platform/controls/edit.h"

#include <QFocusEvent>
#include <QRegularExpressionValidator>

#include <cstdlib>
#include <limits>

#include "platform/services/application.h"
#include "platform/services/convert.h"
#include "platform/controls/palette.h"

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    // An edit box holds text of any length; Qt's own default cuts it at 32,767 characters.
    setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            RunHandler(OnChange);
    });
}

void TEdit::setNumbersOnly(bool numbersOnly)
{
    m_numbersOnly = numbersOnly;
    updateValidator();
}

void TEdit::setMaxTypedLength(int length)
{
    m_maxTyped = length;
    updateValidator();
}

// A validator rather than QLineEdit::setMaxLength, which would also cut the texts the program sets.
void TEdit::updateValidator()
{
    const QString characters = m_numbersOnly ? QStringLiteral("[0-9]") : QStringLiteral(".");
    // A limit of 4 with digits only gives "[0-9]{0,4}", and digits without a limit "[0-9]*". The
    // lower bound of zero keeps an emptied box acceptable.
    const QString count = m_maxTyped > 0 ? QStringLiteral("{0,%1}").arg(m_maxTyped) : QStringLiteral("*");
    if (!m_numbersOnly && m_maxTyped == 0) {
        setValidator(nullptr);
        return;
    }
    setValidator(new QRegularExpressionValidator(QRegularExpression(characters + count), this));
}

void TEdit::setHint(const QString& hint)
{
    setStatusTip(hint);
    setAccessibleDescription(hint);
}

void TEdit::setColor(const QColor& background)
{
    setRoleColour(this, {QPalette::Base}, background);
}

void TEdit::setFontAndColor(const QFont& font, const QColor& colour)
{
    setFont(font);
    setRoleColour(this, {QPalette::Text}, colour);
}

void TEdit::setFontName(const QString& family)
{
    m_faceName = family;
    QFont changed = font();
    ApplyFace(changed, m_faces, m_faceName, m_faceStyle);
    setFont(changed);
}

void TEdit::setFontStyle(const TFontStyles& style)
{
    m_faceStyle = style;
    // Before a face name has been set, the family in use stands in and is remembered as the name
    // from then on.
    setFontName(m_faceName.isEmpty() ? font().family() : m_faceName);
}

void TEdit::setFontSize(int points)
{
    const int height = HeightFromSize(points);
    if (height == 0)
        return;
    // Heights derived from sizes are negative, while setPixelSize takes only positive values,
    // hence the absolute value.
    QFont changed = font();
    changed.setPixelSize(std::abs(height));
    setFont(changed);
}

void TEdit::setSelText(const QString& text)
{
    const qsizetype end = text.indexOf(QChar(0));
    insert(end < 0 ? text : text.left(end));
}

void TEdit::focusOutEvent(QFocusEvent* event)
{
    // Read before the base handler, which may clear the selection. With "cde" selected in "abcdef"
    // and the caret at 2, setSelection(5, -3) selects backwards from 5 and leaves the caret at 2.
    const int start = selectionStart();
    const int length = static_cast<int>(selectedText().size());
    const int caret = cursorPosition();
    QLineEdit::focusOutEvent(event);
    if (m_keepSelection && start >= 0 && length > 0) {
        // Qt deselects on focus-out; put the selection back with the caret where it was.
        if (caret == start)
            setSelection(start + length, -length);
        else
            setSelection(start, length);
    }
}
