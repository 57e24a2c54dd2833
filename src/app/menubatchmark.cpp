/*
 * Records which menu files a batch holds, as one bit and one CRC per kind, and converts that
 * record to and from the reload request. The sending side calls add for its files and then
 * reloadMessage; the receiving side decodes the request with read and compares it with its own
 * record through holdsExactly.
 */
#include "menubatchmark.h"

#include "canbusmanager.h"
#include "crc32.h"
#include "menufiles.h"

#include <QtEndian>

quint8 MenuBatchMark::bitOf(int kind)
{
    const int index = MenuFiles::indexOf(kind);
    return index < 0 ? 0 : quint8(1u << index);
}

QList<int> MenuBatchMark::kindsOf(quint8 bits)
{
    QList<int> kinds;
    for (int kind : MenuFiles::kinds()) {
        if (bits & bitOf(kind))
            kinds << kind;
    }
    return kinds;
}

void MenuBatchMark::add(int kind, const QByteArray& content)
{
    const quint8 bit = bitOf(kind);
    if (!bit)
        return;
    m_kinds |= bit;
    m_crcs[size_t(MenuFiles::indexOf(kind))] = Crc32::of(content);
}

void MenuBatchMark::remove(int kind)
{
    // Only the bit goes. The old CRC stays in m_crcs, but fileCrc and digest look at it only while
    // the bit is set.
    m_kinds &= quint8(~bitOf(kind));
}

bool MenuBatchMark::fileCrc(int kind, quint32* crc) const
{
    if (!(m_kinds & bitOf(kind)))
        return false;
    *crc = m_crcs[size_t(MenuFiles::indexOf(kind))];
    return true;
}

quint32 MenuBatchMark::digest() const
{
    QByteArray crcs;
    for (int kind : kindsOf(m_kinds)) {
        char bytes[4];
        qToBigEndian(m_crcs[size_t(MenuFiles::indexOf(kind))], bytes);
        crcs.append(bytes, 4);
    }
    return Crc32::of(crcs);
}

QByteArray MenuBatchMark::reloadMessage() const
{
    QByteArray message(8, '\0');
    message[0] = char(CanbusManager::JEXMSGSINGLE_ZQ_UPDATE_PROCESS);
    // Products and breakfast, bits 0 and 2, give 0x80 | 0x05 = 0x85.
    message[1] = char(namedBit | m_kinds);
    qToBigEndian(digest(), message.data() + 2);
    return message;
}

MenuBatchMark::Named MenuBatchMark::read(const QByteArray& reloadMessage)
{
    // Bytes past the end of a short message read as 0, as the link's padding does.
    const QByteArray m = (reloadMessage + QByteArray(8, '\0')).left(8);
    Named mark;
    mark.named = (quint8(m.at(1)) & namedBit) != 0;
    if (!mark.named)
        return mark;
    // Bits 4 to 6 are kept: if one is set, the kinds cannot equal m_kinds and holdsExactly refuses
    // the batch.
    mark.kinds = quint8(quint8(m.at(1)) & ~namedBit);
    mark.digest = qFromBigEndian<quint32>(m.constData() + 2);
    return mark;
}

bool MenuBatchMark::holdsExactly(const Named& sent) const
{
    // The digest covers the CRCs without their kinds, so the kinds are compared as well.
    return sent.named && sent.kinds == m_kinds && sent.digest == digest();
}
