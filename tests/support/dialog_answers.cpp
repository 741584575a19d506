/*
 * Answers the program's dialog requests from a queue through a responder set for the whole
 * process, and records the URLs it asks to open. When real dialogs are wanted, a polling timer
 * works them from inside their own modal loop.
 */
#include "support/dialog_answers.h"

#include <QApplication>
#include <QDesktopServices>
#include <QObject>
#include <QTimer>

namespace testsupport {

DialogAnswers::DialogAnswers()
{
    install();
}

void DialogAnswers::install()
{
    dialogs::setResponder([this](const dialogs::Request& request) {
        m_shown.append(request);
        // Runs before the queue is looked at, so an answer queued from here can still serve this
        // very box.
        if (m_look)
            m_look(request);
        if (m_answers.empty())
            return dialogs::Answer{};
        dialogs::Answer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
}

DialogAnswers::~DialogAnswers()
{
    // The responder holds `this`, so it must not outlive the object.
    dialogs::setResponder({});
}

std::unique_ptr<QTimer> DialogAnswers::whenModalOpens(const std::function<void(QWidget*)>& operate)
{
    // Looked for every 20 ms, from the modal loop the dialog runs; the timer stops once it is found.
    auto poll = std::make_unique<QTimer>();
    QTimer* timer = poll.get();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, operate] {
        if (QWidget* open = QApplication::activeModalWidget()) {
            // Stopped first: `operate` may run an event loop, and another tick would call it
            // again.
            timer->stop();
            operate(open);
        }
    });
    timer->start(20);
    return poll;
}

QStringList DialogAnswers::shownTexts() const
{
    QStringList texts;
    for (const dialogs::Request& request : m_shown)
        texts.append(request.text);
    return texts;
}

namespace {

class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;

public Q_SLOTS:
    void openUrl(const QUrl& url) { urls.append(url); }
};

UrlRecorder* recorder()
{
    // Never deleted, so the registered URL handlers keep a valid receiver.
    static UrlRecorder* instance = new UrlRecorder;
    return instance;
}

} // namespace

void installUrlRecorder()
{
    for (const char* scheme : {"file", "http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), recorder(), "openUrl");
}

QList<QUrl> openedUrls()
{
    return recorder()->urls;
}

void clearOpenedUrls()
{
    recorder()->urls.clear();
}

} // namespace testsupport

#include "dialog_answers.moc"
