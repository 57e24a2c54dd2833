// Hold-cycle and pan movement events and the holding list.
#include "jexkivo.h"

#include "cabinetmanager.h"
#include "configurationmanager.h"
#include "menumanager.h"
#include "nfcmanager.h"
#include "nfctagitem2.h"

#include <QDebug>

#include <algorithm>

namespace {

// The separator used to build an id in handle_event_holdStart must be the one cycleStart splits
// on. The flat "-" is also what handle_event_resetKwoHoldCycle splits on to find the pan.
QChar cycleIdSeparator(bool flat)
{
    return flat ? QLatin1Char('-') : QLatin1Char(':');
}

// A tagged cycle id is the pan id and its start second joined by the layout's separator;
// any other shape has no start.
qint64 cycleStart(const QString& cycleId, bool flat)
{
    // With the flat separator "A1-1700000000" gives 1700000000. An id stored under the other
    // layout, such as "A1:1700000000", stays in one piece and gives 0.
    const QStringList pieces = cycleId.split(cycleIdSeparator(flat));
    return pieces.size() == 2 ? JexKivo::secondsFromText(pieces.at(1)) : 0;
}

// Text for a flat transfer event. States 6 and 7 are reported alike, and a state not listed here
// counts as "off".
QString trayStateText(int state)
{
    switch (state) {
    case 3:
        return QStringLiteral("preheating");
    case 4:
        return QStringLiteral("ready");
    case 6:
    case 7:
        return QStringLiteral("holding");
    case 8:
        return QStringLiteral("overholding");
    case 9:
        return QStringLiteral("unready");
    default:
        return QStringLiteral("off");
    }
}

// One own pan as the receiving cabinet's readReceivedRecord expects it: the bin stays the 0-based
// position rather than going through binNumber(), and times are rounded from milliseconds to
// seconds.
QJsonObject holdInfoEntry(const NfcTagItem2& tag, bool flat)
{
    const QString cycleId = tag.getBatchId();
    const QJsonObject batch{
        { QStringLiteral("id"), cycleId },
        { QStringLiteral("start"), cycleStart(cycleId, flat) },
        { QStringLiteral("expiration"), JexKivo::msToNearestSecond(tag.getExpTime()) },
        { QStringLiteral("active"), tag.getHoldStatus() != NfcTagItem2::kHoldEnded },
    };
    // The checksum is widened to qint64 because JSON values take no unsigned integer, and a plain
    // int would turn values above 2147483647 negative.
    return { { QStringLiteral("panId"), JexKivo::panIdText(tag.getUid()) },
             { QStringLiteral("status"), int(tag.getHoldStatus()) },
             { QStringLiteral("bin"), int(tag.getPosition()) },
             { QStringLiteral("activationTS"),
               JexKivo::msToNearestSecond(tag.getActivationTimeStamp()) },
             { QStringLiteral("inCabinet"), tag.getSeenInCabinet() },
             { QStringLiteral("batch"), batch },
             { QStringLiteral("crc32"), qint64(tag.getCrc32()) } };
}

} // namespace

// What a hold or pan event reports about its bin and pan. The handlers fill in what
// differs between the events; the rest is read by binEvent().
struct JexKivo::BinEvent {
    QString name;
    // 0 stands for an untagged hold, for which no tag record is looked up.
    quint64 uid = 0;
    QString panId;
    int productId = 0;
    QString productName;
    // A number of seconds in the flat layout, text in the nested one.
    QJsonValue timestamp;
    int bin = 0;                    // reported, 0-based: the first bin of a two-bin pan
    NfcTagItem2* tag = nullptr;     // the own-tag record, null for an untagged hold
    QString cycleId;
    // Kept as a JSON value because an untagged holdExpired sends it as text and the other events
    // as a number.
    QJsonValue expiration;          // seconds, nested layout
    bool binAsText = false;         // nested layout
    QString state;                  // flat layout; none when empty
    // Stays true unless a handler clears it, so transfer and holdExpired report the batch as still
    // active.
    bool active = true;
    int secondsRemaining = 0;       // flat layout
};

// The kind of move decides the event name, where the product id comes from, whether the
// configuration can silence the event, and how "active" is filled in.
enum class JexKivo::PanMove { Transfer, Returned, Removed };

// Bins reach these events from the tag analysis, the trays, the other controller and
// the cloud; one outside the cabinet is reported nowhere.
bool JexKivo::binInCabinet(int bin, const char* event) const
{
    // Without a hub the count is 0 and every bin is refused. The handlers rely on this: once the
    // check has passed they use m_hub without testing it again.
    const int bins = m_hub ? m_hub->get_traysPerCabinet() : 0;
    if (bin >= 0 && bin < bins)
        return true;
    qWarning() << event << "for bin" << bin << "outside the cabinet's" << bins
               << "bins not sent";
    return false;
}

// Collects what the events have in common. Call it only after binInCabinet() has accepted the bin,
// since m_hub is used unchecked. The tag's expiry and batch id are copied here, so later changes
// to the record do not reach the event.
JexKivo::BinEvent JexKivo::binEvent(const QString& name, int bin, quint64 uid, int productId,
                                    bool pairBin)
{
    BinEvent e;
    e.name = name;
    e.uid = uid;
    e.panId = panIdText(uid);
    e.productId = productId;
    // Clearing the lowest bit gives the even bin of a pair: bins 4 and 5 are both reported as 4.
    // Single-bin pans keep their own number.
    e.bin = pairBin && m_hub->getProductPanSizeFromBinNumber(quint8(bin)) == 2 ? bin & ~1 : bin;
    e.tag = uid != 0 && m_nfc ? m_nfc->viewTagInfo2(uid) : nullptr;
    // The tray record is read for the bin passed in, not for the rounded one in e.bin.
    const trayInfo record = m_hub->getTrayInfo(bin);
    e.cycleId = e.tag ? e.tag->getBatchId() : getEventUuidNoNfcTag(record);
    e.expiration = msToNearestSecond(e.tag ? e.tag->getExpTime() : record.expiry);
    return e;
}

// Turns the collected values into one of two message shapes. The flat one leaves out the
// expiration; the nested one leaves out the state and the remaining seconds.
void JexKivo::sendBinEvent(const BinEvent& e, bool flat)
{
    QJsonObject event =
        eventObject(e.name, flat ? Identity::ModelSerialLocation : Identity::None);
    event.insert(QStringLiteral("panId"), e.panId);
    event.insert(QStringLiteral("productId"), e.productId);
    event.insert(QStringLiteral("productName"), e.productName);
    event.insert(QStringLiteral("timestamp"), e.timestamp);
    const bool inCabinet = e.tag && e.tag->getSeenInCabinet();
    if (flat) {
        event.insert(QStringLiteral("zoneNumber"), binNumber(e.bin));
        // panReturned and panRemoved set no state, so their flat messages carry no "state" key at
        // all.
        if (!e.state.isEmpty())
            event.insert(QStringLiteral("state"), e.state);
        event.insert(QStringLiteral("eventUuid"), e.cycleId);
        event.insert(QStringLiteral("inCabinet"), inCabinet);
        event.insert(QStringLiteral("batchActive"), e.active);
        event.insert(QStringLiteral("holdSecondsRemaining"), e.secondsRemaining);
    } else {
        const QJsonValue bin = e.binAsText ? QJsonValue(QString::number(binNumber(e.bin)))
                                           : QJsonValue(binNumber(e.bin));
        event.insert(QStringLiteral("cabinet"),
                     QJsonObject{ { QStringLiteral("serialNumber"),
                                    configText(&ConfigurationManager::get_serialNumber) },
                                  { QStringLiteral("bin"), bin },
                                  { QStringLiteral("inCabinet"), inCabinet } });
        event.insert(QStringLiteral("batch"),
                     QJsonObject{ { QStringLiteral("id"), e.cycleId },
                                  { QStringLiteral("expiration"), e.expiration },
                                  { QStringLiteral("active"), e.active } });
    }
    sendEvent(event);
}

// Reports a started hold and, for an own pan, names the new cycle. The pan's expiry must already
// be on its record, because binEvent() reads it from there.
void JexKivo::handle_event_holdStart(QString timeStamp, QString productType, QString panID,
                                     int zone, QString /*method*/)
{
    if (!binInCabinet(zone, "holdStart"))
        return;
    const bool flat = isFlatLayout();
    const quint64 uid = panIdFromText(panID);
    BinEvent e = binEvent(QStringLiteral("holdStart"), zone, uid,
                          m_hub->getProductIDfromBinNumber(quint8(zone)), m_hub->get_nfcEnabled());
    // The caller's own text is sent back instead of the form rebuilt from the number.
    e.panId = panID;
    e.productName = cutName(productType);
    e.timestamp = flat ? QJsonValue(secondsFromText(timeStamp)) : QJsonValue(timeStamp);
    e.state = QStringLiteral("holding");
    e.secondsRemaining = int(m_hub->getProductHoldTime(e.productId));
    // Without a tag record the event keeps the id that binEvent() derived from the tray's expiry.
    if (e.tag) {
        // A new cycle: its id goes on the pan's record for every later event of it.
        e.cycleId = panIdText(uid) + cycleIdSeparator(flat) + timeStamp;
        e.tag->setBatchId(e.cycleId);
        if (flat)
            m_nfc->saveNFC2();
    }
    sendBinEvent(e, flat);
}

// Reports a stopped hold and, when the cloud asked for it through endOwnedHold(), starts the next
// one. Untagged holds have uid 0 and pass the ownership test below.
void JexKivo::handle_event_holdStop(QString timeStamp, QString productType, QString panID,
                                    int zone, QString /*method*/, int timeRemaining)
{
    if (!binInCabinet(zone, "holdStop"))
        return;
    const quint64 uid = panIdFromText(panID);
    // A pan that is not one of ours has no cycle here to stop.
    if (uid != 0 && (!m_hub->get_nfcEnabled() || !m_nfc || !m_nfc->viewTagInfo2(uid)))
        return;
    const bool flat = isFlatLayout();
    BinEvent e = binEvent(QStringLiteral("holdStop"), zone, uid,
                          m_hub->getProductIDfromBinNumber(quint8(zone)), m_hub->get_nfcEnabled());
    e.productName = cutName(productType);
    e.timestamp = flat ? QJsonValue(secondsFromText(timeStamp)) : QJsonValue(timeStamp);
    e.state = QStringLiteral("ready");
    e.active = false;
    e.secondsRemaining = timeRemaining;
    sendBinEvent(e, flat);
    // The restart comes after the send, so the stop goes out with the old cycle's id before a new
    // cycle is begun on the same record.
    if (e.tag && e.tag->getRestartRequested())
        restartHold(e);
}

void JexKivo::handle_event_holdExpired(QString timeStamp, QString productType, QString panID,
                                       int bin)
{
    if (!binInCabinet(bin, "holdExpired"))
        return;
    const bool flat = isFlatLayout();
    BinEvent e = binEvent(QStringLiteral("holdExpired"), bin, panIdFromText(panID),
                          m_hub->getProductIDfromBinNumber(quint8(bin)), m_hub->get_nfcEnabled());
    e.panId = panID;
    e.productName = cutName(productType);
    e.timestamp = flat ? QJsonValue(secondsFromText(timeStamp)) : QJsonValue(timeStamp);
    e.state = QStringLiteral("overHolding");
    e.binAsText = true;
    // An untagged hold reports the current second as its expiration, as text, in place of the one
    // taken from the tray record.
    if (!e.tag)
        e.expiration = QString::number(nowNearestSecond());
    sendBinEvent(e, flat);
}

// The cloud ended this pan's cycle and asked for a new one: the pan holds its full time
// again in its bin. A pan no longer registered there has left it, and the bin may be
// another pan's by now, so nothing starts.
void JexKivo::restartHold(const BinEvent& stopped)
{
    NfcTagItem2* tag = stopped.tag;
    // Cleared before the checks below, so a request that cannot be met is dropped and a later stop
    // of this pan does not start a hold unasked.
    tag->setRestartRequested(false);
    // The record's position is used and not stopped.bin, which may have been rounded down to the
    // first bin of a pair.
    const int pos = tag->getPosition();
    if (!m_nfc || m_nfc->getBinTagUid(pos) != stopped.uid) {
        qWarning() << "hold restart: the pan has left bin" << pos << "- no new hold started";
        return;
    }
    if (!binInCabinet(pos, "hold restart"))
        return;
    const int seconds = int(m_hub->getProductHoldTime(m_hub->getProductIDfromBinNumber(quint8(pos))));
    const qint64 now = nowMilliseconds();
    // Widened before multiplying: in 32 bits the milliseconds would overflow from 2147484 seconds
    // on. The record is brought up to date before the start is announced, because
    // handle_event_holdStart takes the expiration from it.
    tag->setExpTime(now + qint64(seconds) * 1000);
    tag->setHoldStatus(NfcTagItem2::kHoldRunning);
    tag->setActivationTimeStamp(now);
    m_hub->startBinTimer(quint8(pos), seconds, stopped.uid);
    m_hub->sendHoldStartedEventToDbus(quint8(pos), stopped.uid, QStringLiteral("auto"));
}

// Common path of the three pan movements, whose timeStamp is in milliseconds, unlike the seconds
// text of the hold events. Transfers are sent whatever the pan message setting says; without a
// configuration the other two are sent as well.
void JexKivo::sendPanEvent(PanMove move, qlonglong timeStamp, int whichBin, quint64 panId,
                           int timeRemaining)
{
    if (move != PanMove::Transfer && m_config && !m_config->get_panMessagesEnable())
        return;
    const bool flat = isFlatLayout();
    const QString name = move == PanMove::Transfer ? (flat ? QStringLiteral("panTransfer")
                                                            : QStringLiteral("transfer"))
        : move == PanMove::Returned                ? QStringLiteral("panReturned")
                                                   : QStringLiteral("panRemoved");
    if (!binInCabinet(whichBin, qPrintable(name)))
        return;
    // A removed pan's product is read from its own id, so the answer does not depend on what is
    // now assigned to the bin.
    const int productId = move == PanMove::Removed
        ? NfcTagItem2::productCodeOf(panId)
        : m_hub->getProductIDfromBinNumber(quint8(whichBin));
    // A transfer is moved to the first bin of a pair only with NFC enabled; returned and removed
    // pans are moved in either case.
    const bool pairBin = move != PanMove::Transfer || m_hub->get_nfcEnabled();
    BinEvent e = binEvent(name, whichBin, panId, productId, pairBin);
    e.productName = cutName(productNameOf(productId));
    const qint64 seconds = msToNearestSecond(timeStamp);
    e.timestamp = flat ? QJsonValue(seconds) : QJsonValue(QString::number(seconds));
    e.secondsRemaining = timeRemaining;
    const bool running = e.tag && e.tag->getHoldStatus() != NfcTagItem2::kHoldEnded;
    switch (move) {
    case PanMove::Transfer:
        // Reads the state of the bin that is reported, which for a two-bin pan is the first of the
        // pair.
        if (flat)
            e.state = trayStateText(m_hub->get_trayState(e.bin));
        break;
    case PanMove::Returned:
        // The nested layout reports a returned pan as active even when its hold has ended or it
        // has no record; the flat one follows the record.
        e.active = flat ? running : true;
        break;
    case PanMove::Removed:
        e.active = running;
        break;
    }
    sendBinEvent(e, flat);
}

void JexKivo::handle_event_transfer(qlonglong timeStamp, int whichBin, qulonglong panID,
                                    int timeRemaining)
{
    sendPanEvent(PanMove::Transfer, timeStamp, whichBin, panID, timeRemaining);
}

void JexKivo::handle_event_panReturned(qlonglong timeStamp, int whichBin, qulonglong panID,
                                       int timeRemaining)
{
    sendPanEvent(PanMove::Returned, timeStamp, whichBin, panID, timeRemaining);
}

void JexKivo::handle_event_panRemoved(qlonglong timeStamp, int whichBin, qulonglong panID,
                                      int timeRemaining)
{
    sendPanEvent(PanMove::Removed, timeStamp, whichBin, panID, timeRemaining);
}

// The flat layout ignores the timeStamp passed in and sends the current time in milliseconds.
// Serial number and location sit where holdingListSender() looks for them in each layout; a
// receiver refuses a list whose location is not its own store.
void JexKivo::handle_event_holdingListChange(QString timeStamp)
{
    const bool flat = isFlatLayout();
    QJsonObject event;
    if (flat) {
        event = eventObject(QStringLiteral("holdingList"), Identity::ModelSerialLocation);
        event.insert(QStringLiteral("timestamp"), nowMilliseconds());
    } else {
        event = eventObject(QStringLiteral("holdingList"), Identity::None);
        event.insert(QStringLiteral("timestamp"), timeStamp);
        event.insert(QStringLiteral("cabinet"),
                     QJsonObject{ { QStringLiteral("serialNumber"),
                                    configText(&ConfigurationManager::get_serialNumber) },
                                  { QStringLiteral("location"),
                                    configText(&ConfigurationManager::get_storeNumber) },
                                  { QStringLiteral("cabinetUuid"),
                                    configText(&ConfigurationManager::get_uuidNumber) } });
    }
    event.insert(QStringLiteral("holdInfo"), holdInfo(flat));
    sendEvent(event);
}

// Every own pan record, ended holds included, in pan id order so that equal tables give
// equal texts.
QJsonArray JexKivo::holdInfo(bool flat) const
{
    // Without an NFC manager the array is empty, and the holding list is still sent.
    QJsonArray entries;
    if (!m_nfc)
        return entries;
    QList<quint64> uids = m_nfc->ownedTags.keys();
    std::sort(uids.begin(), uids.end());
    for (quint64 uid : qAsConst(uids)) {
        if (const NfcTagItem2* tag = m_nfc->ownedTags.value(uid, nullptr))
            entries.append(holdInfoEntry(*tag, flat));
    }
    return entries;
}

// The untagged cycle id: the record's expiry second less its product's full hold time,
// which is the second the hold started.
QString JexKivo::getEventUuidNoNfcTag(trayInfo ti)
{
    // An expiry of 1700003600000 ms and a hold time of 3600 s give "0-1700000000". The id is
    // worked out afresh for each event, so it stays the same through a hold only while the expiry
    // and the product's hold time do. Without a hub nothing is subtracted.
    const qint64 holdSeconds = m_hub
        ? qint64(m_hub->getProductHoldTime(m_hub->getProductIDfromBinNumber(ti.trayNumber)))
        : 0;
    return QStringLiteral("0-") + QString::number(msToNearestSecond(ti.expiry) - holdSeconds);
}
