#ifndef WIFIMONITOR_H
#define WIFIMONITOR_H

#include "wifistatsdatalog.h"
#include "z5property.h"
#include "z5statemachine.h"

#include <QProcess>
#include <QStringList>

class ConfigurationManager;

// Watches "wlan0" of the primary while Wi-Fi is enabled: association, address and
// gateway checks in cycles, the link figures for the screens and one statistics
// sample per association check. It observes only; it never restarts the interface.
class WifiMonitor : public Z5StateMachine
{
    Q_OBJECT
    Z5_PROPERTY(QString, essid)
    Z5_PROPERTY(QString, accessPoint)
    Z5_PROPERTY(double, linkQuality)
    Z5_PROPERTY(double, signalLevel)
    Z5_PROPERTY(double, signalLevelDecibel)
    Z5_PROPERTY(QString, frequency)
    Z5_PROPERTY(QString, inet)
    Z5_PROPERTY(QString, netmask)
    Z5_PROPERTY(QString, broadcast)
    Z5_PROPERTY(int, wpaCheckPeriodSecs)
    Z5_PROPERTY(QString, wifiGateway)

public:
    WifiMonitor(ConfigurationManager* settings, QObject* parent = nullptr);

    WifiStatsDataLog* statsDataLog() { return &m_statsDataLog; }

public slots:
    void wifiEnabledChangedRelay(bool value);
    void wpaConnectionCheck();
    void wifiIpCheck();
    void pingWifiGw();
    void processWrapUp_wpaConnectionCheck(int exitCode, QProcess::ExitStatus exitStatus);
    void processWrapUp_wifiIpCheck(int exitCode, QProcess::ExitStatus exitStatus);
    void processWrapUp_pingWifiGw(int exitCode, QProcess::ExitStatus exitStatus);

    void saveWifiStats();
    void exportWifiLogs();
    QStringList wifiLogsList();
    void limitNumberOfWifiLogs(int numOfLogsLimit = 48);

    void wifiNotEnabledState_onEntry();
    void wifiNotEnabledState_onExit();

signals:
    void wifiEnabled();
    void wifiDisabled();
    void wpaConnected();
    void ipAcquired();
    void ipNotAcquiredError();
    void pingWifiGwOk();
    void pingWifiGwError();
    void newWifiStats();

private:
    WifiStatsDataLog m_statsDataLog;
    ConfigurationManager* m_settings;
};

#endif // WIFIMONITOR_H
