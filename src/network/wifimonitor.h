#ifndef WIFIMONITOR_H
#define WIFIMONITOR_H

#include "waitedprocess.h"
#include "wifilinkparser.h"
#include "wifistatsdatalog.h"
#include "z5property.h"
#include "z5statemachine.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTimer>

class ConfigurationManager;
class JEXnetwork;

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
    // The pacing of the cycles; tests shorten it.
    struct Timing
    {
        int secondMs = 1000; // one second of wpaCheckPeriodSecs
        int ipCheckMs = 10000;
        int pingMs = 10000;
        int ipNotAcquiredErrorAfterMs = 60000;
        int pingGiveUpAfterMs = 40000;
        int tarStartMs = 30000;
        int tarFinishMs = 30000;
    };

    WifiMonitor(ConfigurationManager* settings, QObject* parent = nullptr);
    ~WifiMonitor() override;

    WifiStatsDataLog* statsDataLog() { return &m_statsDataLog; }

    // The cabinet-discovery object whose Wi-Fi-connected flag the checks set.
    void setJexNetwork(JEXnetwork* network);

    void setTiming(const Timing& timing);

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
    void wifiNotEnabledState_onExit() {}
    void wifiEnabledState_onEntry() {}
    void wifiEnabledState_onExit() {}
    void wifiNetworkingState_onEntry() {}
    void wifiNetworkingState_onExit() {}
    void netWpaNotConnectedState_onEntry() {}
    void netWpaNotConnectedState_onExit() {}
    void ipNotAcquiredState_onEntry();
    void ipNotAcquiredState_onExit();
    void ipAcquiredState_onEntry();
    void ipAcquiredState_onExit();
    void wifiWpaConnectionCheckState_onEntry();
    void wifiWpaConnectionCheckState_onExit();
    void wifiWpaNotConnected_onEntry() {}
    void wifiWpaNotConnected_onExit() {}
    void wifiWpaConnected_onEntry() {}
    void wifiWpaConnected_onExit() {}

signals:
    void wifiEnabled();
    void wifiDisabled();
    void wpaConnected();
    void ipAcquired();
    void ipNotAcquiredError();
    void pingWifiGwOk();
    void pingWifiGwError();
    void newWifiStats();
    // A save's archive step has ended (whether tar succeeded or not) and the files
    // have been trimmed.
    void wifiStatsSaved();

private:
    void buildMachine();
    void setupProcess(QProcess& process, const char* name);
    bool startTool(QProcess& process, const QString& program, const QStringList& arguments);
    bool takeAssociation(const WifiAssociation& reading);
    void setApConnected(bool connected);
    void recordSample(bool linkUp);
    void restartPingTimer();
    void archiveStats(const QString& textName);
    void finishSave();

    WifiStatsDataLog m_statsDataLog;
    QProcess m_wpaCheckProcess;
    QProcess m_ipCheckProcess;
    QProcess m_pingProcess;
    ConfigurationManager* m_settings;
    QPointer<JEXnetwork> m_jexNetwork;
    QTimer netWpaConnectionCheckTimer;
    QTimer wifiIpCheckTimer;
    QTimer pingWifiGwTimer;
    QElapsedTimer m_ipNotAcquiredSince;
    QElapsedTimer m_ipAcquiredSince;
    Timing m_timing;
    WaitedProcess m_tar;
    bool m_savePending = false;
    bool m_gatewayMissingLogged = false;
};

#endif // WIFIMONITOR_H
