// Files handed over to and from the agent: updates and the cabinet's identity.
#include "jexkivo.h"

#include "configurationmanager.h"
#include "handoverfiles.h"
#include "sysroot.h"
#include "textlimit.h"

#include <QDebug>
#include <QDir>
#include <QFile>

enum class JexKivo::IdentityFile { Absent, Unreadable, NoValue, Value };

namespace {

// One identity number handed over through a file and applied at the next start.
struct IdentityUpdate {
    const char* boardPath;
    const char* key;
    void (ConfigurationManager::*set)(QString);
    QString (ConfigurationManager::*get)() const;
};

// The model number first, then the serial number.
const IdentityUpdate kIdentityUpdates[] = {
    { HandOverFiles::kNewModelInfo, "modelNumber", &ConfigurationManager::set_modelNumber,
      &ConfigurationManager::get_modelNumber },
    { HandOverFiles::kNewSerialInfo, "serialNumber", &ConfigurationManager::set_serialNumber,
      &ConfigurationManager::get_serialNumber },
};

// The updaters look the announced file up in their folder: its name must stay a name.
bool isPlainFileName(const QString& name)
{
    return !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
           && name != QLatin1String("..") && !TextLimit::hasControlCharacters(name);
}

bool isUsableIdentity(const QString& value)
{
    return !value.isEmpty() && !TextLimit::hasControlCharacters(value);
}

} // namespace

void JexKivo::removeBoardFile(const char* boardPath)
{
    QFile::remove(Sysroot::path(QLatin1String(boardPath)));
}

// The value of the key's last line, empty when there is none.
QString JexKivo::handOverValue(const QList<QPair<QString, QString>>& lines, const QString& key)
{
    QString value;
    for (const auto& line : lines) {
        if (line.first == key)
            value = line.second;
    }
    return value;
}

// ---- announced updates (flat layout; the dispatcher sees to that) ----

void JexKivo::handle_event_firmwareUpdateInfo(QJsonObject kivoObject)
{
    writeUpdateInfo(kivoObject, HandOverFiles::kFirmwareUpdatesFolder,
                    HandOverFiles::kFirmwareUpdateInfo, "updates/firmware directory is missing!");
}

void JexKivo::handle_event_menuUpdateInfo(QJsonObject kivoObject)
{
    writeUpdateInfo(kivoObject, HandOverFiles::kMenuUpdatesFolder,
                    HandOverFiles::kMenuUpdateInfo, "updates/menu directory is missing!");
}

// What the announcement says, kept for the report, while the agent keeps the update's
// folder. "noEarlierThan" is only carried into the report's event id.
void JexKivo::writeUpdateInfo(const QJsonObject& announcement, const char* folder,
                              const char* boardPath, const char* missingFolderLine)
{
    const QString fileName = announcement.value(QStringLiteral("fileName")).toString();
    const QList<QPair<QString, QString>> lines{
        { QStringLiteral("fileName"), fileName },
        { QStringLiteral("fileVersion"), announcement.value(QStringLiteral("version")).toString() },
        { QStringLiteral("attemptedAt"),
          announcement.value(QStringLiteral("noEarlierThan")).toString() },
        { QStringLiteral("checksumExpected"),
          announcement.value(QStringLiteral("checksum")).toString() },
    };
    if (!QDir(Sysroot::path(QLatin1String(folder))).exists()) {
        qWarning() << missingFolderLine;
        return;
    }
    if (!isPlainFileName(fileName)) {
        qWarning() << "Update announcement refused: its file name is not a plain name;"
                   << boardPath << "not written";
        return;
    }
    writeHandOverFile(QLatin1String(boardPath), lines);
}

// Reported when the agent is connected again: whatever happened, both menu files go and
// the announced version becomes the imported menu's record.
void JexKivo::checkMenuUpdateDone()
{
    QList<QPair<QString, QString>> info;
    if (!readHandOverFile(QLatin1String(HandOverFiles::kMenuUpdateInfo), &info))
        return;
    QString status = QStringLiteral("update failed");
    QString statusDetail = QStringLiteral("Menu update did not start");
    QList<QPair<QString, QString>> outcome;
    if (QFile::exists(Sysroot::path(QLatin1String(HandOverFiles::kMenuUpdateStatus)))
        && readHandOverFile(QLatin1String(HandOverFiles::kMenuUpdateStatus), &outcome)) {
        status = handOverValue(outcome, QStringLiteral("status"));
        statusDetail = handOverValue(outcome, QStringLiteral("statusDetail"));
    }
    removeBoardFile(HandOverFiles::kMenuUpdateInfo);
    removeBoardFile(HandOverFiles::kMenuUpdateStatus);
    Sysroot::syncDetached();

    if (m_config) {
        m_config->set_importedMenu(handOverValue(info, QStringLiteral("fileVersion")));
        m_config->saveConfigFile();
    }
    sendUpdateStatus(QStringLiteral("menu"), info, status, statusDetail);
}

// ---- the cabinet's identity ----

// Written on the cloud's command, applied at the next start. A value that could not be
// read back whole (empty, holding "=" or a control character) is not handed over.
void JexKivo::writeTempModelNumber(QString modelNumberValue)
{
    writeIdentityFile(HandOverFiles::kNewModelInfo, QStringLiteral("modelNumber"),
                      modelNumberValue);
}

void JexKivo::writeTempSerialNumber(QString serialNumberValue)
{
    writeIdentityFile(HandOverFiles::kNewSerialInfo, QStringLiteral("serialNumber"),
                      serialNumberValue);
}

void JexKivo::writeIdentityFile(const char* boardPath, const QString& key, const QString& value)
{
    if (!isUsableIdentity(value) || value.contains(QLatin1Char('='))) {
        qWarning() << "Identity hand-over refused:" << key << "is empty or not plain text;"
                   << boardPath << "not written";
        return;
    }
    writeHandOverFile(QLatin1String(boardPath), { { key, value } });
}

// At start, on every controller. An identity file that cannot be read ends the check and
// stays, with the agent's credentials, for the next start. The credentials go only when a
// number was handed over: a file without one changes nothing.
void JexKivo::checkModelSerialUpdates()
{
    if (!m_config)
        return;
    bool applied = false;
    bool handedOver = false;
    bool unreadable = false;
    for (const IdentityUpdate& update : kIdentityUpdates) {
        QString value;
        const IdentityFile file = takeIdentityFile(update.boardPath,
                                                   QLatin1String(update.key), &value);
        unreadable = file == IdentityFile::Unreadable;
        if (unreadable)
            break;
        if (file != IdentityFile::Value)
            continue;
        (m_config->*update.set)(value);
        applied = true;
        if ((m_config->*update.get)() == value)
            handedOver = true;
        else
            qWarning() << "Identity hand-over not taken by the settings:" << update.key;
    }
    if (applied)
        m_config->saveCabinetSerialModelNumbers();
    if (handedOver && !unreadable)
        removeBoardFile(HandOverFiles::kCredentials);
}

// Reads and deletes one identity file; an unreadable one is left alone.
JexKivo::IdentityFile JexKivo::takeIdentityFile(const char* boardPath, const QString& key,
                                                QString* value)
{
    if (!QFile::exists(Sysroot::path(QLatin1String(boardPath))))
        return IdentityFile::Absent;
    QList<QPair<QString, QString>> lines;
    if (!readHandOverFile(QLatin1String(boardPath), &lines))
        return IdentityFile::Unreadable;
    removeBoardFile(boardPath);
    *value = handOverValue(lines, key);
    if (!isUsableIdentity(*value)) {
        qWarning() << "Identity hand-over file without a usable value, deleted:" << boardPath;
        return IdentityFile::NoValue;
    }
    return IdentityFile::Value;
}
