#ifndef CABINETMANAGER_H
#define CABINETMANAGER_H

#include "cabinetconfiguration.h"
#include "menubatchmark.h"
#include "menudigest.h"
#include "peerstatecheck.h"
#include "trayinfo.h"
#include "trayrecordfile.h"
#include "z5property.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QHostInfo>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMainWindow>
#include <QProcess>
#include <QStringList>
#include <QTime>
#include <QTimer>

#include <functional>
#include <memory>

class BrisoltProxy;
class CanbusManager;
class CanSendRequest;
class CanThread;
class ConfigurationManager;
class DayPartManager;
class EolTesting;
class FileBatch;
class JexDbusAdapter;
class JexErrorController;
class JexKivo;
class JEXnetwork;
class LanguageModel;
class MasterIOSimuilator;
class MasterIoManager;
class MasterSync;
class MenuManager;
class NetworkUpdater;
class NFCmanager;
class NfcReaderSimulator;
class PlatformInfo;
class QModbusMaster;
class QQuickWidget;
class QUdpSocket;
class RateLimitedReport;
class Rs485SerialPort;
class SoundManager;
class StateTracer;
class TempProbeStateManager;
class ToolChain;
class Translator;
class TrayBarSc;
class VirtualKeyInput;
class WifiMonitor;
class ZoneManager;

// The hub: applies the cabinet configuration of the UI id, creates and wires every
// manager, publishes them to the QML screens and holds the cabinet model.
class CabinetManager : public QMainWindow
{
    Q_OBJECT
    // The model's tests place holding records directly.
    friend class tst_Model;
    friend class tst_Records;
    // The file transfer's tests end a transfer without the reload's own work.
    friend class tst_PeerFiles;
    // The mirror's tests restate and compare both sides' digests directly.
    friend class tst_PeerMirror;

    Z5_PROPERTY(bool, iAmMaster)
    Z5_PROPERTY(int, uiRole)
    Z5_PROPERTY(bool, mirrorDisplay)
    Z5_PROPERTY(bool, orientationPortrait)
    Z5_PROPERTY(bool, singleColumnUnit)
    Z5_PROPERTY(bool, verticalFlip)
    Z5_PROPERTY(int, cabinetConfiguration)
    Z5_PROPERTY(bool, hasMirrorDisplay)
    Z5_PROPERTY(bool, hasSecondaryDisplay)
    Z5_PROPERTY(int, numberOfZones)
    Z5_PROPERTY(int, zonesPerRow)
    Z5_PROPERTY(int, traysPerZone)
    Z5_PROPERTY(int, traysPerCabinet)
    Z5_PROPERTY(int, numOfTempProbes)
    Z5_PROPERTY(int, tempHandling)
    Z5_PROPERTY(int, tempLayout)
    Z5_PROPERTY(bool, isIndividualDpSelectable)
    Z5_PROPERTY(bool, hasFan)
    Z5_PROPERTY(int, numberOfRows)
    Z5_PROPERTY(bool, nfcEnabled)
    Z5_PROPERTY(int, zoneViewType)
    Z5_PROPERTY(bool, perBinTemps)
    Z5_PROPERTY(bool, powerSourceChoice)
    Z5_PROPERTY(int, zones2handle)
    Z5_PROPERTY(int, zones2handleStart)
    Z5_PROPERTY(bool, tempRangeErrorDisable)
    Z5_PROPERTY(bool, pressGoBannerEnable)
    Z5_PROPERTY(int, pressGoDockPosition)
    Z5_PROPERTY(bool, uiDebug)
    Z5_PROPERTY(int, orientationId)
    Z5_PROPERTY(QTime, sysTime)
    Z5_PROPERTY(bool, restoreHoldingFlag)
    Z5_PROPERTY(bool, slaveUiFound)
    Z5_PROPERTY(bool, slaveReadyForMaster)
    Z5_PROPERTY(bool, holdRestoreReady)
    Z5_PROPERTY(bool, activelyHolding)
    Z5_PROPERTY_CUSTOM_SET(bool, flashDriveMounted)
    Z5_PROPERTY(int, pluggedInMinutes)
    Z5_PROPERTY(QString, ntpServerName)
    Q_PROPERTY(QList<QObject*> zonesModelList READ get_zonesModelList NOTIFY zonesModelListChanged)
    Q_PROPERTY(QList<QObject*> traysModelList READ get_traysModelList NOTIFY traysModelListChanged)

public:
    enum UiId_enum {
        UIID_BAD_ID = -1,
        UIID_5x4_PRIMARY = 1,
        UIID_5x4_SECOND = 2,
        UIID_2x4_PRIMARY = 9,
        UIID_2x4_MIRROR = 10,
        UIID_2x2_KWO_LANDSCAPE_SINGLE = 12,
        UIID_2x2_KWO_LANDSCAPE_PRIMARY = 13,
        UIID_2x2_KWO_LANDSCAPE_MIRROR = 14,
        UIID_2x2_SINGLE = 17,
        UIID_2x2_MIRROR = 18,
        UIID_2x2_PRIMARY = 19,
        UIID_3x2_PRIMARY = 20,
        UIID_3x2_PRIMARY_W = 21,
        UIID_3x2_MIRROR = 24,
        UIID_5x2_PRIMARY = 32,
        UIID_4x2_PRIMARY = 33,
        UIID_4x2_MIRROR = 34,
        UIID_5x4HOX_PRIMARY = 36,
        UIID_5x4HOX_MIRROR = 40,
    };
    Q_ENUM(UiId_enum)

    enum SystemConfigurationsTag {
        SYSTEM_CONFIG_22 = 0,
        SYSTEM_CONFIG_23 = 1,
        SYSTEM_CONFIG_24 = 2,
        SYSTEM_CONFIG_34 = 3,
        SYSTEM_CONFIG_44 = 4,
        SYSTEM_CONFIG_52 = 5,
        SYSTEM_CONFIG_54 = 6,
        SYSTEM_CONFIG_42 = 7,
        SYSTEM_CONFIG_JEX_22 = 8,
        SYSTEM_CONFIG_JEX_24 = 9,
        SYSTEM_CONFIG_LINEAR20 = 10,
        SYSTEM_CONFIG_MAX = 11,
        SYSTEM_CONFIG_INVALID = 255,
    };
    Q_ENUM(SystemConfigurationsTag)

    enum ZoneViewTypesTag {
        ZONE_VIEW_TYPE_NORMAL = 0,
        ZONE_VIEW_TYPE_VSTACK = 1,
        ZONE_VIEW_TYPE_TABBED = 2,
        ZONE_VIEW_TYPE_MAX = 3,
    };
    Q_ENUM(ZoneViewTypesTag)

    enum ZoneViewQuadrantsTag {
        ZONE_VIEW_QUADRANT_UPLEFT = 0,
        ZONE_VIEW_QUADRANT_UPRIGHT = 1,
        ZONE_VIEW_QUADRANT_LOWLEFT = 2,
        ZONE_VIEW_QUADRANT_LOWRIGHT = 3,
        ZONE_VIEW_QUADRANT_MAX = 4,
    };
    Q_ENUM(ZoneViewQuadrantsTag)

    enum PgDockPositionTag {
        PG_DOCK_POSITION_LEFT = 0,
        PG_DOCK_POSITION_BOTTOM = 1,
        PG_DOCK_POSITION_TOP = 2,
        PG_DOCK_POSITION_RIGHT = 3,
    };
    Q_ENUM(PgDockPositionTag)

    static constexpr int maxBins = 20;
    // A record file older than this is from before a long power cut: its holds are over.
    static constexpr qint64 restoreMaxAgeMs = 3600000;
    // Behind a holding record on the link, this program's senders put the milliseconds the
    // hold had left when it went (4 bytes, big-endian), so that no end crosses as a time of
    // the sender's clock. A restatement of the secondary adds a byte saying the record is
    // what its bin holds now, not a change, and the pan id in the bin.
    static constexpr int recordMsLeftSize = 4;
    static constexpr quint8 ownHoldStateMark = 1;
    // Behind the settings block that ends a synchronisation, the primary puts three bytes
    // (big-endian): the top bit marks the end, bits 0..19 name the bins whose holds it
    // handed back in it, bit 22 says it answers a repair request, bit 21 that the menu's
    // files come behind it. Blocks from the settings pages carry none.
    static constexpr quint32 syncEndMark = 0x800000;
    static constexpr quint32 repairAnswerMark = 0x400000;
    static constexpr quint32 menuFollowsMark = 0x200000;
    // Time the zones get to load the day part before holds are restored into their trays.

    // The bin of one product that should be served first.
#pragma pack(push, 1)
    struct binUsageInfo_struct {
        quint8 bin = 0;
        qint32 productId = 0;
        qint32 remainingSeconds = 0;
        qint64 expiry = 0;
    };
#pragma pack(pop)

    CabinetManager(int simulationFlags, int uiId, QWidget* parent = nullptr);
    // The same with the command line given instead of taken from the application (tests).
    CabinetManager(int simulationFlags, int uiId, const QStringList& arguments,
                   QWidget* parent = nullptr);
    ~CabinetManager() override;

    // The configuration applied for this run (channel maps, location table, peer).
    const CabinetConfiguration& configuration() const { return m_config; }
    int primaryUiTrayCount() const { return m_config.primaryUiTrayCount; }

    QQuickWidget* qmlView() const { return m_qmlView; }
    const QList<ZoneManager*>& zones() const { return m_zones; }
    const QList<TrayBarSc*>& trays() const { return m_trays; }
    const QList<TempProbeStateManager*>& probes() const { return m_probes; }
    const QList<StateTracer*>& tracers() const { return m_tracers; }
    const QList<trayInfo>& trayBarInfoList() const { return m_trayBarInfoList; }
    // The bin temperatures and the Wi-Fi signal, for the cloud formatter's reports.
    MasterIoManager* masterIoManager() const { return m_masterIoManager; }
    WifiMonitor* wifiMonitor() const { return m_wifiMonitor; }
    bool dbusRegistered() const { return m_dbusRegistered; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Time without a key, mouse or touch press before noUserInteraction (tests shorten it).
    void setUserInteractionTimeoutMs(int ms);

public slots:
    void sendZqUpdate();
    void setBinToTray(int binNum, int pid, int tid);

    QList<QObject*> get_zonesModelList() const;
    QList<QObject*> get_traysModelList() const;

    bool uiidIsValid() const;
    bool isBinOnThisUI(quint8 bin) const;
    int get_numberOfTraysOnThisUI() const;
    TrayBarSc* getTrayPtr(quint8 bin) const;
    ZoneManager* getZonePtr(quint8 zone) const;
    int get_trayState(int bin) const;
    void updateTrayStates(int state);
    int getProductIDfromBinNumber(quint8 bin) const;
    int getProductPanSizeFromBinNumber(quint8 bin) const;
    bool doTheseBinsMatch(quint8 bin1, quint8 bin2) const;
    uint getProductHoldTime(int productId) const;
    quint64 getTagUidAtBin(quint8 bin) const;
    bool getTrayAlertStatus(quint8 bin) const;
    qint64 get_misMatchedPanId(quint8 bin) const;
    void set_misMatchedPanId(quint8 bin, qint64 panId);
    QString get_misMatchId(quint8 bin) const;
    bool nothingBeingHeld() const;
    int getUiTrayHeight() const;
    int binRemainingTime(int bin) const;

    void reStateTraysHoldTemps();
    void soundNfcChime();
    void showProductMismatch(quint8 bin, bool onOff, int reason);
    void indicateNfcTagDetected(quint8 bin, bool showHide);
    void processIobStatusChange(int board, int value);
    void recordErrorModbusBrokenLink(bool broken);
    void sendHoldExpiredEventToDbus(quint8 bin, quint64 panId);
    void sendHoldStoppedEventToDbus(quint8 bin, quint64 panId, QString method, int remaining);

    // Messages to the other controller of the cabinet.
    void sendShowProductMismatch(quint8 bin, bool show, int reason);
    void sendZoneDisabledInfo(bool flag, int zone, int type);
    void sendHoldExpiredEventToMaster(uchar whichBin, qulonglong uid);

    bool reconnectToDbus();

    void userInteractionTimerTO();
    // Holding records and bin timers.
    void updateTrayBarHoldingInfo(trayInfo ti);
    void updateTiListProdId(int productId);
    trayInfo getTrayInfo(int bin) const;
    void writeTrayBarHoldingInfo();
    void saveHoldingRecordsNow();
    void readTrayBarHoldingInfo();
    void calculateRemainingTimeForHoldingRestore(bool expire);
    void updateUseMap2();
    void updateAllUseMap2();
    void clearHoldingHistory();
    qint64 get_trayBarExpectedTime(int seconds) const;
    void set_holdRestoreReadyTrue();
    void startBinTimer(quint8 whichBin, int timeVal, quint64 panId);
    void stopBinTimer(quint8 whichBin);
    void registerTagAtTimerUsingBin(quint64 taguid, int whichBin);
    void setTagUidAtTrayTimer(quint8 binNum, quint64 uid);
    void cancelAllHolding();
    void notifyZonesOfBrokenLinkStatus(bool broken);
    void notifyZonesOfBrokenCanLinkStatus(bool broken);
    void sendHoldStartedEventToDbus(quint8 bin, quint64 panId, QString method);
    bool getBinUseFlag(int bin) const;

    void sendRestoreTrayBarHoldingInfo(trayInfo ti);
    void sendBinPanId(quint8 bin, quint64 panId);
    void sendStartBinTimer(quint8 bin, int seconds);
    void sendStopBinTimer(quint8 bin);
    void sendCancelAllHolding();
    void sendBinsToUse(quint32 mask);
    void canRestoreActions();
    void performanceData();

signals:
    void zonesModelListChanged();
    void traysModelListChanged();
    void noUserInteraction();
    void notifyBinMismatchAlert(QString timeStamp, QString productType, QString panID, int binID,
                                QString binProductType);
    void notifyBinMismatchClear(QString timeStamp, QString productType, QString panID, int binID,
                                QString binProductType);
    void event_holdExpired(QString timeStamp, QString productType, QString panID, int bin);
    // The pan tracking's holding-list change for the cloud (epoch seconds as text).
    void holdingListChanged(QString timeStamp);
    void powerOn();
    void zqUpdateReloadFiles();
    void configSettingsUpdated();
    void masterUiWasFound();
    void restoreTrayInfoSignal(trayInfo tempTrayInfo);
    void event_holdStarted(QString timeStamp, QString productType, QString panID, int bin,
                           QString method);

private slots:
    // The agent's kivoCmd, carried out only for root and the program's own user.
    void receiveKivoCommand(QString kivoJsonString, const QDBusMessage& message);
    // File work of a first start that the screen need not wait for; runs once.
    void afterFirstFrame();

private:
    void applyConfiguration(const QStringList& arguments);
    void setUpHubTimers();
    void createScreen();
    void createCanAndSound();
    void deferUntilFirstFrame();
    void preloadMainScreen();
    static QUrl mainScreenUrl();
    void createProbeSupervisors(const QStringList& arguments);
    void createModbusLine();
    void openModbusSerialPort();
    void createServices();
    void loadSettings();
    void createMenuAndDayParts();
    void createMasterSync();
    void createZonesAndTrays();
    void createPanRegistryAndIoBoard();
    void wireByRole();
    void wireSettingsAndErrors();
    void wireIoBoard();
    void wireTraysAndZones();
    void wireFileReloads();
    void wireMenuImport();
    void publishAndLoadQml();
    void createCloudLinkAndRegister();
    void attachTracers(const QStringList& arguments);
    void startMachines(const QStringList& arguments);
    bool registerOnDbus();
    bool binInCabinet(int bin) const;
    int productPanSize(int productId) const;
    QString catalogueName(int productId) const;
    int evenBinOfDoublePan(quint8 bin) const;
    void showMismatchOnTray(TrayBarSc* tray, bool onOff, int reason, const QString& time);
    void sendSingleCanMessage(const QByteArray& data, int frameId = 0);
    // A single frame whose bytes from `stampAt` on are made again as it leaves the queue.
    void sendStampedCanMessage(const QByteArray& data, int stampAt,
                               const std::function<QByteArray()>& stamp, int frameId = 0);
    // `stamp`, if any, remakes the bytes at `stampAt` as the message leaves the queue.
    void sendMultiCanMessage(int multiId, const QByteArray& data, int stampAt = 0,
                             const std::function<QByteArray()>& stamp = {});
    void enqueueCanRequest(bool multi, int multiId, const QByteArray& data, int stampAt,
                           const std::function<QByteArray()>& stamp, int frameId);
    void subscribeKivoCommands();
    void wireHoldingRecords();
    void wireErrorReports();
    void wireWifiGateway();
    void wireHoldEventsToCloud();
    QString trayRecordFilePath() const;
    int pairedBin(quint8 bin) const;
    bool binOnPeer(quint8 bin) const;
    static bool isHoldingCode(int activity);
    bool saveRecordFile();
    void shiftHoldingRecords(qint64 stepMs, qint64 setNowMs);
    bool writeRecordFile(qint64 saveTimeMs, const QList<trayInfo>& records) const;
    bool readRecordFile(TrayRecordFile::Contents& contents) const;
    void shiftRecordFile(qint64 stepMs);
    static void shiftExpiries(QList<trayInfo>& records, qint64 stepMs);
    bool mergeRecordFile(bool* expired);
    void handRestoredHoldsBack(bool expired);
    int holdTimeOfRecord(const trayInfo& record) const;
    void limitToHoldTime(trayInfo& record, qint64 nowMs) const;

    int m_simulationFlags;
    CabinetConfiguration m_config;

    QTimer m_trayInfoSaveSoonTimer;
    QTimer m_trayInfoSavePeriodicTimer;
    QTimer m_useMapTimer;
    QTimer m_userInteractionTimer;
    QTimer m_defaultDayPartTimer;
    QTimer m_sysTimeTimer;
    QTimer m_canRestoreTimer;
    QTimer* m_performanceDataTimer = nullptr;

    QList<trayInfo> m_trayBarInfoList;
    // Set by the first restore: from then on the records in memory are what runs.
    bool m_holdRecordsRestored = false;
    // The end of each hold of the secondary's bins as the secondary last stated it, in its
    // own clock: on the secondary what it sent, on the primary what it received.
    qint64 m_statedExpiry[maxBins] = {};
    quint8 m_binUseFlags[maxBins] = {};
    quint8 m_binAlertFlags[maxBins] = {};
    qint64 m_misMatchedPanId[maxBins] = {};
    QString m_misMatchId[maxBins];
    int m_trayStates[maxBins] = {};
    QMap<int, binUsageInfo_struct> m_useMap;

    QQuickWidget* m_qmlView = nullptr;
    Translator* m_translator = nullptr;
    LanguageModel* m_languageModel = nullptr;
    VirtualKeyInput* m_vki = nullptr;
    CanThread* m_canThread = nullptr;
    CanbusManager* m_canbusManager = nullptr;
    SoundManager* m_soundManager = nullptr;
    QList<TempProbeStateManager*> m_probes;
    Rs485SerialPort* m_modbusSerialPort = nullptr;
    QMetaObject::Connection m_firstFrameWatch;
    bool m_firstFrameWorkDone = false;
    MasterIOSimuilator* m_masterIoSimulator = nullptr;
    NfcReaderSimulator* m_nfcSim1 = nullptr;
    NfcReaderSimulator* m_nfcSim2 = nullptr;
    QModbusMaster* m_modbusMaster = nullptr;
    NetworkUpdater* m_networkUpdater = nullptr;
    JexErrorController* m_errorController = nullptr;
    ConfigurationManager* m_configManager = nullptr;
    WifiMonitor* m_wifiMonitor = nullptr;
    MenuManager* m_menuManager = nullptr;
    DayPartManager* m_dayPartManager = nullptr;
    MasterSync* m_masterSync = nullptr;
    QList<ZoneManager*> m_zones;
    QList<TrayBarSc*> m_trays;
    NFCmanager* m_nfcManager = nullptr;
    JEXnetwork* m_jexNetwork = nullptr;
    MasterIoManager* m_masterIoManager = nullptr;
    QUdpSocket* m_ntpSocket = nullptr;
    BrisoltProxy* m_brisoltProxy = nullptr;
    PlatformInfo* m_platformInfo = nullptr;
    EolTesting* m_eolTesting = nullptr;
    QQuickWidget* m_nfcSimView = nullptr;
    JexKivo* m_jexKivo = nullptr;
    JexDbusAdapter* m_dbusAdapter = nullptr;
    QMetaObject::Connection m_kivoRelay;
    bool m_dbusRegistered = false;
    QList<StateTracer*> m_tracers;

    // Peer single-frame messages (cabinetmanager_peer.cpp) -----------------------------
public slots:
    void processSinglePacket(QByteArray* msg);
    void processConfigSettingsChangeRequest(QByteArray* msg);
    void processCurrentDateTimeChangeRequest(QByteArray* msg);
    void processStartBinTimer(QByteArray* msg);
    void processStopBinTimer(QByteArray* msg);
    void processShowProductMismatch(QByteArray* msg);
    void processSendShowReaderError();
    void processprocessUserRequestsManualTimerStart(QByteArray* msg);
    void processRollCallRequest();
    bool processSlaveReporting(int id);
    void processSlaveUIDayPartRequest(int tdayPart);
    void processDayPartChange(int value);

    void sendDayPartRequest(int dayPart);
    void sendNameToUse();
    void sendExitPreheatRequest();
    void sendRequestAlarm(int alarmId, bool play);
    void sendBinRemainingTime(int binNum, int seconds);
    void sendUseBin(int binNum, bool flag);
    void sendConfigSettingsChangeRequest(bool useFirst, bool splitView, bool groupDots,
                                         bool individualDp, signed char fontSize, bool demoMode,
                                         int soundLevel);
    void sendConfigSettingsData();
    void sendCurrentDateTimeData(bool ampm, bool dst, bool ntpOn, int zoneIndex);
    void sendCurrentDateTimeDataChangeRequest(ushort year, uchar month, uchar day, uchar hour,
                                              uchar min, uchar sec);
    void sendTimeZoneChangeRequest(bool ntpOn, int zi);
    void sendFwInfoRequest();
    void sendRequestRollCallMsg();
    void sendActivelyHoldingProperty(bool flag);
    void sendModbusBrokenLinkProperty(bool broken);
    void sendNewAppInstallSucess(bool success);
    void sendUserRequestsManualTimerStart(uchar whichBin);
    void sendShowReaderError();
    void sendBinTargetTemp(int binNum, int value);
    void sendZoneState(int state);
    void sendDayPartInfo(int dayPart);
    void sendNtpOn(bool on);
    void sendRestorationDialogBlockEnable(bool block);
    void sendResyncRequest();
    void sendZoneExitPreheatInfo();
    void sendZoneDaypartChanged(int newDayPart);
    void sendScreenTestStart();
    void sendScreenTestStop();
    void sendRfIdTestStart();
    void sendSystemInfoTestStart();
    void sendZoneEnterPreheatInfo();
    void sendAmbientTempAlarm();
    void sendAmbientTempValue(int value);

signals:
    void slaveUIRequestsDayPart(int dayPart);
    void timeFormatAMPM(bool value);
    void dstEnabled(bool value);
    void dateTimeUpdated();
    void ntpOnChanged(bool value);
    void timeZoneIndexChanged(int value);
    void slaveUiWasFound();
    void resyncSignal();
    void holdRestorationDialogBlockEnabled(bool value);
    void zonePreheatEntered(QString timeStamp, int zoneIndex);
    void zonePreheatExited(QString timeStamp, int zoneIndex, int heatTime);
    void zoneDaypartChanged(QString timeStamp, int zoneIndex, int newDaypart, int prevDaypart);
    void displayTestStart();
    void displayTestStop();
    void nfcTestStart();
    void systemInfoTestStart();

private:
    struct SingleHandler;
    static const SingleHandler* singleHandler(int code);
    void wirePeerMessages();
    void wirePeerSync();
    void wirePeerSettings();
    void wirePeerEvents();
    void applyPeerSettings(quint8 flags, quint8 fontSize, quint8 language, quint8 soundLevel);
    void sendSettingsBlock(int code, quint8 flags, quint8 fontSize, quint8 language,
                           quint8 soundLevel);
    bool peerBinOk(int bin, const char* what);
    bool peerZoneOk(int zone, const char* what);
    void reportBadPeerInput(const QString& detail);
    RateLimitedReport* m_peerInputReport = nullptr;
    // End of peer single-frame messages ---------------------------------------------

    // Peer multi-packet messages (cabinetmanager_peermulti.cpp) -------------------------
public slots:
    // Owns and deletes the array.
    void processMpm(int mpmid, QByteArray* msg);
    void processDayPartInfo(QByteArray* msg);
    void processTrayBarHoldingInfo(QByteArray* msg);
    void processRestoreTrayBarHoldingInfo(QByteArray* msg);
    void sendTrayBarHoldingInfo(trayInfo ti);
    void sendDeregisterTag(qulonglong whichUid);
    void sendHoldStoppedEventToMaster(uchar whichBin, qulonglong uid, QString method,
                                      int timeRemaining);
    void sendObjPropertyViaCanbus(QString theSender, QString prop, QString value);
    void sendTrayHoldTime(int ht);

signals:
    void appHoldingStartedSignal(trayInfo record);
    void appHoldingStoppedSignal(trayInfo record);
    void holdingUpdateSignal(trayInfo record);
    void event_holdStopped(QString timeStamp, QString productType, QString panID, int zone,
                           QString method, int timeRemaining);

private:
    void wirePeerMultiPackets();
    void processZoneMonitorInfo(QByteArray* msg);
    void processFwInfo(QByteArray* msg);
    void processInstallApp(QByteArray* msg);
    void processBinPanId(QByteArray* msg);
    void processObjPropertyText(QByteArray* msg);
    void processDeregisterTag(QByteArray* msg);
    void processBinsTargetTemps(QByteArray* msg);
    void processHoldStoppedEvent(QByteArray* msg);
    void processSerialModelInfo(QByteArray* msg);
    void processUiFwInfo(QByteArray* msg);
    void processHoldExpiredEvent(QByteArray* msg);
    bool decodePeerTrayInfo(const QByteArray* msg, int kind, trayInfo* record);
    bool peerHoldsBin(int bin, int kind) const;
    void sendHoldRecord(int kind, const trayInfo& record, const QByteArray& behind = {});
    void takeRuledEnd(trayInfo& record, const PeerStateCheck::Kept& kept,
                      const PeerStateCheck::Statement& said) const;
    static qint32 wholeSecondsLeft(qint64 expiry, qint64 nowMs);
    void sendOwnHoldStates();
    void releasePansLeftAtPeerBin(const trayInfo& record, quint64 panInBin);
    // End of peer multi-packet messages ----------------------------------------------

    // Agreement of the two controllers on every bin (cabinetmanager_peerstate.cpp) -------
private:
    void wirePeerStateCheck();
    QByteArray ownBinRows() const;
    QByteArray copyBinRows() const;
    QByteArray mirrorRows() const;
    QByteArray secondaryTrayRows() const;
    QByteArray secondaryRecordRows() const;
    void restateOwnBins();
    void resendTraysToMirror();
    void askPeerForWhatLacks(quint8 lacks);
    void answerRepairRequest(quint8 lacks);
    quint32 handPeerHoldsBack();
    void wireCrewActions();
    void sendSyncEndSettings(quint32 tail);
    QByteArray settingsDataMessage() const;
    quint8 settingsFlags() const;
    void processSettingsBlock(QByteArray* msg);
    // Whether a settings block holds what this controller holds already.
    bool holdsPeerSettings(quint8 flags, quint8 fontSize, quint8 language,
                           quint8 soundLevel) const;
    PeerStateCheck* m_peerStateCheck = nullptr;
    // The secondary's bins whose holds the last restore handed back.
    quint32 m_handedBackBins = 0;
    // End of agreement ---------------------------------------------------------------

    // Mirror display forwarding (cabinetmanager_mirror.cpp) -----------------------------
public slots:
    // Codes 30 and 31; the array stays the caller's.
    void processObjectPropertySetting(QByteArray* msg);
    void processObjectAction(QByteArray* msg);
    void refreshMirror();
    void sendTrayStateToRemoteDisplay(int state);
    void sendProductIdToRemoteDisplay(int productId);
    void sendHoldingToRemoteDisplay(bool holding);
    void sendHoldTimeToRemoteDisplay(int seconds);
    void sendHoldTempToRemoteDisplay(int temperature);
    void sendRemainingTimeToRemoteDisplay(int seconds);
    void sendActualTemperatureToRemoteDisplay(int temperature);
    void sendUseBinToRemoteDisplay(bool useBin);
    void sendGroupIndexToRemoteDisplay(int index);
    void sendTempErrorToRemoteDisplay(bool error);
    void sendTempStatusToRemoteDisplay(int status);
    void sendDisabledFlagToRemoteDisplay(bool disabled);
    void sendErrorFlagsToRemoteDisplay(uint flags);
    void sendGroupIdToMirror(int groupId);
    void sendTargetFanSpeedRemoteDisplay(int speed);
    void sendActualFanSpeedRemoteDisplay(int speed);
    void sendZoneCurrentDayPartToMirror(int dayPart);
    void sendBinActualFanSpeed(int binNum, int value);
    void sendBinTargetFanSpeed(int binNum, int value);
    void sendPanIdToRemoteDisplay(qulonglong panId);
    void sendMirrorClick();
    void sendMirrorCancelHolding();
    void sendMirrorSelectSubProduct(int index);
    void sendActionTrayLoadProduct(int pn, bool defaultProd);
    void sendCloseCancelPanel();
    void sendDisableGroupSelection(int binNum);
    void sendClearAmbientTempAlarm();
    // The over-temperature alarm closed here or on the peer: silence it and restart the
    // board's hold-off.
    void stopAmbientTempAlarmSlot();

signals:
    void stopAmbientTempAlarm();

private:
    void wireMirrorForwarding();
    void wireTrayToMirror(TrayBarSc* tray);
    void wireTrayToPrimary(TrayBarSc* tray);
    void wireZoneToMirror(ZoneManager* zone);
    void wireBinValuesToPeer();
    void sendObjectProperty(int id, int object, qint32 value);
    void sendTrayProperty(int id, qint32 value);
    void sendTrayStateOf(int bin, int state);
    void sendZoneProperty(int id, qint32 value);
    void sendObjectAction(int id, int bin, const QByteArray& arguments = QByteArray());
    void sendTrayAction(int id, const QByteArray& arguments = QByteArray());
    void applyTrayStateProperty(int bin, int state);
    void applyBinInfoProperty(int id, int bin, qint32 value);
    void applyLoadProductAction(int bin, int productId, bool defaultProduct);
    bool m_mirrorRefreshing = false;
    // End of mirror display forwarding -----------------------------------------------

    // Files shared with the peer controller (cabinetmanager_files.cpp) -------------------
public slots:
    void sendFileViaCanbus(QString filePath, int fileTxfrId);
    void sendFileViaCanbus(int fileTxfrId);
    // Kinds 11 to 14, each only with the path of its own file; anything else is refused.
    void processFileMpm(int mpmid);
    void processFailedFileMpm(int mpmid);
    void processLostFileMpm(int mpmid);

signals:
    // The other controller's menu batches keep being refused here: said once, with why.
    void peerMenuRefused(QString dispMessage);
    // The menu saved here gave way to the primary's: said once, with why.
    void ownMenuGaveWay(QString dispMessage);

public:
    // On a secondary or mirror: the digest of the primary's menu as it last told it and,
    // while the primary does not hold a menu saved here yet, that of the menu made here and
    // of those it replaced.
    static constexpr const char* menuHandOverFile = "/root/menuHandOver.txt";

private:
    void wirePeerFiles();
    // After a synchronisation that found the peer: every shared file again, then the reload.
    void sendMenuFilesToPeer();
    // The files of `kinds` that this controller has, then the reload request naming them.
    void sendMenuBatch(const QList<int>& kinds);
    void sendReloadRequest();
    // On a secondary or mirror: its save or import is handed over to the primary, across
    // restarts, until the primary holds it or has a newer menu.
    void handOwnMenuOver();
    void resumeOwnMenuHandOver();
    void sendOwnMenuAgain();
    void ownMenuHandedOver(OwnMenuHandOver::Step step);
    void notePrimarysMenu(quint32 primarys);
    void keepMenuHandOver();
    // The menu files as they lie here now.
    quint32 menuHere();
    // The reload request (single code 11, `reload` as received) ends the sender's batch of
    // files: what arrived since the last one takes its place now, all of it or none. True
    // when the batch was taken (also with nothing to replace), and only then may the files
    // be read again.
    bool placeReceivedFiles(const QByteArray& reload);
    bool receivedBatchWhole(const MenuBatchMark::Named& sent) const;
    void forgetReceivedBatch();
    // The primary's digest of the menu its next batch would carry, for its roll call; none
    // from any other controller.
    quint32 menuDigestToTell();
    // A secondary or mirror at a roll call: the primary's menu digest against its own.
    void compareMenuWithPrimary(quint32 primarys);
    // Once a roll call: menu files that came without the reload request that ends their
    // batch are dropped at the second roll call after them.
    void countRollCallForMenuBatch();
    bool menuBatchUnderway() const;
    bool receivedFilesWait() const;
    // Whether a whole batch of the primary is taken here (a secondary or mirror whose
    // own menu waits for the primary leaves an older menu aside).
    bool takesReceivedBatch(const MenuBatchMark& batch);
    void refuseReceivedBatch(PeerStateCheck::Refusal why);
    void sayPeerMenuRefused(PeerStateCheck::Refusal why);
    // The files received from the peer since its last reload request, staged beside
    // their targets; none while nothing has come.
    std::unique_ptr<FileBatch> m_receivedFiles;
    // The menu files that came whole since the peer's last reload request (staged, or the
    // same as in place), whether one was lost on the link meanwhile, and whether one came
    // whole but could not be stored.
    MenuBatchMark m_arrivedMenuFiles;
    bool m_peerFileLost = false;
    bool m_peerFileNotStored = false;
    // The menu files sent since this controller's last reload request.
    MenuBatchMark m_sentMenuFiles;
    // The menu files as they lie here. On a secondary or mirror: the menu batch it last
    // took from the primary or sent it, and its own menu files as this program started.
    MenuDigest m_menuInPlace;
    MenuDigest m_menuHeld;
    quint32 m_menuAtStart = 0;
    // The primary's menu digest as it last told it, in this run or before (the hand-over
    // file keeps it).
    quint32 m_primarysMenuKept = 0;
    // Roll calls since menu files last came without their reload request.
    int m_rollCallsAfterMenuFiles = 0;
    // A secondary's or mirror's own batch is still in its send queue.
    bool m_ownMenuBatchQueued = false;
    // End of files shared with the peer controller ------------------------------------

    // Screenshots (cabinetmanager_screenshot.cpp) ----------------------------------------
public slots:
    void screenShot();

signals:
    void screenshotTaken();
    void screenshotsExported();
    void noScreenShotsToExport();

private:
    QImage grabScreen(QWidget* activeWindow) const;
    // End of screenshots ---------------------------------------------------------------

    // Clock, time zone and NTP (cabinetmanager_clock.cpp) ---------------------------------
    friend class tst_Clock;

public:
    // Test seam: the server port of the NTP exchange (123; the program never changes it).
    void setNtpPort(quint16 port) { m_ntpPort = port; }

public slots:
    void sysTimeUpdate();
    void requestSysTimeUpdate(bool request);
    void ntpServerTimeRequest();
    void lookedUpNtpHost(QHostInfo info);
    void ntpConnectSuccess();
    void ntpReadReceivedDatagrams();
    // Sets the board's clock (which holds UTC) and its hardware clock to the moment given;
    // an invalid date-time is refused.
    void setSystemDateTime(QDateTime theDateTime);
    // The date page's time and date texts, read at the configured offset.
    void setSysTimeFromString(QString time, QString tformat, QString date, QString dformat);
    // Today at the configured offset, "yyyy-MM-dd".
    QString getSystemDateString();
    void loadNtpServerInfo();
    // A moment of the board's clock as the cabinet shows it: one hour later with daylight
    // saving on, in the configured time zone.
    QDateTime adjustToLocalDateTime(const QDateTime& dt) const;

signals:
    void ntpServerTimeRead();
    // The new moment minus the current one, in ms, before the clock is set.
    void userChangedDateTime(qint64 offsetMS);

private:
    void wireClock();
    void readPluggedInMinutes();
    // The configured zone's UTC offset plus the daylight-saving hour, in seconds.
    int configuredOffsetSecs() const;
    void runNtpSchedule(const QTime& utcTime);
    void countPluggedInMinutes(const QTime& utcTime);
    void acceptNtpTime(quint32 utcSeconds);
    void sendNtpRequestTo(const QHostAddress& server);

    bool ntpRequestPending = false;
    int ntpAttempts = 0;
    bool ntpSocketWired = false;
    quint16 m_ntpPort = 123;
    // The clock second the schedule last ran for: a tick early or late by a few ms must
    // not run it twice in one second.
    qint64 m_lastScheduledSecond = -1;
    // "date" then "hwclock", one after the other, beside the event loop.
    ToolChain* m_clockCommands = nullptr;
    // End of clock, time zone and NTP -------------------------------------------------

    // Maintenance services (cabinetmanager_maintenance.cpp) -----------------------------
public slots:
    bool isFlashDriveMounted();
    void removeOldBackups();
    void importMenuFiles();
    void exportMenuFiles();
    void exportIotLog();
    void exportKernelLog();
    void exportKernelLogProcessWrapUp(int exitCode, QProcess::ExitStatus exitStatus);
    void exportScreenShots();
    void install_applicationUpdate(QString newAppName);

private:
    // End of maintenance services ---------------------------------------------------

    // Cabinet discovery and Wi-Fi figures (cabinetmanager_network.cpp) ------------------
public slots:
    void updateBroadcastAddr();
    void processWifiState(int link, int level);

signals:
    // A Wi-Fi sample for the cloud link: time, 100, link, level, cabinets heard.
    void wifiPerformanceData(QString timeStamp, int zone, int setPoint, int temperature,
                             QString operatingMode);

private:
    void wireDiscovery();
    // End of cabinet discovery and Wi-Fi figures --------------------------------------

    // Cloud link services and wiring (cabinetmanager_cloud.cpp) -------------------------
public slots:
    // A tray's hold stop: only the method comes from the signal, the rest from the tray.
    void emitHoldStoppedEvent(QString timeStamp, QString productType, QString panID, int zone,
                              QString method, int timeRemaining);
    void setPerformanceDataInterval(int value);
    void passCan2Dbus(uint id, QByteArray data);
    void passDbus2Can(int node, uint id, QByteArray data);

signals:
    // A tray sample for the bus: time, bin, hold temperature, measured temperature, "".
    void performanceDataSignal(QString timeStamp, int zone, int setPoint, int temperature,
                               QString operatingMode);
    void sendCan2Dbus(int node, uint id, QByteArray data);
    // The CAN id big-endian, then eight data bytes.
    void dbusCanRcvd(QByteArray data);

private:
    void createPerformanceDataTimer();
    void wireCloudRelays();
    void wireTrayCloudRelays();
    void wireCloudFormatter();
    void wireSettingsEventsToCloud();
    // End of cloud link services and wiring ------------------------------------------
};

#endif // CABINETMANAGER_H
