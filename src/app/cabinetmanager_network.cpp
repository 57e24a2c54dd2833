// The broadcast address cabinet discovery and the pan exchange send to, and the Wi-Fi
// figures the cloud link reports.
#include "cabinetmanager.h"

#include "jexnetwork.h"

void CabinetManager::wireDiscovery() {}
void CabinetManager::updateBroadcastAddr() {}
void CabinetManager::processWifiState(int, int) {}
