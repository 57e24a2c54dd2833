#ifndef TRANSITIONGRAPHICSWIDGET_H
#define TRANSITIONGRAPHICSWIDGET_H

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
    Q_PROPERTY(QString tname READ get_tname WRITE set_tname NOTIFY tnameChanged)
    Q_PROPERTY(QString actionString READ get_actionString WRITE set_actionString
                   NOTIFY actionStringChanged)
    Q_PROPERTY(QString guardString READ get_guardString WRITE set_guardString
                   NOTIFY guardStringChanged)
    Q_PROPERTY(QString fullText READ get_fullText WRITE set_fullText NOTIFY fullTextChanged)
    Q_PROPERTY(int sourceOrder READ get_sourceOrder WRITE set_sourceOrder NOTIFY sourceOrderChanged)
    Q_PROPERTY(int targetOrder READ get_targetOrder WRITE set_targetOrder NOTIFY targetOrderChanged)
    Q_PROPERTY(QString sourceNode READ get_sourceNode WRITE set_sourceNode NOTIFY sourceNodeChanged)
    Q_PROPERTY(QString targetNode READ get_targetNode WRITE set_targetNode NOTIFY targetNodeChanged)
    Q_PROPERTY(bool outlined READ get_outlined WRITE set_outlined NOTIFY outlinedChanged)

public:
    explicit TransitionGraphicsWidget(QGraphicsView* view);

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
    // Announces to the scene that the widget's geometry is about to change.
    void prepareGeometry();

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;

public slots:
    void highlight();
    void dehighlight();

    QString get_tname() const { return m_tname; }
    void set_tname(const QString& value);
    QString get_actionString() const { return m_actionString; }
    void set_actionString(const QString& value);
    QString get_guardString() const { return m_guardString; }
    void set_guardString(const QString& value);
    QString get_fullText() const { return m_fullText; }
    void set_fullText(const QString& value);
    int get_sourceOrder() const { return m_sourceOrder; }
    void set_sourceOrder(int value);
    int get_targetOrder() const { return m_targetOrder; }
    void set_targetOrder(int value);
    QString get_sourceNode() const { return m_sourceNode; }
    void set_sourceNode(const QString& value);
    QString get_targetNode() const { return m_targetNode; }
    void set_targetNode(const QString& value);
    bool get_outlined() const { return m_outlined; }
    void set_outlined(bool value);

signals:
    void tnameChanged(QString tname);
    void actionStringChanged(QString actionString);
    void guardStringChanged(QString guardString);
    void fullTextChanged(QString fullText);
    void sourceOrderChanged(int sourceOrder);
    void targetOrderChanged(int targetOrder);
    void sourceNodeChanged(QString sourceNode);
    void targetNodeChanged(QString targetNode);
    void outlinedChanged(bool outlined);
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
    QString m_tname;
    QString m_actionString;
    QString m_guardString;
    QString m_fullText;
    int m_sourceOrder = -1;
    int m_targetOrder = -1;
    QString m_sourceNode;
    QString m_targetNode;
    bool m_outlined = false;
    QTimer m_highlightTimer;
    QGraphicsView* m_view;
    QPainterPath m_outlinePath;
    QPainterPath m_arrowPath;
};

#endif // TRANSITIONGRAPHICSWIDGET_H
