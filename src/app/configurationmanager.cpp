#include "configurationmanager.h"

#include "applicationversion.h"
#include "atomicfile.h"
#include "dottedquad.h"
#include "filebatch.h"
#include "canbus/canbusmanager.h"
#include "canbus/cansendrequest.h"
#include "menu/roleitemmodel.h"
#include "modbus/qmodbusmaster.h"
#include "modbus/qmodbuspollinfo.h"
#include "secretkeys.h"
#include "sysroot.h"
#include "textlimit.h"
#include "z5machinebuilder.h"

#include <QColor>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMetaProperty>
#include <QSettings>
#include <QUuid>

#include <algorithm>
#include <limits>

namespace {

// Longest texts taken for the settings that have no limit of their own in the header.
// config.txt holds the manager's access code; the identity file sits beside it.
const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

const int kMaxAccessCodeLength = 16;
// The manager code a new cabinet ships with, and the one the logo-tap recovery restores.
const char* const kDefaultManagerCode = "7915";
// As long as the cloud and the factory tester may hand in.
const int kMaxIdentityLength = 64;
const int kMaxUuidLength = 64;
const int kMaxLanguageIdLength = 16;

const char* const kTimeZones[][2] = {
    { "UTC-12:00", "UTC-12:00" }, { "UTC-11:00", "UTC-11:00" }, { "UTC-10:00", "UTC-10:00" },
    { "UTC-09:00", "UTC-9:00" },  { "UTC-08:00", "UTC-8:00" },  { "UTC-07:00", "UTC-7:00" },
    { "UTC-06:00", "UTC-6:00" },  { "UTC-05:00", "UTC-5:00" },  { "UTC-04:30", "UTC-4:30" },
    { "UTC-04:00", "UTC-4:00" },  { "UTC-03:30", "UTC-3:30" },  { "UTC-03:00", "UTC-3:00" },
    { "UTC-02:00", "UTC-2:00" },  { "UTC-01:00", "UTC-1:00" },  { "UTC", "UTC" },
    { "UTC+01:00", "UTC+1:00" },  { "UTC+02:00", "UTC+2:00" },  { "UTC+03:00", "UTC+3:00" },
    { "UTC+03:30", "UTC+3:30" },  { "UTC+04:00", "UTC+4:00" },  { "UTC+04:30", "UTC+4:30" },
    { "UTC+05:00", "UTC+5:00" },  { "UTC+05:30", "UTC+5:30" },  { "UTC+05:45", "UTC+5:45" },
    { "UTC+06:00", "UTC+6:00" },  { "UTC+06:30", "UTC+6:30" },  { "UTC+07:00", "UTC+7:00" },
    { "UTC+08:00", "UTC+8:00" },  { "UTC+09:00", "UTC+9:00" },  { "UTC+09:30", "UTC+9:30" },
    { "UTC+10:00", "UTC+10:00" }, { "UTC+11:00", "UTC+11:00" }, { "UTC+12:00", "UTC+12:00" },
    { "UTC+13:00", "UTC+13:00" },
};

const int kTimeZoneIdRole = Qt::UserRole + 1;
const int kTimeZoneNameRole = Qt::UserRole + 2;

// config.txt: every key, in the order the file has always had them.
const char* const kConfigKeys[] = {
    "ioBoardFirmwareVersion0", "ioBoardFirmwareVersion1", "ioBoardFirmwareVersion2",
    "ioBoardFirmwareVersion3", "ioBoardFirmwareVersion4", "cabinetConfiguration",
    "screenOrientation", "useFirstEnabled", "splitViewEnabled", "groupDotsEnabled",
    "prodNameLength", "usbPath", "localPath", "labelFontSize", "individualDPEnabled",
    "passwdL1", "languageId", "demoModeFlag", "staticIPEnabled", "ipAddress", "netmask",
    "gateway", "wifiStaticIp", "wifiIpAddr", "wifiNetmask", "wifiGateway", "wifiEnabled",
    "ethEnabled", "timeFormatAMPM", "dstEnabled", "ntpOn", "timeZoneIndex", "networkMode",
    "wifiSSID", "wifiPassword", "wifiSSIDRestore", "wifiPasswordRestore", "wifiIdentity",
    "wpaEnabled", "storeNumber", "productsHashCode", "soundLevel", "powerSource",
    "cabinetIndex", "cabinetNameIndex", "menuBarColor", "productsHashCodeTs", "importedMenu",
    "performanceDataInterval", "firmwareVersion", "iotType", "panMessagesEnable",
};

// Keys an older config.txt may still carry: the update source and its key moved to a
// root-only file of their own, so these lines are passed over without a word.
const char* const kRetiredConfigKeys[] = { "updateSourceUrl", "updateSigningKeyPath" };

// Codes a config.txt line may set although the store never writes them back.
const char* const kExtraAccessCodeKeys[] = {
    "passwdL2", "passwdL3", "passwdL4", "passwdKwoAccess", "passwdKwoKIvO",
};

const char* const kIdentityKeys[] = { "serialNumber", "modelNumber", "uuidNumber" };

const quint8 kIoBoardNode = 1;

QString configFilePath()
{
    return Sysroot::path(QStringLiteral("/root/config.txt"));
}

QString identityFilePath()
{
    return Sysroot::path(QStringLiteral("/root/serialModelNums.txt"));
}

// The file holds exactly `content`, with no owner, group or other rights beyond
// `permissions` (the "user" flags only repeat those of whoever asks).
bool fileHolds(const QString& path, const QByteArray& content,
               QFileDevice::Permissions permissions)
{
    const QFileDevice::Permissions ownerGroupOther(0x7077);
    QFile file(path);
    if (!file.exists() || (file.permissions() & ownerGroupOther & ~permissions))
        return false;
    return file.size() == content.size() && file.open(QIODevice::ReadOnly)
        && file.readAll() == content;
}

template <size_t N>
QStringList keyList(const char* const (&keys)[N])
{
    QStringList list;
    for (const char* key : keys)
        list.append(QString::fromLatin1(key));
    return list;
}

const QStringList& configLineKeys()
{
    static const QStringList keys = keyList(kConfigKeys) + keyList(kExtraAccessCodeKeys);
    return keys;
}

const QStringList& retiredConfigKeys()
{
    static const QStringList keys = keyList(kRetiredConfigKeys);
    return keys;
}

const QStringList& identityLineKeys()
{
    static const QStringList keys = keyList(kIdentityKeys);
    return keys;
}

// One key=value line as it goes into a file: a value never adds a line of its own.
QByteArray settingLine(const QString& key, QString value)
{
    value.remove(QLatin1Char('\r'));
    value.remove(QLatin1Char('\n'));
    return key.toLatin1() + '=' + value.toUtf8() + '\n';
}

// The lines of config.txt as other editors leave it: a UTF-8 byte-order mark at the start
// is no text, and LF, CR LF, CR CR LF and a lone CR each end one line, so no line keeps a
// CR. Like a split at LF, text after the last line end is one more line.
QList<QByteArray> settingFileLines(const QByteArray& content)
{
    static const QByteArray byteOrderMark("\xEF\xBB\xBF");
    QList<QByteArray> lines;
    int start = content.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
    int at = start;
    while (at < content.size()) {
        const char c = content.at(at);
        if (c != '\n' && c != '\r') {
            ++at;
            continue;
        }
        lines.append(content.mid(start, at - start));
        if (c == '\r' && content.mid(at + 1, 1) == "\n")
            at += 2;
        else if (c == '\r' && content.mid(at + 1, 2) == "\r\n")
            at += 3;
        else
            ++at;
        start = at;
    }
    lines.append(content.mid(start));
    return lines;
}

// A whole number (sign and digits, blanks around them allowed) that an int cannot hold.
// Qt would hand an int property one within 64 bits cut to its low 32 bits, so that
// 2147483648 became -2147483648.
bool numberBeyondInt(const QString& value)
{
    const QString text = value.trimmed();
    const int first =
        text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.size() == first)
        return false;
    for (int i = first; i < text.size(); ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    }
    bool fits = false;
    text.toInt(&fits);
    return !fits;
}

QString seconds(qint64 msecsSinceEpoch)
{
    return QString::number(msecsSinceEpoch / 1000);
}

} // namespace

ConfigurationManager::ConfigurationManager(QModbusMaster* bus, CanbusManager* can,
                                           bool iAmMaster, int uiId, QObject* parent)
    : Z5StateMachine(parent)
    , m_bus(bus)
    , m_can(can)
    , m_iAmMaster(iAmMaster)
    , m_orientationId(uiId)
    , m_iobfwvInfo(new QModbusPollInfo(10, this))
    , m_cabinetConfInfo(new QModbusPollInfo(1, this))
    , m_powerSourceInfo(new QModbusPollInfo(1, nullptr))
    , m_timeZonesModel(new RoleItemModel({ { kTimeZoneIdRole, "timeZoneId" },
                                           { kTimeZoneNameRole, "name" } }))
{
    setDefaults();
    m_iobfwvInfo->setObjectName(QStringLiteral("iobfwvInfo"));
    m_cabinetConfInfo->setObjectName(QStringLiteral("cabinetConfInfo"));
    loadTimeZonesInfo();
    buildStateMachine();

    buildNetworkTools();

    wireCanSendersByRole();
    watchForIotSerialModelNumberFile();
}

ConfigurationManager::~ConfigurationManager()
{
    delete m_timeZonesModel;
    delete m_powerSourceInfo;
}

void ConfigurationManager::setDefaults()
{
    m_useFirstEnabled = true;
    m_groupDotsEnabled = true;
    m_prodNameLength = 8;
    m_labelFontSize = 24;
    m_usbPath = QStringLiteral("/media/");
    m_localPath = QStringLiteral("/root/fwupdate/");
    m_menuBarColor = QStringLiteral("#003673");
    m_languageId = QStringLiteral("eng_USA");
    m_soundLevel = 100;
    m_powerSource = 240;
    m_panMessagesEnable = true;
    m_timeFormatAMPM = true;
    m_dstEnabled = true;
    m_ntpOn = true;
    m_cabinetConfiguration = JEX_CONF_INVALID;

    m_passwdL1 = QString::fromLatin1(kDefaultManagerCode);
    m_passwdL2 = QStringLiteral("864202");
    m_passwdL3 = QStringLiteral("520846");
    m_passwdL4 = QStringLiteral("815032");
    m_passwdKwoAccess = QStringLiteral("642519");
    m_passwdKwoKIvO = QStringLiteral("571968");

    m_storeNumber = QStringLiteral("N.A.");
    const QString unknownVersion = QStringLiteral("?.?.?");
    m_ioBoardFirmwareVersion0 = unknownVersion;
    m_ioBoardFirmwareVersion1 = unknownVersion;
    m_ioBoardFirmwareVersion2 = unknownVersion;
    m_ioBoardFirmwareVersion3 = unknownVersion;
    m_ioBoardFirmwareVersion4 = unknownVersion;
    m_readerFirmwareVersion1 = QStringLiteral("0.0.0");
    m_readerFirmwareVersion2 = QStringLiteral("0.0.0");
    m_iotSoftwareVersion = unknownVersion;
    m_iotSdkVersion = unknownVersion;
    m_iotType = QStringLiteral("KWO_BRVAWS");
    m_importedMenu = QStringLiteral("defaults|1501787353");

    m_staticIPEnabled = true;
    m_networkMode = NETWORK_MODE_WIFI;
    m_wifiEnabled = true;
    m_wifiScanString = QStringLiteral("No networks detected");

    m_cabinetName = QStringLiteral("Name Not Set");
}

void ConfigurationManager::buildStateMachine()
{
    Z5MachineBuilder m(this, this, Z5MachineBuilder::QuotedNames);
    auto enabled = m.state("enabled");
    auto disabled = m.state("disabled");
    auto unconfigured = m.state("unconfigured", enabled);
    auto configured = m.state("configured", enabled);
    auto readConfiguration = m.state("readConfiguration", unconfigured);
    auto detectConfiguration = m.state("detectConfiguration", unconfigured);
    m.initial(enabled);
    m.initial(unconfigured);
    m.initial(readConfiguration);

    m.transition("t_enabled_disabled", enabled, disabled)
        .on(this, &ConfigurationManager::disable, "this::disable()");
    m.transition("t_cabinetConfInfo_reply_timeout", unconfigured, nullptr)
        .on(m_cabinetConfInfo, &QModbusPollInfo::pollReplyTimedOut,
            "m_cabinetConfInfo::pollReplyTimedOut()")
        .emits(this, &ConfigurationManager::disable, "this::disable()");
    m.transition("t_detect_configuration", readConfiguration, detectConfiguration)
        .on(m_cabinetConfInfo, &QModbusPollInfo::pollReplyGood,
            "m_cabinetConfInfo::pollReplyGood()");
    m.transition("t_set_configuration", detectConfiguration, nullptr)
        .on(m_cabinetConfInfo, &QModbusPollInfo::pollReplyGood,
            "m_cabinetConfInfo::pollReplyGood()")
        .calls(this, &ConfigurationManager::readIoBoardsFirmwareVersions,
               "this->readIoBoardsFirmwareVersions()");
    m.transition("t_configuration_detected", detectConfiguration, configured)
        .on(m_iobfwvInfo, &QModbusPollInfo::pollReplyGood, "m_iobfwvInfo::pollReplyGood()");
    m.transition("t_iobfwvInfo_reply_timeout", detectConfiguration, nullptr)
        .on(m_iobfwvInfo, &QModbusPollInfo::pollReplyTimedOut,
            "m_iobfwvInfo::pollReplyTimedOut()")
        .emits(this, &ConfigurationManager::disable, "this::disable()");
}

bool ConfigurationManager::hubHasPeerDisplay() const
{
    const QObject* theHub = hub();
    return theHub
        && (theHub->property("hasMirrorDisplay").toBool()
            || theHub->property("hasSecondaryDisplay").toBool());
}

// The primary keeps a mirror or secondary display's copy of versions and identity up to
// date; any other controller reports its own version once the primary is found.
void ConfigurationManager::wireCanSendersByRole()
{
    if (m_iAmMaster) {
        if (!hubHasPeerDisplay())
            return;
        connect(this, &ConfigurationManager::readerFirmwareVersion1Changed, this,
                &ConfigurationManager::sendFwInfoToSlaves, Qt::QueuedConnection);
        connect(this, &ConfigurationManager::readerFirmwareVersion2Changed, this,
                &ConfigurationManager::sendFwInfoToSlaves, Qt::QueuedConnection);
        connect(this, &ConfigurationManager::iotSoftwareVersionChanged, this,
                &ConfigurationManager::sendFwInfoToSlaves, Qt::QueuedConnection);
        connect(this, &ConfigurationManager::serialNumberChanged, this,
                &ConfigurationManager::sendSerialModelNumbersViaCanbus, Qt::QueuedConnection);
        connect(this, &ConfigurationManager::modelNumberChanged, this,
                &ConfigurationManager::sendSerialModelNumbersViaCanbus, Qt::QueuedConnection);
        return;
    }
    QObject* theHub = hub();
    if (theHub && theHub->metaObject()->indexOfSignal("masterUiWasFound()") >= 0)
        m_masterUiFoundConnection =
            connect(theHub, SIGNAL(masterUiWasFound()), this,
                    SLOT(sendFirmwareVersionViaCanbus()), Qt::QueuedConnection);
    else
        qWarning() << "No hub signal masterUiWasFound(): version not reported to the primary";
}

QAbstractItemModel* ConfigurationManager::timeZonesModel() const
{
    return m_timeZonesModel;
}

// The interfaces file takes these values as they are, and the system's network tools hand
// its lines to a shell: an IPv6 text with a scope, or anything else that Qt would parse,
// stays out. Qt and the tools read a leading zero as octal, so the address is read here
// once, decimal, and held and written in its plain form.
bool ConfigurationManager::storeAddress(const char* key, QHostAddress& held, const QString& text)
{
    quint32 address = 0;
    const bool valid = DottedQuad::parse(text, &address);
    if (valid && held == QHostAddress(address))
        return false;
    if (valid) {
        held.setAddress(address);
        return true;
    }
    if (held.isNull() && text.isEmpty())
        return false;
    if (!text.isEmpty())
        qWarning() << "Network setting" << key << "refused: not a dotted IPv4 address";
    held.clear();
    return true;
}

bool ConfigurationManager::acceptAccessCode(const char* key, const QString& value) const
{
    const bool digitsOnly = std::all_of(value.begin(), value.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (value.isEmpty() || !digitsOnly) {
        qWarning() << "Access code" << key << "refused: empty or not only digits";
        return false;
    }
    return TextLimit::accept(key, value, kMaxAccessCodeLength);
}

void ConfigurationManager::requestIoBoardRegisters(bool write, quint16 start, quint8 quantity,
                                                   quint8 retryCount, QModbusPollInfo* info,
                                                   bool overrideFakeMode)
{
    if (!m_bus) {
        qWarning() << "No Modbus master: request for register" << start << "dropped";
        return;
    }
    const qint8 queued = write
        ? m_bus->holdingRegistersWrite(kIoBoardNode, start, quantity, retryCount, info,
                                       overrideFakeMode)
        : m_bus->holdingRegistersRead(kIoBoardNode, start, quantity, retryCount, info,
                                      overrideFakeMode);
    if (queued < 0)
        qWarning() << "Modbus request for register" << start << "not queued";
}

// ---- writers with more than store and emit ----

void ConfigurationManager::set_screenOrientation(int value)
{
    m_screenOrientation = value;
    emit screenOrientationChanged(value != 0);
}

void ConfigurationManager::setCabinetIndex(int value)
{
    if (m_cabinetIndex == value)
        return;
    m_cabinetIndex = value;
    emit cabinetIndexChanged(value);
}

void ConfigurationManager::setCabinetNameIndex(int value)
{
    if (m_cabinetNameIndex == value)
        return;
    m_cabinetNameIndex = value;
    emit cabinetNameIndexChanged(value);
}

void ConfigurationManager::set_storeNumber(QString value)
{
    if (m_storeNumber == value || !TextLimit::accept("storeNumber", value, kMaxIdentityLength))
        return;
    const QString oldValue = m_storeNumber;
    m_storeNumber = value;
    emit storeNumberChanged(value, oldValue);
}

void ConfigurationManager::set_languageId(QString value)
{
    if (m_languageId == value || !TextLimit::accept("languageId", value, kMaxLanguageIdLength))
        return;
    m_prevLanguageId = m_languageId;
    m_languageId = value;
    emit languageIdChanged(value);
}

void ConfigurationManager::set_demoModeFlag(bool value)
{
    if (m_demoModeFlag == value)
        return;
    m_demoModeFlag = value;
    emit demoModeFlagChanged(value);
    if (value)
        emit demoModeEnabled();
    else
        emit demoModeDisabled();
}

// Stores a valid access code; the service codes take every call, the customer codes
// only a change.
bool ConfigurationManager::storeAccessCode(const char* key, QString& field, const QString& value,
                                           bool onlyOnChange)
{
    if ((onlyOnChange && field == value) || !acceptAccessCode(key, value))
        return false;
    field = value;
    return true;
}

// The cloud link reports the code that was replaced, so keep it.
void ConfigurationManager::set_passwdL1(QString value)
{
    const QString previous = m_passwdL1;
    if (!storeAccessCode("passwdL1", m_passwdL1, value, false))
        return;
    m_prevPasswdL1 = previous;
    emit passwdL1Changed(value);
}

bool ConfigurationManager::validAccessCode(QString value) const
{
    return acceptAccessCode("passwdL1", value);
}

// The recovery path of a forgotten manager code: reported like a change on the Password
// page, so the cloud side learns of it.
void ConfigurationManager::resetManagerCode()
{
    set_passwdL1(QString::fromLatin1(kDefaultManagerCode));
    saveConfigFile();
    qInfo() << "Manager code reset to its default by the logo taps";
    emit passcodeChanged(m_passwdL1);
}

void ConfigurationManager::set_passwdL2(QString value)
{
    if (storeAccessCode("passwdL2", m_passwdL2, value, false))
        emit passwdL2Changed(value);
}

void ConfigurationManager::set_passwdL3(QString value)
{
    if (storeAccessCode("passwdL3", m_passwdL3, value, false))
        emit passwdL3Changed(value);
}

void ConfigurationManager::set_passwdL4(QString value)
{
    if (storeAccessCode("passwdL4", m_passwdL4, value, false))
        emit passwdL4Changed(value);
}

void ConfigurationManager::set_passwdKwoAccess(QString value)
{
    if (storeAccessCode("passwdKwoAccess", m_passwdKwoAccess, value, true))
        emit passwdKwoAccessChanged(value);
}

void ConfigurationManager::set_passwdKwoKIvO(QString value)
{
    if (storeAccessCode("passwdKwoKIvO", m_passwdKwoKIvO, value, true))
        emit passwdKwoKIvOChanged(value);
}

// The copy in QSettings reaches its file with the next saveConfigFile().
void ConfigurationManager::set_serialNumber(QString value)
{
    if (m_serialNumber == value || !TextLimit::accept("serialNumber", value, kMaxIdentityLength))
        return;
    m_serialNumber = value;
    emit serialNumberChanged(value);
    QSettings().setValue(QStringLiteral("sysInfo/serialNumber"), value);
}

void ConfigurationManager::set_uuidNumber(QString value)
{
    if (m_uuidNumber != value && TextLimit::accept("uuidNumber", value, kMaxUuidLength))
        m_uuidNumber = value;
}

void ConfigurationManager::set_iotType(QString value)
{
    if (value != QLatin1String("KWO_KIVO") && value != QLatin1String("KWO_BRVAWS"))
        value = QStringLiteral("KWO_BRVAWS");
    qDebug().noquote() << "IOT Type =" << value;
    m_iotType = value;
    emit iotTypeChanged(value);
}

void ConfigurationManager::set_iotConnected(bool value)
{
    if (m_iotConnected == value)
        return;
    qDebug().noquote() << "IOT Connected Status =" << value;
    m_iotConnected = value;
    emit iotConnectedChanged(value);
}

// ---- config.txt, time zones, IO board, screen services ----

QByteArray ConfigurationManager::configFileContent(const QVariantHash& changes) const
{
    QByteArray content;
    for (const char* key : kConfigKeys) {
        const QVariant value = changes.value(QString::fromLatin1(key), property(key));
        const QString text = value.userType() == QMetaType::Bool
            ? QString::number(value.toBool() ? 1 : 0)
            : value.toString();
        content += settingLine(QString::fromLatin1(key), text);
    }
    return content;
}

// Written whole beside the old file and renamed over it, so a power cut leaves the old
// or the new settings; the file holds access codes and pass phrases, hence owner only.
void ConfigurationManager::saveConfigFile()
{
    if (!AtomicFile::write(configFilePath(), configFileContent(), kOwnerOnly, AtomicFile::NoSync))
        qWarning() << "Unable to Open File for writing !!! No config saved.";
    QSettings().sync();
    Sysroot::syncDetached();
}

// A line sets a property only when its key is one the files may carry: they also come
// from the other controller, the menu import and the IoT agent. The value is all that
// follows the first "=", so a pass phrase holding "=" survives. A number its int key
// cannot hold is refused like any other value the key does not take.
void ConfigurationManager::applySettingLine(const QByteArray& line, const QStringList& allowedKeys)
{
    const int equals = line.indexOf('=');
    if (equals < 0)
        return;
    const QString key = QString::fromLatin1(line.left(equals));
    const QString value = QString::fromUtf8(line.mid(equals + 1));
    if (retiredConfigKeys().contains(key))
        return;
    const int index = metaObject()->indexOfProperty(key.toLatin1().constData());
    if (allowedKeys.contains(key) && index >= 0
        && metaObject()->property(index).userType() == QMetaType::Int
        && numberBeyondInt(value)) {
        qWarning().noquote() << "Setting" << key << "refused: a number outside"
                             << std::numeric_limits<int>::min() << "to"
                             << std::numeric_limits<int>::max();
        return;
    }
    if (!allowedKeys.contains(key) || !setProperty(key.toLatin1().constData(), value))
        qWarning().noquote() << "Unable to set JEX config property: " + QLatin1Char('"') + key
                + QLatin1Char('"');
}

// Applies every line of config.txt, each without its end of line (whichever an editor
// left, see settingFileLines), and hands them back; false when there is no file to read.
bool ConfigurationManager::applyConfigFile(QList<QByteArray>* lines)
{
    QFile file(configFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Unable to Open File !!! No config defaults.";
        return false;
    }
    *lines = settingFileLines(file.readAll());
    file.close();
    for (const QByteArray& line : *lines)
        applySettingLine(line, configLineKeys());
    return true;
}

void ConfigurationManager::readConfigFile()
{
    const WifiNetwork before = wifiNetwork();
    QList<QByteArray> lines;
    if (!applyConfigFile(&lines))
        return;
    keepWorkableWifiNetwork(before, lines);
    emit configFileRead();
}

void ConfigurationManager::readConfigFileAtStart()
{
    QList<QByteArray> lines;
    if (!applyConfigFile(&lines))
        return;
    reportUnworkableStoredNetwork();
    emit configFileRead();
}

void ConfigurationManager::loadTimeZonesInfo()
{
    m_timeZonesModel->clear();
    m_timeZonesModel->setHorizontalHeaderLabels({ QStringLiteral("ID"), QStringLiteral("Name") });
    for (const auto& zone : kTimeZones) {
        auto* item = new QStandardItem;
        item->setData(QString::fromLatin1(zone[0]), kTimeZoneIdRole);
        item->setData(QString::fromLatin1(zone[1]), kTimeZoneNameRole);
        m_timeZonesModel->appendRow(item);
    }
}

QString ConfigurationManager::getTimeZoneName(int index)
{
    const QStandardItem* item = m_timeZonesModel->item(index);
    return item ? item->data(kTimeZoneNameRole).toString() : QString();
}

QString ConfigurationManager::getCurrentTimeZoneId()
{
    const QStandardItem* item = m_timeZonesModel->item(m_timeZoneIndex);
    return item ? item->data(kTimeZoneIdRole).toString() : QString();
}

// Fire and forget: a failed write shows only in the Modbus layer.
void ConfigurationManager::sendPowerSource()
{
    m_powerSourceInfo->values[0] = quint16(m_powerSource);
    requestIoBoardRegisters(true, 101, 1, 1, m_powerSourceInfo, false);
}

void ConfigurationManager::readIoBoardsFirmwareVersions()
{
    requestIoBoardRegisters(false, 64, 10, 1, m_iobfwvInfo, false);
}

QString ConfigurationManager::encryptString(QString text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

double ConfigurationManager::colorGetHueF(QString colour)
{
    return QColor(colour).hsvHueF();
}

double ConfigurationManager::colorGetSatF(QString colour)
{
    return QColor(colour).hsvSaturationF();
}

double ConfigurationManager::colorGetLumF(QString colour)
{
    return QColor(colour).valueF();
}

QString ConfigurationManager::colorFromHsv(double h, double s, double v)
{
    return QColor::fromHsvF(h, s, v, 1.0).name(QColor::HexRgb);
}

void ConfigurationManager::setValue(QString key, QVariant value)
{
    QSettings().setValue(key, value);
    qDebug().noquote()
        << QStringLiteral("Set %1 to %2").arg(key, SecretKeys::loggable(key, value.toString()));
}

QVariant ConfigurationManager::value(QString key, QVariant defaultValue)
{
    return QSettings().value(key, defaultValue);
}

QString ConfigurationManager::getCabinetName()
{
    const QString number = QString::number(m_cabinetIndex + 1);
    if (m_cabinetNameIndex == 0)
        return tr("Reserve Cabinet #%1").arg(number);
    if (m_cabinetNameIndex == 1)
        return tr("Point-of-Use Cabinet #%1").arg(number);
    return QStringLiteral("Name Not Set");
}

void ConfigurationManager::setCabinetName(QString name)
{
    if (m_cabinetName == name)
        return;
    m_cabinetName = name;
    emit cabinetNameChanged(name);
}

// ---- identity, versions, IoT configuration, menu import ----

void ConfigurationManager::readIotConfigFile()
{
    const QString path = Sysroot::path(m_iotType == QLatin1String("KWO_KIVO")
                                           ? QStringLiteral("/root/iotConfig_kivo")
                                           : QStringLiteral("/root/iotConfig"));
    qDebug() << "ConfigurationManager::readIotConfigFile" << path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Unable to Open File !!! No config defaults.";
        return;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.split('=');
        if (parts.size() != 2)
            continue;
        const QString value = QString::fromUtf8(parts[1].constData());
        if (parts[0] == "iotSoftwareVersion")
            set_iotSoftwareVersion(value);
        else if (parts[0] == "kivoSdkVersion")
            set_iotSdkVersion(value);
    }
}

// The UUID names this cabinet for good: when the file carries none (a first start, or an
// identity file handed over without one), the one we have, or a new one, is written back.
void ConfigurationManager::loadCabinetSerialModelNumbers()
{
    QFile file(identityFilePath());
    bool fileHasUuid = false;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Unable to Open File: " + file.fileName();
    } else {
        const QList<QByteArray> lines = file.readAll().split('\n');
        file.close();
        for (const QByteArray& line : lines) {
            applySettingLine(line, identityLineKeys());
            if (line.startsWith("uuidNumber=") && !line.mid(11).trimmed().isEmpty())
                fileHasUuid = true;
        }
    }
    if (m_serialNumber.isEmpty() || m_modelNumber.isEmpty())
        emit showSerialModelNumbersDialog();
    if (m_uuidNumber.isEmpty())
        set_uuidNumber(QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!fileHasUuid)
        saveCabinetSerialModelNumbers();
}

void ConfigurationManager::saveCabinetSerialModelNumbers()
{
    const QString path = identityFilePath();
    const QByteArray content = settingLine(QStringLiteral("serialNumber"), m_serialNumber)
        + settingLine(QStringLiteral("modelNumber"), m_modelNumber)
        + settingLine(QStringLiteral("uuidNumber"), m_uuidNumber);
    // Rewriting the numbers the file already holds would only cost a write and a sync.
    if (fileHolds(path, content, kOwnerOnly))
        return;
    qDebug() << "Saving Serial and Model numbers file.";
    if (!AtomicFile::write(path, content, kOwnerOnly))
        qWarning().noquote() << "Unable to Open File for writing: " + path;
}

// Major, minor and build sit in bits 16-23, 8-15 and 0-7; the top byte is not shown.
QString ConfigurationManager::getVersionString(uint version)
{
    return QStringLiteral("%1.%2.%3")
        .arg((version >> 16) & 0xFF)
        .arg((version >> 8) & 0xFF)
        .arg(version & 0xFF);
}

// The other controller owns and frees the request once it is queued.
void ConfigurationManager::enqueueMulti(int kind, const QString& text)
{
    if (!m_can) {
        qWarning() << "No CAN manager: multi-packet kind" << kind << "not sent";
        return;
    }
    auto* request = new CanSendRequest;
    request->set_frameId(m_iAmMaster ? 1 : 2);
    request->set_multi(true);
    request->set_multiId(kind);
    request->set_data(text.toLocal8Bit());
    m_can->enqueueSendRequest(request);
}

void ConfigurationManager::sendFwInfoViaCanbus()
{
    const QStringList versions = {
        m_ioBoardFirmwareVersion0, m_ioBoardFirmwareVersion1, m_ioBoardFirmwareVersion2,
        m_ioBoardFirmwareVersion3, m_ioBoardFirmwareVersion4, m_readerFirmwareVersion1,
        m_readerFirmwareVersion2,  m_iotSoftwareVersion,      m_iotSdkVersion,
    };
    enqueueMulti(CanbusManager::JEX_MULTI_FW_INFO, versions.join(QLatin1Char('\n')) + '\n');
}

void ConfigurationManager::sendFwInfoToSlaves(QString)
{
    sendFwInfoViaCanbus();
}

void ConfigurationManager::sendSerialModelNumbersViaCanbus(QString)
{
    enqueueMulti(CanbusManager::JEX_MULTI_SERIAL_MODEL_INFO,
                 m_serialNumber + '\n' + m_modelNumber + '\n');
}

// Once per run: the primary keeps what it was told.
void ConfigurationManager::sendFirmwareVersionViaCanbus()
{
    enqueueMulti(CanbusManager::JEX_MULTI_UI_FW_INFO, QString::fromLatin1(kApplicationVersion));
    disconnect(m_masterUiFoundConnection);
}

// Only the folder's own entries are reported, not files inside its sub-folders; a
// folder that does not exist yet is not watched.
void ConfigurationManager::watchForIotSerialModelNumberFile()
{
    qDebug() << "iotSerialNumberWatcher... install";
    delete m_iotSerialNumberWatcher;
    m_iotSerialNumberWatcher = new QFileSystemWatcher(this);
    const QString folder = Sysroot::path(QStringLiteral("/root/jex_iot/"));
    if (QFileInfo(folder).isDir())
        m_iotSerialNumberWatcher->addPath(folder);
    connect(m_iotSerialNumberWatcher, &QFileSystemWatcher::directoryChanged, this,
            &ConfigurationManager::processIotSerialModelNumber);
}

// A newer identity file from the IoT agent replaces ours. The copy goes to a temporary
// file renamed over the old one, so a failed copy leaves serial, model and UUID intact.
void ConfigurationManager::processIotSerialModelNumber(QString dirPath)
{
    qDebug() << "iotSerialNumber processing :" << dirPath;
    const QString candidatePath =
        QDir(dirPath).filePath(QStringLiteral("YourCert/serialModelNums.txt"));
    qDebug() << "iotSerialNumber looking for :" << candidatePath;
    const QFileInfo candidate(candidatePath);
    if (!candidate.exists())
        return;
    const QString target = identityFilePath();
    const QFileInfo present(target);
    if (present.exists()) {
        const QString format = QStringLiteral("yyyy/MM/dd-hh:mm:ss");
        qDebug().noquote() << QStringLiteral("iot ts: %1 vs. prev sn ts: %2")
                                  .arg(candidate.lastModified().toString(format),
                                       present.lastModified().toString(format));
        if (!(present.lastModified() < candidate.lastModified()))
            return;
        qDebug() << "iotSerialNumber found previous file... removing";
    }
    if (!AtomicFile::copy(candidatePath, target, kOwnerOnly))
        return;
    qDebug() << "iotSerialNumber copied serialNums file";
    loadCabinetSerialModelNumbers();
    emit hideSerialModelNumbersDialog();
    emit invokeSimpleDialog(QStringLiteral("Serial & Model Numbers configured. \n\nSerial#: %1\nModel#: %2")
                                .arg(m_serialNumber, m_modelNumber),
                            true);
}

void ConfigurationManager::checkFirmwareUpdateDone()
{
    const QString builtIn = QString::fromLatin1(kApplicationVersion);
    const bool updated = m_iotType == QLatin1String("KWO_KIVO")
        ? QFile::exists(Sysroot::path(QStringLiteral("/root/updates/firmwareUpdateInfo.txt")))
        : m_firmwareVersion != builtIn;
    if (updated)
        emit notifyFirmwareUpdateDone(seconds(QDateTime::currentMSecsSinceEpoch()), builtIn,
                                      m_firmwareVersion, 0, true);
    set_firmwareVersion(builtIn);
    saveConfigFile();
}

void ConfigurationManager::processImportedMenu(QString value)
{
    if (value == m_importedMenu)
        return;
    set_importedMenu(value);
    saveConfigFile();
}

void ConfigurationManager::saveProductsHashCodeTs(QString)
{
    set_productsHashCodeTs(seconds(QDateTime::currentMSecsSinceEpoch()));
    saveConfigFile();
}

// The settings a menu data file's configuration record brings, by their config.txt keys.
QVariantHash ConfigurationManager::importedSettings(const Configuration_t& data)
{
    QString language = QStringLiteral("eng_USA");
    if (data.language == 1)
        language = QStringLiteral("spa");
    else if (data.language == 2)
        language = QStringLiteral("fra");
    const QString hash = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(data.productsHash), sizeof data.productsHash)
            .toHex());
    return {
        { QStringLiteral("languageId"), language },
        { QStringLiteral("useFirstEnabled"), data.useFirst != 0 },
        { QStringLiteral("groupDotsEnabled"), data.groupDots != 0 },
        { QStringLiteral("splitViewEnabled"), data.splitView != 0 },
        { QStringLiteral("individualDPEnabled"), data.individualDayParts != 0 },
        { QStringLiteral("labelFontSize"), int(data.labelFontSize) },
        { QStringLiteral("productsHashCode"), hash },
    };
}

// config.txt as it is to be once the record is applied; nothing changes in memory yet.
bool ConfigurationManager::stageBrisoltConfigData(const Configuration_t& data, FileBatch& files)
{
    if (files.stage(configFilePath(), configFileContent(importedSettings(data)),
                    FileBatch::KeepNothing, kOwnerOnly))
        return true;
    qWarning() << "Unable to Open File for writing !!! No config saved.";
    return false;
}

// The file already holds these values (the stage step wrote them).
void ConfigurationManager::applyBrisoltConfigData(const Configuration_t& data)
{
    const QVariantHash settings = importedSettings(data);
    set_languageId(settings.value(QStringLiteral("languageId")).toString());
    set_useFirstEnabled(settings.value(QStringLiteral("useFirstEnabled")).toBool());
    set_groupDotsEnabled(settings.value(QStringLiteral("groupDotsEnabled")).toBool());
    set_splitViewEnabled(settings.value(QStringLiteral("splitViewEnabled")).toBool());
    set_individualDPEnabled(settings.value(QStringLiteral("individualDPEnabled")).toBool());
    set_labelFontSize(settings.value(QStringLiteral("labelFontSize")).toInt());
    const QString hash = settings.value(QStringLiteral("productsHashCode")).toString();
    set_productsHashCode(hash);
    qDebug().noquote() << "Bri solt config... products hash code = " + hash;
    emit newConfigImported();
    emit sendConfigurationFileViaCanbus(QStringLiteral("/root/config.txt"), 12);
}

bool ConfigurationManager::processBrisoltConfigData(Configuration_t data)
{
    FileBatch files;
    if (!stageBrisoltConfigData(data, files) || !files.commit())
        return false;
    applyBrisoltConfigData(data);
    return true;
}

// ---- start-up machine ----

// The marker left by the IoT agent's installation switches the cabinet to the customer
// cloud once; the Wi-Fi in use is kept as the one to go back to.
void ConfigurationManager::convertToKivoIfMarked()
{
    const QString marker = Sysroot::path(QStringLiteral("/root/convert_to_kivo.txt"));
    if (!QFile::exists(marker))
        return;
    set_iotType(QStringLiteral("KWO_KIVO"));
    set_wifiSSIDRestore(m_wifiSSID);
    set_wifiPasswordRestore(m_wifiPassword);
    qDebug() << "Convert to KIvO detected !!!!";
    initializeKivoWifiConnection();
    saveConfigFile();
    if (!QFile::remove(marker))
        qWarning() << "Unable to remove" << marker;
    Sysroot::syncDetached();
    emit notifyIotTypeChanged(m_iotType);
}

void ConfigurationManager::enabled_onEntry()
{
}

void ConfigurationManager::enabled_onExit()
{
}

// Final for the run: only a restart tries the IO board again.
void ConfigurationManager::disabled_onEntry()
{
    qWarning() << "Configuration is disabled";
    set_systemConfigured(false);
    set_cabinetConfiguration(JEX_CONF_INVALID);
}

void ConfigurationManager::disabled_onExit()
{
}

void ConfigurationManager::unconfigured_onEntry()
{
}

void ConfigurationManager::unconfigured_onExit()
{
}

void ConfigurationManager::configured_onEntry()
{
    using Setter = void (ConfigurationManager::*)(QString);
    static const Setter setters[] = {
        &ConfigurationManager::set_ioBoardFirmwareVersion0,
        &ConfigurationManager::set_ioBoardFirmwareVersion1,
        &ConfigurationManager::set_ioBoardFirmwareVersion2,
        &ConfigurationManager::set_ioBoardFirmwareVersion3,
        &ConfigurationManager::set_ioBoardFirmwareVersion4,
    };
    const QList<quint16>& regs = m_iobfwvInfo->values;
    for (int board = 0; board < 5 && 2 * board + 1 < regs.size(); ++board) {
        const uint version = (uint(regs[2 * board]) << 16) + regs[2 * board + 1];
        (this->*setters[board])(getVersionString(version));
    }
    saveConfigFile();
    set_systemConfigured(true);
    if (hubHasPeerDisplay()) {
        sendFwInfoViaCanbus();
        sendPowerSource();
    }
}

void ConfigurationManager::configured_onExit()
{
}

// The value of register 0 is not used: a good reply proves that the IO board answers.
void ConfigurationManager::readConfiguration_onEntry()
{
    convertToKivoIfMarked();
    readConfigFileAtStart();
    set_productsEditEnabled(false);
    readIotConfigFile();
    loadCabinetSerialModelNumbers();
    requestIoBoardRegisters(false, 0, 1, 4, m_cabinetConfInfo, false);
}

void ConfigurationManager::readConfiguration_onExit()
{
}

// Register 1 goes to the real board even in demo mode: it selects the cabinet type.
void ConfigurationManager::detectConfiguration_onEntry()
{
    if (!m_iAmMaster)
        emit m_cabinetConfInfo->pollReplyGood();
    const QVariant hubValue = hub() ? hub()->property("cabinetConfiguration") : QVariant();
    set_cabinetConfiguration(hubValue.isValid() ? hubValue.toInt() : int(JEX_CONF_INVALID));
    m_cabinetConfInfo->values[0] = quint16(m_cabinetConfiguration);
    requestIoBoardRegisters(true, 1, 1, 1, m_cabinetConfInfo, true);
}

void ConfigurationManager::detectConfiguration_onExit()
{
}
