// The NTP reply check: which datagrams may set the clock, and the moment they give.
#include "ntpreply.h"

#include <QTest>

namespace {

// A server reply as chrony or ntpd sends it, with the fields a test varies.
QByteArray reply(quint8 first, quint8 stratum, quint32 transmitSeconds, int size = 48)
{
    QByteArray d(qMax(size, 48), '\0');
    d[0] = char(first);
    d[1] = char(stratum);
    d[2] = 6;
    d[3] = char(0xEC);
    for (int i = 0; i < 4; ++i) {
        d[40 + i] = char(transmitSeconds >> (24 - 8 * i));
        // Receive and reference times that a parser reading the wrong field would take.
        d[32 + i] = char(0x11);
        d[16 + i] = char(0x22);
    }
    return d.left(size);
}

} // namespace

class tst_NtpReply : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QDateTime>("moment");
        const QDateTime y2024(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
        QTest::newRow("server, 2024-01-01") << reply(0x24, 2, 0xE93C7F00) << true << y2024;
        QTest::newRow("version 3 server") << reply(0x1C, 1, 0xE93C7F00) << true << y2024;
        QTest::newRow("leap second announced") << reply(0x64, 15, 0xE93C7F00) << true << y2024;
        // Extension fields or a MAC follow the 48 bytes; the time stays at bytes 40-43.
        QTest::newRow("68 bytes") << reply(0x24, 2, 0xE93C7F00, 68) << true << y2024;
        // 2036-02-07 06:28:16 UTC starts the next era; the count goes on from there.
        QTest::newRow("next era") << reply(0x24, 2, 0x00000010) << true
                                  << QDateTime(QDate(2036, 2, 7), QTime(6, 28, 32), Qt::UTC);
        QTest::newRow("kiss-o'-death") << reply(0x24, 0, 0xE93C7F00) << false << QDateTime();
        QTest::newRow("stratum 16") << reply(0x24, 16, 0xE93C7F00) << false << QDateTime();
        QTest::newRow("stratum 255") << reply(0x24, 255, 0xE93C7F00) << false << QDateTime();
        QTest::newRow("client request") << reply(0x23, 2, 0xE93C7F00) << false << QDateTime();
        QTest::newRow("broadcast mode 5") << reply(0x25, 2, 0xE93C7F00) << false << QDateTime();
        QTest::newRow("symmetric mode 1") << reply(0x21, 2, 0xE93C7F00) << false << QDateTime();
        QTest::newRow("not synchronised") << reply(0xE4, 2, 0xE93C7F00) << false << QDateTime();
        QTest::newRow("zero transmit time") << reply(0x24, 2, 0) << false << QDateTime();
        QTest::newRow("47 bytes") << reply(0x24, 2, 0xE93C7F00, 47) << false << QDateTime();
        QTest::newRow("20 bytes") << reply(0x24, 2, 0xE93C7F00, 20) << false << QDateTime();
        QTest::newRow("empty") << QByteArray() << false << QDateTime();
    }

    void parse()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(bool, accepted);
        QFETCH(QDateTime, moment);
        quint32 seconds = 0;
        QString why;
        QCOMPARE(NtpReply::parse(datagram, &seconds, &why), accepted);
        QCOMPARE(why.isEmpty(), accepted);
        if (accepted)
            QCOMPARE(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC), moment);
        else
            QCOMPARE(seconds, 0u);
    }

    // The log says what was wrong: a kiss-o'-death shows its code.
    void refusalTellsWhy()
    {
        QByteArray kiss = reply(0x24, 0, 0xE93C7F00);
        kiss.replace(12, 4, "RATE");
        QString why;
        QVERIFY(!NtpReply::parse(kiss, nullptr, &why));
        QVERIFY2(why.contains("kiss") && why.contains("52415445"), qPrintable(why));
        QVERIFY(!NtpReply::parse(reply(0x23, 2, 1), nullptr, &why));
        QVERIFY2(why.contains("mode 3"), qPrintable(why));
    }
};

QTEST_GUILESS_MAIN(tst_NtpReply)
#include "tst_ntpreply.moc"
