/*
 * Links the program's objects to the bus: bus calls become property access, timer control or
 * signals, and tray events from inside the program become bus signals. Methods that take a message
 * pass it to admit() before acting, and a refused call changes nothing. Named-object access then
 * goes through a secret-name check, a lookup under the hub and a test against the list given to
 * setReachableObjects(). The hold events also depend on iotEventType, which selects one of two
 * signal forms. The connection name and the reachable list must be set before bus callers can be
 * served in full.
 */
#include "jexdbusadapter.h"

#include "dbuscallercheck.h"
#include "secretkeys.h"
#include "timerperiod.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDateTime>
#include <QDebug>
#include <QTimer>

JexDbusAdapter::JexDbusAdapter(QApplication* app, QObject* target)
    : QDBusAbstractAdaptor(app)
    , m_application(app)
    , m_target(target)
{
    // Both defaults go straight into the members, so no change signal is sent. The event type
    // chosen here gives hold events with a time stamp until it is changed.
    m_model = QStringLiteral("unknown");
    m_iotEventType = IOTEVENTTYPE_KWO2;
}

void JexDbusAdapter::setReachableObjects(const QList<QObject*>& objects)
{
    // Each call replaces the former list instead of adding to it, and null entries are dropped.
    m_reachable.clear();
    for (QObject* object : objects) {
        if (object)
            m_reachable.append(object);
    }
}

bool JexDbusAdapter::isReachable(const QObject* object) const
{
    // Needed because a listed object that has been destroyed leaves a null QPointer, which would
    // compare equal to a null argument.
    if (!object)
        return false;
    for (const QPointer<QObject>& reachable : m_reachable) {
        if (reachable == object)
            return true;
    }
    return false;
}

bool JexDbusAdapter::admit(const QDBusMessage& message) const
{
    // The connection is looked up by name on each call. If no open connection has that name, there
    // is no daemon to ask, the uid comes back as -1 and the bus caller is refused.
    return DbusCallerCheck::admit(QDBusConnection(m_connectionName), message);
}

// The hub's descendants first (Qt's recursive lookup), then the hub itself.
QObject* JexDbusAdapter::findTargetObject(const QString& objName) const
{
    // The pointer clears itself when the hub is destroyed, so later lookups find nothing instead
    // of touching a dead object.
    if (!m_target)
        return nullptr;
    if (QObject* found = m_target->findChild<QObject*>(objName))
        return found;
    return m_target->objectName() == objName ? m_target : nullptr;
}

// No such object or property gives an empty text: an invalid variant (or a value
// the bus cannot carry) fails to marshal and would leave the caller without a reply.
// A refused object or property reads the same way.
QDBusVariant JexDbusAdapter::getObjectPropertyValue(QString objName, QString propName,
                                                    const QDBusMessage& message)
{
    if (!admit(message))
        return QDBusVariant(QString());
    // Tested on the name alone and before the lookup, so the answer does not reveal whether the
    // object exists.
    if (SecretKeys::isSecret(propName)) {
        qWarning() << "getObjectPropertyValue: secret property refused:" << objName << propName;
        return QDBusVariant(QString());
    }
    // A missing object is not refused here; it falls through to the empty answer at the end, while
    // one that exists but is not listed gets a warning.
    QObject* object = findTargetObject(objName);
    if (object && !isReachable(object)) {
        qWarning() << "getObjectPropertyValue: object not reachable from the bus:" << objName;
        return QDBusVariant(QString());
    }
    const QVariant value = object ? object->property(propName.toLatin1().constData()) : QVariant();
    // A value must pass two tests: it is valid, and its type has a D-Bus signature. A property
    // holding an unregistered type therefore reads as empty text.
    if (value.isValid() && QDBusMetaType::typeToSignature(value.userType()))
        return QDBusVariant(value);
    qDebug() << "getObjectPropertyValue: no value for" << objName << propName;
    return QDBusVariant(QString());
}

void JexDbusAdapter::setObjectPropertyValue(QString objName, QString propName,
                                            QDBusVariant propVal, const QDBusMessage& message)
{
    if (!admit(message))
        return;
    const QVariant value = propVal.variant();
    // Logged ahead of the later checks, so an admitted caller's attempt is recorded even when the
    // write is then refused. The property name goes to loggable() along with the value so that the
    // log text can depend on it.
    qDebug() << QStringLiteral("DBus set object property value: %1.%2 = %3")
                    .arg(objName, propName, SecretKeys::loggable(propName, value.toString()));
    if (SecretKeys::isSecret(propName)) {
        qWarning() << "setObjectPropertyValue: secret property refused:" << objName << propName;
        return;
    }
    QObject* object = findTargetObject(objName);
    if (!object)
        return;
    if (!isReachable(object)) {
        qWarning() << "setObjectPropertyValue: object not reachable from the bus:" << objName;
        return;
    }
    // Runs the property's own setter, so a write from the bus has the same effects as one from the
    // program. Qt stores a name the class does not declare as a dynamic property.
    object->setProperty(propName.toLatin1().constData(), value);
}

void JexDbusAdapter::flashDriveMounted(const QDBusMessage& message)
{
    // The caller is checked first, so a refused one gets its error reply even when the hub is
    // gone.
    if (admit(message) && m_target)
        m_target->setProperty("flashDriveMounted", true);
}

void JexDbusAdapter::flashDriveNotMounted(const QDBusMessage& message)
{
    if (admit(message) && m_target)
        m_target->setProperty("flashDriveMounted", false);
}

QDBusVariant JexDbusAdapter::rollCal()
{
    qDebug() << "ROLLCALL!!!!!!!!!!!!!!!!!!!!!";
    return QDBusVariant(QVariant(true));
}

// The timer exists on the primary only; elsewhere this does nothing.
void JexDbusAdapter::performanceDataModeEnable(int period_secs, const QDBusMessage& message)
{
    if (!admit(message))
        return;
    auto* timer = m_target ? m_target->findChild<QTimer*>(QStringLiteral("performanceDataTimer"))
                           : nullptr;
    if (!timer)
        return;
    // Stopping comes before the period test, which makes 0 or a negative period the way to switch
    // the timer off. A period of 30 restarts it with the interval computed from 30 seconds.
    timer->stop();
    if (period_secs < 1)
        return;
    timer->setInterval(timerIntervalMs(period_secs));
    timer->start();
}

void JexDbusAdapter::takeScreenShot(const QDBusMessage& message)
{
    if (admit(message))
        emit screenShotRequested();
}

// The older agent types (0 and 3) take the hold events without a time stamp.
bool JexDbusAdapter::withoutTimeStamp() const
{
    // Any other value, including one outside the enum, selects the form with a time stamp.
    return m_iotEventType == IOTEVENTTYPE_KWO1 || m_iotEventType == IOTEVENTTYPE_KALDRUM;
}

void JexDbusAdapter::handle_event_holdStart(QString timeStamp, QString productType, QString panID,
                                            int zone, QString method, const QDBusMessage& message)
{
    if (!admit(message))
        return;
    // The two signals share a name and differ only in their arguments. With type 3 and zone 2 the
    // signal carries productType, panID, 2 and method, and timeStamp is dropped. The type is read
    // at each event, so a change applies from the next one.
    if (withoutTimeStamp())
        emit event_holdStart(productType, panID, zone, method);
    else
        emit event_holdStart(timeStamp, productType, panID, zone, method);
}

void JexDbusAdapter::handle_event_holdStop(QString timeStamp, QString productType, QString panID,
                                           int zone, QString method, int timeRemaining,
                                           const QDBusMessage& message)
{
    if (!admit(message))
        return;
    // Only the time stamp depends on the type; timeRemaining is sent in both forms.
    if (withoutTimeStamp())
        emit event_holdStop(productType, panID, zone, method, timeRemaining);
    else
        emit event_holdStop(timeStamp, productType, panID, zone, method, timeRemaining);
}

// The tray whose signal called `method`; none when it was called on the bus.
QObject* JexDbusAdapter::sendingTray(const char* method) const
{
    // Qt knows the sender only while a slot called by a signal is running, so this has to be
    // called from within that slot and not later.
    QObject* tray = sender();
    if (!tray)
        qDebug() << method << "without a sending tray, ignored";
    return tray;
}

void JexDbusAdapter::notifyTrayInfo()
{
    QObject* tray = sendingTray("notifyTrayInfo()");
    if (!tray)
        return;
    const int bin = tray->property("binNumber").toInt();
    const QString text = QStringLiteral("Tray %1 started.").arg(bin);
    emit trayInformation(text);
    // For bin 4 the text is "Tray 4 started." and the model becomes "4". The setter emits only on
    // a change, so a second start of the same tray repeats trayInformation but not modelChanged.
    set_model(QString::number(bin));
    qDebug() << "\n\n dbus trying to send: " << text;
}

void JexDbusAdapter::notifyTrayInfo(const QDBusMessage& message)
{
    if (admit(message))
        notifyTrayInfo();
}

void JexDbusAdapter::processActivelyHolding(bool value, const QDBusMessage& message)
{
    if (!admit(message))
        return;
    qDebug() << "\n\n dbus processing actively holding: " << (value ? "true" : "false");
    // Passed on at every call, even when the value is the same as last time.
    emit activelyHolding(value);
}

void JexDbusAdapter::processZoneExitPreheatSignal()
{
    QObject* tray = sendingTray("processZoneExitPreheatSignal()");
    if (!tray)
        return;
    const int bin = tray->property("binNumber").toInt();
    // Integer division drops the fraction: 1999 ms becomes 1 second.
    const qint64 seconds = QDateTime::currentMSecsSinceEpoch() / 1000;
    // Unlike the hold events, this one has a time stamp for every event type.
    emit event_preheatComplete(QString::number(seconds), bin);
}

void JexDbusAdapter::processZoneExitPreheatSignal(const QDBusMessage& message)
{
    if (admit(message))
        processZoneExitPreheatSignal();
}

void JexDbusAdapter::processHoldingStartedSignal(trayInfo ti)
{
    // The struct is flattened into plain integers, which the bus can carry. There is no caller
    // check because no message comes with the call.
    emit holdingStartedSignal(ti.trayNumber, ti.productId, ti.remainingSeconds);
}

void JexDbusAdapter::processHoldingStoppedSignal(trayInfo ti)
{
    // Remaining time is left out here, so a listener gets only the tray and the product.
    emit holdingStoppedSignal(ti.trayNumber, ti.productId);
}
