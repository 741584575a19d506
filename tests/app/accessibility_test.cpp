#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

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

// A screen reader reads the family's name, not the picture the list draws of it.
TEST_F(ProgramTest, ListEntriesAreAnnouncedWithTheirText)
{
    const QStringList entries = itemNames(Form1->ListInstal);
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.first(), Form1->ListInstal->Item(0));
    EXPECT_TRUE(entries.contains(QStringLiteral("DejaVu Serif")));
}

// Each cell of the character grid is announced by its code, then its character where it shows as one.
TEST_F(ProgramTest, GridCellsAreAnnouncedByCodeAndCharacter)
{
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Form1->SG1);
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->tableInterface(), nullptr);
    const std::pair<int, const char*> cases[] = {
        {0x41, "U+0041 A"}, {0xE9, "U+00E9 é"}, {0x7E, "U+007E ~"}, {0x00, "U+0000"},
        {0x01, "U+0001"},   {0x0A, "U+000A"},   {0x7F, "U+007F"},   {0x9F, "U+009F"},
        {0x20, "U+0020"},   {0xA0, "U+00A0"},   {0xAD, "U+00AD"},   {0xFF, "U+00FF ÿ"},
    };
    for (const auto& [code, name] : cases) {
        QAccessibleInterface* cell = grid->tableInterface()->cellAt(code / 16, code % 16);
        ASSERT_NE(cell, nullptr) << code;
        EXPECT_EQ(cell->text(QAccessible::Name), QString::fromUtf8(name)) << code;
    }
}

namespace {

// Every interface a screen reader can reach from a window, the window first.
void collectTree(QAccessibleInterface* node, QList<QAccessibleInterface*>& reached)
{
    reached.append(node);
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface* child = node->child(i))
            collectTree(child, reached);
    }
}

} // namespace

// Both windows are windows (frames) to a screen reader, whose tree holds no control the user never sees and
// no name with a control character or ending in a blank.
TEST_F(ProgramTest, WindowsAreFramesWithCleanNamesAndNoNeverShownControl)
{
    for (QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2)}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Window) << window->objectName().toStdString();
        QList<QAccessibleInterface*> reached;
        collectTree(accessible, reached);
        for (QAccessibleInterface* node : reached) {
            const QString name = node->text(QAccessible::Name);
            const std::string where = (node->object() ? node->object()->objectName() : QString()).toStdString() +
                                      " \"" + name.toStdString() + "\"";
            EXPECT_NE(node->object(), Form1->ListEnCours) << where;
            EXPECT_FALSE(!name.isEmpty() && name.back().isSpace()) << where << " ends in a blank";
            EXPECT_FALSE(
                std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
                << where << " holds a control character";
        }
    }
    // The colour command keeps its caption.
    auto* colour = control<QToolButton>("Action3Item");
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->text(), QStringLiteral("C&ouleur Text     "));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(colour)->text(QAccessible::Name), QStringLiteral("Couleur Text"));
}
