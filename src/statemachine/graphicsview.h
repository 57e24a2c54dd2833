#ifndef GRAPHICSVIEW_H
#define GRAPHICSVIEW_H

#include <QGraphicsView>

// A graphics view zoomed by a two-finger pinch and dragged with the hand.
class GraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    GraphicsView(QGraphicsScene* scene, QWidget* parent);

    double totalScaleFactor() const { return m_totalScaleFactor; }

protected:
    bool viewportEvent(QEvent* event) override;

private:
    double m_totalScaleFactor = 1.0;
};

#endif // GRAPHICSVIEW_H
