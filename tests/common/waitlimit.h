#ifndef WAITLIMIT_H
#define WAITLIMIT_H

// Included ahead of every test source. The suite runs on loaded two-core machines, beside
// another suite: a wait for an event gives it 20 s instead of QtTest's 5 s. A wait ends as
// soon as its condition holds, so the longer limit costs nothing while all is well.
#include <QtTest/qtestcase.h>

constexpr int kEventWaitMs = 20000;

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), kEventWaitMs)
#define QTRY_VERIFY2(expr, messageExpression) \
    QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), kEventWaitMs)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT((expr), expected, kEventWaitMs)

#endif // WAITLIMIT_H
