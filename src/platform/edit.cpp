/*
 * The two typing limits are kept as fields and merged into one validator, rebuilt whenever either
 * is set; colours go through the widget's palette.
 */
#include "platform/edit.h"

#include <QRegularExpressionValidator>

#include "platform/application.h"

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] {
        // Tested at each signal, so OnChange may be set later or left empty.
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
    // Digits only with a limit of 4 gives [0-9]{0,4}; the zero minimum lets the user empty the
    // box.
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
    // Changes a copy of the current palette, so a text colour from setFontAndColor is kept.
    QPalette p = palette();
    p.setColor(QPalette::Base, background);
    setPalette(p);
}

void TEdit::setFontAndColor(const QFont& font, const QColor& colour)
{
    setFont(font);
    QPalette p = palette();
    p.setColor(QPalette::Text, colour);
    setPalette(p);
}
