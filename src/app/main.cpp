#include "app/Unit1.h"
#include "platform/application.h"
#include "sample/Unit2.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    installFrenchTranslations();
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
