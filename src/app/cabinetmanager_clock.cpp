// The time the cabinet shows: the board's clock moved into the configured time zone.
#include "cabinetmanager.h"

#include "configurationmanager.h"

#include <QTimeZone>

QDateTime CabinetManager::adjustToLocalDateTime(const QDateTime& dt) const
{
    const QDateTime shifted = m_configManager && m_configManager->get_dstEnabled()
        ? dt.addSecs(3600)
        : dt;
    const QString zoneId = m_configManager ? m_configManager->getCurrentTimeZoneId() : QString();
    const QTimeZone zone(zoneId.toLatin1());
    return zone.isValid() ? shifted.toTimeZone(zone) : shifted;
}
