/*
 * Hands dialogs::ask a request together with a function that runs a modal Qt file dialog on the
 * active window, then copies an accepted answer back into the settings object. The dialog is built
 * afresh from the settings at each run and destroyed when the function returns.
 */
#include "platform/file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/dialogs.h"

std::unique_ptr<QFileDialog> CreateOpenFileDialog(const TOpenDialog& settings, QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(settings.MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setSizeGripEnabled(settings.Resizable);
    // A name with wildcards (such as "*.*") only asks for every file, which the dialog shows anyway.
    if (!settings.FileName.isEmpty() && !settings.FileName.contains(QLatin1Char('*')))
        dialog->selectFile(settings.FileName);
    return dialog;
}

bool TOpenDialog::Execute()
{
    const dialogs::Request request{dialogs::Kind::OpenFiles, QString(), FileName};
    const dialogs::Answer answer = dialogs::ask(request, [&] {
        const std::unique_ptr<QFileDialog> dialog = CreateOpenFileDialog(*this, QApplication::activeWindow());
        const bool accepted = dialog->exec() == QDialog::Accepted;
        return dialogs::Answer{accepted, accepted ? dialog->selectedFiles() : QStringList()};
    });
    if (!answer.accepted)
        return false;
    // Reached only after acceptance, so a cancelled dialog leaves the earlier choice in Files and
    // FileName untouched.
    Files.clear();
    for (const QString& path : answer.paths)
        Files.append(QFileInfo(path).absoluteFilePath());
    // An accepted answer without paths empties Files but keeps the old FileName.
    if (!Files.isEmpty())
        FileName = Files.first();
    return true;
}
