#include "platform/faces/face_listing.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRawFont>
#include <QRegularExpression>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>
#include <iterator>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/faces/open_face.h"

namespace {

bool beforeIgnoringCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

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

FaceListing::FaceListing() = default;
FaceListing::~FaceListing() = default;

void FaceListing::startReading()
{
    if (m_files || m_readAhead.valid())
        return;
    // fontconfig's configuration loaded here, where the caller's next use of fontconfig would load it
    // too: two threads starting at once each load one, and one is thrown away.
    FcInit();
    try {
        // Only the installed faces: the set of those registered for the run grows on this thread
        // (QFontDatabase::addApplicationFont) and is read here, at the first need. The configuration is held
        // so that its installed set stays as it was read, whatever fontconfig loads meanwhile.
        m_readAhead = std::async(std::launch::async, [] {
            ReadAhead ahead{Configuration(FcConfigReference(nullptr), &FcConfigDestroy), {}};
            gather(ahead.configuration.get(), FcSetSystem, ahead.gathered);
            return ahead;
        });
    } catch (const std::system_error&) {
        // No thread to be had (the system's limit reached): read at the first need.
    }
}

void FaceListing::forget()
{
    m_readAhead = {}; // once its thread is done: a list read before the change
    ++m_revision;
    m_delivered.reset();
    m_screenFonts.reset();
    m_installed.reset();
    m_standIns.clear();
    m_files.reset();
}

const QStringList& FaceListing::deliveredFamilies()
{
    if (!m_delivered)
        m_delivered = qGuiApp ? QFontDatabase::families() : QStringList();
    return *m_delivered;
}

const QStringList& FaceListing::screenFonts()
{
    if (!m_screenFonts) {
        m_screenFonts = ScreenFontList(installedNames(), deliveredFamilies());
        if (!m_withheld.families.isEmpty())
            m_screenFonts->removeIf([this](const QString& family) { return leftOut(family); });
    }
    return *m_screenFonts;
}

void FaceListing::setWithheld(const Withheld& withheld)
{
    m_withheld = withheld;
    m_screenFonts.reset();
}

bool FaceListing::leftOut(const QString& family) const
{
    const QString key = family.toCaseFolded();
    if (!m_withheld.families.contains(key) || m_withheld.givenAnew.contains(key))
        return false;
    // Another file that fontconfig lists for the family, installed or loaded, keeps it in the list.
    const QByteArray name = family.toUtf8();
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
        FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, name.constData(), nullptr), &FcPatternDestroy);
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> wanted(FcObjectSetBuild(FC_FILE, nullptr),
                                                                             &FcObjectSetDestroy);
    if (!pattern || !wanted)
        return true;
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(FcFontList(nullptr, pattern.get(), wanted.get()),
                                                                      &FcFontSetDestroy);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file &&
            !m_withheld.files.contains(
                QFileInfo(QString::fromUtf8(reinterpret_cast<const char*>(file))).canonicalFilePath()))
            return false;
    }
    return true;
}

const QStringList& FaceListing::installedNames()
{
    if (!m_installed)
        m_installed = InstalledNames(deliveredFamilies());
    return *m_installed;
}

const QString* FaceListing::installedName(const QString& name)
{
    // The names are sorted ignoring case: they are looked up in place, where a table by case-folded name
    // would copy every one of them (megabytes with thousands of families).
    const QStringList& names = installedNames();
    const auto found = std::lower_bound(names.cbegin(), names.cend(), name, beforeIgnoringCase);
    return found != names.cend() && found->compare(name, Qt::CaseInsensitive) == 0 ? &*found : nullptr;
}

QString FaceListing::installedFamily(const QString& requested)
{
    const QString key = requested.toCaseFolded();
    if (const auto known = m_standIns.constFind(key); known != m_standIns.cend())
        return *known;
    if (const QString* installed = installedName(requested)) {
        if (bearsFace(key))
            return *installed;
        // Qt delivers names no face bears: its aliases "Serif", "Sans Serif" and "Monospace". Qt finds
        // the face behind one by comparing every installed family with each candidate in turn, a cost
        // that grows with the square of the number of fonts (seconds with thousands); the family of the face
        // fontconfig gives for the alias is the one Qt ends with.
        const QString given = WithoutFoundry(FamilyFontconfigGives(*installed));
        const QString* givenName = given.compare(*installed, Qt::CaseInsensitive) != 0 ? installedName(given) : nullptr;
        const QString family = givenName ? *givenName : *installed;
        m_standIns.insert(key, family);
        return family;
    }
    for (const NamedFace& face : m_named) {
        if (face.name.compare(requested, Qt::CaseInsensitive) == 0) {
            m_standIns.insert(key, face.name);
            return face.name;
        }
    }

    QString family = QFontInfo(QGuiApplication::font()).family();
    static const QStringList designFaces{QStringLiteral("segoe ui"), QStringLiteral("tahoma"),
                                         QStringLiteral("ms sans serif"), QStringLiteral("arial")};
    if (designFaces.contains(key)) {
        for (const char* face : {"Liberation Sans", "Arimo", "Nimbus Sans", "DejaVu Sans"}) {
            if (const QString* found = installedName(QString::fromLatin1(face))) {
                family = *found;
                break;
            }
        }
    }
    m_standIns.insert(key, family);
    return family;
}

// Every scalable face fontconfig knows, system and application fonts alike, each family keeping the face
// nearest to what Qt picks for a family asked by name: for each family, the first of its nearest faces in
// fontconfig's order, and for the families where several are equally near, all of those, in that order.
// Reads nothing of Qt's: it may run on any thread.
void FaceListing::gather(FcConfig* configuration, FcSetName which, Gathered& gathered)
{
    // The few foundries and styles there are, each held once, shared by the faces that bear them.
    QSet<QByteArray> foundries;
    QSet<QString> styles;
    const auto shared = [](auto& kept, const auto& value) { return *kept.insert(value); };
    forEveryFace(configuration, which, [&](FcPattern* face) {
        FcChar8* file = nullptr;
        FcBool scalable = FcFalse;
        if (FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch || !file || !*file ||
            (FcPatternGetBool(face, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable))
            return;
        int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
        FcPatternGetInteger(face, FC_INDEX, 0, &index);
        FcPatternGetInteger(face, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(face, FC_SLANT, 0, &slant);
        FcPatternGetInteger(face, FC_WIDTH, 0, &width);
        // Qt asks for a normal weight (400), upright, at normal width, and takes the face nearest by its
        // own measure: a slant counts most, then each percent of width and each tenth of the weight
        // alike.
        const int distance = (slant != FC_SLANT_ROMAN ? 0x1000 : 0) + std::abs(width - FC_WIDTH_NORMAL) +
                             std::abs(qtWeightOf(weight) - 400) / 10;
        FcChar8* style = nullptr;
        FcPatternGetString(face, FC_STYLE, 0, &style);
        FcChar8* foundry = nullptr;
        FcPatternGetString(face, FC_FOUNDRY, 0, &foundry);
        FcChar8* format = nullptr;
        FcPatternGetString(face, FC_FONTFORMAT, 0, &format);
        const Candidate candidate{{QByteArray(reinterpret_cast<const char*>(file)), index},
                                  distance,
                                  shared(foundries, QByteArray(foundry ? reinterpret_cast<const char*>(foundry) : "")),
                                  shared(styles, QString::fromUtf8(style ? reinterpret_cast<const char*>(style) : "")),
                                  false,
                                  format && std::strcmp(reinterpret_cast<const char*>(format), "Type 1") == 0};
        FcChar8* family = nullptr;
        for (int n = 0; FcPatternGetString(face, FC_FAMILY, n, &family) == FcResultMatch; ++n) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(family));
            const QString key = name.toCaseFolded();
            const auto known = gathered.nearest.constFind(key);
            if (known == gathered.nearest.constEnd() || candidate.distance < known->distance) {
                gathered.nearest.insert(key, candidate);
                gathered.ties.remove(key);
            } else if (candidate.distance == known->distance) {
                QList<Tied>& tied = gathered.ties[key];
                if (tied.isEmpty())
                    tied.append({name, *known});
                tied.append({name, candidate});
            }
        }
    });
}

std::optional<FaceListing::Candidate> FaceListing::faceQtDraws(const QList<Tied>& faces)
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

FaceListing::Files FaceListing::readFiles()
{
    const Configuration configuration(FcConfigReference(nullptr), &FcConfigDestroy);
    Gathered gathered;
    if (m_readAhead.valid()) {
        ReadAhead ahead = m_readAhead.get();
        if (ahead.configuration.get() == configuration.get())
            gathered = std::move(ahead.gathered);
    }
    if (gathered.nearest.isEmpty())
        gather(configuration.get(), FcSetSystem, gathered);
    gather(configuration.get(), FcSetApplication, gathered);
    // Between faces equally near, the one Qt draws: Qt's order among a family's foundries, styles and
    // registrations is its own, and changes between its versions.
    for (auto family = gathered.ties.cbegin(); family != gathered.ties.cend(); ++family)
        gathered.nearest.insert(family.key(), faceQtDraws(*family).value_or(family->first().face));
    return std::move(gathered.nearest);
}

void FaceListing::setNamedFaces(const QList<NamedFace>& faces)
{
    m_named = faces;
    ++m_revision;
    m_standIns.clear();
}

std::optional<NamedFace> FaceListing::namedFace(const QString& name, bool bold, bool italic) const
{
    for (auto face = m_named.crbegin(); face != m_named.crend(); ++face) {
        if (face->bold == bold && face->italic == italic && face->name.compare(name, Qt::CaseInsensitive) == 0)
            return *face;
    }
    return std::nullopt;
}

std::optional<FaceFile> FaceListing::faceFileOf(const QString& family)
{
    if (const std::optional<NamedFace> named = namedFace(family, false, false))
        return named->file;
    Files& all = files();
    const QString key = family.toCaseFolded();
    auto found = all.constFind(key);
    if (found == all.constEnd()) {
        // A name no face bears, such as the aliases "Serif" and "Monospace" in Qt's list: the face
        // fontconfig gives for it, which is the one Qt ends with. Remembered, found or not.
        const auto given = all.constFind(FamilyFontconfigGives(family).toCaseFolded());
        Candidate standIn = given != all.constEnd() ? *given : Candidate{};
        standIn.givenForAlias = true;
        found = all.insert(key, standIn);
    }
    if (found->file.path.isEmpty())
        return std::nullopt;
    return found->file;
}

bool FaceListing::bearsFace(const QString& key)
{
    const Files& all = files();
    const auto found = all.constFind(key);
    return found != all.constEnd() && !found->givenForAlias;
}

FaceListing::Files& FaceListing::files()
{
    if (!m_files)
        m_files = readFiles();
    return *m_files;
}

QString WithoutFoundry(const QString& family)
{
    // Most names bear no foundry: they are given back as they are, without the expression, which
    // costs tens of milliseconds over ten thousand families.
    if (!family.endsWith(u']'))
        return family;
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    QString name = family;
    name.remove(foundry);
    return name;
}

QStringList InstalledNames(const QStringList& delivered)
{
    QStringList names;
    names.reserve(delivered.size());
    for (const QString& family : delivered) {
        const QString name = WithoutFoundry(family);
        if (names.isEmpty() || name.compare(names.last(), Qt::CaseInsensitive) != 0)
            names.append(name);
    }
    // Qt delivers its families in this order already: they are sorted again only where they are not, since
    // sorting thousands of names ignoring case is a noticeable part of the start.
    if (!std::is_sorted(names.begin(), names.end(), beforeIgnoringCase))
        std::stable_sort(names.begin(), names.end(), beforeIgnoringCase);
    return names;
}

QStringList ScreenFontList(const QStringList& installed, const QStringList& delivered)
{
    // As if "Default" came before the delivered names: those equal to it right after it dropped, and it sorted
    // before any equal to it. The first of the installed names equal to it, where the delivered names begin
    // with one, stands for those dropped.
    const QString name = QStringLiteral("Default");
    QStringList names = installed;
    auto at = std::lower_bound(names.begin(), names.end(), name, beforeIgnoringCase);
    if (!delivered.isEmpty() && WithoutFoundry(delivered.first()).compare(name, Qt::CaseInsensitive) == 0)
        at = names.erase(at);
    names.insert(at, name);
    return names;
}

QStringList BuildScreenFontList(const QStringList& delivered)
{
    return ScreenFontList(InstalledNames(delivered), delivered);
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
