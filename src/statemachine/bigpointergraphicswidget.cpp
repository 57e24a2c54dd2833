/*
 * Draws a fixed arrow whose tip sits at the item's origin, so placing the item at an object's
 * scene position makes it point there. The constructor prepares the outline, bounds and timer
 * once; showAt() then moves, shows and arms, and the timer hides the arrow again.
 */
#include "bigpointergraphicswidget.h"

#include <QPainter>
#include <QPainterPathStroker>

namespace {
const int visibleMs = 1800;
const QColor pointerGreen(0, 128, 0);
} // namespace

BigPointerGraphicsWidget::BigPointerGraphicsWidget(QGraphicsView* view)
    : m_shaft(QPointF(-4, 2), QPointF(-60, 2))
    , m_head(QVector<QPointF>{ QPointF(0, 2), QPointF(-25, -23), QPointF(-25, 27) })
    , m_view(view)
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(visibleMs);
    connect(&m_hideTimer, &QTimer::timeout, this, &BigPointerGraphicsWidget::goInvisible);
    QPainterPath outline;
    outline.addRect(QRectF(-61, 0, 63, 5));
    outline.addPolygon(m_head);
    outline.closeSubpath();
    // Stroking the outline 3 wide grows the bounds by about 1.5 on the outside, leaving room for
    // the pen that paint() uses on the shaft.
    QPainterPathStroker stroker;
    stroker.setWidth(3);
    m_shape = stroker.createStroke(outline);
    m_bounds = m_shape.boundingRect();
}

QRectF BigPointerGraphicsWidget::boundingRect() const
{
    return m_bounds;
}

QPainterPath BigPointerGraphicsWidget::shape() const
{
    return m_shape;
}

void BigPointerGraphicsWidget::paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
                                     QWidget* widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    QPen pen(pointerGreen, 3, Qt::SolidLine);
    painter->setPen(pen);
    painter->setBrush(QBrush(pointerGreen, Qt::SolidPattern));
    painter->drawLine(m_shaft);
    pen.setWidthF(0.1);
    painter->setPen(pen);
    painter->drawPolygon(m_head);
}

void BigPointerGraphicsWidget::showAt(QGraphicsObject* obj)
{
    if (!obj)
        return;
    setPos(obj->scenePos());
    show();
    // Restarting the single-shot timer gives a second call a full 1800 ms again.
    m_hideTimer.start();
    update();
}

void BigPointerGraphicsWidget::goInvisible()
{
    hide();
}
