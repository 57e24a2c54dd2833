#ifndef ERRORTEXTRECORD_H
#define ERRORTEXTRECORD_H

#include "errorrecord.h"

// One error-log line read back for the "Errors Log" page and the USB export: the record
// plus its date, time and codes as the page shows them.
class ErrorTextRecord : public ErrorRecord
{
    Q_OBJECT
    // "yyyy/MM/dd" of the timestamp.
    Z5_PROPERTY_EMIT_ALWAYS(QString, dateText)
    // "HH:mm:ss" of the timestamp.
    Z5_PROPERTY_EMIT_ALWAYS(QString, timeText)
    // The four codes as written in the file, joined by points.
    Z5_PROPERTY_EMIT_ALWAYS(QString, codesText)

public:
    explicit ErrorTextRecord(QObject* parent = nullptr);
};

#endif // ERRORTEXTRECORD_H
