// libFuzzer target for reply assembly and decoding. Input: node, function selector,
// start (2 bytes), quantity, number of split points, the split points, then the reply
// bytes. The reply is fed in pieces, both to the frame checks and through the master.
// Never a good reply on a wrong node, function code, byte count or checksum; never an
// access outside the buffers.
#include "../common/fuzzcheck.h"
#include "modbusrtuframe.h"
#include "qmodbusmaster.h"
#include "qmodbuspollinfo.h"
#include "qrxcrc.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

QCoreApplication* app()
{
    static int argc = 1;
    static char name[] = "fuzz_modbusreply";
    static char* argv[] = { name, nullptr };
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return instance;
}

using fuzzcheck::check;

// What a reply accepted as good must satisfy.
void checkGood(const ModbusRtuFrame::Request& req, const QByteArray& reply)
{
    check(reply.size() >= 4 && reply.size() <= ModbusRtuFrame::bufferSize);
    const auto b = [&reply](int i) { return static_cast<uint8_t>(reply.at(i)); };
    check(b(0) == req.node);
    check((b(1) & 0x7F) == req.functionCode);
    const int crc = qrxCrc(reply.constData(), reply.size() - 2);
    check(b(reply.size() - 2) == (crc & 0xFF) && b(reply.size() - 1) == (crc >> 8));
    if (!(b(1) & 0x80) && req.functionCode == 3)
        check(b(2) == 2 * req.quantity);
}

struct Input {
    ModbusRtuFrame::Request req;
    std::vector<int> cuts;
    QByteArray reply;
};

bool parse(const uint8_t* data, size_t size, Input* in)
{
    if (size < 6)
        return false;
    static const uint8_t codes[] = { 3, 6, 16 };
    in->req.node = data[0];
    in->req.functionCode = codes[data[1] % 3];
    in->req.start = static_cast<uint16_t>((data[2] << 8) | data[3]);
    const int limit = in->req.functionCode == 3 ? ModbusRtuFrame::maxReadQuantity
                                                : ModbusRtuFrame::maxWriteQuantity;
    in->req.quantity = static_cast<uint16_t>(1 + data[4] % limit);
    // The master writes one register with function 6, several with 16.
    if (in->req.functionCode == 6)
        in->req.quantity = 1;
    else if (in->req.functionCode == 16 && in->req.quantity == 1)
        in->req.quantity = 2;
    size_t pos = 6;
    for (int i = 0; i < data[5] % 8 && pos < size; ++i)
        in->cuts.push_back(data[pos++]);
    in->reply = QByteArray(reinterpret_cast<const char*>(data + pos), static_cast<int>(size - pos));
    // With the selector's top bit the checksum is made to fit, so that the checks behind
    // it (function code, byte count, echo) are reached too.
    if ((data[1] & 0x80) && in->reply.size() >= 4) {
        const int n = in->reply.size() - 2;
        const int crc = qrxCrc(in->reply.constData(), n);
        in->reply[n] = static_cast<char>(crc & 0xFF);
        in->reply[n + 1] = static_cast<char>(crc >> 8);
    }
    return true;
}

// The frame checks alone, on every prefix the pieces make.
void fuzzFrameChecks(const Input& in, const QList<quint16>& values)
{
    QByteArray got;
    int from = 0;
    std::vector<int> ends(in.cuts);
    ends.push_back(in.reply.size());
    for (int end : ends) {
        end = qBound(from, end, static_cast<int>(in.reply.size()));
        got += in.reply.mid(from, end - from);
        from = end;
        const QByteArray window = got.left(ModbusRtuFrame::bufferSize);
        const auto result = ModbusRtuFrame::check(in.req, values, window.constData(), window.size());
        if (result == ModbusRtuFrame::Complete) {
            checkGood(in.req, window);
            QList<quint16> store = values;
            ModbusRtuFrame::storeReadRegisters(window.constData(), window.size(), store);
            check(store.size() == values.size());
            return;
        }
        if (result != ModbusRtuFrame::Incomplete)
            return;
    }
}

// The same pieces through the master in fake mode.
void fuzzMaster(const Input& in, const QList<quint16>& values)
{
    QModbusMaster master(nullptr, nullptr);
    master.set_fakeModeOn(true);
    master.start();
    while (!master.isRunning())
        QCoreApplication::processEvents();
    QModbusPollInfo info(values.size(), nullptr);
    info.values = values;
    const qint8 rc = in.req.functionCode == 3
        ? master.holdingRegistersRead(in.req.node, in.req.start, static_cast<quint8>(in.req.quantity), 0, &info)
        : master.holdingRegistersWrite(in.req.node, in.req.start, static_cast<quint8>(in.req.quantity), 0, &info);
    check(rc == 0);
    QByteArray got;
    int from = 0;
    std::vector<int> ends(in.cuts);
    ends.push_back(in.reply.size());
    for (int end : ends) {
        end = qBound(from, end, static_cast<int>(in.reply.size()));
        got += in.reply.mid(from, end - from);
        from = end;
        master.fakeResponseReceive(got);
        QCoreApplication::processEvents();
        if (info.get_state() == QMBS_GOOD_REPLY_FOUND) {
            checkGood(in.req, got);
            check(!(static_cast<uint8_t>(got.at(1)) & 0x80));
            check(info.values.size() == values.size());
            return;
        }
        if (info.get_state() != QMBS_REQUEST_ISSUED)
            return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    app();
    Input in;
    if (!parse(data, size, &in))
        return 0;
    QList<quint16> values;
    for (int i = 0; i < in.req.quantity; ++i)
        values << static_cast<quint16>(i * 257);
    fuzzFrameChecks(in, values);
    fuzzMaster(in, values);
    return 0;
}
