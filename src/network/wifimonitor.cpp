#include "wifimonitor.h"

#include "z5machinebuilder.h"

WifiMonitor::WifiMonitor(ConfigurationManager* settings, QObject* parent)
    : Z5StateMachine(parent)
    , m_settings(settings)
{
    m_wpaCheckPeriodSecs = 10;

    Z5MachineBuilder m(this);
    m.initial(m.state("wifiNotEnabledState"));
}

void WifiMonitor::wifiEnabledChangedRelay(bool value)
{
    if (value)
        emit wifiEnabled();
    else
        emit wifiDisabled();
}

void WifiMonitor::wpaConnectionCheck()
{
}

void WifiMonitor::wifiIpCheck()
{
}

void WifiMonitor::pingWifiGw()
{
}

void WifiMonitor::processWrapUp_wpaConnectionCheck(int /*exitCode*/,
                                                   QProcess::ExitStatus /*exitStatus*/)
{
}

void WifiMonitor::processWrapUp_wifiIpCheck(int /*exitCode*/, QProcess::ExitStatus /*exitStatus*/)
{
}

void WifiMonitor::processWrapUp_pingWifiGw(int /*exitCode*/, QProcess::ExitStatus /*exitStatus*/)
{
}

void WifiMonitor::saveWifiStats()
{
}

void WifiMonitor::exportWifiLogs()
{
}

QStringList WifiMonitor::wifiLogsList()
{
    return {};
}

void WifiMonitor::limitNumberOfWifiLogs(int /*numOfLogsLimit*/)
{
}

void WifiMonitor::wifiNotEnabledState_onEntry()
{
}

void WifiMonitor::wifiNotEnabledState_onExit()
{
}
