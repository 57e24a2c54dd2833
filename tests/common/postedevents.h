#ifndef POSTEDEVENTS_H
#define POSTEDEVENTS_H

#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>

#include <memory>

// Every event posted before now has been handled: a call posted now has run. What a tap
// or a change set going without a timer has then happened, so a check that it did NOT
// happen can be made.
inline bool postedEventsHandled()
{
    auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(qApp, [reached] { *reached = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([reached] { return *reached; }, kEventWaitMs);
}

#endif // POSTEDEVENTS_H
