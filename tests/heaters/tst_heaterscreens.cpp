// The zone diagnostics page and the RFID accessory test screen, loaded from the resource
// bundle offscreen with stand-ins for the hub, the menu, the translator and the keys,
// and the real IO-board manager behind them: they load without a QML warning, and a
// tap does what the page promises.
#include "bininfo.h"
#include "cabinetconfiguration.h"
#include "common/showframe.h"
#include "masteriomanager.h"
#include "qmodbuspollinfo.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The hub's properties and slots the screens use, for one cabinet kind.
class FakeHub : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool activelyHolding MEMBER activelyHolding NOTIFY activelyHoldingChanged)
    Q_PROPERTY(bool hasFan MEMBER hasFan CONSTANT)
    Q_PROPERTY(int tempHandling MEMBER tempHandling CONSTANT)
    Q_PROPERTY(int tempLayout MEMBER tempLayout CONSTANT)
    Q_PROPERTY(bool mirrorDisplay MEMBER mirrorDisplay CONSTANT)
    Q_PROPERTY(bool perBinTemps MEMBER perBinTemps CONSTANT)
    Q_PROPERTY(bool singleColumnUnit MEMBER singleColumnUnit CONSTANT)
    Q_PROPERTY(int zonesPerRow MEMBER zonesPerRow CONSTANT)
    Q_PROPERTY(int orientationId MEMBER orientationId CONSTANT)
    Q_PROPERTY(bool orientationPortrait MEMBER orientationPortrait CONSTANT)
    Q_PROPERTY(bool iAmMaster MEMBER iAmMaster CONSTANT)

public:
    // The values are copied, so the QML side sees them as constants. Screen builds the hub from
    // its own config, which must therefore be constructed first.
    explicit FakeHub(const CabinetConfiguration& c)
        : hasFan(c.hasFan)
        , tempHandling(c.tempHandling)
        , tempLayout(c.tempLayout)
        , mirrorDisplay(c.mirrorDisplay)
        , perBinTemps(c.perBinTemps)
        , singleColumnUnit(c.singleColumnUnit)
        , zonesPerRow(c.zonesPerRow)
        , orientationId(c.orientationId)
        , orientationPortrait(c.orientationPortrait)
        , iAmMaster(c.iAmMaster)
    {
    }

    // The member changes before the signal goes out, so a handler that reads activelyHolding back
    // sees the new value. Connected handlers in the same thread have run when this returns, and
    // tests can check their effects on the next line.
    void setActivelyHolding(bool value)
    {
        activelyHolding = value;
        emit activelyHoldingChanged(value);
    }

    // Assigning this from C++ does not emit the notify signal. Use setActivelyHolding() when the
    // page is to react to the change.
    bool activelyHolding = false;
    bool hasFan;
    int tempHandling;
    int tempLayout;
    bool mirrorDisplay;
    bool perBinTemps;
    bool singleColumnUnit;
    int zonesPerRow;
    int orientationId;
    bool orientationPortrait;
    bool iAmMaster;
    // Counts the requests to restore the trays' hold temperatures; cancelling a test must make
    // exactly one.
    int reStateCalls = 0;

public slots:
    bool nothingBeingHeld() const { return !activelyHolding; }
    void reStateTraysHoldTemps() { ++reStateCalls; }

signals:
    void activelyHoldingChanged(bool value);
    void noUserInteraction();
};

class FakeMenu : public QObject
{
    Q_OBJECT
public slots:
    // The name holds a literal %1, which a later arg() substitution in the page would replace. The
    // tag test expects it back unchanged. Ids other than 7 get a null string.
    QVariant getProductName(int id) { return id == 7 ? QStringLiteral("Crispy 50%1") : QString(); }
};

class FakeTranslator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString emptyStr READ emptyStr CONSTANT)
public:
    QString emptyStr() const { return QString(); }
};

class FakeKeys : public QObject
{
    Q_OBJECT
public:
    // Of the three taps in serviceTestAndCancel only two may count here: the one on the locked
    // page asks for the code instead.
    int presses = 0;
public slots:
    void aKeyWasPressed() { ++presses; }
};

// Every warning while a screen lives: the engine's and those of the message handler
// (console.warn, binding errors printed by Qt Quick).
QStringList* g_warnings = nullptr;
// Set once in initTestCase, before the first Screen exists; collectWarnings calls it without a
// null check.
QtMessageHandler g_previousHandler = nullptr;

// Installed for the whole run, but it records only while g_warnings points at the list of a living
// Screen. Debug and info messages are left out, so a console.log in a page does not fail a test.
void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_warnings && type != QtDebugMsg && type != QtInfoMsg)
        g_warnings->append(text);
    // Each message is passed on, recorded or not, so it still reaches the test log and a fatal one
    // keeps its usual effect.
    g_previousHandler(type, context, text);
}

// A screen of one cabinet kind in a widget of its own.
struct Screen {
    CabinetConfiguration config;
    // Both lists stay empty: the bins these tests use come from the manager itself. It is given
    // their addresses, so they are declared before it and outlive it.
    QList<ZoneManager*> zones;
    QList<TrayBarSc*> trays;
    std::unique_ptr<MasterIoManager> io;
    FakeHub hub;
    FakeMenu menu;
    FakeTranslator translator;
    FakeKeys keys;
    QQuickWidget widget;
    QStringList warnings;
    // Taken before the constructor body redirects g_warnings. A second Screen created while a
    // first one lives, as in lockedPageAsksForTheCode, can so hand collection back to the first
    // when it ends.
    QStringList* outerWarnings = g_warnings;

    Screen(int uiId, const char* source)
        : config(CabinetConfiguration::forUiId(uiId))
        , hub(config)
    {
        // There is no Modbus master and no CAN manager behind this one. Set points still reach the
        // bins and the poll infos' values, but no board answers.
        io = std::make_unique<MasterIoManager>(nullptr, nullptr, nullptr, uiId, &zones, &trays,
                                               config.tempHandling, nullptr);
        io->setCabinetConfig(config);
        // Redirected before the source is set, so that warnings raised during loading are caught
        // too.
        g_warnings = &warnings;
        // The engine also prints its warnings through the message handler by default, so one
        // warning may be listed twice. That does no harm, as the tests only ask whether the list
        // is empty.
        QObject::connect(widget.engine(), &QQmlEngine::warnings, &widget,
                         [this](const QList<QQmlError>& errors) {
                             for (const QQmlError& e : errors)
                                 warnings << e.toString();
                         });
        // The names must be in the context before setSource(), because bindings are evaluated
        // while the page is created and an unknown name would give a ReferenceError.
        QQmlContext* context = widget.rootContext();
        context->setContextProperty(QStringLiteral("cabinetManager"), &hub);
        context->setContextProperty(QStringLiteral("masterIOmanager"), io.get());
        context->setContextProperty(QStringLiteral("menuManager"), &menu);
        context->setContextProperty(QStringLiteral("tro"), &translator);
        context->setContextProperty(QStringLiteral("vki"), &keys);
        // The widget takes the root item's size, so nothing is scaled and scene coordinates can
        // serve as widget coordinates in tap().
        widget.setResizeMode(QQuickWidget::SizeViewToRootObject);
        widget.setSource(QUrl(QString::fromLatin1(source)));
        // A page that fails to load leaves root() null; its errors join the same list.
        for (const QQmlError& e : widget.errors())
            warnings << e.toString();
        widget.show();
    }
    // The root item is deleted while the context objects live and g_warnings still points here, so
    // warnings from tearing down the page land in this screen's list. After a failed load the
    // pointer is null and the delete does nothing.
    ~Screen()
    {
        delete widget.rootObject();
        g_warnings = outerWarnings;
    }

    QQuickItem* root() const { return widget.rootObject(); }

    // The visual tree below `item` (delegates of a repeater are no QObject children).
    static QList<QQuickItem*> below(QQuickItem* item)
    {
        // Depth first, each child directly before its own descendants, without the start item: for
        // children B (with child C) and D the result is B, C, D. The searches that return the
        // first match depend on this order.
        QList<QQuickItem*> all;
        for (QQuickItem* child : item->childItems())
            all << child << below(child);
        return all;
    }

    // A prefix is compared because the engine appends a generated suffix to the class name of a
    // type written in QML, as in HeaterDiagnosticBox_QMLTYPE_12.
    QList<QQuickItem*> items(const char* typePrefix) const
    {
        QList<QQuickItem*> found;
        for (QQuickItem* item : below(root())) {
            if (QString::fromLatin1(item->metaObject()->className()).startsWith(typePrefix))
                found << item;
        }
        return found;
    }

    // Gives null when no box has the number; tap() turns that into a test failure, but text()
    // needs a real item to search.
    QQuickItem* box(int displayNumber) const
    {
        for (QQuickItem* item : items("HeaterDiagnosticBox")) {
            if (item->property("displayNumber").toInt() == displayNumber)
                return item;
        }
        return nullptr;
    }

    // The text item inside `within` whose text starts with `start`.
    QQuickItem* text(QQuickItem* within, const QString& start) const
    {
        // The type check skips controls that have a text property of their own, so the match is
        // the label actually drawn. With several matches the first in tree order wins.
        for (QQuickItem* item : below(within)) {
            const QVariant t = item->property("text");
            if (item->inherits("QQuickText") && t.toString().startsWith(start))
                return item;
        }
        return nullptr;
    }

    // A null item fails the test, but QVERIFY returns only from this helper and the calling test
    // runs on. The click goes to the item's centre by position, so an item lying on top would
    // receive it instead.
    void tap(QQuickItem* item)
    {
        QVERIFY(item);
        showFrame(&widget);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QCoreApplication::processEvents();
    }

    // Writes the property directly, in place of the code entry. Tests that depend on what the page
    // does next process events before they tap.
    void unlock() { root()->setProperty("itemLocked", false); }
};

const char* const diagnosticsPage = "qrc:/qml/settings/ZonesHeatersServiceItem.qml";
const char* const rfidScreen = "qrc:/qml/settings/NfcAccsTestPanel.qml";

// The main screen's numeric entry panel as the page sees it.
const char* const inputPanelQml = R"(
import QtQuick 2.15
Item {
    signal accepted()
    signal cancelled()
    property string input_text
    property var edited_item: null
    property bool inputTime_validation: true
    property bool edit_started: true
    property bool signEnabled: true
    property bool passwordInput: true
    visible: false
}
)";

} // namespace

// The tests share the message handler and the rendering backend set up in initTestCase. Page, hub
// and manager are built anew by each test, so no set point or lock state carries over.
class tst_HeaterScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void diagnosticsPageLoads_data();
    void diagnosticsPageLoads();
    void valueTexts();
    void serviceTestAndCancel();
    void serviceTestRefusedWhileHolding();
    void holdingStartCancelsTheTest();
    void lockedPageAsksForTheCode();
    void typedSetpoint_data();
    void typedSetpoint();
    void typedFanSpeed();
    void rfidScreenLoads();
    void rfidScreenShowsTheTag();
};

void tst_HeaterScreens::initTestCase()
{
    // Qt Quick picks its backend when the first scene is set up, so this must come before any
    // Screen. The software renderer needs no graphics hardware.
    qputenv("QT_QUICK_BACKEND", "software");
    g_previousHandler = qInstallMessageHandler(collectWarnings);
}

// The expected number is one box per zone, not per bin: 20 bins make 10 boxes with two trays a
// zone, but 5 with four trays a zone. An id without a cabinet kind must still give a working page.
void tst_HeaterScreens::diagnosticsPageLoads_data()
{
    QTest::addColumn<int>("uiId");
    QTest::addColumn<int>("boxes");
    QTest::newRow("5x4 primary") << 1 << 10;
    QTest::newRow("2x4 mirror") << 10 << 4;
    QTest::newRow("2x2 portrait") << 17 << 2;
    QTest::newRow("3x2 with fans") << 20 << 3;
    QTest::newRow("5x2") << 32 << 5;
    QTest::newRow("four trays a zone") << 36 << 5;
    QTest::newRow("unknown id") << 3 << 4;
}

void tst_HeaterScreens::diagnosticsPageLoads()
{
    QFETCH(int, uiId);
    QFETCH(int, boxes);
    Screen s(uiId, diagnosticsPage);
    QVERIFY(s.root());
    QCOMPARE(s.root()->objectName(), QStringLiteral("heaterServicePanel"));
    QCOMPARE(s.root()->property("itemName").toString(), QStringLiteral("ZoneDiagnosticsPanel"));
    // The level of -1 goes with the pages that never ask for the code; lockedPageAsksForTheCode
    // checks that on the mirror display.
    QCOMPARE(s.root()->property("lockLevel").toInt(), s.config.iAmMaster ? 2 : -1);
    QCOMPARE(s.items("HeaterDiagnosticBox").size(), boxes);
    // Unlocking re-evaluates the bindings that depend on the lock, so their warnings are part of
    // the check that follows.
    s.unlock();
    QCoreApplication::processEvents();
    QVERIFY2(s.warnings.isEmpty(), qPrintable(s.warnings.join('\n')));
}

void tst_HeaterScreens::valueTexts()
{
    Screen s(32, diagnosticsPage); // per bin, left and right
    // Box 5 shows bins 0 and 1.
    s.io->binInfo(0)->set_targetTemp(0);
    // 3275 is the lowest reading the manager describes as an open thermocouple, and 0 is a shorted
    // one. The page shows them as +++ and --- instead of a temperature.
    s.io->binInfo(0)->set_actualTemp(3275);
    s.io->binInfo(1)->set_targetTemp(175);
    s.io->binInfo(1)->set_actualTemp(169);
    QQuickItem* box = s.box(5);
    QVERIFY(box);
    QVERIFY(s.text(box, "L: OFF"));
    QVERIFY(s.text(box, "+++"));
    // The escape takes exactly four hex digits, so the F after it stays a letter.
    QVERIFY(s.text(box, QStringLiteral("R: 175\u00B0F")));
    QQuickItem* actual = s.text(box, QStringLiteral("169\u00B0F"));
    QVERIFY(actual);
    // The colour belongs to the rectangle around the text, hence the parent. The reading here is 6
    // degrees below its target of 175.
    QCOMPARE(actual->parentItem()->property("color").value<QColor>(), QColor("#7070ff"));
    // A target of 325 reads ON, as 0 reads OFF. The new texts are looked up without processing
    // events, so the bindings must follow the bin's change signals at once.
    s.io->binInfo(1)->set_targetTemp(325);
    s.io->binInfo(1)->set_actualTemp(0);
    QVERIFY(s.text(box, "R: ON"));
    QVERIFY(s.text(box, "---"));
    s.io->set_ambientTemperature(97);
    QVERIFY(s.text(s.root(), QStringLiteral("<b>Control Temp:</b> 97\u00B0F")));
    QVERIFY2(s.warnings.isEmpty(), qPrintable(s.warnings.join('\n')));
}

void tst_HeaterScreens::serviceTestAndCancel()
{
    Screen s(32, diagnosticsPage);
    QQuickItem* button = s.root()->findChild<QQuickItem*>(QStringLiteral("serviceTestButton"));
    // Locked: the tap goes to the code entry, not to the test.
    QSignalSpy pin(s.root(), SIGNAL(askForPinPad()));
    s.tap(button);
    QCOMPARE(pin.count(), 1);
    QCOMPARE(s.io->binInfo(0)->get_targetTemp(), 0);

    s.unlock();
    QCoreApplication::processEvents();
    s.tap(button);
    QVERIFY(s.root()->property("itemModified").toBool());
    // On this cabinet list entry b belongs to bin b. Only the ten bins it has are compared.
    for (int b = 0; b < 10; ++b)
        QCOMPARE(s.io->binInfo(b)->get_targetTemp(), s.config.binTestTempList.at(b));
    QVERIFY(s.text(button, "Cancel"));

    // Created after the test has started, so it counts the send caused by the cancel alone.
    QSignalSpy normal(s.io.get(), &MasterIoManager::ttSendRequestSignal);
    s.tap(button);
    QCOMPARE(normal.count(), 1);
    QCOMPARE(s.hub.reStateCalls, 1);
    QVERIFY(!s.root()->property("itemModified").toBool());
    QVERIFY(s.text(button, "Service"));
    QCOMPARE(s.keys.presses, 2);
    QVERIFY2(s.warnings.isEmpty(), qPrintable(s.warnings.join('\n')));
}

// Covers the check made at the moment of the tap: the page is unlocked and has heard nothing of
// the holding, so it has to ask the hub. The refusal must leave page and set points as they were.
void tst_HeaterScreens::serviceTestRefusedWhileHolding()
{
    Screen s(32, diagnosticsPage);
    s.unlock();
    s.hub.activelyHolding = true; // no signal: the page was unlocked before holding began
    QSignalSpy dialog(s.io.get(), &MasterIoManager::invokeSimpleDialog);
    s.tap(s.root()->findChild<QQuickItem*>(QStringLiteral("serviceTestButton")));
    QCOMPARE(dialog.count(), 1);
    QCOMPARE(dialog.at(0).at(0).toString(),
             QStringLiteral("Temperature test disabled\nwhile actively holding."));
    QVERIFY(!s.root()->property("itemModified").toBool());
    QCOMPARE(s.io->binInfo(0)->get_targetTemp(), 0);
}

void tst_HeaterScreens::holdingStartCancelsTheTest()
{
    Screen s(20, diagnosticsPage); // a cabinet with fans
    s.unlock();
    s.tap(s.root()->findChild<QQuickItem*>(QStringLiteral("serviceTestButton")));
    QVERIFY(s.root()->property("itemModified").toBool());
    QSignalSpy dialog(s.io.get(), &MasterIoManager::invokeSimpleDialog);
    QSignalSpy normal(s.io.get(), &MasterIoManager::ttSendRequestSignal);
    QSignalSpy fans(s.io->findChild<QModbusPollInfo*>(QStringLiteral("fanSpeedTargetsInfo")),
                    &QModbusPollInfo::pollReplyTimedOut);
    // This time the signal is emitted, and the page must cancel the running test by itself: normal
    // set points sent, hold temperatures restored, one message, and the page locked again.
    s.hub.setActivelyHolding(true);
    QCOMPARE(normal.count(), 1);
    QCOMPARE(s.hub.reStateCalls, 1);
    QCOMPARE(dialog.count(), 1);
    QCOMPARE(dialog.at(0).at(0).toString(), QStringLiteral("Tests cancelled. Active timers."));
    QVERIFY(s.root()->property("itemLocked").toBool());
    QVERIFY(!s.root()->property("itemModified").toBool());
    // The fan targets went too (no line here: the write ends as a time-out).
    QTRY_COMPARE(fans.count(), 1);
}

void tst_HeaterScreens::lockedPageAsksForTheCode()
{
    Screen s(32, diagnosticsPage);
    QSignalSpy pin(s.root(), SIGNAL(askForPinPad()));
    QSignalSpy dialog(s.io.get(), &MasterIoManager::invokeSimpleDialog);
    s.tap(s.box(3));
    QCOMPARE(pin.count(), 1);
    // No test is running, so the start of holding shows no message by itself. The single dialog
    // counted below comes from the tap, which no longer leads to the code entry.
    s.hub.setActivelyHolding(true);
    s.tap(s.box(3));
    QCOMPARE(pin.count(), 1);
    QCOMPARE(dialog.count(), 1);
    QCOMPARE(dialog.at(0).at(0).toString(),
             QStringLiteral("Heater test unavailable<br>while timers are active!"));

    // Elsewhere than on the primary the page never unlocks.
    Screen mirror(10, diagnosticsPage);
    QSignalSpy none(mirror.root(), SIGNAL(askForPinPad()));
    mirror.tap(mirror.box(3));
    QCOMPARE(none.count(), 0);
}

// Boxes are numbered against the zones, so the zone is the box count minus the box number. Box 4
// of 5 is zone 1: bins 2 and 3 with two trays a zone, where R is bin 3. With four trays a zone it
// has bins 4 to 7, and F sets only 4 and 5.
void tst_HeaterScreens::typedSetpoint_data()
{
    QTest::addColumn<int>("uiId");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("touched");
    QTest::addColumn<QList<int>>("changedBins");
    QTest::newRow("per bin, second value") << 32 << 4 << "R: " << QList<int> { 3 };
    QTest::newRow("both bins") << 20 << 2 << "U: " << QList<int> { 2, 3 };
    QTest::newRow("four trays a zone") << 36 << 4 << "F: " << QList<int> { 4, 5 };
}

void tst_HeaterScreens::typedSetpoint()
{
    QFETCH(int, uiId);
    QFETCH(int, box);
    QFETCH(QString, touched);
    QFETCH(QList<int>, changedBins);
    Screen s(uiId, diagnosticsPage);
    QQmlComponent component(s.widget.engine());
    component.setData(inputPanelQml, QUrl());
    // The panel has no parent, so the test owns it. Being declared after the component and the
    // screen, it is destroyed before the engine that created it.
    std::unique_ptr<QObject> panel(component.create());
    QVERIFY(panel);
    s.root()->setProperty("inputPanel", QVariant::fromValue(panel.get()));
    s.unlock();
    // One common start value makes a change to a bin that was not touched show up in the loop
    // below.
    for (int b = 0; b < 20; ++b)
        s.io->binInfo(b)->set_targetTemp(150);
    QCoreApplication::processEvents();

    s.tap(s.text(s.box(box), touched));
    QVERIFY(panel->property("visible").toBool());
    QCOMPARE(panel->property("input_text").toString(), QStringLiteral("150"));
    QCOMPARE(panel->property("edited_item").value<QObject*>()->parent(), s.root());
    QVERIFY(!panel->property("inputTime_validation").toBool());
    panel->setProperty("input_text", QStringLiteral("250"));
    // Invoking the signal by name emits it, as the panel does when the user accepts the entry.
    QMetaObject::invokeMethod(panel.get(), "accepted");
    QVERIFY(!panel->property("visible").toBool());
    for (int b = 0; b < 20; ++b)
        QCOMPARE(s.io->binInfo(b)->get_targetTemp(), changedBins.contains(b) ? 250 : 150);
    QVERIFY(s.root()->property("itemModified").toBool());
    // The values went to the set-point blocks as the page's send puts them.
    QVERIFY(s.io->findChild<QModbusPollInfo*>(QStringLiteral("tempSetpointsInfo"))
                ->values.contains(250));

    // Disconnected again: a later accept of someone else's entry changes nothing.
    panel->setProperty("edited_item", QVariant::fromValue<QObject*>(nullptr));
    // 99 differs from both 150 and 250, so a connection left over from the first entry would show
    // in the bin's target.
    panel->setProperty("input_text", QStringLiteral("99"));
    QMetaObject::invokeMethod(panel.get(), "accepted");
    QCOMPARE(s.io->binInfo(changedBins.at(0))->get_targetTemp(), 250);
    QVERIFY2(s.warnings.isEmpty(), qPrintable(s.warnings.join('\n')));
}

void tst_HeaterScreens::typedFanSpeed()
{
    Screen s(20, diagnosticsPage);
    QQmlComponent component(s.widget.engine());
    component.setData(inputPanelQml, QUrl());
    std::unique_ptr<QObject> panel(component.create());
    s.root()->setProperty("inputPanel", QVariant::fromValue(panel.get()));
    s.unlock();
    QSignalSpy dialog(s.io.get(), &MasterIoManager::invokeSimpleDialog);
    QCoreApplication::processEvents();
    // Box 2 shows bins 2 and 3.
    for (const char* typed : { "101", "60" }) {
        // The first pass types 101, which must be refused with a dialog; the second types 60,
        // which must be taken silently. One dialog and a target of 60 after both passes prove the
        // two cases.
        s.tap(s.text(s.box(2), "S:"));
        QVERIFY(!panel->property("signEnabled").toBool());
        panel->setProperty("input_text", QString::fromLatin1(typed));
        QMetaObject::invokeMethod(panel.get(), "accepted");
    }
    QCOMPARE(dialog.count(), 1);
    QCOMPARE(s.io->binInfo(2)->get_targetFanSpeed(), 60);
    QVERIFY(s.text(s.box(2), "S:60%"));
    QVERIFY2(s.warnings.isEmpty(), qPrintable(s.warnings.join('\n')));
}

void tst_HeaterScreens::rfidScreenLoads()
{
    Screen s(32, rfidScreen);
    QVERIFY(s.root());
    QVERIFY(s.text(s.root(), "RFID Accessory Testing"));
    QVERIFY2(s.warnings.isEmpty(), qPrintable(s.warnings.join('\n')));
}

void tst_HeaterScreens::rfidScreenShowsTheTag()
{
    Screen s(32, rfidScreen);
    s.io->set_nfcAccsTestEnabled(true);
    QQuickItem* box = s.root()->findChild<QQuickItem*>(QStringLiteral("valueBox"));
    QQuickItem* text = s.root()->findChild<QQuickItem*>(QStringLiteral("valueText"));
    auto showTag = [&](quint64 productCode) {
        // The product code sits above bit 40 and the low bits stand for the rest of the tag's id:
        // code 7 gives 0x70000001234. The page must drop the low part to find the product.
        s.io->setTagUid(0, productCode << 40 | 0x1234);
        // The page reads the tag when this signal comes, and its texts and colours are checked
        // directly afterwards.
        emit s.io->nfcAccsTestUpdate();
    };
    showTag(101);
    QCOMPARE(text->property("text").toString(), QStringLiteral("Universal Tag"));
    QCOMPARE(box->property("color").value<QColor>(), QColor(Qt::transparent));
    showTag(7);
    QCOMPARE(text->property("text").toString(), QStringLiteral("Crispy 50%1"));
    QCOMPARE(text->property("color").value<QColor>(), QColor("#598DA3"));
    QCOMPARE(box->property("color").value<QColor>(), QColor("#004F71"));
    showTag(15);
    QCOMPARE(box->property("color").value<QColor>(), QColor("#FFFFFF"));

    // A long time without a touch ends the test, like the Close button.
    emit s.hub.noUserInteraction();
    QVERIFY(!s.io->get_nfcAccsTestEnabled());
    QVERIFY(!s.root()->isVisible());
    QVERIFY2(s.warnings.isEmpty(), qPrintable(s.warnings.join('\n')));
}

// QQuickWidget needs a QApplication, which this macro creates when the widgets module is in use.
// The moc file is included because the classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(tst_HeaterScreens)
#include "tst_heaterscreens.moc"
