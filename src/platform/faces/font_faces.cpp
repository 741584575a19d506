#include "platform/faces/font_faces.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>

FontFaces::FontFaces(QObject* parent) : QObject(parent)
{
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, &FontFaces::forget);
}

FontFaces::~FontFaces() = default;

void FontFaces::forget()
{
    m_drawer.forget();
    m_listing.forget();
}

int FontFaces::addFontFile(const QString& path)
{
    const int registration = QFontDatabase::addApplicationFont(path);
    if (registration >= 0) {
        m_registered.insert(registration, path);
        listWithheld(); // the file may give a withheld family anew
    }
    return registration;
}

QStringList FontFaces::fontFileFamilies(int registration) const
{
    return QFontDatabase::applicationFontFamilies(registration);
}

bool FontFaces::removeFontFile(int registration)
{
    m_registered.remove(registration);
    if (m_withheld.remove(registration) > 0)
        listWithheld();
    return QFontDatabase::removeApplicationFont(registration);
}

void FontFaces::removeAllFontFiles()
{
    m_registered.clear();
    m_withheld.clear();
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
    for (const int registration : m_withheld.keys()) {
        const QStringList families = fontFileFamilies(registration);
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
