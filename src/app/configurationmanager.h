#ifndef CONFIGURATIONMANAGER_H
#define CONFIGURATIONMANAGER_H

#include "menu/configurationtag.h"
#include "z5property.h"
#include "z5statemachine.h"

#include <QFileDevice>
#include <QHash>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <QVariant>

class CanbusManager;
class FileBatch;
class QAbstractItemModel;
class QFileSystemWatcher;
class QModbusMaster;
class QModbusPollInfo;
class RoleItemModel;
class ToolChain;

// An IPv4 setting held as an address but read and written as dotted text: the writer
// takes the new one when it is dotted-quad IPv4, each part decimal (any other text is
// logged and leaves no address, so it never reaches the interfaces file) and emits the
// address as it is now held. Every source (screens, bus, cloud, config.txt) comes
// through here.
#define CONFIG_ADDRESS_PROPERTY(name)                                            \
    Q_PROPERTY(QString name READ get_##name WRITE set_##name NOTIFY name##Changed) \
  protected:                                                                     \
    QHostAddress m_##name;                                                       \
  public Q_SLOTS:                                                                \
    QString get_##name() const { return m_##name.toString(); }                   \
    void set_##name(QString value)                                               \
    {                                                                            \
        if (storeAddress(#name, m_##name, value))                                \
            emit name##Changed(get_##name());                                    \
    }                                                                            \
  Q_SIGNALS:                                                                     \
    void name##Changed(QString value);                                           \
  public:

// The controller's one settings store: preferences, access codes, clock options,
// identity numbers, firmware versions, IoT and network settings, persisted in
// config.txt. On the primary a small machine checks that the IO board answers and
// writes the cabinet configuration into it.
class ConfigurationManager : public Z5StateMachine
{
    Q_OBJECT

    // Preferences, clock and cabinet settings. The peers and screens re-apply the
    // display preferences on every write, so those writers emit every time.
    Z5_PROPERTY_EMIT_ALWAYS(bool, useFirstEnabled)
    Z5_PROPERTY_EMIT_ALWAYS(bool, splitViewEnabled)
    Z5_PROPERTY_EMIT_ALWAYS(bool, groupDotsEnabled)
    Z5_PROPERTY_EMIT_ALWAYS(int, prodNameLength)
    Z5_PROPERTY_EMIT_ALWAYS(int, labelFontSize)
    Z5_PROPERTY_EMIT_ALWAYS(bool, individualDPEnabled)
    Q_PROPERTY(int screenOrientation READ get_screenOrientation WRITE set_screenOrientation
                   NOTIFY screenOrientationChanged)
    Z5_TEXT_PROPERTY_EMIT_ALWAYS(usbPath, 1024)
    Z5_TEXT_PROPERTY_EMIT_ALWAYS(localPath, 1024)
    Z5_TEXT_PROPERTY(menuBarColor, 32)
    Z5_PROPERTY(bool, productsEditEnabled)
    Z5_PROPERTY_CUSTOM_SET(QString, languageId)
    Z5_PROPERTY_CUSTOM_SET(bool, demoModeFlag)
    Z5_PROPERTY(int, soundLevel)
    Z5_PROPERTY(int, powerSource)
    Z5_PROPERTY(int, performanceDataInterval)
    Z5_PROPERTY(bool, panMessagesEnable)
    Q_PROPERTY(int cabinetIndex READ getCabinetIndex WRITE setCabinetIndex
                   NOTIFY cabinetIndexChanged)
    Q_PROPERTY(int cabinetNameIndex READ getCabinetNameIndex WRITE setCabinetNameIndex
                   NOTIFY cabinetNameIndexChanged)
    Z5_PROPERTY(bool, timeFormatAMPM)
    Z5_PROPERTY(bool, dstEnabled)
    Z5_PROPERTY(bool, ntpOn)
    Z5_PROPERTY(int, timeZoneIndex)
    Z5_PROPERTY_EMIT_ALWAYS(int, cabinetConfiguration)
    Z5_PROPERTY_EMIT_ALWAYS(bool, systemConfigured)

    // Access codes. Every writer refuses an empty code or one with other than digits, so
    // no stored code can match an empty entry.
    Z5_PROPERTY_CUSTOM_SET(QString, passwdL1)
    Z5_PROPERTY_CUSTOM_SET(QString, passwdL2)
    Z5_PROPERTY_CUSTOM_SET(QString, passwdL3)
    Z5_PROPERTY_CUSTOM_SET(QString, passwdL4)
    Z5_PROPERTY_CUSTOM_SET(QString, passwdKwoAccess)
    Z5_PROPERTY_CUSTOM_SET(QString, passwdKwoKIvO)

    // Identity, versions, IoT and menu settings.
    Z5_PROPERTY_CUSTOM_SET(QString, serialNumber)
    Z5_TEXT_PROPERTY(modelNumber, 32)
    Q_PROPERTY(QString storeNumber READ get_storeNumber WRITE set_storeNumber
                   NOTIFY storeNumberChanged)
    Z5_PROPERTY_CUSTOM_SET(QString, uuidNumber)
    Z5_TEXT_PROPERTY(theOtherUiFwVersion, 32)
    Z5_TEXT_PROPERTY_EMIT_ALWAYS(ioBoardFirmwareVersion0, 32)
    Z5_TEXT_PROPERTY_EMIT_ALWAYS(ioBoardFirmwareVersion1, 32)
    Z5_TEXT_PROPERTY_EMIT_ALWAYS(ioBoardFirmwareVersion2, 32)
    Z5_TEXT_PROPERTY_EMIT_ALWAYS(ioBoardFirmwareVersion3, 32)
    Z5_TEXT_PROPERTY_EMIT_ALWAYS(ioBoardFirmwareVersion4, 32)
    Z5_TEXT_PROPERTY(readerFirmwareVersion1, 32)
    Z5_TEXT_PROPERTY(readerFirmwareVersion2, 32)
    Z5_TEXT_PROPERTY_EMIT_ALWAYS(iotSoftwareVersion, 32)
    Z5_TEXT_PROPERTY(iotSdkVersion, 32)
    Z5_TEXT_PROPERTY(firmwareVersion, 32)
    Z5_PROPERTY_CUSTOM_SET(QString, iotType)
    Z5_PROPERTY_CUSTOM_SET(bool, iotConnected)
    Z5_TEXT_PROPERTY(productsHashCode, 64)
    Z5_TEXT_PROPERTY(productsHashCodeTs, 32)
    Z5_TEXT_PROPERTY(importedMenu, 512)

    // Network settings.
    Z5_PROPERTY(bool, staticIPEnabled)
    Z5_PROPERTY(int, networkMode)
    CONFIG_ADDRESS_PROPERTY(ipAddress)
    CONFIG_ADDRESS_PROPERTY(netmask)
    CONFIG_ADDRESS_PROPERTY(gateway)
    Z5_TEXT_PROPERTY(interfaceName, 16)
    Z5_TEXT_PROPERTY(macAddress, 32)
    Z5_TEXT_PROPERTY(wifiSSID, 32)
    Z5_TEXT_PROPERTY(wifiPassword, 64)
    Z5_TEXT_PROPERTY(wifiSSIDRestore, 32)
    Z5_TEXT_PROPERTY(wifiPasswordRestore, 64)
    Z5_TEXT_PROPERTY(wifiIdentity, 64)
    Z5_PROPERTY(bool, wpaEnabled)
    Z5_PROPERTY(bool, wifiStaticIp)
    CONFIG_ADDRESS_PROPERTY(wifiIpAddr)
    CONFIG_ADDRESS_PROPERTY(wifiNetmask)
    CONFIG_ADDRESS_PROPERTY(wifiGateway)
    Z5_TEXT_PROPERTY(wifiInterfaceName, 16)
    Z5_TEXT_PROPERTY(wifiBroadcast, 64)
    Z5_TEXT_PROPERTY(ethBroadcast, 64)
    Z5_PROPERTY(bool, wifiEnabled)
    Z5_PROPERTY(bool, ethEnabled)
    Z5_PROPERTY(QString, wifiScanString)

public:
    enum CabinetConf_enum {
        JEX_CONF_INVALID = -1,
        JEX_CONF_2X2 = 0,
        JEX_CONF_2X3 = 1,
        JEX_CONF_2X4 = 2,
        JEX_CONF_3X4 = 3,
        JEX_CONF_4X4 = 4,
        JEX_CONF_5X2 = 5,
        JEX_CONF_5X4 = 6,
        JEX_CONF_MAX = 7,
    };
    Q_ENUM(CabinetConf_enum)

    enum NetworkMode_enum {
        NETWORK_MODE_ETH = 0,
        NETWORK_MODE_WIFI = 1,
        NETWORK_MODE_MAX = 2,
    };
    Q_ENUM(NetworkMode_enum)

    ConfigurationManager(QModbusMaster* bus, CanbusManager* can, bool iAmMaster, int uiId,
                         QObject* parent);
    ~ConfigurationManager() override;

    // The date and time page's list ("timeZonesModel").
    QAbstractItemModel* timeZonesModel() const;

    // The two halves of processBrisoltConfigData, for a menu import that writes several
    // files: config.txt with the record's settings goes into `files`; only once every file
    // of the import is in place does the apply step set the settings and announce them.
    bool stageBrisoltConfigData(const Configuration_t& data, FileBatch& files);
    void applyBrisoltConfigData(const Configuration_t& data);

public slots:
    int get_screenOrientation() const { return m_screenOrientation; }
    void set_screenOrientation(int value);
    int getCabinetIndex() const { return m_cabinetIndex; }
    void setCabinetIndex(int value);
    int getCabinetNameIndex() const { return m_cabinetNameIndex; }
    void setCabinetNameIndex(int value);
    QString get_storeNumber() const { return m_storeNumber; }
    void set_storeNumber(QString value);
    QString get_prevPasswdL1() const { return m_prevPasswdL1; }
    QString get_prevLanguageId() const { return m_prevLanguageId; }
    // Whether the writers would take this as an access code (the Password page asks first).
    bool validAccessCode(QString value) const;
    // Sets the manager code back to its default, saves and announces the change.
    void resetManagerCode();

    // config.txt, time zones, IO board, screen services.
    void saveConfigFile();
    // config.txt as it arrives while we run (the other controller's copy, a menu stick):
    // a Wi-Fi network in it that the supplicant would refuse is not taken.
    void readConfigFile();
    // config.txt as stored, at start: every value is held as it stands, a Wi-Fi network the
    // supplicant would refuse too (logged, never applied), so that a save keeps it.
    void readConfigFileAtStart();
    void loadTimeZonesInfo();
    QString getTimeZoneName(int index);
    QString getCurrentTimeZoneId();
    void sendPowerSource();
    void readIoBoardsFirmwareVersions();
    QString encryptString(QString text);
    double colorGetHueF(QString colour);
    double colorGetSatF(QString colour);
    double colorGetLumF(QString colour);
    QString colorFromHsv(double h, double s, double v);
    void setValue(QString key, QVariant value);
    QVariant value(QString key, QVariant defaultValue);
    QString getCabinetName();
    void setCabinetName(QString name);

    // Identity, versions, IoT configuration, menu import.
    void readIotConfigFile();
    void loadCabinetSerialModelNumbers();
    void saveCabinetSerialModelNumbers();
    QString getVersionString(uint version);
    void sendFwInfoViaCanbus();
    void sendFwInfoToSlaves(QString);
    void sendSerialModelNumbersViaCanbus(QString);
    void sendFirmwareVersionViaCanbus();
    void watchForIotSerialModelNumberFile();
    void processIotSerialModelNumber(QString dirPath);
    void checkFirmwareUpdateDone();
    void processImportedMenu(QString value);
    void saveProductsHashCodeTs(QString);
    // Applies a menu data file's settings and saves them; false, with the settings and
    // config.txt as they were, when the file could not be written.
    bool processBrisoltConfigData(Configuration_t data);

    // Network half.
    void loadSystemNetworkConfig();
    void reconfigureNetwork();
    void processIPConfigChange();
    void loadNetworkDeviceConfig(int netMode);
    void networkInfoRefresh();
    void reLoadNetworkDeviceConfig();
    void resetartWifiNetwork();
    void processNetworkRestart(int exitCode, QProcess::ExitStatus exitStatus);
    void processIfupWifiStart();
    void ifdownWifi();
    void ifupWifi();
    void ifdownEth0();
    void ifupEth0();
    void reconfigureNetworkDevices();
    // Why a static setup cannot work, as a message for the screen, or "" when it can.
    QString staticAddressProblem(QString address, QString netmask, QString gateway) const;
    // Why `key` cannot be the Wi-Fi key, as a message for the screen, or "" when the
    // supplicant takes it; `enterprise` is the "WPA Enabled" choice.
    QString wifiKeyProblem(QString key, bool enterprise) const;
    // Why `ssid` cannot name the Wi-Fi network, as a message for the screen, or "" (also
    // for no name at all: no network).
    QString wifiNameProblem(QString ssid) const;
    void wpaSupplicantReconfigure();
    void wpaSupplicantUpdate();
    void scanWifi();
    void processScanWiFi(int exitCode, QProcess::ExitStatus exitStatus);
    void processWrapUp(int exitCode, QProcess::ExitStatus exitStatus);
    void initializeKivoWifiConnection();

    // Start-up machine (primary only).
    void enabled_onEntry();
    void enabled_onExit();
    void disabled_onEntry();
    void disabled_onExit();
    void unconfigured_onEntry();
    void unconfigured_onExit();
    void configured_onEntry();
    void configured_onExit();
    void readConfiguration_onEntry();
    void readConfiguration_onExit();
    void detectConfiguration_onEntry();
    void detectConfiguration_onExit();

signals:
    void screenOrientationChanged(bool value);
    void cabinetIndexChanged(int value);
    void cabinetNameIndexChanged(int value);
    void storeNumberChanged(QString value, QString oldValue);
    // Declared twice over on purpose: only the text forms are emitted.
    void netmaskChanged(QHostAddress value);
    void gatewayChanged(QHostAddress value);

    void disable();
    void configFileRead();
    void configurationRead();
    void demoModeEnabled();
    void demoModeDisabled();
    void passcodeChanged(QString value);
    void passcodeEntered(QString screen, int userLevel, bool authenticated);
    void programModeExited(QString screen, int userLevel);
    void invokeSimpleDialog(QString msg, bool showClose);
    void showSerialModelNumbersDialog();
    void hideSerialModelNumbersDialog();
    void notifyIotTypeChanged(QString value);
    void notifyFirmwareUpdateDone(QString timeStamp, QString newVersion, QString prevVersion,
                                  int method, bool result);
    void newConfigImported();
    void sendConfigurationFileViaCanbus(QString filePath, int fileTxfrId);
    void networkInfoRefreshed();
    void cabinetNameChanged(QString value);

protected:
    // Every request to the IO board (node 1) leaves through here; the outcome comes back
    // as the poll info's signals. Tests answer requests themselves by overriding it.
    virtual void requestIoBoardRegisters(bool write, quint16 start, quint8 quantity,
                                         quint8 retryCount, QModbusPollInfo* info,
                                         bool overrideFakeMode);

private:
    static bool storeAddress(const char* key, QHostAddress& held, const QString& text);
    bool acceptAccessCode(const char* key, const QString& value) const;
    bool storeAccessCode(const char* key, QString& field, const QString& value,
                         bool onlyOnChange);
    void setDefaults();
    void buildStateMachine();
    void wireCanSendersByRole();
    // The hub is the parent, read through its properties (cabinet configuration, peer
    // displays), so that it can be asked whenever it was made the parent.
    QObject* hub() const { return parent(); }
    bool hubHasPeerDisplay() const;
    QByteArray configFileContent(const QVariantHash& changes = {}) const;
    static QVariantHash importedSettings(const Configuration_t& data);
    void applySettingLine(const QByteArray& line, const QStringList& allowedKeys);
    bool applyConfigFile(QList<QByteArray>* lines);
    void convertToKivoIfMarked();
    void enqueueMulti(int kind, const QString& text);

    QModbusMaster* m_bus;
    CanbusManager* m_can;
    bool m_iAmMaster;
    int m_orientationId;

    QModbusPollInfo* m_iobfwvInfo;
    QModbusPollInfo* m_cabinetConfInfo;
    QModbusPollInfo* m_powerSourceInfo;
    QFileSystemWatcher* m_iotSerialNumberWatcher = nullptr;
    QMetaObject::Connection m_masterUiFoundConnection;

    int m_screenOrientation = 0;
    int m_cabinetIndex = 0;
    int m_cabinetNameIndex = 0;
    QString m_storeNumber;
    QString m_prevPasswdL1;
    QString m_prevLanguageId;
    QString m_cabinetName;

    RoleItemModel* m_timeZonesModel;
    QTimer m_networkInfoRefreshTimer;

    // ---- network half (configurationmanager_network.cpp) ----
public:
    // Tests shorten the tools' start and finish limits and the restart chain's wait.
    void setNetworkToolTiming(int startLimitMs, int finishLimitMs, int wifiRestartDelayMs);
    // True while waited network tools or their follow-up work are still queued.
    bool networkToolsBusy() const;

private:
    struct InterfaceReading;
    void buildNetworkTools();
    QString supplicantText() const;
    bool supplicantValuesSafe() const;
    QString interfacesText() const;
    // Why the stored static setup of an enabled interface cannot work, or "".
    QString storedStaticProblem(bool wifi) const;
    QString interfaceBlock(const QString& name, bool enabled, bool isStatic,
                           const QString& address, const QString& mask,
                           const QString& gateway) const;
    void replaceSystemFile(const QString& boardPath, const QByteArray& content,
                           QFileDevice::Permissions permissions);
    void writeSupplicantFile();
    void writeInterfacesFile();
    QProcess* startNetworkTool(const QString& program, const QStringList& arguments,
                               const QString& name,
                               void (ConfigurationManager::*wrapUp)(int, QProcess::ExitStatus));
    QProcess* takeFinishedTool(void (ConfigurationManager::*wrapUp)(int, QProcess::ExitStatus));
    void applyInterfaceReading(int netMode, const InterfaceReading& reading,
                               const QString& gateway);
    void countAddresslessReload();
    // The Wi-Fi network the supplicant file is written from: its name and key (with the
    // kind of network and the enterprise identity) are taken together or not at all.
    struct WifiNetwork {
        QString ssid;
        QString key;
        QString identity;
        bool enterprise = false;
        bool operator==(const WifiNetwork& other) const
        {
            return ssid == other.ssid && key == other.key && identity == other.identity
                && enterprise == other.enterprise;
        }
    };
    WifiNetwork wifiNetwork() const;
    void setWifiNetwork(const WifiNetwork& network);
    QString wifiNetworkProblem() const;
    void reportUnworkableStoredNetwork() const;
    void takeHandOverNetwork(const QHash<QString, QString>& values);
    const char* refusedWifiLine(const QList<QByteArray>& lines) const;
    void keepWorkableWifiNetwork(const WifiNetwork& before, const QList<QByteArray>& lines);

    ToolChain* m_networkTools = nullptr;
    QTimer m_wifiRestartTimer;
    int m_wifiRestartDelayMs = 15000;
    int wifiNoAddressCount = 0;
    bool m_refreshQueued = false;
};

#endif // CONFIGURATIONMANAGER_H
