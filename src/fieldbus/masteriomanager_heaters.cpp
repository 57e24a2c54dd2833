// MasterIoManager: the heaters outside normal holding. The over-temperature switch-off,
// the service temperature test of the zone diagnostics page and the heater tests of the
// end-of-line service; each writes the two set-point blocks directly and, on the
// primary, keeps what it wrote until the board has taken it.
#include "masteriomanager.h"

#include "bininfo.h"
#include "canbusmanager.h"
#include "cansendrequest.h"
#include "qmodbuspollinfo.h"
#include "singlepoll.h"

#include <QDataStream>
#include <QDebug>
#include <QTimer>

namespace {
const int blockSize = 10;
const int heaterOnTemp = 300;
const int heaterOffTemp = 0;
// A failed heater write goes again after this pause, like a failed normal one.
const int heaterRetryMs = 500;
// Thermocouple readings the board gives for a broken sensor.
const int tcOpenAbove = 3274;
const int tcShortedBelow = 1;

// Physical zone (as the end-of-line tester counts them) to zone number, per UI id.
const QList<int>& eolZoneOrder(int uiId)
{
    static const QList<int> order5x4 = { 4, 9, 3, 8, 2, 7, 1, 6, 0, 5 };
    static const QList<int> order2x4 = { 2, 3, 0, 1 };
    static const QList<int> order2x2 = { 1, 0 };
    static const QList<int> order5x2 = { 4, 3, 2, 1, 0 };
    static const QList<int> counting = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    switch (uiId) {
    case 1:
        return order5x4;
    case 9:
        return order2x4;
    case 12: case 13: case 17: case 19:
        return order2x2;
    case 32:
        return order5x2;
    default:
        return counting;
    }
}
} // namespace

// ---- Operations ----

void MasterIoManager::turnAllHeatersOff()
{
    if (!iAmMaster())
        return;
    qWarning() << "all heaters off";
    // Normal set points on their way (a change still in its pause, a failed write to go
    // again) would heat again once the switch-off is out: they are dropped.
    m_allSetpointsTimer->stop();
    set_pendingTTSF(false);
    m_setpointRetry = false;
    for (int block = 0; block < 2; ++block) {
        for (quint16& v : setpointBlock(block)->values())
            v = heaterOffTemp;
    }
    writeHeaterSetpoints(2);
}

void MasterIoManager::loadBinTempTest()
{
    if (iAmMaster()) {
        const CabinetConfiguration& c = cabinetConfig();
        const int trays = traysPerZone();
        for (int z = 0; z < c.numberOfZones; ++z) {
            const int m = CabinetConfiguration::channelAt(c.zoneSetpointChannelMap, z);
            if (m < 0) {
                qWarning() << "zone" << z << "has no set-point channel: not tested";
                continue;
            }
            // A bin without a test temperature keeps its channel and target as they are.
            for (int t = 0; t < trays; ++t) {
                const int bin = binOf(z, t);
                const int temp = testTempOfBin(bin);
                if (temp < 0)
                    continue;
                setTestTarget(bin, temp);
                if (c.tempHandling == 1)
                    putSetpoint(t + trays * m, temp);
                else if (t == 0)
                    putZoneSetpoint(m, temp);
            }
        }
    }
    relayBinsTargetTemps();
    writeHeaterSetpoints(1);
}

void MasterIoManager::eolTempTestAllHeaters(bool heatOn)
{
    const int v = heatOn ? heaterOnTemp : heaterOffTemp;
    if (iAmMaster()) {
        const CabinetConfiguration& c = cabinetConfig();
        const int bins = binsInCabinet();
        // Every channel off, not just the cabinet's first ones: a channel that a map
        // or an earlier test put further up must not stay on.
        if (!heatOn) {
            for (int block = 0; block < 2; ++block) {
                for (quint16& value : setpointBlock(block)->values())
                    value = heaterOffTemp;
            }
        }
        if (c.tempHandling == 1) {
            for (int channel = 0; channel < bins; ++channel)
                putSetpoint(channel, v);
        } else {
            for (int z = 0; z < c.numberOfZones; ++z)
                putZoneSetpoint(z, v);
        }
        for (int bin = 0; bin < bins; ++bin)
            setTestTarget(bin, v);
    }
    relayBinsTargetTemps();
    writeHeaterSetpoints(2);
}

bool MasterIoManager::eolTempTestSingleHeater(int zoneIndex, int heaterIndex)
{
    const int bin = eolHeaterBin(zoneIndex, heaterIndex);
    const CabinetConfiguration& c = cabinetConfig();
    const int z = eolZoneNumber(zoneIndex);
    const int m = CabinetConfiguration::channelAt(c.zoneSetpointChannelMap, z);
    const bool perBin = c.tempHandling == 1;
    const int channel = perBin ? traysPerZone() * m + heaterIndex : m;
    if (bin < 0 || m < 0 || channel >= (perBin ? 2 * blockSize : blockSize)) {
        qWarning() << "heater test of zone" << zoneIndex << "heater" << heaterIndex
                   << "refused: no such heater";
        return false;
    }
    if (iAmMaster()) {
        putSetpoint(channel, heaterOnTemp);
        if (perBin) {
            setTestTarget(bin, heaterOnTemp);
        } else {
            // One channel heats the whole zone.
            for (int t = 0; t < traysPerZone(); ++t)
                setTestTarget(binOf(z, t), heaterOnTemp);
        }
    }
    relayBinsTargetTemps();
    writeHeaterSetpoints(2);
    return true;
}

int MasterIoManager::eolGetActualTemp(int zoneIndex, int heaterIndex)
{
    BinInfo* bin = binInfo(eolHeaterBin(zoneIndex, heaterIndex));
    return bin ? bin->get_actualTemp() : 0;
}

QString MasterIoManager::eolGetTempErrorDescription(int zoneIndex, int heaterIndex)
{
    BinInfo* bin = binInfo(eolHeaterBin(zoneIndex, heaterIndex));
    if (bin && bin->get_actualTemp() > tcOpenAbove)
        return QStringLiteral("TC OPEN");
    if (bin && bin->get_actualTemp() < tcShortedBelow)
        return QStringLiteral("TC SHORTED");
    return QStringLiteral("NO ERROR");
}

// ---- Indexes ----

int MasterIoManager::eolZoneNumber(int zoneIndex) const
{
    if (zoneIndex < 0 || zoneIndex >= cabinetConfig().numberOfZones)
        return -1;
    const int z = CabinetConfiguration::channelAt(eolZoneOrder(m_orientationId), zoneIndex);
    return zoneValid(z) ? z : -1;
}

int MasterIoManager::eolHeaterBin(int zoneIndex, int heaterIndex) const
{
    const int z = eolZoneNumber(zoneIndex);
    if (z < 0 || heaterIndex < 0 || heaterIndex > 1 || heaterIndex >= traysPerZone())
        return -1;
    const int bin = binOf(z, heaterIndex);
    return bin < binsInCabinet() ? bin : -1;
}

// A cabinet lists a test temperature per temperature sensor; the trays of a zone that
// has more trays than sensors share them (CabinetConfiguration::binSensor). -1: none.
int MasterIoManager::testTempOfBin(int bin) const
{
    const CabinetConfiguration& c = cabinetConfig();
    const int sensor = c.binSensor(bin);
    return sensor < 0 ? -1 : c.binTestTemp(sensor);
}

void MasterIoManager::setTestTarget(int bin, int value)
{
    if (BinInfo* info = binInfo(bin))
        info->set_targetTemp(value);
}

void MasterIoManager::putZoneSetpoint(int channel, int value)
{
    if (channel < 0 || channel >= blockSize) {
        qWarning() << "zone set-point channel" << channel << "does not exist";
        return;
    }
    m_tempSetpoints->values()[channel] = static_cast<quint16>(value);
}

// ---- Peer display ----

// The test targets to the secondary or mirror display, which shows them in its zones.
void MasterIoManager::relayBinsTargetTemps()
{
    const CabinetConfiguration& c = cabinetConfig();
    if (!c.hasMirrorDisplay && !c.hasSecondaryDisplay)
        return;
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    out << qint8(m_binInfoList.size());
    for (BinInfo* bin : qAsConst(m_binInfoList))
        out << qint16(bin->get_targetTemp());
    enqueuePeerMulti(CanbusManager::JEX_MULTI_BINS_TARGET_TEMPS, payload);
}

void MasterIoManager::enqueuePeerMulti(int kind, const QByteArray& payload)
{
    if (!m_can)
        return;
    auto* request = new CanSendRequest;
    request->set_frameId(iAmMaster() ? 1 : 2);
    request->set_multi(true);
    request->set_multiId(kind);
    request->set_data(payload);
    m_can->enqueueSendRequest(request);
}

// ---- Writes and their retries ----

SinglePoll* MasterIoManager::setpointBlock(int block) const
{
    return block == 0 ? m_tempSetpoints : m_tempSetpoints2;
}

void MasterIoManager::writeHeaterSetpoints(quint8 retries)
{
    for (int block = 0; block < 2; ++block) {
        HeaterSetpoints& kept = m_heaterSetpoints[block];
        // Elsewhere the master never sends; there is nothing to see through.
        kept.values = iAmMaster() ? setpointBlock(block)->values() : QList<quint16>();
        kept.retries = retries;
        kept.failed = false;
    }
    writeSetpointBlocks(retries);
}

void MasterIoManager::connectSetpointFailures()
{
    m_heaterRetryTimer = new QTimer(this);
    m_heaterRetryTimer->setObjectName(QStringLiteral("m_heaterRetryTimer"));
    m_heaterRetryTimer->setSingleShot(true);
    m_heaterRetryTimer->setInterval(heaterRetryMs);
    connect(m_heaterRetryTimer, &QTimer::timeout, this, &MasterIoManager::retryHeaterSetpoints);
    for (int block = 0; block < 2; ++block) {
        QModbusPollInfo* info = setpointBlock(block)->info();
        connect(info, &QModbusPollInfo::pollReplyGood, this,
                [this, block] { setpointWriteEnded(block, true); });
        connect(info, &QModbusPollInfo::pollReplyTimedOut, this,
                [this, block] { setpointWriteEnded(block, false); });
        connect(info, &QModbusPollInfo::pollReplyError, this,
                [this, block] { setpointWriteEnded(block, false); });
    }
}

// The block still holds what a heater operation put there (a normal send since then
// would have replaced it).
bool MasterIoManager::heaterValuesPending(int block) const
{
    const QList<quint16>& kept = m_heaterSetpoints[block].values;
    return !kept.isEmpty() && setpointBlock(block)->values() == kept;
}

void MasterIoManager::setpointWriteEnded(int block, bool good)
{
    HeaterSetpoints& kept = m_heaterSetpoints[block];
    if (!heaterValuesPending(block)) {
        kept.values.clear();
        // A failed normal write of the second block goes again rather than waiting for
        // the next change: the board would heat those channels to stale set points
        // meanwhile. (The first block's failures are retried by the set-point region.)
        if (!good && block == 1)
            emit ttSendRequestSignal();
        return;
    }
    if (good) {
        kept.values.clear();
        return;
    }
    // A write queued behind this one carries the same values and ends on its own.
    if (setpointBlock(block)->pending())
        return;
    qWarning() << "heater set points" << setpointBlock(block)->info()->objectName()
               << "not taken by the board; sent again";
    kept.failed = true;
    m_heaterRetryTimer->start();
}

void MasterIoManager::retryHeaterSetpoints()
{
    for (int block = 0; block < 2; ++block) {
        HeaterSetpoints& kept = m_heaterSetpoints[block];
        if (!kept.failed)
            continue;
        kept.failed = false;
        if (heaterValuesPending(block))
            setpointBlock(block)->write(kept.retries);
    }
}
