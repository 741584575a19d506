/*
 * Copies HTML in one pass over its table tags, counting open tables and leaving out tags that
 * stand deeper than the limit, while the text between tags is kept.
 */
#include "platform/document/html_tables.h"

#include <QRegularExpression>

QString flattenDeepTables(const QString& html, int deepest)
{
    static const QRegularExpression tableTag(
        QStringLiteral("<\\s*(/?)\\s*(table|tbody|thead|tfoot|tr|td|th|caption|colgroup|col)\\b[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    QString flat;
    qsizetype copied = 0;
    int depth = 0;
    for (auto match = tableTag.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch tag = match.next();
        const bool closing = !tag.capturedView(1).isEmpty();
        const QString name = tag.captured(2).toLower();
        const bool table = name == QLatin1String("table");
        if (table && !closing)
            ++depth;
        if (depth > deepest) {
            flat += QStringView(html).sliced(copied, tag.capturedStart() - copied);
            if (!closing && name == QLatin1String("tr"))
                flat += QLatin1String("<br>");
            else if (!closing && (name == QLatin1String("td") || name == QLatin1String("th")))
                flat += u' ';
            copied = tag.capturedEnd();
        }
        // The depth falls only after the tag has been judged, so both tags of a table are judged
        // at the same depth: with `deepest` 1, an inner table opens at 2 and its closing tag still
        // sees 2, so both go.
        if (table && closing && depth > 0)
            --depth;
    }
    if (copied == 0)
        return html;
    flat += QStringView(html).sliced(copied);
    return flat;
}
