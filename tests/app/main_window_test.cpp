/*
 * Checks the main window as a user first meets it: where its controls stand, what the start fills
 * in, how it closes, what its bars and menus say, and whether buttons can be reached and captions
 * read. Each test runs on the ProgramTest fixture and reaches the windows through Form1 and Form2,
 * and two also look at the message boxes recorded in boxes. The placement table feeds the first
 * test; inkInColumn serves the last, which judges captions from grabbed pictures as well as by
 * font measure. Expected places and texts are literals, so an intended change of layout or wording
 * has to be repeated here.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QImage>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include "platform/controls/actions.h"
#include "platform/controls/controls.h"
#include "support/program.h"

using testsupport::ProgramTest;

namespace {

// Bounds are relative to the named parent, not to the window: Label3 at 10,57 in Panel1, itself at
// 534,10, stands at 544,67 in the window.
struct Placement {
    const char* name;
    const char* parent;
    QRect bounds;
};

// Every control with a place, as the window is designed at 96 dpi.
const Placement kPlacements[] = {
    {"Label7", "Form1", {824, 586, 99, 21}},
    {"BEdSel", "Form1", {1033, 675, 180, 25}},
    {"BtSel", "Form1", {1027, 644, 186, 25}},
    {"Label8", "Form1", {1040, 586, 155, 21}},
    {"BTEffac", "Form1", {1020, 706, 169, 25}},
    {"Image1", "Form1", {62, 8, 313, 78}},
    {"Aid", "Form1", {8, 32, 26, 22}},
    {"Sit", "Form1", {8, 60, 25, 22}},
    {"BQuitte", "Form1", {8, 4, 26, 22}},
    {"SpeedButton1", "Form1", {407, 37, 114, 25}},
    {"ListEnCours", "Form1", {40, 122, 313, 95}},
    {"ListInstal", "Form1", {391, 105, 385, 889}},
    {"ListNonInstal", "Form1", {2, 103, 385, 889}},
    {"SG1", "Form1", {782, 105, 467, 465}},
    {"Panel1", "Form1", {534, 10, 712, 89}},
    {"SG2", "Form1", {784, 613, 189, 153}},
    {"MemSel", "Form1", {979, 613, 269, 25}},
    {"EdZoom", "Form1", {784, 109, 77, 66}},
    {"ActionToolBar2", "Panel1", {4, 0, 666, 29}},
    {"ToolBar1", "Panel1", {4, 27, 423, 23}},
    {"ActionToolBar1", "Panel1", {404, 26, 301, 25}},
    {"Label3", "Panel1", {10, 57, 171, 21}},
    {"Label2", "Panel1", {195, 61, 32, 17}},
    {"EdFNInst", "Panel1", {233, 54, 25, 24}},
    {"UpDown2", "Panel1", {258, 54, 16, 24}},
    {"Label1", "Panel1", {277, 61, 31, 17}},
    {"EdFNI", "Panel1", {311, 54, 38, 24}},
    {"Label4", "Panel1", {389, 57, 134, 21}},
    {"Label5", "Panel1", {546, 61, 32, 17}},
    {"EdFInst", "Panel1", {584, 54, 25, 24}},
    {"UpDown1", "Panel1", {609, 54, 16, 24}},
    {"Label6", "Panel1", {628, 61, 31, 17}},
    {"EdFI", "Panel1", {664, 54, 41, 24}},
    {"ToolButton2", "ToolBar1", {0, 0, 195, 23}},
    {"ToolButton3", "ToolBar1", {195, 0, 6, 23}},
    {"ToolButton1", "ToolBar1", {201, 0, 191, 23}},
    {"ToolButton4", "ToolBar1", {392, 0, 4, 23}},
};

} // namespace

TEST_F(ProgramTest, MainWindowIsBorderlessAtTheOriginWithEveryControlInPlace)
{
    EXPECT_EQ(Form1->geometry(), QRect(0, 0, 1254, 1000));
    EXPECT_TRUE(Form1->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Equal limits leave the window a single possible size, even where the window manager offers
    // resizing.
    EXPECT_EQ(Form1->minimumSize(), Form1->maximumSize()) << "the user cannot resize it";
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Glyvarin"));
    EXPECT_EQ(Form1->palette().color(QPalette::Window), QColor(0, 128, 128));

    for (const Placement& p : kPlacements) {
        // Looked up by object name, so renaming a control breaks its row of the table.
        const QWidget* widget = control<QWidget>(p.name);
        // ASSERT, because the next lines dereference the widget; it ends the whole test, while the
        // EXPECTs below let one run report every misplaced control.
        ASSERT_NE(widget, nullptr) << p.name;
        EXPECT_EQ(widget->parentWidget()->objectName(), QLatin1String(p.parent)) << p.name;
        EXPECT_EQ(widget->geometry(), p.bounds) << p.name;
    }
    // Hidden controls have had their geometry checked above all the same: a widget keeps its place
    // while it is not shown.
    EXPECT_FALSE(control<QWidget>("ListEnCours")->isVisible());
    EXPECT_FALSE(control<QWidget>("EdZoom")->isVisible());
    EXPECT_FALSE(control<QWidget>("SG2")->isEnabled());
}

TEST_F(ProgramTest, StartShowsTheScreenFontsWithEntryZeroAppliedToGridAndSample)
{
    // Compares the order as well as the names; the entry zero used below depends on that order.
    EXPECT_EQ(Form1->ListInstal->Items(), ScreenFonts());
    EXPECT_EQ(Form1->ListInstal->ItemIndex(), 0);
    EXPECT_EQ(Form1->EdFI->Text(), QString::number(ScreenFonts().size()));
    EXPECT_EQ(Form1->EdFNI->Text(), QStringLiteral("0"));
    EXPECT_EQ(Form1->EdFInst->Text(), QStringLiteral("16"));
    EXPECT_EQ(Form1->EdFNInst->Text(), QStringLiteral("16"));
    EXPECT_EQ(Form1->ListNonInstal->Count(), 0);

    const QString first = Form1->ListInstal->Item(0);
    // The grid's family is compared through InstalledFamily, while the sample in Form2 has to
    // carry the list entry's name unchanged.
    EXPECT_EQ(Form1->SG1->font().family(), InstalledFamily(first));
    EXPECT_EQ(Form2->RE->Font().Name(), first);
    EXPECT_EQ(Form2->RE->Font().Size(), 16);
    // The sample has received its font although its window has not been shown.
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(ProgramTest, GridKeepsItsOwnFontWhenTheWindowFontChanges)
{
    // Read before the window font changes, to have something to compare with afterwards.
    const QString gridFamily = Form1->SG1->font().family();
    QFont other = Form1->font();
    other.setFamily(QStringLiteral("DejaVu Serif"));
    Form1->setFont(other);
    EXPECT_EQ(Form1->SG1->font().family(), gridFamily);
    // The counter-check: MemSel takes the new family from its parent, which proves that the change
    // reached the children. Without it, the grid's check would also pass if setFont had done
    // nothing.
    EXPECT_EQ(Form1->MemSel->font().family(), QStringLiteral("DejaVu Serif"));
}

TEST_F(ProgramTest, QuitButtonClosesTheWindowAndReleasesTheLists)
{
    QTest::mouseClick(Form1->BQuitte, Qt::LeftButton);
    // Closing hides the window but leaves the object alive, so its lists can still be asked for
    // their counts.
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_EQ(Form1->ListInstal->Count(), 0);
    EXPECT_EQ(Form1->ListEnCours->Count(), 0);
    EXPECT_TRUE(boxes.shown().isEmpty()) << "closing with no loaded font shows nothing";
}

TEST_F(ProgramTest, HintsAreDescriptionsNeverTooltips)
{
    EXPECT_EQ(Form1->BtSel->accessibleDescription(), QStringLiteral("Sélectionner un symbolee dans la grille"));
    EXPECT_EQ(Form1->EdFInst->accessibleDescription(), QStringLiteral("Changer la taille"));
    EXPECT_EQ(Form1->Action1->statusTip(), QStringLiteral("Voir ou cacher la fenêtre Exemple"));

    // A tooltip is set on purpose: with an empty one Qt would show nothing anyway, and the test
    // would prove nothing.
    Form1->BtSel->setToolTip(QStringLiteral("ne doit pas paraître"));
    // Sent directly to the button, the event skips the time the pointer would have to rest there.
    // It needs the same point twice, in the button's coordinates and in the screen's.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), Form1->BtSel->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(Form1->BtSel, &help);
    QCoreApplication::processEvents();
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(ProgramTest, BarsCarryTheirItemsInPlaceWithTheirCaptions)
{
    // Direct children only, so buttons nested inside another widget of the bar are left out. The
    // texts come in the order of the bar's children, and the comparisons below depend on it.
    const auto captions = [](QWidget* bar) {
        QStringList texts;
        for (const QToolButton* button : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            texts.append(button->text());
        return texts;
    };
    EXPECT_EQ(captions(Form1->ActionToolBar2),
              (QStringList{"&Rechercher de polices non installées", "&Configurer la page",
                           "C&onfigurer l'impression et/ou Imprimer"}));
    // Captions are compared raw: the ampersand marking the shortcut letter and the trailing spaces
    // both count.
    EXPECT_EQ(captions(Form1->ActionToolBar1), (QStringList{"C&ouleur Text     ", "&Voir ou cacher l'exemple"}));
    // The first three buttons have no text but still hold their places, so the list starts with
    // three empty strings.
    EXPECT_EQ(captions(Form2->ActionToolBar1),
              (QStringList{"", "", "", "Coul&eur Text", "Couleu&r Fond", "Co&uper", "C&opier", "&Coller",
                           "&Tout sélectionner", "&Annuler", "Ou&vrir"}));

    QStringList menu;
    // A separator is an action too and would add an empty text here, so the expected list also
    // says that there is none.
    for (const QAction* item : Form1->PopupMenu1->actions())
        menu.append(item->text());
    EXPECT_EQ(menu, (QStringList{"Sauvegarder l'Exemple au format RTF", "Sauve la liste des polices non installées",
                                 "Sauve la liste des polices installées"}));
    QStringList printMenu;
    for (const QAction* item : Form1->PopupMenu2->actions())
        printMenu.append(item->text());
    EXPECT_EQ(printMenu, (QStringList{"Imprimer l'Exemple au format RTF", "Imprime la liste des polices non installées",
                                      "Imprime la liste des polices installées"}));
    EXPECT_EQ(Form1->ImgList->Count(), 126);
    EXPECT_EQ(Form1->FileOpen1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
}

// Where the window's controls overlap, a button may lie partly under a control that paints over it;
// wherever it can be seen, it takes the click.
TEST_F(ProgramTest, EveryVisibleButtonTakesClicksWhereverItCanBeSeen)
{
    for (QAbstractButton* button : Form1->findChildren<QAbstractButton*>()) {
        // Also false when a parent is hidden, so buttons inside a hidden panel are skipped.
        if (!button->isVisible())
            continue;
        // In the button's own coordinates, without the parts that opaque widgets above it cover.
        // What remains may be several rectangles.
        const QRegion seen = button->visibleRegion();
        EXPECT_FALSE(seen.isEmpty()) << button->objectName().toStdString();
        for (const QRect& part : seen) {
            // QRect's right and bottom are the last pixels inside, so all five points belong to
            // the part: one of 26 by 22 at the origin gives 0,0 then 25,0 then 0,21 then 25,21 and
            // 12,10.
            for (const QPoint& point :
                 {part.topLeft(), part.topRight(), part.bottomLeft(), part.bottomRight(), part.center()}) {
                // childAt gives the deepest widget at the point, which may be a child of the
                // button; hence the ancestor test below.
                const QWidget* hit = Form1->childAt(button->mapTo(Form1, point));
                EXPECT_TRUE(hit == button || button->isAncestorOf(hit))
                    << button->objectName().toStdString() << " '" << button->text().toStdString() << "' at "
                    << point.x() << "," << point.y() << " is covered by "
                    << (hit ? hit->objectName().toStdString() : std::string("nothing"));
            }
        }
    }
}

namespace {

// Whether any pixel of the picture's column `x` differs from its own top pixel (the background) by
// more than antialiasing noise.
bool inkInColumn(const QImage& picture, int x)
{
    // The background is taken from the column's own top pixel, so callers need a column whose top
    // row is free of ink and whose ground does not change downwards.
    const QRgb ground = picture.pixel(x, 0);
    for (int y = 1; y < picture.height(); ++y) {
        // The differences of the three channels are added up: on a ground of 255, a grey of 223
        // gives 3 x 32 = 96 and is no ink, 222 gives 99 and is.
        const QRgb here = picture.pixel(x, y);
        if (std::abs(qRed(here) - qRed(ground)) + std::abs(qGreen(here) - qGreen(ground)) +
                std::abs(qBlue(here) - qBlue(ground)) >
            96)
            return true;
    }
    return false;
}

} // namespace

// The faces standing in for those the windows were designed with are a little wider: each caption
// still fits its control, by its measure and by what is drawn (nothing reaches the right edge).
TEST_F(ProgramTest, EveryCaptionFitsItsControl)
{
    // Until Form2 is shown its controls count as invisible, and the loops below would skip them
    // all.
    Form2->show();
    int checked = 0;
    for (QWidget* form : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2)}) {
        for (TLabel* label : form->findChildren<TLabel*>()) {
            if (label->text().isEmpty() || !label->isVisible())
                continue;
            SCOPED_TRACE(label->objectName().toStdString());
            const qreal width = QFontMetricsF(label->captionFont()).horizontalAdvance(label->text());
            EXPECT_LE(width, label->contentsRect().width());
            // The last column has index width - 1, which takes one picture pixel per widget pixel.
            EXPECT_FALSE(inkInColumn(label->grab().toImage(), label->width() - 1));
            ++checked;
        }
        for (TSpeedButton* button : form->findChildren<TSpeedButton*>()) {
            if (button->text().isEmpty() || !button->isVisible())
                continue;
            SCOPED_TRACE(button->objectName().toStdString());
            // The picture, 4 pixels, the caption, inside an edge of 2 pixels each side.
            const qreal width = QFontMetricsF(button->captionFont()).horizontalAdvance(button->text());
            // For a button 114 wide, 110 pixels are left; a picture of 16 and the gap of 4 leave
            // the caption at most 90.
            EXPECT_LE(button->iconSize().width() + 4 + width, button->width() - 4);
            const QImage drawn = button->grab().toImage();
            EXPECT_FALSE(inkInColumn(drawn, button->width() - 2) || inkInColumn(drawn, button->width() - 1));
            ++checked;
        }
        for (QToolButton* button : form->findChildren<QToolButton*>()) {
            // Speed buttons were measured above with their own margins, so they are not counted a
            // second time.
            if (qobject_cast<TSpeedButton*>(button) || button->text().isEmpty() || !button->isVisible())
                continue;
            SCOPED_TRACE(button->text().toStdString());
            // Drawn by Qt's style, with its own margins: by what is drawn only.
            EXPECT_FALSE(inkInColumn(button->grab().toImage(), button->width() - 1));
            ++checked;
        }
    }
    // Guards against loops that pass because they found nothing to check.
    EXPECT_GE(checked, 25) << "every caption of both windows was looked at";
}
