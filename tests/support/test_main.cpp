// Entry point of every test program: a QApplication on the offscreen platform, Qt's French
// translations, URL handlers that record instead of starting programs, and a watchdog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/application.h"
#include "support/dialog_answers.h"

namespace {

constexpr auto kWatchdogLimit = std::chrono::seconds(60);

void startWatchdog()
{
    std::thread([] {
        std::this_thread::sleep_for(kWatchdogLimit);
        std::fprintf(stderr, "FAILED: the test program ran past %lld seconds and was stopped by the watchdog\n",
                     static_cast<long long>(kWatchdogLimit.count()));
        std::fflush(stderr);
        std::_Exit(3);
    }).detach();
}

bool listingTestsOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists the tests at build time, without a display or the test environment.
    if (listingTestsOnly(argc, argv))
        return RUN_ALL_TESTS();

    // CTest passes no environment of its own: the defaults are those of the build.
    const std::pair<const char*, const char*> defaults[] = {
        {"QT_QPA_PLATFORM", "offscreen"},
        {"GLYVARIN_SHARED", GLYVARIN_SHARED_DEFAULT},
        {"GLYVARIN_TEST_FONTS", GLYVARIN_TEST_FONTS_DEFAULT},
    };
    for (const auto& [name, value] : defaults) {
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, value);
    }
    startWatchdog();

    TApplication app(argc, argv);
    installFrenchTranslations();
    testsupport::installUrlRecorder();
    return RUN_ALL_TESTS();
}
