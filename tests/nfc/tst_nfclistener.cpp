// The pan registry's network side under abuse: idle and surplus TCP connections are let
// go, the listener survives running out of file handles without spinning, and floods of
// bad holding lists cost a few log lines, not one per datagram.
#include "cabinetmanager.h"
#include "configurationmanager.h"
#include "holdclock.h"
#include "holdinglistdatagram.h"
#include "nfcmanager.h"
#include "pantable.h"
#include "restingtcplistener.h"

#include "common/boardtree.h"
#include "common/freeport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace {
const char* const productsFile = "p,0,,0,0,185,175,None,Normal,1,0\n"
                                 "p,1,Fries,600,60,150,140,Solid,Normal,1,0\n";
const QString ownMac = QStringLiteral("00:11:22:33:44:55");

// Warnings are collected while a test looks at them, and still printed.
QStringList s_warnings;
QtMessageHandler s_previousHandler = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg)
        s_warnings << text;
    s_previousHandler(type, context, text);
}

// Events a set of report lines stands for: one per plain line, N per "N more" summary.
int eventsIn(const QStringList& lines, const QString& what)
{
    static const QRegularExpression summary(QStringLiteral(": (\\d+) more in the last"));
    int events = 0;
    for (const QString& line : lines) {
        if (!line.startsWith(what))
            continue;
        const QRegularExpressionMatch m = summary.match(line);
        events += m.hasMatch() ? m.captured(1).toInt() : 1;
    }
    return events;
}

// Open descriptors numbered below `bound`.
int openFileCount(int bound = INT_MAX)
{
    const QStringList fds =
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System);
    return int(std::count_if(fds.cbegin(), fds.cend(),
                             [bound](const QString& fd) { return fd.toInt() < bound; }));
}

qint64 cpuMs()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

void connectRaw(int fd, quint16 port)
{
    const sockaddr_in address = loopback(port);
    // Non-blocking: EINPROGRESS is the expected answer.
    (void)::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

// Everything the flood test takes from the process, given back however the test ends.
// The flooding clients live in this process too, on descriptors numbered above the low
// limit: taken while the limit was still high, they stay usable, and leave the registry
// the whole of the low limit.
struct FloodResources
{
    struct rlimit savedLimit {};
    std::vector<int> clients;
    std::vector<int> hogs;

    FloodResources() { ::getrlimit(RLIMIT_NOFILE, &savedLimit); }
    ~FloodResources()
    {
        releaseHogs();
        for (int fd : clients)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &savedLimit);
    }
    // `count` client sockets numbered `lowest` and up.
    bool openClients(int count, int lowest)
    {
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return false;
            const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, lowest);
            ::close(fd);
            if (high < lowest)
                return false;
            clients.push_back(high);
        }
        return true;
    }
    // Takes every file handle the limit still allows.
    int hogAll()
    {
        int taken = 0;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0; ++taken)
            hogs.push_back(fd);
        return taken;
    }
    void releaseHogs()
    {
        for (int fd : hogs)
            ::close(fd);
        hogs.clear();
    }
};
}

class tst_NfcListener : public QObject
{
    Q_OBJECT

private:
    BoardTree m_tree;
    quint16 m_port = 0;
    std::unique_ptr<CabinetManager> m_hub;
    NFCmanager* m_nfc = nullptr;

    RestingTcpListener* listener() const { return m_nfc->m_listener; }

    // Accepted connections that still hold a file handle.
    int openAccepted() const
    {
        int open = 0;
        const auto sockets = m_nfc->findChildren<QTcpSocket*>();
        for (const QTcpSocket* socket : sockets)
            open += socket->socketDescriptor() != -1;
        return open;
    }

    static QByteArray holdingList(const QString& mac, qint8 orientation, qint64 senderTime,
                                  const QList<NfcTagItem2>& records)
    {
        QList<const NfcTagItem2*> pointers;
        for (const NfcTagItem2& r : records)
            pointers << &r;
        return HoldingListDatagram::encode(mac, orientation, senderTime, pointers);
    }

    static NfcTagItem2 remote(quint64 uid, qint64 activation)
    {
        NfcTagItem2 r;
        r.setUid(uid);
        r.setActivationTimeStamp(activation);
        return r;
    }

    bool savedTableHolds(quint64 uid) const
    {
        QFile file(QString::fromLatin1(NFCmanager::panTableFile));
        PanTable table;
        if (!file.open(QIODevice::ReadOnly) || !PanTable::decode(file.readAll(), table))
            return false;
        for (const NfcTagItem2& record : qAsConst(table.records)) {
            if (record.getUid() == uid)
                return true;
        }
        return false;
    }

    // Sends a batch at a time and lets the registry drain its socket in between, so that
    // no datagram is lost to a full receive buffer.
    void sendAll(const QList<QByteArray>& datagrams)
    {
        QUdpSocket sender;
        for (int i = 0; i < datagrams.size(); ++i) {
            sender.writeDatagram(datagrams.at(i), QHostAddress::LocalHost, m_port);
            if (i % 50 == 49 || i == datagrams.size() - 1)
                QTRY_VERIFY(!m_nfc->m_udpReceiveSocket->hasPendingDatagrams());
        }
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QAbstractSocket::SocketError>();
        QVERIFY(m_tree.prepareForHub());
        QVERIFY(m_tree.addNoOpSync());
        QVERIFY(QDir::setCurrent(m_tree.filePath("/root")));
        QVERIFY(m_tree.write("/root/productsList.txt", productsFile));
        // No NTP exchange: its socket would come and go among the handles counted here.
        QVERIFY(m_tree.write("/root/config.txt", "ntpOn=0\n"));
        m_port = freePort(47556);
        NFCmanager::setNetworkPort(m_port);
        m_hub.reset(new CabinetManager(7, 32, QStringList{ "jex" }));
        m_nfc = m_hub->findChild<NFCmanager*>("nfcManager");
        QVERIFY(m_nfc && listener() && listener()->isListening());
        QVERIFY(QTest::qWaitFor([this]() { return m_hub->get_holdRestoreReady(); }, kEventWaitMs));
        m_hub->findChild<ConfigurationManager*>()->set_macAddress(ownMac);
        s_previousHandler = qInstallMessageHandler(collectWarnings);
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(s_previousHandler);
        m_hub.reset();
    }

    void init()
    {
        m_nfc->setIdleConnectionTimeoutMs(NFCmanager::defaultIdleConnectionTimeoutMs);
        m_nfc->setAcceptPauseMs(NFCmanager::defaultAcceptPauseMs);
        m_nfc->setReportWindowMs(RateLimitedReport::defaultWindowMs);
        s_warnings.clear();
    }

    void cleanup()
    {
        // Whatever a test left open is closed, and its sockets gone, before the next.
        const auto sockets = m_nfc->findChildren<QTcpSocket*>();
        for (QTcpSocket* socket : sockets)
            socket->abort();
        QTRY_VERIFY(m_nfc->findChildren<QTcpSocket*>().isEmpty());
    }

    // Connections.

    void idleConnectionIsClosedAndDeleted()
    {
        m_nfc->setIdleConnectionTimeoutMs(400);
        QTcpSocket peer;
        peer.connectToHost(QHostAddress::LocalHost, m_port);
        QVERIFY(peer.waitForConnected(2000));
        QTRY_COMPARE(openAccepted(), 1);
        // The accepted connection's idle timer is the one thing that lets it go.
        const QList<QTcpSocket*> accepted = m_nfc->findChildren<QTcpSocket*>();
        QCOMPARE(accepted.size(), 1);
        auto* idle = accepted.first()->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(idle && idle->isActive());
        QCOMPARE(idle->interval(), 400);
        QSignalSpy idleUp(idle, &QTimer::timeout);
        QTRY_COMPARE(peer.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(idleUp.count(), 1);
        QTRY_VERIFY(m_nfc->findChildren<QTcpSocket*>().isEmpty());
    }

    void seventeenthConnectionClosesTheOldest()
    {
        const int places = NFCmanager::maxIncomingConnections;
        std::vector<std::unique_ptr<QTcpSocket>> peers;
        for (int i = 0; i <= places; ++i) {
            peers.emplace_back(new QTcpSocket);
            peers.back()->connectToHost(QHostAddress::LocalHost, m_port);
            QVERIFY(peers.back()->waitForConnected(2000));
            // One at a time, so that "oldest" is well defined.
            QTRY_COMPARE(openAccepted(), qMin(i + 1, places));
        }
        QTRY_COMPARE(peers.front()->state(), QAbstractSocket::UnconnectedState);
        for (int i = 1; i <= places; ++i)
            QCOMPARE(peers.at(size_t(i))->state(), QAbstractSocket::ConnectedState);
        QTRY_COMPARE(m_nfc->findChildren<QTcpSocket*>().size(), places);
        QCOMPARE(eventsIn(s_warnings, "pan listener full"), 1);
    }

    void floodUnderFewFileHandles()
    {
        const int floodSize = 400;
        const int waitingSize = 3;
        const int batchSize = 40;   // less than the listen queue holds
        const rlim_t lowLimit = 128;
        FloodResources resources;
        const int baseline = openFileCount();
        QVERIFY2(baseline + NFCmanager::maxIncomingConnections + 16 < int(lowLimit),
                 qPrintable(QString::number(baseline)));
        const rlim_t needed = lowLimit + floodSize + waitingSize + 16;
        if (resources.savedLimit.rlim_cur < needed) {
            const struct rlimit raised { qMin(needed, resources.savedLimit.rlim_max),
                                         resources.savedLimit.rlim_max };
            QCOMPARE(::setrlimit(RLIMIT_NOFILE, &raised), 0);
        }
        QVERIFY(resources.openClients(floodSize + waitingSize, int(lowLimit)));
        m_nfc->setIdleConnectionTimeoutMs(800);
        m_nfc->setAcceptPauseMs(200);
        m_nfc->setReportWindowMs(60000);
        // One emission per accepted connection.
        QSignalSpy newConnections(listener(), &RestingTcpListener::newConnection);
        int mostOpen = 0;
        int mostFiles = 0;
        // Connected after the registry's own slot: sees what it left open.
        const QMetaObject::Connection watch =
            connect(listener(), &RestingTcpListener::newConnection, this, [&]() {
                mostOpen = qMax(mostOpen, openAccepted());
                mostFiles = qMax(mostFiles, openFileCount(int(lowLimit)));
            });
        const struct rlimit low { lowLimit, resources.savedLimit.rlim_max };
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);

        // (a) Far more silent connections than handles: all are taken, no more than 16 stay.
        for (int sent = 0; sent < floodSize;) {
            for (const int end = sent + batchSize; sent < end; ++sent)
                connectRaw(resources.clients.at(size_t(sent)), m_port);
            QVERIFY2(QTest::qWaitFor([&]() { return newConnections.size() >= sent; }, kEventWaitMs),
                     qPrintable(QString("%1 of %2 taken").arg(newConnections.size()).arg(sent)));
        }
        disconnect(watch);
        QVERIFY2(mostOpen <= NFCmanager::maxIncomingConnections,
                 qPrintable(QString::number(mostOpen)));
        QVERIFY2(mostFiles <= baseline + NFCmanager::maxIncomingConnections + 4,
                 qPrintable(QString("%1 files, %2 at the start").arg(mostFiles).arg(baseline)));
        QVERIFY(eventsIn(s_warnings, "pan listener full") >= 1);
        QVERIFY2(s_warnings.size() <= 3, qPrintable(s_warnings.join('\n')));

        // (c) The pan table is saved while the flood still holds its connections.
        const quint64 uid = (quint64(1) << 40) | 4711;
        auto* record = new NfcTagItem2;
        record->setUid(uid);
        m_nfc->registerTag2(record);
        m_nfc->saveNFC2();
        QVERIFY(savedTableHolds(uid));

        // (b) The silent rest is let go after the idle timeout, and its handles are free.
        QTRY_COMPARE(openAccepted(), 0);
        QTRY_VERIFY(openFileCount(int(lowLimit)) <= baseline);

        // (e) Out of handles with connections waiting: the listener rests and retries
        // now and then instead of spinning on the readable socket.
        QSignalSpy acceptErrors(listener(), &RestingTcpListener::acceptError);
        QVERIFY(resources.hogAll() > 0);
        for (int i = floodSize; i < floodSize + waitingSize; ++i)
            connectRaw(resources.clients.at(size_t(i)), m_port);
        QElapsedTimer wall;
        wall.start();
        const qint64 cpuStart = cpuMs();
        QTest::qWait(1500);
        const qint64 cpuUsed = cpuMs() - cpuStart;
        const qint64 wallUsed = wall.elapsed();
        QVERIFY2(cpuUsed * 2 < wallUsed,
                 qPrintable(QString("%1 ms CPU in %2 ms").arg(cpuUsed).arg(wallUsed)));
        QVERIFY2(acceptErrors.size() >= 2 && acceptErrors.size() <= 15,
                 qPrintable(QString::number(acceptErrors.size())));
        QCOMPARE(acceptErrors.first().first().value<QAbstractSocket::SocketError>(),
                 QAbstractSocket::SocketResourceError);
        QCOMPARE(newConnections.size(), floodSize);

        // (d) With handles back, the waiting connections are taken, a fresh one is served,
        // and holding lists still arrive.
        resources.releaseHogs();
        QTRY_COMPARE(newConnections.size(), floodSize + waitingSize);
        QTcpSocket fresh;
        fresh.connectToHost(QHostAddress::LocalHost, m_port);
        QVERIFY(fresh.waitForConnected(2000));
        QTRY_COMPARE(newConnections.size(), floodSize + waitingSize + 1);
        fresh.write("anything");
        QTRY_COMPARE(fresh.state(), QAbstractSocket::UnconnectedState);
        QSignalSpy heard(m_nfc, &NFCmanager::notifyHoldListUpdateReceived);
        const qint64 now = HoldClock::currentMSecsSinceEpoch();
        sendAll({ holdingList("aa", 5, now, { remote(77, now - 10) }) });
        QTRY_COMPARE(heard.size(), 1);
        QVERIFY(m_nfc->othersHoldingLists.contains("127.0.0.1.5"));
        QVERIFY(m_nfc->getTagFromOthers(77));
        m_nfc->removeTag2(uid);
    }

    // Holding-list floods.

    void badListFloodCostsAFewLines_data()
    {
        QTest::addColumn<QList<QByteArray>>("flood");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("events");
        const int floodSize = 10000;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const QByteArray good = holdingList("bb", 1, now, { remote(80, now - 10) });

        QList<QByteArray> cut;
        for (int i = 0; i < floodSize; ++i)
            cut << good.left(good.size() - 1 - i % 8);
        QTest::newRow("cut-short lists") << cut << "malformed holding list" << floodSize;

        QList<QByteArray> late;
        for (int i = 0; i < floodSize; ++i)
            late << holdingList("cc", 2, now, { remote(quint64(90 + i), now + 3600000) });
        QTest::newRow("pans activated after the sending") << late << "holding-list record"
                                                          << floodSize;

        // Every list is from another sender; beyond the kept number each one evicts another.
        QList<QByteArray> senders;
        for (int i = 0; i < floodSize; ++i)
            senders << holdingList("dd", qint8(i % 256), now, {});
        QTest::newRow("ever new senders") << senders << "too many cabinets"
                                          << floodSize - NFCmanager::maxNetworkSenders;
    }

    void badListFloodCostsAFewLines()
    {
        QFETCH(QList<QByteArray>, flood);
        QFETCH(QString, what);
        QFETCH(int, events);
        for (const QList<NfcTagItem2*>& list : qAsConst(m_nfc->othersHoldingLists))
            qDeleteAll(list);
        m_nfc->othersHoldingLists.clear();
        m_nfc->m_networkSenders.clear();
        m_nfc->setReportWindowMs(60000);
        sendAll(flood);
        QVERIFY2(s_warnings.size() <= 2, qPrintable(s_warnings.mid(0, 5).join('\n')));
        // Ending the window brings the summary: every bad list is accounted for.
        m_nfc->setReportWindowMs(RateLimitedReport::defaultWindowMs);
        QCOMPARE(eventsIn(s_warnings, what), events);
        QVERIFY2(s_warnings.size() <= 3, qPrintable(s_warnings.join('\n')));
    }

    void extremeSenderTimes_data()
    {
        QTest::addColumn<qint64>("senderTime");
        QTest::addColumn<qint64>("activation");
        QTest::addColumn<qint64>("expiry");
        QTest::addColumn<qint64>("keptActivation");
        QTest::addColumn<qint64>("keptExpiry");
        const qint64 now = 1700000000000;
        QTest::newRow("sent at the end of time")
            << LLONG_MAX << now - 10 << now + 1000 << now - 10 - (LLONG_MAX - now)
            << now + 1000 - (LLONG_MAX - now);
        QTest::newRow("sent at the start of time")
            << LLONG_MIN << LLONG_MIN << LLONG_MAX << qint64(0) << LLONG_MAX;
        QTest::newRow("times past both ends") << now << LLONG_MIN << LLONG_MAX << LLONG_MIN
                                              << LLONG_MAX;
    }

    // Times from the wire anywhere in 64 bits: the list is kept and its times moved onto
    // this clock held at the range's ends, never wrapped round.
    void extremeSenderTimes()
    {
        QFETCH(qint64, senderTime);
        QFETCH(qint64, activation);
        QFETCH(qint64, expiry);
        QFETCH(qint64, keptActivation);
        QFETCH(qint64, keptExpiry);
        HoldClock::setFrozenTo(QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC));
        NfcTagItem2 record = remote(4242, activation);
        record.setExpTime(expiry);
        m_nfc->processHoldingList(holdingList("ff", 9, senderTime, { record }),
                                  QStringLiteral("10.1.2.3"));
        HoldClock::useSystemClock();
        const QList<NfcTagItem2*> kept = m_nfc->othersHoldingLists.value("10.1.2.3.9");
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first()->getActivationTimeStamp(), keptActivation);
        QCOMPARE(kept.first()->getExpTime(), keptExpiry);
    }

    void senderKeyKeepsPercentSigns()
    {
        const qint64 now = HoldClock::currentMSecsSinceEpoch();
        m_nfc->processHoldingList(holdingList("ee", 7, now, {}), QStringLiteral("fe80::1%2"));
        QVERIFY(m_nfc->othersHoldingLists.contains("fe80::1%2.7"));
    }
};

QTEST_MAIN(tst_NfcListener)
#include "tst_nfclistener.moc"
