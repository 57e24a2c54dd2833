/*
 * Gives the end-of-line agent a cabinet without hardware, whose state a test sets and inspects
 * directly. Queries read the public fields at the moment of the call, so a test can change an
 * answer in the middle of a run. Commands do no work beyond adding a line to one shared list,
 * which therefore shows their order across different methods; the serial and model setters also
 * store what they accept. Tag lookups are noted in a separate set instead.
 */
#ifndef RECORDINGCABINET_H
#define RECORDINGCABINET_H

#include "eolcabinet.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>

// A cabinet for the end-of-line agent that answers from plain fields and records every
// call that acts on something, in order, as text ("allHeaters(false)").
class RecordingCabinet : public EolCabinet
{
public:
    // The layout fields are independent and nothing recomputes them. The defaults agree with each
    // other: 5 rows of 1 zone with 2 trays each make 5 zones and 10 trays, so a test that changes
    // one has to change the others to match.
    int rows = 5;
    int zonesPerRowValue = 1;
    int traysPerZoneValue = 2;
    bool singleColumn = false;
    int zones = 5;
    int trays = 10;
    bool fan = true;
    bool secondaryDisplay = false;
    int uiId = 32;
    bool nfc = true;
    QSet<int> taggedBins;
    QString broadcast = QStringLiteral("127.255.255.255");
    QString ipAddr = QStringLiteral("192.168.1.20");
    bool wifiOn = true;
    QString serial;
    QString model;
    int identityLimit = 1000;   // what the store takes
    QString otherUi = QStringLiteral("KIVO-2600");
    QString iot = QStringLiteral("?.?.?");
    QStringList ioVersions{ "1.0.1", "1.0.2", "1.0.3", "1.0.4", "1.0.5" };
    QStringList readerVersions{ "2.0.1", "2.0.2" };
    // Keyed by zone index, then heater index; a pair without an entry reads as "NO ERROR".
    QHash<QPair<int, int>, QString> tcErrors;
    bool singleHeaterResult = true;
    bool sib = false, ioComm = false, nfcError = false, can = false;
    QStringList calls;

    int numberOfRows() const override { return rows; }
    int zonesPerRow() const override { return zonesPerRowValue; }
    int traysPerZone() const override { return traysPerZoneValue; }
    bool singleColumnUnit() const override { return singleColumn; }
    int numberOfZones() const override { return zones; }
    int traysPerCabinet() const override { return trays; }
    bool hasFan() const override { return fan; }
    bool hasSecondaryDisplay() const override { return secondaryDisplay; }
    int orientationId() const override { return uiId; }
    bool nfcEnabled() const override { return nfc; }
    // A tagged bin gets a UID that carries its own number, so bin 3 gives 0x650000000003 and UIDs
    // differ between bins. An untagged bin gives 0. The bin is noted in either case.
    quint64 tagUidAtBin(int bin) const override
    {
        checkedBins.insert(bin);
        return taggedBins.contains(bin) ? 0x650000000000ull + quint64(bin) : 0;
    }
    // Mutable because the lookup that fills it is const. Being a set, it keeps neither the order
    // nor the number of repeated lookups.
    mutable QSet<int> checkedBins;   // bins the agent asked about

    QString wifiBroadcast() const override { return broadcast; }
    QString wifiIpAddr() const override { return ipAddr; }
    bool wifiEnabled() const override { return wifiOn; }
    // Logs the length, not the text, and does so before the limit is applied, so refused values
    // show up too. With the limit at 1000, a value of 1000 characters is stored and returns true;
    // one of 1001 leaves the old serial in place and returns false.
    bool setSerialNumber(const QString& value) override
    {
        calls << QStringLiteral("serial(%1)").arg(value.size());
        if (value.size() <= identityLimit)
            serial = value;
        return serial == value;
    }
    bool setModelNumber(const QString& value) override
    {
        calls << QStringLiteral("model(%1)").arg(value.size());
        if (value.size() <= identityLimit)
            model = value;
        return model == value;
    }
    void saveCabinetSerialModelNumbers() override { calls << QStringLiteral("saveNumbers"); }
    QString theOtherUiFwVersion() const override { return otherUi; }
    QString iotSoftwareVersion() const override { return iot; }
    // Boards count from 0, and an index outside the list gives an empty string, as board 5 does
    // with the five default entries.
    QString ioBoardFirmwareVersion(int board) const override { return ioVersions.value(board); }
    // Readers count from 1, unlike the boards: reader 1 takes entry 0. Readers 0 and 3 fall
    // outside the default list and give an empty string.
    QString readerFirmwareVersion(int reader) const override
    {
        return readerVersions.value(reader - 1);
    }

    void eolTempTestAllHeaters(bool heatOn) override
    {
        calls << QStringLiteral("allHeaters(%1)").arg(heatOn ? "true" : "false");
    }
    // The result is the same for every zone and heater, and the call is logged even when it
    // reports failure.
    bool eolTempTestSingleHeater(int zoneIndex, int heaterIndex) override
    {
        calls << QStringLiteral("singleHeater(%1,%2)").arg(zoneIndex).arg(heaterIndex);
        return singleHeaterResult;
    }
    // Logged although it only reads, so a test can see which thermocouples were asked about and
    // when, relative to the heater commands.
    QString eolGetTempErrorDescription(int zoneIndex, int heaterIndex) override
    {
        calls << QStringLiteral("tcState(%1,%2)").arg(zoneIndex).arg(heaterIndex);
        return tcErrors.value({ zoneIndex, heaterIndex }, QStringLiteral("NO ERROR"));
    }
    // Each position gets its own temperature while heater indexes stay below 10: zone 2, heater 0
    // reads 150 + 20 + 0 = 170. Zone 1, heater 1 reads -7 instead of 161, which puts one negative
    // value among the readings. These reads are not logged.
    int eolGetActualTemp(int zoneIndex, int heaterIndex) override
    {
        return zoneIndex == 1 && heaterIndex == 1 ? -7 : 150 + 10 * zoneIndex + heaterIndex;
    }
    void resendSetPoints() override { calls << QStringLiteral("resendSetPoints"); }
    void sendAllFanTargetsRequest() override { calls << QStringLiteral("fanTargets"); }
    void reStateTraysHoldTemps() override { calls << QStringLiteral("reStateHoldTemps"); }

    bool sibLinkBroken() const override { return sib; }
    bool ioCommErrorDetected() const override { return ioComm; }
    bool nfcErrorDetected() const override { return nfcError; }
    bool canLinkBroken() const override { return can; }

    void playWarningAlarm() override { calls << QStringLiteral("warningAlarm"); }
    void sendScreenTestStart() override { calls << QStringLiteral("peerScreenTestStart"); }
    void sendScreenTestStop() override { calls << QStringLiteral("peerScreenTestStop"); }
    void sendRfIdTestStart() override { calls << QStringLiteral("peerRfIdTestStart"); }
    void sendSystemInfoTestStart() override { calls << QStringLiteral("peerSystemInfoTestStart"); }
};

#endif // RECORDINGCABINET_H
