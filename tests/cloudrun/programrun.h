#ifndef PROGRAMRUN_H
#define PROGRAMRUN_H

// One run of the real program in simulation mode, seen from the IoT agent's side of the
// bus: a board tree of its own, its own system bus, its RS-485 line on a pty with the
// simulated devices on the far end, and a listener that keeps every kivoEvent text in
// the order of arrival.
#include "common/boardtree.h"
#include "common/privatesystembus.h"
#include "common/tiedprocess.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QVariant>

#include <memory>

class ProgramRun : public QObject
{
    Q_OBJECT

public:
    explicit ProgramRun(const QString& name);
    ~ProgramRun() override;

    // Set before start(): the controller simulated, and files of the board tree (board
    // path -> content) written after the tree is prepared. The simulation's identity
    // file is there unless `files` brings its own.
    int uiId = 21;
    QMap<QString, QByteArray> files;
    // Changes to the program's environment (a real display, say).
    QMap<QString, QString> environment;

    QStringList texts;
    // When each text arrived, in milliseconds since the epoch.
    QList<qint64> arrivedMs;
    int typedSamples = 0;
    int typedPreheatCompletions = 0;
    QByteArray log;
    qint64 startSeconds = 0;

    // The first of the tools a run needs (socat, dbus-daemon) and `more` that is not
    // installed; empty when all are.
    static QString missingTool(const QStringList& more = {});

    // A holding-record file saved at `nowMs` for `bins` idle bins but one, which holds
    // `productId` with `secondsLeft` to go.
    static QByteArray restoredHoldRecords(qint64 nowMs, int bins, int heldBin, int productId,
                                          int secondsLeft);

    // An empty text when all is running, else what failed.
    QString start();
    void stop();
    // The program alone ends and starts again in the same tree, on the same bus and line;
    // what was seen so far is forgotten.
    QString restart();

    QString boardPath(const QString& path) const { return m_root.filePath(path); }
    QByteArray readBoardFile(const QString& path) const;

    QList<QJsonObject> events(const QString& name) const;
    int count(const QString& name) const { return events(name).size(); }
    // The "event" member of every text, in order.
    QStringList names() const;

    QDBusMessage call(const QString& method, const QVariantList& arguments);
    // A property of a named object of the program, read over the bus; invalid when the
    // program does not answer.
    QVariant property(const QString& objectName, const QString& propertyName);
    // A kivoCmd from the listener's connection, which stays open as the agent's does.
    bool sendCommand(const QString& text);
    // The bus address, for senders of other users.
    QString busAddress() const { return m_bus.address(); }

    qint64 pid() const { return m_program.processId(); }

public slots:
    void onKivoEvent(const QString& text);
    void onPerformanceSample(const QString&, int, int, int, const QString&) { ++typedSamples; }
    void onPreheatComplete(const QString&, int) { ++typedPreheatCompletions; }

private:
    QString prepareTree();
    QString startLine();
    QString startProgram();
    void stopProgram();

    QString m_name;
    BoardTree m_root;
    PrivateSystemBus m_bus;
    std::unique_ptr<QDBusConnection> m_client;
    TiedProcess m_socat;
    TiedProcess m_slaves;
    TiedProcess m_program;
};

#endif // PROGRAMRUN_H
