// The installed list: every family the screen offers, each drawn in its own face at InstalledSize.
#include "app/Unit1.h"
#include "platform/services/convert.h"
#include "platform/faces/font_faces.h"
#include "sample/Unit2.h"

void TForm1::FillInstalledList()
{
    ListInstal->BeginUpdate();
    ListInstal->Clear();
    for (const QString& name : m_faces.screenFonts())
        ListInstal->Add(name);
    ListInstal->EndUpdate();
}

void TForm1::ListInstalMeasureItem(int /*Index*/, int& Height)
{
    // The face is whichever the last draw left on the canvas: all entries of one fill share a height.
    TCanvas* canvas = ListInstal->Canvas();
    canvas->Font().setSize(InstalledSize);
    Height = canvas->TextHeight(QStringLiteral("ÂÇ"));
}

void TForm1::ListInstalDrawItem(int Index, const QRect& Rect, TOwnerDrawState /*State*/)
{
    TCanvas* canvas = ListInstal->Canvas();
    canvas->FillRect(Rect);
    canvas->Font().setName(ListInstal->Item(Index));
    canvas->Font().setSize(InstalledSize);
    canvas->TextOutInRow(Rect, Rect.left() + 1, Rect.top() + 1, ListInstal->Item(Index));
}

void TForm1::ListInstalClick()
{
    const int selected = ListInstal->ItemIndex();
    if (selected < 0)
        return;
    const QString family = ListInstal->Item(selected);
    SG1->setFontName(family);
    SG1->setFontStyle({});
    Form2->RE->setFontName(family);
    Form2->RE->setFontStyle({});
    Form2->RE->setFontSize(InstalledSize);
}

void TForm1::EdFInstChange()
{
    const int selected = ListInstal->ItemIndex();
    InstalledSize = StrToInt(EdFInst->Text());
    FillInstalledList();
    ListInstal->setItemIndex(selected);
    const TFont& drawing = ListInstal->Canvas()->Font();
    Form2->RE->setFontSize(drawing.Size());
    SG2->setCells(1, 5, QString::number(drawing.Size()));
    SG2->setCells(1, 6, QString::number(drawing.Height()));
    SG2->viewport()->update();
}
