#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTest>

#include <utility>

#include "platform/controls/list_box.h"
#include "support/application_faces.h"
#include "platform/controls/list_warm_up.h"
#include "support/active_window.h"

namespace {

// A list with a few entries, shown, that counts its clicks and measure steps.
class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.setStyle(TListBox::Style::OwnerDrawVariable);
        list.setFaces(&testsupport::ApplicationFaces());
        list.setSorted(true);
        list.OnClick = [this] { clicked.append(list.Item(list.ItemIndex())); };
        list.OnMeasureItem = [this](int, int& height) { height = 20 + measures++; };
        list.resize(200, 300);
    }

    // Entries go in one by one in the given order, which fixes their measured heights. Showing the
    // list and processing events afterwards lets the layout settle before a test asks for entry
    // positions.
    void fill(const QStringList& names)
    {
        for (const QString& name : names)
            list.Add(name);
        list.show();
        QCoreApplication::processEvents();
    }

    // The point is in viewport coordinates, so mouse events aimed at it must be sent to the
    // viewport and not to the list itself.
    QPoint centreOf(int index) const { return list.visualRect(list.model()->index(index, 0)).center(); }

    // Types each character as a key the window system stamped: the first at `start` ms, each next one
    // `gap` ms later.
    void type(const QString& text, ulong start, ulong gap)
    {
        // The events are sent back to back without waiting; only their stamps differ, so a pause
        // can be set to the exact millisecond.
        ulong stamp = start;
        for (const QChar c : text) {
            // The key code stays unknown, so the character reaches the list only as the event's
            // text.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            press.setTimestamp(stamp);
            QApplication::sendEvent(&list, &press);
            stamp += gap;
        }
    }

    TListBox list{nullptr};
    // Text of the selected entry at each click event, in the order the events came.
    QStringList clicked;
    // Serves both as the number of measure calls and as the extra pixels in the next height.
    int measures = 0;
};

// Sorted without regard to case, these become Alpha 0, alpine 1, Beta 2, bravo 3 and charlie 4;
// the indexes used in the tests below rely on that order.
const QStringList kNames{QStringLiteral("charlie"), QStringLiteral("Alpha"), QStringLiteral("bravo"),
                         QStringLiteral("Beta"), QStringLiteral("alpine")};

} // namespace

TEST_F(ListBoxTest, KeepsEntriesSortedIgnoringCaseAndMeasuresEachOnceWhenAdded)
{
    fill(kNames);
    EXPECT_EQ(list.Items(), (QStringList{"Alpha", "alpine", "Beta", "bravo", "charlie"}));
    EXPECT_EQ(measures, 5);

    // Going to the end, painting and coming back brings every entry into use again, which would
    // raise the count if heights were asked for on demand.
    list.scrollToBottom();
    list.grab();
    list.scrollToTop();
    QCoreApplication::processEvents();
    EXPECT_EQ(measures, 5) << "showing and scrolling must not measure again";

    // Each entry keeps the height its own measure step gave.
    const int charlie = list.Items().indexOf(QStringLiteral("charlie"));
    // charlie was added first and so measured 20, yet it sorts to index 4. The height must travel
    // with the entry; one tied to the position would give 24.
    EXPECT_EQ(list.visualRect(list.model()->index(charlie, 0)).height(), 20);
}

// In French order, letter case ignored: a letter with an accent with its base letter, "Œ" as "OE".
TEST_F(ListBoxTest, KeepsEntriesInFrenchOrder)
{
    fill({"Fable", "Zèbre", "Œil", "Éclair", "eagle", "Ecume", "Émeraude", "Oasis"});
    EXPECT_EQ(list.Items(), (QStringList{"eagle", "Éclair", "Ecume", "Émeraude", "Fable", "Oasis", "Œil", "Zèbre"}));
}

TEST_F(ListBoxTest, ClicksComeOnlyForSelectionChangesTheUserMakes)
{
    fill(kNames);
    list.setItemIndex(1);
    list.Add(QStringLiteral("delta"));
    list.setItemIndex(-1);
    EXPECT_TRUE(clicked.isEmpty());

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centreOf(2));
    EXPECT_EQ(clicked, QStringList{"Beta"});

    // Ctrl+click on the selected entry keeps it (and tells it, as any click on an entry); a click below the
    // entries keeps the selection and tells nothing.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(2));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, 290));
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(clicked, (QStringList{"Beta", "Beta"}));

    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(clicked, (QStringList{"Beta", "Beta", "bravo"}));

    // Only the left button selects: a right or middle click, or double-click, on another entry changes
    // nothing.
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(list.viewport(), button, {}, centreOf(0));
        QTest::mouseDClick(list.viewport(), button, {}, centreOf(4));
    }
    EXPECT_EQ(list.ItemIndex(), 3);
    EXPECT_EQ(clicked, (QStringList{"Beta", "Beta", "bravo"}));
}

// Every left click on an entry tells the selection, the entry already chosen included, whether the program
// chose it or the user did: once per click, the press that chooses another entry telling it; a click that
// leaves the entry before its release, and the release ending a double-click, tell nothing more.
TEST_F(ListBoxTest, AClickOnTheChosenEntryRaisesTheClickOnce)
{
    fill(kNames);
    list.setItemIndex(0);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centreOf(0));
    const QString first = list.Item(0), second = list.Item(1);
    EXPECT_EQ(clicked, QStringList{first}) << "the entry the program chose";
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centreOf(0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(clicked, (QStringList{first, first, second}));

    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, centreOf(1));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, QPoint(10, 290));
    EXPECT_EQ(clicked, (QStringList{first, first, second})) << "released beside the entries";

    // A real double-click on the chosen entry: press, release, double-click, release.
    QStringList events;
    list.OnClick = [&] { events.append(QStringLiteral("click")); };
    list.OnDblClick = [&] { events.append(QStringLiteral("double-click")); };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centreOf(1));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centreOf(1));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(events, (QStringList{"click", "double-click"}));
}

// Qt's views copy the current entry on Ctrl+C; the list box copies nothing, so what the user copied
// elsewhere stays on the clipboard.
TEST_F(ListBoxTest, CtrlCLeavesTheClipboardAsItWas)
{
    fill(kNames);
    list.setItemIndex(2);
    list.setFocus();
    // An entry is selected and the list has the focus, so a copy by the view would replace this
    // text with "Beta".
    QGuiApplication::clipboard()->setText(QStringLiteral("ÆØ copied before"));
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ÆØ copied before"));
}

TEST_F(ListBoxTest, TypeAheadJoinsKeysUnderHalfASecondAndBackspaceGoesBack)
{
    fill(kNames);
    list.setFocus();

    // "b" picks Beta, the first entry with that letter; "r" extends the prefix to "br" and moves
    // on to bravo.
    QTest::keyClicks(&list, QStringLiteral("b"));
    QTest::keyClicks(&list, QStringLiteral("r"));
    EXPECT_EQ(clicked, (QStringList{"Beta", "bravo"}));

    // The first Backspace shortens "br" to "b", which picks Beta again; the second leaves the
    // prefix empty.
    QTest::keyClick(&list, Qt::Key_Backspace);
    QTest::keyClick(&list, Qt::Key_Backspace);
    EXPECT_EQ(clicked, (QStringList{"Beta", "bravo", "Beta", "Alpha"})) << "an empty prefix selects entry 0";

    // Keys stamped by the window system 499 ms apart join; 500 ms apart, the second starts anew.
    type(QStringLiteral("al"), 10'000, 499);
    // "a" is stamped 10,000 and "l" 10,499, so they join. "c" is stamped 10,999, exactly 500 ms
    // after "l", and must not become "alc", which would match nothing.
    type(QStringLiteral("c"), 10'000 + 499 + 500, 0);
    // Alpha appears twice because "a" and "al" both match it: a key that finds an entry raises a
    // click even when the selection stays where it was.
    EXPECT_EQ(clicked.mid(4), (QStringList{"Alpha", "Alpha", "charlie"})) << "a pause starts a new prefix";

    QTest::keyClicks(&list, QStringLiteral("x"));
    EXPECT_EQ(list.ItemIndex(), 4) << "no match keeps the selection";
    // Four clicks from the first part and three from the stamped keys; the key without a match
    // adds none.
    EXPECT_EQ(clicked.size(), 7);
}

TEST_F(ListBoxTest, DrawStepGetsTheListFontAndTheHighlightForTheSelectedEntry)
{
    QStringList facesSeen;
    list.setColor(QColor(240, 255, 255));
    list.OnDrawItem = [&](int index, const QRect& rect, TOwnerDrawState state) {
        TCanvas* canvas = list.Canvas();
        facesSeen.append(canvas->Font().Name());
        // The list sets the brush before it calls the draw step, so the handler can fill the row
        // without looking at the state itself.
        EXPECT_EQ(canvas->BrushColor(),
                  state.selected ? list.palette().color(QPalette::Active, QPalette::Highlight) : QColor(240, 255, 255));
        canvas->FillRect(rect);
        // This change is what makes the reset visible: if the font carried over, the next entry
        // would report this face instead of the list's.
        canvas->Font().setName(QStringLiteral("DejaVu Serif"));
        canvas->TextOut(rect.left() + 1, rect.top() + 1, list.Item(index));
    };
    fill(kNames);
    list.setItemIndex(0);
    const QImage picture = list.grab().toImage();

    ASSERT_FALSE(facesSeen.isEmpty());
    for (const QString& face : facesSeen)
        EXPECT_EQ(face, list.font().family()) << "the canvas font is reset before each entry";
    EXPECT_EQ(list.Canvas()->Font().Name(), QStringLiteral("DejaVu Serif")) << "and kept after the last one";
    // The picture covers the whole list with its frame, while visualRect counts from the viewport,
    // so the point has to be mapped.
    const QPoint inSelected = list.viewport()->mapTo(&list, list.visualRect(list.model()->index(0, 0)).topLeft());
    // 150 pixels to the right is past the short text, so the pixel shows the background.
    EXPECT_EQ(picture.pixelColor(inSelected + QPoint(150, 2)),
              list.palette().color(QPalette::Active, QPalette::Highlight));
}

// An entry stays in its row whatever its draw step paints: Qt paints the entry that loses the selection
// after the one that gains it, so anything beyond the row would cover a neighbour already painted.
TEST_F(ListBoxTest, AnEntryPaintedAfterItsNeighboursLeavesThemAsTheyWere)
{
    // Without sorting, "tall" stays at index 1 between its two neighbours.
    list.setSorted(false);
    fill({QStringLiteral("above"), QStringLiteral("tall"), QStringLiteral("below")});
    list.OnDrawItem = [this](int index, const QRect& rect, TOwnerDrawState) {
        TCanvas* canvas = list.Canvas();
        const bool tall = list.Item(index) == QLatin1String("tall");
        canvas->setBrushColor(tall ? Qt::red : Qt::white);
        // The tall entry fills two extra row heights above and below, enough to cover both
        // neighbours completely if the list did not clip it to its row.
        canvas->FillRect(tall ? rect.adjusted(0, -2 * rect.height(), 0, 2 * rect.height()) : rect);
    };
    const int row = list.visualRect(list.model()->index(0, 0)).height();
    QImage picture(200, 3 * row, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    // The tall entry is painted last, when both neighbours are already in the picture and an
    // overflow would show.
    for (const int index : {0, 2, 1})
        list.paintEntry(&painter, QRect(0, index * row, 200, row), index, {});
    painter.end();
    // With 20-pixel rows these are y = 0, 19, 40 and 59, the first and last pixel lines of each
    // neighbour.
    for (const int y : {0, row - 1, 2 * row, 3 * row - 1})
        EXPECT_EQ(picture.pixelColor(100, y), QColor(Qt::white)) << "a neighbour's row at y = " << y;
    EXPECT_EQ(picture.pixelColor(100, row + row / 2), QColor(Qt::red)) << "the entry's own row";
}

TEST_F(ListBoxTest, FixedHeightChangesKeepEntriesSelectionAndIgnoreNonPositiveValues)
{
    list.setStyle(TListBox::Style::OwnerDrawFixed);
    fill(kNames);
    list.setItemIndex(3);
    // 0 and -5 must leave the 32 set before them, and setting 32 again must disturb nothing
    // either.
    for (int height : {32, 0, -5, 32}) {
        list.setItemHeight(height);
        QCoreApplication::processEvents();
        EXPECT_EQ(list.ItemHeight(), 32);
        EXPECT_EQ(list.visualRect(list.model()->index(4, 0)).height(), 32);
        EXPECT_EQ(list.ItemIndex(), 3);
        EXPECT_EQ(list.Count(), 5);
    }
    EXPECT_TRUE(clicked.isEmpty());
}

// With its warm-up beside it, idle time draws the screenfuls around the list's own off screen.
TEST_F(ListBoxTest, IdleTimeDrawsTheNextScreenfulOffScreenAndKeepsTheLastDrawnFace)
{
    new ListWarmUp(&list);
    QStringList names;
    for (int i = 0; i < 60; ++i)
        names.append(QStringLiteral("entry %1").arg(i, 2, 10, QLatin1Char('0')));
    QSet<int> drawn;
    list.OnDrawItem = [&](int index, const QRect& rect, TOwnerDrawState) {
        drawn.insert(index);
        list.Canvas()->Font().setName(list.Item(index));
        list.Canvas()->TextOut(rect.left(), rect.top(), list.Item(index));
    };
    fill(names);
    list.repaint();
    const int lastVisible = list.indexAt(QPoint(1, list.viewport()->height() - 1)).row();
    ASSERT_GT(lastVisible, 0);
    ASSERT_LT(lastVisible, 30);
    const QString lastDrawnFace = list.Canvas()->Font().Name();

    EXPECT_TRUE(QTest::qWaitFor([&] { return drawn.contains(2 * lastVisible); }, 5000));
    QCoreApplication::processEvents(); // and whatever the warm-up would still do at once
    for (int row = lastVisible + 1; row <= 2 * lastVisible; ++row)
        EXPECT_TRUE(drawn.contains(row)) << row;
    EXPECT_FALSE(drawn.contains(3 * lastVisible + 5)) << "only the next screenful";
    EXPECT_EQ(list.Canvas()->Font().Name(), lastDrawnFace);
}

// Once idle after a move with the keyboard, the list tells which entry the same move would choose next; after a
// click, nothing.
TEST_F(ListBoxTest, IdleTimeAfterAKeyTellsTheEntryTheSameKeyWouldChooseNext)
{
    QStringList names;
    for (int i = 0; i < 60; ++i)
        names.append(QStringLiteral("entry %1").arg(i, 2, 10, QLatin1Char('0')));
    list.OnDrawItem = [&](int index, const QRect& rect, TOwnerDrawState) {
        list.Canvas()->TextOut(rect.left(), rect.top(), list.Item(index));
    };
    QList<int> told;
    auto* const warmUp = new ListWarmUp(&list);
    warmUp->OnLikelyNext = [&](int index) { told.append(index); };
    fill(names);
    list.setFocus();
    const auto idle = [] {
        for (int turn = 0; turn < 200; ++turn)
            QCoreApplication::processEvents();
    };

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centreOf(0));
    idle();
    EXPECT_TRUE(told.isEmpty()) << "a click";

    for (const auto& [key, name] :
         {std::pair{Qt::Key_PageDown, "Page Down"}, {Qt::Key_Down, "Down"}, {Qt::Key_PageUp, "Page Up"}}) {
        SCOPED_TRACE(name);
        told.clear();
        QTest::keyClick(&list, key);
        const int chosen = list.ItemIndex();
        idle();
        QTest::keyClick(&list, key);
        ASSERT_EQ(told, QList<int>{list.ItemIndex()}) << "from " << chosen;
        idle();
    }
    told.clear();
    QTest::keyClick(&list, Qt::Key_End);
    idle();
    EXPECT_TRUE(told.isEmpty()) << "End";
}

TEST_F(ListBoxTest, DoubleClickComesOverNoEntryTooAndAfterTheClickOfItsPress)
{
    fill(kNames);
    QStringList events;
    list.OnClick = [&] { events.append(QStringLiteral("click ") + list.Item(list.ItemIndex())); };
    list.OnDblClick = [&] { events.append(QStringLiteral("double-click")); };

    // A real double-click: press, release, double-click, release.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centreOf(3));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centreOf(3));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, 290));
    // The double-click on bravo adds no second click, and the one in the empty space is reported
    // without any.
    EXPECT_EQ(events, (QStringList{"click bravo", "double-click", "double-click"}));
}

TEST_F(ListBoxTest, EntriesCarryTheirOwnValueThroughSorting)
{
    // Added first but sorted last, so its value has to move from index 0 to index 2 with it.
    list.AddObject(QStringLiteral("zeta"), 26);
    list.AddObject(QStringLiteral("alpha"), 1);
    list.Add(QStringLiteral("mu"));
    EXPECT_EQ(list.Items(), (QStringList{"alpha", "mu", "zeta"}));
    EXPECT_EQ(list.Objects(0), QVariant(1));
    // An entry added without a value answers with an invalid QVariant, which differs from a stored
    // 0.
    EXPECT_FALSE(list.Objects(1).isValid());
    EXPECT_EQ(list.Objects(2), QVariant(26));
    list.setObjects(1, 13);
    EXPECT_EQ(list.Objects(1), QVariant(13));
    list.Clear();
    list.Add(QStringLiteral("new"));
    EXPECT_FALSE(list.Objects(0).isValid()) << "nothing left from before the clear";
}

// With the keyboard, the chosen entry has a dotted rectangle round it, every other pixel of its edge
// inverted, whatever the style; without the keyboard, none.
TEST_F(ListBoxTest, TheFocusedEntryHasADottedRectangleRoundIt)
{
    list.setColor(QColor(240, 255, 255));
    fill(kNames);
    list.setItemIndex(2);
    ASSERT_TRUE(testsupport::makeActive(&list));
    const QRect entry = list.visualRect(list.model()->index(2, 0));
    const auto viewport = [&] { return list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    list.clearFocus();
    const QImage without = viewport();
    list.setFocus();
    ASSERT_TRUE(list.hasFocus());
    const QImage with = viewport();

    int inverted = 0;
    int kept = 0;
    for (int x = entry.left(); x < entry.right(); ++x) {
        const QRgb before = without.pixel(x, entry.top());
        const QRgb now = with.pixel(x, entry.top());
        (now == (before ^ 0x00FFFFFF) ? inverted : kept) += 1;
    }
    EXPECT_NEAR(inverted, entry.width() / 2, 1) << "every other pixel of the top edge inverted";
    EXPECT_NEAR(kept, entry.width() / 2, 1);
    EXPECT_EQ(with.pixel(entry.center()), without.pixel(entry.center())) << "nothing inside the edge";
    const QRect other = list.visualRect(list.model()->index(0, 0));
    EXPECT_EQ(with.copy(other), without.copy(other)) << "no other entry";
}
