// Writes the peer-message fuzzer's seeds, one file per route and hub, from messages as
// the controllers send them, and empties the folder the fuzzer writes new inputs to.
#include "../common/seedfolders.h"
#include "canbusmanager.h"
#include "peerfuzzinput.h"

namespace {

using Cbm = CanbusManager;
using namespace PeerFuzz;

// fromHex reads two digits per byte and skips characters that are not hex digits. The adjacent
// literals passed here are joined by the compiler first, so a message split at its fields becomes
// one run of bytes.
QByteArray hex(const char* digits)
{
    return QByteArray::fromHex(digits);
}

// The flags byte must come first, because a file route takes the first of its bytes as FileFlag
// and the rest as the file. With a QByteArray on the right, the plus joins bytes and does not add
// numbers.
QByteArray fileBytes(quint8 flags, const QByteArray& content)
{
    return char(flags) + content;
}

// Bin 12, started, product 0x01020304, 600 s left: the record as it travels.
const char* const trayRecordHex = "0c020100" "04030201" "01" "58020000" "0807060504030201";

// The code is not repeated in the payload, since encode writes it in front. Numbers here are
// big-endian: 0c0000012c is bin 12 and 0x12c = 300 seconds, while the tray record above holds its
// 600 as 58020000. The resync request has no bytes, so its length byte is 0.
QList<QByteArray> singles()
{
    return {
        encode(Single, Cbm::JEXMSGSINGLE_DAYPART_INFO, hex("01000000000000")),
        encode(Single, Cbm::JEXMSGSINGLE_BIN_USE, hex("03010000000000")),
        encode(Single, Cbm::JEXMSGSINGLE_BIN_REMAIN_TIME, hex("030000025800")),
        encode(Single, Cbm::JEXMSGSINGLE_ZQ_DATETIME_CHANGE_REQUEST, hex("07e8061e0c1e00")),
        encode(Single, Cbm::JEXMSGSINGLE_ZQ_CONFIG_SETTINGS_DATA, hex("0503013200000000")),
        encode(Single, Cbm::JEXMSGSINGLE_ZONE_STATE, hex("010200")),
        encode(Single, Cbm::JEXMSGSINGLE_BINS_2_USE, hex("000fffff")),
        encode(Single, Cbm::JEXMSGSINGLE_NFC_START_BIN_TIMER, hex("0c0000012c")),
        encode(Single, Cbm::JEXMSGSINGLE_SLAVE_REPORTING, hex("22")),
        encode(Single, Cbm::JEXMSGSINGLE_OBJ_PROP, hex("0403000002580000")),
        encode(Single, Cbm::JEXMSGSINGLE_REQUEST_RESYNC, QByteArray()),
    };
}

QList<QByteArray> multis()
{
    // Two leading bytes and 20 two-byte values make 42 bytes. The low bytes run from 100 to 119,
    // which still fit a signed char.
    QByteArray monitor = hex("0002");
    for (int bin = 0; bin < 20; ++bin)
        monitor += hex("00") + char(100 + bin);
    return {
        encode(Multi, Cbm::JEX_MULTI_ZONEMONITORINFO, monitor),
        encode(Multi, Cbm::JEX_MULTI_DAYPART_INFO, hex("01")),
        encode(Multi, Cbm::JEX_MULTI_TRAY_INFO, hex(trayRecordHex)),
        encode(Multi, Cbm::JEX_MULTI_RESTORE_TRAY_INFO, hex(trayRecordHex)),
        encode(Multi, Cbm::JEX_MULTI_FW_INFO, "a0\na1\na2\na3\na4\nr1\nr2\nsw\nsdk"),
        encode(Multi, Cbm::JEX_MULTI_BIN_PANID, hex("0c0000000000000abc")),
        encode(Multi, Cbm::JEX_MULTI_OBJ_PROPERTY, "tbsc3:holdTime=900"),
        encode(Multi, Cbm::JEX_MULTI_NFC_DEREGISTER_TAG, hex("0102030405060708")),
        encode(Multi, Cbm::JEX_MULTI_TRAY_PANID, hex("030000000000000def")),
        encode(Multi, Cbm::JEX_MULTI_BINS_TARGET_TEMPS, hex("0200c8ffff")),
        encode(Multi, Cbm::JEX_MULTI_HOLD_STOP_EVT,
               hex("0c00000000000000ab0000000800610075007400" "6ffffffffd")),
        encode(Multi, Cbm::JEX_MULTI_SERIAL_MODEL_INFO, "SN1\nMD2\n"),
        encode(Multi, Cbm::JEX_MULTI_UI_FW_INFO, "KIVO-9"),
        encode(Multi, Cbm::JEX_MULTI_HOLD_EXP_EVT, hex("0c00000000000000ab")),
    };
}

// The payload starts at the bin or zone, because the route itself supplies the leading 30. The
// third entry is stored as 02 04 05 03 00 00 02 58: route, property, length, bin 3 and the value
// 600.
QList<QByteArray> properties()
{
    return {
        encode(Property, 1, hex("0306")),
        encode(Property, 2, hex("0301020304")),
        encode(Property, 4, hex("0300000258")),
        encode(Property, 5, hex("03fffffffb")),
        encode(Property, 7, hex("030000fffe")),
        encode(Property, 13, hex("0180000001")),
        encode(Property, 17, hex("0101")),
        encode(Property, 18, hex("0300000400")),
        encode(Property, 20, hex("000000c8")),
    };
}

QList<QByteArray> actions()
{
    return {
        encode(Action, 1, hex("03")),
        encode(Action, 2, hex("03")),
        encode(Action, 3, hex("0300000001")),
        encode(Action, 4, hex("030000000200")),
        encode(Action, 5, hex("03")),
        encode(Action, 6, hex("03")),
        encode(Action, 7, QByteArray()),
        encode(Action, 8, QByteArray()),
    };
}

QList<QByteArray> files()
{
    const QByteArray products = "p,0,,0,0,185,175,None,Normal,1,0\n"
                                "p,4,Wings %1,900,60,160,150,Solid,Normal,1,0\n";
    // The password value contains a second equals sign, so a reader that split the line at every
    // one would cut it short.
    const QByteArray config = "languageId=spa\nwifiPassword=a=b%1\n";
    // Codes 0 to 3 give kinds 11 to 14. The shift by 5 puts a 1 into the top three flag bits, so
    // packet 1 is the one lost. The path taken from the input is 22 characters with no padding, so
    // 42 bytes of product text run into its 64-byte block.
    return {
        encode(File, 0, fileBytes(PathOfKind, products)),
        encode(File, 1, fileBytes(PathOfKind | FileForm, config)),
        encode(File, 2, fileBytes(PathOfKind | WrongCrc, "1,1,0,0\n")),
        encode(File, 3, fileBytes(PathOfKind | FileForm | LostPacket | (1 << 5), "0,0,1,1\n")),
        encode(File, 1, fileBytes(PathOfOtherKind, products)),
        encode(File, 0, fileBytes(PathFromInput, "/root/productsList.txt" + products)),
        encode(File, 2, fileBytes(PathWithSysroot, "1,1,0,0\n")),
        encode(File, 0x80, fileBytes(PathOfKind, products)),
        encode(File, 0x83, fileBytes(PathOfKind, hex("0c0000000000000abc"))),
    };
}

QList<QByteArray> failedFiles()
{
    // Order matters, since the stored entries work on what the transfers before them left in the
    // layer. Twice the kind is even and goes to processFileMpm; one more is odd and goes to
    // processFailedFileMpm with the same kind. 0xff is -1 as a qint8, which halves to kind 0 on
    // the odd route.
    return {
        encode(FailedFile, 1, fileBytes(PathOfKind, "languageId=eng_USA\n")),
        encode(FailedFile, 0, fileBytes(PathOfKind | LostPacket, "p,9,Old,600,60,150,140\n")),
        encode(FailedFile, 1, fileBytes(PathOfOtherKind, "languageId=eng_USA\n")),
        // What the layer keeps of the last transfer, handed over once more.
        encode(StoredFile, Cbm::JEX_MULT_FILE_TRASFER_CONFIG * 2, QByteArray()),
        encode(StoredFile, Cbm::JEX_MULT_FILE_TRASFER_CONFIG * 2 + 1, QByteArray()),
        encode(StoredFile, Cbm::JEX_MULTI_FILE_TRANSFER * 2, QByteArray()),
        encode(StoredFile, 0xff, QByteArray()),
    };
}

} // namespace

int main(int argc, char** argv)
{
    QDir seeds;
    // A code other than 0 ends the program with that status before a seed is written.
    if (const int code = openSeedFolders(argc, argv, "peerfuzzseeds", &seeds))
        return code;

    const QList<QPair<QString, QList<QByteArray>>> routes{
        { "single", singles() },   { "multi", multis() }, { "property", properties() },
        { "action", actions() },   { "file", files() },   { "failedfile", failedFiles() },
    };
    bool ok = true;
    // The first byte picks the hub: primary with a mirror, mirror, secondary.
    for (int hub = 0; hub < 3; ++hub) {
        for (const auto& route : routes) {
            QByteArray input(1, char(hub));
            // Messages can be joined without a separator because encode gives each one its own
            // length.
            for (const QByteArray& message : route.second)
                input += message;
            // writeSeed stands left of the &&, so it still runs after an earlier file has failed,
            // and one failure is enough to make the exit status 1. Six routes and three hubs give
            // 18 files, such as failedfile-hub2.
            ok = writeSeed(seeds, QStringLiteral("%1-hub%2").arg(route.first).arg(hub), input)
                 && ok;
        }
    }
    return ok ? 0 : 1;
}
