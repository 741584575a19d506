#pragma once

#include <memory>

#include "platform/controls/actions.h"
#include "platform/services/file_dialogs.h"
#include "platform/controls/form.h"
#include "platform/controls/rich_edit.h"

class FontFaces;

// The sample window: an editable rich-text sample in the family chosen in the main window.
// Its close button only hides it.
class TForm2 : public TForm {
    Q_OBJECT
public:
    // The sample shows the faces of those font faces, which outlive it.
    TForm2(FontFaces& faces, QWidget* parent);
    ~TForm2() override;

    TActionToolBar* ActionToolBar1;
    TRichEdit* RE;
    QObject* ActionManager1;
    TAction* FormatRichEditBold1;
    TAction* FormatRichEditItalic1;
    TAction* FormatRichEditUnderline1;
    TAction* Action3;
    TAction* Action4;
    TAction* EditCut1;
    TAction* EditCopy1;
    TAction* EditPaste1;
    TAction* EditSelectAll1;
    TAction* EditUndo1;
    TAction* Action1;
    std::unique_ptr<TColorDialog> ColorDialog1;
    std::unique_ptr<TOpenTextFileDialog> OTFD2;

    void FormCreate();
    void Action1Execute();
    // Opens the file as the sample, as RTF when its name ends in ".rtf", as text otherwise.
    void OpenSampleFile(const QString& path);
    void REDropFiles(const QStringList& files);
    void Action3Execute();
    void Action4Execute();
    void REDblClick();

private:
    void createCommands();
    void updateCommands();
    // Reads whether the clipboard holds text, then updates the commands. Asking the clipboard is a round trip to
    // the window system: it is asked when the clipboard or the focus changes, not at every change of the text.
    void readClipboard();
    void toggleStyle(TRichEdit::TextStyle style);

    bool m_clipboardHasText = false;
};

extern TForm2* Form2;

// Empties the sample and writes the default sample text, in the default format.
void FillDefaultSample();
