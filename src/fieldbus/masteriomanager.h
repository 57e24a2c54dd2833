#ifndef MASTERIOMANAGER_H
#define MASTERIOMANAGER_H

#include "cabinetconfiguration.h"
#include "z5property.h"
#include "z5statemachine.h"

#include <QList>
#include <QString>

#include <functional>

class BinInfo;
class CanbusManager;
class MbHrInfo;
class MenuManager;
class NFCmanager;
class QModbusMaster;
class QModbusPollInfo;
class QTimer;
class SinglePoll;
class TempProbeStateManager;
class TrayBarSc;
class ZoneManager;

// The one object that talks to the cabinet's IO board (node 1) and its NFC readers
// (nodes 2 and 3): temperatures, set points, fans, operating mode, board status and the
// tags seen at each bin. Only the primary starts it; elsewhere it holds bin values that
// the peer link fills.
class MasterIoManager : public Z5StateMachine
{
    Q_OBJECT
    Z5_PROPERTY_EMIT_ALWAYS(int, operatingMode)
    Z5_PROPERTY(int, orientationId)
    Z5_PROPERTY(int, iosyscfg)
    Z5_PROPERTY_CUSTOM_SET(int, iobGenStatus1)
    Z5_PROPERTY_CUSTOM_SET(int, iobGenStatus2)
    Z5_PROPERTY_CUSTOM_SET(int, iobGenStatus3)
    Z5_PROPERTY_CUSTOM_SET(int, iobGenStatus4)
    Z5_PROPERTY_CUSTOM_SET(int, iobGenStatus5)
    Z5_PROPERTY(bool, pendingTTSF)
    Z5_PROPERTY(int, ambientTemperature)
    Z5_PROPERTY(bool, nfcAccsTestEnabled)
    Q_PROPERTY(QList<QObject*> binInfoList READ get_binInfoList CONSTANT)
    Q_PROPERTY(QList<QObject*> mbioRawInfoList READ get_mbioRawInfoList NOTIFY mbioRawInfoListChanged)

public:
    enum PHU_OperationModesTag {
        PHU_MODE_SYSTEM_START_UP = 0,
        PHU_MODE_POWER_UP = 1,
        PHU_MODE_PREHEAT = 2,
        PHU_MODE_ACTIVE_HEATING = 3,
        PHU_MODE_TEMP_VIEW = 4,
        PHU_MODE_SERVICE_TEMP_VIEW = 5,
        PHU_MODE_PROGRAMMING = 6,
        PHU_MODE_DIAGNOSTIC = 7,
        PHU_MAX_MODES = 8,
    };
    Q_ENUM(PHU_OperationModesTag)

    static const int numberOfBins = 20;

    // `zones` and `trays` belong to the hub and must stay valid for this object's life.
    // `tempHandling` is kept for the call only; the cabinet configuration is asked when
    // it matters.
    MasterIoManager(NFCmanager* pans, QModbusMaster* bus, CanbusManager* can, int uiId,
                    QList<ZoneManager*>* zones, QList<TrayBarSc*>* trays, int tempHandling,
                    QObject* parent);
    ~MasterIoManager() override;

    // Handed over by the hub after construction, for product look-ups.
    MenuManager* menuManager = nullptr;

    void set_tpsmList(QList<TempProbeStateManager*> list);
    QList<TempProbeStateManager*> get_tpsmList() const { return m_tpsmList; }

    // The geometry and channel maps in use: the hub's when it is the parent, else the
    // UI id's own (or the one given here, for a manager that stands alone).
    const CabinetConfiguration& cabinetConfig() const;
    void setCabinetConfig(const CabinetConfiguration& config);

    BinInfo* binInfo(int bin) const;

    // Test seam: monotonic milliseconds for the ambient alarm's hold-off.
    void setMonotonicClock(std::function<qint64()> clock) { m_monotonicMs = std::move(clock); }
    // Test seam: the zone monitor's period (1100 ms), taken when the monitor starts.
    void setMonitorPeriodMs(int ms) { m_monitorPeriodMs = ms; }
    int ambientOverTempPollsLeft() const { return m_ambientOverTempPollsLeft; }
    bool ambientAlarmLatched() const { return m_ambientAlarmLatched; }

    // 2 when the cabinet has more than five zones, 1 otherwise, 0 without NFC.
    int numberOfNfcReaders() const;

public slots:
    QList<QObject*> get_binInfoList() const;
    QList<QObject*> get_mbioRawInfoList() const { return m_mbioRawInfoList; }

    // The tag the readers see at `bin` right now; 0 for none or a bin outside 0..19.
    quint64 getTagUid(int bin) const;
    // What the readers see at a bin: set by the reader polling, and by tests.
    void setTagUid(int bin, quint64 uid);
    quint64 get_currentUID(uchar whichBin) const;
    int getFirstChannel() const;
    bool getNfcErrorDetected() const;
    bool getIoCommErrorDetected() const;

    // Zone data path.
    void requestAllZonesMonitorInfo();
    void processAllZonesMonitorInfo();
    void updateZonesFromBinInfoList();
    bool recalcZoneTemp(int tempA, int tempB, int* calculatedTemp);
    void updateBinInfoTargetsForZone();
    void sendAllSetpointsRequest();
    void sendAllBinsSetpoints();
    void sendAllFanTargetsRequest();
    void sendAllBinsFanSpeed();
    void requestFanSpeedActualInfo();
    void processFanSpeedActualInfo();
    void requestExitPreheat();
    void requestIosGenStatus();
    void processIosGenStatus();
    void processIosGenStatusForError(int board, int value);
    void requestAmbienTemperatureInfo();
    void processAmbientTempertureInfo();
    void emitPreheatEvent();
    void slaveEmitBinsTargetTemp();
    void turnAllHeatersOff();
    void loadBinTempTest();

    void initPreviousUIDs();
    void set_zoneActualTempN(int zone, int index, int temperature);
    void analyzeTagInfo2();
    void setBinTargetTemp(int bin, int value);
    void setBinInfoListItem(int n, int value);
    void resetAmbientTempAlarm();
    void invokeSimpleDialogSignalEmiter(QString msg, bool showClose);

    // Transition guards and actions.
    bool isOperatingModePreheat();
    bool isOperatingModeActiveHeat();
    bool isOperatingModeNotPreheat();
    void reportIoSysCfgSetTimeout();
    void reportIoSysCfgSetError();
    void startAllZonesMonitorTimer();
    void normalIntervalIosGenStatus();
    void slowIntervalIosGenStatus();
    void setPendingTTS();
    void retrySetpointsLater();

    // State entries and exits.
    void s1_onEntry();
    void s1_onExit();
    void mphu_onEntry();
    void mphu_onExit();
    void mphuSetSystemConfig_onEntry();
    void mphuSetSystemConfig_onExit();
    void mphuModeUnknown_onEntry();
    void mphuModeUnknown_onExit();
    void mphuModePreheat_onEntry();
    void mphuModePreheat_onExit();
    void mphuModeNormal_onEntry();
    void mphuModeNormal_onExit();
    void ioBoardsStatus_onEntry();
    void ioBoardsStatus_onExit();
    void getIoBoardsStatus_onEntry();
    void getIoBoardsStatus_onExit();
    void targetTemps_onEntry();
    void targetTemps_onExit();
    void ttIdle_onEntry();
    void ttIdle_onExit();
    void ttSending_onEntry();
    void ttSending_onExit();

signals:
    void nfcReadingStart();
    void iobGenStatusChanged(int board, int value);
    void errorInfo(int mainCode, int subCode1, int subCode2, int subCode3);
    void binTargetTempChanged(int bin, int value);
    void binActualFanSpeedChanged(int bin, int value);
    void binTargetFanSpeedChanged(int bin, int value);
    void ambientTemperatureAlarm();
    void systemEnteredPreheat(QString timestamp);
    void invokeSimpleDialog(QString msg, bool showClose);
    void ttSendRequestSignal();
    void nfcAccsTestUpdate();
    void currentUIDsChanged(uchar whichBin);
    void mbioRawInfoListChanged();

private:
    void createBins();
    void createPolls();
    void defineAllZonesRawInfoList();
    void createTimers();
    void connectZones();
    void buildMachine();
    void buildModeRegion(QState* region);
    void buildStatusRegion(QState* region);
    void buildTargetTempsRegion(QState* region);

    void storeIobGenStatus(int board, int& store, int value,
                           void (MasterIoManager::*changed)(int));
    bool iAmMaster() const;
    int traysPerZone() const;
    int binOf(int zone, int tray) const;
    int binsInCabinet() const;
    bool zoneValid(int zone) const;
    ZoneManager* handledZone(int zoneNumber) const;
    // Puts `value` into set-point channel 0..19 (first block 0..9, second 10..19).
    void putSetpoint(int channel, int value);
    void writeSetpointBlocks(quint8 retries);
    void relayZoneMonitor();
    void reportSensorGapsOnce();
    void logZoneData();
    qint64 monotonicMs() const;

    NFCmanager* m_pans;
    QModbusMaster* m_bus;
    CanbusManager* m_can;
    QList<ZoneManager*>* m_zones;
    QList<TrayBarSc*>* m_trays;
    QList<TempProbeStateManager*> m_tpsmList;
    CabinetConfiguration m_ownConfig;

    QList<BinInfo*> m_binInfoList;
    QList<QObject*> m_mbioRawInfoList;

    SinglePoll* m_allZonesMonitor = nullptr;
    SinglePoll* m_tempSetpoints = nullptr;
    SinglePoll* m_tempSetpoints2 = nullptr;
    SinglePoll* m_operatingModeCmd = nullptr;
    SinglePoll* m_ioSysConfig = nullptr;
    SinglePoll* m_ioBoardsStatus = nullptr;
    SinglePoll* m_fanSpeedTargets = nullptr;
    SinglePoll* m_fanActuals = nullptr;
    SinglePoll* m_ambientTemperatureInfo = nullptr;

    QTimer* m_allZonesMonitorTimer = nullptr;
    QTimer* m_allSetpointsTimer = nullptr;
    QTimer* m_ioBoardsStatusQueryTimer = nullptr;
    QTimer* m_fanTargetsTimer = nullptr;
    QTimer* m_fanActualsTimer = nullptr;
    QTimer* m_ambientTemperatureTimer = nullptr;
    QTimer* m_preheatEventTimer = nullptr;

    bool m_setpointRetry = false;
    int m_ambientOverTempPollsLeft = 900;
    bool m_ambientAlarmLatched = false;
    // Monotonic, so that setting the date back cannot stretch the hold-off; negative
    // until the first reset (no hold-off after start-up).
    qint64 m_ambientAlarmResetMs = -1;
    std::function<qint64()> m_monotonicMs;
    int m_monitorRepliesLogged = 0;
    int m_monitorPeriodMs;
    bool m_sensorGapsReported = false;

    quint64 m_previousUIDs[numberOfBins] = {};
    quint64 m_currentUIDs[numberOfBins] = {};
    int m_scansBeforeHoldStart = 4;
    qint64 m_lastHoldingListChangeMs = 0;
    bool m_reader1ErrorReported = false;
    bool m_reader2ErrorReported = false;
};

#endif // MASTERIOMANAGER_H
