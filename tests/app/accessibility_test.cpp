#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>

#include "support/program.h"

using testsupport::ProgramTest;

namespace {

// The widgets a person meets: every widget of the windows but the parts Qt builds inside its own
// controls (scroll bars, viewports, headers), which Qt names and describes itself.
QList<QWidget*> controlsOf(QWidget* window)
{
    QList<QWidget*> controls{window};
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->objectName().startsWith(QLatin1String("qt_")) && !widget->inherits("QScrollBar") &&
            !widget->inherits("QHeaderView") && !widget->inherits("QTableCornerButton") && !widget->inherits("QMenu"))
            controls.append(widget);
    }
    return controls;
}

} // namespace

TEST_F(ProgramTest, EveryControlHasItsNameAndSaysWhatItIs)
{
    for (QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2)}) {
        for (QWidget* widget : controlsOf(window)) {
            const std::string where =
                widget->metaObject()->className() + std::string(" in ") + window->objectName().toStdString() +
                " under " + (widget->parentWidget() ? widget->parentWidget()->objectName().toStdString() : "");
            EXPECT_FALSE(widget->objectName().isEmpty()) << where;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            ASSERT_NE(accessible, nullptr) << where;
            EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
                << widget->objectName().toStdString() << " (" << where << ") has no accessible name";
        }
    }
}

namespace {

// The names a screen reader gives the items of a list or grid.
QStringList itemNames(QWidget* view)
{
    QStringList names;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
    for (int i = 0; accessible && i < accessible->childCount(); ++i) {
        if (QAccessibleInterface* item = accessible->child(i);
            item && item->role() != QAccessible::ColumnHeader && item->role() != QAccessible::RowHeader)
            names.append(item->text(QAccessible::Name));
    }
    return names;
}

} // namespace

// A screen reader reads the family's name, not the picture the list draws of it, and each cell's
// character.
TEST_F(ProgramTest, ListEntriesAndGridCellsAreAnnouncedWithTheirText)
{
    const QStringList entries = itemNames(Form1->ListInstal);
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.first(), Form1->ListInstal->Item(0));
    EXPECT_TRUE(entries.contains(QStringLiteral("DejaVu Serif")));

    const QStringList cells = itemNames(Form1->SG1);
    EXPECT_TRUE(cells.contains(QStringLiteral("A")));
    EXPECT_TRUE(cells.contains(QStringLiteral("é")));
}
