#pragma once

#include <gtest/gtest.h>

#include <QList>
#include <QUrl>
#include <QWidget>

#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

#include "platform/services/dialogs.h"
#include "support/googletest_printers.h"

namespace testsupport {

// Answers the program's modal boxes and dialogs while it lives, and keeps what they showed.
// Boxes are answered with the queued answers in order, then with OK.
class DialogAnswers {
public:
    DialogAnswers();
    ~DialogAnswers();
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;

    void queue(const dialogs::Answer& answer) { m_answers.push_back(answer); }
    // Lets the program open the real dialogs while `act` runs, `operate` working the dialog of that type
    // once it is open (it must close it); then answers again.
    template <class Dialog>
    void withRealDialog(const std::function<void(Dialog*)>& operate, const std::function<void()>& act);
    // Runs as each box is shown, before it is answered: to see the program's state at that moment.
    void whenShown(std::function<void(const dialogs::Request&)> look) { m_look = std::move(look); }
    const QList<dialogs::Request>& shown() const { return m_shown; }
    QStringList shownTexts() const;
    void clear() { m_shown.clear(); }

private:
    void install();
    // Runs `operate` on the application's modal dialog once one is open, while the timer lives; the timer
    // stops once it has.
    static std::unique_ptr<QTimer> whenModalOpens(const std::function<void(QWidget*)>& operate);

    QList<dialogs::Request> m_shown;
    std::deque<dialogs::Answer> m_answers;
    std::function<void(const dialogs::Request&)> m_look;
};

template <class Dialog>
void DialogAnswers::withRealDialog(const std::function<void(Dialog*)>& operate, const std::function<void()>& act)
{
    dialogs::setResponder({});
    const std::unique_ptr<QTimer> poll = whenModalOpens([&](QWidget* open) {
        Dialog* dialog = qobject_cast<Dialog*>(open);
        if (!dialog) {
            ADD_FAILURE() << "the dialog that opened is a " << open->metaObject()->className();
            open->close();
            return;
        }
        operate(dialog);
    });
    act();
    if (poll->isActive())
        ADD_FAILURE() << "no dialog opened";
    install();
}

// URLs that the program asked the desktop to open; nothing is really started in tests.
void installUrlRecorder();
QList<QUrl> openedUrls();
void clearOpenedUrls();

} // namespace testsupport
