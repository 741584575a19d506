// Start-up shared by the fuzz targets of the windows' controls: the program's own application object on
// Qt's offscreen platform, with its font faces, and every file these targets write in TMPDIR.
#include "platform/services/application.h"

#include <QDir>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static TApplication application(*argc, *argv);
    return 0;
}
