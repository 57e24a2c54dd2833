#include "nfctagitem2.h"

#include <QDateTime>

namespace {
// Hold statuses from 3 on (expired, ended) keep the expired flag as it is.
constexpr quint8 firstExpiredStatus = 3;

qint64 nowSecs()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000;
}
}

NfcTagItem2::NfcTagItem2()
    : lastSeenTimeStamp(nowSecs())
{
}

NfcTagItem2::NfcTagItem2(const NfcTagItem2& other)
    : uid(other.uid)
    , holdStatus(other.holdStatus)
    , holdExpired(other.holdExpired)
    , positionField(other.positionField)
    , expTime(other.expTime)
    , activationTimeStamp(other.activationTimeStamp)
    , crc32(other.crc32)
    , batchId(other.batchId)
    , restartRequested(other.restartRequested)
    , lastSeenTimeStamp(nowSecs())
    , productId(other.productId)
{
}

void NfcTagItem2::setHoldStatus(quint8 value)
{
    holdStatus = value;
    if (value < firstExpiredStatus)
        holdExpired = false;
}

void NfcTagItem2::setPosition(quint8 bin)
{
    positionField = quint8((positionField & seenMask) | (bin & binMask));
}

void NfcTagItem2::setSeenInCabinet(bool seen)
{
    positionField = quint8(seen ? (positionField | seenMask) : (positionField & binMask));
}
