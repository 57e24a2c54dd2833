/*
 * Picks link and address figures out of the text printed by the Wi-Fi tools, using one regular
 * expression per figure. Each figure is searched for on its own, so one that is absent leaves its
 * optional empty and does not disturb the others. Signal strength is the exception in shape: it
 * may be printed as a ratio or in dBm, and either form fills both the level and its dBm
 * counterpart.
 */
#include "wifilinkparser.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace {

// Capture 1 of the first match of `pattern` in `text`, when there is one.
std::optional<QString> firstCapture(const QString& text, const QString& pattern)
{
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

} // namespace

QString WifiLinkParser::outputText(const QByteArray& output)
{
    const int nul = output.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? output : output.left(nul));
}

WifiAssociation WifiLinkParser::parseAssociation(const QString& text)
{
    WifiAssociation result;
    result.essid = firstCapture(text, QStringLiteral("ESSID:\"([\\w\\W]+)\""));
    result.accessPoint = firstCapture(
        text, QStringLiteral("Access Point: (\\w{2}:\\w{2}:\\w{2}:\\w{2}:\\w{2}:\\w{2})"));
    parseLinkQuality(text, result);
    parseSignalLevel(text, result);
    result.frequency = firstCapture(text, QStringLiteral("Frequency:(\\d\\.\\d+) GHz"));
    return result;
}

void WifiLinkParser::parseLinkQuality(const QString& text, WifiAssociation& result)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Link Quality=(\\d+)/(\\d+)")).match(text);
    if (!match.hasMatch())
        return;
    bool qualityOk = false;
    bool maximumOk = false;
    const double quality = match.captured(1).toDouble(&qualityOk);
    const double maximum = match.captured(2).toDouble(&maximumOk);
    // Both numbers must convert and the maximum be positive before the division; otherwise
    // linkQuality stays empty.
    if (!qualityOk || !maximumOk || maximum <= 0)
        return;
    // Rounded to three decimals: 55/70 is stored as 0.786.
    result.linkQuality = std::round(quality / maximum * 1000.0) / 1000.0;
}

void WifiLinkParser::parseSignalLevel(const QString& text, WifiAssociation& result)
{
    // Accepts a negative number such as -67 or a ratio such as 70/100; the slash decides below
    // which of them was printed.
    const std::optional<QString> level =
        firstCapture(text, QStringLiteral("Signal level=(\\-+\\d+|\\d+\\/\\d+)"));
    if (!level)
        return;
    const QRegularExpressionMatch ratio =
        QRegularExpression(QStringLiteral("(\\d+)\\/(\\d+)")).match(*level);
    bool ok = false;
    if (ratio.hasMatch()) {
        const double value = ratio.captured(1).toDouble(&ok);
        if (!ok)
            return;
        result.signalLevel = value;
        // The inverse of signalLevelFromDecibel() within its linear range: a level of 70 gives -65
        // dBm, and -65 gives 70 again.
        result.signalLevelDecibel = value * 0.5 - 100;
        return;
    }
    // "--67" matches the pattern but is no number.
    const double decibel = level->toDouble(&ok);
    if (!ok)
        return;
    // Set only after the conversion succeeded, so the flag never stands without a level.
    result.signalInDecibel = true;
    result.signalLevelDecibel = decibel;
    result.signalLevel = signalLevelFromDecibel(decibel);
}

WifiAddress WifiLinkParser::parseAddress(const QString& text)
{
    // The leading space ties the address to the word right before it, so an "inet6" line cannot
    // match as "inet".
    const QString quad = QStringLiteral(" (\\d+\\.\\d+\\.\\d+\\.\\d+)");
    WifiAddress result;
    result.inet = firstCapture(text, QStringLiteral("inet") + quad);
    result.netmask = firstCapture(text, QStringLiteral("netmask") + quad);
    result.broadcast = firstCapture(text, QStringLiteral("broadcast") + quad);
    return result;
}

double WifiLinkParser::signalLevelFromDecibel(double decibel)
{
    // Linear between the two limits: -50 gives 100, -67 gives 66 and -95 gives 10; anything lower
    // drops straight to 0.
    if (decibel > -50)
        return 100;
    if (decibel < -95)
        return 0;
    return (decibel + 100) * 2;
}
