#ifndef FUZZCHECK_H
#define FUZZCHECK_H

// What every libFuzzer target shares: a broken rule aborts at once, so that libFuzzer
// keeps the input, and Qt's messages stay quiet but for fatal ones.
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace fuzzcheck {

// The name a target's broken rules are reported under; a target that names its rules
// sets it before the first input.
inline const char* target = "fuzzer";

inline void check(bool condition, const char* what = nullptr)
{
    if (condition)
        return;
    if (what)
        std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

inline void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace fuzzcheck

#endif // FUZZCHECK_H
