// The settings screens of the real program in a real window on a virtual X display,
// touched with real mouse events: the portrait 5x2 cabinet (UI id 32) in simulation.
//
// Where to touch is not worked out by hand: a twin of the program's screen runs in this
// test (the same hub class, the same files, the same screens) and every touch goes to
// both, so the twin is always on the screen the program shows, and its items give the
// points. What the program did is read from outside: its files, and its cloud events on
// its private system bus.
#include "../cloudrun/programrun.h"
#include "cabinetmanager.h"
#include "common/boardtree.h"
#include "common/tiedprocess.h"
#include "menu/menufilegenerator.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSettings>
#include <QTest>

namespace {

const char* const kManagerCode = "3141";
const char* const kWrongCode = "2718";
const char* const kServiceCode = "5550";
const char* const kCustomerCode = "7770";
const char* const kProducts =
    "p,0,,0,0,185,175,None,Normal,1,0\n"
    "p,1,Fries,420,120,80,75,Vented,Normal,1,0\n"
    "p,2,Nuggets,1200,300,80,75,Vented,Normal,1,30\n";
// The top zone is empty: any product fits there.
const char* const kDayPart = "0,0,2,2,1,1,2,2,1,1\n";
const char* const kIdentity = "serialNumber=2417000123\nmodelNumber=HC-5420\n"
                              "uuidNumber=5b0f3c2e-8d41-4a57-9c6e-2f1d7a9e4b30\n";

// The board files both the program and its twin start from.
QMap<QString, QByteArray> startFiles()
{
    return { { "/root/productsList.txt", kProducts },
             { "/root/morningDayPart.txt", kDayPart },
             { "/root/eveningDayPart.txt", kDayPart },
             { "/root/serialModelNums.txt", kIdentity },
             { "/root/config.txt", QByteArray("passwdL1=") + kManagerCode + "\npasswdL2="
                                       + kServiceCode + "\npasswdKwoAccess=" + kCustomerCode + "\n" } };
}

} // namespace

// An X server of its own, and xdotool to touch its windows.
class VirtualDisplay
{
public:
    // The first display number without a server, from 70 up.
    bool start()
    {
        for (int number = 70; number < 170; ++number) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            name = QStringLiteral(":%1").arg(number);
            m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_server.setStandardOutputFile(QProcess::nullDevice());
            m_server.start(QStringLiteral("Xvfb"), { name, "-screen", "0", "1024x768x24",
                                                     "-nolisten", "tcp" });
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            if (m_server.waitForStarted()
                && QTest::qWaitFor([&] { return QFile::exists(socket)
                                                || m_server.state() == QProcess::NotRunning; },
                                   10000)
                && m_server.state() == QProcess::Running)
                return true;
        }
        return false;
    }

    void stop()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }

    QString xdotool(const QStringList& arguments)
    {
        return QString::fromLatin1(run(QStringLiteral("xdotool"), arguments, 10000));
    }

    // A window as the server has it.
    QImage windowImage(const QString& window)
    {
        return QImage::fromData(run(QStringLiteral("sh"),
                                    { "-c", "xwd -silent -id \"$1\" | xwdtopnm 2>/dev/null",
                                      "sh", window },
                                    30000),
                                "PPM");
    }

    QString name;

private:
    // What a client of this display prints.
    QByteArray run(const QString& program, const QStringList& arguments, int ms)
    {
        TiedProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name);
        client.setProcessEnvironment(env);
        client.start(program, arguments);
        client.waitForFinished(ms);
        return client.readAllStandardOutput();
    }

    TiedProcess m_server;
};

class tst_SettingsRun : public QObject
{
    Q_OBJECT

private:
    VirtualDisplay m_display;
    ProgramRun m_run{ QStringLiteral("settings") };
    BoardTree m_twinTree;
    std::unique_ptr<CabinetManager> m_twin;
    QString m_window;

    QString findWindow();
    // The visible item named by a path of object names ("preferencesPage/useFirstBox").
    QQuickItem* item(const QString& path) const;
    // A touch on the middle of an item, for the program and its twin.
    bool tap(const QString& path);
    bool programShows(const QImage& twinArea, const QRect& area);
    bool typeCode(const QString& code);
    // Letters typed on the on-screen keyboard, then its return key.
    bool typeText(const QString& text);
    QList<QJsonObject> passcodeEntries(const QString& screen) const;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void preferencesChangeReachesTheSettingsFile();
    void lockedPageOpensWithTheManagerCodeOnly();
    void cookbookAddsAProductToBreakfast();
    void menuFileOnTheStickImports();
};

QString tst_SettingsRun::findWindow()
{
    const QStringList windows =
        m_display.xdotool({ "search", "--onlyvisible", "--pid", QString::number(m_run.pid()) })
            .split('\n', Qt::SkipEmptyParts);
    for (const QString& window : windows) {
        const QString geometry = m_display.xdotool({ "getwindowgeometry", "--shell", window });
        if (geometry.contains("WIDTH=800\n") && geometry.contains("HEIGHT=480\n"))
            return window;
    }
    return QString();
}

// The share of pixels of two images of one size that differ by more than a shade.
static double differingShare(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = qAbs(qRed(lineA[x]) - qRed(lineB[x]))
                + qAbs(qGreen(lineA[x]) - qGreen(lineB[x]))
                + qAbs(qBlue(lineA[x]) - qBlue(lineB[x]));
            if (d > 48)
                ++differing;
        }
    }
    const int all = a.width() * a.height();
    return all > 0 ? double(differing) / all : 0.0;
}

// The first visible item of that name under `scope`, in the visual tree (items made by a
// repeater have no object parent to search).
static QQuickItem* visibleItem(QQuickItem* scope, const QString& name)
{
    for (QQuickItem* child : scope->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            return child;
        if (QQuickItem* found = visibleItem(child, name))
            return found;
    }
    return nullptr;
}

QQuickItem* tst_SettingsRun::item(const QString& path) const
{
    QQuickItem* scope = m_twin->qmlView()->rootObject();
    for (const QString& name : path.split('/')) {
        scope = visibleItem(scope, name);
        if (!scope)
            return nullptr;
    }
    return scope;
}

bool tst_SettingsRun::tap(const QString& path)
{
    QQuickItem* target = item(path);
    if (!target) {
        qWarning() << path << "is not on the screen";
        return false;
    }
    // Making the frame also places what just became visible.
    const QImage frame = m_twin->qmlView()->grabFramebuffer();
    const QRect area = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()))
                           .toAlignedRect()
                           .intersected(frame.rect());
    if (!programShows(frame.copy(area), area)) {
        qWarning() << path << "is not on the program's screen";
        return false;
    }
    const QPoint point = area.center();
    QTest::mouseClick(m_twin->qmlView(), Qt::LeftButton, {}, point);
    // A key of the on-screen keyboards posts what it types to the view: the twin takes it
    // now, as the program's own event loop does, not whenever this test next lets events
    // run (a code typed in full on the program would reach the twin short of its last
    // digits, and the two screens part).
    QCoreApplication::sendPostedEvents();
    m_display.xdotool({ "mousemove", "--window", m_window, QString::number(point.x()),
                        QString::number(point.y()), "click", "1" });
    // A call answered by the program's event loop: the click is handled by then.
    m_run.property(QStringLiteral("configManager"), QStringLiteral("productsEditEnabled"));
    return true;
}

// Whether the program draws `area` as its twin does (`twinArea`): a finger on the program's glass
// touches what it sees, so a touch waits until the program shows the item it is for.
// Text may be drawn a shade apart by the two window systems.
bool tst_SettingsRun::programShows(const QImage& twinArea, const QRect& area)
{
    const QImage twin = twinArea.convertToFormat(QImage::Format_RGB32);
    return QTest::qWaitFor([&] {
        const QImage shown =
            m_display.windowImage(m_window).copy(area).convertToFormat(QImage::Format_RGB32);
        return shown.size() == twin.size() && differingShare(shown, twin) <= 0.02;
    }, 30000);
}

bool tst_SettingsRun::typeCode(const QString& code)
{
    for (const QChar digit : code) {
        if (!tap(QStringLiteral("numericInputPanel/digitKey") + digit))
            return false;
    }
    return tap(QStringLiteral("numericInputPanel/acceptButton"));
}

// The visible key of the keyboard that types `character`, in either case (the keyboard
// starts a name with a capital).
static QQuickItem* keyTyping(QQuickItem* scope, const QString& character)
{
    for (QQuickItem* child : scope->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName().startsWith(QLatin1String("charKey"))
            && child->property("keycode").toString().compare(character, Qt::CaseInsensitive) == 0)
            return child;
        if (QQuickItem* found = keyTyping(child, character))
            return found;
    }
    return nullptr;
}

bool tst_SettingsRun::typeText(const QString& text)
{
    QQuickItem* keyboard = item(QStringLiteral("alphakb"));
    if (!keyboard) {
        qWarning() << "no keyboard on the screen";
        return false;
    }
    for (const QChar c : text) {
        QQuickItem* key = keyTyping(keyboard, QString(c));
        if (!key) {
            qWarning() << "no key for" << c;
            return false;
        }
        key->setObjectName(QStringLiteral("typing"));
        const bool tapped = tap(QStringLiteral("alphakb/typing"));
        key->setObjectName(QStringLiteral("charKey"));
        if (!tapped)
            return false;
    }
    return tap(QStringLiteral("alphakb/returnKey"));
}

QList<QJsonObject> tst_SettingsRun::passcodeEntries(const QString& screen) const
{
    QList<QJsonObject> found;
    for (const QJsonObject& event : m_run.events(QStringLiteral("passcodeEntered"))) {
        if (event.value("screen").toString() == screen)
            found << event;
    }
    return found;
}

void tst_SettingsRun::initTestCase()
{
    const QString missing = ProgramRun::missingTool({ "Xvfb", "xdotool" });
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing + QStringLiteral(" is not installed")));
    QVERIFY(m_display.start());

    // The twin: the same screen in this process, in a board tree of its own.
    QVERIFY(m_twinTree.prepareForHub() && m_twinTree.addNoOpSync());
    const QMap<QString, QByteArray> files = startFiles();
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QVERIFY(m_twinTree.write(it.key(), it.value()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       m_twinTree.filePath("/settings"));
    QVERIFY(QDir::setCurrent(m_twinTree.filePath("/root")));
    m_twin.reset(new CabinetManager(7, 32, QStringList{ "jex", "-simulation" }));
    // The program's window is 800 x 480, its screen the whole of it.
    m_twin->resize(800, 480);
    m_twin->show();
    QTRY_COMPARE(m_twin->qmlView()->size(), QSize(800, 480));

    m_run.uiId = 32;
    m_run.files = files;
    m_run.environment.insert("DISPLAY", m_display.name);
    m_run.environment.insert("QT_QPA_PLATFORM", "xcb");
    const QString failed = m_run.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QTRY_VERIFY_WITH_TIMEOUT(!(m_window = findWindow()).isEmpty(), 30000);
    // The start-up box covers the screen until the controllers are in step.
    QTRY_COMPARE_WITH_TIMEOUT(m_run.property("syncMgr", "syncStatus").toString(), QString(),
                              30000);
    QObject* twinSync = m_twin->findChild<QObject*>(QStringLiteral("syncMgr"));
    QVERIFY(twinSync);
    QTRY_COMPARE_WITH_TIMEOUT(twinSync->property("syncStatus").toString(), QString(), 30000);
}

void tst_SettingsRun::cleanupTestCase()
{
    m_run.stop();
    m_twin.reset();
    m_display.stop();
}

// From the home screen to the settings pager, which opens on Preferences; a changed
// setting accepted there is in config.txt.
void tst_SettingsRun::preferencesChangeReachesTheSettingsFile()
{
    QVERIFY(tap("homeButton"));
    QVERIFY(tap("settingsField"));
    QVERIFY(item("preferencesPage/useFirstBox"));
    QVERIFY(tap("preferencesPage/useFirstBox"));
    QVERIFY(tap("preferencesPage/acceptCancel/acceptButton"));
    QTRY_VERIFY_WITH_TIMEOUT(
        m_run.readBoardFile("/root/config.txt").contains("useFirstEnabled=0"), 5000);
}

// Date & Time is locked at level 1: a wrong code is refused and keeps it locked, the
// manager's code opens it. Both entries are reported to the cloud, without the code.
void tst_SettingsRun::lockedPageOpensWithTheManagerCodeOnly()
{
    QVERIFY(tap("pageDotsArea"));
    QVERIFY(tap("chooserButton1"));
    QVERIFY(item("dateTimePage"));
    QCOMPARE(item("dateTimePage")->property("itemLocked").toBool(), true);

    QVERIFY(tap("pageLock"));
    QVERIFY(typeCode(kWrongCode));
    QTRY_COMPARE(passcodeEntries("DateTimePanel").size(), 1);
    QCOMPARE(passcodeEntries("DateTimePanel").first().value("authenticated").toBool(), false);
    QVERIFY(item("dateTimePage")->property("itemLocked").toBool());

    QVERIFY(typeCode(kManagerCode));
    QTRY_COMPARE(passcodeEntries("DateTimePanel").size(), 2);
    const QJsonObject accepted = passcodeEntries("DateTimePanel").last();
    QCOMPARE(accepted.value("authenticated").toBool(), true);
    QCOMPARE(accepted.value("userType").toInt(), 1);
    QVERIFY(!item("dateTimePage")->property("itemLocked").toBool());
    for (const QString& text : qAsConst(m_run.texts))
        QVERIFY(!text.contains(kWrongCode));
    QVERIFY(!m_run.log.contains(kManagerCode) && !m_run.log.contains(kWrongCode));
}

// Back home, the updates pager (locked at level 1) lists the stick's menu file; once
// unlocked, the file is imported: its products replace the catalogue and the result is
// shown.
void tst_SettingsRun::menuFileOnTheStickImports()
{
    // The stick goes in now: one there at start would be imported by itself.
    // In US English: the import applies the menu's language.
    MenuFileLayout layout = goodMenuLayout();
    layout.language = 0;
    const QByteArray menu = buildMenuFile(layout);
    QVERIFY(m_twinTree.write("/media/usbstorage/Spring.jex", menu));
    QDir().mkpath(m_run.boardPath("/media/usbstorage"));
    QFile stick(m_run.boardPath("/media/usbstorage/Spring.jex"));
    QVERIFY(stick.open(QIODevice::WriteOnly) && stick.write(menu) == menu.size());
    stick.close();

    if (!item("usbField"))
        QVERIFY(tap("homeButton"));
    QVERIFY(tap("usbField"));
    QVERIFY(item("zqUsbUpdateItem"));
    QVERIFY(tap("pageLock"));
    QVERIFY(typeCode(kManagerCode));
    QTRY_COMPARE(passcodeEntries("BrisoltUpdatePanel").size(), 1);
    QCOMPARE(passcodeEntries("BrisoltUpdatePanel").first().value("authenticated").toBool(), true);

    QVERIFY(tap("zqRefreshButton"));
    QVERIFY(tap("zqFileRow0"));
    QCOMPARE(item("zqUsbUpdateItem")->property("selectedName").toString(),
             QStringLiteral("Spring.jex"));
    QVERIFY(tap("zqAcceptButton"));
    QTRY_VERIFY_WITH_TIMEOUT(m_run.readBoardFile("/root/productsList.txt").contains("Patty"), 10000);
    QVERIFY(!m_run.readBoardFile("/root/productsList.txt").contains("Fries"));
    // The program's screen shows what its twin shows.
    QTRY_VERIFY(item("menuUpdateDialog"));
    QCOMPARE(item("menuUpdateDialog")->property("theText").toString(),
             QStringLiteral("Brisolt file imported: Spring.jex"));
}

// Products editing is switched on at each start by the customer's code on the Utilities
// page; then the cookbook, unlocked with the service code, adds a product, the breakfast
// layout puts it on a bin, and after "Save" both are in the program's files.
void tst_SettingsRun::cookbookAddsAProductToBreakfast()
{
    QVERIFY(tap("pageDotsArea"));
    QVERIFY(tap("chooserButton9"));
    QVERIFY(item("utilitiesPage"));
    QVERIFY(tap("pageLock"));
    QVERIFY(typeCode(kCustomerCode));
    QVERIFY(tap("utilitiesPage/productsEditingBox"));
    QVERIFY(tap("utilitiesPage/acceptCancel/acceptButton"));
    QTRY_VERIFY(m_run.property("configManager", "productsEditEnabled").toBool());
    QVERIFY(tap("serviceDock/returnButton"));

    QVERIFY(tap("cookbookField"));
    QVERIFY(tap("productsLockArea"));
    QVERIFY(typeCode(kServiceCode));
    QVERIFY(tap("addButton"));
    QVERIFY(tap("productEditor/nameField/fieldInput"));
    QVERIFY(typeText("wings"));
    QVERIFY(tap("productEditor/editorAccept"));
    QTRY_VERIFY(!item("productEditor"));

    QVERIFY(tap("dayPartsTabButton"));
    QQuickItem* page = item("dayPartPage1");
    QVERIFY(page);
    QCOMPARE(page->property("dayPartIndex").toInt(), 0);
    QVERIFY(tap("dayPartPage1/tray0_0"));
    QTRY_VERIFY(item("dayPartAssignItem"));
    QVERIFY(tap("dayPartAssignItem/chooserList/productRow2"));
    QVERIFY(tap("dayPartAssignItem/chooserAcceptCancel/acceptButton"));
    QTRY_VERIFY(!item("dayPartAssignItem"));

    QVERIFY(tap("cookbookStrip/returnButton"));
    QVERIFY(tap("acceptCancelDialog/acceptButton"));
    QTRY_VERIFY_WITH_TIMEOUT(
        m_run.readBoardFile("/root/productsList.txt").toLower().contains("\np,3,wings,"), 10000);
    QTRY_VERIFY(m_run.readBoardFile("/root/morningDayPart.txt").startsWith("3,"));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tst_SettingsRun test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingsrun.moc"
