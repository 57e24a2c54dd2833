#ifndef JEXKIVO_H
#define JEXKIVO_H

#include "trayinfo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

// Turns cabinet events into JSON texts for the IoT agent and carries out the
// agent's commands. Until this run's power-on report has gone out, a few kinds of
// event wait in a list so that the agent sees the power-on first.
class JexKivo : public QObject
{
    Q_OBJECT

public:
    explicit JexKivo(QObject* parent = nullptr);

public slots:
    // Outgoing events.
    void handle_event_powerOn();
    void handle_event_holdStart(QString timeStamp, QString productType, QString panID, int zone,
                                QString method);
    void handle_event_holdStop(QString timeStamp, QString productType, QString panID, int zone,
                               QString method, int timeRemaining);
    void handle_event_holdExpired(QString timeStamp, QString productType, QString panID, int bin);
    void handle_event_transfer(qlonglong timeStamp, int whichBin, qulonglong panID,
                               int timeRemaining);
    void handle_event_panReturned(qlonglong timeStamp, int whichBin, qulonglong panID,
                                  int timeRemaining);
    void handle_event_panRemoved(qlonglong timeStamp, int whichBin, qulonglong panID,
                                 int timeRemaining);
    void handle_event_holdingListChange(QString timeStamp);
    void handle_event_performanceData();
    void handle_event_daypartChange(QString timeStamp, int zoneIndex, int newDaypart,
                                    int prevDaypart);
    void handle_event_preheatStart(QString timeStamp);
    void handle_event_zonePreheatStart(QString timeStamp, int binIndex);
    void handle_event_preheatComplete(QString timeStamp, int binIndex, int heatTime);
    void handle_event_error(QString timeStamp, QString errorCode, QString errorDesc,
                            QString value);
    void handle_event_languageChange(int languageId);
    void handle_event_passcodeChange(QString newPasscode);
    void handle_event_passcodeEntered(QString screen, int userLevel, bool authenticated);
    void handle_event_programModeExit(QString screen, int userLevel);
    void handle_event_binMisMatchAlert(QString timeStamp, QString productType, QString panID,
                                       int binIndex, QString binProductType);
    void handle_event_binMisMatchClear(QString timeStamp, QString productType, QString panID,
                                       int binIndex, QString binProductType);
    void handle_event_restaurantNumberUpdated(QString restaurantNumber, QString oldValue);
    void handle_event_performanceDataInterval(int value);
    void handle_event_iotSettings(QString iotType);
    void handle_event_menuUpdated(QString timeStamp, int method, bool result);
    void handle_event_firmwareUpdated(QString timeStamp, QString newVersion, QString prevVersion,
                                      int method, bool result);
    void handle_event_commandError(QString command, qlonglong cmdTimeStamp, QString batchId,
                                   QString description);

    // Incoming messages of the agent and their handlers.
    void handleReceivedKivoInfo(QString kivoJson);
    void handle_event_pingResponse(QJsonObject kivoObject);
    void handle_event_wifiSettingsReceived(QJsonObject kivoObject);
    void handle_event_resetHoldCycle(QJsonObject kivoObject);
    bool handle_event_resetKwoHoldCycle(QString eventUuid, bool startNewCycle);
    void handle_event_holdingListReceived(QJsonObject kivoObject);
    void handle_event_sdkErrorReceived(QJsonObject kivoObject);
    void handle_event_firmwareUpdateInfo(QJsonObject kivoObject);
    void handle_event_menuUpdateInfo(QJsonObject kivoObject);
    void checkMenuUpdateDone();
    void writeTempModelNumber(QString modelNumberValue);
    void writeTempSerialNumber(QString serialNumberValue);

    // Applies the identity files left by the agent; the hub calls it once at start.
    void checkModelSerialUpdates();

    QJsonArray getHoldingLayout();
    QJsonArray getProducts();
    QJsonArray getGroups();
    QString getEventUuidNoNfcTag(trayInfo ti);

signals:
    void sendKivoInfo(QString kivoJson);
    void kivoSdkErrorInfo(int mainCode, int subCode1, int subCode2, int subCode3);

private:
    bool m_powerOnSent = false;
    QStringList m_heldBackEvents;
};

#endif // JEXKIVO_H
