#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QWidget>

#include "app/Unit1.h"
#include "sample/Unit2.h"
#include "support/application_faces.h"
#include "support/dialog_answers.h"
#include "support/test_program.h"

namespace testsupport {

// Starts the program as main() does: the unit's shared values at their start values, the main
// window and then the sample window created, and the main window shown, which runs its show
// sequence. Boxes and dialogs are answered by `boxes`.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    template <class Widget> Widget* control(const char* name) const
    {
        auto* widget = Form1->findChild<Widget*>(QLatin1String(name));
        if (!widget && Form2)
            widget = Form2->findChild<Widget*>(QLatin1String(name));
        return widget;
    }

    // What the windows' font faces say.
    static const QStringList& ScreenFonts();
    static QString InstalledFamily(const QString& requested);

    DialogAnswers boxes;
};

} // namespace testsupport
