// Preferences and Utilities accepted on the two controllers of one cabinet, over the
// datagram link: an in-process hub shows the page and is tapped, the real program is the
// other controller, and a listener on the group sees every frame. On the primary, accept
// writes config.txt and sends the settings (14); on the secondary it sends only the
// change request (13), the primary stores it and answers, and the page shows what the
// primary now holds. The cookbook saved on a secondary's main screen while its primary is
// off reaches that primary once it runs again.
#include "cabinetmanager.h"
#include "canbusmanager.h"
#include "candatagramsocket.h"
#include "canframe.h"
#include "configurationmanager.h"
#include "mastersync.h"
#include "pagerig.h"
#include "peerstatecheck.h"
#include "common/boardtree.h"
#include "common/tiedprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <algorithm>

namespace {

const char* const kConfig = "/root/config.txt";

// The menu files, in the order of a menu batch.
const QStringList kMenuFiles = { QStringLiteral("/root/productsList.txt"),
                                 QStringLiteral("/root/morningDayPart.txt"),
                                 QStringLiteral("/root/eveningDayPart.txt") };
// The menu both controllers start with, in the same order: products 1 to 5 and two groups;
// breakfast has bin 4 empty.
const QByteArrayList kStartMenu = { "p,0,,0,0,185,175,None,Normal,1,0\n"
                                    "p,1,Fries,600,60,150,140,Solid,Normal,1,0\n"
                                    "p,2,Nuggets,900,60,160,150,Vented,False,1,30\n"
                                    "p,3,Patty,1200,60,170,160,None,Normal,2,0\n"
                                    "p,4,Hash,600,60,150,140,Solid,Normal,1,0\n"
                                    "p,5,Pie,600,60,180,140,None,Normal,1,0\n"
                                    "g,1073741825,Sides,150,1,Solid,0,1,4\n"
                                    "g,1073741826,Pies,180,1,None,0,5\n",
                                    "1,4,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                                    "4,0,1073741826,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0" };
// The cookbook's products tab opens to this code.
const char kServiceCode[] = "604271";

// Settings messages seen on the link: sender and the five bytes of the block.
using Seen = QList<QPair<int, QByteArray>>;

// A single message as it went over the link.
struct Single
{
    int sender = 0;
    QByteArray data;
};

// Every frame on the group, from any process but this socket.
class LinkListener : public QObject
{
public:
    bool open(const QString& setting)
    {
        QHostAddress group;
        quint16 port = 0;
        if (!CanDatagramSocket::parseLinkSetting(setting, &group, &port))
            return false;
        connect(&m_socket, &CanTransport::rcvdCanFrame, this, [this](CanFrame* frame) {
            // Single messages (type 0) only; the sender is the low four bits.
            if ((frame->id() >> 4) == 0) {
                m_singles.append({ int(frame->id() & 0xf),
                                   QByteArray(reinterpret_cast<const char*>(frame->data()), 8) });
                if (m_singles.last().data.at(0) == kResyncRequest)
                    ++m_resyncRequests;
            }
            delete frame;
        });
        return m_socket.open(group, port);
    }

    void clear() { m_singles.clear(); }

    // Whether a single message of this kind came from this sender since the last clear.
    bool heard(int sender, int kind) const
    {
        return std::any_of(m_singles.cbegin(), m_singles.cend(), [&](const Single& s) {
            return s.sender == sender && quint8(s.data.at(0)) == kind;
        });
    }

    // Synchronisations asked for since the listener opened (never cleared).
    int resyncRequests() const { return m_resyncRequests; }

    // The settings messages (13 and 14) seen since the last clear, as sender and the five
    // bytes of the block.
    Seen settings() const
    {
        Seen found;
        for (const Single& s : m_singles) {
            if (s.data.at(0) == 13 || s.data.at(0) == 14)
                found.append({ s.sender, s.data.left(5) });
        }
        return found;
    }

private:
    static constexpr char kResyncRequest = 41;
    CanDatagramSocket m_socket;
    QList<Single> m_singles;
    int m_resyncRequests = 0;
};

// Whether the settings blocks seen are `core` in order, with at most `extra` more from the
// primary, and end with core's last: a controller whose start is still settling on a busy
// machine may ask for a synchronisation, which ends with the primary's settings. What
// differs, or "".
QString unlessAsAccepted(const Seen& seen, const Seen& core, int extra)
{
    int matched = 0;
    int others = 0;
    for (const auto& block : seen) {
        if (matched < core.size() && block == core.at(matched))
            ++matched;
        else if (block.first == 1)
            ++others;
        else
            return QStringLiteral("a block from controller %1 out of turn").arg(block.first);
    }
    if (matched < core.size())
        return QStringLiteral("%1 of %2 expected blocks seen").arg(matched).arg(core.size());
    if (others > extra)
        return QStringLiteral("%1 more blocks, %2 synchronisations asked for")
            .arg(others)
            .arg(extra);
    if (seen.last() != core.last())
        return QStringLiteral("the last block is not the accepted one");
    return QString();
}

// The real program as the other controller, started by the datagram rig of the link
// tests; its board tree lives until stop().
class PeerProgram
{
public:
    ~PeerProgram() { stop(); }

    // "" when it answers; else why not (skipReason set when tools are missing). The files of
    // the folder `rootFiles`, if given, lie in the tree's /root before the program starts.
    QString start(const QString& can, int uiId, const QString& rootFiles = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("JEX_PROGRAM"), QStringLiteral(JEX_PROGRAM_PATH));
        env.insert(QStringLiteral("JEX_LINE_SLAVES"), QStringLiteral(JEX_LINE_SLAVES_PATH));
        env.insert(QStringLiteral("JEX_PREPARE_SYSROOT"), QStringLiteral(JEX_PREPARE_SYSROOT_PATH));
        env.insert(QStringLiteral("JEX_CANPEER"), QStringLiteral(JEX_CANPEER_PATH));
        env.remove(QStringLiteral("JEX_SYSROOT"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments{ QStringLiteral("-B"), QStringLiteral(PEER_HELPER_PATH), can,
                               QString::number(uiId) };
        if (!rootFiles.isEmpty())
            arguments << rootFiles;
        m_process.start(QStringLiteral(JEX_PYTHON_PATH), arguments);
        QByteArray out;
        const bool answered = QTest::qWaitFor([&] {
            out += m_process.readAll();
            return out.contains("ready ") && out.endsWith('\n') ? true
                : out.contains("skip ") && out.endsWith('\n')   ? true
                : m_process.state() == QProcess::NotRunning;
        }, 60000);
        const int skip = out.indexOf("skip ");
        if (skip >= 0) {
            skipReason = QString::fromUtf8(out.mid(skip + 5)).trimmed();
            return skipReason;
        }
        const int ready = out.indexOf("ready ");
        if (!answered || ready < 0)
            return QStringLiteral("the other controller did not start:\n")
                + QString::fromUtf8(out.right(3000));
        m_root = QString::fromUtf8(out.mid(ready + 6)).section('\n', 0, 0).trimmed();
        return QString();
    }

    QByteArray read(const QString& boardPath) const
    {
        QFile f(m_root + boardPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // What the program logged of its link and its menu, for a failure's message.
    QString linkLog() const
    {
        QFile f(QFileInfo(m_root).dir().filePath(QStringLiteral("jex-1.log")));
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("<no log>");
        QStringList lines;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.contains("PeerStateCheck") || line.contains("MasterSync")
                || line.contains("menu") || line.contains("Menu"))
                lines << QString::fromUtf8(line.right(200));
        }
        return lines.join(QLatin1Char('\n')).right(4000);
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(20000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString skipReason;

private:
    TiedProcess m_process;
    QString m_root;
};

} // namespace

class tst_PrefsScreensLink : public QObject
{
    Q_OBJECT

    BoardTree m_tree;
    QString m_can;
    int m_salt = 0;

    // A group and port of this process alone, apart from those of the link tests.
    QString nextLink()
    {
        const int n = int(getpid()) * 3 + ++m_salt;
        return QStringLiteral("udp:239.254.%1.%2:%3")
            .arg(n / 250 % 250 + 1)
            .arg(n % 250 + 1)
            .arg(35000 + n % 20000);
    }

    // The in-process hub, once the two controllers have found each other and the traffic
    // that follows has settled.
    std::unique_ptr<PageRig> startLinkedHub(int uiId, LinkListener& listener)
    {
        if (!m_tree.write(kConfig, kStartSettings))
            return nullptr;
        qputenv("JEX_CAN", m_can.toLatin1());
        std::unique_ptr<PageRig> rig(new PageRig(uiId));
        // A secondary's start ends with the primary's refresh: settings, files, then the
        // reload, which must not land after a test has read config.txt.
        QSignalSpy reloaded(rig->hub.get(), &CabinetManager::zqUpdateReloadFiles);
        quickStartUp(rig->hub.get(), 20000, 200);
        auto* sync = rig->hub->findChild<MasterSync*>(QStringLiteral("syncMgr"));
        const bool found = QTest::qWaitFor([&] {
            return uiId == 1 ? sync->get_slaveUIfound() : sync->get_slaveReadyForMaster();
        }, 30000);
        if (!found)
            return nullptr;
        // The primary's refresh ends with its reload message; the secondary takes it.
        const bool refreshed = uiId == 1
            ? QTest::qWaitFor([&] {
                  return listener.heard(1, CanbusManager::JEXMSGSINGLE_ZQ_UPDATE_PROCESS);
              }, 30000)
            : QTest::qWaitFor([&] { return !reloaded.isEmpty(); }, 30000);
        if (!refreshed)
            return nullptr;
        // What the reload queued (the menu's fingerprint) is handled before going on.
        QCoreApplication::processEvents();
        return rig;
    }

    // The same with its page.
    std::unique_ptr<PageRig> startHub(int uiId, const QString& page, LinkListener& listener)
    {
        std::unique_ptr<PageRig> rig = startLinkedHub(uiId, listener);
        if (!rig)
            return nullptr;
        listener.clear();
        if (!rig->mount(page))
            return nullptr;
        rig->page->setProperty("itemActive", true);
        return rig;
    }

    QByteArrayList hubMenu() const
    {
        QByteArrayList files;
        for (const QString& path : kMenuFiles)
            files << m_tree.read(path);
        return files;
    }

    static QByteArrayList menuOf(const PeerProgram& program)
    {
        QByteArrayList files;
        for (const QString& path : kMenuFiles)
            files << program.read(path);
        return files;
    }

    // Waits for `condition` with the event loop running as the program's does. The hub's
    // link is a chain of queued events, one per frame: QTest::qWaitFor sleeps between its
    // rounds, which holds back every frame and piles up what the hub sends.
    template <typename Condition>
    static bool runUntil(Condition condition, int timeoutMs)
    {
        if (condition())
            return true;
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (condition())
                loop.quit();
        });
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        poll.start(20);
        loop.exec();
        return condition();
    }

    // An item of the hub's main screen, through the visual tree.
    static QQuickItem* below(const QQuickItem* parent, const char* name)
    {
        return itemBelow(parent, QString::fromLatin1(name));
    }

    // The hub's crew opens the cookbook from the home screen and unlocks its products tab.
    static void openCookbook(const PageRig& rig)
    {
        QQuickItem* screen = rig.mainScreen();
        QQuickItem* dock = below(screen, "bottomDock");
        if (!dock->isVisible())
            dock = below(screen, "leftDock");
        QVERIFY(rig.tap(below(dock, "homeButton")));
        // The home screen's content is made as it first shows.
        QTRY_VERIFY(below(screen, "cookbookField") && below(screen, "cookbookField")->isVisible());
        QVERIFY(rig.tap(below(screen, "cookbookField")));
        QQuickItem* cookbook = below(screen, "productsListPanel");
        QTRY_VERIFY(cookbook->isVisible());
        QVERIFY(rig.tap(below(cookbook, "productsTabButton")));
        QVERIFY(rig.tap(below(cookbook, "productsLockArea")));
        QQuickItem* keys = below(screen, "numericInputPanel");
        QTRY_VERIFY(keys->isVisible());
        for (const char digit : QByteArray(kServiceCode))
            QVERIFY(rig.tap(below(keys, QByteArray("digitKey").append(digit).constData())));
        QVERIFY(rig.tap(below(keys, "acceptButton")));
        QTRY_VERIFY(!keys->isVisible());
        QVERIFY(!cookbook->property("productsLocked").toBool());
    }

    // The two pages whose accept goes to the other controller.
    static void pageRows()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("Preferences") << "CabinetSettingsItem";
        QTest::newRow("Utilities") << "DemoModeItem";
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tree.prepareForHub());
        QVERIFY(m_tree.addNoOpSync());
    }

    void init() { m_can = nextLink(); }

    void cleanupTestCase() { qunsetenv("JEX_CAN"); }

    void acceptOnThePrimary_data() { pageRows(); }

    // The in-process hub is the primary (UI id 1), the program its secondary (2).
    void acceptOnThePrimary()
    {
        QFETCH(QString, page);
        PeerProgram secondary;
        const QString why = secondary.start(m_can, 2);
        if (!secondary.skipReason.isEmpty())
            QSKIP(qPrintable(secondary.skipReason));
        QVERIFY2(why.isEmpty(), qPrintable(why));
        LinkListener listener;
        QVERIFY(listener.open(m_can));
        std::unique_ptr<PageRig> rig = startHub(1, page, listener);
        QVERIFY2(rig, "the controllers did not find each other");
        QVERIFY(m_tree.write(kConfig, ""));

        QByteArray expected;
        if (page == QLatin1String("CabinetSettingsItem")) {
            QVERIFY(rig->tap(QStringLiteral("useFirstBox")));
            QVERIFY(QMetaObject::invokeMethod(rig->item(QStringLiteral("fontSlider")),
                                              "setSliderValueFraction", Q_ARG(QVariant, 1.0)));
            expected = settingsBlock(14, 4, 48, 0, 100);
        } else {
            rig->unlock(2);
            QVERIFY(rig->tap(QStringLiteral("demoModeBox")));
            expected = settingsBlock(14, 1 | 4 | 16, 24, 0, 100);
        }
        QVERIFY(rig->accept());
        QVERIFY(!rig->page->property("itemModified").toBool());

        const QByteArray file = m_tree.read(kConfig);
        if (page == QLatin1String("CabinetSettingsItem")) {
            QVERIFY(hasLine(file, "useFirstEnabled=0"));
            QVERIFY(hasLine(file, "labelFontSize=48"));
        } else {
            QVERIFY(hasLine(file, "demoModeFlag=1"));
        }
        const QPair<int, QByteArray> sent{ 1, expected };
        QTRY_VERIFY(listener.settings().contains(sent));
        // The secondary applied and saved them.
        const QByteArray line = page == QLatin1String("CabinetSettingsItem")
            ? QByteArray("labelFontSize=48") : QByteArray("demoModeFlag=1");
        QTRY_VERIFY(hasLine(secondary.read(kConfig), line));
        QTest::qWait(300);
        // The accept sent its block once (and the synchronisations asked for theirs).
        const QString differs = unlessAsAccepted(listener.settings(), { sent },
                                                 listener.resyncRequests());
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    void acceptOnTheSecondary_data() { pageRows(); }

    // The in-process hub is the secondary (UI id 2), the program its primary (1).
    void acceptOnTheSecondary()
    {
        QFETCH(QString, page);
        PeerProgram primary;
        const QString why = primary.start(m_can, 1);
        if (!primary.skipReason.isEmpty())
            QSKIP(qPrintable(primary.skipReason));
        QVERIFY2(why.isEmpty(), qPrintable(why));
        LinkListener listener;
        QVERIFY(listener.open(m_can));
        std::unique_ptr<PageRig> rig = startHub(2, page, listener);
        QVERIFY2(rig, "the controllers did not find each other");
        auto* store = rig->hub->findChild<ConfigurationManager*>();
        const QByteArray ownFile = m_tree.read(kConfig);
        QSignalSpy updated(rig->hub.get(), &CabinetManager::configSettingsUpdated);
        QSignalSpy frames(rig->hub->findChild<CanbusManager*>(QStringLiteral("cbm")),
                          &CanbusManager::receivedFrameDataChanged);

        QByteArray request;
        QByteArray answer;
        QByteArray line;
        if (page == QLatin1String("CabinetSettingsItem")) {
            QVERIFY(rig->tap(QStringLiteral("useFirstBox")));
            QVERIFY(QMetaObject::invokeMethod(rig->item(QStringLiteral("fontSlider")),
                                              "setSliderValueFraction", Q_ARG(QVariant, 1.0)));
            request = settingsBlock(13, 4, 48, 0, 100);
            answer = settingsBlock(14, 4, 48, 0, 100);
            line = "labelFontSize=48";
        } else {
            // The settings pager never unlocks this page here; the page itself allows it.
            rig->unlock(2);
            QVERIFY(rig->tap(QStringLiteral("demoModeBox")));
            request = settingsBlock(13, 1 | 4 | 16, 24, 0, 100);
            answer = settingsBlock(14, 1 | 4 | 16, 24, 0, 100);
            line = "demoModeFlag=1";
        }
        QVERIFY(rig->accept());
        QVERIFY(!rig->page->property("itemModified").toBool());
        // Asked, not stored: the store and config.txt here are as they were.
        QCOMPARE(store->get_labelFontSize(), 24);
        QCOMPARE(m_tree.read(kConfig), ownFile);
        if (page == QLatin1String("CabinetSettingsItem")) {
            // The page shows what the primary holds in the meantime: mark it to see the
            // reload the answer brings.
            rig->page->setProperty("fontSize", 30);
            QTRY_VERIFY(updated.count() >= 1);
        } else {
            // The page set the demo mode here at its accept, so the answer holds what this
            // controller holds (that it then reloads no page, the in-process page test
            // shows: a late synchronisation of a busy start may still reload it here).
            QTRY_VERIFY(std::any_of(frames.cbegin(), frames.cend(), [&](const QList<QVariant>& f) {
                return f.at(0).toByteArray().startsWith(answer);
            }));
        }
        QTRY_VERIFY(hasLine(primary.read(kConfig), line));
        const Seen expected{ { 2, request }, { 1, answer } };
        const auto asAccepted = [&] {
            return unlessAsAccepted(listener.settings(), expected, listener.resyncRequests());
        };
        QTRY_VERIFY2(asAccepted().isEmpty(), qPrintable(asAccepted()));
        if (page == QLatin1String("CabinetSettingsItem")) {
            // The listener may hear the answer before this hub, busy with a menu batch of a
            // late synchronisation, has taken it.
            QTRY_COMPARE(store->get_labelFontSize(), 48);
            QCOMPARE(store->get_useFirstEnabled(), false);
            QCOMPARE(rig->page->property("fontSize").toInt(), 48);
            QCOMPARE(rig->page->property("useFirst").toBool(), false);
        } else {
            QCOMPARE(store->get_demoModeFlag(), true);
            QCOMPARE(rig->page->property("demoMode").toBool(), true);
        }
        QTest::qWait(300);
        QVERIFY2(asAccepted().isEmpty(), qPrintable(asAccepted()));
    }

    // The cookbook saved on the secondary's screen while the primary is off reaches the
    // primary once it runs again: the in-process hub is the secondary (UI id 2), the program
    // its primary (1). Until a primary answers, a secondary's screen lies under its waiting
    // message, which has no close key: the crew saves in the half minute after the primary
    // went, before the secondary calls the link lost.
    void cookbookSavedOnTheSecondaryReachesThePrimary()
    {
        // The hub's tree is shared with the page tests: what this test leaves in its /root
        // (the menu, its backups, what the hub keeps of the hand-over) goes again.
        const QDir root(m_tree.filePath(QStringLiteral("/root")));
        const QStringList filesBefore = root.entryList(QDir::Files);
        const auto tidy = qScopeGuard([&] {
            for (const QString& name : root.entryList(QDir::Files)) {
                if (!filesBefore.contains(name))
                    QFile::remove(root.filePath(name));
            }
        });
        // Each controller keeps its menu on its own flash: the primary that starts again
        // still holds the menu it had, the one the secondary's save replaced. So the hub's
        // tree, the primary's and the tree the primary starts again in all begin with the
        // same menu; a primary with another menu (the program's built-in one, say) would
        // hold a menu the save did not replace, and the secondary would rightly give way.
        QTemporaryDir startMenu;
        QVERIFY(startMenu.isValid());
        for (int i = 0; i < kMenuFiles.size(); ++i) {
            QFile seed(startMenu.filePath(QFileInfo(kMenuFiles.at(i)).fileName()));
            QVERIFY(seed.open(QIODevice::WriteOnly) && seed.write(kStartMenu.at(i)) > 0);
            QVERIFY(m_tree.write(kMenuFiles.at(i), kStartMenu.at(i)));
        }

        auto primary = std::make_unique<PeerProgram>();
        QString why = primary->start(m_can, 1, startMenu.path());
        if (!primary->skipReason.isEmpty())
            QSKIP(qPrintable(primary->skipReason));
        QVERIFY2(why.isEmpty(), qPrintable(why));
        LinkListener listener;
        QVERIFY(listener.open(m_can));
        // How the hand-over of the menu saved here ends.
        QList<int> handedOver;
        std::unique_ptr<PageRig> rig = startLinkedHub(2, listener);
        QVERIFY2(rig, "the controllers did not find each other");
        QCOMPARE(hubMenu(), kStartMenu);
        QSignalSpy gaveWay(rig->hub.get(), &CabinetManager::ownMenuGaveWay);
        connect(rig->hub->findChild<PeerStateCheck*>(), &PeerStateCheck::ownMenuHandedOver, this,
                [&](OwnMenuHandOver::Step step) { handedOver << int(step); });
        auto* store = rig->hub->findChild<ConfigurationManager*>();
        store->set_passwdL2(QString::fromLatin1(kServiceCode));
        store->set_productsEditEnabled(true);
        rig->hub->setGeometry(0, 0, 800, 480);
        rig->hub->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig->hub.get()));
        QObject* messageBox = rig->onMainScreen(QStringLiteral("messageDialog"));
        QVERIFY(QTest::qWaitFor([&] { return !messageBox->property("visible").toBool(); },
                                kEventWaitMs));

        // Nuggets renamed, and Pie put on breakfast's empty bin 4 (zone 2, tray 0).
        openCookbook(*rig);
        if (QTest::currentTestFailed())
            return;
        QQuickItem* cookbook = below(rig->mainScreen(), "productsListPanel");
        QVERIFY(rig->tap(below(below(cookbook, "cookbookProductsList"), "productRow1")));
        QVERIFY(rig->tap(below(cookbook, "editButton")));
        QQuickItem* editor = below(cookbook, "productEditor");
        QTRY_VERIFY(editor->isVisible());
        QCOMPARE(below(editor, "nameField")->property("value").toString(), QString("Nuggets"));
        QVERIFY(below(editor, "nameField")->setProperty("value", "Nuggets XL"));
        QVERIFY(rig->tap(below(editor, "editorAccept")));
        QTRY_VERIFY(!editor->isVisible());
        QCOMPARE(below(below(cookbook, "infoName"), "infoValue")->property("text").toString(),
                 QString("Nuggets XL"));
        QVERIFY(rig->tap(below(cookbook, "dayPartsTabButton")));
        QQuickItem* breakfast = below(cookbook, "dayPartPage1");
        QCOMPARE(breakfast->property("dayPartIndex").toInt(), 0);
        QVERIFY(rig->tap(below(breakfast, "tray2_0")));
        QQuickItem* chooser = below(cookbook, "dayPartAssignItem");
        QTRY_VERIFY(chooser->isVisible());
        QVERIFY(rig->tap(below(below(chooser, "chooserList"), "productRow4")));
        QVERIFY(rig->tap(below(below(chooser, "chooserAcceptCancel"), "acceptButton")));
        QTRY_VERIFY(!chooser->isVisible());
        QCOMPARE(below(below(breakfast, "tray2_0"), "trayName")->property("text").toString(),
                 QString("Pie"));

        // The primary goes; the crew saves.
        primary->stop();
        listener.clear();
        QVERIFY(rig->tap(below(cookbook, "returnButton")));
        QQuickItem* question = below(rig->mainScreen(), "acceptCancelDialog");
        QTRY_VERIFY(question->isVisible());
        QCOMPARE(question->property("theText").toString(), QString("Save changes?"));
        QVERIFY(rig->tap(below(question, "acceptButton")));
        QTRY_VERIFY(!cookbook->isVisible());
        const QByteArrayList saved = hubMenu();
        QVERIFY2(saved.at(0) != kStartMenu.at(0) && saved.at(0).contains(",Nuggets XL,"),
                 saved.at(0).constData());
        QVERIFY2(saved.at(1) != kStartMenu.at(1) && saved.at(1).startsWith("1,4,5,0,5,"),
                 saved.at(1).constData());
        // The save's batch goes out to nobody: its reload request, which ends it, is heard.
        const auto menuSent = [&] {
            return listener.heard(2, CanbusManager::JEXMSGSINGLE_ZQ_UPDATE_PROCESS);
        };
        QVERIFY(runUntil(menuSent, kEventWaitMs));

        // From here on the menu saved here is the hub's, at every change in its folder.
        QStringList replaced;
        QFileSystemWatcher folder({ m_tree.filePath(QStringLiteral("/root")) });
        const auto stillSaved = [&] {
            const QByteArrayList now = hubMenu();
            if (now != saved && replaced.isEmpty())
                replaced << QString::fromUtf8(now.join("\n--\n"));
            return replaced.isEmpty();
        };
        connect(&folder, &QFileSystemWatcher::directoryChanged, this, [&] { stillSaved(); });

        // The primary starts again, its menu still the one the save replaced.
        listener.clear();
        primary = std::make_unique<PeerProgram>();
        QElapsedTimer sinceStart;
        sinceStart.start();
        why = primary->start(m_can, 1, startMenu.path());
        QVERIFY2(why.isEmpty(), qPrintable(why));
        // Within 30 s of its start the primary holds the menu saved here, and the hub still.
        const bool held = runUntil([&] { return !stillSaved() || menuOf(*primary) == saved; },
                                   int(qMax(qint64(0), 30000 - sinceStart.elapsed())));
        const qint64 heldAfterMs = sinceStart.elapsed();
        QVERIFY2(stillSaved(), qPrintable(QStringLiteral("the hub's menu was replaced by:\n")
                                          + replaced.join('\n')));
        QVERIFY2(held && menuOf(*primary) == saved,
                 qPrintable(QStringLiteral("%1 ms after its start the primary holds:\n%2\n"
                                           "its log:\n%3")
                                .arg(heldAfterMs)
                                .arg(QString::fromUtf8(menuOf(*primary).join("\n--\n")),
                                     primary->linkLog())));
        qInfo("the primary held the menu saved here %lld ms after its start", heldAfterMs);
        // It came from the hub after the start: the save's own batch had gone before.
        QVERIFY(menuSent());
        // The hand-over ends there, the primary holding the menu.
        QVERIFY2(runUntil([&] { return !handedOver.isEmpty(); }, kEventWaitMs),
                 qPrintable(primary->linkLog()));
        QCOMPARE(handedOver, QList<int>{ int(OwnMenuHandOver::Step::TakenThere) });
        QVERIFY2(stillSaved(), qPrintable(QStringLiteral("the hub's menu was replaced by:\n")
                                          + replaced.join('\n')));
        QCOMPARE(gaveWay.count(), 0);
        QCOMPARE(menuOf(*primary), saved);
    }
};

QTEST_MAIN(tst_PrefsScreensLink)
#include "tst_prefsscreenslink.moc"
