/*
 * Builds the sample window, a tool bar above a rich-text control, and keeps its commands in step
 * with the text. The constructor makes the two controls, then createCommands() makes the actions,
 * their buttons and handlers, and connects the signals. Text, cursor, format and undo signals lead
 * straight to updateCommands(); clipboard and focus signals go through readClipboard(), which
 * stores one flag before calling it. updateCommands() works out each state afresh from the control
 * and that flag, so the order in which signals arrive does not matter.
 */
#include "sample/Unit2.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "app/Unit1.h"
#include "platform/controls/controls.h"
#include "platform/services/system_colors.h"

// Null until a window is assigned to it. The main window's load, save and print commands
// dereference it without a test, so the window must exist before one of them runs.
TForm2* Form2 = nullptr;

namespace {

// Callers give a positive pixel count and the sign is turned here: 11 reaches TFont as -11. The
// family name is read as Latin-1.
QFont pixelFont(FontFaces& faces, const char* family, int pixels)
{
    return TFont(QLatin1String(family), -pixels).toQFont(&faces, true);
}

} // namespace

TForm2::TForm2(FontFaces& faces, QWidget* parent) : TForm(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Vous pouvez sauvegarder cet exemple au format RTF (Donc... Couleurs et Taille)"));
    setBounds(660, 131, 697, 686);
    setColor(sysclr::buttonFace());
    setFont(pixelFont(faces, "Tahoma", 11));

    ActionToolBar1 = named(new TActionToolBar(this), "ActionToolBar1", QStringLiteral("Mise en forme de l'exemple"));
    ActionToolBar1->setGeometry(0, 0, 697, 26);
    ActionToolBar1->setFont(pixelFont(faces, "Tahoma", 11));
    ActionToolBar1->setColorMap(sysclr::menuBar(), Qt::black, QColor(109, 109, 109));

    RE = named(new TRichEdit(this), "RE", QStringLiteral("Exemple"));
    // The control starts where the tool bar ends: 26 + 660 = 686, the height given to setBounds().
    RE->setGeometry(0, 26, 697, 660);
    RE->setFaces(&faces);
    RE->setFontName(QStringLiteral("Arial"));
    RE->setFontHeight(-15);
    RE->setFontColor(sysclr::windowText());
    // The sample starts as plain text; opening a ".rtf" file or saving as RTF switches this mode
    // off.
    RE->setPlainTextMode(true);

    // Both controls must exist by now: createCommands() puts buttons on the bar and connects to
    // the signals of RE.
    createCommands();
    FormCreate();
}

// The controls and the actions are deleted through their Qt parents, the two dialogs by their
// unique_ptr.
TForm2::~TForm2() = default;

void TForm2::createCommands()
{
    ActionManager1 = named(new QObject(this), "ActionManager1");
    // Makes one command under ActionManager1. The picture comes from the main window's image list,
    // so Form1 must be set before this window is constructed. Without a shortcut argument the
    // sequence is empty and no key is bound.
    auto command = [this](const char* name, const QString& caption, int picture, const QString& hint,
                          const QKeySequence& shortcut = {}) {
        auto* action = named(new TAction(ActionManager1, caption), name);
        action->setImageIndex(picture);
        action->setIcon(Form1->ImgList->picture(picture));
        action->setHint(hint);
        action->setShortcut(shortcut);
        return action;
    };

    FormatRichEditBold1 = command("FormatRichEditBold1", QStringLiteral("&Gras"), 7, QStringLiteral("Gras"),
                                  QKeySequence(Qt::CTRL | Qt::Key_B));
    FormatRichEditItalic1 = command("FormatRichEditItalic1", QStringLiteral("Itali&que"), 8, QStringLiteral("Italique"),
                                    QKeySequence(Qt::CTRL | Qt::Key_I));
    FormatRichEditUnderline1 = command("FormatRichEditUnderline1", QStringLiteral("Sou&ligné"), 9,
                                       QStringLiteral("Souligné"), QKeySequence(Qt::CTRL | Qt::Key_U));
    for (TAction* style : {FormatRichEditBold1, FormatRichEditItalic1, FormatRichEditUnderline1}) {
        style->setCheckable(true);
        addAction(style);
    }
    Action3 = command("Action3", QStringLiteral("Couleur Text"), 104, QString());
    Action4 = command("Action4", QStringLiteral("Couleur Fond"), 47, QString());
    // The rich-text control's own Ctrl+X, C, V, A and Z do the work of these shortcuts.
    EditCut1 = command("EditCut1", QStringLiteral("Co&uper"), 118,
                       QStringLiteral("Couper|Coupe la sélection et la place dans le Presse-papiers"));
    EditCopy1 = command("EditCopy1", QStringLiteral("C&opier"), 119,
                        QStringLiteral("Copier|Copie la sélection et la place dans le Presse-papiers"));
    EditPaste1 = command("EditPaste1", QStringLiteral("Co&ller"), 120,
                         QStringLiteral("Coller|Insère le contenu du Presse-papiers"));
    EditSelectAll1 = command("EditSelectAll1", QStringLiteral("&Tout sélectionner"), -1,
                             QStringLiteral("Tout sélectionner|Sélectionne l'intégralité du document"));
    EditUndo1 =
        command("EditUndo1", QStringLiteral("&Annuler"), 121, QStringLiteral("Annuler|Annuler la dernière action"));
    Action1 = command("Action1", QStringLiteral("Ouvrir"), 0, QString());

    // One colour dialog serves both the text colour and the background colour, so its Color is
    // shared by Action3Execute() and Action4Execute().
    ColorDialog1 = std::make_unique<TColorDialog>();
    OTFD2 = std::make_unique<TOpenTextFileDialog>();
    OTFD2->HideReadOnly = true;
    OTFD2->Resizable = true;

    // The buttons have captions of their own so that each access key occurs once on the bar: G, Q,
    // L, E, R, U, O, C, T, A, V. The command's own "Co&ller" would claim L a second time, beside
    // "Sou&ligné".
    ActionToolBar1->addItem(FormatRichEditBold1, QStringLiteral("&Gras"), false);
    ActionToolBar1->addItem(FormatRichEditItalic1, QStringLiteral("Itali&que"), false);
    ActionToolBar1->addItem(FormatRichEditUnderline1, QStringLiteral("Sou&ligné"), false);
    ActionToolBar1->addSeparator();
    ActionToolBar1->addItem(Action3, QStringLiteral("Coul&eur Text"));
    ActionToolBar1->addItem(Action4, QStringLiteral("Couleu&r Fond"));
    ActionToolBar1->addSeparator();
    ActionToolBar1->addItem(EditCut1, QStringLiteral("Co&uper"));
    ActionToolBar1->addItem(EditCopy1, QStringLiteral("C&opier"));
    ActionToolBar1->addItem(EditPaste1, QStringLiteral("&Coller"));
    ActionToolBar1->addItem(EditSelectAll1, QStringLiteral("&Tout sélectionner"));
    ActionToolBar1->addItem(EditUndo1, QStringLiteral("&Annuler"));
    ActionToolBar1->addItem(Action1, QStringLiteral("Ou&vrir"));

    FormatRichEditBold1->OnExecute = [this] { toggleStyle(TRichEdit::TextStyle::Bold); };
    FormatRichEditItalic1->OnExecute = [this] { toggleStyle(TRichEdit::TextStyle::Italic); };
    FormatRichEditUnderline1->OnExecute = [this] { toggleStyle(TRichEdit::TextStyle::Underline); };
    EditCut1->OnExecute = [this] { RE->cut(); };
    EditCopy1->OnExecute = [this] { RE->copy(); };
    EditPaste1->OnExecute = [this] { RE->paste(); };
    EditSelectAll1->OnExecute = [this] { RE->selectAll(); };
    EditUndo1->OnExecute = [this] { RE->undo(); };
    Action1->OnExecute = [this] { Action1Execute(); };
    Action3->OnExecute = [this] { Action3Execute(); };
    Action4->OnExecute = [this] { Action4Execute(); };
    RE->OnDblClick = [this] { REDblClick(); };
    RE->OnDropFiles = [this](const QStringList& files) { REDropFiles(files); };

    // The standard commands follow the state of the rich-text control they act on.
    connect(RE, &QTextEdit::selectionChanged, this, &TForm2::updateCommands);
    connect(RE, &QTextEdit::cursorPositionChanged, this, &TForm2::updateCommands);
    connect(RE, &QTextEdit::currentCharFormatChanged, this, &TForm2::updateCommands);
    connect(RE, &QTextEdit::textChanged, this, &TForm2::updateCommands);
    // The signal's bool is dropped, as updateCommands() takes no argument and asks the document
    // itself.
    connect(RE, &QTextEdit::undoAvailable, this, &TForm2::updateCommands);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TForm2::readClipboard);
    // The focus matters twice: another program may have filled the clipboard meanwhile, and the
    // style commands are enabled by where the focus is.
    connect(qApp, &QApplication::focusChanged, this, &TForm2::readClipboard);
    // No signal has come yet, so the first states are set here, once all the actions exist.
    readClipboard();
}

void TForm2::readClipboard()
{
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    // A null mimeData() counts as no text.
    m_clipboardHasText = clipboard && clipboard->hasText();
    updateCommands();
}

// The new state is the opposite of what the text has, not of the button's check mark, which Qt
// flips by itself when a checkable action is triggered. The closing update sets the mark from the
// text again.
void TForm2::toggleStyle(TRichEdit::TextStyle style)
{
    RE->setSelectionStyle(style, !RE->selectionHasStyle(style));
    updateCommands();
}

void TForm2::updateCommands()
{
    const bool selection = RE->textCursor().hasSelection();
    const bool editable = !RE->isReadOnly();
    EditCut1->setEnabled(selection && editable);
    EditCopy1->setEnabled(selection);
    // Only text counts: with just a picture on the clipboard, pasting stays disabled.
    EditPaste1->setEnabled(editable && m_clipboardHasText);
    EditSelectAll1->setEnabled(!RE->document()->isEmpty());
    EditUndo1->setEnabled(editable && RE->document()->isUndoAvailable());
    // The style commands act only while the rich-text control has the keyboard focus.
    const bool richTextFocused = focusWidget() == RE;
    for (TAction* style : {FormatRichEditBold1, FormatRichEditItalic1, FormatRichEditUnderline1})
        style->setEnabled(richTextFocused);
    // setChecked() emits toggled() but not triggered(), so following the text is not a click to
    // Qt.
    FormatRichEditBold1->setChecked(RE->selectionHasStyle(TRichEdit::TextStyle::Bold));
    FormatRichEditItalic1->setChecked(RE->selectionHasStyle(TRichEdit::TextStyle::Italic));
    FormatRichEditUnderline1->setChecked(RE->selectionHasStyle(TRichEdit::TextStyle::Underline));
}

void TForm2::FormCreate()
{
    // Two pixels narrower than the 697 set in the constructor; the height stays 660.
    RE->resize(695, RE->height());
}
