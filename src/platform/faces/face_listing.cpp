#include "platform/faces/face_listing.h"

#include "platform/faces/name_order.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRegularExpression>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <future>
#include <memory>
#include <system_error>

FaceListing::FaceListing() = default;
FaceListing::~FaceListing() = default;

void FaceListing::startReading()
{
    if (m_catalogue || m_readAhead.valid())
        return;
    // fontconfig's configuration loaded here, where the caller's next use of fontconfig would load it
    // too: two threads starting at once each load one, and one is thrown away.
    FcInit();
    try {
        // Only the installed faces: the set of those registered for the run grows on this thread
        // (QFontDatabase::addApplicationFont) and is read here, at the first need. The configuration is held
        // so that its installed set stays as it was read, whatever fontconfig loads meanwhile.
        m_readAhead = std::async(std::launch::async, &FaceCatalogue::readInstalled);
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
    m_catalogue.reset();
    m_givenFaces.clear();
}

std::shared_ptr<const FaceCatalogue> FaceListing::catalogue()
{
    if (!m_catalogue)
        m_catalogue = m_readAhead.valid() ? FaceCatalogue::read(m_readAhead.get()) : FaceCatalogue::read();
    return m_catalogue;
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
    // The names are sorted (SortNames): they are looked up in place, where a table by case-folded name would
    // copy every one of them (megabytes with thousands of families). Names the order takes for the same may
    // differ by more than letter case (characters the collation ignores): each of those is looked at.
    const QStringList& names = installedNames();
    for (auto found = std::lower_bound(names.cbegin(), names.cend(), name, SortsBefore);
         found != names.cend() && SortsEqual(*found, name); ++found) {
        if (found->compare(name, Qt::CaseInsensitive) == 0)
            return &*found;
    }
    return nullptr;
}

QString FaceListing::installedFamily(const QString& requested)
{
    const QString key = requested.toCaseFolded();
    if (const auto known = m_standIns.constFind(key); known != m_standIns.cend())
        return *known;
    if (const QString* installed = installedName(requested)) {
        if (catalogue()->bearsFace(key))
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
    const std::shared_ptr<const FaceCatalogue> faces = catalogue();
    if (const std::optional<FaceFile> own = faces->faceOf(family))
        return own;
    // A name no face bears, such as the aliases "Serif" and "Monospace" in Qt's list: remembered, found or not.
    const QString key = family.toCaseFolded();
    auto given = m_givenFaces.constFind(key);
    if (given == m_givenFaces.cend())
        given = m_givenFaces.insert(key, faces->faceGivenFor(family));
    return *given;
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
    SortNames(names);
    return names;
}

QStringList ScreenFontList(const QStringList& installed, const QStringList& delivered)
{
    // As if "Default" came before the delivered names: those equal to it right after it dropped, and it sorted
    // before any equal to it. The first of the installed names equal to it, where the delivered names begin
    // with one, stands for those dropped.
    const QString name = QStringLiteral("Default");
    QStringList names = installed;
    auto at = std::lower_bound(names.begin(), names.end(), name, SortsBefore);
    if (!delivered.isEmpty() && WithoutFoundry(delivered.first()).compare(name, Qt::CaseInsensitive) == 0)
        at = names.erase(at);
    names.insert(at, name);
    return names;
}

QStringList BuildScreenFontList(const QStringList& delivered)
{
    return ScreenFontList(InstalledNames(delivered), delivered);
}
