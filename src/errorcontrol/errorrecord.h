#ifndef ERRORRECORD_H
#define ERRORRECORD_H

#include "z5property.h"

#include <QDateTime>
#include <QObject>
#include <QString>

// One coded error main.sub1.sub2.sub3 with its text and time: a row of the definition
// table, the error being raised, or (as ErrorTextRecord) a line read back from the log.
// In a row of the definition table a sub-code of -1 stands for any value.
class ErrorRecord : public QObject
{
    Q_OBJECT
    Z5_PROPERTY_EMIT_ALWAYS(QString, description)
    Z5_PROPERTY_EMIT_ALWAYS(int, mainCode)
    Z5_PROPERTY_EMIT_ALWAYS(int, subCode1)
    Z5_PROPERTY_EMIT_ALWAYS(int, subCode2)
    Z5_PROPERTY_EMIT_ALWAYS(int, subCode3)
    Z5_PROPERTY_EMIT_ALWAYS(QDateTime, timestamp)

public:
    explicit ErrorRecord(QObject* parent = nullptr);
    ErrorRecord(int mainCode, int subCode1, int subCode2, int subCode3,
                const QString& description, QObject* parent = nullptr);

    // Copies the description, the four codes and the timestamp (through the writers, so
    // every change signal fires); the object's identity and parent stay.
    ErrorRecord& operator=(const ErrorRecord& other);
};

#endif // ERRORRECORD_H
