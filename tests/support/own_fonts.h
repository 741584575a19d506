#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <fontconfig/fontconfig.h>

#include <memory>

#include "support/test_program.h"

namespace testsupport {

using FontconfigConfig = std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)>;

// A fontconfig configuration of its own, over a folder holding the given test fonts, with its caches in the
// folder too, already written: a configuration made from it reads them mapped from the files, as fontconfig
// reads the caches of the installed fonts.
class OwnFonts {
public:
    explicit OwnFonts(const QStringList& fonts)
    {
        QDir(m_dir.path()).mkdir(QStringLiteral("fonts"));
        for (const QString& font : fonts)
            QFile::copy(testFontsFolder() + QLatin1Char('/') + font, m_dir.filePath(QStringLiteral("fonts/") + font));
        QFile conf(m_dir.filePath(QStringLiteral("fonts.conf")));
        conf.open(QIODevice::WriteOnly);
        conf.write(QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig><dir>%1</dir><cachedir>%2</cachedir>"
                                  "</fontconfig>\n")
                       .arg(m_dir.filePath(QStringLiteral("fonts")), m_dir.filePath(QStringLiteral("cache")))
                       .toUtf8());
        conf.close();
        make(); // writes the caches
    }

    // The folder the fonts lie in.
    QString folder() const { return m_dir.filePath(QStringLiteral("fonts")); }

    // A new configuration of those fonts; null when fontconfig cannot make it.
    FontconfigConfig make() const
    {
        FontconfigConfig config(FcConfigCreate(), &FcConfigDestroy);
        const QByteArray file = QFile::encodeName(m_dir.filePath(QStringLiteral("fonts.conf")));
        if (!config ||
            !FcConfigParseAndLoad(config.get(), reinterpret_cast<const FcChar8*>(file.constData()), FcTrue) ||
            !FcConfigBuildFonts(config.get()))
            return FontconfigConfig(nullptr, &FcConfigDestroy);
        return config;
    }

private:
    QTemporaryDir m_dir;
};

// Makes `config` fontconfig's current configuration, held by fontconfig alone.
inline void makeCurrent(FontconfigConfig config)
{
    ASSERT_TRUE(config);
    ASSERT_TRUE(FcConfigSetCurrent(config.get()));
}

} // namespace testsupport
