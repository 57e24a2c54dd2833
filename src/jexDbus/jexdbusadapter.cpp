#include "jexdbusadapter.h"

#include "secretkeys.h"

#include <QApplication>
#include <QDBusMetaType>
#include <QDateTime>
#include <QDebug>
#include <QTimer>

JexDbusAdapter::JexDbusAdapter(QApplication* app, QObject* target)
    : QDBusAbstractAdaptor(app)
    , m_application(app)
    , m_target(target)
    , m_model(QStringLiteral("unknown"))
{
    m_iotEventType = IOTEVENTTYPE_KWO2;
}

void JexDbusAdapter::set_model(QString value)
{
    if (m_model == value)
        return;
    m_model = value;
    emit modelChanged(m_model);
}

// The hub's descendants first (Qt's recursive lookup), then the hub itself.
QObject* JexDbusAdapter::findTargetObject(const QString& objName) const
{
    if (!m_target)
        return nullptr;
    if (QObject* found = m_target->findChild<QObject*>(objName))
        return found;
    return m_target->objectName() == objName ? m_target : nullptr;
}

// No such object or property gives an empty text: an invalid variant (or a value
// the bus cannot carry) fails to marshal and would leave the caller without a reply.
QDBusVariant JexDbusAdapter::getObjectPropertyValue(QString objName, QString propName)
{
    QObject* object = findTargetObject(objName);
    const QVariant value = object ? object->property(propName.toLatin1().constData()) : QVariant();
    if (value.isValid() && QDBusMetaType::typeToSignature(value.userType()))
        return QDBusVariant(value);
    qDebug() << "getObjectPropertyValue: no value for" << objName << propName;
    return QDBusVariant(QString());
}

void JexDbusAdapter::setObjectPropertyValue(QString objName, QString propName,
                                            QDBusVariant propVal)
{
    const QVariant value = propVal.variant();
    qDebug() << QStringLiteral("DBus set object property value: %1.%2 = %3")
                    .arg(objName, propName, SecretKeys::loggable(propName, value.toString()));
    QObject* object = findTargetObject(objName);
    if (!object)
        return;
    object->setProperty(propName.toLatin1().constData(), value);
}

void JexDbusAdapter::flashDriveMounted()
{
    if (m_target)
        m_target->setProperty("flashDriveMounted", true);
}

void JexDbusAdapter::flashDriveNotMounted()
{
    if (m_target)
        m_target->setProperty("flashDriveMounted", false);
}

QDBusVariant JexDbusAdapter::rollCal()
{
    qDebug() << "ROLLCALL!!!!!!!!!!!!!!!!!!!!!";
    return QDBusVariant(QVariant(true));
}

// The timer exists on the primary only; elsewhere this does nothing.
void JexDbusAdapter::performanceDataModeEnable(int period_secs)
{
    auto* timer = m_target ? m_target->findChild<QTimer*>(QStringLiteral("performanceDataTimer"))
                           : nullptr;
    if (!timer)
        return;
    timer->stop();
    if (period_secs < 1)
        return;
    timer->setInterval(period_secs * 1000);
    timer->start();
}

void JexDbusAdapter::takeScreenShot()
{
    emit screenShotRequested();
}

// The older agent types (0 and 3) take the hold events without a time stamp.
bool JexDbusAdapter::withoutTimeStamp() const
{
    return m_iotEventType == IOTEVENTTYPE_KWO1 || m_iotEventType == IOTEVENTTYPE_KALDRUM;
}

void JexDbusAdapter::handle_event_holdStart(QString timeStamp, QString productType, QString panID,
                                            int zone, QString method)
{
    if (withoutTimeStamp())
        emit event_holdStart(productType, panID, zone, method);
    else
        emit event_holdStart(timeStamp, productType, panID, zone, method);
}

void JexDbusAdapter::handle_event_holdStop(QString timeStamp, QString productType, QString panID,
                                           int zone, QString method, int timeRemaining)
{
    if (withoutTimeStamp())
        emit event_holdStop(productType, panID, zone, method, timeRemaining);
    else
        emit event_holdStop(timeStamp, productType, panID, zone, method, timeRemaining);
}

// Called as a bus method there is no sending tray, so there is nothing to report.
void JexDbusAdapter::notifyTrayInfo()
{
    QObject* tray = sender();
    if (!tray) {
        qDebug() << "notifyTrayInfo() without a sending tray, ignored";
        return;
    }
    const int bin = tray->property("binNumber").toInt();
    const QString text = QStringLiteral("Tray %1 started.").arg(bin);
    emit trayInformation(text);
    set_model(QString::number(bin));
    qDebug() << "\n\n dbus trying to send: " << text;
}

void JexDbusAdapter::processActivelyHolding(bool value)
{
    qDebug() << "\n\n dbus processing actively holding: " << (value ? "true" : "false");
    emit activelyHolding(value);
}

void JexDbusAdapter::processZoneExitPreheatSignal()
{
    QObject* tray = sender();
    if (!tray) {
        qDebug() << "processZoneExitPreheatSignal() without a sending tray, ignored";
        return;
    }
    const int bin = tray->property("binNumber").toInt();
    const qint64 seconds = QDateTime::currentMSecsSinceEpoch() / 1000;
    emit event_preheatComplete(QString::number(seconds), bin);
}

void JexDbusAdapter::processHoldingStartedSignal(trayInfo ti)
{
    emit holdingStartedSignal(ti.trayNumber, ti.productId, ti.remainingSeconds);
}

void JexDbusAdapter::processHoldingStoppedSignal(trayInfo ti)
{
    emit holdingStoppedSignal(ti.trayNumber, ti.productId);
}
