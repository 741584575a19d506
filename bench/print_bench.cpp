// print_bench [--plain] [PDF]: prints a sample of 50 pages to a PDF file through the print command, as
// "Imprimer l'Exemple au format RTF" does after the printer-setup dialog's OK, on Qt's offscreen
// platform, five times, and prints the time of each. The sample is a French sentence repeated, each
// word in its own format (three families and sizes, bold, italic, underline, colours); with --plain,
// all of it in the sample's default format. With PDF given, the last print is kept there.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextFrame>

#include <algorithm>
#include <cstdio>

#include "app/Unit1.h"
#include "platform/services/application.h"
#include "platform/services/dialogs.h"
#include "platform/services/printer.h"
#include "sample/Unit2.h"

namespace {

constexpr int kPages = 50;

// Paragraphs in several formats until the sample fills kPages pages of the printer's A4 page.
void fillSample(bool plain)
{
    const char* const families[] = {"DejaVu Serif", "Liberation Sans", "DejaVu Sans Mono"};
    const QStringList words = QStringLiteral("Voix ambiguë d'un cœur qui au zéphyr préfère les jattes de kiwis, "
                                             "au litchi des chaudes îles tropicales.")
                                  .split(QLatin1Char(' '));
    QTextDocument* document = Form2->RE->document();
    document->clear();
    QTextCursor cursor(document);
    for (int paragraph = 0;; ++paragraph) {
        if (paragraph > 0)
            cursor.insertBlock();
        for (int i = 0; i < words.size(); ++i) {
            if (plain) {
                cursor.insertText(words[i] + QLatin1Char(' '), QTextCharFormat());
                continue;
            }
            QTextCharFormat format;
            format.setFontFamilies({QString::fromLatin1(families[(paragraph + i) % 3])});
            format.setFontPointSize(10 + (paragraph + i) % 3 * 2);
            format.setFontWeight(i % 4 == 0 ? QFont::Bold : QFont::Normal);
            format.setFontItalic(i % 5 == 0);
            format.setFontUnderline(i % 7 == 0);
            format.setForeground(i % 3 == 0 ? QColor(160, 0, 0) : QColor(Qt::black));
            cursor.insertText(words[i] + QLatin1Char(' '), format);
        }
        if (paragraph % 20 == 19) {
            // As the print lays it out: the page's whole printable area at 96 pixels per inch.
            Printer().setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
            const QRectF printable = Printer().pageRect(QPrinter::Inch);
            QTextDocument* probe = document->clone();
            QTextFrameFormat root = probe->rootFrame()->frameFormat();
            root.setMargin(0);
            root.setPadding(0);
            probe->rootFrame()->setFrameFormat(root);
            probe->setPageSize(QSizeF(printable.width() * 96, printable.height() * 96));
            const int count = probe->pageCount();
            delete probe;
            if (count >= kPages)
                return;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    QTemporaryDir folder;
    QStringList arguments = app.arguments().mid(1);
    const bool plain = arguments.removeAll(QStringLiteral("--plain")) > 0;
    const QString kept = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).absoluteFilePath();
    const QString pdf = kept.isEmpty() ? folder.filePath(QStringLiteral("sample.pdf")) : kept;

    Form1 = new TForm1(app.faces());
    Form2 = new TForm2(app.faces(), Form1);
    Form1->show();
    QCoreApplication::processEvents();
    fillSample(plain);
    dialogs::setResponder([&](const dialogs::Request&) { return dialogs::Answer::withPaths({pdf}); });

    std::printf("%-6s %10s %10s\n", "run", "ms", "KB");
    double best = 1e9;
    for (int run = 1; run <= 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        Form1->ImprimerlExempleauformatRTF1->trigger();
        const double ms = clock.nsecsElapsed() / 1e6;
        best = std::min(best, ms);
        std::printf("%-6d %10.0f %10lld\n", run, ms, QFileInfo(pdf).size() / 1024);
    }
    std::printf("best: %.0f ms for %d pages\n", best, kPages);
    delete Form1;
    return 0;
}
