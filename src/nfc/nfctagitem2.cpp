/*
 * Keeps the state of one pan record consistent and converts it to and from a byte stream. The bin
 * number and the seen flag share one byte, so their setters each mask out the other's bits.
 * writeTo and readFrom must handle the same fields in the same order, and readFrom passes the
 * batch id to readText, which bounds its length before allocating. The expired flag, restart
 * request and last-seen time are not streamed.
 */
#include "nfctagitem2.h"

#include "holdclock.h"

#include <QDataStream>
#include <QDateTime>

namespace {
// Hold statuses from 3 on (expired, ended) keep the expired flag as it is.
constexpr quint8 firstExpiredStatus = 3;
constexpr quint32 nullTextLength = 0xFFFFFFFF;

qint64 nowSecs()
{
    return HoldClock::currentMSecsSinceEpoch() / 1000;
}

QString stampText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}
}

// QDataStream's own text reader trusts the length: a corrupt one would allocate up to
// gigabytes before failing.
bool NfcTagItem2::readText(QDataStream& in, QString& text, quint32 maxBytes)
{
    quint32 length = 0;
    in >> length;
    if (in.status() != QDataStream::Ok)
        return false;
    // Tested before the length check, which would refuse this marker as odd.
    if (length == nullTextLength) {
        text = QString();
        return true;
    }
    // Each UTF-16 unit takes two bytes, so an odd length cannot be a whole text.
    if (length > maxBytes || (length & 1))
        return false;
    QByteArray raw(int(length), Qt::Uninitialized);
    if (in.readRawData(raw.data(), int(length)) != int(length))
        return false;
    QString result(int(length / 2), Qt::Uninitialized);
    // Raw reads ignore the stream's byte order, so the high byte is put first here: 0x00 0x41
    // becomes U+0041.
    for (int i = 0; i < result.size(); ++i)
        result[i] = QChar(ushort((uchar(raw.at(2 * i)) << 8) | uchar(raw.at(2 * i + 1))));
    text = result;
    return true;
}

NfcTagItem2::NfcTagItem2()
    : lastSeenTimeStamp(nowSecs())
{
}

// A new field must be added to this list by hand, or copies get its default. Assignment is
// defaulted and does carry over the last-seen time.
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

// Moving to 0, 1 or 2 clears the expired flag; moving to 3 or above does not set it.
void NfcTagItem2::setHoldStatus(quint8 value)
{
    holdStatus = value;
    if (value < firstExpiredStatus)
        holdExpired = false;
}

void NfcTagItem2::setPosition(quint8 bin)
{
    // With 0x85 (seen, bin 5), setting bin 7 gives 0x87. Bins above 127 lose their top bit.
    positionField = quint8((positionField & seenMask) | (bin & binMask));
}

void NfcTagItem2::setSeenInCabinet(bool seen)
{
    positionField = quint8(seen ? (positionField | seenMask) : (positionField & binMask));
}

void NfcTagItem2::writeTo(QDataStream& out) const
{
    // An empty batch id gives the smallest record: 8+1+1+8+8+4 bytes, then 4 for the text length
    // and 1 for the product, 35 in all.
    out.setByteOrder(QDataStream::BigEndian);
    out << uid << holdStatus << positionField << expTime << activationTimeStamp << crc32;
    out << batchId << productId;
}

bool NfcTagItem2::readFrom(QDataStream& in)
{
    in.setByteOrder(QDataStream::BigEndian);
    quint64 u = 0;
    quint8 status = 0;
    quint8 position = 0;
    qint64 expiry = 0;
    qint64 activation = 0;
    quint32 crc = 0;
    QString batch;
    quint8 product = 0;
    in >> u >> status >> position >> expiry >> activation >> crc;
    // readText can refuse a length while the stream status is still Ok, so both are checked.
    if (in.status() != QDataStream::Ok || !readText(in, batch, maxBatchIdBytes))
        return false;
    in >> product;
    if (in.status() != QDataStream::Ok)
        return false;
    uid = u;
    setHoldStatus(status);
    positionField = position;
    expTime = expiry;
    activationTimeStamp = activation;
    crc32 = crc;
    batchId = batch;
    productId = product;
    return true;
}

QString NfcTagItem2::toDebugText() const
{
    QString text;
    text += QStringLiteral("uid: %1\n").arg(uid, 0, 16);
    text += QStringLiteral("holdStatus: %1\n").arg(holdStatus);
    text += QStringLiteral("holdExpired: %1\n").arg(holdExpired);
    text += QStringLiteral("position: %1\n").arg(getPosition());
    text += QStringLiteral("seenInCabinet: %1\n").arg(getSeenInCabinet());
    text += QStringLiteral("expTime: %1\n").arg(stampText(expTime));
    text += QStringLiteral("activationTimeStamp: %1\n").arg(stampText(activationTimeStamp));
    text += QStringLiteral("crc32: %1\n").arg(crc32, 8, 16, QLatin1Char('0'));
    text += QStringLiteral("batchId: %1\n").arg(batchId);
    text += QStringLiteral("restartRequested: %1\n").arg(restartRequested);
    // Last-seen time is held in seconds, the other two times in milliseconds.
    text += QStringLiteral("lastSeenTimeStamp: %1\n").arg(stampText(lastSeenTimeStamp * 1000));
    text += QStringLiteral("productId: %1\n").arg(productId);
    return text;
}
