/*
 * Starts out as a default ErrorRecord, with codes of -1.
 */
#include "errortextrecord.h"

ErrorTextRecord::ErrorTextRecord(QObject* parent)
    : ErrorRecord(parent)
{
}
