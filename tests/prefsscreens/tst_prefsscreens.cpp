// The Preferences, Utilities and Language pages on the real main screen of an
// in-process hub, driven by taps: what shows at each level, when the fields are filled
// again from the store, what accept stores, saves and sends on a primary and on any
// other controller, and the cloud flavour switch in both directions.
#include "cabinetmanager.h"
#include "cansendrequest.h"
#include "configurationmanager.h"
#include "pagerig.h"
#include "common/boardtree.h"
#include "common/canqueue.h"
#include "common/postedevents.h"
#include "mastersync.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const char* const kConfig = "/root/config.txt";

// The common start, with the direct cloud flavour and a home network.
const QByteArray kStartConfig = kStartSettings
    + "iotType=KWO_BRVAWS\nwifiSSID=home-net\nwifiPassword=home-pass\n"
      "wifiSSIDRestore=\nwifiPasswordRestore=\n";

// The single peer messages the hub queued since `before`: number and payload.
QList<QByteArray> singlesSince(CabinetManager* hub, int before)
{
    QList<QByteArray> found;
    const QList<CanSendRequest*> queue = queuedCanRequests(hub);
    for (int i = before; i < queue.size(); ++i) {
        if (!queue.at(i)->get_multi())
            found << queue.at(i)->get_data();
    }
    return found;
}

QList<QByteArray> settingsMessages(const QList<QByteArray>& singles)
{
    QList<QByteArray> found;
    for (const QByteArray& m : singles) {
        if (!m.isEmpty() && (m.at(0) == 13 || m.at(0) == 14))
            found << m;
    }
    return found;
}

// Whether `expected` all happened, in this order (other steps may come between).
bool inOrder(const QStringList& steps, const QStringList& expected)
{
    int at = -1;
    for (const QString& e : expected) {
        at = steps.indexOf(e, at + 1);
        if (at < 0)
            return false;
    }
    return true;
}

const QStringList kUtilityItems = {
    "demoModeBox", "screenshotsBox", "productsEditingBox", "kivoBox", "powerSourceRow",
    "soundTestButton", "screenTestButton", "cancelAllHoldingButton", "platformInfoButton",
    "skinEditorButton", "wifiMonitorButton", "filesButton", "nfcAccsTestButton"
};

} // namespace

class tst_PrefsScreens : public QObject
{
    Q_OBJECT

    BoardTree m_tree;
    std::unique_ptr<PageRig> m_rig;
    // The UI id of a hub that rows which change nothing may share; -1 when none.
    int m_sharedUiId = -1;

    // A fresh hub of this UI id, its send machine held so that what the page sends stays
    // in the queue, and one page on its main screen.
    PageRig* mount(int uiId, const QString& type, const QByteArray& config = kStartConfig)
    {
        m_rig.reset();
        m_sharedUiId = -1;
        if (!m_tree.write(kConfig, config))
            return nullptr;
        m_rig.reset(new PageRig(uiId));
        CabinetManager* hub = m_rig->hub.get();
        auto* settings = hub->findChild<ConfigurationManager*>(QStringLiteral("configManager"));
        QSignalSpy read(settings, &ConfigurationManager::configFileRead);
        if (!holdCanQueue(hub))
            return nullptr;
        // The start-up settles first: the primary's configuration machine reads the
        // settings once more, and the synchronisation ends (restored, or the peer missing).
        if (hub->get_iAmMaster()
            && !QTest::qWaitFor([&] { return !read.isEmpty(); }, kEventWaitMs))
            return nullptr;
        auto* sync = hub->findChild<MasterSync*>(QStringLiteral("syncMgr"));
        if (!QTest::qWaitFor([&] {
                const QString status = sync->get_syncStatus();
                return hub->get_holdRestoreReady() || status.contains("Waiting for Primary UI")
                    || status.contains("NOT FOUND");
            }, kEventWaitMs))
            return nullptr;
        if (!m_rig->mount(type))
            return nullptr;
        return m_rig.get();
    }

    // For rows that only look: the hub of the previous such row when it has this UI id,
    // with a new page on it.
    PageRig* view(int uiId, const QString& type)
    {
        if (m_rig && m_sharedUiId == uiId)
            return m_rig->mount(type) ? m_rig.get() : nullptr;
        PageRig* rig = mount(uiId, type);
        m_sharedUiId = rig ? uiId : -1;
        return rig;
    }

    ConfigurationManager* store() const
    {
        return m_rig->hub->findChild<ConfigurationManager*>();
    }

    int queued() const { return queuedCanRequests(m_rig->hub.get()).size(); }

    void activate()
    {
        m_rig->page->setProperty("itemActive", true);
        QCoreApplication::processEvents();
    }

    bool modified() const { return m_rig->page->property("itemModified").toBool(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tree.prepareForHub());
        QVERIFY(m_tree.addNoOpSync());
    }

    void cleanupTestCase() { m_rig.reset(); }

    void pagesLoadWithoutWarnings_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("portrait");
        const struct {
            const char* name;
            int uiId;
            bool portrait;
        } cabinets[] = { { "landscape primary", 12, false }, { "portrait primary", 32, true },
                         { "secondary", 2, false }, { "power source choice", 36, false } };
        for (const auto& c : cabinets) {
            for (const char* type : { "CabinetSettingsItem", "DemoModeItem", "LanguagesPanel" })
                QTest::addRow("%s %s", type, c.name) << c.uiId << QString(type) << c.portrait;
        }
    }

    // Built, made current, unlocked at every level and cancelled: not one warning.
    void pagesLoadWithoutWarnings()
    {
        QFETCH(int, uiId);
        QFETCH(QString, type);
        QFETCH(bool, portrait);
        PageRig* rig = view(uiId, type);
        QVERIFY(rig);
        QCOMPARE(rig->page->width(), portrait ? 480.0 : 710.0);
        QCOMPARE(rig->page->height(), portrait ? 710.0 : 480.0);
        activate();
        for (int level : { 1, 2, 3, 4, 5, 6, 0 }) {
            m_rig->unlock(level);
            QCoreApplication::processEvents();
        }
        QVERIFY(rig->cancel());
        // The page after the cancel is on the glass and what the cancel posted has run.
        showFrame(rig->hub->qmlView());
        QVERIFY(postedEventsHandled());
        QVERIFY2(rig->pageWarnings().isEmpty(), qPrintable(rig->pageWarnings().join('\n')));
    }

    void utilitiesShowByLevel_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("shown");
        const QStringList tests = { "soundTestButton", "screenTestButton" };
        const QStringList service = QStringList{ "demoModeBox", "screenshotsBox",
                                                 "cancelAllHoldingButton", "platformInfoButton",
                                                 "wifiMonitorButton", "filesButton" } + tests;
        // 12: a primary with readers; 36: a primary with the power source choice and none;
        // 2: a secondary, which the settings pager never unlocks.
        const QStringList readers = service + QStringList{ "nfcAccsTestButton" };
        QTest::newRow("primary locked") << 12 << 0 << tests;
        QTest::newRow("primary manager") << 12 << 1 << tests;
        QTest::newRow("primary service") << 12 << 2 << readers;
        QTest::newRow("primary all pages") << 12 << 3 << readers;
        QTest::newRow("primary level 4") << 12 << 4 << readers + QStringList{ "skinEditorButton" };
        QTest::newRow("primary customer access")
            << 12 << 5 << tests + QStringList{ "productsEditingBox" };
        QTest::newRow("primary customer cloud") << 12 << 6 << tests + QStringList{ "kivoBox" };
        QTest::newRow("power source locked") << 36 << 0 << tests + QStringList{ "powerSourceRow" };
        QTest::newRow("power source service")
            << 36 << 2 << service + QStringList{ "powerSourceRow" };
        QTest::newRow("secondary locked") << 2 << 0 << tests;
        QTest::newRow("secondary service") << 2 << 2 << readers;
        QTest::newRow("secondary customer access") << 2 << 5 << tests;
        QTest::newRow("secondary customer cloud") << 2 << 6 << tests;
    }

    void utilitiesShowByLevel()
    {
        QFETCH(int, uiId);
        QFETCH(int, level);
        QFETCH(QStringList, shown);
        PageRig* rig = view(uiId, QStringLiteral("DemoModeItem"));
        QVERIFY(rig);
        QCOMPARE(rig->page->property("lockLevel").toInt(), uiId == 2 ? -1 : 2);
        QVERIFY(rig->page->property("allowInteraction").toBool());
        m_rig->unlock(level);
        activate();
        QStringList visible;
        for (const QString& name : kUtilityItems) {
            QQuickItem* i = rig->item(name);
            QVERIFY2(i, qPrintable(name));
            if (i->isVisible())
                visible << name;
        }
        visible.sort();
        shown.sort();
        QCOMPARE(visible, shown);
    }

    // The power source changes only on an unlocked page; 208 selects the first radio.
    void powerSourceNeedsTheUnlockedPage()
    {
        PageRig* rig =
            mount(36, QStringLiteral("DemoModeItem"), kStartConfig + "powerSource=240\n");
        QVERIFY(rig);
        // A page of its own starts locked, as in the pager.
        QVERIFY(rig->page->property("itemLocked").toBool());
        activate();
        QVERIFY(rig->tap(QStringLiteral("power208")));
        QVERIFY(!modified());
        QVERIFY(rig->item(QStringLiteral("power240"))->property("is_selected").toBool());

        m_rig->unlock(2);
        QVERIFY(rig->tap(QStringLiteral("power208")));
        QVERIFY(modified());
        QVERIFY(rig->item(QStringLiteral("power208"))->property("is_selected").toBool());
        QVERIFY(!rig->item(QStringLiteral("power240"))->property("is_selected").toBool());
        QVERIFY(rig->accept());
        QCOMPARE(store()->get_powerSource(), 208);
        QVERIFY(hasLine(m_tree.read(kConfig), "powerSource=208"));
    }

    void preferencesReload_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("becoming current") << "active";
        QTest::newRow("menu data imported") << "imported";
        QTest::newRow("peer settings applied") << "peer";
        QTest::newRow("language switched on the dock") << "cancelEdits";
        QTest::newRow("cancel key") << "cancel";
    }

    // Each of these fills the fields from the store again and drops the pending changes.
    void preferencesReload()
    {
        QFETCH(QString, trigger);
        PageRig* rig = mount(12, QStringLiteral("CabinetSettingsItem"));
        QVERIFY(rig);
        activate();
        QVERIFY(rig->page->property("useFirst").toBool());
        QVERIFY(rig->tap(QStringLiteral("useFirstBox")));
        QVERIFY(!rig->page->property("useFirst").toBool());
        QVERIFY(modified());
        QVERIFY(rig->barKey(QStringLiteral("acceptButton"))->parentItem()->isEnabled());

        if (trigger == QLatin1String("active")) {
            rig->page->setProperty("itemActive", false);
            QVERIFY(modified());
            rig->page->setProperty("itemActive", true);
        } else if (trigger == QLatin1String("imported")) {
            emit store()->newConfigImported();
        } else if (trigger == QLatin1String("peer")) {
            emit rig->hub->configSettingsUpdated();
        } else if (trigger == QLatin1String("cancelEdits")) {
            QVERIFY(QMetaObject::invokeMethod(rig->mainScreen(), "cancelEdits"));
        } else {
            QVERIFY(rig->cancel());
        }
        QVERIFY(rig->page->property("useFirst").toBool());
        QVERIFY(!modified());
        QVERIFY(!rig->barKey(QStringLiteral("acceptButton"))->parentItem()->isEnabled());
        QVERIFY(rig->pageWarnings().isEmpty());
    }

    // On a secondary, the crew has changed use-first and not accepted yet. The primary's
    // answers to repairs end with its settings, which this controller holds already: they
    // leave the edit, and config.txt, as they are. Settings that change something reload
    // the page, as before.
    void editSurvivesSettingsThatChangeNothing()
    {
        PageRig* rig = mount(2, QStringLiteral("CabinetSettingsItem"));
        QVERIFY(rig);
        activate();
        QVERIFY(rig->tap(QStringLiteral("useFirstBox")));
        QVERIFY(!rig->page->property("useFirst").toBool());
        QVERIFY(modified());
        const QByteArray file = m_tree.read(kConfig);
        const quint32 repairEnd = CabinetManager::syncEndMark | CabinetManager::repairAnswerMark;
        const QByteArray held = settingsBlock(14, 1 | 4, 24, 0, 100)
            + QByteArray(1, char(repairEnd >> 16)) + QByteArray(2, '\0');
        for (int repair = 0; repair < 3; ++repair)
            rig->hub->processSinglePacket(new QByteArray(held));
        QVERIFY(postedEventsHandled());
        QVERIFY(!rig->page->property("useFirst").toBool());
        QVERIFY(modified());
        QCOMPARE(m_tree.read(kConfig), file);

        rig->hub->processSinglePacket(new QByteArray(settingsBlock(14, 1 | 4, 30, 0, 100)));
        QVERIFY(rig->page->property("useFirst").toBool());
        QCOMPARE(rig->page->property("fontSize").toInt(), 30);
        QVERIFY(!modified());
        QVERIFY(hasLine(m_tree.read(kConfig), "labelFontSize=30"));
    }

    // The sliders report their knob while the page is built and filled; only a move on
    // the current page is an edit.
    void slidersEditOnlyTheCurrentPage()
    {
        PageRig* rig = mount(12, QStringLiteral("CabinetSettingsItem"));
        QVERIFY(rig);
        QQuickItem* font = rig->item(QStringLiteral("fontSlider"));
        QVERIFY(QMetaObject::invokeMethod(font, "setSliderValueFraction", Q_ARG(QVariant, 1.0)));
        QVERIFY(!modified());
        QCOMPARE(rig->page->property("fontSize").toInt(), 24);

        activate();
        QCOMPARE(rig->page->property("fontSize").toInt(), 24);
        QVERIFY(!modified());
        QVERIFY(QMetaObject::invokeMethod(font, "setSliderValueFraction", Q_ARG(QVariant, 1.0)));
        QCOMPARE(rig->page->property("fontSize").toInt(), 48);
        QVERIFY(modified());
        QCOMPARE(rig->item(QStringLiteral("preview"))->property("font").value<QFont>().pixelSize(),
                 48);
    }

    void individualDayPartsFollowTheCabinet_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<bool>("selectable");
        QTest::newRow("selectable") << 1 << true;
        QTest::newRow("not selectable") << 12 << false;
    }

    void individualDayPartsFollowTheCabinet()
    {
        QFETCH(int, uiId);
        QFETCH(bool, selectable);
        PageRig* rig = mount(uiId, QStringLiteral("CabinetSettingsItem"));
        QVERIFY(rig);
        activate();
        QCOMPARE(rig->item(QStringLiteral("individualDpBox"))->isEnabled(), selectable);
        QVERIFY(!rig->item(QStringLiteral("groupDotsBox"))->isVisible());
        QVERIFY(!rig->item(QStringLiteral("splitViewBox"))->isVisible());
        rig->tap(QStringLiteral("individualDpBox"));
        QCOMPARE(rig->page->property("individualDP").toBool(), selectable);
        QCOMPARE(modified(), selectable);
    }

    // The primary stores, saves and sends what it now holds (message 14).
    void preferencesAcceptOnThePrimary()
    {
        PageRig* rig = mount(1, QStringLiteral("CabinetSettingsItem"));
        QVERIFY(rig);
        activate();
        QVERIFY(m_tree.write(kConfig, ""));
        const int before = queued();
        QVERIFY(rig->tap(QStringLiteral("useFirstBox")));
        QVERIFY(rig->tap(QStringLiteral("individualDpBox")));
        QVERIFY(QMetaObject::invokeMethod(rig->item(QStringLiteral("fontSlider")),
                                          "setSliderValueFraction", Q_ARG(QVariant, 1.0)));
        QVERIFY(QMetaObject::invokeMethod(rig->item(QStringLiteral("soundSlider")),
                                          "setSliderValueFraction", Q_ARG(QVariant, 0.0)));
        QCOMPARE(rig->page->property("soundLevel").toInt(), 10);
        QVERIFY(rig->accept());

        QVERIFY(!modified());
        QCOMPARE(store()->get_useFirstEnabled(), false);
        QCOMPARE(store()->get_individualDPEnabled(), true);
        QCOMPARE(store()->get_labelFontSize(), 48);
        QCOMPARE(store()->get_soundLevel(), 10);
        const QByteArray file = m_tree.read(kConfig);
        for (const char* line : { "useFirstEnabled=0", "individualDPEnabled=1", "labelFontSize=48",
                                  "soundLevel=10", "groupDotsEnabled=1", "splitViewEnabled=0" })
            QVERIFY2(hasLine(file, line), line);
        // Flags: group dots 4, individual day parts 8. A primary with a peer may send its
        // settings on its own while it looks for the peer: only 14s, the page's among them.
        const QList<QByteArray> sent = settingsMessages(singlesSince(rig->hub.get(), before));
        QVERIFY(sent.contains(settingsBlock(14, 4 | 8, 48, 0, 10)));
        for (const QByteArray& m : sent)
            QCOMPARE(int(m.at(0)), 14);
    }

    // Any other controller only asks (message 13, with the store's demo mode) and shows
    // the stored values again when the primary's answer has been applied.
    void preferencesAcceptOnASecondary()
    {
        PageRig* rig = mount(2, QStringLiteral("CabinetSettingsItem"),
                             kStartConfig + "demoModeFlag=1\n");
        QVERIFY(rig);
        activate();
        const QByteArray fileBefore = m_tree.read(kConfig);
        const int before = queued();
        QVERIFY(rig->tap(QStringLiteral("useFirstBox")));
        QVERIFY(QMetaObject::invokeMethod(rig->item(QStringLiteral("fontSlider")),
                                          "setSliderValueFraction", Q_ARG(QVariant, 1.0)));
        QVERIFY(rig->accept());

        QVERIFY(!modified());
        // Nothing is stored here; the fields keep what was asked for.
        QCOMPARE(store()->get_useFirstEnabled(), true);
        QCOMPARE(store()->get_labelFontSize(), 24);
        QCOMPARE(m_tree.read(kConfig), fileBefore);
        QCOMPARE(rig->page->property("fontSize").toInt(), 48);
        // Flags: group dots 4, demo mode 16.
        QCOMPARE(settingsMessages(singlesSince(rig->hub.get(), before)),
                 QList<QByteArray>{ settingsBlock(13, 4 | 16, 48, 0, 100) });

        // The primary answered with other values than those asked for.
        store()->set_useFirstEnabled(true);
        store()->set_labelFontSize(30);
        emit rig->hub->configSettingsUpdated();
        QCOMPARE(rig->page->property("useFirst").toBool(), true);
        QCOMPARE(rig->page->property("fontSize").toInt(), 30);
    }

    void utilitiesAccept_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::newRow("primary") << 12;
        QTest::newRow("secondary") << 2;
    }

    // Demo mode and screenshots: the primary saves and sends its settings (14); any other
    // controller sends the store's shared settings with the page's demo mode (13).
    void utilitiesAccept()
    {
        QFETCH(int, uiId);
        const bool primary = uiId != 2;
        PageRig* rig = mount(uiId, QStringLiteral("DemoModeItem"),
                             kStartConfig + "labelFontSize=30\nsoundLevel=70\n");
        QVERIFY(rig);
        m_rig->unlock(2);
        activate();
        QVERIFY(m_tree.write(kConfig, ""));
        const int before = queued();
        QVERIFY(rig->tap(QStringLiteral("demoModeBox")));
        QVERIFY(rig->tap(QStringLiteral("screenshotsBox")));
        QVERIFY(modified());
        QVERIFY(rig->accept());

        QVERIFY(!modified());
        QVERIFY(rig->mainScreen()->property("screenshotsEnabled").toBool());
        const QList<QByteArray> sent = settingsMessages(singlesSince(rig->hub.get(), before));
        if (primary) {
            QVERIFY(hasLine(m_tree.read(kConfig), "demoModeFlag=1"));
            QCOMPARE(sent, QList<QByteArray>{ settingsBlock(14, 1 | 4 | 16, 30, 0, 70) });
        } else {
            QCOMPARE(m_tree.read(kConfig), QByteArray());
            QCOMPARE(sent, QList<QByteArray>{ settingsBlock(13, 1 | 4 | 16, 30, 0, 70) });
        }
    }

    // To the cloud flavour: the home network is kept for the way back; back: it returns,
    // without the static address, and the network is set up again. Each switch tells the
    // cloud link the flavour after the network settings changed, then saves and sends.
    void flavourSwitchBothWays()
    {
        PageRig* rig = mount(12, QStringLiteral("DemoModeItem"));
        QVERIFY(rig);
        ConfigurationManager* s = store();
        QStringList steps;
        QObject guard;
        connect(s, &ConfigurationManager::iotTypeChanged, &guard,
                [&](const QString& v) { steps << "iotType " + v; });
        connect(s, &ConfigurationManager::wifiSSIDRestoreChanged, &guard,
                [&] { steps << "ssidRestore " + s->get_wifiSSIDRestore(); });
        connect(s, &ConfigurationManager::wifiSSIDChanged, &guard,
                [&] { steps << "ssid " + s->get_wifiSSID(); });
        connect(s, &ConfigurationManager::networkInfoRefreshed, &guard,
                [&] { steps << "refreshed"; });
        connect(s, &ConfigurationManager::notifyIotTypeChanged, &guard,
                [&](const QString& v) { steps << "notify " + v; });

        m_rig->unlock(6);
        activate();
        QVERIFY(!rig->page->property("kivo").toBool());
        int before = queued();
        QVERIFY(rig->tap(QStringLiteral("kivoBox")));
        QVERIFY(rig->accept());
        QCOMPARE(s->get_iotType(), QStringLiteral("KWO_KIVO"));
        QCOMPARE(s->get_wifiSSIDRestore(), QStringLiteral("home-net"));
        QCOMPARE(s->get_wifiPasswordRestore(), QStringLiteral("home-pass"));
        QVERIFY2(inOrder(steps, { "iotType KWO_KIVO", "ssidRestore home-net", "notify KWO_KIVO" }),
                 qPrintable(steps.join(", ")));
        QVERIFY(!steps.contains(QStringLiteral("refreshed")));
        QVERIFY(hasLine(m_tree.read(kConfig), "iotType=KWO_KIVO"));
        QVERIFY(hasLine(m_tree.read(kConfig), "wifiSSIDRestore=home-net"));
        QCOMPARE(settingsMessages(singlesSince(rig->hub.get(), before)).size(), 1);

        // The cloud flavour joined a network of its own meanwhile.
        s->set_wifiSSID(QStringLiteral("cloud-net"));
        s->set_wifiPassword(QStringLiteral("cloud-pass"));
        s->set_wifiStaticIp(true);
        steps.clear();
        before = queued();
        QVERIFY(rig->tap(QStringLiteral("kivoBox")));
        QVERIFY(!rig->page->property("kivo").toBool());
        QVERIFY(rig->accept());
        QCOMPARE(s->get_iotType(), QStringLiteral("KWO_BRVAWS"));
        QCOMPARE(s->get_wifiSSID(), QStringLiteral("home-net"));
        QCOMPARE(s->get_wifiPassword(), QStringLiteral("home-pass"));
        QCOMPARE(s->get_wifiStaticIp(), false);
        QVERIFY2(inOrder(steps, { "iotType KWO_BRVAWS", "ssid home-net", "refreshed",
                                  "notify KWO_BRVAWS" }),
                 qPrintable(steps.join(", ")));
        QVERIFY(hasLine(m_tree.read(kConfig), "iotType=KWO_BRVAWS"));
        QVERIFY(hasLine(m_tree.read(kConfig), "wifiSSID=home-net"));
        QVERIFY(hasLine(m_tree.read(kConfig), "wifiStaticIp=0"));
        QCOMPARE(settingsMessages(singlesSince(rig->hub.get(), before)).size(), 1);

        // Accepting without a flavour change still tells the cloud link the flavour.
        steps.clear();
        QVERIFY(rig->tap(QStringLiteral("kivoBox")));
        QVERIFY(rig->tap(QStringLiteral("kivoBox")));
        QVERIFY(rig->accept());
        QCOMPARE(steps.filter(QStringLiteral("KWO_")), QStringList{ "notify KWO_BRVAWS" });
    }

    // The switch back to the direct flavour sets the network up again from what is
    // stored: an Ethernet static setup stored without an address leaves the interfaces
    // file as it was, and the log says why.
    void flavourSwitchBackKeepsAnUnworkableEthernetSetup()
    {
        QByteArray config = kStartConfig;
        config.replace("iotType=KWO_BRVAWS", "iotType=KWO_KIVO");
        config += "ethEnabled=1\nstaticIPEnabled=1\nipAddress=\nnetmask=255.255.255.0\n"
                  "gateway=10.0.0.1\n";
        QVERIFY(m_tree.makeFolders("/etc/network"));
        const QByteArray before = "auto eth0\niface eth0 inet dhcp\n";
        QVERIFY(m_tree.write("/etc/network/interfaces", before));
        PageRig* rig = mount(12, QStringLiteral("DemoModeItem"), config);
        QVERIFY(rig);
        ConfigurationManager* s = store();
        QVERIFY(s->get_ethEnabled() && s->get_staticIPEnabled());
        QCOMPARE(s->get_ipAddress(), QString());
        m_rig->unlock(6);
        activate();
        QVERIFY(rig->page->property("kivo").toBool());
        QVERIFY(rig->tap(QStringLiteral("kivoBox")));
        QTest::ignoreMessage(QtWarningMsg, "eth0 left as it is: its stored static setup "
                                           "cannot work");
        QTest::ignoreMessage(QtWarningMsg, "Interfaces file not written: eth0: "
                                           "The IP address is missing.");
        QVERIFY(rig->accept());
        QCOMPARE(s->get_iotType(), QStringLiteral("KWO_BRVAWS"));
        QVERIFY(s->networkToolsBusy());
        QTRY_VERIFY_WITH_TIMEOUT(!s->networkToolsBusy(), 20000);
        QCOMPARE(m_tree.read("/etc/network/interfaces"), before);
    }

    // Every hold is cancelled at once; the history goes after the short delay, with its
    // message.
    void cancelAllHolding()
    {
        PageRig* rig = mount(12, QStringLiteral("DemoModeItem"));
        QVERIFY(rig);
        rig->page->setProperty("historyClearDelayMs", 40);
        m_rig->unlock(2);
        activate();
        QVERIFY(rig->tap(QStringLiteral("cancelAllHoldingButton")));
        QCOMPARE(rig->message(), QString());
        QTRY_COMPARE(rig->message(), QStringLiteral("Holding history erased!"));
    }

    void serviceButtonsOpenTheirPanels()
    {
        PageRig* rig = mount(12, QStringLiteral("DemoModeItem"));
        QVERIFY(rig);
        m_rig->unlock(2);
        activate();
        QObject* screenTest = rig->onMainScreen(QStringLiteral("screenColorTestPanel"));
        QVERIFY(screenTest);
        QVERIFY(rig->tap(QStringLiteral("screenTestButton")));
        QVERIFY(screenTest->property("visible").toBool());
        screenTest->setProperty("visible", false);

        // The panels the main screen hosts, by the ids the page calls them through.
        const QList<QPair<QString, QString>> panels = {
            { "platformInfoButton", "platformInfoDialog" },
            { "filesButton", "filesImportExportPanel" },
            { "wifiMonitorButton", "wifiMonitorPanel" },
            { "nfcAccsTestButton", "nfcAccsTestPanel" },
        };
        for (const auto& p : panels) {
            QCOMPARE(rig->onMainScreenEval(p.second + ".visible"), QVariant(false));
            QVERIFY(rig->tap(p.first));
            QVERIFY2(rig->onMainScreenEval(p.second + ".visible").toBool(), qPrintable(p.second));
            if (p.second == QLatin1String("wifiMonitorPanel"))
                QCOMPARE(rig->onMainScreenEval("wifiMon.wpaCheckPeriodSecs").toInt(), 1);
            if (p.second == QLatin1String("nfcAccsTestPanel"))
                QCOMPARE(rig->onMainScreenEval("masterIOmanager.nfcAccsTestEnabled"),
                         QVariant(true));
            rig->onMainScreenEval("typeof " + p.second + ".close === 'function' ? "
                                  + p.second + ".close() : " + p.second + ".visible = false");
            QTRY_COMPARE(rig->onMainScreenEval(p.second + ".visible"), QVariant(false));
        }
        const QString platform = rig->onMainScreenEval("platformInfoDialog.theText").toString();
        QVERIFY2(platform.startsWith(QLatin1String("<b>Kernel:</b> ")), qPrintable(platform));

        // Only level 4 reaches the skin editor.
        QVERIFY(!rig->item(QStringLiteral("skinEditorButton"))->isVisible());
        m_rig->unlock(4);
        QVERIFY(rig->tap(QStringLiteral("skinEditorButton")));
        QCOMPARE(rig->onMainScreenEval("uiSkinPanel.visible"), QVariant(true));
        rig->onMainScreenEval("uiSkinPanel.visible = false");
        QVERIFY2(rig->pageWarnings().isEmpty(), qPrintable(rig->pageWarnings().join('\n')));
    }

    void screenshotExportMessages()
    {
        PageRig* rig = mount(12, QStringLiteral("DemoModeItem"));
        QVERIFY(rig);
        QObject* busy = rig->onMainScreen(QStringLiteral("bwi"));
        QVERIFY(busy);
        QVERIFY(QMetaObject::invokeMethod(busy, "start", Q_ARG(QVariant, 60000)));
        emit rig->hub->screenshotsExported();
        QVERIFY(!busy->property("visible").toBool());
        QCOMPARE(rig->message(), QStringLiteral("Screen-shots exported to flash drive!"));
        emit rig->hub->noScreenShotsToExport();
        QCOMPARE(rig->message(), QStringLiteral("No screen-shots to export!"));
    }

    void languageAccept_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<bool>("sendsSettings");
        QTest::newRow("primary alone") << 12 << false;
        QTest::newRow("primary with a secondary") << 1 << true;
        QTest::newRow("secondary") << 2 << true;
    }

    // A tap picks a language; accept switches, saves and, where another controller shows
    // this cabinet, sends the settings. Cancel and a switch made elsewhere drop the pick.
    void languageAccept()
    {
        QFETCH(int, uiId);
        QFETCH(bool, sendsSettings);
        PageRig* rig = mount(uiId, QStringLiteral("LanguagesPanel"));
        QVERIFY(rig);
        activate();
        QObject* list = rig->item(QStringLiteral("languageList"));
        QVERIFY(list);
        QCOMPARE(list->property("currentIndex").toInt(), 0);
        QVERIFY(!modified());

        QVERIFY(rig->tap(rig->visualItem(QStringLiteral("languageRow2"))));
        QVERIFY(modified());
        QCOMPARE(list->property("currentIndex").toInt(), 2);
        QVERIFY(rig->cancel());
        QVERIFY(!modified());
        QCOMPARE(list->property("currentIndex").toInt(), 0);

        QVERIFY(rig->tap(rig->visualItem(QStringLiteral("languageRow1"))));
        QObject* translator = rig->hub->qmlView()->rootContext()->contextProperty(
            QStringLiteral("tro")).value<QObject*>();
        QVERIFY(QMetaObject::invokeMethod(translator, "setLanguage", Q_ARG(int, 2)));
        QVERIFY(!modified());
        QCOMPARE(list->property("currentIndex").toInt(), 2);

        QVERIFY(rig->tap(rig->visualItem(QStringLiteral("languageRow1"))));
        QVERIFY(m_tree.write(kConfig, ""));
        const int before = queued();
        QVERIFY(rig->accept());
        QVERIFY(!modified());
        QCOMPARE(store()->get_languageId(), QStringLiteral("spa"));
        QVERIFY(hasLine(m_tree.read(kConfig), "languageId=spa"));
        // The language index is byte 3 of the block.
        int withSpanish = 0;
        for (const QByteArray& m : settingsMessages(singlesSince(rig->hub.get(), before))) {
            QCOMPARE(int(m.at(0)), 14);
            withSpanish += m.at(3) == 1 ? 1 : 0;
        }
        QCOMPARE(withSpanish > 0, sendsSettings);
        QVERIFY2(rig->pageWarnings().isEmpty(), qPrintable(rig->pageWarnings().join('\n')));
    }
};

QTEST_MAIN(tst_PrefsScreens)
#include "tst_prefsscreens.moc"
