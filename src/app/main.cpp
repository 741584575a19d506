#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <utility>

#include "app/Unit1.h"
#include "app/pictures.h"
#include "app/startup.h"
#include "platform/fontconfig/face_list.h"
#include "platform/services/application.h"
#include "platform/services/memory.h"
#include "sample/Unit2.h"

namespace {

// The program's icon, at the sizes window managers and task bars ask for.
void setApplicationIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(AppIconPicture(size));
    QApplication::setWindowIcon(icon);
}

// Calls `work` once the window has painted for the first time, when nothing that shows waits for it.
void whenFirstPainted(QWidget* window, std::function<void()> work)
{
    class Watch : public QObject {
    public:
        Watch(QObject* parent, std::function<void()> work) : QObject(parent), m_work(std::move(work)) {}

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                watched->removeEventFilter(this);
                // After the painting under way, of the window's controls too.
                QTimer::singleShot(0, this, [this] {
                    m_work();
                    deleteLater();
                });
            }
            return false;
        }

    private:
        std::function<void()> m_work;
    };
    window->installEventFilter(new Watch(window, std::move(work)));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("Glyvarin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(GLYVARIN_VERSION));
    if (asksForHelpOrVersion(argc, argv))
        return answerCommandLine(argc, argv);
    CatchTheFileSizeSignal();
    if (const auto windowSystem = windowSystemFor(QProcessEnvironment::systemEnvironment()))
        qputenv("QT_QPA_PLATFORM", *windowSystem);

    // Qt fills its font database from fontconfig's list of every face at its first need: begun as soon as the
    // environment, which fontconfig reads, stops changing, and made meanwhile.
    TApplication application(argc, argv, [] { PrepareQtsFontList(); });
    installFrenchTranslations();
    // Qt has taken its own options (-platform, -display…) out of the arguments by now.
    const CommandLineFiles given = filesOnCommandLine(QCoreApplication::arguments().mid(1), QDir::currentPath());
    if (!given.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(given.error));
        return 1;
    }
    if (!RunStart([&application] {
            Form1 = new TForm1(application.faces());
            Form2 = new TForm2(application.faces(), Form1);
        }))
        return 1;
    Form1->show();
    whenFirstPainted(Form1, [] {
        setApplicationIcon();
        // What the start-up needed and freed goes back.
        DropUnclaimedQtsFontList();
        ReturnFreeMemory();
    });
    // Loaded once the window has shown and filled its lists, as a search would load them.
    if (!given.files.isEmpty())
        QTimer::singleShot(0, Form1, [files = given.files] { RunHandler([&] { Form1->OpenFontFiles(files); }); });
    return application.exec();
}
