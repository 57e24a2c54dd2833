#ifndef MASTERIOMANAGER_H
#define MASTERIOMANAGER_H

#include "z5property.h"
#include "z5statemachine.h"

#include <QList>
#include <QString>

class CanbusManager;
class MenuManager;
class NFCmanager;
class QModbusMaster;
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
    // `tempHandling` is kept for the call only; the hub is asked when it matters.
    MasterIoManager(NFCmanager* pans, QModbusMaster* bus, CanbusManager* can, int uiId,
                    QList<ZoneManager*>* zones, QList<TrayBarSc*>* trays, int tempHandling,
                    QObject* parent);

    // Handed over by the hub after construction, for product look-ups.
    MenuManager* menuManager = nullptr;

    void set_tpsmList(QList<TempProbeStateManager*> list);
    QList<TempProbeStateManager*> get_tpsmList() const { return m_tpsmList; }

public slots:
    // The tag the readers see at `bin` right now; 0 for none or a bin outside 0..19.
    quint64 getTagUid(int bin) const;
    quint64 get_currentUID(uchar whichBin) const;
    int getFirstChannel() const;
    bool getNfcErrorDetected() const;
    bool getIoCommErrorDetected() const;

    void requestExitPreheat();
    void slaveEmitBinsTargetTemp();
    void initPreviousUIDs();
    void updateZonesFromBinInfoList();
    void updateBinInfoTargetsForZone();
    void sendAllFanTargetsRequest();
    void sendAllBinsSetpoints();
    void sendAllBinsFanSpeed();
    void loadBinTempTest();
    void set_zoneActualTempN(int zone, int index, int temperature);
    void analyzeTagInfo2();
    void setBinTargetTemp(int bin, int value);
    void setBinInfoListItem(int n, int value);
    void resetAmbientTempAlarm();
    void invokeSimpleDialogSignalEmiter(QString msg, bool showClose);

    void s1_onEntry();
    void s1_onExit();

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

private:
    void storeIobGenStatus(int board, int& store, int value,
                           void (MasterIoManager::*changed)(int));

    NFCmanager* m_pans;
    QModbusMaster* m_bus;
    CanbusManager* m_can;
    QList<ZoneManager*>* m_zones;
    QList<TrayBarSc*>* m_trays;
    QList<TempProbeStateManager*> m_tpsmList;
    quint64 m_currentUIDs[numberOfBins] = {};
    bool m_reader1ErrorReported = false;
    bool m_reader2ErrorReported = false;
};

#endif // MASTERIOMANAGER_H
