// Entry point of the test programs of widget-free code: a bare QGuiApplication on the offscreen
// platform, for documents and fonts.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "support/test_program.h"

int main(int argc, char** argv)
{
    if (!testsupport::prepareTestRun(argc, argv))
        return RUN_ALL_TESTS();
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
