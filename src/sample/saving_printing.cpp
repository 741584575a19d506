// Saving and printing the sample and the two font lists. Every command works through the sample: it
// shows the sample window, puts the list into it when a list is wanted, then saves or prints it.
#include "app/Unit1.h"
#include "sample/Unit2.h"

namespace {

// The list's entries, in list order, become the sample's paragraphs, in "Arial" 10.
void PutListIntoSample(const TListBox* list)
{
    TRichEdit* RE = Form2->RE;
    RE->setLines(list->Items());
    RE->setFontName(QStringLiteral("Arial"));
    RE->setFontSize(10);
}

// The save dialog proposes the name with the filter entry selected; on OK the sample is written.
void SaveSample(const QString& proposedName, int filterIndex)
{
    TSaveTextFileDialog* STFD = Form1->STFD.get();
    STFD->FileName = proposedName;
    STFD->FilterIndex = filterIndex;
    if (STFD->Execute())
        Form2->RE->SaveToFile(STFD->FileName);
}

void SaveList(const TListBox* list, const QString& proposedName)
{
    TRichEdit* RE = Form2->RE;
    Form2->Show();
    RE->Clear();
    RE->setPlainTextMode(true);
    PutListIntoSample(list);
    SaveSample(proposedName, 1);
    RE->setPlainTextMode(false);
}

void PrintList(const TListBox* list)
{
    Form2->Show();
    PutListIntoSample(list);
    Form1->FilePrintSetup1->Execute();
}

} // namespace

void TForm1::N11Click()
{
    Form2->Show();
    Form2->RE->setPlainTextMode(false);
    SaveSample(QStringLiteral("Exemple.rtf"), 2);
}

void TForm1::N21Click()
{
    SaveList(ListNonInstal, QStringLiteral("ListePolicesNonInstallees.txt"));
}

void TForm1::N31Click()
{
    SaveList(ListInstal, QStringLiteral("ListePolicesSystem.txt"));
}

void TForm1::ImprimerlExempleauformatRTF1Click()
{
    Form2->Show();
    Form2->RE->setPlainTextMode(false);
    FilePrintSetup1->Execute();
}

void TForm1::Imprimelalistedespolicesnoninstalles1Click()
{
    PrintList(ListNonInstal);
}

void TForm1::Imprimelalistedespolicesinstalles1Click()
{
    PrintList(ListInstal);
}

void TForm1::FilePrintSetup1Accept()
{
    Form2->RE->Print(QStringLiteral("PrinterSetupDialog"));
}
