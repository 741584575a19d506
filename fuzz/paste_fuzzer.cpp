// libFuzzer target for what is pasted or dropped into the sample: each input is clipboard data of one of
// the types a desktop offers (the first byte chooses: HTML, Qt's rich text, plain text, a list of
// addresses), inserted at the caret of a rich-text control as large as the sample window's, as a paste or a
// drop of text inserts it, then laid out whole and its first page painted. Run with -timeout=1.
#include "platform/controls/rich_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QMimeData>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace {

class Sample : public TRichEdit {
public:
    using TRichEdit::canInsertFromMimeData;
    using TRichEdit::insertFromMimeData;
    using TRichEdit::TRichEdit;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Sample* sample = [] {
        auto* edit = new Sample(nullptr);
        edit->setGeometry(0, 26, 697, 660);
        edit->setFontName(QStringLiteral("Arial"));
        edit->setFontHeight(-15);
        edit->show();
        return edit;
    }();
    if (size == 0)
        return 0;
    static const char* const kTypes[] = {"text/html", "application/x-qrichtext", "text/plain", "text/uri-list"};
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    QMimeData mime;
    mime.setData(QString::fromLatin1(kTypes[data[0] % std::size(kTypes)]), bytes);
    if (data[0] % std::size(kTypes) == 0)
        mime.setText(QString::fromUtf8(bytes)); // a browser gives the text beside the HTML

    sample->Clear();
    sample->AppendLine(QStringLiteral("Le vif zéphyr"));
    sample->moveCursor(QTextCursor::End);
    if (sample->canInsertFromMimeData(&mime))
        sample->insertFromMimeData(&mime);
    const QSizeF whole = sample->document()->documentLayout()->documentSize();
    if (!(whole.width() >= 0 && whole.height() >= 0))
        std::abort();
    static QImage page(sample->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&page);
    sample->viewport()->render(&painter);
    return 0;
}
