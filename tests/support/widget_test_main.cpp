// Entry point of the test programs of controls and windows: a QApplication on the offscreen platform,
// Qt's French translations, and URL handlers that record instead of starting programs.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/services/application.h"
#include "support/application_faces.h"
#include "support/dialog_answers.h"
#include "support/test_program.h"

FontFaces& testsupport::ApplicationFaces()
{
    return static_cast<TApplication*>(QCoreApplication::instance())->faces();
}

int main(int argc, char** argv)
{
    if (!testsupport::prepareTestRun(argc, argv))
        return RUN_ALL_TESTS();
    TApplication app(argc, argv);
    installFrenchTranslations();
    testsupport::installUrlRecorder();
    return RUN_ALL_TESTS();
}
