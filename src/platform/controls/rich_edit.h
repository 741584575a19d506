#pragma once

#include <QTextEdit>

#include <functional>

#include "platform/controls/font.h"
#include "platform/document/text_encoding.h"

// A rich-text control. Its font object (family, size, colour) is the document's default format:
// setting any of them to a new value sets the whole default format from the font again, colour
// included. The default colour can also be set alone, leaving the font's colour as it is.
class TRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TRichEdit(QWidget* parent);

    // The font faces the control takes its faces from (TFont::toQFont).
    void setFaces(FontFaces* faces);
    const TFont& Font() const { return m_font; }
    void setFontName(const QString& family);
    // While shown, loads Qt's font for the family at the control's size and styles ahead, so that the text
    // laid out in it next finds it loaded: Qt compares every installed family with the name to find the
    // face, and opens it.
    void prepareFontName(const QString& family);
    void setFontStyle(const TFontStyles& style);
    void setFontSize(int points);
    void setFontHeight(int pixels);
    void setFontColor(const QColor& colour);
    // Only the default text colour: the font's colour stays and comes back with its next change.
    void setDefaultColor(const QColor& colour);
    QColor DefaultColor() const;
    void setColor(const QColor& background);
    QColor Color() const;

    // Empties the text; default format, background and the file settings stay.
    void Clear();
    // Adds a paragraph at the end, in the default format.
    void AppendLine(const QString& text);
    // Replaces the whole text by these lines, each a paragraph in the default format.
    void setLines(const QStringList& lines);

    // The standard bold, italic and underline commands: a style counts as set when the whole
    // selection (or, with none, the caret's format) has it; setting applies to the selection, or
    // to the text typed next at the caret.
    enum class TextStyle { Bold, Italic, Underline };
    bool selectionHasStyle(TextStyle style) const;
    void setSelectionStyle(TextStyle style, bool on);

    // How whole files are loaded and saved: plain text when on, RTF when off.
    bool PlainText() const { return m_plainText; }
    void setPlainTextMode(bool on) { m_plainText = on; }

    // The encoding of the last file loaded whole; None until the first load. Plain-text saves use it.
    TextEncoding SampleEncoding() const { return m_encoding; }
    // Replaces the whole document by the file, as plain text or RTF by PlainText, decoded with
    // `requested` or, with None, with the encoding its byte-order mark announces, `withoutMark` for a
    // file with none. A successful load sets the sample encoding; a failed one throws the platform
    // error and changes nothing.
    void LoadFromFile(const QString& path, TextEncoding requested = TextEncoding::None,
                      TextEncoding withoutMark = TextEncoding::Ansi);
    // Writes the whole document, as plain text in the sample encoding or as RTF by PlainText.
    void SaveToFile(const QString& path) const;

    // Prints the document on the current printer as one job of that title: laid out over the whole
    // printable area of the page with no margin of its own, in its formats, on as many pages as it needs;
    // of those, the pages and copies chosen in the printer-setup dialog.
    void Print(const QString& title) const;

    // A double-click of the left button, after the control's own (which selects a word).
    std::function<void()> OnDblClick;
    // Local files dropped on the text, as dragged from a file manager, by their paths. While it is set,
    // a drop of local files goes to it; text and web addresses dropped are inserted as text.
    std::function<void(const QStringList& files)> OnDropFiles;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // What a copy, a cut or a drag takes: the selected text as it stands, no-break spaces and line
    // separators kept, a line feed between paragraphs, hidden text left out, a table's rows as lines with a
    // tab between their cells (selectionPlainText), and the same as HTML.
    QMimeData* createMimeDataFromSelection() const override;
    // A paste or a drop of text, rich or plain.
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool takesDroppedFiles(const QDropEvent* event) const;
    void setFontObject(const TFont& font);
    // Gives the document a page of finite height where Qt left it unbounded (see the source).
    void boundPageHeight();
    // Runs `fill` on the document with no layout, puts the caret at its start, then lays the
    // document out anew, lazily. `fill` takes the document and what shows a long file's beginning
    // in the window while it is read, when the window is shown.
    template <class Fill> void refill(Fill fill);

    FontFaces* m_faces = nullptr;
    TFont m_font;
    bool m_plainText = true;
    TextEncoding m_encoding = TextEncoding::None;
};
