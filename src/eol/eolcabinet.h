#ifndef EOLCABINET_H
#define EOLCABINET_H

#include <QString>
#include <QtGlobal>

// What the end-of-line test agent reads from and asks of the rest of the cabinet: the
// layout, the settings store, the IO-board manager, the error controller, the speaker and
// the controller link. The hub hands the agent an EolCabinetLink over its managers; tests
// hand it a recording fake. Every operation has a harmless default (nothing, 0, empty) so
// that an agent without a cabinet stays quiet.
class EolCabinet
{
public:
    virtual ~EolCabinet() = default;

    // Cabinet layout.
    virtual int numberOfRows() const { return 0; }
    virtual int zonesPerRow() const { return 0; }
    virtual int traysPerZone() const { return 0; }
    virtual bool singleColumnUnit() const { return false; }
    virtual int numberOfZones() const { return 0; }
    virtual int traysPerCabinet() const { return 0; }
    virtual bool hasFan() const { return false; }
    virtual bool hasSecondaryDisplay() const { return false; }
    virtual int orientationId() const { return 0; }
    virtual bool nfcEnabled() const { return false; }
    // The tag the readers see at a bin below 20; 0 for none.
    virtual quint64 tagUidAtBin(int /*bin*/) const { return 0; }

    // Settings store.
    virtual QString wifiBroadcast() const { return {}; }
    virtual QString wifiIpAddr() const { return {}; }
    virtual bool wifiEnabled() const { return false; }
    // Each returns whether the store now holds the value.
    virtual bool setSerialNumber(const QString& /*value*/) { return false; }
    virtual bool setModelNumber(const QString& /*value*/) { return false; }
    virtual void saveCabinetSerialModelNumbers() {}
    virtual QString theOtherUiFwVersion() const { return {}; }
    virtual QString iotSoftwareVersion() const { return {}; }
    // IO board 0..4, NFC reader 1..2.
    virtual QString ioBoardFirmwareVersion(int /*board*/) const { return {}; }
    virtual QString readerFirmwareVersion(int /*reader*/) const { return {}; }

    // Heaters and fans; zone indexes are below numberOfZones(), heater indexes 0 or 1.
    virtual void eolTempTestAllHeaters(bool /*heatOn*/) {}
    virtual bool eolTempTestSingleHeater(int /*zoneIndex*/, int /*heaterIndex*/) { return false; }
    virtual QString eolGetTempErrorDescription(int /*zoneIndex*/, int /*heaterIndex*/)
    {
        return QStringLiteral("NO ERROR");
    }
    virtual int eolGetActualTemp(int /*zoneIndex*/, int /*heaterIndex*/) { return 0; }
    // All set points, then all fan targets, to the IO board again.
    virtual void resendSetPoints() {}
    virtual void sendAllFanTargetsRequest() {}
    virtual void reStateTraysHoldTemps() {}

    // Link health for the status report.
    virtual bool sibLinkBroken() const { return false; }
    virtual bool ioCommErrorDetected() const { return false; }
    virtual bool nfcErrorDetected() const { return false; }
    virtual bool canLinkBroken() const { return false; }

    // Speaker and the peer display's screens.
    virtual void playWarningAlarm() {}
    virtual void sendScreenTestStart() {}
    virtual void sendScreenTestStop() {}
    virtual void sendRfIdTestStart() {}
    virtual void sendSystemInfoTestStart() {}
};

#endif // EOLCABINET_H
