/*
 * Draws one state as a titled, rounded box and stacks the boxes of its child states inside it.
 * reLayoutChildren() works out the sizes from the innermost boxes outwards, and boundingRect(),
 * shape() and paint() all read the resulting width and height. Activation and selection changes
 * alter no geometry and just request a repaint.
 */
#include "statenodegraphicsitem.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace {
const int titleHeight = 17;
const int firstChildY = 25;
const int childIndent = 20;
const int rowHeight = 15;
const qreal cornerRadius = 8;
} // namespace

StateNodeGraphicsItem::StateNodeGraphicsItem(QGraphicsView* view)
    : m_view(view)
{
    setFlag(ItemIsSelectable);
}

void StateNodeGraphicsItem::setName(const QString& name)
{
    // The object name serves both as the title paint() draws and as the key StateChartGraph finds
    // boxes by.
    setObjectName(name);
}

QString StateNodeGraphicsItem::getName() const
{
    return objectName();
}

void StateNodeGraphicsItem::setInitialChild(StateNodeGraphicsItem* child)
{
    m_initialChild = child;
    update();
}

void StateNodeGraphicsItem::reLayoutChildren()
{
    // Has to precede the size changes, because the scene must learn of them while boundingRect()
    // still gives the old area.
    prepareGeometryChange();
    int y = firstChildY;
    const QList<QGraphicsItem*> children = childItems();
    for (QGraphicsItem* item : children) {
        auto* child = dynamic_cast<StateNodeGraphicsItem*>(item);
        if (!child)
            continue;
        // The child must know its own height before the next one can be placed below it. Children
        // 55 and 70 high go to y 25 and 95, leaving y at 180.
        child->reLayoutChildren();
        child->setPos(childIndent, y);
        y += child->height() + rowHeight;
        // The children's bounds include their margin of 10 on both sides, so a child 100 wide
        // gives 120 + 20 = 140, which leaves 20 free left and right.
        m_width = int(childrenBoundingRect().width() + childIndent);
    }
    // Reserves one row per outgoing arrow and one spare: a childless box with one transition is 25
    // + 30 = 55 high.
    m_height = y + rowHeight * (m_tranNum + 1);
}

QRectF StateNodeGraphicsItem::boundingRect() const
{
    // The margin of 10 takes in the half of the outline pen that falls outside the box; shape()
    // leaves it out, so clicks there miss.
    return QRectF(-10, -10, m_width + 20, m_height + 20);
}

QPainterPath StateNodeGraphicsItem::shape() const
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, m_width, m_height), cornerRadius, cornerRadius);
    return path;
}

void StateNodeGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
                                  QWidget* widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    const QColor lineColour = m_active ? QColor(255, 0, 0) : QColor(Qt::black);
    painter->setPen(QPen(lineColour, 2, Qt::SolidLine));
    painter->setBrush(m_active ? QColor(255, 255, 127, 128) : QColor(255, 255, 255, 0));
    painter->drawRoundedRect(QRectF(0, 0, m_width, m_height), cornerRadius, cornerRadius);

    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(12);
    painter->setFont(font);
    painter->drawText(QRectF(0, 0, m_width, titleHeight), Qt::AlignCenter, objectName());
    painter->drawLine(QPointF(0, titleHeight), QPointF(m_width, titleHeight));

    painter->setBrush(QBrush(lineColour, Qt::SolidPattern));
    paintInitialMarker(painter);
}

// A dot at the top left with a line down and across to the initial child's title row.
void StateNodeGraphicsItem::paintInitialMarker(QPainter* painter) const
{
    if (!m_initialChild)
        return;
    const QPointF at = m_initialChild->pos();
    const QPointF dot(10, 23);
    painter->drawEllipse(dot, 3, 3);
    const QPoint corner(10, int(at.y() + 12));
    painter->drawLine(dot.toPoint(), corner);
    // Stops 3 short of the child's edge, so the thick line does not blunt the arrow tip.
    painter->drawLine(corner, QPoint(int(at.x() - 3), int(at.y() + 12)));
    QPen thin = painter->pen();
    // Width 0 is a cosmetic pen, one pixel at any zoom, which keeps the small head sharp.
    thin.setWidth(0);
    painter->setPen(thin);
    const QPointF head[] = { QPointF(at.x(), at.y() + 12), QPointF(at.x() - 5, at.y() + 9),
                             QPointF(at.x() - 5, at.y() + 15) };
    painter->drawPolygon(head, 3);
}

void StateNodeGraphicsItem::activate()
{
    // set_active() does not repaint by itself, hence the update() after it.
    set_active(true);
    update();
}

void StateNodeGraphicsItem::deactivate()
{
    set_active(false);
    update();
}

// Emits on every call, like the other properties; an active box also asks to be followed.
void StateNodeGraphicsItem::set_active(bool value)
{
    m_active = value;
    emit activeChanged(value);
    if (value)
        emit followMe(this);
}

QVariant StateNodeGraphicsItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Sent once the selection has already changed; the value is passed on to the base class in
    // either case.
    if (change == ItemSelectedHasChanged)
        update();
    return QGraphicsObject::itemChange(change, value);
}

void StateNodeGraphicsItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    update();
    QGraphicsObject::mousePressEvent(event);
}

// The standard handling settles the selection the press began.
void StateNodeGraphicsItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsObject::mouseReleaseEvent(event);
}
