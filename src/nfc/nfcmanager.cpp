#include "nfcmanager.h"

NFCmanager::NFCmanager(DayPartManager* dayParts, QList<ZoneManager*>* zones, MenuManager* menu,
                       QObject* parent)
    : QObject(parent)
    , m_dayParts(dayParts)
    , m_zones(zones)
    , m_menu(menu)
{
    // No holding list leaves the cabinet until the hub knows the real broadcast address.
    m_broadcastAddr = QStringLiteral("255.255.255.255");
}

NFCmanager::~NFCmanager()
{
    qDeleteAll(ownedTags);
    for (const QList<NfcTagItem2*>& list : qAsConst(othersHoldingLists))
        qDeleteAll(list);
}

quint64 NFCmanager::getUidInBin(quint8 bin) const
{
    return bin < maxBins ? m_uidInBin[bin] : 0;
}

void NFCmanager::setUidInBin(quint8 bin, quint64 uid)
{
    if (bin >= maxBins)
        return;
    m_uidInBin[bin] = uid;
    saveNFC2();
}

bool NFCmanager::doWeOwnThisTag2(quint64 uid) const
{
    return ownedTags.contains(uid);
}

NfcTagItem2* NFCmanager::viewTagInfo2(quint64 uid) const
{
    return ownedTags.value(uid, nullptr);
}

void NFCmanager::registerTag2(NfcTagItem2* record)
{
    if (!record)
        return;
    NfcTagItem2* previous = ownedTags.value(record->getUid(), nullptr);
    if (previous != record)
        delete previous;
    ownedTags.insert(record->getUid(), record);
    emit registerTagAtTimerUsingBin(record->getUid(), record->getPosition());
}

void NFCmanager::removeTag2(quint64 uid)
{
    NfcTagItem2* record = ownedTags.take(uid);
    if (!record)
        return;
    const quint8 bin = record->getPosition();
    if (bin < maxBins && m_uidInBin[bin] == uid)
        m_uidInBin[bin] = 0;
    delete record;
}

int NFCmanager::getProductID(quint8 bin) const
{
    Q_UNUSED(bin)
    return 0;
}

int NFCmanager::getProductHoldTimeSec(quint8 bin) const
{
    Q_UNUSED(bin)
    return 0;
}

NfcTagItem2* NFCmanager::getTagFromOthers(quint64 uid) const
{
    Q_UNUSED(uid)
    return nullptr;
}

void NFCmanager::removeTagFromOthers(quint64 uid)
{
    Q_UNUSED(uid)
}

quint64 NFCmanager::getBinTagUid(int bin) const
{
    return bin >= 0 && bin < maxBins ? m_uidInBin[bin] : 0;
}

void NFCmanager::setTagSeenInCabinet(quint64 uid)
{
    Q_UNUSED(uid)
}

void NFCmanager::clearAllSeenInCabinet() {}

void NFCmanager::adjustTagExpirations(qint64 offsetMs)
{
    Q_UNUSED(offsetMs)
}

void NFCmanager::setAllTagExpirationsToInvalid() {}

void NFCmanager::stopBinTimerIfEmpty(quint8 bin, quint64 uid)
{
    Q_UNUSED(bin)
    Q_UNUSED(uid)
}

void NFCmanager::startBinTimerSignalEmiter(quint8 bin, int timeVal, quint64 uid)
{
    emit startBinTimer(bin, timeVal, uid);
}

void NFCmanager::stopBinTimerSignalEmiter(quint8 bin)
{
    emit stopBinTimer(bin);
}

void NFCmanager::userRequestsManualTimerStart(quint8 bin)
{
    Q_UNUSED(bin)
}

void NFCmanager::binTimerStartedByUser(quint8 bin)
{
    Q_UNUSED(bin)
}

bool NFCmanager::deregisterTag2(quint64 uid)
{
    Q_UNUSED(uid)
    return false;
}

void NFCmanager::removeTagAndStopTimer(quint64 uid)
{
    Q_UNUSED(uid)
}

void NFCmanager::removeHiddenTag(QVariant tagnum)
{
    Q_UNUSED(tagnum)
}

void NFCmanager::rebuildTagsNotFoundInBins() {}

void NFCmanager::resetNFC2() {}

void NFCmanager::saveNFC2() {}

void NFCmanager::restoreNFC2() {}

void NFCmanager::logNetworkRcvdMsg(QString msg)
{
    Q_UNUSED(msg)
}

void NFCmanager::broadcastHoldingList() {}

void NFCmanager::processUdpDatagrams() {}

void NFCmanager::networkErrorHandler(QAbstractSocket::SocketError error)
{
    Q_UNUSED(error)
}

void NFCmanager::acceptIncomingConnection() {}

void NFCmanager::acceptTagFromPriorOwner() {}
