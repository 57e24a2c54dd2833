#ifndef TRANSITIONGRAPHICSWIDGET_H
#define TRANSITIONGRAPHICSWIDGET_H

#include "z5property.h"

#include <QGraphicsWidget>
#include <QPainterPath>
#include <QPointF>
#include <QTimer>

class QGraphicsView;
class StateNodeGraphicsItem;

// The arrow of one transition in the tracer's chart, routed from the left edge of its
// source box to its target box. Its points are scene coordinates; the widget sits at
// the scene's origin.
class TransitionGraphicsWidget : public QGraphicsWidget
{
    Q_OBJECT
    Z5_PROPERTY_EMIT_ALWAYS(QString, tname)
    Z5_PROPERTY_EMIT_ALWAYS(QString, actionString)
    Z5_PROPERTY_EMIT_ALWAYS(QString, guardString)
    Z5_PROPERTY_EMIT_ALWAYS(QString, fullText)
    Z5_PROPERTY_EMIT_ALWAYS(int, sourceOrder)
    Z5_PROPERTY_EMIT_ALWAYS(int, targetOrder)
    Z5_PROPERTY_EMIT_ALWAYS(QString, sourceNode)
    Z5_PROPERTY_EMIT_ALWAYS(QString, targetNode)
    Z5_PROPERTY_EMIT_ALWAYS(bool, outlined)

public:
    // `view` is the chart that shows the arrow.
    explicit TransitionGraphicsWidget(QGraphicsView* view);

    QGraphicsView* view() const { return m_view; }

    QPointF startPoint() const { return m_start; }
    void setStartPoint(const QPointF& point) { m_start = point; }
    QPointF endPoint() const { return m_end; }
    void setEndPoint(const QPointF& point) { m_end = point; }
    StateNodeGraphicsItem* targetBox() const { return m_targetBox; }
    void setTargetBox(StateNodeGraphicsItem* box) { m_targetBox = box; }
    bool isHighlighted() const { return m_highlightTimer.isActive(); }
    QPainterPath arrowPath() const { return m_arrowPath; }
    QPainterPath outlinePath() const { return m_outlinePath; }

    // Builds the arrow and outline paths from the points and texts.
    void determineShape();
    // Tells the scene that the arrow's geometry is about to change.
    void prepareGeometry();

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;

public slots:
    void highlight();
    void dehighlight();

signals:
    void goToTarget(QGraphicsObject* target);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // A transition whose target has no box in the chart (none at all, or a final or
    // history state) is drawn as a straight line ending in a square.
    bool endsWithoutTarget() const;
    QPolygonF head() const;
    void addRoute(QPainterPath* path) const;
    QRectF labelRect() const;

    QPointF m_start;
    QPointF m_end;
    StateNodeGraphicsItem* m_targetBox = nullptr;
    QTimer m_highlightTimer;
    QGraphicsView* m_view;
    QPainterPath m_outlinePath;
    QPainterPath m_arrowPath;
};

#endif // TRANSITIONGRAPHICSWIDGET_H
