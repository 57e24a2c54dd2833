// The Wi-Fi tools' output as the monitor reads it: iwconfig and ifconfig texts from
// boards in the field, the odd ones included.

#include "wifilinkparser.h"

#include <QtTest>

namespace {

// Passes sample tool output through WifiLinkParser and checks which fields are found and with what
// value. In the data-driven tests the raw bytes go through outputText() first and then through
// parseAssociation() or parseAddress(), the path real output takes. Optional results are turned
// into QVariants, so that a single comparison covers both "not found" and a wrong value. No tool
// is run and the rows share no state.
const char* const kAssociated =
    "wlan0     IEEE 802.11  ESSID:\"KitchenNet\"  \n"
    "          Mode:Managed  Frequency:2.437 GHz  Access Point: 0A:1B:2C:3D:4E:5F   \n"
    "          Bit Rate=65 Mb/s   Tx-Power=31 dBm   \n"
    "          Retry short limit:7   RTS thr:off   Fragment thr:off\n"
    "          Power Management:off\n"
    "          Link Quality=56/70  Signal level=-67 dBm  \n"
    "          Rx invalid nwid:0  Rx invalid crypt:0  Rx invalid frag:0\n";

} // namespace

class tst_WifiLinkParser : public QObject
{
    Q_OBJECT

private slots:
    void association_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QVariant>("essid");
        QTest::addColumn<QVariant>("accessPoint");
        QTest::addColumn<QVariant>("linkQuality");
        QTest::addColumn<QVariant>("signalLevel");
        QTest::addColumn<QVariant>("signalLevelDecibel");
        QTest::addColumn<QVariant>("frequency");
        // An invalid QVariant stands for a field that was not found, which keeps it apart from an
        // empty text or a zero.
        const QVariant none;

        // The quality is the quotient 56/70 = 0.8. The level in percent follows 2 * (dBm + 100),
        // so -67 dBm gives 66.
        QTest::newRow("associated") << QByteArray(kAssociated) << QVariant("KitchenNet")
                                    << QVariant("0A:1B:2C:3D:4E:5F") << QVariant(0.8)
                                    << QVariant(66.0) << QVariant(-67.0) << QVariant("2.437");
        // The name is reported even without an association, so an ESSID alone does not mean that
        // the link is up.
        QTest::newRow("not associated")
            << QByteArray("wlan0  IEEE 802.11  ESSID:\"KitchenNet\"\n"
                          "       Mode:Managed  Access Point: Not-Associated   Tx-Power=31 dBm\n")
            << QVariant("KitchenNet") << none << none << none << none << none;
        QTest::newRow("off/any")
            << QByteArray("wlan0  IEEE 802.11  ESSID:off/any\n"
                          "       Mode:Managed  Access Point: Not-Associated\n")
            << none << none << none << none << none << none;
        // 45/70 is 0.642857..., so the expected 0.643 pins the rounding to three decimals.
        QTest::newRow("quality 45/70") << QByteArray("Link Quality=45/70") << none << none
                                       << QVariant(0.643) << none << none << none;
        // A zero maximum gives no quality at all instead of an infinite one.
        QTest::newRow("quality over zero") << QByteArray("Link Quality=45/0") << none << none
                                           << none << none << none << none;
        // The formula would give 110 here; the level is capped at 100, while the dBm figure is
        // kept as read.
        QTest::newRow("-45 dBm") << QByteArray("Signal level=-45 dBm") << none << none << none
                                 << QVariant(100.0) << QVariant(-45.0) << none;
        QTest::newRow("-50 dBm") << QByteArray("Signal level=-50 dBm") << none << none << none
                                 << QVariant(100.0) << QVariant(-50.0) << none;
        // The lowest level that still follows the formula: 2 * (-95 + 100) = 10.
        QTest::newRow("-95 dBm") << QByteArray("Signal level=-95 dBm") << none << none << none
                                 << QVariant(10.0) << QVariant(-95.0) << none;
        // The formula would give 8, but below -95 dBm the level drops straight to 0.
        QTest::newRow("-96 dBm") << QByteArray("Signal level=-96 dBm") << none << none << none
                                 << QVariant(0.0) << QVariant(-96.0) << none;
        // The percent form is taken as it stands and the dBm figure is worked out backwards: 70 /
        // 2 - 100 = -65.
        QTest::newRow("70/100") << QByteArray("Signal level=70/100") << none << none << none
                                << QVariant(70.0) << QVariant(-65.0) << none;
        // A malformed number leaves both level fields unset; they are filled together or not at
        // all.
        QTest::newRow("double minus") << QByteArray("Signal level=--67 dBm") << none << none
                                      << none << none << none << none;
        QTest::newRow("positive dBm is no match") << QByteArray("Signal level=12 dBm") << none
                                                  << none << none << none << none << none;
        QTest::newRow("5.18 GHz") << QByteArray("Frequency:5.18 GHz") << none << none << none
                                  << none << none << QVariant("5.18");
        // The frequency is kept as text without its unit, so a figure in MHz must not slip in
        // where GHz is understood.
        QTest::newRow("MHz") << QByteArray("Frequency:2437 MHz") << none << none << none << none
                             << none << none;
        // Reading up to the last quote keeps a network name that itself contains quotes whole, at
        // the price of taking in a later quoted item.
        QTest::newRow("essid runs to the last quote")
            << QByteArray("ESSID:\"Net\" Nickname:\"board\"\n") << QVariant("Net\" Nickname:\"board")
            << none << none << none << none << none;
        QTest::newRow("text after NUL ignored")
            << QByteArray("ESSID:\"Net\"\0 Access Point: 00:11:22:33:44:55", 46)
            << QVariant("Net") << none << none << none << none << none;
        // The address keeps the case the tool printed, so code comparing access points must allow
        // for both.
        QTest::newRow("lower-case access point")
            << QByteArray("Access Point: 0a:1b:2c:3d:4e:5f") << none
            << QVariant("0a:1b:2c:3d:4e:5f") << none << none << none << none;
        QTest::newRow("empty") << QByteArray() << none << none << none << none << none << none;
    }

    void association()
    {
        QFETCH(QByteArray, output);
        const WifiAssociation got =
            WifiLinkParser::parseAssociation(WifiLinkParser::outputText(output));
        // Both helpers map an empty optional to the same invalid QVariant that the data rows use
        // as none.
        auto text = [](const std::optional<QString>& v) { return v ? QVariant(*v) : QVariant(); };
        auto number = [](const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); };
        QTEST(text(got.essid), "essid");
        QTEST(text(got.accessPoint), "accessPoint");
        QTEST(number(got.linkQuality), "linkQuality");
        QTEST(number(got.signalLevel), "signalLevel");
        QTEST(number(got.signalLevelDecibel), "signalLevelDecibel");
        QTEST(text(got.frequency), "frequency");
    }

    void signalForm()
    {
        // Both notations fill the percent and the dBm field, so this flag is what tells which of
        // the two was measured and which was calculated.
        QVERIFY(WifiLinkParser::parseAssociation("Signal level=-67 dBm").signalInDecibel);
        QVERIFY(!WifiLinkParser::parseAssociation("Signal level=70/100").signalInDecibel);
    }

    void address_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QVariant>("inet");
        QTest::addColumn<QVariant>("netmask");
        QTest::addColumn<QVariant>("broadcast");
        const QVariant none;
        // The inet6 line follows the IPv4 one and must not replace it.
        QTest::newRow("net-tools 2")
            << QByteArray("wlan0: flags=4163<UP,BROADCAST,RUNNING,MULTICAST>  mtu 1500\n"
                          "        inet 10.20.30.40  netmask 255.255.255.0  broadcast 10.20.30.255\n"
                          "        inet6 fe80::1  prefixlen 64  scopeid 0x20<link>\n"
                          "        ether 00:11:22:33:44:55  txqueuelen 1000  (Ethernet)\n")
            << QVariant("10.20.30.40") << QVariant("255.255.255.0") << QVariant("10.20.30.255");
        QTest::newRow("no address yet")
            << QByteArray("wlan0: flags=4099<UP,BROADCAST,MULTICAST>  mtu 1500\n"
                          "        ether 00:11:22:33:44:55  txqueuelen 1000  (Ethernet)\n")
            << none << none << none;
        // "inet6" begins with "inet", so a loose match would take the IPv6 address for the IPv4
        // one.
        QTest::newRow("IPv6 only")
            << QByteArray("wlan0: flags=4163<UP>\n        inet6 fe80::1  prefixlen 64\n")
            << none << none << none;
        // The older "addr:", "Bcast:" and "Mask:" notation is not understood, and none of the
        // three fields may be filled by halves.
        QTest::newRow("old style") << QByteArray("inet addr:10.0.0.2  Bcast:10.0.0.255  Mask:255.0.0.0")
                                   << none << none << none;
        QTest::newRow("empty") << QByteArray() << none << none << none;
    }

    void address()
    {
        QFETCH(QByteArray, output);
        const WifiAddress got = WifiLinkParser::parseAddress(WifiLinkParser::outputText(output));
        auto text = [](const std::optional<QString>& v) { return v ? QVariant(*v) : QVariant(); };
        QTEST(text(got.inet), "inet");
        QTEST(text(got.netmask), "netmask");
        QTEST(text(got.broadcast), "broadcast");
    }
};

QTEST_GUILESS_MAIN(tst_WifiLinkParser)
#include "tst_wifilinkparser.moc"
