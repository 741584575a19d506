/*
 * Offers plain functions over one shared FontFaces object, reached through a pointer that
 * SetApplicationFaces() sets. The functions that forward to it test the pointer first and have an
 * answer for null: an empty list, the name as given, -1, false, no value or nothing done. The
 * object is not owned here, so the pointer must be set to null before the object is deleted.
 */
#include "platform/services/screen_fonts.h"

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
    // Static because a reference is returned: a local list would be gone by then.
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
    return applicationFaces ? applicationFaces->addFontFile(path) : -1;
}

QStringList FontFileFamilies(int registration)
{
    return applicationFaces ? applicationFaces->fontFileFamilies(registration) : QStringList();
}

QStringList FontFileNames(int registration)
{
    return applicationFaces ? applicationFaces->fontFileNames(registration) : QStringList();
}

std::optional<TFontFileFace> FontFileFace(int registration)
{
    if (!applicationFaces)
        return std::nullopt;
    const std::optional<NamedFace> face = applicationFaces->fontFileFace(registration);
    if (!face)
        return std::nullopt;
    return TFontFileFace{face->name, {face->bold, face->italic}};
}

TFontStyles FontFileStyle(const QString& path)
{
    if (!applicationFaces)
        return {};
    // Looked up by path here, by registration number in FontFileFace(); no match gives regular,
    // both flags false.
    const std::optional<NamedFace> face = applicationFaces->fontFileFace(path);
    return face ? TFontStyles{face->bold, face->italic} : TFontStyles{};
}

std::optional<TLoadedFace> LoadedFace(const QString& name, const TFontStyles& style)
{
    if (!applicationFaces)
        return std::nullopt;
    // A face of that name in other styles is the face Qt makes bold or slanted, as Windows would.
    const FaceListing& listing = applicationFaces->listing();
    // The exact styles come first; the loop below matters only when they are not found.
    std::optional<NamedFace> face = listing.namedFace(name, style.bold, style.italic);
    // The order decides, as the first face found is kept. Asked for bold italic with only bold and
    // italic registered, the loop misses regular, then takes bold and skips the rest.
    for (const auto& [bold, italic] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        if (!face)
            face = listing.namedFace(name, bold, italic);
    }
    if (!face)
        return std::nullopt;
    return TLoadedFace{face->family, face->style};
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
