/*
 * Draws one transition as an arrow that can be clicked and lit up. The point setters only store
 * their values; determineShape() must run afterwards to rebuild the arrow path and the wider
 * outline, which serves painting, bounds and hit testing. The highlight has no flag of its own:
 * paint() shows it while the timer is running.
 */
#include "transitiongraphicswidget.h"

#include "statenodegraphicsitem.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>

namespace {
const int highlightMs = 333;
const qreal cornerSize = 10;

QFont labelFont()
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(9);
    return font;
}

// The square around a full circle of radius 5, as arcTo wants it; a quarter of it turns the line
// by 90 degrees.
QRectF corner(qreal x, qreal y)
{
    return QRectF(x, y, cornerSize, cornerSize);
}
} // namespace

// An order of -1 means the arrow is not (yet) placed at a box.
TransitionGraphicsWidget::TransitionGraphicsWidget(QGraphicsView* view)
    : m_sourceOrder(-1)
    , m_targetOrder(-1)
    , m_view(view)
{
    // The base class ignores a press on an item that is neither selectable nor movable, and then
    // no release would arrive to clear the outline.
    setFlag(ItemIsSelectable);
    m_highlightTimer.setSingleShot(true);
    m_highlightTimer.setInterval(highlightMs);
    connect(&m_highlightTimer, &QTimer::timeout, this, &TransitionGraphicsWidget::dehighlight);
}

void TransitionGraphicsWidget::prepareGeometry()
{
    prepareGeometryChange();
}

bool TransitionGraphicsWidget::endsWithoutTarget() const
{
    return m_targetNode.isEmpty() || !m_targetBox;
}

QPolygonF TransitionGraphicsWidget::head() const
{
    const qreal ex = m_end.x();
    const qreal ey = m_end.y();
    // An upward route arrives from the left, so the head points right; a downward one arrives from
    // the right and the head points left. This must match the last arc in addRoute.
    if (ey <= m_start.y())
        return QPolygonF({ m_end, QPointF(ex - 5, ey - 3), QPointF(ex - 5, ey + 3) });
    return QPolygonF({ m_end, QPointF(ex + 5, ey - 3), QPointF(ex + 5, ey + 3) });
}

// Two quarter arcs: out of the start row and into the end row; the path stands on S.
void TransitionGraphicsWidget::addRoute(QPainterPath* path) const
{
    const qreal sx = m_start.x();
    const qreal sy = m_start.y();
    const qreal ex = m_end.x();
    const qreal ey = m_end.y();
    // Scene y grows downwards, so this is the downward case. From (100,20) to (80,60) the line
    // runs to (95,20), bends to (90,25), drops to (90,55), bends to (85,60) and ends at (80,60).
    // Where an arc does not begin at the current point, arcTo joins them with a straight line.
    if (sy < ey) {
        if (ex < sx) {
            path->lineTo(sx - 5, sy);
            path->arcTo(corner(sx - 10, sy), 90, 90);
            path->lineTo(sx - 10, ey - 5);
        } else if (ex == sx) {
            path->lineTo(sx + 5, sy);
            path->arcTo(corner(sx, sy), 90, -90);
            path->lineTo(sx + 10, ey - 5);
        } else {
            path->lineTo(ex + 5, sy);
            path->arcTo(corner(ex, sy), 90, -90);
            path->lineTo(ex + 10, ey - 5);
        }
        path->arcTo(corner(ex, ey - 10), 0, -90);
    } else if (ex <= sx + 4) {
        path->lineTo(ex - 5, sy);
        path->arcTo(corner(ex - 10, sy - 10), -90, -90);
        path->lineTo(ex - 10, ey + 5);
        path->arcTo(corner(ex - 10, ey), 180, -90);
    } else {
        path->lineTo(sx + 5, sy);
        path->arcTo(corner(sx, sy - 10), -90, 90);
        path->lineTo(sx + 10, ey + 5);
        path->arcTo(corner(sx + 10, ey), 180, -90);
    }
    path->lineTo(m_end);
}

QRectF TransitionGraphicsWidget::labelRect() const
{
    // Uses the same font and offset as the drawText call in paint(), so the label lies inside the
    // bounds and can be clicked.
    return QFontMetricsF(labelFont()).boundingRect(m_tname).translated(m_start.x() + 5,
                                                                       m_start.y() - 1);
}

void TransitionGraphicsWidget::determineShape()
{
    const qreal sx = m_start.x();
    const qreal sy = m_start.y();
    const qreal ex = m_end.x();
    const qreal ey = m_end.y();
    QPainterPath path;
    path.addEllipse(m_start, 1, 1);
    // A guard is shown as a wider ring around the start dot.
    if (!m_guardString.isEmpty())
        path.addEllipse(m_start, 3, 3);
    if (endsWithoutTarget()) {
        path.moveTo(m_start);
        path.lineTo(m_end);
        path.addRect(ex - 2, ey - 2, 4, 4);
    } else if (sy != ey) {
        if (!m_actionString.isEmpty()) {
            // Repeats the conditions by which addRoute leaves to the left, so that the action tick
            // sits on the line: with a start x of 100 and an end x of 80 on a downward route it
            // stands at 96.
            const bool tickLeft = sy < ey ? ex < sx : ex <= sx + 4;
            const qreal tx = tickLeft ? sx - 4 : sx + 4;
            path.moveTo(tx, sy - 3);
            path.lineTo(tx, sy + 3);
        }
        path.moveTo(m_start);
        addRoute(&path);
        path.addPolygon(head());
        path.closeSubpath();
    }
    // Must come before m_outlinePath changes, because the scene still needs the old
    // boundingRect().
    prepareGeometryChange();
    m_arrowPath = path;
    QPainterPathStroker stroker;
    stroker.setWidth(5);
    stroker.setJoinStyle(Qt::RoundJoin);
    m_outlinePath = stroker.createStroke(m_arrowPath);
    // With winding fill, overlapping parts of the outline do not cut holes in the clickable area.
    m_outlinePath.setFillRule(Qt::WindingFill);
    m_outlinePath.addRect(labelRect());
}

QRectF TransitionGraphicsWidget::boundingRect() const
{
    return m_outlinePath.boundingRect();
}

QPainterPath TransitionGraphicsWidget::shape() const
{
    return m_outlinePath;
}

void TransitionGraphicsWidget::paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
                                     QWidget* widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    if (m_outlined) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0, 255, 0, 190));
        painter->drawPath(m_outlinePath);
    }
    const bool lit = isHighlighted();
    const QPen linePen(lit ? QColor(255, 0, 0) : QColor(0, 0, 255, 192), 1, Qt::SolidLine,
                       Qt::SquareCap, Qt::MiterJoin);
    const QPen headPen(lit ? QColor(255, 0, 0) : QColor(0, 0, 255), 1, Qt::SolidLine,
                       Qt::SquareCap, Qt::MiterJoin);
    const QBrush fill(lit ? QColor(255, 255, 0) : QColor(Qt::white));
    painter->setPen(linePen);
    // Without this the open curves of the path would be filled as areas.
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(m_arrowPath);

    painter->setPen(headPen);
    painter->setBrush(fill);
    if (endsWithoutTarget())
        painter->drawRect(QRect(int(m_end.x() - 2), int(m_end.y() - 2), 4, 4));
    else
        painter->drawPolygon(head());

    painter->setFont(labelFont());
    painter->drawText(QPoint(int(m_start.x() + 5), int(m_start.y() - 1)), m_tname);
}

void TransitionGraphicsWidget::highlight()
{
    // Restarts the 333 ms if the arrow is already lit.
    m_highlightTimer.start();
    update();
}

void TransitionGraphicsWidget::dehighlight()
{
    // On timeout the timer is no longer active, so the repaint alone brings back the normal
    // colours.
    update();
}

void TransitionGraphicsWidget::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (event->modifiers() & Qt::ControlModifier) {
            // The box is null for a transition that ends without one, so receivers can get null.
            emit goToTarget(m_targetBox);
            highlight();
        } else {
            set_outlined(!m_outlined);
        }
    } else if (event->button() == Qt::NoButton) {
        set_outlined(false);
    }
    update();
    QGraphicsWidget::mousePressEvent(event);
}

void TransitionGraphicsWidget::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    set_outlined(false);
    update();
    QGraphicsWidget::mouseReleaseEvent(event);
}
