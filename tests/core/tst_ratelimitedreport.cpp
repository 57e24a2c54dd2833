// The rate-limited warning: one line at the start of a burst, one summary per window while
// it lasts, and every event accounted for.
#include "ratelimitedreport.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

namespace {
QStringList s_warnings;
QtMessageHandler s_previousHandler = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg)
        s_warnings << text;
    s_previousHandler(type, context, text);
}

// Events a set of lines stands for: one per plain line, N per "N more" summary.
int eventsIn(const QStringList& lines)
{
    static const QRegularExpression summary(QStringLiteral(": (\\d+) more in the last"));
    int events = 0;
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = summary.match(line);
        events += m.hasMatch() ? m.captured(1).toInt() : 1;
    }
    return events;
}
}

class tst_RateLimitedReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        s_previousHandler = qInstallMessageHandler(collectWarnings);
    }

    void init()
    {
        s_warnings.clear();
    }

    void aBurstCostsTwoLines()
    {
        RateLimitedReport report(QStringLiteral("bad thing"));
        report.setWindowMs(150);
        for (int i = 0; i < 1000; ++i)
            report.report(QStringLiteral("number %1").arg(i));
        QCOMPARE(s_warnings, QStringList{ "bad thing: number 0" });
        QSignalSpy ended(&report, &RateLimitedReport::windowEnded);
        QTRY_COMPARE(s_warnings.size(), 2);
        QCOMPARE(s_warnings.at(1), QString("bad thing: 999 more in the last 150 ms"));
        QCOMPARE(ended.count(), 1);
        // Quiet now: the next window ends without a line, and the next event is told at once.
        QTRY_COMPARE(ended.count(), 2);
        QCOMPARE(s_warnings.size(), 2);
        report.report(QStringLiteral("again"));
        QCOMPARE(s_warnings.last(), QString("bad thing: again"));
    }

    void changingTheWindowEndsTheBurst()
    {
        RateLimitedReport report(QStringLiteral("burst"));
        for (int i = 0; i < 5; ++i)
            report.report(QString::number(i));
        report.setWindowMs(50);
        QCOMPARE(s_warnings, (QStringList{ "burst: 0", "burst: 4 more in the last 10000 ms" }));
        report.report(QStringLiteral("next"));
        QCOMPARE(s_warnings.last(), QString("burst: next"));
    }

    void aLongFloodCostsOneLinePerWindow()
    {
        RateLimitedReport report(QStringLiteral("flood"));
        report.setWindowMs(100);
        QElapsedTimer clock;
        clock.start();
        int events = 0;
        while (clock.elapsed() < 550) {
            for (int i = 0; i < 50; ++i, ++events)
                report.report(QString());
            QTest::qWait(5);
        }
        QTRY_COMPARE(report.pending(), 0);
        QVERIFY2(s_warnings.size() <= 2 + int(clock.elapsed() / 100), qPrintable(s_warnings.join('\n')));
        QCOMPARE(eventsIn(s_warnings), events);
    }
};

QTEST_MAIN(tst_RateLimitedReport)
#include "tst_ratelimitedreport.moc"
