// libFuzzer target for the end-of-line agent's request framing and dispatch. An input is
// a layout byte pair and then chunks separated by 0xFF bytes, fed to the agent as a
// tester's reads; each complete request is dispatched inside or outside a test run by
// the layout's low bit. Never a crash, undefined behaviour or leak; no index outside the
// cabinet reaches the heaters or the readers, no reply goes past the size limit's worth
// of request, and no number with a control character or past 64 characters is stored.
#include "../common/fuzzcheck.h"
#include "eoltesting.h"
#include "jsonkeys.h"
#include "recordingcabinet.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using fuzzcheck::check;

// A cabinet that aborts on any index outside its layout.
class StrictCabinet : public RecordingCabinet
{
public:
    void checkIndexes(int zone, int heater) const
    {
        check(zone >= 0 && zone < zones && heater >= 0 && heater <= 1, "heater index unchecked");
    }
    quint64 tagUidAtBin(int bin) const override
    {
        check(bin >= 0 && bin < 20 && bin < trays, "bin index unchecked");
        return RecordingCabinet::tagUidAtBin(bin);
    }
    bool eolTempTestSingleHeater(int zone, int heater) override
    {
        checkIndexes(zone, heater);
        return true;
    }
    QString eolGetTempErrorDescription(int zone, int heater) override
    {
        checkIndexes(zone, heater);
        return QStringLiteral("NO ERROR");
    }
    int eolGetActualTemp(int zone, int heater) override
    {
        checkIndexes(zone, heater);
        return -40;
    }
    bool setSerialNumber(const QString& value) override
    {
        check(EolTesting::isStorableIdentity(value), "serial number unchecked");
        return true;
    }
    bool setModelNumber(const QString& value) override
    {
        check(EolTesting::isStorableIdentity(value), "model number unchecked");
        return true;
    }
    void eolTempTestAllHeaters(bool) override {}
};

StrictCabinet* s_cabinet = nullptr;
EolTesting* s_agent = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzcheck::target = "end-of-line fuzzer";
    qInstallMessageHandler(fuzzcheck::quietMessages);
    new QCoreApplication(*argc, *argv);
    s_agent = new EolTesting(nullptr);
    auto cabinet = std::make_unique<StrictCabinet>();
    s_cabinet = cabinet.get();
    s_agent->setCabinet(std::move(cabinet));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const bool inRun = data[0] & 1;
    s_cabinet->zones = int(data[0] >> 1) % 24 - 2;
    s_cabinet->trays = int(data[1]) % 40 - 4;
    s_cabinet->uiId = int(data[1] & 0x3f);
    s_cabinet->calls.clear();

    const QByteArray input(reinterpret_cast<const char*>(data + 2), int(size - 2));
    for (const QByteArray& chunk : input.split('\xff')) {
        s_agent->receiveRequestBytes(chunk);
        check(s_agent->pendingRequest().size() <= EolTesting::kMaxRequestBytes,
              "request buffer past its limit");
        // Parsed here only as the agent parses it: a repeated key is refused unparsed.
        const QByteArray& pending = s_agent->pendingRequest();
        if (JsonKeys::hasRepeatedKey(pending) || !QJsonDocument::fromJson(pending).isObject())
            continue;
        if (inRun)
            s_agent->eolClientProcessRequest();
        else
            s_agent->tcpClientProcessRequest();
        check(s_agent->pendingRequest().isEmpty(), "request left behind");
    }
    if (!s_agent->pendingRequest().isEmpty())
        s_agent->tcpRequestIsIncomplete();
    s_agent->sendStatusResponse();
    s_agent->nfcTestResponse();
    check(s_agent->pendingRequest().isEmpty(), "incomplete request kept");
    return 0;
}
