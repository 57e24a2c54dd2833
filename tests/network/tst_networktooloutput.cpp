/*
 * Feeds NetworkToolOutput canned tool output and compares what its two parsers return; no tool or
 * interface is touched. For the Wi-Fi scan, cell() builds blocks in the layout of iwlist,
 * wifiScanText() turns them into JSON text, and summary() shrinks that to one short line a row of
 * the table can state. scanTextLayout() compares the JSON text itself, character by character. For
 * the route table, defaultGateway() gets the table and an interface name and gives the gateway or
 * an empty string.
 */
#include "app/networktooloutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Leaves a line out when its argument is null. A null essid gives no ESSID line, while an empty
// one gives ESSID:""; the hidden-network row needs both. The channel is read only with a
// frequency.
QByteArray cell(const char* number, const char* address, const QByteArray& essid,
                const char* level, const char* frequency = "2.437", const char* channel = "6")
{
    QByteArray text = QByteArray("          Cell ") + number + " - Address: " + address + "\n";
    if (frequency)
        text += QByteArray("                    Frequency:") + frequency + " GHz (Channel "
                + channel + ")\n";
    if (level)
        text += QByteArray("                    Quality=40/70  Signal level=") + level + "\n";
    if (!essid.isNull())
        text += "                    ESSID:\"" + essid + "\"\n";
    return text;
}

const QByteArray kHeader = "wlan0     Scan completed :\n";

// "ssid=level@cell" for each object of the scan text, in order.
QString summary(const QString& scanText)
{
    // Kept apart from the JSON path, where text that isn't an array would come out as an empty
    // string.
    if (scanText == QLatin1String("false"))
        return scanText;
    QStringList rows;
    for (const QJsonValue& value : QJsonDocument::fromJson(scanText.toUtf8()).array()) {
        const QJsonObject o = value.toObject();
        // toInt() gives 0 for a JSON string, so a cell written as "2" would show up as @0.
        rows << o.value("ssid").toString() + "=" + o.value("signalLevel").toString() + "@"
                    + QString::number(o.value("cell").toInt());
    }
    return rows.join(", ");
}

} // namespace

class TestNetworkToolOutput : public QObject
{
    Q_OBJECT

private slots:
    void scan_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("expected");

        // Levels compare as numbers: -60 is above -70, so cell 2 stands for the name.
        QTest::newRow("stronger second cell of one name wins")
            << kHeader + cell("01", "00:11:22:33:44:01", "Kitchen", "-70 dBm")
                   + cell("02", "00:11:22:33:44:02", "Kitchen", "-60 dBm")
            << "Kitchen=-60@2";
        QTest::newRow("weaker second cell is dropped")
            << kHeader + cell("01", "00:11:22:33:44:01", "Kitchen", "-60 dBm")
                   + cell("02", "00:11:22:33:44:02", "Kitchen", "-70 dBm")
            << "Kitchen=-60@1";
        // An empty ESSID and a missing one both count as hidden. Cells 1, 3 and 4 have -80, -40
        // and -90, so cell 3 remains.
        QTest::newRow("hidden networks merge into the strongest")
            << kHeader + cell("01", "00:11:22:33:44:01", "", "-80 dBm")
                   + cell("02", "00:11:22:33:44:02", "Office", "-50 dBm")
                   + cell("03", "00:11:22:33:44:03", QByteArray(), "-40 dBm")
                   + cell("04", "00:11:22:33:44:04", "", "-90 dBm")
            << "--hidden--=-40@3, Office=-50@2";
        // The unit dBm is dropped from a level, but a ratio keeps its whole text.
        QTest::newRow("ratio levels compare by the number before the slash")
            << kHeader + cell("01", "00:11:22:33:44:01", "Yard", "40/100")
                   + cell("02", "00:11:22:33:44:02", "Yard", "70/100")
            << "Yard=70/100@2";
        // A cell without a level is left out, and with no cell left the result is the word false,
        // not an empty array.
        QTest::newRow("no cell with a signal level")
            << kHeader + cell("01", "00:11:22:33:44:01", "Kitchen", nullptr) << "false";
        QTest::newRow("nothing in reach") << kHeader << "false";
        QTest::newRow("empty output") << QByteArray() << "false";
        // The name runs to the last quote of the line, and %1 must not be taken for a placeholder.
        QTest::newRow("name with quotes, blanks and a percent sign is kept")
            << kHeader + cell("01", "00:11:22:33:44:01", "Joe's \"Cafe\" %1", "-55 dBm")
            << "Joe's \"Cafe\" %1=-55@1";
        // The broken cell has no valid address and no level, so it adds no row and doesn't spoil
        // the cell after it. 07 becomes the number 7.
        QTest::newRow("garbage between cells")
            << kHeader + "\x01\x02 Cell 1 - Address: zz\n{\n}\n"
                   + cell("07", "00:11:22:33:44:07", "Kitchen", "-66 dBm")
            << "Kitchen=-66@7";
    }

    void scan()
    {
        QFETCH(QByteArray, output);
        QFETCH(QString, expected);
        QCOMPARE(summary(NetworkToolOutput::wifiScanText(output)), expected);
    }

    // The indented writer's layout, keys in alphabetical order, cell as a number.
    void scanTextLayout()
    {
        // The second cell has no frequency line: chan and freq stay in the object as empty
        // strings.
        const QByteArray output =
            kHeader + cell("01", "00:1E:C0:AA:BB:01", "Kitchen", "-52 dBm", "2.437", "6")
            + cell("02", "00:1E:C0:AA:BB:02", "Office", "-80 dBm", nullptr);
        const QString expected = "[\n"
                                 "    {\n"
                                 "        \"cell\": 1,\n"
                                 "        \"chan\": \"6\",\n"
                                 "        \"freq\": \"2.437\",\n"
                                 "        \"macAddr\": \"00:1E:C0:AA:BB:01\",\n"
                                 "        \"signalLevel\": \"-52\",\n"
                                 "        \"ssid\": \"Kitchen\"\n"
                                 "    },\n"
                                 "    {\n"
                                 "        \"cell\": 2,\n"
                                 "        \"chan\": \"\",\n"
                                 "        \"freq\": \"\",\n"
                                 "        \"macAddr\": \"00:1E:C0:AA:BB:02\",\n"
                                 "        \"signalLevel\": \"-80\",\n"
                                 "        \"ssid\": \"Office\"\n"
                                 "    }\n"
                                 "]\n";
        QCOMPARE(NetworkToolOutput::wifiScanText(output), expected);
    }

    void gateway_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("interfaceName");
        QTest::addColumn<QString>("expected");

        const QByteArray head =
            "Kernel IP routing table\n"
            "Destination     Gateway         Genmask         Flags Metric Ref    Use Iface\n";
        QTest::newRow("default route of the interface")
            << head + "0.0.0.0         192.168.10.1    0.0.0.0         UG    0      0        0 wlan0\n"
                      "192.168.10.0    0.0.0.0         255.255.255.0   U     0      0        0 wlan0\n"
            << "wlan0" << "192.168.10.1";
        // The first matching line wins; here it also has the lower metric.
        QTest::newRow("two defaults through one interface give the first")
            << head + "0.0.0.0         10.0.0.1        0.0.0.0         UG    0      0        0 wlan0\n"
                      "0.0.0.0         10.0.0.2        0.0.0.0         UG    10     0        0 wlan0\n"
            << "wlan0" << "10.0.0.1";
        QTest::newRow("default of another interface only")
            << head + "0.0.0.0         10.0.0.1        0.0.0.0         UG    0      0        0 eth0\n"
            << "wlan0" << "";
        QTest::newRow("picks the line of the interface asked for")
            << head + "0.0.0.0         10.0.0.1        0.0.0.0         UG    0      0        0 eth0\n"
                      "0.0.0.0         10.1.0.1        0.0.0.0         UG    5      0        0 wlan0\n"
            << "wlan0" << "10.1.0.1";
        QTest::newRow("short line skipped")
            << head + "0.0.0.0 10.9.9.9 wlan0\n"
                      "0.0.0.0         10.0.0.1        0.0.0.0         UG    0      0        0 wlan0\n"
            << "wlan0" << "10.0.0.1";
        // The carriage return at the line's end must not become part of the interface name. The
        // header isn't needed either.
        QTest::newRow("tabs and runs of blanks")
            << QByteArray("0.0.0.0\t10.0.0.7  0.0.0.0 UG 0 0 0    wlan0\r\n") << "wlan0"
            << "10.0.0.7";
        QTest::newRow("no output") << QByteArray() << "wlan0" << "";
        // The whole column has to equal the name: wlan0x starts with wlan0 but is another
        // interface.
        QTest::newRow("interface name is a prefix of the column")
            << head + "0.0.0.0         10.0.0.1        0.0.0.0         UG    0      0        0 wlan0x\n"
            << "wlan0" << "";
    }

    void gateway()
    {
        QFETCH(QByteArray, table);
        QFETCH(QString, interfaceName);
        QFETCH(QString, expected);
        QCOMPARE(NetworkToolOutput::defaultGateway(table, interfaceName), expected);
    }
};

QTEST_GUILESS_MAIN(TestNetworkToolOutput)
#include "tst_networktooloutput.moc"
