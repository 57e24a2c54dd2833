#ifndef POSTEDEVENTS_H
#define POSTEDEVENTS_H

#include "common/waitlimit.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>

#include <memory>

namespace postedevents {

// Posts a call that, when it runs, posts the next one until `left` reaches 0.
inline void postMarker(const std::shared_ptr<int>& left)
{
    QMetaObject::invokeMethod(
        qApp,
        [left] {
            if (--*left > 0)
                postMarker(left);
        },
        Qt::QueuedConnection);
}

} // namespace postedevents

// Every event posted before now has been handled, and so have those they posted in turn,
// `rounds` hops deep: a call posted now has run and posted the next, `rounds` times. What
// queued work would have done by then has been done; a test checks afterwards that
// something it must not do did not happen.
inline bool postedEventsHandled(int rounds = 2)
{
    auto left = std::make_shared<int>(rounds);
    postedevents::postMarker(left);
    return QTest::qWaitFor([left] { return *left <= 0; }, kEventWaitMs);
}

#endif // POSTEDEVENTS_H
