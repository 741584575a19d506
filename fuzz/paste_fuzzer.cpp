// libFuzzer target for what is pasted or dropped into the sample: each input is clipboard data of one of
// the types a desktop offers (the first byte chooses: HTML, Qt's rich text, plain text, a list of
// addresses), inserted at the caret of a rich-text control as large as the sample window's, as a paste or a
// drop of text inserts it, then laid out whole and its first page painted. Run with -timeout=1.
#include "platform/controls/rich_edit.h"
#include "widget_initialize.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstddef>
#include <cstdint>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const char* const kTypes[] = {"text/html", "application/x-qrichtext", "text/plain", "text/uri-list"};
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    auto* mime = new QMimeData; // the clipboard's to delete
    mime->setData(QString::fromLatin1(kTypes[data[0] % std::size(kTypes)]), bytes);
    if (data[0] % std::size(kTypes) == 0)
        mime->setText(QString::fromUtf8(bytes)); // a browser gives the text beside the HTML
    QGuiApplication::clipboard()->setMimeData(mime);

    TRichEdit& sample = SampleControl();
    sample.Clear();
    sample.AppendLine(QStringLiteral("Le vif zéphyr"));
    sample.moveCursor(QTextCursor::End);
    sample.paste(); // as Ctrl+V, or a drop of the same data, inserts it
    LayOutWholeAndPaint(sample);
    return 0;
}
