#ifndef JEXDBUSADAPTER_H
#define JEXDBUSADAPTER_H

#include "trayinfo.h"
#include "z5property.h"

#include <QByteArray>
#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QList>
#include <QPointer>
#include <QVariant>

class QApplication;

// The adaptor's form of the property pattern: the plain setter (stores and emits on a
// change) serves the program and Qt's property access; the bus method of the same name
// takes the caller's message and serves root and the program's own user only.
#define JEX_DBUS_PROPERTY(Type, name)                                            \
    Z5_PROPERTY_HEAD_(Type, name)                                                \
    void set_##name(Type value, const QDBusMessage& message)                     \
    {                                                                            \
        if (admit(message))                                                      \
            set_##name(value);                                                   \
    }                                                                            \
  public:                                                                        \
    void set_##name(Type value)                                                  \
    {                                                                            \
        if (m_##name == value)                                                   \
            return;                                                              \
        m_##name = value;                                                        \
        emit name##Changed(m_##name);                                            \
    }                                                                            \
    Z5_PROPERTY_SIGNAL_(Type, name)

// The application's face on the system bus towards the IoT agent: identity
// properties, the typed event signals the hub relays, the JSON events of the
// cloud formatter (kivoEvent) and a few remote-control methods. Every public slot
// is a bus method, every signal a bus signal, every property a bus property, so
// nothing else may be added to those sections.
//
// Every bus method but rollCal and the get_ readers serves root and the program's own
// user only (a trailing QDBusMessage lets it see the caller; the bus signature leaves it
// out). Where the program itself calls one too, a plain member of the same name without
// the message is its C++ form. Property writes through the standard Properties interface
// reach the plain setters with no caller to see, so the bus policy alone guards them. The
// named-object access reaches only the managers the hub lists, never an access code.
class JexDbusAdapter : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.quellmark.DBus.JexApplication")

    JEX_DBUS_PROPERTY(QString, retaurantNumber)
    JEX_DBUS_PROPERTY(QString, serialNumber)
    JEX_DBUS_PROPERTY(QString, modelNumber)
    JEX_DBUS_PROPERTY(QString, machineID)
    JEX_DBUS_PROPERTY(QString, firmwareVersion)
    JEX_DBUS_PROPERTY(QString, menuVersion)
    JEX_DBUS_PROPERTY(int, iotEventType)
    JEX_DBUS_PROPERTY(QString, model)

public:
    // Chooses the form of the injected hold events.
    enum iotEventType_enum {
        IOTEVENTTYPE_KWO1 = 0,
        IOTEVENTTYPE_KWO2 = 1,
        IOTEVENTTYPE_KWO3 = 2,
        IOTEVENTTYPE_KALDRUM = 3,
    };
    Q_ENUM(iotEventType_enum)

    // `app` is the object registered at "/JexApplication" and becomes the parent;
    // `target` is the hub, root of the named-object lookups.
    JexDbusAdapter(QApplication* app, QObject* target);

    QApplication* application() const { return m_application; }
    QObject* target() const { return m_target; }

    // The named connection the adaptor is registered on; refusals are answered there.
    void setConnectionName(const QString& name) { m_connectionName = name; }
    // The objects the named-object access may reach; everything else is refused.
    void setReachableObjects(const QList<QObject*>& objects);

    // The C++ forms of the checked bus methods below.
    void notifyTrayInfo();
    void processZoneExitPreheatSignal();

public slots:
    // The trailing message has no default on purpose: with one, moc would add a second,
    // unchecked bus method without it. C++ callers pass QDBusMessage().
    QDBusVariant getObjectPropertyValue(QString objName, QString propName,
                                        const QDBusMessage& message);
    void setObjectPropertyValue(QString objName, QString propName, QDBusVariant propVal,
                                const QDBusMessage& message);
    void flashDriveMounted(const QDBusMessage& message);
    void flashDriveNotMounted(const QDBusMessage& message);
    QDBusVariant rollCal();
    void performanceDataModeEnable(int period_secs, const QDBusMessage& message);
    void takeScreenShot(const QDBusMessage& message);
    void handle_event_holdStart(QString timeStamp, QString productType, QString panID, int zone,
                                QString method, const QDBusMessage& message);
    void handle_event_holdStop(QString timeStamp, QString productType, QString panID, int zone,
                               QString method, int timeRemaining, const QDBusMessage& message);
    // Called on the bus there is no sending tray: a trusted caller is logged and ignored.
    void notifyTrayInfo(const QDBusMessage& message);
    void processActivelyHolding(bool value, const QDBusMessage& message);
    void processZoneExitPreheatSignal(const QDBusMessage& message);
    // No D-Bus form of trayInfo: these two stay off the bus.
    void processHoldingStartedSignal(trayInfo ti);
    void processHoldingStoppedSignal(trayInfo ti);

signals:
    void kivoEvent(QString kivoJsonString);
    void event_holdStart(QString timeStamp, QString productType, QString panID, int zone,
                         QString method);
    void event_holdStart(QString productType, QString panID, int zone, QString method);
    void event_holdStop(QString timeStamp, QString productType, QString panID, int zone,
                        QString method, int timeRemaining);
    void event_holdStop(QString productType, QString panID, int zone, QString method,
                        int timeRemaining);
    void event_transferFrom(QString timeStamp, QString productType, QString panID, int zone,
                            QString method, int timeRemaining, QString destinationName,
                            QString destinationZone);
    void event_transferTo(QString timeStamp, QString productType, QString panID, int zone,
                          QString method, int timeRemaining, QString originName,
                          QString originZone);
    void event_binMismatchAlert(QString timeStamp, QString productType, QString panID, int binID,
                                QString binProductType);
    void event_binMismatchClear(QString timeStamp, QString productType, QString panID, int binID,
                                QString binProductType);
    void event_dayPartChange(QString timeStamp, QString prevDaypart, QString newDaypart);
    void event_menuUpdated(QString timeStamp, int method, bool result);
    void event_error(QString timeStamp, QString errorCode, QString errorDesc, QString value);
    void event_preheatStart(QString timeStamp);
    void event_preheatComplete(QString timeStamp, int zone);
    void event_performanceData(QString timeStamp, int zone, int setPoint, int temperature,
                               QString operatingMode);
    void event_trayIotInfo(QString timeStamp, int trayNum, QString productName, int holdTemp,
                           int holdTime, int remainingTime, bool useFlag);
    void screenShotRequested();
    void trayInformation(QString trayInfo);
    void activelyHolding(bool value);
    void holdingStartedSignal(int binNum, int prodId, int remainingTime);
    void holdingStoppedSignal(int binNum, int prodId);

    // Part of the interface description only; the application never emits them.
    // kivoCmd is the agent's command signal.
    void kivoCmd(QString kivoJsonString);
    void event_nameChange(QString timeStamp, QString newName);
    void event_powerOn(QString timeStamp);
    void event_holdStarted(QString timeStamp, QString productType, QString panID, int zone,
                           QString method);
    void event_holdStopped(QString timeStamp, QString productType, QString panID, int zone,
                           QString method, int timeRemaining);
    void event_firmwareUpdated(QString timeStamp);
    void objectPropertyChange(QString objName, QString propName, QString value);
    void canSend2Dbus(int nodeid, uint id, QByteArray data);

private:
    QObject* findTargetObject(const QString& objName) const;
    QObject* sendingTray(const char* method) const;
    bool isReachable(const QObject* object) const;
    bool admit(const QDBusMessage& message) const;
    bool withoutTimeStamp() const;

    QApplication* m_application;
    // The adaptor belongs to the application and may outlive the hub and its managers.
    QPointer<QObject> m_target;
    QList<QPointer<QObject>> m_reachable;
    QString m_connectionName;
};

#endif // JEXDBUSADAPTER_H
