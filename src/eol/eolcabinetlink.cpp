/*
 * Forwards each question or command of the end-of-line test agent to one of six managers. Each
 * call first tests the guarded pointer, because a manager may be absent from the start or be
 * destroyed later; the call then does nothing or returns the neutral value that EolCabinet also
 * gives. Nothing is cached, so each answer is the manager's state at the moment of the call. The
 * pointers are independent: losing one manager leaves the operations of the others working.
 */
#include "eolcabinetlink.h"

#include "cabinetmanager.h"
#include "configurationmanager.h"
#include "jexerrorcontroller.h"
#include "masteriomanager.h"
#include "mastersync.h"
#include "soundmanager.h"

// Members left null in the struct are accepted; the operations behind them then behave as in the
// base class.
EolCabinetLink::EolCabinetLink(const Managers& managers)
    : m_hub(managers.hub)
    , m_config(managers.config)
    , m_io(managers.io)
    , m_errors(managers.errors)
    , m_sound(managers.sound)
    , m_sync(managers.sync)
{
}

int EolCabinetLink::numberOfRows() const { return m_hub ? m_hub->get_numberOfRows() : 0; }
int EolCabinetLink::zonesPerRow() const { return m_hub ? m_hub->get_zonesPerRow() : 0; }
int EolCabinetLink::traysPerZone() const { return m_hub ? m_hub->get_traysPerZone() : 0; }
// In the bool getters the && does the work of the null test: a missing manager reads as false and
// its getter is not called.
bool EolCabinetLink::singleColumnUnit() const { return m_hub && m_hub->get_singleColumnUnit(); }
int EolCabinetLink::numberOfZones() const { return m_hub ? m_hub->get_numberOfZones() : 0; }
int EolCabinetLink::traysPerCabinet() const { return m_hub ? m_hub->get_traysPerCabinet() : 0; }
bool EolCabinetLink::hasFan() const { return m_hub && m_hub->get_hasFan(); }
bool EolCabinetLink::hasSecondaryDisplay() const
{
    return m_hub && m_hub->get_hasSecondaryDisplay();
}
int EolCabinetLink::orientationId() const { return m_hub ? m_hub->get_orientationId() : 0; }
bool EolCabinetLink::nfcEnabled() const { return m_hub && m_hub->get_nfcEnabled(); }

quint64 EolCabinetLink::tagUidAtBin(int bin) const
{
    // The range is checked before the cast to quint8, since the cast would wrap: bin 256 would
    // become 0 and read a real bin. Bins 0 to 19 pass; -1 and 20 give 0.
    return m_hub && bin >= 0 && bin < 20 ? m_hub->getTagUidAtBin(quint8(bin)) : 0;
}

QString EolCabinetLink::wifiBroadcast() const
{
    return m_config ? m_config->get_wifiBroadcast() : QString();
}

QString EolCabinetLink::wifiIpAddr() const
{
    return m_config ? m_config->get_wifiIpAddr() : QString();
}

bool EolCabinetLink::wifiEnabled() const { return m_config && m_config->get_wifiEnabled(); }

bool EolCabinetLink::setSerialNumber(const QString& value)
{
    if (!m_config)
        return false;
    // The value is read back because the setter may decline it. Comparing with the stored value
    // also gives true when the store already held the same text.
    m_config->set_serialNumber(value);
    return m_config->get_serialNumber() == value;
}

bool EolCabinetLink::setModelNumber(const QString& value)
{
    if (!m_config)
        return false;
    m_config->set_modelNumber(value);
    return m_config->get_modelNumber() == value;
}

void EolCabinetLink::saveCabinetSerialModelNumbers()
{
    if (m_config)
        m_config->saveCabinetSerialModelNumbers();
}

QString EolCabinetLink::theOtherUiFwVersion() const
{
    return m_config ? m_config->get_theOtherUiFwVersion() : QString();
}

QString EolCabinetLink::iotSoftwareVersion() const
{
    return m_config ? m_config->get_iotSoftwareVersion() : QString();
}

QString EolCabinetLink::ioBoardFirmwareVersion(int board) const
{
    if (!m_config)
        return {};
    // Board numbers other than 0 to 4 give an empty string, the same answer as a missing
    // configuration manager.
    switch (board) {
    case 0: return m_config->get_ioBoardFirmwareVersion0();
    case 1: return m_config->get_ioBoardFirmwareVersion1();
    case 2: return m_config->get_ioBoardFirmwareVersion2();
    case 3: return m_config->get_ioBoardFirmwareVersion3();
    case 4: return m_config->get_ioBoardFirmwareVersion4();
    default: return {};
    }
}

QString EolCabinetLink::readerFirmwareVersion(int reader) const
{
    if (!m_config)
        return {};
    if (reader == 1)
        return m_config->get_readerFirmwareVersion1();
    // Readers are numbered from 1, unlike the boards, so reader 0 gives an empty string.
    return reader == 2 ? m_config->get_readerFirmwareVersion2() : QString();
}

void EolCabinetLink::eolTempTestAllHeaters(bool heatOn)
{
    if (m_io)
        m_io->eolTempTestAllHeaters(heatOn);
}

bool EolCabinetLink::eolTempTestSingleHeater(int zoneIndex, int heaterIndex)
{
    // False has two sources here: there is no IO manager, or the manager itself returned false.
    return m_io && m_io->eolTempTestSingleHeater(zoneIndex, heaterIndex);
}

QString EolCabinetLink::eolGetTempErrorDescription(int zoneIndex, int heaterIndex)
{
    // This text must stay equal to the default in EolCabinet, so that an absent IO manager reads
    // the same as an absent cabinet.
    return m_io ? m_io->eolGetTempErrorDescription(zoneIndex, heaterIndex)
                : QStringLiteral("NO ERROR");
}

int EolCabinetLink::eolGetActualTemp(int zoneIndex, int heaterIndex)
{
    return m_io ? m_io->eolGetActualTemp(zoneIndex, heaterIndex) : 0;
}

void EolCabinetLink::resendSetPoints()
{
    // This emits the IO manager's own signal on its behalf, so the effect depends on what is
    // connected to that signal.
    if (m_io)
        emit m_io->ttSendRequestSignal();
}

void EolCabinetLink::sendAllFanTargetsRequest()
{
    if (m_io)
        m_io->sendAllFanTargetsRequest();
}

void EolCabinetLink::reStateTraysHoldTemps()
{
    if (m_hub)
        m_hub->reStateTraysHoldTemps();
}

// With no manager to ask, these four report no fault, so false does not prove that a link was
// checked.
bool EolCabinetLink::sibLinkBroken() const { return m_errors && m_errors->get_sibLinkBroken(); }
bool EolCabinetLink::ioCommErrorDetected() const { return m_io && m_io->getIoCommErrorDetected(); }
bool EolCabinetLink::nfcErrorDetected() const { return m_io && m_io->getNfcErrorDetected(); }
bool EolCabinetLink::canLinkBroken() const { return m_sync && m_sync->get_canLinkBroken(); }

void EolCabinetLink::playWarningAlarm()
{
    if (m_sound)
        m_sound->playWarningAlarm();
}

void EolCabinetLink::sendScreenTestStart()
{
    if (m_hub)
        m_hub->sendScreenTestStart();
}

void EolCabinetLink::sendScreenTestStop()
{
    if (m_hub)
        m_hub->sendScreenTestStop();
}

void EolCabinetLink::sendRfIdTestStart()
{
    if (m_hub)
        m_hub->sendRfIdTestStart();
}

void EolCabinetLink::sendSystemInfoTestStart()
{
    if (m_hub)
        m_hub->sendSystemInfoTestStart();
}
