#ifndef POSTEDEVENTS_H
#define POSTEDEVENTS_H

#include "common/waitlimit.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>

#include <memory>

// Every event posted before the call has been handled: a call queued now has run. What a
// queued signal or a state machine had still to do by then is done.
inline bool postedEventsHandled()
{
    auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([reached] { return *reached; }, kEventWaitMs);
}

#endif // POSTEDEVENTS_H
