// A real left click posted to a widget, so it arrives through the event queue as a
// user's would.
#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

inline void post_click(QWidget* w) {
    const QPointF at(3, 3);
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(w, new QMouseEvent(type, at, w->mapToGlobal(at), Qt::LeftButton,
                                                       type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                       Qt::NoModifier));
}
