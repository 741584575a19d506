/*
 * Registers font files with Qt for the run and keeps, by registration number, the path, the names
 * of the first face and the order of arrival. Each change to these tables is passed on whole:
 * listNamed and listWithheld rebuild their lists from the tables and hand them to the listing,
 * which loadedFace then asks. A withheld registration stays in the table of registered files and
 * is also entered among the withheld, until releaseWithheldFontFiles finds none of its names
 * shown. Qt's change notice leads to forget, which leaves these tables alone.
 */
#include "platform/faces/font_faces.h"

#include "platform/faces/open_face.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>
#include <utility>

FontFaces::FontFaces(QObject* parent) : QObject(parent)
{
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, &FontFaces::forget);
}

FontFaces::~FontFaces() = default;

void FontFaces::forget()
{
    ++m_generation;
    m_drawer.forget();
    m_listing.forget();
}

std::optional<NamedFace> FontFaces::loadedFace(const QString& name, bool bold, bool italic) const
{
    std::optional<NamedFace> face = m_listing.namedFace(name, bold, italic);
    // The style asked for has been tried already; the loop fills in only while nothing is found,
    // so the order decides. With a regular and a bold face registered, a request for bold italic
    // gets the regular one.
    for (const auto& [otherBold, otherItalic] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        if (!face)
            face = m_listing.namedFace(name, otherBold, otherItalic);
    }
    return face;
}

int FontFaces::addFontFile(const QString& path)
{
    // Qt's notice, and with it forget, comes during this call, before the tables below know the
    // registration.
    const int registration = QFontDatabase::addApplicationFont(path);
    if (registration >= 0) {
        m_registered.insert(registration, path);
        const FreeTypeLibrary library;
        const FaceFile file{QFile::encodeName(path), 0};
        // A file that Qt takes but that does not open here stays registered, only without names:
        // fontFileFace then gives none for it.
        if (const OpenFacePtr face = OpenFaceFile(library, file)) {
            NamedFace named = NamesOf(*face, file);
            // FreeType gives a question mark for each letter beyond ASCII: the family is the one Qt registered
            // the first face by, and a style so spoilt is none, Qt then matching the face by weight and slant.
            if (const QStringList families = QFontDatabase::applicationFontFamilies(registration);
                !families.isEmpty() && named.family.contains(u'?'))
                named.family = families.first();
            if (named.style.contains(u'?'))
                named.style.clear();
            m_named.insert(registration, named);
        }
        // Qt's numbers do not tell age. With files 0 and 1 registered (orders 1 and 2), removing 0
        // and adding another may give 0 again, now with order 3, so it counts as the later one.
        m_namedOrder.insert(registration, ++m_registrations);
        listNamed();
        listWithheld(); // the file may give a withheld family anew
    }
    return registration;
}

QStringList FontFaces::fontFileFamilies(int registration) const
{
    return QFontDatabase::applicationFontFamilies(registration);
}

std::optional<NamedFace> FontFaces::fontFileFace(int registration) const
{
    const auto found = m_named.constFind(registration);
    return found != m_named.cend() ? std::optional(*found) : std::nullopt;
}

std::optional<NamedFace> FontFaces::fontFileFace(const QString& path) const
{
    std::optional<NamedFace> latest;
    // Orders start at 1, so the first match always replaces this 0.
    quint64 latestOrder = 0;
    for (auto registered = m_registered.cbegin(); registered != m_registered.cend(); ++registered) {
        const quint64 order = m_namedOrder.value(registered.key());
        if (registered.value() == path && m_named.contains(registered.key()) && order >= latestOrder) {
            latest = m_named.value(registered.key());
            latestOrder = order;
        }
    }
    return latest;
}

QStringList FontFaces::fontFileNames(int registration) const
{
    QStringList names = fontFileFamilies(registration);
    if (const std::optional<NamedFace> face = fontFileFace(registration);
        face && !names.contains(face->name, Qt::CaseInsensitive))
        names.append(face->name);
    return names;
}

void FontFaces::listNamed()
{
    // In the order of registration, so that the last registered of several faces of one name wins.
    QList<std::pair<quint64, NamedFace>> inOrder;
    // A QHash is walked in no particular order, hence the sort.
    for (auto named = m_named.cbegin(); named != m_named.cend(); ++named)
        inOrder.append({m_namedOrder.value(named.key()), named.value()});
    std::sort(inOrder.begin(), inOrder.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<NamedFace> faces;
    for (const auto& [order, face] : inOrder)
        faces.append(face);
    m_listing.setNamedFaces(faces);
}

bool FontFaces::removeFontFile(int registration)
{
    // The tables are cleared before Qt is told, so whatever runs on its notice no longer finds the
    // registration here.
    m_registered.remove(registration);
    m_namedOrder.remove(registration);
    if (m_named.remove(registration) > 0)
        listNamed();
    if (m_withheld.remove(registration) > 0)
        listWithheld();
    return QFontDatabase::removeApplicationFont(registration);
}

void FontFaces::removeAllFontFiles()
{
    m_registered.clear();
    m_withheld.clear();
    m_named.clear();
    m_namedOrder.clear();
    listNamed();
    listWithheld();
    QFontDatabase::removeAllApplicationFonts();
}

void FontFaces::withholdFontFile(int registration)
{
    if (!m_registered.contains(registration))
        return;
    m_withheld.insert(registration, m_registered.value(registration));
    listWithheld();
}

void FontFaces::releaseWithheldFontFiles(const QStringList& shown)
{
    // keys() returns a copy, so removeFontFile may take entries out of m_withheld during the loop.
    for (const int registration : m_withheld.keys()) {
        const QStringList families = fontFileNames(registration);
        const bool stillShown = std::any_of(shown.begin(), shown.end(), [&](const QString& family) {
            return families.contains(family, Qt::CaseInsensitive);
        });
        if (!stillShown)
            removeFontFile(registration);
    }
}

void FontFaces::listWithheld()
{
    FaceListing::Withheld withheld;
    // A family given by both a withheld and another file lands in both sets, case-folded so that
    // "Foo" and "foo" meet; the listing is handed both.
    for (auto registration = m_registered.cbegin(); registration != m_registered.cend(); ++registration) {
        for (const QString& family : fontFileFamilies(registration.key())) {
            if (m_withheld.contains(registration.key()))
                withheld.families.insert(family.toCaseFolded());
            else
                withheld.givenAnew.insert(family.toCaseFolded());
        }
    }
    for (const QString& file : m_withheld)
        withheld.files.insert(QFileInfo(file).canonicalFilePath());
    m_listing.setWithheld(withheld);
}
