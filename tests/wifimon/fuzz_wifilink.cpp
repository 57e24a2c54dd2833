// libFuzzer entry for the network tools' output readers (iwconfig, ifconfig, the scan
// and the routing table): any bytes a tool prints must be read without a crash, every
// figure taken must be a usable number and the scan text must stay valid JSON.
#include "networktooloutput.h"
#include "wifilinkparser.h"

#include <QJsonDocument>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    const QString text = WifiLinkParser::outputText(bytes);
    const WifiAssociation link = WifiLinkParser::parseAssociation(text);
    if (link.linkQuality)
        require(std::isfinite(*link.linkQuality) && *link.linkQuality >= 0);
    require(link.signalLevel.has_value() == link.signalLevelDecibel.has_value());
    if (link.signalLevel && link.signalInDecibel)
        require(*link.signalLevel >= 0 && *link.signalLevel <= 100);
    if (link.signalLevel)
        require(std::isfinite(*link.signalLevelDecibel));
    const WifiAddress address = WifiLinkParser::parseAddress(text);
    if (address.inet)
        WifiLinkParser::isIpv4Address(*address.inet);
    WifiLinkParser::isIpv4Address(text);

    const QString scan = NetworkToolOutput::wifiScanText(bytes);
    require(scan == QLatin1String("false") || QJsonDocument::fromJson(scan.toUtf8()).isArray());
    const QString gateway = NetworkToolOutput::defaultGateway(bytes, QStringLiteral("wlan0"));
    for (const QChar c : gateway)
        require(!c.isSpace());
    NetworkToolOutput::signalStrength(text);
    return 0;
}
