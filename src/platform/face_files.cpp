#include "platform/face_files.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <memory>

namespace {

struct Candidate {
    FaceFile file;
    int distance = 0; // how far from a regular, upright, normal-width face
    QByteArray foundry;
};

// For each family that several foundries make (URW's fonts come as Type 1 and as OpenType files of
// different foundries, for one), the foundry whose face Qt picks among equally near ones: the first
// that Qt's list of families names, as "Family [foundry]", by case-folded family name.
QHash<QString, QByteArray> foundriesQtPrefers()
{
    QHash<QString, QByteArray> first;
    if (!qGuiApp)
        return first;
    for (const QString& name : QFontDatabase::families()) {
        const qsizetype open = name.lastIndexOf(QLatin1String(" ["));
        if (open < 0 || !name.endsWith(u']'))
            continue;
        const QString family = name.left(open).toCaseFolded();
        if (!first.contains(family))
            first.insert(family, name.mid(open + 2, name.size() - open - 3).toUtf8());
    }
    return first;
}

using Listing = QHash<QString, Candidate>; // by case-folded family name

std::optional<Listing>& listing()
{
    static std::optional<Listing> faces;
    return faces;
}

void forgetOnFontChange()
{
    static bool watching = false;
    if (watching || !qGuiApp)
        return;
    watching = true;
    QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { listing().reset(); });
}

// Every scalable face fontconfig knows, system and application fonts alike, each family keeping the
// face nearest to what Qt picks for a family asked by name.
Listing readListing()
{
    Listing faces;
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> all(FcPatternCreate(), &FcPatternDestroy);
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> wanted(
        FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_SCALABLE, FC_FOUNDRY, nullptr),
        &FcObjectSetDestroy);
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(FcFontList(nullptr, all.get(), wanted.get()),
                                                                      &FcFontSetDestroy);
    if (!set)
        return faces;
    const QHash<QString, QByteArray> preferredFoundries = foundriesQtPrefers();
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* face = set->fonts[i];
        FcChar8* file = nullptr;
        FcBool scalable = FcFalse;
        if (FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch || !file || !*file ||
            (FcPatternGetBool(face, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable))
            continue;
        int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
        FcPatternGetInteger(face, FC_INDEX, 0, &index);
        FcPatternGetInteger(face, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(face, FC_SLANT, 0, &slant);
        FcPatternGetInteger(face, FC_WIDTH, 0, &width);
        // Qt asks for weight 400 (fontconfig's 80), upright, normal width; upright counts most.
        const int distance = (slant != FC_SLANT_ROMAN ? 100000 : 0) + std::abs(width - FC_WIDTH_NORMAL) * 100 +
                             std::abs(weight - FC_WEIGHT_REGULAR);
        FcChar8* foundry = nullptr;
        FcPatternGetString(face, FC_FOUNDRY, 0, &foundry);
        const Candidate candidate{{QByteArray(reinterpret_cast<const char*>(file)), index},
                                  distance,
                                  QByteArray(foundry ? reinterpret_cast<const char*>(foundry) : "")};
        FcChar8* family = nullptr;
        for (int n = 0; FcPatternGetString(face, FC_FAMILY, n, &family) == FcResultMatch; ++n) {
            const QString key = QString::fromUtf8(reinterpret_cast<const char*>(family)).toCaseFolded();
            const auto known = faces.constFind(key);
            const auto preferred = preferredFoundries.constFind(key);
            const bool qtsFoundry = preferred != preferredFoundries.constEnd() && *preferred == candidate.foundry &&
                                    known != faces.constEnd() && known->foundry != candidate.foundry;
            if (known == faces.constEnd() || candidate.distance < known->distance ||
                (candidate.distance == known->distance && qtsFoundry))
                faces.insert(key, candidate);
        }
    }
    return faces;
}

} // namespace

std::optional<FaceFile> FaceFileOf(const QString& family)
{
    forgetOnFontChange();
    if (!listing())
        listing() = readListing();
    const QString key = family.toCaseFolded();
    auto found = listing()->constFind(key);
    if (found == listing()->constEnd()) {
        // A name no face bears, such as the aliases "Serif" and "Monospace" in Qt's list: the face
        // fontconfig gives for it, which is the one Qt ends with. Remembered, found or not.
        const auto given = listing()->constFind(FamilyFontconfigGives(family).toCaseFolded());
        found = listing()->insert(key, given != listing()->constEnd() ? *given : Candidate{});
    }
    if (found->file.path.isEmpty())
        return std::nullopt;
    return found->file;
}

QString FamilyFontconfigGives(const QString& family)
{
    const QByteArray name = family.toUtf8();
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
        FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, name.constData(), nullptr), &FcPatternDestroy);
    if (!pattern)
        return {};
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(FcFontMatch(nullptr, pattern.get(), &result),
                                                                        &FcPatternDestroy);
    FcChar8* matched = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &matched) != FcResultMatch || !matched)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(matched));
}
