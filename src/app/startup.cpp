/*
 * Settles what must be known before the window exists: whether the run only prints text, which
 * platform Qt loads, and which font files to open. The calls have an order: main scans the raw
 * arguments first, because answerCommandLine builds its own QCoreApplication and a process holds
 * one at a time. The platform choice must come before the graphical application is built, which is
 * when Qt reads QT_QPA_PLATFORM. Both parsing functions build the same CommandLine, so the help
 * text and the accepted options agree.
 */
#include "app/startup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QUrl>

#include <cstdio>
#include <cstring>

#include "platform/services/application.h"

std::optional<QByteArray> windowSystemFor(const QProcessEnvironment& environment)
{
    // A variable set to nothing counts as unset here, since value() gives an empty string for
    // both.
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return std::nullopt;
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
                         environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland");
    const bool xwayland = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    // Both are needed: without DISPLAY, xcb would have no X server to reach.
    // WAYLAND_DISPLAY=wayland-0 with DISPLAY=:0 gives "xcb"; DISPLAY=:0 alone, in an X session,
    // leaves the choice to Qt.
    if (wayland && xwayland)
        return QByteArray("xcb");
    return std::nullopt;
}

bool asksForHelpOrVersion(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "--help", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

namespace {

// The options and arguments the program takes, as --help describes them.
struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Affiche cette aide.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Affiche la version de Glyvarin.")};

    CommandLine()
    {
        parser.setApplicationDescription(QStringLiteral(
            "Visionneuse de polices : chaque famille installée dessinée dans sa propre forme, les polices "
            "chargées pour la session, leurs 256 premiers caractères et un exemple de texte.\n\n"
            "Les fichiers nommés sont chargés pour la session dès que la fenêtre s'ouvre, comme si la "
            "recherche (Ctrl+O) les avait choisis : leurs familles s'ajoutent à la liste des polices "
            "installées et leurs noms à celle des polices chargées ; un fichier qui n'est pas une police "
            "donne « Non Installée »."));
        parser.addOption(help);
        parser.addOption(version);
        parser.addPositionalArgument(
            QStringLiteral("fichiers"),
            QStringLiteral("Fichiers de polices (TrueType, OpenType, collections, Type 1, WOFF, WOFF2), par leur "
                           "chemin ou une adresse file:."),
            QStringLiteral("[fichiers...]"));
    }
};

} // namespace

int answerCommandLine(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    installFrenchTranslations();
    CommandLine line;
    // parse() rather than process(), which would print and exit by itself; here the caller gets
    // the status.
    if (!line.parser.parse(application.arguments())) {
        std::fprintf(stderr, "%s\n", qPrintable(line.parser.errorText()));
        return 1;
    }
    // Help wins when both options are given.
    if (line.parser.isSet(line.help))
        std::fputs(qPrintable(line.parser.helpText()), stdout);
    else
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
    return 0;
}

CommandLineFiles filesOnCommandLine(const QStringList& arguments, const QString& currentFolder)
{
    CommandLine line;
    // The parser skips the first entry as the program's name, so one is put back in front; without
    // it the first file would be lost.
    if (!line.parser.parse(QStringList{QStringLiteral("Glyvarin")} + arguments))
        return {{}, line.parser.errorText()};
    CommandLineFiles given;
    const QDir folder(currentFolder);
    for (const QString& argument : line.parser.positionalArguments()) {
        // Only "file:" makes an address: any other text, "a:b.ttf" or "#1.ttf" included, is a path. An address
        // of a file on another host is no local file: it stays as it is given, and fails to load.
        QString path = argument;
        if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            QUrl url(argument);
            if (url.host() == QLatin1String("localhost"))
                url.setHost(QString());
            if (!url.host().isEmpty()) {
                given.files.append(argument);
                continue;
            }
            path = url.toLocalFile();
        }
        // Joined by hand: Qt takes a path beginning with ":" for one of the program's own resources.
        if (!path.startsWith(u'/'))
            path = folder.path() + u'/' + path;
        // Works on the text alone, without looking at the disk: ../a.ttf from /home/fonts gives
        // /home/a.ttf.
        given.files.append(QDir::cleanPath(path));
    }
    return given;
}
