// The character grid: the first 256 codes of the chosen family, and the magnifier that follows the
// pointer while a button is held on the grid.
#include "app/Unit1.h"
#include "charmap/character_info.h"

void TForm1::FillCharacterGrid()
{
    const int count = SG1->RowCount() * SG1->ColCount();
    for (int i = 0; i < count; ++i) {
        const auto code = static_cast<quint16>(i);
        SG1->setCells(i % SG1->ColCount(), i / SG1->ColCount(), QString(QChar(code)));
        SG1->setCellAccessibleName(i % SG1->ColCount(), i / SG1->ColCount(), CharacterCellName(code));
    }
}

void TForm1::SG1SelectCell(int ACol, int ARow, bool& /*CanSelect*/)
{
    const auto code = static_cast<quint16>(ACol + ARow * SG1->ColCount());
    ShowCharacterInfo(code);
    EdZoom->setFontName(SG1->FontName());
    EdZoom->setFontStyle(SG1->FontStyle());
    EdZoom->setFontSize(36);
    EdZoom->setText(SG1->Cells(ACol, ARow));
}

void TForm1::SG1MouseDown(Qt::MouseButton /*Button*/, Qt::KeyboardModifiers /*Shift*/, int /*X*/, int /*Y*/)
{
    EdZoom->setVisible(true);
    EdZoom->raise();
}

void TForm1::SG1MouseMove(Qt::KeyboardModifiers /*Shift*/, int X, int Y)
{
    // Over the grid the box covers the pointer with the pointer near its lower right corner.
    const int left = X >= 0 ? X + 712 : X + 772;
    const int top = Y >= 0 ? Y + 40 : Y + 59;
    EdZoom->move(left, top);
}

void TForm1::SG1MouseUp(Qt::MouseButton /*Button*/, Qt::KeyboardModifiers /*Shift*/, int /*X*/, int /*Y*/)
{
    EdZoom->setVisible(false);
}
