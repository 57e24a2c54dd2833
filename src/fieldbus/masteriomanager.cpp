#include "masteriomanager.h"

#include "z5machinebuilder.h"

#include <QDebug>

namespace {
// A board's general status word while its communication is lost.
const int iobCommLost = 2;
} // namespace

MasterIoManager::MasterIoManager(NFCmanager* pans, QModbusMaster* bus, CanbusManager* can,
                                 int uiId, QList<ZoneManager*>* zones,
                                 QList<TrayBarSc*>* trays, int tempHandling, QObject* parent)
    : Z5StateMachine(parent)
    , m_pans(pans)
    , m_bus(bus)
    , m_can(can)
    , m_zones(zones)
    , m_trays(trays)
{
    Q_UNUSED(tempHandling)
    m_orientationId = uiId;
    m_iosyscfg = -1;

    // The root is a parallel state; its regions come with the board and reader polling.
    Z5MachineBuilder m(this);
    m.initial(m.state("s1", nullptr, QState::ParallelStates));
}

void MasterIoManager::set_tpsmList(QList<TempProbeStateManager*> list)
{
    m_tpsmList = list;
}

void MasterIoManager::storeIobGenStatus(int board, int& store, int value,
                                        void (MasterIoManager::*changed)(int))
{
    if (store == value)
        return;
    store = value;
    emit(this->*changed)(value);
    emit iobGenStatusChanged(board, value);
}

void MasterIoManager::set_iobGenStatus1(int value)
{
    storeIobGenStatus(1, m_iobGenStatus1, value, &MasterIoManager::iobGenStatus1Changed);
}

void MasterIoManager::set_iobGenStatus2(int value)
{
    storeIobGenStatus(2, m_iobGenStatus2, value, &MasterIoManager::iobGenStatus2Changed);
}

void MasterIoManager::set_iobGenStatus3(int value)
{
    storeIobGenStatus(3, m_iobGenStatus3, value, &MasterIoManager::iobGenStatus3Changed);
}

void MasterIoManager::set_iobGenStatus4(int value)
{
    storeIobGenStatus(4, m_iobGenStatus4, value, &MasterIoManager::iobGenStatus4Changed);
}

void MasterIoManager::set_iobGenStatus5(int value)
{
    storeIobGenStatus(5, m_iobGenStatus5, value, &MasterIoManager::iobGenStatus5Changed);
}

quint64 MasterIoManager::getTagUid(int bin) const
{
    if (bin < 0 || bin >= numberOfBins)
        return 0;
    return m_currentUIDs[bin];
}

quint64 MasterIoManager::get_currentUID(uchar whichBin) const
{
    return getTagUid(whichBin);
}

int MasterIoManager::getFirstChannel() const
{
    // The product code sits in bits 40 to 47 of a tag id.
    return static_cast<int>((m_currentUIDs[0] >> 40) & 0xFF);
}

bool MasterIoManager::getNfcErrorDetected() const
{
    return m_reader1ErrorReported || m_reader2ErrorReported;
}

bool MasterIoManager::getIoCommErrorDetected() const
{
    for (int status : { m_iobGenStatus1, m_iobGenStatus2, m_iobGenStatus3, m_iobGenStatus4,
                        m_iobGenStatus5 }) {
        if (status == iobCommLost)
            return true;
    }
    return false;
}

void MasterIoManager::requestExitPreheat()
{
}

void MasterIoManager::slaveEmitBinsTargetTemp()
{
}

void MasterIoManager::initPreviousUIDs()
{
}

void MasterIoManager::updateZonesFromBinInfoList()
{
}

void MasterIoManager::updateBinInfoTargetsForZone()
{
}

void MasterIoManager::sendAllFanTargetsRequest()
{
}

void MasterIoManager::sendAllBinsSetpoints()
{
}

void MasterIoManager::sendAllBinsFanSpeed()
{
}

void MasterIoManager::loadBinTempTest()
{
}

void MasterIoManager::set_zoneActualTempN(int zone, int index, int temperature)
{
    Q_UNUSED(zone)
    Q_UNUSED(index)
    Q_UNUSED(temperature)
}

void MasterIoManager::analyzeTagInfo2()
{
}

void MasterIoManager::setBinTargetTemp(int bin, int value)
{
    Q_UNUSED(bin)
    Q_UNUSED(value)
}

void MasterIoManager::setBinInfoListItem(int n, int value)
{
    Q_UNUSED(n)
    Q_UNUSED(value)
}

void MasterIoManager::resetAmbientTempAlarm()
{
}

void MasterIoManager::invokeSimpleDialogSignalEmiter(QString msg, bool showClose)
{
    emit invokeSimpleDialog(msg, showClose);
}

void MasterIoManager::s1_onEntry()
{
}

void MasterIoManager::s1_onExit()
{
}
