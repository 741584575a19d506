#pragma once

#include <QString>
#include <QTextFormat>

class QTextBlock;

// How the structure of a document shows in its text, for its plain text and for RTF.

// The marker Qt draws before a list item, as text: bullets as their characters, numbers with the
// list's text before and after them. Empty for a paragraph out of lists, and for a list whose
// markers Qt does not draw (they are part of the item's text already).
QString listItemMarker(const QTextBlock& block);

// A long table is read into several, one after the other (Qt lays out a table whole before it shows
// any of it); Qt keeps an empty paragraph between two of them, which bears this property of its block.
constexpr int kJoinsTablesProperty = QTextFormat::UserProperty + 1;

// A long text file is held in paragraphs of many lines each (Qt keeps some 430 bytes of layout for each
// paragraph it lays out): the line breaks of a paragraph whose block bears this property are the file's
// line ends, which the saves and the clipboard give as paragraph ends.
constexpr int kJoinsLinesProperty = QTextFormat::UserProperty + 2;

// A page break before the paragraph, as a file asks for one: kept for printing and saving, but not given
// to Qt's layout on the screen, where the page is millions of pixels tall (see TRichEdit) and each page
// break took the text that far down, beyond what Qt's positions can hold after four of them.
constexpr int kPageBreakBeforeProperty = QTextFormat::UserProperty + 3;

// Text raised (positive) or lowered by this many half-points, as a file's \upN and \dnN ask; shown by the
// format's baseline offset, which Qt measures in hundredths of the font's height.
constexpr int kRaiseProperty = QTextFormat::UserProperty + 4;

// A strikeout a file drew with two lines (\striked1): Qt draws one.
constexpr int kDoubleStrikeProperty = QTextFormat::UserProperty + 5;

// QTextFormat::UserProperty + 6 is hidden text's (hidden_text.h).

// Characters read from a symbol font (symbol_fonts.h): the font's name, whose bytes the characters stand for and
// are written back as. The characters show in the text's own family, or in any face that has them.
constexpr int kSymbolFontProperty = QTextFormat::UserProperty + 7;

// The byte a symbol font's character was read from, where a lower byte stands for the same character too.
constexpr int kSymbolByteProperty = QTextFormat::UserProperty + 8;

// Whether the paragraph begins a page: by kPageBreakBeforeProperty, or by Qt's own page-break policy.
bool breaksPageBefore(const QTextBlock& block);

// Whether the block's line breaks stand for paragraph ends (kJoinsLinesProperty).
bool joinsLines(const QTextBlock& block);

// Qt keeps an empty paragraph before a table that opens the document or a cell, and between the parts
// of a long table: it is no paragraph of the text's own.
bool holdsOnlyATablePlace(const QTextBlock& block);
