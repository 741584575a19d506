#pragma once

#include <QColor>
#include <QString>

// Settings of the common dialogs a window holds. Each dialog keeps them between openings.
struct TOpenTextFileDialog {
    QString FileName;
    bool MultiSelect = false;
    bool HideReadOnly = false;
    bool Resizable = false;
};

struct TSaveTextFileDialog {
    QString FileName;
    QString Filter;
    QString DefaultExt;
};

struct TColorDialog {
    QColor Color = Qt::black;
};
