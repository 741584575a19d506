// The sample's default text, and showing or hiding the sample window from the main window.
#include "app/Unit1.h"
#include "sample/Unit2.h"

// Clears first, so that repeated calls do not pile up copies. Form2 must already exist.
void FillDefaultSample()
{
    TRichEdit* RE = Form2->RE;
    RE->Clear();
    RE->AppendLine(QStringLiteral("Voix ambiguë d'un cœur qui au zéphyr préfère les jattes de kiwis, au litchi des "
                                  "chaudes iles tropicales."));
    // The spacer paragraphs hold one blank rather than nothing.
    RE->AppendLine(QStringLiteral(" "));
    RE->AppendLine(QStringLiteral("IMPORTANT!"));
    RE->AppendLine(QStringLiteral(" "));
    RE->AppendLine(
        QStringLiteral("N'utilisez les Options Gras, Italique, Souligné, couleur de texte et couleur de fond,"));
    RE->AppendLine(QStringLiteral("qu'une fois la Police choisie."));
    RE->AppendLine(QStringLiteral(" "));
    RE->AppendLine(QStringLiteral("Vous pouvez utiliser les autres options à n'importe quel moment."));
}

// Acts as a switch on the window's actual visibility, so it stays right when the window was hidden
// by its own close button.
void TForm1::Action1Execute()
{
    if (Form2->isVisible()) {
        Form2->hide();
        return;
    }
    Form2->Show();
}
