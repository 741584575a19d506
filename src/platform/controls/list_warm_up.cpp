#include "platform/controls/list_warm_up.h"

#include <QEvent>

#include <algorithm>

#include "platform/controls/list_box.h"
#include "platform/services/application.h"

namespace {

// Entries drawn off screen per turn of the event loop: few enough to keep input responsive.
constexpr int kWarmUpBatch = 3;

} // namespace

ListWarmUp::ListWarmUp(TListBox* list) : QObject(list), m_list(list)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &ListWarmUp::warmUpSome);
    list->viewport()->installEventFilter(this);
}

bool ListWarmUp::eventFilter(QObject* watched, QEvent* event)
{
    // The plan is made at the first idle moment after the paint, from what the paint showed.
    if (event->type() == QEvent::Paint) {
        m_painted = true;
        m_timer.start();
    }
    return QObject::eventFilter(watched, event);
}

void ListWarmUp::plan()
{
    m_painted = false;
    m_toWarm.clear();
    if (!m_list->DrawsOwnEntries() || m_list->Count() == 0 || !m_list->isVisible())
        return;
    const auto [first, last] = m_list->VisibleRows();
    if (first < 0)
        return;
    const int page = last - first + 1;
    for (int row = last + 1; row <= std::min(m_list->Count() - 1, last + page); ++row)
        m_toWarm.append(row);
    for (int row = first - 1; row >= std::max(0, first - page); --row)
        m_toWarm.append(row);
}

void ListWarmUp::warmUpSome()
{
    if (m_painted)
        plan();
    m_list->DrawOffScreen(m_toWarm.mid(0, kWarmUpBatch));
    m_toWarm.remove(0, std::min<qsizetype>(kWarmUpBatch, m_toWarm.size()));
    if (!m_toWarm.isEmpty()) {
        m_timer.start();
        return;
    }
    if (!OnLikelyNext || !m_list->DrawsOwnEntries() || m_list->Count() == 0 || !m_list->isVisible())
        return;
    const std::optional<int> next = m_list->LikelyNext();
    if (m_toldInContents != m_list->Contents())
        m_likelyNextTold = -1; // a list filled anew: any entry may be told again
    if (!next || *next == m_likelyNextTold)
        return;
    m_likelyNextTold = *next;
    m_toldInContents = m_list->Contents();
    RunHandler([&] { OnLikelyNext(*next); });
}
