#ifndef STATECHARTGRAPH_H
#define STATECHARTGRAPH_H

#include <QGraphicsView>
#include <QList>

class BigPointerGraphicsWidget;
class QAbstractTransition;
class QGraphicsObject;
class QGraphicsScene;
class StateNodeGraphicsItem;
class TransitionGraphicsWidget;

// The tracer's chart: a machine drawn as nested state boxes joined by routed arrows.
// A box lights up while its state is active, an arrow flashes when its transition fires.
class StateChartGraph : public QGraphicsView
{
    Q_OBJECT

public:
    StateChartGraph();
    ~StateChartGraph() override;

    // Boxes for the object, when it is a state, and for the states under it.
    void viewGraph(QObject* object, QGraphicsItem* parentItem);
    // Arrows for the transitions under the object; placed by relayoutTransitions().
    void addTransitionsToGraph(QObject* object);
    void relayoutTransitions();
    // Zooms by `factor` unless the resulting scale leaves 0.07 .. 100.
    void scaleView(double factor);
    // Kept for callers of the tracer; the chart draws itself from the scene.
    void drawGraph();
    void printGraph();

    const QList<TransitionGraphicsWidget*>& transitions() const { return m_transitions; }
    const QList<StateNodeGraphicsItem*>& nodes() const { return m_nodes; }
    BigPointerGraphicsWidget* pointer() const { return m_pointer; }

public slots:
    void recenterAt(QGraphicsObject* obj);
    void followActiveState(StateNodeGraphicsItem* node);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    StateNodeGraphicsItem* nodeNamed(const QString& name) const;
    TransitionGraphicsWidget* makeArrow(QAbstractTransition* transition);
    void placeArrow(TransitionGraphicsWidget* arrow);

    QGraphicsScene* m_scene;
    QList<TransitionGraphicsWidget*> m_transitions;
    QList<StateNodeGraphicsItem*> m_nodes;
    BigPointerGraphicsWidget* m_pointer;
};

#endif // STATECHARTGRAPH_H
