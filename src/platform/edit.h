#pragma once

#include <QLineEdit>

#include <functional>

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

    std::function<void()> OnChange;

private:
    void updateValidator();

    bool m_numbersOnly = false;
    int m_maxTyped = 0;
};
