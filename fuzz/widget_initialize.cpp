// Start-up shared by the fuzz targets of the windows' controls: the program's own application object on
// Qt's offscreen platform, with its font faces. It lives as long as the process: destroyed with the other
// statics at exit, after some of what it uses is gone, it crashed there with Qt 6.8.
#include "widget_initialize.h"

#include "platform/controls/rich_edit.h"
#include "platform/services/application.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>

#include <cstdlib>

namespace {

TApplication* application = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new TApplication(*argc, *argv);
    return 0;
}

TRichEdit& SampleControl()
{
    static TRichEdit* sample = [] {
        auto* edit = new TRichEdit(nullptr);
        edit->setFaces(&application->faces());
        edit->setGeometry(0, 26, 697, 660); // the sample window's text
        edit->setFontName(QStringLiteral("Arial"));
        edit->setFontHeight(-15);
        edit->show();
        return edit;
    }();
    return *sample;
}

void LayOutWholeAndPaint(TRichEdit& sample)
{
    const QSizeF whole = sample.document()->documentLayout()->documentSize();
    if (!(whole.width() >= 0 && whole.height() >= 0))
        std::abort();
    static QImage page(sample.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&page);
    sample.viewport()->render(&painter);
}
