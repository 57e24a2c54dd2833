/*
 * Announces this cabinet by UDP broadcast and keeps a table, keyed by MAC text, of the cabinets
 * heard the same way. A timer tick broadcasts the name, then ages the table: a cabinet silent too
 * long is marked missing and queued, and after a longer silence removed. The cabinetCheck machine
 * takes queued cabinets one at a time and tries a TCP connection to the discovery port; success
 * makes the entry young again. The table owns the trackers while the queue only borrows them, so
 * both must be updated together when one is deleted.
 */
#include "jexnetwork.h"

#include "configurationmanager.h"
#include "dottedquad.h"
#include "holdclock.h"
#include "menu/roleitemmodel.h"
#include "ratelimitedreport.h"
#include "sysroot.h"
#include "z5machinebuilder.h"

#include <QDebug>
#include <QFile>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QStandardItem>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QVariant>

namespace {
const char* const kWlan = "wlan0";
const char* const kWirelessStatistics = "/proc/net/wireless";
// The service class the name broadcast is sent with.
const int kTypeOfService = 32;

enum NamesRole {
    NameRole = Qt::UserRole + 1, // 257
    MacRole,
    AgeRole,
    WarnRole,
};

// The probe machine's transitions carry their trigger only, no action text.
void dropAction(const Z5MachineBuilder::Transition& transition)
{
    transition.get()->setProperty("action", QVariant());
}
} // namespace

// Both statics are copied by the constructor, so setDiscoveryPort and setWlanLookup affect only
// objects created after the call.
quint16 JEXnetwork::s_port = JEXnetwork::defaultPort;
JEXnetwork::WlanLookup JEXnetwork::s_wlanLookup;

// The parent's iAmMaster property is read once here, so it must be set before construction.
// Without it the object opens no sockets, starts no timers and builds no model.
JEXnetwork::JEXnetwork(ConfigurationManager* settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_iAmMaster(parent && parent->property("iAmMaster").toBool())
    , m_port(s_port)
    , m_wlanLookup(s_wlanLookup ? s_wlanLookup : &JEXnetwork::lookUpWlan)
    , m_cabinetCheck(this)
{
    m_cabinetCheck.setObjectName(QStringLiteral("cabinetCheck"));
    if (!m_iAmMaster)
        return;
    // Must come before buildProbeMachine, which connects a transition to m_tcpSocket.
    openSockets();
    startBroadcastTimer();
    m_namesModel = new RoleItemModel({
        { NameRole, "name" },
        { MacRole, "mcaddr" },
        { AgeRole, "agems" },
        { WarnRole, "warn" },
    });
    m_tableFullReport = new RateLimitedReport(
        QStringLiteral("cabinet table full (%1 cabinets), not listed").arg(maxTrackers), this);
    m_connectionFloodReport = new RateLimitedReport(
        QStringLiteral("too many probe connections, oldest closed"), this, QtDebugMsg);
    // Fills m_wlan at once, since the MAC is taken from it below; the timer then keeps it current.
    refreshInterfaces();
    m_interfaceTimer.setInterval(m_intervals.interfaceRefreshMs);
    connect(&m_interfaceTimer, &QTimer::timeout, this, &JEXnetwork::refreshInterfaces);
    m_interfaceTimer.start();
    set_wifiMacAddr(m_wlan.mac);
    // An empty MAC leaves this false, and broadcastName tries again on later ticks.
    m_addressKnown = !m_wifiMacAddr.isEmpty();
    m_connected = false;
    buildProbeMachine();
    m_cabinetCheck.start();
}

JEXnetwork::~JEXnetwork()
{
    // Emptied first because its pointers refer to the trackers deleted next.
    m_missingQueue.clear();
    qDeleteAll(m_trackers);
    m_trackers.clear();
    // The model was created without a parent, so it is deleted by hand.
    delete m_namesModel;
}

QAbstractItemModel* JEXnetwork::namesModel() const
{
    return m_namesModel;
}

void JEXnetwork::setDiscoveryPort(quint16 port)
{
    s_port = port;
}

quint16 JEXnetwork::discoveryPort()
{
    return s_port;
}

void JEXnetwork::setWlanLookup(WlanLookup lookup)
{
    s_wlanLookup = std::move(lookup);
}

void JEXnetwork::setIntervals(const Intervals& intervals)
{
    // The two repeating timers take their new interval here; the probe times are read when the
    // probe timer is next started.
    m_intervals = intervals;
    m_broadcastTimer.setInterval(intervals.broadcastMs);
    m_interfaceTimer.setInterval(intervals.interfaceRefreshMs);
}

int JEXnetwork::acceptedConnectionCount() const
{
    int open = 0;
    // A QPointer turns null when its socket is deleted, so released connections drop out of the
    // count.
    for (const QPointer<QTcpSocket>& socket : m_accepted)
        open += socket ? 1 : 0;
    return open;
}

// ---- sockets ----

void JEXnetwork::openSockets()
{
    m_sendSocket = new QUdpSocket(this);
    // Connected before bind, so that a failure to bind is reported too.
    watchErrors(m_sendSocket);
    // The system picks the source port; the options need the socket to exist.
    m_sendSocket->bind(QHostAddress(QHostAddress::AnyIPv4), 0);
    m_sendSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_sendSocket->setSocketOption(QAbstractSocket::TypeOfServiceOption, kTypeOfService);

    m_receiveSocket = new QUdpSocket(this);
    watchErrors(m_receiveSocket);
    connect(m_receiveSocket, &QUdpSocket::readyRead, this, &JEXnetwork::processUDPdatagrams);
    // ShareAddress lets other sockets on this host bind the same port and receive the broadcasts
    // as well.
    m_receiveSocket->bind(QHostAddress(QHostAddress::AnyIPv4), m_port, QUdpSocket::ShareAddress);

    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::acceptError, this, &JEXnetwork::networkErrorHandler);
    connect(m_server, &QTcpServer::newConnection, this, &JEXnetwork::acceptIncomingConnection);
    // A failed listen is only logged: broadcasting and listing go on, but probes from other
    // cabinets find no listener here.
    if (!m_server->listen(QHostAddress::Any, m_port))
        qDebug() << "jexnetwork: cannot listen on port" << m_port << m_server->errorString();

    m_tcpSocket = new QTcpSocket(this);
    m_tcpSocket->setObjectName(QStringLiteral("m_tcpSocket"));
    watchErrors(m_tcpSocket);
}

// Each tick sends the name, then ages the table.
void JEXnetwork::startBroadcastTimer()
{
    m_broadcastTimer.setTimerType(Qt::PreciseTimer);
    m_broadcastTimer.setInterval(m_intervals.broadcastMs);
    connect(&m_broadcastTimer, &QTimer::timeout, this, [this] {
        broadcastName();
        processUnheardCabinets();
    });
    m_broadcastTimer.start();
}

void JEXnetwork::watchErrors(QAbstractSocket* socket)
{
    connect(socket, &QAbstractSocket::errorOccurred, this, &JEXnetwork::networkErrorHandler);
}

void JEXnetwork::networkErrorHandler(QAbstractSocket::SocketError socketError)
{
    const int value = int(socketError);
    // Each error value is reported once in the life of this object. The set is shared by all
    // watched sockets, so an error already seen on one stays quiet on another.
    if (m_reportedErrors.contains(value))
        return;
    m_reportedErrors.insert(value);
    emit logErrorSignal(6, value, 1, 0);
}

// A probe only needs the connection to be made: what the peer sends is dropped and this
// side does not end it. Ended connections are released, and only the newest few are kept
// open, so that a peer opening connections without end cannot use up the descriptors.
void JEXnetwork::acceptIncomingConnection()
{
    // One newConnection signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server->nextPendingConnection())
        keepAcceptedConnection(socket);
}

void JEXnetwork::keepAcceptedConnection(QTcpSocket* socket)
{
    watchErrors(socket);
    connect(socket, &QTcpSocket::readyRead, this, &JEXnetwork::discardIncomingData);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Entries of sockets already deleted are removed first, so that they do not count against the
    // limit and push out a live connection.
    m_accepted.removeAll(nullptr);
    m_accepted.append(socket);
    while (m_accepted.size() > maxAcceptedConnections) {
        QPointer<QTcpSocket> oldest = m_accepted.takeFirst();
        if (!oldest)
            continue;
        m_connectionFloodReport->report(oldest->peerAddress().toString());
        // The address is reported before this, because abort clears the peer details. Abort may
        // already schedule the deletion through disconnected; a second deleteLater does no harm.
        oldest->abort();
        oldest->deleteLater();
    }
}

void JEXnetwork::discardIncomingData()
{
    // Skipping the bytes keeps the read buffer from growing while a peer goes on sending.
    if (auto* socket = qobject_cast<QTcpSocket*>(sender()))
        socket->skip(socket->bytesAvailable());
}

// ---- name broadcast (every 500 ms) ----

void JEXnetwork::broadcastName()
{
    if (!m_wlan.present)
        return;
    CabinetInfo info;
    // Without settings the name stays all zero and the datagram is still sent, which keeps the MAC
    // announced.
    if (m_settings)
        info.setName(m_settings->getCabinetName().toUtf8());
    // Covers a wlan0 that appeared, or got its hardware address, after construction. Once a MAC is
    // known it is kept, since the table key of this cabinet depends on it.
    if (!m_addressKnown) {
        set_wifiMacAddr(m_wlan.mac);
        qDebug().noquote() << QStringLiteral("jexnetwork: wifiMacAddr = %1").arg(m_wifiMacAddr);
        m_addressKnown = !m_wifiMacAddr.isEmpty();
    }
    info.setMac(m_wifiMacAddr.toLatin1());
    QByteArray datagram = info.toDatagram();
    broadcastMessage(datagram.data(), datagram.size());
}

void JEXnetwork::refreshInterfaces()
{
    // The result is cached so that the frequent broadcast need not list the interfaces each time.
    m_wlan = m_wlanLookup();
}

void JEXnetwork::broadcastMessage(char* data, qint64 length)
{
    // Nothing goes out until a broadcast address is set, and the limited broadcast address counts
    // as not set.
    if (!m_sendSocket || m_broadcastAddr.isEmpty()
        || m_broadcastAddr == QLatin1String("255.255.255.255"))
        return;
    m_sendSocket->writeDatagram(data, length, QHostAddress(m_broadcastAddr), m_port);
}

QString JEXnetwork::getWlan0MacAddress()
{
    // Asks anew instead of using the cached m_wlan, and leaves both the cache and wifiMacAddr as
    // they are.
    return m_wlanLookup().mac;
}

JEXnetwork::WlanInterface JEXnetwork::lookUpWlan()
{
    WlanInterface wlan;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces) {
        if (interface.humanReadableName() == QLatin1String(kWlan)) {
            // Presence is kept apart from the MAC, because an interface can exist while its
            // hardware address is still empty.
            wlan.present = true;
            wlan.mac = interface.hardwareAddress();
            break;
        }
    }
    return wlan;
}

// ---- receiving ----

void JEXnetwork::processUDPdatagrams()
{
    // All waiting datagrams are taken, because readyRead is not emitted again while one is left
    // unread.
    while (m_receiveSocket && m_receiveSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_receiveSocket->receiveDatagram();
        if (!datagram.isValid())
            break;
        CabinetInfo info;
        // Datagrams of another size or with other leading bytes are ignored without a report.
        if (CabinetInfo::fromDatagram(datagram.data(), &info))
            processNameMessages(&info, datagram.senderAddress());
    }
}

void JEXnetwork::processNameMessages(CabinetInfo* info, QHostAddress sender)
{
    if (!info)
        return;
    // Hearing its own broadcast come back is what tells this cabinet that the network works. The
    // flag falls again in forgetTracker, when its own entry has been silent too long.
    if (!m_connected) {
        CabinetInfo own;
        own.setMac(m_wifiMacAddr.toLatin1());
        if (own.sameMac(*info)) {
            m_connected = true;
            emit networkConnectionChanged(true);
        }
    }
    const quint32 address = sender.toIPv4Address();
    bool changed = false;
    // Looked up by MAC text, so a cabinet that changes its name or address keeps its entry and is
    // not listed twice.
    CabinetTracker* tracker = m_trackers.value(info->macBytes());
    if (!tracker) {
        tracker = addTracker(*info, address);
        if (!tracker)
            return;
        changed = true;
    } else {
        if (!tracker->info.sameName(*info)) {
            tracker->info = *info;
            changed = true;
        }
        if (tracker->address != address) {
            tracker->address = address;
            changed = true;
        }
    }
    // Read before markHeard clears the flag; the other way round, a returning cabinet would keep
    // its warning in the model.
    changed = changed || tracker->missing;
    tracker->markHeard(nowMs());
    // A repeated, unchanged datagram does not rebuild the model, so the ages shown there date from
    // the last rebuild.
    if (changed)
        updateNameModel();
}

// A full table lists no further cabinet: made-up MAC texts must not grow it without end.
// This cabinet's own entry is the exception, since the link shown on the screens follows
// it: the foreign cabinet heard longest ago makes room for it.
CabinetTracker* JEXnetwork::addTracker(const CabinetInfo& info, quint32 address)
{
    if (m_trackers.size() >= maxTrackers) {
        CabinetTracker* oldest = info.macBytes() == m_wifiMacAddr.toLatin1()
                                     ? oldestForeignTracker()
                                     : nullptr;
        if (!oldest) {
            if (m_tableFullReport)
                m_tableFullReport->report(QHostAddress(address).toString());
            return nullptr;
        }
        // No count signal is sent for the eviction itself; the one after the insertion covers both
        // steps.
        dropTracker(oldest);
    }
    auto* tracker = new CabinetTracker;
    tracker->info = info;
    tracker->address = address;
    m_trackers.insert(tracker->key(), tracker);
    // The count travels as uchar, so it is exact only while maxTrackers is at most 255.
    emit numCabinetsOnNetworkChanged(uchar(m_trackers.size()));
    return tracker;
}

CabinetTracker* JEXnetwork::oldestForeignTracker() const
{
    CabinetTracker* oldest = nullptr;
    for (CabinetTracker* tracker : m_trackers) {
        // The own entry is passed over even when it is the oldest. The result is null if the table
        // holds no foreign cabinet.
        if (!isOwnCabinet(tracker) && (!oldest || tracker->lastHeard < oldest->lastHeard))
            oldest = tracker;
    }
    return oldest;
}

// ---- aging (every 500 ms, after the broadcast) ----

void JEXnetwork::processUnheardCabinets()
{
    const qint64 now = nowMs();
    bool removed = false;
    bool marked = false;
    // The loop runs over a copy of the pointers because forgetTracker removes entries from
    // m_trackers on the way.
    const QList<CabinetTracker*> trackers = m_trackers.values();
    for (CabinetTracker* tracker : trackers) {
        const qint64 age = tracker->updateAge(now);
        // Tested before the missing limit, so a cabinet past both is removed rather than queued.
        // The comparison uses the full 64-bit age, not the clamped one stored in the tracker.
        // After forgetTracker the pointer is dead and must not be used again.
        if (age > forgottenAfterMs) {
            forgetTracker(tracker);
            // The missing flag keeps a silent cabinet from being queued again on every tick; it
            // must be heard once more before another silence can queue it.
            removed = true;
        } else if (age > missingAfterMs && !tracker->missing) {
            tracker->missing = true;
            m_missingQueue.append(tracker);
            marked = true;
        }
    }
    if (removed || marked)
        updateNameModel();
    // Emitted once after the loop, however many were marked. If a probe is already running, the
    // signal starts nothing and the idle state picks up the rest of the queue.
    if (marked)
        emit needToCheckMissingCabinets();
}

void JEXnetwork::forgetTracker(CabinetTracker* tracker)
{
    // Losing the own entry means the own broadcasts no longer come back, so the link is reported
    // down. This is checked first because dropTracker deletes the tracker.
    if (isOwnCabinet(tracker) && m_connected) {
        m_connected = false;
        emit networkConnectionChanged(false);
    }
    dropTracker(tracker);
    emit numCabinetsOnNetworkChanged(uchar(m_trackers.size()));
}

void JEXnetwork::dropTracker(CabinetTracker* tracker)
{
    // The key is read from the tracker itself, so the entry goes before the delete. Clearing the
    // queue as well prevents the probe machine from taking a dangling pointer.
    m_trackers.remove(tracker->key());
    m_missingQueue.removeAll(tracker);
    delete tracker;
}

bool JEXnetwork::isOwnCabinet(const CabinetTracker* tracker) const
{
    return tracker->key() == m_wifiMacAddr.toLatin1();
}

// Ages are measured on the monotonic clock: setting the date must neither forget every
// cabinet at once nor keep silent ones listed.
qint64 JEXnetwork::nowMs()
{
    return HoldClock::monotonicMs();
}

// ---- names model ----

void JEXnetwork::updateNameModel()
{
    if (!m_namesModel)
        return;
    const qint64 now = nowMs();
    // The rows are built anew each time rather than matched to the old ones, so a row does not
    // keep its identity between updates.
    m_namesModel->clear();
    for (CabinetTracker* tracker : qAsConst(m_trackers)) {
        const qint64 age = now - tracker->lastHeard;
        if (age > missingAfterMs)
            tracker->missing = true;
        auto* row = new QStandardItem;
        row->setData(tracker->info.nameText(), NameRole);
        row->setData(QString::fromLatin1(tracker->key()), MacRole);
        row->setData(qint64(age), AgeRole);
        row->setData(tracker->missing, WarnRole);
        m_namesModel->appendRow(row);
    }
}

int JEXnetwork::getNumCabsConnected()
{
    // Counts the own entry and the cabinets marked missing, until they are forgotten.
    return m_trackers.size();
}

// ---- a holding list from another cabinet ----

void JEXnetwork::updateHostOnNetwork(QString host)
{
    for (CabinetTracker* tracker : qAsConst(m_trackers)) {
        // Compared as text, so the host must be written as QHostAddress prints it. An unknown host
        // is ignored and adds no entry; only the first match is refreshed.
        if (tracker->addressText() == host) {
            tracker->markHeard(nowMs());
            return;
        }
    }
}

// ---- probe machine "cabinetCheck" ----

void JEXnetwork::buildProbeMachine()
{
    // The cycle is idle, asking (unconnected, then perhaps connected) and idle again, with one
    // cabinet probed per round. A single timer drives both ways back: as the connection timeout
    // while unconnected, and as a pause once connected.
    Z5MachineBuilder m(&m_cabinetCheck, this);
    auto idle = m.state("cabCheckIdleState");
    auto asking = m.state("cabCheckAskingState");
    auto unconnected = m.state("cabAskUnconnectedState", asking);
    auto connected = m.state("cabAskConnectedState", asking);
    m.initial(idle);
    m.initial(unconnected);

    dropAction(m.transition("idleNeedToAsk", idle, asking)
                   .on(this, &JEXnetwork::needToCheckMissingCabinets,
                       "this::needToCheckMissingCabinets()"));
    // A refused connection has no transition of its own; it waits for this timeout just like a
    // cabinet that does not answer.
    dropAction(m.transition("askConnectTimeout", unconnected, idle)
                   .on(&cabinetCheckTimer, &QTimer::timeout, "&cabinetCheckTimer::timeout()"));
    dropAction(m.transition("askConnected", unconnected, connected)
                   .on(m_tcpSocket, &QTcpSocket::connected, "m_tcpSocket::connected()"));
    dropAction(m.transition("askConnectDone", connected, idle)
                   .on(&cabinetCheckTimer, &QTimer::timeout, "&cabinetCheckTimer::timeout()"));
    cabinetCheckTimer.setSingleShot(true);
    cabinetCheckTimer.setTimerType(Qt::PreciseTimer);
}

void JEXnetwork::cabCheckIdleState_onEntry()
{
    // Starts the next round while cabinets are waiting. This also catches those queued during a
    // probe, whose signal found the machine busy.
    if (!m_missingQueue.isEmpty())
        emit needToCheckMissingCabinets();
}

void JEXnetwork::cabCheckIdleState_onExit() {}
void JEXnetwork::cabCheckAskingState_onEntry() {}

void JEXnetwork::cabCheckAskingState_onExit()
{
    // Runs on both ways out of asking. The stopped timer cannot fire into a later round, and the
    // abort returns the socket to the unconnected state that the next connectToHost needs.
    cabinetCheckTimer.stop();
    m_tcpSocket->abort();
}

void JEXnetwork::cabAskUnconnectedState_onEntry()
{
    // The queue can run empty between the signal and this entry, as dropTracker takes forgotten
    // cabinets out. The timer is then the only way back to idle, so it must be started even with
    // nothing to probe.
    if (m_missingQueue.isEmpty()) {
        cabinetCheckTimer.start(m_intervals.probeStepMs);
        return;
    }
    // Copied because the tracker may be forgotten and deleted while the connection is being tried.
    m_probeCopy = *m_missingQueue.takeFirst();
    cabinetCheckTimer.start(m_intervals.probeTimeoutMs);
    logProbe("check for missing cabinet");
    m_tcpSocket->connectToHost(QHostAddress(m_probeCopy.address), m_port, QIODevice::ReadWrite);
}

void JEXnetwork::cabAskUnconnectedState_onExit() {}

void JEXnetwork::cabAskConnectedState_onEntry()
{
    // Looked up again by key: a cabinet forgotten during the probe is not brought back, and its
    // answer is passed over.
    if (CabinetTracker* tracker = m_trackers.value(m_probeCopy.key())) {
        tracker->markHeard(nowMs());
        logProbe("verified cabinet");
        updateNameModel();
    }
    m_tcpSocket->disconnectFromHost();
    // Replaces the running connection timeout with the shorter or longer step pause, after which
    // the machine returns to idle.
    cabinetCheckTimer.start(m_intervals.probeStepMs);
}

void JEXnetwork::cabAskConnectedState_onExit() {}

// The name came from the network: it is logged quoted, its control characters escaped.
void JEXnetwork::logProbe(const char* what) const
{
    QDebug line = qDebug().noquote();
    line << what << m_probeCopy.addressText();
    line.quote() << m_probeCopy.info.nameText();
}

// ---- Wi-Fi figures ----

void JEXnetwork::getSysWlan0Info()
{
    QFile file(Sysroot::path(QLatin1String(kWirelessStatistics)));
    if (file.open(QIODevice::ReadOnly)) {
        // Read as a whole because files under /proc report a size of zero, so their length cannot
        // be asked beforehand.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String(" wlan0:")))
                applyWirelessLine(line);
        }
    } else {
        qDebug() << "Failed to read /proc/net/wireless";
    }
    // Sent even if the file could not be read or had no wlan0 line; the figures are then those of
    // the last successful reading.
    emit wifiState(m_wifiLink, m_wifiLevel);
    emit newWifiStats();
}

// " wlan0: 0000   70.  -40.  -256 ...": status, link quality, signal level and noise.
void JEXnetwork::applyWirelessLine(const QString& line)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression fraction(QStringLiteral("\\.\\d*"));
    // The leading blank yields an empty first part, which must be kept: the name is then part 1,
    // the status 2, link 3, level 4 and noise 5.
    QStringList parts = line.split(blanks, Qt::KeepEmptyParts);
    if (parts.size() < 6)
        return;
    // The dot has to go because toInt gives 0 for text such as "70."; "-40." becomes "-40" and
    // reads as -40.
    for (int i = 3; i <= 5; ++i)
        parts[i].remove(fraction);
    set_wifiLevel(parts.at(4).toInt());
    set_wifiLink(parts.at(3).toInt());
    set_wifiStatus(parts.at(2).toInt());
    set_wifiNoise(parts.at(5).toInt());
}

QString JEXnetwork::get_wifiGateway() const
{
    return m_wifiGateway.isNull() ? QString() : m_wifiGateway.toString();
}

void JEXnetwork::set_broadcastAddr(QString value)
{
    const QString plain = DottedQuad::setting("broadcastAddr", value);
    // The comparison uses the converted value, so inputs that DottedQuad::setting maps to the same
    // text emit one signal.
    if (m_broadcastAddr == plain)
        return;
    m_broadcastAddr = plain;
    emit broadcastAddrChanged(plain);
}

void JEXnetwork::set_wifiGateway(QString value)
{
    quint32 address = 0;
    // Text that does not parse clears the gateway, which get_wifiGateway then returns as an empty
    // string. The signal follows every call, changed or not.
    m_wifiGateway = DottedQuad::parse(value, &address) ? QHostAddress(address) : QHostAddress();
    emit wifiGatewayChanged(get_wifiGateway());
}
