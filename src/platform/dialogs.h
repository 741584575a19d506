#pragma once

#include <QString>

#include <functional>

// Modal boxes and dialogs. Each opens the real Qt box, unless a responder is installed: then the
// responder answers instead, so that tests never wait on a modal window.
namespace dialogs {

enum class Kind { Message, Error };

struct Request {
    Kind kind = Kind::Message;
    QString title;
    QString text;
};

// How a box was closed. A plain box has only OK.
struct Answer {};

using Responder = std::function<Answer(const Request&)>;
void setResponder(Responder responder);

} // namespace dialogs

// A plain box titled with the program's title, with the text and an OK button.
void ShowMessage(const QString& text);

// The error box of the event loop: the program's title, the error icon, the text with a full stop
// added when it does not end with one (nothing is added to an empty text).
void ShowErrorBox(const QString& message);
QString ErrorBoxText(const QString& message);
