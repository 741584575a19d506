// libFuzzer target for an RTF file opened in the sample: each input is loaded from a file as "Ou&vrir"
// loads a name ending in ".rtf", into a rich-text control as large as the sample window's, laid out whole
// at its width (as Qt does it in the background) and its first page painted. Run with -timeout=1: a file
// whose layout takes seconds (tables nested deep, say) is a finding, as a crash is.
#include "platform/controls/rich_edit.h"
#include "platform/errors/errors.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path = QDir::temp().filePath(QStringLiteral("glyvarin-layout-fuzz-%1.rtf").arg(getpid()));
    static TRichEdit* sample = [] {
        std::atexit([] { QFile::remove(path); });
        auto* edit = new TRichEdit(nullptr);
        edit->setGeometry(0, 26, 697, 660); // the sample window's text
        edit->setFontName(QStringLiteral("Arial"));
        edit->setFontHeight(-15);
        edit->setPlainTextMode(false);
        edit->show();
        return edit;
    }();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort();
    file.close();

    try {
        sample->LoadFromFile(path);
    } catch (const EPlatformError&) {
        return 0; // neither RTF nor text: the sample says so and keeps what it had
    }
    const QSizeF whole = sample->document()->documentLayout()->documentSize();
    if (!(whole.width() >= 0 && whole.height() >= 0))
        std::abort();
    static QImage page(sample->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&page);
    sample->viewport()->render(&painter);
    return 0;
}
