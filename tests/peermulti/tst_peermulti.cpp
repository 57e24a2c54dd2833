// The multi-packet peer messages and the mirror display's property and action messages:
// their bytes, what each role does on receipt, the refresh after a synchronisation, and
// peer input that must leave everything as it was.
#include "cabinetmanager.h"
#include "canbusmanager.h"
#include "cansendrequest.h"
#include "common/testmenu.h"
#include "configurationmanager.h"
#include "crc32.h"
#include "daypartmanager.h"
#include "holdclock.h"
#include "masteriomanager.h"
#include "nfcmanager.h"
#include "ratelimitedreport.h"
#include "soundmanager.h"
#include "traybarsc.h"
#include "zonemanager.h"
#include "common/boardtree.h"
#include "common/canqueue.h"
#include "common/postedevents.h"
#include "common/quickstartup.h"

#include <QHash>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <functional>
#include <memory>

namespace {

const char* const productsFile = testmenu::products;
const char* const morningDayPart = testmenu::morningDayPart20;

// Bin 12, started, day part 1, product 0x01020304, member 1, 600 s left, expiry
// 0x0102030405060708, as the controllers lay it out: little-endian.
// As this program sends it, the milliseconds left behind it, big-endian, here at their
// largest (the end lies centuries away).
const char* const trayRecordSentHex =
    "0c020100" "04030201" "01" "58020000" "0807060504030201" "7fffffff";

// Warning texts since the last clear, in order of arrival. The list outlives a row, so a test that
// looks for a message has to clear it first, directly or through openReportWindow.
QStringList s_warnings;
QtMessageHandler s_previousHandler = nullptr;

// Qt takes a plain function pointer as message handler, which is why the list and the previous
// handler live at file level. Messages of every type are passed on, so the usual test output stays
// complete, and those of type QtWarningMsg are also kept.
void captureWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg)
        s_warnings << text;
    if (s_previousHandler)
        s_previousHandler(type, context, text);
}

// Fills five fields and leaves the others, such as dayPart and groupIndex, as trayInfo constructs
// them; codec() sets those two itself. Bin and activity are cut to one byte.
trayInfo record(int bin, int activity, int product, int remaining, qint64 expiry)
{
    trayInfo r;
    r.trayNumber = quint8(bin);
    r.activity = quint8(activity);
    r.productId = product;
    r.remainingSeconds = remaining;
    r.expiry = expiry;
    return r;
}

// The milliseconds left that this program's senders put behind a record.
QByteArray msLeftBytes(qint32 ms)
{
    char bytes[4];
    // A negative time goes out in two's complement: -1500 becomes ff ff fa 24. The size is given
    // explicitly on return because the bytes may contain zeros, at which a plain C string would
    // end.
    qToBigEndian<qint32>(ms, bytes);
    return QByteArray(bytes, sizeof bytes);
}

// Copies the structure's memory as it lies, so the payload follows trayInfo's field order and
// packing and the host's byte order. A change to the structure changes the records built here,
// while the hex literals above keep the old layout and then stop matching.
QByteArray recordBytes(const trayInfo& r)
{
    return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
}

// The lookup goes by object name and gives null when no such child exists. Callers use the result
// at once, so the hub must have been started through hub() and the name must stay in step with the
// program.
MasterIoManager* io(CabinetManager* h)
{
    return h->findChild<MasterIoManager*>(QStringLiteral("masterIoManager"));
}

ConfigurationManager* config(CabinetManager* h)
{
    return h->findChild<ConfigurationManager*>(QStringLiteral("configManager"));
}

QList<CanSendRequest*> queue(CabinetManager* h)
{
    return queuedCanRequests(h);
}

// Turns a request into one comparable line, for example "single/0/1/1e010306" or
// "multi/22/1/031122334455667788". expectedSent builds the same shape, so the two formats have to
// change together.
QString describe(const CanSendRequest* r)
{
    return QStringLiteral("%1/%2/%3/%4")
        .arg(r->get_multi() ? "multi" : "single")
        .arg(r->get_multiId())
        .arg(r->get_frameId())
        .arg(QString::fromLatin1(r->get_data().toHex()));
}

// The starting index is a queue size read before the action under test. It remains a valid mark as
// long as no request is taken out of the queue, which is why hub() stops the send machine. With
// nothing new queued the result is empty.
QStringList sentSince(CabinetManager* h, int from)
{
    QStringList sent;
    const QList<CanSendRequest*> q = queue(h);
    for (int i = from; i < q.size(); ++i)
        sent << describe(q.at(i));
    return sent;
}

// A single message reads "single/0/<frame>/<hex>": the multi id means nothing there.
QString expectedSent(bool multi, int multiId, int frameId, const QByteArray& hex)
{
    // The digits must be lower case, as QByteArray::toHex writes them, or an otherwise equal
    // message does not match.
    return QStringLiteral("%1/%2/%3/%4")
        .arg(multi ? "multi" : "single")
        .arg(multi ? multiId : 0)
        .arg(frameId)
        .arg(QString::fromLatin1(hex));
}

// "tray3.holdTime", "zone1.errorFlags", "bin4.actualFanSpeed", "io.ambientTemperature",
// "cfg.serialNumber", "dp.nextDayPart", "hub.12" (the tray-state record of bin 12).
QString probe(CabinetManager* h, const QString& key)
{
    // The text before the first dot chooses the object and the rest is the property name. For
    // "tray12.panIdStr" the lambda drops the four letters of "tray" and leaves 12. A missing or
    // malformed number reads as 0 and so would silently probe unit 0.
    const QString object = key.section(QLatin1Char('.'), 0, 0);
    const QByteArray property = key.section(QLatin1Char('.'), 1).toLatin1();
    auto number = [&object](int prefix) { return object.mid(prefix).toInt(); };
    QObject* o = nullptr;
    if (object.startsWith(QLatin1String("tray")))
        o = h->getTrayPtr(quint8(number(4)));
    else if (object.startsWith(QLatin1String("zone")))
        o = h->getZonePtr(quint8(number(4)));
    else if (object.startsWith(QLatin1String("bin")))
        o = io(h)->get_binInfoList().value(number(3));
    else if (object == QLatin1String("io"))
        o = io(h);
    else if (object == QLatin1String("cfg"))
        o = config(h);
    else if (object == QLatin1String("dp"))
        o = h->findChild<DayPartManager*>(QStringLiteral("daypartManager"));
    else if (object == QLatin1String("hub"))
        return QString::number(h->get_trayState(property.toInt()));
    return o ? o->property(property.constData()).toString() : QStringLiteral("<none>");
}

// Everything a peer message could reach that does not move on its own.
QString fingerprint(CabinetManager* h)
{
    // The values are joined in a fixed order into one string, so two fingerprints are equal only
    // if each listed value reads the same. A property that peer messages can change is noticed
    // here only once it is added to one of these lists.
    QStringList parts;
    auto add = [&parts](QObject* o, std::initializer_list<const char*> names) {
        parts << o->objectName();
        for (const char* name : names)
            parts << o->property(name).toString();
    };
    for (TrayBarSc* t : h->trays()) {
        add(t, { "holdTime", "holdTemperature", "panId", "productId", "groupID", "groupIndex",
                 "useBin", "restoreTime", "targetFanSpeed", "actualFanSpeed" });
        // A tray state takes part on a hub of role 3 alone; on the other roles a changed state
        // does not show in the fingerprint. The same choice is made for the hub's own states
        // below.
        if (h->get_uiRole() == 3)
            parts << QString::number(t->get_trayState());
    }
    for (ZoneManager* z : h->zones())
        add(z, { "errorFlags", "disabledFlag", "tempStatus", "tempError", "currentDayPart" });
    for (QObject* b : io(h)->get_binInfoList())
        add(b, { "actualFanSpeed", "targetFanSpeed", "targetTemp" });
    add(io(h), { "ambientTemperature" });
    add(config(h), { "serialNumber", "modelNumber", "theOtherUiFwVersion" });
    add(h, { "uiRole", "iAmMaster" });
    // The hub's records cover the whole cabinet, including bins whose tray is on the other
    // controller, so a record stored under the wrong bin shows up as well.
    for (int bin = 0; bin < CabinetManager::maxBins; ++bin) {
        const trayInfo r = h->getTrayInfo(bin);
        parts << QString::number(r.activity) << QString::number(r.productId)
              << QString::number(r.remainingSeconds) << QString::number(r.expiry);
        if (h->get_uiRole() == 3)
            parts << QString::number(h->get_trayState(bin));
    }
    return parts.join(QLatin1Char(','));
}

// The multi-packet messages a send machine builds, put together again from its frames
// as they leave it: those whose END carries the CRC-32 of what went out, by kind.
class LeavingMessages
{
public:
    explicit LeavingMessages(CanbusManager* cbm)
        : m_cbm(cbm)
    {
        // The connection is bound to m_context, a member, so it ends with this object and the
        // lambda cannot run on a dead one. The frame still belongs to the sender; take() just
        // reads it and keeps copies.
        QObject::connect(cbm, &CanbusManager::sendCanPacket, &m_context,
                         [this](quint32 id, QByteArray* data) { take(id, *data); });
    }

    // QMultiHash returns the values of one kind with the latest first. Messages that failed the
    // CRC check are not in the list, and neither is one whose END has not come yet.
    QList<QByteArray> payloads(int kind) const { return m_payloads.values(kind); }
    QList<QByteArray> singles() const { return m_singles; }
    int badCrcs() const { return m_badCrcs; }

private:
    void take(quint32 id, const QByteArray& data)
    {
        // The frame type sits above the sender bits of the CAN identifier, so shifting those out
        // leaves the type, whoever sent the frame.
        const int type = int(id >> m_cbm->get_senderIdBits());
        if (type == CanbusManager::JEXMSGTYPE_SINGLE) {
            m_singles.append(data);
        } else if (type == CanbusManager::JEXMSGTYPE_MULTI_START) {
            // START announces the payload size big-endian from byte 4. The buffer is emptied here
            // and not at END, so a message broken off half-way leaves nothing in the next one.
            m_size = qFromBigEndian<qint32>(data.constData() + 4);
            m_open.clear();
        } else if (type == CanbusManager::JEXMSGTYPE_MULTI_PACKET) {
            // Packets are appended in order of arrival without looking at a number, so a lost or
            // swapped packet shows up through the CRC at END.
            m_open += data;
        } else if (type == CanbusManager::JEXMSGTYPE_MULTI_END) {
            // Whatever the packets carry beyond the announced size is cut before the CRC is taken.
            // If packets are missing, left() returns the shorter run and the comparison below
            // fails.
            const QByteArray payload = m_open.left(m_size);
            // END names the kind in byte 0 and holds the CRC big-endian from byte 4. A mismatch is
            // counted instead of failing at once, since this runs inside a signal; the test asks
            // for badCrcs() afterwards.
            if (m_crc.calculateFromByteArray(payload) == qFromBigEndian<quint32>(data.constData() + 4))
                m_payloads.insert(quint8(data.at(0)), payload);
            else
                ++m_badCrcs;
        }
    }

    CanbusManager* m_cbm;
    QObject m_context;
    Crc32 m_crc;
    QByteArray m_open;
    int m_size = 0;
    QMultiHash<int, QByteArray> m_payloads;
    QList<QByteArray> m_singles;
    int m_badCrcs = 0;
};

// "mpm" hands the payload to processMpm as the given kind; "single" to the property or
// action handler its first byte names.
void deliver(CabinetManager* h, const QString& route, int kind, const QByteArray& payload)
{
    // processMpm gets a heap copy that this side does not touch again, while the property and
    // action handlers get a local one that lives for the call. The kind has no meaning on the
    // "single" route.
    if (route == QLatin1String("mpm")) {
        h->processMpm(kind, new QByteArray(payload));
        return;
    }
    // The first byte decides the handler, so a single payload must not be empty. Everything other
    // than OBJ_PROP goes to the action handler, including a code that is neither.
    QByteArray message(payload);
    if (quint8(message.at(0)) == CanbusManager::JEXMSGSINGLE_OBJ_PROP)
        h->processObjectPropertySetting(&message);
    else
        h->processObjectAction(&message);
}

} // namespace

// Most tests are tables that name a UI id, and hub() supplies a started hub for it. Consecutive
// rows with one id share that hub together with whatever the earlier rows changed, so a test must
// set its starting values, compare with a snapshot or use a bin of its own.
class tst_PeerMulti : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so this must stay above m_hub: the hub works on
    // files in this tree and has to be gone before it.
    BoardTree m_tree;
    std::unique_ptr<CabinetManager> m_hub;
    // 0 means that there is no hub. It must be cleared together with m_hub, or hub() would return
    // a null pointer for the id still stored here.
    int m_hubId = 0;

    // One hub at a time, kept while the rows ask for the same UI id.
    CabinetManager* hub(int uiId)
    {
        if (m_hubId == uiId)
            return m_hub.get();
        // The old hub is destroyed first. Passing the new one straight to reset() would construct
        // it while the old one still existed, and two hubs would share the process and its files.
        m_hub.reset();
        m_hub.reset(new CabinetManager(7, uiId, QStringList{ "jex" }));
        m_hubId = uiId;
        quickStartUp(m_hub.get());
        // The queue is held after the start-up so that later requests stay in it and can be read
        // by index. A failure is logged without ending the test, whose own checks then have to
        // show it.
        if (!holdCanQueue(m_hub.get()))
            qWarning() << "CAN send machine did not stop";
        // A mirror never restores records; the others are ready within the quick start.
        if (!QTest::qWaitFor([this] { return m_hub->get_holdRestoreReady(); }, kEventWaitMs))
            qDebug() << "hub" << uiId << "not ready for records";
        // A secondary's update after the synchronisation has gone, and what the restore
        // queued has run.
        auto* sync = m_hub->findChild<MasterSync*>(QStringLiteral("syncMgr"));
        auto* update = sync ? sync->findChild<QTimer*>(QStringLiteral("slavePostSyncUpdateTimer"))
                            : nullptr;
        // A missing timer counts as not settled. Posted events are handled after the timer has run
        // out, so that what its update posted is done too and does not mix with the messages a
        // test is about to count.
        if (!update || !QTest::qWaitFor([update] { return !update->isActive(); }, kEventWaitMs)
            || !postedEventsHandled())
            qWarning() << "hub" << uiId << "start-up did not settle";
        return m_hub.get();
    }

    // Ends the window under way, so that the next bad message is logged at once.
    static void openReportWindow(CabinetManager* h)
    {
        // Setting the window to the length it already has changes no setting, but starts the limit
        // afresh. The list is cleared afterwards, so a match found later comes from the message
        // the test delivers next.
        if (auto* report = h->findChild<RateLimitedReport*>())
            report->setWindowMs(report->windowMs());
        s_warnings.clear();
    }

    // Looks for a fragment in the warnings kept since the last clear. The match is on plain text,
    // so "bin 8" would also be found in a line about bin 80.
    static bool warned(const QString& fragment)
    {
        for (const QString& w : qAsConst(s_warnings)) {
            if (w.contains(fragment))
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        // Queued signals and QSignalSpy carry trayInfo inside a QVariant, which needs the type
        // registered before the first spy or hub uses it.
        qRegisterMetaType<trayInfo>("trayInfo");
        QVERIFY(m_tree.prepareForHub());
        // Both menu files are written before a hub exists, because hub() starts it from this tree.
        // The change of directory makes relative paths end there too, and it has to follow
        // prepareForHub, which lays out the tree.
        QVERIFY(QDir::setCurrent(m_tree.filePath("/root")));
        QVERIFY(m_tree.write("/root/productsList.txt", productsFile));
        QVERIFY(m_tree.write("/root/morningDayPart.txt", morningDayPart));
        s_previousHandler = qInstallMessageHandler(captureWarnings);
    }

    // A function that failed half-way may leave the clock frozen or the queue running.
    void cleanup()
    {
        HoldClock::useSystemClock();
        // Dropping the hub makes the next hub() call build a fresh one even for the same id, so
        // one failure does not spoil the rows after it.
        if (QTest::currentTestFailed()) {
            m_hub.reset();
            m_hubId = 0;
        }
    }

    void cleanupTestCase()
    {
        // The hub goes while captureWarnings is still installed; the handler found at the start is
        // put back last.
        m_hub.reset();
        qInstallMessageHandler(s_previousHandler);
    }

    void codec_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<int>("multiId");
        QTest::addColumn<int>("frameId");
        QTest::addColumn<QByteArray>("hex");

        // The row name is also the key of the trigger map in codec(), so a renamed row needs the
        // same name there.
        auto row = [](const char* name, int uiId, bool multi, int kind, int frame,
                      const char* hex) {
            QTest::newRow(name) << uiId << QString::fromLatin1(name) << multi << kind << frame
                                << QByteArray(hex);
        };
        // Primary with a mirror: tray 3 and zone 2 forward their changes.
        row("trayState", 33, false, 0, 1, "1e010306");
        // The bytes are code 30, property 2, bin 3 and the product big-endian. Zone rows carry the
        // zone in place of the bin, here 2, and code 1f, which is 31, begins an action.
        row("productId", 33, false, 0, 1, "1e020301020304");
        row("holding", 33, false, 0, 1, "1e030301");
        row("holdTime", 33, false, 0, 1, "1e040300000258");
        row("holdTemperature", 33, false, 0, 1, "1e0503fffffffb");
        row("remainingTime", 33, false, 0, 1, "1e06030000005a");
        // -2 travels as 0000fffe, its low 16 bits in a four-byte field, whereas the hold
        // temperature above keeps its sign through all four bytes. The matching row of receive()
        // therefore reads 65534.
        row("actualTemperature", 33, false, 0, 1, "1e07030000fffe");
        row("useBin", 33, false, 0, 1, "1e080301");
        row("groupIndex", 33, false, 0, 1, "1e090300000002");
        row("groupID", 33, false, 0, 1, "1e0e0300000007");
        row("targetFanSpeed", 33, false, 0, 1, "1e0f0300000037");
        row("tempError", 33, false, 0, 1, "1e0a0201");
        row("tempStatus", 33, false, 0, 1, "1e0b0200000003");
        row("disabledFlag", 33, false, 0, 1, "1e0c0201");
        row("errorFlags", 33, false, 0, 1, "1e0d0280000001");
        row("zoneDayPart", 33, false, 0, 1, "1e110201");
        row("binActualFanSpeed", 33, false, 0, 1, "1e1204000004b0");
        row("binTargetFanSpeed", 33, false, 0, 1, "1e13040000001e");
        // After the bin come the product 0x0102 in four bytes and the flag passed with the signal
        // in one.
        row("loadProduct", 33, false, 0, 1, "1f04030000010201");
        row("closeCancelPanel", 33, false, 0, 1, "1f0503");
        row("disableGroupSelection", 33, false, 0, 1, "1f0605");
        row("clearAmbientAlarm", 33, false, 0, 1, "1f08");
        row("trayPanId", 33, true, 22, 1, "031122334455667788");
        // Mirror: the touches go back, frame id 2.
        row("mirrorClick", 34, false, 0, 2, "1f0103");
        row("mirrorCancelHolding", 34, false, 0, 2, "1f0203");
        row("mirrorSelectSubProduct", 34, false, 0, 2, "1f030300000001");
        // The text is object, colon, property, equals sign and value. The value is the two
        // characters %1, which have to arrive as they are and not be taken for a place marker on
        // the way.
        row("propertyText", 34, true, 20, 2, "74627363333a686f6c6454696d653d2531");
        // Secondary: its records and events go to the primary.
        row("trayRecord", 2, true, 5, 2, trayRecordSentHex);
        row("secondaryTrayState", 2, false, 0, 2, "1e010c07");
        row("deregisterTag", 2, true, 21, 2, "0102030405060708");
        // Bin 12, the pan id 0xab in eight bytes, the text length in bytes, here 8, then "auto" as
        // two bytes per character, and last -3 as fffffffd.
        row("holdStopped", 2, true, 24, 2,
            "0c00000000000000ab0000000800610075007400" "6ffffffffd");
        row("holdExpired", 2, true, 27, 2, "0c00000000000000ab");
        // Primary with a secondary: the secondary's bins.
        row("restoreRecord", 1, true, 6, 1, trayRecordSentHex);
        row("binPanId", 1, true, 9, 1, "0c000000000000aabb");
    }

    void codec()
    {
        QFETCH(int, uiId);
        QFETCH(QString, trigger);
        QFETCH(bool, multi);
        QFETCH(int, multiId);
        QFETCH(int, frameId);
        QFETCH(QByteArray, hex);

        using Trigger = std::function<void(CabinetManager*, TrayBarSc*, ZoneManager*)>;
        // The expected bytes hold 1 for the day part and for the group member, which record() does
        // not set.
        trayInfo r = record(12, 2, 0x01020304, 600, 0x0102030405060708);
        r.dayPart = 1;
        r.groupIndex = 1;
        // Most triggers emit a signal directly, so the message is built from the given value
        // without changing the tray, zone or fan itself. The hub is left almost as it was for the
        // next row.
        const QHash<QString, Trigger> triggers = {
            { "trayState", [](auto, auto t, auto) { emit t->trayStateChanged(6); } },
            { "productId", [](auto, auto t, auto) { emit t->productIdChanged(0x01020304); } },
            { "holding", [](auto, auto t, auto) { emit t->holdingChanged(true); } },
            { "holdTime", [](auto, auto t, auto) { emit t->holdTimeChanged(600); } },
            { "holdTemperature", [](auto, auto t, auto) { emit t->holdTemperatureChanged(-5); } },
            { "remainingTime", [](auto, auto t, auto) { emit t->remainingTimeChanged(90); } },
            { "actualTemperature",
              [](auto, auto t, auto) { emit t->actualTemperatureChanged(-2); } },
            { "useBin", [](auto, auto t, auto) { emit t->useBinChanged(true); } },
            { "groupIndex", [](auto, auto t, auto) { emit t->groupIndexChanged(2); } },
            { "groupID", [](auto, auto t, auto) { emit t->groupIDChanged(7); } },
            { "targetFanSpeed", [](auto, auto t, auto) { emit t->targetFanSpeedChanged(55); } },
            { "tempError", [](auto, auto, auto z) { emit z->tempErrorChanged(true); } },
            { "tempStatus", [](auto, auto, auto z) { emit z->tempStatusChanged(3); } },
            { "disabledFlag", [](auto, auto, auto z) { emit z->disabledFlagChanged(true); } },
            { "errorFlags", [](auto, auto, auto z) { emit z->errorFlagsChanged(0x80000001u); } },
            { "zoneDayPart", [](auto, auto, auto z) { emit z->currentDayPartChanged(1); } },
            { "binActualFanSpeed",
              [](auto h, auto, auto) { emit io(h)->binActualFanSpeedChanged(4, 1200); } },
            { "binTargetFanSpeed",
              [](auto h, auto, auto) { emit io(h)->binTargetFanSpeedChanged(4, 30); } },
            { "loadProduct",
              [](auto, auto t, auto) { emit t->sendActionTrayLoadProduct(0x0102, true); } },
            { "closeCancelPanel", [](auto, auto t, auto) { emit t->closeCancelPanel(); } },
            { "disableGroupSelection",
              [](auto h, auto, auto) {
                  // In a generic lambda the type of h depends on the call, so the compiler needs
                  // the word template before findChild and its type argument.
                  emit h->template findChild<NFCmanager*>("nfcManager")->requestingTagInfo(5);
              } },
            { "clearAmbientAlarm", [](auto h, auto, auto) { h->sendClearAmbientTempAlarm(); } },
            { "trayPanId", [](auto, auto t, auto) { emit t->panIdChanged(0x1122334455667788); } },
            { "mirrorClick", [](auto, auto t, auto) { emit t->mirrorClicked(); } },
            { "mirrorCancelHolding", [](auto, auto t, auto) { emit t->mirrorCancelHolding(); } },
            { "mirrorSelectSubProduct",
              [](auto, auto t, auto) { emit t->mirrorSelectSubProduct(1); } },
            { "propertyText",
              [](auto h, auto, auto) {
                  h->sendObjPropertyViaCanbus("tbsc3", "holdTime", "%1");
              } },
            { "trayRecord", [r](auto, auto t, auto) { emit t->holdingStartedSignal(r); } },
            { "secondaryTrayState", [](auto, auto t, auto) { emit t->trayStateChanged(7); } },
            { "deregisterTag",
              [](auto, auto t, auto) { emit t->deregisterTag(0x0102030405060708ull); } },
            { "holdStopped",
              [](auto h, auto, auto) { h->sendHoldStoppedEventToMaster(12, 0xab, "auto", -3); } },
            { "holdExpired",
              [](auto h, auto, auto) { h->sendHoldExpiredEventToMaster(12, 0xab); } },
            { "restoreRecord", [r](auto h, auto, auto) { h->sendRestoreTrayBarHoldingInfo(r); } },
            { "binPanId", [](auto h, auto, auto) { h->sendBinPanId(12, 0xaabb); } },
        };

        CabinetManager* h = hub(uiId);
        // Bin 12 belongs to a secondary's trays and bin 3 to those of the other hubs, which is why
        // the expected bytes carry 0c in the rows for UI id 2 and 03 elsewhere.
        TrayBarSc* tray = h->getTrayPtr(h->get_uiRole() == 2 ? 12 : 3);
        ZoneManager* zone = h->getZonePtr(2);
        QVERIFY(triggers.contains(trigger));
        const int before = queue(h).size();
        // The queue size was read just before, so the search below covers what this trigger adds.
        // Waiting is needed because some messages, such as the hold temperature, are queued a
        // moment after their signal.
        triggers.value(trigger)(h, tray, zone);
        const QString expected = expectedSent(multi, multiId, frameId, hex);
        // Other changes of a running hub may queue their own messages meanwhile.
        QTRY_VERIFY2_WITH_TIMEOUT(sentSince(h, before).contains(expected),
                                  qPrintable(sentSince(h, before).join(' ')), 2000);
    }

    // Bytes of one controller read on the other, role by role.
    void receive_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("expected");

        auto row = [](const char* name, int uiId, const char* route, int kind,
                      const QByteArray& payload, const char* probe, const char* expected) {
            QTest::newRow(name) << uiId << route << kind << payload << probe << expected;
        };
        // The first two bytes are the operating mode, here 2. Each bin adds two more, so bin 19
        // reads 0x0077 = 119, and bin 3 gets fffe to show that the value is read as unsigned
        // 65534.
        QByteArray monitor = QByteArray::fromHex("0002");
        for (int bin = 0; bin < CabinetManager::maxBins; ++bin)
            monitor += bin == 3 ? QByteArray::fromHex("fffe")
                                : QByteArray::fromHex("00") + char(100 + bin);
        row("zone monitor mode", 34, "mpm", 1, monitor, "io.operatingMode", "2");
        row("zone monitor unsigned", 34, "mpm", 1, monitor, "bin3.actualTemp", "65534");
        row("zone monitor last bin", 34, "mpm", 1, monitor, "bin19.actualTemp", "119");
        // The line feed after the seventh line leaves an empty eighth piece, so the software
        // version becomes empty while the SDK version keeps its old text. In the row with two
        // lines, the versions without a piece stay as they were.
        row("versions 7 lines", 34, "mpm", 7, "a0\na1\na2\na3\na4\nr1\nr2\n", "versions",
            "a0|a1|a2|a3|a4|r1|r2||sdk0");
        row("versions 9 lines", 34, "mpm", 7, "a0\na1\na2\na3\na4\nr1\nr2\nsw\nsdk", "versions",
            "a0|a1|a2|a3|a4|r1|r2|sw|sdk");
        row("versions 2 lines", 34, "mpm", 7, "a0\na1", "versions",
            "a0|a1|io2|io3|io4|rd1|rd2|sw0|sdk0");
        row("mirror tray pan id", 34, "mpm", 22, QByteArray::fromHex("030000000000000def"),
            "tray3.panIdStr", "def");
        row("targets count 0", 34, "mpm", 23, QByteArray::fromHex("00"), "targets", "11,12,13,14");
        // One byte of count, then two bytes per bin: 00c8 is 200 and ffff is 65535. Bins 2 and 3
        // are not announced and keep 13 and 14.
        row("targets count 2", 34, "mpm", 23, QByteArray::fromHex("0200c8ffff"), "targets",
            "200,65535,13,14");
        // Without a line feed neither part is taken over, not even the serial number that is
        // there.
        row("serial without line feed", 34, "mpm", 25, "SN1", "identity", "S0|M0");
        row("serial and model", 34, "mpm", 25, "SN1\nMD2\n", "identity", "SN1|MD2");
        row("hold time text", 34, "mpm", 20, "tbsc3:holdTime=900", "tray3.holdTime", "900");
        row("state on mirror", 34, "single", 0, QByteArray::fromHex("1e010306"), "tray3.trayState",
            "6");
        row("state not recorded on mirror", 34, "single", 0, QByteArray::fromHex("1e010306"),
            "hub.3", "0");
        row("product id", 34, "single", 0, QByteArray::fromHex("1e020301020304"),
            "tray3.productId", "16909060");
        row("holding", 34, "single", 0, QByteArray::fromHex("1e030301"), "tray3.holding", "true");
        row("hold temperature negative", 34, "single", 0, QByteArray::fromHex("1e0503fffffffb"),
            "tray3.holdTemperature", "-5");
        row("actual temperature 16 bits", 34, "single", 0, QByteArray::fromHex("1e07030000fffe"),
            "tray3.actualTemperature", "65534");
        row("use bin", 34, "single", 0, QByteArray::fromHex("1e080301"), "tray3.useBin", "true");
        row("group id", 34, "single", 0, QByteArray::fromHex("1e0e0300000007"), "tray3.groupID",
            "7");
        row("actual fan", 34, "single", 0, QByteArray::fromHex("1e100300000021"),
            "tray3.actualFanSpeed", "33");
        // The top bit is set, so the flags have to stay unsigned: 0x80000001 reads 2147483649 and
        // would be negative as a signed number.
        row("zone error flags", 34, "single", 0, QByteArray::fromHex("1e0d0180000001"),
            "zone1.errorFlags", "2147483649");
        row("zone disabled", 34, "single", 0, QByteArray::fromHex("1e0c0101"),
            "zone1.disabledFlag", "true");
        row("zone day part", 34, "single", 0, QByteArray::fromHex("1e110101"),
            "zone1.currentDayPart", "1");
        row("bin fan speed", 34, "single", 0, QByteArray::fromHex("1e120300000400"),
            "bin3.actualFanSpeed", "1024");
        row("bin target fan", 34, "single", 0, QByteArray::fromHex("1e130700000032"),
            "bin7.targetFanSpeed", "50");
        // This property has no bin byte: its four-byte value follows the property number directly,
        // so 000000c8 is 200. The message is one byte shorter than the fan messages above.
        row("ambient without bin", 34, "single", 0, QByteArray::fromHex("1e14000000c8"),
            "io.ambientTemperature", "200");
        row("secondary bin pan id", 2, "mpm", 9, QByteArray::fromHex("0c0000000000000abc"),
            "tray12.panIdStr", "abc");
        row("restore on secondary", 2, "mpm", 6,
            recordBytes(record(12, 2, 1, 300, 0)), "tray12.restoreTime", "300");
        // A primary with a secondary keeps the state of bin 12 in its own record, whereas the
        // mirror in the row further up leaves that record at 0.
        row("secondary state recorded", 1, "single", 0, QByteArray::fromHex("1e010c07"), "hub.12",
            "7");
        row("other controller version", 33, "mpm", 26, "KIVO-9", "cfg.theOtherUiFwVersion",
            "KIVO-9");
    }

    void receive()
    {
        QFETCH(int, uiId);
        QFETCH(QString, route);
        QFETCH(int, kind);
        QFETCH(QByteArray, payload);
        QFETCH(QString, probe);
        QFETCH(QString, expected);

        CabinetManager* h = hub(uiId);
        ConfigurationManager* cfg = config(h);
        // The hub may have gone through earlier rows, so versions, identity and the first four
        // targets are set anew before the delivery. Each value differs from the payloads, which
        // makes an untouched field recognisable. The two lists are paired by index.
        const QStringList versions{ "ioBoardFirmwareVersion0", "ioBoardFirmwareVersion1",
                                    "ioBoardFirmwareVersion2", "ioBoardFirmwareVersion3",
                                    "ioBoardFirmwareVersion4", "readerFirmwareVersion1",
                                    "readerFirmwareVersion2", "iotSoftwareVersion",
                                    "iotSdkVersion" };
        const QStringList before{ "io0", "io1", "io2", "io3", "io4", "rd1", "rd2", "sw0", "sdk0" };
        for (int i = 0; i < versions.size(); ++i)
            cfg->setProperty(versions.at(i).toLatin1(), before.at(i));
        cfg->set_serialNumber("S0");
        cfg->set_modelNumber("M0");
        for (int bin = 0; bin < 4; ++bin)
            io(h)->setBinTargetTemp(bin, 11 + bin);

        // The result is read without waiting, so the handlers have to take effect before they
        // return.
        deliver(h, route, kind, payload);

        QString actual;
        if (probe == QLatin1String("versions")) {
            QStringList values;
            for (const QString& v : versions)
                values << cfg->property(v.toLatin1()).toString();
            actual = values.join('|');
        } else if (probe == QLatin1String("targets")) {
            QStringList values;
            for (int bin = 0; bin < 4; ++bin)
                values << probeValue(h, QStringLiteral("bin%1.targetTemp").arg(bin));
            actual = values.join(',');
        } else if (probe == QLatin1String("identity")) {
            actual = cfg->get_serialNumber() + '|' + cfg->get_modelNumber();
        } else {
            // The fetched column named probe hides the free function of that name in this scope,
            // so the call goes through the static member probeValue.
            actual = probeValue(h, probe);
        }
        QCOMPARE(actual, expected);
    }

    // The byte goes to the day-part manager as it came, not reduced to 0 or 1: the
    // manager itself refuses a day part it does not have.
    void dayPartPassedUnchanged()
    {
        CabinetManager* h = hub(34);
        s_warnings.clear();
        h->processMpm(CanbusManager::JEX_MULTI_DAYPART_INFO, new QByteArray(1, '\x01'));
        QCOMPARE(probe(h, "dp.nextDayPart"), QStringLiteral("1"));
        // The second byte is 5, which the manager refuses with a warning, and the day part of the
        // first message stays. A value reduced to 0 or 1 on the way would give no such warning.
        h->processMpm(CanbusManager::JEX_MULTI_DAYPART_INFO, new QByteArray(1, '\x05'));
        QVERIFY2(warned(QStringLiteral("no such day part: 5")), qPrintable(s_warnings.join(" / ")));
        QCOMPARE(probe(h, "dp.nextDayPart"), QStringLiteral("1"));
    }

    // A secondary's record lands in the primary's list with the primary's clock.
    void holdingRecordFromSecondary_data()
    {
        QTest::addColumn<int>("activity");
        QTest::addColumn<QString>("signal");
        QTest::newRow("started") << 2 << "appHoldingStartedSignal";
        QTest::newRow("restored emits none") << 3 << "";
        QTest::newRow("discard") << 5 << "holdingUpdateSignal";
        QTest::newRow("stopped") << 0 << "appHoldingStoppedSignal";
    }

    void holdingRecordFromSecondary()
    {
        QFETCH(int, activity);
        QFETCH(QString, signal);

        CabinetManager* h = hub(1);
        QSignalSpy started(h, &CabinetManager::appHoldingStartedSignal);
        QSignalSpy update(h, &CabinetManager::holdingUpdateSignal);
        QSignalSpy stopped(h, &CabinetManager::appHoldingStoppedSignal);
        const qint64 now = HoldClock::currentMSecsSinceEpoch();
        // The record's own expiry of 1000 lies far in the past and must be replaced. No
        // milliseconds follow it, so its 600 seconds count from the arrival. The clock was read
        // just before the call, and 2 seconds of tolerance cover the handling.
        h->processMpm(CanbusManager::JEX_MULTI_TRAY_INFO,
                      new QByteArray(recordBytes(record(12, activity, 2, 600, 1000))));

        const trayInfo stored = h->getTrayInfo(12);
        QCOMPARE(int(stored.activity), activity);
        QCOMPARE(stored.productId, 2);
        QVERIFY2(qAbs(stored.expiry - (now + 600000)) < 2000,
                 qPrintable(QString::number(stored.expiry - now)));
        QCOMPARE(started.count(), signal == QLatin1String("appHoldingStartedSignal") ? 1 : 0);
        QCOMPARE(update.count(), signal == QLatin1String("holdingUpdateSignal") ? 1 : 0);
        QCOMPARE(stopped.count(), signal == QLatin1String("appHoldingStoppedSignal") ? 1 : 0);
        // The listeners must receive the recalculated end, the same as in the stored record, and
        // not the one that came over the link.
        for (QSignalSpy* spy : { &started, &update, &stopped }) {
            if (!spy->isEmpty())
                QCOMPARE(spy->at(0).at(0).value<trayInfo>().expiry, stored.expiry);
        }
    }

    // Ends cross the link as the time a hold has left when its record went, never as a
    // time of the sender's clock: whatever the sender's own end says (its clock five
    // seconds or two minutes apart from ours), the primary counts a secondary's hold, and
    // the secondary a hold handed back, from the record's arrival. The milliseconds this
    // program's senders put behind the record rule; a record without them counts its
    // seconds, as the link always did. A record that waited in a busy queue says so.
    void endsCrossAsTimeLeft_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<qint64>("senderApartMs");
        QTest::addColumn<int>("msLeft");
        QTest::addColumn<int>("bin");
        // The six rows of one side use bins 14 to 19, one each, so a row does not meet a hold left
        // by the row before it. -1 in the milliseconds column stands for a record without them.
        for (int uiId : { 1, 2 }) {
            const QByteArray side = uiId == 1 ? "primary" : "secondary";
            QTest::newRow(side + ", one clock") << uiId << qint64(0) << 299400 << 14;
            QTest::newRow(side + ", sender 5 s behind") << uiId << qint64(-5000) << 299400 << 15;
            QTest::newRow(side + ", sender 5 s ahead") << uiId << qint64(5000) << 299400 << 16;
            QTest::newRow(side + ", sender 2 min ahead") << uiId << qint64(120000) << 299400 << 17;
            QTest::newRow(side + ", 49 s in a queue") << uiId << qint64(0) << 250600 << 18;
            QTest::newRow(side + ", whole seconds only") << uiId << qint64(0) << -1 << 19;
        }
    }

    void endsCrossAsTimeLeft()
    {
        QFETCH(int, uiId);
        QFETCH(qint64, senderApartMs);
        QFETCH(int, msLeft);
        QFETCH(int, bin);
        const int seconds = 300;
        const int kind = uiId == 1 ? CanbusManager::JEX_MULTI_TRAY_INFO
                                   : CanbusManager::JEX_MULTI_RESTORE_TRAY_INFO;
        CabinetManager* h = hub(uiId);
        const qint64 now = HoldClock::currentMSecsSinceEpoch();
        // Without the milliseconds the 300 seconds are what is left, 300000. The sender's end is
        // built with its clock difference added, so using it would shift the result by that
        // difference.
        const qint64 left = msLeft < 0 ? qint64(seconds) * 1000 : msLeft;
        QByteArray payload = recordBytes(
            record(bin, uiId == 1 ? 2 : 3, uiId == 1 ? 2 : 1, seconds, now + left + senderApartMs));
        if (msLeft >= 0)
            payload += msLeftBytes(msLeft);
        h->processMpm(kind, new QByteArray(payload));

        // Started seconds count as whole ones: 299400 ms gives 300, 250600 gives 251 and 300000
        // stays 300.
        const qint64 expected = (left + 999) / 1000;
        if (uiId == 1) {
            const trayInfo stored = h->getTrayInfo(bin);
            // The limit of 500 ms lies below the 600 ms between 299400 and the full 300 seconds,
            // so a primary that ignored the milliseconds would fail here.
            QVERIFY2(qAbs(stored.expiry - (now + left)) < 500,
                     qPrintable(QString::number(stored.expiry - now)));
            QCOMPARE(qint64(stored.remainingSeconds), expected);
        } else {
            // The secondary's tray shows whole seconds that may already have moved on by one,
            // hence the tolerance. Ignored milliseconds show in the row with the queue, 251
            // against 300.
            const int counted =
                probeValue(h, QStringLiteral("tray%1.restoreTime").arg(bin)).toInt();
            QVERIFY2(qAbs(counted - expected) <= 1, qPrintable(QString::number(counted)));
        }
    }

    // Which end a record of a hold kept here takes. A restored hold is the copy handed back
    // from here come back, and keeps its end whatever its count says; any other record
    // takes the end its count gives, a new hold started seconds after one whose stop the
    // link lost among them, however close the two lie.
    void recordOfAKeptHoldTakesItsEnd_data()
    {
        QTest::addColumn<int>("activity");
        QTest::addColumn<bool>("ownState");
        QTest::addColumn<qint64>("laterMs");
        QTest::addColumn<bool>("keepsEnd");
        QTest::newRow("restored, counting 1.8 s longer") << 3 << false << qint64(1800) << true;
        QTest::newRow("restored, restated 0.6 s shorter") << 3 << true << qint64(-600) << true;
        QTest::newRow("discard, 4 s later") << 5 << false << qint64(4000) << false;
        QTest::newRow("restated, 4 s later") << 2 << true << qint64(4000) << false;
        QTest::newRow("restated discard, 1.5 s earlier") << 5 << true << qint64(-1500) << false;
        QTest::newRow("started again 0.5 s later") << 2 << false << qint64(500) << false;
    }

    void recordOfAKeptHoldTakesItsEnd()
    {
        QFETCH(int, activity);
        QFETCH(bool, ownState);
        QFETCH(qint64, laterMs);
        QFETCH(bool, keepsEnd);
        CabinetManager* h = hub(1);
        qint64 now = HoldClock::currentMSecsSinceEpoch();
        // All rows share bin 13. This started record takes the end its count gives, so each row
        // begins from a known hold of 300 seconds whatever the previous row left.
        h->processMpm(CanbusManager::JEX_MULTI_TRAY_INFO,
                      new QByteArray(recordBytes(record(13, 2, 2, 300, now + 300000))
                                     + msLeftBytes(300000)));
        const qint64 oldEnd = h->getTrayInfo(13).expiry;

        // The new record's count, on a clock of its own an hour away from ours.
        now = HoldClock::currentMSecsSinceEpoch();
        // The time since the first record is taken off, so the new count points to the old end
        // plus laterMs exactly. The expiry written into the record lies an hour away and must have
        // no influence.
        const qint64 left = oldEnd + laterMs - now;
        QByteArray message =
            recordBytes(record(13, activity, 2, int((left + 999) / 1000), now + 3600000))
            + msLeftBytes(qint32(left));
        // The mark stands behind the milliseconds and is followed by eight more bytes, here zero.
        // Its place depends on the milliseconds being there, which this test sends in each record.
        if (ownState)
            message.append(char(CabinetManager::ownHoldStateMark)).append(8, '\0');
        h->processMpm(CanbusManager::JEX_MULTI_TRAY_INFO, new QByteArray(message));

        const trayInfo stored = h->getTrayInfo(13);
        QCOMPARE(int(stored.activity), activity);
        // A kept end must be equal to the millisecond. For a new end the strict limit matters: in
        // the row 500 ms later, an end wrongly kept would be off by exactly 500 and still fail.
        if (keepsEnd)
            QCOMPARE(stored.expiry, oldEnd);
        else
            QVERIFY2(qAbs(stored.expiry - (oldEnd + laterMs)) < 500,
                     qPrintable(QString::number(stored.expiry - oldEnd)));
    }

    // A hold record says the milliseconds its hold has left as its frames leave, not as it
    // was queued: one that waited behind a menu's files would otherwise give the peer the
    // wait as extra hold time.
    void recordSaysItsTimeLeftAsItLeaves_data()
    {
        QTest::addColumn<int>("activity");
        QTest::addColumn<qint64>("queuedMs");
        QTest::addColumn<int>("msLeft");
        // The hold has 300000 ms when it is queued, so 49000 in the queue leave 251000, and 301500
        // leave -1500: a hold past its end says so with a negative number. A stopped one says 0
        // however long it waited.
        QTest::newRow("sent at once") << 2 << qint64(0) << 300000;
        QTest::newRow("49 s in the queue") << 2 << qint64(49000) << 251000;
        QTest::newRow("ended in the queue") << 5 << qint64(301500) << -1500;
        QTest::newRow("stopped: none left") << 0 << qint64(49000) << 0;
    }

    void recordSaysItsTimeLeftAsItLeaves()
    {
        QFETCH(int, activity);
        QFETCH(qint64, queuedMs);
        QFETCH(int, msLeft);
        CabinetManager* h = hub(2);
        auto* cbm = h->findChild<CanbusManager*>(QStringLiteral("cbm"));
        LeavingMessages leaving(cbm);
        // With the clock frozen before the record is made, the wait is exactly the advance that
        // follows and the result can be compared to the millisecond. cleanup() returns to the
        // system clock.
        HoldClock::freeze();
        const trayInfo r =
            record(12, activity, 2, 300, HoldClock::currentMSecsSinceEpoch() + 300000);
        h->sendTrayBarHoldingInfo(r);
        HoldClock::advance(queuedMs);

        // The listener is connected before the machine starts, as frames that left earlier could
        // not be recovered. Requests held from earlier may leave too, so the lambda picks the
        // payload that begins with this record, its expiry included.
        cbm->start();
        const auto sent = [&leaving, &r] {
            for (const QByteArray& payload : leaving.payloads(CanbusManager::JEX_MULTI_TRAY_INFO))
                if (payload.startsWith(recordBytes(r)))
                    return payload;
            return QByteArray();
        };
        QTRY_VERIFY(!sent().isEmpty());
        // The whole payload is compared: the record unchanged, its count of 300 seconds included,
        // and behind it the four bytes filled in as it leaves.
        QCOMPARE(sent().toHex(), (recordBytes(r) + msLeftBytes(msLeft)).toHex());
        QCOMPARE(leaving.badCrcs(), 0);
        // Held again for the functions after this one.
        QVERIFY(holdCanQueue(h));
    }

    // A pan's start on a bin of the secondary says the seconds its hold has left as the
    // frame leaves; one whose end came while it waited starts a discard there.
    void panStartSaysItsTimeLeftAsItLeaves_data()
    {
        QTest::addColumn<qint64>("queuedMs");
        QTest::addColumn<qint32>("seconds");
        QTest::newRow("sent at once") << qint64(0) << qint32(300);
        QTest::newRow("49 s in the queue") << qint64(49000) << qint32(251);
        // 301500 ms in the queue put the end 1500 ms in the past, which is sent as -1 second.
        QTest::newRow("ended in the queue") << qint64(301500) << qint32(-1);
    }

    void panStartSaysItsTimeLeftAsItLeaves()
    {
        QFETCH(qint64, queuedMs);
        QFETCH(qint32, seconds);
        CabinetManager* h = hub(1);
        auto* cbm = h->findChild<CanbusManager*>(QStringLiteral("cbm"));
        LeavingMessages leaving(cbm);
        HoldClock::freeze();
        // The clock is frozen first, so the 300 seconds start at a fixed moment and the advance
        // alone shortens them.
        h->startBinTimer(14, 300, 0xab);
        HoldClock::advance(queuedMs);

        cbm->start();
        // This message travels as a single frame, so it is looked for among the singles by its
        // first byte. Byte 1 is the bin and the seconds follow big-endian from byte 2.
        const auto start = [&leaving] {
            for (const QByteArray& frame : leaving.singles())
                if (frame.startsWith(char(CanbusManager::JEXMSGSINGLE_NFC_START_BIN_TIMER)))
                    return frame;
            return QByteArray();
        };
        QTRY_VERIFY(!start().isEmpty());
        QCOMPARE(int(start().at(1)), 14);
        QCOMPARE(qFromBigEndian<qint32>(start().constData() + 2), seconds);
        QVERIFY(holdCanQueue(h));
    }

    // The secondary's hold events become the primary's cloud events.
    void holdEventsFromSecondary()
    {
        CabinetManager* h = hub(1);
        // The events carry a bin and a pan id but no product. This record puts product 2 on bin 12
        // first, which is where the name Nuggets in both events comes from.
        h->processMpm(CanbusManager::JEX_MULTI_TRAY_INFO,
                      new QByteArray(recordBytes(record(12, 2, 2, 600, 0))));
        QSignalSpy stoppedSpy(h, &CabinetManager::event_holdStopped);
        QSignalSpy expiredSpy(h, &CabinetManager::event_holdExpired);

        h->processMpm(CanbusManager::JEX_MULTI_HOLD_STOP_EVT,
                      new QByteArray(QByteArray::fromHex(
                          "0c00000000000000ab0000000800610075007400" "6ffffffffd")));
        h->processMpm(CanbusManager::JEX_MULTI_HOLD_EXP_EVT,
                      new QByteArray(QByteArray::fromHex("0c00000000000000cd")));

        QCOMPARE(stoppedSpy.count(), 1);
        const QList<QVariant> stopped = stoppedSpy.at(0);
        // The first argument is the primary's time in seconds and is compared with a tolerance;
        // the other arguments are exact. Pan ids appear as hex text without leading zeros, so 0xab
        // becomes "ab".
        QVERIFY(qAbs(stopped.at(0).toLongLong() - HoldClock::currentSecsSinceEpoch()) <= 2);
        QCOMPARE(stopped.mid(1), (QList<QVariant>{ "Nuggets", "ab", 12, "auto", -3 }));
        QCOMPARE(expiredSpy.count(), 1);
        QCOMPARE(expiredSpy.at(0).mid(1), (QList<QVariant>{ "Nuggets", "cd", 12 }));
    }

    // After a synchronisation the mirror gets every tray's 13 values, tray by tray, in
    // the order the trays re-emit them.
    void refreshSendsEveryTrayInOrder()
    {
        CabinetManager* h = hub(33);
        const int before = queue(h).size();
        // The queue is read straight after the call, so the refresh has to queue its messages
        // before it returns, the hold temperature included.
        h->refreshMirror();
        const QList<CanSendRequest*> q = queue(h);

        QStringList trayMessages;
        for (int i = before; i < q.size(); ++i) {
            const QByteArray d = q.at(i)->get_data();
            // In a pan id message byte 0 is the bin, in a single message it is the code. The size
            // is tested before byte 2 is read, which also drops the actions without a bin, such as
            // 7 and 8.
            const int code = quint8(d.at(0));
            if (q.at(i)->get_multi()
                && q.at(i)->get_multiId() == CanbusManager::JEX_MULTI_TRAY_PANID)
                trayMessages << QStringLiteral("pan:%1").arg(code);
            else if (!q.at(i)->get_multi() && d.size() > 2 && (code == 31 || isTrayProperty(d)))
                trayMessages << QStringLiteral("%1.%2:%3")
                                    .arg(code)
                                    .arg(quint8(d.at(1)))
                                    .arg(quint8(d.at(2)));
        }
        QStringList expected;
        for (TrayBarSc* tray : h->trays()) {
            const int bin = tray->get_binNumber();
            // Ten properties, then the product load, the target fan speed and the pan id make the
            // 13 messages of a tray. With 8 trays the lists hold 104 entries, and a changed order
            // fails just as a missing message does.
            for (int id : { 2, 3, 4, 6, 7, 8, 9, 14, 1, 5 })
                expected << QStringLiteral("30.%1:%2").arg(id).arg(bin);
            expected << QStringLiteral("31.4:%1").arg(bin) << QStringLiteral("30.15:%1").arg(bin)
                     << QStringLiteral("pan:%1").arg(bin);
        }
        QCOMPARE(h->trays().size(), 8);
        QCOMPARE(trayMessages, expected);
    }

    void refreshWithoutMirrorSendsNoTray()
    {
        CabinetManager* h = hub(32);
        const int before = queue(h).size();
        h->refreshMirror();
        // describe() puts a slash before the data, so "/1e" matches a message that begins with
        // code 30 and not one with 1e further inside.
        for (const QString& sent : sentSince(h, before))
            QVERIFY2(!sent.contains(QLatin1String("/1e")) && !sent.startsWith("multi/22"),
                     qPrintable(sent));
    }

    // Outside a refresh the hold temperature follows the tray's other changes of the turn.
    void holdTemperatureFollowsTheTurn()
    {
        CabinetManager* h = hub(33);
        TrayBarSc* tray = h->getTrayPtr(3);
        const int before = queue(h).size();
        // The hold temperature is emitted first and must still come out second: absent right after
        // both signals, then queued once the event loop has run. 170 is 0xaa and 700 is 0x2bc.
        emit tray->holdTemperatureChanged(170);
        emit tray->holdTimeChanged(700);
        const QString holdTemp = expectedSent(false, 0, 1, "1e0503000000aa");
        const QString holdTime = expectedSent(false, 0, 1, "1e0403000002bc");
        QVERIFY(sentSince(h, before).contains(holdTime));
        QVERIFY(!sentSince(h, before).contains(holdTemp));
        QTRY_VERIFY(sentSince(h, before).contains(holdTemp));
        QVERIFY(sentSince(h, before).indexOf(holdTemp) > sentSince(h, before).indexOf(holdTime));
    }

    // The mirror's touches, as its builders write them, act on the primary's tray.
    void mirrorTouchesReachThePrimary()
    {
        CabinetManager* h = hub(33);
        TrayBarSc* tray = h->getTrayPtr(3);
        QSignalSpy clicked(tray, &TrayBarSc::userClicked);
        QSignalSpy cancelled(tray, &TrayBarSc::cancelHolding);
        QSignalSpy updated(tray, &TrayBarSc::holdingUpdateSignal);

        deliver(h, "single", 0, QByteArray::fromHex("1f0103"));
        QCOMPARE(clicked.count(), 1);
        deliver(h, "single", 0, QByteArray::fromHex("1f0203"));
        QCOMPARE(cancelled.count(), 1);
        // The cancelled hold may have sent updates of its own, so counting starts anew before the
        // member is chosen.
        updated.clear();
        deliver(h, "single", 0, QByteArray::fromHex("1f030300000001"));
        QCOMPARE(updated.count(), 1);
        QCOMPARE(int(updated.at(0).at(0).value<trayInfo>().activity),
                 int(HOLD_ACTIVITY_PRODUCT_CHANGED));

        // Not this controller's tray, nor this cabinet's bin: nothing happens.
        deliver(h, "single", 0, QByteArray::fromHex("1f0119"));
        // The spy listens to tray 3, so an unchanged count shows that neither bin 25 nor bin 7 was
        // taken for it.
        deliver(h, "single", 0, QByteArray::fromHex("1f0107"));
        QCOMPARE(clicked.count(), 1);
    }

    void mirrorActionsFromThePrimary()
    {
        CabinetManager* h = hub(34);
        TrayBarSc* tray = h->getTrayPtr(3);
        QSignalSpy closed(tray, &TrayBarSc::closeCancelPanel);
        QSignalSpy groupLock(tray, &TrayBarSc::disableGroupSelectionSignal);
        QSignalSpy alarm(io(h), &MasterIoManager::ambientTemperatureAlarm);
        QSignalSpy alarmOff(h, &CabinetManager::stopAmbientTempAlarm);
        auto* sound = h->findChild<SoundManager*>();
        // Checked before the spy is made, because a QSignalSpy needs an existing object.
        QVERIFY(sound);
        QSignalSpy soundOff(sound, &SoundManager::prodChangeAlarmStop);

        deliver(h, "single", 0, QByteArray::fromHex("1f040300000002" "00"));
        QCOMPARE(tray->get_productId(), 2);
        QCOMPARE(tray->get_productName(), QStringLiteral("Nuggets"));
        deliver(h, "single", 0, QByteArray::fromHex("1f0503"));
        deliver(h, "single", 0, QByteArray::fromHex("1f0603"));
        // Actions 7 and 8 have no bin byte, since they concern the whole controller: 7 raises the
        // ambient alarm and 8 ends it.
        deliver(h, "single", 0, QByteArray::fromHex("1f07"));
        deliver(h, "single", 0, QByteArray::fromHex("1f08"));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(groupLock.count(), 1);
        QCOMPARE(alarm.count(), 1);
        QCOMPARE(alarmOff.count(), 1);
        // The peer closed its alarm: the sound stops here too.
        QTRY_COMPARE(soundOff.count(), 1);
    }

    // A bin of the cabinet shown on the other controller keeps the product in its record.
    void loadProductForAnotherControllersBin()
    {
        CabinetManager* h = hub(1);
        // Bin 14 is 0x0e and has no tray on this hub, so the product 3 can be seen in the hub's
        // record alone.
        deliver(h, "single", 0, QByteArray::fromHex("1f040e00000003" "01"));
        QCOMPARE(h->getTrayInfo(14).productId, 3);
    }

    // Bad peer input: a log line and nothing changed.
    void badPeerInputChangesNothing_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("logged");

        auto row = [](const char* name, int uiId, const char* route, int kind,
                      const QByteArray& payload, const char* logged) {
            QTest::newRow(name) << uiId << route << kind << payload << logged;
        };
        // One byte short of the 21 that a record takes before its milliseconds. Both record kinds,
        // 5 and 6, get it below.
        const QByteArray shortRecord = recordBytes(record(12, 2, 2, 600, 0)).left(20);
        row("text sets another property", 34, "mpm", 20, "tbsc3:objectName=x", "tbsc3:objectName");
        row("text reaches the hub", 34, "mpm", 20, "cabinetManager:uiRole=1", "cabinetManager");
        row("text reaches a zone", 34, "mpm", 20, "zone1:disabledFlag=true", "zone1");
        row("text hold time not a number", 34, "mpm", 20, "tbsc3:holdTime=abc", "holdTime=abc");
        row("text without colon", 34, "mpm", 20, "tbsc3holdTime=9", "without");
        // Eight bins numbered from 0 make 8 the first one outside this cabinet, so the row tests
        // the limit itself. On the hub with a secondary the limit is 20, which the rows further
        // down use.
        row("bin fan of a bin beyond the cabinet", 34, "single", 0,
            QByteArray::fromHex("1e120800000400"), "bin 8");
        // The bin byte ff is read as unsigned 255 here, while the pan id message further down
        // reads the same byte as -1. Both readings have to be refused.
        row("bin target fan of bin 255", 34, "single", 0, QByteArray::fromHex("1e13ff00000400"),
            "bin 255");
        row("tray property beyond the cabinet", 34, "single", 0,
            QByteArray::fromHex("1e040800000258"), "bin 8");
        row("short property", 34, "single", 0, QByteArray::fromHex("1e04030000"), "property 4");
        row("unknown property", 34, "single", 0, QByteArray::fromHex("1e15030000"), "property 21");
        row("short load product", 34, "single", 0, QByteArray::fromHex("1f0403000000"), "action 4");
        row("mirror pan id beyond the cabinet", 34, "mpm", 22,
            QByteArray::fromHex("080000000000000abc"), "bin 8");
        // A full message has 42 bytes, two of mode and two for each of the 20 bins, so this one
        // lacks a single byte.
        row("short zone monitor", 34, "mpm", 1, QByteArray(41, '\x01'), "41 bytes");
        row("zone beyond the cabinet", 33, "single", 0, QByteArray::fromHex("1e0d0400000001"),
            "zone 4");
        row("click for bin 25", 33, "single", 0, QByteArray::fromHex("1f0119"), "bin 25");
        row("load product beyond the cabinet", 1, "single", 0,
            QByteArray::fromHex("1f041400000003" "01"), "bin 20");
        row("expiry for bin 20", 1, "mpm", 27, QByteArray::fromHex("1400000000000000ab"),
            "bin 20");
        row("stop for bin 30", 1, "mpm", 24,
            QByteArray::fromHex("1e00000000000000abffffffff00000000"), "bin 30");
        row("record of 20 bytes", 1, "mpm", 5, shortRecord, "20 bytes");
        row("record for tray 20", 1, "mpm", 5, recordBytes(record(20, 2, 2, 600, 0)), "bin 20");
        row("pan id for bin -1", 2, "mpm", 9, QByteArray::fromHex("ff0000000000000abc"), "bin -1");
        row("short pan id", 2, "mpm", 9, QByteArray::fromHex("0c00000abc"), "5 bytes");
        row("restore of 20 bytes", 2, "mpm", 6, shortRecord, "20 bytes");
        // A peer's record only ever speaks for a bin that peer holds.
        row("secondary's record for a primary bin", 1, "mpm", 5,
            recordBytes(record(3, 2, 2, 600, 0)), "not the peer's");
        row("mirror's record", 33, "mpm", 5, recordBytes(record(3, 2, 2, 600, 0)),
            "not the peer's");
        row("restore of a primary bin on the secondary", 2, "mpm", 6,
            recordBytes(record(3, 2, 2, 600, 0)), "not the peer's");
        // The bin is one of the receiver's own: a primary hands restore records out and has no
        // peer that may send it one.
        row("restore sent to a primary", 1, "mpm", 6, recordBytes(record(3, 2, 2, 600, 0)),
            "not the peer's");
    }

    void badPeerInputChangesNothing()
    {
        QFETCH(int, uiId);
        QFETCH(QString, route);
        QFETCH(int, kind);
        QFETCH(QByteArray, payload);
        QFETCH(QString, logged);

        CabinetManager* h = hub(uiId);
        QSignalSpy started(h, &CabinetManager::appHoldingStartedSignal);
        QSignalSpy holdStopped(h, &CabinetManager::event_holdStopped);
        QSignalSpy holdExpired(h, &CabinetManager::event_holdExpired);
        // The snapshot is taken after hub() has let the start-up settle. No event loop runs
        // between it and the comparison, so the hub's own timers cannot alter a value in between.
        const QString before = fingerprint(h);
        openReportWindow(h);

        deliver(h, route, kind, payload);

        // The warning is required as well, so a message that was dropped silently, or refused for
        // another reason, does not pass.
        QVERIFY2(warned(logged), qPrintable(s_warnings.join(" / ")));
        QCOMPARE(fingerprint(h), before);
        QCOMPARE(started.count() + holdStopped.count() + holdExpired.count(), 0);
    }

    // A count the payload or the bins cannot back is cut to what is there.
    void binTargetCountLimited_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("targets");
        QTest::newRow("count beyond the payload")
            << QByteArray::fromHex("1e00c800c9") << "200,201,13,14";
        // The first row announces 30 targets and carries two. This one carries all the 255 it
        // announces, each 0x0100 = 256, but there are only 20 bins to take them.
        QByteArray all = QByteArray::fromHex("ff");
        for (int i = 0; i < 255; ++i)
            all += QByteArray::fromHex("0100");
        QTest::newRow("count beyond the bins") << all << "256,256,256,256";
    }

    void binTargetCountLimited()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, targets);
        CabinetManager* h = hub(34);
        for (int bin = 0; bin < 4; ++bin)
            io(h)->setBinTargetTemp(bin, 11 + bin);
        openReportWindow(h);

        h->processMpm(CanbusManager::JEX_MULTI_BINS_TARGET_TEMPS, new QByteArray(payload));

        QStringList values;
        for (int bin = 0; bin < 4; ++bin)
            values << probeValue(h, QStringLiteral("bin%1.targetTemp").arg(bin));
        QCOMPARE(values.join(','), targets);
        QVERIFY(warned(QStringLiteral("bin targets announced")));
        // The surplus targets must not have added bins to the list.
        QCOMPARE(io(h)->get_binInfoList().size(), CabinetManager::maxBins);
    }

private:
    // Zone and bin-information properties of the same code are not the trays' refresh.
    static bool isTrayProperty(const QByteArray& d)
    {
        // Properties 10 to 13 and 17 name a zone, 18 and 19 a bin of the bin information, and 20
        // is the ambient temperature. The caller has checked the size, since byte 1 is read here
        // without a test. 16 counts as a tray property although the refresh sends none, so one
        // that appeared would fail the order test.
        const int id = quint8(d.at(1));
        return quint8(d.at(0)) == 30 && ((id >= 1 && id <= 9) || (id >= 14 && id <= 16));
    }

    // Gives the tests a way to probe() where a local variable of that name hides it.
    static QString probeValue(CabinetManager* h, const QString& key) { return probe(h, key); }
};

// Provides main() with an application object, whose event loop the waiting macros need. The
// private slots run in the order in which they are declared, and the included moc file is required
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_PeerMulti)
#include "tst_peermulti.moc"
