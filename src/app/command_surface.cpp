// The main window's own commands: the help page, the maker's web site and the window's text colour.
// The editing commands (Ctrl+X, C, V, A, Z) are the text boxes' own: each acts only where it applies
// (a cut or a paste not in a read-only box, an undo where there is one) and leaves the key otherwise.
#include "app/Unit1.h"
#include "platform/services/dialogs.h"
#include "platform/services/shell.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The maker's web site.
constexpr char kWebSite[] = "https://www.glyvarin.fr/";

constexpr char kHelpPage[] = "Glyvarin.html";

// The help page: the one in the folder the program was started from, when that folder has one; else
// the page installed with the program (in share/glyvarin beside its bin folder, then in the data
// folders of XDG_DATA_DIRS); else the start folder's, which the browser reports missing.
QString HelpPage()
{
    const QString inStartFolder = StartFolder + QLatin1Char('/') + QLatin1String(kHelpPage);
    if (QFileInfo(inStartFolder).isFile())
        return inStartFolder;
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/glyvarin/") + QLatin1String(kHelpPage);
    if (QFileInfo(installed).isFile())
        return QFileInfo(installed).canonicalFilePath();
    const QString inDataFolders = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                         QStringLiteral("glyvarin/") + QLatin1String(kHelpPage));
    return inDataFolders.isEmpty() ? inStartFolder : inDataFolders;
}

} // namespace

void TForm1::AidClick()
{
    // The page goes to the browser as one file: URL, whatever its folder's name holds; at the root the
    // path begins with two separators.
    if (!OpenWithDefaultProgram(HelpPage()))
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
