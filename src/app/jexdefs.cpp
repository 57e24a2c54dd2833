/*
 * Hands the parent to QObject; the class needs nothing else at run time.
 */
#include "jexdefs.h"

JexDefs::JexDefs(QObject* parent)
    : QObject(parent)
{
}
