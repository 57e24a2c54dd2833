// Holds the cloud ends or restarts, and the holding lists of other cabinets.
#include "jexkivo.h"

#include "cabinetmanager.h"
#include "configurationmanager.h"
#include "jsonnumber.h"
#include "menumanager.h"
#include "nfcmanager.h"
#include "nfctagitem2.h"

#include <QDebug>

namespace {

// A list longer than a whole cabinet's worth of pans many times over is no holding list.
constexpr int kMostHoldInfoEntries = 255;
constexpr int kHighestBin = NFCmanager::maxBins - 1;

// One element of another cabinet's "holdInfo", its times moved onto the local clock.
// False for an element that names no pan or no bin of a cabinet.
bool readReceivedRecord(const QJsonObject& entry, qint64 offsetMs, NfcTagItem2* record)
{
    bool ok = false;
    const quint64 uid = entry.value(QLatin1String("panId")).toString().toULongLong(&ok, 16);
    if (!ok)
        return false;
    const qint64 bin = JsonNumber::toInt64(entry.value(QLatin1String("bin")));
    if (bin < 0 || bin > kHighestBin)
        return false;
    const QJsonObject batch = entry.value(QLatin1String("batch")).toObject();
    const auto localMs = [offsetMs](const QJsonValue& seconds) {
        return JsonNumber::subtracted(
            JsonNumber::multiplied(JsonNumber::toInt32(seconds), 1000), offsetMs);
    };
    record->setUid(uid);
    record->setHoldStatus(quint8(JsonNumber::toInt64(entry.value(QLatin1String("status")))));
    record->setPosition(quint8(bin));
    record->setSeenInCabinet(entry.value(QLatin1String("inCabinet")).toBool(false));
    record->setCrc32(JsonNumber::toUInt32(entry.value(QLatin1String("crc32"))));
    record->setBatchId(batch.value(QLatin1String("id")).toString());
    record->setExpTime(localMs(batch.value(QLatin1String("expiration"))));
    record->setActivationTimeStamp(localMs(entry.value(QLatin1String("activationTS"))));
    return true;
}

} // namespace

// "reset" or "restart" of one tagged pan's hold, named by pan id and batch id. Refusals
// go back as commandError; success has no reply of its own.
void JexKivo::handle_event_resetHoldCycle(QJsonObject kivoObject)
{
    const QString command = kivoObject.value(QLatin1String("event")).toString();
    const qlonglong timeStamp = kivoObject.value(QLatin1String("timestamp")).toInt(0);
    const QJsonObject cabinet = kivoObject.value(QLatin1String("cabinet")).toObject();
    const QString batchId =
        kivoObject.value(QLatin1String("batch")).toObject().value(QLatin1String("id")).toString();
    QString error;
    if (cabinet.value(QLatin1String("serialNumber")).toString()
        != configText(&ConfigurationManager::get_serialNumber)) {
        error = QStringLiteral("Serial number error");
    } else if (cabinet.value(QLatin1String("cabinetUuid")).toString()
               != configText(&ConfigurationManager::get_uuidNumber)) {
        error = QStringLiteral("Cabinet UUID error");
    } else if (!endOwnedHoldOfBatch(
                   panIdFromText(kivoObject.value(QLatin1String("panId")).toString()), batchId,
                   command == QLatin1String("restart"))) {
        error = QStringLiteral("Hold record not found");
    }
    if (!error.isEmpty())
        handle_event_commandError(command, timeStamp, batchId, error);
}

// "resetCycle" and "restartCycle": the cycle is named by its flat-layout id, the pan id
// and the start second joined by "-"; the whole id must be the pan's current one.
bool JexKivo::handle_event_resetKwoHoldCycle(QString eventUuid, bool startNewCycle)
{
    const QStringList parts = eventUuid.split(QLatin1Char('-'));
    const quint64 uid = parts.size() == 2 ? panIdFromText(parts.at(0)) : 0;
    return endOwnedHoldOfBatch(uid, eventUuid, startNewCycle);
}

// Ends the hold of an own pan when its current batch is the one named; false when there is
// no such pan or batch.
bool JexKivo::endOwnedHoldOfBatch(quint64 uid, const QString& batchId, bool restart)
{
    const NfcTagItem2* record = m_nfc ? m_nfc->viewTagInfo2(uid) : nullptr;
    if (!record || !m_hub || record->getBatchId() != batchId)
        return false;
    endOwnedHold(uid, restart);
    return true;
}

// Ends the hold of an own pan. A pan still registered in its bin stops the bin's timer;
// one that has left it is only deregistered, and the bin, which may hold another pan by
// now, goes on as before. The stop is reported like any other; the queued stop handler
// then sees the restart request and starts the new hold.
void JexKivo::endOwnedHold(quint64 uid, bool restart)
{
    const quint8 pos = m_nfc->viewTagInfo2(uid)->getPosition();
    if (m_nfc->getBinTagUid(pos) == uid) {
        m_hub->stopBinTimer(pos);
        if (NfcTagItem2* record = m_nfc->viewTagInfo2(uid)) {
            record->setHoldStatus(NfcTagItem2::kHoldEnded);
            record->setActivationTimeStamp(nowMilliseconds());
        }
    } else {
        m_nfc->deregisterTag2(uid);
    }
    emit m_hub->event_holdStopped(QString::number(nowMilliseconds() / 1000),
                                  productNameOf(NfcTagItem2::productCodeOf(uid)),
                                  panIdText(uid), pos, QStringLiteral("auto"), 0);
    if (restart) {
        if (NfcTagItem2* record = m_nfc->viewTagInfo2(uid))
            record->setRestartRequested(true);
    }
}

// Serial number of the sending cabinet and its store: at the top level in the flat
// layout, inside "cabinet" in the nested one.
QString JexKivo::holdingListSender(const QJsonObject& message, QString* location) const
{
    const QJsonObject source =
        isFlatLayout() ? message : message.value(QLatin1String("cabinet")).toObject();
    *location = source.value(QLatin1String("location")).toString();
    return source.value(QLatin1String("serialNumber")).toString();
}

// Another cabinet's holding list, relayed by the cloud: it replaces that cabinet's
// previous list, and pans we hold that it started holding later are given up.
void JexKivo::handle_event_holdingListReceived(QJsonObject kivoObject)
{
    const qint64 senderMs = JsonNumber::toInt64(kivoObject.value(QLatin1String("timestamp")));
    const qint64 offsetMs = JsonNumber::subtracted(senderMs, nowMilliseconds());
    QString location;
    const QString serial = holdingListSender(kivoObject, &location);
    if (location != configText(&ConfigurationManager::get_storeNumber)) {
        handle_event_commandError(QStringLiteral("holdingList"), senderMs, QString(),
                                  QStringLiteral("Invalid location!"));
        return;
    }
    if (serial == configText(&ConfigurationManager::get_serialNumber))
        return;
    const QJsonValue holdInfo = kivoObject.value(QLatin1String("holdInfo"));
    if (!holdInfo.isArray() || !m_nfc)
        return;
    const QJsonArray entries = holdInfo.toArray();
    if (entries.size() > kMostHoldInfoEntries) {
        qWarning() << "holding list of" << entries.size() << "pans refused; at most"
                   << kMostHoldInfoEntries << "are taken";
        return;
    }
    QList<NfcTagItem2*> records;
    for (const QJsonValue& entry : entries) {
        NfcTagItem2 record;
        if (readReceivedRecord(entry.toObject(), offsetMs, &record))
            records.append(new NfcTagItem2(record));
    }
    m_nfc->replaceSenderList(serial, records);
    m_nfc->endHoldsTakenOverBy(records);
}
