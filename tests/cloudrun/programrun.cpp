/*
 * Sets up the surroundings of one program run step by step and takes them down again. start()
 * prepares the tree, brings up the bus, subscribes the listener, then starts the line and last the
 * program, so the subscriptions stand before the first event can be sent. The steps return an
 * empty text or the reason they failed; start() ends at the first reason and leaves what already
 * runs to stop(). Events reach the slots through the Qt event loop, so a caller has to let it turn
 * while it waits.
 */
#include "programrun.h"
#include "common/jexbus.h"
#include "trayinfo.h"
#include "trayrecordfile.h"

#include <QDateTime>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTest>

using jexbus::kInterface;
using jexbus::kPath;
using jexbus::kService;

ProgramRun::ProgramRun(const QString& name) : m_name(name)
{
    // Standard error lands here too, since startProgram() merges the channels.
    connect(&m_program, &QProcess::readyRead, this, [this] { log.append(m_program.readAll()); });
}

ProgramRun::~ProgramRun()
{
    stop();
}

void ProgramRun::onKivoEvent(const QString& text)
{
    // Both lists grow together, so an index found in names() fits texts and arrivedMs alike.
    texts << text;
    arrivedMs << QDateTime::currentMSecsSinceEpoch();
}

QString ProgramRun::missingTool(const QStringList& more)
{
    for (const QString& tool : QStringList{ "socat", "dbus-daemon" } + more) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return tool;
    }
    return QString();
}

QByteArray ProgramRun::restoredHoldRecords(qint64 nowMs, int bins, int heldBin, int productId,
                                           int secondsLeft)
{
    QList<trayInfo> records;
    for (int bin = 0; bin < bins; ++bin) {
        trayInfo r;
        r.trayNumber = quint8(bin);
        records << r;
    }
    // heldBin is 0-based and must be below bins; it is used as an index unchecked.
    records[heldBin].activity = HOLD_ACTIVITY_STARTED;
    records[heldBin].productId = productId;
    records[heldBin].remainingSeconds = qint32(secondsLeft);
    // The LL keeps the product in 64 bits: 600 s left gives nowMs + 600000.
    records[heldBin].expiry = nowMs + secondsLeft * 1000LL;
    return TrayRecordFile::encode(nowMs, records);
}

QString ProgramRun::start()
{
    if (!m_root.isValid())
        return QStringLiteral("no board tree folder");
    QString failed = prepareTree();
    if (!failed.isEmpty())
        return failed;
    if (!m_bus.start())
        return QStringLiteral("no dbus-daemon");
    // Qt keeps bus connections by name, so two runs alive in one test need different names, or the
    // second would get the first one's connection.
    m_client.reset(new QDBusConnection(QDBusConnection::connectToBus(m_bus.address(), m_name)));
    if (!m_client->isConnected())
        return QStringLiteral("listener not on the bus");
    // Any sender: the program's connection is a new one after a reconnection.
    if (!m_client->connect(QString(), kPath, kInterface, QStringLiteral("kivoEvent"), this,
                           SLOT(onKivoEvent(QString)))
        || !m_client->connect(QString(), kPath, kInterface,
                              QStringLiteral("event_performanceData"), this,
                              SLOT(onPerformanceSample(QString, int, int, int, QString)))
        || !m_client->connect(QString(), kPath, kInterface,
                              QStringLiteral("event_preheatComplete"), this,
                              SLOT(onPreheatComplete(QString, int))))
        return QStringLiteral("no subscription");
    failed = startLine();
    return failed.isEmpty() ? startProgram() : failed;
}

QString ProgramRun::prepareTree()
{
    const QString tree = m_root.path();
    if (QProcess::execute(QStringLiteral(JEX_PREPARE_SYSROOT), { tree }) != 0)
        return QStringLiteral("prepare-sysroot failed");
    QDir().mkpath(tree + "/run");
    // A runtime directory is expected to be open to its owner alone, whatever the umask left after
    // mkpath().
    QFile::setPermissions(tree + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                             | QFileDevice::ExeOwner);
    if (!files.contains(QStringLiteral("/root/serialModelNums.txt"))
        && !QFile::copy(QStringLiteral(JEX_SIMULATION_MENU "/serialModelNums.txt"),
                        tree + "/root/serialModelNums.txt"))
        return QStringLiteral("no identity file");
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (!m_root.write(it.key(), it.value()))
            return QStringLiteral("%1 not written").arg(it.key());
    }
    return QString();
}

QString ProgramRun::startLine()
{
    const QString tree = m_root.path();
    const QString farEnd = tree + "/run/rs485-far";
    m_socat.start(QStringLiteral("socat"), { "pty,raw,echo=0,link=" + tree + "/dev/ttyO4",
                                             "pty,raw,echo=0,link=" + farEnd });
    if (!m_socat.waitForStarted())
        return QStringLiteral("socat did not start");
    // A started socat has not necessarily made its links yet. It opens its addresses in order, so
    // once the far link exists the program's end does too.
    if (!QTest::qWaitFor([&] { return QFile::exists(farEnd); }, 10000))
        return QStringLiteral("no pty pair");
    // The slaves' output goes to the test's own and stays out of log, which tests search for the
    // program's lines.
    m_slaves.setProcessChannelMode(QProcess::ForwardedChannels);
    m_slaves.start(QStringLiteral(JEX_LINE_SLAVES), { farEnd });
    return m_slaves.waitForStarted() ? QString() : QStringLiteral("line slaves did not start");
}

QString ProgramRun::startProgram()
{
    const QString tree = m_root.path();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("JEX_SYSROOT", tree);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_QUICK_BACKEND", "software");
    env.insert("XDG_RUNTIME_DIR", tree + "/run");
    env.insert("HOME", tree + "/root");
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", m_bus.address());
    // Inserted last, so an entry here replaces a default above, such as QT_QPA_PLATFORM.
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    m_program.setProcessEnvironment(env);
    m_program.setWorkingDirectory(tree + "/root");
    m_program.setProcessChannelMode(QProcess::MergedChannels);
    // Taken before the launch, so it is a lower bound for the timestamps of this run's events.
    startSeconds = QDateTime::currentSecsSinceEpoch();
    m_program.start(QStringLiteral(JEX_PROGRAM),
                    { "-simulation", QStringLiteral("-idConnector%1").arg(uiId) });
    // Success means the process was launched, not that it answers on the bus yet.
    return m_program.waitForStarted() ? QString() : QStringLiteral("program did not start");
}

QString ProgramRun::restart()
{
    // Has to come before the clearing, because it appends the old program's last output to log.
    stopProgram();
    texts.clear();
    arrivedMs.clear();
    log.clear();
    return startProgram();
}

void ProgramRun::stopProgram()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.terminate();
        // Five seconds to end by itself, then it is killed.
        if (!m_program.waitForFinished(5000))
            m_program.kill();
        m_program.waitForFinished(2000);
        log.append(m_program.readAll());
    }
}

void ProgramRun::stop()
{
    stopProgram();
    // The slaves work on the pty that socat provides, so they end first.
    for (QProcess* helper : { &m_slaves, &m_socat }) {
        if (helper->state() != QProcess::NotRunning) {
            helper->kill();
            helper->waitForFinished(2000);
        }
    }
    if (m_client) {
        // Dropping the handle does not close a named connection; disconnectFromBus() does, and
        // frees the name.
        m_client.reset();
        QDBusConnection::disconnectFromBus(m_name);
    }
    m_bus.stop();
}

QByteArray ProgramRun::readBoardFile(const QString& path) const
{
    QFile file(boardPath(path));
    // A file that cannot be opened gives the same empty result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QJsonObject> ProgramRun::events(const QString& name) const
{
    QList<QJsonObject> found;
    for (const QString& text : texts) {
        // Text that is no JSON object becomes an empty object, whose event name is empty.
        const QJsonObject event = QJsonDocument::fromJson(text.toUtf8()).object();
        if (event.value(QStringLiteral("event")).toString() == name)
            found << event;
    }
    return found;
}

QStringList ProgramRun::names() const
{
    QStringList all;
    // A text without an event name still adds an empty entry, which keeps the positions in line
    // with texts.
    for (const QString& text : texts)
        all << QJsonDocument::fromJson(text.toUtf8()).object().value("event").toString();
    return all;
}

QDBusMessage ProgramRun::call(const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    // BlockWithGui runs an event loop while waiting, so texts and log can grow during a call. No
    // answer within 10 s comes back as an error message.
    return m_client->call(message, QDBus::BlockWithGui, 10000);
}

QVariant ProgramRun::property(const QString& objectName, const QString& propertyName)
{
    const QDBusMessage reply = call(QStringLiteral("getObjectPropertyValue"),
                                    { objectName, propertyName });
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QVariant();
    return reply.arguments().first().value<QDBusVariant>().variant();
}

bool ProgramRun::sendCommand(const QString& text)
{
    // True means the signal was queued for sending, not that the program has handled it.
    return m_client->send(jexbus::kivoCommand(text));
}
