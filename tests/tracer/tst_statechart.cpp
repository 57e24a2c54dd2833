// The tracer's chart: box sizes and places, arrow ends, routes and tooltips, zoom
// limits, mouse and touch, and a render of a machine drawn in it.
#include "bigpointergraphicswidget.h"
#include "graphicsview.h"
#include "ovenmachine.h"
#include "statechartgraph.h"
#include "statenodegraphicsitem.h"
#include "statetracer.h"
#include "transitiongraphicswidget.h"
#include "tracelog.h"

#include <QGraphicsScene>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTouchDevice>
#include <QWheelEvent>
#include <QtMath>

#include <memory>

// Registers a list of points as a metatype, the type of two columns that routes_data() fills and
// routes() fetches. The macro specialises a Qt template, so it stands at global scope and ahead of
// the first use.
Q_DECLARE_METATYPE(QList<QPointF>)

namespace {
// An oven machine with its finished chart, built anew for each test that needs one. The member
// order matters: hub must exist before the constructor hands it to the machine as parent, and
// since members are destroyed in reverse, the chart goes before hub deletes the machine it shows.
struct Rig
{
    QObject hub;
    OvenMachine* oven;
    StateChartGraph chart;
    Rig()
        : oven(new OvenMachine(&hub))
    {
        // Boxes first, then the arrows between them, then the arrows' places. The tests below that
        // measure a chart of their own make the same three calls in the same order.
        chart.viewGraph(oven, nullptr);
        chart.addTransitionsToGraph(oven);
        chart.relayoutTransitions();
    }

    // Compares the object name exactly, so the compound state is found as "\"heating\"", quotes
    // included, and not as "heating". Gives nullptr when no box matches, as for the final and
    // history states, and the first box when names repeat.
    StateNodeGraphicsItem* box(const QString& name) const
    {
        for (StateNodeGraphicsItem* node : chart.nodes()) {
            if (node->getName() == name)
                return node;
        }
        return nullptr;
    }

    TransitionGraphicsWidget* arrow(const QString& name) const
    {
        for (TransitionGraphicsWidget* widget : chart.transitions()) {
            if (widget->get_tname() == name)
                return widget;
        }
        return nullptr;
    }
};

// Lists the raw elements of the path. For a curve these include its control points, so a point
// found here need not lie on the drawn line.
QList<QPointF> pathPoints(const QPainterPath& path)
{
    QList<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points << QPointF(path.elementAt(i));
    return points;
}

// Allows 0.01 of difference on each axis, as the coordinates are results of floating point sums.
bool hasPoint(const QList<QPointF>& points, const QPointF& wanted)
{
    for (const QPointF& p : points) {
        if (qAbs(p.x() - wanted.x()) < 0.01 && qAbs(p.y() - wanted.y()) < 0.01)
            return true;
    }
    return false;
}

double viewScale(const QGraphicsView& view)
{
    return view.transform().mapRect(QRectF(0, 0, 1, 1)).width();
}

// Sends a wheel turn to the middle of the viewport and returns once it has been handled, so the
// caller can check the result at once. The delta is the vertical angle in eighths of a degree: 120
// is one notch away from the user, -120 one towards.
void sendWheel(QGraphicsView* view, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPointF at(view->viewport()->width() / 2.0, view->viewport()->height() / 2.0);
    QWheelEvent event(at, view->viewport()->mapToGlobal(at.toPoint()), QPoint(),
                      QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &event);
}

// Lets each channel differ by up to 11, which absorbs small rendering differences and still tells
// the fill of an active box from white: their blue values, 191 and 255, are 64 apart.
bool near(const QColor& colour, const QColor& wanted)
{
    return qAbs(colour.red() - wanted.red()) < 12 && qAbs(colour.green() - wanted.green()) < 12
        && qAbs(colour.blue() - wanted.blue()) < 12;
}
} // namespace

// Each slot builds its own objects, so the tests do not depend on one another. A slot whose name
// ends in _data supplies the rows for the test of the same name, which runs once per row.
class tst_StateChart : public QObject
{
    Q_OBJECT

private slots:
    void leafBoxLeavesARowPerTransition_data()
    {
        QTest::addColumn<int>("transitions");
        for (int k = 0; k < 4; ++k)
            QTest::addRow("%d transitions", k) << k;
    }

    // A box without children is 40 high plus 15 for each transition, so two transitions give 70.
    // The machine's own box comes first in nodes(), followed by its states.
    void leafBoxLeavesARowPerTransition()
    {
        QFETCH(int, transitions);
        QStateMachine machine;
        machine.setObjectName("m");
        auto* leaf = new QState(&machine);
        leaf->setObjectName("leaf");
        for (int i = 0; i < transitions; ++i)
            leaf->addTransition(new QSignalTransition(&machine, SIGNAL(started())));
        StateChartGraph chart;
        chart.viewGraph(&machine, nullptr);
        chart.addTransitionsToGraph(&machine);
        chart.relayoutTransitions();
        StateNodeGraphicsItem* box = chart.nodes().at(1);
        QCOMPARE(box->getName(), QString("leaf"));
        QCOMPARE(box->width(), 200);
        QCOMPARE(box->height(), 40 + 15 * transitions);
        QCOMPARE(box->pos(), QPointF(20, 25));
        QCOMPARE(box->get_tranNum(), transitions);
        QCOMPARE(box->get_sourceCount(), transitions);
        StateNodeGraphicsItem* outer = chart.nodes().at(0);
        QCOMPARE(outer->width(), 240);
        // 25 above the child, the child itself, a gap of 15 after it and 15 at the bottom: with
        // two transitions 25 + 70 + 15 + 15 = 125.
        QCOMPARE(outer->height(), 25 + box->height() + 15 + 15);
        // Arrows leave the left edge at 35, 50, 65 ... below the top.
        for (int i = 0; i < transitions; ++i) {
            TransitionGraphicsWidget* arrow = chart.transitions().at(i);
            QCOMPARE(arrow->startPoint(), box->mapToScene(QPointF(0, 35 + 15 * i)));
            QCOMPARE(arrow->get_sourceOrder(), i + 1);
            // These transitions have no target, so they take no place among the arrows arriving at
            // a box.
            QCOMPARE(arrow->get_targetOrder(), -1);
        }
    }

    // A box with children is 25 at the top, each child plus 15, 15 per transition of its own, and
    // 15 at the bottom. For "heating" that is 25 + (55 + 15) + (40 + 15) + 2 * 15 + 15 = 195, and
    // for the machine 25 + 85 + 210 + 70 + 15 = 405. The rectangles are in scene coordinates, so
    // warmup at (40, 135) lies (20, 25) inside its parent at (20, 110).
    void boxesNestAndStack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRectF>("sceneRect");
        QTest::addColumn<QString>("initialChild");
        // Final and history states get no box.
        QTest::newRow("machine") << "oven" << QRectF(0, 0, 280, 405) << "idle";
        QTest::newRow("two transitions") << "idle" << QRectF(20, 25, 200, 70) << "";
        QTest::newRow("compound, two transitions")
            << "\"heating\"" << QRectF(20, 110, 240, 195) << "warmup";
        QTest::newRow("nested, one transition") << "warmup" << QRectF(40, 135, 200, 55) << "";
        QTest::newRow("nested, none") << "steady" << QRectF(40, 205, 200, 40) << "";
        QTest::newRow("one transition") << "paused" << QRectF(20, 320, 200, 55) << "";
    }

    void boxesNestAndStack()
    {
        QFETCH(QString, name);
        QFETCH(QRectF, sceneRect);
        QFETCH(QString, initialChild);
        Rig rig;
        // The machine itself and its five ordinary states.
        QCOMPARE(rig.chart.nodes().size(), 6);
        StateNodeGraphicsItem* box = rig.box(name);
        QVERIFY(box);
        QCOMPARE(QRectF(box->scenePos(), QSizeF(box->width(), box->height())), sceneRect);
        // The item claims 10 more than the box on every side, so its bounding rectangle is not the
        // size used for the layout.
        QCOMPARE(box->boundingRect(), QRectF(-10, -10, box->width() + 20, box->height() + 20));
        QCOMPARE(box->initialChild() ? box->initialChild()->getName() : QString(), initialChild);
    }

    // The rows of a box's own arrows end 20 above its bottom edge. "heating" reaches down to 305,
    // so t_pause starts at 270 and t_finish at 285, clear of the child boxes. The first arrow
    // arriving at a box ends 18 below its top: t_start at 110 + 18 = 128, on the right edge at 20
    // + 240 = 260.
    void arrowsJoinTheBoxes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("target below, on its right edge")
            << "t_start" << QPointF(20, 60) << QPointF(260, 128)
            << "name: t_start\ntrigger: this::start_()\ntarget: \"heating\"\n"
               "action: this->countStart()\n";
        QTest::newRow("no target, no trigger: an empty second line")
            << "t_\"poke\"" << QPointF(20, 75) << QPointF(152, 75) << "name: t_\"poke\"\n";
        QTest::newRow("guarded") << "t_warm" << QPointF(40, 170) << QPointF(240, 223)
                                 << "name: t_warm\ntrigger: this::tick()\n"
                                    "guard: oven->isWarm()\ntarget: steady";
        QTest::newRow("below the child boxes") << "t_pause" << QPointF(20, 270)
                                               << QPointF(220, 338)
                                               << "name: t_pause\ntrigger: this::pause()\n"
                                                  "target: paused";
        // Without a target box the line runs level for 0.66 of the source box's width: here to 20
        // + 158.4 = 178.4, and to 20 + 132 = 152 from a box 200 wide. The tooltip has no target
        // line either.
        QTest::newRow("final target has no box")
            << "t_finish" << QPointF(20, 285) << QPointF(20 + 0.66 * 240, 285)
            << "name: t_finish\ntrigger: this::finish()";
        QTest::newRow("history target has no box")
            << "t_resume" << QPointF(20, 355) << QPointF(152, 355)
            << "name: t_resume\ntrigger: this::resume_()";
    }

    void arrowsJoinTheBoxes()
    {
        QFETCH(QString, name);
        QFETCH(QPointF, start);
        QFETCH(QPointF, end);
        QFETCH(QString, tooltip);
        Rig rig;
        TransitionGraphicsWidget* arrow = rig.arrow(name);
        QVERIFY(arrow);
        QCOMPARE(arrow->scene(), rig.chart.scene());
        QCOMPARE(arrow->startPoint(), start);
        QCOMPARE(arrow->endPoint(), end);
        QCOMPARE(arrow->toolTip(), tooltip);
    }

    // An arrow going up ends on the left side of its target, one unit inside the edge, at x = 20 +
    // 1 and y = 25 + 18. The arrow going down ends on the right edge, at x = 220.
    void targetAboveIsReachedOnItsLeftEdge()
    {
        QStateMachine machine;
        machine.setObjectName("m");
        auto* top = new QState(&machine);
        top->setObjectName("top");
        auto* bottom = new QState(&machine);
        bottom->setObjectName("bottom");
        // Added before the transition of top, yet it comes second in transitions(), which follows
        // the order of the states.
        bottom->addTransition(&machine, SIGNAL(started()), top)->setObjectName("t_up");
        top->addTransition(&machine, SIGNAL(started()), bottom)->setObjectName("t_down");
        StateChartGraph chart;
        chart.viewGraph(&machine, nullptr);
        chart.addTransitionsToGraph(&machine);
        chart.relayoutTransitions();
        // top at (20, 25), 200 x 55; bottom at (20, 95), 200 x 55.
        TransitionGraphicsWidget* up = chart.transitions().at(1);
        QCOMPARE(up->get_tname(), QString("t_up"));
        QCOMPARE(up->startPoint(), QPointF(20, 130));
        QCOMPARE(up->endPoint(), QPointF(21, 43));
        TransitionGraphicsWidget* down = chart.transitions().at(0);
        QCOMPARE(down->endPoint(), QPointF(220, 113));
        QCOMPARE(chart.nodes().at(1)->get_destinationCount(), 1);
        QCOMPARE(up->get_targetOrder(), 1);
        QCOMPARE(down->get_targetOrder(), 1);
    }

    // Boxes are matched by state name, so a repeated name sends both arrows to the first box, as
    // source and as target. The arrow of the second state takes the second row there, 50 below the
    // top, and the second box keeps a source count of 0.
    void sameNamedStatesShareTheFirstBox()
    {
        QStateMachine machine;
        machine.setObjectName("m");
        auto* first = new QState(&machine);
        first->setObjectName("twin");
        auto* second = new QState(&machine);
        second->setObjectName("twin");
        first->addTransition(&machine, SIGNAL(started()), second)->setObjectName("t_a");
        second->addTransition(&machine, SIGNAL(started()), first)->setObjectName("t_b");
        StateChartGraph chart;
        chart.viewGraph(&machine, nullptr);
        chart.addTransitionsToGraph(&machine);
        chart.relayoutTransitions();
        StateNodeGraphicsItem* firstBox = chart.nodes().at(1);
        QCOMPARE(firstBox->get_sourceCount(), 2);
        QCOMPARE(firstBox->get_destinationCount(), 2);
        QCOMPARE(chart.nodes().at(2)->get_sourceCount(), 0);
        QCOMPARE(chart.transitions().at(1)->startPoint(), QPointF(20, 25 + 50));
    }

    // Each row gives the two ends of an arrow, what it carries, and points its path must or must
    // not contain. An action adds marks 4 beside the start and 3 above and below it, on the side
    // where the line leaves. A guard adds a point 3 to the right of the start.
    void routes_data()
    {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<bool>("guarded");
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<bool>("targetBox");
        QTest::addColumn<QList<QPointF>>("present");
        QTest::addColumn<QList<QPointF>>("absent");
        const QPointF s(100, 50);
        // Leaves to the left, drops at x = 100 - 10 = 90 and runs on to the end. The head's
        // corners at x = 45 are 5 to the right of the tip, so it points left.
        QTest::newRow("below, left of the start")
            << s << QPointF(40, 120) << false << true << true
            << QList<QPointF>{ { 96, 47 }, { 96, 53 }, { 95, 50 }, { 90, 55 }, { 90, 115 },
                               { 45, 120 }, { 40, 120 }, { 45, 117 }, { 45, 123 } }
            << QList<QPointF>{ { 104, 47 } };
        QTest::newRow("below, straight down")
            << s << QPointF(100, 120) << false << true << true
            << QList<QPointF>{ { 104, 47 }, { 104, 53 }, { 105, 50 }, { 110, 55 }, { 110, 115 },
                               { 105, 120 }, { 105, 117 }, { 105, 123 } }
            << QList<QPointF>{ { 96, 47 } };
        // Overshoots the end by 10, drops at x = 310 and comes back, so that the head again points
        // left into a right edge.
        QTest::newRow("below, right of the start")
            << s << QPointF(300, 120) << true << false << true
            << QList<QPointF>{ { 103, 50 }, { 305, 50 }, { 310, 55 }, { 310, 115 },
                               { 305, 120 }, { 305, 117 }, { 305, 123 } }
            << QList<QPointF>{ { 104, 47 }, { 96, 47 } };
        // With the end so close, the line goes round on the left, 10 before the end at x = 94, and
        // the head points right into a left edge.
        QTest::newRow("above, at most 4 to the right")
            << QPointF(100, 200) << QPointF(104, 120) << false << true << true
            << QList<QPointF>{ { 96, 197 }, { 96, 203 }, { 99, 200 }, { 94, 195 }, { 94, 125 },
                               { 99, 120 }, { 104, 120 }, { 99, 117 }, { 99, 123 } }
            << QList<QPointF>{ { 104, 197 } };
        QTest::newRow("above, right of the start")
            << QPointF(100, 200) << QPointF(300, 120) << false << true << true
            << QList<QPointF>{ { 104, 197 }, { 104, 203 }, { 105, 200 }, { 110, 195 },
                               { 110, 125 }, { 115, 120 }, { 300, 120 }, { 295, 117 },
                               { 295, 123 } }
            << QList<QPointF>{ { 96, 197 } };
        // When both ends are at the same height, the path has no line to the end and no head, even
        // though there is a target box.
        QTest::newRow("level: only the start marks")
            << s << QPointF(300, 50) << true << true << true
            << QList<QPointF>{ { 101, 50 }, { 103, 50 } }
            << QList<QPointF>{ { 300, 50 }, { 104, 47 }, { 96, 47 }, { 295, 47 } };
        // The square reaches 2 to each side of the end, from (298, 48) to (302, 52), and takes the
        // place of the head.
        QTest::newRow("target without a box: a line and a square")
            << s << QPointF(300, 50) << false << true << false
            << QList<QPointF>{ { 101, 50 }, { 100, 50 }, { 300, 50 }, { 298, 48 }, { 302, 52 } }
            << QList<QPointF>{ { 104, 47 }, { 103, 50 }, { 295, 47 } };
    }

    void routes()
    {
        QFETCH(QPointF, start);
        QFETCH(QPointF, end);
        QFETCH(bool, guarded);
        QFETCH(bool, withAction);
        QFETCH(bool, targetBox);
        QFETCH(QList<QPointF>, present);
        QFETCH(QList<QPointF>, absent);
        // Declared before the arrow that is given its address, so it is destroyed after it.
        StateNodeGraphicsItem target(nullptr);
        TransitionGraphicsWidget arrow(nullptr);
        arrow.set_tname("t_x");
        arrow.set_targetNode("target");
        if (targetBox)
            arrow.setTargetBox(&target);
        if (guarded)
            arrow.set_guardString("guards->ok()");
        if (withAction)
            arrow.set_actionString("this->go()\n");
        arrow.setStartPoint(start);
        arrow.setEndPoint(end);
        // The path is worked out from what has been set so far, so this call comes after the
        // texts, the target box and both ends.
        arrow.determineShape();
        const QList<QPointF> points = pathPoints(arrow.arrowPath());
        for (const QPointF& p : present)
            QVERIFY2(hasPoint(points, p), qPrintable(QString("missing %1,%2").arg(p.x()).arg(p.y())));
        for (const QPointF& p : absent)
            QVERIFY2(!hasPoint(points, p), qPrintable(QString("unexpected %1,%2").arg(p.x()).arg(p.y())));
        // The outline is the stroked path with the name's label beside the start.
        if (hasPoint(points, end))
            QVERIFY(arrow.outlinePath().contains(end));
        // The name's label counts as part of the arrow's shape: this point is 8 to the right of
        // the start and 4 above it, off the line itself.
        QVERIFY(arrow.shape().contains(start + QPointF(8, -4)));
        QCOMPARE(arrow.boundingRect(), arrow.outlinePath().boundingRect());
    }

    // A step whose result would pass a limit is dropped whole, and the scale stays as it was: 0.08
    // * 0.5 = 0.04 leaves 0.08, and 90 * 1.2 = 108 leaves 90. A result of 0.07 or 100 is still
    // accepted.
    void zoomStaysWithinLimits_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("expected");
        QTest::newRow("in") << 1.0 << 1.2 << 1.2;
        QTest::newRow("out") << 1.0 << 1 / 1.2 << 1 / 1.2;
        QTest::newRow("down to the lower limit") << 0.14 << 0.5 << 0.07;
        QTest::newRow("below the lower limit: ignored, not cut") << 0.08 << 0.5 << 0.08;
        QTest::newRow("up to the upper limit") << 50.0 << 2.0 << 100.0;
        QTest::newRow("above the upper limit: ignored") << 90.0 << 1.2 << 90.0;
    }

    void zoomStaysWithinLimits()
    {
        QFETCH(double, scale);
        QFETCH(double, factor);
        QFETCH(double, expected);
        StateChartGraph chart;
        chart.setTransform(QTransform::fromScale(scale, scale));
        chart.scaleView(factor);
        QVERIFY(qFuzzyCompare(viewScale(chart), expected));
        QCOMPARE(chart.transform().m11(), chart.transform().m22());
    }

    // One key press multiplies or divides the scale by 1.2, under the same limits as scaleView():
    // + at 90 would give 108 and does nothing. The last two keys must leave the scale alone.
    void keysZoom_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("expected");
        QTest::newRow("+") << int(Qt::Key_Plus) << 1.0 << 1.2;
        QTest::newRow("=") << int(Qt::Key_Equal) << 1.0 << 1.2;
        QTest::newRow("-") << int(Qt::Key_Minus) << 1.2 << 1.0;
        QTest::newRow("+ at the limit") << int(Qt::Key_Plus) << 90.0 << 90.0;
        QTest::newRow("1 resets") << int(Qt::Key_1) << 3.5 << 1.0;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 2.0 << 2.0;
        QTest::newRow("P") << int(Qt::Key_P) << 2.0 << 2.0;
    }

    void keysZoom()
    {
        QFETCH(int, key);
        QFETCH(double, scale);
        QFETCH(double, expected);
        StateChartGraph chart;
        chart.setTransform(QTransform::fromScale(scale, scale));
        QTest::keyClick(&chart, Qt::Key(key));
        QVERIFY(qFuzzyCompare(viewScale(chart), expected));
    }

    // Escape shows a fixed area, 580 by 395 from (-70, -45), whatever the scale was before. The
    // scene is made much larger than that, so its edges do not limit the scrolling.
    void escapeFitsTheOverview()
    {
        StateChartGraph chart;
        chart.scene()->setSceneRect(-1000, -1000, 3000, 3000);
        chart.resize(400, 300);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.setTransform(QTransform::fromScale(7, 7));
        QTest::keyClick(&chart, Qt::Key_Escape);
        const QRectF seen = chart.mapToScene(chart.viewport()->rect()).boundingRect();
        // Shrunk by 1 on each side to allow for the rounding of scroll positions to whole pixels.
        QVERIFY(seen.contains(QRectF(-70, -45, 580, 395).adjusted(1, 1, -1, -1)));
        QCOMPARE(chart.transform().m11(), chart.transform().m22());
        const QRect port = chart.viewport()->rect();
        // fitInView() keeps 2 pixels free on each side, and the tighter direction decides: a
        // viewport of 400 by 300 would give min(396 / 580, 296 / 395), about 0.68.
        const double fitted = qMin((port.width() - 4) / 580.0, (port.height() - 4) / 395.0);
        QVERIFY(qAbs(viewScale(chart) - fitted) < 0.01);
    }

    // Ctrl alone zooms by 2 to the power of delta / 500, about 1.18 for one notch, so a notch back
    // restores the scale. Shift scrolls sideways and no modifier scrolls up or down, each by one
    // single step of the scroll bar. The large scene gives both bars room to move.
    void wheelZoomsOrScrolls()
    {
        StateChartGraph chart;
        chart.resize(300, 200);
        chart.scene()->setSceneRect(0, 0, 4000, 4000);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        sendWheel(&chart, 120, Qt::ControlModifier);
        QVERIFY(qFuzzyCompare(viewScale(chart), qPow(2.0, 120 / 500.0)));
        sendWheel(&chart, -120, Qt::ControlModifier);
        QVERIFY(qFuzzyCompare(viewScale(chart), 1.0));

        const int h = chart.horizontalScrollBar()->value();
        const int v = chart.verticalScrollBar()->value();
        sendWheel(&chart, -120, Qt::ShiftModifier);
        QCOMPARE(chart.horizontalScrollBar()->value(), h + chart.horizontalScrollBar()->singleStep());
        QCOMPARE(chart.verticalScrollBar()->value(), v);
        sendWheel(&chart, -120, Qt::NoModifier);
        QCOMPARE(chart.verticalScrollBar()->value(), v + chart.verticalScrollBar()->singleStep());
        // Ctrl together with Shift does not zoom: it scrolls vertically and so undoes the step
        // before.
        sendWheel(&chart, 120, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(chart.verticalScrollBar()->value(), v);
        QVERIFY(qFuzzyCompare(viewScale(chart), 1.0));
    }

    // A click with Ctrl highlights the arrow and puts the pointer on the top left corner of the
    // target's box. The clicks go to the viewport as real mouse events, so they also check that an
    // arrow can be hit where it lies over a box.
    void ctrlClickPointsAtTheTarget()
    {
        Rig rig;
        rig.chart.resize(600, 500);
        rig.chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.chart));
        rig.chart.resetTransform();
        BigPointerGraphicsWidget* pointer = rig.chart.pointer();
        QVERIFY(!pointer->isVisible());
        QCOMPARE(pointer->zValue(), 1000.0);

        TransitionGraphicsWidget* start = rig.arrow("t_start");
        QSignalSpy targets(start, &TransitionGraphicsWidget::goToTarget);
        // t_start leaves (20, 60) to the right, so this point lies on its first level stretch,
        // inside the idle box.
        const QPoint onLine = rig.chart.mapFromScene(QPointF(150, 60));
        QTest::mouseClick(rig.chart.viewport(), Qt::LeftButton, Qt::ControlModifier, onLine);
        QCOMPARE(targets.size(), 1);
        QCOMPARE(targets.at(0).at(0).value<QGraphicsObject*>(),
                 static_cast<QGraphicsObject*>(rig.box("\"heating\"")));
        QVERIFY(pointer->isVisible());
        QCOMPARE(pointer->scenePos(), QPointF(20, 110));
        QVERIFY(start->isHighlighted());

        // A plain press outlines the arrow while the button is held.
        QSignalSpy outlined(start, &TransitionGraphicsWidget::outlinedChanged);
        QTest::mouseClick(rig.chart.viewport(), Qt::LeftButton, Qt::NoModifier, onLine);
        QCOMPARE(outlined.size(), 2);
        QCOMPARE(outlined.at(0).at(0).toBool(), true);
        QCOMPARE(outlined.at(1).at(0).toBool(), false);

        // Hidden again first, so that the checks below show that an arrow without a target box
        // does not bring it back.
        pointer->goInvisible();
        TransitionGraphicsWidget* finish = rig.arrow("t_finish");
        QTest::mouseClick(rig.chart.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          rig.chart.mapFromScene(QPointF(100, 285)));
        QVERIFY(finish->isHighlighted());
        QVERIFY(!pointer->isVisible());
        pointer->showAt(nullptr);
        QVERIFY(!pointer->isVisible());
    }

    // Every box, arrow and the pointer know the chart that made them; drawing and printing
    // the whole chart are left empty and change nothing.
    void piecesKnowTheirView()
    {
        Rig rig;
        // Without these two checks the loops below would pass on an empty chart.
        QVERIFY(!rig.chart.nodes().isEmpty());
        QVERIFY(!rig.chart.transitions().isEmpty());
        for (StateNodeGraphicsItem* node : rig.chart.nodes())
            QCOMPARE(node->view(), static_cast<QGraphicsView*>(&rig.chart));
        for (TransitionGraphicsWidget* arrow : rig.chart.transitions())
            QCOMPARE(arrow->view(), static_cast<QGraphicsView*>(&rig.chart));
        QCOMPARE(rig.chart.pointer()->view(), static_cast<QGraphicsView*>(&rig.chart));

        const int items = rig.chart.scene()->items().size();
        const QTransform transform = rig.chart.transform();
        rig.chart.drawGraph();
        rig.chart.printGraph();
        QCOMPARE(rig.chart.scene()->items().size(), items);
        QCOMPARE(rig.chart.transform(), transform);
    }

    // An arrow moved after announcing it is found at its new place, not its old one.
    void announcedArrowMoveIsIndexed()
    {
        QGraphicsView view;
        QGraphicsScene scene;
        view.setScene(&scene);
        // The scene takes ownership with addItem() and, being declared after the view, is
        // destroyed before it.
        auto* arrow = new TransitionGraphicsWidget(&view);
        scene.addItem(arrow);
        arrow->setStartPoint(QPointF(0, 0));
        arrow->setEndPoint(QPointF(100, 0));
        arrow->determineShape();
        // This search also makes the scene index the arrow at its first place, which gives the
        // later move an old entry to get rid of.
        QVERIFY(scene.items(QPointF(50, 0)).contains(arrow));
        // Must come before the ends change: Qt needs the notice while the bounding rectangle is
        // still the old one, or its index can go on finding the item there.
        arrow->prepareGeometry();
        arrow->setStartPoint(QPointF(0, 300));
        arrow->setEndPoint(QPointF(100, 300));
        arrow->determineShape();
        QVERIFY(scene.items(QPointF(50, 300)).contains(arrow));
        QVERIFY(!scene.items(QPointF(50, 0)).contains(arrow));
    }

    // Entering idle at the start must not light any arrow that leaves it; the highlight comes with
    // the transition and goes out by itself. The waiting checks run the event loop, which the
    // machine needs to move.
    void firingHighlightsTheArrowForAMoment()
    {
        Rig rig;
        TransitionGraphicsWidget* start = rig.arrow("t_start");
        rig.oven->start();
        QTRY_VERIFY(rig.box("idle")->get_active());
        QVERIFY(!start->isHighlighted());
        // Sent only after idle is known to be active, as a signal emitted before its source state
        // is entered triggers nothing.
        emit rig.oven->start_();
        QTRY_VERIFY(start->isHighlighted());
        QVERIFY(!rig.box("idle")->get_active());
        QVERIFY(rig.box("\"heating\"")->get_active());
        QTRY_VERIFY(!start->isHighlighted());
    }

    // Both signals come with each call and not just on a change: the second activate() repeats
    // followMe and activeChanged, and deactivate() adds a third activeChanged without asking to be
    // followed.
    void activeBoxAsksToBeFollowed()
    {
        StateNodeGraphicsItem box(nullptr);
        QSignalSpy follow(&box, &StateNodeGraphicsItem::followMe);
        QSignalSpy active(&box, &StateNodeGraphicsItem::activeChanged);
        box.activate();
        box.activate();
        box.deactivate();
        QCOMPARE(follow.size(), 2);
        QCOMPARE(active.size(), 3);
        box.set_sourceCount(3);
        QCOMPARE(box.get_sourceCount(), 3);
    }

    void renderShowsTheActiveState()
    {
        QObject hub;
        auto* oven = new OvenMachine(&hub);
        TraceLog log;
        // Declared after the hub and the log, so it is destroyed first, while the machine it shows
        // still exists and the debug output is still being collected.
        StateTracer tracer(nullptr);
        tracer.viewGraph(oven);
        tracer.window()->resize(900, 600);
        tracer.showView();
        StateChartGraph* chart = tracer.chart();
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        chart->resetTransform();
        chart->centerOn(140, 200);
        const QColor activeFill(255, 255, 191);
        const QColor red(255, 0, 0);
        // Grabs the viewport anew on each call, so the waiting checks below see later repaints.
        auto pixel = [chart](const QPointF& scenePoint) {
            const QImage image = chart->viewport()->grab().toImage();
            return image.pixelColor(chart->mapFromScene(scenePoint));
        };
        // Points chosen clear of lines and child boxes: idle's arrows run at y = 60 and 75, and
        // those of "heating" at 270 and 285. The third lies on the left border of "heating", which
        // is black at rest and red while the state is active.
        const QPointF inIdle(180, 85);
        const QPointF inHeating(250, 290);
        const QPointF heatingEdge(20, 200);
        QVERIFY(near(pixel(inIdle), Qt::white));
        QVERIFY(near(pixel(inHeating), Qt::white));
        QVERIFY(near(pixel(heatingEdge), Qt::black));

        oven->start();
        QTRY_VERIFY(near(pixel(inIdle), activeFill));
        emit oven->start_();
        QTRY_VERIFY(near(pixel(inHeating), activeFill));
        QVERIFY(near(pixel(inIdle), Qt::white));
        QVERIFY(near(pixel(heatingEdge), red));
        // Set this variable to a file name to keep a picture of the final chart.
        if (!qEnvironmentVariableIsEmpty("JEX_SCREENSHOT"))
            chart->viewport()->grab().save(qEnvironmentVariable("JEX_SCREENSHOT"));
    }

    // Two fingers 100 apart move to 200 apart, which doubles the scale. While they are down, only
    // the view's transform shows it; totalScaleFactor() takes in the new factor on release, as the
    // base for the next pinch.
    void pinchZoomsTheView()
    {
        QGraphicsScene scene(0, 0, 2000, 2000);
        GraphicsView view(&scene, nullptr);
        QCOMPARE(view.dragMode(), QGraphicsView::ScrollHandDrag);
        QVERIFY(view.viewport()->testAttribute(Qt::WA_AcceptTouchEvents));
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTouchDevice* device = QTest::createTouchDevice();
        QWidget* port = view.viewport();
        // Both fingers are chained into one statement because the event is sent when the temporary
        // object ends, so the view sees them together.
        QTest::touchEvent(port, device).press(0, QPoint(150, 100), port).press(1, QPoint(250, 100), port);
        QTest::touchEvent(port, device).move(0, QPoint(100, 100), port).move(1, QPoint(300, 100), port);
        QVERIFY(qFuzzyCompare(view.transform().m11(), 2.0));
        QVERIFY(qFuzzyCompare(view.totalScaleFactor(), 1.0));
        QTest::touchEvent(port, device).release(0, QPoint(100, 100), port).release(1, QPoint(300, 100), port);
        QVERIFY(qFuzzyCompare(view.totalScaleFactor(), 2.0));
        QVERIFY(qFuzzyCompare(view.transform().m22(), 2.0));
    }
};

QTEST_MAIN(tst_StateChart)
#include "tst_statechart.moc"
