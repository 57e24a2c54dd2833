// Files handed over to and from the agent: updates and the cabinet's identity.
#include "jexkivo.h"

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
