#pragma once

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

#include <functional>
#include <vector>

#include "platform/controls/font.h"

// Gives a control or command its name, by which the program's handlers and tests find it.
template <class Object> Object* named(Object* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// The same for a control with no caption of its own, with the short French description a screen
// reader says of it.
template <class Control> Control* named(Control* control, const char* name, const QString& description)
{
    named(control, name)->setAccessibleName(description);
    return control;
}

// A caption on its parent's background.
class TLabel : public QLabel {
    Q_OBJECT
public:
    TLabel(QWidget* parent, const QString& caption);
    void setFontAndColor(const QFont& font, const QColor& colour);
    // The font the caption is drawn in: the label's, condensed where the caption would not fit.
    QFont captionFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mutable TFittedCaption m_caption;
};

// A panel painting its own colour; its children take its font unless they have their own.
class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent);
    void setColor(const QColor& colour);
    void setFontAndColor(const QFont& font, const QColor& colour);
};

// A picture, sized to it.
class TImage : public QLabel {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent);
    void setPicture(const QPixmap& picture);
};

// A flat button with a picture and an optional caption beside it. It never takes the keyboard
// focus, so the focused control keeps its selection while the button is clicked.
class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent);
    void setCaption(const QString& caption);
    void setPicture(const QIcon& picture, int size);
    // A transparent button shows its parent's background; an opaque one paints the button face.
    void setTransparent(bool transparent);
    void setHint(const QString& hint);
    // The font the caption is drawn in: the button's, condensed where picture and caption would not
    // fit inside its edges.
    QFont captionFont() const;

    std::function<void()> OnClick;

protected:
    // The picture and the caption are centred together, four pixels apart, and never elided.
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_transparent = true;
    mutable TFittedCaption m_caption;
};

// A list of 16 x 16 pictures named by index.
class TImageList {
public:
    void add(const QIcon& picture) { m_pictures.push_back(picture); }
    int Count() const { return static_cast<int>(m_pictures.size()); }
    // The picture at index; an empty picture for an index out of the list.
    QIcon picture(int index) const;

private:
    std::vector<QIcon> m_pictures;
};
