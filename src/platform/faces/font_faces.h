#pragma once

#include <QObject>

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

    // The font-change notice: everything kept is read again at its next use.
    void forget();

private:
    FaceListing m_listing;
    FaceDrawer m_drawer{m_listing};
};
