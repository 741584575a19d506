#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <optional>

#include "platform/faces/face_catalogue.h"
#include "platform/faces/face_types.h"

// What the fonts of the screen are: the family names Qt's font database delivers, the screen font list
// built from them, the installed family that stands for any requested name, and where each family's
// regular face lies (the catalogue of fontconfig's faces). Each is read on first use and kept until forget(),
// which the font-change notice calls.
class FaceListing {
public:
    FaceListing();
    ~FaceListing();
    FaceListing(const FaceListing&) = delete;
    FaceListing& operator=(const FaceListing&) = delete;

    // The family names as the font database delivers them, a family of several foundries once per
    // foundry ("Family [foundry]").
    const QStringList& deliveredFamilies();

    // "Default" first, then every delivered family without its foundry, a name equal (ignoring case) to
    // the one added just before it dropped, sorted as names are (SortNames).
    const QStringList& screenFonts();

    // The installed family that stands for a requested one: the family itself when it is installed; for
    // the faces the windows were designed with ("Segoe UI", "Tahoma", "MS Sans Serif", "Arial"), the
    // first installed face of similar width; for any other name ("Default" among them), the application's
    // default face. Qt itself answers a missing family by comparing every installed family with every
    // other, a cost that grows with the square of the number of families, each time.
    QString installedFamily(const QString& requested);

    // The face Qt shows for the family at its regular weight, upright and at normal width, as fontconfig
    // lists it, application fonts included; none when fontconfig lists no scalable face of that family.
    // A name a registered face bears as Windows names it, neither bold nor italic there, is that face.
    std::optional<FaceFile> faceFileOf(const QString& family);

    // The faces of the font files registered for the run, by the names they bear (FontFaces keeps them).
    // A name among them that no installed family bears stands for itself (installedFamily).
    void setNamedFaces(const QList<NamedFace>& faces);
    // The registered face that bears the name as Windows names it (ignoring case), as bold and italic as
    // asked; the last registered of several.
    std::optional<NamedFace> namedFace(const QString& name, bool bold, bool italic) const;

    // Starts reading fontconfig's installed faces on a thread of its own, for the first need of the files to
    // take: with thousands of families that reading is a noticeable part of the start, which the caller spends
    // meanwhile on other work (Qt's own font database). Without a thread to be had, the faces are read at the
    // first need.
    void startReading();

    // Everything is read again at its next use.
    void forget();
    // What fontconfig knows of the faces now, read at the first need after each forget().
    std::shared_ptr<const FaceCatalogue> catalogue();
    // Grows each time what installedFamily and faceFileOf answer may change (forget, setNamedFaces), so
    // that their answers can be kept until then.
    quint64 revision() const { return m_revision; }

    // Families of font files released while still shown (FontFaces::withholdFontFile): the screen font
    // list leaves them out unless a registration not withheld gives them, or fontconfig lists a face of
    // theirs in a file that is not withheld. All names case-folded; files as canonical paths.
    struct Withheld {
        QSet<QString> families;
        QSet<QString> givenAnew; // the families of the registrations not withheld
        QSet<QString> files;
    };
    void setWithheld(const Withheld& withheld);

private:
    // The delivered families' names (InstalledNames), read at the first need.
    const QStringList& installedNames();
    // The name among them equal to `name` ignoring case; null for none.
    const QString* installedName(const QString& name);

    // Whether a family withheld is to be left out of the screen font list.
    bool leftOut(const QString& family) const;

    Withheld m_withheld;
    QList<NamedFace> m_named;
    std::optional<QStringList> m_delivered;
    std::optional<QStringList> m_screenFonts;
    std::optional<QStringList> m_installed;
    // Case-folded requested names that are not the name of an installed family as it stands, to the
    // installed family that stands for them: aliases, faces registered for the run, missing names.
    QHash<QString, QString> m_standIns;
    std::shared_ptr<const FaceCatalogue> m_catalogue;
    // Names no face bears, case-folded, to the face the catalogue gives for them.
    QHash<QString, std::optional<FaceFile>> m_givenFaces;
    std::future<FaceCatalogue::Installed> m_readAhead; // the installed faces being read (startReading)
    quint64 m_revision = 0;
};

// Qt tells apart a family offered by several foundries as "Family [foundry]"; the list names the
// family once, and Qt picks the foundry when the name is asked for.
QString WithoutFoundry(const QString& family);

// The names of the families as the font database delivers them, without their foundries, a name equal
// (ignoring case) to the one just before it dropped, sorted as names are (SortNames).
QStringList InstalledNames(const QStringList& delivered);

// The screen font list from those names and the names as the font database delivers them.
QStringList ScreenFontList(const QStringList& installed, const QStringList& delivered);
QStringList BuildScreenFontList(const QStringList& delivered);
