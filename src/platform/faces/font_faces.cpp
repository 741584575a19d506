#include "platform/faces/font_faces.h"

#include <QGuiApplication>

FontFaces::FontFaces(QObject* parent) : QObject(parent)
{
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, &FontFaces::forget);
}

FontFaces::~FontFaces() = default;

void FontFaces::forget()
{
    m_drawer.forget();
    m_listing.forget();
}
