// The hub's screen services: screenshots of the active window, the return to the grid
// after a time without presses (touches included), and the language kept in step with
// the settings store.
#include "cabinetmanager.h"
#include "configurationmanager.h"
#include "jexdbusadapter.h"
#include "translator.h"
#include "common/boardtree.h"
#include "common/postedevents.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QKeyEvent>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>
#include <QTouchDevice>
#include <QTouchEvent>

#include <memory>

class tst_HubScreen : public QObject
{
    Q_OBJECT

private:
    BoardTree m_tree;
    QString m_previousDir;
    QTouchDevice* m_touchScreen = nullptr;

    static std::unique_ptr<CabinetManager> makeHub()
    {
        return std::unique_ptr<CabinetManager>(new CabinetManager(0, 32, QStringList{ "jex" }));
    }

    static bool showActive(CabinetManager* hub)
    {
        hub->setGeometry(0, 0, 800, 480);
        hub->show();
        hub->activateWindow();
        return QTest::qWaitForWindowActive(hub) && QApplication::activeWindow() == hub;
    }

    static QStringList screenshots()
    {
        return QDir(QStringLiteral("screenshots")).entryList(QDir::Files | QDir::Hidden);
    }

    // A finger put on (or lifted from) the middle of the screen. The platform hands a
    // touch to the window first, as a touch event; whether a mouse press follows depends
    // on what the screen under the finger does with it.
    void touch(CabinetManager* hub, QEvent::Type type)
    {
        QTouchEvent::TouchPoint point(0);
        point.setPos(QPointF(400, 240));
        point.setScreenPos(QPointF(400, 240));
        point.setState(type == QEvent::TouchBegin ? Qt::TouchPointPressed
                       : type == QEvent::TouchEnd ? Qt::TouchPointReleased
                                                  : Qt::TouchPointMoved);
        const Qt::TouchPointStates states(point.state());
        QTouchEvent event(type, m_touchScreen, Qt::NoModifier, states, { point });
        QCoreApplication::sendEvent(hub->windowHandle(), &event);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tree.prepareForHub());
        QVERIFY(m_tree.addNoOpSync());
        // The board's program runs in /root: screenshots land there.
        m_previousDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_tree.filePath(QStringLiteral("/root"))));
        m_touchScreen = QTest::createTouchDevice();
    }

    void cleanupTestCase()
    {
        QDir::setCurrent(m_previousDir);
    }

    void init()
    {
        QDir(QStringLiteral("screenshots")).removeRecursively();
        QFile::remove(QStringLiteral("screenshots"));
    }

    // The picture of the screen with the identity numbers embedded; the numbers are
    // taken as they stand, "%1" included.
    void screenshotOfTheActiveWindow()
    {
        auto hub = makeHub();
        auto* config = hub->findChild<ConfigurationManager*>(QStringLiteral("configManager"));
        QVERIFY(config);
        QVERIFY(showActive(hub.get()));
        config->set_serialNumber(QStringLiteral("SN-%1-07"));
        config->set_modelNumber(QStringLiteral("JX%2"));
        config->set_storeNumber(QStringLiteral("Store 42"));
        QSignalSpy taken(hub.get(), &CabinetManager::screenshotTaken);

        const QString format = QStringLiteral("yyMMdd-HHmmss");
        const QString before = QDateTime::currentDateTime().toString(format);
        QTest::ignoreMessage(QtDebugMsg, "Created screenshots directory");
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Saved screenshot screenshots/jex_"));
        hub->screenShot();
        const QString after = QDateTime::currentDateTime().toString(format);
        QCOMPARE(taken.count(), 1);

        const QStringList files = screenshots();
        QCOMPARE(files.size(), 1);
        const QRegularExpressionMatch name =
            QRegularExpression(QStringLiteral("^jex_(\\d{6}-\\d{6})\\.png$")).match(files.first());
        QVERIFY2(name.hasMatch(), qPrintable(files.first()));
        QVERIFY(name.captured(1) >= before && name.captured(1) <= after);

        QImageReader reader(QStringLiteral("screenshots/") + files.first());
        QCOMPARE(reader.format(), QByteArray("png"));
        const QString description =
            QStringLiteral("serialNumber: SN-%1-07 \nmodelNumber: JX%2\nstoreNumber: Store 42\n");
        // The reader hands the text back with its white space folded.
        QCOMPARE(reader.text(QStringLiteral("Description")), description.simplified());
        const QImage image = reader.read();
        QVERIFY(!image.isNull());
        QCOMPARE(image.text(QStringLiteral("Description")), description);
        QCOMPARE(image.size(), hub->qmlView()->size());
        QCOMPARE(image.size(), QSize(800, 480));

        // The next one finds the folder; nothing but pictures is left in it.
        QTest::ignoreMessage(QtDebugMsg, "screenshots dir found!");
        hub->screenShot();
        QCOMPARE(taken.count(), 2);
        for (const QString& file : screenshots())
            QVERIFY2(file.endsWith(QLatin1String(".png")), qPrintable(file));
    }

    // The cloud agent's request over D-Bus takes one too.
    void screenshotOnBusRequest()
    {
        auto hub = makeHub();
        QVERIFY(showActive(hub.get()));
        const QList<JexDbusAdapter*> adaptors = qApp->findChildren<JexDbusAdapter*>();
        QVERIFY(!adaptors.isEmpty());
        QSignalSpy taken(hub.get(), &CabinetManager::screenshotTaken);
        emit adaptors.last()->screenShotRequested();
        QCOMPARE(taken.count(), 1);
        QCOMPARE(screenshots().size(), 1);
    }

    // Without an active window the folder is made ready, nothing else happens.
    void noActiveWindowNoScreenshot()
    {
        auto hub = makeHub();
        QVERIFY(showActive(hub.get()));
        QApplication::setActiveWindow(nullptr);
        QVERIFY(!QApplication::activeWindow());
        QSignalSpy taken(hub.get(), &CabinetManager::screenshotTaken);
        hub->screenShot();
        QCOMPARE(taken.count(), 0);
        QVERIFY(QFileInfo(QStringLiteral("screenshots")).isDir());
        QCOMPARE(screenshots(), QStringList());
    }

    // The folder cannot be made (a file has its name): the failure is logged and the
    // screen still flashes.
    void failedSaveIsLoggedAndSignalled()
    {
        QFile blocker(QStringLiteral("screenshots"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto hub = makeHub();
        QVERIFY(showActive(hub.get()));
        QSignalSpy taken(hub.get(), &CabinetManager::screenshotTaken);
        QTest::ignoreMessage(QtDebugMsg, "Failed to create screenshots directory");
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Failed to save screenshots/jex_"));
        hub->screenShot();
        QCOMPARE(taken.count(), 1);
        QVERIFY(QFileInfo(QStringLiteral("screenshots")).isFile());
    }

    void pressesArmTheInactivityTimer_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("arms");
        QTest::newRow("touch press") << int(QEvent::TouchBegin) << true;
        QTest::newRow("mouse press") << int(QEvent::MouseButtonPress) << true;
        QTest::newRow("key press") << int(QEvent::KeyPress) << true;
        QTest::newRow("touch move") << int(QEvent::TouchUpdate) << false;
        QTest::newRow("touch release") << int(QEvent::TouchEnd) << false;
        QTest::newRow("mouse move") << int(QEvent::MouseMove) << false;
    }

    // Through the application's event filter, as the program installs it.
    void pressesArmTheInactivityTimer()
    {
        QFETCH(int, type);
        QFETCH(bool, arms);
        auto hub = makeHub();
        QVERIFY(showActive(hub.get()));
        qApp->installEventFilter(hub.get());
        hub->setUserInteractionTimeoutMs(100);
        QSignalSpy idle(hub.get(), &CabinetManager::noUserInteraction);
        const auto eventType = QEvent::Type(type);
        if (eventType == QEvent::TouchBegin || eventType == QEvent::TouchUpdate
            || eventType == QEvent::TouchEnd) {
            touch(hub.get(), eventType);
        } else if (eventType == QEvent::KeyPress) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QCoreApplication::sendEvent(hub->qmlView(), &key);
        } else {
            QMouseEvent mouse(eventType, QPointF(400, 240), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(hub->qmlView(), &mouse);
        }
        if (arms) {
            QTRY_COMPARE(idle.count(), 1);
        } else {
            // The return comes from the inactivity timer alone: not running, it cannot.
            auto* timer = hub->findChild<QTimer*>(QStringLiteral("userInteractionTimer"));
            QVERIFY(timer);
            QVERIFY(postedEventsHandled());
            QVERIFY(!timer->isActive());
            QCOMPARE(idle.count(), 0);
        }
        qApp->removeEventFilter(hub.get());
    }

    // While the crew keeps touching, the screen stays; after the last touch the full
    // interval passes before the return to the grid.
    void touchesKeepTheScreen()
    {
        auto hub = makeHub();
        QVERIFY(showActive(hub.get()));
        qApp->installEventFilter(hub.get());
        const int timeoutMs = 400;
        hub->setUserInteractionTimeoutMs(timeoutMs);
        QElapsedTimer clock;
        clock.start();
        qint64 lastTouch = 0;
        // The touch before each return, and the time since it.
        QList<QPair<qint64, qint64>> returns;
        connect(hub.get(), &CabinetManager::noUserInteraction, this, [&] {
            returns.append({ lastTouch, clock.elapsed() - lastTouch });
        });
        while (clock.elapsed() < 3 * timeoutMs) {
            touch(hub.get(), QEvent::TouchBegin);
            lastTouch = clock.elapsed();
            touch(hub.get(), QEvent::TouchEnd);
            QTest::qWait(40);
        }
        QTRY_VERIFY(!returns.isEmpty() && returns.last().first == lastTouch);
        // Every return came a full interval after the touch before it: a touch every 40 ms
        // keeps the screen, unless a machine too busy to run this loop leaves that long
        // between two of them.
        for (const auto& r : qAsConst(returns))
            QVERIFY2(r.second >= timeoutMs * 9 / 10, qPrintable(QString::number(r.second)));
        qApp->removeEventFilter(hub.get());
    }

    // The stored language is applied at start-up, and the translator and the settings
    // store follow each other's changes.
    void languageFollowsTheSettings()
    {
        auto hub = makeHub();
        auto* config = hub->findChild<ConfigurationManager*>(QStringLiteral("configManager"));
        auto* translator = hub->findChild<Translator*>();
        QVERIFY(config && translator);
        QCOMPARE(translator->getLanguage(), 0);
        QCOMPARE(config->get_languageId(), QString("eng_USA"));

        QSignalSpy switched(translator, &Translator::languageChanged);
        config->set_languageId(QStringLiteral("fra"));
        QCOMPARE(translator->getLanguage(), 2);
        translator->setLanguage(1);
        QCOMPARE(config->get_languageId(), QString("spa"));
        QCOMPARE(switched.count(), 2);
    }
};

QTEST_MAIN(tst_HubScreen)
#include "tst_hubscreen.moc"
