#include <gtest/gtest.h>

#include "app/startup.h"

TEST(Startup, RunsThroughXOnAWaylandSessionUnlessThePlatformIsChosen)
{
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
        QProcessEnvironment environment;
        for (const auto& [name, value] : c.variables)
            environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        const std::optional<QByteArray> chosen = windowSystemFor(environment);
        if (c.expected)
            EXPECT_EQ(chosen, QByteArray(c.expected)) << c.what;
        else
            EXPECT_FALSE(chosen) << c.what;
    }
}

TEST(Startup, AnswersOnlyHelpAndVersionWithoutADisplay)
{
    const auto asks = [](std::vector<const char*> arguments) {
        arguments.insert(arguments.begin(), "Glyvarin");
        return asksForHelpOrVersion(int(arguments.size()), const_cast<char**>(arguments.data()));
    };
    EXPECT_TRUE(asks({"--help"}));
    EXPECT_TRUE(asks({"police.ttf", "-v"}));
    EXPECT_FALSE(asks({}));
    EXPECT_FALSE(asks({"police.ttf"})) << "files are no question: the program starts and ignores them";
}
