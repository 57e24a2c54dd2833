#ifndef GUARDEDSIGNALTRANSITION_H
#define GUARDEDSIGNALTRANSITION_H

#include <QSignalTransition>

// A signal transition that fires only when a named bool slot of its guard object
// answers true. Choices between targets on one signal are made with these.
// No Q_OBJECT on purpose: the tracer sees it as a QSignalTransition.
class GuardedSignalTransition : public QSignalTransition
{
public:
    // `signal` in the framework's string form ("2operatingModeChanged(int)"); `guardSlot`
    // is the bare name of a bool slot without arguments, a literal that is not copied.
    GuardedSignalTransition(const QObject* sender, const char* signal,
                            QObject* guardObject, const char* guardSlot);

    QObject* guardObject() const;
    QString guardMethodName() const;

protected:
    bool eventTest(QEvent* event) override;

private:
    QObject* m_guardObject;
    const char* m_guardSlot;
};

#endif // GUARDEDSIGNALTRANSITION_H
