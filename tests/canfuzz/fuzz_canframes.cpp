// libFuzzer target for the message layer's receive path. Input: a sequence of 16-byte
// frames as they travel on the datagram link (can_id little-endian, length, three pad
// bytes, eight data bytes); a short tail is ignored. Each frame is handed to a fresh
// manager's receiveCanFrameSlot, as the transport would, then the send machine runs
// the acknowledgements it queued. Never a crash, never a message over 1 MiB, never a
// single frame other than 8 bytes, and everything freed once the manager goes.
#include "../common/fuzzcheck.h"
#include "canbusmanager.h"
#include "canframe.h"
#include "canthread.h"
#include "multipacketmsg.h"

#include <QCoreApplication>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>

namespace {

QCoreApplication* app()
{
    static int argc = 1;
    static char name[] = "fuzz_canframes";
    static char* argv[] = { name, nullptr };
    static QCoreApplication* instance = [] {
        // Neither SocketCAN nor a datagram group: a closed transport that answers every write.
        qputenv("JEX_CAN", "fuzz");
        return new QCoreApplication(argc, argv);
    }();
    return instance;
}

using fuzzcheck::check;

bool isApplicationKind(int kind)
{
    return (kind >= 0 && kind < CanbusManager::JEX_MULTI_FILE_TRANSFER)
        || (kind >= CanbusManager::JEX_MULTI_OBJ_PROPERTY && kind < CanbusManager::JEX_MULTI_MAX);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    app();
    CanThread thread;
    CanbusManager cbm(&thread, 33);
    // The receivers own what the delivery signals hand over, as the hub does.
    QObject::connect(&cbm, &CanbusManager::receivedSinglePacket, [](QByteArray* msg) {
        check(msg && msg->size() == 8);
        delete msg;
    });
    QObject::connect(&cbm, &CanbusManager::receivedMpm, [](int kind, QByteArray* payload) {
        check(payload && payload->size() <= MultiPacketMsg::maxSize && isApplicationKind(kind));
        delete payload;
    });
    QObject::connect(&cbm, &CanbusManager::receivedFileMpm, [&cbm](int kind) {
        check(kind >= CanbusManager::JEX_MULTI_FILE_TRANSFER
              && kind <= CanbusManager::JEX_MULTI_FILE_TRANSFERLAST);
        check(cbm.getMpm(kind).size() <= MultiPacketMsg::maxSize);
    });
    cbm.start();
    QCoreApplication::processEvents();

    for (size_t at = 0; at + 16 <= size; at += 16) {
        const quint32 id = qFromLittleEndian<quint32>(data + at);
        cbm.receiveCanFrameSlot(new CanFrame(id, data + at + 8));
        check(cbm.get_fileTxfrRcvd() >= 0 && cbm.get_fileTxfrRcvd() <= MultiPacketMsg::maxSize + 8);
        check(cbm.get_sendQDepth() <= CanbusManager::maxQueuedRequests);
    }
    for (int kind = 0; kind < 256; ++kind)
        check(cbm.getMpm(kind).size() <= MultiPacketMsg::maxSize);

    // A few turns of the loop send acknowledgements through the closed transport.
    for (int turn = 0; turn < 8; ++turn)
        QCoreApplication::processEvents();
    cbm.stop();
    QCoreApplication::processEvents();
    return 0;
}
