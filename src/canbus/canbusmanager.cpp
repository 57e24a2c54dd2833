/*
 * Carries messages over CAN in both directions. Outgoing requests wait in a queue owned here, and
 * a state machine takes them one at a time, moving on when the transport signals readyWrite or a
 * timer fires. Incoming frames are split into sender, type and data and dispatched by type; the
 * current kind selects the open message that collects packets until its END. Missing packets and
 * the CRC-32 then decide whether it is delivered or reported lost. The identifier masks must be
 * computed before traffic starts, because both directions use them.
 */
#include "canbusmanager.h"

#include "canframe.h"
#include "cansendrequest.h"
#include "canthread.h"
#include "crc32.h"
#include "multipacketmsg.h"
#include "ratelimitedreport.h"
#include "z5machinebuilder.h"

#include <QDebug>
#include <QMetaMethod>
#include <QTimer>
#include <QtEndian>

namespace {

// Both ends are inclusive, so 10 to 19 all count as files, including 15 to 18, which have no
// enumerator of their own.
bool isFileKind(int kind)
{
    return kind >= CanbusManager::JEX_MULTI_FILE_TRANSFER
        && kind <= CanbusManager::JEX_MULTI_FILE_TRANSFERLAST;
}

// The kinds on either side of the file range: 0 to 9 and 20 to 27. JEX_MULTI_MAX itself is
// excluded.
bool isApplicationKind(int kind)
{
    return (kind >= 0 && kind < CanbusManager::JEX_MULTI_FILE_TRANSFER)
        || (kind >= CanbusManager::JEX_MULTI_OBJ_PROPERTY && kind < CanbusManager::JEX_MULTI_MAX);
}

// Lays out a START or END frame: kind in byte 0, three free bytes, then the value in big-endian
// order. A START of kind 5 for 300 bytes becomes 05 01 02 03 00 00 01 2C. The receiving side reads
// only byte 0 and bytes 4 to 7.
QByteArray headerFrame(int kind, quint8 b1, quint8 b2, quint8 b3, quint32 value)
{
    QByteArray bytes(8, '\0');
    bytes[0] = char(kind & 0xFF);
    bytes[1] = char(b1);
    bytes[2] = char(b2);
    bytes[3] = char(b3);
    qToBigEndian<quint32>(value, bytes.data() + 4);
    return bytes;
}

} // namespace

// Leaves the timers, the CRC-32 helper and the reports null and builds no machine, so the state
// handlers and the receiving slot must not be run on such an object.
CanbusManager::CanbusManager(QObject* parent)
    : Z5StateMachine(parent)
{
    initProperties();
}

CanbusManager::CanbusManager(CanThread* canThread, int uiId, QObject* parent)
    : Z5StateMachine(parent)
    , m_canThread(canThread)
    , m_uiId(uiId)
    , m_recoverLockupTimer(new QTimer(this))
    , m_silenceTimer(new QTimer(this))
    , m_rcvSilenceTimer(new QTimer(this))
    , m_crc32(new Crc32)
    , m_refusals(new RateLimitedReport(QStringLiteral("CAN frame refused"), this))
    , m_missedReport(new RateLimitedReport(QString(), this, QtDebugMsg))
    , m_recordReport(new RateLimitedReport(QString(), this, QtDebugMsg))
{
    initProperties();
    computeIdMasks();

    m_recoverLockupTimer->setSingleShot(true);
    m_recoverLockupTimer->setInterval(stallTimeoutMs);
    m_silenceTimer->setSingleShot(true);
    m_silenceTimer->setTimerType(Qt::PreciseTimer);
    // With interval 0 the timeout comes on a later pass of the event loop, so a gap lets other
    // pending events run between frames rather than lasting a fixed time.
    m_silenceTimer->setInterval(0);
    m_rcvSilenceTimer->setInterval(1000);
    connect(m_rcvSilenceTimer, &QTimer::timeout, this, &CanbusManager::incSecsSinceLastPktRcvd);

    if (m_canThread) {
        // Both connections are queued, so a frame is handled from the receiver's event loop and
        // never inside the emitting call. The pointers passed along must therefore stay valid
        // after the emit returns, which is why frame bytes are allocated on the heap.
        connect(this, &CanbusManager::sendCanPacket, m_canThread, &CanThread::sendAMsg,
                Qt::QueuedConnection);
        connect(m_canThread, &CanThread::dequeuedCanFrame, this,
                &CanbusManager::receiveCanFrameSlot, Qt::QueuedConnection);
    }
    buildMachine();
}

CanbusManager::~CanbusManager()
{
    // The queue and the message table hold plain pointers and need explicit deletion. The request
    // being sent belongs to a unique_ptr, and the timers go with their QObject parent.
    qDeleteAll(m_sendQueue);
    qDeleteAll(m_messages);
    delete m_crc32;
}

void CanbusManager::initProperties()
{
    m_receivedFrameSenderId = -1;
    m_receivedFrameMsgId = -1;
    m_senderIdBits = 4;
    m_msgIdPrioBits = 7;
}

// The widths must fill the identifier; anything else falls back to the defaults.
void CanbusManager::computeIdMasks()
{
    const int total = m_effEnabled ? 29 : 11;
    if (m_senderIdBits + m_msgIdPrioBits != total || m_senderIdBits < 1 || m_msgIdPrioBits < 1) {
        set_senderIdBits(m_effEnabled ? 5 : 4);
        set_msgIdPrioBits(m_effEnabled ? 24 : 7);
        qDebug("CANbus Manager: id fields mis-match, setting to defaults. %s, sender bits:%d; "
               "msgId bits:%d",
               m_effEnabled ? "EFF " : "SFF", m_senderIdBits, m_msgIdPrioBits);
    }
    // With 4 sender bits and 7 type bits the masks become 0x0F and 0x7F0 and the shift 4, so
    // identifier 0x023 reads as sender 3, type 2.
    m_senderMask = (1u << m_senderIdBits) - 1;
    m_typeMask = ((1u << m_msgIdPrioBits) - 1) << m_senderIdBits;
    m_typeShift = m_senderIdBits;
}

void CanbusManager::buildMachine()
{
    Z5MachineBuilder m(this, this, Z5MachineBuilder::QuotedNames);
    m.state("disabled");
    auto enabled = m.state("enabled");
    auto idle = m.state("idle", enabled);
    auto sending = m.state("sending", enabled);
    auto sendingN = m.state("sendingN", sending);
    auto sendingOne = m.state("sendingOne", sending);
    auto sendingGap = m.state("sendingGap", sending);
    auto lastPacket = m.state("lastPacket", enabled);
    m.state("received", enabled);
    auto silenceGap = m.state("silenceGap", enabled);
    m.initial(enabled);
    m.initial(idle);
    m.initial(sendingN);

    // Only idle reacts to this signal. A request queued while another is being sent stays in the
    // queue until idle is entered again and repeats the signal.
    m.transition("t_msgEnqueued", idle, sending)
        .on(this, &CanbusManager::canRequestEnqueued, "this::canRequestEnqueued()");
    m.transition("t_singleMsgSent", sendingN, silenceGap)
        .guardedBy(this, "currentSendNotMulti")
        .on(m_canThread, &CanThread::readyWrite, "m_canThread::readyWrite(int)");
    // A multi-packet request of three packets runs START, gap, packet 0, gap, packet 1, gap,
    // packet 2, then END. The packet number rises as each packet is sent, so the guard is asked
    // about the next one: after packet 2 it is 3, no longer below 3, and the machine goes to
    // lastPacket.
    m.transition("t_multiMsgSent", sendingN, sendingGap)
        .guardedBy(this, "isNotLastPacket")
        .on(m_canThread, &CanThread::readyWrite, "m_canThread::readyWrite(int)");
    m.transition("t_gap2sendOne", sendingGap, sendingOne)
        .on(m_silenceTimer, &QTimer::timeout, "&silenceTimer::timeout()");
    m.transition("t_sendOne2gap", sendingOne, sendingGap)
        .guardedBy(this, "isNotLastPacket")
        .on(m_canThread, &CanThread::readyWrite, "m_canThread::readyWrite(int)");
    m.transition("t_multiMsgEnd", sending, lastPacket)
        .guardedBy(this, "isLastPacket")
        .on(m_canThread, &CanThread::readyWrite, "m_canThread::readyWrite(int)");
    // A transport that never answers must not stop all sending.
    m.transition("t_sending_tooLong", sending, idle)
        .on(m_recoverLockupTimer, &QTimer::timeout, "&recoverLockupTimer::timeout()");
    // The END frame has to be accepted by the transport as well, or time out, before the next
    // request may start.
    m.transition("t_multiMsgLast", lastPacket, silenceGap)
        .on(m_canThread, &CanThread::readyWrite, "m_canThread::readyWrite(int)");
    m.transition("t_multiMsgLast_tooLong", lastPacket, idle)
        .on(m_recoverLockupTimer, &QTimer::timeout, "&recoverLockupTimer::timeout()");
    m.transition("t_silenceTo", silenceGap, idle)
        .on(m_silenceTimer, &QTimer::timeout, "&silenceTimer::timeout()");
}

// Gives the bytes of the latest message of this kind, which stay available after its END until
// another START of the kind replaces it. They may be incomplete if the message is still open or
// has failed. An unknown kind gives an empty array.
QByteArray CanbusManager::getMpm(int id) const
{
    const MultiPacketMsg* msg = m_messages.value(id);
    return msg ? msg->get_data() : QByteArray();
}

// ---- sending ----

void CanbusManager::enqueueSendRequest(CanSendRequest* cr)
{
    // Takes ownership of the request in every case: a refused one is deleted here, so the caller
    // must not use the pointer afterwards.
    if (!cr)
        return;
    if (!cr->get_multi() && cr->get_dataSize() > 8) {
        qWarning() << "CAN request of" << cr->get_dataSize()
                   << "bytes marked single-frame refused";
        delete cr;
        return;
    }
    if (m_sendQueue.size() >= maxQueuedRequests) {
        set_droppedRequests(m_droppedRequests + 1);
        refuse(QStringLiteral("send queue full, request dropped"));
        delete cr;
        return;
    }
    // The depth and high-water mark are updated before the signal, so that a listener sees counts
    // that include this request.
    m_sendQueue.append(cr);
    set_sendQDepth(m_sendQueue.size());
    if (m_sendQueue.size() > m_sendQWaterMark)
        set_sendQWaterMark(m_sendQueue.size());
    emit canRequestEnqueued();
}

// Keeps only the sender bits of the request's frame id and puts the given type above them. With
// the default widths, sender 3 and type 2 give 0x23.
quint32 CanbusManager::frameIdentifier(int type) const
{
    return (quint32(m_current->get_frameId()) & m_senderMask) | (quint32(type) << m_typeShift);
}

void CanbusManager::sendPacket()
{
    if (!m_current)
        return;
    // A single-frame request uses its frame id unchanged as the whole identifier, so the type bits
    // are whatever the requester put there.
    if (!m_current->get_multi()) {
        emit sendCanPacket(quint32(m_current->get_frameId()),
                           new QByteArray(m_current->get_data()));
        return;
    }
    const int packet = m_current->get_currentPacketNum();
    emit sendCanPacket(frameIdentifier(JEXMSGTYPE_MULTI_PACKET),
                       new QByteArray(m_current->get_data(packet * 8, 8)));
    // Advancing here is what ends the message, since the guards compare this number with the
    // packet count. START does not advance it, so the first data packet is number 0.
    m_current->set_currentPacketNum(packet + 1);
}

void CanbusManager::sendStartMpm()
{
    if (!m_current)
        return;
    emit sendCanPacket(frameIdentifier(JEXMSGTYPE_MULTI_START),
                       new QByteArray(headerFrame(m_current->get_multiId(), 1, 2, 3,
                                                  quint32(m_current->get_dataSize()))));
}

void CanbusManager::sendFinishMpm()
{
    if (!m_current)
        return;
    // The checksum covers the whole payload, not single packets, and matches what the receiving
    // side computes over its reassembled bytes.
    const quint32 crc = m_crc32->calculateFromByteArray(m_current->get_data());
    emit sendCanPacket(frameIdentifier(JEXMSGTYPE_MULTI_END),
                       new QByteArray(headerFrame(m_current->get_multiId(), 0, 0, 0, crc)));
}

void CanbusManager::sendFileRecordSuccess()
{
    auto* ack = new CanSendRequest;
    // Identifier 3 has zero type bits under the default widths, so it travels as JEXMSGTYPE_SINGLE
    // from sender 3. The acknowledgement waits its turn behind requests already queued.
    ack->set_frameId(3);
    ack->set_multi(false);
    ack->set_data(QByteArray(1, char(JEXMSGSINGLE_FILE_RECORD_SUCCESS)));
    enqueueSendRequest(ack);
}

bool CanbusManager::currentSendNotMulti()
{
    return !m_current || !m_current->get_multi();
}

// True while at least one data packet is still to be sent. Without a current request it is false,
// so isLastPacket is true and the machine can leave sending.
bool CanbusManager::isNotLastPacket()
{
    return m_current && m_current->get_currentPacketNum() < m_current->numOfPackets();
}

bool CanbusManager::isLastPacket()
{
    return !isNotLastPacket();
}

// ---- states ----

void CanbusManager::disabled_onEntry() {}
void CanbusManager::disabled_onExit() {}

void CanbusManager::enabled_onEntry()
{
    m_rcvSilenceTimer->start();
}

void CanbusManager::enabled_onExit()
{
    m_rcvSilenceTimer->stop();
}

void CanbusManager::idle_onEntry()
{
    // Requests that arrived during the last send had their signal ignored, so it is repeated here;
    // otherwise they would wait until some later request came in.
    if (!m_sendQueue.isEmpty())
        emit canRequestEnqueued();
}

void CanbusManager::idle_onExit() {}

// The request sent before is finished with once the next one is taken. Its stamp goes in
// before any frame is built, so that its packets and its CRC-32 both carry it.
void CanbusManager::sending_onEntry()
{
    m_current.reset(m_sendQueue.isEmpty() ? nullptr : m_sendQueue.takeFirst());
    set_sendQDepth(m_sendQueue.size());
    if (m_current)
        m_current->applyStamp();
}

void CanbusManager::sending_onExit()
{
    m_recoverLockupTimer->stop();
}

void CanbusManager::sendingN_onEntry()
{
    // Starting a running timer restarts it, so the limit of 1000 ms applies to each frame and not
    // to the whole message.
    m_recoverLockupTimer->start();
    if (m_current && m_current->get_multi())
        sendStartMpm();
    else
        sendPacket();
}

void CanbusManager::sendingN_onExit() {}

void CanbusManager::sendingOne_onEntry()
{
    m_recoverLockupTimer->start();
    sendPacket();
}

void CanbusManager::sendingOne_onExit() {}

void CanbusManager::sendingGap_onEntry()
{
    m_silenceTimer->start();
}

void CanbusManager::sendingGap_onExit() {}

void CanbusManager::lastPacket_onEntry()
{
    sendFinishMpm();
    m_recoverLockupTimer->start();
}

void CanbusManager::lastPacket_onExit()
{
    // The request is released on both ways out, whether the END was accepted or timed out.
    m_recoverLockupTimer->stop();
    m_current.reset();
}

void CanbusManager::received_onEntry() {}
void CanbusManager::received_onExit() {}

void CanbusManager::silenceGap_onEntry()
{
    m_silenceTimer->start();
}

void CanbusManager::silenceGap_onExit() {}

// ---- receiving ----

void CanbusManager::incSecsSinceLastPktRcvd()
{
    set_secsSinceLastRcvPkt(m_secsSinceLastRcvPkt + 1);
}

// Owns the frame and deletes it on every path, so the data bytes are copied out first. Restarting
// the timer makes the silence count begin anew with this frame. An extended-format frame resets
// the silence count too but is not processed further.
void CanbusManager::receiveCanFrameSlot(CanFrame* frame)
{
    if (!frame)
        return;
    m_rcvSilenceTimer->stop();
    set_secsSinceLastRcvPkt(0);
    m_rcvSilenceTimer->start();
    if (frame->id() & CAN_EFF_FLAG) {
        delete frame;
        return;
    }
    set_receivedFrameSenderId(int(frame->id() & m_senderMask));
    set_receivedFrameMsgId(int((frame->id() & m_typeMask) >> m_typeShift));
    const QByteArray data(reinterpret_cast<const char*>(frame->data()), 8);
    delete frame;
    set_receivedFrameData(data);
    processFrame();
}

void CanbusManager::processFrame()
{
    switch (m_receivedFrameMsgId) {
    // Sender, type and data were stored as properties just before, and the handlers below read the
    // data from there instead of taking it as a parameter.
    case JEXMSGTYPE_SINGLE:
        // The receiver owns the copy: without one it would never be freed.
        if (isSignalConnected(QMetaMethod::fromSignal(&CanbusManager::receivedSinglePacket)))
            emit receivedSinglePacket(new QByteArray(m_receivedFrameData.left(8)));
        break;
    case JEXMSGTYPE_MULTI_START:
    case JEXMSGTYPE_FILE_START:
        processStart();
        break;
    case JEXMSGTYPE_MULTI_PACKET:
        processPacket();
        break;
    case JEXMSGTYPE_MULTI_END:
        processEnd(false);
        break;
    case JEXMSGTYPE_FILE_END:
        processEnd(true);
        break;
    case JEXMSGTYPE_FILE_RECORD_START:
        processRecordStart();
        break;
    case JEXMSGTYPE_FILE_PACKET:
        processFilePacket();
        break;
    case JEXMSGTYPE_FILE_RECORD_END:
        processRecordEnd();
        break;
    default:
        break;
    }
}

// Finds the message that packets belong to. A finished one is not returned, so packets arriving
// after its END are ignored, as are those following a refused START.
MultiPacketMsg* CanbusManager::currentMessage() const
{
    MultiPacketMsg* msg = m_messages.value(m_currentKind);
    if (!msg || (msg->get_status() != MultiPacketMsg::Started
                 && msg->get_status() != MultiPacketMsg::Receiving))
        return nullptr;
    return msg;
}

void CanbusManager::processStart()
{
    const auto* d = reinterpret_cast<const uchar*>(m_receivedFrameData.constData());
    const int kind = d[0];
    const qint32 size = qFromBigEndian<qint32>(d + 4);
    m_packetIndex = 0;
    // The sender sends one message at a time: one still open was cut before its END.
    if (const MultiPacketMsg* open = currentMessage())
        reportFileLost(open->get_id(), false);
    // The announced size decides how much is allocated, so it is checked first: 4096 bytes at most
    // for application kinds, and the larger MultiPacketMsg limit for files.
    const qint64 largest = isFileKind(kind) ? MultiPacketMsg::maxSize : maxApplicationSize;
    if (kind >= JEX_MULTI_MAX || size < 0 || size > largest) {
        // Packets that follow belong to no message.
        m_currentKind = -1;
        refuse(QStringLiteral("START of kind %1 announces %2 bytes").arg(kind).arg(size));
        return;
    }
    m_currentKind = kind;
    // The previous message of this kind must be freed before the insert, which would only
    // overwrite its pointer in the table.
    delete m_messages.take(kind);
    auto* msg = new MultiPacketMsg;
    msg->set_id(kind);
    msg->initToSize(size);
    msg->set_status(MultiPacketMsg::Started);
    m_messages.insert(kind, msg);
    if (isFileKind(kind)) {
        set_fileTxfrActive(true);
        set_fileTxfrSize(size);
        set_fileTxfrRcvd(0);
        set_fileTxfrName(QString());
    }
}

void CanbusManager::processPacket()
{
    MultiPacketMsg* msg = currentMessage();
    if (!msg)
        return;
    msg->set_status(MultiPacketMsg::Receiving);
    const auto* d = reinterpret_cast<const quint8*>(m_receivedFrameData.constData());
    // These packets carry no number, so their position follows from arrival order: the third goes
    // to byte 16. A lost frame shifts the later ones forward and leaves the last places unfilled.
    msg->setDataAt(m_packetIndex * 8, d, 8);
    msg->setPacketReceived(m_packetIndex);
    ++m_packetIndex;
    if (m_fileTxfrActive)
        advanceFileProgress(qint64(m_fileTxfrRcvd) + 8, msg);
}

// The transfer's path heads its payload; it names the progress and failure texts.
void CanbusManager::advanceFileProgress(qint64 received, const MultiPacketMsg* msg)
{
    // The last packet may reach past the announced size, so up to 8 bytes beyond the maximum are
    // accepted. The name is read once more than 64 bytes have come in, which in an unbroken
    // transfer is the ninth packet, at 72.
    set_fileTxfrRcvd(int(qBound<qint64>(0, received, MultiPacketMsg::maxSize + 8)));
    if (!m_fileTxfrName.isEmpty() || m_fileTxfrRcvd <= 64)
        return;
    const QByteArray head = msg->get_data().left(64);
    const int end = head.indexOf('\0');
    set_fileTxfrName(QString::fromUtf8(end < 0 ? head : head.left(end)));
}

void CanbusManager::processEnd(bool fileEnd)
{
    const auto* d = reinterpret_cast<const uchar*>(m_receivedFrameData.constData());
    const int kind = d[0];
    const quint32 crc = qFromBigEndian<quint32>(d + 4);
    MultiPacketMsg* msg = m_messages.value(kind);
    // A repeated END finds the status Finished and is ignored, as is one that no packet preceded.
    // Setting Finished before the checks also keeps the next START from reporting the same message
    // as cut off.
    if (!msg || msg->get_status() != MultiPacketMsg::Receiving)
        return;
    msg->set_status(MultiPacketMsg::Finished);
    set_fileTxfrActive(false);
    const int missing = msg->countMissingPackets();
    if (missing > 0) {
        m_missedReport->report(QStringLiteral("CBM - MPM:%1, # of packets missed = %2")
                                 .arg(kind)
                                 .arg(missing));
        set_totalMissedPackets(m_totalMissedPackets + uint(missing));
        reportTransferFailure(tr("Missing packets error!"));
        reportFileLost(kind, fileEnd);
        return;
    }
    deliver(msg, crc, fileEnd);
}

// Every sender of this protocol writes the CRC-32, so application messages are checked
// as strictly as files.
void CanbusManager::deliver(MultiPacketMsg* msg, quint32 crc, bool fileEnd)
{
    const int kind = msg->get_id();
    if (!isFileKind(kind) && !isApplicationKind(kind))
        return;
    // Nothing is handed over before the checksum matches. File receivers get just the kind and can
    // fetch the bytes with getMpm, while application receivers get their own heap copy, made only
    // if someone is connected.
    if (m_crc32->calculateFromByteArray(msg->get_data()) != crc) {
        reportCrcError(kind, fileEnd);
        return;
    }
    if (isFileKind(kind))
        emit receivedFileMpm(kind);
    else if (isSignalConnected(QMetaMethod::fromSignal(&CanbusManager::receivedMpm)))
        emit receivedMpm(kind, new QByteArray(msg->get_data()));
}

void CanbusManager::reportCrcError(int kind, bool fileEnd)
{
    qDebug() << "CBM - MPM:" << kind << "CRC-32 mismatch, message dropped";
    set_totalCrcErrors(m_totalCrcErrors + 1);
    reportTransferFailure(tr("File CRC error!"));
    reportFileLost(kind, fileEnd && isFileKind(kind));
}

// Only the file form's failures keep their bytes ("_invalid"); a file lost in either form
// is missing from its batch.
void CanbusManager::reportFileLost(int kind, bool keepBytes)
{
    // A failed file in the file form raises both signals, first the one for keeping its bytes and
    // then the one for the loss.
    if (keepBytes)
        emit receivedFileFailedMpm(kind);
    if (isFileKind(kind))
        emit receivedFileLostMpm(kind);
}

void CanbusManager::reportTransferFailure(const QString& reason)
{
    // The crew reads it in the screen's language; the name is the sender's, as it stands.
    emit fileTxFailed(tr("File transfer failed:<br>%1<br>%2").arg(m_fileTxfrName, reason));
}

void CanbusManager::processRecordStart()
{
    MultiPacketMsg* msg = currentMessage();
    if (!msg)
        return;
    msg->set_status(MultiPacketMsg::Receiving);
    const auto* d = reinterpret_cast<const uchar*>(m_receivedFrameData.constData());
    // Bytes 0 to 3 hold the record number and bytes 6 and 7 the packet count, both big-endian.
    // Record 2 starts at byte 2 * 64 * 8 = 1024, so the message must be larger than 1024 bytes.
    // The product is taken in 64 bits because a large record number would overflow 32.
    m_recordNumber = qFromBigEndian<quint32>(d);
    m_recordPacketsExpected = qFromBigEndian<quint16>(d + 6);
    m_recordPacketsCounted = 0;
    // A record must lie inside the announced size and hold at most one record of packets.
    const qint64 firstByte = qint64(m_recordNumber) * packetsPerRecord * 8;
    m_recordValid = m_recordPacketsExpected <= packetsPerRecord && firstByte < msg->get_size();
    if (!m_recordValid)
        refuse(QStringLiteral("record %1 announces %2 packets")
                   .arg(m_recordNumber)
                   .arg(m_recordPacketsExpected));
}

void CanbusManager::processFilePacket()
{
    MultiPacketMsg* msg = currentMessage();
    if (!msg)
        return;
    msg->set_status(MultiPacketMsg::Receiving);
    // The position comes from the record number, so a record sent again overwrites the same bytes.
    // Packet 5 of record 2 is packet 133 and goes to byte 1064.
    const qint64 packet = qint64(m_recordNumber) * packetsPerRecord + m_recordPacketsCounted;
    if (m_recordValid && m_recordPacketsCounted < m_recordPacketsExpected) {
        msg->setDataAt(packet * 8, reinterpret_cast<const quint8*>(m_receivedFrameData.constData()),
                       8);
        m_packetIndex = packet;
        msg->setPacketReceived(packet);
    }
    // Packets that were not stored are counted too, so a record with more packets than announced
    // fails the equality check at its end.
    ++m_recordPacketsCounted;
    if (m_fileTxfrActive)
        advanceFileProgress(packet * 8 + 8, msg);
}

// One acknowledgement per record started: a repeated end is not acknowledged again.
void CanbusManager::processRecordEnd()
{
    // Too few or too many packets, or a refused record, bring no acknowledgement, only a report
    // line.
    const bool complete = m_recordValid && m_recordPacketsCounted == m_recordPacketsExpected;
    m_recordValid = false;
    if (complete) {
        sendFileRecordSuccess();
        return;
    }
    m_recordReport->report(QStringLiteral("R%1- T%2").arg(m_recordPacketsCounted).arg(
        m_recordPacketsExpected));
}

void CanbusManager::refuse(const QString& why)
{
    m_refusals->report(why);
}
