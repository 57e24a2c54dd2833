// Hold-cycle and pan movement events and the holding list.
#include "jexkivo.h"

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

QString JexKivo::getEventUuidNoNfcTag(trayInfo /*ti*/)
{
    return {};
}
