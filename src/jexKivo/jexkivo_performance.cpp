// The periodic performance report and the day-part and preheat events.
#include "jexkivo.h"

#include "bininfo.h"
#include "cabinetmanager.h"
#include "configurationmanager.h"
#include "daypartmanager.h"
#include "masteriomanager.h"
#include "menumanager.h"
#include "nfcmanager.h"
#include "nfctagitem2.h"
#include "traybarsc.h"
#include "wifimonitor.h"

#include <QDebug>

namespace {

// Defines which states count down a hold. binReport derives the seconds left from the expiry for
// just these three, and flatBinObject asks holdingBinUuid for an id for the same three, so adding
// or removing a state here changes both members of the report.
bool isHoldingState(int state)
{
    return state == TrayBarSc::TRAY_STATE_STANDARD || state == TrayBarSc::TRAY_STATE_WARNING
        || state == TrayBarSc::TRAY_STATE_DISCARD;
}

// The flat report's "state" and "timerMode" of a tray state.
QPair<QString, QString> flatStateTexts(int state)
{
    // Discard is reported as "overholding" although isHoldingState still counts it as holding, so
    // its entry keeps a batch id and a countdown. A value without a case, an unknown one included,
    // goes out as "off" and "idle".
    switch (state) {
    case TrayBarSc::TRAY_STATE_PREHEATING:
        return { QStringLiteral("preheating"), QStringLiteral("idle") };
    case TrayBarSc::TRAY_STATE_READY2HOLD:
        return { QStringLiteral("ready"), QStringLiteral("idle") };
    case TrayBarSc::TRAY_STATE_STANDARD:
        return { QStringLiteral("holding"), QStringLiteral("standard") };
    case TrayBarSc::TRAY_STATE_WARNING:
        return { QStringLiteral("holding"), QStringLiteral("warning") };
    case TrayBarSc::TRAY_STATE_DISCARD:
        return { QStringLiteral("overholding"), QStringLiteral("discard") };
    case TrayBarSc::TRAY_STATE_WAITING:
        return { QStringLiteral("unready"), QStringLiteral("waiting") };
    default:
        return { QStringLiteral("off"), QStringLiteral("idle") };
    }
}

// The nested report's timer "mode": preheating and ready count as idle there.
QString nestedTimerMode(int state)
{
    // The nested timer entry has no separate state member, so a tray that is off, ready or
    // preheating looks the same in it: all of them end in the default branch.
    switch (state) {
    case TrayBarSc::TRAY_STATE_STANDARD:
        return QStringLiteral("standard");
    case TrayBarSc::TRAY_STATE_WARNING:
        return QStringLiteral("warning");
    case TrayBarSc::TRAY_STATE_DISCARD:
        return QStringLiteral("discard");
    case TrayBarSc::TRAY_STATE_WAITING:
        return QStringLiteral("waiting");
    default:
        return QStringLiteral("idle");
    }
}

} // namespace

// Walks the bins once and fills either one "zone" array with an object per bin, or two parallel
// arrays, "heater" for the temperatures and "timer" for the countdown. Both layouts take their
// values from the same BinReport, so a change in binReport reaches both.
void JexKivo::handle_event_performanceData()
{
    // Read once for the whole report: the timestamp and the countdown of every holding bin refer
    // to the same second, so a receiver can add the two to get the expiry again.
    const qint64 now = nowNearestSecond();
    const bool flat = isFlatLayout();
    const WifiMonitor* wifi = m_hub ? m_hub->wifiMonitor() : nullptr;
    QJsonObject event = eventObject(QStringLiteral("performanceData"), Identity::OfLayout);
    event.insert(QStringLiteral("daypart"), currentPartOfDayName());
    // The layouts differ in types as well as in names: the timestamp is a number in the flat one
    // and text in the nested one, and each takes a different reading from the wifi monitor.
    // Without a monitor the reading is 0.
    if (flat) {
        event.insert(QStringLiteral("timestamp"), now);
        event.insert(QStringLiteral("signalStrength"), wifi ? wifi->get_signalLevelDecibel() : 0.0);
    } else {
        event.insert(QStringLiteral("language"), configText(&ConfigurationManager::get_languageId));
        event.insert(QStringLiteral("timestamp"), QString::number(now));
        event.insert(QStringLiteral("wifiLevel"), wifi ? wifi->get_signalLevel() : 0.0);
    }

    const QList<QObject*> binInfos = binInfoList();
    // Without a hub this is 0 and the loop does not run. binReport depends on that, as it uses
    // m_hub unchecked. The report still goes out, with empty arrays.
    const int bins = m_hub ? m_hub->get_traysPerCabinet() : 0;
    QJsonArray zone;
    QJsonArray heater;
    QJsonArray timer;
    for (int i = 0; i < bins; ++i) {
        const BinReport bin = binReport(binInfos, i, now);
        if (flat) {
            zone.append(flatBinObject(bin));
            continue;
        }
        // The heater entry takes its bin number from the BinInfo object, the timer entry below
        // from the tray record. The two arrays are filled in step, one entry each per bin, so
        // equal positions belong to the same bin.
        heater.append(QJsonObject{ { QStringLiteral("setpoint"), bin.setpoint },
                                   { QStringLiteral("temperature"), bin.measured },
                                   { QStringLiteral("bin"), binNumber(bin.binInfoNumber) } });
        timer.append(QJsonObject{ { QStringLiteral("bin"), binNumber(bin.record.trayNumber) },
                                  { QStringLiteral("productId"), bin.productId },
                                  { QStringLiteral("mode"), nestedTimerMode(bin.state) },
                                  { QStringLiteral("timeRemaining"), bin.secondsLeft },
                                  { QStringLiteral("panSize"), bin.panSize } });
    }
    if (flat) {
        event.insert(QStringLiteral("zone"), zone);
    } else {
        event.insert(QStringLiteral("heater"), heater);
        event.insert(QStringLiteral("timer"), timer);
    }
    // A status report, not a change: it goes out also before the power-on report.
    sendEvent(event, Delivery::AtOnce);
}

// One event per tray of the zone. The previous name is always the other part of day:
// the zones know only the two.
void JexKivo::handle_event_daypartChange(QString timeStamp, int zoneIndex, int newDaypart,
                                         int /*prevDaypart*/)
{
    // Zero zones without a hub make the range check reject whatever index comes in, so m_hub needs
    // no further check below it.
    const int zones = m_hub ? m_hub->get_numberOfZones() : 0;
    if (zoneIndex < 0 || zoneIndex >= zones) {
        qWarning() << "day-part change of zone" << zoneIndex << "outside the cabinet's" << zones
                   << "zones: not reported";
        return;
    }
    const bool flat = isFlatLayout();
    const QString newName = dayPartName(newDaypart);
    // Worked out from the new part: 0 gives the name of part 1, any other value the name of part
    // 0.
    const QString prevName = dayPartName(newDaypart == 0 ? 1 : 0);
    const int traysPerZone = m_hub->get_traysPerZone();
    for (int i = 0; i < traysPerZone; ++i) {
        // Trays are numbered through zone by zone. With 4 trays per zone, i = 2 in zone 1 gives
        // index 1 * 4 + 2 = 6, which binNumber then turns into the number that is reported.
        const int bin = binNumber(zoneIndex * traysPerZone + i);
        QJsonObject event = eventObject(flat ? QStringLiteral("settingChange")
                                             : QStringLiteral("daypartChange"),
                                        Identity::OfLayout);
        event.insert(QStringLiteral("timestamp"), secondsFromText(timeStamp));
        // In both layouts the member named after a zone carries the number of a single bin, which
        // is why a change of one zone needs as many events as the zone has trays.
        if (flat) {
            event.insert(QStringLiteral("setting"), QStringLiteral("daypart"));
            event.insert(QStringLiteral("zoneNumber"), bin);
            event.insert(QStringLiteral("settingValue"), newName);
            event.insert(QStringLiteral("settingValuePrev"), prevName);
        } else {
            event.insert(QStringLiteral("daypart"),
                         QJsonObject{ { QStringLiteral("zone"), bin },
                                      { QStringLiteral("new"), newName },
                                      { QStringLiteral("prev"), prevName } });
        }
        sendEvent(event, Delivery::AfterPowerOn);
    }
}

// The cabinet as a whole: the flat layout reports preheating per bin instead.
void JexKivo::handle_event_preheatStart(QString timeStamp)
{
    if (isFlatLayout())
        return;
    QJsonObject event = eventObject(QStringLiteral("preheatStart"), Identity::OfLayout);
    event.insert(QStringLiteral("timestamp"), secondsFromText(timeStamp));
    // The part goes to dayPartName as it is, -1 included when there is no day-part manager; the
    // empty text for an undefined part comes only from currentPartOfDayName.
    event.insert(QStringLiteral("daypart"), dayPartName(partOfDay()));
    sendEvent(event, Delivery::AfterPowerOn);
}

// One bin: the nested layout reports preheating for the cabinet instead.
void JexKivo::handle_event_zonePreheatStart(QString timeStamp, int binIndex)
{
    // The layout is tested first, so in the nested layout a bad bin index is dropped without a log
    // line about an event that would not be sent anyway.
    if (!isFlatLayout() || !binFromOutsideOk(binIndex, "preheatStart"))
        return;
    QJsonObject event = eventObject(QStringLiteral("preheatStart"), Identity::OfLayout);
    event.insert(QStringLiteral("timestamp"), secondsFromText(timeStamp));
    event.insert(QStringLiteral("zoneNumber"), binNumber(binIndex));
    event.insert(QStringLiteral("state"), QStringLiteral("preheating"));
    event.insert(QStringLiteral("daypart"), dayPartName(partOfDay()));
    insertBinTemperatures(event, binIndex);
    sendEvent(event, Delivery::AfterPowerOn);
}

// Sent in both layouts, unlike the two preheat start events, and always for one bin. The nested
// event says only when and which bin; the heat time and the temperatures go out in the flat one.
void JexKivo::handle_event_preheatComplete(QString timeStamp, int binIndex, int heatTime)
{
    if (!binFromOutsideOk(binIndex, "preheatComplete"))
        return;
    const bool flat = isFlatLayout();
    QJsonObject event = eventObject(QStringLiteral("preheatComplete"), Identity::OfLayout);
    event.insert(QStringLiteral("timestamp"), secondsFromText(timeStamp));
    if (flat) {
        event.insert(QStringLiteral("zoneNumber"), binNumber(binIndex));
        event.insert(QStringLiteral("state"), QStringLiteral("ready"));
        event.insert(QStringLiteral("daypart"), dayPartName(partOfDay()));
        event.insert(QStringLiteral("heatTime"), heatTime);
        insertBinTemperatures(event, binIndex);
    } else {
        event.insert(QStringLiteral("bin"), binNumber(binIndex));
    }
    sendEvent(event, Delivery::AfterPowerOn);
}

// ---- what the reports read ----

QList<QObject*> JexKivo::binInfoList() const
{
    // A missing hub or I/O manager gives an empty list instead of a null pointer. Callers build on
    // that: value() then yields null for each index, and binFromOutsideOk finds no reading for the
    // bin.
    const MasterIoManager* io = m_hub ? m_hub->masterIoManager() : nullptr;
    return io ? io->get_binInfoList() : QList<QObject*>();
}

// Needs a valid m_hub and a bin index within the cabinet. Whatever cannot be read keeps the
// default that BinReport gives it.
JexKivo::BinReport JexKivo::binReport(const QList<QObject*>& binInfos, int bin, qint64 now) const
{
    BinReport report;
    // value() returns null past the end of the list, and the cast gives null for null or for
    // another type, so a list shorter than the cabinet just leaves the three members at their
    // defaults.
    if (const auto* info = qobject_cast<const BinInfo*>(binInfos.value(bin))) {
        report.binInfoNumber = info->get_binNumber();
        report.setpoint = info->get_targetTemp();
        report.measured = info->get_actualTemp();
    }
    report.record = m_hub->getTrayInfo(bin);
    report.state = m_hub->get_trayState(bin);
    if (report.record.productId != 0)
        report.productId = m_hub->getProductIDfromBinNumber(report.record.trayNumber);
    // Has to follow the product lookup: the pan size belongs to the product, which is first turned
    // into its catalogue row.
    if (m_menu)
        report.panSize = m_menu->getProductPanSize(m_menu->getProductIndex(report.productId)).toInt();
    // While holding, the time left is computed afresh: an expiry of 90,000 ms at now = 30 leaves
    // 90 - 30 = 60 seconds, and an expiry already past gives a negative number. In the other
    // states the record's own remaining seconds are used.
    report.secondsLeft = isHoldingState(report.state)
        ? msToNearestSecond(report.record.expiry) - now
        : qint64(report.record.remainingSeconds);
    return report;
}

QJsonObject JexKivo::flatBinObject(const BinReport& bin)
{
    const QPair<QString, QString> texts = flatStateTexts(bin.state);
    const QString name = productNameOf(bin.productId);
    // A bin that is not holding sends the text "null" as its eventUuid, a string and not a JSON
    // null, so the member is present in each entry.
    return { { QStringLiteral("zoneNumber"), binNumber(bin.binInfoNumber) },
             { QStringLiteral("state"), texts.first },
             { QStringLiteral("timerMode"), texts.second },
             { QStringLiteral("productId"), bin.productId },
             { QStringLiteral("productName"), cutName(name) },
             { QStringLiteral("holdSecondsRemaining"), bin.secondsLeft },
             { QStringLiteral("eventUuid"),
               isHoldingState(bin.state) ? holdingBinUuid(bin) : QStringLiteral("null") },
             { QStringLiteral("panSize"), bin.panSize },
             { QStringLiteral("temperatureSetpoint"), bin.setpoint },
             { QStringLiteral("temperatureMeasured"), bin.measured } };
}

// The batch id of the pan registered in the bin; a bin without a registered pan, or whose
// pan has no record of its own, has the untagged id of its holding record.
QString JexKivo::holdingBinUuid(const BinReport& bin)
{
    // The sign is tested before the narrowing to quint8, which would turn -1 into 255 and ask for
    // another bin. A uid of 0 means that no pan was found.
    const quint64 uid = (m_nfc && bin.binInfoNumber >= 0)
        ? m_nfc->getUidInBin(quint8(bin.binInfoNumber))
        : 0;
    if (const NfcTagItem2* tag = uid != 0 ? m_nfc->viewTagInfo2(uid) : nullptr)
        return tag->getBatchId();
    return getEventUuidNoNfcTag(bin.record);
}

int JexKivo::partOfDay() const
{
    // -1 stands for a missing manager; as it is neither 0 nor 1, currentPartOfDayName turns it
    // into an empty text.
    return m_dayParts ? m_dayParts->get_partOfDay() : -1;
}

// The performance report and the flat alarms name only the two real parts of day; an
// undefined one goes out empty.
QString JexKivo::currentPartOfDayName() const
{
    const int part = partOfDay();
    return part == 0 || part == 1 ? dayPartName(part) : QString();
}

// Bin numbers come from the trays or from the other controller: one outside the cabinet
// (or past the bin readings) gets a log line and no event, never an index past the list.
bool JexKivo::binFromOutsideOk(int bin, const char* eventName) const
{
    if (!binInCabinet(bin, eventName))
        return false;
    // The list of readings can be shorter than the cabinet, or empty without an I/O manager, so
    // being in the cabinet is not enough.
    if (bin < binInfoList().size())
        return true;
    qWarning() << eventName << "for bin" << bin << "without a temperature reading: not sent";
    return false;
}

// A bin without a reading gives 0.
void JexKivo::insertBinTemperatures(QJsonObject& event, int bin) const
{
    // Fetches the list anew instead of relying on the one binFromOutsideOk measured, and value()
    // with the cast covers an entry that is missing by now.
    const auto* info = qobject_cast<const BinInfo*>(binInfoList().value(bin));
    event.insert(QStringLiteral("temperatureSetpoint"), info ? info->get_targetTemp() : 0);
    event.insert(QStringLiteral("temperatureMeasured"), info ? info->get_actualTemp() : 0);
}
