// Menu and settings files shared by the two controllers of one cabinet: what a primary
// sends, and what its peer stores (or refuses) when the frames reach its message layer.
// Each controller has its own board tree, as on two boards.
#include "brisoltproxy.h"
#include "cabinetmanager.h"
#include "canbusmanager.h"
#include "canframe.h"
#include "cansendrequest.h"
#include "configurationmanager.h"
#include "crc32.h"
#include "holdclock.h"
#include "menudigest.h"
#include "peerstatecheck.h"
#include "common/boardtree.h"
#include "common/canframes.h"
#include "common/canqueue.h"
#include "common/quickstartup.h"
#include "menu/menufilegenerator.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

using Cbm = CanbusManager;

// A request as the primary queued it, kept after the primary is gone.
struct Sent
{
    bool multi = false;
    int kind = 0;
    QByteArray data;
};

const char* const kProducts = "/root/productsList.txt";
const char* const kConfig = "/root/config.txt";
const char* const kMorning = "/root/morningDayPart.txt";
const char* const kEvening = "/root/eveningDayPart.txt";

QByteArray pathBlock(const QByteArray& path)
{
    return filePayload(path, QByteArray());
}

int modeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A file stored again gets a new inode (it is renamed into place).
qint64 inodeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_ino) : -1;
}

bool isReload(const QByteArray& single)
{
    return !single.isEmpty() && quint8(single.at(0)) == Cbm::JEXMSGSINGLE_ZQ_UPDATE_PROCESS;
}

bool isFileOrReload(const CanSendRequest* r)
{
    if (r->get_multi())
        return r->get_multiId() >= Cbm::JEX_MULTI_FILE_TRANSFER
               && r->get_multiId() <= Cbm::JEX_MULTI_FILE_TRANSFERLAST;
    return isReload(r->get_data());
}

// The reload request of a batch as its mark is laid out: code 11; bit 7 (named) and one
// bit per kind, 11 to 14 in bits 0 to 3; the big-endian CRC-32 of the files' big-endian
// CRC-32s, in kind order; zeros.
QByteArray namedReload(const QMap<int, QByteArray>& contents)
{
    const Crc32 crc;
    QByteArray reload(8, '\0');
    reload[0] = char(Cbm::JEXMSGSINGLE_ZQ_UPDATE_PROCESS);
    quint8 kinds = 0x80;
    QByteArray crcs(4 * contents.size(), '\0');
    int at = 0;
    for (auto it = contents.cbegin(); it != contents.cend(); ++it, at += 4) {
        kinds |= quint8(1u << (it.key() - Cbm::JEX_MULTI_FILE_TRANSFER_PRODS));
        qToBigEndian(crc.calculateFromByteArray(it.value()), crcs.data() + at);
    }
    reload[1] = char(kinds);
    qToBigEndian(crc.calculateFromByteArray(crcs), reload.data() + 2);
    return reload;
}

// An older sender's reload request: the code alone, padded with zeros on the link.
QByteArray bareReload()
{
    return QByteArray(1, char(Cbm::JEXMSGSINGLE_ZQ_UPDATE_PROCESS));
}

// Each reload request names exactly the files that went since the one before it.
void checkReloadsNameWhatWent(const QList<Sent>& sent)
{
    QMap<int, QByteArray> went;
    for (const Sent& s : sent) {
        if (s.multi) {
            if (s.kind >= Cbm::JEX_MULTI_FILE_TRANSFER_PRODS
                && s.kind <= Cbm::JEX_MULTI_FILE_TRANSFER_DPS_E)
                went.insert(s.kind, s.data.mid(64));
            continue;
        }
        QCOMPARE(s.data.toHex(), namedReload(went).toHex());
        went.clear();
    }
}

GenProduct product(quint32 id, const char* name)
{
    GenProduct p;
    p.id = id;
    p.name = name;
    p.holdTime = 900;
    p.warningTime = 60;
    p.holdTemp = 160;
    p.prodTemp = 150;
    p.panSize = 1;
    return p;
}

} // namespace

Q_DECLARE_METATYPE(Damage)

class tst_PeerFiles : public QObject
{
    Q_OBJECT

private:
    BoardTree m_primary;
    BoardTree m_peer;
    std::unique_ptr<CabinetManager> m_peerHub;
    // The primary's payload of each kind, and a few it builds for the wrong kind.
    QMap<int, QByteArray> m_fromPrimary;
    QByteArray m_productsAsConfig;
    QByteArray m_productsAsKind10;
    QByteArray m_productsAsKind15;
    QByteArray m_emptyEvening;

    static std::unique_ptr<CabinetManager> makeHub(int uiId, int syncFailedMs = 200)
    {
        std::unique_ptr<CabinetManager> hub(new CabinetManager(7, uiId, QStringList{ "jex" }));
        quickStartUp(hub.get(), syncFailedMs);
        if (!holdCanQueue(hub.get()))
            qWarning() << "CAN send machine did not stop";
        return hub;
    }

    static Cbm* cbmOf(CabinetManager* hub) { return hub->findChild<Cbm*>("cbm"); }

    Cbm* peerCbm() const { return cbmOf(m_peerHub.get()); }

    // What the reload request that ends a transfer does to the files received, without
    // the reload itself (whose settings store would write its fingerprint into config.txt).
    // An older sender's request, which names no files: what came whole is taken.
    void endTransfer() { m_peerHub->placeReceivedFiles(bareReload()); }

    // One file message and the end of its transfer.
    void deliverAlone(int kind, const QByteArray& payload)
    {
        deliver(peerCbm(), kind, payload);
        endTransfer();
    }

    static QMap<QString, QByteArray> sharedFilesOf(const BoardTree& tree)
    {
        QMap<QString, QByteArray> files;
        for (const char* path : { kProducts, kConfig, kMorning, kEvening })
            files.insert(path, tree.read(path));
        return files;
    }

    QMap<QString, QByteArray> sharedFiles() const { return sharedFilesOf(m_peer); }

    // A controller's own, older versions of the shared files.
    static bool writeOldMenu(BoardTree& tree)
    {
        return tree.write(kProducts, "p,9,Old,600,60,150,140,Solid,Normal,1,0\n")
               && tree.write(kConfig, "languageId=eng_USA\n")
               && QFile::setPermissions(tree.filePath(kConfig),
                                        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                            | QFile::ReadOther)
               && tree.write(kMorning, "9,9,9,9\n") && tree.write(kEvening, "8,8,8,8\n");
    }

    static QString pathOf(const QByteArray& payload)
    {
        return QString::fromUtf8(payload.left(64).split('\0').first());
    }

    static int resyncRequests(CabinetManager* hub)
    {
        int n = 0;
        for (const CanSendRequest* r : cbmOf(hub)->pendingRequests())
            n += !r->get_multi()
                 && r->get_data().startsWith(char(Cbm::JEXMSGSINGLE_REQUEST_RESYNC));
        return n;
    }

    // One file of a batch on its way to `cbm`, as the tables name its fate.
    static void sendAs(Cbm* cbm, int kind, const QByteArray& payload, const QString& fate)
    {
        static const QStringList fates = { "whole", "same", "lost packet", "bad CRC", "cut",
                                           "never arrived", "not sent" };
        QVERIFY2(fates.contains(fate), qPrintable(fate));
        if (fate == "whole" || fate == "same") {
            deliver(cbm, kind, payload);
        } else if (fate == "lost packet") {
            deliver(cbm, kind, payload, LostPacket);
        } else if (fate == "bad CRC") {
            deliver(cbm, kind, payload, WrongCrc);
        } else if (fate == "cut") {
            // Its START and every packet; the END is lost.
            putFrame(cbm, Cbm::JEXMSGTYPE_MULTI_START,
                     startOrEndFrame(kind, quint32(payload.size())));
            for (int p = 0; p * 8 < payload.size(); ++p)
                putFrame(cbm, Cbm::JEXMSGTYPE_MULTI_PACKET, payload.mid(p * 8, 8));
        }
    }

    // What a reload queues on the peer (its catalogue's fingerprint, stamped and saved in
    // config.txt) is done before the next case writes the files again.
    void settleReload(const QSignalSpy& md5)
    {
        if (md5.isEmpty())
            return;
        auto* settings = m_peerHub->findChild<ConfigurationManager*>();
        QVERIFY(settings);
        QTRY_COMPARE(settings->get_productsHashCode(), md5.last().at(0).toString());
        QCoreApplication::sendPostedEvents();
    }

    QObject* peerMenuManager() const { return m_peerHub->findChild<QObject*>("menuManager"); }

    // The menu digest (bytes 5 to 7) of the roll call a primary (UI 33) in its own tree
    // builds now.
    quint32 primaryMenuDigest()
    {
        QByteArray rollCall;
        m_primary.useAsSysroot();
        {
            auto hub = makeHub(33);
            hub->sendRequestRollCallMsg();
            rollCall = cbmOf(hub.get())->pendingRequests().last()->get_data();
        }
        m_peer.useAsSysroot();
        if (rollCall.size() != 8 || quint8(rollCall.at(0)) != Cbm::JEXMSGSINGLE_ROLLCALL_REQUEST)
            return MenuDigest::none;
        return qFromBigEndian<quint32>(rollCall.constData() + 4) & MenuDigest::bits;
    }

    // Runs `action` on a primary (UI 33 unless given) built in its own tree and returns
    // the file messages and reloads it queued.
    QList<Sent> primarySends(const std::function<void(CabinetManager*)>& action, int uiId = 33,
                             int syncFailedMs = 200)
    {
        QList<Sent> sent;
        m_primary.useAsSysroot();
        {
            auto hub = makeHub(uiId, syncFailedMs);
            const int before = cbmOf(hub.get())->pendingRequests().size();
            action(hub.get());
            for (const CanSendRequest* r : cbmOf(hub.get())->pendingRequests().mid(before))
                if (isFileOrReload(r))
                    sent << Sent{ r->get_multi(), r->get_multiId(), r->get_data() };
        }
        m_peer.useAsSysroot();
        return sent;
    }

    // Everything on the peer that belongs to the four shared files: numbered copies,
    // invalid transfers and staging leftovers included.
    QMap<QString, QByteArray> peerFiles() const
    {
        QMap<QString, QByteArray> files;
        const QDir root(m_peer.filePath("/root"));
        const QStringList names = root.entryList(
            { "productsList.txt*", "config.txt*", "morningDayPart.txt*", "eveningDayPart.txt*" },
            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& name : names)
            files.insert(name, m_peer.read("/root/" + name));
        return files;
    }

    // One row per file kind, with the file it carries.
    static void fileKindRows()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("11 products") << 11 << QByteArray(kProducts);
        QTest::newRow("12 settings") << 12 << QByteArray(kConfig);
        QTest::newRow("13 breakfast") << 13 << QByteArray(kMorning);
        QTest::newRow("14 lunch and dinner") << 14 << QByteArray(kEvening);
    }

    void removePeerFiles()
    {
        for (const QString& name : peerFiles().keys()) {
            const QString full = m_peer.filePath("/root/" + name);
            if (!QFile::remove(full))
                QDir(full).removeRecursively();
        }
    }

private slots:
    void initTestCase()
    {
        qunsetenv("JEX_CAN");
        QVERIFY(m_primary.prepareForHub());
        QVERIFY(m_primary.addNoOpSync());
        QVERIFY(m_peer.prepareForHub());
        QVERIFY(m_peer.addNoOpSync());

        QVERIFY(m_primary.write(kProducts, "p,1,Fries %1,600,60,150,140,Solid,Normal,1,0\n"));
        QVERIFY(m_primary.write(kConfig, "languageId=spa\nwifiPassword=a=b%1c=d\n"));
        QVERIFY(m_primary.write(kMorning, "1,1,0,0\n"));
        QVERIFY(m_primary.write(kEvening, "0,0,1,1\n"));
        const QList<Sent> sent = primarySends([this](CabinetManager* hub) {
            for (int kind = 11; kind <= 14; ++kind)
                hub->sendFileViaCanbus(kind);
            hub->sendFileViaCanbus(kProducts, 12);
            hub->sendFileViaCanbus(kProducts, 10);
            hub->sendFileViaCanbus(kProducts, 15);
            QVERIFY(m_primary.write(kEvening, ""));
            hub->sendFileViaCanbus(14);
        });
        QCOMPARE(sent.size(), 8);
        for (int i = 0; i < 4; ++i)
            m_fromPrimary.insert(sent.at(i).kind, sent.at(i).data);
        QCOMPARE(m_fromPrimary.keys(), (QList<int>{ 11, 12, 13, 14 }));
        m_productsAsConfig = sent.at(4).data;
        m_productsAsKind10 = sent.at(5).data;
        m_productsAsKind15 = sent.at(6).data;
        m_emptyEvening = sent.at(7).data;

        m_peerHub = makeHub(34);
        QVERIFY(m_peerHub);
    }

    void cleanupTestCase() { m_peerHub.reset(); }

    // The peer's own, older versions of the shared files.
    void init()
    {
        removePeerFiles();
        QVERIFY(writeOldMenu(m_peer));
    }

    void payloadCarriesBoardPathThenBytes_data() { fileKindRows(); }

    // The peer has its own tree: a sysroot prefix in the path would name nothing there.
    void payloadCarriesBoardPathThenBytes()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, path);
        const QByteArray payload = m_fromPrimary.value(kind);
        QCOMPARE(payload.left(64), pathBlock(path));
        QVERIFY(!payload.contains(m_primary.path().toUtf8()));
        // The evening file was emptied after it was sent.
        QCOMPARE(payload.mid(64), kind == 14 ? QByteArray("0,0,1,1\n") : m_primary.read(path));
    }

    void primarySendsOnlyWhatItCanName()
    {
        const QString longName = "/root/" + QString(60, 'x') + ".txt";
        QVERIFY(m_primary.write(longName, "long"));
        const QList<Sent> sent = primarySends([&](CabinetManager* hub) {
            hub->sendFileViaCanbus(10);
            hub->sendFileViaCanbus(15);
            hub->sendFileViaCanbus(longName, 11);
        });
        QVERIFY(sent.isEmpty());
    }

    // The cookbook's and the import's order: every file first, then the reload.
    void importOnPrimaryReachesPeerThenReloads()
    {
        MenuFileLayout menu;
        menu.language = 2;
        menu.useFirst = 1;
        menu.labelFontSize = 3;
        menu.productsHash = QByteArray(16, '\0');
        menu.products = { product(4, "Wings %1"), product(5, "Patty") };
        for (int i = 0; i < 20; ++i) {
            menu.dayParts[0][i] = 4;
            menu.dayParts[1][i] = 5;
        }
        QVERIFY(m_primary.write("/media/usbstorage/menu.jex", buildMenuFile(menu)));
        const QList<Sent> sent = primarySends([&](CabinetManager* hub) {
            auto* proxy = hub->findChild<BrisoltProxy*>();
            QVERIFY(proxy);
            QSignalSpy imported(proxy, &BrisoltProxy::briSoltDataImported);
            proxy->importBrisoltFile("menu.jex");
            QCOMPARE(imported.count(), 1);
            auto* cbm = cbmOf(hub);
            QTRY_VERIFY(!cbm->pendingRequests().isEmpty()
                        && !cbm->pendingRequests().constLast()->get_multi()
                        && isFileOrReload(cbm->pendingRequests().constLast()));
        });
        QCOMPARE(sent.size(), 5);
        QSet<int> kinds;
        for (int i = 0; i < 4; ++i) {
            QVERIFY(sent.at(i).multi);
            kinds << sent.at(i).kind;
        }
        QCOMPARE(kinds, (QSet<int>{ 11, 12, 13, 14 }));
        QVERIFY(!sent.last().multi);
        checkReloadsNameWhatWent(sent);
        QVERIFY(!QTest::currentTestFailed());

        const QMap<QString, QByteArray> before = peerFiles();
        const QMap<QString, QByteArray> sharedBefore = sharedFiles();
        QMap<QString, QByteArray> primaryFiles;
        for (int i = 0; i < 4; ++i) {
            deliver(peerCbm(), sent.at(i).kind, sent.at(i).data);
            primaryFiles.insert(QString(sent.at(i).data.left(64)), sent.at(i).data.mid(64));
        }
        // Nothing takes its place before the reload request says the transfer is whole.
        QCOMPARE(sharedFiles(), sharedBefore);
        QSignalSpy reloads(m_peerHub.get(), &CabinetManager::zqUpdateReloadFiles);
        auto* settings = m_peerHub->findChild<ConfigurationManager*>();
        QVERIFY(settings);
        QVERIFY(settings->get_languageId() != "fra");
        putFrame(peerCbm(), Cbm::JEXMSGTYPE_SINGLE, sent.last().data);
        QCOMPARE(reloads.count(), 1);
        QCOMPARE(settings->get_languageId(), QString("fra"));

        // The test's menu carries no catalogue hash, so the primary stores the one it
        // computes after sending its settings: that file is compared as it was sent.
        QCOMPARE(primaryFiles.value(kProducts), m_primary.read(kProducts));
        QCOMPARE(primaryFiles.value(kMorning), m_primary.read(kMorning));
        QCOMPARE(primaryFiles.value(kEvening), m_primary.read(kEvening));
        QVERIFY(primaryFiles.value(kConfig).contains("wifiPassword=a=b%1c=d\n"));
        for (const char* path : { kProducts, kConfig, kMorning, kEvening }) {
            QCOMPARE(m_peer.read(path), primaryFiles.value(path));
            const QString name = QString(path).mid(6);
            QCOMPARE(m_peer.read(QString(path) + "_1"), before.value(name));
        }
        QCOMPARE(modeOf(m_peer.filePath(kConfig)), 0600);
    }

    // The files of one transfer take their places together, when it ends. A transfer cut
    // part-way places nothing; the next one sends its files again, and they replace what
    // the cut one had staged.
    void filesTakeTheirPlacesTogetherWhenTheTransferEnds()
    {
        const QMap<QString, QByteArray> before = sharedFiles();
        deliver(peerCbm(), 12, m_fromPrimary.value(12));
        deliver(peerCbm(), 11,
                filePayload(kProducts, "p,7,Older,600,60,150,140,Solid,Normal,1,0\n"));
        QCOMPARE(sharedFiles(), before);

        for (int kind : { 12, 11, 13, 14 })
            deliver(peerCbm(), kind, m_fromPrimary.value(kind));
        QCOMPARE(sharedFiles(), before);
        endTransfer();
        for (int kind : { 12, 11, 13, 14 }) {
            const QByteArray payload = m_fromPrimary.value(kind);
            QCOMPARE(m_peer.read(QString::fromUtf8(payload.left(64).split('\0').first())),
                     payload.mid(64));
        }
        for (const QString& name : peerFiles().keys())
            QVERIFY2(!name.contains(".new"), qPrintable(name));
    }

    void previousFileKeptUnderFirstFreeNumber_data()
    {
        QTest::addColumn<QStringList>("numbered");
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<QString>("keptAs");
        QTest::newRow("no file yet") << QStringList{} << false << QString();
        QTest::newRow("file only") << QStringList{} << true << QString("_1");
        QTest::newRow("file, _1 and _3") << QStringList{ "_1", "_3" } << true << QString("_2");
        QTest::newRow("numbers, no file") << QStringList{ "_1" } << false << QString();
    }

    void previousFileKeptUnderFirstFreeNumber()
    {
        QFETCH(QStringList, numbered);
        QFETCH(bool, hasFile);
        QFETCH(QString, keptAs);
        const QByteArray old = m_peer.read(kConfig);
        if (!hasFile)
            QVERIFY(QFile::remove(m_peer.filePath(kConfig)));
        for (const QString& suffix : numbered)
            QVERIFY(m_peer.write(kConfig + suffix, "copy" + suffix.toUtf8()));
        QMap<QString, QByteArray> expected = peerFiles();

        deliverAlone(12, m_fromPrimary.value(12));
        expected.insert("config.txt", m_fromPrimary.value(12).mid(64));
        if (!keptAs.isEmpty())
            expected.insert("config.txt" + keptAs, old);
        QCOMPARE(peerFiles(), expected);
        QCOMPARE(modeOf(m_peer.filePath(kConfig)), 0600);
    }

    void sameFileAgainLeavesNoCopy_data() { fileKindRows(); }

    // Every resync sends the menu again: a file the peer already holds is neither stored
    // again nor kept as a numbered copy, however often it comes; a changed one still is.
    void sameFileAgainLeavesNoCopy()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, path);
        const QByteArray payload = m_fromPrimary.value(kind);
        deliverAlone(kind, payload);
        const QMap<QString, QByteArray> afterFirst = peerFiles();
        QCOMPARE(afterFirst.value(QString(path).mid(6)), payload.mid(64));
        QVERIFY(afterFirst.contains(QString(path).mid(6) + "_1"));
        const qint64 inode = inodeOf(m_peer.filePath(path));

        for (int round = 0; round < 3; ++round)
            deliverAlone(kind, payload);
        QCOMPARE(peerFiles(), afterFirst);
        QCOMPARE(inodeOf(m_peer.filePath(path)), inode);
        if (kind == 12)
            QCOMPARE(modeOf(m_peer.filePath(path)), 0600);

        QByteArray changed = payload;
        changed.append("\n");
        deliverAlone(kind, changed);
        QCOMPARE(m_peer.read(path), changed.mid(64));
        QCOMPARE(m_peer.read(path + "_2"), payload.mid(64));
    }

    // A settings file that arrives unchanged but lies readable by others becomes the
    // owner's alone, as a stored one would be.
    void sameSettingsFileGetsOwnerOnlyRights()
    {
        const QByteArray payload = m_fromPrimary.value(12);
        QVERIFY(m_peer.write(kConfig, payload.mid(64)));
        QVERIFY(QFile::setPermissions(m_peer.filePath(kConfig),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        const QMap<QString, QByteArray> before = peerFiles();
        deliverAlone(12, payload);
        QCOMPARE(peerFiles(), before);
        QCOMPARE(modeOf(m_peer.filePath(kConfig)), 0600);
    }

    void emptyFileArrivesEmpty()
    {
        QCOMPARE(m_emptyEvening, pathBlock(kEvening));
        deliverAlone(14, m_emptyEvening);
        QCOMPARE(m_peer.read(kEvening), QByteArray());
        QCOMPARE(m_peer.read(QString(kEvening) + "_1"), QByteArray("8,8,8,8\n"));
    }

    void refusedMessagesLeavePeerFiles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("fileForm");
        QTest::addColumn<bool>("refusalLogged");
        // What a failed file-form transfer leaves beside the file (empty: nothing).
        QTest::addColumn<QString>("invalidName");
        QTest::addColumn<QByteArray>("invalidContent");

        const QByteArray products = m_fromPrimary.value(11);
        const QByteArray config = m_fromPrimary.value(12);
        const QByteArray content = products.mid(64);
        // Packets carry no number: those after a lost one move up, and the end stays empty.
        const QByteArray lostNinth =
            (config.left(64) + config.mid(72) + QByteArray(8, '\0')).left(config.size()).mid(64);
        const QByteArray prefixed =
            pathBlock(m_primary.filePath(kProducts).toUtf8()) + content;
        const QByteArray escaping = pathBlock("/root/../root/productsList.txt") + content;
        const QByteArray noTerminator = QByteArray(kProducts) + QByteArray(42, 'x') + content;

        QTest::newRow("wrong CRC") << 11 << products << WrongCrc << false << false << QString()
                                   << QByteArray();
        QTest::newRow("lost packet") << 12 << config << LostPacket << false << false
                                     << QString() << QByteArray();
        QTest::newRow("wrong CRC, file form")
            << 12 << config << WrongCrc << true << false << QString("config.txt_invalid")
            << config.mid(64);
        QTest::newRow("lost packet, file form")
            << 12 << config << LostPacket << true << false << QString("config.txt_invalid")
            << lostNinth;
        QTest::newRow("products under the settings kind")
            << 12 << m_productsAsConfig << Intact << false << true << QString() << QByteArray();
        QTest::newRow("kind 10") << 10 << m_productsAsKind10 << Intact << false << true
                                 << QString() << QByteArray();
        QTest::newRow("kind 15") << 15 << m_productsAsKind15 << Intact << false << true
                                 << QString() << QByteArray();
        QTest::newRow("sysroot prefix") << 11 << prefixed << Intact << false << true << QString()
                                        << QByteArray();
        QTest::newRow("dot-dot path") << 11 << escaping << Intact << false << true << QString()
                                      << QByteArray();
        QTest::newRow("path without its zero") << 11 << noTerminator << Intact << false << true
                                               << QString() << QByteArray();
        QTest::newRow("shorter than a path") << 11 << QByteArray(kProducts) << Intact << false
                                             << true << QString() << QByteArray();
        QTest::newRow("foreign path, file form, wrong CRC")
            << 12 << m_productsAsConfig << WrongCrc << true << true << QString() << QByteArray();
    }

    void refusedMessagesLeavePeerFiles()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, payload);
        QFETCH(Damage, damage);
        QFETCH(bool, fileForm);
        QFETCH(bool, refusalLogged);
        QFETCH(QString, invalidName);
        QFETCH(QByteArray, invalidContent);
        QMap<QString, QByteArray> expected = peerFiles();
        if (refusalLogged)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Peer file of kind .* refused"));

        // A lost packet is the ninth: the first of the file's bytes.
        deliver(peerCbm(), kind, payload, damage, fileForm);
        endTransfer();
        if (!invalidName.isEmpty())
            expected.insert(invalidName, invalidContent);
        QCOMPARE(peerFiles(), expected);
        if (!invalidName.isEmpty())
            QCOMPARE(modeOf(m_peer.filePath("/root/" + invalidName)), 0600);
    }

    void secondFailureReplacesInvalidCopy()
    {
        QByteArray second = m_fromPrimary.value(12);
        second.append("second=1\n");
        deliver(peerCbm(), 12, m_fromPrimary.value(12), WrongCrc, true);
        deliver(peerCbm(), 12, second, WrongCrc, true);
        QCOMPARE(m_peer.read("/root/config.txt_invalid"), second.mid(64));
        QCOMPARE(m_peer.read(kConfig), QByteArray("languageId=eng_USA\n"));
        QCOMPARE(peerFiles().size(), 5);
    }

    void unwritableFileLeavesOldOne_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<bool>("failedTransfer");
        QTest::newRow("products staging") << 11 << QString("/root/productsList.txt.new") << false;
        QTest::newRow("settings staging") << 12 << QString("/root/config.txt.new") << false;
        QTest::newRow("invalid copy") << 12 << QString("/root/config.txt_invalid") << true;
    }

    // A directory where the new bytes must go: nothing can be written, and the file
    // in use stays whole under its name.
    void unwritableFileLeavesOldOne()
    {
        QFETCH(int, kind);
        QFETCH(QString, blocked);
        QFETCH(bool, failedTransfer);
        QVERIFY(m_peer.makeFolders(blocked + "/inside"));
        const QMap<QString, QByteArray> expected = peerFiles();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unable to Open File !!!"));

        deliver(peerCbm(), kind, m_fromPrimary.value(kind), failedTransfer ? WrongCrc : Intact,
                failedTransfer);
        endTransfer();
        QCOMPARE(peerFiles(), expected);
        QVERIFY(m_peer.removeFolder(blocked));
    }

    void syncWithFoundPeerSendsEveryFileAgain_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<int>("peerId");
        QTest::addColumn<bool>("peerAnswers");
        QTest::newRow("mirror") << 33 << 34 << true;
        QTest::newRow("secondary") << 1 << 2 << true;
        QTest::newRow("peer never answers") << 33 << 34 << false;
    }

    // A peer that was off while an import's files went out gets them, and the reload, at
    // every synchronisation that finds it: at start-up and after its request (41).
    void syncWithFoundPeerSendsEveryFileAgain()
    {
        QFETCH(int, uiId);
        QFETCH(int, peerId);
        QFETCH(bool, peerAnswers);
        const auto reloads = [](CabinetManager* hub) {
            int n = 0;
            for (const CanSendRequest* r : cbmOf(hub)->pendingRequests())
                n += !r->get_multi() && isFileOrReload(r);
            return n;
        };
        const QList<Sent> sent = primarySends([&](CabinetManager* hub) {
            if (!peerAnswers) {
                // Set once the start-up ends, after the post-sync refresh of the peer ran.
                QTRY_VERIFY(hub->get_holdRestoreReady());
                return;
            }
            int seen = 0;
            const auto answerRollCalls = [&] {
                const QList<CanSendRequest*> queue = cbmOf(hub)->pendingRequests();
                for (int i = seen; i < queue.size(); ++i)
                    if (!queue.at(i)->get_multi()
                        && queue.at(i)->get_data().startsWith(
                            char(Cbm::JEXMSGSINGLE_ROLLCALL_REQUEST)))
                        hub->processSinglePacket(new QByteArray(
                            QByteArray(1, char(Cbm::JEXMSGSINGLE_SLAVE_REPORTING)) + char(peerId)));
                seen = queue.size();
            };
            for (int round = 1; round <= 2; ++round) {
                if (round == 2)
                    hub->processSinglePacket(
                        new QByteArray(1, char(Cbm::JEXMSGSINGLE_REQUEST_RESYNC)));
                QVERIFY(QTest::qWaitFor([&] {
                    answerRollCalls();
                    return reloads(hub) == round;
                }, kEventWaitMs));
            }
        }, uiId, peerAnswers ? 5000 : 200);

        QList<int> kinds;
        for (const Sent& s : sent)
            kinds << (s.multi ? s.kind : 0);
        // An import's order: settings, products, breakfast, lunch and dinner, then the reload.
        const QList<int> oneSync{ 12, 11, 13, 14, 0 };
        QCOMPARE(kinds, peerAnswers ? oneSync + oneSync : QList<int>());
        checkReloadsNameWhatWent(sent);
        QVERIFY(!QTest::currentTestFailed());
        for (const Sent& s : sent) {
            if (!s.multi || s.kind == 12)
                continue;
            const QByteArray path = s.data.left(64).split('\0').first();
            QCOMPARE(s.data, pathBlock(path) + m_primary.read(QString::fromUtf8(path)));
        }
    }

    // The reload after a transfer reads the settings file line by line; the fingerprint's
    // stamp, saved when the fingerprint line changes it, must not write the file back
    // before the lines after it (here "importedMenu") are read.
    void reloadKeepsReceivedSettingsButStamp()
    {
        auto* settings = m_peerHub->findChild<ConfigurationManager*>();
        QVERIFY(settings);
        const auto reload = [this] {
            putFrame(peerCbm(), Cbm::JEXMSGTYPE_SINGLE,
                     QByteArray(1, char(Cbm::JEXMSGSINGLE_ZQ_UPDATE_PROCESS)));
        };
        const auto line = [](const char* key) {
            return QRegularExpression(QString("(?<=\n)%1=[^\n]*").arg(key));
        };
        const auto unstamped = [&](const QByteArray& text) {
            return QString::fromUtf8(text).remove(line("productsHashCodeTs"));
        };
        // The fingerprint of the peer's catalogue, as a primary sending it would hold it.
        QSignalSpy md5(m_peerHub->findChild<QObject*>("menuManager"),
                       SIGNAL(productsMD5(QString)));
        reload();
        QCOMPARE(md5.count(), 1);
        const QString fingerprint = md5.at(0).at(0).toString();
        QTRY_COMPARE(settings->get_productsHashCode(), fingerprint);
        settings->set_productsHashCode("0123456789abcdef0123456789abcdef");
        QTRY_VERIFY(m_peer.read(kConfig).contains("\nproductsHashCode=0123456789abcdef"));

        const QString received = QString::fromUtf8(m_peer.read(kConfig))
                                     .replace(line("productsHashCode"),
                                              "productsHashCode=" + fingerprint)
                                     .replace(line("importedMenu"),
                                              "importedMenu=menu.jex|1700000000");
        QVERIFY(received.contains("\nimportedMenu=menu.jex|1700000000\n"));
        QVERIFY(m_peer.write(kConfig, received.toUtf8()));
        reload();
        QTRY_COMPARE(unstamped(m_peer.read(kConfig)), unstamped(received.toUtf8()));
        QCOMPARE(settings->get_importedMenu(), QString("menu.jex|1700000000"));
    }

    void reloadNamesWhatWentSinceTheLastOne_data()
    {
        QTest::addColumn<QList<int>>("first");
        QTest::addColumn<QList<int>>("then");
        QTest::newRow("products alone, then nothing") << QList<int>{ 11 } << QList<int>();
        QTest::newRow("the cookbook's three, then the settings")
            << QList<int>{ 11, 13, 14 } << QList<int>{ 12 };
        QTest::newRow("all four, then products") << QList<int>{ 12, 11, 13, 14 }
                                                 << QList<int>{ 11 };
        QTest::newRow("nothing, then all four") << QList<int>() << QList<int>{ 12, 11, 13, 14 };
    }

    // A sender that sent only some of the files (as an import may, as the cookbook does)
    // names only those, and a file it could not read is none of them; each reload request
    // starts the next batch afresh.
    void reloadNamesWhatWentSinceTheLastOne()
    {
        QFETCH(QList<int>, first);
        QFETCH(QList<int>, then);
        const QList<Sent> sent = primarySends([&](CabinetManager* hub) {
            hub->sendFileViaCanbus("/root/noSuchDayPart.txt", 13);
            for (int kind : first)
                hub->sendFileViaCanbus(kind);
            hub->sendZqUpdate();
            for (int kind : then)
                hub->sendFileViaCanbus(kind);
            hub->sendZqUpdate();
        });
        QCOMPARE(sent.size(), first.size() + then.size() + 2);
        checkReloadsNameWhatWent(sent);
    }

    // The files of one batch in the sender's order: settings, products, breakfast, lunch
    // and dinner, each with its fate on the way; then the reload request, with the mark
    // naming every file sent, or without a mark as an older sender sends it.
    void menuTakenWholeOrNotAtAll_data()
    {
        QTest::addColumn<QStringList>("fates");
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("taken");
        const QString w = "whole";
        const QString none = "not sent";

        QTest::newRow("all four whole") << QStringList{ w, w, w, w } << true << true;
        QTest::newRow("breakfast lost a packet")
            << QStringList{ w, w, "lost packet", w } << true << false;
        QTest::newRow("lunch and dinner with a wrong CRC")
            << QStringList{ w, w, w, "bad CRC" } << true << false;
        QTest::newRow("breakfast cut before its end") << QStringList{ w, w, "cut", w } << true
                                                      << false;
        QTest::newRow("lunch and dinner cut before its end")
            << QStringList{ w, w, w, "cut" } << true << false;
        QTest::newRow("lunch and dinner never arrived")
            << QStringList{ w, w, w, "never arrived" } << true << false;
        QTest::newRow("products never arrived")
            << QStringList{ w, "never arrived", w, w } << true << false;
        QTest::newRow("settings unchanged, the others whole")
            << QStringList{ "same", w, w, w } << true << true;
        QTest::newRow("all four unchanged") << QStringList{ "same", "same", "same", "same" }
                                            << true << true;
        QTest::newRow("products alone") << QStringList{ none, w, none, none } << true << true;
        QTest::newRow("the cookbook's three") << QStringList{ none, w, w, w } << true << true;
        QTest::newRow("the cookbook's three, breakfast lost a packet")
            << QStringList{ none, w, "lost packet", w } << true << false;
        QTest::newRow("no mark, all four whole") << QStringList{ w, w, w, w } << false << true;
        QTest::newRow("no mark, breakfast lost a packet")
            << QStringList{ w, w, "lost packet", w } << false << false;
        QTest::newRow("no mark, breakfast cut before its end")
            << QStringList{ w, w, "cut", w } << false << false;
        // What a request without a mark cannot tell: a file lost whole is not seen.
        QTest::newRow("no mark, lunch and dinner never arrived")
            << QStringList{ w, w, w, "never arrived" } << false << true;
    }

    void menuTakenWholeOrNotAtAll()
    {
        QFETCH(QStringList, fates);
        QFETCH(bool, named);
        QFETCH(bool, taken);
        const QList<int> order{ 12, 11, 13, 14 };
        for (int i = 0; i < order.size(); ++i) {
            const QByteArray payload = m_fromPrimary.value(order.at(i));
            if (fates.at(i) == "same")
                QVERIFY(m_peer.write(pathOf(payload), payload.mid(64)));
        }
        const QMap<QString, QByteArray> before = sharedFiles();
        QMap<QString, QByteArray> after = before;
        QMap<int, QByteArray> sent;
        const int asked = resyncRequests(m_peerHub.get());

        for (int i = 0; i < order.size(); ++i) {
            const QByteArray payload = m_fromPrimary.value(order.at(i));
            if (fates.at(i) != "not sent")
                sent.insert(order.at(i), payload.mid(64));
            if (fates.at(i) == "whole" || fates.at(i) == "same")
                after.insert(pathOf(payload), payload.mid(64));
            sendAs(peerCbm(), order.at(i), payload, fates.at(i));
        }
        // Nothing takes its place, and nothing is asked for, before the batch ends.
        QCOMPARE(sharedFiles(), before);
        QCOMPARE(resyncRequests(m_peerHub.get()), asked);

        if (!taken)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not all there"));
        QSignalSpy reloads(m_peerHub.get(), &CabinetManager::zqUpdateReloadFiles);
        QSignalSpy md5(peerMenuManager(), SIGNAL(productsMD5(QString)));
        putFrame(peerCbm(), Cbm::JEXMSGTYPE_SINGLE, named ? namedReload(sent) : bareReload());
        QCOMPARE(sharedFiles(), taken ? after : before);
        QCOMPARE(reloads.count(), taken ? 1 : 0);
        // Nor at the refusal itself: the mirror asks for the files again at a roll call its
        // pace allows (the state check's), not once per refused batch.
        QCOMPARE(resyncRequests(m_peerHub.get()), asked);
        for (const QString& name : peerFiles().keys())
            QVERIFY2(!name.endsWith(".new"), qPrintable(name));
        settleReload(md5);
    }

    void fileLeftFromAnAbandonedBatchIsNotTaken_data()
    {
        // A file of a batch whose reload request was lost, and the next batch: the files
        // it sends and names, and those of them that never arrive.
        QTest::addColumn<int>("abandonedKind");
        QTest::addColumn<QList<int>>("laterKinds");
        QTest::addColumn<QList<int>>("laterLost");
        QTest::newRow("products, whose next copy never arrived")
            << 11 << QList<int>{ 12, 11, 13, 14 } << QList<int>{ 11 };
        QTest::newRow("settings, which the next batch does not name")
            << 12 << QList<int>{ 11, 13, 14 } << QList<int>();
    }

    // The file of a batch abandoned without its reload request stays out of the next
    // batch; the primary's answer to the request for the files again is taken whole.
    void fileLeftFromAnAbandonedBatchIsNotTaken()
    {
        QFETCH(int, abandonedKind);
        QFETCH(QList<int>, laterKinds);
        QFETCH(QList<int>, laterLost);
        QByteArray abandoned = m_fromPrimary.value(abandonedKind);
        abandoned.append("abandoned=1\n");
        deliver(peerCbm(), abandonedKind, abandoned);

        const QMap<QString, QByteArray> before = sharedFiles();
        const int asked = resyncRequests(m_peerHub.get());
        QMap<int, QByteArray> sent;
        for (int kind : laterKinds) {
            sent.insert(kind, m_fromPrimary.value(kind).mid(64));
            if (!laterLost.contains(kind))
                deliver(peerCbm(), kind, m_fromPrimary.value(kind));
        }
        QSignalSpy reloads(m_peerHub.get(), &CabinetManager::zqUpdateReloadFiles);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not all there"));
        putFrame(peerCbm(), Cbm::JEXMSGTYPE_SINGLE, namedReload(sent));
        QCOMPARE(sharedFiles(), before);
        QCOMPARE(reloads.count(), 0);

        QSignalSpy md5(peerMenuManager(), SIGNAL(productsMD5(QString)));
        QMap<int, QByteArray> all;
        for (int kind : { 12, 11, 13, 14 }) {
            all.insert(kind, m_fromPrimary.value(kind).mid(64));
            deliver(peerCbm(), kind, m_fromPrimary.value(kind));
        }
        putFrame(peerCbm(), Cbm::JEXMSGTYPE_SINGLE, namedReload(all));
        QCOMPARE(reloads.count(), 1);
        for (int kind : all.keys())
            QCOMPARE(m_peer.read(pathOf(m_fromPrimary.value(kind))), all.value(kind));
        QCOMPARE(resyncRequests(m_peerHub.get()), asked);
        for (const QString& name : peerFiles().keys())
            QVERIFY2(!name.endsWith(".new"), qPrintable(name));
        settleReload(md5);
    }

    void primaryKeepsItsMenuWhenThePeersBatchIsIncomplete_data()
    {
        // The cookbook's files saved on the peer: products, breakfast, lunch and dinner.
        QTest::addColumn<QStringList>("fates");
        QTest::newRow("breakfast lost a packet") << QStringList{ "whole", "lost packet", "whole" };
        QTest::newRow("lunch and dinner never arrived")
            << QStringList{ "whole", "whole", "never arrived" };
    }

    // The primary keeps its menu and says so; it tells the peer, whose save the batch is,
    // that its menu lacks here (a request with the menu's bit), so that the peer knows the
    // link lost it and sends it again.
    void primaryKeepsItsMenuWhenThePeersBatchIsIncomplete()
    {
        QFETCH(QStringList, fates);
        BoardTree tree;
        QVERIFY(tree.prepareForHub());
        QVERIFY(tree.addNoOpSync());
        QVERIFY(writeOldMenu(tree));
        QVERIFY(tree.useAsSysroot());
        auto hub = makeHub(33);
        const QMap<QString, QByteArray> before = sharedFilesOf(tree);
        const int asked = resyncRequests(hub.get());

        const QList<int> order{ 11, 13, 14 };
        QMap<int, QByteArray> sent;
        for (int i = 0; i < order.size(); ++i) {
            sent.insert(order.at(i), m_fromPrimary.value(order.at(i)).mid(64));
            sendAs(cbmOf(hub.get()), order.at(i), m_fromPrimary.value(order.at(i)), fates.at(i));
        }
        QSignalSpy reloads(hub.get(), &CabinetManager::zqUpdateReloadFiles);
        QSignalSpy said(hub.get(), &CabinetManager::peerMenuRefused);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not all there"));
        putFrame(cbmOf(hub.get()), Cbm::JEXMSGTYPE_SINGLE, namedReload(sent));
        QCOMPARE(sharedFilesOf(tree), before);
        QCOMPARE(reloads.count(), 0);
        QCOMPARE(resyncRequests(hub.get()), asked + 1);
        const QByteArray told = cbmOf(hub.get())->pendingRequests().last()->get_data();
        QCOMPARE(told.left(2), QByteArray("\x29\x02", 2));
        QCOMPARE(said.count(), 1);
        // With the cause, in the screen's language (the settings file says Spanish).
        const QString cause =
            QCoreApplication::translate("CabinetManager", "Its files did not all arrive.");
        QVERIFY2(said.at(0).at(0).toString().contains(cause),
                 qPrintable(said.at(0).at(0).toString()));
        hub.reset();
        QVERIFY(m_peer.useAsSysroot());
    }

    // The primary's roll call tells the digest of the menu it would send: its products and
    // both day parts, not its settings file. A mirror that took a whole menu from it holds
    // the same digest and asks for nothing; a menu file the primary changed since is seen,
    // and asked for. A file the primary has not is absent on both sides.
    void takenMenuHasThePrimarysDigest_data()
    {
        QTest::addColumn<bool>("eveningOnPrimary");
        QTest::addColumn<QString>("changedSince");
        QTest::addColumn<bool>("asks");
        QTest::newRow("the whole menu") << true << "" << false;
        QTest::newRow("no lunch and dinner file") << false << "" << false;
        QTest::newRow("settings changed since") << true << "settings" << false;
        QTest::newRow("breakfast saved again, the same") << true << "same" << false;
        QTest::newRow("products changed since") << true << "products" << true;
    }

    void takenMenuHasThePrimarysDigest()
    {
        QFETCH(bool, eveningOnPrimary);
        QFETCH(QString, changedSince);
        QFETCH(bool, asks);
        HoldClock::freeze();
        const auto realClock = qScopeGuard([] { HoldClock::useSystemClock(); });
        QVERIFY(m_primary.write(kEvening, "0,0,1,1\n"));
        if (!eveningOnPrimary)
            QVERIFY(QFile::remove(m_primary.filePath(kEvening)));
        // What the primary sends at a synchronisation: every file it has, then the reload.
        const QMap<int, const char*> paths{ { 11, kProducts }, { 12, kConfig }, { 13, kMorning },
                                            { 14, kEvening } };
        QMap<int, QByteArray> batch;
        for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
            if (QFile::exists(m_primary.filePath(it.value())))
                batch.insert(it.key(), m_primary.read(it.value()));
        }
        const QByteArray morning = m_primary.read(kMorning);
        if (changedSince == "settings") {
            QVERIFY(m_primary.write(kConfig, "languageId=fra\nsoundLevel=40\n"));
        } else if (changedSince == "same") {
            QVERIFY(QFile::remove(m_primary.filePath(kMorning)));
            QVERIFY(m_primary.write(kMorning, morning));
        } else if (changedSince == "products") {
            QVERIFY(m_primary.write(kProducts, m_primary.read(kProducts)
                                                   + "p,2,Wings,600,60,150,140,Solid,Normal,1,0\n"));
        }
        const quint32 told = primaryMenuDigest();
        QVERIFY(told != MenuDigest::none);

        // The end of a synchronisation that says the menu follows, then its batch.
        QSignalSpy md5(peerMenuManager(), SIGNAL(productsMD5(QString)));
        const quint32 tail = CabinetManager::syncEndMark | CabinetManager::menuFollowsMark;
        putFrame(peerCbm(), Cbm::JEXMSGTYPE_SINGLE,
                 QByteArray::fromHex("0e05180064") + char(tail >> 16) + QByteArray(2, '\0'));
        for (int kind : { 12, 11, 13, 14 }) {
            if (batch.contains(kind))
                deliver(peerCbm(), kind, filePayload(paths.value(kind), batch.value(kind)));
        }
        putFrame(peerCbm(), Cbm::JEXMSGTYPE_SINGLE, namedReload(batch));
        settleReload(md5);
        QCOMPARE(m_peer.read(kProducts), batch.value(11));

        HoldClock::advance(ResyncPacer::longestPauseMs);
        const int before = peerCbm()->pendingRequests().size();
        // No digest of bins (bytes 1 to 4), then the primary's menu digest.
        QByteArray rollCall(8, '\0');
        rollCall[0] = char(Cbm::JEXMSGSINGLE_ROLLCALL_REQUEST);
        qToBigEndian(told, reinterpret_cast<uchar*>(rollCall.data()) + 4);
        for (int i = 0; i < 3; ++i)
            putFrame(peerCbm(), Cbm::JEXMSGTYPE_SINGLE, rollCall);
        int askedForMenu = 0;
        for (const CanSendRequest* r : peerCbm()->pendingRequests().mid(before)) {
            const QByteArray d = r->get_data();
            askedForMenu += !r->get_multi() && d.size() >= 2
                && quint8(d.at(0)) == Cbm::JEXMSGSINGLE_REQUEST_RESYNC
                && (quint8(d.at(1)) & PeerStateCheck::LacksMenu);
        }
        QCOMPARE(askedForMenu > 0, asks);
        QVERIFY(m_primary.write(kProducts, "p,1,Fries %1,600,60,150,140,Solid,Normal,1,0\n"));
        QVERIFY(m_primary.write(kConfig, "languageId=spa\nwifiPassword=a=b%1c=d\n"));
    }
};

QTEST_MAIN(tst_PeerFiles)
#include "tst_peerfiles.moc"
