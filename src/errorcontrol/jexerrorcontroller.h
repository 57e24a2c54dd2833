#ifndef JEXERRORCONTROLLER_H
#define JEXERRORCONTROLLER_H

#include "z5property.h"
#include "z5statemachine.h"

#include <QString>

class QModbusMaster;

// The single sink of coded errors (main.sub1.sub2.sub3): describes each, appends it to
// the weekly error log and tells the cloud event link. On the primary it also polls the
// IO board's error registers.
class JexErrorController : public Z5StateMachine
{
    Q_OBJECT
    Z5_PROPERTY(bool, sibLinkBroken)

public:
    // Low byte of a thermocouple status word.
    enum ThermocoupleErrorsTag {
        THERMOCOUPLE_NO_ERROR = 0,
        THERMOCOUPLE_SHORT_ERROR = 1,
        THERMOCOUPLE_OPEN_ERROR = 2,
    };
    Q_ENUM(ThermocoupleErrorsTag)

    // High byte of the same word.
    enum HeatersErrorsTag {
        HEATER_NO_ERROR = 0,
        HEATER_LOW_TEMP_ERROR = 1,
        HEATER_HIGH_TEMP_ERROR = 2,
    };
    Q_ENUM(HeatersErrorsTag)

    JexErrorController(QModbusMaster* master, QObject* parent);

public slots:
    void errorCodesDataProcess(int mainCode, int subCode1, int subCode2, int subCode3);
    void createDefinitionsList();
    void requestErrorsMbInfo();
    void processErrorMbInfo();

    void clearErrorLogList();
    void retrieveAllErrorLogs();
    int get_errorsLogListCount() const;

    void initializationState_onEntry();
    void initializationState_onExit();

signals:
    void notifyError(QString timeStamp, QString errorCode, QString errorDesc, QString value);
    void zoneErrorStatusTcUpdate(quint16 itemNumber, quint16 err);
    void initializationDone();

private:
    QModbusMaster* m_master;
};

#endif // JEXERRORCONTROLLER_H
