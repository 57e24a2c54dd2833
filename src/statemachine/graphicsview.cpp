/*
 * Turns two-finger touches on the viewport into zoom and leaves other touches and events to the
 * base view. The scale shown is the total of finished pinches times the factor of the pinch in
 * progress.
 */
#include "graphicsview.h"

#include <QLineF>
#include <QTouchEvent>

GraphicsView::GraphicsView(QGraphicsScene* scene, QWidget* parent)
    : QGraphicsView(scene, parent)
{
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    setDragMode(ScrollHandDrag);
}

bool GraphicsView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto* touch = static_cast<QTouchEvent*>(event);
        const QList<QTouchEvent::TouchPoint> points = touch->touchPoints();
        if (points.count() == 2) {
            const QTouchEvent::TouchPoint& first = points.first();
            const QTouchEvent::TouchPoint& second = points.last();
            const qreal startDistance = QLineF(first.startPos(), second.startPos()).length();
            // Fingers that started on the same point would divide by zero, so the scale then stays
            // put.
            qreal current = startDistance > 0
                ? QLineF(first.pos(), second.pos()).length() / startDistance
                : 1.0;
            // Lifting a finger folds the pinch into the total: spreading from 100 to 150 stores
            // 1.5, and the factor returns to 1 so it is not applied twice.
            if (touch->touchPointStates() & Qt::TouchPointReleased) {
                m_totalScaleFactor *= current;
                current = 1.0;
            }
            setTransform(QTransform::fromScale(m_totalScaleFactor * current,
                                               m_totalScaleFactor * current));
        } else {
            QGraphicsView::viewportEvent(event);
        }
        return true;
    }
    default:
        return QGraphicsView::viewportEvent(event);
    }
}
