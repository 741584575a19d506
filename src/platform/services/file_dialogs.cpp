/*
 * Open, save and colour dialogs whose settings live in plain structs that also receive the result.
 * Execute() describes the opening state in a Request and passes it to dialogs::ask with a callback
 * that builds and runs the Qt dialog; a responder can answer instead. Either answer then goes
 * through the same code, which writes the struct's fields only after acceptance, so a cancelled
 * dialog leaves the earlier choice in place.
 */
#include "platform/services/file_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/services/dialogs.h"

// The returned pointer owns the dialog even when it has a parent, so it must be released before
// that parent is destroyed, which would delete the dialog too.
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
    const dialogs::Request request{dialogs::Kind::OpenFiles, QString(), FileName, {}};
    const dialogs::Answer answer = dialogs::ask(request, [&] {
        const std::unique_ptr<QFileDialog> dialog = CreateOpenFileDialog(*this, QApplication::activeWindow());
        return dialog->exec() == QDialog::Accepted ? dialogs::Answer::withPaths(dialog->selectedFiles())
                                                   : dialogs::Answer::refused();
    });
    if (!answer.accepted)
        return false;
    // Cleared only now, past the refusal test, so that cancelling keeps the previous list.
    Files.clear();
    for (const QString& path : answer.paths)
        Files.append(QFileInfo(path).absoluteFilePath());
    // An accepted answer without paths leaves Files empty and keeps the old FileName.
    if (!Files.isEmpty())
        FileName = Files.first();
    return true;
}

bool TColorDialog::Execute()
{
    const dialogs::Request request{dialogs::Kind::Colour, QString(), QString(), Color};
    const dialogs::Answer answer = dialogs::ask(request, [&] {
        QColorDialog dialog(Color, QApplication::activeWindow());
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        return dialog.exec() == QDialog::Accepted ? dialogs::Answer::withColour(dialog.selectedColor())
                                                  : dialogs::Answer::refused();
    });
    if (answer.accepted)
        Color = answer.colour;
    return answer.accepted;
}

QStringList NameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs, and a last description without a pattern is dropped.
    // "Texte|*.txt;*.log|Tout|*.*" gives "Texte (*.txt *.log)" and "Tout (*)"; an empty filter
    // splits into one part and gives no entry.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1String("*.*"), QLatin1String("*"));
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Both values go into a single arg() call, so a "%1" or "%2" inside a description stays as
        // typed.
        filters.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns));
    }
    return filters;
}

std::unique_ptr<QFileDialog> CreateSaveFileDialog(const TSaveTextFileDialog& settings, QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setSizeGripEnabled(settings.Resizable);
    // The dialog adds this suffix to the paths it returns; Execute() checks again because a
    // responder's path does not pass through the dialog.
    dialog->setDefaultSuffix(settings.DefaultExt);
    const QStringList filters = NameFilters(settings.Filter);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        // Chosen among the names as the dialog keeps them: it trims their blanks, so " Fichier texte
        // formaté" would match none of them.
        const QStringList kept = dialog->nameFilters();
        // FilterIndex counts from 1 and the list from 0. An index outside the list, such as 0,
        // selects the first entry; first() is valid because the list is not empty here.
        dialog->selectNameFilter(kept.value(settings.FilterIndex - 1, kept.first()));
    }
    dialog->selectFile(settings.FileName);
    return dialog;
}

bool TSaveTextFileDialog::Execute()
{
    const dialogs::Request request{dialogs::Kind::SaveFile, QString(), FileName, {}};
    const dialogs::Answer answer = dialogs::ask(request, [&] {
        const std::unique_ptr<QFileDialog> dialog = CreateSaveFileDialog(*this, QApplication::activeWindow());
        return dialog->exec() == QDialog::Accepted ? dialogs::Answer::withPaths(dialog->selectedFiles())
                                                   : dialogs::Answer::refused();
    });
    // An acceptance without a path counts as a cancel, as there would be no file to write.
    if (!answer.accepted || answer.paths.isEmpty())
        return false;
    QString path = QFileInfo(answer.paths.first()).absoluteFilePath();
    // Whatever follows the last dot of the name counts as its extension: with DefaultExt "txt",
    // "notes" becomes "notes.txt" but "notes.v2" stays as it is.
    if (QFileInfo(path).suffix().isEmpty() && !DefaultExt.isEmpty())
        path += QLatin1Char('.') + DefaultExt;
    FileName = path;
    return true;
}
