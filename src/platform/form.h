#pragma once

#include <QWidget>

#include <functional>

// A top-level window with the show and close events of the window library: OnShow runs once, when
// the program first shows the window and before it appears; OnClose runs when the window closes.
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

    std::function<void()> OnShow;
    std::function<void()> OnClose;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_shownOnce = false;
    bool m_endsRun = false;
};
