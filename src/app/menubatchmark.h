#ifndef MENUBATCHMARK_H
#define MENUBATCHMARK_H

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <array>

// The menu files of one batch (kinds 11 to 14: products, settings, breakfast, lunch and
// dinner), each with the CRC-32 of its bytes: the sender's record of what it sent since
// its last reload request, or the receiver's of what came whole since it took the last one.
//
// The reload request (single code 11) that ends a batch carries the sender's mark, so that
// the receiver takes the batch only when it holds exactly the files the sender sent:
//
//   byte 0      11, the code
//   byte 1      bit 7 set: the batch is named; bits 0 to 3: kinds 11, 12, 13 and 14 in
//               the batch; bits 4 to 6: 0
//   bytes 2-5   big-endian CRC-32 of the big-endian CRC-32s of the named files' bytes,
//               in kind order
//   bytes 6-7   0
//
// A request with byte 1 zero names nothing (an older sender's bare code; the link pads
// every frame with zeros to 8 bytes).
class MenuBatchMark
{
public:
    static constexpr quint8 namedBit = 0x80;

    // What a received reload request says of its batch.
    struct Named {
        bool named = false;
        quint8 kinds = 0;
        quint32 digest = 0;
    };

    // The kind's bit in byte 1; 0 for a kind that carries no menu file.
    static quint8 bitOf(int kind);
    // The kinds whose bits are set, for the log.
    static QList<int> kindsOf(quint8 bits);

    // A file of `kind` went out or came whole with `content`; it replaces an earlier one of
    // its kind. Kinds that carry no menu file are left out.
    void add(int kind, const QByteArray& content);
    void remove(int kind);
    quint8 kinds() const { return m_kinds; }
    // The CRC-32 of the file of `kind`; false when the batch holds none.
    bool fileCrc(int kind, quint32* crc) const;

    // The reload request that ends the batch, with the mark.
    QByteArray reloadMessage() const;
    static Named read(const QByteArray& reloadMessage);
    // Every file `sent` names is here, no other, each with the bytes the sender sent.
    bool holdsExactly(const Named& sent) const;

private:
    quint32 digest() const;

    quint8 m_kinds = 0;
    std::array<quint32, 4> m_crcs {};   // by MenuFiles::indexOf
};

#endif // MENUBATCHMARK_H
