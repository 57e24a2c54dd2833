/*
 * Polls the heater IO boards over Modbus and turns their register words into temperatures, fan
 * speeds, board states and alarms, and sends set points and fan speeds back. The BinInfo objects
 * are the shared middle: readings go from a poll's word list into the bins and on to probes and
 * zones, while targets go from a zone's list into the bins and through the channel maps into the
 * write blocks. A state machine with parallel regions runs mode, board status and set points; fan
 * and ambient polls run beside it on their own timers. Bins, polls and timers must exist before
 * the machine is built on them.
 */
#include "masteriomanager.h"

#include "bininfo.h"
#include "cabinetmanager.h"
#include "canbusmanager.h"
#include "cansendrequest.h"
#include "holdclock.h"
#include "mbhrinfo.h"
#include "qmodbusmaster.h"
#include "qmodbuspollinfo.h"
#include "singlepoll.h"
#include "tempprobestatemanager.h"
#include "traybarsc.h"
#include "z5machinebuilder.h"
#include "zonemanager.h"

#include <QDataStream>
#include <QDebug>
#include <QTimer>

namespace {
// A board's general status word while its communication is lost.
const int iobCommLost = 2;
// The operating mode word followed by 20 temperature channels.
const int monitorWords = 21;
// Registers in one set point or fan block. Set point channels 10 to 19 need a second block.
const int blockSize = 10;
const int monitorPeriodMs = 1100;
// Each further change restarts this pause, so a burst of changes ends in one write.
const int setpointDebounceMs = 500;
const int statusPeriodMs = 1500;
// Used after a failed status request, so that a silent board takes less of the bus time.
const int statusSlowPeriodMs = 6000;
const int fanTargetsDebounceMs = 500;
const int fanActualsPeriodMs = 1000;
const int ambientPeriodMs = 1000;
const int preheatEventDelayMs = 3000;
// Ambient over-temperature: this many readings above the limit, then at most one alarm
// an hour.
const int ambientLimit = 160;
// With a new request 1000 ms after each good reply, this is about a quarter of an hour of unbroken
// heat.
const int ambientPollsBeforeAlarm = 900;
const qint64 ambientHoldOffMs = 3600 * 1000;
// A reading outside this range is a sensor marker (open or shorted), not a temperature.
const int validTempLimit = 326;
// One summary line of the zone data every this many monitor replies.
const int monitorLogEvery = 10;
} // namespace

MasterIoManager::MasterIoManager(NFCmanager* pans, QModbusMaster* bus, CanbusManager* can,
                                 int uiId, QList<ZoneManager*>* zones,
                                 QList<TrayBarSc*>* trays, int tempHandling, QObject* parent)
    : Z5StateMachine(parent)
    , m_pans(pans)
    , m_bus(bus)
    , m_can(can)
    , m_zones(zones)
    , m_trays(trays)
    , m_ownConfig(CabinetConfiguration::forUiId(uiId))
    , m_monotonicMs(&HoldClock::monotonicMs)
    , m_monitorPeriodMs(monitorPeriodMs)
{
    // The handling is read from cabinetConfig() wherever it matters, so the argument has no
    // effect.
    Q_UNUSED(tempHandling)
    m_orientationId = uiId;
    // Negative means no configuration value has been set; mphuSetSystemConfig_onEntry() then sends
    // 255.
    m_iosyscfg = -1;
    m_lastHoldingListChangeMs = HoldClock::currentMSecsSinceEpoch();

    // The order counts: createTimers() connects to the polls, connectZones() to the fan timer, and
    // buildMachine() to polls and timers alike.
    createBins();
    createPolls();
    createTimers();
    createNfcReaders();
    connectZones();
    // Connected before any outside listener can be, so the heaters are dealt with first when the
    // alarm is emitted.
    connect(this, &MasterIoManager::ambientTemperatureAlarm, this,
            &MasterIoManager::turnAllHeatersOff);
    buildMachine();
    // Queued, so an error is reported from the event loop after processIosGenStatus() has stored
    // the words of all boards, not in the middle of that loop.
    connect(this, &MasterIoManager::iobGenStatusChanged, this,
            &MasterIoManager::processIosGenStatusForError, Qt::QueuedConnection);
}

MasterIoManager::~MasterIoManager()
{
    // The bins are created without a QObject parent, so nothing else deletes them. The timers are
    // children of this object and go with it.
    qDeleteAll(m_binInfoList);
    qDeleteAll(m_mbioRawInfoList);
}

// ---- Construction ----

void MasterIoManager::createBins()
{
    // The full number of bins is made whatever the size of the cabinet, so the position in the
    // list is the bin number everywhere.
    for (int i = 0; i < numberOfBins; ++i) {
        auto* bin = new BinInfo(nullptr);
        // Set before the bin can send anything, since the forwarded signals carry this number and
        // a new bin starts at -1.
        bin->set_binNumber(i);
        // Signal to signal: the bin's change goes out as this object's own, so listeners connect
        // once and not to each bin.
        connect(bin, qOverload<int, int>(&BinInfo::targetTempChanged), this,
                &MasterIoManager::binTargetTempChanged, Qt::DirectConnection);
        connect(bin, qOverload<int, int>(&BinInfo::actualFanSpeedChanged), this,
                &MasterIoManager::binActualFanSpeedChanged, Qt::DirectConnection);
        connect(bin, qOverload<int, int>(&BinInfo::targetFanSpeedChanged), this,
                &MasterIoManager::binTargetFanSpeedChanged, Qt::DirectConnection);
        m_binInfoList.append(bin);
    }
}

void MasterIoManager::createPolls()
{
    // Count and start give each poll its register range, and the ranges do not overlap:
    // configuration 1, set points 2 to 11, mode 12, monitor 13 to 33, status 75 to 79, fan targets
    // 80 to 89, fan actuals 90 to 99, second set points 102 to 111, ambient 112 to 116.
    auto poll = [this](const char* name, int count, quint16 start, bool override) {
        return new SinglePoll(m_bus, QString::fromLatin1(name), count, 1, start, override, this);
    };
    m_allZonesMonitor = poll("allZonesMonitorInfo", monitorWords, 13, false);
    // Looks at the size of the monitor's word list, so the monitor poll has to exist by now.
    defineAllZonesRawInfoList();
    m_tempSetpoints = poll("tempSetpointsInfo", blockSize, 2, false);
    m_tempSetpoints2 = poll("tempSetpoints2Info", blockSize, 102, false);
    m_operatingModeCmd = poll("operatingModeInfo", 1, 12, false);
    m_ioSysConfig = poll("ioSysConfigPollInfo", 1, 1, false);
    m_ioBoardsStatus = poll("ioBoardsStatusPollInfo", 5, 75, false);
    m_fanSpeedTargets = poll("fanSpeedTargetsInfo", blockSize, 80, true);
    m_fanActuals = poll("fanActualsInfo", blockSize, 90, true);
    m_ambientTemperatureInfo = poll("m_ambientTemperatureInfo", 5, 112, false);

    connectSetpointFailures();
}

void MasterIoManager::defineAllZonesRawInfoList()
{
    // The descriptions below reach up to entry 20; a shorter word list gets none at all.
    if (m_allZonesMonitor->values().size() <= 20)
        return;
    m_mbioRawInfoList.append(new MbHrInfo(13, QStringLiteral("operationMode"), 0, false,
                                          MbHrInfo::MBHR_FORMAT_DECIMAL, nullptr));
    for (int z = 0; z < 10; ++z) {
        for (int h = 0; h < 2; ++h) {
            const QString name = QStringLiteral("actualTemp[%1][%2]").arg(z).arg(h);
            // Register and list position run in step, which processAllZonesMonitorInfo() relies
            // on. For z = 3 and h = 1 the register is 14 + 6 + 1 = 21, and the entry is number 8
            // of a list that begins at register 13.
            m_mbioRawInfoList.append(new MbHrInfo(14 + 2 * z + h, name, 0, false,
                                                  MbHrInfo::MBHR_FORMAT_DECIMAL, nullptr));
        }
    }
}

void MasterIoManager::createTimers()
{
    // Every timer starts out as single shot: a poll is repeated by restarting its timer once the
    // reply is in, so a slow board is not flooded. startAllZonesMonitorTimer() later makes the
    // monitor timer a repeating one.
    auto timer = [this](const char* name, int ms, Qt::TimerType type) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setSingleShot(true);
        t->setInterval(ms);
        t->setTimerType(type);
        return t;
    };
    m_allZonesMonitorTimer = timer("m_allZonesMonitorTimer", monitorPeriodMs, Qt::PreciseTimer);
    m_allSetpointsTimer = timer("m_allSetpointsTimer", setpointDebounceMs, Qt::PreciseTimer);
    m_ioBoardsStatusQueryTimer = timer("ioBoardsStatusQueryTimer", statusPeriodMs, Qt::CoarseTimer);
    m_fanTargetsTimer = timer("m_fanTargetsTimer", fanTargetsDebounceMs, Qt::PreciseTimer);
    m_fanRetryTimer = timer("m_fanRetryTimer", fanTargetsDebounceMs, Qt::PreciseTimer);
    m_fanActualsTimer = timer("m_fanActualsTimer", fanActualsPeriodMs, Qt::CoarseTimer);
    m_ambientTemperatureTimer = timer("m_ambientTemperatureTimer", ambientPeriodMs, Qt::CoarseTimer);

    connect(m_fanTargetsTimer, &QTimer::timeout, this, &MasterIoManager::sendAllFanTargetsRequest);
    // A failed fan write goes again with the speeds it carried, not with the zones' own:
    // a speed typed on the heater diagnostics page stands until it is changed there.
    // A cabinet without fans has nobody to take it.
    auto retryFans = [this] {
        if (cabinetConfig().hasFan)
            m_fanRetryTimer->start();
    };
    connect(m_fanRetryTimer, &QTimer::timeout, this, [this] {
        // Writes the words still held in the poll's list. Going through sendAllFanTargetsRequest()
        // would overwrite them with the zones' speeds.
        if (iAmMaster())
            m_fanSpeedTargets->write(1);
    });
    QModbusPollInfo* fanTargets = m_fanSpeedTargets->info();
    connect(fanTargets, &QModbusPollInfo::pollReplyTimedOut, this, retryFans);
    connect(fanTargets, &QModbusPollInfo::pollReplyError, this, retryFans);

    connect(m_fanActualsTimer, &QTimer::timeout, this, &MasterIoManager::requestFanSpeedActualInfo);
    // A timed-out request is repeated at once, as the wait for it was pause enough. A good reply
    // or an error can come quickly, so both go through the timer.
    QModbusPollInfo* fans = m_fanActuals->info();
    connect(fans, &QModbusPollInfo::pollReplyTimedOut, this,
            &MasterIoManager::requestFanSpeedActualInfo);
    connect(fans, &QModbusPollInfo::pollReplyGood, this, &MasterIoManager::processFanSpeedActualInfo);
    connect(fans, &QModbusPollInfo::pollReplyGood, m_fanActualsTimer, qOverload<>(&QTimer::start));
    connect(fans, &QModbusPollInfo::pollReplyError, m_fanActualsTimer, qOverload<>(&QTimer::start));

    connect(m_ambientTemperatureTimer, &QTimer::timeout, this,
            &MasterIoManager::requestAmbienTemperatureInfo);
    // The same scheme as for the fans: ask again at once after a timeout, and after the timer's
    // period following any reply.
    QModbusPollInfo* ambient = m_ambientTemperatureInfo->info();
    connect(ambient, &QModbusPollInfo::pollReplyTimedOut, this,
            &MasterIoManager::requestAmbienTemperatureInfo);
    connect(ambient, &QModbusPollInfo::pollReplyGood, this,
            &MasterIoManager::processAmbientTempertureInfo);
    connect(ambient, &QModbusPollInfo::pollReplyGood, m_ambientTemperatureTimer,
            qOverload<>(&QTimer::start));
    connect(ambient, &QModbusPollInfo::pollReplyError, m_ambientTemperatureTimer,
            qOverload<>(&QTimer::start));
}

void MasterIoManager::connectZones()
{
    // Only zones that are in the list at construction get connected; one added later would not
    // reach the bins.
    if (!m_zones)
        return;
    for (ZoneManager* zone : qAsConst(*m_zones)) {
        if (!zone)
            continue;
        // The slot finds its zone through sender(), so it works only when reached by this signal.
        connect(zone, &ZoneManager::targetTempsListChanged, this,
                &MasterIoManager::updateBinInfoTargetsForZone, Qt::DirectConnection);
        // Each change restarts the timer, so several zones changing together give one fan write,
        // 500 ms after the last of them.
        connect(zone, &ZoneManager::targetFansListChanged, m_fanTargetsTimer,
                qOverload<>(&QTimer::start), Qt::DirectConnection);
    }
}

// ---- State machine ----

void MasterIoManager::buildMachine()
{
    Z5MachineBuilder m(this);
    // The regions below are active side by side, so waiting for a set point reply does not hold up
    // the monitor or the status queries.
    QState* s1 = m.state("s1", nullptr, QState::ParallelStates);
    m.initial(s1);
    buildModeRegion(m.state("mphu", Z5MachineBuilder::QuotedNames, s1));
    QState* status = m.state("ioBoardsStatus", Z5MachineBuilder::QuotedNames, s1);
    buildStatusRegion(status);
    buildTargetTempsRegion(m.state("targetTemps", s1));
    buildNfcRegions(s1);
}

void MasterIoManager::buildModeRegion(QState* mphu)
{
    // The path is configuration, unknown, then preheat or normal. Normal has no transition out, so
    // a later return of the board to preheat does not change the state.
    Z5MachineBuilder m(this);
    const auto Q = Z5MachineBuilder::QuotedNames;
    QState* setConfig = m.state("mphuSetSystemConfig", mphu);
    QState* unknown = m.state("mphuModeUnknown", Q, mphu);
    QState* preheat = m.state("mphuModePreheat", Q, mphu);
    QState* normal = m.state("mphuModeNormal", Q, mphu);
    m.initial(setConfig);
    using M = MasterIoManager;
    QModbusPollInfo* cfg = m_ioSysConfig->info();
    QModbusPollInfo* mon = m_allZonesMonitor->info();

    // Good reply, timeout and error all lead to mphuModeUnknown: a failed configuration write is
    // reported but does not keep the monitoring from starting.
    m.transition("t_mphuIoSysCfgOK", setConfig, unknown)
        .on(cfg, &QModbusPollInfo::pollReplyGood, "m_ioSysConfigPollInfo::pollReplyGood()");
    m.transition("t_mphuIoSysCfgTO", setConfig, unknown)
        .on(cfg, &QModbusPollInfo::pollReplyTimedOut, "m_ioSysConfigPollInfo::pollReplyTimedOut()")
        .calls(this, &M::reportIoSysCfgSetTimeout, "this->reportIoSysCfgSetTimeout()");
    m.transition("t_mphuIoSysCfgErr", setConfig, unknown)
        .on(cfg, &QModbusPollInfo::pollReplyError, "m_ioSysConfigPollInfo::pollReplyError()")
        .calls(this, &M::reportIoSysCfgSetError, "this->reportIoSysCfgSetError()");
    // Guards are named by text, so renaming one of these methods means changing the string too.
    // They test m_operatingMode, which the monitor replies keep up to date.
    m.transition("t_mphuInPreheat", unknown, preheat)
        .guardedBy(this, "isOperatingModePreheat")
        .on(this, &M::operatingModeChanged, "this::operatingModeChanged(int)");
    m.transition("t_mphuInActiveHeat", unknown, normal)
        .guardedBy(this, "isOperatingModeActiveHeat")
        .on(this, &M::operatingModeChanged, "this::operatingModeChanged(int)");
    m.transition("t_mphuNotInPreheat", preheat, normal)
        .guardedBy(this, "isOperatingModeNotPreheat")
        .on(this, &M::operatingModeChanged, "this::operatingModeChanged(int)");

    // A transition without a target leaves no state, so no entry method runs again. Placed on the
    // region itself, these four work in each of its states.
    m.transition("t_monitorZones", mphu, nullptr)
        .on(m_allZonesMonitorTimer, &QTimer::timeout, "m_allZonesMonitorTimer::timeout()")
        .calls(this, &M::requestAllZonesMonitorInfo, "this->requestAllZonesMonitorInfo()");
    // The reply is worked through before the timer restarts, so the next period counts from here.
    m.transition("t_monitorZonesGood", mphu, nullptr)
        .on(mon, &QModbusPollInfo::pollReplyGood, "m_allZonesMonitorInfo::pollReplyGood()")
        .calls(this, &M::processAllZonesMonitorInfo, "this->processAllZonesMonitorInfo()")
        .calls(m_allZonesMonitorTimer, qOverload<>(&QTimer::start), "m_allZonesMonitorTimer->start()");
    m.transition("t_monitorZonesTO", mphu, nullptr)
        .on(mon, &QModbusPollInfo::pollReplyTimedOut, "m_allZonesMonitorInfo::pollReplyTimedOut()")
        .calls(this, &M::requestAllZonesMonitorInfo, "this->requestAllZonesMonitorInfo()");
    m.transition("t_monitorZonesErr", mphu, nullptr)
        .on(mon, &QModbusPollInfo::pollReplyError, "m_allZonesMonitorInfo::pollReplyError()")
        .calls(m_allZonesMonitorTimer, qOverload<>(&QTimer::start), "m_allZonesMonitorTimer->start()");
}

void MasterIoManager::buildStatusRegion(QState* region)
{
    // The region has a single state that is never left; its transitions just keep the cycle of
    // timer, request and reply going.
    Z5MachineBuilder m(this);
    QState* get = m.state("getIoBoardsStatus", Z5MachineBuilder::QuotedNames, region);
    m.initial(get);
    using M = MasterIoManager;
    QModbusPollInfo* info = m_ioBoardsStatus->info();
    m.transition("t_askIoGenStatus", get, nullptr)
        .on(m_ioBoardsStatusQueryTimer, &QTimer::timeout, "&ioBoardsStatusQueryTimer::timeout()")
        .calls(this, &M::requestIosGenStatus, "this->requestIosGenStatus()");
    // The interval is set before start(), so it already holds for the next query: 1500 ms after a
    // good reply, 6000 ms after a timeout or an error.
    m.transition("t_iosGenStatReq_good", get, nullptr)
        .on(info, &QModbusPollInfo::pollReplyGood, "m_ioBoardsStatusPollInfo::pollReplyGood()")
        .calls(this, &M::processIosGenStatus, "this->processIosGenStatus()")
        .calls(this, &M::normalIntervalIosGenStatus, "this->normalIntervalIosGenStatus()")
        .calls(m_ioBoardsStatusQueryTimer, qOverload<>(&QTimer::start),
               "ioBoardsStatusQueryTimer->start()");
    m.transition("t_iosGenStatReq_to", get, nullptr)
        .on(info, &QModbusPollInfo::pollReplyTimedOut, "m_ioBoardsStatusPollInfo::pollReplyTimedOut()")
        .calls(this, &M::slowIntervalIosGenStatus, "this->slowIntervalIosGenStatus()")
        .calls(m_ioBoardsStatusQueryTimer, qOverload<>(&QTimer::start),
               "ioBoardsStatusQueryTimer->start()");
    m.transition("t_iosGenStatReq_err", get, nullptr)
        .on(info, &QModbusPollInfo::pollReplyError, "m_ioBoardsStatusPollInfo::pollReplyError()")
        .calls(this, &M::slowIntervalIosGenStatus, "this->slowIntervalIosGenStatus()")
        .calls(m_ioBoardsStatusQueryTimer, qOverload<>(&QTimer::start),
               "ioBoardsStatusQueryTimer->start()");
}

void MasterIoManager::buildTargetTempsRegion(QState* region)
{
    // ttIdle collects requests until the pause is over, ttSending writes and waits for the reply.
    // With one write under way at a time, requests that arrive meanwhile are only remembered.
    Z5MachineBuilder m(this);
    QState* idle = m.state("ttIdle", region);
    QState* sending = m.state("ttSending", region);
    m.initial(idle);
    using M = MasterIoManager;
    // The reply to the first block is the one that ends ttSending.
    QModbusPollInfo* info = m_tempSetpoints->info();
    // The pause is passed explicitly because ttIdle_onEntry() may have started this timer with 0,
    // and a plain start() would reuse that and send without collecting.
    m.transition("t_ttsr", idle, nullptr)
        .on(this, &M::ttSendRequestSignal, "this::ttSendRequestSignal()")
        .calls(m_allSetpointsTimer, [this] { m_allSetpointsTimer->start(setpointDebounceMs); },
               "m_allSetpointsTimer->start()");
    m.transition("t_ttsr_tto", idle, sending)
        .on(m_allSetpointsTimer, &QTimer::timeout, "m_allSetpointsTimer::timeout()");
    m.transition("t_ttsrGood", sending, idle)
        .on(info, &QModbusPollInfo::pollReplyGood, "m_tempSetpointsInfo::pollReplyGood()");
    m.transition("t_ttsrTO", sending, idle)
        .on(info, &QModbusPollInfo::pollReplyTimedOut, "m_tempSetpointsInfo::pollReplyTimedOut()")
        .calls(this, &M::retrySetpointsLater, "this->retrySetpointsLater()");
    m.transition("t_ttsrErr", sending, idle)
        .on(info, &QModbusPollInfo::pollReplyError, "m_tempSetpointsInfo::pollReplyError()")
        .calls(this, &M::retrySetpointsLater, "this->retrySetpointsLater()");
    // Stays in ttSending and raises a flag, which ttIdle_onEntry() turns into another write.
    m.transition("t_ttsrPend", sending, nullptr)
        .on(this, &M::ttSendRequestSignal, "this::ttSendRequestSignal()")
        .calls(this, &M::setPendingTTS, "this->setPendingTTS()");
}

// ---- Configuration ----

const CabinetConfiguration& MasterIoManager::cabinetConfig() const
{
    // Under a cabinet manager its configuration wins, and m_ownConfig counts only without one. The
    // parent is asked on each call, so changes in the hub take effect at once.
    if (auto* hub = qobject_cast<CabinetManager*>(parent()))
        return hub->configuration();
    return m_ownConfig;
}

void MasterIoManager::setCabinetConfig(const CabinetConfiguration& config)
{
    m_ownConfig = config;
    // A new configuration may map sensors differently, so the gaps are to be named again.
    m_sensorGapsReported = false;
}

bool MasterIoManager::iAmMaster() const
{
    return cabinetConfig().iAmMaster;
}

int MasterIoManager::traysPerZone() const
{
    // Never below 1, because other methods divide by this value and step their loops by it; a 0
    // would crash or never end.
    return qMax(1, cabinetConfig().traysPerZone);
}

int MasterIoManager::binOf(int zone, int tray) const
{
    // With two trays per zone, zone 2 and tray 1 give bin 5. The result is not checked, so callers
    // pass it through binInfo().
    return zone * traysPerZone() + tray;
}

int MasterIoManager::binsInCabinet() const
{
    // Capped at the length of the bin list, so loops up to this value may use at() without a check
    // of their own.
    return qMin(int(numberOfBins), traysPerZone() * cabinetConfig().numberOfZones);
}

bool MasterIoManager::zoneValid(int zone) const
{
    return zone >= 0 && zone < cabinetConfig().numberOfZones;
}

ZoneManager* MasterIoManager::handledZone(int zoneNumber) const
{
    // Goes by the zone's own number, not its place in the list, as a controller may handle just
    // some of the zones. Null means the zone is not handled here.
    if (!m_zones)
        return nullptr;
    for (ZoneManager* zone : qAsConst(*m_zones)) {
        if (zone && zone->get_zoneNumber() == zoneNumber)
            return zone;
    }
    return nullptr;
}

int MasterIoManager::numberOfNfcReaders() const
{
    const CabinetConfiguration& c = cabinetConfig();
    if (!c.nfcEnabled)
        return 0;
    // Five zones give 10 and one reader, six give 12 and two.
    return 2 * c.numberOfZones > 10 ? 2 : 1;
}

qint64 MasterIoManager::monotonicMs() const
{
    return m_monotonicMs();
}

void MasterIoManager::set_tpsmList(QList<TempProbeStateManager*> list)
{
    // The position in this list is the sensor number, and entries may be null. The gap report
    // covers probes too, so it is due again.
    m_tpsmList = list;
    m_sensorGapsReported = false;
}

BinInfo* MasterIoManager::binInfo(int bin) const
{
    // Null for a number outside the list; callers use this as their range check.
    return (bin >= 0 && bin < m_binInfoList.size()) ? m_binInfoList.at(bin) : nullptr;
}

QList<QObject*> MasterIoManager::get_binInfoList() const
{
    // A new list of the same pointers: the bins still belong to this object and must not be
    // deleted by the receiver.
    QList<QObject*> list;
    for (BinInfo* bin : m_binInfoList)
        list.append(bin);
    return list;
}

// ---- Board status ----

void MasterIoManager::storeIobGenStatus(int board, int& store, int value,
                                        void (MasterIoManager::*changed)(int))
{
    // Repeats are dropped, so a lost board is reported once per loss and not with every poll: the
    // words 0, 2, 2, 0, 2 give two reports.
    if (store == value)
        return;
    store = value;
    // The board's own signal comes in as a member pointer, which lets the five setters share this
    // body. The value is stored before either signal goes out.
    emit(this->*changed)(value);
    emit iobGenStatusChanged(board, value);
}

void MasterIoManager::set_iobGenStatus1(int value)
{
    storeIobGenStatus(1, m_iobGenStatus1, value, &MasterIoManager::iobGenStatus1Changed);
}

void MasterIoManager::set_iobGenStatus2(int value)
{
    storeIobGenStatus(2, m_iobGenStatus2, value, &MasterIoManager::iobGenStatus2Changed);
}

void MasterIoManager::set_iobGenStatus3(int value)
{
    storeIobGenStatus(3, m_iobGenStatus3, value, &MasterIoManager::iobGenStatus3Changed);
}

void MasterIoManager::set_iobGenStatus4(int value)
{
    storeIobGenStatus(4, m_iobGenStatus4, value, &MasterIoManager::iobGenStatus4Changed);
}

void MasterIoManager::set_iobGenStatus5(int value)
{
    storeIobGenStatus(5, m_iobGenStatus5, value, &MasterIoManager::iobGenStatus5Changed);
}

void MasterIoManager::requestIosGenStatus()
{
    m_ioBoardsStatus->read(0);
}

void MasterIoManager::processIosGenStatus()
{
    const int handled = m_zones ? m_zones->size() : 0;
    // One board serves two zones, rounded up: three zones give (3 + 1) / 2 = 2 boards. Words of
    // boards beyond that are ignored, so absent boards raise no errors.
    const int boards = qMin(5, (handled + 1) / 2);
    const QList<quint16>& words = m_ioBoardsStatus->values();
    void (MasterIoManager::*setters[5])(int) = {
        &MasterIoManager::set_iobGenStatus1, &MasterIoManager::set_iobGenStatus2,
        &MasterIoManager::set_iobGenStatus3, &MasterIoManager::set_iobGenStatus4,
        &MasterIoManager::set_iobGenStatus5,
    };
    for (int n = 0; n < boards && n < words.size(); ++n)
        (this->*setters[n])(words.at(n));
}

// Runs later from the event loop and judges the value that came with the signal, so a loss is
// reported even if the board has recovered by then.
void MasterIoManager::processIosGenStatusForError(int board, int value)
{
    if (board < 1 || board > 5) {
        qWarning() << "status of unknown IO board" << board << "ignored";
        return;
    }
    if (value == iobCommLost)
        emit errorInfo(4, 2, board, 0);
}

void MasterIoManager::normalIntervalIosGenStatus()
{
    // Only sets the length; the transition calls start() right after this.
    m_ioBoardsStatusQueryTimer->setInterval(statusPeriodMs);
}

void MasterIoManager::slowIntervalIosGenStatus()
{
    m_ioBoardsStatusQueryTimer->setInterval(statusSlowPeriodMs);
}

bool MasterIoManager::getIoCommErrorDetected() const
{
    // Looks at the stored words, so the answer is as old as the last good status reply.
    for (int status : { m_iobGenStatus1, m_iobGenStatus2, m_iobGenStatus3, m_iobGenStatus4,
                        m_iobGenStatus5 }) {
        if (status == iobCommLost)
            return true;
    }
    return false;
}

// ---- Zone monitor ----

void MasterIoManager::requestAllZonesMonitorInfo()
{
    m_allZonesMonitor->read(0);
}

void MasterIoManager::processAllZonesMonitorInfo()
{
    const QList<quint16>& words = m_allZonesMonitor->values();
    // Entry i describes word i. The cast relies on defineAllZonesRawInfoList() having filled the
    // list with MbHrInfo objects.
    for (int i = 0; i < words.size() && i < m_mbioRawInfoList.size(); ++i)
        static_cast<MbHrInfo*>(m_mbioRawInfoList.at(i))->set_value(words.at(i));

    // value() gives 0 for an empty list, where at() would fail. The mode is what moves the mode
    // region on from mphuModeUnknown.
    set_operatingMode(words.value(0));
    const CabinetConfiguration& c = cabinetConfig();
    // A bin without a sensor keeps its value; reportSensorGapsOnce() has named it.
    for (int b = 0; b < binsInCabinet(); ++b) {
        // Word 0 is the mode, so channel 4 is in word 5. A channel of -1 would give word 0, which
        // the test below refuses, so the mode is never taken for a temperature.
        const int word = 1 + c.sensorChannel(c.binSensor(b));
        if (word >= 1 && word < words.size())
            m_binInfoList.at(b)->set_actualTemp(words.at(word));
    }
    // Comes after the loop, since a zone's value may be averaged from two bins and both must be
    // from the same reply.
    updateZonesFromBinInfoList();
    if (c.hasMirrorDisplay || c.hasSecondaryDisplay)
        relayZoneMonitor();
    logZoneData();
}

void MasterIoManager::relayZoneMonitor()
{
    if (!m_can)
        return;
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    // The byte order is part of the message format and must match what the peer reads.
    out.setByteOrder(QDataStream::BigEndian);
    // The mode comes first, then every bin in order, including those this cabinet does not use, so
    // the position alone tells the bin: bin 3 is at byte 2 + 2 * 3 = 8.
    out << qint16(m_operatingMode);
    for (BinInfo* bin : qAsConst(m_binInfoList))
        out << qint16(bin->get_actualTemp());
    enqueuePeerMulti(CanbusManager::JEX_MULTI_ZONEMONITORINFO, payload);
}

// A line now and then, so that a run can be followed in the log.
void MasterIoManager::logZoneData()
{
    // The counter is tested before it goes up, so the first reply is logged, then the 11th, the
    // 21st and so on.
    if (m_monitorRepliesLogged++ % monitorLogEvery != 0)
        return;
    QStringList actual;
    QStringList target;
    for (int b = 0; b < binsInCabinet(); ++b) {
        actual << QString::number(m_binInfoList.at(b)->get_actualTemp());
        target << QString::number(m_binInfoList.at(b)->get_targetTemp());
    }
    int preheating = 0;
    if (m_trays) {
        // Adds 1 for a tray that is preheating and 0 for any other or a null entry.
        for (TrayBarSc* tray : qAsConst(*m_trays))
            preheating += tray && tray->get_trayState() == TrayBarSc::TRAY_STATE_PREHEATING;
    }
    qDebug().noquote() << QStringLiteral("zone data: mode %1 actual %2 target %3 trays preheating %4")
                              .arg(m_operatingMode)
                              .arg(actual.join(QLatin1Char(',')), target.join(QLatin1Char(',')))
                              .arg(preheating);
}

void MasterIoManager::updateZonesFromBinInfoList()
{
    reportSensorGapsOnce();
    const CabinetConfiguration& c = cabinetConfig();
    const int trays = traysPerZone();
    // Probe p is sensor p, the channel in entry p of the monitor list, read through a bin
    // that shows it (bin p itself in zones of two trays), so that peer displays, which
    // get bins only, judge it alike.
    for (int p = 0; p < m_tpsmList.size(); ++p) {
        BinInfo* bin = binInfo(c.sensorBin(p));
        if (bin && m_tpsmList.at(p))
            m_tpsmList.at(p)->set_tpvalue(bin->get_actualTemp());
    }

    const int handling = c.tempHandling;
    // a is the first bin of each zone; the condition keeps out a last zone whose trays would run
    // past the bin list.
    for (int a = 0; a + trays <= numberOfBins; a += trays) {
        ZoneManager* zone = handledZone(a / trays);
        // Zones are updated for handling 0, one shared value, and 1, a value per tray. Any other
        // handling leaves them as they are.
        if (!zone || (handling != 0 && handling != 1))
            continue;
        int averaged = m_binInfoList.at(a)->get_actualTemp();
        // The shared value comes from the first two bins and goes to every tray of the zone: 150
        // and 160 show as 155 throughout. A zone of one tray keeps its own reading.
        if (handling == 0 && trays > 1)
            recalcZoneTemp(averaged, m_binInfoList.at(a + 1)->get_actualTemp(), &averaged);
        for (int t = 0; t < trays; ++t) {
            const int temp = handling == 1 ? m_binInfoList.at(a + t)->get_actualTemp() : averaged;
            zone->set_actualTempN(a / trays, t, temp);
        }
    }

    // Probes come in pairs, i and i + 1 belonging to zone i / 2; a last probe without a partner is
    // left out.
    for (int i = 0; i + 1 < m_tpsmList.size(); i += 2) {
        auto stateBits = [this](int probe, uint shorted, uint open) {
            const int state = m_tpsmList.at(probe) ? m_tpsmList.at(probe)->get_tps() : 0;
            return (state == TempProbeStateManager::TPS_SHORTED_ERROR ? shorted : 0u)
                | (state == TempProbeStateManager::TPS_OPEN_ERROR ? open : 0u);
        };
        if (ZoneManager* zone = handledZone(i / 2))
            zone->set_tpStatus(stateBits(i, 1, 2) | stateBits(i + 1, 4, 8));
    }
}

// Said once, at the start of the primary's machine or, on a peer display, with the first
// readings: a bin without a sensor would otherwise be named in every monitor reply.
void MasterIoManager::reportSensorGapsOnce()
{
    if (m_sensorGapsReported)
        return;
    m_sensorGapsReported = true;
    const CabinetConfiguration& c = cabinetConfig();
    auto hasChannel = [&c](int sensor) {
        const int channel = c.sensorChannel(sensor);
        // The monitor has one mode word, so its 20 temperature channels are 0 to 19.
        return channel >= 0 && channel < monitorWords - 1;
    };
    for (int b = 0; b < binsInCabinet(); ++b) {
        if (!hasChannel(c.binSensor(b)))
            qWarning() << "bin" << b << "of zone" << b / traysPerZone()
                       << "has no temperature sensor in the channel lists";
    }
    for (int p = 0; p < m_tpsmList.size(); ++p) {
        const int bin = c.sensorBin(p);
        if (!hasChannel(p) || bin < 0 || bin >= numberOfBins)
            qWarning() << "probe" << p << "has no monitor channel";
    }
}

bool MasterIoManager::recalcZoneTemp(int tempA, int tempB, int* calculatedTemp)
{
    // Both limits count as valid, so 326 is still a temperature and 327 is not.
    const bool aValid = tempA >= -validTempLimit && tempA <= validTempLimit;
    const bool bValid = tempB >= -validTempLimit && tempB <= validTempLimit;
    // The mean stands when both readings are valid or neither is; otherwise the valid one is used
    // alone. 150 and 161 give 155, as the division drops the half, while 150 and 999 give 150.
    int out = (tempA + tempB) / 2;
    if (aValid && !bValid)
        out = tempA;
    else if (bValid && !aValid)
        out = tempB;
    // The result goes out through the pointer, which may be null; the return value is true in
    // every case.
    if (calculatedTemp)
        *calculatedTemp = out;
    return true;
}

void MasterIoManager::set_zoneActualTempN(int zone, int index, int temperature)
{
    if (ZoneManager* z = handledZone(zone))
        z->set_actualTempN(zone, index, temperature);
}

void MasterIoManager::setBinInfoListItem(int n, int value)
{
    // Stores a single reading. Probes and zones take it over when updateZonesFromBinInfoList()
    // next runs.
    BinInfo* bin = binInfo(n);
    if (!bin) {
        qWarning() << "temperature for bin" << n << "ignored";
        return;
    }
    bin->set_actualTemp(value);
}

// ---- Set points ----

void MasterIoManager::updateBinInfoTargetsForZone()
{
    auto* zone = qobject_cast<ZoneManager*>(sender());
    if (!zone)
        return;
    const int z = zone->get_zoneNumber();
    const QList<int> targets = zone->get_targetTempsList();
    // The empty test protects targets.at(0) below, and the zone test keeps binOf() from pointing
    // at bins of no zone.
    if (targets.isEmpty() || !zoneValid(z)) {
        qWarning() << "targets of zone" << z << "ignored";
        return;
    }
    const bool individual = cabinetConfig().tempHandling == 1;
    for (int t = 0; t < traysPerZone(); ++t) {
        BinInfo* bin = binInfo(binOf(z, t));
        if (!bin)
            continue;
        // With individual handling, a tray beyond the end of the list takes the first target: 150
        // and 160 for three trays give 150, 160, 150. With shared handling all three get 150.
        const int target = (individual && t < targets.size()) ? targets.at(t) : targets.at(0);
        // The setter keeps quiet about an unchanged value, so the signal is forced then. Either
        // way each bin sends its number and target once.
        if (bin->get_targetTemp() == target)
            bin->forceTargetTempChangedSignal();
        else
            bin->set_targetTemp(target);
    }
    // One request after all trays are set; the state machine does the waiting and writing.
    if (iAmMaster())
        emit ttSendRequestSignal();
}

void MasterIoManager::setBinTargetTemp(int bin, int value)
{
    BinInfo* info = binInfo(bin);
    if (!info) {
        qWarning() << "set point for bin" << bin << "ignored";
        return;
    }
    info->set_targetTemp(value);
    // Requested even if the value was unchanged, so setting the same target again still sends it
    // to the board.
    if (iAmMaster())
        emit ttSendRequestSignal();
}

void MasterIoManager::putSetpoint(int channel, int value)
{
    if (channel < 0 || channel >= 2 * blockSize) {
        qWarning() << "set point channel" << channel << "does not exist";
        return;
    }
    // Channel 13 is entry 3 of the second block. This changes the word list only; nothing goes out
    // until a block is written.
    SinglePoll* block = channel < blockSize ? m_tempSetpoints : m_tempSetpoints2;
    block->values()[channel % blockSize] = static_cast<quint16>(value);
}

void MasterIoManager::writeSetpointBlocks(quint8 retries)
{
    m_tempSetpoints->write(retries);
    m_tempSetpoints2->write(retries);
}

void MasterIoManager::sendAllSetpointsRequest()
{
    if (!iAmMaster())
        return;
    const CabinetConfiguration& c = cabinetConfig();
    const int trays = traysPerZone();
    for (int z = 0; z < c.numberOfZones; ++z) {
        // The map gives the zone's place on the boards. A zone without one is skipped, and its
        // words in the block keep what they held.
        const int m = CabinetConfiguration::channelAt(c.zoneChannelMap, z);
        if (m < 0)
            continue;
        if (c.tempHandling == 1) {
            for (int t = 0; t < trays; ++t) {
                // With individual handling a zone takes one channel per tray: place 2 with two
                // trays uses channels 4 and 5. With shared handling it uses channel 2 alone,
                // filled from its first bin.
                if (BinInfo* bin = binInfo(binOf(z, t)))
                    putSetpoint(t + trays * m, bin->get_targetTemp());
            }
        } else if (BinInfo* bin = binInfo(binOf(z, 0))) {
            putSetpoint(m, bin->get_targetTemp());
        }
    }
    // Both blocks go out each time, whichever of them changed.
    writeSetpointBlocks(2);
}

void MasterIoManager::sendAllBinsSetpoints()
{
    const CabinetConfiguration& c = cabinetConfig();
    const int trays = traysPerZone();
    for (int z = 0; z < c.numberOfZones; ++z) {
        // Uses the set point map, not the zone map of sendAllSetpointsRequest(), so the same zone
        // may land on another channel.
        const int m = CabinetConfiguration::channelAt(c.zoneSetpointChannelMap, z);
        BinInfo* first = binInfo(binOf(z, 0));
        if (m < 0 || !first)
            continue;
        if (c.tempHandling == 1) {
            for (int t = 0; t < trays; ++t) {
                if (BinInfo* bin = binInfo(binOf(z, t)))
                    putSetpoint(t + trays * m, bin->get_targetTemp());
            }
        } else {
            // A shared set point is the mean of the first two bins, so 150 and 160 are sent as
            // 155. With one tray the bin is paired with itself and its value stays.
            BinInfo* second = trays > 1 ? binInfo(binOf(z, 1)) : first;
            putSetpoint(m, (first->get_targetTemp() + second->get_targetTemp()) / 2);
        }
    }
    m_tempSetpoints->write(1);
    // With individual set points and fewer than 10 trays, such as four zones of two, the second
    // write is left out.
    if (c.tempHandling != 1 || trays * c.numberOfZones >= 10)
        m_tempSetpoints2->write(1);
}

void MasterIoManager::setPendingTTS()
{
    // Read by ttIdle_onEntry() and cleared when ttIdle is left.
    set_pendingTTSF(true);
}

// Just raises a flag, because it runs between leaving ttSending and entering ttIdle; the entry
// that follows starts the timer.
void MasterIoManager::retrySetpointsLater()
{
    // A heater operation's own values go again their own way (setpointWriteEnded).
    if (!heaterValuesPending(0))
        m_setpointRetry = true;
}

void MasterIoManager::slaveEmitBinsTargetTemp()
{
    // Bins from 10 up are announced again without any change, and on this one display type alone.
    if (m_orientationId != CabinetManager::UIID_5x4_SECOND)
        return;
    for (int b = 10; b < numberOfBins; ++b)
        emit binTargetTempChanged(b, m_binInfoList.at(b)->get_targetTemp());
}

// ---- Fans ----

void MasterIoManager::sendAllFanTargetsRequest()
{
    const CabinetConfiguration& c = cabinetConfig();
    if (m_zones) {
        for (ZoneManager* zone : qAsConst(*m_zones)) {
            const QList<int> fans = zone ? zone->get_targetFansList() : QList<int>();
            const int z = zone ? zone->get_zoneNumber() : -1;
            const int channel = CabinetConfiguration::channelAt(c.zoneChannelMap, z);
            // A null entry has an empty list and is skipped here as well, as is a zone whose
            // channel lies outside the fan block.
            if (fans.isEmpty() || channel < 0 || channel >= blockSize)
                continue;
            // A zone has one fan speed, the first in its list, which is also noted in each of its
            // bins.
            m_fanSpeedTargets->values()[channel] = static_cast<quint16>(fans.at(0));
            for (int t = 0; t < traysPerZone(); ++t) {
                if (BinInfo* bin = binInfo(binOf(z, t)))
                    bin->set_targetFanSpeed(fans.at(0));
            }
        }
    }
    // Other controllers still update their bins above, so their displays show the targets, but
    // they leave the bus alone.
    if (iAmMaster())
        m_fanSpeedTargets->write(1);
}

void MasterIoManager::sendAllBinsFanSpeed()
{
    const CabinetConfiguration& c = cabinetConfig();
    for (int z = 0; z < c.numberOfZones; ++z) {
        const int channel = CabinetConfiguration::channelAt(c.zoneChannelMap, z);
        BinInfo* bin = binInfo(binOf(z, 0));
        // Takes the speed from the zone's first bin instead of the zone's own list, so a speed set
        // directly on the bins is what goes out.
        if (channel >= 0 && channel < blockSize && bin)
            m_fanSpeedTargets->values()[channel] = static_cast<quint16>(bin->get_targetFanSpeed());
    }
    if (iAmMaster())
        m_fanSpeedTargets->write(1);
}

void MasterIoManager::requestFanSpeedActualInfo()
{
    m_fanActuals->read(0);
}

void MasterIoManager::processFanSpeedActualInfo()
{
    const CabinetConfiguration& c = cabinetConfig();
    const QList<quint16>& words = m_fanActuals->values();
    // One fan word covers a whole zone, so each of its trays gets the same actual speed.
    for (int z = 0; z < c.zoneChannelMap.size(); ++z) {
        const int channel = c.zoneChannelMap.at(z);
        for (int t = 0; t < traysPerZone(); ++t) {
            BinInfo* bin = binInfo(binOf(z, t));
            if (!bin || channel < 0 || channel >= words.size()) {
                qDebug() << "processFanSpeedActualInfo() ERROR: index out of range!";
                continue;
            }
            bin->set_actualFanSpeed(words.at(channel));
        }
    }
}

// ---- Operating mode ----

void MasterIoManager::requestExitPreheat()
{
    // This only asks: the state changes to normal once a monitor reply shows that the board has
    // left preheat.
    m_operatingModeCmd->values()[0] = PHU_MODE_ACTIVE_HEATING;
    m_operatingModeCmd->write(1);
}

bool MasterIoManager::isOperatingModePreheat()
{
    return m_operatingMode == PHU_MODE_PREHEAT;
}

bool MasterIoManager::isOperatingModeActiveHeat()
{
    return m_operatingMode == PHU_MODE_ACTIVE_HEATING;
}

bool MasterIoManager::isOperatingModeNotPreheat()
{
    // Any mode other than preheat ends the preheat state, while mphuModeUnknown is left for normal
    // only on active heating.
    return m_operatingMode != PHU_MODE_PREHEAT;
}

void MasterIoManager::reportIoSysCfgSetTimeout()
{
    emit errorInfo(1, 1, 0, 0);
    emit invokeSimpleDialog(tr("I/O Configuration set timed out"), true);
}

void MasterIoManager::reportIoSysCfgSetError()
{
    emit errorInfo(1, 2, 0, 0);
    emit invokeSimpleDialog(tr("I/O Configuration set error"), true);
}

void MasterIoManager::startAllZonesMonitorTimer()
{
    // From here on the timer repeats, so requests continue even if no reply comes. A good reply or
    // an error restarts the period.
    m_allZonesMonitorTimer->setSingleShot(false);
    m_allZonesMonitorTimer->start(m_monitorPeriodMs);
}

void MasterIoManager::emitPreheatEvent()
{
    // Called through a timer 3000 ms after mphuModeNormal is entered. The argument is the time in
    // seconds since the epoch, as text.
    emit systemEnteredPreheat(QString::number(HoldClock::currentSecsSinceEpoch()));
}

// ---- Ambient over-temperature ----

void MasterIoManager::requestAmbienTemperatureInfo()
{
    m_ambientTemperatureInfo->read(0);
}

void MasterIoManager::processAmbientTempertureInfo()
{
    int hottest = 0;
    // The highest of the sensors decides. Starting from 0, an empty list counts as cool.
    for (quint16 v : qAsConst(m_ambientTemperatureInfo->values()))
        hottest = qMax(hottest, int(v));
    set_ambientTemperature(hottest);
    // One reading at or below the limit starts the count afresh, so the heat must be unbroken: 160
    // resets it, 161 counts down.
    if (hottest <= ambientLimit) {
        m_ambientOverTempPollsLeft = ambientPollsBeforeAlarm;
        return;
    }
    // The count stays at 0 while the heat lasts, so once the latch and the hour are out of the
    // way, the next hot reading raises the alarm.
    if (m_ambientOverTempPollsLeft > 0)
        --m_ambientOverTempPollsLeft;
    // A negative time means no reset has happened yet, so the first alarm has no hour to wait.
    // Later the hour runs from the reset, not from the alarm.
    const bool holdOffOver =
        m_ambientAlarmResetMs < 0 || monotonicMs() - m_ambientAlarmResetMs > ambientHoldOffMs;
    if (m_ambientAlarmLatched || m_ambientOverTempPollsLeft > 0 || !holdOffOver)
        return;
    // Latched until resetAmbientTempAlarm(), so further hot readings do not repeat it. The alarm
    // goes out before the error report, which puts turning the heaters off first.
    m_ambientAlarmLatched = true;
    qWarning() << "cabinet over temperature:" << hottest;
    emit ambientTemperatureAlarm();
    emit errorInfo(2, 6, 0, 0);
}

void MasterIoManager::resetAmbientTempAlarm()
{
    // Releases the latch but leaves the countdown alone: if the cabinet is still hot, the alarm
    // returns after the hour without another 900 readings.
    m_ambientAlarmLatched = false;
    m_ambientAlarmResetMs = monotonicMs();
}

void MasterIoManager::invokeSimpleDialogSignalEmiter(QString msg, bool showClose)
{
    emit invokeSimpleDialog(msg, showClose);
}

// ---- States ----

void MasterIoManager::s1_onEntry()
{
    if (!iAmMaster())
        return;
    reportSensorGapsOnce();
    // The periodic polls of the primary; the other controllers never start the machine.
    m_ambientTemperatureTimer->start();
    // This starts just the first round; after that the replies restart the timer. Without fans
    // there is nothing to ask.
    if (cabinetConfig().hasFan)
        m_fanActualsTimer->start();
}

void MasterIoManager::s1_onExit() {}
void MasterIoManager::mphu_onEntry() {}
void MasterIoManager::mphu_onExit() {}

void MasterIoManager::mphuSetSystemConfig_onEntry()
{
    // The state is left by the outcome of this write, so it has to be sent on entry. 255 stands in
    // when no configuration value was set.
    m_ioSysConfig->values()[0] = static_cast<quint16>(m_iosyscfg < 0 ? 255 : m_iosyscfg);
    m_ioSysConfig->write(5);
}

void MasterIoManager::mphuSetSystemConfig_onExit() {}

void MasterIoManager::mphuModeUnknown_onEntry()
{
    // The monitor starts only after the configuration write has ended, and its replies bring the
    // mode without which this state could not be left.
    startAllZonesMonitorTimer();
}

void MasterIoManager::mphuModeUnknown_onExit() {}

void MasterIoManager::mphuModePreheat_onEntry()
{
    requestExitPreheat();
}

void MasterIoManager::mphuModePreheat_onExit() {}

void MasterIoManager::mphuModeNormal_onEntry()
{
    // Replaces the timer of an earlier entry, so that two of them cannot both announce the event.
    delete m_preheatEventTimer;
    m_preheatEventTimer = new QTimer(this);
    m_preheatEventTimer->setObjectName(QStringLiteral("m_preheatEventTimer"));
    m_preheatEventTimer->setSingleShot(true);
    connect(m_preheatEventTimer, &QTimer::timeout, this, &MasterIoManager::emitPreheatEvent);
    m_preheatEventTimer->start(preheatEventDelayMs);
}

void MasterIoManager::mphuModeNormal_onExit() {}
void MasterIoManager::ioBoardsStatus_onEntry() {}
void MasterIoManager::ioBoardsStatus_onExit() {}

void MasterIoManager::getIoBoardsStatus_onEntry()
{
    // The first query comes 1500 ms after entry; from then on each outcome starts the timer for
    // the next.
    m_ioBoardsStatusQueryTimer->start(statusPeriodMs);
}

void MasterIoManager::getIoBoardsStatus_onExit() {}
void MasterIoManager::targetTemps_onEntry() {}
void MasterIoManager::targetTemps_onExit() {}

void MasterIoManager::ttIdle_onEntry()
{
    // A request that came during the write goes out at once, though still by way of the timer,
    // since its timeout is what leads to ttSending. It comes before a retry, as one write carries
    // all set points anyway.
    if (m_pendingTTSF) {
        m_allSetpointsTimer->start(0);
    } else if (m_setpointRetry) {
        // A write that failed goes again after the usual pause, until the board takes it.
        m_allSetpointsTimer->start(setpointDebounceMs);
    }
    // The timer now carries the retry; a flag left standing would cause another write after the
    // next good one.
    m_setpointRetry = false;
}

void MasterIoManager::ttIdle_onExit()
{
    // The write about to start picks up every target set so far, so older requests are settled. A
    // later one raises the flag again during ttSending.
    set_pendingTTSF(false);
}

void MasterIoManager::ttSending_onEntry()
{
    // The targets are read from the bins now and not when they were requested, so after a burst
    // the latest values are sent.
    sendAllSetpointsRequest();
}

void MasterIoManager::ttSending_onExit() {}
