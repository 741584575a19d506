#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>

#include "platform/faces/face_text.h"
#include "platform/faces/font_faces.h"
#include "support/test_program.h"

namespace {

// A font as a canvas asks it: the family at a pixel size, Qt's faces for it its own and the lender's.
TextFont fontOf(FaceText& text, const QString& family, int pixels, bool bold = false)
{
    QFont own(family);
    own.setPixelSize(pixels);
    own.setBold(bold);
    own.setStyleStrategy(QFont::NoFontMerging);
    QFont lender(text.lenderName());
    lender.setPixelSize(pixels);
    lender.setBold(bold);
    lender.setStyleStrategy(QFont::NoFontMerging);
    return TextFont{family, -pixels, bold, false, own, lender};
}

int widthOf(const LaidOutText& laidOut)
{
    int width = 0;
    for (const TextPiece& piece : laidOut.pieces)
        width += piece.advance;
    return width;
}

class FaceTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const int id = QFontDatabase::addApplicationFont(testsupport::testFontsFolder() +
                                                         QStringLiteral("/glyvarin-test-mono.ttf"));
        ASSERT_GE(id, 0);
        m_family = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    void TearDown() override { QFontDatabase::removeAllApplicationFonts(); }

    QString m_family;
};

} // namespace

// A name whose face the faces draw comes from the face's file, piece by piece: the characters the face has
// in its own face, those it lacks (Hebrew, in a face without it) in the lending face, the width the sum of the
// pieces; bold, a scaled screen and the platform's default size go to Qt, and so does everything without
// font faces.
TEST_F(FaceTextTest, DrawsFromTheFaceFileWhereItCanAndByQtElsewhere)
{
    FontFaces faces;
    FaceText text(&faces);
    const QString name = QStringLiteral("Mono \u05D0\u05D1");
    const LaidOutText drawn = text.layOut(fontOf(text, m_family, 16), name, 1.0);
    ASSERT_EQ(drawn.pieces.size(), 2);
    EXPECT_EQ(drawn.pieces[0].text, QStringLiteral("Mono "));
    EXPECT_TRUE(drawn.pieces[0].drawn.has_value()) << "the face's own characters from its file";
    EXPECT_EQ(drawn.pieces[1].text, QStringLiteral("\u05D0\u05D1"));
    EXPECT_EQ(drawn.width, widthOf(drawn));
    EXPECT_GT(drawn.height, 0);
    EXPECT_TRUE(text.requestFor(fontOf(text, m_family, 16), name, 1.0).has_value());

    struct Case {
        const char* what;
        TextFont font;
        qreal ratio;
    };
    TextFont atDefaultSize = fontOf(text, m_family, 16);
    atDefaultSize.height = 0;
    for (const Case& byQt :
         {Case{"bold", fontOf(text, m_family, 16, true), 1.0}, Case{"a scaled screen", fontOf(text, m_family, 16), 2.0},
          Case{"the default size", atDefaultSize, 1.0}}) {
        SCOPED_TRACE(byQt.what);
        const LaidOutText laidOut = text.layOut(byQt.font, name, byQt.ratio);
        ASSERT_EQ(laidOut.pieces.size(), 2);
        for (const TextPiece& piece : laidOut.pieces)
            EXPECT_FALSE(piece.drawn.has_value());
        EXPECT_EQ(laidOut.pieces[0].font, byQt.font.own);
        EXPECT_EQ(laidOut.pieces[1].font, byQt.font.lender);
        EXPECT_EQ(laidOut.pieces[0].advance, QFontMetrics(byQt.font.own).horizontalAdvance(QStringLiteral("Mono ")));
        EXPECT_FALSE(text.requestFor(byQt.font, name, byQt.ratio).has_value());
    }

    FaceText withoutFaces(nullptr);
    const LaidOutText byQt = withoutFaces.layOut(fontOf(withoutFaces, m_family, 16), name, 1.0);
    ASSERT_FALSE(byQt.pieces.isEmpty());
    EXPECT_FALSE(byQt.pieces[0].drawn.has_value());
}

// A character map's cell in the face's own face: drawn from its file with the face's line, a character the
// face lacks as the face shows one; none where Qt is to draw the font.
TEST_F(FaceTextTest, ACellInTheOwnFaceComesWithTheFacesLine)
{
    FontFaces faces;
    FaceText text(&faces);
    const std::optional<OwnFaceText> cell = text.inOwnFace(fontOf(text, m_family, 20), QStringLiteral("\u05D0"), 1.0);
    ASSERT_TRUE(cell);
    EXPECT_GT(cell->line.exactAscent, 0);
    EXPECT_TRUE(text.drawsInOwnFace(fontOf(text, m_family, 20), 1.0));
    EXPECT_FALSE(text.inOwnFace(fontOf(text, m_family, 20, true), QStringLiteral("A"), 1.0));
    EXPECT_FALSE(text.drawsInOwnFace(fontOf(text, m_family, 20), 2.0));
}
