#include "platform/services/printer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include <cmath>
#include <memory>

#include "platform/services/dialogs.h"
#include "platform/services/page_setup_dialog.h"

namespace {

QPrinter* g_printer = nullptr;

} // namespace

QPrinter& Printer()
{
    // Made on the first call rather than at start-up, since a QPrinter needs the application
    // object to exist.
    if (!g_printer) {
        g_printer = new QPrinter(QPrinter::HighResolution);
        // The page set-up's margins at first, as its dialog shows them.
        g_printer->setPageMargins(QMarginsF(25, 25, 25, 25), QPageLayout::Millimeter);
        // Gone with the application, while the print system it may use is still there.
        qAddPostRoutine([] {
            delete g_printer;
            // Null again, so that a later call would not return a deleted printer.
            g_printer = nullptr;
        });
    }
    return *g_printer;
}

bool ExecutePrinterSetupDialog()
{
    QPrinter& printer = Printer();
    const dialogs::Request request{dialogs::Kind::PrintSetup, QString(), QString(), {}};
    const dialogs::Answer answer = dialogs::ask(request, [&] {
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted ? dialogs::Answer() : dialogs::Answer::refused();
    });
    // A file chosen to print to, as the dialog's "print to file" gives it.
    if (answer.accepted && !answer.paths.isEmpty())
        printer.setOutputFileName(answer.paths.first());
    return answer.accepted;
}

bool TPageSetupDialog::Execute()
{
    QPrinter& printer = Printer();
    const dialogs::Request request{dialogs::Kind::PageSetup, QString(), QString(), {}};
    const dialogs::Answer answer = dialogs::ask(request, [&] {
        // Qt's dialog for a printer of the system; for a PDF file, one of the program's own (PdfPageSetupDialog).
        std::unique_ptr<QDialog> dialog;
        if (printer.outputFormat() == QPrinter::NativeFormat)
            dialog = std::make_unique<QPageSetupDialog>(&printer, QApplication::activeWindow());
        else
            dialog = std::make_unique<PdfPageSetupDialog>(&printer, QApplication::activeWindow());
        return dialog->exec() == QDialog::Accepted ? dialogs::Answer() : dialogs::Answer::refused();
    });
    if (!answer.accepted)
        return false;
    const QPageLayout layout = printer.pageLayout();
    const auto hundredths = [](qreal millimetres) { return static_cast<int>(std::lround(millimetres * 100)); };
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    PageWidth = hundredths(paper.width());
    PageHeight = hundredths(paper.height());
    MarginLeft = hundredths(margins.left());
    MarginTop = hundredths(margins.top());
    MarginRight = hundredths(margins.right());
    MarginBottom = hundredths(margins.bottom());
    return true;
}
