#include "platform/screen_fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

std::optional<QStringList>& cache()
{
    static std::optional<QStringList> names;
    return names;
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

const QStringList& ScreenFonts()
{
    watchFontDatabase();
    if (!cache())
        cache() = BuildScreenFontList(QFontDatabase::families());
    return *cache();
}

void NotifyFontChange()
{
    cache().reset();
}
