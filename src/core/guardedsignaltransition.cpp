/*
 * Makes a state machine transition depend on a bool method, called by name on another object, as
 * well as on its signal. eventTest() checks the signal first, so the guard is asked only when the
 * signal matches.
 */
#include "guardedsignaltransition.h"

#include <QMetaObject>

GuardedSignalTransition::GuardedSignalTransition(const QObject* sender, const char* signal,
                                                 QObject* guardObject, const char* guardSlot)
    : QSignalTransition(sender, signal)
    , m_guardObject(guardObject)
    , m_guardSlot(guardSlot)
{
}

QObject* GuardedSignalTransition::guardObject() const
{
    return m_guardObject;
}

QString GuardedSignalTransition::guardMethodName() const
{
    return QString::fromLatin1(m_guardSlot ? m_guardSlot : "");
}

bool GuardedSignalTransition::eventTest(QEvent* event)
{
    if (!QSignalTransition::eventTest(event))
        return false;
    // Without a guard object the signal alone decides.
    if (!m_guardObject)
        return true;
    bool pass = false;
    // A guard that does not exist leaves `pass` false: the transition never fires.
    if (m_guardSlot)
        QMetaObject::invokeMethod(m_guardObject, m_guardSlot, Qt::DirectConnection,
                                  Q_RETURN_ARG(bool, pass));
    // The direct call has returned by now, so `pass` already holds the guard's answer.
    return pass;
}
