/*
 * Turns a MenuFileLayout into the bytes of a menu file, whole or with chosen faults. Each section
 * body is built little-endian, then passed to sealed(), which puts its CRC in front;
 * buildMenuFile() joins the sections and writes their offsets into the header. The functions share
 * no state, so a test can take goodMenuLayout(), change a field and build again.
 */
#include "menufilegenerator.h"

quint16 genCrc16(const QByteArray& bytes)
{
    // Empty input returns this starting value, 0xFFFF.
    quint16 crc = 0xFFFF;
    for (char c : bytes) {
        // The cast stops a signed char from sign-extending: 0x80 would otherwise become 0xFF80 and
        // disturb the high byte.
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

namespace {

QByteArray le16(quint16 v)
{
    return QByteArray(1, char(v & 0xFF)) + char(v >> 8);
}

QByteArray le32(quint32 v)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
    return out;
}

// A record is its crc over the body, then the body; `spoil` flips the stored crc.
QByteArray sealed(const QByteArray& body, bool spoil)
{
    // The XOR mask is nonzero, so a spoiled CRC never matches the body, which itself stays intact.
    const quint16 crc = genCrc16(body);
    return le16(spoil ? quint16(crc ^ 0x5A5A) : crc) + body;
}

QByteArray configurationRecord(const MenuFileLayout& s)
{
    QByteArray body;
    body += char(0);
    body += char(s.language);
    body += char(0);
    body += char(s.useFirst);
    body += char(s.groupDots);
    body += char(s.splitView);
    body += char(s.individualDayParts);
    body += char(s.labelFontSize);
    // Exactly 16 bytes whatever the input length, which keeps the sealed record at 26 bytes.
    body += s.productsHash.leftJustified(16, '\0', true);
    return sealed(body, s.badConfigurationCrc);
}

QByteArray dayPartRecord(const qint32 (&ids)[20], bool spoil)
{
    QByteArray body;
    for (qint32 id : ids)
        body += le32(quint32(id));
    return sealed(body, spoil);
}

} // namespace

QByteArray genProductRecord(const GenProduct& p)
{
    QByteArray body;
    body += p.type;
    body += char(0);
    body += le32(p.id);
    body += p.name.leftJustified(64, '\0', true);
    body += le32(p.holdTime) + le32(p.warningTime) + le32(p.holdTemp) + le32(p.prodTemp);
    body += char(p.lidType);
    body += char(p.bottomType);
    body += char(p.panSize);
    body += char(p.defaultIndex);
    // Ten slots are written even for an empty list, with zeros after the last member, so the body
    // is 132 bytes for every product.
    for (int k = 0; k < 10; ++k)
        body += le32(k < p.members.size() ? p.members.at(k) : 0);
    body += char(p.fanSpeed);
    body += char(p.flexEligible);
    return body;
}

QByteArray buildMenuFile(const MenuFileLayout& s)
{
    // Filler between sections, covered by no CRC.
    const QByteArray gap(3, '\xEE');
    QByteArray config = configurationRecord(s);
    QByteArray products;
    for (int i = 0; i < s.products.size(); ++i)
        products += sealed(genProductRecord(s.products.at(i)), i == s.badProduct);
    const QByteArray dayParts =
        dayPartRecord(s.dayParts[0], s.badDayPart == 0) + dayPartRecord(s.dayParts[1], s.badDayPart == 1);

    // Day parts first, then the configuration, then the products: the reader must follow
    // the offsets, not the order.
    const quint32 dayPartsAt = 18 + 3;
    // With the 18-byte header and two 82-byte day parts, the sections start at 21, 188 (21 + 164 +
    // 3) and 217 (188 + 26 + 3).
    const quint32 configAt = dayPartsAt + quint32(dayParts.size()) + 3;
    const quint32 productsAt = configAt + quint32(config.size()) + 3;
    // Only the header's count changes; the records written still follow s.products. One byte is
    // stored, so 300 would read as 44.
    const int count = s.declaredProductCount >= 0 ? s.declaredProductCount : s.products.size();

    QByteArray header;
    header += le16(s.version);
    header += char(count);
    header += char(0);
    // An override changes just the stored offset; the section stays where it was laid out.
    header += le32(s.configurationOffset ? s.configurationOffset : configAt);
    header += le32(s.productsOffset ? s.productsOffset : productsAt);
    header += le32(s.dayPartsOffset ? s.dayPartsOffset : dayPartsAt);
    return sealed(header, s.badHeaderCrc) + gap + dayParts + gap + config + gap + products;
}

MenuFileLayout goodMenuLayout()
{
    MenuFileLayout s;
    s.language = 2;
    s.useFirst = 1;
    s.labelFontSize = 14;
    GenProduct a;
    a.id = 7;
    a.name = "Nuggets";
    a.holdTime = 1200;
    a.warningTime = 240;
    a.holdTemp = 170;
    a.prodTemp = 160;
    a.lidType = 1;
    a.bottomType = 1;
    a.panSize = 2;
    a.fanSpeed = 40;
    a.flexEligible = 1;
    GenProduct b;
    b.id = 9;
    b.name = "Patty";
    b.holdTime = 900;
    b.warningTime = 120;
    b.holdTemp = 180;
    b.prodTemp = 175;
    b.lidType = 2;
    b.panSize = 1;
    GenProduct g;
    g.type = 'g';
    g.id = 0x40000001;
    g.name = "Mains";
    g.holdTemp = 170;
    g.panSize = 2;
    g.lidType = 1;
    g.defaultIndex = 1;
    g.members = { 7, 9 };
    s.products = { a, b, g };
    for (int k = 0; k < 20; ++k) {
        // Even slots hold 9 and odd slots 7, both ids of products above.
        s.dayParts[0][k] = k % 2 ? 7 : 9;
        // The second day part names the group in its first ten slots and leaves the rest zero.
        s.dayParts[1][k] = k < 10 ? 0x40000001 : 0;
    }
    return s;
}
