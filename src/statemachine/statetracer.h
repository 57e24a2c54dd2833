#ifndef STATETRACER_H
#define STATETRACER_H

#include <QObject>
#include <QString>

class StateTreeItem;

// Logs the state entries, exits and transition triggers of one state machine named on
// the command line, and keeps a (hidden) window with its state and property trees.
class StateTracer : public QObject
{
    Q_OBJECT

public:
    explicit StateTracer(QObject* parent);

    void registerObject(QObject* object);
    void deregisterObject(QObject* object);
    void viewObject(QObject* object, StateTreeItem* parentRow);
    void viewGraph(QObject* object);
    void setWindowTitle(QString title);
    QString windowTitle() const { return m_windowTitle; }

public slots:
    void startTrace();
    void stopTrace();
    void setNameAncestry(bool mode);
    void showView();
    void closeView();
    void toggleTraceView();

private:
    bool m_tracing = false;
    bool m_nameAncestry = true;
    QString m_windowTitle;
};

#endif // STATETRACER_H
