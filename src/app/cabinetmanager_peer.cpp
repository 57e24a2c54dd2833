// The single-frame messages between the two controllers of one cabinet: their builders,
// the receive dispatch and the wiring that feeds them.
#include "cabinetmanager.h"

#include "brisoltproxy.h"
#include "canbusmanager.h"
#include "configurationmanager.h"
#include "daypartmanager.h"
#include "holdclock.h"
#include "masteriomanager.h"
#include "peerstatecheck.h"
#include "mastersync.h"
#include "nfcmanager.h"
#include "qmodbusmaster.h"
#include "ratelimitedreport.h"
#include "soundmanager.h"
#include "translator.h"
#include "traybarsc.h"
#include "zonemanager.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QTime>

#include <functional>
#include <memory>

namespace {

using Cm = CanbusManager;

// Fields past the end of a short array read as 0, as a stream read past its end does.
quint8 byteAt(const QByteArray& m, int i)
{
    // The index must not be negative; only the upper end is checked.
    return i < m.size() ? quint8(m.at(i)) : 0;
}

qint8 signedByteAt(const QByteArray& m, int i)
{
    // Bytes above 127 turn negative: 255 gives -1, the number sendZoneState uses for no zone,
    // which peerZoneOk then refuses.
    return qint8(byteAt(m, i));
}

quint32 uint24At(const QByteArray& m, int i)
{
    // The bytes 1, 2, 3 give 66051. Missing ones count as 0 one by one, so a cut value is partly
    // kept, unlike in int32At.
    return quint32(byteAt(m, i)) << 16 | quint32(byteAt(m, i + 1)) << 8 | byteAt(m, i + 2);
}

qint32 int32At(const QByteArray& m, int i)
{
    // A number that is not there in full reads as 0 rather than as a fragment.
    if (i + 4 > m.size())
        return 0;
    // Each byte is widened to unsigned before the shift, as a top byte of 128 or more would
    // overflow a signed int. 0xFFFFFFFF comes out as -1.
    return qint32((quint32(byteAt(m, i)) << 24) | (quint32(byteAt(m, i + 1)) << 16)
                  | (quint32(byteAt(m, i + 2)) << 8) | quint32(byteAt(m, i + 3)));
}

// Code byte followed by the big-endian fields a stream writes.
template <typename... Fields>
QByteArray message(int code, Fields... fields)
{
    // The type of each argument sets its width on the wire, so callers cast on purpose: a qint8
    // bin and a qint32 time make 1 + 1 + 4 = 6 bytes. Passing a plain int where a quint8 is meant
    // would move every field behind it.
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << quint8(code);
    (void)std::initializer_list<int>{ ((stream << fields), 0)... };
    return data;
}

// The one peer each UI id of a two-controller cabinet answers to; 0 for none.
int expectedPeer(int ownUiId)
{
    // Looked up by this controller's own id. The table cannot be read backwards: 12 expects 14,
    // but 14 expects 13, and 17 expects 18 while 18 expects 19.
    static const QHash<int, int> peers = {
        { 1, 2 },   { 2, 1 },   { 9, 10 },  { 10, 9 },  { 12, 14 }, { 13, 14 },
        { 14, 13 }, { 17, 18 }, { 18, 19 }, { 19, 18 }, { 20, 24 }, { 24, 20 },
        { 33, 34 }, { 34, 33 }, { 36, 40 }, { 40, 36 },
    };
    // The 0 makes processSlaveReporting refuse every answer on a controller with an id not listed.
    return peers.value(ownUiId, 0);
}

QString eventTimeStamp()
{
    // Decimal text of seconds. For events handed over by the peer it is the time of arrival here,
    // as the messages carry no time.
    return QString::number(HoldClock::currentSecsSinceEpoch());
}

// These two repeat the ambient numbers of the property and action enums, which are local to their
// own source file. They have to stay equal to them.
constexpr int objectPropertyAmbient = 20;
constexpr int objectActionAmbientAlarm = 7;

} // namespace

// A receive action with the least length its code needs.
struct CabinetManager::SingleHandler
{
    // Packets below this length are dropped silently. Where it is 1, the action reads absent
    // fields as 0.
    int minLength;
    // The manager is passed in on each call, because one table serves every instance. The array is
    // only lent for the duration of the call.
    std::function<void(CabinetManager*, QByteArray*)> run;
};

// Wiring ------------------------------------------------------------------------------

void CabinetManager::wirePeerMessages()
{
    // Created before the receive connection, so that bad packets are reported through it; without
    // it the reports go to qWarning.
    m_peerInputReport = new RateLimitedReport(QStringLiteral("bad peer message"), this);
    connect(m_canbusManager, &CanbusManager::receivedSinglePacket, this,
            &CabinetManager::processSinglePacket);
    wirePeerSync();
    wirePeerStateCheck();
    wirePeerSettings();
    wirePeerEvents();
}

void CabinetManager::wirePeerSync()
{
    // Queued delivery runs the slots from the event loop, after the code that raised the signal
    // has finished.
    const auto q = Qt::QueuedConnection;
    connect(m_masterSync, &MasterSync::requestResyncSignal, this,
            &CabinetManager::sendResyncRequest, q);
    connect(this, &CabinetManager::resyncSignal, m_masterSync, &MasterSync::resyncSignal, q);
    connect(m_masterSync, &MasterSync::doRollCall, this, &CabinetManager::sendRequestRollCallMsg,
            q);
    connect(m_brisoltProxy, &BrisoltProxy::askForSlaveSignal, this,
            &CabinetManager::sendRequestRollCallMsg, q);
    // Raised by processSlaveReporting once the expected peer has answered a roll call.
    connect(this, &CabinetManager::slaveUiWasFound, m_masterSync,
            &MasterSync::set_slaveUIFoundTrue, q);
    // The opposite side: raised by processRollCallRequest when the primary has called.
    connect(this, &CabinetManager::masterUiWasFound, m_masterSync, &MasterSync::masterMsgRcvd, q);
    // This flag gates the answer to roll calls; until it is set, a call is ignored entirely.
    connect(m_masterSync, &MasterSync::slaveReadyForMasterChanged, this,
            &CabinetManager::set_slaveReadyForMaster, q);
    connect(m_masterSync, &MasterSync::refreshMirror, this, &CabinetManager::refreshMirror, q);
    // Only the primary connects this, so a peer that takes over the received flag does not send it
    // back.
    if (m_uiRole == 1)
        connect(this, &CabinetManager::activelyHoldingChanged, this,
                &CabinetManager::sendActivelyHoldingProperty, q);
}

void CabinetManager::wirePeerSettings()
{
    const auto q = Qt::QueuedConnection;
    const bool peer = m_hasMirrorDisplay || m_hasSecondaryDisplay;
    connect(m_dayPartManager, &DayPartManager::nextDayPartChanged, this,
            &CabinetManager::processDayPartChange, q);
    // Not queued, so the request is processed while its packet is still being handled.
    connect(this, &CabinetManager::slaveUIRequestsDayPart, this,
            &CabinetManager::processSlaveUIDayPartRequest);
    // The three settings connections below are queued to the same object as this save, and Qt
    // delivers such events in the order they were raised. Raising dateTimeUpdated last therefore
    // saves the new values; making one side direct would break that.
    connect(this, &CabinetManager::dateTimeUpdated, m_configManager,
            &ConfigurationManager::saveConfigFile, q);
    connect(this, &CabinetManager::timeFormatAMPM, m_configManager,
            &ConfigurationManager::set_timeFormatAMPM, q);
    connect(this, &CabinetManager::dstEnabled, m_configManager,
            &ConfigurationManager::set_dstEnabled, q);
    connect(this, &CabinetManager::ntpOnChanged, m_configManager,
            &ConfigurationManager::set_ntpOn, q);
    // A controller that is not the primary always has a peer to tell; a primary only with a second
    // display.
    if (!m_iAmMaster || peer)
        connect(m_configManager, &ConfigurationManager::ntpOnChanged, this,
                &CabinetManager::sendNtpOn, q);
    connect(this, &CabinetManager::timeZoneIndexChanged, m_configManager,
            &ConfigurationManager::set_timeZoneIndex, q);
    // After the error record and the zone flags, which are connected earlier.
    if (peer)
        connect(m_modbusMaster, &QModbusMaster::brokenLinkChanged, this,
                &CabinetManager::sendModbusBrokenLinkProperty, q);
}

void CabinetManager::wirePeerEvents()
{
    const auto q = Qt::QueuedConnection;
    if (m_uiRole == 1 && (m_hasMirrorDisplay || m_hasSecondaryDisplay)) {
        // One direction only: the peer raises the same signals on its own IO manager when these
        // messages arrive, and must not return them.
        connect(m_masterIoManager, &MasterIoManager::ambientTemperatureAlarm, this,
                &CabinetManager::sendAmbientTempAlarm, q);
        connect(m_masterIoManager, &MasterIoManager::ambientTemperatureChanged, this,
                &CabinetManager::sendAmbientTempValue, q);
    }
    connect(this, &CabinetManager::stopAmbientTempAlarm, this,
            &CabinetManager::stopAmbientTempAlarmSlot, q);
    // Connected for every role. The slots decide whether an event goes to the primary or is raised
    // here.
    for (TrayBarSc* tray : qAsConst(m_trays)) {
        connect(tray, &TrayBarSc::enterPreheat, this, &CabinetManager::sendZoneEnterPreheatInfo,
                q);
        connect(tray, &TrayBarSc::exitPreheat, this, &CabinetManager::sendZoneExitPreheatInfo, q);
    }
    for (ZoneManager* zone : qAsConst(m_zones))
        connect(zone, &ZoneManager::currentDayPartChanged, this,
                &CabinetManager::sendZoneDaypartChanged, q);
}

// Receiving ---------------------------------------------------------------------------

void CabinetManager::processSinglePacket(QByteArray* msg)
{
    if (!msg)
        return;
    // Takes ownership of the packet, so it is freed on every path out. No handler may store or
    // delete the pointer, and no other slot on this signal may free it.
    std::unique_ptr<QByteArray> owned(msg);
    // Without this test an empty packet would read as code 0.
    if (owned->isEmpty())
        return;
    const SingleHandler* handler = singleHandler(byteAt(*owned, 0));
    // Codes without a receive action are part of the protocol: dropped without a word.
    if (handler && owned->size() >= handler->minLength)
        handler->run(this, owned.get());
}

const CabinetManager::SingleHandler* CabinetManager::singleHandler(int code)
{
    using H = SingleHandler;
    using M = QByteArray*;
    // Built once, on the first call, and never changed afterwards, which keeps the returned
    // pointers valid.
    static const QHash<int, H> table = {
        { Cm::JEXMSGSINGLE_DAYPART_REQUEST,
          H{ 2, [](CabinetManager* h, M m) { emit h->slaveUIRequestsDayPart(byteAt(*m, 1) ? 1 : 0); } } },
        { Cm::JEXMSGSINGLE_NAME_TO_USE,
          H{ 2, [](CabinetManager* h, M m) { h->m_configManager->set_prodNameLength(byteAt(*m, 1)); } } },
        { Cm::JEXMSGSINGLE_EXIT_PREHEAT_REQUEST,
          H{ 1, [](CabinetManager* h, M) { h->m_masterIoManager->requestExitPreheat(); } } },
        { Cm::JEXMSGSINGLE_ALARM_REQUEST,
          H{ 3, [](CabinetManager* h, M m) {
                // Byte 1 is the alarm, byte 2 whether it starts or stops.
                h->m_soundManager->processAlarmReq(byteAt(*m, 1), byteAt(*m, 2) != 0);
            } } },
        { Cm::JEXMSGSINGLE_BIN_REMAIN_TIME,
          H{ 1, [](CabinetManager* h, M m) {
                const int bin = signedByteAt(*m, 1);
                if (!h->peerBinOk(bin, "remaining time"))
                    return;
                // A bin of the cabinet may have no tray on this display; the value is then
                // ignored.
                if (TrayBarSc* tray = h->getTrayPtr(quint8(bin)))
                    tray->set_remainingTime(int32At(*m, 2));
            } } },
        { Cm::JEXMSGSINGLE_BIN_USE,
          H{ 1, [](CabinetManager* h, M m) {
                const int bin = signedByteAt(*m, 1);
                if (!h->peerBinOk(bin, "use flag"))
                    return;
                if (TrayBarSc* tray = h->getTrayPtr(quint8(bin)))
                    tray->set_useBin(byteAt(*m, 2) != 0);
            } } },
        { Cm::JEXMSGSINGLE_ZQ_UPDATE_PROCESS,
          H{ 1, [](CabinetManager* h, M m) {
                // The reload must find the new files in place. If they could not be placed,
                // neither signal is raised and the present data stays in use.
                if (!h->placeReceivedFiles(*m))
                    return;
                emit h->zqUpdateReloadFiles();
                emit h->configSettingsUpdated();
            } } },
        { Cm::JEXMSGSINGLE_ZQ_CANCEL_ALL_HOLDING,
          H{ 1, [](CabinetManager* h, M) { h->cancelAllHolding(); } } },
        { Cm::JEXMSGSINGLE_ZQ_CONFIG_SETTINGS_CHANGE_REQUEST,
          H{ 1, [](CabinetManager* h, M m) { h->processConfigSettingsChangeRequest(m); } } },
        { Cm::JEXMSGSINGLE_ZQ_CONFIG_SETTINGS_DATA,
          H{ 1, [](CabinetManager* h, M m) { h->processSettingsBlock(m); } } },
        { Cm::JEXMSGSINGLE_ZQ_DATETIME_CHANGE_REQUEST,
          H{ 1, [](CabinetManager* h, M m) { h->processCurrentDateTimeChangeRequest(m); } } },
        { Cm::JEXMSGSINGLE_ZQ_TIME_ZONE_CHANGE_REQUEST,
          H{ 1, [](CabinetManager* h, M m) {
                // Bit 7 is the NTP switch and the low seven bits the zone index: 0x85 means NTP
                // on, zone 5.
                const quint8 b = byteAt(*m, 1);
                emit h->ntpOnChanged((b & 0x80) != 0);
                emit h->timeZoneIndexChanged(b & 0x7f);
                // The peer's date page turned NTP on: the primary asks its server.
                if (b & 0x80)
                    h->requestSysTimeUpdate(true);
            } } },
        { Cm::JEXMSGSINGLE_FW_INFO_REQUEST,
          H{ 1, [](CabinetManager* h, M) { h->m_configManager->sendFwInfoViaCanbus(); } } },
        // Both carry the sender's digest of its copy of the receiver's bins behind them; the
        // roll call also the digest of the primary's menu.
        { Cm::JEXMSGSINGLE_ROLLCALL_REQUEST,
          H{ 1, [](CabinetManager* h, M m) {
                // Staying silent keeps the primary from taking this controller as found before it
                // is ready.
                if (!h->m_slaveReadyForMaster)
                    return;
                // The answer goes out before the digests are compared, so the primary hears from
                // this controller whatever the comparison leads to.
                h->processRollCallRequest();
                h->m_peerStateCheck->peerDigestReceived(quint32(int32At(*m, 1)));
                // The menu digest follows the four-byte bin digest, at bytes 5 to 7.
                h->compareMenuWithPrimary(uint24At(*m, 5));
                h->m_peerStateCheck->rollCallReceived();
            } } },
        { Cm::JEXMSGSINGLE_SLAVE_REPORTING,
          H{ 2, [](CabinetManager* h, M m) {
                // The digest counts only if the answer came from the expected UI id.
                if (h->processSlaveReporting(byteAt(*m, 1)))
                    h->m_peerStateCheck->peerDigestReceived(quint32(int32At(*m, 2)));
            } } },
        { Cm::JEXMSGSINGLE_ACTIVELY_HOLDING_DATA,
          H{ 2, [](CabinetManager* h, M m) { h->set_activelyHolding(byteAt(*m, 1) != 0); } } },
        { Cm::JEXMSGSINGLE_MB_LINK_BROKEN,
          H{ 2, [](CabinetManager* h, M m) { h->m_modbusMaster->set_brokenLink(byteAt(*m, 1) != 0); } } },
        { Cm::JEXMSGSINGLE_ZONE_GEN_STATUS,
          H{ 4, [](CabinetManager* h, M m) {
                const int zone = byteAt(*m, 2);
                // The range is half open: with a start of 2 and a count of 2, zones 2 and 3 are
                // handled and zone 4 is not.
                const bool handled = zone >= h->m_zones2handleStart
                    && zone < h->m_zones2handleStart + h->m_zones2handle;
                ZoneManager* z = handled ? h->getZonePtr(quint8(zone)) : nullptr;
                // Only a message with 2 in byte 3 concerns the communication loss; others leave
                // the flag alone.
                if (!z || byteAt(*m, 3) != 2)
                    return;
                if (byteAt(*m, 1))
                    z->setErrorFlags(ZoneManager::ZE_IO_COMM_LOSS);
                else
                    z->clearErrorFlags(ZoneManager::ZE_IO_COMM_LOSS);
            } } },
        { Cm::JEXMSGSINGLE_NFC_START_BIN_TIMER,
          H{ 1, [](CabinetManager* h, M m) { h->processStartBinTimer(m); } } },
        { Cm::JEXMSGSINGLE_NFC_STOP_BIN_TIMER,
          H{ 1, [](CabinetManager* h, M m) { h->processStopBinTimer(m); } } },
        { Cm::JEXMSGSINGLE_NFC_UPDATE_EXP,
          H{ 1, [](CabinetManager* h, M m) { h->processprocessUserRequestsManualTimerStart(m); } } },
        { Cm::JEXMSGSINGLE_NFC_SHOW_READER_ERROR,
          H{ 1, [](CabinetManager* h, M) { h->processSendShowReaderError(); } } },
        { Cm::JEXMSGSINGLE_NFC_SHOW_PRODUCT_MISMATCH,
          H{ 1, [](CabinetManager* h, M m) { h->processShowProductMismatch(m); } } },
        { Cm::JEXMSGSINGLE_OBJ_PROP,
          H{ 1, [](CabinetManager* h, M m) { h->processObjectPropertySetting(m); } } },
        { Cm::JEXMSGSINGLE_OBJ_ACTION,
          H{ 1, [](CabinetManager* h, M m) { h->processObjectAction(m); } } },
        { Cm::JEXMSGSINGLE_BIN_TARGET_TEMP,
          H{ 1, [](CabinetManager* h, M m) {
                const int bin = signedByteAt(*m, 1);
                // The bin is checked first, since it is handed to the IO manager as it stands.
                if (h->peerBinOk(bin, "target temperature"))
                    h->m_masterIoManager->setBinTargetTemp(bin, int32At(*m, 2));
            } } },
        { Cm::JEXMSGSINGLE_ZONE_STATE,
          H{ 1, [](CabinetManager* h, M m) {
                const int zone = signedByteAt(*m, 1);
                const int state = signedByteAt(*m, 2);
                if (!h->peerZoneOk(zone, "zone state"))
                    return;
                ZoneManager* z = h->getZonePtr(quint8(zone));
                // States outside 0 to 2 are ignored without a report.
                if (z && state >= 0 && state <= 2)
                    z->set_zState(state);
            } } },
        { Cm::JEXMSGSINGLE_DAYPART_INFO,
          H{ 1, [](CabinetManager* h, M m) {
                h->m_dayPartManager->set_nextDayPart(byteAt(*m, 1) ? 1 : 0);
            } } },
        { Cm::JEXMSGSINGLE_BINS_2_USE,
          H{ 1, [](CabinetManager* h, M m) {
                // One bit for each bin, the lowest for bin 0. A mask of 5 switches bins 0 and 2 on
                // and all other trays here off, so the sender has to state the full set.
                const quint32 mask = quint32(int32At(*m, 1));
                for (int bin = 0; bin < maxBins; ++bin) {
                    if (TrayBarSc* tray = h->getTrayPtr(quint8(bin)))
                        tray->set_useBin((mask >> bin) & 1u);
                }
            } } },
        { Cm::JEXMSGSINGLE_RESTATE_TRAYS_HOLD_TEMP,
          H{ 1, [](CabinetManager* h, M) { h->reStateTraysHoldTemps(); } } },
        { Cm::JEXMSGSINGLE_NTP_CHANGED,
          H{ 2, [](CabinetManager* h, M m) { h->m_configManager->set_ntpOn(byteAt(*m, 1) != 0); } } },
        { Cm::JEXMSGSINGLE_INDICATE_NFC_TAG,
          H{ 1, [](CabinetManager* h, M m) {
                if (h->peerBinOk(byteAt(*m, 1), "tag indicator"))
                    h->indicateNfcTagDetected(byteAt(*m, 1), true);
            } } },
        { Cm::JEXMSGSINGLE_CANCEL_NFC_TAG_INDICATOR,
          H{ 1, [](CabinetManager* h, M m) {
                if (h->peerBinOk(byteAt(*m, 1), "tag indicator"))
                    h->indicateNfcTagDetected(byteAt(*m, 1), false);
            } } },
        { Cm::JEXMSGSINGLE_RESTORATION_DIALOG_BLOCK,
          H{ 1, [](CabinetManager* h, M m) {
                emit h->holdRestorationDialogBlockEnabled(byteAt(*m, 1) != 0);
            } } },
        // A restarting peer: its restore box is gone, and both start over. One that says
        // what it lacks asks for a repair, no start; from the primary, it lacks the menu
        // saved here.
        { Cm::JEXMSGSINGLE_REQUEST_RESYNC,
          H{ 1, [](CabinetManager* h, M m) {
                // The byte separates two requests under one code: 0, or no byte at all, asks for a
                // full start, anything else for a repair.
                const quint8 lacks = byteAt(*m, 1);
                // On a controller that is not the primary, the request can only come from the
                // primary and concerns its menu.
                if (lacks && !h->m_iAmMaster) {
                    h->m_peerStateCheck->primaryLacksOwnMenu();
                    return;
                }
                if (lacks) {
                    h->answerRepairRequest(lacks);
                    return;
                }
                // The state check learns of the new start before the resync signal is raised.
                if (!h->m_iAmMaster)
                    h->m_peerStateCheck->primaryResynchronises();
                emit h->holdRestorationDialogBlockEnabled(false);
                // Queued to the synchroniser, so the restart begins after this packet is done
                // with.
                emit h->resyncSignal();
            } } },
        { Cm::JEXMSGSINGLE_ZONE_EXIT_PREHEAT_INFO,
          H{ 1, [](CabinetManager* h, M m) {
                const int bin = signedByteAt(*m, 1);
                if (h->peerBinOk(bin, "preheat exit"))
                    emit h->zonePreheatExited(eventTimeStamp(), bin, int32At(*m, 2));
            } } },
        { Cm::JEXMSGSINGLE_ZONE_DAYPART_CHANGED,
          H{ 1, [](CabinetManager* h, M m) {
                // Zone, new day part and previous day part, in the order sendZoneDaypartChanged
                // writes them.
                if (h->peerZoneOk(byteAt(*m, 1), "day-part change"))
                    emit h->zoneDaypartChanged(eventTimeStamp(), byteAt(*m, 1), byteAt(*m, 2),
                                               byteAt(*m, 3));
            } } },
        { Cm::JEXMSGSINGLE_SCREEN_TEST_START,
          H{ 1, [](CabinetManager* h, M) { emit h->displayTestStart(); } } },
        { Cm::JEXMSGSINGLE_SCREEN_TEST_STOP,
          H{ 1, [](CabinetManager* h, M) { emit h->displayTestStop(); } } },
        { Cm::JEXMSGSINGLE_RFID_TEST_START,
          H{ 1, [](CabinetManager* h, M) { emit h->nfcTestStart(); } } },
        { Cm::JEXMSGSINGLE_SYS_INFO_TEST_START,
          H{ 1, [](CabinetManager* h, M) { emit h->systemInfoTestStart(); } } },
        { Cm::JEXMSGSINGLE_ZONE_ENTER_PREHEAT_INFO,
          H{ 1, [](CabinetManager* h, M m) {
                if (h->peerBinOk(byteAt(*m, 1), "preheat entry"))
                    emit h->zonePreheatEntered(eventTimeStamp(), byteAt(*m, 1));
            } } },
    };
    // A code missing from the table is a normal case and gives null, which the caller drops
    // quietly.
    const auto it = table.constFind(code);
    return it == table.constEnd() ? nullptr : &it.value();
}

void CabinetManager::reportBadPeerInput(const QString& detail)
{
    // The limiter keeps a peer that repeats the same mistake from flooding the log.
    if (m_peerInputReport)
        m_peerInputReport->report(detail);
    else
        qWarning() << "bad peer message:" << detail;
}

bool CabinetManager::peerBinOk(int bin, const char* what)
{
    // Must run before a bin number from the wire is narrowed to quint8 or used as an index. It
    // does its own reporting, so callers just return.
    if (binInCabinet(bin))
        return true;
    reportBadPeerInput(QLatin1String(what) + QStringLiteral(" for bin ") + QString::number(bin));
    return false;
}

bool CabinetManager::peerZoneOk(int zone, const char* what)
{
    // Negative numbers occur, because some messages carry the zone as a signed byte.
    if (zone >= 0 && zone < m_numberOfZones)
        return true;
    reportBadPeerInput(QLatin1String(what) + QStringLiteral(" for zone ") + QString::number(zone));
    return false;
}

void CabinetManager::processConfigSettingsChangeRequest(QByteArray* msg)
{
    // Flags, font size, language and sound level, in the order settingsDataMessage and
    // sendSettingsBlock write them.
    applyPeerSettings(byteAt(*msg, 1), byteAt(*msg, 2), byteAt(*msg, 3), byteAt(*msg, 4));
}

// The settings block that ends a synchronisation carries the end's mark behind it; any
// other one (a settings page, the echo of a change) is settings and nothing more.
void CabinetManager::processSettingsBlock(QByteArray* msg)
{
    // The settings are taken over before the end of the synchronisation is announced.
    processConfigSettingsChangeRequest(msg);
    // An ordinary block ends after byte 4, so the tail reads as 0 and carries no end mark.
    const quint32 tail = quint32(byteAt(*msg, 5)) << 16 | quint32(byteAt(*msg, 6)) << 8
        | byteAt(*msg, 7);
    // The lowest maxBins bits are the bins handed back, and the marks are tested apart from them.
    // For four bins the mask would be (1 << 4) - 1 = 15. Any new mark must stay clear of the bin
    // bits.
    if (!m_iAmMaster && (tail & syncEndMark))
        m_peerStateCheck->syncEnded(tail & ((1u << maxBins) - 1), tail & repairAnswerMark,
                                    tail & menuFollowsMark);
}

// A block that holds what this controller holds already (the end of a repair's answer, the
// echo of a change made here) saves nothing and reloads no page: a crew's edit on a
// settings page stays. The primary still confirms what it holds.
void CabinetManager::applyPeerSettings(quint8 flags, quint8 fontSize, quint8 language,
                                       quint8 soundLevel)
{
    // An unknown language is reported but does not stop the rest: the other settings are still
    // taken.
    if (language >= m_translator->getNumOfAllLanguages())
        reportBadPeerInput(QStringLiteral("unknown language index ") + QString::number(language));
    if (holdsPeerSettings(flags, fontSize, language, soundLevel)) {
        qDebug() << "settings from the other controller change nothing here: nothing saved";
        // Only the primary answers, so its confirmation is not confirmed in turn and the exchange
        // ends.
        if (m_iAmMaster)
            sendConfigSettingsData();
        return;
    }
    // The bits follow the order settingsFlags packs them in. A value of 5 switches on use-first
    // and group dots and switches the other three off.
    m_configManager->set_useFirstEnabled(flags & 1);
    m_configManager->set_splitViewEnabled(flags & 2);
    m_configManager->set_groupDotsEnabled(flags & 4);
    m_configManager->set_individualDPEnabled(flags & 8);
    m_configManager->set_demoModeFlag(flags & 16);
    m_configManager->set_labelFontSize(fontSize);
    if (language < m_translator->getNumOfAllLanguages()) {
        // The translator is switched first, as the id stored below is read back from it. An empty
        // id is not stored.
        m_translator->setLanguage(language);
        const QString id = m_translator->get_languageIdString();
        if (!id.isEmpty())
            m_configManager->set_languageId(id);
    }
    // holdsPeerSettings applies the same cap. Without it there, a received level of 120 would
    // never match the stored 100 and every repeat would save again.
    m_configManager->set_soundLevel(qMin(int(soundLevel), 100));
    qDebug() << "settings from the other controller taken: saved, and the settings pages show them";
    // Saved before the pages are told to refresh.
    m_configManager->saveConfigFile();
    emit configSettingsUpdated();
    // The primary owns the settings: it confirms what it now holds.
    if (m_iAmMaster)
        sendConfigSettingsData();
}

void CabinetManager::processCurrentDateTimeChangeRequest(QByteArray* msg)
{
    // The year is a 16-bit number, high byte first: 7 and 232 give 2024.
    const int year = qint16((byteAt(*msg, 1) << 8) | byteAt(*msg, 2));
    // Bit 7 is the AM/PM setting, bit 6 daylight saving, and the low six bits the hour: 0xCE means
    // both on and 14 hours.
    const quint8 hourByte = byteAt(*msg, 5);
    const QDate date(year, byteAt(*msg, 3), byteAt(*msg, 4));
    const QTime time(hourByte & 0x3f, byteAt(*msg, 6), byteAt(*msg, 7));
    // This also catches a message cut short before its date: the missing month reads as 0, which
    // is no valid date, so neither the clock nor the settings are touched.
    if (!date.isValid() || !time.isValid()) {
        reportBadPeerInput(QStringLiteral("invalid date and time ") + msg->toHex());
        return;
    }
    // The fields are the sender's system clock, which holds UTC as ours does.
    setSystemDateTime(QDateTime(date, time, Qt::UTC));
    // Both settings are raised before dateTimeUpdated, which triggers the save that has to include
    // them.
    emit timeFormatAMPM((hourByte & 0x80) != 0);
    emit dstEnabled((hourByte & 0x40) != 0);
    emit dateTimeUpdated();
}

void CabinetManager::processStartBinTimer(QByteArray* msg)
{
    const int bin = signedByteAt(*msg, 1);
    // A bin of the cabinet that is shown on the other display is passed over without a report.
    if (!peerBinOk(bin, "bin timer start") || !isBinOnThisUI(quint8(bin)))
        return;
    // A pan put in is the crew's doing, whatever a hand-back still to come says.
    m_peerStateCheck->crewActed(bin);
    TrayBarSc* tray = getTrayPtr(quint8(bin));
    if (!tray)
        return;
    // The time from the wire is limited by the tray first, and the limited value decides what
    // follows.
    const int seconds = tray->limitedToHoldTime(int32At(*msg, 2));
    tray->set_remainingTime(seconds);
    // The remaining time is already set when the tray hears of the pan. Zero or less discards the
    // tray instead of starting it.
    if (seconds > 0)
        tray->trayInserted();
    else
        emit tray->trayDiscard();
    tray->holdingActivityUpdate(HOLD_ACTIVITY_BIN_TIMER_STARTED);
}

void CabinetManager::processStopBinTimer(QByteArray* msg)
{
    const int bin = byteAt(*msg, 1);
    if (!peerBinOk(bin, "bin timer stop") || !isBinOnThisUI(quint8(bin)))
        return;
    // The tray's own handling of the removal signal does the rest; no time is set here.
    if (TrayBarSc* tray = getTrayPtr(quint8(bin)))
        emit tray->trayRemoved();
}

void CabinetManager::processShowProductMismatch(QByteArray* msg)
{
    const int bin = byteAt(*msg, 1);
    if (!peerBinOk(bin, "product mismatch") || !isBinOnThisUI(quint8(bin)))
        return;
    TrayBarSc* tray = getTrayPtr(quint8(bin));
    if (!tray)
        return;
    const bool show = byteAt(*msg, 2) != 0;
    // Hiding the warning clears the reason to 0, whatever byte 3 says. The reason is set before
    // the alarm signal, so it is current when listeners react.
    tray->set_warningReason(show ? byteAt(*msg, 3) : 0);
    // On a secondary this signal is also connected to sendRequestAlarm, which carries the alarm to
    // the primary.
    emit tray->requestAlarm(3, show);
}

void CabinetManager::processSendShowReaderError()
{
    m_masterIoManager->invokeSimpleDialogSignalEmiter(
        tr("<b>NFC ERROR!</b><br>Auto tray detection disabled!"), true);
}

void CabinetManager::processprocessUserRequestsManualTimerStart(QByteArray* msg)
{
    const int bin = byteAt(*msg, 1);
    // Does not ask whether the bin is on this display, since the request comes from the other
    // controller's trays.
    if (peerBinOk(bin, "manual timer start"))
        m_nfcManager->userRequestsManualTimerStart(quint8(bin));
}

void CabinetManager::processRollCallRequest()
{
    emit masterUiWasFound();
    // The answer is the id at byte 1 and the four-byte digest from byte 2, where the receive table
    // reads them.
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_SLAVE_REPORTING, quint8(m_orientationId),
                                 m_peerStateCheck->copyDigest()));
}

bool CabinetManager::processSlaveReporting(int id)
{
    const int expected = expectedPeer(m_orientationId);
    // The test for 0 is needed because an answer with id 0 would otherwise match a controller that
    // has no peer listed.
    if (expected == 0 || id != expected) {
        reportBadPeerInput(QStringLiteral("roll-call answer from UI id ") + QString::number(id));
        return false;
    }
    // The flag is set before the signal, so whoever reacts to the signal finds it up to date.
    set_slaveUiFound(true);
    emit slaveUiWasFound();
    return true;
}

void CabinetManager::processSlaveUIDayPartRequest(int tdayPart)
{
    // With individual day parts the request is only echoed to the peer. Otherwise the cabinet's
    // day part is set, and its change signal brings the message out through processDayPartChange.
    if (m_configManager->get_individualDPEnabled())
        sendDayPartInfo(tdayPart);
    else
        m_dayPartManager->set_nextDayPart(tdayPart);
}

// A cabinet-wide day-part change on the primary reaches the peer display.
void CabinetManager::processDayPartChange(int value)
{
    // With individual day parts a cabinet-wide change is not announced to the peer.
    if (!m_configManager->get_individualDPEnabled()
        && (m_hasMirrorDisplay || m_hasSecondaryDisplay))
        sendDayPartInfo(value);
}

// Builders ----------------------------------------------------------------------------

void CabinetManager::sendDayPartRequest(int dayPart)
{
    // The receiver reduces the value to 0 or 1.
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_DAYPART_REQUEST, quint8(dayPart)));
}

void CabinetManager::sendNameToUse()
{
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_NAME_TO_USE,
                                 quint8(m_configManager->get_prodNameLength())));
}

void CabinetManager::sendExitPreheatRequest()
{
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_EXIT_PREHEAT_REQUEST));
}

void CabinetManager::sendRequestAlarm(int alarmId, bool play)
{
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_ALARM_REQUEST, quint8(alarmId), quint8(play)));
}

void CabinetManager::sendBinRemainingTime(int binNum, int seconds)
{
    // The time starts at byte 2, right behind the one-byte bin, as the receive table expects.
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_BIN_REMAIN_TIME, qint8(binNum), qint32(seconds)));
}

void CabinetManager::sendUseBin(int binNum, bool flag)
{
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_BIN_USE, qint8(binNum), qint8(flag)));
}

void CabinetManager::sendSettingsBlock(int code, quint8 flags, quint8 fontSize, quint8 language,
                                       quint8 soundLevel)
{
    sendSingleCanMessage(message(code, flags, fontSize, language, soundLevel));
}

void CabinetManager::sendConfigSettingsChangeRequest(bool useFirst, bool splitView,
                                                     bool groupDots, bool individualDp,
                                                     signed char fontSize, bool demoMode,
                                                     int soundLevel)
{
    // Use-first and group dots alone give 1 + 4 = 5. The order must match settingsFlags and
    // applyPeerSettings.
    const quint8 flags = quint8(useFirst) | quint8(splitView) << 1 | quint8(groupDots) << 2
        | quint8(individualDp) << 3 | quint8(demoMode) << 4;
    const quint8 language =
        quint8(m_translator->getLanguageId(m_configManager->get_languageId()));
    // The level is held within 0 to 100 before the cast, because a value such as -1 would wrap to
    // 255.
    sendSettingsBlock(Cm::JEXMSGSINGLE_ZQ_CONFIG_SETTINGS_CHANGE_REQUEST, flags, quint8(fontSize),
                      language, quint8(qBound(0, soundLevel, 100)));
}

void CabinetManager::sendConfigSettingsData()
{
    sendSingleCanMessage(settingsDataMessage());
}

// At the end of a synchronisation or of a repair's answer: the settings, marked as its end,
// with the bins whose holds it handed back, so that the other controller learns which of its
// bins the primary holds nothing for, and the marks `tail` adds.
void CabinetManager::sendSyncEndSettings(quint32 tail)
{
    // Five bytes of settings and three of tail fill the eight bytes of a classic CAN frame, so
    // nothing more can be added to this block.
    QByteArray block = settingsDataMessage();
    tail |= syncEndMark;
    // High byte first, the order in which processSettingsBlock puts the tail together.
    block.append(char(tail >> 16)).append(char(tail >> 8)).append(char(tail));
    sendSingleCanMessage(block);
}

QByteArray CabinetManager::settingsDataMessage() const
{
    const ConfigurationManager* c = m_configManager;
    const quint8 language = quint8(m_translator->getLanguageId(c->get_languageId()));
    // Reads the stored configuration, so after a change it must be called once the setters have
    // run; applyPeerSettings does so.
    return message(Cm::JEXMSGSINGLE_ZQ_CONFIG_SETTINGS_DATA, settingsFlags(),
                   quint8(c->get_labelFontSize()), language, quint8(c->get_soundLevel()));
}

quint8 CabinetManager::settingsFlags() const
{
    const ConfigurationManager* c = m_configManager;
    // Bits 0 to 4 in the order the receiver unpacks them. holdsPeerSettings compares this byte as
    // a whole.
    return quint8(c->get_useFirstEnabled()) | quint8(c->get_splitViewEnabled()) << 1
        | quint8(c->get_groupDotsEnabled()) << 2 | quint8(c->get_individualDPEnabled()) << 3
        | quint8(c->get_demoModeFlag()) << 4;
}

// Bits 5 to 7 of the flags name no setting; a language this controller does not have is
// left as it is, and so holds.
bool CabinetManager::holdsPeerSettings(quint8 flags, quint8 fontSize, quint8 language,
                                       quint8 soundLevel) const
{
    const ConfigurationManager* c = m_configManager;
    // A known language counts as held only if the configuration and the running translator agree
    // on it; a stored id that is not yet shown still has to be applied.
    const bool languageHeld = language >= m_translator->getNumOfAllLanguages()
        || (m_translator->getLanguageId(c->get_languageId()) == language
            && m_translator->get_languageIdString() == c->get_languageId());
    // Every field has to match; one difference makes the caller apply and save the whole block.
    return (flags & 0x1f) == settingsFlags() && c->get_labelFontSize() == fontSize
        && languageHeld && c->get_soundLevel() == qMin(int(soundLevel), 100);
}

void CabinetManager::sendCurrentDateTimeData(bool ampm, bool dst, bool ntpOn, int zoneIndex)
{
    // The system clock's own fields: UTC, as the receiver takes them.
    const QDateTime now = HoldClock::currentDateTime().toUTC();
    const QDate d = now.date();
    const QTime t = now.time();
    // 14 hours with both settings on gives 14 + 128 + 64 = 206. An hour never exceeds 23, so the
    // two flag bits stay free.
    const quint8 hour = quint8(t.hour()) | quint8(ampm) << 7 | quint8(dst) << 6;
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_ZQ_DATETIME_CHANGE_REQUEST, qint16(d.year()),
                                 quint8(d.month()), quint8(d.day()), hour, quint8(t.minute()),
                                 quint8(t.second())));
    // The date message is already eight bytes long, so NTP and zone follow in one of their own.
    sendTimeZoneChangeRequest(ntpOn, zoneIndex);
}

void CabinetManager::sendCurrentDateTimeDataChangeRequest(ushort year, uchar month, uchar day,
                                                          uchar hour, uchar min, uchar sec)
{
    // Packs the hour as above, but takes both flags from the stored configuration. The mask keeps
    // a stray high bit in the hour from being read as a flag.
    const quint8 hourByte = quint8(hour & 0x3f)
        | quint8(m_configManager->get_timeFormatAMPM()) << 7
        | quint8(m_configManager->get_dstEnabled()) << 6;
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_ZQ_DATETIME_CHANGE_REQUEST, qint16(year),
                                 quint8(month), quint8(day), hourByte, quint8(min), quint8(sec)));
}

void CabinetManager::sendTimeZoneChangeRequest(bool ntpOn, int zi)
{
    // The mask leaves room for zone indexes up to 127 and keeps the index from touching the NTP
    // bit.
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_ZQ_TIME_ZONE_CHANGE_REQUEST,
                                 quint8(quint8(ntpOn) << 7 | (zi & 0x7f))));
    // A primary whose date page keeps NTP on asks its server as well.
    if (ntpOn)
        requestSysTimeUpdate(true);
}

void CabinetManager::sendFwInfoRequest()
{
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_FW_INFO_REQUEST));
}

// Bytes 1 to 4: the digest of this controller's copy of the peer's bins; 5 to 7: that of
// the menu it would send.
void CabinetManager::sendRequestRollCallMsg()
{
    // Reduced to the digest's own bits, since only three bytes are left in the frame: 1 + 4 + 3 =
    // 8.
    const quint32 menu = menuDigestToTell() & MenuDigest::bits;
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_ROLLCALL_REQUEST, m_peerStateCheck->copyDigest(),
                                 quint8(menu >> 16), quint8(menu >> 8), quint8(menu)));
}

void CabinetManager::sendActivelyHoldingProperty(bool flag)
{
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_ACTIVELY_HOLDING_DATA, quint8(flag)));
}

void CabinetManager::sendModbusBrokenLinkProperty(bool broken)
{
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_MB_LINK_BROKEN, quint8(broken)));
}

void CabinetManager::sendNewAppInstallSucess(bool success)
{
    qDebug() << "**************** sending app installation success/failure flag " << success;
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_APP_INSTALL_STATUS, quint8(success)));
}

void CabinetManager::sendUserRequestsManualTimerStart(uchar whichBin)
{
    // Connected queued from the trays of a secondary or mirror; the primary passes the bin to its
    // NFC manager.
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_NFC_UPDATE_EXP, quint8(whichBin)));
}

void CabinetManager::sendShowReaderError()
{
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_NFC_SHOW_READER_ERROR));
}

void CabinetManager::sendBinTargetTemp(int binNum, int value)
{
    // The range test comes first because the cast would wrap a bin such as 256 to 0. Only this
    // display's bins are reported, so a target received for one of the peer's bins is not sent
    // back.
    if (binNum < 0 || binNum > 255 || !isBinOnThisUI(quint8(binNum)))
        return;
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_BIN_TARGET_TEMP, qint8(binNum), qint32(value)));
}

void CabinetManager::sendZoneState(int state)
{
    const auto* zone = qobject_cast<ZoneManager*>(sender());
    // Without a signalling zone -1 goes out, which the receiver refuses and reports.
    const qint8 number = zone ? qint8(zone->get_zoneNumber()) : qint8(-1);
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_ZONE_STATE, number, qint8(state)));
}

void CabinetManager::sendDayPartInfo(int dayPart)
{
    // Guards all callers: a controller that is not the primary never announces a day part.
    if (m_iAmMaster)
        sendSingleCanMessage(message(Cm::JEXMSGSINGLE_DAYPART_INFO, qint8(dayPart)));
}

void CabinetManager::sendNtpOn(bool on)
{
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_NTP_CHANGED, quint8(on)), 3);
    // Triggers the save of the configuration, so the switch is kept on this side too.
    emit dateTimeUpdated();
}

void CabinetManager::sendRestorationDialogBlockEnable(bool block)
{
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_RESTORATION_DIALOG_BLOCK, quint8(block)), 3);
}

void CabinetManager::sendResyncRequest()
{
    // Sent without a second byte, which the receiver reads as 0 and takes as a request for a full
    // start.
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_REQUEST_RESYNC));
}

// A secondary or mirror that started during a cut (its request for a synchronisation was
// lost, and the primary's roll calls come without one), that lacks a bin, or whose menu
// batch was refused: at the pace the state check keeps. The request says what lacks, which
// makes it a repair: a primary that knows the byte answers with that alone, an older one
// synchronises as at a start. From the primary, whose peer's menu batch did not all
// arrive, it says the peer's menu lacks there.
void CabinetManager::askPeerForWhatLacks(quint8 lacks)
{
    // The byte must not be 0, as the receiver would then restart the synchronisation instead of
    // repairing.
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_REQUEST_RESYNC, lacks));
}

// Preheat and day-part events feed the cloud link, which only the primary has: a
// secondary hands them over, every other controller reports them itself.
void CabinetManager::sendZoneExitPreheatInfo()
{
    // The bin and its heating time come from the signalling tray; a plain call does nothing.
    const auto* tray = qobject_cast<TrayBarSc*>(sender());
    if (!tray)
        return;
    // The time stamp is made by the controller that raises the event, so a secondary sends none
    // and the primary adds its own.
    if (m_uiRole == 2)
        sendSingleCanMessage(message(Cm::JEXMSGSINGLE_ZONE_EXIT_PREHEAT_INFO,
                                     qint8(tray->get_binNumber()), qint32(tray->get_heatTime())));
    else
        emit zonePreheatExited(eventTimeStamp(), tray->get_binNumber(), tray->get_heatTime());
}

void CabinetManager::sendZoneEnterPreheatInfo()
{
    const auto* tray = qobject_cast<TrayBarSc*>(sender());
    if (!tray)
        return;
    // Bin only: an entry has no duration yet, while the exit message carries the heating time.
    if (m_uiRole == 2)
        sendSingleCanMessage(message(Cm::JEXMSGSINGLE_ZONE_ENTER_PREHEAT_INFO,
                                     quint8(tray->get_binNumber())));
    else
        emit zonePreheatEntered(eventTimeStamp(), tray->get_binNumber());
}

void CabinetManager::sendZoneDaypartChanged(int newDayPart)
{
    const auto* zone = qobject_cast<ZoneManager*>(sender());
    if (!zone)
        return;
    // The signal brings the new day part alone; the previous one is read from the zone, which must
    // still hold it when this queued slot runs.
    if (m_uiRole == 2)
        sendSingleCanMessage(message(Cm::JEXMSGSINGLE_ZONE_DAYPART_CHANGED,
                                     quint8(zone->get_zoneNumber()), quint8(newDayPart),
                                     quint8(zone->get_prevDayPart())));
    else
        emit zoneDaypartChanged(eventTimeStamp(), zone->get_zoneNumber(), newDayPart,
                                zone->get_prevDayPart());
}

void CabinetManager::sendScreenTestStart()
{
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_SCREEN_TEST_START));
}

void CabinetManager::sendScreenTestStop()
{
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_SCREEN_TEST_STOP));
}

void CabinetManager::sendRfIdTestStart()
{
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_RFID_TEST_START));
}

void CabinetManager::sendSystemInfoTestStart()
{
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_SYS_INFO_TEST_START));
}

// The ambient alarm and value travel in the object-action and object-property forms.
void CabinetManager::sendAmbientTempAlarm()
{
    // Two bytes without a bin, which processObjectAction accepts for this action ahead of its
    // length check.
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_OBJ_ACTION, quint8(objectActionAmbientAlarm)));
}

void CabinetManager::sendAmbientTempValue(int value)
{
    // Six bytes with the value from byte 2 and no object number, the length propertyLength gives
    // for this id.
    sendSingleCanMessage(message(Cm::JEXMSGSINGLE_OBJ_PROP, quint8(objectPropertyAmbient),
                                 qint32(value)));
}
