#ifndef MASTERIOMANAGER_H
#define MASTERIOMANAGER_H

#include "cabinetconfiguration.h"
#include "pantrackinghub.h"
#include "z5property.h"
#include "z5statemachine.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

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
class QState;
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

    // ---- NFC readers and pan tracking (masteriomanager_nfc.cpp, masteriomanager_pans.cpp)
    // Test seam: what the readers see at a bin, without a reading.
    void setTagUid(int bin, quint64 uid);
    // Test seam: who answers the pan tracking in place of the hub (kept by the caller).
    void setPanTrackingHub(PanTrackingHub* hub);
    // With the NFC simulator window the reader polls go to the simulated readers in fake
    // mode; otherwise (demo mode too) they always go to the serial line.
    void setNfcReadersSimulated(bool simulated);
    quint64 previousUID(int bin) const;
    // The check word of a tag id is right (CRC-16/MODBUS of its six low bytes).
    static bool tagCheckWordValid(quint64 uid);
    // "previousUID.dat" in the working directory, and its staging copy of old.
    static constexpr const char* previousUidsFile = "previousUID.dat";
    static constexpr const char* previousUidsBackup = "previousUID.bak";
    // ---- End of NFC readers and pan tracking

public slots:
    QList<QObject*> get_binInfoList() const;
    QList<QObject*> get_mbioRawInfoList() const { return m_mbioRawInfoList; }

    // The tag the readers see at `bin` right now; 0 for none or a bin outside 0..19.
    quint64 getTagUid(int bin) const;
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

    // ---- Heater diagnostics and the end-of-line heater tests (masteriomanager_heaters.cpp)
public slots:
    void turnAllHeatersOff();
    void loadBinTempTest();
    void eolTempTestAllHeaters(bool heatOn);
    // False, with nothing changed, for a zone or heater that does not exist.
    bool eolTempTestSingleHeater(int zoneIndex, int heaterIndex);
    // 0 for a zone or heater that does not exist.
    int eolGetActualTemp(int zoneIndex, int heaterIndex);
    QString eolGetTempErrorDescription(int zoneIndex, int heaterIndex);

private:
    // What a heater operation last wrote into a set-point block, kept until the board
    // took it, so that a failed write goes again with these values and not with the
    // normal set points (which would switch the heaters back on after a heaters-off).
    struct HeaterSetpoints {
        QList<quint16> values;
        quint8 retries = 0;
        bool failed = false;
    };
    // The zone number of the end-of-line service's physical zone; -1 for none.
    int eolZoneNumber(int zoneIndex) const;
    // The bin of a zone's heater 0 or 1; -1 for none.
    int eolHeaterBin(int zoneIndex, int heaterIndex) const;
    int testTempOfBin(int bin) const;
    void setTestTarget(int bin, int value);
    // First-block value of a zone-wide set point; channels outside it are left alone.
    void putZoneSetpoint(int channel, int value);
    void relayBinsTargetTemps();
    void enqueuePeerMulti(int kind, const QByteArray& payload);
    void writeHeaterSetpoints(quint8 retries);
    void connectSetpointFailures();
    void setpointWriteEnded(int block, bool good);
    bool heaterValuesPending(int block) const;
    void retryHeaterSetpoints();
    SinglePoll* setpointBlock(int block) const;

    HeaterSetpoints m_heaterSetpoints[2];
    QTimer* m_heaterRetryTimer = nullptr;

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
    QTimer* m_fanRetryTimer = nullptr;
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

    // NFC readers (masteriomanager_nfc.cpp) ------------------------------------------
public slots:
    void requestTagInfo1();
    void requestTagInfo2();
    void processRequestTagInfo1();
    void processRequestTagInfo2();
    void processTagInfo(bool reader1);
    void set_currentUID(uchar whichBin, qulonglong uid);
    void reportReaderCommError1();
    void reportReaderCommError2();
    void savePreviousUIDs();

    void nfcBoardsHandling_onEntry();
    void nfcBoardsHandling_onExit();
    void nfcIdleState_onEntry();
    void nfcIdleState_onExit();
    void startTag1TimerState_onEntry();
    void startTag1TimerState_onExit();
    void requestTag1InfoState_onEntry();
    void requestTag1InfoState_onExit();
    void startTag2TimerState_onEntry();
    void startTag2TimerState_onExit();
    void requestTag2InfoState_onEntry();
    void requestTag2InfoState_onExit();
    void nfcScanning_onEntry();
    void nfcScanning_onExit();
    void nfcScanningIdle_onEntry();
    void nfcScanningIdle_onExit();
    void startNfcScan_onEntry();
    void startNfcScan_onExit();
    void waitNfcScanReply_onEntry();
    void waitNfcScanReply_onExit();

private:
    void createNfcReaders();
    void buildNfcRegions(QState* s1);
    void buildTagReading(QState* region, bool twoReaders);
    void buildScanning(QState* region, bool twoReaders);
    void reportReaderCommError(int reader);
    PanTrackingHub* panHub();

    SinglePoll* m_tagInfo1 = nullptr;
    SinglePoll* m_tagInfo2 = nullptr;
    SinglePoll* m_tagScanInfo1 = nullptr;
    SinglePoll* m_tagScanInfo2 = nullptr;
    QTimer* m_tagID_Timer1 = nullptr;
    QTimer* m_tagID_Timer2 = nullptr;
    QTimer* m_tagScan_Timer = nullptr;
    // Two-reader scan commands alternate between the even and the odd antennas.
    bool m_scanLeft = true;
    PanTrackingHub* m_panHub = nullptr;
    std::unique_ptr<PanTrackingHub> m_cabinetPanHub;
    // End of NFC readers -------------------------------------------------------------

    // Pan tracking (masteriomanager_pans.cpp) ----------------------------------------
private:
    struct Analysis;
    void runAccessoryTest();
    void analyseBin(Analysis& a, int bin);
    void panLifted(Analysis& a, int bin, quint64 prev);
    bool productFits(Analysis& a, int bin, quint64 cur);
    void panArrived(Analysis& a, int bin, quint64 cur);
    void takeOwnPan(Analysis& a, int bin, quint64 cur);
    void takePanFromOtherCabinet(Analysis& a, int bin, quint64 cur, bool own);
    void takeNewPan(Analysis& a, int bin, quint64 cur);
    void showMismatch(int bin, quint64 uid, int reason, int shownOn);
    void markSeenPans();
    bool sweepExpiredHolds(qint64 now);
    bool endHoldsOfMovedPans(const Analysis& a);
    bool forgetStaleRegistrations(const Analysis& a);
    void reportHoldingList(const Analysis& a);

    // The first readings after start are ignored, the next ones only recorded.
    int m_numberOfScansToIgnore = 2;
    // The tag last seen at bin 0 by the accessory test.
    quint64 m_previousTestUid = 0;
    // End of pan tracking ------------------------------------------------------------
};

#endif // MASTERIOMANAGER_H
