/*
 * Builds a live chart from a state machine's object tree and handles its zooming and scrolling.
 * viewGraph() makes the nested boxes, addTransitionsToGraph() makes the arrows, and
 * relayoutTransitions() then gives the arrows their end points, so it has to run last. Boxes and
 * arrows are matched by object name rather than by pointer. Signals of the states and transitions
 * drive the highlighting, while an arrow's goToTarget recentres the view and flashes the shared
 * pointer.
 */
#include "statechartgraph.h"

#include "bigpointergraphicswidget.h"
#include "guardedsignaltransition.h"
#include "statenodegraphicsitem.h"
#include "transitiongraphicswidget.h"

#include <QAbstractTransition>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QScrollBar>
#include <QState>
#include <QWheelEvent>
#include <QtMath>

namespace {
const double minimumScale = 0.07;
const double maximumScale = 100;
const double keyZoom = 1.2;
const int arrowRow = 15;
const int titleRow = 18;
} // namespace

StateChartGraph::StateChartGraph()
    : m_scene(new QGraphicsScene)
{
    setScene(m_scene);
    setViewportUpdateMode(BoundingRectViewportUpdate);
    setRenderHint(QPainter::Antialiasing);
    // Makes scale() keep the scene point under the cursor in place, so zooming homes in on what
    // the mouse is over.
    setTransformationAnchor(AnchorUnderMouse);
    setResizeAnchor(AnchorViewCenter);
    setDragMode(RubberBandDrag);
    m_pointer = new BigPointerGraphicsWidget(this);
    m_pointer->hide();
    // Lifts the pointer above items left at the default height of 0, such as the top-level boxes.
    m_pointer->setZValue(1000);
    m_scene->addItem(m_pointer);
}

StateChartGraph::~StateChartGraph()
{
    // A view does not own its scene, and this one has no parent. Deleting it also deletes the
    // items it holds, the pointer and boxes among them.
    delete m_scene;
}

void StateChartGraph::drawGraph()
{
}

void StateChartGraph::printGraph()
{
}

// Recurses depth first over the QObject children. Anything that is not a QState, including
// transitions and final states, ends its branch without a box; a QStateMachine is itself a QState
// and gets one.
void StateChartGraph::viewGraph(QObject* object, QGraphicsItem* parentItem)
{
    auto* state = qobject_cast<QState*>(object);
    if (!state)
        return;
    auto* box = new StateNodeGraphicsItem(this);
    box->setName(state->objectName());
    m_nodes.append(box);
    connect(state, &QState::entered, box, &StateNodeGraphicsItem::activate);
    connect(state, &QState::exited, box, &StateNodeGraphicsItem::deactivate);
    if (parentItem)
        box->setParentItem(parentItem);
    else
        m_scene->addItem(box);

    // Counted before the layout below, because reLayoutChildren() reserves the rows for outgoing
    // arrows from this number.
    int transitions = 0;
    const QObjectList children = state->children();
    for (QObject* child : children) {
        if (qobject_cast<QAbstractTransition*>(child))
            ++transitions;
    }
    box->set_tranNum(transitions);
    for (QObject* child : children) {
        viewGraph(child, box);
        // Laying out after each child lets the box grow step by step; the pass after the last
        // child settles its size.
        box->reLayoutChildren();
    }
    // The initial state is known here only as a state, so its box is found by name among the
    // direct child boxes.
    if (QAbstractState* initial = state->initialState()) {
        const QList<QGraphicsItem*> items = box->childItems();
        for (QGraphicsItem* item : items) {
            auto* child = dynamic_cast<StateNodeGraphicsItem*>(item);
            if (child && child->getName() == initial->objectName())
                box->setInitialChild(child);
        }
    }
}

// Copies names and texts out of the transition and connects its signals, but sets no position and
// does not add the arrow to the scene; placeArrow() does both.
TransitionGraphicsWidget* StateChartGraph::makeArrow(QAbstractTransition* transition)
{
    auto* arrow = new TransitionGraphicsWidget(this);
    arrow->set_tname(transition->objectName());
    // A property the transition does not have yields an empty string, and the arrow's own text is
    // then left alone.
    const QString action = transition->property("action").toString();
    if (!action.isEmpty())
        arrow->set_actionString(action);
    const QString trigger = transition->property("trigSignal").toString();
    if (!trigger.isEmpty())
        arrow->set_fullText(trigger);
    if (auto* guarded = dynamic_cast<GuardedSignalTransition*>(transition)) {
        const QString owner = guarded->guardObject() ? guarded->guardObject()->objectName()
                                                     : QString();
        arrow->set_guardString(owner + QLatin1String("->") + guarded->guardMethodName()
                               + QLatin1String("()"));
    }
    if (QAbstractState* target = transition->targetState())
        arrow->set_targetNode(target->objectName());
    if (QState* source = transition->sourceState())
        arrow->set_sourceNode(source->objectName());
    connect(transition, &QAbstractTransition::triggered, arrow,
            &TransitionGraphicsWidget::highlight);
    connect(arrow, &TransitionGraphicsWidget::goToTarget, this, &StateChartGraph::recenterAt);
    connect(arrow, &TransitionGraphicsWidget::goToTarget, m_pointer,
            &BigPointerGraphicsWidget::showAt);
    return arrow;
}

// Descends through states only, and stops at a transition without looking at its children.
void StateChartGraph::addTransitionsToGraph(QObject* object)
{
    if (auto* transition = qobject_cast<QAbstractTransition*>(object)) {
        m_transitions.append(makeArrow(transition));
        return;
    }
    if (!qobject_cast<QState*>(object))
        return;
    const QObjectList children = object->children();
    for (QObject* child : children)
        addTransitionsToGraph(child);
}

// Returns the first box made with that name, so states need distinct object names for their arrows
// to attach correctly. Null means no box matches.
StateNodeGraphicsItem* StateChartGraph::nodeNamed(const QString& name) const
{
    for (StateNodeGraphicsItem* node : m_nodes) {
        if (node->getName() == name)
            return node;
    }
    return nullptr;
}

void StateChartGraph::relayoutTransitions()
{
    for (TransitionGraphicsWidget* arrow : qAsConst(m_transitions))
        placeArrow(arrow);
}

// Arrows leave the left edge of their source box one row apart below its child boxes,
// and reach the target box just below its title: on the right edge when the target
// lies lower, on the left edge when it lies higher.
void StateChartGraph::placeArrow(TransitionGraphicsWidget* arrow)
{
    if (!arrow->scene())
        m_scene->addItem(arrow);
    QString tip = QLatin1String("name: ") + arrow->get_tname() + QLatin1Char('\n');
    if (!arrow->get_fullText().isEmpty())
        tip += QLatin1String("trigger: ") + arrow->get_fullText();
    if (!arrow->get_guardString().isEmpty())
        tip += QLatin1String("\nguard: ") + arrow->get_guardString();

    StateNodeGraphicsItem* source = nodeNamed(arrow->get_sourceNode());
    if (source) {
        const QRectF inner = source->childrenBoundingRect();
        // Under 10 high means there are no child boxes, and rows start at 35, below the title: two
        // arrows leave at 35 and 50. Otherwise they start 15 below the children; if those end at
        // 100, the rows are 115, 130 and so on. This must stay in step with the height reserved in
        // StateNodeGraphicsItem::reLayoutChildren().
        const int base = inner.height() < 10 ? 35 : int(inner.bottom() + arrowRow);
        const int n = source->get_sourceCount();
        arrow->prepareGeometry();
        arrow->setStartPoint(source->mapToScene(QPointF(0, base + arrowRow * n)));
        source->set_sourceCount(n + 1);
        arrow->set_sourceOrder(n + 1);
    }

    StateNodeGraphicsItem* target = nodeNamed(arrow->get_targetNode());
    arrow->setTargetBox(target);
    const QPointF start = arrow->startPoint();
    if (target) {
        const int m = target->get_destinationCount();
        QPointF end = target->mapToScene(QPointF(target->width(), titleRow));
        // Scene y grows downwards, so a smaller y is higher. A transition back to its own state
        // also lands here, since the title row at 18 lies above its first arrow row.
        if (end.y() < start.y())
            end = target->mapToScene(QPointF(1, titleRow));
        arrow->setEndPoint(end);
        target->set_destinationCount(m + 1);
        arrow->set_targetOrder(m + 1);
        tip += QLatin1String("\ntarget: ") + arrow->get_targetNode();
    } else if (source) {
        // Without a target box the arrow stays inside its source as a level line ending at 66% of
        // the width, for example at 132 in a box 200 wide.
        const qreal x = source->mapToScene(QPointF(0.66 * source->width(), 0)).x();
        arrow->setEndPoint(QPointF(x, start.y()));
    }
    if (!arrow->get_actionString().isEmpty())
        tip += QLatin1String("\naction: ") + arrow->get_actionString();
    arrow->setToolTip(tip);
    arrow->determineShape();
    arrow->update();
}

void StateChartGraph::scaleView(double factor)
{
    // Tries the factor on a copy of the transform and reads the resulting scale from the width of
    // a unit square. At scale 90 a step of 1.2 would give 108, so the request is dropped rather
    // than clamped to 100.
    const qreal next = transform().scale(factor, factor).mapRect(QRectF(0, 0, 1, 1)).width();
    if (next < minimumScale || next > maximumScale)
        return;
    scale(factor, factor);
}

void StateChartGraph::recenterAt(QGraphicsObject* obj)
{
    if (obj)
        centerOn(obj->scenePos());
}

void StateChartGraph::followActiveState(StateNodeGraphicsItem* node)
{
    // Scrolls just far enough to keep the box 50 pixels inside the viewport, where recenterAt()
    // moves the view each time.
    if (node)
        ensureVisible(node, 50, 50);
}

void StateChartGraph::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    // Falls back to the horizontal angle for wheels or modifier keys that report the turn there.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    const QAbstractSlider::SliderAction step =
        delta < 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub;
    // The exponent makes equal turns forwards and backwards cancel out: a usual notch of 120 gives
    // 2^0.24, about 1.18, and -120 its inverse. The comparison is exact, so Ctrl together with
    // another modifier scrolls vertically.
    if (event->modifiers() == Qt::ControlModifier)
        scaleView(qPow(2.0, delta / 500.0));
    else if (event->modifiers() == Qt::ShiftModifier)
        horizontalScrollBar()->triggerAction(step);
    else
        verticalScrollBar()->triggerAction(step);
    event->accept();
}

void StateChartGraph::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        scaleView(keyZoom);
        break;
    case Qt::Key_Minus:
        scaleView(1 / keyZoom);
        break;
    case Qt::Key_1:
        resetTransform();
        break;
    case Qt::Key_Escape:
        // Sets the transform directly, so the limits in scaleView() do not apply here.
        fitInView(QRectF(-70, -45, 580, 395), Qt::KeepAspectRatio);
        break;
    // Swallowed here, so the base view does not see these keys.
    case Qt::Key_Enter:
    case Qt::Key_P:
        break;
    default:
        QGraphicsView::keyPressEvent(event);
    }
}
