#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/faces/face_drawer.h"
#include "platform/faces/face_listing.h"

// The fonts of the screen, as the program knows them: the listing (the screen font list, the stand-ins,
// where each face lies) and the drawer of names in their own faces. One object owns what both keep and
// forgets it on Qt's notice of a change in its font database, the one connection to that notice. The
// application makes one before its windows and hands it to them.
class FontFaces : public QObject {
    Q_OBJECT
public:
    // Needs the Qt application object (a QGuiApplication) to exist; must be gone before it.
    explicit FontFaces(QObject* parent = nullptr);
    ~FontFaces() override;

    FaceListing& listing() { return m_listing; }
    FaceDrawer& drawer() { return m_drawer; }

    // The family names available on the screen (FaceListing::screenFonts).
    const QStringList& screenFonts() { return m_listing.screenFonts(); }
    // The installed family that stands for a requested name (FaceListing::installedFamily).
    QString installedFamily(const QString& requested) { return m_listing.installedFamily(requested); }
    // The registered face that bears the name as Windows names it, as bold and italic as asked, else in other
    // styles (the face Qt then makes bold or slanted, as Windows would); none when no registered face bears it.
    std::optional<NamedFace> loadedFace(const QString& name, bool bold, bool italic) const;

    // The font-change notice: everything kept is read again at its next use.
    void forget();
    // Counts the notices, so that what another part keeps about the fonts can tell it is out of date.
    quint64 generation() const { return m_generation; }

    // Font files registered with the program's font table for the run (Qt's application fonts): the program
    // can use their faces until the registration is removed or the run ends. Nothing is copied or installed,
    // and on Linux no other program sees them. Qt announces each change of its font database before these
    // calls return.

    // Registers the fonts of the file at `path`, by that path whatever letters it holds, and returns the
    // registration; -1 when the platform takes no font from the file (not a font, unreadable, missing).
    int addFontFile(const QString& path);
    // The families a registration brought, its file's first face first.
    QStringList fontFileFamilies(int registration) const;
    // The names of the first face of a registration's file (NamedFace); none for no such registration.
    std::optional<NamedFace> fontFileFace(int registration) const;
    // The same for the registration of the file at `path`, the latest of several.
    std::optional<NamedFace> fontFileFace(const QString& path) const;
    // The families a registration brought and the name Windows gives its first face: every name a window
    // may show its faces by.
    QStringList fontFileNames(int registration) const;
    // Removes a registration; false when there is no such registration. Qt gives its number to the next
    // registration.
    bool removeFontFile(int registration);
    // Removes every registration of the run, withheld ones included.
    void removeAllFontFiles();

    // A registration released while a window still shows one of its families: it stays registered, so that
    // its faces stay drawable, but its families leave the screen font list, unless another file gives them.
    void withholdFontFile(int registration);
    // Removes the withheld registrations none of whose families is among those shown.
    void releaseWithheldFontFiles(const QStringList& shown);

private:
    // Tells the listing which families are withheld and which files give them.
    void listWithheld();
    // Tells the listing the named faces of the registrations.
    void listNamed();

    FaceListing m_listing;
    FaceDrawer m_drawer{m_listing};
    QHash<int, QString> m_registered; // the files of the registrations made here, withheld or not
    QHash<int, QString> m_withheld;   // of those, the withheld ones
    QHash<int, NamedFace> m_named;    // the first face of each, by its names
    QHash<int, quint64> m_namedOrder; // when each was registered, Qt giving a removed number again
    quint64 m_registrations = 0;
    quint64 m_generation = 0;
};
