// Cabinet discovery in-process, over loopback on a free port: the name datagram, what
// is taken from the network, the tracker table and its aging, the names list, the probe
// of a silent cabinet, socket errors, the Wi-Fi figures and the bounds on connections
// and cabinets. The clock is frozen and moved by hand; the timers are shortened.
#include "common/boardtree.h"
#include "common/freeport.h"
#include "common/postedevents.h"
#include "holdclock.h"
#include "jexnetwork.h"
#include "ratelimitedreport.h"

#include <QAbstractState>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSignalTransition>
#include <QStateMachine>
#include <QTcpServer>
#include <QTcpSocket>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

CabinetInfo cabinet(const QByteArray& name, const QByteArray& mac)
{
    CabinetInfo info;
    info.setName(name);
    info.setMac(mac);
    return info;
}

QByteArray field(const QByteArray& text)
{
    return text + QByteArray(32 - text.size(), '\0');
}

} // namespace

class tst_Discovery : public QObject
{
    Q_OBJECT

private:
    QObject m_primary;
    QObject m_secondary;
    std::unique_ptr<JEXnetwork> m_net;
    quint16 m_port = 0;

    JEXnetwork* makeNetwork()
    {
        m_net.reset(new JEXnetwork(nullptr, &m_primary));
        m_net->setParent(nullptr); // owned by the test, still built as the primary's
        JEXnetwork::Intervals fast;
        fast.probeTimeoutMs = 150;
        m_net->setIntervals(fast);
        // The probe machine starts with the event loop, as in the program.
        if (!QTest::qWaitFor([this] { return probeMachine()->isRunning(); }, kEventWaitMs))
            qWarning("the probe machine did not start");
        return m_net.get();
    }

    QAbstractItemModel* model() const { return m_net->namesModel(); }

    QVariant row(int r, const char* role) const
    {
        const QHash<int, QByteArray> roles = model()->roleNames();
        return model()->data(model()->index(r, 0), roles.key(role));
    }

    // The row of a MAC text, -1 when it is not listed.
    int rowOf(const QString& mac) const
    {
        for (int r = 0; r < model()->rowCount(); ++r) {
            if (row(r, "mcaddr").toString() == mac)
                return r;
        }
        return -1;
    }

    QVariant roleOf(const QString& mac, const char* role) const
    {
        const int r = rowOf(mac);
        return r < 0 ? QVariant() : row(r, role);
    }

    void hear(const QByteArray& name, const QByteArray& mac,
              const char* from = "127.0.0.1")
    {
        CabinetInfo info = cabinet(name, mac);
        m_net->processNameMessages(&info, QHostAddress(QString::fromLatin1(from)));
    }

    void sendRaw(const QByteArray& datagram)
    {
        QUdpSocket sender;
        QCOMPARE(sender.writeDatagram(datagram, QHostAddress::LocalHost, m_port),
                 qint64(datagram.size()));
    }

    QStateMachine* probeMachine() const
    {
        return m_net->findChild<QStateMachine*>(QStringLiteral("cabinetCheck"));
    }

    QAbstractState* probeState(const char* name) const
    {
        return probeMachine()->findChild<QAbstractState*>(QLatin1String(name));
    }

    bool probeIdle() const
    {
        const QSet<QAbstractState*> active = probeMachine()->configuration();
        return active.size() == 1
            && (*active.begin())->objectName() == QLatin1String("cabCheckIdleState");
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QAbstractSocket::SocketError>();
        m_primary.setProperty("iAmMaster", true);
        m_port = freePort(25300);
        JEXnetwork::setDiscoveryPort(m_port);
    }

    void init()
    {
        HoldClock::freeze();
        makeNetwork();
    }

    void cleanup()
    {
        m_net.reset();
        HoldClock::useSystemClock();
    }

    // ---- the datagram ----

    void datagramLayout_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("mac");
        QTest::addColumn<QByteArray>("nameField");
        QTest::addColumn<QByteArray>("macField");
        QTest::newRow("name and address")
            << QByteArray("Reserve Cabinet #2") << QByteArray("00:1E:C0:12:34:56")
            << field("Reserve Cabinet #2") << field("00:1E:C0:12:34:56");
        QTest::newRow("address not known yet")
            << QByteArray("Name Not Set") << QByteArray() << field("Name Not Set")
            << QByteArray(32, '\0');
        // 40 bytes of UTF-8: the cut after 31 bytes splits the last "é" in two.
        const QByteArray forty = QString::fromUtf8("Armoire réserve, cuisine nordé — 123").toUtf8();
        QTest::newRow("40-byte name cut to 31 bytes")
            << forty << QByteArray("02:00:00:00:00:01") << field(forty.left(31))
            << field("02:00:00:00:00:01");
        QTest::newRow("exactly 31 bytes")
            << QByteArray(31, 'n') << QByteArray(31, 'm') << field(QByteArray(31, 'n'))
            << field(QByteArray(31, 'm'));
    }

    void datagramLayout()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, mac);
        QFETCH(QByteArray, nameField);
        QFETCH(QByteArray, macField);
        if (QTest::currentDataTag() == QByteArray("40-byte name cut to 31 bytes"))
            QCOMPARE(name.size(), 40);
        const QByteArray bytes = cabinet(name, mac).toDatagram();
        QCOMPARE(bytes.size(), 66);
        QCOMPARE(bytes.left(2), QByteArray("\xBE\xAD"));
        QCOMPARE(bytes.mid(2, 32), nameField);
        QCOMPARE(bytes.mid(34, 32), macField);
    }

    // What a datagram sent to the port becomes; a datagram that is taken lists its MAC
    // text. Each is followed by a good one, so a dropped datagram is known to be dropped
    // once the good one is listed.
    void receiving_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<bool>("taken");
        const QByteArray good = cabinet("Cab A", "AA:AA:AA:AA:AA:01").toDatagram();
        QByteArray swapped = good;
        swapped[0] = char(0xAD);
        swapped[1] = char(0xBE);
        QTest::newRow("66 bytes") << good << true;
        QTest::newRow("65 bytes") << good.left(65) << false;
        QTest::newRow("67 bytes") << good + '\0' << false;
        QTest::newRow("swapped magic") << swapped << false;
        QTest::newRow("magic alone") << good.left(2) << false;
        QTest::newRow("one byte") << good.left(1) << false;
    }

    void receiving()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(bool, taken);
        QSignalSpy count(m_net.get(), &JEXnetwork::numCabinetsOnNetworkChanged);
        sendRaw(datagram);
        sendRaw(cabinet("Control", "CC:CC:CC:CC:CC:CC").toDatagram());
        QTRY_VERIFY(rowOf("CC:CC:CC:CC:CC:CC") >= 0);
        QCOMPARE(rowOf("AA:AA:AA:AA:AA:01") >= 0, taken);
        QCOMPARE(m_net->getNumCabsConnected(), taken ? 2 : 1);
        QCOMPARE(count.count(), taken ? 2 : 1);
        if (taken)
            QCOMPARE(roleOf("AA:AA:AA:AA:AA:01", "name").toString(), QString("Cab A"));
    }

    // A name cut inside a character still arrives as its first 31 bytes.
    void cutNameArrivesCut()
    {
        const QByteArray forty = QString::fromUtf8("Armoire réserve, cuisine nordé — 123").toUtf8();
        m_net->set_broadcastAddr(QStringLiteral("127.0.0.1"));
        QByteArray bytes = cabinet(forty, "AA:00:00:00:00:40").toDatagram();
        m_net->broadcastMessage(bytes.data(), bytes.size());
        QTRY_VERIFY(rowOf("AA:00:00:00:00:40") >= 0);
        QCOMPARE(roleOf("AA:00:00:00:00:40", "name").toString(),
                 QString::fromUtf8(forty.left(31)));
    }

    void broadcastAddressGatesSending_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("sent");
        QTest::newRow("start value") << QString() << false;
        QTest::newRow("all-ones broadcast") << QString("255.255.255.255") << false;
        QTest::newRow("loopback broadcast") << QString("127.255.255.255") << true;
        QTest::newRow("loopback host") << QString("127.0.0.1") << true;
    }

    void broadcastAddressGatesSending()
    {
        QFETCH(QString, address);
        QFETCH(bool, sent);
        QCOMPARE(m_net->get_broadcastAddr(), QString());
        m_net->set_broadcastAddr(address);
        QByteArray bytes = cabinet("Sent", "5E:00:00:00:00:01").toDatagram();
        m_net->broadcastMessage(bytes.data(), bytes.size());
        sendRaw(cabinet("Control", "CC:CC:CC:CC:CC:CC").toDatagram());
        // The control datagram went to the same socket after it: once that is listed, the
        // first was read before it, or never sent.
        QTRY_VERIFY(rowOf("CC:CC:CC:CC:CC:CC") >= 0);
        QCOMPARE(rowOf("5E:00:00:00:00:01") >= 0, sent);
    }

    // The address is read decimal, as the network settings read it: "010" is 10, not 8.
    void broadcastAddressReadDecimal()
    {
        QUdpSocket listener;
        QVERIFY(listener.bind(QHostAddress(QStringLiteral("127.0.0.10")), m_port,
                              QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
        m_net->set_broadcastAddr(QStringLiteral("127.0.0.010"));
        QByteArray bytes = cabinet("Decimal", "5E:00:00:00:00:0A").toDatagram();
        m_net->broadcastMessage(bytes.data(), bytes.size());
        QTRY_VERIFY(listener.hasPendingDatagrams());
        QCOMPARE(listener.receiveDatagram().data(), bytes);
        QCOMPARE(m_net->get_broadcastAddr(), QStringLiteral("127.0.0.10"));

        QTest::ignoreMessage(QtWarningMsg, "Address setting broadcastAddr refused: "
                                           "not a dotted IPv4 address");
        m_net->set_broadcastAddr(QStringLiteral("127.0.0.1000"));
        QCOMPARE(m_net->get_broadcastAddr(), QString());
    }

    // The name goes out at every tick, but the interface list (two netlink dumps) is read
    // on a slow timer of its own; "wlan0" coming up is noticed there.
    void interfaceListReadOnItsOwnTimer()
    {
        int lookups = 0;
        JEXnetwork::WlanInterface wlan;
        JEXnetwork::setWlanLookup([&] {
            ++lookups;
            return wlan;
        });
        auto restore = qScopeGuard([] { JEXnetwork::setWlanLookup({}); });
        makeNetwork();
        QCOMPARE(lookups, 1);

        QUdpSocket listener;
        QVERIFY(listener.bind(QHostAddress(QHostAddress::AnyIPv4), m_port,
                              QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
        int heard = 0;
        QByteArray last;
        connect(&listener, &QUdpSocket::readyRead, this, [&] {
            while (listener.hasPendingDatagrams()) {
                last = listener.receiveDatagram().data();
                ++heard;
            }
        });
        m_net->set_broadcastAddr(QStringLiteral("127.255.255.255"));
        JEXnetwork::Intervals fast;
        fast.probeTimeoutMs = 150;
        fast.broadcastMs = 5;
        fast.interfaceRefreshMs = 200;
        m_net->setIntervals(fast);
        wlan.present = true;
        wlan.mac = QStringLiteral("02:00:00:00:00:AA");
        QTRY_VERIFY(heard >= 60);
        QCOMPARE(last.mid(34, 32), field("02:00:00:00:00:AA"));
        QCOMPARE(m_net->get_wifiMacAddr(), QString("02:00:00:00:00:AA"));
        QVERIFY2(lookups * 4 < heard, qPrintable(QStringLiteral("%1 lookups for %2 broadcasts")
                                                     .arg(lookups).arg(heard)));
    }

    // ---- the tracker table ----

    void newNameReplacesNewAddressUpdates()
    {
        QSignalSpy count(m_net.get(), &JEXnetwork::numCabinetsOnNetworkChanged);
        hear("Reserve Cabinet #1", "AA:00:00:00:00:01");
        QCOMPARE(count.count(), 1);
        QCOMPARE(count.last().at(0).value<uchar>(), uchar(1));

        hear("Point-of-Use Cabinet #1", "AA:00:00:00:00:01");
        QCOMPARE(model()->rowCount(), 1);
        QCOMPARE(roleOf("AA:00:00:00:00:01", "name").toString(),
                 QString("Point-of-Use Cabinet #1"));

        // The same cabinet from another address: still one, now known there.
        hear("Point-of-Use Cabinet #1", "AA:00:00:00:00:01", "127.0.0.2");
        QCOMPARE(m_net->getNumCabsConnected(), 1);
        QCOMPARE(count.count(), 1);
        HoldClock::advance(3500);
        m_net->processUnheardCabinets();
        QCOMPARE(roleOf("AA:00:00:00:00:01", "warn").toBool(), true);
        m_net->updateHostOnNetwork(QStringLiteral("127.0.0.1")); // the old address
        m_net->updateNameModel();
        QCOMPARE(roleOf("AA:00:00:00:00:01", "warn").toBool(), true);
        m_net->updateHostOnNetwork(QStringLiteral("127.0.0.2"));
        m_net->updateNameModel();
        QCOMPARE(roleOf("AA:00:00:00:00:01", "warn").toBool(), false);
        QCOMPARE(roleOf("AA:00:00:00:00:01", "agems").toLongLong(), 0);
    }

    // A holding list from a cabinet's address counts as hearing it; the list is not
    // refreshed for it, and an unknown host changes nothing.
    void holdingListKeepsACabinet()
    {
        hear("Cab A", "AA:00:00:00:00:01", "127.0.0.5");
        hear("Cab B", "AA:00:00:00:00:02", "127.0.0.6");
        HoldClock::advance(5000);
        m_net->updateHostOnNetwork(QStringLiteral("127.0.0.5"));
        m_net->updateHostOnNetwork(QStringLiteral("10.1.2.3"));
        QCOMPARE(roleOf("AA:00:00:00:00:01", "agems").toLongLong(), 0); // not refreshed yet
        HoldClock::advance(1500);
        m_net->processUnheardCabinets();
        QCOMPARE(rowOf("AA:00:00:00:00:01") >= 0, true);
        QCOMPARE(rowOf("AA:00:00:00:00:02"), -1);
        QCOMPARE(roleOf("AA:00:00:00:00:01", "agems").toLongLong(), 1500);
    }

    // ---- aging ----

    void aging_data()
    {
        QTest::addColumn<qint64>("silentMs");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("warn");
        QTest::addColumn<bool>("probeAsked");
        QTest::newRow("3000 exactly") << qint64(3000) << true << false << false;
        QTest::newRow("3001") << qint64(3001) << true << true << true;
        QTest::newRow("6000 exactly") << qint64(6000) << true << true << true;
        QTest::newRow("6001") << qint64(6001) << false << false << false;
    }

    void aging()
    {
        QFETCH(qint64, silentMs);
        QFETCH(bool, listed);
        QFETCH(bool, warn);
        QFETCH(bool, probeAsked);
        hear("Silent", "AA:00:00:00:00:01", "127.0.0.9");
        hear("Talking", "AA:00:00:00:00:02");
        HoldClock::advance(silentMs - 1000);
        hear("Talking", "AA:00:00:00:00:02"); // nothing new: no list refresh
        HoldClock::advance(1000);
        QSignalSpy count(m_net.get(), &JEXnetwork::numCabinetsOnNetworkChanged);
        QSignalSpy asked(m_net.get(), &JEXnetwork::needToCheckMissingCabinets);
        m_net->processUnheardCabinets();
        QCOMPARE(rowOf("AA:00:00:00:00:01") >= 0, listed);
        QCOMPARE(m_net->getNumCabsConnected(), listed ? 2 : 1);
        QCOMPARE(count.count(), listed ? 0 : 1);
        if (!listed)
            QCOMPARE(count.last().at(0).value<uchar>(), uchar(1));
        QCOMPARE(roleOf("AA:00:00:00:00:01", "warn").toBool(), warn);
        QCOMPARE(roleOf("AA:00:00:00:00:02", "warn").toBool(), false);
        QCOMPARE(asked.count() > 0, probeAsked);
    }

    // This cabinet hears itself: listed and counted, the link shown; when its own
    // broadcast stops coming back it forgets itself and says so once.
    void ownCabinet()
    {
        const QByteArray own = m_net->get_wifiMacAddr().toLatin1();
        QSignalSpy link(m_net.get(), &JEXnetwork::networkConnectionChanged);
        QSignalSpy count(m_net.get(), &JEXnetwork::numCabinetsOnNetworkChanged);
        hear("Reserve Cabinet #1", own);
        hear("Reserve Cabinet #1", own);
        QCOMPARE(link.count(), 1);
        QCOMPARE(link.last().at(0).toBool(), true);
        QCOMPARE(count.last().at(0).value<uchar>(), uchar(1));
        QCOMPARE(model()->rowCount(), 1);

        hear("Other", "AA:00:00:00:00:02");
        HoldClock::advance(6001);
        hear("Other", "AA:00:00:00:00:02");
        m_net->processUnheardCabinets();
        QCOMPARE(link.count(), 2);
        QCOMPARE(link.last().at(0).toBool(), false);
        QCOMPARE(count.last().at(0).value<uchar>(), uchar(1));
        QCOMPARE(rowOf(QString::fromLatin1(own)), -1);

        // Heard again: back on the network.
        hear("Reserve Cabinet #1", own);
        QCOMPARE(link.count(), 3);
        QCOMPARE(link.last().at(0).toBool(), true);
    }

    // A list refresh that finds a cabinet silent marks it missing without queueing it:
    // it is never probed and is forgotten after 6000 ms.
    void markedByRefreshIsNotProbed()
    {
        hear("Quiet", "AA:00:00:00:00:01");
        HoldClock::advance(3500);
        hear("Other", "AA:00:00:00:00:02"); // its arrival refreshes the list
        QCOMPARE(roleOf("AA:00:00:00:00:01", "warn").toBool(), true);
        QSignalSpy asked(m_net.get(), &JEXnetwork::needToCheckMissingCabinets);
        QSignalSpy probing(probeState("cabCheckIdleState"), &QAbstractState::exited);
        m_net->processUnheardCabinets();
        QCOMPARE(asked.count(), 0);
        QVERIFY(postedEventsHandled());
        QCOMPARE(probing.count(), 0);
        QCOMPARE(m_net->acceptedConnectionCount(), 0);
        QVERIFY(probeIdle());
        HoldClock::advance(2600);
        m_net->processUnheardCabinets();
        QCOMPARE(rowOf("AA:00:00:00:00:01"), -1);
    }

    // ---- the probe ----

    void probeMachineShape()
    {
        QStateMachine* machine = probeMachine();
        QVERIFY(machine);
        QCOMPARE(machine->parent(), m_net.get());
        QVERIFY(machine->isRunning());
        QVERIFY(probeIdle());
        QMap<QString, QString> triggers;
        for (QSignalTransition* t : machine->findChildren<QSignalTransition*>()) {
            triggers.insert(t->objectName(), t->property("trigSignal").toString());
            QVERIFY2(!t->dynamicPropertyNames().contains("action"), qPrintable(t->objectName()));
        }
        const QMap<QString, QString> expected{
            { "idleNeedToAsk", "this::needToCheckMissingCabinets()" },
            { "askConnectTimeout", "&cabinetCheckTimer::timeout()" },
            { "askConnected", "m_tcpSocket::connected()" },
            { "askConnectDone", "&cabinetCheckTimer::timeout()" },
        };
        QCOMPARE(triggers, expected);
        QStringList states;
        for (QAbstractState* s : machine->findChildren<QAbstractState*>())
            states << s->objectName();
        states.sort();
        QCOMPARE(states, QStringList({ "cabAskConnectedState", "cabAskUnconnectedState",
                                       "cabCheckAskingState", "cabCheckIdleState" }));
    }

    // A silent cabinet that still takes connections (this one's own server, on the
    // loopback address the datagram came from) is verified and stays listed, probed again
    // each time it falls silent. Its side sees the prober close: remote-closed, once.
    void answeredProbeVerifies()
    {
        QSignalSpy errors(m_net.get(), &JEXnetwork::logErrorSignal);
        hear("Answering", "AA:00:00:00:00:01");
        for (int round = 0; round < 2; ++round) {
            HoldClock::advance(3500);
            QTest::ignoreMessage(QtDebugMsg, "check for missing cabinet 127.0.0.1 \"Answering\"");
            QTest::ignoreMessage(QtDebugMsg, "verified cabinet 127.0.0.1 \"Answering\"");
            m_net->processUnheardCabinets();
            QCOMPARE(roleOf("AA:00:00:00:00:01", "warn").toBool(), true);
            QTRY_COMPARE(roleOf("AA:00:00:00:00:01", "warn").toBool(), false);
            QCOMPARE(roleOf("AA:00:00:00:00:01", "agems").toLongLong(), 0);
            QTRY_VERIFY(probeIdle());
        }
        QTRY_COMPARE(m_net->acceptedConnectionCount(), 0);
        QVERIFY(postedEventsHandled());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first(), QVariantList({ 6, int(QAbstractSocket::RemoteHostClosedError),
                                                1, 0 }));
        HoldClock::advance(3000);
        m_net->processUnheardCabinets();
        QVERIFY(rowOf("AA:00:00:00:00:01") >= 0);
    }

    // No server: refused, the machine returns to idle after its time-out, the cabinets
    // stay missing, the refusal is reported once for both probes.
    void unansweredProbeTimesOut()
    {
        m_net->findChild<QTcpServer*>()->close();
        JEXnetwork::Intervals slower;
        slower.probeTimeoutMs = 400;
        m_net->setIntervals(slower);
        QSignalSpy errors(m_net.get(), &JEXnetwork::logErrorSignal);
        auto* prober = m_net->findChild<QTcpSocket*>(QStringLiteral("m_tcpSocket"));
        QVERIFY(prober);
        QSignalSpy refused(prober, &QAbstractSocket::errorOccurred);
        hear("Gone 1", "AA:00:00:00:00:01", "127.0.0.1");
        hear("Gone 2", "AA:00:00:00:00:02", "127.0.0.3");
        HoldClock::advance(3500);
        QElapsedTimer elapsed;
        elapsed.start();
        m_net->processUnheardCabinets();
        QVERIFY(!probeIdle());
        QTRY_VERIFY(refused.count() >= 1);
        QCOMPARE(refused.first().at(0).value<QAbstractSocket::SocketError>(),
                 QAbstractSocket::ConnectionRefusedError);
        QVERIFY(postedEventsHandled());
        QVERIFY(!probeIdle()); // waits for its time-out, not for the refusal
        // Both probed one after the other, each up to its time-out.
        QTRY_VERIFY(probeIdle());
        QVERIFY(elapsed.elapsed() >= 800);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first(), QVariantList({ 6, int(QAbstractSocket::ConnectionRefusedError),
                                                1, 0 }));
        m_net->updateNameModel();
        QCOMPARE(roleOf("AA:00:00:00:00:01", "warn").toBool(), true);
        QCOMPARE(roleOf("AA:00:00:00:00:02", "warn").toBool(), true);
        HoldClock::advance(2501);
        m_net->processUnheardCabinets();
        QCOMPARE(m_net->getNumCabsConnected(), 0);
    }

    // A cabinet forgotten while it waits in the queue leaves the queue with it.
    void forgottenWhileQueued()
    {
        m_net->findChild<QTcpServer*>()->close();
        QSignalSpy probes(probeState("cabCheckAskingState"), &QAbstractState::entered);
        hear("First", "AA:00:00:00:00:01", "127.0.0.1");
        HoldClock::advance(3001);
        hear("Second", "AA:00:00:00:00:02", "127.0.0.3");
        m_net->processUnheardCabinets(); // First probed
        HoldClock::advance(3001);
        m_net->processUnheardCabinets(); // First forgotten, Second queued behind its probe
        HoldClock::advance(3001);
        m_net->processUnheardCabinets(); // Second forgotten while it waits
        QCOMPARE(m_net->getNumCabsConnected(), 0);
        QTRY_VERIFY(probeIdle());
        QVERIFY(postedEventsHandled());
        QVERIFY(probeIdle());
        QCOMPARE(probes.count(), 1); // First only
    }

    // ---- errors ----

    void socketErrorsReportedOnce_data()
    {
        QTest::addColumn<QList<int>>("raised");
        QTest::addColumn<QList<int>>("reported");
        QTest::newRow("one value twice") << QList<int>{ 1, 1 } << QList<int>{ 1 };
        QTest::newRow("values in turn") << QList<int>{ 0, 8, 0, 22, 8 } << QList<int>{ 0, 8, 22 };
        QTest::newRow("unknown error") << QList<int>{ -1, -1, 7 } << QList<int>{ -1, 7 };
    }

    void socketErrorsReportedOnce()
    {
        QFETCH(QList<int>, raised);
        QFETCH(QList<int>, reported);
        QSignalSpy errors(m_net.get(), &JEXnetwork::logErrorSignal);
        for (int e : raised)
            m_net->networkErrorHandler(QAbstractSocket::SocketError(e));
        QList<int> values;
        for (const QList<QVariant>& codes : qAsConst(errors)) {
            QCOMPARE(codes.at(0).toInt(), 6);
            QCOMPARE(codes.at(2).toInt(), 1);
            QCOMPARE(codes.at(3).toInt(), 0);
            values << codes.at(1).toInt();
        }
        QCOMPARE(values, reported);
    }

    // ---- Wi-Fi figures ----

    void wirelessStatistics_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<int>>("figures"); // status, link, level, noise
        const QByteArray head = "Inter-| sta-|   Quality        |   Discarded packets"
                                "               | Missed | WE\n"
                                " face | tus | link level noise |  nwid  crypt   frag  retry"
                                "   misc | beacon | 22\n";
        QTest::newRow("example") << head + " wlan0: 0000   70.  -40.  -256        0      0"
                                           "      0      0      0        0\n"
                                 << QList<int>{ 0, 70, -40, -256 };
        QTest::newRow("fractions") << head + " wlan0: 12   55.75  -61.5  -95.  0\n"
                                   << QList<int>{ 12, 55, -61, -95 };
        QTest::newRow("not numbers") << head + " wlan0: x   y.  -z.  w\n"
                                     << QList<int>{ 0, 0, 0, 0 };
        QTest::newRow("too few parts keeps figures") << head + " wlan0: 1 2 3\n"
                                                     << QList<int>{ 9, 9, 9, 9 };
        QTest::newRow("other interface") << head + "  eth0: 0000   70.  -40.  -256\n"
                                         << QList<int>{ 9, 9, 9, 9 };
        QTest::newRow("no leading blank") << QByteArray("wlan0: 0000   70.  -40.  -256\n")
                                          << QList<int>{ 9, 9, 9, 9 };
    }

    void wirelessStatistics()
    {
        QFETCH(QByteArray, content);
        QFETCH(QList<int>, figures);
        BoardTree tree;
        QVERIFY(tree.useAsSysroot());
        QVERIFY(tree.write("/proc/net/wireless", content));
        m_net->set_wifiStatus(9);
        m_net->set_wifiLink(9);
        m_net->set_wifiLevel(9);
        m_net->set_wifiNoise(9);
        QSignalSpy state(m_net.get(), &JEXnetwork::wifiState);
        QSignalSpy stats(m_net.get(), &JEXnetwork::newWifiStats);
        m_net->getSysWlan0Info();
        QCOMPARE(QList<int>({ m_net->get_wifiStatus(), m_net->get_wifiLink(),
                              m_net->get_wifiLevel(), m_net->get_wifiNoise() }),
                 figures);
        QCOMPARE(state.count(), 1);
        QCOMPARE(state.first(), QVariantList({ figures.at(1), figures.at(2) }));
        QCOMPARE(stats.count(), 1);
    }

    // Without the file the figures stay and both signals still come; a secondary reads
    // the figures too.
    void wirelessStatisticsUnreadable()
    {
        BoardTree tree;
        QVERIFY(tree.useAsSysroot());
        JEXnetwork secondary(nullptr, &m_secondary);
        for (JEXnetwork* net : { m_net.get(), &secondary }) {
            net->set_wifiLink(33);
            net->set_wifiLevel(-44);
            QSignalSpy state(net, &JEXnetwork::wifiState);
            QSignalSpy stats(net, &JEXnetwork::newWifiStats);
            QTest::ignoreMessage(QtDebugMsg, "Failed to read /proc/net/wireless");
            net->getSysWlan0Info();
            QCOMPARE(state.count(), 1);
            QCOMPARE(state.first(), QVariantList({ 33, -44 }));
            QCOMPARE(stats.count(), 1);
        }
        QVERIFY(tree.write("/proc/net/wireless", " wlan0: 0000   70.  -40.  -256\n"));
        secondary.getSysWlan0Info();
        QCOMPARE(secondary.get_wifiLink(), 70);
    }

    // ---- controllers that are not the primary ----

    void secondaryOpensNothing()
    {
        JEXnetwork secondary(nullptr, &m_secondary);
        QVERIFY(!secondary.namesModel());
        QCOMPARE(secondary.getNumCabsConnected(), 0);
        QVERIFY(secondary.findChildren<QAbstractSocket*>().isEmpty());
        QVERIFY(secondary.findChildren<QTcpServer*>().isEmpty());
        QVERIFY(secondary.findChildren<QTimer*>().isEmpty());
        auto* machine = secondary.findChild<QStateMachine*>(QStringLiteral("cabinetCheck"));
        QVERIFY(machine);
        QVERIFY(machine->findChildren<QAbstractState*>().isEmpty());
        // A start would have been taken up by now.
        QVERIFY(postedEventsHandled());
        QVERIFY(!machine->isRunning());
        // The port is the primary's alone: it still answers.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        QVERIFY(probe.waitForConnected(2000));
    }

    // ---- bounds ----

    // A flood of connections: the oldest beyond 16 are closed, the rest released when
    // their peers go; nothing is left behind and probing still works.
    void connectionFlood()
    {
        QTcpServer* server = m_net->findChild<QTcpServer*>();
        QVERIFY(server && server->isListening());
        std::vector<std::unique_ptr<QTcpSocket>> peers;
        for (int i = 0; i < 40; ++i) {
            peers.emplace_back(new QTcpSocket);
            peers.back()->connectToHost(QHostAddress::LocalHost, m_port);
            QVERIFY(peers.back()->waitForConnected(2000));
            peers.back()->write(QByteArray(4096, 'x')); // read by no one, kept by no one
        }
        QTRY_VERIFY(m_net->acceptedConnectionCount() == JEXnetwork::maxAcceptedConnections
                    && server->findChildren<QTcpSocket*>().size()
                           == JEXnetwork::maxAcceptedConnections);
        // The oldest were closed by the cabinet, the newest are still open.
        for (int i = 0; i < 24; ++i)
            QTRY_COMPARE(peers[size_t(i)]->state(), QAbstractSocket::UnconnectedState);
        for (size_t i = 24; i < peers.size(); ++i)
            QCOMPARE(peers[i]->state(), QAbstractSocket::ConnectedState);

        peers.clear();
        QTRY_COMPARE(m_net->acceptedConnectionCount(), 0);
        QTRY_COMPARE(server->findChildren<QTcpSocket*>().size(), 0);

        hear("After the flood", "AA:00:00:00:00:01");
        HoldClock::advance(3500);
        m_net->processUnheardCabinets();
        QTRY_COMPARE(roleOf("AA:00:00:00:00:01", "warn").toBool(), false);
    }

    // At most 64 cabinets: further ones are not listed (one log line for the burst);
    // those listed are still followed.
    void trackerTableCapped()
    {
        QSignalSpy count(m_net.get(), &JEXnetwork::numCabinetsOnNetworkChanged);
        QTest::ignoreMessage(QtWarningMsg,
                             "cabinet table full (64 cabinets), not listed: 127.0.0.1");
        for (int i = 0; i < 70; ++i)
            hear("Made up", QByteArray("FE:00:00:00:00:") + QByteArray::number(i));
        QCOMPARE(m_net->getNumCabsConnected(), JEXnetwork::maxTrackers);
        QCOMPARE(model()->rowCount(), JEXnetwork::maxTrackers);
        QCOMPARE(count.count(), JEXnetwork::maxTrackers);
        QCOMPARE(count.last().at(0).value<uchar>(), uchar(64));
        const QList<RateLimitedReport*> reports = m_net->findChildren<RateLimitedReport*>();
        int pending = 0;
        for (RateLimitedReport* report : reports)
            pending += report->pending();
        QCOMPARE(pending, 5);

        hear("Renamed", "FE:00:00:00:00:3");
        QCOMPARE(roleOf("FE:00:00:00:00:3", "name").toString(), QString("Renamed"));
        HoldClock::advance(6001);
        m_net->processUnheardCabinets();
        QCOMPARE(m_net->getNumCabsConnected(), 0);
        hear("Room again", "FE:00:00:00:00:69");
        QCOMPARE(m_net->getNumCabsConnected(), 1);
    }

    // A table filled by made-up senders still takes this cabinet's own datagram: the
    // longest-silent foreign cabinet goes for it, so the own entry ages out again and the
    // link shows down when the own broadcast stops coming back.
    void ownCabinetTrackedInFullTable()
    {
        const QByteArray own = m_net->get_wifiMacAddr().toLatin1();
        QTest::ignoreMessage(QtWarningMsg,
                             "cabinet table full (64 cabinets), not listed: 127.0.0.1");
        for (int i = 0; i < JEXnetwork::maxTrackers; ++i) {
            hear("Made up", QByteArray("FE:00:00:00:00:") + QByteArray::number(i));
            HoldClock::advance(10);
        }
        hear("Made up", "FE:00:00:00:00:99");
        QCOMPARE(rowOf("FE:00:00:00:00:99"), -1);
        hear("Made up", "FE:00:00:00:00:0"); // heard again: no longer the oldest

        QSignalSpy link(m_net.get(), &JEXnetwork::networkConnectionChanged);
        QSignalSpy count(m_net.get(), &JEXnetwork::numCabinetsOnNetworkChanged);
        hear("Reserve Cabinet #1", own);
        QCOMPARE(link.count(), 1);
        QCOMPARE(link.last().at(0).toBool(), true);
        QVERIFY(rowOf(QString::fromLatin1(own)) >= 0);
        QCOMPARE(rowOf("FE:00:00:00:00:1"), -1);
        QVERIFY(rowOf("FE:00:00:00:00:0") >= 0);
        QVERIFY(rowOf("FE:00:00:00:00:2") >= 0);
        QCOMPARE(m_net->getNumCabsConnected(), JEXnetwork::maxTrackers);
        QCOMPARE(model()->rowCount(), JEXnetwork::maxTrackers);
        QCOMPARE(count.count(), 1);
        QCOMPARE(count.last().at(0).value<uchar>(), uchar(JEXnetwork::maxTrackers));

        // Heard again: still one entry, nothing else goes.
        hear("Reserve Cabinet #1", own);
        QVERIFY(rowOf("FE:00:00:00:00:2") >= 0);
        QCOMPARE(count.count(), 1);

        HoldClock::advance(6001);
        for (int i = 2; i < JEXnetwork::maxTrackers; ++i)
            hear("Made up", QByteArray("FE:00:00:00:00:") + QByteArray::number(i));
        m_net->processUnheardCabinets();
        QCOMPARE(link.count(), 2);
        QCOMPARE(link.last().at(0).toBool(), false);
        QCOMPARE(rowOf(QString::fromLatin1(own)), -1);
    }
};

QTEST_MAIN(tst_Discovery)
#include "tst_discovery.moc"
