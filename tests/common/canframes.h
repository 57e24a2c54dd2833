#ifndef CANFRAMES_H
#define CANFRAMES_H

#include "canbusmanager.h"
#include "canframe.h"
#include "crc32.h"

#include <QByteArray>
#include <QtEndian>

// The frames of the controller link as the other controller's send machine builds them,
// handed to a CanbusManager's receive slot one by one, as its transport would.

inline QByteArray startOrEndFrame(int kind, quint32 value)
{
    QByteArray data(8, '\0');
    data[0] = char(kind);
    qToBigEndian(value, reinterpret_cast<uchar*>(data.data()) + 4);
    return data;
}

inline void putFrame(CanbusManager* cbm, int type, QByteArray data)
{
    data = (data + QByteArray(8, '\0')).left(8);
    const quint32 id = 1u | (quint32(type) << cbm->get_senderIdBits());
    cbm->receiveCanFrameSlot(new CanFrame(id, reinterpret_cast<const quint8*>(data.constData())));
}

enum Damage { Intact, WrongCrc, LostPacket };

// One multi-packet message. The file form (FILE_START/FILE_END) is the one whose failures
// the receiver keeps as "_invalid".
inline void deliver(CanbusManager* cbm, int kind, const QByteArray& payload,
                    Damage damage = Intact, bool fileForm = false, int lostPacket = 8)
{
    putFrame(cbm, fileForm ? CanbusManager::JEXMSGTYPE_FILE_START
                           : CanbusManager::JEXMSGTYPE_MULTI_START,
             startOrEndFrame(kind, quint32(payload.size())));
    for (int p = 0; p * 8 < payload.size(); ++p)
        if (damage != LostPacket || p != lostPacket)
            putFrame(cbm, CanbusManager::JEXMSGTYPE_MULTI_PACKET, payload.mid(p * 8, 8));
    quint32 crc = Crc32().calculateFromByteArray(payload);
    if (damage == WrongCrc)
        crc ^= 0x00010000u;
    putFrame(cbm, fileForm ? CanbusManager::JEXMSGTYPE_FILE_END
                           : CanbusManager::JEXMSGTYPE_MULTI_END,
             startOrEndFrame(kind, crc));
}

// The payload of a file message: the board path, zero-padded to 64 bytes, then the bytes.
inline QByteArray filePayload(const QByteArray& path, const QByteArray& content)
{
    return (path + QByteArray(64, '\0')).left(64) + content;
}

// The reload request (single code 11) that follows the files of a transfer.
inline void deliverReload(CanbusManager* cbm)
{
    putFrame(cbm, CanbusManager::JEXMSGTYPE_SINGLE,
             QByteArray(1, char(CanbusManager::JEXMSGSINGLE_ZQ_UPDATE_PROCESS)));
}

#endif // CANFRAMES_H
