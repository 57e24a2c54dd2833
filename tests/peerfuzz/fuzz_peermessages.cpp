// libFuzzer target for the hub's receive handlers of peer messages: single frames,
// multi-packet kinds, object properties and actions, and the shared files that arrive
// through the message layer's buffers. The hubs (a primary with a mirror, the mirror,
// a secondary) are built once in a private board tree; each input is a sequence of
// messages for one of them (peerfuzzinput.h), followed by a few bounded turns of the
// event loop. Never a crash, undefined behaviour or leak; a shared file is written only
// under its own name, and exactly as sent when the transfer was whole.
#include "../common/fuzzcheck.h"
#include "../common/testmenu.h"
#include "cabinetmanager.h"
#include "canbusmanager.h"
#include "canframe.h"
#include "crc32.h"
#include "nfcmanager.h"
#include "sysroot.h"
#include "trayinfo.h"
#include "common/boardtree.h"
#include "common/canqueue.h"
#include "common/freeport.h"
#include "common/postedevents.h"
#include "common/quickstartup.h"
#include "peerfuzzinput.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QtEndian>

#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

using Cbm = CanbusManager;

// Primary with a mirror, the mirror, and a secondary: the roles that read peer messages.
const int kHubUiIds[] = { 33, 34, 2 };
constexpr int kHubCount = int(sizeof kHubUiIds / sizeof kHubUiIds[0]);
constexpr int kPathBytes = 64;

const char* const kProductsFile = testmenu::products;
const char* const kMorningDayPart = testmenu::morningDayPart20;

BoardTree* s_tree = nullptr;
// Where the fuzzer was started: libFuzzer's corpus and crash files are relative to it.
QString s_startFolder;
QApplication* s_app = nullptr;
CabinetManager* s_hubs[kHubCount] = {};
// The shared files as they were once every hub had started; each input starts from them.
QHash<QString, QByteArray> s_sharedFiles;

using fuzzcheck::check;

// The board path of the file each kind carries, as the receiving side must see it.
QString fileOfKind(int kind)
{
    switch (kind) {
    case Cbm::JEX_MULTI_FILE_TRANSFER_PRODS: return QStringLiteral("/root/productsList.txt");
    case Cbm::JEX_MULT_FILE_TRASFER_CONFIG: return QStringLiteral("/root/config.txt");
    case Cbm::JEX_MULTI_FILE_TRANSFER_DPS_M: return QStringLiteral("/root/morningDayPart.txt");
    case Cbm::JEX_MULTI_FILE_TRANSFER_DPS_E: return QStringLiteral("/root/eveningDayPart.txt");
    default: return QString();
    }
}

QStringList sharedFiles()
{
    QStringList files;
    for (int kind = Cbm::JEX_MULTI_FILE_TRANSFER_PRODS; kind <= Cbm::JEX_MULTI_FILE_TRANSFER_DPS_E;
         ++kind)
        files << fileOfKind(kind);
    return files;
}

QSet<QString> namesInRoot()
{
    const QStringList names = QDir(s_tree->filePath(QStringLiteral("/root")))
                                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                             | QDir::NoDotAndDotDot);
    return QSet<QString>(names.begin(), names.end());
}

// Every input starts from the same files: numbered copies, failed transfers and
// staging leftovers go, the shared files get back their first contents, and the error
// log (a line per raised error) starts empty, so the tree stays small.
void resetBoardFiles()
{
    const QDir errorLogs(s_tree->filePath(QStringLiteral("/root/errorLogs")));
    if (errorLogs.exists())
        check(QDir(errorLogs).removeRecursively(), "the error log stays");
    static const QRegularExpression leftover(
        QStringLiteral("^(productsList|config|morningDayPart|eveningDayPart)\\.txt(_.*|\\.new.*)$"));
    const QDir root(s_tree->filePath(QStringLiteral("/root")));
    for (const QString& name : namesInRoot()) {
        if (leftover.match(name).hasMatch())
            check(QFile::remove(root.filePath(name)), "a leftover file stays");
    }
    for (auto it = s_sharedFiles.constBegin(); it != s_sharedFiles.constEnd(); ++it) {
        if (s_tree->read(it.key()) != it.value())
            check(s_tree->write(it.key(), it.value()), "a shared file cannot be restored");
    }
}

void putFrame(Cbm* cbm, int type, const QByteArray& bytes)
{
    const QByteArray data = (bytes + QByteArray(8, '\0')).left(8);
    const quint32 id = 1u | (quint32(type) << cbm->get_senderIdBits());
    cbm->receiveCanFrameSlot(new CanFrame(id, reinterpret_cast<const quint8*>(data.constData())));
}

QByteArray startOrEndFrame(int kind, quint32 value)
{
    QByteArray data(8, '\0');
    data[0] = char(kind);
    qToBigEndian(value, reinterpret_cast<uchar*>(data.data()) + 4);
    return data;
}

QByteArray pathBlock(const QByteArray& path)
{
    return (path + QByteArray(kPathBytes, '\0')).left(kPathBytes);
}

// A file message as the peer's send machine would frame it, with the damage the flags
// ask for, handed frame by frame to the hub's message layer. The layer calls the
// hub's file handlers itself.
void deliverFile(CabinetManager* hub, int route, int code, const QByteArray& bytes)
{
    using namespace PeerFuzz;
    const int kind = code < 0x80 ? Cbm::JEX_MULTI_FILE_TRANSFER_PRODS + code % 4
                                 : otherKinds[code % int(std::size(otherKinds))];
    const quint8 flags = bytes.isEmpty() ? 0 : quint8(bytes.at(0));
    const QByteArray rest = bytes.mid(1);
    const int nextKind = Cbm::JEX_MULTI_FILE_TRANSFER_PRODS + (kind + 1) % 4;
    QByteArray payload;
    switch (flags & PathMask) {
    case PathOfKind: payload = pathBlock(fileOfKind(kind).toUtf8()) + rest; break;
    case PathOfOtherKind: payload = pathBlock(fileOfKind(nextKind).toUtf8()) + rest; break;
    case PathFromInput: payload = rest; break;
    default: payload = pathBlock(s_tree->filePath(fileOfKind(kind)).toUtf8()) + rest; break;
    }
    const bool failed = route == FailedFile;
    const bool fileForm = failed || (flags & FileForm);
    const bool lostPacket = (flags & LostPacket) != 0;
    const bool wrongCrc = (failed && !lostPacket) || (flags & WrongCrc);
    const int lost = lostPacket ? flags >> 5 : -1;

    Cbm* cbm = hub->findChild<Cbm*>(QStringLiteral("cbm"));
    const QSet<QString> before = namesInRoot();
    putFrame(cbm, fileForm ? Cbm::JEXMSGTYPE_FILE_START : Cbm::JEXMSGTYPE_MULTI_START,
             startOrEndFrame(kind, quint32(payload.size())));
    for (int p = 0; p * 8 < payload.size(); ++p) {
        if (p != lost)
            putFrame(cbm, Cbm::JEXMSGTYPE_MULTI_PACKET, payload.mid(p * 8, 8));
    }
    quint32 crc = Crc32().calculateFromByteArray(payload);
    if (wrongCrc)
        crc ^= 0x00010000u;
    putFrame(cbm, fileForm ? Cbm::JEXMSGTYPE_FILE_END : Cbm::JEXMSGTYPE_MULTI_END,
             startOrEndFrame(kind, crc));

    // Only the kind's own file, its staged copy (it takes its place when the transfer
    // ends), its numbered copy or its failed transfer may appear.
    const QString own = fileOfKind(kind).mid(6);
    for (const QString& name : namesInRoot()) {
        if (before.contains(name))
            continue;
        const bool allowed = !own.isEmpty()
            && (name == own || name == own + QLatin1String("_invalid")
                || name == own + QLatin1String(".new")
                || QRegularExpression(QRegularExpression::anchoredPattern(
                                          QRegularExpression::escape(own) + QStringLiteral("_[0-9]+")))
                       .match(name)
                       .hasMatch());
        check(allowed, "a peer file was stored under another name");
    }
    // A whole transfer naming its own file is staged as sent, to take its place with the
    // rest of the menu when the transfer ends.
    const bool lostOne = lost >= 0 && lost * 8 < payload.size();
    if ((flags & PathMask) == PathOfKind && !own.isEmpty() && !wrongCrc && !lostOne)
        check(s_tree->read(fileOfKind(kind) + QLatin1String(".new")) == rest,
              "a whole peer file was not staged as sent");
}

void deliver(CabinetManager* hub, int route, int code, const QByteArray& bytes)
{
    using namespace PeerFuzz;
    switch (route) {
    case Single:
        hub->processSinglePacket(new QByteArray(char(code) + bytes));
        break;
    case Multi:
        hub->processMpm(code % Cbm::JEX_MULTI_MAX, new QByteArray(bytes));
        break;
    case Property:
    case Action: {
        QByteArray message;
        message.append(char(route == Property ? Cbm::JEXMSGSINGLE_OBJ_PROP
                                              : Cbm::JEXMSGSINGLE_OBJ_ACTION));
        message.append(char(code));
        message.append(bytes);
        if (route == Property)
            hub->processObjectPropertySetting(&message);
        else
            hub->processObjectAction(&message);
        break;
    }
    case File:
    case FailedFile:
        deliverFile(hub, route, code, bytes);
        break;
    default:
        if (code & 1)
            hub->processFailedFileMpm(int(qint8(code)) / 2);
        else
            hub->processFileMpm(int(qint8(code)) / 2);
        break;
    }
}

CabinetManager* makeHub(int uiId)
{
    auto* hub = new CabinetManager(7, uiId, QStringList{ QStringLiteral("jex") });
    quickStartUp(hub);
    // The requests the handlers queue stay in the (bounded) queue: no CAN traffic.
    check(holdCanQueue(hub), "the CAN send machine did not stop");
    // A mirror never restores records; the others are ready within the quick start.
    if (hub->get_uiRole() != 3
        && !QTest::qWaitFor([hub] { return hub->get_holdRestoreReady(); }, 3000))
        qDebug() << "hub" << uiId << "not ready for records";
    // A secondary's update after the synchronisation has gone, and what the restore
    // queued has run.
    auto* sync = hub->findChild<MasterSync*>(QStringLiteral("syncMgr"));
    auto* update = sync ? sync->findChild<QTimer*>(QStringLiteral("slavePostSyncUpdateTimer"))
                        : nullptr;
    check(update && QTest::qWaitFor([update] { return !update->isActive(); }, 3000)
              && postedEventsHandled(),
          "the start-up did not settle");
    // The screen goes once the hub runs. The QML engine keeps the strings it shows in a
    // heap of its own that LeakSanitizer does not scan, so with the screen loaded every
    // string that reached it would read as leaked once the hub lets go of it.
    hub->qmlView()->setSource(QUrl());
    return hub;
}

// The hub runs with the board's /root as its working folder, as on the board (its
// error log is a relative path); libFuzzer's own file work happens outside.
class InBoardRoot
{
public:
    InBoardRoot()
    {
        check(QDir::setCurrent(s_tree->filePath(QStringLiteral("/root"))), "no board /root");
    }
    ~InBoardRoot() { QDir::setCurrent(s_startFolder); }
    InBoardRoot(const InBoardRoot&) = delete;
    InBoardRoot& operator=(const InBoardRoot&) = delete;
};

// A crash is written while the hub runs in the tree, so a relative place for the crash
// file is made absolute before libFuzzer reads its flags (which it does after this).
void anchorCrashFiles(int* argc, char*** argv)
{
    // Kept to the end, past the static destructors: libFuzzer holds on to the strings.
    static auto* const kept = new std::vector<char*>;
    std::vector<char*>& args = *kept;
    const QByteArray start = QFile::encodeName(s_startFolder) + '/';
    bool placed = false;
    for (int i = 0; i < *argc; ++i) {
        QByteArray arg((*argv)[i]);
        for (const char* flag : { "-artifact_prefix=", "-exact_artifact_path=" }) {
            const int length = int(qstrlen(flag));
            if (!arg.startsWith(flag))
                continue;
            placed = true;
            if (!arg.mid(length).startsWith('/'))
                arg = flag + start + arg.mid(length);
        }
        args.push_back(qstrdup(arg.constData()));
    }
    if (!placed)
        args.push_back(qstrdup(("-artifact_prefix=" + start).constData()));
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
}

void removeTree()
{
    // The hubs and the application stay to the end: only the files go.
    if (s_tree)
        s_tree->remove();
}

} // namespace

// The board programs the hub starts detached (the sync after each file it writes) do not
// run under the fuzzer: every start forks this large instrumented process twice, which
// costs far more than the handlers. This definition takes the place of Qt's for the
// program's own calls, and holds each start to the board tree.
bool QProcess::startDetached(const QString& program, const QStringList&)
{
    check(s_tree && program.startsWith(s_tree->path() + QLatin1Char('/')),
          "a program outside the board tree started");
    return true;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzcheck::target = "peer message fuzzer";
    s_startFolder = QDir::currentPath();
    anchorCrashFiles(argc, argv);
    // Every board path below a fresh tree, nothing of this machine's own. The tree is
    // named after the fuzzer, and removed at a normal exit (a crash leaves it for a look).
    QCoreApplication::setApplicationName(QStringLiteral("fuzz_peermessages"));
    s_tree = new BoardTree;
    check(s_tree->prepareForHub() && s_tree->addNoOpSync(), "no board tree");
    check(s_tree->write(QStringLiteral("/root/productsList.txt"), kProductsFile)
              && s_tree->write(QStringLiteral("/root/morningDayPart.txt"), kMorningDayPart)
              && s_tree->makeFolders(QStringLiteral("/run")),
          "the board tree cannot be written");
    std::atexit(removeTree);
    QFile::setPermissions(s_tree->filePath(QStringLiteral("/run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Sysroot::redirectUserFolders();
    qputenv("HOME", s_tree->filePath(QStringLiteral("/root")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", s_tree->filePath(QStringLiteral("/run")).toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            ("unix:path=" + s_tree->filePath(QStringLiteral("/none"))).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    // Neither SocketCAN nor a datagram group: a closed transport.
    qputenv("JEX_CAN", "fuzz");
    if (!qEnvironmentVariableIsSet("JEX_FUZZ_LOG")) {
        QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
        qInstallMessageHandler(fuzzcheck::quietMessages);
    }

    // What the application and the hubs keep from their start-up is not what the
    // handlers leak; only allocations made after it are checked.
    __lsan_disable();
    const InBoardRoot here;
    static int appArgc = 1;
    static char name[] = "fuzz_peermessages";
    static char* appArgv[] = { name, nullptr };
    s_app = new QApplication(appArgc, appArgv);
    NFCmanager::setNetworkPort(freePort(47557));
    qRegisterMetaType<trayInfo>("trayInfo");
    for (int i = 0; i < kHubCount; ++i)
        s_hubs[i] = makeHub(kHubUiIds[i]);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    __lsan_enable();
    for (const QString& file : sharedFiles()) {
        if (QFile::exists(s_tree->filePath(file)))
            s_sharedFiles.insert(file, s_tree->read(file));
    }
    resetBoardFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const InBoardRoot here;
    resetBoardFiles();
    CabinetManager* hub = s_hubs[data[0] % kHubCount];
    size_t at = 1;
    for (int n = 0; n < PeerFuzz::maxMessages && at + 2 <= size; ++n) {
        const int route = data[at] % PeerFuzz::RouteCount;
        const int code = data[at + 1];
        at += 2;
        size_t length = at < size ? data[at++] : 0;
        if (PeerFuzz::isFileRoute(route) && at < size)
            length |= size_t(data[at++]) << 8;
        length = std::min(length, size - at);
        const QByteArray bytes(reinterpret_cast<const char*>(data + at), int(length));
        at += length;
        deliver(hub, route, code, bytes);
        QCoreApplication::processEvents();
    }
    // What the handlers queued or started runs for a few bounded turns.
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
