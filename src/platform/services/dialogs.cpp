/*
 * Message, confirmation and error boxes that share one path: each builds a Request and hands it to
 * ask() with a callback that opens the real box. An installed responder gets the request and the
 * callback is never run; otherwise the callback blocks in exec() until the user closes the box.
 */
#include "platform/services/dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/services/program_title.h"

namespace dialogs {
namespace {

// Built at the first call, so it can be used even while other static objects are being
// initialised.
Responder& responder()
{
    static Responder instance;
    return instance;
}

} // namespace

void setResponder(Responder r)
{
    // An empty function removes the responder, and real dialogs open again.
    responder() = std::move(r);
}

Answer ask(const Request& request, const std::function<Answer()>& realDialog)
{
    if (responder())
        return responder()(request);
    return realDialog();
}

} // namespace dialogs

void ShowMessage(const QString& text)
{
    const dialogs::Request request{dialogs::Kind::Message, ProgramTitle(), text, {}};
    // Capturing by reference is sound because ask() runs the callback before it returns, while the
    // request and the text still exist.
    dialogs::ask(request, [&] {
        QMessageBox box(QMessageBox::NoIcon, request.title, text, QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
        return dialogs::Answer{};
    });
}

bool MessageDlgConfirm(const QString& text)
{
    const dialogs::Request request{dialogs::Kind::Confirm, QStringLiteral("Confirmer"), text, {}};
    return dialogs::ask(request,
                        [&] {
                            QMessageBox box(QMessageBox::Question, request.title, text, QMessageBox::NoButton,
                                            QApplication::activeWindow());
                            QPushButton* yes = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
                            QPushButton* no = box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
                            box.setDefaultButton(yes);
                            // Escape and the window's close button then count as a click on this
                            // button, so the comparison below yields a refusal.
                            box.setEscapeButton(no);
                            box.exec();
                            return box.clickedButton() == yes ? dialogs::Answer() : dialogs::Answer::refused();
                        })
        .accepted;
}

QString ErrorBoxText(const QString& message)
{
    // Only a full stop counts: "Disque plein" becomes "Disque plein." and "Disque plein !" becomes
    // "Disque plein !.".
    if (message.isEmpty() || message.endsWith(QLatin1Char('.')))
        return message;
    return message + QLatin1Char('.');
}

void ShowErrorBox(const QString& message)
{
    // The full stop is added here, before the request is handed on, so a responder sees the same
    // text as the real box.
    const dialogs::Request request{dialogs::Kind::Error, ProgramTitle(), ErrorBoxText(message), {}};
    dialogs::ask(request, [&] {
        QMessageBox box(QMessageBox::Critical, request.title, request.text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
        return dialogs::Answer{};
    });
}
