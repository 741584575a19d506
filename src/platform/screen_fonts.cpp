#include "platform/screen_fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

// The names as the font database delivers them, "Family [foundry]" included.
std::optional<QStringList>& delivered()
{
    static std::optional<QStringList> names;
    return names;
}

std::optional<QStringList>& cache()
{
    static std::optional<QStringList> names;
    return names;
}

// Case-folded requested name to the installed family that stands for it.
QHash<QString, QString>& standIns()
{
    static QHash<QString, QString> families;
    return families;
}

void watchFontDatabase()
{
    static bool watching = false;
    if (watching || !qGuiApp)
        return;
    watching = true;
    QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { NotifyFontChange(); });
}

} // namespace

QString WithoutFoundry(const QString& family)
{
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    QString name = family;
    name.remove(foundry);
    return name;
}

QStringList BuildScreenFontList(const QStringList& delivered)
{
    QStringList names{QStringLiteral("Default")};
    for (const QString& family : delivered) {
        const QString name = WithoutFoundry(family);
        if (name.compare(names.last(), Qt::CaseInsensitive) != 0)
            names.append(name);
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

const QStringList& DeliveredFamilies()
{
    watchFontDatabase();
    if (!delivered())
        delivered() = QFontDatabase::families();
    return *delivered();
}

const QStringList& ScreenFonts()
{
    if (!cache())
        cache() = BuildScreenFontList(DeliveredFamilies());
    return *cache();
}

void NotifyFontChange()
{
    delivered().reset();
    cache().reset();
    standIns().clear();
}

QString InstalledFamily(const QString& requested)
{
    watchFontDatabase();
    QHash<QString, QString>& known = standIns();
    if (known.isEmpty()) {
        for (const QString& family : DeliveredFamilies()) {
            const QString name = WithoutFoundry(family);
            known.insert(name.toCaseFolded(), name);
        }
    }
    const QString key = requested.toCaseFolded();
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;

    QString family = QFontInfo(QGuiApplication::font()).family();
    static const QStringList designFaces{QStringLiteral("segoe ui"), QStringLiteral("tahoma"),
                                         QStringLiteral("ms sans serif"), QStringLiteral("arial")};
    if (designFaces.contains(key)) {
        for (const char* face : {"Liberation Sans", "Arimo", "Nimbus Sans", "DejaVu Sans"}) {
            if (const auto found = known.constFind(QString::fromLatin1(face).toCaseFolded()); found != known.cend()) {
                family = *found;
                break;
            }
        }
    }
    known.insert(key, family);
    return family;
}
