#pragma once

#include <QLineEdit>

#include <functional>

#include "platform/controls/font.h"

// A single-line edit box. OnChange comes on every change of its text: typing, pasting, undoing,
// a spinner's step, or the program setting a different text.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent);

    QString Text() const { return text(); }
    void setText(const QString& text) { QLineEdit::setText(text); }
    // Only digits can be typed or pasted; the program may still set any text.
    void setNumbersOnly(bool numbersOnly);
    // The most characters the user can type; 0 for no limit. The program may set longer texts.
    void setMaxTypedLength(int length);
    void setHint(const QString& hint);
    void setColor(const QColor& background);
    void setFontAndColor(const QFont& font, const QColor& colour);

    // The font faces the edit takes its face from (ApplyFace).
    void setFaces(FontFaces* faces) { m_faces = faces; }
    void setFontName(const QString& family);
    void setFontStyle(const TFontStyles& style);
    // Size in points at 96 dpi.
    void setFontSize(int points);
    // The edit keeps its selection while another control has the keyboard focus.
    void setKeepSelection(bool keep) { m_keepSelection = keep; }

    QString SelText() const { return selectedText(); }
    // Replaces the selection (or inserts at the caret) with text up to its first character of code
    // 0; afterwards nothing is selected and the caret stands after the inserted text.
    void setSelText(const QString& text);
    // Puts the selection on the system clipboard as plain text.
    void CopyToClipboard() { copy(); }

    std::function<void()> OnChange;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void updateValidator();

    bool m_numbersOnly = false;
    int m_maxTyped = 0;
    bool m_keepSelection = false;
    FontFaces* m_faces = nullptr;
    QString m_faceName;
    TFontStyles m_faceStyle;
};
