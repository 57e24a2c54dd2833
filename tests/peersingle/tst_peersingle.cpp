// Single-frame messages between the two controllers of a cabinet: every builder byte for
// byte, every receive action on a hub of the role that gets it, the bounds on what a peer
// may send, and the roll call between two in-process hubs.
#include "cabinetmanager.h"
#include "canbusmanager.h"
#include "cansendrequest.h"
#include "configurationmanager.h"
#include "daypartmanager.h"
#include "holdclock.h"
#include "masteriomanager.h"
#include "mastersync.h"
#include "peerstatecheck.h"
#include "qmodbusmaster.h"
#include "sysroot.h"
#include "traybarsc.h"
#include "zonemanager.h"
#include "common/boardtree.h"
#include "common/canqueue.h"
#include "common/postedevents.h"
#include "common/quickstartup.h"

#include <QAbstractState>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using HubAction = std::function<void(CabinetManager*)>;
// Prepared before the message is fed (spies, starting values); returns what went wrong.
using Verify = std::function<QString()>;
using Prepare = std::function<Verify(CabinetManager*)>;
// Both aliases become column types of the test tables: QTest stores a column's value in a
// QVariant, which accepts a std::function type only once it is declared as a metatype.
Q_DECLARE_METATYPE(HubAction)
Q_DECLARE_METATYPE(Prepare)

namespace {

// Two product lines, 0 and 1. The holds that holdOf() makes name product 1, so that line has to
// stay.
const char* const productsFile = "p,0,,0,0,185,175,None,Normal,1,0\n"
                                 "p,1,Fries,600,60,150,140,Solid,Normal,1,0\n";

// The values of one queued request, copied out of the CanSendRequest so that a test compares plain
// data and keeps no pointer into the queue.
struct Sent
{
    int frameId;
    bool multi;
    QByteArray data;
    int multiId;
};

// Found by type and object name. findChild returns null if either differs, and the helpers below
// dereference the result unchecked.
CanbusManager* cbm(CabinetManager* hub)
{
    return hub->findChild<CanbusManager*>(QStringLiteral("cbm"));
}

// The queue length doubles as a position: a test notes it before acting and later reads from that
// index on. This holds as long as nothing leaves the queue, which is why makeHub() stops the send
// machine.
int queued(CabinetManager* hub)
{
    return cbm(hub)->pendingRequests().size();
}

// Requests from index `from` to the end, in queue order. If nothing was queued since the mark,
// `from` equals the size and the list is empty.
QList<Sent> sentSince(CabinetManager* hub, int from)
{
    QList<Sent> sent;
    const QList<CanSendRequest*> queue = cbm(hub)->pendingRequests();
    for (int i = from; i < queue.size(); ++i)
        sent.append({ queue.at(i)->get_frameId(), queue.at(i)->get_multi(),
                      queue.at(i)->get_data(), queue.at(i)->get_multiId() });
    return sent;
}

// Filters by the first byte, the message code, and leaves multi-frame requests out, because their
// first byte is data and could equal a code by chance.
QList<QByteArray> singlesWithCode(CabinetManager* hub, int from, int code)
{
    QList<QByteArray> found;
    for (const Sent& s : sentSince(hub, from)) {
        // The empty check comes first because at(0) needs a byte. The cast to quint8 keeps codes
        // above 127 comparable: as a signed char, 200 would read as -56.
        if (!s.multi && !s.data.isEmpty() && quint8(s.data.at(0)) == code)
            found.append(s.data);
    }
    return found;
}

// A message as the receiver sees it, filled with zeros to eight bytes: frame({ 9, 1, 1 }) becomes
// 09 01 01 00 00 00 00 00. A field a row leaves out therefore arrives as 0. A longer list would
// not be cut.
QByteArray frame(std::initializer_list<int> bytes)
{
    QByteArray data;
    for (int b : bytes)
        data.append(char(quint8(b)));
    return data.leftJustified(8, '\0');
}

// The bytes without padding, for what a builder queues and for arrays that are short on purpose.
// With frame() instead, the comparisons of payloads under eight bytes would fail.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray data;
    for (int b : list)
        data.append(char(quint8(b)));
    return data;
}

// processSinglePacket takes a pointer, so the hub gets a heap copy of its own that the test does
// not touch again. The caller's array stays usable, as when one request is fed to two hubs.
void feed(CabinetManager* hub, const QByteArray& data)
{
    hub->processSinglePacket(new QByteArray(data));
}

// An empty string means success, so the results of several checks can be joined with + and a
// failing row prints the reasons together.
QString check(bool ok, const QString& what)
{
    return ok ? QString() : what;
}

// The hub's own settings object: what a test sets here is what that hub's builders send and what
// its receive actions change.
ConfigurationManager* config(CabinetManager* hub)
{
    return hub->findChild<ConfigurationManager*>(QStringLiteral("configManager"));
}

// value(0) gives null for an empty list where at(0) would assert, so a caller can test the result
// before using it.
TrayBarSc* firstTray(CabinetManager* hub)
{
    return hub->trays().value(0);
}

// A spy kept alive by the verifier that reads it.
template <typename Signal>
std::shared_ptr<QSignalSpy> spy(const typename QtPrivate::FunctionPointer<Signal>::Object* o,
                                Signal s)
{
    // QSignalSpy cannot be copied, but a Verify is a std::function and needs a copyable callable.
    // The shared pointer lets the lambda capture the spy by value and keep it connected until the
    // check has run.
    return std::make_shared<QSignalSpy>(o, s);
}

// The single frames `from` queued since `index` go to `to`, as the link delivers them.
void carry(CabinetManager* from, CabinetManager* to, int& index)
{
    // The list is a snapshot, so requests queued while it is fed do not disturb the loop. Builders
    // queue only the bytes they use; the padding turns a one-byte 41 into a full frame whose
    // second byte is 0.
    for (const Sent& s : sentSince(from, index)) {
        if (!s.multi)
            feed(to, s.data.leftJustified(8, '\0'));
    }
    // The mark also moves past the multi-frame requests that were skipped, so the next call does
    // not look at them again. They stay in the queue.
    index = queued(from);
}

// One line a queued request: a hold record by its bin, a file by its path, the settings
// block by the three bytes behind it, any other single frame by its code.
QStringList described(CabinetManager* hub, int from)
{
    // The order of the branches matters: hold records and files are multi-frame requests too and
    // have to be recognised before the general multi branch. The lines keep queue order, so
    // comparing two lists also checks the sequence.
    QStringList lines;
    for (const Sent& s : sentSince(hub, from)) {
        if (s.multi && s.multiId == CanbusManager::JEX_MULTI_RESTORE_TRAY_INFO)
            lines << QStringLiteral("hold record, bin %1").arg(quint8(s.data.at(0)));
        else if (s.multi && s.multiId >= CanbusManager::JEX_MULTI_FILE_TRANSFER_PRODS
                 && s.multiId <= CanbusManager::JEX_MULTI_FILE_TRANSFER_DPS_E)
            lines << QStringLiteral("file %1").arg(QString::fromUtf8(s.data.constData()));
        else if (s.multi)
            lines << QStringLiteral("multi %1").arg(s.multiId);
        else if (quint8(s.data.at(0)) == CanbusManager::JEXMSGSINGLE_ZQ_CONFIG_SETTINGS_DATA)
            lines << QStringLiteral("settings, tail %1").arg(QString(s.data.mid(5).toHex()));
        else
            lines << QStringLiteral("single %1").arg(quint8(s.data.at(0)));
    }
    return lines;
}

// A running hold that agrees with itself: 500 seconds remain and the expiry lies 500000 ms after
// the present time of HoldClock, the same span in the other unit.
trayInfo holdOf(int bin)
{
    trayInfo r;
    r.trayNumber = quint8(bin);
    r.activity = HOLD_ACTIVITY_STARTED;
    r.productId = 1;
    r.remainingSeconds = 500;
    r.expiry = HoldClock::currentMSecsSinceEpoch() + 500000;
    return r;
}

// Files of the board tree with the given lines while it lives; then as they were.
class MenuLines
{
public:
    // Takes pairs of path and content. The old content is read before the file is truncated, as it
    // could not be restored otherwise.
    explicit MenuLines(const QList<QPair<const char*, const char*>>& files)
    {
        // A later pair with the same path would record the text written for the earlier one as the
        // original, so the paths given should differ.
        for (const auto& file : files) {
            QFile f(Sysroot::path(QLatin1String(file.first)));
            // Braces evaluate their items from left to right, so open() runs before readAll(). For
            // a missing file open() fails, `existed` becomes false and the kept bytes are empty.
            m_kept << Kept{ f.fileName(), f.open(QIODevice::ReadOnly), f.readAll() };
            f.close();
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(file.second);
        }
    }
    // Runs at the end of the scope, also when a test macro returns early, so files changed for one
    // row do not reach the next.
    ~MenuLines()
    {
        // qAsConst keeps the range loop from detaching the list. A file that was absent is
        // removed, not left empty, because an empty file and a missing one are different starting
        // points for a hub.
        for (const Kept& k : qAsConst(m_kept)) {
            QFile f(k.path);
            if (!k.existed)
                f.remove();
            else if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(k.bytes);
        }
    }

private:
    // The state of one file before the change. `existed` tells a file that was empty from one that
    // was not there, which the bytes alone cannot.
    struct Kept
    {
        QString path;
        bool existed;
        QByteArray bytes;
    };
    QList<Kept> m_kept;
};

// The count is taken when this is called, not when the result runs, so it has to be called before
// the message is fed. Values a row sets first should be set before it too, or a message they cause
// would count.
Verify nothingHappens(CabinetManager* hub)
{
    const int before = queued(hub);
    return [hub, before] { return check(queued(hub) == before, "a message was sent"); };
}

} // namespace

// Most tests follow one path: start a hub for a role, let it settle, note the queue length, call a
// builder or feed a message, then compare what was queued, signalled or stored since. The id picks
// the role: 1 and 2 are primary and secondary, 32 a single controller, 33 and 34 a primary and its
// mirror. The hubs read and write files in the shared board tree, so a test that changes files
// there has to undo it.
class tst_PeerSingle : public QObject
{
    Q_OBJECT

private:
    // Declared before the hubs: members are destroyed in reverse order, so the files outlast any
    // hub that still uses them.
    BoardTree m_tree;
    // One hub serves a whole table where every row must leave it unchanged.
    std::unique_ptr<CabinetManager> m_boundsHub;
    // Made by the first row that needs it. It is separate from the hub above because the date rows
    // run on a single controller (32) and the bounds rows on a secondary (2).
    std::unique_ptr<CabinetManager> m_dateHub;

    // `watch` sees the synchronisation before the event loop first runs, so that its spies
    // miss nothing however long the start takes.
    static std::unique_ptr<CabinetManager> makeHub(
        int uiId, int syncFailedMs = 200, const std::function<void(MasterSync*)>& watch = {})
    {
        // The unique_ptr owns the hub from the first moment; the children looked up below belong
        // to it and must not be used after it is gone.
        std::unique_ptr<CabinetManager> hub(new CabinetManager(7, uiId, QStringList{ "jex" }));
        quickStartUp(hub.get());
        // The shortened times have to be in place before the machine starts its timers, so they
        // are set here and not by the individual tests.
        auto* sync = hub->findChild<MasterSync*>(QStringLiteral("syncMgr"));
        MasterSync::Intervals fast;
        // The one interval a caller chooses. 200 ms lets a hub without a peer give up quickly;
        // tests that deliver answers by hand pass more, or the synchronisation would fail before
        // they arrive.
        fast.syncFailedMs = syncFailedMs;
        fast.syncAttemptMs = 50;
        fast.menuImportMs = 10;
        fast.defaultDayPartMs = 10;
        fast.holdRestoreMs = 10;
        fast.slavePostSyncUpdateMs = 50;
        fast.periodicRollCallMs = 100;
        sync->setIntervalsMs(fast);
        // The default is an empty std::function, which converts to false; calling it would throw.
        // Spies are attached after the intervals are set and before the queue is held.
        if (watch)
            watch(sync);
        // Tests address requests by their position in the queue, so sending must not take any out.
        // This can only warn: QVERIFY returns without a value and does not compile in a function
        // that returns a hub.
        if (!holdCanQueue(hub.get()))
            qWarning() << "CAN send machine did not stop";
        return hub;
    }

    // A hub whose start-up has settled, so that only the test's messages follow: its
    // synchronisation has finished, or waits for the primary.
    static std::unique_ptr<CabinetManager> settledHub(int uiId)
    {
        // Uses the short failure time, so a primary without a peer ends its attempt soon. What the
        // start itself queues is then in the queue before the test takes its mark.
        auto hub = makeHub(uiId);
        auto* sync = hub->findChild<MasterSync*>(QStringLiteral("syncMgr"));
        // Two resting states are accepted because the roles end differently: without a peer, a
        // secondary keeps waiting for its primary while other hubs reach the finished state.
        auto* finished = sync->findChild<QAbstractState*>(QStringLiteral("syncFinished"));
        auto* waiting = sync->findChild<QAbstractState*>(QStringLiteral("waitForMaster"));
        // The null checks come first because the lambda dereferences both states. On a timeout the
        // hub is still returned, and the warning explains the failures that may follow.
        if (!finished || !waiting
            || !QTest::qWaitFor([&] { return finished->active() || waiting->active(); }, kEventWaitMs))
            qWarning() << "the start-up did not settle";
        return hub;
    }

    // Primary and secondary in one process, their single frames carried by hand.
    struct LinkedHubs
    {
        // Both starts get 5000 ms, since nothing passes between the hubs until carriedUntil()
        // runs. With the default of 200 ms the primary could give up while the secondary is still
        // being built.
        std::unique_ptr<CabinetManager> primary = makeHub(1, 5000);
        std::unique_ptr<CabinetManager> secondary = makeHub(2, 5000);
        // The marks begin at 0, not at the present queue length, so frames queued while the hubs
        // were being built are delivered as well.
        int fromPrimary = 0;
        int fromSecondary = 0;

        // Lets the event loop run and carries frames until `done` holds; false means the time ran
        // out. Progress across the link happens only inside this call, so waiting in any other way
        // leaves both sides without answers.
        bool carriedUntil(const std::function<bool()>& done)
        {
            // The primary's frames go first, so an answer the secondary queues at once travels
            // back in the same pass. `done` is asked after both directions and sees their effects.
            return QTest::qWaitFor([&] {
                carry(primary.get(), secondary.get(), fromPrimary);
                carry(secondary.get(), primary.get(), fromSecondary);
                return done();
            }, kEventWaitMs);
        }
    };

private slots:
    // Runs before any hub exists, and the order counts: the tree has to be ready before the
    // working directory is set to its /root and the product list is written there. The metatype is
    // needed where a trayInfo travels in a queued signal or is recorded by a spy.
    void initTestCase()
    {
        qRegisterMetaType<trayInfo>("trayInfo");
        QVERIFY(m_tree.prepareForHub());
        QVERIFY(QDir::setCurrent(m_tree.filePath("/root")));
        QVERIFY(m_tree.write("/root/productsList.txt", productsFile));
    }

    // Ends the shared hubs while the tree and the application still exist, instead of leaving it
    // to the destructor of the test object.
    void cleanupTestCase()
    {
        m_boundsHub.reset();
        m_dateHub.reset();
    }

    // Every builder: frame id (1 from the primary, 2 from the others, 3 for the codes
    // that always use it), a single frame, and its bytes.
    void builders_data()
    {
        // A row is one call on a fresh hub together with the request it must queue. Numbers wider
        // than a byte are sent with the highest byte first.
        QTest::addColumn<int>("uiId");
        QTest::addColumn<HubAction>("build");
        QTest::addColumn<int>("frameId");
        QTest::addColumn<QByteArray>("expected");

        // The parameter type turns a plain lambda into a HubAction. Streaming the lambda itself
        // would not match the column's type.
        auto row = [](const char* name, int uiId, HubAction a, int frameId, QByteArray b) {
            QTest::newRow(name) << uiId << a << frameId << b;
        };
        // One of the calls made from a secondary, hence frame id 2. The day part travels unchanged
        // in the second byte.
        row("3 day-part request", 2, [](CabinetManager* h) { h->sendDayPartRequest(1); }, 2,
            bytes({ 3, 1 }));
        // The field has one byte, so only the low one is sent: 0x10C (268) goes out as 0x0C (12).
        row("5 name length", 32,
            [](CabinetManager* h) {
                config(h)->set_prodNameLength(0x10C);
                h->sendNameToUse();
            },
            1, bytes({ 5, 0x0C }));
        row("6 exit preheat", 32, [](CabinetManager* h) { h->sendExitPreheatRequest(); }, 1,
            bytes({ 6 }));
        row("7 alarm", 2, [](CabinetManager* h) { h->sendRequestAlarm(3, true); }, 2,
            bytes({ 7, 3, 1 }));
        // Four different bytes show the order: 0x01020304 is sent as 1, 2, 3, 4. With a small
        // number a swapped pair of zeros would go unnoticed.
        row("8 remaining time", 32,
            [](CabinetManager* h) { h->sendBinRemainingTime(4, 0x01020304); }, 1,
            bytes({ 8, 4, 1, 2, 3, 4 }));
        // Negative seconds are sent in two's complement and not cut to 0: -2 becomes FF FF FF FE.
        row("8 negative seconds", 32, [](CabinetManager* h) { h->sendBinRemainingTime(4, -2); },
            1, bytes({ 8, 4, 0xFF, 0xFF, 0xFF, 0xFE }));
        row("9 use bin", 2, [](CabinetManager* h) { h->sendUseBin(19, true); }, 2,
            bytes({ 9, 19, 1 }));
        // The flags of the first, third and fifth setting are 1, 4 and 16, so byte 1 is 21. Size 9
        // follows, then the language index 0, and the level is cut from 150 to 100.
        row("13 settings, level 150 sends 100", 2,
            [](CabinetManager* h) { h->sendConfigSettingsChangeRequest(true, false, true, false, 9, true, 150); },
            2, bytes({ 13, 1 | 4 | 16, 9, 0, 100 }));
        // The complementary flags, 2 and 8, so the two rows together cover the five bits. Size -1
        // is sent as 0xFF, while the level has a lower bound and -5 becomes 0.
        row("13 settings, level -5 sends 0", 2,
            [](CabinetManager* h) { h->sendConfigSettingsChangeRequest(false, true, false, true, -1, false, -5); },
            2, bytes({ 13, 2 | 8, 0xFF, 0, 0 }));
        // The builder takes no values and reads the settings, so the row sets them first. Split
        // view (2) and individual day parts (8) give flags 10; level 77 is within the range and
        // passes unchanged.
        row("14 settings data, level unchanged", 32,
            [](CabinetManager* h) {
                ConfigurationManager* c = config(h);
                c->set_useFirstEnabled(false);
                c->set_splitViewEnabled(true);
                c->set_groupDotsEnabled(false);
                c->set_individualDPEnabled(true);
                c->set_demoModeFlag(false);
                c->set_labelFontSize(14);
                c->set_soundLevel(77);
                h->sendConfigSettingsData();
            },
            1, bytes({ 14, 2 | 8, 14, 0, 77 }));
        // 2024 is 0x07E8, split over two bytes. The hour needs five bits, which leaves room for
        // the flags above it: AM/PM is 0x80 and daylight saving 0x40, here off, so hour 23 is sent
        // as 0x80 | 23.
        row("15 date and time request", 32,
            [](CabinetManager* h) {
                config(h)->set_timeFormatAMPM(true);
                config(h)->set_dstEnabled(false);
                h->sendCurrentDateTimeDataChangeRequest(2024, 2, 29, 23, 59, 58);
            },
            1, bytes({ 15, 0x07, 0xE8, 2, 29, 0x80 | 23, 59, 58 }));
        // One byte holds both values: NTP in bit 7 and the zone index in the seven bits below, so
        // on with zone 5 gives 0x80 | 5 = 0x85.
        row("16 time zone, NTP on", 2, [](CabinetManager* h) { h->sendTimeZoneChangeRequest(true, 5); },
            2, bytes({ 16, 0x85 }));
        // 127 is the largest index that fits in the seven bits. It leaves bit 7 clear, so NTP
        // still reads as off.
        row("16 time zone, NTP off", 2, [](CabinetManager* h) { h->sendTimeZoneChangeRequest(false, 127); },
            2, bytes({ 16, 0x7F }));
        row("17 firmware info", 34, [](CabinetManager* h) { h->sendFwInfoRequest(); }, 2,
            bytes({ 17 }));
        // Behind the code, the digest of the sender's copy of the peer's bins: a primary
        // without a peer display keeps none (the digest of nothing is 1, never 0). Then the
        // 24 bits of the digest of the menu files it would send, here three files of one
        // line each (products, breakfast, lunch and dinner), written for the roll call.
        row("18 roll call", 32,
            [](CabinetManager* h) {
                // The object lives until the lambda returns, so the three files exist while the
                // digest is taken. Afterwards the product list has its usual lines again for the
                // hubs of later rows.
                const MenuLines menu({ { "/root/productsList.txt", "products\n" },
                                       { "/root/morningDayPart.txt", "breakfast\n" },
                                       { "/root/eveningDayPart.txt", "lunch and dinner\n" } });
                h->sendRequestRollCallMsg();
            },
            1, bytes({ 18, 0, 0, 0, 1, 0x9c, 0x8e, 0x8d }));
        row("20 actively holding", 32, [](CabinetManager* h) { h->sendActivelyHoldingProperty(true); },
            1, bytes({ 20, 1 }));
        row("21 modbus link", 32, [](CabinetManager* h) { h->sendModbusBrokenLinkProperty(true); },
            1, bytes({ 21, 1 }));
        row("23 install status", 2, [](CabinetManager* h) { h->sendNewAppInstallSucess(false); },
            2, bytes({ 23, 0 }));
        row("27 manual timer", 34,
            [](CabinetManager* h) { h->sendUserRequestsManualTimerStart(7); }, 2,
            bytes({ 27, 7 }));
        row("28 reader error", 32, [](CabinetManager* h) { h->sendShowReaderError(); }, 1,
            bytes({ 28 }));
        // The temperature uses the same four-byte field as the remaining time, so 175 is preceded
        // by three zero bytes.
        row("32 target temperature", 32, [](CabinetManager* h) { h->sendBinTargetTemp(1, 175); },
            1, bytes({ 32, 1, 0, 0, 0, 175 }));
        // When no zone is given, the zone byte is 0xFF, which a receiver reading a signed byte
        // sees as -1.
        row("33 zone state without a zone", 32, [](CabinetManager* h) { h->sendZoneState(2); }, 1,
            bytes({ 33, 0xFF, 2 }));
        row("34 day part", 32, [](CabinetManager* h) { h->sendDayPartInfo(1); }, 1,
            bytes({ 34, 1 }));
        // This row and the next show that id 3 does not depend on the role: 37 is sent here by a
        // secondary and 40 by a single controller.
        row("37 NTP", 2, [](CabinetManager* h) { h->sendNtpOn(true); }, 3, bytes({ 37, 1 }));
        row("40 restore box", 32,
            [](CabinetManager* h) { h->sendRestorationDialogBlockEnable(true); }, 3,
            bytes({ 40, 1 }));
        // Only the code is queued, without the byte that says what lacks. Padded on its way it
        // arrives as 0, which a primary takes as the request of a start.
        row("41 resync", 2, [](CabinetManager* h) { h->sendResyncRequest(); }, 2, bytes({ 41 }));
        row("45 screen test", 32, [](CabinetManager* h) { h->sendScreenTestStart(); }, 1,
            bytes({ 45 }));
        row("46 screen test stop", 32, [](CabinetManager* h) { h->sendScreenTestStop(); }, 1,
            bytes({ 46 }));
        row("47 reader test", 32, [](CabinetManager* h) { h->sendRfIdTestStart(); }, 1,
            bytes({ 47 }));
        row("48 system info test", 32, [](CabinetManager* h) { h->sendSystemInfoTestStart(); },
            1, bytes({ 48 }));
        row("ambient alarm (action 7)", 32, [](CabinetManager* h) { h->sendAmbientTempAlarm(); },
            1, bytes({ 31, 7 }));
        // The property number 20 comes before the value, and -3 is sent as FF FF FF FD, so a
        // temperature below zero keeps its sign.
        row("ambient value (property 20)", 32,
            [](CabinetManager* h) { h->sendAmbientTempValue(-3); }, 1,
            bytes({ 30, 20, 0xFF, 0xFF, 0xFF, 0xFD }));
    }

    // Runs one row. The fresh hub keeps the settings one row changes from reaching the bytes of
    // another.
    void builders()
    {
        QFETCH(int, uiId);
        QFETCH(HubAction, build);
        QFETCH(int, frameId);
        QFETCH(QByteArray, expected);
        auto hub = settledHub(uiId);
        // Taken after the hub has settled and before the call, so requests of the start are not
        // counted as the builder's.
        const int before = queued(hub.get());
        build(hub.get());
        const QList<Sent> sent = sentSince(hub.get(), before);
        // The size is compared first: it shows that the builder queued exactly one request, and
        // at(0) below needs it.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).frameId, frameId);
        QCOMPARE(sent.at(0).multi, false);
        // Compared as hex text because a failure then prints readable bytes.
        QCOMPARE(sent.at(0).data.toHex(' '), expected.toHex(' '));
    }

    // Builders that send only in some roles or only for some bins.
    void buildersThatStaySilent()
    {
        // A secondary, the role in which these calls must queue nothing. The table above has the
        // same day-part and temperature calls on a single controller, where they do send.
        auto secondary = settledHub(2);
        int before = queued(secondary.get());
        secondary->sendDayPartInfo(1);
        secondary->sendBinTargetTemp(0, 170); // a bin of the primary
        secondary->sendBinTargetTemp(-1, 170);
        QCOMPARE(queued(secondary.get()), before);
        // 16 follows 15 when the date page sends the current time.
        secondary->sendCurrentDateTimeData(false, true, true, 3);
        // The mark from the start still serves here, since the three silent calls have left the
        // queue as it was.
        const QList<Sent> sent = sentSince(secondary.get(), before);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(quint8(sent.at(0).data.at(0)), quint8(15));
        QCOMPARE(sent.at(0).data.size(), 8);
        // The low bits hold the present hour, which the test cannot know, so only the two flag
        // bits are compared: AM/PM off and daylight saving on leave 0x40.
        QCOMPARE(quint8(sent.at(0).data.at(5)) & 0xC0, 0x40);
        // The zone message follows as the second request: NTP on with zone 3 is 0x80 | 3 = 0x83.
        // The order is part of the check.
        QCOMPARE(sent.at(1).data, bytes({ 16, 0x83 }));
    }

    // The preheat and day-part events of a secondary go to the primary; elsewhere they are
    // reported at once.
    void preheatAndDayPartEvents()
    {
        auto secondary = settledHub(2);
        TrayBarSc* tray = firstTray(secondary.get());
        QVERIFY(tray);
        // The exit message carries the tray's heat time. 0x0102 has two different bytes, so the
        // expected 0, 0, 1, 2 also shows their order.
        tray->set_heatTime(0x0102);
        const int before = queued(secondary.get());
        emit tray->enterPreheat();
        emit tray->exitPreheat();
        // The wait is for 42, the later of the two events. The entry message 49 was caused first
        // and is expected to be in the queue by then, so it is compared without a wait.
        QTRY_COMPARE(singlesWithCode(secondary.get(), before, 42).size(), 1);
        QCOMPARE(singlesWithCode(secondary.get(), before, 49),
                 QList<QByteArray>{ bytes({ 49, tray->get_binNumber() }) });
        QCOMPARE(singlesWithCode(secondary.get(), before, 42).at(0),
                 bytes({ 42, tray->get_binNumber(), 0, 0, 1, 2 }));
        // The signal is emitted by hand, so the 1 in the message comes from its argument, while
        // the previous day part in the last byte is read from the zone.
        ZoneManager* zone = secondary->zones().value(0);
        emit zone->currentDayPartChanged(1);
        QTRY_COMPARE(singlesWithCode(secondary.get(), before, 43),
                     QList<QByteArray>{ bytes({ 43, zone->get_zoneNumber(), 1,
                                                zone->get_prevDayPart() }) });

        // The other half of the rule: a hub that is not a secondary reports through its own signal
        // and queues no 49.
        auto primary = settledHub(32);
        TrayBarSc* own = firstTray(primary.get());
        QSignalSpy entered(primary.get(), &CabinetManager::zonePreheatEntered);
        const int sentBefore = queued(primary.get());
        emit own->enterPreheat();
        QTRY_COMPARE(entered.count(), 1);
        // The first argument of the signal is skipped here; the second is the bin.
        QCOMPARE(entered.at(0).at(1).toInt(), own->get_binNumber());
        QCOMPARE(singlesWithCode(primary.get(), sentBefore, 49).size(), 0);
    }

    // Each row: the role's hub, the eight bytes a transport delivers, the effect.
    void receive_data()
    {
        // Besides role and bytes, a row holds a function that runs on the settled hub before the
        // message is fed, sets starting values and spies, and returns the check to run afterwards.
        QTest::addColumn<int>("uiId");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<Prepare>("prepare");
        // As in the builders' table, the parameter type converts the lambda, here to the Prepare
        // the column expects.
        auto row = [](const char* name, int uiId, QByteArray d, Prepare p) {
            QTest::newRow(name) << uiId << d << p;
        };

        // The frame carries 2, yet both the signal and the day-part manager must show 1: any value
        // but 0 is reduced to 1. The verifier captures by value, which keeps the spy alive after
        // this function has returned.
        row("3 any non-zero day part asks for 1", 32, frame({ 3, 2 }), [](CabinetManager* h) {
            auto s = spy(h, &CabinetManager::slaveUIRequestsDayPart);
            auto* dp = h->findChild<DayPartManager*>("daypartManager");
            return Verify([=] {
                return check(s->count() == 1 && s->at(0).at(0).toInt() == 1
                                 && dp->get_nextDayPart() == 1,
                             "day part 1 not applied");
            });
        });
        // The seconds are read with the highest byte first: 0, 0, 1, 0 is 256. Read the other way
        // round it would be 65536.
        row("8 remaining time", 32, frame({ 8, 1, 0, 0, 1, 0 }), [](CabinetManager* h) {
            return Verify([=] {
                return check(h->getTrayPtr(1)->get_remainingTime() == 256, "time not set");
            });
        });
        // The flag is cleared first, because a bin that was already in use would pass without the
        // message having any effect.
        row("9 use bin", 32, frame({ 9, 1, 1 }), [](CabinetManager* h) {
            h->getTrayPtr(1)->set_useBin(false);
            return Verify([=] { return check(h->getTrayPtr(1)->get_useBin(), "flag not set"); });
        });
        row("11 reload files", 34, frame({ 11 }), [](CabinetManager* h) {
            auto reload = spy(h, &CabinetManager::zqUpdateReloadFiles);
            auto updated = spy(h, &CabinetManager::configSettingsUpdated);
            return Verify([=] {
                return check(reload->count() == 1 && updated->count() == 1, "no reload");
            });
        });
        // The mirror must cancel without sending the 12 on; passed on, the request would come back
        // to the controller it came from.
        row("12 cancel all, not passed on", 34, frame({ 12 }), [](CabinetManager* h) {
            auto cancel = spy(h->trays().first(), &TrayBarSc::cancelHolding);
            const int before = queued(h);
            return Verify([=] {
                return check(cancel->count() == 1 && singlesWithCode(h, before, 12).isEmpty(),
                             "tray not cancelled, or 12 echoed");
            });
        });
        // 31 sets the five flags. The level 150 is stored as 100, and the answer must carry the
        // stored value and not the received one, so that the peer ends up with the same settings.
        row("13 on the primary: applied, level clamped, answered by 14", 33,
            frame({ 13, 31, 12, 0, 150 }), [](CabinetManager* h) {
                const int before = queued(h);
                return Verify([=] {
                    ConfigurationManager* c = config(h);
                    const bool applied = c->get_useFirstEnabled() && c->get_splitViewEnabled()
                        && c->get_groupDotsEnabled() && c->get_individualDPEnabled()
                        && c->get_demoModeFlag() && c->get_labelFontSize() == 12
                        && c->get_soundLevel() == 100;
                    return check(applied, "settings not applied")
                        + check(singlesWithCode(h, before, 14)
                                    == QList<QByteArray>{ bytes({ 14, 31, 12, 0, 100 }) },
                                "no 14 answer");
                });
            });
        // Flags 4 switch group dots on and use-first off: a cleared bit is applied too, not
        // skipped. The mirror stays silent, since an answer to an answer would keep both sides
        // sending.
        row("14 on the mirror: applied, no answer", 34, frame({ 14, 4, 11, 0, 40 }),
            [](CabinetManager* h) {
                const int before = queued(h);
                return Verify([=] {
                    ConfigurationManager* c = config(h);
                    return check(c->get_groupDotsEnabled() && !c->get_useFirstEnabled()
                                     && c->get_labelFontSize() == 11 && c->get_soundLevel() == 40,
                                 "settings not applied")
                        + check(queued(h) == before, "the mirror answered");
                });
            });
        // Only the unknown index 200 is passed over. The new sound level 40 shows that the rest of
        // the block still counts.
        row("14 unknown language index leaves the language", 34, frame({ 14, 0, 11, 200, 40 }),
            [](CabinetManager* h) {
                const QString language = config(h)->get_languageId();
                return Verify([=] {
                    return check(config(h)->get_languageId() == language
                                     && config(h)->get_soundLevel() == 40,
                                 "language changed or settings dropped");
                });
            });
        // 0xC0 | 13 is hour 13 with both flags set, and 29 February 2024 exists. The flags are
        // cleared first and then waited for, because they may take effect only after the event
        // loop has run.
        row("15 valid date: flags to the store, clock untouched", 32,
            frame({ 15, 0x07, 0xE8, 2, 29, 0xC0 | 13, 30, 0 }), [](CabinetManager* h) {
                config(h)->set_timeFormatAMPM(false);
                config(h)->set_dstEnabled(false);
                auto updated = spy(h, &CabinetManager::dateTimeUpdated);
                return Verify([=] {
                    const bool ok = QTest::qWaitFor([=] {
                        return config(h)->get_timeFormatAMPM() && config(h)->get_dstEnabled();
                    }, kEventWaitMs);
                    return check(ok && updated->count() == 1, "flags not applied");
                });
            });
        // 0x80 | 9 switches NTP on and selects zone 9. The effect is waited for in the event loop
        // and not expected right after the message.
        row("16 NTP on and zone on the secondary", 2, frame({ 16, 0x80 | 9 }),
            [](CabinetManager* h) {
                config(h)->set_ntpOn(false);
                return Verify([=] {
                    const bool ok = QTest::qWaitFor([=] {
                        return config(h)->get_ntpOn() && config(h)->get_timeZoneIndex() == 9;
                    }, kEventWaitMs);
                    return check(ok, "NTP or zone not applied");
                });
            });
        // Any multi-frame request queued since the mark counts as the answer; its content is not
        // compared here.
        row("17 firmware request answered", 32, frame({ 17 }), [](CabinetManager* h) {
            const int before = queued(h);
            return Verify([=] {
                for (const Sent& s : sentSince(h, before)) {
                    if (s.multi)
                        return QString();
                }
                return QStringLiteral("no firmware answer");
            });
        });
        // Readiness has to be set before the message arrives, since it decides whether the roll
        // call is answered. The answer starts with the secondary's own id 2, by which the primary
        // tells whether the right controller is there.
        row("18 while ready: answered with own id", 2, frame({ 18 }), [](CabinetManager* h) {
            h->set_slaveReadyForMaster(true);
            auto found = spy(h, &CabinetManager::masterUiWasFound);
            const int before = queued(h);
            return Verify([=] {
                return check(found->count() == 1
                                 && singlesWithCode(h, before, 19)
                                     == QList<QByteArray>{ bytes({ 19, 2, 0, 0, 0, 1 }) },
                             "no answer");
            });
        });
        // The same message with the readiness withdrawn: neither an answer nor the signal. The
        // readiness is set before nothingHappens() takes its count.
        row("18 while not ready: silence", 2, frame({ 18 }), [](CabinetManager* h) {
            h->set_slaveReadyForMaster(false);
            auto found = spy(h, &CabinetManager::masterUiWasFound);
            const Verify silent = nothingHappens(h);
            return Verify([=] { return silent() + check(found->isEmpty(), "found anyway"); });
        });
        row("19 from the expected secondary", 1, frame({ 19, 2 }), [](CabinetManager* h) {
            auto found = spy(h, &CabinetManager::slaveUiWasFound);
            return Verify([=] {
                return check(found->count() == 1 && h->get_slaveUiFound(), "not accepted");
            });
        });
        // A primary with id 1 expects 2, so 10 is refused: neither the signal nor the found flag
        // may appear.
        row("19 from a mirror's id to a 5x4 primary", 1, frame({ 19, 10 }),
            [](CabinetManager* h) {
                auto found = spy(h, &CabinetManager::slaveUiWasFound);
                return Verify([=] {
                    return check(found->isEmpty() && !h->get_slaveUiFound(), "accepted");
                });
            });
        // A single controller has no peer, so an answer to a roll call is not accepted from any
        // id, here 33.
        row("19 to a single controller", 32, frame({ 19, 33 }), [](CabinetManager* h) {
            auto found = spy(h, &CabinetManager::slaveUiWasFound);
            return Verify([=] { return check(found->isEmpty(), "accepted"); });
        });
        row("19 mirror found by its primary", 33, frame({ 19, 34 }), [](CabinetManager* h) {
            auto found = spy(h, &CabinetManager::slaveUiWasFound);
            return Verify([=] { return check(found->count() == 1, "not accepted"); });
        });
        row("20 actively holding", 34, frame({ 20, 1 }), [](CabinetManager* h) {
            return Verify([=] { return check(h->get_activelyHolding(), "not set"); });
        });
        row("21 modbus link", 2, frame({ 21, 1 }), [](CabinetManager* h) {
            auto* mbm = h->findChild<QModbusMaster*>("mbm");
            return Verify([=] { return check(mbm->get_brokenLink(), "not set"); });
        });
        // Zero seconds end the hold instead of starting one. Bin 19 is the last of the twenty.
        row("24 zero seconds discards", 2, frame({ 24, 19, 0, 0, 0, 0 }),
            [](CabinetManager* h) {
                auto discard = spy(h->getTrayPtr(19), &TrayBarSc::trayDiscard);
                return Verify([=] { return check(discard->count() == 1, "no discard"); });
            });
        // 0, 0, 2, 0 is 512 seconds. The discard spy has to stay empty, which separates this case
        // from the one above.
        row("24 seconds start the hold", 2, frame({ 24, 19, 0, 0, 2, 0 }),
            [](CabinetManager* h) {
                auto discard = spy(h->getTrayPtr(19), &TrayBarSc::trayDiscard);
                return Verify([=] {
                    return check(discard->isEmpty()
                                     && h->getTrayPtr(19)->get_remainingTime() == 512,
                                 "remaining time not set");
                });
            });
        row("25 lifts the pan", 2, frame({ 25, 19 }), [](CabinetManager* h) {
            auto removed = spy(h->getTrayPtr(19), &TrayBarSc::trayRemoved);
            return Verify([=] { return check(removed->count() == 1, "not removed"); });
        });
        // Byte 2 says shown or cleared and byte 3 gives the reason. The reason 5 is kept on the
        // tray, and alarm 3 is requested with true.
        row("29 mismatch shown", 2, frame({ 29, 19, 1, 5 }), [](CabinetManager* h) {
            auto alarm = spy(h->getTrayPtr(19), &TrayBarSc::requestAlarm);
            return Verify([=] {
                return check(h->getTrayPtr(19)->get_warningReason() == 5 && alarm->count() == 1
                                 && alarm->at(0).at(0).toInt() == 3
                                 && alarm->at(0).at(1).toBool(),
                             "mismatch not shown");
            });
        });
        // The tray starts with reason 5, so the change to 0 is visible. The message still carries
        // 5, and the cleared flag must win over it.
        row("29 mismatch cleared", 2, frame({ 29, 19, 0, 5 }), [](CabinetManager* h) {
            h->getTrayPtr(19)->set_warningReason(5);
            auto alarm = spy(h->getTrayPtr(19), &TrayBarSc::requestAlarm);
            return Verify([=] {
                return check(h->getTrayPtr(19)->get_warningReason() == 0 && alarm->count() == 1
                                 && !alarm->at(0).at(1).toBool(),
                             "mismatch not cleared");
            });
        });
        // The list holds plain QObject pointers, so the temperature is read as a dynamic property.
        // Its index is the bin number.
        row("32 target temperature", 2, frame({ 32, 3, 0, 0, 0, 171 }), [](CabinetManager* h) {
            auto* io = h->findChild<MasterIoManager*>("masterIoManager");
            return Verify([=] {
                return check(io->get_binInfoList().at(3)->property("targetTemp").toInt() == 171,
                             "not set");
            });
        });
        row("33 zone state", 34, frame({ 33, 1, 2 }), [](CabinetManager* h) {
            return Verify([=] { return check(h->getZonePtr(1)->get_zState() == 2, "not set"); });
        });
        // The state is read before the message is fed, since 3 lies outside the accepted states
        // and must leave whatever was there.
        row("33 state 3 ignored", 34, frame({ 33, 1, 3 }), [](CabinetManager* h) {
            const int state = h->getZonePtr(1)->get_zState();
            return Verify([=] {
                return check(h->getZonePtr(1)->get_zState() == state, "state changed");
            });
        });
        row("34 day part 2 selects 1", 34, frame({ 34, 2 }), [](CabinetManager* h) {
            auto* dp = h->findChild<DayPartManager*>("daypartManager");
            return Verify([=] { return check(dp->get_nextDayPart() == 1, "not 1"); });
        });
        // One bit for a bin, counted from the lowest bit of the last byte: 0x05 is binary 101, so
        // bins 0 and 2 are in use and bin 1 is not. The cleared bit has to take effect as well.
        row("35 use mask", 34, frame({ 35, 0, 0, 0, 0x05 }), [](CabinetManager* h) {
            return Verify([=] {
                return check(h->getTrayPtr(0)->get_useBin() && !h->getTrayPtr(1)->get_useBin()
                                 && h->getTrayPtr(2)->get_useBin(),
                             "mask not applied");
            });
        });
        row("37 NTP switch", 34, frame({ 37, 1 }), [](CabinetManager* h) {
            config(h)->set_ntpOn(false);
            return Verify([=] { return check(config(h)->get_ntpOn(), "not set"); });
        });
        row("40 restore box", 34, frame({ 40, 1 }), [](CabinetManager* h) {
            auto box = spy(h, &CabinetManager::holdRestorationDialogBlockEnabled);
            return Verify([=] {
                return check(box->count() == 1 && box->at(0).at(0).toBool(), "not shown");
            });
        });
        // The second byte is 0 here, a start's request, so the mirror both hides the box and
        // signals the resynchronisation.
        row("41 clears the box and resynchronises", 34, frame({ 41 }), [](CabinetManager* h) {
            auto box = spy(h, &CabinetManager::holdRestorationDialogBlockEnabled);
            auto resync = spy(h, &CabinetManager::resyncSignal);
            return Verify([=] {
                return check(box->count() == 1 && !box->at(0).at(0).toBool()
                                 && resync->count() == 1,
                             "box kept or no resync");
            });
        });
        // The frame holds the bin and 90 seconds but no time of the event. The signal's first
        // argument therefore has to be filled in by the receiver and is only checked to be
        // positive.
        row("42 preheat exit", 1, frame({ 42, 12, 0, 0, 0, 90 }), [](CabinetManager* h) {
            auto s = spy(h, &CabinetManager::zonePreheatExited);
            return Verify([=] {
                return check(s->count() == 1 && s->at(0).at(1).toInt() == 12
                                 && s->at(0).at(2).toInt() == 90 && s->at(0).at(0).toLongLong() > 0,
                             "no event");
            });
        });
        row("43 day-part change", 1, frame({ 43, 7, 1, 0 }), [](CabinetManager* h) {
            auto s = spy(h, &CabinetManager::zoneDaypartChanged);
            return Verify([=] {
                return check(s->count() == 1 && s->at(0).at(1).toInt() == 7
                                 && s->at(0).at(2).toInt() == 1 && s->at(0).at(3).toInt() == 0,
                             "no event");
            });
        });
        // A row feeds one message, so the verifier feeds the other three itself. The counts of 1
        // also show that no test signal is raised by a code of another test.
        row("45 to 48 tests", 34, frame({ 45 }), [](CabinetManager* h) {
            auto start = spy(h, &CabinetManager::displayTestStart);
            auto stop = spy(h, &CabinetManager::displayTestStop);
            auto nfc = spy(h, &CabinetManager::nfcTestStart);
            auto info = spy(h, &CabinetManager::systemInfoTestStart);
            return Verify([=] {
                feed(h, frame({ 46 }));
                feed(h, frame({ 47 }));
                feed(h, frame({ 48 }));
                return check(start->count() == 1 && stop->count() == 1 && nfc->count() == 1
                                 && info->count() == 1,
                             "a test signal is missing");
            });
        });
        row("49 preheat entry", 1, frame({ 49, 15 }), [](CabinetManager* h) {
            auto s = spy(h, &CabinetManager::zonePreheatEntered);
            return Verify([=] {
                return check(s->count() == 1 && s->at(0).at(1).toInt() == 15, "no event");
            });
        });
        // 50 is fed as the row's own message and the rest by the verifier. The bytes after the
        // code are 1, so a code that did act would have a plausible bin or flag to work with.
        row("codes without an action", 32, frame({ 50 }), [](CabinetManager* h) {
            const Verify silent = nothingHappens(h);
            return Verify([=] {
                for (int code : { 0, 1, 2, 4, 10, 23, 26, 44, 200, 255 })
                    feed(h, frame({ code, 1, 1, 1 }));
                return silent();
            });
        });
    }

    // The order is fixed: settle, prepare, feed, verify. Preparing earlier would let start-up
    // activity reach the spies, and preparing after the feed would miss the effect.
    void receive()
    {
        QFETCH(int, uiId);
        QFETCH(QByteArray, data);
        QFETCH(Prepare, prepare);
        auto hub = settledHub(uiId);
        const Verify verify = prepare(hub.get());
        feed(hub.get(), data);
        // The verifier gives an empty string on success, so a failing comparison prints the
        // reason.
        QCOMPARE(verify(), QString());
    }

    // A settings block (13 or 14, an end of a synchronisation or of a repair's answer among
    // them) that holds what the receiver holds saves nothing and reloads no page; one that
    // changes something is stored, saved and announced. The primary answers a 13 either
    // way. The receiver holds use-first and group dots (flags 5), font 24, US English (0)
    // and sound 100.
    void settingsBlockChangesOnlyWhatDiffers_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<bool>("changes");
        // The marks belong to a 24-bit tail behind the settings. Shifted right by 16 they give its
        // highest byte, which is byte 5 of the frame; the two bytes after it stay 0.
        const quint32 repairEnd = CabinetManager::syncEndMark | CabinetManager::repairAnswerMark;
        const int tail = int(repairEnd >> 16);
        QTest::newRow("14 the same, mirror") << 34 << frame({ 14, 5, 24, 0, 100 }) << false;
        QTest::newRow("14 ending a repair's answer, secondary")
            << 2 << frame({ 14, 5, 24, 0, 100, tail, 0, 0 }) << false;
        // 5 | 0xE0 keeps the five known flags at 00101, so the three bits above must be ignored.
        // Sound 150 has to be limited to 100 before the comparison, or it would look like a
        // change.
        QTest::newRow("14 free flag bits, sound above 100")
            << 34 << frame({ 14, 5 | 0xE0, 24, 0, 150 }) << false;
        QTest::newRow("14 a language not here") << 34 << frame({ 14, 5, 24, 200, 100 }) << false;
        QTest::newRow("13 the same, primary") << 33 << frame({ 13, 5, 24, 0, 100 }) << false;
        QTest::newRow("14 another sound level") << 34 << frame({ 14, 5, 24, 0, 40 }) << true;
        // The end mark must not hide a real difference: font 30 against the stored 24 is saved and
        // announced like any other change.
        QTest::newRow("14 ending a repair's answer, another font")
            << 2 << frame({ 14, 5, 30, 0, 100, tail, 0, 0 }) << true;
        QTest::newRow("14 another language") << 34 << frame({ 14, 5, 24, 1, 100 }) << true;
        QTest::newRow("13 another flag, primary") << 33 << frame({ 13, 5 | 2, 24, 0, 100 }) << true;
    }

    void settingsBlockChangesOnlyWhatDiffers()
    {
        QFETCH(int, uiId);
        QFETCH(QByteArray, block);
        QFETCH(bool, changes);
        // The other tables' hubs start without settings (a language taken here would
        // translate their texts).
        const auto removeSettings =
            qScopeGuard([this] { QFile::remove(m_tree.filePath("/root/config.txt")); });
        // Written before the hub is made, so that it starts with exactly the values the table's
        // blocks are compared with.
        QVERIFY(m_tree.write("/root/config.txt",
                             "useFirstEnabled=1\nsplitViewEnabled=0\ngroupDotsEnabled=1\n"
                             "individualDPEnabled=0\ndemoModeFlag=0\nlabelFontSize=24\n"
                             "languageId=eng_USA\nsoundLevel=100\n"));
        auto hub = settledHub(uiId);
        // A save writes every key in its own order: this file is no save's.
        const QByteArray unsaved = "soundLevel=100\nlanguageId=eng_USA\n";
        // The file is replaced once the hub has read it. A save would write more keys in another
        // order, so any difference from these two lines shows that one took place.
        QVERIFY(m_tree.write("/root/config.txt", unsaved));
        QSignalSpy updated(hub.get(), &CabinetManager::configSettingsUpdated);
        const int before = queued(hub.get());
        feed(hub.get(), block);

        QCOMPARE(updated.count(), changes ? 1 : 0);
        // Checked in both directions: the file has to differ after a change and has to be
        // untouched without one.
        QCOMPARE(m_tree.read("/root/config.txt") != unsaved, changes);
        const QList<QByteArray> answers =
            singlesWithCode(hub.get(), before, CanbusManager::JEXMSGSINGLE_ZQ_CONFIG_SETTINGS_DATA);
        // 33 is the one primary in this table. The other roles must not answer, so their rows end
        // here.
        if (uiId != 33) {
            QVERIFY(answers.isEmpty());
            return;
        }
        QCOMPARE(answers.size(), 1);
        // The expected flags come from the block itself, cut to the five known bits: 5 stays 5,
        // and 5 | 2 gives 7. The other values are fixed, because neither row for the primary
        // changes them.
        QCOMPARE(answers.first(), bytes({ 14, block.at(1) & 0x1f, 24, 0, 100 }));
    }

    // The transport always delivers eight bytes, but a shorter array must not be read
    // past its end, and the codes with a length condition must drop it.
    void shortArrays()
    {
        // One hub serves all the short messages. The values they could change are read first and
        // compared afterwards.
        auto hub = settledHub(2);
        hub->processSinglePacket(nullptr);
        feed(hub.get(), QByteArray());
        QSignalSpy found(hub.get(), &CabinetManager::slaveUiWasFound);
        auto* mbm = hub->findChild<QModbusMaster*>("mbm");
        const bool broken = mbm->get_brokenLink();
        // Without its value byte a 21 cannot say whether the link is broken, so the flag must stay
        // as it was. The 19 after it lacks the id in the same way.
        feed(hub.get(), bytes({ 21 }));
        feed(hub.get(), bytes({ 19 }));
        QCOMPARE(mbm->get_brokenLink(), broken);
        QVERIFY(found.isEmpty());
        ZoneManager* zone = hub->zones().first();
        const uint flags = zone->get_errorFlags();
        // The zone is one of this hub's own, so the only thing that can stop the message is the
        // missing reason byte.
        feed(hub.get(), bytes({ 22, 1, zone->get_zoneNumber() })); // three bytes
        QCOMPARE(zone->get_errorFlags(), flags);
        TrayBarSc* tray = hub->getTrayPtr(19);
        // A starting value other than 0, without which the result 0 below would prove nothing.
        // Unlike the codes above, 8 is carried out even though its seconds are incomplete.
        tray->set_remainingTime(33);
        feed(hub.get(), bytes({ 8, 19, 0, 1 })); // seconds cut short read as 0
        QCOMPARE(tray->get_remainingTime(), 0);
    }

    void zoneGeneralStatus_data()
    {
        // An offset and not a number, because the zone numbers of a secondary are known only once
        // its hub exists.
        QTest::addColumn<int>("zoneOffset"); // from the first zone this secondary handles
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("flagged");
        QTest::newRow("own zone, IO reason") << 0 << 2 << true;
        QTest::newRow("own zone, other reason") << 0 << 3 << false;
        // One below the first zone of the secondary, which makes it a zone of the primary.
        QTest::newRow("primary's zone") << -1 << 2 << false;
    }

    void zoneGeneralStatus()
    {
        QFETCH(int, zoneOffset);
        QFETCH(int, reason);
        QFETCH(bool, flagged);
        auto hub = settledHub(2);
        ZoneManager* own = hub->zones().first();
        const int zone = own->get_zoneNumber() + zoneOffset;
        feed(hub.get(), frame({ 22, 1, zone, reason }));
        // Compared as a bool: other error flags the zone may carry do not matter here.
        QCOMPARE((own->get_errorFlags() & ZoneManager::ZE_IO_COMM_LOSS) != 0, flagged);
        if (flagged) {
            // The same message with 0 in the second byte has to take the flag back. The rows that
            // never set it have nothing to clear.
            feed(hub.get(), frame({ 22, 0, zone, reason }));
            QCOMPARE(own->get_errorFlags() & ZoneManager::ZE_IO_COMM_LOSS, 0u);
        }
    }

    // Every bin and zone field a peer sends is checked against this cabinet: outside it
    // the message changes nothing (and nothing crashes).
    void peerFieldsBounded_data()
    {
        QTest::addColumn<QByteArray>("data");
        // Bins run from 0 to 19, so 20 is the first number outside. The rows also use 0xFF and
        // 0x80, which are -1 and -128 as signed bytes and would slip past a check of the upper
        // limit alone.
        const int past = 20; // the 5x4 cabinet's bin count
        QTest::newRow("8 bin -1") << frame({ 8, 0xFF, 0, 0, 0, 9 });
        QTest::newRow("8 bin past") << frame({ 8, past, 0, 0, 0, 9 });
        QTest::newRow("9 bin -128") << frame({ 9, 0x80, 1 });
        QTest::newRow("24 bin -1") << frame({ 24, 0xFF, 0, 0, 0, 9 });
        QTest::newRow("24 bin past") << frame({ 24, past, 0, 0, 0, 9 });
        QTest::newRow("25 bin 255") << frame({ 25, 255 });
        QTest::newRow("27 bin past") << frame({ 27, past });
        QTest::newRow("29 bin 200") << frame({ 29, 200, 1, 5 });
        QTest::newRow("32 bin -1") << frame({ 32, 0xFF, 0, 0, 0, 9 });
        QTest::newRow("32 bin past") << frame({ 32, past, 0, 0, 0, 9 });
        QTest::newRow("33 zone -1") << frame({ 33, 0xFF, 1 });
        QTest::newRow("38 bin past") << frame({ 38, past });
        QTest::newRow("39 bin 255") << frame({ 39, 255 });
        QTest::newRow("42 bin -1") << frame({ 42, 0xFF, 0, 0, 0, 9 });
        QTest::newRow("43 zone 99") << frame({ 43, 99, 1, 0 });
        QTest::newRow("49 bin past") << frame({ 49, past });
    }

    void peerFieldsBounded()
    {
        QFETCH(QByteArray, data);
        // A reference to the member, so the hub made by the first row is kept for the next ones.
        // Sharing works because a passing row leaves it unchanged.
        std::unique_ptr<CabinetManager>& hub = m_boundsHub;
        if (!hub)
            hub = settledHub(2);
        // Ties the table to the cabinet: with another bin count, 20 would no longer be the first
        // bin outside.
        QCOMPARE(hub->get_traysPerCabinet(), 20);
        auto* io = hub->findChild<MasterIoManager*>("masterIoManager");
        QList<int> times, targets, warnings, states;
        for (TrayBarSc* t : hub->trays()) {
            // The remaining times are set to 77 while the messages carry 9, so a time written to
            // any bin shows up in the comparison.
            t->set_remainingTime(77);
            times << t->get_remainingTime();
            warnings << t->get_warningReason();
        }
        for (QObject* info : io->get_binInfoList())
            targets << info->property("targetTemp").toInt();
        for (ZoneManager* z : hub->zones())
            states << z->get_zState();
        // Created anew in each row, so signals of an earlier row are not counted.
        QSignalSpy exited(hub.get(), &CabinetManager::zonePreheatExited);
        QSignalSpy entered(hub.get(), &CabinetManager::zonePreheatEntered);
        QSignalSpy dayPart(hub.get(), &CabinetManager::zoneDaypartChanged);
        const int before = queued(hub.get());

        feed(hub.get(), data);

        QList<int> timesAfter, targetsAfter, warningsAfter, statesAfter;
        for (TrayBarSc* t : hub->trays()) {
            timesAfter << t->get_remainingTime();
            warningsAfter << t->get_warningReason();
        }
        for (QObject* info : io->get_binInfoList())
            targetsAfter << info->property("targetTemp").toInt();
        for (ZoneManager* z : hub->zones())
            statesAfter << z->get_zState();
        // Whole lists are compared and not one bin: a number outside the cabinet could otherwise
        // land on a different bin unnoticed.
        QCOMPARE(timesAfter, times);
        QCOMPARE(targetsAfter, targets);
        QCOMPARE(warningsAfter, warnings);
        QCOMPARE(statesAfter, states);
        QVERIFY(exited.isEmpty() && entered.isEmpty() && dayPart.isEmpty());
        QCOMPARE(queued(hub.get()), before);
    }

    void invalidDateIgnored_data()
    {
        QTest::addColumn<QByteArray>("data");
        // Each row spoils one field and keeps the rest valid, so a failure points to the check
        // concerned.
        QTest::newRow("month 13") << frame({ 15, 0x07, 0xE8, 13, 1, 10, 0, 0 });
        QTest::newRow("30 February") << frame({ 15, 0x07, 0xE8, 2, 30, 10, 0, 0 });
        // The year is 0x07E7, 2023, which is no leap year; the table of received messages accepts
        // the same day in 2024.
        QTest::newRow("29 February 2023") << frame({ 15, 0x07, 0xE7, 2, 29, 10, 0, 0 });
        QTest::newRow("day 0") << frame({ 15, 0x07, 0xE8, 1, 0, 10, 0, 0 });
        // The flag bits have to be removed before the hour is checked: 0xC0 | 24 leaves 24, one
        // above the last valid hour.
        QTest::newRow("hour 24") << frame({ 15, 0x07, 0xE8, 1, 1, 0xC0 | 24, 0, 0 });
        QTest::newRow("minute 60") << frame({ 15, 0x07, 0xE8, 1, 1, 10, 60, 0 });
        QTest::newRow("second 60") << frame({ 15, 0x07, 0xE8, 1, 1, 10, 0, 60 });
    }

    void invalidDateIgnored()
    {
        QFETCH(QByteArray, data);
        // The hub is shared by the rows, which is possible because a refused date changes nothing
        // in it.
        std::unique_ptr<CabinetManager>& hub = m_dateHub;
        if (!hub)
            hub = settledHub(32);
        QSignalSpy ampm(hub.get(), &CabinetManager::timeFormatAMPM);
        QSignalSpy dst(hub.get(), &CabinetManager::dstEnabled);
        QSignalSpy updated(hub.get(), &CabinetManager::dateTimeUpdated);
        feed(hub.get(), data);
        // The message is dropped as a whole. The flags are refused with the date, although their
        // bits can be read.
        QVERIFY(ampm.isEmpty() && dst.isEmpty() && updated.isEmpty());
    }

    // A day part chosen on the peer: applied cabinet-wide and returned as 34, or with
    // individual day parts only answered.
    void dayPartRequestOnPrimary_data()
    {
        QTest::addColumn<bool>("individual");
        QTest::addColumn<int>("applied");
        QTest::newRow("cabinet-wide") << false << 1;
        QTest::newRow("individual") << true << 0;
    }

    void dayPartRequestOnPrimary()
    {
        QFETCH(bool, individual);
        QFETCH(int, applied);
        auto hub = settledHub(1);
        auto* dp = hub->findChild<DayPartManager*>("daypartManager");
        // Starts from day part 0, so that 1 in the end can only come from the message.
        dp->set_nextDayPart(0);
        config(hub.get())->set_individualDPEnabled(individual);
        // What the setting's change queued is in the queue before it is counted.
        QVERIFY(postedEventsHandled());
        // The mark is taken last; a request caused by the setting would otherwise be taken for
        // part of the answer.
        const int before = queued(hub.get());
        feed(hub.get(), frame({ 3, 1 }));
        // The answer 34 with day part 1 is expected in both modes. What differs is whether the
        // cabinet's own day part follows, which the last comparison checks.
        QTRY_COMPARE(singlesWithCode(hub.get(), before, 34),
                     QList<QByteArray>{ bytes({ 34, 1 }) });
        QCOMPARE(dp->get_nextDayPart(), applied);
    }

    // A lost CAN link or a 41 takes the restore box of the primary off this screen.
    void linkLossClearsRestoreBox()
    {
        auto hub = settledHub(34);
        QSignalSpy box(hub.get(), &CabinetManager::holdRestorationDialogBlockEnabled);
        // The parameter says whether the link is broken. With false nothing may be signalled,
        // which shows that the next call is the cause of the one signal.
        hub->notifyZonesOfBrokenCanLinkStatus(false);
        QVERIFY(box.isEmpty());
        hub->notifyZonesOfBrokenCanLinkStatus(true);
        QCOMPARE(box.count(), 1);
        // The argument false hides the box; with true the same signal shows it.
        QCOMPARE(box.at(0).at(0).toBool(), false);
    }

    // Primary and secondary in one process, their CAN requests carried by hand: the
    // primary's roll call is answered and both machines finish their start-up.
    void rollCallBetweenHubs()
    {
        LinkedHubs hubs;
        auto* primarySync = hubs.primary->findChild<MasterSync*>("syncMgr");
        auto* secondarySync = hubs.secondary->findChild<MasterSync*>("syncMgr");
        // Connected before the first frame is carried, because the signal is raised while the roll
        // call is being delivered.
        QSignalSpy masterFound(hubs.secondary.get(), &CabinetManager::masterUiWasFound);
        // Both sides are required: the primary has received the answer, and the secondary has
        // noticed its primary.
        QVERIFY(hubs.carriedUntil(
            [&] { return primarySync->get_slaveUIfound() && masterFound.count() > 0; }));
        QVERIFY(hubs.primary->get_slaveUiFound());
        QVERIFY(hubs.secondary->get_slaveReadyForMaster());
        // The rest of the start-up goes over the link too: the carrying goes on until both
        // machines are through.
        QVERIFY(hubs.carriedUntil([&] { return primarySync->get_syncStatus().isEmpty(); }));
        // An empty status text marks a machine that is through. The secondary has its own wait,
        // because it may finish later than the primary.
        QVERIFY(hubs.carriedUntil([&] { return secondarySync->get_syncStatus().isEmpty(); }));
    }

    // A running secondary that lacks holds or the menu asks the primary for that alone: the
    // answer is what lacks, closed by the settings block with the end mark, and nothing of a
    // start follows (no new synchronisation, no restore or prompt, the crew's day part
    // kept). A request without the byte is a start's: the synchronisation runs again.
    void repairIsAnsweredWithWhatLacks_data()
    {
        // The bits of PeerStateCheck that go into the second byte of the request. Zero asks for
        // nothing in particular and therefore means a start.
        QTest::addColumn<int>("lacks");
        QTest::newRow("holds") << int(PeerStateCheck::LacksHolds);
        QTest::newRow("menu") << int(PeerStateCheck::LacksMenu);
        QTest::newRow("holds and menu")
            << int(PeerStateCheck::LacksHolds | PeerStateCheck::LacksMenu);
        QTest::newRow("a start's request") << 0;
    }

    void repairIsAnsweredWithWhatLacks()
    {
        QFETCH(int, lacks);
        // The holds of an earlier row's hubs must not come back at this start.
        QFile::remove(m_tree.filePath("/root/trayBarInfo.txt"));
        LinkedHubs hubs;
        CabinetManager* primary = hubs.primary.get();
        auto* sync = primary->findChild<MasterSync*>("syncMgr");
        auto* finished = sync->findChild<QAbstractState*>("syncFinished");
        auto* secondaryFinished = hubs.secondary->findChild<QAbstractState*>("syncFinished");
        // Three conditions, since a synchronisation can also end without a peer: the secondary has
        // been found, and both machines rest in their finished state.
        QVERIFY(hubs.carriedUntil([&] {
            return sync->get_slaveUIfound() && finished->active() && secondaryFinished->active();
        }));
        // The two flags are brought to a known state before the repair, so that the same checks at
        // the end show that it has not touched them.
        QTRY_VERIFY(primary->get_holdRestoreReady());
        QVERIFY(!primary->get_restoreHoldingFlag());

        // A hold on a bin of the primary's own and one on a bin of the secondary; the crew
        // chooses the other day part.
        primary->updateTrayBarHoldingInfo(holdOf(3));
        primary->updateTrayBarHoldingInfo(holdOf(12));
        auto* dayParts = primary->findChild<DayPartManager*>("daypartManager");
        dayParts->set_nextDayPart(1);
        // The whole menu on the board, the files the test adds only once both have started
        // (no hub loads them) and until the row ends.
        const QStringList menuFiles{ "/root/config.txt", "/root/productsList.txt",
                                     "/root/morningDayPart.txt", "/root/eveningDayPart.txt" };
        // Declared before the guard that uses it: destruction runs backwards, so the list still
        // exists when the guard removes the files.
        QStringList added;
        const auto removeAdded = qScopeGuard([&] {
            for (const QString& path : qAsConst(added))
                QFile::remove(m_tree.filePath(path));
        });
        // The loop keeps files that are already on the board and notes only those it wrote, so the
        // clean-up does not take away the product list other tests rely on.
        for (const QString& path : menuFiles) {
            if (QFile::exists(m_tree.filePath(path)))
                continue;
            QVERIFY(m_tree.write(path, "1,1,1,1,1,1,1,1,1,1\n"));
            added << path;
        }
        QVERIFY(postedEventsHandled());
        // The spies are set while the machine rests in the finished state, so leaving it even
        // briefly is recorded, which a look at the state afterwards could miss.
        QSignalSpy left(finished, &QAbstractState::exited);
        QSignalSpy status(sync, &MasterSync::syncStatusChanged);
        // The second byte alone decides between a repair and a start; the remaining bytes are
        // padding.
        const QByteArray request = frame({ CanbusManager::JEXMSGSINGLE_REQUEST_RESYNC, lacks });
        const int before = queued(primary);
        feed(primary, request);

        // For 0 the finished state has to be left and the status has to show contact with the
        // secondary. What follows concerns a repair, so the row ends here.
        if (!lacks) {
            QTRY_VERIFY(!left.isEmpty());
            QTRY_VERIFY(sync->get_syncStatus().startsWith("Communicating with Secondary UI"));
            return;
        }
        const bool holds = lacks & PeerStateCheck::LacksHolds;
        const bool menu = lacks & PeerStateCheck::LacksMenu;
        QStringList expected;
        if (holds)
            expected << "hold record, bin 12";
        // The 24 bits behind the settings: marks for the end and the repair answer, one for a menu
        // that follows, and a bit for the bin whose hold was sent. For bin 12 that bit is 1 << 12,
        // or 0x1000.
        const quint32 tail = CabinetManager::syncEndMark | CabinetManager::repairAnswerMark
            | (menu ? CabinetManager::menuFollowsMark : 0) | (holds ? 1u << 12 : 0);
        // Six hex digits with leading zeros, the form in which described() prints the three tail
        // bytes.
        expected << QStringLiteral("settings, tail %1").arg(tail, 6, 16, QLatin1Char('0'));
        if (menu) {
            for (const QString& path : menuFiles)
                expected << QStringLiteral("file ") + path;
            // The update message is expected after the last file, so the receiver is told of the
            // new menu once it is complete.
            expected << QStringLiteral("single %1")
                            .arg(CanbusManager::JEXMSGSINGLE_ZQ_UPDATE_PROCESS);
        }
        // Compared without waiting: the whole answer has to be queued while the request is
        // handled. The list is exact, so an extra hold record or a different order fails as well.
        QCOMPARE(described(primary, before), expected);

        // Posted events run first, so a restart that was merely scheduled by the request would
        // show in the checks below.
        QVERIFY(postedEventsHandled());
        QVERIFY(left.isEmpty());
        QVERIFY(status.isEmpty());
        QVERIFY(singlesWithCode(primary, before,
                                CanbusManager::JEXMSGSINGLE_RESTORATION_DIALOG_BLOCK)
                    .isEmpty());
        QVERIFY(!primary->get_restoreHoldingFlag());
        QVERIFY(primary->get_holdRestoreReady());
        // The primary still holds the day part chosen before the request; a synchronisation
        // started again could have set another.
        QCOMPARE(dayParts->get_nextDayPart(), 1);

        // Only a primary answers a repair; to a secondary it is no start either.
        QSignalSpy restarted(hubs.secondary.get(), &CabinetManager::resyncSignal);
        const int secondaryBefore = queued(hubs.secondary.get());
        // The same request on the other side of the link: the secondary must neither answer nor
        // signal a resynchronisation.
        feed(hubs.secondary.get(), request);
        QCOMPARE(queued(hubs.secondary.get()), secondaryBefore);
        QVERIFY(restarted.isEmpty());
    }

    // A roll call answered by the wrong controller type is never accepted.
    void rollCallWrongPeerNotFound()
    {
        // Pointers, because the object to watch exists only inside makeHub(). They are filled by
        // the callback, before the synchronisation can have signalled anything.
        std::unique_ptr<QSignalSpy> found;
        std::unique_ptr<QSignalSpy> error;
        // 1500 ms is long enough for several wrong answers to arrive during the attempt and short
        // enough for its failure to come within the wait.
        auto primary = makeHub(1, 1500, [&](MasterSync* sync) {
            found.reset(new QSignalSpy(sync, &MasterSync::slaveUIFound));
            error.reset(new QSignalSpy(sync, &MasterSync::syncErrorInfo));
        });
        const bool answered = QTest::qWaitFor([&] {
            // Repeated on every pass, so the wrong id also arrives while the primary is waiting
            // for an answer. One message sent too early would not test the refusal.
            feed(primary.get(), frame({ 19, 34 }));
            return !error->isEmpty();
        }, kEventWaitMs);
        QVERIFY(answered);
        // Checked after the error has come, when the attempt is over and a late acceptance can no
        // longer be missed.
        QVERIFY(found->isEmpty());
        QCOMPARE(error->at(0).at(0).toInt(), 4);
    }
};

// Provides main() with the application object the event loop needs. The moc file has to be
// included after it, because the test class is defined in this source file and its generated code
// needs the definition.
QTEST_MAIN(tst_PeerSingle)
#include "tst_peersingle.moc"
