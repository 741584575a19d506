/*
 * Gives each test its own main and sample windows, built on the application's one set of font
 * faces, which outlives them.
 */
#include "support/program.h"

#include <QCoreApplication>
#include <QDir>

#include "platform/faces/font_faces.h"

namespace testsupport {

const QStringList& ProgramTest::ScreenFonts()
{
    return ApplicationFaces().screenFonts();
}

QString ProgramTest::InstalledFamily(const QString& requested)
{
    return ApplicationFaces().installedFamily(requested);
}

void ProgramTest::SetUp()
{
    // These values outlive a test, so the previous one's would carry over.
    InstalledSize = 16;
    LoadedSize = 16;
    LastFaceName.clear();
    StartFolder = QDir::currentPath();
    ApplicationFaces().forget();

    Form1 = new TForm1(ApplicationFaces());
    Form2 = new TForm2(ApplicationFaces(), Form1);
    Form1->show();
    // Handles the events already pending after the show, before the test body runs.
    QCoreApplication::processEvents();
}

void ProgramTest::TearDown()
{
    // Fonts a test loaded leave with its windows, those withheld included.
    ApplicationFaces().removeAllFontFiles();
    delete Form1;
    Form1 = nullptr;
    Form2 = nullptr;
}

} // namespace testsupport
