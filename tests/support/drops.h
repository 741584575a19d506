#pragma once

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace testsupport {

// What a drag from a file manager carries: a list of URLs, file: URLs for its files.
inline std::unique_ptr<QMimeData> draggedUrls(const QList<QUrl>& urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

// Drags `data` over the point `at` of `target` and drops it there, as the window system delivers a
// drag and drop: to the top-level window, which finds the widget under the point that takes drops.
// Returns whether the drag was accepted as it entered.
inline bool dragAndDrop(QWidget* target, const QPoint& at, const QMimeData& data)
{
    QWidget* window = target->window();
    QWindow* handle = window->windowHandle();
    const QPointF point = target->mapTo(window, at);
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &enter);
    if (!enter.isAccepted()) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(handle, &leave);
        return false;
    }
    QDropEvent drop(point, enter.dropAction(), &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &drop);
    return true;
}

} // namespace testsupport
