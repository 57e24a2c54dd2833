#ifndef JEXERRORCONTROLLER_H
#define JEXERRORCONTROLLER_H

#include "errorinfomodel.h"
#include "z5property.h"
#include "z5statemachine.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringRef>

#include <array>
#include <memory>
#include <vector>

class ErrorRecord;
class ErrorTextRecord;
class QModbusMaster;
class QTimer;
class SinglePoll;
class SyncCoalescer;

// The single sink of coded errors (main.sub1.sub2.sub3): describes each, appends it to
// the weekly error log and tells the cloud event link. On the primary it also polls the
// IO board's error registers. It reads the logs back for the "Errors Log" page and the
// export to a USB stick.
class JexErrorController : public Z5StateMachine
{
    Q_OBJECT
    Z5_PROPERTY(bool, sibLinkBroken)
    Z5_PROPERTY_EMIT_ALWAYS(int, errorsLogListCount)
    Z5_PROPERTY_EMIT_ALWAYS(ErrorInfoModel*, errorInfoModel)
    Q_PROPERTY(QList<QObject*> errorsLogList READ get_errorsLogList NOTIFY errorsLogListChanged)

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

    // `parent` is the hub in the application: its "numberOfZones" property bounds the
    // thermocouples examined, its clock settings the times read back, its settings store
    // the serial number of an export.
    JexErrorController(QModbusMaster* master, QObject* parent);
    ~JexErrorController() override;

    // The pause between the end of one error-register read and the next (1500 ms).
    void setPollIntervalMs(int ms);

public slots:
    void errorCodesDataProcess(int mainCode, int subCode1, int subCode2, int subCode3);
    void createDefinitionsList();
    void findAssignDescription(ErrorRecord* errRecord);
    void requestErrorsMbInfo();
    void processErrorMbInfo();

    // Error-log read-back, called by the "Errors Log" page and the export button.
    QList<QObject*> get_errorsLogList() const { return m_errorsLogList; }
    void retrieveAllErrorLogs();
    void retrieveErrorLog(QString logName);
    void clearErrorLogList();
    void deleteAllErrorLogs();
    void exportErrorLog();

    void initializationState_onEntry();
    void initializationState_onExit();
    void enabledState_onEntry();
    void enabledState_onExit();
    void idleState_onEntry();
    void idleState_onExit();

signals:
    void notifyError(QString timeStamp, QString errorCode, QString errorDesc, QString value);
    void zoneErrorStatusTcUpdate(quint16 itemNumber, quint16 err);
    void initializationDone();
    void errorsLogListChanged();

private:
    // Relative to the working directory (/root on the board).
    static constexpr const char* logFolder = "./errorLogs/";
    static constexpr int thermocouples = 20;
    static constexpr int referenceWords = 5;

    void buildMachine();

    // Raising.
    bool appendLogLine(const QDateTime& now, const QByteArray& line);
    static QString weeklyLogName(const QStringList& entries, const QDate& today);
    static QStringList logFolderEntries();

    // Error-register poll.
    int examinedThermocouples() const;
    void processThermocouple(int n, quint16 word);
    void processFaultWords(int firstValue, std::array<quint16, referenceWords>& snapshots,
                           int subCode1);

    // Read-back.
    ErrorTextRecord* parseLogLine(const QStringRef& line);
    QDateTime shownDateTime(const QDateTime& boardTime) const;
    void publishLoadedList();
    QString exportFilePath() const;
    static QString fileNameSafe(const QString& text);

    ErrorRecord* m_currentError;
    std::vector<std::unique_ptr<ErrorRecord>> m_definitions;
    SinglePoll* m_errorsMbInfo;
    QTimer* m_errorMonitorTimer;
    SyncCoalescer* m_logSync;
    std::array<quint16, thermocouples> m_tcSnapshots {};
    std::array<quint16, referenceWords> m_refSnapshots {};
    std::array<quint16, referenceWords> m_coldJunctionSnapshots {};

    QList<QObject*> m_errorsLogList;
    QList<ErrorInfo> m_errorInfoList;
};

#endif // JEXERRORCONTROLLER_H
