// The hub built in-process for several UI ids and options, in a temporary board tree:
// which objects exist, under which names, what QML sees and which machines run.
#include "cabinetmanager.h"
#include "canbusmanager.h"
#include "cansendrequest.h"
#include "configurationmanager.h"
#include "crc32.h"
#include "mastersync.h"
#include "qmodbusmaster.h"
#include "qmodbuspollinfo.h"
#include "qmlenumholders.h"
#include "statetracer.h"
#include "tempprobestatemanager.h"
#include "traybarsc.h"
#include "zonemanager.h"
#include "common/boardtree.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QThread>
#include <QTest>
#include <QtEndian>

// Each test builds its own hub through makeHub and holds it in a scoped pointer, so the hub is
// destroyed when the test function returns. The board tree is shared instead: what one test or hub
// writes there is still present for the next one, so a test that depends on a file being there or
// not has to arrange that itself.
class tst_Hub : public QObject
{
    Q_OBJECT

private:
    BoardTree m_tree;

    // The options follow the "jex" entry in the argument list. The caller owns the hub: a call
    // whose result isn't kept destroys the hub at the end of that statement. No caller here passes
    // simulationFlags, so the hubs of this class all get 7.
    QScopedPointer<CabinetManager> makeHub(int uiId, const QStringList& options = {},
                                           int simulationFlags = 7)
    {
        return QScopedPointer<CabinetManager>(
            new CabinetManager(simulationFlags, uiId, QStringList{ "jex" } + options));
    }

    // A null machine, or an object without the property, reads as not running. A check that
    // expects false would therefore also pass for a missing object, which is why objectsByRole
    // looks up the names first.
    static bool running(QObject* machine)
    {
        return machine && machine->property("isRunning").toBool();
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the remaining tests, so no hub is built on a
        // half-prepared tree.
        QVERIFY(m_tree.prepareForHub());
    }

    void objectsByRole_data()
    {
        QTest::addColumn<int>("uiId");
        QTest::addColumn<QStringList>("zoneNames");
        QTest::addColumn<int>("trays");
        // Bin numbers run on across a pair of controllers, so a secondary's first tray doesn't
        // have number 0. Tray names and getTrayPtr use this number, while positions in trays()
        // start at 0.
        QTest::addColumn<int>("firstBin");
        QTest::addColumn<int>("probes");
        QTest::addColumn<bool>("primary");
        QTest::addColumn<bool>("traysStarted");
        QTest::newRow("32 single 5x2") << 32 << QStringList{ "zone0", "zone1", "zone2", "zone3", "zone4" }
                                       << 10 << 0 << 10 << true << true;
        // Five zones of two trays on this controller: the zones continue at zone5 and the trays at
        // bin 10, up to tbsc19. The probes are absent because this isn't the primary.
        QTest::newRow("2 secondary of 5x4") << 2 << QStringList{ "zone5", "zone6", "zone7", "zone8", "zone9" }
                                            << 10 << 10 << 0 << false << true;
        // A mirror has the tray objects of its four zones, 4 x 2 = 8, but their machines stay
        // stopped.
        QTest::newRow("10 mirror of 2x4") << 10 << QStringList{ "zone0", "zone1", "zone2", "zone3" }
                                          << 8 << 0 << 0 << false << false;
        QTest::newRow("36 5x4 with four trays a zone")
            << 36 << QStringList{ "zone0", "zone1", "zone2", "zone3", "zone4" } << 20 << 0 << 10 << true << true;
        // An id without a layout still gives five zones and ten trays that run, but neither the
        // primary role nor probes.
        QTest::newRow("0 invalid id") << 0 << QStringList{ "zone0", "zone1", "zone2", "zone3", "zone4" }
                                      << 10 << 0 << 0 << false << true;
    }

    void objectsByRole()
    {
        QFETCH(int, uiId);
        QFETCH(QStringList, zoneNames);
        QFETCH(int, trays);
        QFETCH(int, firstBin);
        QFETCH(int, probes);
        QFETCH(bool, primary);
        QFETCH(bool, traysStarted);
        auto hub = makeHub(uiId);
        QCOMPARE(hub->objectName(), QString("cabinetManager"));
        QCOMPARE(hub->get_iAmMaster(), primary);

        QStringList names;
        for (ZoneManager* zone : hub->zones())
            names << zone->objectName();
        // Comparing whole lists checks number, names and order at once.
        QCOMPARE(names, zoneNames);
        QCOMPARE(hub->get_zonesModelList().size(), zoneNames.size());
        QCOMPARE(hub->trays().size(), trays);
        QCOMPARE(hub->get_traysModelList().size(), trays);
        for (int i = 0; i < trays; ++i) {
            TrayBarSc* tray = hub->trays().at(i);
            // For UI id 2 and i = 3 the tray is tbsc13, and getTrayPtr(13) must return the same
            // object as trays().at(3).
            QCOMPARE(tray->objectName(), QString("tbsc%1").arg(firstBin + i));
            QCOMPARE(tray->parent(), hub.data());
            QCOMPARE(hub->getTrayPtr(quint8(firstBin + i)), tray);
        }
        QCOMPARE(hub->probes().size(), probes);
        for (int n = 0; n < probes; ++n)
            QCOMPARE(hub->probes().at(n)->objectName(), QString("tpsm_%1").arg(n));

        // These objects exist in every role, even where their machines stay stopped. The lookup
        // goes through the QObject tree, so it also requires each one to be a descendant of the
        // hub under exactly this name.
        for (const char* name : { "cbm", "soundManager", "mbm", "MasterIO_simulator", "nfcSim1",
                                  "nfcSim2", "numgr", "jexErrorController", "configManager",
                                  "wifiMon", "menuManager", "daypartManager", "syncMgr",
                                  "nfcManager", "masterIoManager", "zqp", "eolTest" })
            QVERIFY2(hub->findChild<QObject*>(name), name);

        QQmlContext* context = hub->qmlView()->rootContext();
        // A name that was never set gives an invalid QVariant, so this finds a property that QML
        // would see as undefined.
        for (const char* name : { "languagesModelNew", "tro", "vki", "numgr", "jexErrorController",
                                  "configManager", "timeZonesModel", "cbm", "cabinetManager",
                                  "jexnm", "wifiMon", "wifiStatsModel", "wifiStatsDataLog",
                                  "productsModel", "productsEditModel", "groupsEditModel",
                                  "dayPartsEditModel", "menuManager", "masterIOmanager",
                                  "daypartManager", "soundManager", "zqp", "syncMgr",
                                  "platformInfo", "eolTest" })
            QVERIFY2(context->contextProperty(name).isValid(), name);
        // Unlike the names above, nfcm is visible to QML on the primary alone.
        QCOMPARE(context->contextProperty("nfcm").isValid(), primary);
        for (const QString& zone : zoneNames)
            QVERIFY(context->contextProperty(zone).isValid());

        // Every controller runs the CAN manager and the synchronisation; the IO-board side
        // only on the primary; the trays everywhere but on a mirror display.
        QTRY_VERIFY(running(hub->findChild<QObject*>("syncMgr")));
        QTRY_VERIFY(running(hub->findChild<QObject*>("cbm")));
        // Where false is expected, the macro is satisfied at its first look. The two waits before
        // it, for machines that run in every role, make sure that the event loop has already had
        // time to start things.
        QTRY_COMPARE(running(hub->trays().first()), traysStarted);
        QTRY_VERIFY(running(hub->zones().first()));
        for (const char* name : { "mbm", "masterIoManager", "MasterIO_simulator", "configManager",
                                  "jexErrorController", "eolTest", "wifiMon" })
            QTRY_COMPARE(running(hub->findChild<QObject*>(name)), primary);
        QVERIFY(running(hub->findChild<QObject*>("soundManager")));
    }

    // The same UI id gives different cabinets: alone, the controller takes all 20 trays and needs
    // no synchronisation; paired, it keeps 10 and leaves the other 10 to the secondary. The first
    // hub is still alive while the second is built.
    void singleDisplayRunsAlone()
    {
        auto hub = makeHub(1, { "-singledisplay" });
        QVERIFY(hub->get_iAmMaster());
        QVERIFY(!hub->get_hasMirrorDisplay());
        QVERIFY(!hub->get_hasSecondaryDisplay());
        QCOMPARE(hub->primaryUiTrayCount(), 20);
        QVERIFY(!hub->findChild<MasterSync*>("syncMgr")->get_syncNeeded());

        auto paired = makeHub(1);
        QVERIFY(paired->get_hasSecondaryDisplay());
        QCOMPARE(paired->primaryUiTrayCount(), 10);
        QVERIFY(paired->findChild<MasterSync*>("syncMgr")->get_syncNeeded());
    }

    void tracersAttachToNamedMachines_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("traced");
        QTest::newRow("zone and tray") << "-trace(zone0,tbsc3)" << QStringList{ "zone0", "tbsc3" };
        // The object exists under this name, as objectsByRole shows, yet it gets no tracer and the
        // option is not an error.
        QTest::newRow("not a state machine") << "-trace(nfcManager)" << QStringList();
        // Repeated names aren't merged: two entries give two tracers on the same machine.
        QTest::newRow("named twice") << "-trace(cbm,cbm)" << QStringList{ "cbm", "cbm" };
        QTest::newRow("unknown name") << "-trace(nothing)" << QStringList();
    }

    // The window title carries the traced machine's name, so the list of titles shows which
    // machines were found and in which order.
    void tracersAttachToNamedMachines()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, traced);
        auto hub = makeHub(32, { option });
        QStringList titles;
        for (StateTracer* tracer : hub->tracers())
            titles << tracer->windowTitle();
        QCOMPARE(titles, traced);
    }

    // A frame that takes long to draw stalls the GUI thread right after a request went out
    // on the simulated line. The simulated reader has answered by then, as a real one
    // would have on the wire: its reply must be taken, not timed out and reported as a
    // failed reader.
    void simulatedLineSurvivesAStalledLoop()
    {
        auto hub = makeHub(17);
        auto* master = hub->findChild<QModbusMaster*>("mbm");
        auto* reader = hub->findChild<QModbusPollInfo*>("tagInfo1");
        QVERIFY(master && reader);
        // Precondition of the test: the line must be the simulated one, or no reply would be
        // waiting after the stall.
        QVERIFY(master->get_fakeModeOn());
        QSignalSpy good(reader, &QModbusPollInfo::pollReplyGood);
        QSignalSpy timedOut(reader, &QModbusPollInfo::pollReplyTimedOut);
        // Longer than the reader's reply time-out.
        connect(master, &QModbusMaster::pollRequestSent, this, [&] {
            // The sleep blocks the event loop, so a reply and the time-out can both be due when
            // the loop resumes, and the reply must win. After five outcomes the stalls stop.
            if (good.count() + timedOut.count() < 5)
                QThread::msleep(150);
        });
        // Both outcomes count, so the wait also ends when replies are lost; the next line then
        // reports that as a number of time-outs instead of a stuck test.
        QTRY_VERIFY(good.count() + timedOut.count() >= 5);
        QCOMPARE(timedOut.count(), 0);
    }

    void mainScreenLoads()
    {
        auto hub = makeHub(32);
        hub->setGeometry(0, 0, 800, 480);
        hub->show();
        QQuickItem* root = hub->qmlView()->rootObject();
        // The root object is null when the main QML could not be loaded, so this has to come
        // before its properties are read.
        QVERIFY(root);
        QCOMPARE(root->property("applicationVersion").toString(), QString("KIVO-2625"));
        QCOMPARE(hub->qmlView()->objectName(), QString("mainQmlView"));
        const QImage image = hub->qmlView()->grabFramebuffer();
        QCOMPARE(image.size(), QSize(800, 480));
        // Setting JEX_SCREENSHOT to a file path keeps the grabbed image; without it the test
        // leaves no picture behind.
        if (!qEnvironmentVariableIsEmpty("JEX_SCREENSHOT"))
            image.save(qEnvironmentVariable("JEX_SCREENSHOT"));
    }

    // A first start copies the sounds once the screen is up, not before: the crew waits
    // for the screen after a power cut, the sounds are first played much later.
    void soundsCopiedAfterTheFirstFrame()
    {
        // Earlier hubs may have copied the sounds into the shared tree already; without the folder
        // this hub is in the state of a first start.
        QVERIFY(m_tree.removeFolder("/root/resources"));
        const QString sound = m_tree.filePath("/root/resources/warning3.wav");
        auto hub = makeHub(32);
        QVERIFY(!QFileInfo::exists(sound));
        int frames = 0;
        bool copiedAtFirstFrame = false;
        // The direct connection looks for the file at the very moment the frame is done. A queued
        // call would look later, when the copy might already exist, and blame a correct order.
        connect(hub->qmlView()->quickWindow(), &QQuickWindow::afterRendering, this, [&] {
            if (frames++ == 0)
                copiedAtFirstFrame = QFileInfo::exists(sound);
        }, Qt::DirectConnection);
        hub->setGeometry(0, 0, 800, 480);
        hub->show();
        // Once the file has appeared, a frame must have been counted already, and the file must
        // have been absent when the first one finished. Together these prove the order: frame
        // first, copy after.
        QTRY_VERIFY(QFileInfo::exists(sound));
        QVERIFY(frames > 0);
        QVERIFY(!copiedAtFirstFrame);
        QFile copy(sound);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QFile original(QStringLiteral(":/resources/warning3.wav"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), original.readAll());
    }

    // The simulated IO board's and pan-tag readers' windows are the hub's: none outlives it.
    void simulatorWindowsCloseWithTheHub()
    {
        // Counting relative to the start keeps windows that don't belong to this hub out of the
        // result. Hidden top-level widgets count too, so nothing has to be shown.
        const auto windowCount = [] { return QApplication::topLevelWidgets().size(); };
        const int before = windowCount();
        {
            auto hub = makeHub(17);
            // Without NFC the expected three windows would not hold, so this is checked first.
            QVERIFY(hub->get_nfcEnabled());
            // The hub's own window, the IO board's and the readers'.
            QCOMPARE(windowCount(), before + 3);
        }
        QCOMPARE(windowCount(), before);
    }

    void screensReadTheEnumerations()
    {
        // The modules must be registered before the component is compiled, or its imports would
        // fail.
        registerMainQmlEnumHolders();
        auto hub = makeHub(32);
        QQmlEngine* engine = hub->qmlView()->engine();
        QQmlComponent component(engine);
        component.setData("import QtQuick 2.15\n"
                          "import CabinetManagerDefs 1.0\n"
                          "import JexDefs 1.0\n"
                          "import CanbusDefs 1.0\n"
                          "import TrayBarSc 1.0\n"
                          "import VirtualKB 1.0\n"
                          "QtObject {\n"
                          "  property int uiId: CabmgrDefs.UIID_5x4HOX_MIRROR\n"
                          "  property int handling: JexDefs.JEX_ZONE_TEMP_HANDLING_INDIVIDUAL\n"
                          "  property int source: JexDefs.ZQ_IMPORT_SOURCE_LOCAL\n"
                          "  property int trayState: TrayBarSc.TRAY_STATE_WARNING\n"
                          "  property int single: CanbusDefs.JEXMSGSINGLE_NTP_CHANGED\n"
                          "}\n",
                          QUrl("qrc:/enums.qml"));
        // create() returns null when the text doesn't compile, for instance on an unknown import,
        // and errorString() then tells why. The object is declared last, so it is deleted before
        // the component and the hub that owns the engine.
        QScopedPointer<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        // The expected values are plain numbers, so renumbering an enumeration fails here even if
        // C++ and QML still agree.
        QCOMPARE(object->property("uiId").toInt(), 40);
        QCOMPARE(object->property("handling").toInt(), 1);
        QCOMPARE(object->property("source").toInt(), 1);
        QCOMPARE(object->property("trayState").toInt(), 7);
        QCOMPARE(object->property("single").toInt(), 37);
    }

    void pluggedInMinutesFromFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("minutes");
        QTest::newRow("number") << QByteArray("1234") << 1234;
        QTest::newRow("not a number") << QByteArray("abc") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
    }

    void pluggedInMinutesFromFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, minutes);
        QVERIFY(m_tree.write("/root/pluggedInMinutes.txt", content));
        // Each temporary hub is gone before the next statement, so the two never run together.
        // With "1234" in the file the primary reports 1234 and the secondary 0.
        QCOMPARE(makeHub(32)->get_pluggedInMinutes(), minutes);
        // Only the primary counts.
        QCOMPARE(makeHub(2)->get_pluggedInMinutes(), 0);
        QFile::remove(m_tree.filePath("/root/pluggedInMinutes.txt"));
    }

    void oldBackupsAreRemovedAtStart()
    {
        QVERIFY(m_tree.write("/root/productsList.txt_1", "old"));
        QVERIFY(m_tree.write("/root/config.txt_12", "old"));
        QVERIFY(m_tree.write("/root/productsList.txt", "keep"));
        QVERIFY(m_tree.write("/root/productsList.txt.backup", "keep"));
        // The hub lives for this one statement and no event loop runs, so the removal must happen
        // during construction or destruction.
        makeHub(32);
        const QStringList left = QDir(m_tree.filePath("/root")).entryList(QDir::Files);
        // An underscore and a number after the name mark an old backup, with one digit or two; the
        // plain name and the .backup suffix must survive.
        QVERIFY(!left.contains("productsList.txt_1"));
        QVERIFY(!left.contains("config.txt_12"));
        QVERIFY(left.contains("productsList.txt"));
        QVERIFY(left.contains("productsList.txt.backup"));
    }

    void filesAndUpdatesForTheOtherController()
    {
        QVERIFY(m_tree.write("/root/morningDayPart.txt", "1,2,3"));
        auto hub = makeHub(1);
        auto* can = hub->findChild<CanbusManager*>("cbm");
        // The hub may have queued requests of its own while starting. Only what comes after this
        // position belongs to the calls below.
        const int before = can->pendingRequests().size();

        // Four calls give two requests: the day-part file and the reload. The missing file and the
        // unknown kind 99 send nothing.
        hub->sendFileViaCanbus(13);
        hub->sendFileViaCanbus("/root/missing.txt", 11);
        hub->sendFileViaCanbus(99);
        hub->sendZqUpdate();
        const QList<CanSendRequest*> sent = can->pendingRequests().mid(before);
        QCOMPARE(sent.size(), 2);

        QByteArray path("/root/morningDayPart.txt");
        // The file's path fills a fixed field of 64 bytes: 24 characters and 40 zero bytes, with
        // the content directly behind it.
        path.append(QByteArray(64 - path.size(), '\0'));
        QVERIFY(sent.at(0)->get_multi());
        QCOMPARE(sent.at(0)->get_multiId(), 13);
        QCOMPARE(sent.at(0)->get_frameId(), 1);
        QCOMPARE(sent.at(0)->get_data(), path + "1,2,3");

        // The reload names the one file that went, breakfast (kind 13: bit 2 beside the
        // named bit 7), with the CRC-32 of its bytes' CRC-32.
        const Crc32 crc;
        // The file's CRC-32 is laid out as four big-endian bytes, and the CRC-32 of those four
        // bytes is what the reload carries in bytes 2 to 5. Bytes 6 and 7 stay zero.
        QByteArray fileCrc(4, '\0');
        qToBigEndian(crc.calculateFromByteArray("1,2,3"), fileCrc.data());
        QByteArray reload(8, '\0');
        reload[0] = char(11);
        reload[1] = char(0x84);
        qToBigEndian(crc.calculateFromByteArray(fileCrc), reload.data() + 2);
        QVERIFY(!sent.at(1)->get_multi());
        QCOMPARE(sent.at(1)->get_data().toHex(), reload.toHex());
        QFile::remove(m_tree.filePath("/root/morningDayPart.txt"));
    }

    void binsOnThisController_data()
    {
        QTest::addColumn<int>("uiId");
        // First and last bin, both included.
        QTest::addColumn<QList<int>>("onThisUi");
        QTest::newRow("primary of 5x4") << 1 << QList<int>{ 0, 9 };
        QTest::newRow("secondary of 5x4") << 2 << QList<int>{ 10, 19 };
        QTest::newRow("5x4 with four trays a zone") << 36 << QList<int>{ 0, 19 };
        QTest::newRow("single 5x2") << 32 << QList<int>{ 0, 9 };
    }

    void binsOnThisController()
    {
        QFETCH(int, uiId);
        QFETCH(QList<int>, onThisUi);
        auto hub = makeHub(uiId);
        // An int counter covers all 256 values of a quint8; a quint8 counter would wrap from 255
        // to 0 and never end. For UI id 2, bins 10 to 19 must be accepted while 9 and 20 are
        // refused.
        for (int bin = 0; bin < 256; ++bin) {
            const bool expected = bin >= onThisUi.at(0) && bin <= onThisUi.at(1);
            QVERIFY2(hub->isBinOnThisUI(quint8(bin)) == expected, qPrintable(QString::number(bin)));
        }
        // Positions outside the cabinet read as state 0, and unknown zone or bin numbers give null
        // pointers, so callers must check those.
        QCOMPARE(hub->get_trayState(-1), 0);
        QCOMPARE(hub->get_trayState(20), 0);
        QVERIFY(!hub->getZonePtr(200));
        QVERIFY(!hub->getTrayPtr(255));
    }

    // The error log keeps the board's clock; the screens show the configured zone.
    void boardTimeShownInConfiguredZone_data()
    {
        QTest::addColumn<bool>("dst");
        QTest::addColumn<int>("zoneIndex");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("offsetSeconds");
        // The daylight hour moves the displayed clock, 14:07:09 to 15:07:09, but not the reported
        // offset, which stays that of the zone.
        QTest::newRow("UTC with daylight saving") << true << 14 << "2024-03-05 15:07:09" << 0;
        QTest::newRow("UTC+02:00") << false << 16 << "2024-03-05 16:07:09" << 7200;
        // 14:07:09 plus two hours for the zone and one for daylight saving is 17:07:09, with the
        // offset still at 7200 seconds.
        QTest::newRow("UTC+02:00 with daylight saving") << true << 16 << "2024-03-05 17:07:09"
                                                        << 7200;
        QTest::newRow("UTC-04:30") << false << 8 << "2024-03-05 09:37:09"
                                                   << -16200;
        // An index without an entry leaves the board's time unchanged.
        QTest::newRow("index outside the table") << false << 999 << "2024-03-05 14:07:09" << 0;
    }

    void boardTimeShownInConfiguredZone()
    {
        QFETCH(bool, dst);
        QFETCH(int, zoneIndex);
        QFETCH(QString, shown);
        QFETCH(int, offsetSeconds);
        auto hub = makeHub(32);
        auto* settings = hub->findChild<ConfigurationManager*>();
        QVERIFY(settings);
        // The settings change on a hub that is already built, so the conversion must read them at
        // each call and not keep the values from its start.
        settings->set_dstEnabled(dst);
        settings->set_timeZoneIndex(zoneIndex);
        const QDateTime board(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC);
        const QDateTime local = hub->adjustToLocalDateTime(board);
        QCOMPARE(local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), shown);
        QCOMPARE(local.offsetFromUtc(), offsetSeconds);
    }
};

QTEST_MAIN(tst_Hub)
#include "tst_hub.moc"
