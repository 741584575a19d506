// libFuzzer target for an RTF file opened in the sample: each input is loaded from a file as "Ou&vrir"
// loads a name ending in ".rtf", into a rich-text control as large as the sample window's, laid out whole
// at its width (as Qt does it in the background) and its first page painted. Run with -timeout=1: a file
// whose layout takes seconds (tables nested deep, say) is a finding, as a crash is.
#include "platform/controls/rich_edit.h"
#include "platform/errors/errors.h"
#include "widget_initialize.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path = [] {
        const QString file = QDir::temp().filePath(QStringLiteral("glyvarin-layout-fuzz-%1.rtf").arg(getpid()));
        std::atexit(
            [] { QFile::remove(QDir::temp().filePath(QStringLiteral("glyvarin-layout-fuzz-%1.rtf").arg(getpid()))); });
        return file;
    }();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort();
    file.close();

    TRichEdit& sample = SampleControl();
    sample.setPlainTextMode(false);
    try {
        sample.LoadFromFile(path);
    } catch (const EPlatformError&) {
        return 0; // neither RTF nor text: the sample says so and keeps what it had
    }
    LayOutWholeAndPaint(sample);
    return 0;
}
