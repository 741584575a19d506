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

struct TSaveTextFileDialog {
    QString FileName;
    QString Filter;
    QString DefaultExt;
};

// A colour dialog: it opens on its colour, black at first, and keeps the colour chosen with OK. The
// custom colours defined in it are Qt's, kept for the run and shared by every colour dialog.
struct TColorDialog {
    QColor Color = Qt::black;

    // Opens the dialog; true on OK, with Color set.
    bool Execute();
};
