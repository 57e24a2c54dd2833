#include "brisoltproxy.h"

#include "configurationmanager.h"
#include "daypartmanager.h"
#include "filebatch.h"
#include "menumanager.h"
#include "sysroot.h"
#include "z5machinebuilder.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

qint64 epochSeconds()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000;
}

bool allDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

BrisoltProxy::BrisoltProxy(QObject* parent)
    : Z5StateMachine(parent)
{
    m_zqImportDir = usbDir();
    // The records travel through signals; queued receivers and spies need their names.
    qRegisterMetaType<Configuration_t>("Configuration_t");
    qRegisterMetaType<DayPart_t>("DayPart_t");
    qRegisterMetaType<QList<Product_t>>("QList<Product_t>");

    Z5MachineBuilder m(this);
    auto findZqFile = m.state("findZqFile");
    auto doTheImport = m.state("doTheImport");
    auto doneState = m.state("doneState");
    auto nothingToDo = m.state("nothingToDo");
    m.initial(findZqFile);
    m.transition("t_1", findZqFile, doTheImport)
        .on(this, &BrisoltProxy::doZqAutoImport, "this::doZqAutoImport()");
    m.transition("t_2", findZqFile, nothingToDo)
        .on(this, &BrisoltProxy::noZqAutoImport, "this::noZqAutoImport()");
    m.transition("t_3", doTheImport, doneState)
        .on(this, &BrisoltProxy::doneImporting, "this::doneImporting()");
}

void BrisoltProxy::set_importSource(int sourceType)
{
    set_zqImportDir(sourceType == 0 ? usbDir() : preloadedDir());
}

// Plain files only, no links, sorted by name regardless of letter case.
QStringList BrisoltProxy::listPlainFiles(const QString& boardDir)
{
    return QDir(Sysroot::path(boardDir))
        .entryList(QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                   QDir::Name | QDir::IgnoreCase);
}

// Listing shows ".jex" in any letter case; only a lower-case ".jex" is picked.
QString BrisoltProxy::firstLowerCaseJex(const QStringList& names)
{
    for (const QString& name : names) {
        if (name.endsWith(QLatin1String(".jex"), Qt::CaseSensitive))
            return name;
    }
    return QString();
}

void BrisoltProxy::getZqImportDirList()
{
    QStringList menus;
    for (const QString& name : listPlainFiles(m_zqImportDir)) {
        if (name.endsWith(QLatin1String(".jex"), Qt::CaseInsensitive))
            menus << name;
    }
    set_dirContent(menus);
    qDebug() << "files in : " << m_zqImportDir << " are ...\n  " << menus;
    const QString found = firstLowerCaseJex(menus);
    if (!found.isEmpty()) {
        qDebug() << "Found update file: " << found;
        set_zqImportFound(true);
        set_zqImportFilename(found);
    } else {
        qDebug() << "No update file found: ";
        set_zqImportFound(false);
        set_zqImportFilename(QString());
    }
    set_numOfFiles(menus.size());
}

// ---- one import ----

// The catalogue is a sibling under the hub; the cloud hears every result through it.
MenuManager* BrisoltProxy::menuManager() const
{
    return parent() ? parent()->findChild<MenuManager*>(QStringLiteral("menuManager"),
                                                         Qt::FindDirectChildrenOnly)
                    : nullptr;
}

void BrisoltProxy::reportResult(bool result)
{
    MenuManager* menu = menuManager();
    if (!menu) {
        qWarning() << "No catalogue to report the menu import result to";
        return;
    }
    emit menu->notifyMenuUpdated(QString::number(epochSeconds()), m_autoImport ? 2 : 0, result);
}

void BrisoltProxy::failImport()
{
    emit briSoltDataImportFailed();
    reportResult(false);
}

bool BrisoltProxy::readMenuFile(const QString& path, QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    if (info.size() > MenuDataFile::kMaxFileSize) {
        qWarning() << "Menu data file too large:" << info.size() << "bytes";
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Unable to open" << path << ":" << file.errorString();
        return false;
    }
    // Bounded even if the file grows while we read it.
    bytes = file.read(MenuDataFile::kMaxFileSize + 1);
    return bytes.size() <= MenuDataFile::kMaxFileSize;
}

// Emits the failed checks in the file's order; true when everything matched.
bool BrisoltProxy::reportChecks(const MenuDataFile::Outcome& out)
{
    if (!out.configurationCrcOk) {
        qWarning() << QStringLiteral("Brisolt import config crc fail: computedCrc = %1; "
                                     "configData.crc = %2")
                          .arg(out.configurationCrc.computed)
                          .arg(out.configurationCrc.stored);
        emit badConfigurationCrc();
    }
    if (out.badProduct >= 0) {
        qWarning() << QStringLiteral("Brisolt import product crc fail: computedCrc = %1; "
                                     "product[i].crc = %2")
                          .arg(out.productCrc.computed)
                          .arg(out.productCrc.stored);
        emit badProductCrc();
    }
    if (out.badDayPart >= 0) {
        qWarning() << QStringLiteral("Brisolt import daypart crc fail: computedCrc = %1; "
                                     "daypart[%2].crc = %3")
                          .arg(out.dayPartCrc.computed)
                          .arg(out.badDayPart)
                          .arg(out.dayPartCrc.stored);
        emit badDaypartCrc();
    }
    return out.verdict == MenuDataFile::Good;
}

void BrisoltProxy::setHandOver(ConfigurationManager* settings, MenuManager* menu,
                               DayPartManager* dayParts)
{
    m_settings = settings;
    m_menu = menu;
    m_dayParts = dayParts;
}

// Every file the import replaces, written beside its target; none takes its place yet.
bool BrisoltProxy::stageHandOver(const MenuDataFile::Outcome& out, FileBatch& files)
{
    if (m_settings && !m_settings->stageBrisoltConfigData(out.configuration, files))
        return false;
    if (m_menu && !m_menu->stageBrisoltProductsList(out.products, files))
        return false;
    for (int idx : { 0, 1 }) {
        if (m_dayParts && !m_dayParts->stageBrisoltDayPart(out.dayParts.at(idx), idx, files))
            return false;
    }
    return true;
}

// All files first: a menu is taken whole or not at all, so the settings, the catalogue
// and the day parts never disagree, and nothing is sent on or announced before it is
// stored.
void BrisoltProxy::handOver(const MenuDataFile::Outcome& out)
{
    FileBatch files;
    if (!stageHandOver(out, files) || !files.commit()) {
        qWarning() << "Menu files could not be written; the menu stays as it was";
        m_couldNotStore = true;
        failImport();
        return;
    }
    emit newConfigData(out.configuration);
    if (m_settings)
        m_settings->applyBrisoltConfigData(out.configuration);
    emit newProductsDataList(out.products);
    if (m_menu)
        m_menu->applyBrisoltProductsList();
    for (int idx : { 0, 1 }) {
        emit newDayPartData(out.dayParts.at(idx), idx);
        if (m_dayParts)
            m_dayParts->applyBrisoltDayPart(out.dayParts.at(idx), idx);
    }
    qDebug() << "Bri solt file imported";
    emit briSoltDataImported();
    emit importedMenu(m_zqImportFilename + QLatin1Char('|') + QString::number(epochSeconds()));
    reportResult(true);
}

void BrisoltProxy::importBrisoltFile(QString filePath)
{
    // The name is relative to the chosen folder; it never leads out of it.
    if (filePath.contains(QLatin1Char('/'))) {
        qWarning() << "Menu data file name refused:" << filePath;
        failImport();
        return;
    }
    const QString path = Sysroot::path(m_zqImportDir + filePath);
    qDebug() << ": trying zq import: " << path;
    QByteArray bytes;
    if (!readMenuFile(path, bytes)) {
        failImport();
        return;
    }
    const MenuDataFile::Outcome out = MenuDataFile::check(bytes);
    switch (out.verdict) {
    case MenuDataFile::NoHeader:
        qWarning() << "Menu data file shorter than its header:" << bytes.size() << "bytes";
        failImport();
        return;
    case MenuDataFile::BadHeaderCrc:
        emit badHeaderCrc();
        failImport();
        return;
    case MenuDataFile::BadVersion:
        qWarning() << QStringLiteral("Brisolt file version %1 not supported!").arg(out.version);
        emit invalidFileVersion();
        return;
    case MenuDataFile::SectionOutside:
        qWarning() << "Menu data file sections reach past its end (" << bytes.size() << "bytes)";
        failImport();
        return;
    case MenuDataFile::BadRecordCrc:
    case MenuDataFile::Good:
        break;
    }
    if (!reportChecks(out)) {
        failImport();
        return;
    }
    handOver(out);
}

void BrisoltProxy::exportBrisoltFile(QString)
{
}

void BrisoltProxy::sortFileModel(QString)
{
}

// ---- the automatic import at start-up ----

void BrisoltProxy::findZqFile_onEntry()
{
    if (!QFileInfo(Sysroot::path(autoImportDir())).isDir()) {
        emit noZqAutoImport();
        return;
    }
    QStringList candidates;
    QString stampDigits;
    bool stampFound = false;
    for (const QString& name : listPlainFiles(autoImportDir())) {
        if (name.endsWith(QLatin1String(".jex"), Qt::CaseInsensitive))
            candidates << name;
        if (stampFound || !name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
            continue;
        const QString rest = QString(name).remove(QStringLiteral(".txt"));
        if (allDigits(rest)) {
            stampFound = true;
            stampDigits = rest;
            set_updateMenuTimeStamp(name);
        }
    }
    const qint64 now = (QDateTime::currentMSecsSinceEpoch() + 500) / 1000;
    bool ok = false;
    int stamp = stampDigits.toInt(&ok, 10);
    if (!ok)
        stamp = 0;
    if (stamp >= now) {
        emit noZqAutoImport();
        return;
    }
    const QString file = firstLowerCaseJex(candidates);
    if (file.isEmpty()) {
        set_zqImportFound(false);
        emit noZqAutoImport();
        return;
    }
    set_zqImportFilename(file);
    set_zqImportFound(true);
    m_chosenDir = m_zqImportDir;
    set_zqImportDir(autoImportDir());
    emit doZqAutoImport();
}

void BrisoltProxy::findZqFile_onExit()
{
}

void BrisoltProxy::doTheImport_onEntry()
{
    m_autoImport = true;
    m_couldNotStore = false;
    importBrisoltFile(m_zqImportFilename);
    emit doneImporting();
}

void BrisoltProxy::doTheImport_onExit()
{
    m_autoImport = false;
}

// The hand-over files go after success and after a refused file, so a bad file is not
// retried at every start. A good file that this controller could not store (a full or
// failing /root) stays, to be tried again at the next start: it is the menu the cloud
// delivered.
void BrisoltProxy::doneState_onEntry()
{
    const QStringList handOver =
        m_couldNotStore ? QStringList() : QStringList{ m_zqImportFilename, m_updateMenuTimeStamp };
    if (m_couldNotStore)
        qWarning() << "Menu data file" << m_zqImportFilename << "kept for the next start";
    for (const QString& name : handOver) {
        const QString path = Sysroot::path(m_zqImportDir + name);
        if (!name.isEmpty() && QFileInfo(path).isFile() && !QFile::remove(path))
            qWarning() << "Unable to remove" << path;
    }
    set_zqImportFilename(QString());
    set_zqImportFound(false);
    set_updateMenuTimeStamp(QString());
    // Back to the import page's folder, which the page still shows.
    m_zqImportDir = m_chosenDir;
}

void BrisoltProxy::doneState_onExit()
{
}

// The folder is left as the import page set it: the page shows it and is not told of changes.
void BrisoltProxy::nothingToDo_onEntry()
{
    set_zqImportFilename(QString());
    set_zqImportFound(false);
}

void BrisoltProxy::nothingToDo_onExit()
{
}
