// libFuzzer entry for the network tools' output readers (iwconfig, ifconfig, the scan
// and the routing table): any bytes a tool prints must be read without a crash, every
// figure taken must be a usable number, the scan text must stay valid JSON and an address
// read from text must mean, in its plain form, what the system's own parser reads.
#include "dottedquad.h"
#include "networktooloutput.h"
#include "wifilinkparser.h"

#include <QHostAddress>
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

// The plain form is what every tool reads the same way.
void checkAddress(const QString& text)
{
    quint32 value = 0;
    if (!DottedQuad::parse(text, &value))
        return;
    const QString plain = DottedQuad::canonical(text);
    quint32 again = 0;
    require(DottedQuad::parse(plain, &again) && again == value);
    require(QHostAddress(plain).toIPv4Address() == value);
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
        checkAddress(*address.inet);
    checkAddress(text);

    const QString scan = NetworkToolOutput::wifiScanText(bytes);
    require(scan == QLatin1String("false") || QJsonDocument::fromJson(scan.toUtf8()).isArray());
    const QString gateway = NetworkToolOutput::defaultGateway(bytes, QStringLiteral("wlan0"));
    for (const QChar c : gateway)
        require(!c.isSpace());
    NetworkToolOutput::signalStrength(text);
    return 0;
}
