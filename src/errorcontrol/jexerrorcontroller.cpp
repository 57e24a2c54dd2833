// Construction, the state machine and the poll of the IO board's error registers.
#include "jexerrorcontroller.h"

#include "errorrecord.h"
#include "qmodbuspollinfo.h"
#include "singlepoll.h"
#include "synccoalescer.h"
#include "z5machinebuilder.h"

#include <QDebug>
#include <QTimer>
#include <QVariant>

#include <algorithm>

namespace {
// Reads the IO board's error registers over Modbus in an endless cycle and turns changes in them
// into coded errors. The state machine drives it: a single-shot timer expires, a read is
// requested, and the good reply, time-out or error that follows starts the timer again, so reads
// never overlap. A good reply is compared word by word with the snapshots of the previous one, and
// a new fault goes to errorCodesDataProcess, which logs and announces it. The snapshots are what
// keeps a lasting fault from being logged on each poll.
const int pollIntervalMs = 1500;
const quint8 ioBoardNode = 1;
// Thermocouple status words 34..53, reference words 54..58, cold-junction words 59..63.
const quint16 firstErrorRegister = 34;
// 20 thermocouple, 5 reference and 5 cold-junction words, read in one request: 34 + 30 - 1 = 63 is
// the last register.
const int errorRegisters = 30;
// An index into the reply, not a register address: 34 + 20 = register 54.
const int firstReferenceValue = 20;
const int firstColdJunctionValue = 25;
const int thermocouplesPerZone = 2;
} // namespace

JexErrorController::JexErrorController(QModbusMaster* master, QObject* parent)
    : Z5StateMachine(parent)
    , m_currentError(new ErrorRecord(this))
    , m_errorsMbInfo(new SinglePoll(master, QStringLiteral("errorsMbInfo"), errorRegisters,
                                    ioBoardNode, firstErrorRegister, false, this))
    , m_errorMonitorTimer(new QTimer(this))
    , m_logSync(new SyncCoalescer(this))
{
    m_errorInfoModel = new ErrorInfoModel(this);
    m_errorMonitorTimer->setObjectName(QStringLiteral("errorMonitor timer"));
    // Single shot, because the pause must begin when a reply has ended, not when the read was
    // sent.
    m_errorMonitorTimer->setSingleShot(true);
    m_errorMonitorTimer->setInterval(pollIntervalMs);
    // Needs the poll and the timer to exist already, since the transitions connect to their
    // signals.
    buildMachine();
    createDefinitionsList();
}

JexErrorController::~JexErrorController()
{
    // parseLogLine creates these records without a parent, so no QObject parent deletes them.
    qDeleteAll(m_errorsLogList);
}

void JexErrorController::setPollIntervalMs(int ms)
{
    m_errorMonitorTimer->setInterval(ms);
}

void JexErrorController::buildMachine()
{
    Z5MachineBuilder m(this, this, Z5MachineBuilder::QuotedNames);
    QState* initialization = m.state("initializationState");
    QState* enabled = m.state("enabledState");
    QState* idle = m.state("idleState", enabled);
    m.initial(initialization);
    m.initial(idle);

    using E = JexErrorController;
    QModbusPollInfo* info = m_errorsMbInfo->info();
    QTimer* timer = m_errorMonitorTimer;
    m.transition("t_init_done", initialization, enabled)
        .on(this, &E::initializationDone, "this::initializationDone()");
    m.transition("t_askForErrors", enabled, nullptr)
        .on(timer, &QTimer::timeout, "errorMonitorTimer::timeout()")
        .calls(this, &E::requestErrorsMbInfo, "this->requestErrorsMbInfo()");
    m.transition("t_errorsMbInfo_good", enabled, nullptr)
        .on(info, &QModbusPollInfo::pollReplyGood, "m_errorsMbInfo::pollReplyGood()")
        .calls(this, &E::processErrorMbInfo, "this->processErrorMbInfo()")
        .calls(timer, qOverload<>(&QTimer::start), "errorMonitorTimer->start()");
    // Failed reads only restart the pause; the snapshots stay, so a fault that outlasts a link
    // loss is not raised twice.
    m.transition("t_errorsMbInfo_to", enabled, nullptr)
        .on(info, &QModbusPollInfo::pollReplyTimedOut, "m_errorsMbInfo::pollReplyTimedOut()")
        .calls(timer, qOverload<>(&QTimer::start), "errorMonitorTimer->start()");
    m.transition("t_errorsMbInfo_err", enabled, nullptr)
        .on(info, &QModbusPollInfo::pollReplyError, "m_errorsMbInfo::pollReplyError()")
        .calls(timer, qOverload<>(&QTimer::start), "errorMonitorTimer->start()");
}

// ---- States ----

void JexErrorController::initializationState_onEntry()
{
    emit initializationDone();
}

void JexErrorController::initializationState_onExit()
{
}

void JexErrorController::enabledState_onEntry()
{
    // From 0, a thermocouple fault still present at the first poll counts as a change and is
    // raised again.
    m_tcSnapshots.fill(0);
    // Quietly: the link flag is written again by the hub on the master's next change.
    m_sibLinkBroken = false;
    m_errorMonitorTimer->start();
}

void JexErrorController::enabledState_onExit()
{
    m_errorMonitorTimer->stop();
}

void JexErrorController::idleState_onEntry()
{
    // Restarts the timer that enabledState_onEntry has just started; it is the same timer, so one
    // timeout follows, not two.
    m_errorMonitorTimer->start();
}

void JexErrorController::idleState_onExit()
{
}

// ---- Error-register poll ----

void JexErrorController::requestErrorsMbInfo()
{
    // No retries: the next read follows anyway. A refused request comes back as a
    // time-out, so the timer is always started again.
    m_errorsMbInfo->read(0);
}

void JexErrorController::processErrorMbInfo()
{
    const QList<quint16>& values = m_errorsMbInfo->values();
    // A short reply is dropped whole, which also keeps the at() calls below within the list.
    if (values.size() < errorRegisters)
        return;
    const int examined = examinedThermocouples();
    for (int n = 0; n < examined; ++n)
        processThermocouple(n, values.at(n));
    processFaultWords(firstReferenceValue, m_refSnapshots, 4);
    processFaultWords(firstColdJunctionValue, m_coldJunctionSnapshots, 5);
}

int JexErrorController::examinedThermocouples() const
{
    // Without a parent or the property this gives 0 and no thermocouple is examined. 3 zones give
    // 6; 12 zones give 24, cut to 20, the size of m_tcSnapshots.
    const int zones = parent() ? parent()->property("numberOfZones").toInt() : 0;
    return std::clamp(zones * thermocouplesPerZone, 0, thermocouples);
}

void JexErrorController::processThermocouple(int n, quint16 word)
{
    const quint16 before = m_tcSnapshots[n];
    const quint16 low = word & 0xFF;
    const quint16 high = word >> 8;
    if (low != (before & 0xFF)) {
        m_tcSnapshots[n] = quint16((m_tcSnapshots[n] & 0xFF00) | low);
        // Sent for a return to 0 too, so receivers also learn that the fault has gone.
        emit zoneErrorStatusTcUpdate(quint16(n), low);
        if (low == THERMOCOUPLE_SHORT_ERROR) {
            errorCodesDataProcess(2, 0, n, 0);
            qDebug().noquote() << "TC Short Error. TC = " + QString::number(n);
        } else if (low == THERMOCOUPLE_OPEN_ERROR) {
            errorCodesDataProcess(2, 1, n, 0);
            qDebug().noquote() << "TC Open Error. TC = " + QString::number(n);
        }
    }
    if (high != (before >> 8)) {
        m_tcSnapshots[n] = quint16((high << 8) | (m_tcSnapshots[n] & 0xFF));
        if (high == HEATER_LOW_TEMP_ERROR)
            errorCodesDataProcess(2, 2, n, 0);
        else if (high == HEATER_HIGH_TEMP_ERROR)
            errorCodesDataProcess(2, 3, n, 0);
    }
}

// Reference or cold-junction words: any value but 0 is a fault, raised when it changes.
void JexErrorController::processFaultWords(int firstValue,
                                           std::array<quint16, referenceWords>& snapshots,
                                           int subCode1)
{
    const QList<quint16>& values = m_errorsMbInfo->values();
    for (int k = 0; k < referenceWords; ++k) {
        const quint16 word = values.at(firstValue + k);
        if (word == snapshots[k])
            continue;
        // Stored for 0 as well, so a fault that clears and returns is raised again: 0, 3, 3, 0, 3
        // gives two errors.
        snapshots[k] = word;
        if (word != 0)
            errorCodesDataProcess(2, subCode1, k, 0);
    }
}
