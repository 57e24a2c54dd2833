#ifndef WIFILINKPARSER_H
#define WIFILINKPARSER_H

#include <QByteArray>
#include <QString>

#include <optional>

// What one "iwconfig wlan0" run showed; a field its output did not show is empty.
struct WifiAssociation
{
    std::optional<QString> essid;
    std::optional<QString> accessPoint;
    std::optional<double> linkQuality;
    std::optional<double> signalLevel;
    std::optional<double> signalLevelDecibel;
    bool signalInDecibel = false; // printed in dBm, not as a level over a maximum
    std::optional<QString> frequency;
};

// What one "ifconfig wlan0" run showed.
struct WifiAddress
{
    std::optional<QString> inet;
    std::optional<QString> netmask;
    std::optional<QString> broadcast;
};

// Reads the Wi-Fi tools' output. The text comes from outside: a figure that does not
// read as a number (or a quality over a zero maximum) is taken as not shown.
class WifiLinkParser
{
public:
    // A tool's standard output as text: UTF-8 up to its first NUL byte.
    static QString outputText(const QByteArray& output);

    static WifiAssociation parseAssociation(const QString& text);
    static WifiAddress parseAddress(const QString& text);

    // A level in dBm on the 0..100 scale of the screens.
    static double signalLevelFromDecibel(double decibel);

private:
    static void parseLinkQuality(const QString& text, WifiAssociation& result);
    static void parseSignalLevel(const QString& text, WifiAssociation& result);
};

#endif // WIFILINKPARSER_H
