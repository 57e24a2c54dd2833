// Error, settings, access, alarm and update events.
#include "jexkivo.h"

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
