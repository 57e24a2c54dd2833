#include "qrxcrc.h"

#include <QtGlobal>

namespace {

// Built on first use; everything runs in the GUI thread, so no lock is needed.
quint16 crc16TableData[256];
quint8 crc16TableInitializedFlag = 0;

} // namespace

void crc16TableInit()
{
    for (int i = 0; i < 256; ++i) {
        quint16 c = 0;
        quint16 v = static_cast<quint16>(i);
        for (int bit = 0; bit < 8; ++bit) {
            if ((v ^ c) & 0x0001)
                c = static_cast<quint16>((c >> 1) ^ 0xA001);
            else
                c = static_cast<quint16>(c >> 1);
            v = static_cast<quint16>(v >> 1);
        }
        crc16TableData[i] = c;
    }
    crc16TableInitializedFlag = 1;
}

int qrxCrc(const char* data, int len)
{
    quint16 crc = 0xFFFF;
    for (int i = 0; i < len; ++i) {
        if (!crc16TableInitializedFlag)
            crc16TableInit();
        // Index by the unsigned byte: plain char is signed on x86.
        const quint8 b = static_cast<quint8>(data[i]);
        crc = static_cast<quint16>(crc16TableData[(b ^ crc) & 0xFF] ^ (crc >> 8));
    }
    return crc;
}
