// Fonts loaded from files for the run: the search, the release, and the loaded list with its size
// and its hand-off to the desktop's font viewer.
//
// Each entry of ListEnCours (every path chosen) carries its registration when it has one; each entry
// of ListNonInstal carries the path of the file it came from, so that the hand-off opens the right
// file even after a file failed to register.
#include "app/Unit1.h"
#include "platform/services/convert.h"
#include "platform/services/dialogs.h"
#include "platform/faces/font_faces.h"
#include "platform/services/shell.h"
#include "sample/Unit2.h"

#include <algorithm>
#include <climits>

namespace {

// The loaded list's rows are twice its size high; a size beyond half the largest integer gives the
// largest, where doubling it would overflow.
int RowHeightFor(int size)
{
    return int(std::clamp<qint64>(qint64(size) * 2, INT_MIN, INT_MAX));
}

// The styles of the first face of the file at `path` as Windows counts them; regular when no registration has
// that file. The face shows by its name and those styles (ApplyFace).
TFontStyles FileStyle(const FontFaces& faces, const QString& path)
{
    const std::optional<NamedFace> face = faces.fontFileFace(path);
    return face ? TFontStyles{face->bold, face->italic} : TFontStyles{};
}

} // namespace

void TForm1::FileOpen1Accept()
{
    ReleaseLoadedFonts();
    for (const QString& path : FileOpen1->Dialog.Files)
        ListEnCours->Add(path);
    for (int i = 0; i < ListEnCours->Count(); ++i) {
        const QString path = ListEnCours->Item(i);
        const int registration = m_faces.addFontFile(path);
        if (registration < 0) {
            ShowMessage(QStringLiteral("Non Installée"));
            continue;
        }
        ListEnCours->setObjects(i, registration);
        // The file's own first face, by the name Windows gives it ("DejaVu Sans Light" for DejaVu Sans
        // ExtraLight), not whatever family a listing of every font would name last.
        if (const std::optional<NamedFace> face = m_faces.fontFileFace(registration))
            LastFaceName = face->name;
        else if (const QStringList families = m_faces.fontFileFamilies(registration); !families.isEmpty())
            LastFaceName = families.first();
        ListNonInstal->setItemHeight(RowHeightFor(LoadedSize));
        ListNonInstal->AddObject(LastFaceName, path);
    }
    ListNonInstal->setItemIndex(0);
    ListNonInstal->viewport()->update();
    FillInstalledList();
    ListInstal->setItemIndex(0);
    EdFI->setText(QString::number(m_faces.screenFonts().size()));
    EdFNI->setText(QString::number(FileOpen1->Dialog.Files.size()));
}

void TForm1::OpenFontFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    FileOpen1->Dialog.Files = files;
    FileOpen1Accept();
}

void TForm1::ReleaseLoadedFonts()
{
    // The faces the grid and the sample show stay drawable: a file of theirs is withheld, out of the
    // installed list, until a later release finds them shown no more.
    const QStringList shown{SG1->FontName(), SG1->font().family(), Form2->RE->Font().Name()};
    // Only files that registered are unregistered: a failed file was reported when it failed.
    for (int i = 0; i < ListEnCours->Count(); ++i) {
        const QVariant registration = ListEnCours->Objects(i);
        if (!registration.isValid())
            continue;
        const QStringList families = m_faces.fontFileNames(registration.toInt());
        if (std::any_of(shown.begin(), shown.end(),
                        [&](const QString& family) { return families.contains(family, Qt::CaseInsensitive); }))
            m_faces.withholdFontFile(registration.toInt());
        else if (!m_faces.removeFontFile(registration.toInt()))
            ShowMessage(QStringLiteral("N'existe pas"));
    }
    m_faces.releaseWithheldFontFiles(shown);
    ListEnCours->Clear();
    ListInstal->Clear();
    ListNonInstal->Clear();
}

void TForm1::ListNonInstalDrawItem(int Index, const QRect& Rect, TOwnerDrawState /*State*/)
{
    ListNonInstal->setItemHeight(RowHeightFor(LoadedSize));
    TCanvas* canvas = ListNonInstal->Canvas();
    canvas->FillRect(Rect);
    // Each entry in its own file's face: its name, and the styles that tell it from the faces of that name.
    canvas->Font().setName(ListNonInstal->Item(Index));
    canvas->Font().setStyle(FileStyle(m_faces, ListNonInstal->Objects(Index).toString()));
    canvas->Font().setSize(LoadedSize);
    canvas->TextOutInRow(Rect, Rect.left() + 1, Rect.top() + 1, ListNonInstal->Item(Index));
}

void TForm1::ListNonInstalClick()
{
    const int selected = ListNonInstal->ItemIndex();
    if (selected < 0)
        return;
    const QString family = ListNonInstal->Item(selected);
    const TFontStyles style = FileStyle(m_faces, ListNonInstal->Objects(selected).toString());
    SG1->setFontName(family);
    SG1->setFontStyle(style);
    Form2->RE->setFontName(family);
    Form2->RE->setFontStyle(style);
    Form2->RE->setFontSize(LoadedSize);
    Form2->RE->setDefaultColor(Qt::black);
}

void TForm1::ListNonInstalDblClick()
{
    if (!MessageDlgConfirm(QStringLiteral("Voulez-vous installer la police sélectionnée ?\n\nSi Oui, Clic sur "
                                          "'Installer' dans la prochaine fenêtre")))
        return;
    const int selected = ListNonInstal->ItemIndex();
    if (selected < 0)
        return;
    // The desktop's font viewer offers to install the file; what it does is not waited for.
    OpenWithDefaultProgram(ListNonInstal->Objects(selected).toString());
}

void TForm1::EdFNInstChange()
{
    LoadedSize = StrToInt(EdFNInst->Text());
    ListNonInstal->viewport()->update();
    Form2->RE->setFontSize(LoadedSize);
    // A font of that size, as tall as the program lets a font be.
    TFont font;
    font.setSize(LoadedSize);
    SG2->setCells(1, 5, QString::number(font.Size()));
    SG2->setCells(1, 6, QString::number(font.Height()));
    SG2->viewport()->update();
}
