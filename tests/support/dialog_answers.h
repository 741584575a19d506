#pragma once

#include <QList>
#include <QUrl>

#include <deque>
#include <functional>

#include "platform/dialogs.h"
#include "support/printers.h"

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
    // Runs as each box is shown, before it is answered: to see the program's state at that moment.
    void whenShown(std::function<void(const dialogs::Request&)> look) { m_look = std::move(look); }
    const QList<dialogs::Request>& shown() const { return m_shown; }
    QStringList shownTexts() const;
    void clear() { m_shown.clear(); }

private:
    QList<dialogs::Request> m_shown;
    std::deque<dialogs::Answer> m_answers;
    std::function<void(const dialogs::Request&)> m_look;
};

// URLs that the program asked the desktop to open; nothing is really started in tests.
void installUrlRecorder();
QList<QUrl> openedUrls();
void clearOpenedUrls();

} // namespace testsupport
