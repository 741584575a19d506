#pragma once

#include <QString>

#include <memory>

#include "platform/controls/actions.h"
#include "platform/controls/controls.h"
#include "platform/controls/edit.h"
#include "platform/services/file_dialogs.h"
#include "platform/controls/form.h"
#include "platform/controls/list_box.h"
#include "platform/controls/string_grid.h"
#include "platform/controls/up_down.h"

class FontFaces;

// The main window: the installed and loaded font lists, the character grid with its magnifier and
// information panel, the symbol collector, and the commands.
class TForm1 : public TForm {
    Q_OBJECT
public:
    // The window shows the fonts of those font faces, which outlive it.
    explicit TForm1(FontFaces& faces, QWidget* parent = nullptr);
    ~TForm1() override;

    // Components, in the order the window declares them.
    TListBox* ListEnCours;
    std::unique_ptr<TOpenTextFileDialog> OTFD;
    TListBox* ListInstal;
    TListBox* ListNonInstal;
    TStringGrid* SG1;
    TPanel* Panel1;
    TStringGrid* SG2;
    TLabel* Label7;
    TActionToolBar* ActionToolBar1;
    std::unique_ptr<TImageList> ImgList;
    TLabel* Label3;
    TEdit* EdFI;
    TEdit* EdFNI;
    TUpDown* UpDown2;
    TEdit* EdFNInst;
    TEdit* EdFInst;
    TUpDown* UpDown1;
    TLabel* Label6;
    TLabel* Label5;
    TLabel* Label4;
    TLabel* Label2;
    TLabel* Label1;
    TActionToolBar* ActionToolBar2;
    TEdit* MemSel;
    TSpeedButton* BEdSel;
    TSpeedButton* BtSel;
    TLabel* Label8;
    TSpeedButton* BTEffac;
    TEdit* EdZoom;
    QObject* ActionManager1;
    TFileOpen* FileOpen1;
    TFilePrintSetup* FilePrintSetup1;
    TFilePageSetup* FilePageSetup1;
    TAction* Action1;
    TAction* EditCut1;
    TAction* EditCopy1;
    TAction* EditPaste1;
    TAction* EditSelectAll1;
    TAction* EditUndo1;
    std::unique_ptr<TColorDialog> ColorDialog1;
    TAction* Action3;
    std::unique_ptr<TSaveTextFileDialog> STFD;
    TToolBar* ToolBar1;
    TToolButton* ToolButton1;
    TPopupMenu* PopupMenu1;
    TAction* N11;
    TAction* N21;
    TAction* N31;
    TToolButton* ToolButton2;
    TPopupMenu* PopupMenu2;
    TAction* ImprimerlExempleauformatRTF1;
    TAction* Imprimelalistedespolicesnoninstalles1;
    TAction* Imprimelalistedespolicesinstalles1;
    TToolSeparator* ToolButton3;
    TToolSeparator* ToolButton4;
    TImage* Image1;
    TSpeedButton* Aid;
    TSpeedButton* Sit;
    TSpeedButton* BQuitte;
    TSpeedButton* SpeedButton1;

    // Start-up and closing.
    void FormShow();
    void FormClose();
    void BQuitteClick();

    // Installed font list.
    void FillInstalledList();
    void ListInstalClick();
    void ListInstalDrawItem(int Index, const QRect& Rect, TOwnerDrawState State);
    void ListInstalMeasureItem(int Index, int& Height);
    void EdFInstChange();

    // Character grid, information panel and symbol collector.
    void FillCharacterGrid();
    void SG1SelectCell(int ACol, int ARow, bool& CanSelect);
    void SG1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void SG1MouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void SG1MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void InitInfoPanel();
    void ShowCharacterInfo(quint16 code);
    void SG2DrawCell(int ACol, int ARow, const QRect& Rect);
    void BtSelClick();
    void BEdSelClick();
    void BTEffacClick();

    // Loaded fonts.
    void FileOpen1Accept();
    // Loads the files as a search choosing them would: from the command line, a drop on either list.
    void OpenFontFiles(const QStringList& files);
    void ReleaseLoadedFonts();
    void ListNonInstalDrawItem(int Index, const QRect& Rect, TOwnerDrawState State);
    void ListNonInstalClick();
    void ListNonInstalDblClick();
    void EdFNInstChange();

    // Sample window.
    void Action1Execute();
    void SpeedButton1Click();

    // Help page, web site, text colour.
    void AidClick();
    void SitClick();
    void Action3Execute();

    // Saving and printing.
    void N11Click();
    void N21Click();
    void N31Click();
    void ImprimerlExempleauformatRTF1Click();
    void Imprimelalistedespolicesnoninstalles1Click();
    void Imprimelalistedespolicesinstalles1Click();
    void FilePrintSetup1Accept();

    FontFaces& Faces() const { return m_faces; }

private:
    void createControls();
    void createCommands();
    void connectHandlers();
    void setTabOrder();

    FontFaces& m_faces;
};

extern TForm1* Form1;

// Shared state of the main window's unit.
extern int InstalledSize;
extern int LoadedSize;
extern QString LastFaceName;
extern QString StartFolder;
