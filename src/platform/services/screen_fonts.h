#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "platform/services/font_styles.h"

class FontFaces;

// The application's font faces: made by the application object before the windows, and gone with it.
// Null while there is none.
FontFaces* ApplicationFaces();
void SetApplicationFaces(FontFaces* faces);

// The family names available on the screen: "Default" first, then every family the font database
// delivers, a name equal (ignoring case) to the one added just before it dropped, sorted ignoring
// case. Built on first use and kept until a font-change notice.
const QStringList& ScreenFonts();

// The installed family that stands for a requested one (FaceListing::installedFamily); the name itself
// while the application has no font faces.
QString InstalledFamily(const QString& requested);

// The font-change notice: the screen font list, the stand-ins and the drawn names are made again at
// their next use. Qt's own notice of a change in its font database does the same.
void NotifyFontChange();

// Font files registered for the run, through the application's font faces (FontFaces): -1 when the file
// gives no font.
int AddFontFile(const QString& path);
QStringList FontFileFamilies(int registration);
// The families a registration brought and the name Windows gives its file's first face.
QStringList FontFileNames(int registration);
// The first face of a registered file as Windows names it: the legacy family of its name table ("DejaVu
// Sans Light" for DejaVu Sans ExtraLight) and its styles; that of the file at a path, regular when no
// registration has that file. The face shows by that name and styles (ApplyFace).
struct TFontFileFace {
    QString name;
    TFontStyles style;
};
std::optional<TFontFileFace> FontFileFace(int registration);
TFontStyles FontFileStyle(const QString& path);
// The registered face that bears the name and styles, by the family and style name Qt knows it by.
struct TLoadedFace {
    QString family;
    QString styleName;
};
std::optional<TLoadedFace> LoadedFace(const QString& name, const TFontStyles& style);
bool RemoveFontFile(int registration);
void RemoveAllFontFiles();
// A released registration whose faces a window still shows stays drawable, out of the screen font list,
// until ReleaseWithheldFontFiles() finds none of its families among those shown.
void WithholdFontFile(int registration);
void ReleaseWithheldFontFiles(const QStringList& shown);
