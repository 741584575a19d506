#pragma once

#include <QString>

// HTML as Qt reads it into a document, with tables nested no deeper than `deepest`: the tags of deeper
// tables go, a row's end becoming a line break and a cell's start a space, so that their text stays, flat in
// the deepest cell. Qt lays a table out twice for each table around it: a web page of tables nested a dozen
// deep, pasted into the sample, held it for seconds.
QString flattenDeepTables(const QString& html, int deepest);
