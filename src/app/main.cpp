#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>

#include <cstdio>

#include "app/Unit1.h"
#include "app/pictures.h"
#include "app/startup.h"
#include "platform/services/application.h"
#include "sample/Unit2.h"

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("Glyvarin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(GLYVARIN_VERSION));
    if (asksForHelpOrVersion(argc, argv))
        return answerCommandLine(argc, argv);
    if (const auto windowSystem = windowSystemFor(QProcessEnvironment::systemEnvironment()))
        qputenv("QT_QPA_PLATFORM", *windowSystem);

    TApplication application(argc, argv);
    installFrenchTranslations();
    // Qt has taken its own options (-platform, -display…) out of the arguments by now.
    const CommandLineFiles given = filesOnCommandLine(QCoreApplication::arguments().mid(1), QDir::currentPath());
    if (!given.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(given.error));
        return 1;
    }
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(AppIconPicture(size));
    QApplication::setWindowIcon(icon);
    try {
        Form1 = new TForm1;
        Form2 = new TForm2(Form1);
    } catch (...) {
        ShowCurrentException();
        return 1;
    }
    Form1->show();
    // Loaded once the window has shown and filled its lists, as a search would load them.
    if (!given.files.isEmpty())
        QTimer::singleShot(0, Form1, [files = given.files] { RunHandler([&] { Form1->OpenFontFiles(files); }); });
    return application.exec();
}
