/*
 * Free functions that forward to the single FontFaces object registered through
 * SetApplicationFaces, so callers need not hold it. While none is registered, queries give neutral
 * answers and the other calls do nothing. The pointer is borrowed: the application object sets it
 * while starting and clears it in its destructor, before the object it owns goes away.
 */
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
    // Static because the function returns a reference: a temporary empty list would be gone before
    // the caller read it.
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

int AddFontFile(const QString& path)
{
    // Without a registered object the answer is -1, as QFontDatabase answers for a font it cannot
    // load.
    return applicationFaces ? applicationFaces->addFontFile(path) : -1;
}

QStringList FontFileFamilies(int registration)
{
    return applicationFaces ? applicationFaces->fontFileFamilies(registration) : QStringList();
}

bool RemoveFontFile(int registration)
{
    return applicationFaces && applicationFaces->removeFontFile(registration);
}

void RemoveAllFontFiles()
{
    if (applicationFaces)
        applicationFaces->removeAllFontFiles();
}

void WithholdFontFile(int registration)
{
    if (applicationFaces)
        applicationFaces->withholdFontFile(registration);
}

void ReleaseWithheldFontFiles(const QStringList& shown)
{
    if (applicationFaces)
        applicationFaces->releaseWithheldFontFiles(shown);
}
