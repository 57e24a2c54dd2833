// The periodic performance report and the day-part and preheat events.
#include "jexkivo.h"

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
