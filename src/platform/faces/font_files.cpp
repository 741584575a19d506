/*
 * Passes each call straight to Qt's font database and keeps no record of its own of the
 * registrations.
 */
#include "platform/faces/font_files.h"

#include <QFontDatabase>

int AddFontFile(const QString& path)
{
    return QFontDatabase::addApplicationFont(path);
}

QStringList FontFileFamilies(int registration)
{
    return QFontDatabase::applicationFontFamilies(registration);
}

bool RemoveFontFile(int registration)
{
    return QFontDatabase::removeApplicationFont(registration);
}
