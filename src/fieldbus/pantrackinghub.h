#ifndef PANTRACKINGHUB_H
#define PANTRACKINGHUB_H

#include <QString>
#include <QtGlobal>

// What the NFC reader polling and the pan tracking of MasterIoManager ask of the rest of
// the cabinet: the bins' products and trays, the menu's fingerprints and the settings
// store, and the hub's hold events. On the cabinet the hub answers through
// CabinetPanTrackingHub; tests put a recording one in its place. The calls are the hub's
// own, under their own names.
class PanTrackingHub
{
public:
    virtual ~PanTrackingHub() = default;

    // The cabinet and its bins.
    virtual int get_traysPerCabinet() const = 0;
    virtual int getProductIDfromBinNumber(quint8 bin) const = 0;
    virtual int getProductPanSizeFromBinNumber(quint8 bin) const = 0;
    virtual bool doTheseBinsMatch(quint8 bin1, quint8 bin2) const = 0;
    virtual bool getTrayAlertStatus(quint8 bin) const = 0;
    virtual int get_trayState(int bin) const = 0;

    // The menu and the settings store.
    virtual uint getProductHoldTime(int productId) const = 0;
    virtual bool getProductFlexEligible(int productId) const = 0;
    virtual quint32 getProductCrc32(int productId) const = 0;
    virtual QString get_iotType() const = 0;
    virtual void set_readerFirmwareVersion1(const QString& version) = 0;
    virtual void set_readerFirmwareVersion2(const QString& version) = 0;

    // Trays, sounds and events.
    virtual void set_misMatchedPanId(quint8 bin, quint64 panId) = 0;
    virtual void showProductMismatch(quint8 bin, bool onOff, int reason) = 0;
    virtual void startBinTimer(quint8 bin, int seconds, quint64 panId) = 0;
    virtual void stopBinTimer(quint8 bin) = 0;
    virtual void soundNfcChime() = 0;
    virtual void sendHoldStartedEventToDbus(quint8 bin, quint64 panId, const QString& method) = 0;
    virtual void sendHoldExpiredEventToDbus(quint8 bin, quint64 panId) = 0;
    virtual void sendHoldStoppedEventToDbus(quint8 bin, quint64 panId, const QString& method,
                                            int remaining) = 0;
    virtual void holdingListChanged(const QString& timeStamp) = 0;
    virtual void sendShowReaderError() = 0;
};

#endif // PANTRACKINGHUB_H
