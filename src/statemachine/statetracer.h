#ifndef STATETRACER_H
#define STATETRACER_H

#include <QObject>
#include <QString>

class QSplitter;
class QStateMachine;
class QTreeWidget;
class StateChartGraph;
class StateTreeItem;

// Logs the state entries, exits and transition triggers of one state machine named on
// the command line, and keeps a (hidden) window with its state and property trees and
// a chart pane.
class StateTracer : public QObject
{
    Q_OBJECT

public:
    explicit StateTracer(QObject* parent);
    ~StateTracer() override;

    // A tracer on the machine, tracing with full names, its trees filled and its window
    // titled after the machine (and not shown).
    static StateTracer* attachTo(QStateMachine* machine, QObject* parent);

    void registerObject(QObject* object);
    void deregisterObject(QObject* object);
    void viewObject(QObject* object, StateTreeItem* parentRow);
    void viewGraph(QObject* object);
    void setWindowTitle(QString title);
    QString windowTitle() const;

    bool isTracing() const { return m_tracing; }
    QTreeWidget* objectTree() const { return m_objectTree; }
    QTreeWidget* propertyTree() const { return m_propertyTree; }
    QSplitter* window() const { return m_window; }
    QSplitter* treePane() const { return m_treePane; }
    StateChartGraph* chart() const { return m_chart; }

public slots:
    void startTrace();
    void stopTrace();
    void setNameAncestry(bool mode);
    void showView();
    void closeView();
    void toggleTraceView();
    void logStateEntered();
    void logStateExited();
    void logTransitionTrigger();
    void logTrace();

private:
    void objectRegistration(QObject* object, bool connecting);
    void addPropertyRows(QObject* object);
    StateTreeItem* addObjectRow(QObject* object, StateTreeItem* parentRow);
    QString prefixOf(const QObject* sender) const;
    void writeLine(const char* format, const QString& name) const;
    static QTreeWidget* makeTree(const QStringList& columns);

    bool m_windowTitled = false;
    bool m_tracing = false;
    bool m_nameAncestry = true;
    QTreeWidget* m_objectTree;
    QSplitter* m_window;
    QSplitter* m_treePane;
    QTreeWidget* m_propertyTree;
    StateChartGraph* m_chart;
};

#endif // STATETRACER_H
