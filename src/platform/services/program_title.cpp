/*
 * Derives a title from an executable's file name; ProgramTitle() applies the rule to the running
 * program's own path.
 */
#include "platform/services/program_title.h"

#include <QCoreApplication>
#include <QFileInfo>

QString ProgramTitleFromPath(const QString& executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // A name that begins with a full stop becomes empty.
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString ProgramTitle()
{
    return ProgramTitleFromPath(QCoreApplication::applicationFilePath());
}
