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
#include "common/boardtree.h"
#include "common/canframes.h"
#include "common/canqueue.h"
#include "common/quickstartup.h"
#include "menu/menufilegenerator.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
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

bool isFileOrReload(const CanSendRequest* r)
{
    if (r->get_multi())
        return r->get_multiId() >= Cbm::JEX_MULTI_FILE_TRANSFER
               && r->get_multiId() <= Cbm::JEX_MULTI_FILE_TRANSFERLAST;
    return r->get_data() == QByteArray(1, char(Cbm::JEXMSGSINGLE_ZQ_UPDATE_PROCESS));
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
    void endTransfer() { m_peerHub->placeReceivedFiles(); }

    // One file message and the end of its transfer.
    void deliverAlone(int kind, const QByteArray& payload)
    {
        deliver(peerCbm(), kind, payload);
        endTransfer();
    }

    QMap<QString, QByteArray> sharedFiles() const
    {
        QMap<QString, QByteArray> files;
        for (const char* path : { kProducts, kConfig, kMorning, kEvening })
            files.insert(path, m_peer.read(path));
        return files;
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
        QVERIFY(m_peer.write(kProducts, "p,9,Old,600,60,150,140,Solid,Normal,1,0\n"));
        QVERIFY(m_peer.write(kConfig, "languageId=eng_USA\n"));
        QVERIFY(QFile::setPermissions(m_peer.filePath(kConfig),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                          | QFile::ReadOther));
        QVERIFY(m_peer.write(kMorning, "9,9,9,9\n"));
        QVERIFY(m_peer.write(kEvening, "8,8,8,8\n"));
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
};

QTEST_MAIN(tst_PeerFiles)
#include "tst_peerfiles.moc"
