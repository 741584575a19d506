#include "support/program.h"

#include <QCoreApplication>
#include <QDir>

#include "platform/services/screen_fonts.h"

namespace testsupport {

void ProgramTest::SetUp()
{
    InstalledSize = 16;
    LoadedSize = 16;
    LastFaceName.clear();
    StartFolder = QDir::currentPath();
    NotifyFontChange();

    Form1 = new TForm1;
    Form2 = new TForm2(Form1);
    Form1->show();
    QCoreApplication::processEvents();
}

void ProgramTest::TearDown()
{
    // Fonts a test loaded leave with its windows, those withheld included.
    RemoveAllFontFiles();
    delete Form1;
    Form1 = nullptr;
    Form2 = nullptr;
}

} // namespace testsupport
