#pragma once

#include <QString>

class QTextCursor;

// The selection as plain text, as a copy puts it on the clipboard: the characters as they stand, no-break
// spaces and line separators kept (Qt's own plain text makes spaces and line feeds of them), a line feed
// between paragraphs. A table's rows are lines and the cells of a row are apart, a tab between them (as
// spreadsheets and word processors take a table pasted as text); a selection of cells gives those cells
// alone. The lines of a long text file, which the document holds joined (kJoinsLinesProperty), are lines.
QString selectionPlainText(const QTextCursor& selection);
