#include "configurationmanager.h"

#include "menu/roleitemmodel.h"
#include "z5machinebuilder.h"

#include <QColor>
#include <QCryptographicHash>
#include <QDebug>
#include <QSettings>

namespace {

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

} // namespace

ConfigurationManager::ConfigurationManager(QModbusMaster* bus, CanbusManager* can,
                                           bool iAmMaster, int uiId, QObject* parent)
    : Z5StateMachine(parent)
    , m_bus(bus)
    , m_can(can)
    , m_iAmMaster(iAmMaster)
    , m_orientationId(uiId)
    , m_timeZonesModel(new RoleItemModel({ { kTimeZoneIdRole, "timeZoneId" },
                                           { kTimeZoneNameRole, "name" } }))
{
    setDefaults();
    loadTimeZonesInfo();
    buildStateMachine();

    m_networkInfoRefreshTimer.setInterval(20000);
    connect(&m_networkInfoRefreshTimer, &QTimer::timeout, this,
            &ConfigurationManager::networkInfoRefresh);
    m_networkInfoRefreshTimer.start();
}

ConfigurationManager::~ConfigurationManager()
{
    delete m_timeZonesModel;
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

    m_passwdL1 = QStringLiteral("7915");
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
    m.initial(enabled);
}

QAbstractItemModel* ConfigurationManager::timeZonesModel() const
{
    return m_timeZonesModel;
}

bool ConfigurationManager::storeAddress(QHostAddress& held, const QString& text)
{
    if (held.toString() == text)
        return false;
    if (!held.setAddress(text))
        held.clear();
    return true;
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
    if (m_storeNumber == value)
        return;
    const QString oldValue = m_storeNumber;
    m_storeNumber = value;
    emit storeNumberChanged(value, oldValue);
}

void ConfigurationManager::set_languageId(QString value)
{
    if (m_languageId == value)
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

// The cloud link reports the code that was replaced, so keep it.
void ConfigurationManager::set_passwdL1(QString value)
{
    m_prevPasswdL1 = m_passwdL1;
    m_passwdL1 = value;
    emit passwdL1Changed(value);
}

void ConfigurationManager::set_serialNumber(QString value)
{
    if (m_serialNumber == value)
        return;
    m_serialNumber = value;
    emit serialNumberChanged(value);
}

void ConfigurationManager::set_uuidNumber(QString value)
{
    if (m_uuidNumber != value)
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

void ConfigurationManager::saveConfigFile()
{
    qDebug() << "config file not written yet";
}

void ConfigurationManager::readConfigFile()
{
    qDebug() << "config file not read yet";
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

void ConfigurationManager::sendPowerSource()
{
    qDebug() << "power source not written to the IO board yet:" << m_powerSource;
}

void ConfigurationManager::readIoBoardsFirmwareVersions()
{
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
    qDebug() << QStringLiteral("Set %1 to %2").arg(key, value.toString());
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
    qDebug() << "IoT configuration file not read yet";
}

void ConfigurationManager::loadCabinetSerialModelNumbers()
{
    qDebug() << "serial and model numbers file not read yet";
}

void ConfigurationManager::saveCabinetSerialModelNumbers()
{
    qDebug() << "serial and model numbers file not written yet";
}

// Major, minor and build sit in bits 16-23, 8-15 and 0-7; the top byte is not shown.
QString ConfigurationManager::getVersionString(uint version)
{
    return QStringLiteral("%1.%2.%3")
        .arg((version >> 16) & 0xFF)
        .arg((version >> 8) & 0xFF)
        .arg(version & 0xFF);
}

void ConfigurationManager::sendFwInfoViaCanbus()
{
}

void ConfigurationManager::sendFwInfoToSlaves(QString)
{
}

void ConfigurationManager::sendSerialModelNumbersViaCanbus(QString)
{
}

void ConfigurationManager::sendFirmwareVersionViaCanbus()
{
}

void ConfigurationManager::watchForIotSerialModelNumberFile()
{
}

void ConfigurationManager::processIotSerialModelNumber(QString)
{
}

void ConfigurationManager::checkFirmwareUpdateDone()
{
}

void ConfigurationManager::processImportedMenu(QString)
{
}

void ConfigurationManager::saveProductsHashCodeTs(QString)
{
}

void ConfigurationManager::processBrisoltConfigData(Configuration_t)
{
    qDebug() << "imported configuration not applied yet";
}

// ---- network half ----

void ConfigurationManager::loadSystemNetworkConfig()
{
}

void ConfigurationManager::reconfigureNetwork()
{
}

void ConfigurationManager::processIPConfigChange()
{
}

void ConfigurationManager::loadNetworkDeviceConfig(int)
{
}

void ConfigurationManager::networkInfoRefresh()
{
}

void ConfigurationManager::reLoadNetworkDeviceConfig()
{
}

void ConfigurationManager::resetartWifiNetwork()
{
}

void ConfigurationManager::processNetworkRestart(int, QProcess::ExitStatus)
{
}

void ConfigurationManager::processIfupWifiStart()
{
}

void ConfigurationManager::ifdownWifi()
{
}

void ConfigurationManager::ifupWifi()
{
}

void ConfigurationManager::ifdownEth0()
{
}

void ConfigurationManager::ifupEth0()
{
}

void ConfigurationManager::reconfigureNetworkDevices()
{
}

void ConfigurationManager::wpaSupplicantReconfigure()
{
}

void ConfigurationManager::wpaSupplicantUpdate()
{
}

void ConfigurationManager::scanWifi()
{
}

void ConfigurationManager::processScanWiFi(int, QProcess::ExitStatus)
{
}

void ConfigurationManager::processWrapUp(int, QProcess::ExitStatus)
{
}

void ConfigurationManager::initializeKivoWifiConnection()
{
}

// ---- start-up machine ----

void ConfigurationManager::enabled_onEntry()
{
}

void ConfigurationManager::enabled_onExit()
{
}

void ConfigurationManager::disabled_onEntry()
{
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
}

void ConfigurationManager::configured_onExit()
{
}

void ConfigurationManager::readConfiguration_onEntry()
{
}

void ConfigurationManager::readConfiguration_onExit()
{
}

void ConfigurationManager::detectConfiguration_onEntry()
{
}

void ConfigurationManager::detectConfiguration_onExit()
{
}
