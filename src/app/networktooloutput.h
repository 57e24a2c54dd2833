#ifndef NETWORKTOOLOUTPUT_H
#define NETWORKTOOLOUTPUT_H

#include <QByteArray>
#include <QString>

// Reads what the board's network tools print. Their output is taken as it comes: what
// matches the expected patterns counts, everything else is passed over.
class NetworkToolOutput
{
public:
    // The scan text of "iwlist wlan0 scan": "false" when no cell carries a signal level,
    // else an indented JSON array with one object per network name (the strongest cell).
    static QString wifiScanText(const QByteArray& scanOutput);

    // The gateway column of the first default route ("0.0.0.0" line of "route -n") whose
    // interface column is `interfaceName`; "" without one.
    static QString defaultGateway(const QByteArray& routeTable, const QString& interfaceName);

    // The number before the first "/" of a signal level ("-70" or "70/100"), 0 when none.
    static int signalStrength(const QString& level);
};

#endif // NETWORKTOOLOUTPUT_H
