#include "support/test_program.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

namespace testsupport {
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

bool prepareTestRun(int& argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (listingTestsOnly(argc, argv))
        return false;

    // CTest passes no environment of its own: the defaults are those of the build.
    const std::pair<const char*, const char*> defaults[] = {
        {"QT_QPA_PLATFORM", GLYVARIN_OFFSCREEN_DEFAULT},
        {"GLYVARIN_SHARED", GLYVARIN_SHARED_DEFAULT},
        {"GLYVARIN_TEST_FONTS", GLYVARIN_TEST_FONTS_DEFAULT},
    };
    for (const auto& [name, value] : defaults) {
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, value);
    }
    // A user whose dates are British, whatever the machine's: the windows must be French all the same,
    // and the programs they start must find the user's own setting.
    qputenv("LC_TIME", "en_GB.UTF-8");
    startWatchdog();
    return true;
}

QString testFontsFolder()
{
    return qEnvironmentVariable("GLYVARIN_TEST_FONTS");
}

} // namespace testsupport
