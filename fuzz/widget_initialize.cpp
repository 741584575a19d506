// Start-up shared by the fuzz targets of the windows' controls: the program's own application object on
// Qt's offscreen platform, with its font faces. It lives as long as the process: destroyed with the other
// statics at exit, after some of what it uses is gone, it crashed there with Qt 6.8.
#include "platform/services/application.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new TApplication(*argc, *argv);
    return 0;
}
