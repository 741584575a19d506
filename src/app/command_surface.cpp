// The main window's own commands: the help page, the maker's web site and the window's text colour.
// The editing commands (Ctrl+X, C, V, A, Z) are the text boxes' own: each acts only where it applies
// (a cut or a paste not in a read-only box, an undo where there is one) and leaves the key otherwise.
#include "app/Unit1.h"
#include "platform/dialogs.h"
#include "platform/shell.h"

namespace {

// The maker's web site.
constexpr char kWebSite[] = "https://www.glyvarin.fr/";

} // namespace

void TForm1::AidClick()
{
    // The page goes to the browser as one file: URL, whatever the start folder holds; at the root the
    // path begins with two separators. A missing page is the browser's to report.
    if (!OpenWithDefaultProgram(StartFolder + QStringLiteral("/Glyvarin.html")))
        ShowMessage(QStringLiteral("Impossible de lancer InternetExplorer."));
}

void TForm1::SitClick()
{
    OpenAddress(QUrl(QString::fromLatin1(kWebSite)));
}

void TForm1::Action3Execute()
{
    if (ColorDialog1->Execute())
        setFontColor(ColorDialog1->Color);
}
