/*
 * Builds the strings for a character code and touches no control.
 */
#include "charmap/character_info.h"

std::array<QString, 5> CharacterInfoTexts(quint16 code)
{
    const QString decimal = QString::number(code);
    // Code 9 gives "09" and 233 "E9"; the fixed "00" below suits codes up to 255.
    const QString hexadecimal = QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
    return {
        QString(QChar(code)), QStringLiteral("ALT + 0") + decimal, QStringLiteral("U + 00") + hexadecimal, decimal,
        hexadecimal,
    };
}

QString CharacterCellName(quint16 code)
{
    const QString notation = QStringLiteral("U+%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
    const QChar character(code);
    // isPrint() accepts a space, hence the second test.
    if (!character.isPrint() || character.isSpace())
        return notation;
    return notation + QLatin1Char(' ') + character;
}
