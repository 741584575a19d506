#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/faces/face_drawer.h"

class FontFaces;

// The font a text is asked in, as a canvas has it: its name, its height in pixels (negative or positive, 0
// for the platform's default), bold and italic; and the two faces Qt draws it in where the faces do not, its
// own (its own glyphs only) and the face that lends the characters it lacks (lenderName), which only layOut
// reads.
struct TextFont {
    QString name;
    int height = 0;
    bool bold = false;
    bool italic = false;
    QFont own;
    QFont lender;
};

// A piece of a laid-out text: drawn from a face's file, or by Qt in a font.
struct TextPiece {
    QString text;
    std::optional<DrawnText> drawn; // none where Qt draws the piece in `font`
    QFont font;
    int advance = 0;
};

// A line of text as the lists show it: its pieces from left to right, its width, and the line it stands on
// (its top to the baseline, and the height of the box of the fill colour it sits on).
struct LaidOutText {
    QList<TextPiece> pieces;
    int width = 0;
    int ascent = 0;
    int height = 0;
};

// A cell's text as a character map shows it: in the font's own face from its file, with that face's line.
struct OwnFaceText {
    DrawnText line; // the face's line: its exact ascent and descent
    DrawnText text;
};

// Where the texts of a canvas come from: straight from their faces' files by the application's font faces
// (FaceDrawer), where those draw the face at that size on that surface, or from Qt; a font viewer shows what a
// face has, and the characters a face lacks (a face made for another script) come from the application's face,
// so that a name stays readable. Without font faces, Qt draws every text.
class FaceText {
public:
    explicit FaceText(FontFaces* faces) : m_faces(faces) {}

    void setFaces(FontFaces* faces)
    {
        m_faces = faces;
        m_lastResolved.reset();
        m_lender.reset();
    }
    FontFaces* faces() const { return m_faces; }

    // The family Qt takes for the application's font: the face that lends the characters a font lacks.
    QString lenderName();

    // The text laid out in the font, on a surface of that device pixel ratio.
    LaidOutText layOut(const TextFont& font, const QString& text, qreal devicePixelRatio);

    // The text in the font's own face from its file, a character the face lacks as the face shows one; none
    // where Qt is to draw it, or the face's glyphs do not load.
    std::optional<OwnFaceText> inOwnFace(const TextFont& font, const QString& text, qreal devicePixelRatio);
    // Whether inOwnFace draws the font's texts on such a surface (it may still fail for a face whose glyphs
    // do not load).
    bool drawsInOwnFace(const TextFont& font, qreal devicePixelRatio);
    // Draws the texts ahead as inOwnFace would, and keeps them; nothing where Qt is to draw them.
    void prepareInOwnFace(const TextFont& font, const QStringList& texts, qreal devicePixelRatio);

    // What drawing the text from its face's file needs made ready; none where Qt draws it. Requests gathered
    // so are made ready together, on two threads (prepare).
    std::optional<FaceDrawer::Request> requestFor(const TextFont& font, const QString& text, qreal devicePixelRatio);
    void prepare(const QList<FaceDrawer::Request>& requests);

private:
    // Whether a font is drawn from its face's file on a surface of that ratio.
    bool drawsFromFaceFile(const TextFont& font, qreal devicePixelRatio) const;
    // The family whose face file the font is drawn from; none when Qt is to draw it.
    std::optional<QString> familyFromFaceFile(const TextFont& font, qreal devicePixelRatio);
    // The same family where its face is drawn here (neither Qt's to draw nor broken).
    std::optional<QString> ownFaceFamily(const TextFont& font, qreal devicePixelRatio);
    // The family of the lending face where it is drawn from its file as the font is; none where Qt draws it.
    std::optional<QString> lenderFromFaceFile();
    std::optional<LaidOutText> layOutFromFaceFile(const TextFont& font, const QString& text, qreal ratio);
    static LaidOutText layOutByQt(const TextFont& font, const QString& text);
    struct Lender;
    // What is known of the lending face for the application's font and the fonts installed now.
    Lender& lending();

    FontFaces* m_faces;
    // The family last drawn from its face's file, for the font's name: a grid asks for it twice a cell.
    struct Resolved {
        QString name;
        quint64 revision = 0; // FaceListing::revision
        std::optional<QString> family;
    };
    std::optional<Resolved> m_lastResolved;
    // The lending face, for the application's font: its family as Qt resolves it, and where it is drawn from its
    // file, that family as the face drawer knows it (once checked).
    struct Lender {
        QFont applicationFont;
        quint64 revision = 0; // FaceListing::revision
        QString name;
        bool checked = false;
        std::optional<QString> family;
    };
    std::optional<Lender> m_lender;
};
