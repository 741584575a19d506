#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include <limits>

#include "support/pictures.h"
#include "support/program.h"

using testsupport::ProgramTest;

namespace {

// The centre of a cell, in the grid's client coordinates.
QPoint cellCentre(TStringGrid* grid, int column, int row)
{
    return grid->visualRect(grid->model()->index(row, column)).center();
}

QPoint cellTopLeft(TStringGrid* grid, int column, int row)
{
    return grid->visualRect(grid->model()->index(row, column)).topLeft();
}

void press(TStringGrid* grid, const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(grid->viewport(), button, {}, at);
}

void release(TStringGrid* grid, const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(grid->viewport(), button, {}, at);
}

// A move with the left button held; QTest's own mouseMove sends no button.
void drag(TStringGrid* grid, const QPoint& at)
{
    QMouseEvent move(QEvent::MouseMove, at, grid->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
}

void hover(TStringGrid* grid, const QPoint& at)
{
    QMouseEvent move(QEvent::MouseMove, at, grid->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
}

} // namespace

TEST_F(ProgramTest, GridHoldsTheFirst256CodesOneCodeUnitPerCell)
{
    TStringGrid* grid = Form1->SG1;
    for (int code = 0; code < 256; ++code) {
        const QString cell = grid->Cells(code % 16, code / 16);
        ASSERT_EQ(cell.size(), 1) << code;
        EXPECT_EQ(cell.at(0).unicode(), code);
    }
    EXPECT_EQ(grid->Cells(1, 4), QStringLiteral("A"));
    EXPECT_EQ(grid->ColWidth(0), 28);
    EXPECT_EQ(grid->RowHeight(15), 28);
    EXPECT_EQ(grid->Col(), 0);
    EXPECT_EQ(grid->Row(), 0);
}

TEST_F(ProgramTest, PressingACellShowsItsCodesAndTheMagnifierUntilRelease)
{
    TStringGrid* grid = Form1->SG1;
    TEdit* zoom = Form1->EdZoom;
    const QPoint a = cellCentre(grid, 1, 4);

    press(grid, a);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_EQ(Form1->SG2->Cells(1, 0), QStringLiteral("A"));
    EXPECT_EQ(Form1->SG2->Cells(1, 1), QStringLiteral("ALT + 065"));
    EXPECT_TRUE(zoom->isVisible());
    EXPECT_EQ(zoom->Text(), QStringLiteral("A"));
    EXPECT_EQ(zoom->font().family(), grid->font().family());
    EXPECT_EQ(zoom->font().pixelSize(), 48);
    release(grid, a);
    EXPECT_FALSE(zoom->isVisible());

    // After a change of family, a press on the current cell brings the magnifier to the new family.
    Form1->ListInstal->setItemIndex(1);
    Form1->ListInstalClick();
    press(grid, a);
    release(grid, a);
    EXPECT_EQ(zoom->font().family(), InstalledFamily(Form1->ListInstal->Item(1)));
    EXPECT_EQ(Form1->SG2->Cells(1, 5), QStringLiteral("10")) << "a selection leaves the size rows";
}

TEST_F(ProgramTest, MagnifierFollowsThePointerByTheGridRules)
{
    TStringGrid* grid = Form1->SG1;
    TEdit* zoom = Form1->EdZoom;
    struct Case {
        QPoint pointer;
        QPoint magnifier;
    };
    const Case cases[] = {
        {{100, 50}, {812, 90}},
        {{0, 0}, {712, 40}},
        {{-15, 20}, {757, 60}},
        {{30, -7}, {742, 52}},
    };
    for (const Case& c : cases) {
        hover(grid, c.pointer);
        EXPECT_EQ(zoom->pos(), c.magnifier) << c.pointer.x() << "," << c.pointer.y();
        EXPECT_FALSE(zoom->isVisible()) << "a move with no button keeps it hidden";
    }

    // A right-button press shows the magnifier where the last move left it, with the last character.
    press(grid, cellCentre(grid, 5, 5), Qt::RightButton);
    EXPECT_TRUE(zoom->isVisible());
    EXPECT_EQ(zoom->pos(), QPoint(742, 52));
    EXPECT_EQ(zoom->Text(), QString()) << "no selection yet";
    EXPECT_EQ(grid->Col(), 0) << "another button moves no selection";
    release(grid, cellCentre(grid, 5, 5), Qt::RightButton);
    EXPECT_FALSE(zoom->isVisible());
}

TEST_F(ProgramTest, DragSelectsEachCellEnteredAndStepsBeyondTheEdge)
{
    TStringGrid* grid = Form1->SG1;
    press(grid, cellCentre(grid, 3, 2));
    drag(grid, cellCentre(grid, 4, 2));
    EXPECT_EQ(Form1->EdZoom->Text(), QString(QChar(4 + 2 * 16)));
    EXPECT_EQ(Form1->SG2->Cells(1, 3), QString::number(4 + 2 * 16));

    // Held to the left of the grid, the drag steps one column every 60 ms.
    drag(grid, QPoint(-20, cellCentre(grid, 4, 2).y()));
    EXPECT_EQ(Form1->EdZoom->pos(), QPoint(-20 + 772, cellCentre(grid, 4, 2).y() + 40));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->Col() == 0; }, 1000));
    EXPECT_EQ(Form1->EdZoom->Text(), QString(QChar(2 * 16)));
    release(grid, QPoint(-20, 10));
    EXPECT_FALSE(Form1->EdZoom->isVisible());
    // Real time is what is tested here: more than two steps' time passes, and no step comes.
    QTest::qWait(150);
    EXPECT_EQ(grid->Row(), 2);
}

TEST_F(ProgramTest, KeyboardMovesRaiseTheSelectionWithTheMagnifierHidden)
{
    TStringGrid* grid = Form1->SG1;
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(Form1->SG2->Cells(1, 3), QStringLiteral("17"));
    EXPECT_EQ(Form1->EdZoom->Text(), QString(QChar(17)));
    EXPECT_FALSE(Form1->EdZoom->isVisible());
}

TEST_F(ProgramTest, PressOnAGridLineResizesWithoutEvents)
{
    TStringGrid* grid = Form1->SG1;
    const QPoint line = cellTopLeft(grid, 3, 2) + QPoint(-1, 10); // the line left of column 3
    press(grid, line);
    drag(grid, line + QPoint(10, 0));
    release(grid, line + QPoint(10, 0));
    EXPECT_EQ(grid->ColWidth(2), 38);
    EXPECT_EQ(grid->Col(), 0);
    EXPECT_FALSE(Form1->EdZoom->isVisible());
    EXPECT_EQ(Form1->SG2->Cells(1, 3), QStringLiteral("0"));
}

TEST_F(ProgramTest, PanelStartsWithCodeZeroAndTheGridFontAndPaintsItsSizeRowsCream)
{
    TStringGrid* panel = Form1->SG2;
    const QStringList labels{
        "Caractère: ", "Frappe: ", "Code clavier: ", "Valeur Déci: ", "Valeur Hexa: ", "Taille: ", "Hauteur: "};
    const QStringList values{QString(QChar(0)), "ALT + 00", "U + 0000", "0", "00", "10", "-13"};
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(panel->Cells(0, row), labels[row]);
        EXPECT_EQ(panel->Cells(1, row), values[row]);
    }
    EXPECT_EQ(panel->ColWidth(1), 200);

    const QImage picture = panel->viewport()->grab().toImage();
    const QRect sizeRow = panel->visualRect(panel->model()->index(5, 0));
    const QRect codeRow = panel->visualRect(panel->model()->index(3, 0));
    EXPECT_EQ(picture.pixelColor(sizeRow.right() - 3, sizeRow.bottom() - 2), QColor(255, 251, 240));
    EXPECT_EQ(picture.pixelColor(codeRow.right() - 3, codeRow.bottom() - 2), QColor(Qt::white));
}

TEST_F(ProgramTest, GridHasAFlatBevelOnItsLeftAndTopEdgesOnly)
{
    TStringGrid* grid = Form1->SG1;
    EXPECT_EQ(grid->viewport()->geometry().topLeft(), QPoint(1, 1)) << "the cells start inside the bevel";
    const QImage picture = grid->grab().toImage();
    const QColor shadow = picture.pixelColor(0, 0);
    EXPECT_NE(shadow, QColor(Qt::white));
    for (const QPoint& bevel :
         {QPoint(0, 200), QPoint(0, picture.height() - 1), QPoint(200, 0), QPoint(picture.width() - 1, 0)})
        EXPECT_EQ(picture.pixelColor(bevel), shadow) << bevel.x() << "," << bevel.y();
    // No bevel on the right: the white background runs to the edge beside the last column.
    EXPECT_EQ(picture.pixelColor(picture.width() - 1, 200), QColor(Qt::white));
}

// U+000A is a character like the other control characters: its cell shows the face's own glyph for it
// (here, as for U+0001, the face's box for characters it lacks), where Qt laid it out as a line break
// and showed the ellipsis of a cut text.
TEST_F(ProgramTest, TheLineFeedCellShowsTheFacesGlyphLikeTheOtherControlCharacters)
{
    const int dejaVu = Form1->ListInstal->Items().indexOf(QStringLiteral("DejaVu Sans"));
    ASSERT_GE(dejaVu, 0);
    Form1->ListInstal->setItemIndex(dejaVu);
    Form1->ListInstalClick();
    TStringGrid* grid = Form1->SG1;
    grid->setCurrentCellQuietly(5, 5);
    const QImage shown = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto cell = [&](int column) {
        // Inside the grid lines, the same size for each column.
        return shown.copy(QRect(cellTopLeft(grid, column, 0), QSize(27, 27)));
    };
    const QImage lineFeed = cell(10);
    const QImage startOfHeading = cell(1);
    ASSERT_GT(testsupport::ink(startOfHeading), 5.0) << "DejaVu Sans draws a box for U+0001";
    EXPECT_LT(testsupport::difference(lineFeed, startOfHeading), 0.1 * testsupport::ink(startOfHeading));
}

namespace {

// The smallest part of a picture that holds every pixel standing out from its top-left pixel: a glyph
// without the ground around it, wherever the cell or the box placed it.
QImage inkedPart(const QImage& picture)
{
    const int ground = qGray(picture.pixel(0, 0));
    QRect box;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (std::abs(qGray(picture.pixel(x, y)) - ground) > 64)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box.isEmpty() ? QImage() : picture.copy(box);
}

// How unlike glyph pictures are to references: their differences over the references' ink, where each
// inked part is of its reference's size give or take a pixel of rounding; infinity where one is not.
double unlikeness(const QList<QImage>& shown, const QList<QImage>& references)
{
    double difference = 0;
    double ink = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QImage a = inkedPart(shown[i]);
        const QImage b = inkedPart(references[i]);
        if (a.isNull() || b.isNull() || std::abs(a.width() - b.width()) > 1 || std::abs(a.height() - b.height()) > 1)
            return std::numeric_limits<double>::infinity();
        const QRect common(QPoint(0, 0), a.size().boundedTo(b.size()));
        difference += testsupport::difference(a.copy(common), b.copy(common));
        ink += testsupport::ink(b.copy(common));
    }
    return difference / ink;
}

// Characters as Qt draws them in the family's regular face, black on white, with no other face lending.
QList<QImage> drawnByQt(const QString& family, int pixels, const QStringList& characters)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoFontMerging);
    QList<QImage> pictures;
    for (const QString& character : characters) {
        QImage image(3 * pixels, 3 * pixels, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(pixels, 2 * pixels), character);
        pictures.append(image);
    }
    return pictures;
}

} // namespace

// The grid's cells and the magnifier show the chosen family's glyphs, told apart from other families' by
// their pixels: for each family, a few letters as the grid and the magnifier show them are Qt's drawing
// of that family's, and unlike every other family's of the set. "Monospace", an alias no face bears,
// shows what Qt draws for it.
TEST_F(ProgramTest, GridAndMagnifierDrawTheChosenFamilysGlyphs)
{
    const QStringList families{"DejaVu Sans", "DejaVu Serif", "Liberation Mono", "URW Gothic", "Monospace"};
    const QStringList characters{"g", "a", "R", "&", "Q"};
    TListBox* list = Form1->ListInstal;
    TStringGrid* grid = Form1->SG1;
    const auto cellOf = [&](const QString& character) {
        const int code = character.front().unicode();
        return cellCentre(grid, code % 16, code / 16);
    };
    for (const QString& family : families) {
        SCOPED_TRACE(family.toStdString());
        const int entry = list->Items().indexOf(family);
        ASSERT_GE(entry, 0) << "the setup installs it";
        list->setItemIndex(entry);
        Form1->ListInstalClick();
        QList<QImage> inGrid;
        QList<QImage> inMagnifier;
        for (const QString& character : characters) {
            const QModelIndex index = grid->indexAt(cellOf(character));
            ASSERT_EQ(index.data().toString(), character);
            const QRect place = grid->visualRect(index).adjusted(1, 1, -1, -1);
            inGrid.append(grid->viewport()->grab(place).toImage().convertToFormat(QImage::Format_RGB32));
            press(grid, cellOf(character));
            // Inside the magnifier's frame.
            const QRect inside = Form1->EdZoom->rect().adjusted(3, 3, -3, -3);
            inMagnifier.append(Form1->EdZoom->grab(inside).toImage().convertToFormat(QImage::Format_RGB32));
            release(grid, cellOf(character));
        }
        const int gridPixels = QFontInfo(grid->font()).pixelSize();
        const int magnifierPixels = QFontInfo(Form1->EdZoom->font()).pixelSize();

        EXPECT_LT(unlikeness(inGrid, drawnByQt(family, gridPixels, characters)), 0.1) << "in the grid";
        EXPECT_LT(unlikeness(inMagnifier, drawnByQt(family, magnifierPixels, characters)), 0.1) << "in the magnifier";
        for (const QString& other : families) {
            if (other == family)
                continue;
            EXPECT_GT(unlikeness(inGrid, drawnByQt(other, gridPixels, characters)), 0.4)
                << "the grid shows " << other.toStdString() << "'s glyphs";
            EXPECT_GT(unlikeness(inMagnifier, drawnByQt(other, magnifierPixels, characters)), 0.4)
                << "the magnifier shows " << other.toStdString() << "'s glyphs";
        }
    }
}

// Moving through the installed list with the keyboard, the grid is drawn ahead, while idle, in the family the same
// move would choose next: reached, the grid shows that family's glyphs and no other's.
TEST_F(ProgramTest, GridReachedWithTheKeyboardShowsTheChosenFamilysGlyphs)
{
    TListBox* list = Form1->ListInstal;
    TStringGrid* grid = Form1->SG1;
    const int start = list->Items().indexOf(QStringLiteral("DejaVu Sans"));
    ASSERT_GE(start, 0) << "the setup installs it";
    ASSERT_EQ(list->Item(start + 2), QStringLiteral("DejaVu Sans Mono")) << "after DejaVu Sans Condensed";
    list->setItemIndex(start);
    Form1->ListInstalClick();
    list->setFocus();
    const auto idle = [] {
        for (int turn = 0; turn < 300; ++turn)
            QCoreApplication::processEvents();
    };
    QTest::keyClick(list, Qt::Key_Down);
    idle(); // the next family drawn ahead
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->Item(list->ItemIndex()), QStringLiteral("DejaVu Sans Mono"));
    grid->repaint();

    const QStringList characters{"g", "a", "R", "&", "Q", "i", "m"};
    QList<QImage> inGrid;
    for (const QString& character : characters) {
        const int code = character.front().unicode();
        const QRect place = grid->visualRect(grid->model()->index(code / 16, code % 16)).adjusted(1, 1, -1, -1);
        inGrid.append(grid->viewport()->grab(place).toImage().convertToFormat(QImage::Format_RGB32));
    }
    const int pixels = QFontInfo(grid->font()).pixelSize();
    EXPECT_LT(unlikeness(inGrid, drawnByQt(QStringLiteral("DejaVu Sans Mono"), pixels, characters)), 0.1);
    for (const QString& other : {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Serif")})
        EXPECT_GT(unlikeness(inGrid, drawnByQt(other, pixels, characters)), 0.4) << other.toStdString();
}
