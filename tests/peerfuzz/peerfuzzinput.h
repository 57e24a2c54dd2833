#ifndef PEERFUZZINPUT_H
#define PEERFUZZINPUT_H

#include <QByteArray>
#include <QtGlobal>

// The input of the peer-message fuzzer, shared by the target and its seed writer:
// one byte choosing the hub, then messages until the input ends, each
//   route (one byte), code (one byte), length, that many bytes
// where the length is one byte, or two (little-endian) for the file routes. A length
// beyond the input takes what is left.
namespace PeerFuzz {

enum Route : quint8 {
    Single,     // code and bytes to processSinglePacket
    Multi,      // bytes to processMpm as kind code % JEX_MULTI_MAX
    Property,   // 30, code, bytes to processObjectPropertySetting
    Action,     // 31, code, bytes to processObjectAction
    File,       // flags, then the file's bytes under a path block, as frames through the
                // message layer; kind 11 + code % 4, or for a code from 0x80 one of otherKinds
    FailedFile, // the same, ended as a file transfer that failed
    StoredFile, // processFileMpm (even code) or processFailedFileMpm (odd code) of kind
                // qint8(code) / 2, on whatever the message layer holds for it
    RouteCount
};

// The first byte of a file route's bytes.
enum FileFlag : quint8 {
    PathMask = 0x03,
    FileForm = 0x04,   // FILE_START and FILE_END instead of MULTI_START and MULTI_END
    WrongCrc = 0x08,
    LostPacket = 0x10, // the packet numbered by the top three bits never arrives
};

// What the path block holds (flags & PathMask).
enum PathForm : quint8 {
    PathOfKind,      // the file of the message's kind, zero-padded
    PathOfOtherKind, // the file of the next kind
    PathFromInput,   // the first 64 of the bytes, as they come
    PathWithSysroot, // the file of the kind below this board's tree
};

// Kinds a file route sends for codes from 0x80: no file travels under them, or they
// are application kinds or no kind at all.
constexpr int otherKinds[] = { 10, 15, 19, 5, 20, 27, 28, 255 };

constexpr int maxMessages = 64;

inline bool isFileRoute(int route)
{
    return route == File || route == FailedFile;
}

inline QByteArray encode(Route route, quint8 code, const QByteArray& bytes)
{
    QByteArray out;
    out.append(char(route));
    out.append(char(code));
    const int length = isFileRoute(route) ? qMin(bytes.size(), 0xffff) : qMin(bytes.size(), 0xff);
    out.append(char(length & 0xff));
    if (isFileRoute(route))
        out.append(char(length >> 8));
    out.append(bytes.left(length));
    return out;
}

} // namespace PeerFuzz

#endif // PEERFUZZINPUT_H
