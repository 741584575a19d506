#include "platform/services/application.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <csignal>
#include <optional>
#include <utility>
#include <vector>

#include "platform/services/dialogs.h"
#include "platform/faces/face_listing.h"
#include "platform/faces/font_faces.h"
#include "platform/errors/errors.h"

namespace {

// Hint texts are descriptions of the controls: no window shows them as tooltips.
bool isToolTip(const QEvent* event)
{
    return event->type() == QEvent::ToolTip;
}

// The categories Qt's system locale reads (LC_ALL would override them all), and LANG, which stands in
// for any that is unset.
constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LC_MESSAGES", "LANG"};

std::vector<std::pair<const char*, std::optional<QByteArray>>> g_userLocale;

// Sets the locale variables French before Qt reads them; hands `argc` on. Qt's dialogs read the system
// locale from these variables alone (QFileSystemModel's dates and sizes), whether or not the C library has
// the French locale. The C library's own locale is the user's, taken here first: as Qt starts, it asks the
// C library for the locale the variables name, which fails where the French one is not generated and then
// leaves the user's in place, whose character set Qt requires to be UTF-8; taken from the French variables
// alone, it would be "C", and Qt would warn that its character set is not UTF-8.
int& withFrenchLocale(int& argc)
{
    std::setlocale(LC_ALL, "");
    g_userLocale.clear();
    for (const char* name : kLocaleVariables) {
        g_userLocale.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        if (qstrcmp(name, "LC_ALL") == 0)
            qunsetenv(name);
        else if (qstrcmp(name, "LANG") != 0)
            qputenv(name, "fr_FR.UTF-8");
    }
    return argc;
}

void restoreUserLocale()
{
    for (const auto& [name, value] : g_userLocale) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    g_userLocale.clear();
}

} // namespace

TApplication::TApplication(int& argc, char** argv, const std::function<void()>& environmentRestored)
    : QApplication(withFrenchLocale(argc), argv)
{
    QLocale::system(); // read by now; read here at the latest
    restoreUserLocale();
    // The C library took the French settings too as Qt started: its own go back to the user's.
    std::setlocale(LC_ALL, "");
    if (environmentRestored)
        environmentRestored();

    // Qt's accessibility bridge connects to the session bus at its first use. Where no bus is known, the
    // D-Bus library forks to look for one, and after a fork every page the program has written costs a fault
    // at its next write: thousands of them by the time the window shows. Asked here, before
    // anything big is read, the bridge makes that fork while the program is small.
    QAccessible::isActive();
    m_faces = std::make_unique<FontFaces>();
    // fontconfig's list of every face, read while Qt fills its own font database below.
    m_faces->listing().startReading();

    // The application's face is named by an alias ("Sans Serif") that no installed family bears. Qt
    // would find the face behind it by comparing every installed family with each candidate in turn,
    // a cost that grows with the square of the number of fonts; the face fontconfig gives for the alias
    // is the one Qt would end with.
    QFont face = font();
    const QString family = FamilyFontconfigGives(face.family());
    if (!family.isEmpty() && family != face.family() && QFontDatabase::hasFamily(family)) {
        face.setFamilies({family});
        setFont(face);
    }
}

TApplication::~TApplication() = default;

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    if (isToolTip(event))
        return true;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}

void ShowCurrentException()
{
    try {
        throw;
    } catch (const EPlatformError& error) {
        ShowErrorBox(error.message());
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        // Not one of the platform's error objects: the box shows an empty text.
        ShowErrorBox(QString());
    }
}

void CatchTheFileSizeSignal()
{
    // A handler, not SIG_IGN, so that the programs Glyvarin starts get the signal's default back.
    struct sigaction action = {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    sigaction(SIGXFSZ, &action, nullptr);
}

void RunHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        ShowCurrentException();
    }
}

bool RunStart(const std::function<void()>& start)
{
    try {
        start();
        return true;
    } catch (const EPlatformError& error) {
        ShowErrorBox(error.message());
    } catch (...) {
        // Before the event loop runs, anything but the platform's error shows the box with an empty text,
        // the standard library's errors too.
        ShowErrorBox(QString());
    }
    return false;
}

void installFrenchTranslations()
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    auto* translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}
