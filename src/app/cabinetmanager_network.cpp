// The broadcast address cabinet discovery and the pan exchange send to, and the Wi-Fi
// figures the cloud link reports.
#include "cabinetmanager.h"

#include "configurationmanager.h"
#include "holdclock.h"
#include "jexnetwork.h"
#include "nfcmanager.h"

// Primary only, after the gateway wiring. The error reports and the holding-list
// notification of discovery are wired with the other raisers, the Wi-Fi figures with the
// cloud link.
void CabinetManager::wireDiscovery()
{
    connect(m_configManager, &ConfigurationManager::networkInfoRefreshed, this,
            &CabinetManager::updateBroadcastAddr, Qt::DirectConnection);
}

// Ethernet when it is enabled, else Wi-Fi; with neither the previous address stays. The
// name broadcast carries the Wi-Fi MAC address whichever interface this is.
void CabinetManager::updateBroadcastAddr()
{
    if (!m_iAmMaster || !m_configManager || !m_jexNetwork)
        return;
    QString broadcast;
    QString address;
    if (m_configManager->get_ethEnabled()) {
        broadcast = m_configManager->get_ethBroadcast();
        address = m_configManager->get_ipAddress();
    } else if (m_configManager->get_wifiEnabled()) {
        broadcast = m_configManager->get_wifiBroadcast();
        address = m_configManager->get_wifiIpAddr();
    } else {
        return;
    }
    m_jexNetwork->set_broadcastAddr(broadcast);
    if (m_nfcEnabled && m_nfcManager) {
        m_nfcManager->set_broadcastAddr(broadcast);
        m_nfcManager->set_ipAddrToUse(address);
    }
}

void CabinetManager::processWifiState(int link, int level)
{
    const QString cabinets =
        m_jexNetwork ? QString::number(m_jexNetwork->getNumCabsConnected()) : QString();
    const QString time = QString::number(HoldClock::currentSecsSinceEpoch());
    emit wifiPerformanceData(time, 100, link, level, cabinets);
}
