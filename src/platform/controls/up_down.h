#pragma once

#include <QWidget>

class QToolButton;
class TEdit;

// An up-down spinner bound to an edit box: each step writes the new number into the edit, which
// raises the edit's change event; the Up and Down keys in the edit step it too. It does not wrap.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* parent);

    void setAssociate(TEdit* edit);
    void setRange(int min, int max);
    int Position() const { return m_position; }
    // Sets the position without writing it into the edit.
    void setPosition(int position) { m_position = position; }
    void step(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TEdit* m_edit = nullptr;
    QToolButton* m_up;
    QToolButton* m_down;
    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
};
