/*
 * Declares the adapter that plugs the application's managers into the EolCabinet interface. The
 * creator fills a Managers struct, the constructor copies its pointers into guarded ones, and from
 * then on the agent sees only the interface. A new operation needs a default in EolCabinet, an
 * override here and a null test in its body.
 */
#ifndef EOLCABINETLINK_H
#define EOLCABINETLINK_H

#include "eolcabinet.h"

#include <QPointer>

// Forward declarations are enough for the pointers held here; the source file includes the full
// headers because it calls the managers.
class CabinetManager;
class ConfigurationManager;
class JexErrorController;
class MasterIoManager;
class MasterSync;
class SoundManager;

// The end-of-line agent's view of the real cabinet: each operation goes to the manager
// that owns it. None of the managers is owned; one that is gone reads as the default.
class EolCabinetLink : public EolCabinet
{
public:
    // Named members keep six pointers of different managers readable where they are filled in.
    // Each starts as null, so a caller may set just those it has.
    struct Managers {
        CabinetManager* hub = nullptr;
        ConfigurationManager* config = nullptr;
        MasterIoManager* io = nullptr;
        JexErrorController* errors = nullptr;
        SoundManager* sound = nullptr;
        MasterSync* sync = nullptr;
    };

    explicit EolCabinetLink(const Managers& managers);

    int numberOfRows() const override;
    int zonesPerRow() const override;
    int traysPerZone() const override;
    bool singleColumnUnit() const override;
    int numberOfZones() const override;
    int traysPerCabinet() const override;
    bool hasFan() const override;
    bool hasSecondaryDisplay() const override;
    int orientationId() const override;
    bool nfcEnabled() const override;
    // Takes an int and checks the range itself; a bin outside 0 to 19 gives 0.
    quint64 tagUidAtBin(int bin) const override;

    QString wifiBroadcast() const override;
    QString wifiIpAddr() const override;
    bool wifiEnabled() const override;
    bool setSerialNumber(const QString& value) override;
    bool setModelNumber(const QString& value) override;
    void saveCabinetSerialModelNumbers() override;
    QString theOtherUiFwVersion() const override;
    QString iotSoftwareVersion() const override;
    QString ioBoardFirmwareVersion(int board) const override;
    QString readerFirmwareVersion(int reader) const override;

    void eolTempTestAllHeaters(bool heatOn) override;
    bool eolTempTestSingleHeater(int zoneIndex, int heaterIndex) override;
    QString eolGetTempErrorDescription(int zoneIndex, int heaterIndex) override;
    int eolGetActualTemp(int zoneIndex, int heaterIndex) override;
    void resendSetPoints() override;
    void sendAllFanTargetsRequest() override;
    void reStateTraysHoldTemps() override;

    bool sibLinkBroken() const override;
    bool ioCommErrorDetected() const override;
    bool nfcErrorDetected() const override;
    bool canLinkBroken() const override;

    void playWarningAlarm() override;
    void sendScreenTestStart() override;
    void sendScreenTestStop() override;
    void sendRfIdTestStart() override;
    void sendSystemInfoTestStart() override;

private:
    // QPointer becomes null by itself when its QObject is destroyed, and the null tests in the
    // source file rely on that. With raw pointers those tests would pass on a dangling address.
    QPointer<CabinetManager> m_hub;
    QPointer<ConfigurationManager> m_config;
    QPointer<MasterIoManager> m_io;
    QPointer<JexErrorController> m_errors;
    QPointer<SoundManager> m_sound;
    QPointer<MasterSync> m_sync;
};

#endif // EOLCABINETLINK_H
