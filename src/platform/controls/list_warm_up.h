#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class TListBox;

// Beside an owner-drawn list: while the program is idle after the list has painted, the entries of the
// screenfuls above and below the visible one are drawn once off screen, a few at a time, so that the faces
// they need are ready when the user pages there; and once idle after a move with the keyboard (a line or a
// page up or down), the entry the same move would choose next is told, so that what showing it needs can be
// made ready. Goes with the list.
class ListWarmUp : public QObject {
public:
    explicit ListWarmUp(TListBox* list);

    std::function<void(int index)> OnLikelyNext;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void warmUpSome();
    void plan();

    TListBox* m_list;
    QTimer m_timer;
    bool m_painted = false; // the list has painted since the plan was made
    QList<int> m_toWarm;
    int m_likelyNextTold = -1; // the entry last told as likely next
    quint64 m_toldInContents = 0;
};
