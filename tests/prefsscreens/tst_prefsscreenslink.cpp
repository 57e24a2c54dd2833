// Preferences and Utilities accepted on the two controllers of one cabinet, over the
// datagram link: an in-process hub shows the page and is tapped, the real program is the
// other controller, and a listener on the group sees every frame. On the primary, accept
// writes config.txt and sends the settings (14); on the secondary it sends only the
// change request (13), the primary stores it and answers, and the page shows what the
// primary now holds.
#include "cabinetmanager.h"
#include "canbusmanager.h"
#include "candatagramsocket.h"
#include "canframe.h"
#include "configurationmanager.h"
#include "mastersync.h"
#include "pagerig.h"
#include "common/boardtree.h"
#include "common/tiedprocess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

#include <algorithm>

namespace {

const char* const kConfig = "/root/config.txt";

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

    // "" when it answers; else why not (skipReason set when tools are missing).
    QString start(const QString& can, int uiId)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("JEX_PROGRAM"), QStringLiteral(JEX_PROGRAM_PATH));
        env.insert(QStringLiteral("JEX_LINE_SLAVES"), QStringLiteral(JEX_LINE_SLAVES_PATH));
        env.insert(QStringLiteral("JEX_PREPARE_SYSROOT"), QStringLiteral(JEX_PREPARE_SYSROOT_PATH));
        env.insert(QStringLiteral("JEX_CANPEER"), QStringLiteral(JEX_CANPEER_PATH));
        env.remove(QStringLiteral("JEX_SYSROOT"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(JEX_PYTHON_PATH),
                        { QStringLiteral("-B"), QStringLiteral(PEER_HELPER_PATH), can,
                          QString::number(uiId) });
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

    // The in-process hub with its page, once the two controllers have found each other
    // and the traffic that follows has settled.
    std::unique_ptr<PageRig> startHub(int uiId, const QString& page, LinkListener& listener)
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
        listener.clear();
        if (!rig->mount(page))
            return nullptr;
        rig->page->setProperty("itemActive", true);
        return rig;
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
            QCOMPARE(store->get_labelFontSize(), 48);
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
};

QTEST_MAIN(tst_PrefsScreensLink)
#include "tst_prefsscreenslink.moc"
