#ifndef STATETREEITEM_H
#define STATETREEITEM_H

#include <QObject>
#include <QTime>
#include <QTimer>
#include <QTreeWidgetItem>

// One row of the tracer's trees: a state, a transition or a property. A state row stays
// highlighted while the state is active; a transition row flashes for a moment.
class StateTreeItem : public QObject, public QTreeWidgetItem
{
    Q_OBJECT

public:
    enum Kind { StateRow, TransitionRow, PropertyRow };
    // Object tree: Name, Type, Target, Last time, Count. Property tree: Property, Type, Value.
    enum Column { NameColumn = 0, TypeColumn = 1, TargetColumn = 2, ValueColumn = 2,
                  LastTimeColumn = 3, CountColumn = 4 };

    explicit StateTreeItem(Kind kind);

    bool isSticky() const { return m_sticky; }
    int count() const { return m_count; }
    bool isFlashing() const { return m_timer.isActive(); }

public slots:
    void highlight();
    void deHighlight();
    void setValue(int value);
    void setValue(uint value);
    void setValue(bool value);
    void setValue(const QTime& value);
    void setValue(const QString& value);

private:
    QTimer m_timer;
    bool m_sticky;
    int m_count = 0;
};

#endif // STATETREEITEM_H
