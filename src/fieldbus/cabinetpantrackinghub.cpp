/*
 * Passes the pan tracking's questions and commands on to three objects, one method at a time, and
 * keeps no state beyond the pointers to them. Bin, tray, timer, chime and event calls go straight
 * to the cabinet manager. Flex eligibility and checksum come from the menu, the IoT type and the
 * reader versions belong to the settings, and either of these two may be null: a question then
 * gets a neutral answer and a write is dropped.
 */
#include "cabinetpantrackinghub.h"

#include "cabinetmanager.h"
#include "configurationmanager.h"
#include "menumanager.h"

// The hub is used at once, so it must not be null, and its settings object must already be its
// direct child: the search is not repeated, and without a match m_settings stays null.
CabinetPanTrackingHub::CabinetPanTrackingHub(CabinetManager* hub, MenuManager* menu)
    : m_hub(hub)
    , m_menu(menu)
    , m_settings(hub->findChild<ConfigurationManager*>(QString(), Qt::FindDirectChildrenOnly))
{
}

int CabinetPanTrackingHub::get_traysPerCabinet() const
{
    return m_hub->get_traysPerCabinet();
}

int CabinetPanTrackingHub::getProductIDfromBinNumber(quint8 bin) const
{
    return m_hub->getProductIDfromBinNumber(bin);
}

int CabinetPanTrackingHub::getProductPanSizeFromBinNumber(quint8 bin) const
{
    return m_hub->getProductPanSizeFromBinNumber(bin);
}

bool CabinetPanTrackingHub::doTheseBinsMatch(quint8 bin1, quint8 bin2) const
{
    return m_hub->doTheseBinsMatch(bin1, bin2);
}

bool CabinetPanTrackingHub::getTrayAlertStatus(quint8 bin) const
{
    return m_hub->getTrayAlertStatus(bin);
}

int CabinetPanTrackingHub::get_trayState(int bin) const
{
    return m_hub->get_trayState(bin);
}

uint CabinetPanTrackingHub::getProductHoldTime(int productId) const
{
    return m_hub->getProductHoldTime(productId);
}

bool CabinetPanTrackingHub::getProductFlexEligible(int productId) const
{
    // The menu looks this up by index, so the product id is turned into one first. Without a menu
    // no product is eligible.
    return m_menu && m_menu->getProductFlexEligible(m_menu->getProductIndex(productId)).toBool();
}

quint32 CabinetPanTrackingHub::getProductCrc32(int productId) const
{
    return m_menu ? m_menu->getProductCrc32(productId) : 0;
}

QString CabinetPanTrackingHub::get_iotType() const
{
    return m_settings ? m_settings->get_iotType() : QString();
}

void CabinetPanTrackingHub::set_readerFirmwareVersion1(const QString& version)
{
    if (m_settings)
        m_settings->set_readerFirmwareVersion1(version);
}

void CabinetPanTrackingHub::set_readerFirmwareVersion2(const QString& version)
{
    if (m_settings)
        m_settings->set_readerFirmwareVersion2(version);
}

void CabinetPanTrackingHub::set_misMatchedPanId(quint8 bin, quint64 panId)
{
    // The hub takes a signed number; the 64 bits stay the same, so an id with its top bit set
    // arrives there as a negative value.
    m_hub->set_misMatchedPanId(bin, qint64(panId));
}

void CabinetPanTrackingHub::showProductMismatch(quint8 bin, bool onOff, int reason)
{
    m_hub->showProductMismatch(bin, onOff, reason);
}

void CabinetPanTrackingHub::startBinTimer(quint8 bin, int seconds, quint64 panId)
{
    m_hub->startBinTimer(bin, seconds, panId);
}

void CabinetPanTrackingHub::stopBinTimer(quint8 bin)
{
    m_hub->stopBinTimer(bin);
}

void CabinetPanTrackingHub::soundNfcChime()
{
    m_hub->soundNfcChime();
}

void CabinetPanTrackingHub::sendHoldStartedEventToDbus(quint8 bin, quint64 panId,
                                                       const QString& method)
{
    m_hub->sendHoldStartedEventToDbus(bin, panId, method);
}

void CabinetPanTrackingHub::sendHoldExpiredEventToDbus(quint8 bin, quint64 panId)
{
    m_hub->sendHoldExpiredEventToDbus(bin, panId);
}

void CabinetPanTrackingHub::sendHoldStoppedEventToDbus(quint8 bin, quint64 panId,
                                                       const QString& method, int remaining)
{
    m_hub->sendHoldStoppedEventToDbus(bin, panId, method, remaining);
}

void CabinetPanTrackingHub::holdingListChanged(const QString& timeStamp)
{
    // Emits the hub's own signal from outside, so listeners connected to the hub need not know
    // this class.
    emit m_hub->holdingListChanged(timeStamp);
}

void CabinetPanTrackingHub::sendShowReaderError()
{
    m_hub->sendShowReaderError();
}
