#ifndef NFCTAGITEM2_H
#define NFCTAGITEM2_H

#include <QString>
#include <QtGlobal>

class QDataStream;

// The record of one NFC-tagged pan: which bin it sits in, when its hold expires and
// which cabinet activated it last. Plain data, copied freely between tables.
class NfcTagItem2
{
public:
    // Hold status of a pan: its hold runs, ran out, or ended.
    static constexpr quint8 kHoldRunning = 0;
    static constexpr quint8 kHoldExpired = 3;
    static constexpr quint8 kHoldEnded = 4;

    NfcTagItem2();
    // A copy is a fresh sighting: it takes everything but the last-seen time, which is now.
    NfcTagItem2(const NfcTagItem2& other);
    NfcTagItem2& operator=(const NfcTagItem2& other) = default;

    // Bits 40 to 47 of a tag id carry the product code of its pan.
    static quint8 productCodeOf(quint64 uid) { return quint8((uid >> 40) & 0xFF); }

    quint64 getUid() const { return uid; }
    void setUid(quint64 value) { uid = value; }

    quint8 getHoldStatus() const { return holdStatus; }
    void setHoldStatus(quint8 value);

    bool getHoldExpired() const { return holdExpired; }
    void setHoldExpired(bool value) { holdExpired = value; }

    quint8 getPositionField() const { return positionField; }
    void setPositionField(quint8 value) { positionField = value; }

    quint8 getPosition() const { return positionField & binMask; }
    void setPosition(quint8 bin);

    bool getSeenInCabinet() const { return (positionField & seenMask) != 0; }
    void setSeenInCabinet(bool seen);

    qint64 getExpTime() const { return expTime; }
    void setExpTime(qint64 value) { expTime = value; }

    qint64 getActivationTimeStamp() const { return activationTimeStamp; }
    void setActivationTimeStamp(qint64 value) { activationTimeStamp = value; }

    quint32 getCrc32() const { return crc32; }
    void setCrc32(quint32 value) { crc32 = value; }

    QString getBatchId() const { return batchId; }
    void setBatchId(const QString& value) { batchId = value; }

    bool getRestartRequested() const { return restartRequested; }
    void setRestartRequested(bool value) { restartRequested = value; }

    qint64 getLastSeenTimeStamp() const { return lastSeenTimeStamp; }
    void setLastSeenTimeStamp(qint64 value) { lastSeenTimeStamp = value; }

    quint8 getProductId() const { return productId; }
    void setProductId(quint8 value) { productId = value; }

    // The stream form shared by the pan table and the holding-list datagram: eight
    // fields, big-endian. Reading is all or nothing: the record changes only when
    // every field was read and the batch id is of a sane length.
    static constexpr int minStreamSize = 35;
    static constexpr quint32 maxBatchIdBytes = 512;
    void writeTo(QDataStream& out) const;
    bool readFrom(QDataStream& in);
    // A text in the stream's form (32-bit byte length, 0xFFFFFFFF for null, UTF-16),
    // refused when longer than maxBytes or cut short.
    static bool readText(QDataStream& in, QString& text, quint32 maxBytes);

    // Debug text, one line per field.
    QString toDebugText() const;

private:
    static constexpr quint8 binMask = 0x7F;
    static constexpr quint8 seenMask = 0x80;

    quint64 uid = 0;
    quint8 holdStatus = 0;
    bool holdExpired = false;
    quint8 positionField = 0;
    qint64 expTime = 0;
    qint64 activationTimeStamp = 0;
    quint32 crc32 = 0;
    QString batchId;
    bool restartRequested = false;
    qint64 lastSeenTimeStamp = 0;
    quint8 productId = 0;
};

#endif // NFCTAGITEM2_H
