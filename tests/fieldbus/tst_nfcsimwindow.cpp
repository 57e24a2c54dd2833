// The NFC simulator window: trays dropped on bins plant and clear the tags through the
// hub's setBinToTray, as a user dragging them would.
#include "qmlenumholders.h"

#include <QQmlContext>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

namespace {

// Stands in for the hub: the two properties the window reads and the slot it calls.
class FakeHub : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int orientationId MEMBER orientationId CONSTANT)
    Q_PROPERTY(int numberOfRows MEMBER numberOfRows CONSTANT)

public:
    int orientationId = 32;
    int numberOfRows = 5;
    QList<QList<int>> calls;

public slots:
    void setBinToTray(int binNum, int pid, int tid) { calls.append({ binNum, pid, tid }); }
};

QQuickItem* findTray(QQuickItem* root, int pid, int tid)
{
    for (QQuickItem* item : root->childItems()) {
        if (item->property("pid").toInt() == pid && item->property("tid").toInt() == tid)
            return item;
    }
    return nullptr;
}

QQuickItem* findBin(QQuickItem* grid, int bin)
{
    for (QQuickItem* item : grid->childItems()) {
        const QVariant n = item->property("binNumber");
        if (n.isValid() && n.toInt() == bin)
            return item;
    }
    return nullptr;
}

} // namespace

class tst_NfcSimWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void layoutOfTheFiveByTwo();
    void dropOnBinPlantsTheTag();
    void movingBetweenBinsClearsTheOldOne();
    void droppedOutsideGoesHome();

private:
    // Drops `tray` with its centre on `bin`'s centre (or at `point` in the window).
    void dropOnBin(QQuickItem* tray, int bin);
    void dropAt(QQuickItem* tray, QPointF point);

    FakeHub* m_hub = nullptr;
    QQuickView* m_view = nullptr;
    QQuickItem* m_root = nullptr;
    QQuickItem* m_grid = nullptr;
};

void tst_NfcSimWindow::initTestCase()
{
    registerMainQmlEnumHolders();
}

void tst_NfcSimWindow::init()
{
    m_hub = new FakeHub;
    m_view = new QQuickView;
    m_view->rootContext()->setContextProperty(QStringLiteral("cabinetManager"), m_hub);
    m_view->setSource(QUrl::fromLocalFile(QStringLiteral(JEX_QML_DIR "/simulation/JexNfcSim.qml")));
    for (const QQmlError& e : m_view->errors())
        qWarning() << e.toString();
    QVERIFY(m_view->errors().isEmpty());
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    m_root = m_view->rootObject();
    QVERIFY(m_root);
    QCOMPARE(m_root->property("widgetName").toString(), QStringLiteral("jexSim"));
    for (QQuickItem* item : m_root->childItems()) {
        if (item->property("widgetName").toString() == QLatin1String("jexGrid"))
            m_grid = item;
    }
    QVERIFY(m_grid);
    QTRY_VERIFY(m_grid->width() > 0);
}

void tst_NfcSimWindow::cleanup()
{
    delete m_view;
    delete m_hub;
    m_view = nullptr;
    m_grid = nullptr;
}

void tst_NfcSimWindow::dropAt(QQuickItem* tray, QPointF point)
{
    tray->setX(point.x() - tray->width() / 2);
    tray->setY(point.y() - tray->height() / 2);
    QMetaObject::invokeMethod(m_root, "dropTray", Q_ARG(QVariant, QVariant::fromValue(tray)));
}

void tst_NfcSimWindow::dropOnBin(QQuickItem* tray, int bin)
{
    QQuickItem* block = findBin(m_grid, bin);
    QVERIFY(block);
    dropAt(tray, block->mapToItem(m_root, QPointF(block->width() / 2, block->height() / 2)));
}

void tst_NfcSimWindow::layoutOfTheFiveByTwo()
{
    QCOMPARE(m_root->width(), 520.0);
    QCOMPARE(m_root->height(), 360.0);
    // Ten bins, two columns; the first tray is "1 : 1" at the top left.
    QCOMPARE(m_grid->childItems().size() - 1, 10); // the repeater is a child too
    QQuickItem* b0 = findBin(m_grid, 0);
    QQuickItem* b1 = findBin(m_grid, 1);
    QQuickItem* b2 = findBin(m_grid, 2);
    QVERIFY(b0 && b1 && b2);
    QCOMPARE(b1->y(), b0->y());
    QVERIFY(b1->x() > b0->x());
    QVERIFY(b2->y() > b0->y());
    QCOMPARE(b0->width(), 80.0);
    QCOMPARE(b0->height(), 46.0);
    QQuickItem* first = findTray(m_root, 1, 1);
    QVERIFY(first);
    QCOMPARE(first->x(), 10.0);
    QCOMPARE(first->y(), 10.0);
    QVERIFY(findTray(m_root, 101, 9));
    QVERIFY(findTray(m_root, 8, 12));
}

void tst_NfcSimWindow::dropOnBinPlantsTheTag()
{
    QQuickItem* tray = findTray(m_root, 2, 5);
    dropOnBin(tray, 3);
    QCOMPARE(m_hub->calls, (QList<QList<int>> { { 3, 2, 5 } }));
    QCOMPARE(tray->property("bin").toInt(), 3);
    // Snapped to the bin's corner, one pixel in.
    const QPointF corner = findBin(m_grid, 3)->mapToItem(m_root, QPointF(0, 0));
    QCOMPARE(tray->x(), corner.x() + 1);
    QCOMPARE(tray->y(), corner.y() + 1);
}

void tst_NfcSimWindow::movingBetweenBinsClearsTheOldOne()
{
    QQuickItem* tray = findTray(m_root, 1, 1);
    QQuickItem* other = findTray(m_root, 6, 10);
    dropOnBin(tray, 3);
    dropAt(tray, QPointF(40, 300)); // back to the column
    dropOnBin(other, 3);
    dropOnBin(tray, 5);
    QCOMPARE(m_hub->calls, (QList<QList<int>> { { 3, 1, 1 }, { 3, 0, 0 }, { 3, 6, 10 },
                                                { 5, 1, 1 } }));
    // Straight from one bin to another: the old one is cleared first.
    dropOnBin(other, 4);
    QCOMPARE(m_hub->calls.mid(4), (QList<QList<int>> { { 3, 0, 0 }, { 4, 6, 10 } }));
}

void tst_NfcSimWindow::droppedOutsideGoesHome()
{
    QQuickItem* tray = findTray(m_root, 7, 11);
    const QPointF home(tray->x(), tray->y());
    dropAt(tray, QPointF(515, 5));
    QCOMPARE(QPointF(tray->x(), tray->y()), home);
    QVERIFY(m_hub->calls.isEmpty()); // it was in no bin
}

QTEST_MAIN(tst_NfcSimWindow)
#include "tst_nfcsimwindow.moc"
