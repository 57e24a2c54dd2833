#include "statetracer.h"

#include "statetreeitem.h"

#include <QAbstractState>
#include <QDebug>

StateTracer::StateTracer(QObject* parent)
    : QObject(parent)
{
}

void StateTracer::registerObject(QObject* object)
{
    if (!object)
        return;
    const int states = object->findChildren<QAbstractState*>().size();
    qDebug().noquote() << QStringLiteral("tracing %1: %2 states")
                              .arg(object->objectName())
                              .arg(states);
}

void StateTracer::deregisterObject(QObject* object)
{
    Q_UNUSED(object)
}

void StateTracer::viewObject(QObject* object, StateTreeItem* parentRow)
{
    Q_UNUSED(object)
    Q_UNUSED(parentRow)
}

void StateTracer::viewGraph(QObject* object)
{
    Q_UNUSED(object)
}

void StateTracer::setWindowTitle(QString title)
{
    m_windowTitle = title;
}

void StateTracer::startTrace()
{
    m_tracing = true;
}

void StateTracer::stopTrace()
{
    m_tracing = false;
}

void StateTracer::setNameAncestry(bool mode)
{
    m_nameAncestry = mode;
}

void StateTracer::showView()
{
}

void StateTracer::closeView()
{
}

void StateTracer::toggleTraceView()
{
    m_tracing = !m_tracing;
}
