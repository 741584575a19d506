// libFuzzer target for the RTF reader: every input is read into a document, the document is written
// back as RTF, and that RTF is read again, so the writer meets whatever the reader can produce.
#include "platform/document/rtf/rtf_reader.h"
#include "platform/document/rtf/rtf_writer.h"

#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument document;
    if (!rtf::readRtf(bytes, document))
        return 0;
    const QByteArray written = rtf::writeRtf(document);
    QTextDocument again;
    if (!rtf::readRtf(written, again))
        std::abort(); // what the writer writes must be RTF
    return 0;
}
