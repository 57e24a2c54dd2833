#ifndef BIGPOINTERGRAPHICSWIDGET_H
#define BIGPOINTERGRAPHICSWIDGET_H

#include <QGraphicsWidget>
#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>
#include <QTimer>

class QGraphicsView;

// A large green arrow pointing at its own origin, flashed at a transition's target box
// for a moment.
class BigPointerGraphicsWidget : public QGraphicsWidget
{
    Q_OBJECT

public:
    // `view` is the chart the pointer is shown in.
    explicit BigPointerGraphicsWidget(QGraphicsView* view);

    QGraphicsView* view() const { return m_view; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;

public slots:
    void showAt(QGraphicsObject* obj);
    void goInvisible();

private:
    QTimer m_hideTimer;
    QLineF m_shaft;
    QPolygonF m_head;
    QPainterPath m_shape;
    QRectF m_bounds;
    QGraphicsView* m_view;
};

#endif // BIGPOINTERGRAPHICSWIDGET_H
