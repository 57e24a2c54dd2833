// The agent's messages: dispatch, command replies, Wi-Fi settings and cloud-library errors.
#include "jexkivo.h"

void JexKivo::handleReceivedKivoInfo(QString /*kivoJson*/)
{
}

void JexKivo::handle_event_pingResponse(QJsonObject /*kivoObject*/)
{
}

void JexKivo::handle_event_wifiSettingsReceived(QJsonObject /*kivoObject*/)
{
}

void JexKivo::handle_event_sdkErrorReceived(QJsonObject /*kivoObject*/)
{
}
