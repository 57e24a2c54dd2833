#include "jexkivo.h"

JexKivo::JexKivo(QObject* parent)
    : QObject(parent)
{
}

void JexKivo::handle_event_powerOn()
{
}

void JexKivo::handle_event_holdStart(QString /*timeStamp*/,
                                     QString /*productType*/,
                                     QString /*panID*/,
                                     int /*zone*/,
                                     QString /*method*/)
{
}

void JexKivo::handle_event_holdStop(QString /*timeStamp*/,
                                    QString /*productType*/,
                                    QString /*panID*/,
                                    int /*zone*/,
                                    QString /*method*/,
                                    int /*timeRemaining*/)
{
}

void JexKivo::handle_event_holdExpired(QString /*timeStamp*/,
                                       QString /*productType*/,
                                       QString /*panID*/,
                                       int /*bin*/)
{
}

void JexKivo::handle_event_transfer(qlonglong /*timeStamp*/,
                                    int /*whichBin*/,
                                    qulonglong /*panID*/,
                                    int /*timeRemaining*/)
{
}

void JexKivo::handle_event_panReturned(qlonglong /*timeStamp*/,
                                       int /*whichBin*/,
                                       qulonglong /*panID*/,
                                       int /*timeRemaining*/)
{
}

void JexKivo::handle_event_panRemoved(qlonglong /*timeStamp*/,
                                      int /*whichBin*/,
                                      qulonglong /*panID*/,
                                      int /*timeRemaining*/)
{
}

void JexKivo::handle_event_holdingListChange(QString /*timeStamp*/)
{
}

void JexKivo::handle_event_performanceData()
{
}

void JexKivo::handle_event_daypartChange(QString /*timeStamp*/,
                                         int /*zoneIndex*/,
                                         int /*newDaypart*/,
                                         int /*prevDaypart*/)
{
}

void JexKivo::handle_event_preheatStart(QString /*timeStamp*/)
{
}

void JexKivo::handle_event_zonePreheatStart(QString /*timeStamp*/, int /*binIndex*/)
{
}

void JexKivo::handle_event_preheatComplete(QString /*timeStamp*/,
                                           int /*binIndex*/,
                                           int /*heatTime*/)
{
}

void JexKivo::handle_event_error(QString /*timeStamp*/,
                                 QString /*errorCode*/,
                                 QString /*errorDesc*/,
                                 QString /*value*/)
{
}

void JexKivo::handle_event_languageChange(int /*languageId*/)
{
}

void JexKivo::handle_event_passcodeChange(QString /*newPasscode*/)
{
}

void JexKivo::handle_event_passcodeEntered(QString /*screen*/,
                                           int /*userLevel*/,
                                           bool /*authenticated*/)
{
}

void JexKivo::handle_event_programModeExit(QString /*screen*/, int /*userLevel*/)
{
}

void JexKivo::handle_event_binMisMatchAlert(QString /*timeStamp*/,
                                            QString /*productType*/,
                                            QString /*panID*/,
                                            int /*binIndex*/,
                                            QString /*binProductType*/)
{
}

void JexKivo::handle_event_binMisMatchClear(QString /*timeStamp*/,
                                            QString /*productType*/,
                                            QString /*panID*/,
                                            int /*binIndex*/,
                                            QString /*binProductType*/)
{
}

void JexKivo::handle_event_restaurantNumberUpdated(QString /*restaurantNumber*/,
                                                   QString /*oldValue*/)
{
}

void JexKivo::handle_event_performanceDataInterval(int /*value*/)
{
}

void JexKivo::handle_event_iotSettings(QString /*iotType*/)
{
}

void JexKivo::handle_event_menuUpdated(QString /*timeStamp*/, int /*method*/, bool /*result*/)
{
}

void JexKivo::handle_event_firmwareUpdated(QString /*timeStamp*/,
                                           QString /*newVersion*/,
                                           QString /*prevVersion*/,
                                           int /*method*/,
                                           bool /*result*/)
{
}

void JexKivo::handle_event_commandError(QString /*command*/,
                                        qlonglong /*cmdTimeStamp*/,
                                        QString /*batchId*/,
                                        QString /*description*/)
{
}

void JexKivo::handleReceivedKivoInfo(QString /*kivoJson*/)
{
}

void JexKivo::handle_event_pingResponse(QJsonObject /*kivoObject*/)
{
}

void JexKivo::handle_event_wifiSettingsReceived(QJsonObject /*kivoObject*/)
{
}

void JexKivo::handle_event_resetHoldCycle(QJsonObject /*kivoObject*/)
{
}

bool JexKivo::handle_event_resetKwoHoldCycle(QString /*eventUuid*/, bool /*startNewCycle*/)
{
    return false;
}

void JexKivo::handle_event_holdingListReceived(QJsonObject /*kivoObject*/)
{
}

void JexKivo::handle_event_sdkErrorReceived(QJsonObject /*kivoObject*/)
{
}

void JexKivo::handle_event_firmwareUpdateInfo(QJsonObject /*kivoObject*/)
{
}

void JexKivo::handle_event_menuUpdateInfo(QJsonObject /*kivoObject*/)
{
}

void JexKivo::checkMenuUpdateDone()
{
}

void JexKivo::writeTempModelNumber(QString /*modelNumberValue*/)
{
}

void JexKivo::writeTempSerialNumber(QString /*serialNumberValue*/)
{
}

void JexKivo::checkModelSerialUpdates()
{
}

QJsonArray JexKivo::getHoldingLayout()
{
    return {};
}

QJsonArray JexKivo::getProducts()
{
    return {};
}

QJsonArray JexKivo::getGroups()
{
    return {};
}

QString JexKivo::getEventUuidNoNfcTag(trayInfo /*ti*/)
{
    return {};
}
