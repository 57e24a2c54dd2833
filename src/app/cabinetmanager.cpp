#include "cabinetmanager.h"

#include "applicationversion.h"
#include "atomicfile.h"
#include "brisoltproxy.h"
#include "canbusmanager.h"
#include "cansendrequest.h"
#include "canthread.h"
#include "commandlineoptions.h"
#include "configurationmanager.h"
#include "daypartmanager.h"
#include "dbuscallercheck.h"
#include "eolcabinetlink.h"
#include "eoltesting.h"
#include "filebatch.h"
#include "filebatchjournal.h"
#include "handoverfiles.h"
#include "holdclock.h"
#include "jexdbusadapter.h"
#include "jexerrorcontroller.h"
#include "jexkivo.h"
#include "jexnetwork.h"
#include "jsonnumber.h"
#include "languagemodel.h"
#include "masteriomanager.h"
#include "masteriosimuilator.h"
#include "mastersync.h"
#include "menufiles.h"
#include "menumanager.h"
#include "networkupdater.h"
#include "nfcmanager.h"
#include "nfcreadersimulator.h"
#include "platforminfo.h"
#include "qmlenumholders.h"
#include "qmodbusmaster.h"
#include "rs485serialport.h"
#include "cansendrequest.h"
#include "roleitemmodel.h"
#include "soundmanager.h"
#include "statetracer.h"
#include "sysroot.h"
#include "tempprobestatemanager.h"
#include "translator.h"
#include "traybarsc.h"
#include "trayrecordfile.h"
#include "virtualkeyinput.h"
#include "wifimonitor.h"
#include "wifistatsdatalog.h"
#include "zonemanager.h"

#include <QApplication>
#include <QDateTime>
#include <QDataStream>
#include <QDBusConnection>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSerialPort>
#include <QStateMachine>
#include <QUdpSocket>
#include <QtQml>
#include <limits>

namespace {

// The other files this program replaces whole in /root. The pan table and the readers'
// last tags are written in the working folder, which is /root on the board.
const QStringList& ownFileNames()
{
    const auto nameOf = [](const char* path) { return QFileInfo(QLatin1String(path)).fileName(); };
    static const QStringList names{ QStringLiteral("trayBarInfo.txt"),
                                    nameOf(CabinetManager::menuHandOverFile),
                                    QStringLiteral("pluggedInMinutes.txt"),
                                    QStringLiteral("serialModelNums.txt"),
                                    nameOf(HandOverFiles::kNewSerialInfo),
                                    nameOf(HandOverFiles::kNewModelInfo),
                                    nameOf(NFCmanager::panTableFile),
                                    nameOf(MasterIoManager::previousUidsFile) };
    return names;
}

} // namespace

CabinetManager::CabinetManager(int simulationFlags, int uiId, QWidget* parent)
    : CabinetManager(simulationFlags, uiId, QCoreApplication::arguments(), parent)
{
}

CabinetManager::CabinetManager(int simulationFlags, int uiId, const QStringList& arguments,
                               QWidget* parent)
    : QMainWindow(parent)
    , m_simulationFlags(simulationFlags)
{

    // A menu save that a power cut interrupted is finished or undone before anything
    // reads the menu files (an import, a cookbook save or a menu received from the other
    // controller replaces them together: the only ones a batch of /root holds), and what
    // cut saves of the other files left beside them goes before anything saves them again
    // (each cut would leave one more).
    const QString root = Sysroot::path(QStringLiteral("/root"));
    FileBatchJournal::recover(root, MenuFiles::fileNames());
    AtomicFile::removeLeftovers(root, ownFileNames());

    // A. Base and defaults (the configuration step gives every model property its value).
    set_orientationId(uiId);
    setObjectName(QStringLiteral("cabinetManager"));
    qmlRegisterUncreatableType<VirtualKeyInput>("VirtualKB", 1, 0, "Vki",
                                                QStringLiteral("enumerations only"));

    // B and C. Configuration by UI id and the options.
    applyConfiguration(arguments);

    // D. Hub timers and records.
    setUpHubTimers();

    createScreen();                      // E
    createCanAndSound();                 // F
    createProbeSupervisors(arguments);   // G
    createModbusLine();                  // H
    createServices();                    // I

    // J. Simulation: the IO board is simulated on the primary.
    if ((m_simulationFlags & 3) && m_iAmMaster) {
        m_modbusMaster->set_fakeModeOn(true);
        m_masterIoSimulator->showView();
    }

    loadSettings();                      // K
    createMenuAndDayParts();             // L
    createMasterSync();                  // M
    createZonesAndTrays();               // N
    createPanRegistryAndIoBoard();       // O
    // Before the primary's own tray rows, so that the mirror hears of a change first.
    wireMirrorForwarding();
    wirePeerMultiPackets();
    wireByRole();                        // P
    wirePeerFiles();
    publishAndLoadQml();                 // Q
    wirePeerMessages();
    createCloudLinkAndRegister();        // R
    startMachines(arguments);            // S
}

CabinetManager::~CabinetManager()
{
    // The screens go first, so that no binding runs against managers being destroyed.
    delete m_nfcSimView;
    delete m_qmlView;
}

QList<QObject*> CabinetManager::get_zonesModelList() const
{
    QList<QObject*> list;
    for (ZoneManager* zone : m_zones)
        list.append(zone);
    return list;
}

QList<QObject*> CabinetManager::get_traysModelList() const
{
    QList<QObject*> list;
    for (TrayBarSc* tray : m_trays)
        list.append(tray);
    return list;
}

bool CabinetManager::uiidIsValid() const
{
    return CabinetConfiguration::uiidIsValid(m_orientationId);
}

bool CabinetManager::isBinOnThisUI(quint8 bin) const
{
    if (m_uiRole == 2)
        return bin >= m_config.primaryUiTrayCount && bin < m_traysPerCabinet;
    return bin < m_config.primaryUiTrayCount;
}

int CabinetManager::get_numberOfTraysOnThisUI() const
{
    return (m_hasSecondaryDisplay || m_uiRole == 2) ? m_traysPerCabinet / 2 : m_traysPerCabinet;
}

TrayBarSc* CabinetManager::getTrayPtr(quint8 bin) const
{
    for (TrayBarSc* tray : m_trays) {
        if (tray->get_binNumber() == bin)
            return tray;
    }
    return nullptr;
}

ZoneManager* CabinetManager::getZonePtr(quint8 zone) const
{
    for (ZoneManager* z : m_zones) {
        if (z->get_zoneNumber() == zone)
            return z;
    }
    return nullptr;
}

int CabinetManager::get_trayState(int bin) const
{
    return (bin >= 0 && bin < maxBins) ? m_trayStates[bin] : 0;
}

void CabinetManager::updateTrayStates(int state)
{
    const QVariant bin = sender() ? sender()->property("binNumber") : QVariant();
    if (bin.isValid() && bin.toInt() >= 0 && bin.toInt() < maxBins)
        m_trayStates[bin.toInt()] = state;
}

// Bins from outside (IO board, peer, cloud, QML) arrive as bytes: anything up to 255.
bool CabinetManager::binInCabinet(int bin) const
{
    return bin >= 0 && bin < m_traysPerCabinet && bin < maxBins;
}

int CabinetManager::productPanSize(int productId) const
{
    if (!m_menuManager)
        return 1;
    return m_menuManager->getProductPanSize(m_menuManager->getProductIndex(productId)).toInt();
}

QString CabinetManager::catalogueName(int productId) const
{
    return m_menuManager ? m_menuManager->getProductName(productId).toString() : QString();
}

int CabinetManager::getProductIDfromBinNumber(quint8 bin) const
{
    int id = 0;
    if (bin < m_traysPerCabinet && bin < m_trayBarInfoList.size()) {
        const trayInfo& record = m_trayBarInfoList.at(bin);
        if (record.isGroup) {
            const QStringList members = m_menuManager
                ? m_menuManager->getProductGroupPList(record.productId).toStringList()
                : QStringList();
            // A group index past the member list (or a group without members) holds no product.
            id = members.value(record.groupIndex).toInt();
        } else {
            id = record.productId;
        }
    }
    if (!m_nfcEnabled || id != 0)
        return id;
    if (bin % 2 == 0)
        return 0;
    // A double pan over an even/odd pair: the odd bin reports the even bin's product.
    const int even = getProductIDfromBinNumber(quint8(bin - 1));
    if (even <= 0)
        return even;
    return productPanSize(even) == 2 ? even : 0;
}

int CabinetManager::getProductPanSizeFromBinNumber(quint8 bin) const
{
    return productPanSize(getProductIDfromBinNumber(bin));
}

bool CabinetManager::doTheseBinsMatch(quint8 bin1, quint8 bin2) const
{
    if (!m_nfcEnabled || (bin1 & ~1) != (bin2 & ~1))
        return false;
    return getProductPanSizeFromBinNumber(qMin(bin1, bin2)) == 2;
}

uint CabinetManager::getProductHoldTime(int productId) const
{
    if (!m_menuManager)
        return 0;
    return m_menuManager->getProductHoldTime(m_menuManager->getProductIndex(productId)).toUInt();
}

quint64 CabinetManager::getTagUidAtBin(quint8 bin) const
{
    if (!m_masterIoManager || bin >= maxBins)
        return 0;
    return m_masterIoManager->getTagUid(bin);
}

bool CabinetManager::getTrayAlertStatus(quint8 bin) const
{
    return binInCabinet(bin) && m_binAlertFlags[bin] != 0;
}

qint64 CabinetManager::get_misMatchedPanId(quint8 bin) const
{
    return binInCabinet(bin) ? m_misMatchedPanId[bin] : 0;
}

void CabinetManager::set_misMatchedPanId(quint8 bin, qint64 panId)
{
    if (!binInCabinet(bin)) {
        qWarning() << "mismatch pan id for bin" << bin << "outside the cabinet ignored";
        return;
    }
    m_misMatchedPanId[bin] = panId;
}

QString CabinetManager::get_misMatchId(quint8 bin) const
{
    return binInCabinet(bin) ? m_misMatchId[bin] : QString();
}

bool CabinetManager::nothingBeingHeld() const
{
    return !m_activelyHolding;
}

int CabinetManager::getUiTrayHeight() const
{
    int rows = m_numberOfRows;
    if (rows < 1) {
        qWarning() << "row count" << rows << "cannot lay out trays; using one row";
        rows = 1;
    }
    // Cells tuned by hand for the screens; the rest follow the rule below.
    if (!m_pressGoBannerEnable) {
        if (!m_orientationPortrait && (rows == 2 || rows == 4 || rows == 5))
            return rows == 2 ? 140 : rows == 4 ? 113 : 90;
        if (m_orientationPortrait && rows >= 2 && rows <= 4)
            return rows == 2 ? 150 : rows == 3 ? 153 : 140;
    }
    int height = m_orientationPortrait ? 700 : 480;
    if (m_pressGoBannerEnable)
        height -= 120;
    if (rows <= 2)
        height = height * 2 / 3;
    return (height - 5 * rows) / rows;
}

int CabinetManager::binRemainingTime(int bin) const
{
    if (bin < 0 || bin > 255)
        return 0;
    const TrayBarSc* tray = getTrayPtr(quint8(bin));
    return tray ? tray->get_remainingTime() : 0;
}

void CabinetManager::reStateTraysHoldTemps()
{
    for (TrayBarSc* tray : qAsConst(m_trays))
        tray->holdTempEmit();
    if (m_hasSecondaryDisplay)
        sendSingleCanMessage(
            QByteArray(1, char(CanbusManager::JEXMSGSINGLE_RESTATE_TRAYS_HOLD_TEMP)));
}

void CabinetManager::soundNfcChime()
{
    if (m_soundManager)
        emit m_soundManager->nfcChimeSig();
}

// A double pan shows its alert and its flashing on the even bin of its pair.
int CabinetManager::evenBinOfDoublePan(quint8 bin) const
{
    return getProductPanSizeFromBinNumber(bin) == 2 ? (bin & ~1) : bin;
}

void CabinetManager::showProductMismatch(quint8 bin, bool onOff, int reason)
{
    if (!binInCabinet(bin)) {
        qWarning() << "product mismatch for bin" << bin << "outside the cabinet ignored";
        return;
    }
    // Redirect before comparing: clearing through the odd bin must reach the even bin's flag.
    if (m_nfcEnabled)
        bin = quint8(evenBinOfDoublePan(bin));
    if (onOff == (m_binAlertFlags[bin] != 0))
        return;
    if (onOff) {
        const QString serial = m_configManager ? m_configManager->get_serialNumber() : QString();
        // One pass: the serial number comes from outside and may hold "%1".
        m_misMatchId[bin] = QStringLiteral("%1:%2:%3")
                                .arg(QString::number(HoldClock::currentSecsSinceEpoch()), serial,
                                     QString::number(bin));
        m_binAlertFlags[bin] = 1;
        indicateNfcTagDetected(bin, false);
    } else {
        m_binAlertFlags[bin] = 0;
    }

    const QString time = QString::number(HoldClock::currentSecsSinceEpoch());
    if (isBinOnThisUI(bin)) {
        TrayBarSc* tray = getTrayPtr(bin);
        if (!tray)
            return;
        showMismatchOnTray(tray, onOff, reason, time);
        if (m_nfcEnabled && m_iAmMaster)
            sendShowProductMismatch(bin, onOff, reason);
        return;
    }
    sendShowProductMismatch(bin, onOff, reason);
    const QString binProduct = catalogueName(getProductIDfromBinNumber(bin));
    const QString panId = QString::number(quint64(m_misMatchedPanId[bin]), 16);
    if (onOff)
        emit notifyBinMismatchAlert(time, binProduct, panId, bin, binProduct);
    else
        emit notifyBinMismatchClear(time, binProduct, panId, bin, binProduct);
}

void CabinetManager::showMismatchOnTray(TrayBarSc* tray, bool onOff, int reason,
                                        const QString& time)
{
    const int bin = tray->get_binNumber();
    const QString binProduct = catalogueName(getProductIDfromBinNumber(quint8(bin)));
    const QString product = tray->get_productName();
    const QString panId = tray->get_panIdStr();
    tray->set_warningReason(onOff ? reason : 0);
    if (onOff)
        emit notifyBinMismatchAlert(time, product, panId, bin, binProduct);
    else
        emit notifyBinMismatchClear(time, product, panId, bin, binProduct);
    emit tray->requestAlarm(3, onOff);
}

void CabinetManager::indicateNfcTagDetected(quint8 bin, bool showHide)
{
    if (!binInCabinet(bin)) {
        qWarning() << "tag indication for bin" << bin << "outside the cabinet ignored";
        return;
    }
    bin = quint8(evenBinOfDoublePan(bin));
    if (isBinOnThisUI(bin)) {
        if (TrayBarSc* tray = getTrayPtr(bin)) {
            if (showHide)
                emit tray->flashBackground();
            else
                emit tray->cancelFlashBackground();
        }
        return;
    }
    QByteArray message;
    message.append(char(showHide ? CanbusManager::JEXMSGSINGLE_INDICATE_NFC_TAG
                                 : CanbusManager::JEXMSGSINGLE_CANCEL_NFC_TAG_INDICATOR));
    message.append(char(bin));
    sendSingleCanMessage(message, 3);
}

void CabinetManager::processIobStatusChange(int board, int value)
{
    const QList<ioBoardToZone_struct>& boards = m_config.ioBoardZoneList;
    if (board < 1 || board > boards.size()) {
        qWarning() << "status of unknown IO board" << board << "ignored";
        return;
    }
    const bool loss = value == 2;
    const ioBoardToZone_struct& zones = boards.at(board - 1);
    QList<int> affected { zones.firstZone };
    if (zones.secondZone != zones.firstZone)
        affected.append(zones.secondZone);
    for (int zone : qAsConst(affected)) {
        if (zone < m_zones2handleStart + m_zones2handle) {
            ZoneManager* z = (zone >= 0 && zone <= 255) ? getZonePtr(quint8(zone)) : nullptr;
            if (z && loss)
                z->setErrorFlags(ZoneManager::ZE_IO_COMM_LOSS);
            else if (z)
                z->clearErrorFlags(ZoneManager::ZE_IO_COMM_LOSS);
        } else {
            sendZoneDisabledInfo(loss, zone, 2);
        }
    }
}

void CabinetManager::recordErrorModbusBrokenLink(bool broken)
{
    if (!m_errorController)
        return;
    if (broken)
        m_errorController->errorCodesDataProcess(1, 0, 0, 0);
    m_errorController->set_sibLinkBroken(broken);
}

void CabinetManager::sendHoldExpiredEventToDbus(quint8 bin, quint64 panId)
{
    // Only the primary speaks to the cloud; the secondary hands its bins' events over.
    if (m_uiRole == 2) {
        sendHoldExpiredEventToMaster(bin, panId);
        return;
    }
    if (!m_iAmMaster || !binInCabinet(bin))
        return;
    emit event_holdExpired(QString::number(HoldClock::currentSecsSinceEpoch()),
                           catalogueName(getProductIDfromBinNumber(bin)),
                           QString::number(panId, 16), bin);
}

void CabinetManager::sendHoldStoppedEventToDbus(quint8 bin, quint64 panId, QString method,
                                                int remaining)
{
    if (!binInCabinet(bin))
        return;
    // Only the primary speaks to the cloud; the other controller hands the event over.
    if (!m_iAmMaster) {
        sendHoldStoppedEventToMaster(bin, panId, method, remaining);
        return;
    }
    emit event_holdStopped(QString::number(HoldClock::currentSecsSinceEpoch()),
                           catalogueName(getProductIDfromBinNumber(bin)),
                           QString::number(panId, 16), bin, method, remaining);
}

void CabinetManager::sendShowProductMismatch(quint8 bin, bool show, int reason)
{
    QByteArray message;
    message.append(char(CanbusManager::JEXMSGSINGLE_NFC_SHOW_PRODUCT_MISMATCH));
    message.append(char(bin));
    message.append(char(show ? 1 : 0));
    message.append(char(quint8(reason)));
    sendSingleCanMessage(message);
}

void CabinetManager::sendZoneDisabledInfo(bool flag, int zone, int type)
{
    QByteArray message;
    message.append(char(CanbusManager::JEXMSGSINGLE_ZONE_GEN_STATUS));
    message.append(char(flag ? 1 : 0));
    message.append(char(quint8(zone)));
    message.append(char(quint8(type)));
    sendSingleCanMessage(message);
}

// frameId 0: the sender id of this controller (1 on the primary, 2 elsewhere).
void CabinetManager::sendSingleCanMessage(const QByteArray& data, int frameId)
{
    enqueueCanRequest(false, 0, data, 0, {}, frameId);
}

void CabinetManager::sendStampedCanMessage(const QByteArray& data, int stampAt,
                                           const std::function<QByteArray()>& stamp,
                                           int frameId)
{
    enqueueCanRequest(false, 0, data, stampAt, stamp, frameId);
}

void CabinetManager::sendMultiCanMessage(int multiId, const QByteArray& data, int stampAt,
                                         const std::function<QByteArray()>& stamp)
{
    enqueueCanRequest(true, multiId, data, stampAt, stamp, 0);
}

void CabinetManager::enqueueCanRequest(bool multi, int multiId, const QByteArray& data,
                                       int stampAt, const std::function<QByteArray()>& stamp,
                                       int frameId)
{
    if (!m_canbusManager)
        return;
    auto* request = new CanSendRequest;
    request->set_frameId(frameId ? frameId : (m_iAmMaster ? 1 : 2));
    request->set_multi(multi);
    if (multi)
        request->set_multiId(multiId);
    request->set_data(data);
    if (stamp)
        request->set_stamp(stampAt, stamp);
    m_canbusManager->enqueueSendRequest(request);
}

// Every press restarts the inactivity timer. A touch reaches the window as a touch event
// first, and a mouse press follows only when nothing under the finger takes the touch:
// so the touch counts by itself, and a crew working by touch is never sent back to the grid.
bool CabinetManager::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress
        || type == QEvent::TouchBegin) {
        m_userInteractionTimer.stop();
        m_userInteractionTimer.start();
    }
    return QMainWindow::eventFilter(watched, event);
}

void CabinetManager::setUserInteractionTimeoutMs(int ms)
{
    m_userInteractionTimer.setInterval(ms);
}

void CabinetManager::userInteractionTimerTO()
{
    if (m_eolTesting && m_eolTesting->getEolTestStarted())
        return;
    emit noUserInteraction();
}

// Holding records come with their own work; until then the timer that reaches them does
// nothing.
void CabinetManager::canRestoreActions() {}

// Holding records and bin timers.
