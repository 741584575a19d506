/*
 * Builds the main window by hand at fixed pixel positions, fills it when it is shown and gives
 * back the loaded fonts when it closes. The constructor makes the controls, then the commands and
 * menus, then the tab order, and assigns the handlers last; each stage uses pointers the earlier
 * ones have set. From then on control comes in through those handlers: the lambdas pass events of
 * the lists, grids, buttons and actions to the window's methods. Showing the window fills the
 * lists and grids and ends by running the click handler of the installed list. The font faces
 * given to the constructor are shared by the lists, grids and text boxes and by the fonts of the
 * captions.
 */
#include "app/Unit1.h"

#include <QDir>
#include <QKeySequence>

#include "app/pictures.h"
#include "platform/controls/list_warm_up.h"
#include "platform/faces/font_faces.h"
#include "sample/Unit2.h"
#include "platform/services/system_colors.h"

// Null at start, and the constructor does not set it, so whoever makes the window has to store it
// here before other code goes through this pointer.
TForm1* Form1 = nullptr;

// Both sizes start at 16, the number createControls also gives the size boxes and their spinners.
// No change event comes at start to bring them into line, so a new default has to be written in
// all of these places.
int InstalledSize = 16;
int LoadedSize = 16;
QString LastFaceName;
// Read for the first time during static initialisation, before main, and again in FormShow, so a
// change of the working directory in between is taken into account.
QString StartFolder = QDir::currentPath();

namespace {

// A font asked for by name with a height in pixels, negative for the character height.
// The window's own texts are Latin-1: they never need characters from another face.
QFont uiFont(FontFaces& faces, const char* family, int height, bool bold = false)
{
    // The family name is taken as Latin-1. A height of -13 asks for characters 13 pixels high,
    // whatever the screen's resolution in points.
    TFont font(QLatin1String(family), height);
    font.setBold(bold);
    return font.toQFont(&faces, true);
}

const QColor kTeal(0, 128, 128);
const QColor kAqua(0, 255, 255);
// These two pale backgrounds tie the boxes of the panel to their list: this one is shared by
// ListInstal, EdFI and EdFInst, the next by ListNonInstal, EdFNI and EdFNInst. Changing a list's
// colour alone would break the pairing the user sees.
const QColor kInstalledColour(240, 255, 255);
const QColor kLoadedColour(249, 255, 249);
const QColor kDarkGreen(0, 113, 0);
const QColor kBlue(0, 0, 255);
const QColor kDisabledText(109, 109, 109);

// Bounds count from the parent's corner, not the window's: Label3 at (10, 57) in Panel1, itself at
// (534, 10), appears at (544, 67) in the window. The parent owns the label, so callers keep the
// pointer without deleting it.
TLabel* label(QWidget* parent, const char* name, const QString& caption, const QRect& bounds, const QFont& font,
              const QColor& colour)
{
    auto* widget = named(new TLabel(parent, caption), name);
    widget->setGeometry(bounds);
    widget->setFontAndColor(font, colour);
    return widget;
}

// Makes the four number boxes of the panel. The text is set while no OnChange handler is assigned
// yet, so filling a box here starts no work. The boxes that show a count are made read-only by the
// caller; those that take a size stay open to typing.
TEdit* sizeOrCountEdit(FontFaces& faces, QWidget* parent, const char* name, const QRect& bounds,
                       const QColor& background, const QString& text, const QString& hint)
{
    auto* edit = named(new TEdit(parent), name);
    edit->setGeometry(bounds);
    edit->setColor(background);
    edit->setFontAndColor(uiFont(faces, "Tahoma", -13), sysclr::windowText());
    edit->setNumbersOnly(true);
    edit->setText(text);
    edit->setHint(hint);
    return edit;
}

// Sets the look and place of a button but no action: OnClick is assigned later in connectHandlers.
// The picture size is passed apart from the icon because it differs between buttons (16, 17 or
// 24).
TSpeedButton* speedButton(QWidget* parent, const char* name, const QRect& bounds, const QString& caption,
                          const QIcon& picture, int pictureSize, bool transparent)
{
    auto* button = named(new TSpeedButton(parent), name);
    button->setGeometry(bounds);
    button->setCaption(caption);
    button->setPicture(picture, pictureSize);
    button->setTransparent(transparent);
    return button;
}

} // namespace

// The window keeps a reference to the faces, not a copy, so they must outlive it. With the
// frameless flag there is no title bar and no system close button, which is why BQuitte exists.
TForm1::TForm1(FontFaces& faces, QWidget* parent) : TForm(parent, Qt::Window | Qt::FramelessWindowHint), m_faces(faces)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Glyvarin"));
    // No layout manager moves the children, so their rectangles must fit these numbers by hand:
    // SG1 ends at 782 + 467 = 1249 of 1254 across, and ListInstal at 105 + 889 = 994 of 1000 down.
    setBounds(0, 0, 1254, 1000);
    setEndsRunOnClose(true);
    setColor(kTeal);
    setFontAndColor(uiFont(m_faces, "Segoe UI", -13), Qt::black);

    // The order of these four calls matters. createCommands takes pictures from ImgList and adds
    // to the action bars made in createControls; setTabOrder needs the tool buttons made in
    // createCommands; connectHandlers goes through pointers from both, and comes last so that
    // setting up the controls calls no handler.
    createControls();
    createCommands();
    setTabOrder();
    connectHandlers();
}

// The dialogs and the image list, held by unique_ptr, are destroyed with the members, before the
// Qt base class deletes the child widgets. A child must therefore not reach for them while it is
// being destroyed.
TForm1::~TForm1() = default;

// The order of creation is also the stacking order: of two overlapping siblings, Qt draws the
// later one on top. Moving a block up or down can hide a control behind another.
void TForm1::createControls()
{
    ListEnCours = named(new TListBox(this), "ListEnCours", QStringLiteral("Fichiers de polices cherchés"));
    ListEnCours->setGeometry(40, 122, 313, 95);
    ListEnCours->setColor(sysclr::window());
    ListEnCours->setItemHeight(17);
    // The list serves as a store of names, not as a display. Its rectangle lies wholly inside that
    // of ListNonInstal, so it could not be shown where it stands without overlapping it.
    setNeverShown(ListEnCours);

    OTFD = std::make_unique<TOpenTextFileDialog>();
    OTFD->FileName = QStringLiteral("*.*");
    OTFD->MultiSelect = true;
    OTFD->HideReadOnly = true;
    OTFD->Resizable = true;

    ListInstal = named(new TListBox(this), "ListInstal", QStringLiteral("Polices installées"));
    ListInstal->setGeometry(391, 105, 385, 889);
    ListInstal->setColor(kInstalledColour);
    // With variable rows the height is asked for row by row through OnMeasureItem, so no item
    // height is set here. That handler is in place before FormShow fills the list. ListNonInstal
    // has fixed rows instead, starts at 16 pixels and needs no such handler.
    ListInstal->setStyle(TListBox::Style::OwnerDrawVariable);
    // Because the list is sorted, a row's index does not tell in which order it was added; code
    // has to go by the row's text, as the OnLikelyNext handler does.
    ListInstal->setSorted(true);
    ListInstal->setScrollWidth(400);
    ListInstal->setFaces(&m_faces);

    ListNonInstal = named(new TListBox(this), "ListNonInstal", QStringLiteral("Polices non installées"));
    ListNonInstal->setGeometry(2, 103, 385, 889);
    ListNonInstal->setColor(kLoadedColour);
    ListNonInstal->setStyle(TListBox::Style::OwnerDrawFixed);
    ListNonInstal->setItemHeight(16);
    ListNonInstal->setFaces(&m_faces);

    // Sixteen by sixteen gives 256 cells. The cells take 16 × 28 = 448 pixels each way, which
    // leaves 19 in the width of 467 and 17 in the height of 465 for lines and edges, so cell size
    // and rectangle have to change together.
    SG1 = named(new TStringGrid(this, 16, 16), "SG1", QStringLiteral("Grille des caractères"));
    SG1->setGeometry(782, 105, 467, 465);
    SG1->setColor(Qt::white);
    SG1->setDefaultColWidth(28);
    SG1->setDefaultRowHeight(28);
    SG1->setFrameShape(QFrame::NoFrame);
    SG1->setBevelEdges(Qt::LeftEdge | Qt::TopEdge);
    SG1->setSizing(true);
    SG1->setFaces(&m_faces);

    Panel1 = named(new TPanel(this), "Panel1", QStringLiteral("Tailles et nombres de polices"));
    Panel1->setGeometry(534, 10, 712, 89);
    Panel1->setColor(sysclr::activeBorder());
    Panel1->setFontAndColor(uiFont(m_faces, "Segoe UI", -13), kAqua);

    SG2 = named(new TStringGrid(this, 2, 7), "SG2", QStringLiteral("Informations"));
    SG2->setGeometry(784, 613, 189, 153);
    SG2->setColor(Qt::white);
    SG2->setDefaultColWidth(90);
    SG2->setDefaultRowHeight(20);
    SG2->setFaces(&m_faces);
    // Nothing can be scrolled into view here, so all cells must fit: 2 × 90 = 180 pixels in a
    // width of 189, and 7 × 20 = 140 in a height of 153. An eighth row would need 160 and be cut
    // off.
    SG2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SG2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SG2->setDisabledLook(true);
    SG2->setCurrentCellQuietly(1, 0);
    // The grid is for reading only: it takes no focus, and Qt sends a disabled widget neither
    // mouse nor key input.
    SG2->setFocusPolicy(Qt::NoFocus);
    SG2->setEnabled(false);

    Label7 = label(this, "Label7", QStringLiteral("Informations"), {824, 586, 99, 21},
                   uiFont(m_faces, "Segoe UI", -16, true), QColor(232, 0, 0));

    ActionToolBar1 = named(new TActionToolBar(Panel1), "ActionToolBar1", QStringLiteral("Couleur et exemple"));
    ActionToolBar1->setGeometry(404, 26, 301, 25);
    ActionToolBar1->setFont(uiFont(m_faces, "Segoe UI", -13));
    ActionToolBar1->setColorMap(sysclr::menuBar(), Qt::black, kDisabledText);

    // The list has to be filled before createCommands runs, since actions, menu items and tool
    // buttons there fetch their pictures from it by number.
    ImgList = std::make_unique<TImageList>();
    FillImageList(*ImgList);

    Label3 = label(Panel1, "Label3", QStringLiteral("Polices  Non Installées"), {10, 57, 171, 21},
                   uiFont(m_faces, "Segoe UI", -16, true), kDarkGreen);

    EdFI = sizeOrCountEdit(m_faces, Panel1, "EdFI", {664, 54, 41, 24}, kInstalledColour, QStringLiteral("0"),
                           QStringLiteral("Nombre de polices trouvées"));
    EdFI->setAccessibleName(QStringLiteral("Nombre de polices installées"));
    // Read-only holds for the user, not for the program: FormShow writes the number of screen
    // fonts here with setText.
    EdFI->setReadOnly(true);
    EdFI->setMaxTypedLength(4);

    EdFNI = sizeOrCountEdit(m_faces, Panel1, "EdFNI", {311, 54, 38, 24}, kLoadedColour, QStringLiteral("0"),
                            QStringLiteral("Nombre de polices trouvées"));
    EdFNI->setAccessibleName(QStringLiteral("Nombre de fichiers cherchés"));
    EdFNI->setReadOnly(true);
    EdFNI->setMaxTypedLength(4);

    UpDown2 = named(new TUpDown(Panel1), "UpDown2", QStringLiteral("Taille des polices non installées"));
    // The spinner touches its box: EdFNInst starts at 233 and is 25 wide, which gives 258. UpDown1
    // follows EdFInst the same way, 584 + 25 = 609, so a wider box means moving the spinner too.
    UpDown2->setGeometry(258, 54, 16, 24);

    EdFNInst = sizeOrCountEdit(m_faces, Panel1, "EdFNInst", {233, 54, 25, 24}, kLoadedColour, QStringLiteral("16"),
                               QStringLiteral("Changer la taille"));
    EdFNInst->setAccessibleName(QStringLiteral("Taille des polices non installées"));
    EdFInst = sizeOrCountEdit(m_faces, Panel1, "EdFInst", {584, 54, 25, 24}, kInstalledColour, QStringLiteral("16"),
                              QStringLiteral("Changer la taille"));
    EdFInst->setAccessibleName(QStringLiteral("Taille des polices installées"));

    UpDown1 = named(new TUpDown(Panel1), "UpDown1", QStringLiteral("Taille des polices installées"));
    UpDown1->setGeometry(609, 54, 16, 24);

    // The spinners hold the number their edits already show, so no change event comes at start.
    for (auto [spinner, edit] : {std::pair{UpDown1, EdFInst}, std::pair{UpDown2, EdFNInst}}) {
        // The range comes before the position, which has to lie within it. The edit is attached
        // last, when spinner and text already agree on 16.
        spinner->setRange(5, 72);
        spinner->setPosition(16);
        spinner->setAssociate(edit);
    }

    // The "Total:" captions stand 3 pixels after their spinners, whose arrows they touched at the
    // spinners' very edge.
    const QFont small = uiFont(m_faces, "Segoe UI", -13);
    // The gap in numbers: UpDown1 ends at 609 + 16 = 625, so this caption starts at 628; UpDown2
    // ends at 258 + 16 = 274, so Label1 starts at 277.
    Label6 = label(Panel1, "Label6", QStringLiteral("Total:"), {628, 61, 31, 17}, small, kBlue);
    Label5 = label(Panel1, "Label5", QStringLiteral("Taille:"), {546, 61, 32, 17}, small, kBlue);
    Label4 = label(Panel1, "Label4", QStringLiteral("Polices  Installées"), {389, 57, 134, 21},
                   uiFont(m_faces, "Segoe UI", -16, true), kBlue);
    Label2 = label(Panel1, "Label2", QStringLiteral("Taille:"), {195, 61, 32, 17}, small, kDarkGreen);
    Label1 = label(Panel1, "Label1", QStringLiteral("Total:"), {277, 61, 31, 17}, small, kDarkGreen);

    ActionToolBar2 = named(new TActionToolBar(Panel1), "ActionToolBar2", QStringLiteral("Polices et impression"));
    ActionToolBar2->setGeometry(4, 0, 666, 29);
    ActionToolBar2->setFont(uiFont(m_faces, "Segoe UI", -13));
    ActionToolBar2->setColorMap(sysclr::menuBar(), Qt::black, kDisabledText);

    MemSel = named(new TEdit(this), "MemSel", QStringLiteral("Copie de symbole(s)"));
    MemSel->setGeometry(979, 613, 269, 25);
    MemSel->setColor(kLoadedColour);
    MemSel->setKeepSelection(true);
    MemSel->setFaces(&m_faces);

    BEdSel = speedButton(this, "BEdSel", {1033, 675, 180, 25}, QStringLiteral("Le(s) Copier en mémoire"),
                         ButtonPictureIcon(ButtonPicture::CopyCharacters), 16, true);
    BEdSel->setHint(QStringLiteral("Copier les symboles pour les coller ailleurs"));
    BtSel = speedButton(this, "BtSel", {1027, 644, 186, 25}, QStringLiteral("Sélectionner 1 caractère"),
                        ButtonPictureIcon(ButtonPicture::SelectCharacter), 17, false);
    BtSel->setHint(QStringLiteral("Sélectionner un symbolee dans la grille"));

    Label8 = label(this, "Label8", QStringLiteral("Copie de symbole(s)"), {1040, 586, 155, 21},
                   uiFont(m_faces, "Segoe UI", -16, true), QColor(0, 0, 128));

    BTEffac = speedButton(this, "BTEffac", {1020, 706, 169, 25}, QStringLiteral("Effacer la sélection"),
                          ButtonPictureIcon(ButtonPicture::ClearCharacters), 16, true);
    BTEffac->setHint(QStringLiteral("Effacer la sélection"));

    EdZoom = named(new TEdit(this), "EdZoom", QStringLiteral("Loupe"));
    // This box lies over the top left corner of SG1, 2 pixels in and 4 down. It is seen there
    // because it is created after the grid; made earlier, it would be covered by it.
    EdZoom->setGeometry(784, 109, 77, 66);
    EdZoom->setColor(sysclr::window());
    EdZoom->setFontAndColor(uiFont(m_faces, "MS Sans Serif", -48), Qt::black);
    EdZoom->setFaces(&m_faces);
    EdZoom->setAlignment(Qt::AlignCenter);
    EdZoom->setMaxTypedLength(1);
    // Hidden explicitly, because Qt shows a window's children along with it unless they were
    // hidden beforehand.
    EdZoom->setVisible(false);
}

// Makes the actions, then the menus and tool buttons that offer them, then the action bars'
// entries. The actions belong to ActionManager1, a plain QObject that is a child of the window, so
// they are deleted with it.
void TForm1::createCommands()
{
    ActionManager1 = named(new QObject(this), "ActionManager1");
    // Generic so that it returns the type it was given: FileOpen1 stays a TFileOpen, whose Dialog
    // is set up just below. The picture number is both stored and used to fetch the icon;
    // EditSelectAll1 passes -1, so picture() is called with -1 as well.
    auto describe = [this](auto* action, const char* name, int picture, const QString& category) {
        named(action, name);
        action->setImageIndex(picture);
        action->setIcon(ImgList->picture(picture));
        action->setCategory(category);
        return action;
    };
    // Short form for plain TAction commands. It captures by reference and must not outlive this
    // function.
    auto command = [&](const char* name, const QString& caption, int picture, const QString& category) {
        return describe(new TAction(ActionManager1, caption), name, picture, category);
    };
    const QString file = QStringLiteral("Fichier");
    const QString edit = QStringLiteral("Edition");

    FileOpen1 = describe(new TFileOpen(ActionManager1, QStringLiteral("Rechercher des polices")), "FileOpen1", 0, file);
    FileOpen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    FileOpen1->setHint(QStringLiteral("Recherche sur tous disques"));
    // This dialog belongs to the action and is separate from OTFD, so the same options are set on
    // both.
    FileOpen1->Dialog.HideReadOnly = true;
    FileOpen1->Dialog.MultiSelect = true;
    FileOpen1->Dialog.Resizable = true;
    FilePrintSetup1 =
        describe(new TFilePrintSetup(ActionManager1, QStringLiteral("Configurer l'impression et/ou Imprime")),
                 "FilePrintSetup1", 2, file);
    FilePrintSetup1->setHint(QStringLiteral("Configurer l'impression"));
    FilePageSetup1 =
        describe(new TFilePageSetup(ActionManager1, QStringLiteral("Configurer la page")), "FilePageSetup1", 3, file);
    Action1 = command("Action1", QStringLiteral("Voir ou cacher l'exemple"), 34, QString());
    Action1->setHint(QStringLiteral("Voir ou cacher la fenêtre Exemple"));

    // The editing commands belong to no bar and are put in no window, so their shortcuts describe them
    // without taking the keys: the text boxes' own Ctrl+X, C, V, A and Z do their work where it applies,
    // and a key that does not apply goes on to the focused control.
    EditCut1 = command("EditCut1", QStringLiteral("Co&uper"), 113, edit);
    // The bar splits the hint in two: a short name before it and a full sentence after it. The
    // other editing commands follow the same form.
    EditCut1->setHint(QStringLiteral("Couper|Coupe la sélection et la place dans le Presse-papiers"));
    EditCopy1 = command("EditCopy1", QStringLiteral("C&opier"), 114, edit);
    EditCopy1->setHint(QStringLiteral("Copier|Copie la sélection et la place dans le Presse-papiers"));
    EditPaste1 = command("EditPaste1", QStringLiteral("Co&ller"), 115, edit);
    EditPaste1->setHint(QStringLiteral("Coller|Insère le contenu du Presse-papiers"));
    EditSelectAll1 = command("EditSelectAll1", QStringLiteral("&Tout sélectionner"), -1, edit);
    EditSelectAll1->setHint(QStringLiteral("Tout sélectionner|Sélectionne l'intégralité du document"));
    EditUndo1 = command("EditUndo1", QStringLiteral("&Annuler"), 116, edit);
    EditUndo1->setHint(QStringLiteral("Annuler|Annuler la dernière action"));
    EditCut1->setShortcut(QKeySequence::Cut);
    EditCopy1->setShortcut(QKeySequence::Copy);
    EditPaste1->setShortcut(QKeySequence::Paste);
    EditSelectAll1->setShortcut(QKeySequence::SelectAll);
    EditUndo1->setShortcut(QKeySequence::Undo);

    ColorDialog1 = std::make_unique<TColorDialog>();
    Action3 = command("Action3", QStringLiteral("Couleur Text     "), 104, edit);

    STFD = std::make_unique<TSaveTextFileDialog>();
    STFD->DefaultExt = QStringLiteral("rtf");
    // Descriptions and patterns alternate, divided by bars: the first pair offers all files, the
    // second files ending in .rtf.
    STFD->Filter = QStringLiteral("Fichier texte *.*|*.*| Fichier texte formaté *.RTF|*.rtf");
    STFD->HideReadOnly = true;
    STFD->Resizable = true;

    ToolBar1 = named(new TToolBar(Panel1), "ToolBar1", QStringLiteral("Imprimer et sauver"));
    ToolBar1->setGeometry(4, 27, 423, 23);

    ToolButton1 = named(new TToolButton(ToolBar1, QStringLiteral("Que voulez-vous Sauver ?"), ImgList->picture(0)),
                        "ToolButton1");
    // Positions count from the bar's own corner and join without gaps: ToolButton2 from 0 to 195,
    // a separator to 201, this button to 392, and a last separator to 396. Widening one means
    // shifting all that stand to its right.
    ToolButton1->setGeometry(201, 0, 191, 23);
    PopupMenu1 = named(new TPopupMenu(this), "PopupMenu1");
    N11 =
        named(PopupMenu1->addItem(QStringLiteral("Sauvegarder l'Exemple au format RTF"), ImgList->picture(34)), "N11");
    N21 = named(PopupMenu1->addItem(QStringLiteral("Sauve la liste des polices non installées"), ImgList->picture(57)),
                "N21");
    N31 = named(PopupMenu1->addItem(QStringLiteral("Sauve la liste des polices installées"), ImgList->picture(57)),
                "N31");
    // The menu is a child of the window, not of the button, which is merely told to open it. Its
    // items are kept in members so that connectHandlers can give them their actions.
    ToolButton1->setDropdownMenu(PopupMenu1);
    ToolButton1->setIndeterminate(true);

    ToolButton2 = named(new TToolButton(ToolBar1, QStringLiteral("Que voulez-vous Imprimer ?"), ImgList->picture(2)),
                        "ToolButton2");
    ToolButton2->setGeometry(0, 0, 195, 23);
    PopupMenu2 = named(new TPopupMenu(this), "PopupMenu2");
    ImprimerlExempleauformatRTF1 =
        named(PopupMenu2->addItem(QStringLiteral("Imprimer l'Exemple au format RTF"), ImgList->picture(34)),
              "ImprimerlExempleauformatRTF1");
    Imprimelalistedespolicesnoninstalles1 =
        named(PopupMenu2->addItem(QStringLiteral("Imprime la liste des polices non installées"), ImgList->picture(57)),
              "Imprimelalistedespolicesnoninstalles1");
    Imprimelalistedespolicesinstalles1 =
        named(PopupMenu2->addItem(QStringLiteral("Imprime la liste des polices installées"), ImgList->picture(57)),
              "Imprimelalistedespolicesinstalles1");
    ToolButton2->setDropdownMenu(PopupMenu2);
    ToolButton2->setIndeterminate(true);

    ToolButton3 = named(new TToolSeparator(ToolBar1), "ToolButton3");
    ToolButton3->setGeometry(195, 0, 6, 23);
    ToolButton4 = named(new TToolSeparator(ToolBar1), "ToolButton4");
    ToolButton4->setGeometry(392, 0, 4, 23);

    Image1 = named(new TImage(this), "Image1", QStringLiteral("Glyvarin, visionneuse de polices"));
    Image1->move(62, 8);
    Image1->setPicture(LogoPicture());

    // This button and the next two have an empty caption, so the accessible name is what a screen
    // reader has to announce them by.
    Aid = speedButton(this, "Aid", {8, 32, 26, 22}, QString(), ButtonPictureIcon(ButtonPicture::Help), 24, true);
    Aid->setAccessibleName(QStringLiteral("Aide"));
    Sit = speedButton(this, "Sit", {8, 60, 25, 22}, QString(), ButtonPictureIcon(ButtonPicture::WebSite), 24, true);
    Sit->setAccessibleName(QStringLiteral("Site web"));
    BQuitte = speedButton(this, "BQuitte", {8, 4, 26, 22}, QString(), ButtonPictureIcon(ButtonPicture::Quit), 24, true);
    BQuitte->setAccessibleName(QStringLiteral("Quitter"));
    SpeedButton1 = speedButton(this, "SpeedButton1", {407, 37, 114, 25}, QStringLiteral("Charge un texte"),
                               ButtonPictureIcon(ButtonPicture::LoadText), 24, true);

    // The bars get captions of their own, different from the actions' captions, with an ampersand
    // before the letter that serves as access key.
    ActionToolBar2->addItem(FileOpen1, QStringLiteral("&Rechercher de polices non installées"));
    ActionToolBar2->addSeparator();
    ActionToolBar2->addItem(FilePageSetup1, QStringLiteral("&Configurer la page"));
    ActionToolBar2->addItem(FilePrintSetup1, QStringLiteral("C&onfigurer l'impression et/ou Imprimer"));
    ActionToolBar1->addItem(Action3, QStringLiteral("C&ouleur Text     "));
    ActionToolBar1->addItem(Action1, QStringLiteral("&Voir ou cacher l'exemple"));

    // A Qt shortcut works only for an action that has been added to a widget. Adding this one to
    // the window makes Ctrl+O work there, which is just what is not done for the editing commands.
    addAction(FileOpen1);
}

void TForm1::setTabOrder()
{
    // ToolButton2 comes before ToolButton1 because it stands to its left on the bar. ListEnCours,
    // SG2 and EdZoom have a place in the chain, but Qt passes over widgets that are hidden,
    // disabled or refuse focus.
    QWidget* const order[] = {ListEnCours, ListInstal,  ListNonInstal, SG1, EdFI,   EdFNI, EdFNInst,
                              EdFInst,     ToolButton2, ToolButton1,   SG2, MemSel, EdZoom};
    // Qt takes the order in pairs, and each call has to start from the widget the previous one
    // ended on. Thirteen widgets make twelve calls, beginning with ListEnCours and ListInstal.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// Every lambda captures the window by its this pointer, so none may be called after the window is
// gone. The controls concerned must all exist by now, since their pointers are followed at once.
void TForm1::connectHandlers()
{
    OnShow = [this] { FormShow(); };
    OnClose = [this] { FormClose(); };
    BQuitte->OnClick = [this] { BQuitteClick(); };

    ListInstal->OnClick = [this] { ListInstalClick(); };
    ListInstal->OnDrawItem = [this](int index, const QRect& rect, TOwnerDrawState state) {
        ListInstalDrawItem(index, rect, state);
    };
    // The height is passed by reference: the method answers by writing to it, not by a return
    // value.
    ListInstal->OnMeasureItem = [this](int index, int& height) { ListInstalMeasureItem(index, height); };
    // While idle, the grid's cells are drawn ahead in the family the last move through the list would choose
    // next, and the sample's font is loaded: paging through the families, each shows at once.
    // Each owner-drawn list draws the screenfuls around its own ahead while the program is idle.
    auto* const installedAhead = new ListWarmUp(ListInstal);
    // No pointer is kept, as this one gets no further set-up. The one for ListInstal is kept just
    // long enough to receive its OnLikelyNext handler.
    new ListWarmUp(ListNonInstal);
    installedAhead->OnLikelyNext = [this](int index) {
        SG1->prepareFace(ListInstal->Item(index));
        // Form2 is not made in this class, so the sample window has to exist before the program
        // first becomes idle with families in the list.
        Form2->RE->prepareFontName(ListInstal->Item(index));
    };
    // Assigned after the box got its first text and its spinner, so the initial 16 does not count
    // as a change by the user.
    EdFInst->OnChange = [this] { EdFInstChange(); };

    FileOpen1->OnAccept = [this] { FileOpen1Accept(); };
    ListNonInstal->OnDrawItem = [this](int index, const QRect& rect, TOwnerDrawState state) {
        ListNonInstalDrawItem(index, rect, state);
    };
    ListNonInstal->OnClick = [this] { ListNonInstalClick(); };
    ListNonInstal->OnDblClick = [this] { ListNonInstalDblClick(); };
    EdFNInst->OnChange = [this] { EdFNInstChange(); };
    // Both lists hand dropped files to the same method, so it makes no difference on which of them
    // the files are let go.
    ListInstal->OnDropFiles = [this](const QStringList& files) { OpenFontFiles(files); };
    ListNonInstal->OnDropFiles = [this](const QStringList& files) { OpenFontFiles(files); };

    // canSelect is a reference through which SG1SelectCell can refuse the cell by setting it to
    // false.
    SG1->OnSelectCell = [this](int column, int row, bool& canSelect) { SG1SelectCell(column, row, canSelect); };
    SG1->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        SG1MouseDown(button, shift, x, y);
    };
    SG1->OnMouseMove = [this](Qt::KeyboardModifiers shift, int x, int y) { SG1MouseMove(shift, x, y); };
    SG1->OnMouseUp = [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        SG1MouseUp(button, shift, x, y);
    };
    SG2->OnDrawCell = [this](int column, int row, const QRect& rect) { SG2DrawCell(column, row, rect); };
    BtSel->OnClick = [this] { BtSelClick(); };
    BEdSel->OnClick = [this] { BEdSelClick(); };
    BTEffac->OnClick = [this] { BTEffacClick(); };

    Action1->OnExecute = [this] { Action1Execute(); };
    Aid->OnClick = [this] { AidClick(); };
    Sit->OnClick = [this] { SitClick(); };
    Action3->OnExecute = [this] { Action3Execute(); };
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };

    N11->OnExecute = [this] { N11Click(); };
    N21->OnExecute = [this] { N21Click(); };
    N31->OnExecute = [this] { N31Click(); };
    ImprimerlExempleauformatRTF1->OnExecute = [this] { ImprimerlExempleauformatRTF1Click(); };
    Imprimelalistedespolicesnoninstalles1->OnExecute = [this] { Imprimelalistedespolicesnoninstalles1Click(); };
    Imprimelalistedespolicesinstalles1->OnExecute = [this] { Imprimelalistedespolicesinstalles1Click(); };
    FilePrintSetup1->OnAccept = [this] { FilePrintSetup1Accept(); };
}

// Fills the window in an order that matters: the installed list needs its rows before the first
// can be selected, and the grid, the information panel and the sample get their starting content
// before the click handler works on them.
void TForm1::FormShow()
{
    StartFolder = QDir::currentPath();
    FillInstalledList();
    ListInstal->setItemIndex(0);
    // The count is taken from the faces, not from the rows of the list, so it does not depend on
    // how the list was filled.
    EdFI->setText(QString::number(m_faces.screenFonts().size()));
    FillCharacterGrid();
    InitInfoPanel();
    FillDefaultSample();
    // Called directly, as if the user had clicked the first row, so that the window opens with
    // that family already handled as the chosen one.
    ListInstalClick();
}

void TForm1::FormClose()
{
    // The place where loaded fonts are given back is the close, not the destructor, which is
    // defaulted and has no such step.
    ReleaseLoadedFonts();
}

void TForm1::BQuitteClick()
{
    // Goes through the ordinary close of the window, so FormClose runs for this button as for any
    // other way of closing it.
    close();
}
