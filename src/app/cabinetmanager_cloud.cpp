// The hub's side of the cloud link: the performance-data timer and samples, the hold-stop
// relay of the trays, the CAN pass-through slots and the connections that carry the
// managers' events to the bus and, on the primary, to the cloud formatter.
#include "cabinetmanager.h"

#include "configurationmanager.h"
#include "daypartmanager.h"
#include "holdclock.h"
#include "jexdbusadapter.h"
#include "jexerrorcontroller.h"
#include "jexkivo.h"
#include "jexnetwork.h"
#include "masteriomanager.h"
#include "menumanager.h"
#include "nfcmanager.h"
#include "timerperiod.h"
#include "translator.h"
#include "traybarsc.h"

#include <QDataStream>
#include <QTimer>

// Primary only, once the settings are loaded; the cloud formatter's tick is connected
// later with its other slots.
void CabinetManager::createPerformanceDataTimer()
{
    // Owned by the hub through the QObject parent. wireCloudFormatter connects to this timer's
    // timeout, so it has to be created before that runs; setPerformanceDataInterval does nothing
    // as long as the pointer is null.
    m_performanceDataTimer = new QTimer(this);
    m_performanceDataTimer->setObjectName(QStringLiteral("performanceDataTimer"));
    m_performanceDataTimer->setSingleShot(false);
    const int seconds = m_configManager->get_performanceDataInterval();
    m_performanceDataTimer->setInterval(timerIntervalMs(seconds));
    connect(m_performanceDataTimer, &QTimer::timeout, this, &CabinetManager::performanceData,
            Qt::QueuedConnection);
    // While the cabinet runs, a changed setting reaches the timer this way, so a new interval
    // takes effect without a restart.
    connect(m_configManager, &ConfigurationManager::performanceDataIntervalChanged, this,
            &CabinetManager::setPerformanceDataInterval, Qt::QueuedConnection);
    // A QTimer with interval 0 fires on every pass of the event loop, so zero or less means "no
    // samples": the timer exists but stays stopped until a setting of 1 or more arrives.
    if (seconds > 0)
        m_performanceDataTimer->start();
}

// Restarts the sampling period from the moment of the change. Going from 60 to 0 stops the
// samples; a later 30 starts them again, the first one a full new period afterwards.
void CabinetManager::setPerformanceDataInterval(int value)
{
    if (!m_iAmMaster || !m_performanceDataTimer)
        return;
    m_performanceDataTimer->stop();
    m_performanceDataTimer->setInterval(timerIntervalMs(value));
    if (value >= 1)
        m_performanceDataTimer->start();
}

void CabinetManager::performanceData()
{
    // One signal per tray, all from a single tick. The time is read anew for each tray, so samples
    // of the same tick can differ by a second when the clock turns over in between.
    for (TrayBarSc* tray : qAsConst(m_trays)) {
        if (!tray)
            continue;
        emit performanceDataSignal(QString::number(HoldClock::currentSecsSinceEpoch()),
                                   tray->get_binNumber(), tray->get_holdTemperature(),
                                   tray->get_actualTemperature(), QString());
    }
}

// Of the signal's arguments only the method is used; bin, pan and remaining time are read from the
// tray itself. That makes the slot depend on sender(): called as a plain function it has no sender
// and returns without reporting.
void CabinetManager::emitHoldStoppedEvent(QString, QString, QString, int, QString method, int)
{
    const auto* tray = qobject_cast<TrayBarSc*>(sender());
    if (!tray)
        return;
    // The bus field is one byte, so only the low eight bits of the bin number go out: 5 stays 5,
    // 256 would become 0 and -1 would become 255.
    sendHoldStoppedEventToDbus(quint8(tray->get_binNumber() & 0xff), tray->get_panId(), method,
                               tray->get_remainingTime());
}

// Puts this controller's orientation id in front of the frame. passDbus2Can compares that same id,
// which is how a controller recognises its own frames on the bus.
void CabinetManager::passCan2Dbus(uint id, QByteArray data)
{
    emit sendCan2Dbus(m_orientationId, id, data);
}

void CabinetManager::passDbus2Can(int node, uint id, QByteArray data)
{
    // A frame carrying this controller's own id is dropped; passing it on would hand back what
    // passCan2Dbus had just sent out.
    if (node == m_orientationId)
        return;
    QByteArray record;
    QDataStream out(&record, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    // The id takes the first four bytes, highest first: 0x123 becomes 00 00 01 23.
    out << quint32(id);
    // The record is always 12 bytes, four of id and eight of data. Three data bytes are followed
    // by five zeros, and anything past the eighth is cut; the original length is not passed on.
    // The bytes are appended behind the stream's back, so its position stays at 4: writing through
    // it after this loop would overwrite the data.
    for (int i = 0; i < 8; ++i)
        record.append(i < data.size() ? data.at(i) : char(0));
    emit dbusCanRcvd(record);
}

// The typed bus signals and the power-on relay, on every controller.
void CabinetManager::wireCloudRelays()
{
    const auto q = Qt::QueuedConnection;
    connect(m_dbusAdapter, &JexDbusAdapter::screenShotRequested, this, &CabinetManager::screenShot);
    if (m_uiRole == 1) {
        for (TrayBarSc* tray : qAsConst(m_trays))
            connect(tray, &TrayBarSc::exitPreheat, m_dbusAdapter,
                    qOverload<>(&JexDbusAdapter::processZoneExitPreheatSignal), q);
    }
    connect(m_masterIoManager, &MasterIoManager::systemEnteredPreheat, m_dbusAdapter,
            &JexDbusAdapter::event_preheatStart, q);
    connect(m_menuManager, &MenuManager::notifyMenuUpdated, m_dbusAdapter,
            &JexDbusAdapter::event_menuUpdated, q);
    // On the primary this also connects the cloud formatter, so m_jexKivo has to exist before
    // wireCloudRelays is called, although its other slots are wired later.
    wireErrorReports();
    connect(m_nfcManager, &NFCmanager::event_transferFrom, m_dbusAdapter,
            &JexDbusAdapter::event_transferFrom, q);
    connect(m_nfcManager, &NFCmanager::event_transferTo, m_dbusAdapter,
            &JexDbusAdapter::event_transferTo, q);
    // The adapter's slot is overloaded, so the parameter list has to be spelled out for the
    // connect to compile; the same holds for the stop slot below.
    const auto holdStart =
        qOverload<QString, QString, QString, int, QString>(&JexDbusAdapter::event_holdStart);
    const auto holdStop =
        qOverload<QString, QString, QString, int, QString, int>(&JexDbusAdapter::event_holdStop);
    connect(this, &CabinetManager::event_holdStarted, m_dbusAdapter, holdStart, q);
    connect(this, &CabinetManager::event_holdStopped, m_dbusAdapter, holdStop, q);
    // The power-on report waits for the first board version the settings store reads.
    if (m_nfcEnabled)
        connect(m_configManager, &ConfigurationManager::readerFirmwareVersion1Changed, this,
                &CabinetManager::powerOn, q);
    else
        connect(m_configManager, &ConfigurationManager::ioBoardFirmwareVersion1Changed, this,
                &CabinetManager::powerOn, q);
}

// The trays' hold stops and samples, the mismatch, day-part and Wi-Fi relays, on every
// controller, after the cloud formatter's slots.
void CabinetManager::wireTrayCloudRelays()
{
    const auto q = Qt::QueuedConnection;
    const auto holdStop =
        qOverload<QString, QString, QString, int, QString, int>(&JexDbusAdapter::event_holdStop);
    // Covers the trays in the list at this moment; one added later would stay unwired. The
    // connections are not unique ones, so a second call would deliver every event twice.
    for (TrayBarSc* tray : qAsConst(m_trays)) {
        // A stop takes two routes to the bus. The direct slot below runs inside the tray's
        // emission, while this queued one waits for the event loop, so emitHoldStoppedEvent sends
        // first.
        connect(tray, &TrayBarSc::holdingStopped, m_dbusAdapter, holdStop, q);
        connect(tray, &TrayBarSc::trayIotInfo, m_dbusAdapter, &JexDbusAdapter::event_trayIotInfo,
                q);
        // Direct: the slot reads the tray that sent it.
        connect(tray, &TrayBarSc::holdingStopped, this, &CabinetManager::emitHoldStoppedEvent,
                Qt::DirectConnection);
    }
    connect(this, &CabinetManager::notifyBinMismatchAlert, m_dbusAdapter,
            &JexDbusAdapter::event_binMismatchAlert, q);
    connect(this, &CabinetManager::notifyBinMismatchClear, m_dbusAdapter,
            &JexDbusAdapter::event_binMismatchClear, q);
    connect(m_dayPartManager, &DayPartManager::notifyDayPartChange, m_dbusAdapter,
            &JexDbusAdapter::event_dayPartChange, q);
    connect(this, &CabinetManager::wifiPerformanceData, m_dbusAdapter,
            &JexDbusAdapter::event_performanceData, q);
    connect(m_jexNetwork, &JEXnetwork::wifiState, this, &CabinetManager::processWifiState, q);
}

// The cloud formatter's event slots (primary only).
void CabinetManager::wireCloudFormatter()
{
    const auto q = Qt::QueuedConnection;
    // powerOn is itself relayed by a queued connection from the settings store, so the formatter
    // hears of it only after a second trip through the event loop.
    connect(this, &CabinetManager::powerOn, m_jexKivo, &JexKivo::handle_event_powerOn, q);
    wireHoldEventsToCloud();
    // performanceData was connected to the same timeout earlier. With both receivers in one
    // thread, queued calls keep that order and the tick's samples are emitted before this handler
    // runs.
    connect(m_performanceDataTimer, &QTimer::timeout, m_jexKivo,
            &JexKivo::handle_event_performanceData, q);
    // The cloud gets day-part changes from the hub's own zone signal, whereas the bus gets them
    // from the day-part manager.
    connect(this, &CabinetManager::zoneDaypartChanged, m_jexKivo,
            &JexKivo::handle_event_daypartChange, q);
    connect(m_masterIoManager, &MasterIoManager::systemEnteredPreheat, m_jexKivo,
            &JexKivo::handle_event_preheatStart, q);
    connect(this, &CabinetManager::zonePreheatEntered, m_jexKivo,
            &JexKivo::handle_event_zonePreheatStart, q);
    connect(this, &CabinetManager::zonePreheatExited, m_jexKivo,
            &JexKivo::handle_event_preheatComplete, q);
    connect(m_translator, &Translator::languageChanged, m_jexKivo,
            &JexKivo::handle_event_languageChange, q);
    connect(this, &CabinetManager::notifyBinMismatchAlert, m_jexKivo,
            &JexKivo::handle_event_binMisMatchAlert, q);
    connect(this, &CabinetManager::notifyBinMismatchClear, m_jexKivo,
            &JexKivo::handle_event_binMisMatchClear, q);
    wireSettingsEventsToCloud();
    connect(m_menuManager, &MenuManager::notifyMenuUpdated, m_jexKivo,
            &JexKivo::handle_event_menuUpdated, q);
}

void CabinetManager::wireSettingsEventsToCloud()
{
    const auto q = Qt::QueuedConnection;
    using C = ConfigurationManager;
    connect(m_configManager, &C::passcodeChanged, m_jexKivo, &JexKivo::handle_event_passcodeChange,
            q);
    connect(m_configManager, &C::passcodeEntered, m_jexKivo,
            &JexKivo::handle_event_passcodeEntered, q);
    connect(m_configManager, &C::programModeExited, m_jexKivo,
            &JexKivo::handle_event_programModeExit, q);
    connect(m_configManager, &C::storeNumberChanged, m_jexKivo,
            &JexKivo::handle_event_restaurantNumberUpdated, q);
    connect(m_configManager, &C::performanceDataIntervalChanged, m_jexKivo,
            &JexKivo::handle_event_performanceDataInterval, q);
    // The one direct connection in this group: the formatter handles the change before the
    // emitting code continues, while the other settings events wait for the event loop.
    connect(m_configManager, &C::notifyIotTypeChanged, m_jexKivo,
            &JexKivo::handle_event_iotSettings, Qt::DirectConnection);
    connect(m_configManager, &C::notifyFirmwareUpdateDone, m_jexKivo,
            &JexKivo::handle_event_firmwareUpdated, q);
}

// Every logged error goes on the bus; the primary also tells the cloud formatter, and
// its network and cloud-library faults are logged as coded errors.
void CabinetManager::wireErrorReports()
{
    const auto q = Qt::QueuedConnection;
    connect(m_errorController, &JexErrorController::notifyError, m_dbusAdapter,
            &JexDbusAdapter::event_error, q);
    if (!m_iAmMaster)
        return;
    connect(m_errorController, &JexErrorController::notifyError, m_jexKivo,
            &JexKivo::handle_event_error, q);
    connect(m_jexNetwork, &JEXnetwork::logErrorSignal, m_errorController,
            &JexErrorController::errorCodesDataProcess, q);
    // A fault of the formatter can come back to it as notifyError through the connection above.
    // Being queued, each step starts from the event loop instead of nesting inside the previous
    // call.
    connect(m_jexKivo, &JexKivo::kivoSdkErrorInfo, m_errorController,
            &JexErrorController::errorCodesDataProcess, q);
}

// The hold and pan events the cloud formatter reports (primary only).
void CabinetManager::wireHoldEventsToCloud()
{
    connect(this, &CabinetManager::event_holdStarted, m_jexKivo,
            &JexKivo::handle_event_holdStart, Qt::QueuedConnection);
    connect(this, &CabinetManager::event_holdStopped, m_jexKivo,
            &JexKivo::handle_event_holdStop, Qt::QueuedConnection);
    // Expiry is wired to the formatter alone, unlike the start and stop above, which
    // wireCloudRelays also connects to the bus adapter.
    connect(this, &CabinetManager::event_holdExpired, m_jexKivo,
            &JexKivo::handle_event_holdExpired, Qt::QueuedConnection);
    connect(m_nfcManager, &NFCmanager::panRemoved, m_jexKivo, &JexKivo::handle_event_panRemoved,
            Qt::QueuedConnection);
    connect(m_nfcManager, &NFCmanager::panReturned, m_jexKivo,
            &JexKivo::handle_event_panReturned, Qt::QueuedConnection);
    // The cloud receives a transfer as one event; the bus receives it as separate from and to
    // events, wired in wireCloudRelays.
    connect(m_nfcManager, &NFCmanager::panTransfered, m_jexKivo, &JexKivo::handle_event_transfer,
            Qt::QueuedConnection);
    connect(this, &CabinetManager::holdingListChanged, m_jexKivo,
            &JexKivo::handle_event_holdingListChange, Qt::QueuedConnection);
}
