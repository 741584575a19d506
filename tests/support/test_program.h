#pragma once

#include <QString>

namespace testsupport {

// What every test program does before it makes its application object: the environment the tests
// read (Qt's offscreen platform, the folders of the RTF corpus and of the test fonts) and a watchdog
// that stops a program running past a minute. Returns false when the program only lists its tests,
// as CTest has it do at build time, without a display: then no application object may be made.
bool prepareTestRun(int& argc, char** argv);

// The folder of the fonts made for the tests at build time.
QString testFontsFolder();

} // namespace testsupport
