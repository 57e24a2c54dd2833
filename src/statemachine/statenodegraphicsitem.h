#ifndef STATENODEGRAPHICSITEM_H
#define STATENODEGRAPHICSITEM_H

#include "z5property.h"

#include <QGraphicsObject>

class QGraphicsView;

// The box of one state in the tracer's chart. Child states are child boxes stacked
// inside it; one 15-unit row per own transition is left free below them.
class StateNodeGraphicsItem : public QGraphicsObject
{
    Q_OBJECT
    Z5_PROPERTY_CUSTOM_SET(bool, active)
    Z5_PROPERTY_EMIT_ALWAYS(int, sourceCount)
    Z5_PROPERTY_EMIT_ALWAYS(int, destinationCount)
    Z5_PROPERTY_EMIT_ALWAYS(int, tranNum)

public:
    // `view` is the chart that shows the box.
    explicit StateNodeGraphicsItem(QGraphicsView* view);

    QGraphicsView* view() const { return m_view; }

    void setName(const QString& name);
    QString getName() const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    StateNodeGraphicsItem* initialChild() const { return m_initialChild; }
    void setInitialChild(StateNodeGraphicsItem* child);

    // Stacks the child boxes (laid out first) and sizes this box around them.
    void reLayoutChildren();

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;

public slots:
    void activate();
    void deactivate();

signals:
    void followMe(StateNodeGraphicsItem* node);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void paintInitialMarker(QPainter* painter) const;

    int m_width = 200;
    int m_height = 80;
    StateNodeGraphicsItem* m_initialChild = nullptr;
    QGraphicsView* m_view;
};

#endif // STATENODEGRAPHICSITEM_H
