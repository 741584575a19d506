#pragma once

#include <QStringList>

// The family names available on the screen: "Default" first, then every family the font database
// delivers, a name equal (ignoring case) to the one added just before it dropped, sorted ignoring
// case. Built on first use and kept until a font-change notice.
const QStringList& ScreenFonts();

// The family names as the font database delivers them, a family of several foundries once per
// foundry; kept until a font-change notice.
const QStringList& DeliveredFamilies();

// Qt tells apart a family offered by several foundries as "Family [foundry]"; the list names the
// family once, and Qt picks the foundry when the name is asked for.
QString WithoutFoundry(const QString& family);

// Builds the list from the names as the font database delivers them.
QStringList BuildScreenFontList(const QStringList& delivered);

// The font-change notice: the screen font list is built again at its next use. Qt's own notice of
// a change in its font database does the same.
void NotifyFontChange();

// The installed family that stands for a requested one: the family itself when it is installed; for
// the faces the windows were designed with ("Segoe UI", "Tahoma", "MS Sans Serif", "Arial"), the
// first installed face of similar width; for any other name ("Default" among them), the application's
// default face. Qt itself answers a missing family by comparing every installed family with every
// other, which at thousands of families costs a tenth of a second each time.
QString InstalledFamily(const QString& requested);
