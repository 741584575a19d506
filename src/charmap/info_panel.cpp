// The information panel: the chosen character's codes, and a size and height on cream rows.
#include "app/Unit1.h"

#include <QFontInfo>
#include "charmap/character_info.h"

namespace {

const QColor kCream(255, 251, 240);

} // namespace

void TForm1::InitInfoPanel()
{
    SG2->setColWidth(1, 200);
    // In row order: the first five match CharacterInfoTexts, the last two the size and height.
    const char* const labels[] = {
        "Caractère: ", "Frappe: ", "Code clavier: ", "Valeur Déci: ", "Valeur Hexa: ", "Taille: ", "Hauteur: "};
    for (int row = 0; row < 7; ++row)
        SG2->setCells(0, row, QString::fromUtf8(labels[row]));
    ShowCharacterInfo(0);
    // QFontInfo gives the pixel size of the font really used, even where the font was set in
    // points.
    TFont gridFont(SG1->font().family(), -QFontInfo(SG1->font()).pixelSize());
    SG2->setCells(1, 5, QString::number(gridFont.Size()));
    SG2->setCells(1, 6, QString::number(gridFont.Height()));
}

void TForm1::ShowCharacterInfo(quint16 code)
{
    const auto texts = CharacterInfoTexts(code);
    // Rows 5 and 6 keep their values, which the size handlers of the font lists also write.
    for (int row = 0; row < 5; ++row)
        SG2->setCells(1, row, texts[static_cast<size_t>(row)]);
    SG2->setCellAccessibleName(1, 0, CharacterCellName(code));
}

void TForm1::SG2DrawCell(int ACol, int ARow, const QRect& Rect)
{
    // Only the size and height rows are painted here, in both columns, and the fill comes first so
    // as not to cover the text.
    if (ARow <= 4)
        return;
    TCanvas* canvas = SG2->Canvas();
    canvas->setBrushColor(kCream);
    canvas->FillRect(Rect);
    canvas->TextRect(Rect, Rect.left() + 1, Rect.top() + 1, SG2->Cells(ACol, ARow));
}
