// Holds the cloud ends or restarts, and the holding lists of other cabinets.
#include "jexkivo.h"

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
