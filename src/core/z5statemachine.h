#ifndef Z5STATEMACHINE_H
#define Z5STATEMACHINE_H

#include <QStateMachine>

// Base of every manager that is a state machine. It only adds the read-only
// isRunning property, whose change signal fires on every start and stop.
class Z5StateMachine : public QStateMachine
{
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)

public:
    explicit Z5StateMachine(QObject* parent = nullptr);

public slots:
    void set_isRunningFalse();
    void set_isRunningTrue();

signals:
    void isRunningChanged(bool running);
};

#endif // Z5STATEMACHINE_H
