// Construction of the hub: configuration by UI id, the managers in their order, the
// wiring between them, the screen, the bus registration and the start of the machines.
#include "cabinetmanager.h"

#include "applicationversion.h"
#include "brisoltproxy.h"
#include "canbusmanager.h"
#include "cansendrequest.h"
#include "canthread.h"
#include "commandlineoptions.h"
#include "configurationmanager.h"
#include "daypartmanager.h"
#include "dbuscallercheck.h"
#include "eolcabinetlink.h"
#include "eoltesting.h"
#include "holdclock.h"
#include "jexdbusadapter.h"
#include "jexerrorcontroller.h"
#include "jexkivo.h"
#include "jexnetwork.h"
#include "jsonnumber.h"
#include "languagemodel.h"
#include "masteriomanager.h"
#include "masteriosimuilator.h"
#include "mastersync.h"
#include "menumanager.h"
#include "networkupdater.h"
#include "nfcmanager.h"
#include "nfcreadersimulator.h"
#include "platforminfo.h"
#include "qmlenumholders.h"
#include "qmodbusmaster.h"
#include "rs485serialport.h"
#include "cansendrequest.h"
#include "roleitemmodel.h"
#include "soundmanager.h"
#include "statetracer.h"
#include "sysroot.h"
#include "tempprobestatemanager.h"
#include "translator.h"
#include "traybarsc.h"
#include "trayrecordfile.h"
#include "virtualkeyinput.h"
#include "wifimonitor.h"
#include "wifistatsdatalog.h"
#include "zonemanager.h"

#include <QApplication>
#include <QDateTime>
#include <QDataStream>
#include <QDBusConnection>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSerialPort>
#include <QStateMachine>
#include <QUdpSocket>
#include <QtQml>
#include <limits>

namespace {

const char* const kDbusService = "com.quellmark.DBus";
const char* const kDbusPath = "/JexApplication";
const char* const kDbusInterface = "com.quellmark.DBus.JexApplication";
// Our own name for the system-bus connection, so that a reconnect really opens a new one.
const char* const kDbusConnectionName = "jexSystemBus";

} // namespace

void CabinetManager::applyConfiguration(const QStringList& arguments)
{
    m_config = CabinetConfiguration::forUiId(m_orientationId);
    if (CommandLineOptions::has(arguments, QStringLiteral("-singledisplay"))) {
        m_config.applySingleDisplay();
        m_config.computeDerived();
    }
    const CabinetConfiguration& c = m_config;
    set_uiRole(c.uiRole);
    set_cabinetConfiguration(c.cabinetConfiguration);
    set_numberOfZones(c.numberOfZones);
    set_traysPerZone(c.traysPerZone);
    set_traysPerCabinet(c.traysPerCabinet);
    set_numberOfRows(c.numberOfRows);
    set_zonesPerRow(c.zonesPerRow);
    set_numOfTempProbes(c.numOfTempProbes);
    set_nfcEnabled(c.nfcEnabled);
    set_iAmMaster(c.iAmMaster);
    set_mirrorDisplay(c.mirrorDisplay);
    set_hasMirrorDisplay(c.hasMirrorDisplay);
    set_hasSecondaryDisplay(c.hasSecondaryDisplay);
    set_zones2handleStart(c.zones2handleStart);
    set_zones2handle(c.zones2handle);
    set_tempHandling(c.tempHandling);
    set_tempLayout(c.tempLayout);
    set_hasFan(c.hasFan);
    set_perBinTemps(c.perBinTemps);
    set_tempRangeErrorDisable(c.tempRangeErrorDisable);
    set_isIndividualDpSelectable(c.isIndividualDpSelectable);
    set_singleColumnUnit(c.singleColumnUnit);
    set_orientationPortrait(c.orientationPortrait);
    set_verticalFlip(c.verticalFlip);
    set_pressGoDockPosition(c.pressGoDockPosition);
    set_pressGoBannerEnable(c.pressGoBannerEnable);
    set_zoneViewType(c.zoneViewType);
    set_powerSourceChoice(c.powerSourceChoice);

    set_flashDriveMounted(isFlashDriveMounted());
    if (CommandLineOptions::has(arguments, QStringLiteral("-uiDebug")))
        set_uiDebug(true);
}

namespace {

template <typename Slot>
void setUpSingleShot(QTimer& timer, int intervalMs, CabinetManager* hub, Slot slot)
{
    timer.setInterval(intervalMs);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, hub, slot);
}

} // namespace

void CabinetManager::setUpHubTimers()
{
    setUpSingleShot(m_trayInfoSaveSoonTimer, 500, this, &CabinetManager::writeTrayBarHoldingInfo);
    setUpSingleShot(m_trayInfoSavePeriodicTimer, 300000, this,
                    &CabinetManager::writeTrayBarHoldingInfo);
    setUpSingleShot(m_useMapTimer, 30, this, &CabinetManager::updateUseMap2);

    m_trayBarInfoList.clear();
    for (int bin = 0; bin < m_traysPerCabinet; ++bin) {
        trayInfo record;
        record.trayNumber = static_cast<quint8>(bin);
        m_trayBarInfoList.append(record);
    }
    const int cleared = qMin(m_traysPerCabinet, int(maxBins));
    for (int bin = 0; bin < cleared; ++bin) {
        m_binUseFlags[bin] = 0;
        m_binAlertFlags[bin] = 0;
        m_misMatchedPanId[bin] = 0;
        m_misMatchId[bin].clear();
    }
    std::fill(std::begin(m_trayStates), std::end(m_trayStates), 0);

    setUpSingleShot(m_userInteractionTimer, 300000, this, &CabinetManager::userInteractionTimerTO);
    // Found by name by the tests that check which presses arm it.
    m_userInteractionTimer.setParent(this);
    m_userInteractionTimer.setObjectName(QStringLiteral("userInteractionTimer"));
    // The default-day-part timer is connected once the day parts exist.
    m_defaultDayPartTimer.setInterval(200);
    m_defaultDayPartTimer.setSingleShot(true);
    connect(&m_canRestoreTimer, &QTimer::timeout, this, &CabinetManager::canRestoreActions);
}

void CabinetManager::createScreen()
{
    // The screens read these enumerations; every hub registers them before its view.
    registerMainQmlEnumHolders();
    m_qmlView = new QQuickWidget(this);
    setCentralWidget(m_qmlView);
    m_translator = new Translator(this);
    m_languageModel = new LanguageModel(m_translator);
    QQmlContext* context = m_qmlView->rootContext();
    context->setContextProperty(QStringLiteral("languagesModelNew"), m_languageModel);
    context->setContextProperty(QStringLiteral("tro"), m_translator);
    m_vki = new VirtualKeyInput(m_qmlView);
    context->setContextProperty(QStringLiteral("vki"), m_vki);
    preloadMainScreen();
}

// The screens' types are loaded on the QML loader thread while the managers are built;
// the screen itself is made once they are (publishAndLoadQml), from what was loaded.
// Every type the screens import is registered first (registerMainQmlEnumHolders), and
// the modules they import are set up here, on this thread: a module set up from the
// loader thread would wait for this thread, which has no event loop yet.
void CabinetManager::preloadMainScreen()
{
    QQmlComponent modules(m_qmlView->engine());
    modules.setData("import QtQuick 2.15\nimport QtQml 2.15\nimport QtQml.Models 2.15\n"
                    "QtObject {}\n",
                    QUrl());
    new QQmlComponent(m_qmlView->engine(), mainScreenUrl(), QQmlComponent::Asynchronous,
                      m_qmlView);
}

QUrl CabinetManager::mainScreenUrl()
{
    return QUrl(QStringLiteral("qrc:///qml/main.qml"));
}

void CabinetManager::createCanAndSound()
{
    m_canThread = new CanThread();
    m_canbusManager = new CanbusManager(m_canThread, m_orientationId, nullptr);
    m_canbusManager->setObjectName(QStringLiteral("cbm"));
    m_canbusManager->setParent(this);

    m_soundManager = new SoundManager(nullptr);
    m_soundManager->setObjectName(QStringLiteral("soundManager"));
    m_soundManager->setParent(this);
    m_soundManager->start();
    connect(m_vki, &VirtualKeyInput::aKeyWasPressed, m_soundManager,
            &SoundManager::playKeystroke, Qt::QueuedConnection);
    deferUntilFirstFrame();
}

// After a power cut the crew waits for the screen; the sounds are first played long after
// it (the alarms stay muted until the controllers have synchronised). A screen that never
// draws holds them back no longer than firstFrameWaitMs.
void CabinetManager::deferUntilFirstFrame()
{
    const int firstFrameWaitMs = 5000;
    m_firstFrameWatch = connect(m_qmlView->quickWindow(), &QQuickWindow::afterRendering, this,
                                &CabinetManager::afterFirstFrame, Qt::QueuedConnection);
    QTimer::singleShot(firstFrameWaitMs, this, &CabinetManager::afterFirstFrame);
}

void CabinetManager::afterFirstFrame()
{
    if (m_firstFrameWorkDone)
        return;
    m_firstFrameWorkDone = true;
    disconnect(m_firstFrameWatch);
    m_soundManager->copySoundFilesFromRscToFs();
}

void CabinetManager::createProbeSupervisors(const QStringList& arguments)
{
    const bool ignoreErrors = CommandLineOptions::has(arguments, QStringLiteral("-ignoreTpErrors"));
    for (int n = 0; n < m_numOfTempProbes; ++n) {
        auto* probe = new TempProbeStateManager(nullptr);
        probe->setObjectName(QStringLiteral("tpsm_%1").arg(n));
        probe->set_tpNumber(n);
        probe->setParent(this);
        if (ignoreErrors)
            probe->set_ignoreErrorsFlag(true);
        probe->start();
        m_probes.append(probe);
    }
}

void CabinetManager::createModbusLine()
{
    m_modbusSerialPort = new Rs485SerialPort();
    m_modbusSerialPort->setPortName(Sysroot::path(QStringLiteral("/dev/ttyO4")));
    m_modbusSerialPort->setObjectName(QStringLiteral("ModbusSerialPort"));
    if (m_iAmMaster)
        openModbusSerialPort();

    m_masterIoSimulator = new MasterIOSimuilator(1, 118, this);
    m_masterIoSimulator->setObjectName(QStringLiteral("MasterIO_simulator"));
    m_nfcSim1 = new NfcReaderSimulator(2, 70, this);
    m_nfcSim1->setObjectName(QStringLiteral("nfcSim1"));
    m_nfcSim2 = new NfcReaderSimulator(3, 70, this);
    m_nfcSim2->setObjectName(QStringLiteral("nfcSim2"));
    if (m_tempHandling == 1 || m_cabinetConfiguration == SYSTEM_CONFIG_LINEAR20)
        m_masterIoSimulator->set_perChanelTemps(true);

    m_modbusMaster = new QModbusMaster(m_modbusSerialPort, this);
    m_modbusMaster->setObjectName(QStringLiteral("mbm"));
    m_modbusMaster->slaveStatusDataInit(1, true);
    m_modbusMaster->slaveStatusDataInit(2, false);
    m_modbusMaster->slaveStatusDataInit(3, false);

    // The simulated line behaves like the wire: a slave has the frame the moment it is
    // sent and its reply is read the moment it is made. Through the event queue a stalled
    // GUI thread (a slow frame) let the master's reply timer run out before a simulated
    // slave had even seen the request, and a sound reader was reported as failed.
    QList<ModbusFakeSlave*> slaves{ m_masterIoSimulator };
    if (m_nfcEnabled)
        slaves << m_nfcSim1 << m_nfcSim2;
    for (ModbusFakeSlave* slave : qAsConst(slaves)) {
        connect(slave, &ModbusFakeSlave::pollResponse, m_modbusMaster,
                &QModbusMaster::fakeResponseReceive, Qt::DirectConnection);
        connect(m_modbusMaster, &QModbusMaster::pollRequestMessage, slave,
                &ModbusFakeSlave::receiveSerialFrame, Qt::DirectConnection);
    }
}

void CabinetManager::openModbusSerialPort()
{
    // On failure nothing is applied: the master's link watch reports the broken link.
    m_modbusSerialPort->openLine();
}

void CabinetManager::createServices()
{
    QQmlContext* context = m_qmlView->rootContext();
    m_networkUpdater = new NetworkUpdater(this);
    m_networkUpdater->setObjectName(QStringLiteral("numgr"));
    context->setContextProperty(QStringLiteral("numgr"), m_networkUpdater);

    m_errorController = new JexErrorController(m_modbusMaster, this);
    m_errorController->setObjectName(QStringLiteral("jexErrorController"));
    context->setContextProperty(QStringLiteral("jexErrorController"), m_errorController);

    // The store asks the hub for its role while it wires itself: it needs its parent now.
    m_configManager = new ConfigurationManager(m_modbusMaster, m_canbusManager, m_iAmMaster,
                                               m_orientationId, this);
    m_configManager->setObjectName(QStringLiteral("configManager"));
    context->setContextProperty(QStringLiteral("configManager"), m_configManager);
    context->setContextProperty(QStringLiteral("timeZonesModel"),
                                m_configManager->timeZonesModel());

    m_wifiMonitor = new WifiMonitor(m_configManager, this);
    m_wifiMonitor->setObjectName(QStringLiteral("wifiMon"));
    wireSettingsAndErrors();
}

void CabinetManager::wireSettingsAndErrors()
{
    connect(m_translator, &Translator::retranslate, m_errorController,
            &JexErrorController::createDefinitionsList, Qt::QueuedConnection);
    for (TempProbeStateManager* probe : qAsConst(m_probes))
        connect(m_errorController, &JexErrorController::zoneErrorStatusTcUpdate, probe,
                &TempProbeStateManager::processTcErrorState, Qt::QueuedConnection);
    connect(m_configManager, &ConfigurationManager::languageIdChanged, m_translator,
            &Translator::setLanguageByString);
    connect(m_translator, &Translator::languageIdStringChanged, m_configManager,
            &ConfigurationManager::set_languageId);
    connect(m_configManager, &ConfigurationManager::demoModeFlagChanged, m_modbusMaster,
            &QModbusMaster::set_fakeModeOn);
    connect(m_configManager, &ConfigurationManager::soundLevelChanged, m_soundManager,
            &SoundManager::setAllAlarmsVolume, Qt::QueuedConnection);
}

void CabinetManager::loadSettings()
{
    m_configManager->set_powerSource(m_config.powerSource);
    m_configManager->readConfigFileAtStart();
    m_configManager->readIotConfigFile();
    m_configManager->loadCabinetSerialModelNumbers();
    m_translator->setLanguageByString(m_configManager->get_languageId());
    m_configManager->reLoadNetworkDeviceConfig();
    m_qmlView->rootContext()->setContextProperty(QStringLiteral("cbm"), m_canbusManager);
}

void CabinetManager::createMenuAndDayParts()
{
    m_menuManager = new MenuManager(nullptr);
    m_menuManager->setObjectName(QStringLiteral("menuManager"));
    m_menuManager->setParent(this);
    m_menuManager->setCabinetHasFan(m_hasFan);
    m_menuManager->loadProductsMenu();

    m_dayPartManager = new DayPartManager(m_numberOfZones, m_traysPerZone, m_menuManager, nullptr);
    m_dayPartManager->setObjectName(QStringLiteral("daypartManager"));
    m_dayPartManager->setParent(this);
    m_dayPartManager->set_singleCol(m_singleColumnUnit);
    m_dayPartManager->set_numOfTrays(m_traysPerCabinet);
    m_dayPartManager->set_productLocationMap(m_config.productLocationMap,
                                             m_config.productLocationMapSize);
    m_dayPartManager->readDayPartFile(QStringLiteral("morningDayPart.txt"), 0);
    m_dayPartManager->readDayPartFile(QStringLiteral("eveningDayPart.txt"), 1);
    m_dayPartManager->set_nextDayPart(0);
    connect(&m_defaultDayPartTimer, &QTimer::timeout, m_dayPartManager,
            &DayPartManager::loadDefaultDayPart);
    m_dayPartManager->set_partOfDay(0);
}

void CabinetManager::createMasterSync()
{
    m_masterSync = new MasterSync(nullptr);
    m_masterSync->setObjectName(QStringLiteral("syncMgr"));
    m_masterSync->setParent(this);
    m_masterSync->set_syncNeeded(m_config.peerSync);
    m_masterSync->set_iAmMaster(m_iAmMaster);
    connect(m_canbusManager, &CanbusManager::secsSinceLastRcvPktChanged, m_masterSync,
            &MasterSync::set_canbusSilenceSeconds, Qt::QueuedConnection);
    connect(m_masterSync, &MasterSync::syncErrorInfo, m_errorController,
            &JexErrorController::errorCodesDataProcess, Qt::QueuedConnection);
}

void CabinetManager::createZonesAndTrays()
{
    for (int i = 0; i < m_zones2handle; ++i) {
        const int zoneNumber = m_zones2handleStart + i;
        auto* zone = new ZoneManager(zoneNumber, m_traysPerZone, m_menuManager, m_dayPartManager,
                                     m_tempHandling, m_tempLayout, m_mirrorDisplay, this);
        zone->setObjectName(QStringLiteral("zone%1").arg(zone->get_zoneNumber()));
        zone->set_tempRangeErrorDisable(m_tempRangeErrorDisable);
        connect(zone, &ZoneManager::zoneErrorInfo, m_errorController,
                &JexErrorController::errorCodesDataProcess, Qt::QueuedConnection);
        connect(m_translator, &Translator::retranslate, zone, &ZoneManager::reEmitErrorFlags,
                Qt::QueuedConnection);
        m_zones.append(zone);
        m_trays.append(zone->get_traysList());
    }
    for (TrayBarSc* tray : qAsConst(m_trays)) {
        tray->setParent(this);
        connect(m_masterSync, &MasterSync::systemReadyForTrayHoldUpdates, tray,
                &TrayBarSc::updateTrayInfo, Qt::QueuedConnection);
    }
    emit zonesModelListChanged();
    emit traysModelListChanged();

    // Alarms stay silent until the controllers have synchronised.
    m_soundManager->muteAllAlarms();
    connect(m_masterSync, &MasterSync::systemReadyForTrayHoldUpdates, m_soundManager,
            &SoundManager::delayedUnMute, Qt::QueuedConnection);
    connect(m_masterSync, &MasterSync::syncNotNeeded, m_soundManager,
            &SoundManager::delayedUnMute, Qt::QueuedConnection);
}

void CabinetManager::createPanRegistryAndIoBoard()
{
    m_nfcManager = new NFCmanager(m_dayPartManager, &m_zones, m_menuManager, this);
    m_nfcManager->setObjectName(QStringLiteral("nfcManager"));
    m_nfcManager->set_configManager(m_configManager);
    if (m_iAmMaster) {
        connect(m_nfcManager, &NFCmanager::startBinTimer, this, &CabinetManager::startBinTimer,
                Qt::QueuedConnection);
    }
    if (m_iAmMaster && m_nfcEnabled) {
        connect(m_nfcManager, &NFCmanager::stopBinTimer, this, &CabinetManager::stopBinTimer,
                Qt::QueuedConnection);
        connect(m_nfcManager, &NFCmanager::registerTagAtTimerUsingBin, this,
                &CabinetManager::registerTagAtTimerUsingBin);
    }

    m_jexNetwork = new JEXnetwork(m_configManager, this);
    m_jexNetwork->setObjectName(QStringLiteral("jexnm"));
    m_wifiMonitor->setJexNetwork(m_jexNetwork);
    if (m_iAmMaster) {
        wireWifiGateway();
        wireDiscovery();
        if (m_nfcEnabled)
            connect(m_nfcManager, &NFCmanager::logErrorSignal, m_errorController,
                    &JexErrorController::errorCodesDataProcess, Qt::QueuedConnection);
        connect(m_nfcManager, &NFCmanager::notifyHoldListUpdateReceived, m_jexNetwork,
                &JEXnetwork::updateHostOnNetwork, Qt::QueuedConnection);
    }

    m_masterIoManager = new MasterIoManager(m_nfcManager, m_modbusMaster, m_canbusManager,
                                            m_orientationId, &m_zones, &m_trays, m_tempHandling,
                                            nullptr);
    m_masterIoManager->setObjectName(QStringLiteral("masterIoManager"));
    m_masterIoManager->setParent(this);
    m_masterIoManager->set_tpsmList(m_probes);
    m_masterIoManager->set_iosyscfg(m_config.ioSysCfg);
    m_masterIoManager->menuManager = m_menuManager;
    // The NFC simulator window's tags reach the pan tracking through the simulated readers.
    m_masterIoManager->setNfcReadersSimulated((m_simulationFlags & 4) != 0);
    wireIoBoard();
}

void CabinetManager::wireIoBoard()
{
    connect(m_configManager, &ConfigurationManager::demoModeEnabled, m_masterIoManager,
            &MasterIoManager::ttSendRequestSignal, Qt::QueuedConnection);
    connect(m_masterIoManager, &MasterIoManager::errorInfo, m_errorController,
            &JexErrorController::errorCodesDataProcess, Qt::QueuedConnection);
    connect(m_masterIoManager, &MasterIoManager::iobGenStatusChanged, this,
            &CabinetManager::processIobStatusChange, Qt::QueuedConnection);
    connect(m_configManager, &ConfigurationManager::demoModeDisabled, m_masterIoManager,
            &MasterIoManager::requestExitPreheat, Qt::QueuedConnection);
    connect(m_configManager, &ConfigurationManager::demoModeDisabled, m_masterIoManager,
            &MasterIoManager::ttSendRequestSignal, Qt::QueuedConnection);
    connect(m_masterSync, &MasterSync::doSlavePostSyncUpdate, m_masterIoManager,
            &MasterIoManager::slaveEmitBinsTargetTemp, Qt::QueuedConnection);
    connect(m_masterIoManager, &MasterIoManager::ambientTemperatureAlarm, m_soundManager,
            &SoundManager::playProductChangeAlarm, Qt::QueuedConnection);
}

// The NFC simulator window puts a tag on a bin: bins 0..9 sit on the first reader,
// 10..19 on the second.
void CabinetManager::setBinToTray(int binNum, int pid, int tid)
{
    if (binNum >= 0 && binNum < 10)
        m_nfcSim1->placeTag(binNum, pid, tid);
    else if (binNum >= 10 && binNum < maxBins)
        m_nfcSim2->placeTag(binNum - 10, pid, tid);
}

void CabinetManager::wireTraysAndZones()
{
    // On a primary the trays' alarms and states stay here; the other roles forward them
    // to the primary with the controller link.
    if (m_uiRole == 0 || m_uiRole == 1) {
        qRegisterMetaType<trayInfo>("trayInfo");
        for (TrayBarSc* tray : qAsConst(m_trays)) {
            if (m_nfcEnabled)
                connect(tray, &TrayBarSc::deregisterTag, m_nfcManager,
                        &NFCmanager::deregisterTag2, Qt::QueuedConnection);
            const auto manualStart = qOverload<uchar>(&TrayBarSc::userRequestsManualTimerStart);
            connect(tray, manualStart, m_nfcManager, &NFCmanager::userRequestsManualTimerStart,
                    Qt::QueuedConnection);
            connect(tray, &TrayBarSc::requestAlarm, m_soundManager,
                    &SoundManager::processAlarmReq, Qt::QueuedConnection);
            connect(tray, &TrayBarSc::holdingStartedSignal, this,
                    &CabinetManager::updateTrayBarHoldingInfo, Qt::QueuedConnection);
            connect(tray, &TrayBarSc::holdingStoppedSignal, this,
                    &CabinetManager::updateTrayBarHoldingInfo, Qt::QueuedConnection);
            connect(tray, &TrayBarSc::holdingUpdateSignal, this,
                    &CabinetManager::updateTrayBarHoldingInfo, Qt::QueuedConnection);
            connect(this, &CabinetManager::restoreTrayInfoSignal, tray,
                    &TrayBarSc::restoreTrayBarHoldingInfo, Qt::QueuedConnection);
            connect(tray, &TrayBarSc::trayStateChanged, this, &CabinetManager::updateTrayStates);
        }
    }
    for (TrayBarSc* tray : qAsConst(m_trays))
        connect(tray, &TrayBarSc::productIdChanged, this, &CabinetManager::updateTiListProdId);
    for (ZoneManager* zone : qAsConst(m_zones)) {
        connect(m_dayPartManager, &DayPartManager::nextDayPartChanged, zone,
                &ZoneManager::set_nextDayPart, Qt::QueuedConnection);
        connect(m_dayPartManager, &DayPartManager::newDayPartDefinition, zone,
                &ZoneManager::processDaypartUpdate, Qt::QueuedConnection);
        connect(m_masterSync, &MasterSync::forceDayPartLoad, zone,
                &ZoneManager::nextDayPartForced);
    }
}

void CabinetManager::wireFileReloads()
{
    connect(this, &CabinetManager::zqUpdateReloadFiles, m_menuManager,
            &MenuManager::loadProductsMenu);
    connect(this, &CabinetManager::zqUpdateReloadFiles, m_dayPartManager,
            &DayPartManager::readDayPartFiles);
    connect(this, &CabinetManager::zqUpdateReloadFiles, m_configManager,
            &ConfigurationManager::readConfigFile);
    connect(m_menuManager, &MenuManager::productsMD5, m_configManager,
            &ConfigurationManager::set_productsHashCode, Qt::QueuedConnection);
    // Queued: a reload of config.txt sets the fingerprint halfway through the file, and its
    // stamp must not save the settings before the lines after it are read.
    connect(m_configManager, &ConfigurationManager::productsHashCodeChanged, m_configManager,
            &ConfigurationManager::saveProductsHashCodeTs, Qt::QueuedConnection);
}

void CabinetManager::wireMenuImport()
{
    connect(m_brisoltProxy, &BrisoltProxy::importedMenu, m_configManager,
            &ConfigurationManager::processImportedMenu);
    // The importer writes every file of a menu before any owner takes its section.
    m_brisoltProxy->setHandOver(m_configManager, m_menuManager, m_dayPartManager);
    const auto sendFile = qOverload<QString, int>(&CabinetManager::sendFileViaCanbus);
    connect(m_dayPartManager, &DayPartManager::sendDayPartsFileViaCanbus, this, sendFile,
            Qt::QueuedConnection);
    connect(m_configManager, &ConfigurationManager::sendConfigurationFileViaCanbus, this,
            sendFile, Qt::QueuedConnection);
    connect(m_menuManager, &MenuManager::sendProductsFileViaCanbus, this, sendFile,
            Qt::QueuedConnection);
    connect(m_brisoltProxy, &BrisoltProxy::briSoltDataImported, this,
            &CabinetManager::sendZqUpdate, Qt::QueuedConnection);
    connect(m_modbusMaster, &QModbusMaster::brokenLinkChanged, this,
            &CabinetManager::recordErrorModbusBrokenLink, Qt::QueuedConnection);
    connect(m_modbusMaster, &QModbusMaster::brokenLinkChanged, this,
            &CabinetManager::notifyZonesOfBrokenLinkStatus, Qt::QueuedConnection);
    connect(m_masterSync, &MasterSync::canLinkBrokenChanged, this,
            &CabinetManager::notifyZonesOfBrokenCanLinkStatus, Qt::QueuedConnection);
    connect(m_masterSync, &MasterSync::doMenuImportSignal, m_brisoltProxy, &BrisoltProxy::start,
            Qt::QueuedConnection);
    connect(m_masterSync, &MasterSync::doDefaultDayPartSignal, m_dayPartManager,
            &DayPartManager::loadDefaultDayPart, Qt::QueuedConnection);
    wireHoldingRecords();
}

void CabinetManager::wireByRole()
{
    wireTraysAndZones();
    wireFileReloads();
    wireClock();
}

void CabinetManager::publishAndLoadQml()
{
    m_qmlView->setObjectName(QStringLiteral("mainQmlView"));
    QQmlContext* context = m_qmlView->rootContext();
    context->setContextProperty(QStringLiteral("cabinetManager"), this);
    context->setContextProperty(QStringLiteral("jexnm"), m_jexNetwork);
    context->setContextProperty(QStringLiteral("jexnm_namesModel"), m_jexNetwork->namesModel());
    context->setContextProperty(QStringLiteral("wifiMon"), m_wifiMonitor);
    context->setContextProperty(QStringLiteral("wifiStatsModel"),
                                m_wifiMonitor->statsDataLog()->model());
    context->setContextProperty(QStringLiteral("wifiStatsDataLog"), m_wifiMonitor->statsDataLog());
    for (ZoneManager* zone : qAsConst(m_zones))
        context->setContextProperty(zone->objectName(), zone);
    for (TrayBarSc* tray : qAsConst(m_trays))
        context->setContextProperty(tray->objectName(), tray);
    context->setContextProperty(QStringLiteral("productsModel"), m_menuManager->productsModel());
    context->setContextProperty(QStringLiteral("productsEditModel"),
                                m_menuManager->productsEditModel());
    context->setContextProperty(QStringLiteral("groupsEditModel"), m_menuManager->groupsEditModel());
    context->setContextProperty(QStringLiteral("dayPartsEditModel"),
                                m_menuManager->dayPartsEditModel());
    context->setContextProperty(QStringLiteral("menuManager"), m_menuManager);
    context->setContextProperty(QStringLiteral("masterIOmanager"), m_masterIoManager);
    context->setContextProperty(QStringLiteral("daypartManager"), m_dayPartManager);
    context->setContextProperty(QStringLiteral("soundManager"), m_soundManager);
    if (m_iAmMaster)
        context->setContextProperty(QStringLiteral("nfcm"), m_nfcManager);

    m_brisoltProxy = new BrisoltProxy(nullptr);
    m_brisoltProxy->setObjectName(QStringLiteral("zqp"));
    m_brisoltProxy->setParent(this);
    wireMenuImport();
    context->setContextProperty(QStringLiteral("zqp"), m_brisoltProxy);

    if (m_iAmMaster)
        createPerformanceDataTimer();
    context->setContextProperty(QStringLiteral("syncMgr"), m_masterSync);
    m_platformInfo = new PlatformInfo(nullptr);
    m_platformInfo->setObjectName(QStringLiteral("platformInfo"));
    context->setContextProperty(QStringLiteral("platformInfo"), m_platformInfo);
    m_eolTesting = new EolTesting(this);
    m_eolTesting->setObjectName(QStringLiteral("eolTest"));
    m_eolTesting->setCabinet(std::make_unique<EolCabinetLink>(EolCabinetLink::Managers{
        this, m_configManager, m_masterIoManager, m_errorController, m_soundManager,
        m_masterSync }));
    context->setContextProperty(QStringLiteral("eolTest"), m_eolTesting);

    m_qmlView->setSource(mainScreenUrl());
    for (const QQmlError& error : m_qmlView->errors())
        qWarning() << error.toString();
    if (QQuickItem* root = m_qmlView->rootObject())
        root->setProperty("applicationVersion", QString::fromLatin1(kApplicationVersion));
    m_qmlView->show();

    if ((m_simulationFlags & 4) && m_iAmMaster && m_nfcEnabled) {
        m_nfcSimView = new QQuickWidget();
        m_nfcSimView->setResizeMode(QQuickWidget::SizeViewToRootObject);
        m_nfcSimView->rootContext()->setContextProperty(QStringLiteral("cabinetManager"), this);
        m_nfcSimView->setSource(QUrl(QStringLiteral("qrc:///qml/simulation/JexNfcSim.qml")));
        m_nfcSimView->setWindowTitle(QStringLiteral("JEX NFC Simulator"));
        m_nfcSimView->show();
    }
}

void CabinetManager::createCloudLinkAndRegister()
{
    m_jexKivo = new JexKivo(this);
    m_jexKivo->setManagers(m_configManager, m_menuManager, m_dayPartManager, m_translator);
    m_jexKivo->setCabinetReadings({ [this] { return get_traysPerCabinet(); },
                                    [this] { return get_pluggedInMinutes(); },
                                    [this] { return m_errorController->get_errorsLogListCount(); } });
    m_jexKivo->setHoldingSources(this, m_nfcManager);
    m_jexKivo->checkModelSerialUpdates();
    m_dbusAdapter = new JexDbusAdapter(qApp, this);
    m_dbusAdapter->setObjectName(QStringLiteral("jexdbus"));
    m_dbusAdapter->set_iotEventType(1);
    m_dbusAdapter->set_firmwareVersion(QString::fromLatin1(kApplicationVersion));
    // The bus's named-object access reaches the hub, the managers it made and the trays
    // (what each bin holds), never the screen, its items, or a manager's own parts
    // (states, timers, sockets, models).
    QList<QObject*> reachable{ this, m_translator, m_canbusManager, m_soundManager,
                               m_modbusMaster, m_masterIoSimulator, m_nfcSim1, m_nfcSim2,
                               m_networkUpdater, m_errorController, m_configManager,
                               m_wifiMonitor, m_menuManager, m_dayPartManager, m_masterSync,
                               m_nfcManager, m_jexNetwork, m_masterIoManager, m_brisoltProxy,
                               m_platformInfo, m_eolTesting, m_jexKivo };
    for (TempProbeStateManager* probe : qAsConst(m_probes))
        reachable.append(probe);
    for (ZoneManager* zone : qAsConst(m_zones))
        reachable.append(zone);
    for (TrayBarSc* tray : qAsConst(m_trays))
        reachable.append(tray);
    m_dbusAdapter->setReachableObjects(reachable);
    connect(this, &CabinetManager::performanceDataSignal, m_dbusAdapter,
            &JexDbusAdapter::event_performanceData, Qt::QueuedConnection);
    m_dbusRegistered = registerOnDbus();
    wireCloudRelays();
    if (m_iAmMaster) {
        subscribeKivoCommands();
        m_kivoRelay = connect(m_jexKivo, &JexKivo::sendKivoInfo, m_dbusAdapter,
                              &JexDbusAdapter::kivoEvent, Qt::QueuedConnection);
        wireCloudFormatter();
    }
    wireTrayCloudRelays();
}

// The Wi-Fi gateway read back by the settings store goes to the monitor's ping and to
// cabinet discovery (primary). Both get the one known now as well: on a steady network
// no change would ever tell them.
void CabinetManager::wireWifiGateway()
{
    const auto gatewayChanged = &ConfigurationManager::wifiGatewayChanged;
    connect(m_configManager, gatewayChanged, m_wifiMonitor, &WifiMonitor::set_wifiGateway,
            Qt::QueuedConnection);
    connect(m_configManager, gatewayChanged, m_jexNetwork, &JEXnetwork::set_wifiGateway,
            Qt::QueuedConnection);
    m_wifiMonitor->set_wifiGateway(m_configManager->get_wifiGateway());
    m_jexNetwork->set_wifiGateway(m_configManager->get_wifiGateway());
}

bool CabinetManager::registerOnDbus()
{
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus,
                                                        QString::fromLatin1(kDbusConnectionName));
    // Refused calls are answered on the connection they came in on.
    m_dbusAdapter->setConnectionName(QString::fromLatin1(kDbusConnectionName));
    // The object first: a client that sees the name may call at once.
    const bool objectOk = bus.isConnected()
        && bus.registerObject(QString::fromLatin1(kDbusPath), qApp, QDBusConnection::ExportAdaptors);
    const bool serviceOk = bus.isConnected() && bus.registerService(QString::fromLatin1(kDbusService));
    if (!objectOk)
        qDebug() << "************************ Did not register object in DBUS";
    if (!serviceOk)
        qDebug() << "************************ Did not connect to DBUS service";
    return serviceOk && objectOk;
}

// Any sender may emit the signal; receiveKivoCommand decides whom the formatter hears.
void CabinetManager::subscribeKivoCommands()
{
    QDBusConnection bus(QString::fromLatin1(kDbusConnectionName));
    bus.connect(QString(), QString::fromLatin1(kDbusPath), QString::fromLatin1(kDbusInterface),
                QStringLiteral("kivoCmd"), this, SLOT(receiveKivoCommand(QString,QDBusMessage)));
}

void CabinetManager::receiveKivoCommand(QString kivoJsonString, const QDBusMessage& message)
{
    if (!DbusCallerCheck::acceptSignal(QDBusConnection(QString::fromLatin1(kDbusConnectionName)),
                                       message))
        return;
    qDebug().noquote() << "kivoCmd accepted from" << message.service();
    m_jexKivo->handleReceivedKivoInfo(kivoJsonString);
}

bool CabinetManager::reconnectToDbus()
{
    const QString name = QString::fromLatin1(kDbusConnectionName);
    const QString service = QString::fromLatin1(kDbusService);
    const QString path = QString::fromLatin1(kDbusPath);
    disconnect(m_kivoRelay);
    {
        QDBusConnection bus(name);
        bus.disconnect(QString(), path, QString::fromLatin1(kDbusInterface),
                       QStringLiteral("kivoCmd"), this,
                       SLOT(receiveKivoCommand(QString,QDBusMessage)));
        qDebug() << "System bus connected = " << bus.isConnected();
    }
    QDBusConnection::disconnectFromBus(name);
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, name);
    qDebug() << "New connection isConnected = " << bus.isConnected();
    qDebug() << "System Bus service registered? " << bus.unregisterService(service);
    bus.unregisterObject(path, QDBusConnection::UnregisterNode);
    const bool objectOk =
        bus.isConnected() && bus.registerObject(path, qApp, QDBusConnection::ExportAdaptors);
    const bool serviceOk = bus.isConnected() && bus.registerService(service);
    qDebug().noquote() << QStringLiteral("Service %1 registered? ").arg(service) << serviceOk;
    qDebug() << "/JexApplication object registered? " << objectOk;
    m_dbusAdapter->setConnectionName(name);
    m_dbusRegistered = serviceOk && objectOk;
    subscribeKivoCommands();
    m_kivoRelay = connect(m_jexKivo, &JexKivo::sendKivoInfo, m_dbusAdapter,
                          &JexDbusAdapter::kivoEvent, Qt::QueuedConnection);
    return m_dbusRegistered;
}

void CabinetManager::attachTracers(const QStringList& arguments)
{
    QStringList names;
    const int index = CommandLineOptions::traceArgument(arguments, &names);
    qDebug() << "Arguments" << arguments << index;
    // Position 0 is the program itself.
    if (index <= 0)
        return;
    qDebug() << "objects to trace: " << names;
    const QList<QStateMachine*> all = findChildren<QStateMachine*>();
    QList<QStateMachine*> machines;
    for (const QString& name : qAsConst(names)) {
        for (QStateMachine* machine : all) {
            // An empty name ("-trace(a,,b)") selects every machine.
            if (name.isEmpty() || machine->objectName() == name)
                machines.append(machine);
        }
    }
    for (QStateMachine* machine : qAsConst(machines))
        m_tracers.append(StateTracer::attachTo(machine, nullptr));
}

void CabinetManager::startMachines(const QStringList& arguments)
{
    attachTracers(arguments);
    for (ZoneManager* zone : qAsConst(m_zones)) {
        const int number = zone->get_zoneNumber();
        if (number >= m_zones2handleStart && number < m_zones2handleStart + m_zones2handle)
            zone->start();
    }
    removeOldBackups();
    if (m_orientationId != UIID_BAD_ID && !m_mirrorDisplay) {
        for (TrayBarSc* tray : qAsConst(m_trays))
            tray->start();
    }
    if (m_iAmMaster)
        connect(m_masterSync, &MasterSync::startNfcSubSystem, m_masterIoManager,
                &MasterIoManager::nfcReadingStart, Qt::QueuedConnection);
    m_canbusManager->start();
    if (m_iAmMaster) {
        m_masterIoSimulator->start();
        if (m_nfcEnabled) {
            m_nfcSim1->start();
            m_nfcSim2->start();
        }
        m_modbusMaster->start();
        m_masterIoManager->start();
        m_wifiMonitor->start();
        m_configManager->start();
        m_errorController->start();
    }
    if (CommandLineOptions::has(arguments, QStringLiteral("-logmodbus")))
        m_modbusMaster->logDataEnable();
    m_masterSync->start();
    if (m_iAmMaster) {
        m_eolTesting->start();
        readPluggedInMinutes();
    }
}

// Cabinet model.
