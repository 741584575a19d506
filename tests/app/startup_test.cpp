/*
 * Checks three decisions of the program's start that need no window: which window system to ask
 * for, whether the arguments only want help or the version, and which files they name. The
 * environment, the arguments and the current folder are all handed in as values, so the results do
 * not depend on the session running the tests.
 */
#include <gtest/gtest.h>

#include "app/startup.h"

TEST(Startup, RunsThroughXOnAWaylandSessionUnlessThePlatformIsChosen)
{
    // Kept an aggregate: brace initialisation then keeps the arrays behind the initializer lists
    // alive as long as cases, which a constructor would not.
    const struct {
        const char* what;
        std::initializer_list<std::pair<const char*, const char*>> variables;
        const char* expected; // nullptr: Qt chooses
    } cases[] = {
        {"Wayland with XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, "xcb"},
        {"a Wayland session by its type", {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}}, "xcb"},
        {"Wayland without XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, nullptr},
        {"the user's own choice",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}},
         nullptr},
        {"an X session", {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, nullptr},
        {"no display at all", {}, nullptr},
    };
    for (const auto& c : cases) {
        // Starts empty rather than as a copy of the process's environment, so a variable a case
        // leaves out is truly unset.
        QProcessEnvironment environment;
        for (const auto& [name, value] : c.variables)
            environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        // An empty optional means no choice is made. With WAYLAND_DISPLAY and DISPLAY both set the
        // answer is xcb; without DISPLAY, or with QT_QPA_PLATFORM added, there is none.
        const std::optional<QByteArray> chosen = windowSystemFor(environment);
        if (c.expected)
            EXPECT_EQ(chosen, QByteArray(c.expected)) << c.what;
        else
            EXPECT_FALSE(chosen) << c.what;
    }
}

TEST(Startup, AnswersOnlyHelpAndVersionWithoutADisplay)
{
    // Puts the program's name first, as main receives it: an empty list becomes an argument count
    // of 1.
    const auto asks = [](std::vector<const char*> arguments) {
        arguments.insert(arguments.begin(), "Glyvarin");
        return asksForHelpOrVersion(int(arguments.size()), const_cast<char**>(arguments.data()));
    };
    EXPECT_TRUE(asks({"--help"}));
    // The option counts in its short form and after a file name too.
    EXPECT_TRUE(asks({"police.ttf", "-v"}));
    EXPECT_FALSE(asks({}));
    EXPECT_FALSE(asks({"police.ttf"})) << "files are no question: the program starts and loads them";
}

TEST(Startup, FilesOnTheCommandLineArePathsFromTheCurrentFolderOrFileUrls)
{
    // Absolute and with accents, so each relative name below also tests joining to a non-ASCII
    // path. "../polices/./x.pfb" climbs out of the last folder and drops the dot, giving
    // /home/léa/polices/x.pfb.
    const QString folder = QStringLiteral("/home/léa/Téléchargements");
    const struct {
        QStringList arguments;
        QStringList files;
    } cases[] = {
        {{}, {}},
        {{"a b.ttf", "/tmp/c.otf"}, {folder + "/a b.ttf", "/tmp/c.otf"}},
        {{"../polices/./x.pfb"}, {"/home/léa/polices/x.pfb"}},
        // As desktops pass them: every reserved or non-ASCII character encoded.
        {{"file:///tmp/dossier%20%232%20%C3%A0%20100%20%25/Police%20%C2%AB%20r%C3%A9%20%C2%BB.ttf"},
         {QString::fromUtf8("/tmp/dossier #2 à 100 %/Police « ré ».ttf")}},
        {{"FILE:///tmp/x.ttf"}, {"/tmp/x.ttf"}},
        // Only "file:" makes an address: these are names of files in the current folder.
        {{"#1.ttf", "100%.ttf", "a:b.ttf", "http:x.ttf"},
         {folder + "/#1.ttf", folder + "/100%.ttf", folder + "/a:b.ttf", folder + "/http:x.ttf"}},
        {{"--", "-x.ttf"}, {folder + "/-x.ttf"}},
        // Names Qt would take for its resources, and an address whose path is no path of its own.
        {{":x.ttf", ":/images/logo.png", "file:://../a/./b.pfb"},
         {folder + "/:x.ttf", folder + "/:/images/logo.png", folder + "/a/b.pfb"}},
        // A file on another host is no local file: it stays as it is given, and does not load.
        {{"file://serveur/tmp/x.ttf", "file://localhost/tmp/y.ttf"}, {"file://serveur/tmp/x.ttf", "/tmp/y.ttf"}},
    };
    for (const auto& c : cases) {
        const CommandLineFiles given = filesOnCommandLine(c.arguments, folder);
        EXPECT_TRUE(given.error.isEmpty()) << c.arguments.join(' ').toStdString();
        // The order of the files has to follow that of the arguments.
        EXPECT_EQ(given.files, c.files) << c.arguments.join(' ').toStdString();
    }

    // One unknown option rejects the whole command line: a.ttf, good by itself, is not returned
    // either.
    const CommandLineFiles unknown = filesOnCommandLine({"a.ttf", "--taille=3"}, folder);
    EXPECT_TRUE(unknown.files.isEmpty());
    // Only the option's name is looked for, which leaves the wording of the message free.
    EXPECT_TRUE(unknown.error.contains(QStringLiteral("taille"))) << unknown.error.toStdString();
}
