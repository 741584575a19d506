#include "platform/controls/rich_edit.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QDropEvent>
#include <QFile>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QMimeData>
#include <QPageRanges>
#include <QPrinter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include "platform/services/application.h"
#include "platform/services/convert.h"
#include "platform/services/memory.h"
#include "platform/controls/palette.h"
#include "platform/services/printer.h"
#include "platform/services/shell.h"
#include "platform/services/system_colors.h"
#include "platform/document/document_file.h"
#include "platform/document/file_replacement.h"
#include "platform/document/hidden_text.h"
#include "platform/document/rtf/rtf_reader.h"
#include "platform/document/rtf/rtf_table_reader.h"
#include "platform/document/rtf/rtf_writer.h"
#include "platform/document/selection_text.h"
#include "platform/document/text_structure.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Qt lays a document whose page has no height out as one page 8,388,607 pixels high, the largest of its
// 26.6 fixed-point positions, and a line that would cross the foot of that page is moved on to a next
// page that never comes: the window hangs for good once the layout gets there, which a big text file in
// a large size does (some 2,000 paragraphs of a 400-pixel face, or 500,000 lines of a 16-pixel one). On a
// page of finite height Qt moves such a line to the top of the next page, as it does on paper. This page
// is nearly as tall as the unbounded one, so that only a text of millions of pixels shows that gap of a
// line, at each 8,000,000 pixels.
constexpr qreal kTallestPage = 8'000'000;
constexpr int kUnboundedPageHeight = 8'388'607;

// Qt's PDF printing writes its file through a buffer whose failed writes it never reports, and truncates the
// file it replaces first: on a full disk the old file was gone and the new one cut short, without a word.
// Where the printer prints to a PDF file, this sends its output to a file in memory instead, from which
// the file is then put in place whole, as a save puts it, or not at all with the reason said.
class PdfFileInMemory {
public:
    explicit PdfFileInMemory(QPrinter& printer) : m_printer(printer)
    {
        if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
            return;
        m_memory = memfd_create("glyvarin-print", MFD_CLOEXEC);
        if (m_memory < 0)
            return; // printed straight to the file, as Qt does
        m_target = printer.outputFileName();
        // A name without the ".pdf" suffix leaves the printer's format as it is.
        printer.setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(m_memory));
    }
    ~PdfFileInMemory() { giveUp(); }
    PdfFileInMemory(const PdfFileInMemory&) = delete;
    PdfFileInMemory& operator=(const PdfFileInMemory&) = delete;

    // The printer prints to the file itself again. False where it did already.
    bool giveUp()
    {
        if (m_memory < 0)
            return false;
        m_printer.setOutputFileName(m_target);
        ::close(std::exchange(m_memory, -1));
        return true;
    }

    // Once the printing has ended: the PDF file written whole in the place of any file of its name.
    void putInPlace()
    {
        if (m_memory < 0)
            return;
        QFile memory;
        if (!memory.open(m_memory, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || !memory.seek(0))
            throw cannotCreateFile(m_target, memory.errorString());
        replaceFileContents(m_target, memory.readAll(), WriteFailure::CannotCreate);
    }

private:
    QPrinter& m_printer;
    QString m_target; // the PDF file chosen
    int m_memory = -1;
};

} // namespace

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    boundPageHeight();
    registerHiddenText(*document());
    // Qt also gives the page back its unbounded height on its own, when the scroll bar comes or goes: it
    // is bounded again right after, before its layout in the background goes on.
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    connect(layout, &QAbstractTextDocumentLayout::update, this, [this] {
        if (document()->pageSize().height() < 0)
            QMetaObject::invokeMethod(this, &TRichEdit::boundPageHeight, Qt::QueuedConnection);
    });
    // Qt sizes the scroll bar from the height laid out so far, times 100 over the share of the text laid
    // out, in an int: past 21,474,836 pixels the product overflows, the bar goes, the text widens, Qt lays
    // it all out again, the bar comes back, and so on for as long as the window is open. In the sample
    // window the bar also came and went early in the background layout of a text of some tens of millions
    // of pixels, with the same endless relayout. So a long text keeps its bar from the start (refill),
    // and any text that has grown tall keeps it, until the text is replaced or cleared; past 21 million
    // pixels the text cannot be scrolled, but the window stays idle. The bar is set after the layout's
    // signal, never from within it: its change lays the text out again.
    connect(
        layout, &QAbstractTextDocumentLayout::documentSizeChanged, this,
        [this](const QSizeF& size) {
            constexpr qreal kTallText = 1'000'000;
            if (size.height() > kTallText && verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOn)
                setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        },
        Qt::QueuedConnection);
}

void TRichEdit::boundPageHeight()
{
    QTextDocument* text = document();
    const QSizeF page = text->pageSize();
    if (page.height() < 0)
        text->setPageSize(QSizeF(page.width(), kTallestPage));
}

void TRichEdit::resizeEvent(QResizeEvent* event)
{
    // A new width makes Qt lay the document out again on a page of unbounded height, at once as far as
    // the view reaches. Near or past that page's foot the view is taken to the top for that moment; once
    // the page has its height again, the text that was at the view's top is brought back there.
    QScrollBar* bar = verticalScrollBar();
    constexpr int kSlack = 1'000'000; // Qt lays out whole paragraphs, a little past what it shows
    const bool nearFoot = event->size().width() != event->oldSize().width() &&
                          bar->value() + viewport()->height() > kUnboundedPageHeight - kSlack;
    const int topPosition = nearFoot ? cursorForPosition(QPoint(0, 0)).position() : 0;
    if (nearFoot)
        bar->setValue(0);
    QTextEdit::resizeEvent(event);
    boundPageHeight();
    if (nearFoot) {
        const QTextBlock block = document()->findBlock(topPosition);
        const QRectF where = document()->documentLayout()->blockBoundingRect(block); // laid out up to it
        const QTextLine line = block.layout()->lineForTextPosition(topPosition - block.position());
        bar->setValue(int(where.top() + (line.isValid() ? line.y() : 0)));
    }
}

void TRichEdit::setFaces(FontFaces* faces)
{
    m_faces = faces;
    setFont(m_font.toQFont(m_faces, true));
}

void TRichEdit::setFontObject(const TFont& font)
{
    if (font == m_font)
        return;
    m_font = font;
    // The face's own glyphs only, as the lists and the grid show them: a character the face lacks is its
    // box for missing characters. Qt would otherwise look through every installed family for one that has
    // it, a search that grows with the square of the number of families (seconds with thousands), made
    // again for each family the sample takes.
    setFont(m_font.toQFont(m_faces, true));
    setDefaultColor(m_font.Color());
}

void TRichEdit::setFontName(const QString& family)
{
    TFont font = m_font;
    font.setName(family);
    setFontObject(font);
}

void TRichEdit::prepareFontName(const QString& family)
{
    if (!isVisible())
        return;
    TFont prepared = m_font;
    prepared.setName(family);
    // The font as the control takes it (setFont), each property it does not set the control's own.
    QFontMetrics(prepared.toQFont(m_faces, true).resolve(font())).horizontalAdvance(QStringLiteral("a"));
}

void TRichEdit::setFontStyle(const TFontStyles& style)
{
    TFont font = m_font;
    font.setStyle(style);
    setFontObject(font);
}

void TRichEdit::setFontSize(int points)
{
    TFont font = m_font;
    font.setSize(points);
    setFontObject(font);
}

void TRichEdit::setFontHeight(int pixels)
{
    TFont font = m_font;
    font.setHeight(pixels);
    setFontObject(font);
}

void TRichEdit::setFontColor(const QColor& colour)
{
    TFont font = m_font;
    font.setColor(colour);
    setFontObject(font);
}

void TRichEdit::setDefaultColor(const QColor& colour)
{
    setRoleColour(this, {QPalette::Text}, colour);
}

QColor TRichEdit::DefaultColor() const
{
    return palette().color(QPalette::Text);
}

void TRichEdit::setColor(const QColor& background)
{
    setRoleColour(this, {QPalette::Base}, background);
}

QColor TRichEdit::Color() const
{
    return palette().color(QPalette::Base);
}

void TRichEdit::Clear()
{
    // The paragraphs and layouts of a long text are many small blocks, which the C library keeps for
    // the program once freed: given back, the memory is what it was before the text came.
    const bool wasLong = document()->characterCount() > kLongText;
    clear();
    if (wasLong)
        ReturnFreeMemory();
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A plain clear() keeps the last explicit format at the caret; typing goes on in the default one.
    setCurrentCharFormat(QTextCharFormat());
}

template <class Fill> void TRichEdit::refill(Fill fill)
{
    // With no page size the document is not laid out while it fills. Giving the size back lays it out
    // as a whole new document, which Qt does lazily: the first page at once, the rest in the
    // background. Laid out as it fills, a 10 MB file froze the window for seconds.
    QTextDocument* text = document();
    const QSizeF pageSize = text->pageSize();
    // The bar is shown while the text comes in: were it to come during the layout, Qt would lay the text out
    // again on a page of unbounded height, and a table taller than 8,388,607 pixels (a cell of 2,000-pixel
    // characters; Qt lays out a table whole) would never end. It goes again at the end where the text fits.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setPageSize(QSizeF(0, 0));
    auto restorePageSize = qScopeGuard([&] { text->setPageSize(pageSize); });
    // The page is as wide as the view, which the bar's coming or going may just have changed: a text
    // opened into a cleared sample, laid out as wide as the view without its bar, ran under the bar.
    const auto layOut = [&](Qt::ScrollBarPolicy bar) {
        // Moved while nothing is laid out: a cursor left at the end would have the whole text laid out
        // at once to know where it stands.
        moveCursor(QTextCursor::Start);
        // Bounded, even where Qt had just given the page its unbounded height back: a table taller than
        // 8,388,607 pixels is laid out whole, and on such a page never ends.
        text->setPageSize(QSizeF(viewport()->width(), kTallestPage));
        // Set with the caret at the start: the bar's change lays out again what the view shows. Qt gives the
        // page back its unbounded height as the bar comes or goes: bounded again at once, before anything
        // lays the text out on it.
        setVerticalScrollBarPolicy(bar);
        boundPageHeight();
    };
    // While a long file is read, the window shows its first page, painted from its beginning alone;
    // it stays there, the window taking no input, until the whole is in and shows the same page.
    const auto showBeginning = [&] {
        // With the bar the whole will have, so that the lines break where the whole's do.
        layOut(Qt::ScrollBarAlwaysOn);
        const QRectF last = text->documentLayout()->blockBoundingRect(text->lastBlock()); // laid out up to it
        const bool fills = last.top() > verticalScrollBar()->value() + viewport()->height();
        if (fills)
            window()->repaint();
        text->setPageSize(QSizeF(0, 0));
        return fills;
    };
    fill(*text, isVisible() ? ShowBeginning(showBeginning) : ShowBeginning());
    restorePageSize.dismiss();
    // A text of this length stands taller than any window; its bar is kept from the start (see the
    // constructor).
    constexpr int kTextTallerThanAnyWindow = 100'000;
    layOut(text->characterCount() > kTextTallerThanAnyWindow ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

void TRichEdit::LoadFromFile(const QString& path, TextEncoding requested, TextEncoding withoutMark)
{
    refill([&](QTextDocument& text, const ShowBeginning& showBeginning) {
        m_encoding = loadDocumentFile(text, path, m_plainText, requested, withoutMark, showBeginning);
    });
}

void TRichEdit::setLines(const QStringList& lines)
{
    refill([&](QTextDocument& text, const ShowBeginning&) {
        const bool undoWasEnabled = text.isUndoRedoEnabled();
        text.setUndoRedoEnabled(false);
        text.setPlainText(lines.join(QLatin1Char('\n')));
        text.setUndoRedoEnabled(undoWasEnabled);
    });
    setCurrentCharFormat(QTextCharFormat());
}

void TRichEdit::SaveToFile(const QString& path) const
{
    // The system's colours are the reader's own: only colours chosen for the sample are written.
    const QColor text = DefaultColor();
    const QColor background = Color();
    saveDocumentFile(*document(), path, m_plainText, m_encoding,
                     {m_font.Name(), text == sysclr::windowText() ? QColor() : text,
                      background == sysclr::window() ? QColor() : background});
}

void TRichEdit::AppendLine(const QString& text)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (!document()->isEmpty())
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText(text, QTextCharFormat());
}

namespace {

bool hasStyle(const QTextCharFormat& format, TRichEdit::TextStyle style)
{
    switch (style) {
    case TRichEdit::TextStyle::Bold:
        return format.fontWeight() >= QFont::Bold;
    case TRichEdit::TextStyle::Italic:
        return format.fontItalic();
    case TRichEdit::TextStyle::Underline:
        return format.fontUnderline();
    }
    return false;
}

} // namespace

bool TRichEdit::selectionHasStyle(TextStyle style) const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return hasStyle(currentCharFormat(), style);
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            if (piece.position() + piece.length() <= start || piece.position() >= end)
                continue;
            if (!hasStyle(piece.charFormat(), style))
                return false;
        }
    }
    return true;
}

void TRichEdit::setSelectionStyle(TextStyle style, bool on)
{
    QTextCharFormat change;
    switch (style) {
    case TextStyle::Bold:
        change.setFontWeight(on ? QFont::Bold : QFont::Normal);
        break;
    case TextStyle::Italic:
        change.setFontItalic(on);
        break;
    case TextStyle::Underline:
        change.setFontUnderline(on);
        break;
    }
    mergeCurrentCharFormat(change);
}

void TRichEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTextEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDblClick)
        RunHandler(OnDblClick);
}

void TRichEdit::Print(const QString& title) const
{
    QPrinter& printer = Printer();
    printer.setDocName(title);
    printer.setFullPage(false);
    // A printer's page is printed whole, its printable area within the printer's own margins, with no
    // margin of the program's; the margins chosen in the page set-up stay the printer's for the next
    // time that dialog opens. A PDF file, or a printer that prints to the paper's very edge, has no
    // margins of its own: there the page set-up's margins are kept, so that the first and last
    // characters of each line are not lost when the page is printed later. They are the document's
    // margins on every page, as Qt's own printing of a document has them, so that no line of a page
    // lies in another page's margin.
    const QPageLayout chosen = printer.pageLayout();
    const auto restore = qScopeGuard([&] { printer.setPageMargins(chosen.margins(), chosen.units()); });
    const bool edgeToEdge = printer.outputFormat() == QPrinter::PdfFormat || chosen.minimumMargins().isNull();
    const QMarginsF ownMargins = edgeToEdge ? chosen.margins(QPageLayout::Inch) * kPixelsPerInch : QMarginsF();
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);

    // The document is laid out at the screen's 96 pixels per inch, as it is shown, on pages as large
    // as the printable area, then painted scaled to the printer's resolution.
    const QRectF printable = printer.pageRect(QPrinter::Inch);
    const QSizeF page(printable.width() * kPixelsPerInch, printable.height() * kPixelsPerInch);
    const std::unique_ptr<QTextDocument> pages(document()->clone());
    registerHiddenText(*pages);
    QTextFrameFormat root = pages->rootFrame()->frameFormat();
    root.setMargin(0);
    root.setLeftMargin(ownMargins.left());
    root.setTopMargin(ownMargins.top());
    root.setRightMargin(ownMargins.right());
    root.setBottomMargin(ownMargins.bottom());
    root.setPadding(0);
    pages->rootFrame()->setFrameFormat(root);
    // Each paragraph keeps the glyphs its layout shaped, for the painting: Qt would shape it again. The
    // page breaks the screen leaves out are Qt's on paper.
    QTextBlockFormat newPage;
    newPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    for (QTextBlock block = pages->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().boolProperty(kPageBreakBeforeProperty))
            QTextCursor(block).mergeBlockFormat(newPage);
        block.layout()->setCacheEnabled(true);
    }
    pages->setPageSize(page);

    // What the printer-setup dialog offers: the pages chosen ("Pages from … to …", or a list such as
    // "1, 3-5"), and copies, collated or not, made here where the printer cannot make them itself (a PDF
    // file).
    const QPageRanges chosenPages = printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
    QList<int> numbers;
    for (int number = 1; number <= pages->pageCount(); ++number) {
        if (chosenPages.isEmpty() || chosenPages.contains(number))
            numbers.append(number - 1);
    }
    if (numbers.isEmpty())
        return; // no page of the document among those chosen: nothing to print
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    const bool collated = printer.collateCopies();
    QList<int> order;
    for (int copy = 0; copy < (collated ? copies : 1); ++copy)
        for (const int number : numbers)
            for (int again = 0; again < (collated ? 1 : copies); ++again)
                order.append(number);

    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, DefaultColor());
    PdfFileInMemory pdfFile(printer);
    QPainter painter;
    // Where the file in memory cannot be opened (no /proc), the printer writes the file itself.
    if (!painter.begin(&printer) && pdfFile.giveUp())
        painter.begin(&printer);
    if (!painter.isActive() && printer.outputFormat() == QPrinter::PdfFormat)
        throw cannotCreateFile(printer.outputFileName(), qt_error_string(errno));
    painter.scale(printer.logicalDpiX() / qreal(kPixelsPerInch), printer.logicalDpiY() / qreal(kPixelsPerInch));
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (i > 0)
            printer.newPage();
        painter.save();
        painter.translate(0, -order[i] * page.height());
        context.clip = QRectF(QPointF(0, order[i] * page.height()), page);
        painter.setClipRect(context.clip);
        pages->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    painter.end();
    pdfFile.putInPlace();
}

namespace {

// What pasted HTML may ask of a paragraph's and a character's format, in pixels: as much as an RTF file
// may (2000-pixel characters). A style of 5,000-point characters, 10,000 % lines and margins of tens of
// thousands of pixels made a text taller than Qt's positions can hold, and its layout never ended.
constexpr qreal kLargestPastedLength = 2000;

void boundPastedBlock(const QTextBlock& block)
{
    const QTextBlockFormat format = block.blockFormat();
    QTextBlockFormat bounded = format;
    for (const int length :
         {int(QTextFormat::BlockTopMargin), int(QTextFormat::BlockBottomMargin), int(QTextFormat::BlockLeftMargin),
          int(QTextFormat::BlockRightMargin), int(QTextFormat::TextIndent)}) {
        if (format.hasProperty(length) && std::abs(format.doubleProperty(length)) > kLargestPastedLength)
            bounded.setProperty(length,
                                std::clamp(format.doubleProperty(length), -kLargestPastedLength, kLargestPastedLength));
    }
    if (format.hasProperty(QTextFormat::LineHeight)) {
        const bool proportional = format.lineHeightType() == QTextBlockFormat::ProportionalHeight;
        const qreal largest = proportional ? 1000.0 : kLargestPastedLength;
        if (format.lineHeight() > largest || format.lineHeight() < 0)
            bounded.setLineHeight(std::clamp(format.lineHeight(), 0.0, largest), format.lineHeightType());
    }
    // Page breaks, before or after, are kept for paper only, as a file's are.
    if (format.pageBreakPolicy() != QTextFormat::PageBreak_Auto) {
        bounded.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            bounded.setProperty(kPageBreakBeforeProperty, true);
        if ((format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter) && block.next().isValid()) {
            QTextBlockFormat next;
            next.setProperty(kPageBreakBeforeProperty, true);
            QTextCursor(block.next()).mergeBlockFormat(next);
        }
    }
    if (bounded != format)
        QTextCursor(block).setBlockFormat(bounded);

    // The runs to change, gathered first: a change of format splits and joins the block's fragments.
    std::vector<std::tuple<int, int, QTextCharFormat>> runs;
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const QTextFragment piece = fragment.fragment();
        QTextCharFormat characters = piece.charFormat();
        bool changed = false;
        if (characters.hasProperty(QTextFormat::FontPointSize) &&
            characters.fontPointSize() > kLargestPastedLength * 0.75) {
            characters.setFontPointSize(kLargestPastedLength * 0.75); // points at 96 pixels per inch
            changed = true;
        }
        if (characters.hasProperty(QTextFormat::FontPixelSize) &&
            characters.intProperty(QTextFormat::FontPixelSize) > int(kLargestPastedLength)) {
            characters.setProperty(QTextFormat::FontPixelSize, int(kLargestPastedLength));
            changed = true;
        }
        if (changed)
            runs.emplace_back(piece.position(), piece.length(), characters);
    }
    for (const auto& [position, length, characters] : runs) {
        QTextCursor run(block);
        run.setPosition(position);
        run.setPosition(position + length, QTextCursor::KeepAnchor);
        run.setCharFormat(characters);
    }
}

} // namespace

namespace {

// Qt lays a table out twice for each table around it: a web page of tables nested a dozen deep, pasted into the
// sample, held it for seconds. Rich text whose tables nest deeper than a file's may is given as the RTF reader reads
// it once written, its deeper tables flat in their cells with all their text; none when it needs nothing of that.
std::optional<QTextDocumentFragment> flattenedRichText(const QMimeData& source, const QTextDocument& into)
{
    QString html;
    const QString qtsOwn = QStringLiteral("application/x-qrichtext");
    if (source.hasFormat(qtsOwn))
        html = QString::fromUtf8(source.data(qtsOwn));
    else if (source.hasHtml())
        html = source.html();
    else
        return std::nullopt;
    // Read alone, with nothing that lays it out.
    QTextDocument parsed;
    parsed.setDefaultFont(into.defaultFont());
    parsed.setHtml(html);
    int deepest = 0;
    for (QTextBlock block = parsed.begin(); block.isValid(); block = block.next()) {
        int depth = 0;
        for (const QTextFrame* frame = QTextCursor(block).currentFrame(); frame; frame = frame->parentFrame())
            depth += qobject_cast<const QTextTable*>(frame) ? 1 : 0;
        deepest = std::max(deepest, depth);
    }
    if (deepest <= int(rtf::TableReader::kMaxTableDepth))
        return std::nullopt;
    QTextDocument flat;
    rtf::readRtf(rtf::writeRtf(parsed), flat);
    return QTextDocumentFragment(&flat);
}

} // namespace

void TRichEdit::insertFromMimeData(const QMimeData* source)
{
    // One step to undo, the bounds with the paste.
    QTextCursor step = textCursor();
    step.beginEditBlock();
    const int start = step.selectionStart();
    if (const auto flat = acceptRichText() ? flattenedRichText(*source, *document()) : std::nullopt) {
        QTextCursor at = textCursor();
        at.insertFragment(*flat);
        setTextCursor(at);
    } else {
        QTextEdit::insertFromMimeData(source);
    }
    const int end = textCursor().position();
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next())
        boundPastedBlock(block);
    step.endEditBlock();
}

QMimeData* TRichEdit::createMimeDataFromSelection() const
{
    // Qt's own goes through toPlainText(), which turns no-break spaces into spaces and line separators
    // into line feeds (the sample's saves keep them, and so does the clipboard) and puts each cell of a
    // table on a line of its own.
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(selectionPlainText(cursor));
    data->setHtml(cursor.selection().toHtml());
    return data;
}

bool TRichEdit::takesDroppedFiles(const QDropEvent* event) const
{
    if (!OnDropFiles || !event->mimeData()->hasUrls())
        return false;
    const QList<QUrl> urls = event->mimeData()->urls();
    return std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

void TRichEdit::dragEnterEvent(QDragEnterEvent* event)
{
    if (takesDroppedFiles(event))
        event->acceptProposedAction();
    else
        QTextEdit::dragEnterEvent(event);
}

void TRichEdit::dragMoveEvent(QDragMoveEvent* event)
{
    if (takesDroppedFiles(event))
        event->acceptProposedAction();
    else
        QTextEdit::dragMoveEvent(event);
}

void TRichEdit::dropEvent(QDropEvent* event)
{
    if (!takesDroppedFiles(event)) {
        QTextEdit::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    const QStringList files = DroppedFiles(*event->mimeData());
    RunHandler([&] { OnDropFiles(files); });
}
