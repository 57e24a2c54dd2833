// The controller link: the frames that go on the wire, the send machine that paces them,
// the reassembly of what comes in (hostile input included), and both transports.
#include "canbusmanager.h"
#include "candatagramsocket.h"
#include "canframe.h"
#include "cansendrequest.h"
#include "canthread.h"
#include "multipacketmsg.h"
#include "qsocketcan.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QSignalSpy>
#include <QState>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QUdpSocket>
#include <QtEndian>

// One frame as a peer puts it on the bus: identifier and its 0..8 data bytes.
struct Frame
{
    // Standard frames have the message type in bits 4 and up and the sender in the low four bits.
    // extendedFrameOnlyResetsSilence also sets CAN_EFF_FLAG here, so the field holds the raw
    // 32-bit word and not just an 11-bit identifier.
    quint32 id = 0;
    QByteArray data;
};
using Frames = QVector<Frame>;
// QTest::addColumn and QFETCH need Frames as a metatype. The macro must stand at global scope,
// which is why Frame and Frames are declared ahead of the anonymous namespace.
Q_DECLARE_METATYPE(Frames)

namespace {

using Cbm = CanbusManager;

// ---- log lines ----

struct LogLine
{
    QtMsgType type;
    QString text;
};
// Shared by the whole run: init() empties it before each test row, and tests that count lines
// clear it again just before the step they measure.
QList<LogLine> s_log;
// The handler that was in place before initTestCase installed collectLog. Forwarding to it keeps
// the lines in the normal test output.
QtMessageHandler s_previousHandler = nullptr;

// Records the line first and then passes it on, so collecting hides nothing from the test log.
void collectLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    s_log.append({ type, text });
    s_previousHandler(type, context, text);
}

// Filters s_log by message type and by a piece of text. With the second argument left out, the
// type alone decides.
QStringList logLines(QtMsgType type, const QString& containing = QString())
{
    QStringList lines;
    for (const LogLine& line : qAsConst(s_log))
        if (line.type == type && line.text.contains(containing))
            lines << line.text;
    return lines;
}

// ---- bytes ----

// The CRC-32 of zlib and IEEE 802.3, bit by bit: a second implementation, so that the
// sender's value is checked against something other than itself.
quint32 referenceCrc32(const QByteArray& bytes)
{
    // The register starts as all ones and is inverted at the end, so an empty input gives
    // ~0xFFFFFFFF = 0. That is the CRC the END of an empty message carries.
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // char may be signed. Without the quint8 cast a byte such as 0xEE would be sign-extended
        // and would disturb the upper 24 bits of the register.
        crc ^= quint8(c);
        // The low bit is the one shifted out. 0u - (crc & 1u) is all ones when that bit is set and
        // zero otherwise, so the polynomial is applied exactly when it should be, without a
        // branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Two hex digits make one byte: hex("2501") is 0x25, 0x01.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The size in a START and the CRC in an END are big-endian, unlike the identifier in a datagram,
// which is little-endian. be32(21) is 00 00 00 15.
QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Used for the packet count in bytes 6 and 7 of a record's start frame.
QByteArray be16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Payload bytes that are never zero, so that a stored byte differs from an untouched one.
QByteArray pattern(int size, int seed = 1)
{
    // The remainder is 0..250, so adding 1 gives 1..251. With seed 1 the bytes begin 32, 39, 46.
    // The sequence repeats only after 251 bytes, so the 128 packets of a 1024-byte file all differ
    // and one stored in the wrong place shows up.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(1 + (seed * 31 + i * 7) % 251);
    return bytes;
}

// Gives the 8 bytes a receiver sees for a short frame. qMax keeps the fill from going negative, so
// data of 8 bytes or more comes back unchanged.
QByteArray padded(const QByteArray& bytes)
{
    return bytes + QByteArray(qMax(0, 8 - bytes.size()), '\0');
}

// "011: 05 01 02 03 00 00 00 15"
QString frameText(quint32 id, const QByteArray& data)
{
    // The identifier is padded to three hex digits but never cut, so a longer one stays whole.
    // Empty data leaves no trailing blank: "001:". Sender::frames() relies on the colon to tell
    // frames from state names.
    QString text = QString::number(id, 16).rightJustified(3, QLatin1Char('0')) + QLatin1Char(':');
    if (!data.isEmpty())
        text += QLatin1Char(' ') + QString::fromLatin1(data.toHex(' '));
    return text;
}

// Receiver writes its deliveries with this function and mpmText, and the tests build their
// expectations with the same two. The different prefixes keep a single frame from passing for a
// message with equal bytes.
QString singleText(const QByteArray& data)
{
    return QStringLiteral("single: ") + QString::fromLatin1(data.toHex(' '));
}

QString mpmText(int kind, const QByteArray& data)
{
    return QStringLiteral("mpm %1: ").arg(kind) + QString::fromLatin1(data.toHex(' '));
}

// The 16 bytes of a can_frame as the datagram transport carries it, laid out by hand.
QByteArray wire(quint32 id, const QByteArray& data, int length)
{
    // Layout: identifier in bytes 0..3 with the low byte first, length in byte 4, zeros in 5..7,
    // data in 8..15.
    QByteArray bytes(16, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((id >> (8 * i)) & 0xFF);
    // The length is taken from the caller and not from data.size(), so a row can claim 9 or 255
    // data bytes in a datagram that is still 16 bytes long.
    bytes[4] = char(length);
    // Data past 8 bytes is left out, which keeps the writes inside the 16 bytes.
    for (int i = 0; i < qMin(data.size(), 8); ++i)
        bytes[8 + i] = data.at(i);
    return bytes;
}

// ---- frames a peer sends ----

quint32 ident(int type, int sender = 2)
{
    // The shift binds tighter than the |, so ident(2, 2) is 0x022. The sender must fit in four
    // bits, or it would spill into the type.
    return quint32(type << 4 | sender);
}

// Byte 0 is the kind, bytes 4..7 the size of the whole message. The size is a plain quint32, so a
// test can announce values such as 0xFFFFFFFF that no payload could match.
Frame startFrame(int kind, quint32 size, int type = Cbm::JEXMSGTYPE_MULTI_START)
{
    return { ident(type), QByteArray(1, char(kind)) + hex("010203") + be32(size) };
}

// Byte 0 is the kind, bytes 1..3 are zero, and bytes 4..7 hold the CRC-32 of the whole payload.
Frame endFrame(int kind, quint32 crc, int type = Cbm::JEXMSGTYPE_MULTI_END)
{
    return { ident(type), QByteArray(1, char(kind)) + QByteArray(3, '\0') + be32(crc) };
}

// Cuts the payload into pieces of 8; 20 bytes give 8, 8 and 4. Packet number `skip` is left out,
// and -1 leaves out none. The frames carry no number of their own, so a receiver can place them
// only by the order in which they come.
Frames packets(const QByteArray& payload, int skip = -1)
{
    Frames frames;
    for (int n = 0; n * 8 < payload.size(); ++n)
        if (n != skip)
            frames << Frame{ ident(Cbm::JEXMSGTYPE_MULTI_PACKET), payload.mid(n * 8, 8) };
    return frames;
}

// The size in the START and the CRC in the END describe the full payload even when `skip` drops a
// packet, as they would after a loss on the bus. A nonzero crcXor spoils the CRC and leaves the
// data whole.
Frames multiMessage(int kind, const QByteArray& payload, int skip = -1, quint32 crcXor = 0,
                    int endType = Cbm::JEXMSGTYPE_MULTI_END)
{
    return Frames{ startFrame(kind, quint32(payload.size())) } + packets(payload, skip)
        + Frames{ endFrame(kind, referenceCrc32(payload) ^ crcXor, endType) };
}

// Works on its own copy and replaces the low four bits of each identifier, so the types stay as
// they were. `sender` must be 0..15.
Frames fromSender(Frames frames, int sender)
{
    for (Frame& frame : frames)
        frame.id = (frame.id & ~0xFu) | quint32(sender);
    return frames;
}

// A FILE record: its start announcing `announced` packets, the 8-byte packets, its end.
Frames fileRecordOf(quint32 record, const QList<QByteArray>& contents, int announced)
{
    // Bytes 0..3 are the record number, 4 and 5 are zero, 6 and 7 the announced packet count.
    // `announced` is independent of contents.size(), which lets a test promise more or fewer
    // packets than it sends.
    Frames frames{ { ident(Cbm::JEXMSGTYPE_FILE_RECORD_START),
                     be32(record) + QByteArray(2, '\0') + be16(quint16(announced)) } };
    for (const QByteArray& content : contents)
        frames << Frame{ ident(Cbm::JEXMSGTYPE_FILE_PACKET), padded(content) };
    // The end of a record is 8 zero bytes and carries no CRC; the CRC comes with the end of the
    // whole file.
    frames << Frame{ ident(Cbm::JEXMSGTYPE_FILE_RECORD_END), QByteArray(8, '\0') };
    return frames;
}

// Record `record` of `file`: `sent` packets from its first on, but for `skip`.
Frames fileRecord(quint32 record, const QByteArray& file, int announced, int sent, int skip = -1)
{
    // A record covers 64 packets of 8 bytes, so record 1 starts at byte 512. `sent` counts the
    // skipped packet too: sent 64 with skip 10 puts 63 packets on the bus. A short last piece of
    // the file is padded with zeros by fileRecordOf.
    QList<QByteArray> contents;
    for (int c = 0; c < sent; ++c)
        if (c != skip)
            contents << file.mid(int(record * 64 + quint32(c)) * 8, 8);
    return fileRecordOf(record, contents, announced);
}

// The frames a sender must put on the bus for one multi-packet request.
QStringList multiOnWire(int sender, int kind, const QByteArray& payload)
{
    // Builds the expected frames by the test's own means: 20 bytes give a START, three packets and
    // an END, and an empty payload gives just START and END. `sender` must be within 0..15, since
    // it is simply or-ed in.
    QStringList frames{ frameText(quint32(0x010 | sender), QByteArray(1, char(kind)) + hex("010203")
                                                             + be32(quint32(payload.size()))) };
    // The last packet keeps its true length and is not padded: 21 bytes end in a frame of 5 data
    // bytes.
    for (int pos = 0; pos < payload.size(); pos += 8)
        frames << frameText(quint32(0x020 | sender), payload.mid(pos, 8));
    frames << frameText(quint32(0x030 | sender), QByteArray(1, char(kind)) + QByteArray(3, '\0')
                                                      + be32(referenceCrc32(payload)));
    return frames;
}

// The request is handed to enqueueSendRequest and not deleted by the tests, which check afterwards
// that it has been destroyed.
CanSendRequest* makeRequest(int frameId, int multiId, bool multi, const QByteArray& payload)
{
    auto* request = new CanSendRequest;
    request->set_frameId(frameId);
    request->set_multiId(multiId);
    request->set_multi(multi);
    // Whatever set_data does to the multi flag, the second set_multi has the last word. That is
    // how singleFrameOverEightBytesRefused gets a 9-byte request marked as single.
    request->set_data(payload);
    // Last, as a careless builder would: a long payload can end up marked single.
    request->set_multi(multi);
    return request;
}

// ---- groups and ports ----

QNetworkInterface loopback()
{
    // "lo" is the name of the loopback interface on Linux. A name that is not found gives an
    // invalid interface.
    return QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
}

// Ports and groups of this process only, so that parallel runs never meet.
quint16 freshPort()
{
    // Each process id starts at its own multiple of 25: id 1234 starts at 20000 + 30850 = 50850.
    // The highest start is 57475, which leaves about 8000 ports before the cast to quint16 would
    // wrap.
    static int next = 20000 + int(QCoreApplication::applicationPid() % 1500) * 25;
    return quint16(next++);
}

QHostAddress freshGroup()
{
    static quint32 next = quint32(QCoreApplication::applicationPid()) * 64u;
    return QHostAddress((239u << 24) | (255u << 16) | (next++ & 0xFFFFu));
}

QByteArray groupSetting(const QHostAddress& group, quint16 port)
{
    return "udp:" + group.toString().toLatin1() + ':' + QByteArray::number(port);
}

// A null array removes the variable, while an empty but non-null one sets it to nothing;
// closedTransportDrainsTheQueue has a row for each. Sender and Receiver pick their transport while
// they are built, so call this before constructing them.
void setJexCan(const QByteArray& value)
{
    if (value.isNull())
        qunsetenv("JEX_CAN");
    else
        qputenv("JEX_CAN", value);
}

// Everything that arrives on a group, as raw datagrams.
class GroupTap
{
public:
    // Listens beside the controllers on the same group, so the frames are checked as they really
    // went out and not as a receiver made sense of them.
    GroupTap(const QHostAddress& group, quint16 port)
    {
        // Binding to the group's own address, and not to any address, keeps other groups on the
        // same port out on Linux. The two share flags let the tap and the controllers hold one
        // port together. The join is tried only if the bind worked.
        m_joined = m_socket.bind(group, port,
                                 QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)
            && m_socket.joinMulticastGroup(group, loopback());
        // The slot holds `this`, so a tap must stay where it was built. The socket is a member and
        // also the context object, so the connection ends with the tap.
        QObject::connect(&m_socket, &QUdpSocket::readyRead, &m_socket, [this] {
            // QUdpSocket does not emit readyRead again while datagrams wait unread, so each call
            // must empty the socket. A plain `if` would leave the tap stuck after a burst.
            while (m_socket.hasPendingDatagrams())
                m_datagrams << m_socket.receiveDatagram().data();
        });
    }

    bool isJoined() const { return m_joined; }

    // The datagrams as frames; one that is not a well-formed can_frame is listed as such.
    QStringList frames() const
    {
        QStringList frames;
        for (const QByteArray& d : m_datagrams) {
            // A datagram of the wrong size gets length -1 and thus fails the test below; byte 4 is
            // read only when there are 16 bytes.
            const int length = d.size() == 16 ? quint8(d.at(4)) : -1;
            // Bytes 5..7 and the data bytes past the length must be zero, so a sender that leaves
            // old memory in the unused part is listed as malformed.
            const bool wellFormed = length >= 0 && length <= 8 && d.mid(5, 3) == QByteArray(3, '\0')
                && d.mid(8 + length) == QByteArray(8 - length, '\0');
            // Only the announced bytes are shown, so the tap sees "022: 12 13" where FrameSink
            // would show the same frame with 8 data bytes.
            if (wellFormed)
                frames << frameText(qFromLittleEndian<quint32>(d.constData()), d.mid(8, length));
            else
                frames << QStringLiteral("malformed: ") + QString::fromLatin1(d.toHex(' '));
        }
        return frames;
    }

private:
    QUdpSocket m_socket;
    bool m_joined = false;
    QList<QByteArray> m_datagrams;
};

// A plain socket on 127.0.0.1 writing whatever datagram it is given to a group.
class RawSender
{
public:
    // Stands in for a peer that does not go through CanDatagramSocket, so it can send what that
    // class refuses to build, such as 15-byte datagrams.
    RawSender()
    {
        // Port 0 takes any free port. The bind has to come first: setMulticastInterface does
        // nothing on a socket that is not bound.
        m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
        m_socket.setMulticastInterface(loopback());
        // Without loopback the listeners on this machine would get nothing.
        m_socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
        // A TTL of 0 keeps the datagrams on this host.
        m_socket.setSocketOption(QAbstractSocket::MulticastTtlOption, 0);
    }

    // Returns the number of bytes written, or -1 on failure. An empty datagram counts as sent with
    // 0.
    qint64 send(const QByteArray& datagram, const QHostAddress& group, quint16 port)
    {
        return m_socket.writeDatagram(datagram, group, port);
    }

private:
    QUdpSocket m_socket;
};

// The frames a transport passes up, each with its 8 data bytes.
class FrameSink
{
public:
    // The slot holds `this`, so a sink must stay in place and alive for as long as its transport
    // delivers frames.
    explicit FrameSink(CanTransport* transport)
    {
        // The signal passes a heap frame that the slot deletes, so a transport must have just one
        // such consumer.
        const auto take = [this](CanFrame* frame) {
            // Takes all 8 bytes whatever length was sent, so expected texts need padded() for
            // short frames.
            const QByteArray data(reinterpret_cast<const char*>(frame->data()), 8);
            frames << frameText(frame->id(), data);
            delete frame;
        };
        QObject::connect(transport, &CanTransport::rcvdCanFrame, transport, take);
    }

    QStringList frames;
};

// A controller's message layer seen from above: what it delivers, and what it queues.
// The machine is not started, so queued requests stay in the queue.
class Receiver
{
public:
    // Built without a group setting, it gets a closed transport and is fed by hand. Built after
    // setJexCan(groupSetting(...)), it hears the group as well.
    Receiver()
    {
        // The byte array belongs to whoever receives it, so it is copied into text and deleted
        // here. The same goes for receivedMpm.
        QObject::connect(&cbm, &Cbm::receivedSinglePacket, &cbm, [this](QByteArray* data) {
            delivered << singleText(*data);
            delete data;
        });
        QObject::connect(&cbm, &Cbm::receivedMpm, &cbm, [this](int kind, QByteArray* data) {
            delivered << mpmText(kind, *data);
            delete data;
        });
        // For files the signal carries just the kind; the bytes are fetched with getMpm.
        QObject::connect(&cbm, &Cbm::receivedFileMpm, &cbm, [this](int kind) { fileMpms << kind; });
        QObject::connect(&cbm, &Cbm::receivedFileFailedMpm, &cbm,
                         [this](int kind) { fileFailed << kind; });
        QObject::connect(&cbm, &Cbm::receivedFileLostMpm, &cbm,
                         [this](int kind) { fileLost << kind; });
        QObject::connect(&cbm, &Cbm::fileTxFailed, &cbm,
                         [this](const QString& text) { failTexts << text; });
    }

    // Calls the slot directly, past the transport and the thread, so the results are there when
    // feed returns. That is why the tests built on it use QCOMPARE and do not wait.
    void feed(const Frame& frame)
    {
        // CanFrame gets a bare pointer with no length, so a short frame is filled up to 8 bytes
        // before it is passed.
        const QByteArray bytes = padded(frame.data);
        const auto* data = reinterpret_cast<const quint8*>(bytes.constData());
        // The frame is allocated for the slot and not touched here again.
        cbm.receiveCanFrameSlot(new CanFrame(frame.id, data));
    }

    void feed(const Frames& frames)
    {
        for (const Frame& frame : frames)
            feed(frame);
    }

    // Writes each waiting request as "frame id, single or multi, bytes". An acknowledgement from
    // sender 3 reads "3 single: 2c".
    QStringList queued() const
    {
        QStringList requests;
        for (const CanSendRequest* r : cbm.pendingRequests())
            requests << QString::number(r->get_frameId())
                    + (r->get_multi() ? QStringLiteral(" multi: ") : QStringLiteral(" single: "))
                    + QString::fromLatin1(r->get_data().toHex(' '));
        return requests;
    }

    // Must be declared ahead of cbm: members are built in this order and destroyed in reverse, so
    // the manager's pointer to the thread is valid for its whole life.
    CanThread thread;
    Cbm cbm{ &thread, 1 };
    QStringList delivered;
    QList<int> fileMpms;
    QList<int> fileFailed;
    QList<int> fileLost;
    QStringList failTexts;
};

// A controller's send side: every frame as the machine builds it, and the states "idle"
// and "silenceGap" as they are entered, in one log.
class Sender
{
public:
    // The machine is not started here, so a test can queue requests first and then call
    // cbm.start().
    Sender()
    {
        // Started ahead of the connections, so the first frame already gets a valid time.
        clock.start();
        // This slot only reads the bytes and does not delete them, unlike the slots in Receiver.
        QObject::connect(&cbm, &Cbm::sendCanPacket, &cbm, [this](quint32 id, QByteArray* data) {
            log << frameText(id, *data);
            builtAt << clock.elapsed();
        });
        for (const QString& name : { QStringLiteral("idle"), QStringLiteral("silenceGap") }) {
            // The object names of the states contain the quotation marks themselves, so the search
            // is for "idle" with quotes and all.
            auto* state = cbm.findChild<QState*>(QLatin1Char('"') + name + QLatin1Char('"'));
            // A renamed state stops a debug build here, where otherwise its entries would just be
            // absent from the log.
            Q_ASSERT(state);
            // `name` is captured by copy, since the loop variable is gone when the state is
            // entered.
            QObject::connect(state, &QState::entered, &cbm, [this, name] { log << name; });
        }
    }

    // Picks the frames out of the mixed log by their colon; the names "idle" and "silenceGap" have
    // none.
    QStringList frames() const
    {
        QStringList frames;
        for (const QString& entry : log)
            if (entry.contains(QLatin1Char(':')))
                frames << entry;
        return frames;
    }

    CanThread thread;
    Cbm cbm{ &thread, 1 };
    QElapsedTimer clock;
    // Frames and state names in one list, so that a test can check their order against each other
    // and not just each on its own.
    QStringList log;
    // Has one entry per frame and none for a state, so builtAt[i] belongs to frames()[i] and not
    // to log[i].
    QList<qint64> builtAt;
};

// The full text is "File transfer failed:<br>name<br>reason". With no file name known the two <br>
// touch, as here and in crcText.
const QString missingText = QStringLiteral("File transfer failed:<br><br>Missing packets error!");
const QString crcText = QStringLiteral("File transfer failed:<br><br>File CRC error!");
// The request that Receiver::queued() lists for an accepted record: frame id 3, a single frame,
// and the byte 0x2c, which is 44.
const QString recordAck = QStringLiteral("3 single: 2c");
constexpr qint64 MiB = 1024 * 1024;

} // namespace

// Each private slot is one test. A slot of the same name ending in _data supplies its rows, and
// init() and cleanup() run around each row.
class tst_CanBus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        s_previousHandler = qInstallMessageHandler(collectLog);
    }

    // A setting from outside or from the row before would change the transport. With JEX_CAN
    // removed, a Sender or Receiver falls back to SocketCAN, which is closed here.
    void init()
    {
        setJexCan(QByteArray());
        s_log.clear();
    }

    // Runs even when a failed check has left the test early, so no group setting leaks into the
    // next row.
    void cleanup()
    {
        setJexCan(QByteArray());
    }

    // "123456789" is the usual check input for CRC-32. The other expectations rest on this
    // function, so it is tested first.
    void referenceCrcIsTheStandardOne()
    {
        QCOMPARE(referenceCrc32("123456789"), 0xCBF43926u);
        QCOMPARE(referenceCrc32(QByteArray()), 0u);
    }

    // ---- frames on the wire ----

    void framesOnTheWire_data()
    {
        // The first four columns describe one request. onWire is what the tap must see, with true
        // lengths, and delivered is what a second controller must make of it.
        QTest::addColumn<int>("frameId");
        QTest::addColumn<int>("multiId");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QStringList>("onWire");
        QTest::addColumn<QStringList>("delivered");

        // 21 bytes are 0x15 in the START and split into 8, 8 and 5. This row and the 20-byte one
        // are written out, so multiOnWire is not the only authority on the format.
        const QByteArray p21 = hex("000102030405060708090a0b0c0d0e0f1011121314");
        QTest::newRow("kind 5, 21 bytes, from the primary")
            << 1 << 5 << true << p21
            << QStringList{ "011: 05 01 02 03 00 00 00 15", "021: 00 01 02 03 04 05 06 07",
                            "021: 08 09 0a 0b 0c 0d 0e 0f", "021: 10 11 12 13 14",
                            frameText(0x031, hex("05000000") + be32(referenceCrc32(p21))) }
            << QStringList{ mpmText(5, p21) };

        const QByteArray p20 = pattern(20, 2);
        QTest::newRow("20 bytes: START size 20, packets of 8, 8 and 4, END")
            << 1 << 1 << true << p20
            << QStringList{ "011: 01 01 02 03 00 00 00 14", frameText(0x021, p20.mid(0, 8)),
                            frameText(0x021, p20.mid(8, 8)), frameText(0x021, p20.mid(16, 4)),
                            frameText(0x031, hex("01000000") + be32(referenceCrc32(p20))) }
            << QStringList{ mpmText(1, p20) };

        // The CRC of no bytes is 0, so the END has four zero bytes there. The listener delivers
        // nothing, and the test still demands that it reports no failure.
        QTest::newRow("empty multi-packet request: START and END, never delivered")
            << 1 << 5 << true << QByteArray()
            << QStringList{ "011: 05 01 02 03 00 00 00 00", "031: 05 00 00 00 00 00 00 00" }
            << QStringList();

        const QByteArray p10 = pattern(10, 3);
        QTest::newRow("packets of the secondary are 0x022")
            << 2 << 7 << true << p10 << multiOnWire(2, 7, p10) << QStringList{ mpmText(7, p10) };
        const QByteArray p10b = hex("0a0b0c0d0e0f10111213");
        QTest::newRow("0x022 spelled out")
            << 2 << 7 << true << p10b
            << QStringList{ "012: 07 01 02 03 00 00 00 0a", "022: 0a 0b 0c 0d 0e 0f 10 11",
                            "022: 12 13",
                            frameText(0x032, hex("07000000") + be32(referenceCrc32(p10b))) }
            << QStringList{ mpmText(7, p10b) };

        // The END type 3 in the upper part and the sender 3 in the lower give 0x033.
        const QByteArray p9 = pattern(9, 4);
        QTest::newRow("END from sender 3 is 0x033")
            << 3 << 20 << true << p9 << multiOnWire(3, 20, p9) << QStringList{ mpmText(20, p9) };
        // 0x12 & 0xF is 2. Without the cut, the extra bit would change the message type in the
        // identifier.
        QTest::newRow("frameId above 15 is cut to the sender field")
            << 0x12 << 5 << true << p9 << multiOnWire(2, 5, p9) << QStringList{ mpmText(5, p9) };
        // 0x105 loses its upper byte, so both the START and the END say kind 5.
        QTest::newRow("kind byte is the low byte of multiId")
            << 1 << 0x105 << true << p9 << multiOnWire(1, 5, p9) << QStringList{ mpmText(5, p9) };

        // An exact multiple of 8: one packet and no empty second one.
        const QByteArray p8 = pattern(8, 5);
        QTest::newRow("8 bytes as a multi-packet request")
            << 1 << 1 << true << p8 << multiOnWire(1, 1, p8) << QStringList{ mpmText(1, p8) };
        // The wire carries three data bytes while the receiver passes on eight, the rest zero.
        QTest::newRow("single frame from the primary is 0x001")
            << 1 << 0 << false << hex("250102") << QStringList{ "001: 25 01 02" }
            << QStringList{ singleText(hex("2501020000000000")) };
        QTest::newRow("acknowledgement from sender 3 is 0x003")
            << 3 << 0 << false << hex("2c") << QStringList{ "003: 2c" }
            << QStringList{ singleText(hex("2c00000000000000")) };
        QTest::newRow("single frame of 8 bytes")
            << 2 << 0 << false << p8 << QStringList{ frameText(0x002, p8) }
            << QStringList{ singleText(p8) };
    }

    // Sent through a datagram group, read there by a tap and by a second controller.
    void framesOnTheWire()
    {
        QFETCH(int, frameId);
        QFETCH(int, multiId);
        QFETCH(bool, multi);
        QFETCH(QByteArray, payload);
        QFETCH(QStringList, onWire);
        QFETCH(QStringList, delivered);

        const QHostAddress group = freshGroup();
        const quint16 port = freshPort();
        // Must come before Sender and Receiver are built, because their transports are opened
        // then.
        setJexCan(groupSetting(group, port));
        Sender sender;
        Receiver receiver;
        GroupTap tap(group, port);
        // Without these checks a machine that cannot join the group would show up below as an
        // unexplained wait for frames.
        QVERIFY(sender.thread.socket()->isOpen());
        QVERIFY(receiver.thread.socket()->isOpen());
        QVERIFY(tap.isJoined());

        sender.cbm.start();
        sender.cbm.enqueueSendRequest(makeRequest(frameId, multiId, multi, payload));
        // A single frame behind it marks the end of the row for every listener.
        sender.cbm.enqueueSendRequest(makeRequest(1, 0, false, hex("7f")));
        // Compares the whole list, so an extra or reordered frame fails as well as a lost one.
        QTRY_COMPARE(tap.frames(), onWire + QStringList{ "001: 7f" });
        // The marker also makes the row with no delivery meaningful: once it has arrived, the
        // empty message ahead of it has been dealt with.
        QTRY_COMPARE(receiver.delivered,
                     delivered + QStringList{ singleText(hex("7f00000000000000")) });
        QCOMPARE(receiver.failTexts, QStringList());
        QCOMPARE(receiver.cbm.get_totalCrcErrors(), 0u);
    }

    // ---- send machine ----

    void requestsGoOneAfterAnother_data()
    {
        QTest::addColumn<bool>("onGroup");
        QTest::addColumn<bool>("queuedBeforeStart");

        QTest::newRow("closed transport, queued while idle") << false << false;
        QTest::newRow("closed transport, queued before the start") << false << true;
        QTest::newRow("datagram group, queued while idle") << true << false;
        QTest::newRow("datagram group, queued before the start") << true << true;
    }

    // Each request's first frame is built only after the one before has gone through
    // "silenceGap" and "idle"; finished requests are destroyed.
    void requestsGoOneAfterAnother()
    {
        // Runs the same requests over an open and a closed transport and expects the same log, so
        // pacing must not depend on whether anyone hears the frames.
        QFETCH(bool, onGroup);
        QFETCH(bool, queuedBeforeStart);

        const QHostAddress group = freshGroup();
        const quint16 port = freshPort();
        if (onGroup)
            setJexCan(groupSetting(group, port));
        Sender sender;
        GroupTap tap(group, port);
        QCOMPARE(sender.thread.socket()->isOpen(), onGroup);

        // Waiting for "idle" makes sure the machine is really at rest, so the first request has to
        // wake it. In the other rows the work is already there when the machine starts.
        if (!queuedBeforeStart) {
            sender.cbm.start();
            QTRY_COMPARE(sender.log, QStringList{ "idle" });
        }
        // QByteArray shares its bytes, and each request holds a second reference. isDetached()
        // therefore turns true only when the request is gone, which the test uses to see that it
        // was destroyed.
        const QByteArray a = pattern(20, 1);
        const QByteArray b = pattern(9, 2);
        sender.cbm.enqueueSendRequest(makeRequest(1, 5, true, a));
        sender.cbm.enqueueSendRequest(makeRequest(2, 7, true, b));
        sender.cbm.enqueueSendRequest(makeRequest(1, 0, false, hex("2501")));
        if (queuedBeforeStart) {
            // Nothing may be built before the start, not even for the first request.
            QCOMPARE(sender.cbm.get_sendQDepth(), 3);
            QCOMPARE(sender.log, QStringList());
            sender.cbm.start();
        }

        // Written after each request's frames in `expected`. If the next request began without the
        // pause, its first frame would stand ahead of these two names.
        const QStringList gap{ "silenceGap", "idle" };
        const QStringList expected = QStringList{ "idle" } + multiOnWire(1, 5, a) + gap
            + multiOnWire(2, 7, b) + gap + QStringList{ "001: 25 01" } + gap;
        // Compared as a whole, the log also shows that no state is entered twice and no frame of
        // one request falls between those of another.
        QTRY_COMPARE(sender.log, expected);
        QCOMPARE(sender.cbm.get_sendQDepth(), 0);
        QVERIFY(sender.cbm.pendingRequests().isEmpty());
        // Nothing but the test holds the payloads of the finished multi-packet requests.
        QTRY_VERIFY(a.isDetached());
        QTRY_VERIFY(b.isDetached());
        // Checked only on the group: the log shows what was built, the tap what actually arrived,
        // and both must be the same frames in the same order.
        if (onGroup)
            QTRY_COMPARE(tap.frames(), sender.frames());
    }

    void closedTransportDrainsTheQueue_data()
    {
        QTest::addColumn<QByteArray>("jexCan");
        QTest::addColumn<QString>("logged");

        // A null array leaves JEX_CAN unset, and the next row sets it to nothing. Both must end up
        // at can0.
        QTest::newRow("unset: SocketCAN, which fails here") << QByteArray() << "can0";
        QTest::newRow("empty: SocketCAN, which fails here") << QByteArray("") << "can0";
        QTest::newRow("bad value") << QByteArray("bogus") << "bogus";
        QTest::newRow("no port") << QByteArray("udp:239.255.1.1") << "udp:239.255.1.1";
        QTest::newRow("not a group") << QByteArray("udp:127.0.0.1:47000") << "udp:127.0.0.1:47000";
        QTest::newRow("not udp") << QByteArray("tcp:239.255.1.1:47000") << "tcp:239.255.1.1:47000";
    }

    // No CAN traffic, one log line at open, and every request still leaves the queue.
    void closedTransportDrainsTheQueue()
    {
        QFETCH(QByteArray, jexCan);
        QFETCH(QString, logged);

        setJexCan(jexCan);
        // Cleared right before the Sender is built, so the one line counted below comes from
        // opening the transport.
        s_log.clear();
        Sender sender;
        QCOMPARE(s_log.size(), 1);
        QVERIFY2(s_log.first().text.contains(logged), qPrintable(s_log.first().text));
        QVERIFY(!sender.thread.socket()->isOpen());

        QList<QByteArray> payloads;
        // Lengths 17 to 20 each need three packets, which keeps the frame count below simple. The
        // seed differs per round, and the list keeps a reference for the isDetached() check.
        for (int i = 0; i < 4; ++i) {
            payloads << pattern(17 + i, i);
            sender.cbm.enqueueSendRequest(makeRequest(1, 0, false, hex("25")));
            sender.cbm.enqueueSendRequest(makeRequest(1, 5, true, payloads.last()));
        }
        QCOMPARE(sender.cbm.get_sendQDepth(), 8);
        sender.cbm.start();
        QTRY_COMPARE(sender.cbm.get_sendQDepth(), 0);
        // The depth reaches 0 when the last request is taken, not when it is finished. Waiting for
        // "idle" lets its frames and the gap go by.
        QTRY_COMPARE(sender.log.last(), QString("idle"));
        // Each long request is START, three packets and END, and there is one single frame per
        // round: 4 * 5 + 4 = 24.
        QCOMPARE(sender.frames().size(), 4 * (1 + 3 + 1) + 4);
        for (const QByteArray& payload : qAsConst(payloads))
            QVERIFY(payload.isDetached());
    }

    void silentTransportCostsOneTimeout_data()
    {
        // silentFrame is the index of the frame that gets no answer, counted from 0. framesOfFirst
        // is how many frames of the first request are built, the silent one included.
        QTest::addColumn<bool>("multi");
        QTest::addColumn<int>("silentFrame");
        QTest::addColumn<int>("framesOfFirst");

        // A 12-byte request: START, 2 packets, END.
        QTest::newRow("single frame, in sendingN") << false << 0 << 1;
        QTest::newRow("START, in sendingN") << true << 0 << 1;
        QTest::newRow("packet, in sendingOne") << true << 1 << 2;
        QTest::newRow("END, in lastPacket") << true << 3 << 4;
    }

    // The transport never reports one frame written: the machine gives up on that request
    // after the stall time-out and carries on with the next.
    void silentTransportCostsOneTimeout()
    {
        QFETCH(bool, multi);
        QFETCH(int, silentFrame);
        QFETCH(int, framesOfFirst);

        Sender sender;
        CanThread& thread = sender.thread;
        // The test puts itself between transport and thread: with this link cut, the machine
        // learns of a written frame only from the slot connected below.
        QVERIFY(QObject::disconnect(thread.socket(), &CanTransport::readyWrite, &thread,
                                    &CanThread::readyWrite));
        int written = 0;
        // A closed transport emits readyWrite once per accepted frame, so `written` runs along
        // with the frame index. Queuing makes the answer come from the event loop and not from
        // within the sendMsg call that emitted it.
        QObject::connect(
            thread.socket(), &CanTransport::readyWrite, &thread,
            [&thread, &written, silentFrame](int socket) {
                // The count goes up on each call, so exactly one report is swallowed and all later
                // ones pass, those of the next request included.
                if (written++ != silentFrame)
                    emit thread.readyWrite(socket);
            },
            Qt::QueuedConnection);

        sender.cbm.start();
        const QByteArray first = multi ? pattern(12) : hex("2501");
        sender.cbm.enqueueSendRequest(makeRequest(1, 5, multi, first));
        sender.cbm.enqueueSendRequest(makeRequest(1, 0, false, hex("26")));

        // Cuts the expected frames after the silent one: with silentFrame 1 that leaves the START
        // and one packet of the four frames.
        const QStringList firstFrames = (multi ? multiOnWire(1, 5, first)
                                               : QStringList{ "001: 25 01" }).mid(0, framesOfFirst);
        // The default wait of QTRY_COMPARE might be shorter than the stall, so the limit is tied
        // to the time-out.
        QTRY_COMPARE_WITH_TIMEOUT(sender.frames(), firstFrames + QStringList{ "001: 26" },
                                  Cbm::stallTimeoutMs * 3);
        // Time from building the unanswered frame to building the first frame of the next request.
        const qint64 stalled = sender.builtAt.at(sender.builtAt.size() - 1)
            - sender.builtAt.at(silentFrame);
        // The lower bound shows that the machine really waited, with room for a timer that fires
        // slightly early. The upper bound shows that one stall costs one time-out and not two.
        QVERIFY2(stalled >= Cbm::stallTimeoutMs * 9 / 10 && stalled < Cbm::stallTimeoutMs * 3 / 2,
                 qPrintable(QString::number(stalled)));
        // The machine must be back in its normal cycle: the second request gets its gap and ends
        // in "idle".
        QTRY_COMPARE(sender.log.mid(sender.log.size() - 3),
                     (QStringList{ "001: 26", "silenceGap", "idle" }));
        QCOMPARE(sender.cbm.get_sendQDepth(), 0);
    }

    // Every frame answered, but slowly: a request that takes longer than the stall
    // time-out as a whole still goes out whole, since the time-out counts per frame.
    void slowTransportSendsLongRequestWhole()
    {
        Sender sender;
        CanThread& thread = sender.thread;
        QVERIFY(QObject::disconnect(thread.socket(), &CanTransport::readyWrite, &thread,
                                    &CanThread::readyWrite));
        // Passes each report on after a fortieth of the time-out. The timer has the thread object
        // as context, so it dies with it.
        const auto later = [&thread](int socket) {
            QTimer::singleShot(Cbm::stallTimeoutMs / 40, &thread,
                               [&thread, socket] { emit thread.readyWrite(socket); });
        };
        QObject::connect(thread.socket(), &CanTransport::readyWrite, &thread, later);

        sender.cbm.start();
        // 46 packets plus START and END are 48 frames. At a fortieth of the time-out each they
        // take about 1.2 time-outs, while no single frame comes near the limit.
        const QByteArray payload = pattern(8 * 46, 3);
        sender.cbm.enqueueSendRequest(makeRequest(1, 5, true, payload));
        sender.cbm.enqueueSendRequest(makeRequest(1, 0, false, hex("26")));
        QTRY_COMPARE_WITH_TIMEOUT(sender.frames(),
                                  multiOnWire(1, 5, payload) + QStringList{ "001: 26" },
                                  Cbm::stallTimeoutMs * 3);
        // Proves that the test did what it set out to do. If the request had been quicker than the
        // time-out, its arrival whole would show nothing.
        QVERIFY(sender.builtAt.last() - sender.builtAt.first() > Cbm::stallTimeoutMs);
    }

    void stampMadeAsTheFramesLeave_data()
    {
        // `offset` is where the four stamp bytes go. `written` is true when offset to offset + 3
        // lies inside the payload.
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("written");

        // As a hold record: 21 bytes, the 4 stamped, a mark and a pan.
        QTest::newRow("multi-packet, behind a record") << true << pattern(34, 4) << 21 << true;
        // Bytes 6 to 9 are stamped: two at the end of the first packet and two at the start of the
        // second.
        QTest::newRow("multi-packet, across two packets") << true << pattern(12, 5) << 6 << true;
        // 8 + 4 = 12 fits exactly; the row with offset 9 is one byte too far.
        QTest::newRow("multi-packet, its last bytes") << true << pattern(12, 6) << 8 << true;
        QTest::newRow("single frame") << false << pattern(5, 7) << 1 << true;
        QTest::newRow("past the end: left out") << true << pattern(12, 8) << 9 << false;
        QTest::newRow("before the start: left out") << true << pattern(12, 9) << -1 << false;
    }

    // A request's stamp is made once, as its first frame is built: after every frame of
    // the long request queued before it. Its bytes go out in the packets and in the END's
    // CRC-32; bytes that do not fit leave the payload as it was queued. The stamp here
    // counts the frames built before it.
    void stampMadeAsTheFramesLeave()
    {
        QFETCH(bool, multi);
        QFETCH(QByteArray, payload);
        QFETCH(int, offset);
        QFETCH(bool, written);

        Sender sender;
        // Makes 48 frames. A stamp taken when the request is queued would read 0, while one taken
        // at its first frame reads 48.
        const QByteArray ahead = pattern(8 * 46, 3);
        sender.cbm.enqueueSendRequest(makeRequest(1, 5, true, ahead));
        CanSendRequest* stamped = makeRequest(2, 6, multi, payload);
        int made = 0;
        // Counts its calls and returns the number of frames logged so far, four bytes big-endian.
        // `sender` and `made` are held by reference, so both must outlive the request.
        stamped->set_stamp(offset, [&sender, &made] {
            ++made;
            return be32(quint32(sender.frames().size()));
        });
        sender.cbm.enqueueSendRequest(stamped);
        // Still the plain payload: queuing must not make the stamp.
        QCOMPARE(sender.cbm.pendingRequests().last()->get_data(), payload);

        sender.cbm.start();
        const QStringList before = multiOnWire(1, 5, ahead);
        // Rebuilds what must go out. The stamp is 48, or 00 00 00 30, and multiOnWire computes the
        // END's CRC over the stamped bytes, so a CRC taken before stamping would not match.
        QByteArray sent = payload;
        if (written)
            sent.replace(offset, 4, be32(quint32(before.size())));
        const QStringList expected =
            multi ? multiOnWire(2, 6, sent) : QStringList{ frameText(0x002, sent) };
        QTRY_COMPARE(sender.frames(), before + expected);
        // Holds for the rows that leave the stamp out too: the function is called once there as
        // well, and its bytes are not used.
        QCOMPARE(made, 1);
    }

    void queueIsCapped()
    {
        // Not started, so nothing leaves the queue while it is filled to the limit.
        Sender sender;
        QSignalSpy enqueued(&sender.cbm, &Cbm::canRequestEnqueued);
        for (int i = 0; i < Cbm::maxQueuedRequests; ++i)
            sender.cbm.enqueueSendRequest(makeRequest(1, 0, false, hex("25")));
        QCOMPARE(sender.cbm.get_sendQDepth(), Cbm::maxQueuedRequests);
        // The water mark is the deepest the queue has been. At this point that is the limit
        // itself.
        QCOMPARE(sender.cbm.get_sendQWaterMark(), Cbm::maxQueuedRequests);
        QCOMPARE(sender.cbm.get_droppedRequests(), 0u);

        s_log.clear();
        // Kept in a variable so that isDetached() can later tell whether the dropped request is
        // gone.
        const QByteArray extra = hex("2601");
        sender.cbm.enqueueSendRequest(makeRequest(1, 0, false, extra));
        QCOMPARE(sender.cbm.get_droppedRequests(), 1u);
        QCOMPARE(sender.cbm.get_sendQDepth(), Cbm::maxQueuedRequests);
        // A dropped request must not be announced as queued.
        QCOMPARE(enqueued.count(), Cbm::maxQueuedRequests);
        // Checked without running the event loop, so the dropped request must be destroyed within
        // the call itself.
        QVERIFY(extra.isDetached());
        // The newest request is the one refused. Those already waiting keep their place.
        QCOMPARE(sender.cbm.pendingRequests().last()->get_data(), hex("25"));
        QCOMPARE(logLines(QtWarningMsg).size(), 1);

        // Once drained, the queue takes requests again.
        sender.cbm.start();
        QTRY_COMPARE(sender.cbm.get_sendQDepth(), 0);
        QTRY_COMPARE(sender.frames().size(), Cbm::maxQueuedRequests);
        sender.cbm.enqueueSendRequest(makeRequest(1, 0, false, extra));
        QTRY_COMPARE(sender.log.mid(sender.log.size() - 3),
                     (QStringList{ "001: 26 01", "silenceGap", "idle" }));
        // The counter is a running total: draining the queue does not reset it, and an accepted
        // request does not raise it.
        QCOMPARE(sender.cbm.get_droppedRequests(), 1u);
    }

    void singleFrameOverEightBytesRefused_data()
    {
        // A classic CAN frame carries at most 8 data bytes, so 8 and 9 are the two sides of the
        // limit. It applies only to single frames, as a multi-packet request is split.
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("single, 0 bytes") << 0 << false << true;
        QTest::newRow("single, 8 bytes") << 8 << false << true;
        QTest::newRow("single, 9 bytes") << 9 << false << false;
        QTest::newRow("single, 200 bytes") << 200 << false << false;
        QTest::newRow("multi-packet, 9 bytes") << 9 << true << true;
    }

    // A request the transport would refuse never enters the queue, so it cannot hold up
    // the ones behind it.
    void singleFrameOverEightBytesRefused()
    {
        QFETCH(int, size);
        QFETCH(bool, multi);
        QFETCH(bool, accepted);

        Sender sender;
        sender.cbm.start();
        // The machine rests in "idle" first, so the frame sent afterwards shows that a refused
        // request left it able to respond.
        QTRY_COMPARE(sender.log, QStringList{ "idle" });
        QSignalSpy enqueued(&sender.cbm, &Cbm::canRequestEnqueued);
        s_log.clear();

        const QByteArray payload = pattern(size);
        sender.cbm.enqueueSendRequest(makeRequest(1, 5, multi, payload));
        QCOMPARE(enqueued.count(), accepted ? 1 : 0);
        QCOMPARE(logLines(QtWarningMsg, QStringLiteral("refused")).size(), accepted ? 0 : 1);
        // The refused request has to be gone as soon as the call returns; nobody else would delete
        // it.
        if (!accepted)
            QVERIFY(payload.isDetached());

        sender.cbm.enqueueSendRequest(makeRequest(1, 0, false, hex("26")));
        // A refused request contributes no frame at all, not even a cut one. The 0-byte single
        // frame is accepted and appears as "001:" with no data.
        const QStringList first = !accepted ? QStringList()
            : multi                         ? multiOnWire(1, 5, payload)
                                            : QStringList{ frameText(0x001, payload) };
        // Half the stall time-out is the limit here. A refused payload that reached the transport
        // would cost a full time-out and fail the test.
        QTRY_COMPARE_WITH_TIMEOUT(sender.frames(), first + QStringList{ "001: 26" },
                                  Cbm::stallTimeoutMs / 2);
        QTRY_COMPARE(sender.log.mid(sender.log.size() - 3),
                     (QStringList{ "001: 26", "silenceGap", "idle" }));
    }

    // ---- receiving ----

    void reassembly_data()
    {
        // Each row lists the frames fed and then everything that may come of them: deliveries,
        // file signals, failure texts, the two counters and the acknowledgements queued.
        QTest::addColumn<Frames>("frames");
        QTest::addColumn<QStringList>("delivered");
        QTest::addColumn<QList<int>>("fileMpms");
        QTest::addColumn<QList<int>>("fileFailed");
        QTest::addColumn<QStringList>("failTexts");
        QTest::addColumn<uint>("missed");
        QTest::addColumn<uint>("crcErrors");
        QTest::addColumn<QStringList>("queued");

        const QByteArray p40 = pattern(40, 3);
        const QByteArray p24 = pattern(24, 4);
        const QByteArray p16 = pattern(16, 5);
        const QList<int> none;
        const int fileStart = Cbm::JEXMSGTYPE_FILE_START;
        const int fileEnd = Cbm::JEXMSGTYPE_FILE_END;

        QTest::newRow("five packets, all there")
            << multiMessage(5, p40) << QStringList{ mpmText(5, p40) } << none << none
            << QStringList() << 0u << 0u << QStringList();
        // Packets 0, 1, 3 and 4 arrive and one is counted as missed. The CRC error count stays 0,
        // so a message with a gap is reported for the gap alone. The text comes for an application
        // kind too.
        QTest::newRow("one of five packets lost")
            << multiMessage(5, p40, 2) << QStringList() << none << none
            << QStringList{ missingText } << 1u << 0u << QStringList();
        // A failure at a MULTI_END gives the text and the count but no receivedFileFailedMpm; the
        // next row shows that signal at a FILE_END.
        QTest::newRow("file kind, bad CRC, ended by MULTI_END")
            << multiMessage(10, p24, -1, 1) << QStringList() << none << none
            << QStringList{ crcText } << 0u << 1u << QStringList();
        // The record itself is complete and gets its acknowledgement. The failure shows only at
        // the end, where one bit of the file's CRC is flipped.
        QTest::newRow("file kind, bad CRC, ended by FILE_END")
            << Frames{ startFrame(11, 24, fileStart) } + fileRecord(0, p24, 3, 3)
                   + Frames{ endFrame(11, referenceCrc32(p24) ^ 0x100, fileEnd) }
            << QStringList() << none << QList<int>{ 11 } << QStringList{ crcText } << 0u << 1u
            << QStringList{ recordAck };
        QTest::newRow("file kind, good CRC, ended by FILE_END")
            << Frames{ startFrame(11, 24, fileStart) } + fileRecord(0, p24, 3, 3)
                   + Frames{ endFrame(11, referenceCrc32(p24), fileEnd) }
            << QStringList() << QList<int>{ 11 } << none << QStringList() << 0u << 0u
            << QStringList{ recordAck };
        // Two of three announced packets arrive, so the record is not acknowledged and the queue
        // stays empty. The FILE_END then finds one packet missing.
        QTest::newRow("file kind, packet lost, ended by FILE_END")
            << Frames{ startFrame(11, 24, fileStart) } + fileRecord(0, p24, 3, 3, 1)
                   + Frames{ endFrame(11, referenceCrc32(p24), fileEnd) }
            << QStringList() << none << QList<int>{ 11 } << QStringList{ missingText } << 1u << 0u
            << QStringList();
        // A file kind is reported by its kind alone even when it comes in MULTI packets, so
        // `delivered` stays empty.
        QTest::newRow("file kind over MULTI packets, good CRC")
            << multiMessage(12, p24) << QStringList() << QList<int>{ 12 } << none << QStringList()
            << 0u << 0u << QStringList();
        // Two of three packets of the first message have arrived when the second START comes. They
        // are dropped without a failure text and without being counted as missed.
        QTest::newRow("second START of the same kind discards the partial message")
            << Frames{ startFrame(5, 24) } + packets(pattern(16, 9)) + multiMessage(5, p16)
            << QStringList{ mpmText(5, p16) } << none << none << QStringList() << 0u << 0u
            << QStringList();
        // Kind 5 announces two packets and gets one. Those after the START of kind 6 belong to
        // kind 6, so the late END of kind 5 finds one missing. Its CRC of 0 does not matter, as
        // the gap is found first.
        QTest::newRow("START of another kind takes the packets that follow")
            << Frames{ startFrame(5, 16) } + packets(pattern(8, 9)) + multiMessage(6, p16)
                   + Frames{ endFrame(5, 0) }
            << QStringList{ mpmText(6, p16) } << none << none << QStringList{ missingText } << 1u
            << 0u << QStringList();
        QTest::newRow("empty message is never delivered")
            << Frames{ startFrame(5, 0), endFrame(5, 0) } << QStringList() << none << none
            << QStringList() << 0u << 0u << QStringList();
        // The second END finds nothing left to deliver, and it is not an error either.
        QTest::newRow("repeated END delivers once")
            << multiMessage(5, p16) + Frames{ endFrame(5, referenceCrc32(p16)) }
            << QStringList{ mpmText(5, p16) } << none << none << QStringList() << 0u << 0u
            << QStringList();
        QTest::newRow("packets and END of no started message are ignored")
            << packets(p16) + Frames{ endFrame(5, referenceCrc32(p16)) } << QStringList() << none
            << none << QStringList() << 0u << 0u << QStringList();
        QTest::newRow("any sender id is taken")
            << fromSender(multiMessage(5, p16), 9) << QStringList{ mpmText(5, p16) } << none << none
            << QStringList() << 0u << 0u << QStringList();
        QTest::newRow("single frame passed on as 8 bytes")
            << Frames{ { 0x002, hex("2501") } }
            << QStringList{ singleText(hex("2501000000000000")) } << none << none
            << QStringList() << 0u << 0u << QStringList();
        // The first frame has the content of a START of 8 bytes, so only its type keeps it from
        // being taken for one. 0x7F is the highest type an 11-bit identifier can hold.
        QTest::newRow("types above 8 are ignored")
            << Frames{ { ident(9), hex("0501020300000008") }, { ident(0x7F), p16.left(8) } }
            << QStringList() << none << none << QStringList() << 0u << 0u << QStringList();
    }

    void reassembly()
    {
        QFETCH(Frames, frames);
        QFETCH(QStringList, delivered);
        QFETCH(QList<int>, fileMpms);
        QFETCH(QList<int>, fileFailed);
        QFETCH(QStringList, failTexts);
        QFETCH(uint, missed);
        QFETCH(uint, crcErrors);
        QFETCH(QStringList, queued);

        Receiver r;
        // Everything happens inside this call, so the results can be compared without waiting.
        r.feed(frames);
        QCOMPARE(r.delivered, delivered);
        QCOMPARE(r.fileMpms, fileMpms);
        QCOMPARE(r.fileFailed, fileFailed);
        QCOMPARE(r.failTexts, failTexts);
        QCOMPARE(r.cbm.get_totalMissedPackets(), missed);
        QCOMPARE(r.cbm.get_totalCrcErrors(), crcErrors);
        QCOMPARE(r.queued(), queued);
    }

    void lostFileMessagesAreReported_data()
    {
        // `lost` lists the kinds reported by receivedFileLostMpm. The application kinds in these
        // rows must leave it empty even when they fail.
        QTest::addColumn<Frames>("frames");
        QTest::addColumn<QList<int>>("lost");

        const QByteArray p24 = pattern(24, 4);
        const QByteArray p16 = pattern(16, 5);
        const int fileStart = Cbm::JEXMSGTYPE_FILE_START;
        const int fileEnd = Cbm::JEXMSGTYPE_FILE_END;

        QTest::newRow("file kind over MULTI packets, whole") << multiMessage(12, p24) << QList<int>();
        QTest::newRow("file kind over MULTI packets, packet lost")
            << multiMessage(13, p24, 1) << QList<int>{ 13 };
        QTest::newRow("file kind over MULTI packets, bad CRC")
            << multiMessage(12, p24, -1, 1) << QList<int>{ 12 };
        QTest::newRow("file kind, packet lost, ended by FILE_END")
            << Frames{ startFrame(11, 24, fileStart) } + fileRecord(0, p24, 3, 3, 1)
                   + Frames{ endFrame(11, referenceCrc32(p24), fileEnd) }
            << QList<int>{ 11 };
        QTest::newRow("file kind, bad CRC, ended by FILE_END")
            << Frames{ startFrame(11, 24, fileStart) } + fileRecord(0, p24, 3, 3)
                   + Frames{ endFrame(11, referenceCrc32(p24) ^ 0x100, fileEnd) }
            << QList<int>{ 11 };
        // Kind 13 has two of its three packets when kind 14 starts. No END for 13 ever comes, so
        // the START is the point where the loss is reported; kind 14 arrives whole.
        QTest::newRow("file kind cut by the START of the next")
            << Frames{ startFrame(13, 24) } + packets(p16) + multiMessage(14, p16)
            << QList<int>{ 13 };
        // The cut first copy is reported once. The complete second copy of the same kind adds
        // nothing to the list.
        QTest::newRow("file kind cut by a START of its own kind")
            << Frames{ startFrame(11, 24) } + packets(p16) + multiMessage(11, p24)
            << QList<int>{ 11 };
        // Kind 40 is not accepted, yet its START still ends the file under way, so kind 14 counts
        // as lost.
        QTest::newRow("file kind cut by a refused START")
            << Frames{ startFrame(14, 24) } + packets(p16) + Frames{ startFrame(40, 8) }
            << QList<int>{ 14 };
        QTest::newRow("application kind, packet lost") << multiMessage(5, p24, 1) << QList<int>();
        QTest::newRow("application kind cut")
            << Frames{ startFrame(5, 24) } + packets(p16) + multiMessage(12, p16)
            << QList<int>();
    }

    // Whichever way a file message fails, the layer above hears that it will not come: a
    // batch of files must not be taken without it.
    void lostFileMessagesAreReported()
    {
        QFETCH(Frames, frames);
        QFETCH(QList<int>, lost);

        Receiver r;
        r.feed(frames);
        QCOMPARE(r.fileLost, lost);
    }

    void applicationKindsCheckTheirCrc_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("goodCrc");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<bool>("counted");

        // 9 and 20 are application kinds on either side of the file kinds 10 to 14 used in this
        // file, and 27 is the last kind that is delivered.
        for (const int kind : { 0, 1, 9, 20, 27 }) {
            QTest::addRow("kind %d, good CRC", kind) << kind << true << true << false;
            QTest::addRow("kind %d, bad CRC", kind) << kind << false << false << true;
        }
        // 28 is the first kind that is refused, and 255 the highest a single byte can name. Their
        // CRC is not judged at all, so even a bad one is not counted.
        for (const int kind : { 28, 255 }) {
            QTest::addRow("kind %d, good CRC", kind) << kind << true << false << false;
            QTest::addRow("kind %d, bad CRC", kind) << kind << false << false << false;
        }
    }

    // A message with a bad CRC is dropped and counted; the next one of its kind arrives.
    void applicationKindsCheckTheirCrc()
    {
        QFETCH(int, kind);
        QFETCH(bool, goodCrc);
        QFETCH(bool, delivered);
        QFETCH(bool, counted);

        Receiver r;
        const QByteArray payload = pattern(16, kind);
        // A difference in the top bit alone is enough for the CRC to be wrong.
        r.feed(multiMessage(kind, payload, -1, goodCrc ? 0 : 0x80000000u));
        QCOMPARE(r.delivered, delivered ? QStringList{ mpmText(kind, payload) } : QStringList());
        QCOMPARE(r.cbm.get_totalCrcErrors(), counted ? 1u : 0u);
        QCOMPARE(r.fileMpms, QList<int>());

        const QByteArray next = pattern(20, kind + 1);
        r.feed(multiMessage(kind, next));
        // Kinds from JEX_MULTI_MAX on stay refused the second time too. endsWith is false for an
        // empty list, so those rows need no separate branch.
        QCOMPARE(r.delivered.endsWith(mpmText(kind, next)), kind < Cbm::JEX_MULTI_MAX);
    }

    void fileRecordAcknowledgement_data()
    {
        // A record holds at most 64 packets. `stored` is how many of them end up in the file's
        // buffer, and debugLine is what the manager logs when received and announced differ or are
        // out of range.
        QTest::addColumn<int>("announced");
        QTest::addColumn<int>("sent");
        QTest::addColumn<bool>("acked");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("debugLine");

        QTest::newRow("64 of 64") << 64 << 64 << true << 64 << QString();
        QTest::newRow("63 of 64") << 64 << 63 << false << 63 << "R63- T64";
        QTest::newRow("1 of 1") << 1 << 1 << true << 1 << QString();
        // The 65th packet is counted but not stored, and the mismatch denies the acknowledgement
        // although all 64 announced packets are there.
        QTest::newRow("65 sent, 64 announced") << 64 << 65 << false << 64 << "R65- T64";
        QTest::newRow("65 announced, more than a record holds")
            << 65 << 65 << false << 0 << "R65- T65";
        // The largest count the 16-bit field can hold.
        QTest::newRow("65535 announced") << 65535 << 3 << false << 0 << "R3- T65535";
    }

    // Record 0 of a 1024-byte file; only a complete, well-formed record is acknowledged,
    // with the single message [44] from sender 3.
    void fileRecordAcknowledgement()
    {
        QFETCH(int, announced);
        QFETCH(int, sent);
        QFETCH(bool, acked);
        QFETCH(int, stored);
        QFETCH(QString, debugLine);

        Receiver r;
        const QByteArray file = pattern(1024, 6);
        r.feed(startFrame(10, quint32(file.size()), Cbm::JEXMSGTYPE_FILE_START));
        r.feed(fileRecord(0, file, announced, sent));

        QCOMPARE(r.queued(), acked ? QStringList{ recordAck } : QStringList());
        // A record that is acknowledged leaves no such line. In "R63- T64" the first number is
        // what came, the second what was announced.
        QCOMPARE(logLines(QtDebugMsg, QStringLiteral("- T")),
                 debugLine.isEmpty() ? QStringList() : QStringList{ debugLine });

        const QByteArray buffer = r.cbm.getMpm(10);
        QCOMPARE(buffer.size(), file.size());
        int storedPackets = 0;
        // Walks all 128 packet places of the file. A place either holds its own packet or is still
        // zero; since pattern() makes no zero bytes, the two cannot be confused, and a packet in
        // the wrong place fails.
        for (int p = 0; p < file.size() / 8; ++p) {
            if (buffer.mid(p * 8, 8) == file.mid(p * 8, 8))
                ++storedPackets;
            else
                QCOMPARE(buffer.mid(p * 8, 8), QByteArray(8, '\0'));
        }
        QCOMPARE(storedPackets, stored);
    }

    // Records may come in any order and a record sent again fills what it missed.
    void fileTransferByRecords()
    {
        Receiver r;
        // 532 bytes: record 0 is full with 64 packets, and record 1 has three, the last with 4
        // bytes of file and 4 of padding.
        const QByteArray file = pattern(64 * 8 + 20, 7);
        r.feed(startFrame(13, quint32(file.size()), Cbm::JEXMSGTYPE_FILE_START));
        QVERIFY(r.cbm.get_fileTxfrActive());
        QCOMPARE(r.cbm.get_fileTxfrSize(), file.size());

        // The last record comes first, so its place must follow from the record number and not
        // from the order of arrival.
        r.feed(fileRecord(1, file, 3, 3));
        // Packet 10 is left out, so 63 of 64 arrive and no second acknowledgement is queued.
        r.feed(fileRecord(0, file, 64, 64, 10));
        QCOMPARE(r.queued(), QStringList{ recordAck });
        // Sent again in full; the packets that were already there are simply written once more.
        r.feed(fileRecord(0, file, 64, 64));
        QCOMPARE(r.queued(), (QStringList{ recordAck, recordAck }));
        r.feed(endFrame(13, referenceCrc32(file), Cbm::JEXMSGTYPE_FILE_END));

        QCOMPARE(r.fileMpms, QList<int>{ 13 });
        // The size is that of the file, not of the padded packets: the 4 fill bytes are cut off.
        QCOMPARE(r.cbm.getMpm(13), file);
        QCOMPARE(r.fileFailed, QList<int>());
        QCOMPARE(r.failTexts, QStringList());
        QCOMPARE(r.cbm.get_totalMissedPackets(), 0u);
        QVERIFY(!r.cbm.get_fileTxfrActive());
    }

    void fileProgressOverMultiPackets_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("name");

        QTest::newRow("path ended by a zero byte")
            << QByteArray("/root/productsList.txt") << "/root/productsList.txt";
        // Guards against filling the failure text in steps, where a %1 or %2 from the name would
        // be replaced in turn.
        QTest::newRow("name holding %1 and %2")
            << QByteArray("/root/menu %1 %2.txt") << "/root/menu %1 %2.txt";
        QTest::newRow("UTF-8 path") << QString("/root/m\u00e9n\u00fc.txt").toUtf8()
                                    << QString("/root/m\u00e9n\u00fc.txt");
        // No zero byte among the first 64, so the name ends there: the slash and 63 letters.
        QTest::newRow("path of 80 bytes named by its first 64")
            << QByteArray("/") + QByteArray(79, 'a') << QString("/") + QString(63, 'a');
    }

    // A file sent as MULTI packets: 8 more bytes per packet, the name once past 64 bytes,
    // and the name in the failure text as it stands.
    void fileProgressOverMultiPackets()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, name);

        Receiver r;
        QByteArray payload = path + '\0';
        // Fills up to 100 bytes with nonzero ones, so the zero after the path is the only one.
        payload += pattern(100 - payload.size(), 8);
        QCOMPARE(payload.size(), 100);

        r.feed(startFrame(12, 100));
        QVERIFY(r.cbm.get_fileTxfrActive());
        QCOMPARE(r.cbm.get_fileTxfrSize(), 100);
        QCOMPARE(r.cbm.get_fileTxfrRcvd(), 0);
        const Frames ps = packets(payload);
        for (int i = 0; i < ps.size(); ++i) {
            r.feed(ps.at(i));
            // Progress counts whole packets: 13 packets of 8 make 104 for a file of 100 bytes, so
            // the last value exceeds the size.
            QCOMPARE(r.cbm.get_fileTxfrRcvd(), 8 * (i + 1));
            // Eight packets are exactly 64 bytes and not yet enough. The ninth, at 72 bytes, makes
            // the name appear.
            QCOMPARE(r.cbm.get_fileTxfrName(), 8 * (i + 1) > 64 ? name : QString());
        }
        QVERIFY(r.cbm.get_fileTxfrRcvd() >= r.cbm.get_fileTxfrSize());

        r.feed(endFrame(12, referenceCrc32(payload) ^ 1));
        QVERIFY(!r.cbm.get_fileTxfrActive());
        QCOMPARE(r.failTexts,
                 QStringList{ "File transfer failed:<br>" + name + "<br>File CRC error!" });

        // The same file again, its last packet lost.
        r.feed(startFrame(12, 100));
        // A new START clears the name of the file before, so a progress display does not begin
        // with the wrong one.
        QCOMPARE(r.cbm.get_fileTxfrName(), QString());
        // The lost packet is the 13th. The name was known after the ninth and therefore still
        // appears in the text.
        r.feed(packets(payload, ps.size() - 1));
        r.feed(endFrame(12, referenceCrc32(payload)));
        QCOMPARE(r.failTexts.last(),
                 "File transfer failed:<br>" + name + "<br>Missing packets error!");
    }

    // The crew reads the failure in the screen's language: both texts go through the
    // translator, the file name as it stands.
    void transferFailureTextsAreTranslated()
    {
        struct MarkingTranslator : QTranslator
        {
            // Puts brackets around each text of the CanbusManager context. For other contexts it
            // returns a null string, which makes Qt use the source text.
            QString translate(const char* context, const char* source, const char* = nullptr,
                              int = -1) const override
            {
                return QLatin1String(context) == QLatin1String("CanbusManager")
                    ? "[" + QString::fromUtf8(source) + "]" : QString();
            }
            // A QTranslator with no file loaded counts as empty, and installTranslator returns
            // false for an empty one. The override keeps the check below from failing.
            bool isEmpty() const override { return false; }
        } translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        Receiver r;
        const QByteArray payload = QByteArray("/root/a.txt") + '\0' + pattern(88, 8);
        r.feed(startFrame(12, 100));
        r.feed(packets(payload));
        r.feed(endFrame(12, referenceCrc32(payload) ^ 1));
        r.feed(startFrame(12, 100));
        r.feed(packets(payload, packets(payload).size() - 1));
        r.feed(endFrame(12, referenceCrc32(payload)));
        // Taken out before the comparison, since a failing QCOMPARE leaves the function at once.
        QCoreApplication::removeTranslator(&translator);
        // Nested brackets show that the sentence and its reason are translated separately. The
        // name has none of its own and so did not pass through the translator.
        QCOMPARE(r.failTexts,
                 QStringList({ QString("[File transfer failed:<br>%1<br>%2]")
                                   .replace("%1", "/root/a.txt").replace("%2", "[File CRC error!]"),
                               QString("[File transfer failed:<br>%1<br>%2]")
                                   .replace("%1", "/root/a.txt")
                                   .replace("%2", "[Missing packets error!]") }));
    }

    void extendedFrameOnlyResetsSilence()
    {
        Receiver r;
        const QByteArray a = pattern(8, 1);
        const QByteArray b = pattern(8, 2);
        r.feed(startFrame(5, 16));
        r.feed(packets(a));
        // A value other than 0, so that a reset can be seen.
        r.cbm.set_secsSinceLastRcvPkt(7);
        QSignalSpy data(&r.cbm, &Cbm::receivedFrameDataChanged);
        QSignalSpy sender(&r.cbm, &Cbm::receivedFrameSenderIdChanged);

        // Apart from the flag, this is a packet of the message under way. If the flag were
        // ignored, it would take the second place in the buffer.
        r.feed(Frame{ CAN_EFF_FLAG | ident(Cbm::JEXMSGTYPE_MULTI_PACKET), pattern(8, 3) });
        r.feed(Frame{ CAN_EFF_FLAG | 0x002, hex("25") });
        QCOMPARE(r.cbm.get_secsSinceLastRcvPkt(), 0u);
        QCOMPARE(data.count(), 0);
        QCOMPARE(sender.count(), 0);
        // Still the data and type of the last standard frame.
        QCOMPARE(r.cbm.get_receivedFrameData(), a);
        QCOMPARE(r.cbm.get_receivedFrameMsgId(), int(Cbm::JEXMSGTYPE_MULTI_PACKET));

        // Nor did the extended packet count as one of the message.
        r.feed(packets(b));
        // The CRC covers a and b only, so a stored extended packet would break it as well as shift
        // the bytes.
        r.feed(endFrame(5, referenceCrc32(a + b)));
        QCOMPARE(r.delivered, QStringList{ mpmText(5, a + b) });
    }

    void getMpmReturnsTheBufferOfAKind()
    {
        Receiver r;
        QVERIFY(r.cbm.getMpm(5).isEmpty());

        const QByteArray p = pattern(20, 4);
        r.feed(startFrame(5, 20));
        // The START alone already creates the buffer at its full size, filled with zeros.
        QCOMPARE(r.cbm.getMpm(5), QByteArray(20, '\0'));
        r.feed(packets(p).first());
        r.feed(endFrame(5, referenceCrc32(p)));
        QCOMPARE(r.failTexts, QStringList{ missingText });
        // A failed message keeps what arrived, with the gaps as zeros. getMpm therefore says
        // nothing about whether a message is complete; the signals do.
        QCOMPARE(r.cbm.getMpm(5), p.left(8) + QByteArray(12, '\0'));
        QVERIFY(r.cbm.getMpm(6).isEmpty());

        r.feed(multiMessage(5, p));
        QCOMPARE(r.cbm.getMpm(5), p);
        // The earlier complete message is gone as soon as the next START of its kind is accepted,
        // before any packet arrives.
        r.feed(startFrame(5, 4));
        QCOMPARE(r.cbm.getMpm(5), QByteArray(4, '\0'));
    }

    void shortSingleFrameArrivesAsEightBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("dirtyTail");

        QTest::newRow("length 1") << hex("2c") << false;
        QTest::newRow("length 3") << hex("250102") << false;
        QTest::newRow("length 8") << hex("2501020304050607") << false;
        QTest::newRow("length 3, bytes past it not zero") << hex("250102") << true;
    }

    // From a peer on the group, through the transport and CanThread's queue.
    void shortSingleFrameArrivesAsEightBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, dirtyTail);

        const QHostAddress group = freshGroup();
        const quint16 port = freshPort();
        setJexCan(groupSetting(group, port));
        Receiver r;
        QVERIFY(r.thread.socket()->isOpen());

        QByteArray datagram = wire(0x002, bytes, bytes.size());
        // The length still says 3. The expected text has zeros after the third byte, so the bytes
        // past the length must be cleared on the way up.
        if (dirtyTail)
            for (int i = 8 + bytes.size(); i < 16; ++i)
                datagram[i] = '\xEE';
        RawSender peer;
        QCOMPARE(peer.send(datagram, group, port), qint64(16));
        QTRY_COMPARE(r.delivered, QStringList{ singleText(padded(bytes)) });
        // 0x002 splits into sender 2 in the low four bits and message type 0 above them.
        QCOMPARE(r.cbm.get_receivedFrameSenderId(), 2);
        QCOMPARE(r.cbm.get_receivedFrameMsgId(), 0);
    }

    // A burst of frames read at once reaches the message layer in the order sent.
    void framesKeepTheirOrderUpTheStack()
    {
        const QHostAddress group = freshGroup();
        const quint16 port = freshPort();
        setJexCan(groupSetting(group, port));
        Receiver r;
        QVERIFY(r.thread.socket()->isOpen());

        const QByteArray p = pattern(40, 2);
        // A single frame on each side of a message shows the order across both kinds of traffic. A
        // packet out of place would also break the message's CRC.
        const Frames burst = Frames{ { 0x002, hex("2501") } } + multiMessage(5, p)
            + Frames{ { 0x002, hex("2502") } };
        RawSender peer;
        for (const Frame& frame : burst) {
            const QByteArray datagram = wire(frame.id, frame.data, frame.data.size());
            QCOMPARE(peer.send(datagram, group, port), qint64(16));
        }
        QTRY_COMPARE(r.delivered, (QStringList{ singleText(padded(hex("2501"))), mpmText(5, p),
                                                singleText(padded(hex("2502"))) }));
    }

    // ---- hostile input ----

    void hostileStartSize_data()
    {
        // Application messages are tried with MULTI_START and kind 5, files with FILE_START and
        // kind 10.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind");
        QTest::addColumn<quint32>("size");
        QTest::addColumn<bool>("accepted");

        // Files may reach 1 MiB; application messages are far smaller.
        const quint32 appLimit = quint32(Cbm::maxApplicationSize);
        // The sizes sit on both sides of each limit. Those from 0x80000000 up are negative as a
        // signed 32-bit number, and 0x7FFFFFFF is the largest positive one.
        const struct
        {
            const char* name;
            quint32 size;
            bool appAccepted;
            bool fileAccepted;
        } sizes[] = {
            { "-1", 0xFFFFFFFFu, false, false },
            { "0x80000000", 0x80000000u, false, false },
            { "0x7FFFFFFF", 0x7FFFFFFFu, false, false },
            { "1 MiB + 1", quint32(MiB + 1), false, false },
            { "1 MiB", quint32(MiB), false, true },
            { "application limit + 1", appLimit + 1, false, true },
            { "application limit", appLimit, true, true },
        };
        for (const auto& s : sizes) {
            QTest::addRow("MULTI_START, size %s", s.name)
                << int(Cbm::JEXMSGTYPE_MULTI_START) << 5 << s.size << s.appAccepted;
            QTest::addRow("FILE_START, size %s", s.name)
                << int(Cbm::JEXMSGTYPE_FILE_START) << 10 << s.size << s.fileAccepted;
        }

    }

    // A refused START leaves the last message of its kind as it was, takes none of the
    // packets behind it, and the manager goes on receiving.
    void hostileStartSize()
    {
        QFETCH(int, type);
        QFETCH(int, kind);
        QFETCH(quint32, size);
        QFETCH(bool, accepted);

        Receiver r;
        const QByteArray old = pattern(16, 7);
        // Gives the kind a finished message, so the test can tell whether a refused START touches
        // its buffer.
        r.feed(multiMessage(kind, old));
        QCOMPARE(r.cbm.getMpm(kind), old);
        const QStringList deliveredBefore = r.delivered;
        const QList<int> filesBefore = r.fileMpms;
        // A message of another kind is under way when the START comes.
        const QByteArray other = pattern(24, 8);
        // Three packets are announced for kind 6 and one is sent, which leaves a message open that
        // could wrongly take the junk.
        r.feed(startFrame(6, 24));
        r.feed(packets(other).first());

        s_log.clear();
        const QByteArray junk(24, '\xAA');
        r.feed(startFrame(kind, size, type));
        r.feed(packets(junk));
        r.feed(endFrame(kind, referenceCrc32(junk)));
        // An accepted START has a new buffer of the announced size, and the junk lies at its
        // beginning. The message is far from complete, so no delivery is expected.
        if (accepted) {
            QCOMPARE(r.cbm.getMpm(kind).size(), int(size));
            QCOMPARE(r.cbm.getMpm(kind).left(24), junk);
        } else {
            QCOMPARE(r.cbm.getMpm(kind), old);
            // One warning for the START; the stray packets and the END behind it are ignored
            // without a line of their own.
            QCOMPARE(logLines(QtWarningMsg, QStringLiteral("START")).size(), 1);
            QVERIFY(!r.cbm.get_fileTxfrActive());
            QCOMPARE(r.delivered, deliveredBefore);
            QCOMPARE(r.fileMpms, filesBefore);
            QCOMPARE(r.cbm.get_totalMissedPackets(), 0u);
        }
        // Whether refused or not, the packets behind the START are not the other kind's.
        r.feed(endFrame(6, referenceCrc32(other)));
        // The END of kind 6 leaves its buffer as it was: the one packet sent before the START, and
        // zeros where the junk would have gone.
        QCOMPARE(r.cbm.getMpm(6), other.left(8) + QByteArray(16, '\0'));

        const QByteArray next = pattern(16, 9);
        r.feed(multiMessage(kind, next));
        QCOMPARE(r.cbm.getMpm(kind), next);
        if (kind == 5)
            QCOMPARE(r.delivered.last(), mpmText(kind, next));
        else
            QCOMPARE(r.fileMpms.last(), kind);
    }

    void hostileRecordNumber_data()
    {
        // A record starts at byte record * 512 and packet record * 64. 0x00800000 * 512 is 2^32,
        // which is 0 in 32 bits and would hit the start of the file if the offset were computed
        // there.
        QTest::addColumn<quint32>("record");

        QTest::newRow("1, past a 64-byte file") << 1u;
        QTest::newRow("0x00080000") << 0x00080000u;
        QTest::newRow("0x007FFFFF, a byte offset just short of 2^32") << 0x007FFFFFu;
        QTest::newRow("0x00800000") << 0x00800000u;
        // Here it is the packet number that reaches 2^32: 0x04000000 * 64 would mark packet 0 in
        // 32 bits.
        QTest::newRow("0x04000000, a packet number of 2^32") << 0x04000000u;
        QTest::newRow("0x80000000") << 0x80000000u;
        QTest::newRow("0xFFFFFFFF") << 0xFFFFFFFFu;
    }

    // Packets of a record beyond the file land nowhere: not in the buffer, not in the
    // packet map; the next transfer is received whole.
    void hostileRecordNumber()
    {
        QFETCH(quint32, record);

        Receiver r;
        const QByteArray file = pattern(64, 4);
        r.feed(startFrame(10, 64, Cbm::JEXMSGTYPE_FILE_START));
        QList<QByteArray> junk;
        for (int i = 0; i < 8; ++i)
            junk << QByteArray(8, '\xEE');
        // Eight packets, as many as the file really has, so junk marked in the packet map would
        // make the file look complete.
        r.feed(fileRecordOf(record, junk, 8));
        QCOMPARE(r.cbm.getMpm(10), QByteArray(64, '\0'));
        QVERIFY(r.cbm.get_fileTxfrRcvd() >= 0);

        r.feed(endFrame(10, referenceCrc32(file), Cbm::JEXMSGTYPE_FILE_END));
        // All eight packets of the 64-byte file are still missing, so none of the junk was marked
        // as received.
        QCOMPARE(r.cbm.get_totalMissedPackets(), 8u);
        QCOMPARE(r.fileFailed, QList<int>{ 10 });

        r.feed(startFrame(10, 64, Cbm::JEXMSGTYPE_FILE_START));
        r.feed(fileRecord(0, file, 8, 8));
        r.feed(endFrame(10, referenceCrc32(file), Cbm::JEXMSGTYPE_FILE_END));
        QCOMPARE(r.fileMpms, QList<int>{ 10 });
        QCOMPARE(r.cbm.getMpm(10), file);
    }

    void multiPacketMsgWritesOnlyItsBuffer_data()
    {
        // `expected` is the whole 20-byte buffer after 8 bytes are written at `pos`.
        QTest::addColumn<qint64>("pos");
        QTest::addColumn<QByteArray>("expected");

        const QByteArray bytes = hex("a1a2a3a4a5a6a7a8");
        const QByteArray zeros(20, '\0');
        QTest::newRow("inside") << qint64(8) << zeros.left(8) + bytes + zeros.left(4);
        QTest::newRow("across the end") << qint64(16) << zeros.left(16) + bytes.left(4);
        // The first four bytes fall before the buffer and are dropped. The last four land at 0 to
        // 3.
        QTest::newRow("across the start") << qint64(-4) << bytes.mid(4) + zeros.left(16);
        QTest::newRow("just before") << qint64(-8) << zeros;
        QTest::newRow("at the end") << qint64(20) << zeros;
        // Catches a position cut to 32 bits before its range is checked: it would then be a valid
        // 8.
        QTest::newRow("2^32 + 8, which is 8 in 32 bits") << (qint64(1) << 32) + 8 << zeros;
        QTest::newRow("-2^32 + 8, which is 8 in 32 bits") << -(qint64(1) << 32) + 8 << zeros;
        QTest::newRow("2^40") << (qint64(1) << 40) << zeros;
        QTest::newRow("-2^40") << -(qint64(1) << 40) << zeros;
    }

    // Positions come from the peer: only those inside the buffer are written.
    void multiPacketMsgWritesOnlyItsBuffer()
    {
        QFETCH(qint64, pos);
        QFETCH(QByteArray, expected);

        MultiPacketMsg msg;
        QVERIFY(msg.initToSize(20));
        const QByteArray bytes = hex("a1a2a3a4a5a6a7a8");
        msg.setDataAt(pos, reinterpret_cast<const quint8*>(bytes.constData()), 8);
        QCOMPARE(msg.data(), expected);
    }

    void multiPacketMsgMarksOnlyItsPackets()
    {
        MultiPacketMsg msg;
        QVERIFY(msg.initToSize(20));
        // 20 bytes need three packets, numbered 0 to 2, the last one partly filled.
        QCOMPARE(msg.countMissingPackets(), 3);
        // Just below and just above the valid numbers, and two values that would both become 1 if
        // cut to 32 bits.
        const qint64 outside[] = { -1, 3, (qint64(1) << 32) + 1, -(qint64(1) << 32) + 1 };
        for (const qint64 i : outside)
            msg.setPacketReceived(i);
        QCOMPARE(msg.countMissingPackets(), 3);
        msg.setPacketReceived(2);
        QCOMPARE(msg.countMissingPackets(), 2);
    }

    // ---- transports ----

    void parseLinkSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("port");

        QTest::newRow("group and port")
            << "udp:239.255.74.1:47100" << true << "239.255.74.1" << 47100;
        QTest::newRow("lowest group, port 1") << "udp:224.0.0.1:1" << true << "224.0.0.1" << 1;
        QTest::newRow("highest group and port")
            << "udp:239.255.255.255:65535" << true << "239.255.255.255" << 65535;

        const char* bad[] = {
            "",
            "udp",
            "udp:239.255.74.1",
            "udp:239.255.74.1:",
            "udp::47100",
            "udp:239.255.74.1:0",
            "udp:239.255.74.1:65536",
            "udp:239.255.74.1:-1",
            "udp:239.255.74.1:port",
            "udp:239.255.74.1:47100:1",
            "udp:127.0.0.1:47100",
            "udp:10.1.2.3:47100",
            "udp:240.0.0.1:47100",
            "udp:ff02::1:47100",
            "tcp:239.255.74.1:47100",
            "239.255.74.1:47100",
        };
        for (const char* setting : bad)
            QTest::addRow("bad \"%s\"", setting) << setting << false << QString() << 0;
    }

    void parseLinkSetting()
    {
        QFETCH(QString, setting);
        QFETCH(bool, ok);
        QFETCH(QString, group);
        QFETCH(int, port);

        QHostAddress parsedGroup;
        quint16 parsedPort = 0;
        QCOMPARE(CanDatagramSocket::parseLinkSetting(setting, &parsedGroup, &parsedPort), ok);
        // For a refused setting only the return value is checked; what the two outputs hold then
        // is left open.
        if (ok) {
            QCOMPARE(parsedGroup, QHostAddress(group));
            QCOMPARE(int(parsedPort), port);
        }
    }

    // Three controllers on one group: each sees the frames of the other two, never its own.
    void socketsOnOneGroupSeeOnlyTheOthers()
    {
        const QHostAddress group = freshGroup();
        const quint16 port = freshPort();
        // They share a process as well as a host, so neither the address nor the process can tell
        // a socket's own frames from the others'.
        CanDatagramSocket a, b, c;
        QVERIFY(a.open(group, port));
        QVERIFY(b.open(group, port));
        QVERIFY(c.open(group, port));
        FrameSink sa(&a), sb(&b), sc(&c);
        const QString fa = frameText(0x012, padded(hex("a1")));
        const QString fb = frameText(0x022, padded(hex("b1")));
        const QString fc = frameText(0x032, padded(hex("c1")));

        // The return value is the size of the datagram, 16, however few data bytes the frame has.
        // The byte array is allocated for sendMsg and not touched here again.
        QCOMPARE(a.sendMsg(0x012, new QByteArray(hex("a1"))), 16);
        QTRY_COMPARE(sb.frames, QStringList{ fa });
        QTRY_COMPARE(sc.frames, QStringList{ fa });
        QCOMPARE(b.sendMsg(0x022, new QByteArray(hex("b1"))), 16);
        QTRY_COMPARE(sa.frames, QStringList{ fb });
        QTRY_COMPARE(sc.frames, (QStringList{ fa, fb }));
        QCOMPARE(c.sendMsg(0x032, new QByteArray(hex("c1"))), 16);
        QTRY_COMPARE(sa.frames, (QStringList{ fb, fc }));
        QTRY_COMPARE(sb.frames, (QStringList{ fa, fc }));
        // Each one's own frame went out before the replies that have come back since.
        QCOMPARE(sc.frames, (QStringList{ fa, fb }));
        // Leaving out one's own frames is normal operation and must not count as a drop.
        QCOMPARE(a.get_droppedDatagrams(), 0u);
        QCOMPARE(b.get_droppedDatagrams(), 0u);
        QCOMPARE(c.get_droppedDatagrams(), 0u);
    }

    void groupsOnOnePortNeverMix()
    {
        const QHostAddress one = freshGroup();
        const QHostAddress two = freshGroup();
        // Both groups use this one port, so only the group address keeps them apart.
        const quint16 port = freshPort();
        CanDatagramSocket a, b, c, d;
        QVERIFY(a.open(one, port));
        QVERIFY(b.open(one, port));
        QVERIFY(c.open(two, port));
        QVERIFY(d.open(two, port));
        FrameSink sa(&a), sb(&b), sc(&c), sd(&d);

        a.sendMsg(0x011, new QByteArray(hex("a1")));
        QTRY_COMPARE(sb.frames, QStringList{ frameText(0x011, padded(hex("a1"))) });
        d.sendMsg(0x012, new QByteArray(hex("d1")));
        QTRY_COMPARE(sc.frames, QStringList{ frameText(0x012, padded(hex("d1"))) });
        b.sendMsg(0x013, new QByteArray(hex("b1")));
        QTRY_COMPARE(sa.frames, QStringList{ frameText(0x013, padded(hex("b1"))) });
        c.sendMsg(0x014, new QByteArray(hex("c1")));
        QTRY_COMPARE(sd.frames, QStringList{ frameText(0x014, padded(hex("c1"))) });

        // By now the other group has carried its frames too. b and c still hold exactly the one
        // frame from their own group.
        QCOMPARE(sb.frames, QStringList{ frameText(0x011, padded(hex("a1"))) });
        QCOMPARE(sc.frames, QStringList{ frameText(0x012, padded(hex("d1"))) });
    }

    void payloadLength_data()
    {
        // `written` is the return value of sendMsg. readyWriteAtOnce tells whether the signal came
        // before sendMsg returned.
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("written");
        QTest::addColumn<bool>("readyWriteAtOnce");

        QTest::newRow("open, 0 bytes") << true << 0 << 16 << true;
        QTest::newRow("open, 8 bytes") << true << 8 << 16 << true;
        QTest::newRow("open, 9 bytes") << true << 9 << 0 << false;
        QTest::newRow("open, 64 bytes") << true << 64 << 0 << false;
        // A closed transport writes nothing but still reports ready, which is what lets the send
        // machine drain its queue with no bus.
        QTest::newRow("closed, 0 bytes") << false << 0 << 0 << true;
        QTest::newRow("closed, 8 bytes") << false << 8 << 0 << true;
        QTest::newRow("closed, 9 bytes") << false << 9 << 0 << false;
    }

    // What a payload of each length costs: the frame on the group and the readyWrites
    // that follow (at once after a good write, and once more when the socket is writable).
    void payloadLength()
    {
        QFETCH(bool, open);
        QFETCH(int, size);
        QFETCH(int, written);
        QFETCH(bool, readyWriteAtOnce);

        const QHostAddress group = freshGroup();
        const quint16 port = freshPort();
        QSocketCAN can;
        CanDatagramSocket datagrams;
        CanDatagramSocket peer;
        CanTransport* transport = &datagrams;
        if (open) {
            QVERIFY(datagrams.open(group, port));
            QVERIFY(peer.open(group, port));
        } else {
            // A can0 that opens would carry real traffic and not behave as closed, so the closed
            // rows are skipped on such a machine.
            if (can.open(QStringLiteral("can0")) == 0)
                QSKIP("this machine has CAN");
            transport = &can;
        }
        FrameSink sink(&peer);
        QSignalSpy ready(transport, &CanTransport::readyWrite);

        const QByteArray payload = pattern(size);
        QCOMPARE(transport->sendMsg(0x012, new QByteArray(payload)), written);
        // No event loop has run since the call, so this counts just the signals emitted from
        // within it. Their argument is 0.
        QCOMPARE(ready.count(), readyWriteAtOnce ? 1 : 0);
        if (readyWriteAtOnce)
            QCOMPARE(ready.at(0).at(0).toInt(), 0);
        if (!open)
            return;

        // A frame behind it shows what reached the group.
        QCOMPARE(transport->sendMsg(0x7FF, new QByteArray(hex("ff"))), 16);
        const QString marker = frameText(0x7FF, padded(hex("ff")));
        const QStringList reached = written
            ? QStringList{ frameText(0x012, padded(payload)), marker }
            : QStringList{ marker };
        QTRY_COMPARE(sink.frames, reached);
        // After a good write there are two immediate signals, payload and marker, and one from the
        // event loop: 3. After a refused payload there is one of each: 2. Two writes in a row thus
        // share a single later signal.
        QTRY_COMPARE(ready.count(), written ? 3 : 2);
        QCOMPARE(ready.at(ready.count() - 2).at(0).toInt(), 0);
        // The later signal carries a positive number and the immediate ones 0, so the two can be
        // told apart.
        QVERIFY(ready.last().at(0).toInt() > 0);
    }

    void malformedDatagramsDropped_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<bool>("dropped");

        // The base for the rows that vary the size. The rows with length 9 and 255 keep 16 bytes
        // and lie only in byte 4.
        const QByteArray good = wire(0x012, pattern(8), 8);
        QTest::newRow("16 bytes, length 8") << good << false;
        QTest::newRow("16 bytes, length 0") << wire(0x012, QByteArray(), 0) << false;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("15 bytes") << good.left(15) << true;
        QTest::newRow("17 bytes") << good + '\0' << true;
        // Two valid frames in one datagram are dropped together; the first is not picked out.
        QTest::newRow("32 bytes, two frames in one") << good + good << true;
        QTest::newRow("length 9") << wire(0x012, pattern(8), 9) << true;
        QTest::newRow("length 255") << wire(0x012, pattern(8), 255) << true;
    }

    void malformedDatagramsDropped()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(bool, dropped);

        const QHostAddress group = freshGroup();
        const quint16 port = freshPort();
        CanDatagramSocket socket;
        QVERIFY(socket.open(group, port));
        FrameSink sink(&socket);
        RawSender peer;

        QCOMPARE(peer.send(datagram, group, port), qint64(datagram.size()));
        // The marker follows on the same socket. Once it has come through, the datagram ahead of
        // it has been dealt with, and the list can be compared as final.
        QCOMPARE(peer.send(wire(0x002, hex("ff"), 1), group, port), qint64(16));
        const QString marker = frameText(0x002, padded(hex("ff")));
        QTRY_VERIFY(sink.frames.contains(marker));
        // Reads the length the datagram itself claims, with a guard for those too short to have
        // one. The frame built from it is used only in the rows that are not dropped.
        const int length = datagram.size() > 4 ? quint8(datagram.at(4)) : 0;
        const QString frame = frameText(0x012, padded(datagram.mid(8, length)));
        QCOMPARE(sink.frames, dropped ? QStringList{ marker } : (QStringList{ frame, marker }));
        QCOMPARE(socket.get_droppedDatagrams(), dropped ? 1u : 0u);
    }

    void aFloodOfBadDatagramsCostsOneLine()
    {
        const QHostAddress group = freshGroup();
        const quint16 port = freshPort();
        CanDatagramSocket socket;
        QVERIFY(socket.open(group, port));
        FrameSink sink(&socket);
        RawSender peer;

        s_log.clear();
        // Each is one byte short of a frame and has its own content, so the single log line cannot
        // be due to repeated identical data.
        for (int i = 0; i < 50; ++i)
            peer.send(QByteArray(15, char(i)), group, port);
        peer.send(wire(0x002, hex("ff"), 1), group, port);
        QTRY_COMPARE(sink.frames, QStringList{ frameText(0x002, padded(hex("ff"))) });
        // The counter sees each of them although the log does not.
        QCOMPARE(socket.get_droppedDatagrams(), 50u);
        QCOMPARE(logLines(QtWarningMsg).size(), 1);
    }
};

// Runs the tests under a QCoreApplication with no display. The sockets, timers and state machine
// need its event loop.
QTEST_GUILESS_MAIN(tst_CanBus)
#include "tst_canbus.moc"
