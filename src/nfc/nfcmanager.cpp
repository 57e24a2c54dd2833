/*
 * Keeps the pans this cabinet owns, the uid assigned to each bin and the holding lists heard from
 * other cabinets, and stores the first two in the pan table file. Starting or ending a hold
 * changes the record and the bin entry and, for one IoT type, broadcasts the whole list. A list
 * received over UDP is decoded, shifted to the local clock, filed under its sender and then used
 * to drop own pans that another cabinet has activated later. Records are raw pointers owned by the
 * two collections, and the hub is reached through the parent object.
 */
#include "nfcmanager.h"

#include "cabinetmanager.h"
#include "configurationmanager.h"
#include "dottedquad.h"
#include "holdclock.h"
#include "holdinglistdatagram.h"
#include "jsonnumber.h"
#include "menumanager.h"
#include "pantable.h"
#include "atomicfile.h"
#include "restingtcplistener.h"
#include "tcpconnectionlimiter.h"

#include <QDebug>
#include <QFile>
#include <QHostAddress>
#include <QNetworkConfigurationManager>
#include <QNetworkDatagram>
#include <QNetworkSession>
#include <QSettings>
#include <QTcpSocket>
#include <QUdpSocket>

namespace {
quint16 s_networkPort = NFCmanager::defaultNetworkPort;

const QString kNoBroadcast = QStringLiteral("255.255.255.255");
constexpr quint8 flexiblePanCode = 0x65;
constexpr qint64 ownershipMarginMs = 500;

// A socket bound on every address reports IPv4 senders in their IPv6-mapped form;
// the sender keys and the discovery speak plain IPv4.
QString senderText(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}
}

// Has to be called before createNetworkObjects(), which binds the receiver and the listener to
// this port; a later change moves only the destination of outgoing lists.
void NFCmanager::setNetworkPort(quint16 port)
{
    s_networkPort = port;
}

quint16 NFCmanager::networkPort()
{
    return s_networkPort;
}

NFCmanager::NFCmanager(DayPartManager* dayParts, QList<ZoneManager*>* zones, MenuManager* menu,
                       QObject* parent)
    : QObject(parent)
    , m_dayParts(dayParts)
    , m_zones(zones)
    , m_menu(menu)
{
    // No holding list leaves the cabinet until the hub knows the real broadcast address.
    m_broadcastAddr = kNoBroadcast;
    // Without the primary role no sockets are created here, which is why the setters and the
    // broadcast test their network object for null.
    CabinetManager* cabinet = hub();
    if (cabinet && cabinet->get_iAmMaster())
        createNetworkObjects();
}

// Both collections hold raw pointers, so their records are freed here; the sockets, the listener
// and the limiter are child objects and go with the QObject base.
NFCmanager::~NFCmanager()
{
    qDeleteAll(ownedTags);
    for (const QList<NfcTagItem2*>& list : qAsConst(othersHoldingLists))
        qDeleteAll(list);
}

// Gives null when the parent is missing or of another class, so each caller has to cope without a
// hub.
CabinetManager* NFCmanager::hub() const
{
    return qobject_cast<CabinetManager*>(parent());
}

void NFCmanager::setIdleConnectionTimeoutMs(int ms)
{
    if (m_connections)
        m_connections->setIdleTimeoutMs(ms);
}

void NFCmanager::setAcceptPauseMs(int ms)
{
    if (m_listener)
        m_listener->setRestMs(ms);
}

void NFCmanager::setReportWindowMs(int ms)
{
    // Reaches the reports through the object tree, so a report gets the new window only if this
    // manager is its direct parent.
    const auto reports = findChildren<RateLimitedReport*>(QString(), Qt::FindDirectChildrenOnly);
    for (RateLimitedReport* report : reports)
        report->setWindowMs(ms);
}

// Decides only whether a start or an end of a hold is broadcast; lists from other cabinets are
// processed whatever the IoT type.
bool NFCmanager::sendsHoldingListsByUdp() const
{
    return m_configManager && m_configManager->get_iotType() == QLatin1String("KWO_BRVAWS");
}

// Network objects (primary only).

void NFCmanager::createNetworkObjects()
{
    const auto errorSignal = &QAbstractSocket::errorOccurred;
    m_udpSendSocket = new QUdpSocket(this);
    m_udpSendSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_udpSendSocket->setSocketOption(QAbstractSocket::TypeOfServiceOption, 32);
    connect(m_udpSendSocket, errorSignal, this, &NFCmanager::networkErrorHandler);

    m_udpReceiveSocket = new QUdpSocket(this);
    connect(m_udpReceiveSocket, &QUdpSocket::readyRead, this, &NFCmanager::processUdpDatagrams);
    connect(m_udpReceiveSocket, errorSignal, this, &NFCmanager::networkErrorHandler);
    // A failed bind is logged and the setup goes on, so the cabinet can still send its own list
    // and listen for TCP.
    if (!m_udpReceiveSocket->bind(QHostAddress::Any, s_networkPort,
                                  QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        qWarning() << "holding-list receiver cannot bind port" << s_networkPort << ":"
                   << m_udpReceiveSocket->errorString();

    openNetworkSessionIfRequired();

    m_listener = new RestingTcpListener(this);
    m_listener->setRestMs(defaultAcceptPauseMs);
    connect(m_listener, &RestingTcpListener::newConnection, this,
            &NFCmanager::acceptIncomingConnection);
    connect(m_listener, &RestingTcpListener::acceptError, this, &NFCmanager::networkErrorHandler);
    connect(m_listener, &RestingTcpListener::acceptError, this, &NFCmanager::reportAcceptError);
    m_connections = new TcpConnectionLimiter(maxIncomingConnections, this);
    m_connections->setIdleTimeoutMs(defaultIdleConnectionTimeoutMs);
    connect(m_connections, &TcpConnectionLimiter::oldestClosed, &m_fullReport,
            &RateLimitedReport::report);
    connect(m_connections, &TcpConnectionLimiter::idleClosed, &m_idleReport,
            &RateLimitedReport::report);
    // Listening comes last: acceptIncomingConnection() hands each socket to m_connections without
    // a null test, so the limiter must exist by then.
    if (!m_listener->listen(s_networkPort))
        qWarning() << "pan listener cannot listen on port" << s_networkPort << ":"
                   << m_listener->errorString();
}

void NFCmanager::openNetworkSessionIfRequired()
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QNetworkConfigurationManager manager;
    const auto caps = manager.capabilities();
    qDebug() << "NfcManager... check capabilities! " << QString::number(int(caps), 16);
    if (!(caps & QNetworkConfigurationManager::NetworkSessionRequired))
        return;
    QSettings settings(QStringLiteral("JexProject"), QStringLiteral("JexNetwork"));
    const QString id = settings.value(QStringLiteral("DefaultNetworkConfiguration")).toString();
    QNetworkConfiguration config = manager.configurationFromIdentifier(id);
    // Discovered is made of several bits and contains those of Defined, so the whole mask is
    // compared; a configuration that is merely defined would pass a plain non-zero test.
    if ((config.state() & QNetworkConfiguration::Discovered) != QNetworkConfiguration::Discovered) {
        qDebug() << "stored network configuration not discovered; using the default";
        config = manager.defaultConfiguration();
    }
    m_networkSession = new QNetworkSession(config, this);
    m_networkSession->open();
    QT_WARNING_POP
}

// Lookups and small changes.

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

// Takes ownership of the record and deletes another one stored under the same uid, so pointers to
// the old one end here. Uid and position must be set beforehand, since they serve as the key and
// go out with the signal. Registering the stored record again is harmless.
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

// Forgets the pan in memory only: saving the table and stopping the timer are left to the caller.
void NFCmanager::removeTag2(quint64 uid)
{
    NfcTagItem2* record = ownedTags.take(uid);
    if (!record)
        return;
    const quint8 bin = record->getPosition();
    // Another pan may have taken the bin since; its entry must survive the removal of this one.
    if (bin < maxBins && m_uidInBin[bin] == uid)
        m_uidInBin[bin] = 0;
    delete record;
}

int NFCmanager::getProductID(quint8 bin) const
{
    CabinetManager* cabinet = hub();
    if (!cabinet || bin >= maxBins)
        return 0;
    return cabinet->getProductIDfromBinNumber(bin);
}

// Goes from the bin to its product and from there to the menu row; 0 means that no hold time could
// be found.
int NFCmanager::getProductHoldTimeSec(quint8 bin) const
{
    const int id = bin < maxBins ? getProductID(bin) : 0;
    if (id <= 0 || !m_menu)
        return 0;
    return m_menu->getProductHoldTime(m_menu->getProductIndex(id)).toInt();
}

// Several cabinets may list the same pan, so the record with the latest activation wins, and on a
// tie the first one found. The record stays owned by its sender's list and dies when that list is
// replaced.
NfcTagItem2* NFCmanager::getTagFromOthers(quint64 uid) const
{
    NfcTagItem2* latest = nullptr;
    for (const QList<NfcTagItem2*>& list : othersHoldingLists) {
        for (NfcTagItem2* record : list) {
            if (record->getUid() != uid)
                continue;
            if (!latest || record->getActivationTimeStamp() > latest->getActivationTimeStamp())
                latest = record;
        }
    }
    return latest;
}

void NFCmanager::removeTagFromOthers(quint64 uid)
{
    for (QList<NfcTagItem2*>& list : othersHoldingLists) {
        // Walking backwards keeps the remaining indexes right while entries are taken out.
        for (int i = list.size() - 1; i >= 0; --i) {
            if (list.at(i)->getUid() == uid)
                delete list.takeAt(i);
        }
    }
}

quint64 NFCmanager::getBinTagUid(int bin) const
{
    return bin >= 0 && bin < maxBins ? m_uidInBin[bin] : 0;
}

void NFCmanager::setTagSeenInCabinet(quint64 uid)
{
    NfcTagItem2* record = ownedTags.value(uid, nullptr);
    if (!record)
        return;
    record->setSeenInCabinet(true);
    // This stamp is in seconds, unlike the activation and expiry times, which are in milliseconds.
    record->setLastSeenTimeStamp(HoldClock::currentSecsSinceEpoch());
}

void NFCmanager::clearAllSeenInCabinet()
{
    for (NfcTagItem2* record : qAsConst(ownedTags))
        record->setSeenInCabinet(false);
}

// A clock step moves every end with it; an end from a file or another cabinet may lie
// anywhere in 64 bits, so the sum is held at the range's ends.
void NFCmanager::adjustTagExpirations(qint64 offsetMs)
{
    if (offsetMs == 0)
        return;
    // An offset of 2000 moves an end of 10000 to 12000. Activation times stay as they are, and the
    // table is not saved here.
    for (NfcTagItem2* record : qAsConst(ownedTags))
        record->setExpTime(JsonNumber::added(record->getExpTime(), offsetMs));
}

// Puts each end 86400000 ms, one day, before now and leaves the hold status alone; the save
// carries this over a restart.
void NFCmanager::setAllTagExpirationsToInvalid()
{
    const qint64 invalid = HoldClock::currentMSecsSinceEpoch() - 86400000;
    for (NfcTagItem2* record : qAsConst(ownedTags))
        record->setExpTime(invalid);
    saveNFC2();
}

// The timer is left running only when the bin is assigned to a different pan and shows no tray
// alert. For uid 7, a bin holding 0 or 7 is stopped and a bin holding 9 is not.
void NFCmanager::stopBinTimerIfEmpty(quint8 bin, quint64 uid)
{
    if (bin >= maxBins)
        return;
    CabinetManager* cabinet = hub();
    const bool alert = cabinet && cabinet->getTrayAlertStatus(bin);
    if (alert || m_uidInBin[bin] == 0 || m_uidInBin[bin] == uid)
        emit stopBinTimer(bin);
}

void NFCmanager::startBinTimerSignalEmiter(quint8 bin, int timeVal, quint64 uid)
{
    emit startBinTimer(bin, timeVal, uid);
}

void NFCmanager::stopBinTimerSignalEmiter(quint8 bin)
{
    emit stopBinTimer(bin);
}

// Hold operations.

void NFCmanager::userRequestsManualTimerStart(quint8 bin)
{
    CabinetManager* cabinet = hub();
    // A bin from a peer message may be anything: no timer and no event for a bin that
    // does not exist.
    if (!cabinet || bin >= cabinet->get_traysPerCabinet() || bin >= maxBins) {
        qWarning() << "manual start for bin" << bin << "outside the cabinet ignored";
        return;
    }
    quint64 uid = cabinet->getTagUidAtBin(bin);
    const quint8 product = quint8(getProductID(bin));
    // A double-width pan's tag may sit over the next bin.
    if (uid == 0 && cabinet->getProductPanSizeFromBinNumber(bin) > 1)
        uid = cabinet->getTagUidAtBin(quint8(bin + 1));
    // Without the reader or a tag this block is skipped: the bin timer still starts and the event
    // is sent, but no pan record is made.
    if (cabinet->get_nfcEnabled() && uid != 0) {
        quint8 code = NfcTagItem2::productCodeOf(uid);
        // A flexible pan takes on the product of the bin, so it passes the comparison below in any
        // bin.
        if (code == flexiblePanCode)
            code = product;
        // A pan coded for another product only raises the mismatch display; neither the record nor
        // the timer is touched.
        if (code != product) {
            cabinet->showProductMismatch(bin, true, 1);
            return;
        }
        // The entry must be set before binTimerStartedByUser(), which takes the uid from it and
        // returns at once when it is 0.
        m_uidInBin[bin] = uid;
        saveNFC2();
        binTimerStartedByUser(bin);
    }
    const int seconds =
        m_menu ? m_menu->getProductHoldTime(m_menu->getProductIndex(product)).toInt() : 0;
    cabinet->startBinTimer(bin, seconds, uid);
    cabinet->sendHoldStartedEventToDbus(bin, uid, QStringLiteral("manual"));
}

// Starts the hold of the pan already entered for the bin. A known pan keeps its record and gets
// fresh times and product data; an unknown one gets a new record, which is registered once it is
// filled in.
void NFCmanager::binTimerStartedByUser(quint8 bin)
{
    CabinetManager* cabinet = hub();
    const int productId = getProductID(bin);
    if (!cabinet || bin >= cabinet->get_traysPerCabinet() || bin >= maxBins
        || m_uidInBin[bin] == 0)
        return;
    const quint64 uid = m_uidInBin[bin];
    NfcTagItem2* record = ownedTags.value(uid, nullptr);
    const bool isNew = record == nullptr;
    if (isNew) {
        record = new NfcTagItem2;
        record->setUid(uid);
    }
    const quint8 product = quint8(productId);
    const qint64 now = HoldClock::currentMSecsSinceEpoch();
    const int holdSeconds =
        m_menu ? m_menu->getProductHoldTime(m_menu->getProductIndex(product)).toInt() : 0;
    record->setPosition(bin);
    record->setHoldStatus(NfcTagItem2::kHoldRunning);
    // A hold of 1200 s started at 5000 ends at 1205000. The widening comes before the
    // multiplication because an int overflows above 2147483 seconds.
    record->setExpTime(now + qint64(holdSeconds) * 1000);
    record->setActivationTimeStamp(now);
    record->setCrc32(m_menu ? m_menu->getProductCrc32(product) : 0);
    record->setProductId(product);
    qDebug() << "productId =" << product << ", CRC32 =" << QString::number(record->getCrc32(), 16);
    if (isNew) {
        // registerTag2() announces uid and position, so it can run only after the fields above are
        // set.
        registerTag2(record);
        saveNFC2();
    }
    if (sendsHoldingListsByUdp())
        broadcastHoldingList();
}

// Ends a hold but keeps the record, marked as ended, unlike removeTagAndStopTimer(), which deletes
// it. False means that the pan is not owned here. The bin timer is not stopped by this call.
bool NFCmanager::deregisterTag2(quint64 uid)
{
    NfcTagItem2* record = ownedTags.value(uid, nullptr);
    if (!record)
        return false;
    record->setHoldStatus(NfcTagItem2::kHoldEnded);
    // The time of the end becomes the activation time, so a cabinet choosing the latest record for
    // this uid prefers the ended one to an older running one.
    record->setActivationTimeStamp(HoldClock::currentMSecsSinceEpoch());
    const quint8 bin = record->getPosition();
    if (bin < maxBins && m_uidInBin[bin] == uid)
        m_uidInBin[bin] = 0;
    saveNFC2();
    if (sendsHoldingListsByUdp())
        broadcastHoldingList();
    return true;
}

// Ends the hold of every pan registered as holding at `bin` but `keepUid`: the bin's owner
// says it holds nothing, or another pan.
void NFCmanager::releaseHoldsAtBin(quint8 bin, quint64 keepUid)
{
    QList<quint64> left;
    for (NfcTagItem2* record : qAsConst(ownedTags)) {
        // Holds that have already ended are passed over; deregistering them again would give them
        // a new time and cause another save and broadcast.
        if (record->getPosition() == bin && record->getUid() != keepUid
            && record->getHoldStatus() != NfcTagItem2::kHoldEnded)
            left.append(record->getUid());
    }
    for (quint64 uid : qAsConst(left)) {
        qDebug() << "pan" << QString::number(uid, 16) << "left bin" << bin << ": released";
        deregisterTag2(uid);
    }
}

void NFCmanager::removeTagAndStopTimer(quint64 uid)
{
    NfcTagItem2* record = ownedTags.value(uid, nullptr);
    if (!record)
        return;
    // The position is read now because removeTag2() frees the record.
    const quint8 bin = record->getPosition();
    // If another pan has been entered for the bin, the timer belongs to that pan and runs on.
    if (bin < maxBins && (m_uidInBin[bin] == 0 || m_uidInBin[bin] == uid))
        emit stopBinTimer(bin);
    removeTag2(uid);
    saveNFC2();
}

void NFCmanager::removeHiddenTag(QVariant tagnum)
{
    // The value is always read as hexadecimal: "0x1F" and "1f" both give 31, and a plain number 10
    // turns into the text "10" and gives 16.
    QString text = tagnum.toString().trimmed();
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    bool ok = false;
    const quint64 uid = text.toULongLong(&ok, 16);
    if (!ok) {
        qWarning() << "hidden tag" << tagnum << "is not a hexadecimal uid";
        return;
    }
    removeTagAndStopTimer(uid);
}

// Lists the owned pans whose uid none of the bins reports, as text and as model rows built in the
// same pass so that both agree. Without a hub no bin can be asked, and each owned pan is listed.
void NFCmanager::rebuildTagsNotFoundInBins()
{
    m_tagsNotFoundInBins.clear();
    QList<TagBinModel::tagbin_struct> rows;
    CabinetManager* cabinet = hub();
    for (auto it = ownedTags.cbegin(); it != ownedTags.cend(); ++it) {
        bool seen = false;
        for (int b = 0; cabinet && b < maxBins && !seen; ++b)
            seen = cabinet->getTagUidAtBin(quint8(b)) == it.key();
        if (seen)
            continue;
        const int bin = it.value()->getPosition();
        const int product = cabinet ? cabinet->getProductIDfromBinNumber(quint8(bin)) : 0;
        const QString name = m_menu ? m_menu->getProductName(product).toString() : QString();
        // The name is inserted last, so a "%1" inside it is not taken for a placeholder.
        m_tagsNotFoundInBins += QStringLiteral("%1 @ %2 : %3<br>")
                                    .arg(QString::number(it.key(), 16))
                                    .arg(bin)
                                    .arg(name);
        rows.append({ it.key(), bin, name });
    }
    m_tagBinModel.setRows(rows);
    emit tagsNotFoundInBinsChanged(m_tagsNotFoundInBins);
}

// Deletes all owned records, ended ones included, and clears the bins, then saves the empty table
// so that a restart does not bring the pans back. Bin timers are not stopped here, and lists from
// other cabinets stay.
void NFCmanager::resetNFC2()
{
    qDeleteAll(ownedTags);
    ownedTags.clear();
    CabinetManager* cabinet = hub();
    for (int bin = 0; bin < maxBins; ++bin) {
        // The mismatch display is cleared only for trays the cabinet has, while the uid entries
        // are cleared for the full range.
        if (cabinet && bin < cabinet->get_traysPerCabinet())
            cabinet->showProductMismatch(quint8(bin), false, 0);
        m_uidInBin[bin] = 0;
    }
    saveNFC2();
}

// The pan table.

QList<const NfcTagItem2*> NFCmanager::ownRecordsForStream() const
{
    // The pointers are borrowed from ownedTags and are good only until a record is removed or
    // replaced.
    QList<const NfcTagItem2*> records;
    for (const NfcTagItem2* record : ownedTags)
        records.append(record);
    return records;
}

void NFCmanager::saveNFC2()
{
    const QByteArray table = PanTable::encode(ownRecordsForStream(), m_uidInBin);
    // The field bus saves after every reader reply: only a real change reaches the flash.
    if (table == m_savedTable && QFile::exists(QString::fromLatin1(panTableFile)))
        return;
    // A failed write leaves m_savedTable and the backup untouched, so the next save tries again.
    if (!AtomicFile::write(QString::fromLatin1(panTableFile), table))
        return;
    m_savedTable = table;
    // A backup left by an older save would be taken for the table if this one vanished.
    QFile::remove(QString::fromLatin1(panTableBackup));
}

// Nothing in memory changes until the whole file has been decoded, which lets restoreNFC2() try
// the backup after a failure. The records are added to those already owned, and the bin entries
// are overwritten.
bool NFCmanager::restoreFrom(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    file.close();
    PanTable table;
    if (!PanTable::decode(data, table)) {
        qWarning() << "pan table" << fileName << "unreadable";
        return false;
    }
    bool holdingSeen = false;
    const qint64 now = HoldClock::currentMSecsSinceEpoch();
    for (const NfcTagItem2& read : qAsConst(table.records)) {
        auto* record = new NfcTagItem2(read);
        limitExpiryToHoldTime(record, now);
        // If a uid occurs twice, the later record replaces the earlier one, which has to be freed
        // first.
        delete ownedTags.value(record->getUid(), nullptr);
        ownedTags.insert(record->getUid(), record);
        // The restore flag needs a pan that was both still holding and seen in the cabinet when
        // the table was saved.
        if (record->getHoldStatus() != NfcTagItem2::kHoldEnded && record->getSeenInCabinet())
            holdingSeen = true;
    }
    CabinetManager* cabinet = hub();
    for (int bin = 0; bin < maxBins; ++bin) {
        m_uidInBin[bin] = table.uidInBin[bin];
        if (!m_uidInBin[bin] || !cabinet)
            continue;
        const bool doublePan = cabinet->getProductPanSizeFromBinNumber(quint8(bin)) == 2;
        // A double-width pan is reported at the even bin of its pair: bin 5 becomes 4, and bin 4
        // stays 4.
        cabinet->setTagUidAtTrayTimer(quint8(doublePan ? (bin & ~1) : bin), m_uidInBin[bin]);
    }
    // Remembering the bytes just read lets saveNFC2() skip a write that would change nothing.
    m_savedTable = data;
    if (holdingSeen && cabinet)
        cabinet->set_restoreHoldingFlag(true);
    return true;
}

// A pan's expiry was written by a clock that may have been ahead of this one (a board
// that started before its clock was set, a clock set back): its hold never runs longer
// than its product allows from now.
void NFCmanager::limitExpiryToHoldTime(NfcTagItem2* record, qint64 now) const
{
    if (record->getHoldStatus() == NfcTagItem2::kHoldEnded || !m_menu)
        return;
    // A row of 0 or less counts as not found; the product of the pan's bin then supplies the hold
    // time.
    const int row = m_menu->getProductIndex(record->getProductId());
    const int hold = row > 0 ? m_menu->getProductHoldTime(row).toInt()
                             : getProductHoldTimeSec(record->getPosition());
    if (hold <= 0)
        return;
    // With now at 1000000 and a hold of 1800 s the limit is 2800000: an expiry of 9000000 is cut
    // to that, and one of 2500000 stays.
    const qint64 latest = now + qint64(hold) * 1000;
    if (record->getExpTime() <= latest)
        return;
    qWarning() << "pan" << QString::number(record->getUid(), 16) << "expires"
               << record->getExpTime() - now << "ms from now, beyond its product's hold: limited";
    record->setExpTime(latest);
}

// The backup is read only when the main table cannot be opened or decoded.
void NFCmanager::restoreNFC2()
{
    if (!restoreFrom(QString::fromLatin1(panTableFile)))
        restoreFrom(QString::fromLatin1(panTableBackup));
}

void NFCmanager::logNetworkRcvdMsg(QString msg)
{
    Q_UNUSED(msg)
}

// Holding lists between cabinets.

void NFCmanager::broadcastHoldingList()
{
    QList<const NfcTagItem2*> records = ownRecordsForStream();
    // Only 255 fit the count byte; holds still running go first.
    std::stable_sort(records.begin(), records.end(),
                     [](const NfcTagItem2* a, const NfcTagItem2* b) {
                         const auto ended = [](const NfcTagItem2* r) {
                             return r->getHoldStatus() == NfcTagItem2::kHoldEnded;
                         };
                         // False sorts before true, which puts running holds first; the stable
                         // sort keeps the order within each group.
                         return ended(a) < ended(b);
                     });
    CabinetManager* cabinet = hub();
    const QString mac = m_configManager ? m_configManager->get_macAddress() : QString();
    const qint8 orientation = qint8(cabinet ? cabinet->get_orientationId() : 0);
    const QByteArray datagram = HoldingListDatagram::encode(
        mac, orientation, HoldClock::currentMSecsSinceEpoch(), records);
    if (!m_udpSendSocket || m_broadcastAddr.isEmpty() || m_broadcastAddr == kNoBroadcast)
        return;
    m_udpSendSocket->writeDatagram(datagram, QHostAddress(m_broadcastAddr), s_networkPort);
}

void NFCmanager::set_broadcastAddr(QString value)
{
    // The comparison uses the text that DottedQuad::setting() returns, so inputs it maps to the
    // same text raise no second signal.
    const QString plain = DottedQuad::setting("broadcastAddr", value);
    if (m_broadcastAddr == plain)
        return;
    m_broadcastAddr = plain;
    emit broadcastAddrChanged(plain);
}

void NFCmanager::processUdpDatagrams()
{
    // Reads until nothing is pending, because QUdpSocket does not signal again while an earlier
    // datagram is left unread.
    while (m_udpReceiveSocket && m_udpReceiveSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_udpReceiveSocket->receiveDatagram();
        const QByteArray data = datagram.data();
        const quint32 magic = HoldingListDatagram::magicOf(data);
        if (magic == HoldingListDatagram::holdingListMagic)
            processHoldingList(data, senderText(datagram.senderAddress()));
        // An owner query (0xDEADFACE) asks about first-generation tags, of which this
        // cabinet has none; anything else is not ours.
    }
}

void NFCmanager::processHoldingList(const QByteArray& datagram, const QString& senderAddress)
{
    HoldingListDatagram list;
    if (!HoldingListDatagram::decode(datagram, list)) {
        m_badListReport.report(QString::number(datagram.size()) + QLatin1String(" bytes from ")
                               + senderAddress);
        return;
    }
    const qint64 now = HoldClock::currentMSecsSinceEpoch();
    CabinetManager* cabinet = hub();
    const QString ownMac = m_configManager ? m_configManager->get_macAddress() : QString();
    const quint8 ownOrientation = quint8(cabinet ? cabinet->get_orientationId() : 0);
    // A broadcast also comes back to its sender. Both MAC and orientation must match for a list to
    // count as our own, so a cabinet that differs in either one is still heard.
    if (list.macText == ownMac && quint8(list.orientationId) == ownOrientation)
        return;
    emit notifyHoldListUpdateReceived(senderAddress);
    // One pass: an IPv6 sender's scope id may hold a "%2".
    const QString key =
        senderAddress + QLatin1Char('.') + QString::number(quint8(list.orientationId));
    // Times from the wire may lie anywhere in 64 bits: the arithmetic saturates.
    const qint64 offset = JsonNumber::subtracted(list.senderTime, now);
    // This limit is on the sender's clock and is compared with the received times before they are
    // shifted; a record activated too far after its own list was sent is dropped.
    const qint64 latestActivation = JsonNumber::added(list.senderTime, activationToleranceMs);
    QList<NfcTagItem2*> records;
    for (const NfcTagItem2& received : qAsConst(list.records)) {
        if (received.getActivationTimeStamp() > latestActivation) {
            m_lateRecordReport.report(key);
            continue;
        }
        auto* record = new NfcTagItem2(received);
        // With a sender time of 50000 and a local time of 47000 the offset is 3000, so an
        // activation at 40000 becomes 37000 here. The expiry is shifted in the same way.
        record->setActivationTimeStamp(
            JsonNumber::subtracted(record->getActivationTimeStamp(), offset));
        record->setExpTime(JsonNumber::subtracted(record->getExpTime(), offset));
        records.append(record);
    }
    // Ownership of the records passes to othersHoldingLists here; the next call only reads them
    // through the same pointers.
    replaceSenderList(key, records);
    endHoldsTakenOverBy(records);
}

// Files the list under its sender and takes ownership of the records. The key is removed first, so
// a known sender does not push out another one and moves to the newest place.
void NFCmanager::replaceSenderList(const QString& key, QList<NfcTagItem2*> list)
{
    qDeleteAll(othersHoldingLists.take(key));
    m_networkSenders.removeAll(key);
    // When the table is full, the sender that has gone longest without a list is dropped together
    // with its records.
    while (m_networkSenders.size() >= maxNetworkSenders) {
        const QString oldest = m_networkSenders.takeFirst();
        // A cloud-relayed list is filed under the sender's serial number, text from
        // outside: the line names no sender.
        m_senderReport.report(QString::number(maxNetworkSenders) + QLatin1String(" kept"));
        qDeleteAll(othersHoldingLists.take(oldest));
    }
    m_networkSenders.append(key);
    othersHoldingLists.insert(key, list);
}

void NFCmanager::endHoldsTakenOverBy(const QList<NfcTagItem2*>& list)
{
    // Copy the uids first: removeTagAndStopTimer changes the own table.
    QList<quint64> takenOver;
    // With the 500 ms margin an own activation at 10000 gives way to one at 10501 but not to one
    // at 10500. The hold status of the received record plays no part.
    for (const NfcTagItem2* received : list) {
        const NfcTagItem2* own = ownedTags.value(received->getUid(), nullptr);
        if (own
            && JsonNumber::added(own->getActivationTimeStamp(), ownershipMarginMs)
                < received->getActivationTimeStamp())
            takenOver.append(received->getUid());
    }
    for (quint64 uid : qAsConst(takenOver))
        removeTagAndStopTimer(uid);
}

// A closed connection and a general network error are passed over in silence. A timeout also
// aborts the socket if the signal came from a TCP socket; for other senders the cast gives null.
void NFCmanager::networkErrorHandler(QAbstractSocket::SocketError error)
{
    if (error == QAbstractSocket::RemoteHostClosedError || error == QAbstractSocket::NetworkError)
        return;
    if (error == QAbstractSocket::SocketTimeoutError) {
        if (auto* socket = qobject_cast<QTcpSocket*>(sender()))
            socket->abort();
    }
    emit logErrorSignal(6, int(error), 0, 0);
}

void NFCmanager::acceptIncomingConnection()
{
    // One signal may stand for several waiting connections. The handlers are connected before the
    // limiter takes the socket, so errors from then on are heard.
    while (m_listener && m_listener->hasPendingConnections()) {
        QTcpSocket* socket = m_listener->nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, this, &NFCmanager::acceptTagFromPriorOwner);
        connect(socket, &QAbstractSocket::errorOccurred, this, &NFCmanager::networkErrorHandler);
        m_connections->admit(socket);
    }
}

void NFCmanager::reportAcceptError(QAbstractSocket::SocketError error)
{
    // This slot is connected just after the listener has been created, hence no null test.
    m_acceptReport.report(QString::number(int(error)) + QLatin1Char(' ')
                          + m_listener->errorString());
}

void NFCmanager::acceptTagFromPriorOwner()
{
    // No first-generation transfer is ever outstanding here: whoever sends is let go.
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (!socket)
        return;
    m_tcpDataReport.report(senderText(socket->peerAddress()));
    socket->disconnectFromHost();
    // With nothing left to write the disconnect can complete at once. The socket is then released
    // through deleteLater(), since its own signal is still being handled.
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}
