// rtf-roundtrip INPUT [--plain-out FILE] [--rtf-out FILE]
//
// Loads INPUT as the sample loads a file named ".rtf" (RTF, falling back to plain text with the
// encoding its byte-order mark announces), then writes the document's plain text (UTF-8, each
// paragraph ended by LF) and/or the RTF that saving the sample would write. A failed load prints the
// program's message on standard error and exits with status 1; wrong arguments exit with status 2.
#include "platform/document/document_file.h"
#include "platform/errors/errors.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: rtf-roundtrip INPUT [--plain-out FILE] [--rtf-out FILE]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts and pictures need a GUI application, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    const QStringList arguments = application.arguments().mid(1);
    QString input;
    QString plainOut;
    QString rtfOut;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if ((argument == u"--plain-out" || argument == u"--rtf-out") && i + 1 < arguments.size())
            (argument == u"--plain-out" ? plainOut : rtfOut) = arguments[++i];
        else if (input.isEmpty() && !argument.startsWith(u"--"))
            input = argument;
        else
            return usage();
    }
    if (input.isEmpty())
        return usage();

    try {
        QTextDocument document;
        const TextEncoding encoding = loadDocumentFile(document, input, false, TextEncoding::None);
        if (!plainOut.isEmpty()) {
            QFile file(plainOut);
            if (!file.open(QIODevice::WriteOnly) || file.write(documentPlainText(document, u"\n").toUtf8()) < 0) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(plainOut), qPrintable(file.errorString()));
                return 1;
            }
        }
        if (!rtfOut.isEmpty())
            saveDocumentFile(document, rtfOut, false, encoding);
    } catch (const EPlatformError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
