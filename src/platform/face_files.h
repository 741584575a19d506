#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Where a family's regular face is: the font file fontconfig lists for it and the face's index in a
// collection. Read from one listing of fontconfig, made at first use and made again after a change of
// the fonts (Qt's notice, the application fonts of a search included).
struct FaceFile {
    QByteArray path;
    int index = 0;
};

// The face Qt shows for the family at its regular weight, upright and at normal width; none when
// fontconfig lists no scalable face of that family.
std::optional<FaceFile> FaceFileOf(const QString& family);

// The family of the face fontconfig gives for a family name, aliases such as "Sans Serif" included;
// empty when it gives none.
QString FamilyFontconfigGives(const QString& family);
