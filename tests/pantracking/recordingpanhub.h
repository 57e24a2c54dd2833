#ifndef RECORDINGPANHUB_H
#define RECORDINGPANHUB_H

#include "nfcmanager.h"
#include "pantrackinghub.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>

// Stands in for the hub, the menu and the settings store in front of the pan tracking:
// a cabinet of bins with fixed products, whose every call is noted as one line of text
// ("start 2 600 A"). Pan uids are written by name where the test gave them one.
// Mismatch flags behave as the hub's: kept on the even bin of a double pan, and a call
// that does not change the flag notes nothing.
class RecordingPanHub : public PanTrackingHub
{
public:
    static constexpr int maxBins = 20;

    int trays = 10;
    // Bin -> product id, product id -> hold seconds, pan size, fingerprint.
    QMap<int, int> binProduct;
    QMap<int, uint> holdSeconds;
    QSet<int> doublePanProducts;
    QSet<int> flexEligible;
    QMap<int, quint32> crc;
    QString iotType = QStringLiteral("KWO_BRVAWS");
    int trayStates[maxBins] = {};
    bool alerts[maxBins] = {};
    QString version1;
    QString version2;

    QStringList calls;
    // uid -> name for the notes; others in hexadecimal.
    QMap<quint64, QString> names;
    // Called on every note (the fuzzer checks its rules there).
    std::function<void(const QString&)> onCall;

    QString name(quint64 uid) const
    {
        return names.value(uid, QString::number(uid, 16));
    }

    void note(const QString& text)
    {
        calls << text;
        if (onCall)
            onCall(text);
    }

    // The registry's pan signals are noted too.
    void listenTo(NFCmanager* pans)
    {
        auto pan = [this](const char* what) {
            return [this, what](qlonglong, int bin, qulonglong uid, int seconds) {
                note(QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(what)).arg(bin).arg(name(uid))
                         .arg(seconds));
            };
        };
        QObject::connect(pans, &NFCmanager::panRemoved, pan("removed"));
        QObject::connect(pans, &NFCmanager::panReturned, pan("returned"));
        QObject::connect(pans, &NFCmanager::panTransfered, pan("transfered"));
        QObject::connect(pans, &NFCmanager::stopBinTimer,
                         [this](uchar bin) { note(QStringLiteral("end %1").arg(bin)); });
    }

    int evenBin(quint8 bin) const
    {
        return getProductPanSizeFromBinNumber(bin) == 2 ? (bin & ~1) : bin;
    }

    int get_traysPerCabinet() const override { return trays; }
    int getProductIDfromBinNumber(quint8 bin) const override { return binProduct.value(bin); }
    int getProductPanSizeFromBinNumber(quint8 bin) const override
    {
        return doublePanProducts.contains(getProductIDfromBinNumber(bin)) ? 2 : 1;
    }
    bool doTheseBinsMatch(quint8 bin1, quint8 bin2) const override
    {
        return (bin1 & ~1) == (bin2 & ~1) && getProductPanSizeFromBinNumber(qMin(bin1, bin2)) == 2;
    }
    bool getTrayAlertStatus(quint8 bin) const override { return bin < maxBins && alerts[bin]; }
    int get_trayState(int bin) const override
    {
        return bin >= 0 && bin < maxBins ? trayStates[bin] : 0;
    }

    uint getProductHoldTime(int productId) const override { return holdSeconds.value(productId); }
    bool getProductFlexEligible(int productId) const override
    {
        return flexEligible.contains(productId);
    }
    quint32 getProductCrc32(int productId) const override
    {
        return crc.value(productId, 0x1000u + quint32(productId));
    }
    QString get_iotType() const override { return iotType; }
    void set_readerFirmwareVersion1(const QString& version) override { version1 = version; }
    void set_readerFirmwareVersion2(const QString& version) override { version2 = version; }

    void set_misMatchedPanId(quint8 bin, quint64 panId) override
    {
        note(QStringLiteral("misId %1 %2").arg(bin).arg(name(panId)));
    }
    void showProductMismatch(quint8 bin, bool onOff, int reason) override
    {
        if (bin >= trays || bin >= maxBins) {
            note(QStringLiteral("mismatch outside %1").arg(bin));
            return;
        }
        const int shown = evenBin(bin);
        if (alerts[shown] == onOff)
            return;
        alerts[shown] = onOff;
        note(onOff ? QStringLiteral("mismatch %1 %2").arg(shown).arg(reason)
                   : QStringLiteral("clear %1").arg(shown));
    }
    void startBinTimer(quint8 bin, int seconds, quint64 panId) override
    {
        note(QStringLiteral("start %1 %2 %3").arg(bin).arg(seconds).arg(name(panId)));
    }
    void stopBinTimer(quint8 bin) override { note(QStringLiteral("stop %1").arg(bin)); }
    void soundNfcChime() override { note(QStringLiteral("chime")); }
    void sendHoldStartedEventToDbus(quint8 bin, quint64 panId, const QString& method) override
    {
        note(QStringLiteral("started %1 %2 %3").arg(bin).arg(name(panId), method));
    }
    void sendHoldExpiredEventToDbus(quint8 bin, quint64 panId) override
    {
        note(QStringLiteral("expired %1 %2").arg(bin).arg(name(panId)));
    }
    void sendHoldStoppedEventToDbus(quint8 bin, quint64 panId, const QString& method,
                                    int remaining) override
    {
        note(QStringLiteral("stopped %1 %2 %3 %4").arg(bin).arg(name(panId), method).arg(remaining));
    }
    void holdingListChanged(const QString& timeStamp) override
    {
        note(QStringLiteral("list ") + timeStamp);
    }
    void sendShowReaderError() override { note(QStringLiteral("peer reader error")); }
};

#endif // RECORDINGPANHUB_H
