#ifndef STATENODEGRAPHICSITEM_H
#define STATENODEGRAPHICSITEM_H

#include <QGraphicsObject>

class QGraphicsView;

// The box of one state in the tracer's chart. Child states are child boxes stacked
// inside it; one 15-unit row per own transition is left free below them.
class StateNodeGraphicsItem : public QGraphicsObject
{
    Q_OBJECT
    Q_PROPERTY(bool active READ get_active WRITE set_active NOTIFY activeChanged)
    Q_PROPERTY(int sourceCount READ get_sourceCount WRITE set_sourceCount NOTIFY sourceCountChanged)
    Q_PROPERTY(int destinationCount READ get_destinationCount WRITE set_destinationCount
                   NOTIFY destinationCountChanged)
    Q_PROPERTY(int tranNum READ get_tranNum WRITE set_tranNum NOTIFY tranNumChanged)

public:
    explicit StateNodeGraphicsItem(QGraphicsView* view);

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

    bool get_active() const { return m_active; }
    void set_active(bool value);
    int get_sourceCount() const { return m_sourceCount; }
    void set_sourceCount(int value);
    int get_destinationCount() const { return m_destinationCount; }
    void set_destinationCount(int value);
    int get_tranNum() const { return m_tranNum; }
    void set_tranNum(int value);

signals:
    void activeChanged(bool active);
    void sourceCountChanged(int sourceCount);
    void destinationCountChanged(int destinationCount);
    void tranNumChanged(int tranNum);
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
    bool m_active = false;
    int m_sourceCount = 0;
    int m_destinationCount = 0;
    int m_tranNum = 0;
    QGraphicsView* m_view;
};

#endif // STATENODEGRAPHICSITEM_H
