#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>

class QFileDialog;
class QWidget;

// The common dialogs a window holds. Each keeps its settings, and what was chosen last, between openings.

// An open-file dialog.
struct TOpenDialog {
    // The name proposed when the dialog opens; after OK, the first file chosen.
    QString FileName;
    // After OK, the full path of every file chosen, in the dialog's order.
    QStringList Files;
    bool MultiSelect = false;
    // Qt's dialogs have no read-only check box: hiding it needs nothing.
    bool HideReadOnly = false;
    bool Resizable = false;

    // Opens the dialog; true on OK, with FileName and Files set.
    bool Execute();
};

// The open dialog for text files. Its list of encodings is never used, so Qt's plain dialog serves.
using TOpenTextFileDialog = TOpenDialog;

// The Qt dialog that TOpenDialog::Execute opens for these settings: Qt's own widgets (not the
// desktop's), in the current folder, with no filter.
std::unique_ptr<QFileDialog> CreateOpenFileDialog(const TOpenDialog& settings, QWidget* parent);

// A save dialog for text files. Its list of encodings is never used, so Qt's plain dialog serves.
struct TSaveTextFileDialog {
    // The name proposed when the dialog opens; after OK, the full path to write.
    QString FileName;
    // Entries of a description and a pattern, each after a vertical bar: "Texte|*.txt|Tout|*.*".
    QString Filter;
    // The entry selected when the dialog opens, counted from 1.
    int FilterIndex = 1;
    // Added, after a dot, to a name chosen without an extension, whatever entry is selected.
    QString DefaultExt;
    // Qt's dialogs have no read-only check box: hiding it needs nothing.
    bool HideReadOnly = false;
    bool Resizable = false;

    // Opens the dialog; true on OK, with FileName set. It never asks before a file is replaced.
    bool Execute();
};

// The Qt dialog that TSaveTextFileDialog::Execute opens for these settings.
std::unique_ptr<QFileDialog> CreateSaveFileDialog(const TSaveTextFileDialog& settings, QWidget* parent);

// Qt's name filters for a filter of the window library: "Texte *.*|*.*" gives "Texte *.* (*)", since
// Qt's "*.*" would ask for a dot.
QStringList NameFilters(const QString& filter);

// A colour dialog: it opens on its colour, black at first, and keeps the colour chosen with OK. The
// custom colours defined in it are Qt's, kept for the run and shared by every colour dialog.
struct TColorDialog {
    QColor Color = Qt::black;

    // Opens the dialog; true on OK, with Color set.
    bool Execute();
};
