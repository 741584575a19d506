#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

// Modal boxes and dialogs. Each opens the real Qt box, unless a responder is installed: then the
// responder answers instead, so that tests never wait on a modal window.
namespace dialogs {

enum class Kind { Message, Error, Confirm, OpenFiles, SaveFile, Colour, PrintSetup, PageSetup };

struct Request {
    Kind kind = Kind::Message;
    QString title;
    QString text;  // the message; for a file dialog, the file name it proposes
    QColor colour; // for a colour dialog, the colour it opens on
};

// How a box or dialog was closed: OK (or "&Oui") or not, the full paths chosen in a file dialog (in
// the printer-setup dialog, the PDF file chosen to print to, if any), the colour chosen in a colour
// dialog.
struct Answer {
    bool accepted = true;
    QStringList paths;
    QColor colour;

    static Answer refused() { return Answer{false, {}, {}}; }
    static Answer withPaths(const QStringList& chosen) { return Answer{true, chosen, {}}; }
    static Answer withColour(const QColor& chosen) { return Answer{true, {}, chosen}; }
};

using Responder = std::function<Answer(const Request&)>;
void setResponder(Responder responder);

// Asks the responder when one is installed, else opens the real dialog.
Answer ask(const Request& request, const std::function<Answer()>& realDialog);

} // namespace dialogs

// A plain box titled with the program's title, with the text and an OK button.
void ShowMessage(const QString& text);

// The confirmation box titled "Confirmer", with "&Oui" (the default) and "&Non". True only when
// "&Oui" closed it; Escape or closing the box answers no.
bool MessageDlgConfirm(const QString& text);

// The error box of the event loop: the program's title, the error icon, the text with a full stop
// added when it does not end with one (nothing is added to an empty text).
void ShowErrorBox(const QString& message);
QString ErrorBoxText(const QString& message);
