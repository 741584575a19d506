#pragma once

#include <QApplication>

#include <functional>
#include <memory>

class FontFaces;

// The application object. Its notify() is the last safety net for an error that escapes a handler;
// handlers themselves are called through RunHandler(). It owns the program's font faces (the screen font
// list and the names drawn from face files), which it hands to the windows it makes, and they to their
// controls.
//
// Qt's dialogs write dates and sizes in the system locale, which Qt reads from the environment once, as
// the application starts: the application makes that reading French, and gives the user's environment
// back at once, so that the programs Glyvarin starts find theirs.
class TApplication : public QApplication {
    Q_OBJECT
public:
    // `environmentRestored`, when given, runs once the environment is the user's again and before anything
    // reads the fonts: work that reads the environment on another thread may start there, and no earlier,
    // since the environment changes meanwhile (setenv while another thread reads the environment crashes).
    TApplication(int& argc, char** argv, const std::function<void()>& environmentRestored = {});
    ~TApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;

    FontFaces& faces() const { return *m_faces; }

private:
    std::unique_ptr<FontFaces> m_faces;
};

// A write beyond the process's file-size limit (ulimit -f) raises SIGXFSZ, which would end the program
// with the sample unsaved, or fontconfig's cache half written: caught from the start, it leaves such a
// write failing with EFBIG, which a save reports.
void CatchTheFileSizeSignal();

// Runs one event handler. An error it throws ends it there and is shown in the error box; the
// program goes on. Nothing is thrown through Qt's own frames.
void RunHandler(const std::function<void()>& handler);

// Shows the error box for the exception being handled (inside a catch block).
void ShowCurrentException();

// Runs the start of the program: its windows created, before the event loop runs. An error raised there
// is shown in the error box, the platform's error with its text and anything else with an empty text, and
// the result is false: the program then ends without showing its main window.
bool RunStart(const std::function<void()>& start);

// Qt's own dialogs and buttons speak French.
void installFrenchTranslations();
