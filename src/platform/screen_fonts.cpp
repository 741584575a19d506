#include "platform/screen_fonts.h"

#include "platform/faces/font_faces.h"

namespace {

FontFaces* applicationFaces = nullptr; // owned by the application object

} // namespace

FontFaces* ApplicationFaces()
{
    return applicationFaces;
}

void SetApplicationFaces(FontFaces* faces)
{
    applicationFaces = faces;
}

const QStringList& ScreenFonts()
{
    static const QStringList none;
    return applicationFaces ? applicationFaces->listing().screenFonts() : none;
}

QString InstalledFamily(const QString& requested)
{
    return applicationFaces ? applicationFaces->listing().installedFamily(requested) : requested;
}

void NotifyFontChange()
{
    if (applicationFaces)
        applicationFaces->forget();
}
