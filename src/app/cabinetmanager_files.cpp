// The menu and settings files travel between the two controllers of a cabinet as
// multi-packet messages of kinds 11 to 14: 64 bytes of path, then the file's bytes. The
// receiver takes the files of one transfer as one change, at the reload request after them,
// and only when every file the request names came whole: a menu is taken whole or not at
// all. A batch the link lost shows at the roll calls after it, where the primary tells the
// digest of its menu. A menu saved or imported on a secondary or mirror goes to the primary
// again until the primary holds it or has a newer one.
#include "cabinetmanager.h"

#include "atomicfile.h"
#include "canbusmanager.h"
#include "filebatch.h"
#include "mastersync.h"
#include "menufiles.h"
#include "sysroot.h"

#include <QDebug>
#include <QFile>
#include <QTime>

namespace {

constexpr int kPathBytes = 64;

// config.txt holds the Wi-Fi pass phrase, so it is the owner's alone.
QFileDevice::Permissions permissionsOfKind(int kind)
{
    if (kind == CanbusManager::JEX_MULT_FILE_TRASFER_CONFIG)
        return QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
           | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup;
}

struct PeerFile
{
    QString path;
    QByteArray content;
};

// Accepts the payload only when it names exactly the file of its kind, so a peer can
// never make us write anywhere else.
bool splitPeerFile(int kind, const QByteArray& payload, PeerFile* file)
{
    const QString expected = MenuFiles::pathOf(kind);
    if (expected.isEmpty()) {
        qWarning() << "Peer file of kind" << kind << "refused: no file travels under that kind";
        return false;
    }
    if (payload.size() < kPathBytes) {
        qWarning() << "Peer file of kind" << kind << "refused: only" << payload.size()
                   << "bytes, not even its path";
        return false;
    }
    const QByteArray head = payload.left(kPathBytes);
    const int end = head.indexOf('\0');
    const QString path = QString::fromUtf8(end < 0 ? head : head.left(end));
    if (path != expected) {
        qWarning() << "Peer file of kind" << kind << "refused: path" << path << "instead of"
                   << expected;
        return false;
    }
    file->path = expected;
    file->content = payload.mid(kPathBytes);
    return true;
}

// The file in place already holds these bytes (a resync sends every menu file again).
bool sameAsInPlace(const QString& realPath, const QByteArray& content)
{
    QFile file(realPath);
    if (file.size() != content.size() || !file.open(QIODevice::ReadOnly))
        return false;
    return file.read(content.size() + 1) == content;
}

} // namespace

void CabinetManager::wirePeerFiles()
{
    connect(m_canbusManager, &CanbusManager::receivedFileMpm, this,
            &CabinetManager::processFileMpm, Qt::DirectConnection);
    connect(m_canbusManager, &CanbusManager::receivedFileFailedMpm, this,
            &CabinetManager::processFailedFileMpm, Qt::DirectConnection);
    connect(m_canbusManager, &CanbusManager::receivedFileLostMpm, this,
            &CabinetManager::processLostFileMpm, Qt::DirectConnection);
    connect(m_canbusManager, &CanbusManager::sendQDepthChanged, this, [this](int depth) {
        if (depth == 0)
            m_ownMenuBatchQueued = false;
    });
}

// A file for the other controller: its path, zero-padded to 64 bytes, then its bytes.
void CabinetManager::sendFileViaCanbus(QString filePath, int fileTxfrId)
{
    QByteArray payload = filePath.toUtf8();
    if (payload.size() > kPathBytes) {
        qWarning() << "sendFileViaCanbus()... path" << filePath << "longer than" << kPathBytes
                   << "bytes";
        return;
    }
    QFile file(Sysroot::path(filePath));
    if (!file.exists()) {
        qDebug() << "sendFileViaCanbus()... file " << filePath << " not found!";
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "sendFileViaCanbus()... Unable to open " << filePath << " for reading";
        return;
    }
    const QByteArray content = file.readAll();
    payload.append(QByteArray(kPathBytes - payload.size(), '\0'));
    payload.append(content);
    sendMultiCanMessage(fileTxfrId, payload);
    m_sentMenuFiles.add(fileTxfrId, content);
    qDebug().noquote() << QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"))
                       << "- cabinetManager... sending file:" << filePath;
}

void CabinetManager::sendFileViaCanbus(int fileTxfrId)
{
    const QString path = MenuFiles::pathOf(fileTxfrId);
    if (!path.isEmpty())
        sendFileViaCanbus(path, fileTxfrId);
}

// A peer that was off while an import's files went out would keep its old menu until the
// next import: so the primary sends them at every synchronisation that found the peer, in
// an import's order and followed by the same reload request.
void CabinetManager::sendMenuFilesToPeer()
{
    if (!m_iAmMaster || !m_masterSync || !m_masterSync->get_slaveUIfound())
        return;
    sendMenuBatch(MenuFiles::importOrder());
}

void CabinetManager::sendMenuBatch(const QList<int>& kinds)
{
    for (int kind : kinds)
        sendFileViaCanbus(kind);
    sendReloadRequest();
}

// The reload request ends a batch: the screens' cookbook and an import call it after their
// files. On a secondary or mirror the batch is the crew's save, handed over to the primary.
void CabinetManager::sendZqUpdate()
{
    const MenuBatchMark sent = m_sentMenuFiles;
    sendReloadRequest();
    if (m_iAmMaster)
        return;
    m_menuHeld.take(sent, false);
    handOwnMenuOver();
}

// The request names the files sent since the last one, so that the receiver can tell a
// batch that came whole from one that lost a file.
void CabinetManager::sendReloadRequest()
{
    sendSingleCanMessage(m_sentMenuFiles.reloadMessage());
    if (!m_iAmMaster)
        m_ownMenuBatchQueued = true;
    m_sentMenuFiles = MenuBatchMark();
}

// Each file is staged beside its target as it arrives, and none replaces its target
// before the sender's reload request says the batch is complete: a transfer cut part-way
// leaves the menu as it was (a start removes what it staged).
void CabinetManager::processFileMpm(int mpmid)
{
    PeerFile file;
    if (!m_canbusManager || !splitPeerFile(mpmid, m_canbusManager->getMpm(mpmid), &file))
        return;
    m_rollCallsAfterMenuFiles = 0;
    const QString realPath = Sysroot::path(file.path);
    if (sameAsInPlace(realPath, file.content)
        && !(m_receivedFiles && m_receivedFiles->isStaged(realPath))) {
        // Nothing to store and no copy to keep; only its rights are made what they should be.
        qDebug() << file.path << "received unchanged; kept as it is";
        if (!QFile::setPermissions(realPath, permissionsOfKind(mpmid)))
            qWarning() << "Unable to set the rights of" << file.path;
        m_arrivedMenuFiles.add(mpmid, file.content);
        return;
    }
    if (!m_receivedFiles)
        m_receivedFiles.reset(new FileBatch);
    qDebug() << file.path << " opened!!! Writing " << file.content.size() << " bytes.";
    if (m_receivedFiles->stage(realPath, file.content, FileBatch::KeepNumbered,
                               permissionsOfKind(mpmid))) {
        m_arrivedMenuFiles.add(mpmid, file.content);
        return;
    }
    qWarning() << "Unable to Open File !!!" << file.path;
    m_arrivedMenuFiles.remove(mpmid);
    m_peerFileNotStored = true;
}

bool CabinetManager::placeReceivedFiles(const QByteArray& reload)
{
    const MenuBatchMark::Named sent = MenuBatchMark::read(reload);
    const bool whole = receivedBatchWhole(sent);
    const bool notStored = m_peerFileNotStored;
    const MenuBatchMark taken = m_arrivedMenuFiles;
    const quint8 arrived = taken.kinds();
    const std::unique_ptr<FileBatch> batch = std::move(m_receivedFiles);
    forgetReceivedBatch();
    if (!whole) {
        qWarning() << "Menu files from the other controller not all"
                   << (notStored ? "stored" : "there") << "(sent:"
                   << (sent.named ? MenuBatchMark::kindsOf(sent.kinds) : QList<int>())
                   << "came whole:" << MenuBatchMark::kindsOf(arrived)
                   << "); none is taken, the menu stays as it was";
        refuseReceivedBatch(notStored ? PeerStateCheck::Refusal::NotStored
                                      : PeerStateCheck::Refusal::FilesMissing);
        return false;
    }
    if (!takesReceivedBatch(taken))
        return false;
    if (batch && !batch->commit()) {
        qWarning() << "The files received from the other controller could not take their "
                      "places; the previous ones stay in use";
        refuseReceivedBatch(PeerStateCheck::Refusal::NotStored);
        return false;
    }
    m_menuHeld.take(taken, m_peerStateCheck->wholeMenuFollows());
    m_peerStateCheck->menuBatchTaken();
    return true;
}

// A named batch is whole when exactly the files it names came, each with the bytes sent:
// a file lost part-way or whole is missing, and one left from a batch whose reload request
// was lost is one too many (its bytes may not be the last sent either).
// A reload request without a name (an older sender's) leaves the batch unknown: what came
// whole is taken unless a file was lost since the last request. A file lost whole, START
// and all, cannot be seen then; a named batch sees it.
bool CabinetManager::receivedBatchWhole(const MenuBatchMark::Named& sent) const
{
    if (!sent.named)
        return !m_peerFileLost;
    return m_arrivedMenuFiles.holdsExactly(sent);
}

// What was staged goes with the batch; the next batch starts from nothing.
void CabinetManager::forgetReceivedBatch()
{
    m_receivedFiles.reset();
    m_arrivedMenuFiles = MenuBatchMark();
    m_peerFileLost = false;
    m_peerFileNotStored = false;
    m_rollCallsAfterMenuFiles = 0;
}

quint32 CabinetManager::menuDigestToTell()
{
    return m_iAmMaster ? menuHere() : MenuDigest::none;
}

quint32 CabinetManager::menuHere()
{
    for (int kind : MenuFiles::menuKinds())
        m_menuInPlace.readFile(kind, Sysroot::path(MenuFiles::pathOf(kind)));
    return m_menuInPlace.value();
}

void CabinetManager::compareMenuWithPrimary(quint32 primarys)
{
    if (m_iAmMaster)
        return;
    countRollCallForMenuBatch();
    m_peerStateCheck->menuDigestsCompared(primarys, m_menuHeld.value(), menuBatchUnderway());
    notePrimarysMenu(primarys);
}

// The primary queues a batch's files and its reload request together, and a roll call
// sent after them comes after them on the link. So files that came without their request
// are on their way at the first roll call after them (it may have been sent while the
// batch was being queued); at the second the request was lost, and the batch with it.
void CabinetManager::countRollCallForMenuBatch()
{
    if (!receivedFilesWait() || ++m_rollCallsAfterMenuFiles < 2)
        return;
    qWarning() << "Menu files came from the other controller without the reload request that "
                  "ends their batch; none is taken";
    forgetReceivedBatch();
}

bool CabinetManager::menuBatchUnderway() const
{
    return m_ownMenuBatchQueued || receivedFilesWait();
}

// Files of the other controller came (or were lost) since its last reload request.
bool CabinetManager::receivedFilesWait() const
{
    return m_receivedFiles || m_arrivedMenuFiles.kinds() || m_peerFileLost
        || m_peerFileNotStored;
}

// Every batch of the primary is a whole menu: the files it has, all of them.
bool CabinetManager::takesReceivedBatch(const MenuBatchMark& batch)
{
    if (m_iAmMaster)
        return true;
    MenuDigest digest;
    digest.take(batch, true);
    return m_peerStateCheck->takesPrimarysBatch(digest.value());
}

// The state check decides when a secondary or mirror asks for the files again (the
// primary sends every menu file at each synchronisation) and when the crew is told. The
// primary keeps its menu; a batch of its peer (a save there) whose files the link lost it
// says lacks, so that the peer, which sends it again, knows the link lost it.
void CabinetManager::refuseReceivedBatch(PeerStateCheck::Refusal why)
{
    m_peerStateCheck->menuBatchRefused(why);
    if (m_iAmMaster && why == PeerStateCheck::Refusal::FilesMissing)
        askPeerForWhatLacks(PeerStateCheck::LacksMenu);
}

void CabinetManager::sayPeerMenuRefused(PeerStateCheck::Refusal why)
{
    qWarning() << "Menu batches of the other controller keep being refused ("
               << (why == PeerStateCheck::Refusal::NotStored ? "not stored" : "files missing")
               << "): said on the screen";
    const QString cause = why == PeerStateCheck::Refusal::NotStored
        ? tr("Its files could not be stored here.")
        : tr("Its files did not all arrive.");
    emit peerMenuRefused(tr("Menu of the other UI not taken:<br>%1<br>The menu in use is kept.")
                             .arg(cause));
}

// The bytes of a failed transfer are kept beside the file for inspection; the file
// itself stays in use.
void CabinetManager::processFailedFileMpm(int mpmid)
{
    PeerFile file;
    if (!m_canbusManager || !splitPeerFile(mpmid, m_canbusManager->getMpm(mpmid), &file))
        return;
    const QString invalid = file.path + QStringLiteral("_invalid");
    qDebug() << invalid << " opened!!! Writing " << file.content.size() << " bytes.";
    if (!AtomicFile::write(Sysroot::path(invalid), file.content, permissionsOfKind(mpmid)))
        qWarning() << "Unable to Open File !!!" << invalid;
}

// Failed part-way or cut: missing from its batch, whatever came of it before.
void CabinetManager::processLostFileMpm(int mpmid)
{
    if (!MenuBatchMark::bitOf(mpmid))
        return;
    qDebug() << "Menu file of kind" << mpmid << "lost on the link";
    m_arrivedMenuFiles.remove(mpmid);
    m_peerFileLost = true;
    m_rollCallsAfterMenuFiles = 0;
}
