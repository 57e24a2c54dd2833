#ifndef CONFIGTESTDOUBLES_H
#define CONFIGTESTDOUBLES_H

#include "configurationmanager.h"
#include "qmodbuspollinfo.h"

#include <QList>
#include <QObject>

// Stands in for the hub: the store reads these properties and listens to the signal.
class FakeHub : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasMirrorDisplay MEMBER hasMirrorDisplay)
    Q_PROPERTY(bool hasSecondaryDisplay MEMBER hasSecondaryDisplay)
    Q_PROPERTY(int cabinetConfiguration MEMBER cabinetConfiguration)

public:
    bool hasMirrorDisplay = false;
    bool hasSecondaryDisplay = false;
    int cabinetConfiguration = 6;

signals:
    void masterUiWasFound();
};

// A store whose IO-board requests are recorded instead of sent; the test answers them
// through the poll infos' signals.
class RecordingStore : public ConfigurationManager
{
public:
    struct Request {
        bool write;
        quint16 start;
        quint8 quantity;
        quint8 retryCount;
        QModbusPollInfo* info;
        bool overrideFakeMode;
        QList<quint16> values;
    };

    using ConfigurationManager::ConfigurationManager;

    QList<Request> requests;

protected:
    void requestIoBoardRegisters(bool write, quint16 start, quint8 quantity, quint8 retryCount,
                                 QModbusPollInfo* info, bool overrideFakeMode) override
    {
        requests.append({ write, start, quantity, retryCount, info, overrideFakeMode,
                          info->values });
    }
};

#endif // CONFIGTESTDOUBLES_H
