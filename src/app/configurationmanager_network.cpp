// The network half of the settings store: the supplicant and interfaces files, the
// interfaces' tools, the read-back of the live addresses, the Wi-Fi scan and restarts.
#include "configurationmanager.h"

#include "atomicfile.h"
#include "networktooloutput.h"
#include "staticaddresscheck.h"
#include "sysroot.h"
#include "toolchain.h"
#include "wifikeycheck.h"

#include <QDebug>
#include <QFile>
#include <QNetworkInterface>

#include <algorithm>

namespace {

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions kWorldReadable =
    kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;

const char* const kSupplicantFile = "/etc/wpa_supplicant.conf";
const char* const kSupplicantBackup = "/etc/wpa_supplicant.bak";
const char* const kInterfacesFile = "/etc/network/interfaces";
const char* const kIfup = "/sbin/ifup";
const char* const kIfdown = "/sbin/ifdown";
const char* const kIfconfig = "/sbin/ifconfig";
const char* const kWpaCli = "/usr/sbin/wpa_cli";

const char* const kPeapTemplate = "ctrl_interface=/var/run/wpa_supplicant\n"
                                  "ctrl_interface_group=0\n"
                                  "update_config=1\n"
                                  "ap_scan=1\n"
                                  "network={\n"
                                  "  ssid=\"%1\"\n"
                                  "  scan_ssid=1\n"
                                  "  key_mgmt=WPA-EAP\n"
                                  "  identity=\"%2\"\n"
                                  "  password=\"%3\"\n"
                                  "  eap=PEAP\n"
                                  "  phase1=\"peaplabel=0\"\n"
                                  "  phase2=\"auth=MSCHAPV2\"\n"
                                  "  proto=RSN\n"
                                  "}\n";

const char* const kPskHead = "ctrl_interface=/var/run/wpa_supplicant\n"
                             "ctrl_interface_group=0\n"
                             "eapol_version=1\n"
                             "ap_scan=1\n"
                             "fast_reauth=1\n"
                             "\n"
                             "country=US\n"
                             "\n"
                             "network={\n"
                             "  ssid=\"%1\"\n"
                             "  scan_ssid=1\n";
const char* const kPskBody = "  psk=%2\n"
                             "  proto=%3\n"
                             "  key_mgmt=%4\n"
                             "}\n";
const char* const kOpenBody = "  key_mgmt=NONE\n"
                              "}\n";

const char* const kDhcpBlock = "%2auto %1 \n"
                               "%2iface %1 inet dhcp\n";
const char* const kStaticBlock = "%5auto %4 \n"
                                 "%5iface %4 inet static \n"
                                 "%5    address %1 \n"
                                 "%5    netmask %2 \n"
                                 "%5    gateway %3 \n";

// A line break or NUL inside a quoted value would end it and start a directive of its own.
bool breaksSupplicantLine(const QString& value)
{
    return value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'))
           || value.contains(QChar(0));
}

// The value of the settings file's last line for `key`, as the file is applied; false
// when no line has the key.
bool lastSettingValue(const QList<QByteArray>& lines, const char* key, QString* value)
{
    const QByteArray head = QByteArray(key) + '=';
    bool found = false;
    for (const QByteArray& line : lines) {
        if (line.startsWith(head)) {
            *value = QString::fromUtf8(line.mid(head.size()));
            found = true;
        }
    }
    return found;
}

// The "ssid" and "psk" values of the agent's hand-over file: all that follows the first
// "=" (a pass phrase may hold one) on the last line of each. Anything else in the file
// is passed over.
QHash<QString, QString> handOverValues(QIODevice& file)
{
    QHash<QString, QString> values;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        const int equals = line.indexOf(QLatin1Char('='));
        const QString key = line.left(equals);
        if (equals > 0 && (key == QLatin1String("ssid") || key == QLatin1String("psk")))
            values.insert(key, line.mid(equals + 1));
    }
    return values;
}

// A network name in double quotes, as the supplicant's file holds it.
bool handOverSsid(const QString& value, QString* ssid)
{
    QString name;
    if (!WifiKeyCheck::quotedValue(value, &name) || !WifiKeyCheck::isUsableSsid(name))
        return false;
    *ssid = name;
    return true;
}

} // namespace

struct ConfigurationManager::InterfaceReading {
    QString name;
    QString address;
    QString netmask;
    QString broadcast;
};

void ConfigurationManager::buildNetworkTools()
{
    m_networkTools = new ToolChain(this);
    m_networkInfoRefreshTimer.setInterval(20000);
    connect(&m_networkInfoRefreshTimer, &QTimer::timeout, this,
            &ConfigurationManager::networkInfoRefresh);
    m_networkInfoRefreshTimer.start();
    // Named, as a child, so that a pending restart can be seen from outside.
    m_wifiRestartTimer.setParent(this);
    m_wifiRestartTimer.setObjectName(QStringLiteral("wifiRestartTimer"));
    m_wifiRestartTimer.setSingleShot(true);
}

void ConfigurationManager::setNetworkToolTiming(int startLimitMs, int finishLimitMs,
                                                int wifiRestartDelayMs)
{
    m_networkTools->setLimits(startLimitMs, finishLimitMs);
    m_wifiRestartDelayMs = wifiRestartDelayMs;
}

bool ConfigurationManager::networkToolsBusy() const
{
    return m_networkTools->isBusy();
}

// Kept for callers of the older interface; the settings are applied by
// reconfigureNetworkDevices() and read back by reLoadNetworkDeviceConfig().
void ConfigurationManager::loadSystemNetworkConfig()
{
}

void ConfigurationManager::reconfigureNetwork()
{
}

void ConfigurationManager::processIPConfigChange()
{
}

// ---- system files ----

// The name's rule leaves no control character in it; the identity has no rule of its own.
// A refused value keeps the file the supplicant runs on as it is.
bool ConfigurationManager::supplicantValuesSafe() const
{
    const std::pair<const char*, const QString*> fields[] = {
        { "wifiPassword", &m_wifiPassword },
        { "wifiIdentity", &m_wifiIdentity },
    };
    bool safe = true;
    for (const auto& field : fields) {
        if (breaksSupplicantLine(*field.second)) {
            qWarning() << "Supplicant file not written:" << field.first
                       << "holds a line break or NUL";
            safe = false;
        }
    }
    const QString problem = wifiNetworkProblem();
    if (!problem.isEmpty()) {
        qWarning().noquote() << "Supplicant file not written:" << problem;
        safe = false;
    }
    return safe;
}

QString ConfigurationManager::supplicantText() const
{
    if (m_wpaEnabled)
        return QString::fromLatin1(kPeapTemplate).arg(m_wifiSSID, m_wifiIdentity, m_wifiPassword);
    const QString head = QString::fromLatin1(kPskHead);
    if (m_wifiPassword.isEmpty())
        return head.arg(m_wifiSSID) + QLatin1String(kOpenBody);
    // The network name as the file carries it (UTF-8) is what a derived key is made from.
    const QString psk = WifiKeyCheck::pskValue(m_wifiPassword, m_wifiSSID.toUtf8());
    return (head + QLatin1String(kPskBody))
        .arg(m_wifiSSID, psk, QStringLiteral("RSN"), QStringLiteral("WPA-PSK"));
}

QString ConfigurationManager::interfaceBlock(const QString& name, bool enabled, bool isStatic,
                                             const QString& address, const QString& mask,
                                             const QString& gateway) const
{
    const QString mark = enabled ? QString() : QStringLiteral("#");
    if (!isStatic)
        return QString::fromLatin1(kDhcpBlock).arg(name, mark);
    return QString::fromLatin1(kStaticBlock).arg(address, mask, gateway, name, mark);
}

QString ConfigurationManager::interfacesText() const
{
    return QStringLiteral("auto lo\niface lo inet loopback\n\n")
           + interfaceBlock(QStringLiteral("eth0"), m_ethEnabled, m_staticIPEnabled,
                            get_ipAddress(), get_netmask(), get_gateway())
           + QStringLiteral("\n")
           + interfaceBlock(QStringLiteral("wlan0"), m_wifiEnabled, m_wifiStaticIp,
                            get_wifiIpAddr(), get_wifiNetmask(), get_wifiGateway());
}

// The ".bak" keeps the file as it was before this apply; both names are only ever
// replaced whole, so a power cut leaves either the old or the new file.
void ConfigurationManager::replaceSystemFile(const QString& boardPath,
                                             const QByteArray& content,
                                             QFileDevice::Permissions permissions)
{
    const QString target = Sysroot::path(boardPath);
    const QString backup = boardPath == QLatin1String(kSupplicantFile)
                               ? Sysroot::path(QLatin1String(kSupplicantBackup))
                               : target + QStringLiteral(".bak");
    if (QFile::exists(target)
        && !AtomicFile::copy(target, backup, permissions, AtomicFile::NoSync))
        qWarning() << "Could not keep the previous" << boardPath;
    if (!AtomicFile::write(target, content, permissions))
        qWarning() << "Could not write" << boardPath;
}

void ConfigurationManager::wpaSupplicantUpdate()
{
    writeSupplicantFile();
    wpaSupplicantReconfigure();
}

// The supplicant reads the name's bytes as they stand: UTF-8, whatever the locale.
void ConfigurationManager::writeSupplicantFile()
{
    if (supplicantValuesSafe())
        replaceSystemFile(QLatin1String(kSupplicantFile), supplicantText().toUtf8(), kOwnerOnly);
}

QString ConfigurationManager::staticAddressProblem(QString address, QString netmask,
                                                  QString gateway) const
{
    return StaticAddressCheck::problem(address, netmask, gateway);
}

QString ConfigurationManager::wifiKeyProblem(QString key, bool enterprise) const
{
    return WifiKeyCheck::problem(key, enterprise);
}

// No name at all stands for no network (a new cabinet's, or one cleared on purpose), not
// for a name the supplicant would refuse.
QString ConfigurationManager::wifiNameProblem(QString ssid) const
{
    return ssid.isEmpty() ? QString() : WifiKeyCheck::ssidProblem(ssid);
}

QString ConfigurationManager::storedStaticProblem(bool wifi) const
{
    if (wifi)
        return m_wifiEnabled && m_wifiStaticIp
                   ? StaticAddressCheck::problem(get_wifiIpAddr(), get_wifiNetmask(),
                                                 get_wifiGateway())
                   : QString();
    return m_ethEnabled && m_staticIPEnabled
               ? StaticAddressCheck::problem(get_ipAddress(), get_netmask(), get_gateway())
               : QString();
}

// An interface set up from a static setup that cannot work would lose its address: the
// file stays as it is.
void ConfigurationManager::writeInterfacesFile()
{
    for (const bool wifi : { false, true }) {
        const QString problem = storedStaticProblem(wifi);
        if (!problem.isEmpty()) {
            qWarning().noquote() << "Interfaces file not written:"
                                 << (wifi ? "wlan0:" : "eth0:") << problem.simplified();
            return;
        }
    }
    replaceSystemFile(QLatin1String(kInterfacesFile), interfacesText().toLocal8Bit(),
                      kWorldReadable);
}

// ---- interface control ----

void ConfigurationManager::wpaSupplicantReconfigure()
{
    m_networkTools->run(QLatin1String(kWpaCli), { QStringLiteral("reconfigure") });
}

void ConfigurationManager::ifdownWifi()
{
    m_networkTools->runCommandLine(QStringLiteral("/sbin/ifdown wlan0"));
    m_networkTools->run(QLatin1String(kIfconfig), { QStringLiteral("wlan0"),
                                                     QStringLiteral("0.0.0.0") });
}

void ConfigurationManager::ifdownEth0()
{
    m_networkTools->run(QLatin1String(kIfdown), { QStringLiteral("eth0") });
    m_networkTools->run(QLatin1String(kIfconfig), { QStringLiteral("eth0"),
                                                    QStringLiteral("0.0.0.0") });
}

QProcess* ConfigurationManager::startNetworkTool(
    const QString& program, const QStringList& arguments, const QString& name,
    void (ConfigurationManager::*wrapUp)(int, QProcess::ExitStatus))
{
    auto* process = new QProcess(this);
    process->setObjectName(name);
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, wrapUp);
    connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            qWarning().noquote() << "Board tool" << process->program() << "did not start";
            process->deleteLater();
        }
    });
    process->start(Sysroot::path(program), arguments);
    return process;
}

QProcess* ConfigurationManager::takeFinishedTool(
    void (ConfigurationManager::*wrapUp)(int, QProcess::ExitStatus))
{
    auto* process = qobject_cast<QProcess*>(sender());
    if (process)
        disconnect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
                   wrapUp);
    return process;
}

void ConfigurationManager::ifupWifi()
{
    m_networkTools->then([this] {
        startNetworkTool(QLatin1String(kIfup), { QStringLiteral("wlan0") },
                         QStringLiteral("wlan0Startup"), &ConfigurationManager::processWrapUp);
    });
}

void ConfigurationManager::ifupEth0()
{
    m_networkTools->then([this] {
        startNetworkTool(QLatin1String(kIfup), { QStringLiteral("eth0") },
                         QStringLiteral("eth0Startup"), &ConfigurationManager::processWrapUp);
    });
}

void ConfigurationManager::processWrapUp(int, QProcess::ExitStatus)
{
    QProcess* process = takeFinishedTool(&ConfigurationManager::processWrapUp);
    if (!process)
        return;
    if (process->objectName() == QLatin1String("wlan0Startup"))
        loadNetworkDeviceConfig(1);
    else if (process->objectName() == QLatin1String("eth0Startup"))
        loadNetworkDeviceConfig(0);
    process->deleteLater();
}

// The tools run one after the other beside the event loop; the files are written when
// their turn comes, so they hold the settings as they are then. The supplicant reloads
// its own file while the previous interfaces file still stands.
// An enabled interface whose stored static setup cannot work is left as it is, neither
// taken down nor brought up, and the interfaces file is not replaced.
void ConfigurationManager::reconfigureNetworkDevices()
{
    const bool ethKept = !storedStaticProblem(false).isEmpty();
    const bool wifiKept = !storedStaticProblem(true).isEmpty();
    if (ethKept)
        qWarning() << "eth0 left as it is: its stored static setup cannot work";
    else
        ifdownEth0();
    if (wifiKept)
        qWarning() << "wlan0 left as it is: its stored static setup cannot work";
    else
        ifdownWifi();
    m_networkTools->then([this] { writeSupplicantFile(); });
    wpaSupplicantReconfigure();
    m_networkTools->then([this, ethKept, wifiKept] {
        writeInterfacesFile();
        if (m_wifiEnabled && !wifiKept)
            ifupWifi();
        if (m_ethEnabled && !ethKept)
            ifupEth0();
    });
}

// ---- read-back ----

void ConfigurationManager::loadNetworkDeviceConfig(int netMode)
{
    const QString kind = netMode == 1 ? QStringLiteral("wlan") : QStringLiteral("eth");
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    const auto found = std::find_if(interfaces.cbegin(), interfaces.cend(),
                                    [&kind](const QNetworkInterface& candidate) {
                                        return candidate.humanReadableName().contains(kind);
                                    });
    if (found == interfaces.cend())
        return;
    set_macAddress(found->hardwareAddress());
    InterfaceReading reading;
    reading.name = found->humanReadableName();
    for (const QNetworkAddressEntry& entry : found->addressEntries()) {
        if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        reading.address = entry.ip().toString();
        reading.netmask = entry.netmask().toString();
        reading.broadcast = entry.broadcast().toString();
        break;
    }
    m_networkTools->runCommandLine(
        QStringLiteral("/sbin/route -n"), [this, netMode, reading](const QByteArray& table) {
            applyInterfaceReading(netMode, reading,
                                  NetworkToolOutput::defaultGateway(table, reading.name));
        });
}

void ConfigurationManager::applyInterfaceReading(int netMode, const InterfaceReading& reading,
                                                 const QString& gateway)
{
    if (netMode == 1) {
        set_wifiIpAddr(reading.address);
        set_wifiNetmask(reading.netmask);
        set_wifiGateway(gateway);
        set_wifiInterfaceName(reading.name);
        set_wifiBroadcast(reading.broadcast);
    } else {
        set_ipAddress(reading.address);
        set_netmask(reading.netmask);
        set_gateway(gateway);
        set_interfaceName(reading.name);
        set_ethBroadcast(reading.broadcast);
    }
    emit networkInfoRefreshed();
}

// A refresh still waiting behind slow tools is not queued a second time.
void ConfigurationManager::networkInfoRefresh()
{
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    loadNetworkDeviceConfig(0);
    loadNetworkDeviceConfig(1);
    m_networkTools->then([this] { m_refreshQueued = false; });
}

void ConfigurationManager::reLoadNetworkDeviceConfig()
{
    qDebug() << "reLoadNetworkDeviceConfig................";
    loadNetworkDeviceConfig(0);
    loadNetworkDeviceConfig(1);
    m_networkTools->then([this] { countAddresslessReload(); });
}

// Repeated reloads without a Wi-Fi address restart the link in place; the count is not
// reset by a restart, so every further address-less reload restarts again.
void ConfigurationManager::countAddresslessReload()
{
    if (m_iotType == QLatin1String("KWO_KIVO"))
        return;
    if (!m_wifiEnabled || !get_wifiIpAddr().isEmpty()) {
        wifiNoAddressCount = 0;
        return;
    }
    if (++wifiNoAddressCount <= 10)
        return;
    qDebug() << "No Wi-Fi address after" << wifiNoAddressCount << "reloads; restarting Wi-Fi";
    ifdownWifi();
    wpaSupplicantReconfigure();
    ifupWifi();
}

// ---- Wi-Fi scan ----

void ConfigurationManager::scanWifi()
{
    startNetworkTool(QStringLiteral("/usr/sbin/iwlist"),
                     { QStringLiteral("wlan0"), QStringLiteral("scan") },
                     QStringLiteral("wlan0Scan"), &ConfigurationManager::processScanWiFi);
}

void ConfigurationManager::processScanWiFi(int, QProcess::ExitStatus exitStatus)
{
    QProcess* process = takeFinishedTool(&ConfigurationManager::processScanWiFi);
    if (!process)
        return;
    if (exitStatus != QProcess::CrashExit
        && process->objectName() == QLatin1String("wlan0Scan")) {
        const QString text = NetworkToolOutput::wifiScanText(process->readAllStandardOutput());
        if (text != QLatin1String("false"))
            qDebug().noquote() << "Wifi scan info:\n " + text;
        set_wifiScanString(text);
    }
    process->deleteLater();
}

// ---- Wi-Fi restart chain ----

void ConfigurationManager::resetartWifiNetwork()
{
    startNetworkTool(QLatin1String(kIfdown), { QStringLiteral("wlan0") },
                     QStringLiteral("ifdownProcess"), &ConfigurationManager::processNetworkRestart);
}

void ConfigurationManager::processNetworkRestart(int, QProcess::ExitStatus exitStatus)
{
    QProcess* process = takeFinishedTool(&ConfigurationManager::processNetworkRestart);
    if (!process)
        return;
    process->deleteLater();
    if (exitStatus == QProcess::CrashExit)
        return;
    const QString outputs = QString::fromUtf8(process->readAllStandardOutput())
                            + QString::fromUtf8(process->readAllStandardError());
    const QString name = process->objectName();
    if (name == QLatin1String("ifdownProcess")) {
        qDebug().noquote() << "/sbin/ifdown wlan0 ==> " + outputs;
        startNetworkTool(QLatin1String(kWpaCli),
                         { QStringLiteral("-i"), QStringLiteral("wlan0"),
                           QStringLiteral("reconfigure") },
                         QStringLiteral("wpa_cliProcess"),
                         &ConfigurationManager::processNetworkRestart);
    } else if (name == QLatin1String("wpa_cliProcess")) {
        qDebug().noquote() << "/usr/sbin/wpa_cli -i wlan0 reconfigure ==> " + outputs;
        m_wifiRestartTimer.setInterval(m_wifiRestartDelayMs);
        m_wifiRestartTimer.setSingleShot(true);
        connect(&m_wifiRestartTimer, &QTimer::timeout, this,
                &ConfigurationManager::processIfupWifiStart, Qt::UniqueConnection);
        m_wifiRestartTimer.start();
    } else if (name == QLatin1String("ifupProcess")) {
        qDebug().noquote() << "/sbin/ifup wlan0 ==> " + outputs;
    }
}

void ConfigurationManager::processIfupWifiStart()
{
    disconnect(&m_wifiRestartTimer, &QTimer::timeout, this,
               &ConfigurationManager::processIfupWifiStart);
    startNetworkTool(QLatin1String(kIfup), { QStringLiteral("wlan0") },
                     QStringLiteral("ifupProcess"), &ConfigurationManager::processNetworkRestart);
}

// ---- the Wi-Fi network as one setting ----

ConfigurationManager::WifiNetwork ConfigurationManager::wifiNetwork() const
{
    return { m_wifiSSID, m_wifiPassword, m_wifiIdentity, m_wpaEnabled };
}

void ConfigurationManager::setWifiNetwork(const WifiNetwork& network)
{
    set_wifiSSID(network.ssid);
    set_wifiPassword(network.key);
    set_wifiIdentity(network.identity);
    set_wpaEnabled(network.enterprise);
}

// What makes the held name or key one the supplicant refuses, with the setting it is in;
// "" when it takes both. The values themselves stay out: the key is secret, and a name may
// hold the control characters that broke it.
QString ConfigurationManager::wifiNetworkProblem() const
{
    QStringList problems;
    const QString nameProblem = wifiNameProblem(m_wifiSSID);
    if (!nameProblem.isEmpty())
        problems << QStringLiteral("wifiSSID (") + QString::number(m_wifiSSID.toUtf8().size())
                        + QStringLiteral(" bytes): ") + nameProblem;
    const QString keyProblem = WifiKeyCheck::problem(m_wifiPassword, m_wpaEnabled);
    if (!keyProblem.isEmpty())
        problems << QStringLiteral("wifiPassword: ") + keyProblem;
    return problems.join(QStringLiteral("; "));
}

// At start the stored network is what the cabinet has: one the supplicant would refuse is
// held and shown as it is, so that the crew sees what to correct and a save keeps it, but
// it never reaches the supplicant's file.
void ConfigurationManager::reportUnworkableStoredNetwork() const
{
    const QString problem = wifiNetworkProblem();
    if (!problem.isEmpty())
        qWarning().noquote() << "Stored Wi-Fi network held but not applied:" << problem;
}

// The network's text line of a settings file whose value the store did not take (the
// last line of a key counts, as it does when the file is applied), or none.
const char* ConfigurationManager::refusedWifiLine(const QList<QByteArray>& lines) const
{
    const std::pair<const char*, const QString*> fields[] = {
        { "wifiSSID", &m_wifiSSID },
        { "wifiPassword", &m_wifiPassword },
        { "wifiIdentity", &m_wifiIdentity },
    };
    for (const auto& field : fields) {
        QString value;
        if (lastSettingValue(lines, field.first, &value) && value != *field.second)
            return field.first;
    }
    return nullptr;
}

// The network's name, key, kind and identity stand on separate lines of a settings file,
// and the other controller's copy arrives this way while we run: when a line of them was
// refused, or together they make a new network the supplicant would not take, all of them
// stay as they were. The file gets them back, so that the next start does not read the
// refused network again. A file that brings the network we hold changes nothing.
void ConfigurationManager::keepWorkableWifiNetwork(const WifiNetwork& before,
                                                   const QList<QByteArray>& lines)
{
    const QString problem = wifiNetworkProblem();
    const char* refusedLine = refusedWifiLine(lines);
    if (!refusedLine && (problem.isEmpty() || wifiNetwork() == before))
        return;
    if (refusedLine)
        qWarning() << "Wi-Fi network of the settings file refused, name and key kept:"
                   << refusedLine << "not taken";
    else
        qWarning().noquote() << "Wi-Fi network of the settings file refused, name and key "
                                "kept:"
                             << problem;
    setWifiNetwork(before);
    saveConfigFile();
}

// ---- IoT agent hand-over ----

// The file's network name and key are one setting: when either is no value the
// supplicant's file would hold for them, neither is taken. A file without one of the
// lines keeps that part as it is.
void ConfigurationManager::takeHandOverNetwork(const QHash<QString, QString>& values)
{
    QString ssid = m_wifiSSID;
    QString key = m_wifiPassword;
    const char* refusal = nullptr;
    if (values.contains(QStringLiteral("ssid"))
        && !handOverSsid(values.value(QStringLiteral("ssid")), &ssid))
        refusal = "its ssid is no network name in double quotes";
    else if (values.contains(QStringLiteral("psk"))
             && !WifiKeyCheck::keyOfPskValue(values.value(QStringLiteral("psk")), &key))
        refusal = "its psk is neither a pass phrase of 8 to 63 characters in double quotes "
                  "nor 64 hex digits";
    if (refusal) {
        qWarning() << "Wi-Fi hand-over refused, network name and key kept:" << refusal;
        return;
    }
    set_wifiSSID(ssid);
    set_wifiPassword(key);
}

void ConfigurationManager::initializeKivoWifiConnection()
{
    const QString credentials = Sysroot::path(QStringLiteral("/creds.cfg"));
    if (QFile::exists(credentials) && !QFile::remove(credentials))
        qWarning() << "Unable to remove" << credentials;
    QFile handOver(Sysroot::path(QStringLiteral("/root/updates/wpa_supplicant.conf")));
    if (handOver.open(QIODevice::ReadOnly | QIODevice::Text)) {
        takeHandOverNetwork(handOverValues(handOver));
        handOver.close();
        set_wifiStaticIp(false);
        set_wifiEnabled(true);
        set_ethEnabled(false);
        emit networkInfoRefreshed();
    }
    saveConfigFile();
    reconfigureNetworkDevices();
}
