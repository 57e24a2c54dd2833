#ifndef STATENODEGRAPHICSITEM_H
#define STATENODEGRAPHICSITEM_H

#include "z5property.h"

#include <QGraphicsObject>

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
    StateNodeGraphicsItem();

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

private:
    void paintInitialMarker(QPainter* painter) const;

    int m_width = 200;
    int m_height = 80;
    StateNodeGraphicsItem* m_initialChild = nullptr;
};

#endif // STATENODEGRAPHICSITEM_H
