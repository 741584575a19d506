#include <QCoreApplication>
#include <QIcon>

#include "app/Unit1.h"
#include "app/pictures.h"
#include "app/startup.h"
#include "platform/application.h"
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
    return application.exec();
}
