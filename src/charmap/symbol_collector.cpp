// The symbol collector: characters chosen in the grid gathered in MemSel and copied to the clipboard.
#include "app/Unit1.h"
#include "platform/services/dialogs.h"

void TForm1::BtSelClick()
{
    const QString selected = MemSel->SelText();
    const QString chosen = SG2->Cells(1, 0);
    MemSel->setSelText(selected + chosen);
}

void TForm1::BEdSelClick()
{
    if (!MemSel->Text().isEmpty())
        MemSel->CopyToClipboard();
    else
        ShowMessage(QStringLiteral("Sélectionner dans la case text, le ou les caractères à mémoriser"));
}

void TForm1::BTEffacClick()
{
    MemSel->setText(QString());
}
