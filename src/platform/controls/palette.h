#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

#include <initializer_list>

// Gives a widget its own colour for some roles of its palette; the other roles stay inherited from
// its parent, so that later changes of the parent's colours still reach them.
inline void setRoleColour(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles, const QColor& colour)
{
    QPalette p = widget->palette();
    for (QPalette::ColorRole role : roles)
        p.setColor(role, colour);
    widget->setPalette(p);
}

// The roles a text is drawn in, whatever kind of control draws it.
inline void setTextColour(QWidget* widget, const QColor& colour)
{
    setRoleColour(widget, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, colour);
}
