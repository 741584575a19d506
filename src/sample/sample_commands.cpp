// The commands that replace the sample's whole content or change its colours: "Charge un texte" in
// the main window; "Ou&vrir", "Coul&eur Text" and "Couleu&r Fond" on the sample window's tool bar; and
// clearing the sample on a double-click.
#include "app/Unit1.h"
#include "platform/services/dialogs.h"
#include "sample/Unit2.h"

#include <QFileInfo>

namespace {

// The extension of a file's name: from its last "." to its end, or empty when the name has none.
QString extensionOf(const QString& path)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace

void TForm1::SpeedButton1Click()
{
    if (!OTFD->Execute())
        return;
    TRichEdit* RE = Form2->RE;
    RE->LoadFromFile(OTFD->Files.value(0));
    if (const int selected = ListInstal->ItemIndex(); selected >= 0) {
        RE->setFontName(ListInstal->Item(selected));
        RE->setFontStyle({});
    }
    RE->setFontSize(InstalledSize);
    Form2->Show();
    ShowMessage(QStringLiteral("Vous pouvez cliquer sur 1 police installées pour voir l'exemple."));
}

void TForm2::Action1Execute()
{
    if (OTFD2->Execute())
        OpenSampleFile(OTFD2->FileName);
    ShowMessage(QStringLiteral("Vous pouvez à présent choisir 1 police installées pour voir l'exemple."));
}

void TForm2::OpenSampleFile(const QString& path)
{
    // Letter case counts: "x.RTF" is read as text.
    if (extensionOf(path) == QLatin1String(".rtf")) {
        RE->Clear();
        RE->setPlainTextMode(false);
        RE->LoadFromFile(path);
        ShowMessage(QStringLiteral("Attention!!!!\navec les fichiers de texte en .RTF,\nCertaines fonctions avec "
                                   "(l'Astérix)\npasseront votre texte RTF en texte normal TXT."));
    } else {
        RE->Clear();
        RE->setPlainTextMode(true);
        // A byte-order mark decides; a file without one is read as UTF-8.
        RE->LoadFromFile(path, TextEncoding::None, TextEncoding::Utf8);
    }
}

void TForm2::REDropFiles(const QStringList& files)
{
    // The sample holds one file: the first of those dropped, as "Ou&vrir" would open it.
    // A folder opens nothing, as the dialog would give none, and the sample stays.
    if (files.isEmpty() || !QFileInfo(files.first()).isFile())
        return;
    OpenSampleFile(files.first());
    ShowMessage(QStringLiteral("Vous pouvez à présent choisir 1 police installées pour voir l'exemple."));
}

void TForm2::Action3Execute()
{
    RE->setFocus();
    if (ColorDialog1->Execute())
        RE->setFontColor(ColorDialog1->Color);
}

void TForm2::Action4Execute()
{
    if (ColorDialog1->Execute())
        RE->setColor(ColorDialog1->Color);
}

void TForm2::REDblClick()
{
    if (MessageDlgConfirm(QStringLiteral("Effacement de l'exemple")))
        RE->Clear();
}
