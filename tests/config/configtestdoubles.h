#ifndef CONFIGTESTDOUBLES_H
#define CONFIGTESTDOUBLES_H

#include "configurationmanager.h"
#include "qmodbuspollinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QTemporaryDir>

// Stands in for the hub: the store reads these properties and listens to the signal.
class FakeHub : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasMirrorDisplay MEMBER hasMirrorDisplay)
    Q_PROPERTY(bool hasSecondaryDisplay MEMBER hasSecondaryDisplay)
    Q_PROPERTY(int cabinetConfiguration MEMBER cabinetConfiguration)

public:
    bool hasMirrorDisplay = false;
    bool hasSecondaryDisplay = false;
    int cabinetConfiguration = 6;

signals:
    void masterUiWasFound();
};

// A store whose IO-board requests are recorded instead of sent; the test answers them
// through the poll infos' signals.
class RecordingStore : public ConfigurationManager
{
public:
    struct Request {
        bool write;
        quint16 start;
        quint8 quantity;
        quint8 retryCount;
        QModbusPollInfo* info;
        bool overrideFakeMode;
        QList<quint16> values;
    };

    using ConfigurationManager::ConfigurationManager;

    QList<Request> requests;

protected:
    void requestIoBoardRegisters(bool write, quint16 start, quint8 quantity, quint8 retryCount,
                                 QModbusPollInfo* info, bool overrideFakeMode) override
    {
        requests.append({ write, start, quantity, retryCount, info, overrideFakeMode,
                          info->values });
    }
};

// A private board tree: JEX_SYSROOT, /root and a /bin/sync that does nothing.
inline bool makeBoardTree(const QTemporaryDir& dir)
{
    const QString root = dir.path();
    if (!QDir().mkpath(root + "/root") || !QDir().mkpath(root + "/bin"))
        return false;
    QFile::link(QStringLiteral("/bin/true"), root + "/bin/sync");
    qputenv("JEX_SYSROOT", root.toUtf8());
    return true;
}

inline QByteArray readBoardFile(const QTemporaryDir& dir, const QString& boardPath)
{
    QFile file(dir.path() + boardPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBoardFile(const QTemporaryDir& dir, const QString& boardPath,
                           const QByteArray& content)
{
    QDir().mkpath(QFileInfo(dir.path() + boardPath).path());
    QFile file(dir.path() + boardPath);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

#endif // CONFIGTESTDOUBLES_H
