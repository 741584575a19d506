#pragma once

#include <QWidget>

#include <functional>

// A top-level window with the show and close events of the window library: OnShow runs once, when
// the program first shows the window and before it appears; OnClose runs when the window closes.
// Each time the program shows it, a window that would run off its screen's available area (a place
// designed for a larger screen) is moved just enough to fit. Screen readers are told it is a window (a
// frame), not a part of one.
class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // Places the window at (left, top) of the screen with a client area of width x height that the
    // user cannot resize.
    void setBounds(int left, int top, int width, int height);
    void setColor(const QColor& colour);
    // The window's font with its colour; controls that take their font from the window follow it.
    void setFontAndColor(const QFont& font, const QColor& colour);
    // The colour of the window's font alone.
    void setFontColor(const QColor& colour);

    // Shows the window and brings it to the front, with the keyboard.
    void Show();

    // Closing this window ends the run (the application's main window).
    void setEndsRunOnClose(bool ends) { m_endsRun = ends; }

    // Hides a control of the window for good: the user never sees it, and screen readers are not told of it.
    static void setNeverShown(QWidget* control);

    std::function<void()> OnShow;
    std::function<void()> OnClose;

    // Where a window whose frame lies at `frame` stands on a screen's `available` area: where it is
    // when it fits; else moved just enough to fit, its top left kept on the area when it is larger.
    static QPoint placeWithin(const QRect& frame, const QRect& available);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_shownOnce = false;
    bool m_endsRun = false;
};
