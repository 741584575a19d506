#include "platform/faces/face_catalogue.h"

#include <QFont>
#include <QRawFont>
#include <QSet>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/faces/open_face.h"

namespace {

// A fontconfig weight on Qt's scale (100 to 1000): each of fontconfig's named weights is Qt's weight of
// that name, and weights between them lie in proportion.
int qtWeightOf(int weight)
{
    static constexpr std::pair<int, int> kNamed[] = {
        {FC_WEIGHT_THIN, 100},   {FC_WEIGHT_EXTRALIGHT, 200},  {FC_WEIGHT_LIGHT, 300}, {FC_WEIGHT_REGULAR, 400},
        {FC_WEIGHT_MEDIUM, 500}, {FC_WEIGHT_DEMIBOLD, 600},    {FC_WEIGHT_BOLD, 700},  {FC_WEIGHT_EXTRABOLD, 800},
        {FC_WEIGHT_BLACK, 900},  {FC_WEIGHT_EXTRABLACK, 1000},
    };
    if (weight <= kNamed[0].first)
        return kNamed[0].second;
    for (std::size_t i = 1; i < std::size(kNamed); ++i) {
        const auto [fc, qt] = kNamed[i];
        const auto [lowerFc, lowerQt] = kNamed[i - 1];
        if (weight <= fc)
            return lowerQt + (weight - lowerFc) * (qt - lowerQt) / (fc - lowerFc);
    }
    return kNamed[std::size(kNamed) - 1].second;
}

// The faces of one of a configuration's sets, in fontconfig's order, read in place: FcFontList would copy
// each face's values, some 150,000 small blocks at 10,000 families, freed again at once.
template <typename Visit> void forEveryFace(FcConfig* configuration, FcSetName which, Visit visit)
{
    const FcFontSet* set = configuration ? FcConfigGetFonts(configuration, which) : nullptr;
    for (int i = 0; set && i < set->nfont; ++i)
        visit(set->fonts[i]);
}

} // namespace

FaceCatalogue::FaceCatalogue(Configuration configuration, QHash<QString, Candidate> nearest)
    : m_configuration(std::move(configuration)), m_nearest(std::move(nearest))
{
}

FaceCatalogue::Installed FaceCatalogue::readInstalled()
{
    Installed installed{Configuration(FcConfigReference(nullptr), &FcConfigDestroy), {}};
    gather(installed.configuration.get(), FcSetSystem, installed.gathered);
    return installed;
}

std::shared_ptr<const FaceCatalogue> FaceCatalogue::read(Installed installed)
{
    Configuration configuration(FcConfigReference(nullptr), &FcConfigDestroy);
    Gathered gathered;
    if (installed.configuration && installed.configuration.get() == configuration.get())
        gathered = std::move(installed.gathered);
    else
        gather(configuration.get(), FcSetSystem, gathered);
    // The set registered for the run grows on Qt's thread (QFontDatabase::addApplicationFont): read here.
    gather(configuration.get(), FcSetApplication, gathered);
    // Between faces equally near, the one Qt draws: Qt's order among a family's foundries, styles and
    // registrations is its own, and changes between its versions.
    for (auto family = gathered.ties.cbegin(); family != gathered.ties.cend(); ++family)
        gathered.nearest.insert(family.key(), faceQtDraws(*family).value_or(family->first().face));
    // Faces of one style name may be the one Qt draws however far from a regular face they are.
    const QHash<QString, QList<Tied>> sharing = facesOf(configuration.get(), gathered.sharedStyles);
    for (auto family = sharing.cbegin(); family != sharing.cend(); ++family) {
        if (const std::optional<Candidate> qts = faceQtDraws(*family))
            gathered.nearest.insert(family.key(), *qts);
    }
    return std::shared_ptr<const FaceCatalogue>(
        new FaceCatalogue(std::move(configuration), std::move(gathered.nearest)));
}

std::shared_ptr<const FaceCatalogue> FaceCatalogue::read()
{
    return read(Installed{});
}

bool FaceCatalogue::isCurrent() const
{
    const Configuration current(FcConfigReference(nullptr), &FcConfigDestroy);
    return current.get() == m_configuration.get();
}

std::optional<FaceFile> FaceCatalogue::faceOf(const QString& family) const
{
    const auto found = m_nearest.constFind(family.toCaseFolded());
    return found != m_nearest.cend() ? std::optional(found->file) : std::nullopt;
}

std::optional<FaceFile> FaceCatalogue::faceGivenFor(const QString& name) const
{
    if (const std::optional<FaceFile> own = faceOf(name))
        return own;
    return faceOf(FamilyFontconfigGives(name, m_configuration.get()));
}

std::optional<FaceCatalogue::Candidate> FaceCatalogue::candidateOf(FcPattern* face)
{
    FcChar8* file = nullptr;
    FcBool scalable = FcFalse;
    if (FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch || !file || !*file ||
        (FcPatternGetBool(face, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable))
        return std::nullopt;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
    FcPatternGetInteger(face, FC_INDEX, 0, &index);
    FcPatternGetInteger(face, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(face, FC_SLANT, 0, &slant);
    FcPatternGetInteger(face, FC_WIDTH, 0, &width);
    // Qt asks for a normal weight (400), upright, at normal width, and takes the face nearest by its own measure:
    // a slant counts most, then each percent of width and each tenth of the weight alike.
    const int distance = (slant != FC_SLANT_ROMAN ? 0x1000 : 0) + std::abs(width - FC_WIDTH_NORMAL) +
                         std::abs(qtWeightOf(weight) - 400) / 10;
    FcChar8* format = nullptr;
    FcPatternGetString(face, FC_FONTFORMAT, 0, &format);
    FcChar8* style = nullptr;
    FcPatternGetString(face, FC_STYLE, 0, &style);
    return Candidate{{QByteArray(reinterpret_cast<const char*>(file)), index},
                     distance,
                     format && std::strcmp(reinterpret_cast<const char*>(format), "Type 1") == 0,
                     quint32(qHash(QByteArrayView(style ? reinterpret_cast<const char*>(style) : "")))};
}

// Every scalable face of the set, each family keeping the face nearest to what Qt picks for a family asked by
// name: for each family, the first of its nearest faces in fontconfig's order, and for the families where
// several are equally near, all of those, in that order. Reads nothing of Qt's: it may run on any thread.
void FaceCatalogue::gather(FcConfig* configuration, FcSetName which, Gathered& gathered)
{
    forEveryFace(configuration, which, [&](FcPattern* face) {
        const std::optional<Candidate> candidate = candidateOf(face);
        if (!candidate)
            return;
        FcChar8* family = nullptr;
        for (int n = 0; FcPatternGetString(face, FC_FAMILY, n, &family) == FcResultMatch; ++n) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(family));
            const QString key = name.toCaseFolded();
            const auto known = gathered.nearest.constFind(key);
            // Faces of one style equally near are a tie (below); of one style at other weights, Qt's to tell.
            if (known != gathered.nearest.constEnd() && known->styleSum == candidate->styleSum &&
                known->distance != candidate->distance)
                gathered.sharedStyles.insert(key);
            if (known == gathered.nearest.constEnd() || candidate->distance < known->distance) {
                gathered.nearest.insert(key, *candidate);
                gathered.ties.remove(key);
            } else if (candidate->distance == known->distance) {
                QList<Tied>& tied = gathered.ties[key];
                if (tied.isEmpty())
                    tied.append({name, *known});
                tied.append({name, *candidate});
            }
        }
    });
}

QHash<QString, QList<FaceCatalogue::Tied>> FaceCatalogue::facesOf(FcConfig* configuration,
                                                                  const QSet<QString>& families)
{
    QHash<QString, QList<Tied>> faces;
    if (families.isEmpty())
        return faces;
    for (const FcSetName which : {FcSetSystem, FcSetApplication}) {
        forEveryFace(configuration, which, [&](FcPattern* face) {
            const std::optional<Candidate> candidate = candidateOf(face);
            FcChar8* family = nullptr;
            for (int n = 0; candidate && FcPatternGetString(face, FC_FAMILY, n, &family) == FcResultMatch; ++n) {
                const QString name = QString::fromUtf8(reinterpret_cast<const char*>(family));
                if (const QString key = name.toCaseFolded(); families.contains(key))
                    faces[key].append({name, *candidate});
            }
        });
    }
    return faces;
}

std::optional<FaceCatalogue::Candidate> FaceCatalogue::faceQtDraws(const QList<Tied>& faces)
{
    // The faces' `head` tables, Type 1 faces (which have none, and are slow to open) known to have none without
    // opening them; Qt's face tells its own, an empty one for a Type 1 face. Where the tables cannot tell the
    // faces apart (the same file twice, two Type 1 faces), Qt is not asked, which would load a font of its own
    // for the family: such faces draw alike.
    const FreeTypeLibrary library;
    QList<QByteArray> heads;
    for (const Tied& face : faces) {
        const OpenFacePtr open = face.face.type1 ? nullptr : OpenFaceFile(library, face.face.file);
        heads.append(open ? TableOf(*open, "head") : QByteArray());
    }
    if (QSet<QByteArray>(heads.cbegin(), heads.cend()).size() < 2)
        return std::nullopt;
    QFont font(faces.first().name);
    font.setStyleStrategy(QFont::NoFontMerging);
    const QByteArray qts = QRawFont::fromFont(font).fontTable("head");
    if (heads.count(qts) != 1)
        return std::nullopt;
    return faces[heads.indexOf(qts)].face;
}

QString FamilyFontconfigGives(const QString& family, FcConfig* configuration)
{
    const QByteArray name = family.toUtf8();
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
        FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, name.constData(), nullptr), &FcPatternDestroy);
    if (!pattern)
        return {};
    FcConfigSubstitute(configuration, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
        FcFontMatch(configuration, pattern.get(), &result), &FcPatternDestroy);
    FcChar8* matched = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &matched) != FcResultMatch || !matched)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(matched));
}
