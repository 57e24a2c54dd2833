// The update download against real web servers on loopback (python's http.server and a
// small server of our own for redirects, Basic authentication, no-length replies and
// TLS): signed packages reach a stand-in installer, anything unchecked is deleted, and
// no log line carries the password.

#include "common/boardtree.h"
#include "common/logcapture.h"
#include "common/freeport.h"
#include "common/postedevents.h"
#include "common/tiedprocess.h"
#include "jexdbusadapter.h"
#include "networkupdater.h"
#include "updatesettings.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QtTest>

#include <unistd.h>

namespace {

const char kUser[] = "crew";
// Characters that must be escaped in a URL's user info.
const char kPassword[] = "Pa55:w@rd/x%";

// Upper bound in milliseconds for the QTRY waits, which go on as soon as their condition holds.
const int kDownloadMs = 20000;


// True just when the program started, ended normally within 60 seconds and returned 0. Otherwise
// its error output goes to the test log, since the caller's QVERIFY shows nothing but the failed
// expression.
bool run(const QString& program, const QStringList& arguments)
{
    TiedProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(' ') << "failed:"
                             << process.readAllStandardError();
        return false;
    }
    return true;
}

// One web server process of the test, on a loopback port.
class WebServer
{
public:
    // Ends the server also when the test run leaves before cleanupTestCase().
    ~WebServer() { stop(); }

    // python3 -m http.server on a free port.
    bool startPlain(const QString& root)
    {
        m_port = freePort(0);
        // http.server reports requests on standard error; sent to the null device, they do not
        // pile up in the QProcess buffer.
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral(PYTHON3),
                        { "-m", "http.server", "--bind", "127.0.0.1", "--directory", root,
                          QString::number(m_port) });
        // waitForStarted() tells that python runs, not that it listens yet, so the port is probed
        // before a test may use it.
        return m_port != 0 && m_process.waitForStarted() && waitUntilListening();
    }

    // tests/updater/updateserver.py; it picks its port and tells it through a file.
    bool startOwn(const QString& root, const QString& workFolder, const QStringList& extra)
    {
        // The work folder must be the server's own: port file, request log and error log have
        // fixed names in it, and two servers sharing one would mix them up.
        const QString portFile = workFolder + "/port";
        m_requestLog = workFolder + "/requests.log";
        m_process.setStandardErrorFile(workFolder + "/stderr.log");
        // -B keeps python from writing bytecode beside the script. The two-argument arg() fills
        // both places in one pass, so the % in the password is not read as a place marker.
        m_process.start(QStringLiteral(PYTHON3),
                        QStringList{ "-B", UPDATESERVER, "--root", root, "--port-file", portFile,
                                     "--log", m_requestLog, "--auth",
                                     QStringLiteral("%1:%2").arg(kUser, kPassword) }
                            + extra);
        if (!m_process.waitForStarted())
            return false;
        QElapsedTimer waited;
        waited.start();
        // Waits at most 10 seconds for the port file. If it is still missing then, the open()
        // below fails and so does the start.
        while (!QFile::exists(portFile) && waited.elapsed() < 10000
               && m_process.state() == QProcess::Running)
            QThread::msleep(20);
        QFile file(portFile);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // Text that is not a number gives 0, which is reported as a failed start.
        m_port = quint16(file.readAll().toUInt());
        return m_port != 0;
    }

    // Does nothing when the process is not running, so cleanupTestCase() and the destructor can
    // both call it.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        // A server that does not end within 5 seconds of the polite request is killed; the second
        // wait collects the ended process.
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // The path must bring its leading slash, as none is put after the port. It is filled in last
    // on purpose: escapes such as the "%20" in "/my%20pkg.tar.gz" look like place markers to a
    // later arg() call.
    QString url(const QString& scheme, const QString& path) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(m_port).arg(path);
    }

    // The log of a server started with startOwn(). A missing log reads as empty, so a comparison
    // with an empty array means that no request was logged since clearRequests().
    QByteArray requests() const
    {
        QFile file(m_requestLog);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void clearRequests() const { QFile::remove(m_requestLog); }

private:
    bool waitUntilListening()
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000 && m_process.state() == QProcess::Running) {
            QTcpSocket probe;
            // The same IPv4 loopback address the server was told to bind to.
            probe.connectToHost(QHostAddress::LocalHost, m_port);
            if (probe.waitForConnected(200))
                return true;
            // A refused connection comes back at once, so without this pause the loop would spin
            // until the server listens.
            QThread::msleep(50);
        }
        return false;
    }

    TiedProcess m_process;
    quint16 m_port = 0;
    QString m_requestLog;
};

// Restores the process-wide TLS configuration a test widened.
struct DefaultSslConfigurationGuard {
    // Taken when the guard is constructed, so the guard must be declared before the test changes
    // the default. The destructor puts it back also when a failed QVERIFY leaves the test early.
    QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    ~DefaultSslConfigurationGuard() { QSslConfiguration::setDefaultConfiguration(saved); }
};

} // namespace

// Keys, web root and the three servers live for the whole run, set up in initTestCase(). The board
// tree, the updater and the captured log start afresh for each test row in init(), and cleanup()
// searches that log for credentials afterwards.
class tst_NetworkUpdater : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_keys;
    // Web root shared by the three servers: a file published once can be fetched from whichever
    // server a test picks.
    QTemporaryDir m_www;
    // Work folders of the servers started with startOwn(). Members are destroyed in reverse order,
    // so standing before the servers they outlast the processes that write into them.
    QTemporaryDir m_serverFolders[3];
    WebServer m_plain;
    WebServer m_own;
    WebServer m_tls;
    // Declared before m_updater, so the updater is destroyed first and does not outlive its board
    // tree.
    QScopedPointer<BoardTree> m_tree;
    QScopedPointer<NetworkUpdater> m_updater;
    QStringList m_log;

    QString key(const QString& name) const { return m_keys.filePath(name); }
    QString www(const QString& relative) const { return m_www.filePath(relative); }

    // Puts a file into the web root, replacing one of the same name. The file is closed on return,
    // so its content is on disk before a server is asked for it.
    bool publish(const QString& relative, const QByteArray& content)
    {
        const QString path = www(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    // Writes "<relative>.sig" beside the file, made by openssl with the private key of
    // `keyName`: Ed25519 over the file, RSA with PSS (or PKCS #1 v1.5) over its SHA-256.
    bool sign(const QString& relative, const QString& keyName, const QString& target = {})
    {
        const QString file = www(relative);
        // `target` is for a signature that does not lie at the file's name plus ".sig". The folder
        // URL "/dir/" serves "dir/index.html", but its signature is looked for at "/dir/.sig".
        const QString signature = target.isEmpty() ? file + ".sig" : www(target);
        const QString privateKey = key(keyName + ".key");
        // Ed25519 signs the message itself, not a digest of it; -rawin tells pkeyutl that the
        // input is the plain file.
        if (keyName.startsWith("ed25519"))
            return run("openssl", { "pkeyutl", "-sign", "-rawin", "-inkey", privateKey, "-in",
                                    file, "-out", signature });
        // A salt length of -1 means as long as the digest, which is 32 bytes for SHA-256.
        QStringList padding = { "-sigopt", "rsa_padding_mode:pss", "-sigopt",
                                "rsa_pss_saltlen:-1" };
        // "rsa-v15" names a padding, not a second key: "rsa.key" signs in both cases, and without
        // these options openssl uses PKCS #1 v1.5.
        if (keyName.endsWith("v15"))
            padding.clear();
        return run("openssl", QStringList{ "dgst", "-sha256", "-sign", key("rsa.key") } + padding
                                  + QStringList{ "-out", signature, file });
    }

    bool trustKey(const QString& keyName, const QString& boardPath = "/etc/jex/update-signing.pem")
    {
        // QFile::copy() does not overwrite, so the key that init() put at the default path has to
        // go first.
        QFile::remove(m_tree->filePath(boardPath));
        m_tree->makeFolders(QFileInfo(boardPath).path());
        return QFile::copy(key(keyName + ".pub"), m_tree->filePath(boardPath));
    }

    // The root-only settings file naming the update source and the key.
    bool writeUpdateSettings(const QByteArray& lines,
                             QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner)
    {
        // The mode is set after writing and does not depend on the umask. By default the owner
        // alone may read and write, since a file others may write is ignored by the updater.
        const QString path = m_tree->filePath("/root/updateSettings.txt");
        return m_tree->write("/root/updateSettings.txt", lines)
            && QFile::setPermissions(path, mode);
    }

    // Hidden entries count too, so a leftover under a dotted name would show up in the
    // comparisons.
    QStringList updateFolder() const
    {
        return QDir(m_tree->filePath("/root/networkUpdates"))
            .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QByteArray installerCalls() const { return m_tree->read("/run/installer.args"); }
    // Looks for the text anywhere in the lines captured since init() cleared the log.
    bool logged(const QString& part) const
    {
        for (const QString& line : m_log) {
            if (line.contains(part))
                return true;
        }
        return false;
    }

    // The root-only settings file names `url` as the update source; its other lines stay.
    bool nameSource(const QString& url)
    {
        QByteArray lines;
        for (const QByteArray& line : m_tree->read("/root/updateSettings.txt").split('\n')) {
            // Drops the old source line, empty lines and the "<missing>" that stands for an absent
            // file. With "updateSigningKeyPath=/etc/jex/other.pem" in the file, that line is kept
            // and the new source line follows it.
            if (!line.isEmpty() && line != "<missing>" && !line.startsWith("updateSourceUrl="))
                lines += line + '\n';
        }
        return writeUpdateSettings(lines + "updateSourceUrl=" + url.toUtf8() + '\n');
    }

    // Names the source in the settings file, sets the credentials and starts the download without
    // waiting for its end. A failed check in here leaves this helper and not the calling test,
    // though the test is still marked as failed.
    void download(const QString& url, const QString& password = kPassword)
    {
        QVERIFY(nameSource(url));
        m_updater->set_userName(kUser);
        m_updater->set_userPassword(password);
        m_updater->downloadFile();
        // sourceUrl is set before downloadFile() returns, also for a URL that is then refused, as
        // refusedUrlMakesNoRequest() goes through here too.
        QCOMPARE(m_updater->get_sourceUrl(), url);
    }

    // No request of the updater is under way, nor can one still come from what it was
    // asked: a request is made at once, as a reply object of its own.
    bool noRequestUnderWay()
    {
        // The second look, after the posted events have been handled, finds a reply that a queued
        // call would have made.
        return m_updater->findChildren<QNetworkReply*>().isEmpty() && postedEventsHandled()
            && m_updater->findChildren<QNetworkReply*>().isEmpty();
    }

    // The download is over once it was handed off or its end was logged.
    void expectHandOff(const QString& fileName, const QByteArray& content)
    {
        QTRY_COMPARE_WITH_TIMEOUT(installerCalls(), fileName.toUtf8() + "\n", kDownloadMs);
        QStringList expected{ fileName, "installUpdate.sh" };
        // updateFolder() lists by name, and the package may come before the installer
        // ("index.html") or after it ("pkg.tar.gz"). A signature file left in the folder would
        // also fail the comparison.
        expected.sort();
        QCOMPARE(updateFolder(), expected);
        QCOMPARE(m_tree->read("/root/networkUpdates/" + fileName), content);
    }
    // For downloads that must end without a hand-off: the end is awaited by its log line, then the
    // folder may hold nothing but the installer, not even the earlier package that init() put
    // there.
    void expectNothingLeft(const QString& endLine)
    {
        QTRY_VERIFY_WITH_TIMEOUT(logged(endLine), kDownloadMs);
        QCOMPARE(updateFolder(), QStringList{ "installUpdate.sh" });
        // Gives a wrongly started installer the time to leave its trace before its absence is
        // checked.
        QTest::qWait(100);
        QCOMPARE(installerCalls(), QByteArray("<missing>"));
    }

private slots:
    void initTestCase()
    {
        logcapture::install(&m_log);
        QVERIFY(m_keys.isValid() && m_www.isValid());
        // Two Ed25519 pairs made anew for the run: the first is trusted by default, the second
        // signs packages that must fail unless a test trusts it.
        for (const QString name : { "ed25519", "ed25519-other" }) {
            QVERIFY(run("openssl",
                        { "genpkey", "-algorithm", "ed25519", "-out", key(name + ".key") }));
            QVERIFY(run("openssl", { "pkey", "-in", key(name + ".key"), "-pubout", "-out",
                                     key(name + ".pub") }));
        }
        QVERIFY(run("openssl", { "genpkey", "-algorithm", "RSA", "-pkeyopt",
                                 "rsa_keygen_bits:2048", "-out", key("rsa.key") }));
        QVERIFY(run("openssl",
                    { "pkey", "-in", key("rsa.key"), "-pubout", "-out", key("rsa.pub") }));
        // A self-signed certificate for the TLS server. The tests reach it by address, so the
        // address must be among its alternative names for host checking to succeed. -nodes leaves
        // the key without a passphrase, which nobody could enter here.
        QVERIFY(run("openssl", { "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                 "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                                 key("tls.key"), "-out", key("tls.crt"), "-days", "2", "-subj",
                                 "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1" }));

        // The servers start once and serve until cleanupTestCase(); tests change what they serve
        // by changing the files in the shared web root.
        QVERIFY(m_plain.startPlain(m_www.path()));
        QVERIFY(m_own.startOwn(m_www.path(), m_serverFolders[0].path(), {}));
        QVERIFY(m_tls.startOwn(m_www.path(), m_serverFolders[1].path(),
                               { "--tls", key("tls.crt"), key("tls.key") }));
    }

    void cleanupTestCase()
    {
        m_plain.stop();
        m_own.stop();
        m_tls.stop();
        // The capture was given the address of m_log, so it is taken away while this object still
        // exists.
        logcapture::remove();
    }

    void init()
    {
        m_log.clear();
        // Clears what the previous row published. The folder is made again under the same path,
        // because that path was given to the servers when they started.
        QDir(m_www.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_www.path()));
        m_own.clearRequests();

        m_tree.reset(new BoardTree);
        QVERIFY(m_tree->useAsSysroot());
        QVERIFY(m_tree->makeFolders("/run"));
        const QByteArray installer = "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '"
            + m_tree->filePath("/run/installer.args").toUtf8() + "'\n";
        QVERIFY(m_tree->write("/root/networkUpdates/installUpdate.sh", installer));
        QVERIFY(QFile::setPermissions(m_tree->filePath("/root/networkUpdates/installUpdate.sh"),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // An earlier download of the same name goes first, whatever becomes of this one.
        QVERIFY(m_tree->write("/root/networkUpdates/pkg.tar.gz", "earlier package"));
        QVERIFY(trustKey("ed25519"));
        // Created last, once the tree serves as the system root and holds the installer and the
        // trusted key.
        m_updater.reset(new NetworkUpdater);
    }

    // Whatever a test did, neither the password nor any user info reached the log.
    void cleanup()
    {
        // The updater goes before the log is searched, so lines written while it is destroyed are
        // searched as well.
        m_updater.reset();
        QUrl withPassword;
        withPassword.setPassword(kPassword, QUrl::DecodedMode);
        // The password can turn up in several spellings: as typed, with its special characters
        // escaped ("Pa55%3Aw%40rd%2Fx%25"), or as QUrl writes it, which may escape fewer of them.
        const QStringList forms = { kPassword, QUrl::toPercentEncoding(kPassword),
                                    withPassword.password(QUrl::FullyEncoded) };
        for (const QString& line : qAsConst(m_log)) {
            for (const QString& form : forms)
                QVERIFY2(!line.contains(form), qPrintable(line));
            QVERIFY2(!line.contains("@127.0.0.1"), qPrintable(line));
        }
        m_tree.reset();
    }

    void startValues()
    {
        QCOMPARE(m_updater->get_sourceUrl(), QString());
        // The path as seen on the board, without the temporary system root in front.
        QCOMPARE(m_updater->get_destPath(), QStringLiteral("/root/networkUpdates/"));
        QCOMPARE(m_updater->get_userName(), QString());
        QCOMPARE(m_updater->get_userPassword(), QString());
        QCOMPARE(m_updater->get_fileTotalBytes(), 0);
        QCOMPARE(m_updater->get_fileReadBytes(), 0);
        QCOMPARE(m_updater->get_updateAvailableFlag(), false);
        // No settings file exists in the fresh tree, so this is the built-in source.
        QCOMPARE(m_updater->get_updateSourceUrl(),
                 QStringLiteral("https://updates.jex-cabinet.invalid/jex/jexupdate_0-28-0.tar.gz"));
    }

    // "path" is what the updater asks for, "published" the file that answers it, and "fileName"
    // the name it must be saved under. An empty "signature" puts the signature beside the
    // published file.
    void signedPackageIsHandedOff_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("published");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("keyName");
        QTest::addColumn<QString>("fileName");

        QTest::newRow("Ed25519") << "plain" << "/pkg.tar.gz" << "pkg.tar.gz" << QString()
                                 << "ed25519" << "pkg.tar.gz";
        QTest::newRow("RSA-PSS") << "plain" << "/rsa/jexupdate_0-28-0.tar.gz"
                                 << "rsa/jexupdate_0-28-0.tar.gz" << QString() << "rsa"
                                 << "jexupdate_0-28-0.tar.gz";
        // A URL that ends in a slash has no file name of its own; the package is saved as
        // "index.html".
        QTest::newRow("folder URL") << "plain" << "/dir/" << "dir/index.html" << "dir/.sig"
                                    << "ed25519" << "index.html";
        // The query takes part neither in the saved name nor in the place of the signature.
        QTest::newRow("query") << "plain" << "/pkg.tar.gz?x=1" << "pkg.tar.gz" << QString()
                               << "ed25519" << "pkg.tar.gz";
        // Five is the highest number of redirections followed; failedDownloadLeavesNothing() has
        // the row with six.
        QTest::newRow("five redirects") << "own" << "/hop/5/pkg.tar.gz" << "pkg.tar.gz"
                                        << QString() << "ed25519" << "pkg.tar.gz";
    }

    void signedPackageIsHandedOff()
    {
        QFETCH(QString, server);
        QFETCH(QString, path);
        QFETCH(QString, published);
        QFETCH(QString, signature);
        QFETCH(QString, keyName);
        QFETCH(QString, fileName);
        // For "pkg.tar.gz" this makes 8 + 10 + 70000 = 70018 bytes, and both byte counters are
        // compared with that size at the end, so the signature's bytes must not be added to them.
        const QByteArray content = "package " + published.toUtf8() + QByteArray(70000, 'p');
        QVERIFY(publish(published, content));
        QVERIFY(sign(published, keyName, signature));
        QVERIFY(trustKey(keyName));
        // An earlier download of this name is replaced.
        QFile::remove(m_tree->filePath("/root/networkUpdates/pkg.tar.gz"));
        // The row's own file name gets an old package. The "pkg.tar.gz" from init() was removed
        // above, because for rows with another name it would be a third entry that expectHandOff()
        // does not accept.
        QVERIFY(m_tree->write("/root/networkUpdates/" + fileName, "earlier package"));

        download((server == "plain" ? m_plain : m_own).url("http", path));
        expectHandOff(fileName, content);
        QCOMPARE(m_updater->get_fileReadBytes(), content.size());
        QCOMPARE(m_updater->get_fileTotalBytes(), content.size());
        QVERIFY(logged(QStringLiteral("Downloaded %1 to /root/networkUpdates/.").arg(fileName)));
    }

    // An empty "signedWith" publishes no signature, an empty "trusted" installs no key, and an
    // empty "served" leaves the signed package as it is. "failedCheck" is the part of the log that
    // tells which check turned the package down.
    void uncheckedPackageIsDeleted_data()
    {
        QTest::addColumn<QString>("signedWith");
        QTest::addColumn<QString>("trusted");
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<QString>("keyPath");
        // How the trusted key lies at its path: "plain", "embedded" (between key=value lines
        // of another file), "open" (writable by others), "foreign" (another user's), "link".
        QTest::addColumn<QString>("keyForm");
        QTest::addColumn<QString>("failedCheck");

        const QString keyPath = "/etc/jex/update-signing.pem";
        QTest::newRow("tampered") << "ed25519" << "ed25519" << QByteArray("tampered package")
                                  << keyPath << "plain" << "signature does not match";
        QTest::newRow("unsigned") << QString() << "ed25519" << QByteArray() << keyPath << "plain"
                                  << "signature not available";
        QTest::newRow("other key") << "ed25519-other" << "ed25519" << QByteArray() << keyPath
                                   << "plain" << "signature does not match";
        // The signature is valid for the trusted key but uses the older padding, so this row fails
        // if the padding is not insisted on.
        QTest::newRow("RSA without PSS") << "rsa-v15" << "rsa" << QByteArray() << keyPath
                                         << "plain" << "signature does not match";
        QTest::newRow("no key file") << "ed25519" << QString() << QByteArray() << keyPath
                                     << "plain" << "not usable";
        // A key in the folder that downloads are written to could be replaced by a download, so
        // its place alone makes it unusable.
        QTest::newRow("key in the download folder")
            << "ed25519" << "ed25519" << QByteArray() << "/root/networkUpdates/signing.pem"
            << "plain" << "lies in the download folder";
        QTest::newRow("empty signature") << "empty" << "ed25519" << QByteArray() << keyPath
                                         << "plain" << "signature is empty";
        QTest::newRow("signature too long") << "long" << "ed25519" << QByteArray() << keyPath
                                            << "plain" << "signature is too long";
        QTest::newRow("key inside another file")
            << "ed25519" << "ed25519" << QByteArray() << "/root/config.txt" << "embedded"
            << "is not one PEM public key alone";
        QTest::newRow("key writable by others") << "ed25519" << "ed25519" << QByteArray()
                                                << keyPath << "open"
                                                << "writable by group or others";
        QTest::newRow("key of another user") << "ed25519" << "ed25519" << QByteArray() << keyPath
                                             << "foreign" << "not owned by root";
        QTest::newRow("key behind a link") << "ed25519" << "ed25519" << QByteArray() << keyPath
                                           << "link" << "not a plain file";
    }

    void uncheckedPackageIsDeleted()
    {
        QFETCH(QString, signedWith);
        QFETCH(QString, trusted);
        QFETCH(QByteArray, served);
        QFETCH(QString, keyPath);
        QFETCH(QString, keyForm);
        QFETCH(QString, failedCheck);
        // Giving a file away takes root rights, so this row is skipped for an ordinary user
        // instead of failing in chown().
        if (keyForm == "foreign" && ::geteuid() != 0)
            QSKIP("giving the key to another user needs root");
        QVERIFY(publish("pkg.tar.gz", "the signed package"));
        // "empty" and "long" are not key names: they publish a signature of 0 or 5000 bytes in
        // place of one made by openssl.
        if (signedWith == "empty" || signedWith == "long")
            QVERIFY(publish("pkg.tar.gz.sig", signedWith == "long" ? QByteArray(5000, 's') : ""));
        else if (!signedWith.isEmpty())
            QVERIFY(sign("pkg.tar.gz", signedWith));
        // Replaced after signing, so the signature still belongs to the earlier content.
        if (!served.isEmpty())
            QVERIFY(publish("pkg.tar.gz", served));
        // init() has put a good key at the default path; left there, the "no key file" row would
        // find it.
        QFile::remove(m_tree->filePath("/etc/jex/update-signing.pem"));
        const QString keyFile = m_tree->filePath(keyPath);
        // The link leads to a proper key file, which leaves the link itself as the reason to
        // refuse.
        if (!trusted.isEmpty() && keyForm == "link") {
            QVERIFY(trustKey(trusted, "/etc/jex/real.pem"));
            QVERIFY(QFile::link(m_tree->filePath("/etc/jex/real.pem"), keyFile));
        } else if (!trusted.isEmpty()) {
            QVERIFY(trustKey(trusted, keyPath));
        }
        // A good key again, now with a settings line before and after it.
        if (keyForm == "embedded") {
            const QByteArray pem = m_tree->read(keyPath);
            QVERIFY(m_tree->write(keyPath, "soundLevel=100\n" + pem + "storeNumber=7\n"));
        } else if (keyForm == "open") {
            QVERIFY(QFile::setPermissions(keyFile, QFile::permissions(keyFile)
                                                       | QFile::WriteOther | QFile::WriteGroup));
        } else if (keyForm == "foreign") {
            QCOMPARE(::chown(QFile::encodeName(keyFile).constData(), 65534, 65534), 0);
        }
        // Written before download(), which keeps this line and adds the source URL to it.
        QVERIFY(writeUpdateSettings("updateSigningKeyPath=" + keyPath.toUtf8() + "\n"));

        download(m_plain.url("http", "/pkg.tar.gz"));
        QTRY_VERIFY_WITH_TIMEOUT(logged("Update package pkg.tar.gz deleted, its check failed: "),
                                 kDownloadMs);
        // The line awaited above is the same for all rows; this check makes sure the package
        // failed for the reason the row is about.
        QVERIFY2(logged(failedCheck), qPrintable(m_log.join('\n')));
        QStringList left = updateFolder();
        // In one row the key itself lies in the download folder. It belongs to the test, so it is
        // left out before checking that the package is gone.
        left.removeAll("signing.pem");
        QCOMPARE(left, QStringList{ "installUpdate.sh" });
        QTest::qWait(100);
        QCOMPARE(installerCalls(), QByteArray("<missing>"));
    }

    // The key named in the root-only settings file is the one packages are checked with.
    void settingsFileNamesTheKey()
    {
        QVERIFY(publish("pkg.tar.gz", "the signed package"));
        // The default path still holds the first Ed25519 key, which does not match this signature.
        // A hand-off therefore shows that the key named in the settings was used.
        QVERIFY(sign("pkg.tar.gz", "ed25519-other"));
        QVERIFY(trustKey("ed25519-other", "/etc/jex/other.pem"));
        QVERIFY(writeUpdateSettings("updateSourceUrl=" + m_plain.url("http", "/pkg.tar.gz").toUtf8()
                                    + "\nupdateSigningKeyPath=/etc/jex/other.pem\n"));
        // The updater was created in init(), before this file was written, so the value must come
        // from the file as it is now.
        QCOMPARE(m_updater->get_updateSourceUrl(), m_plain.url("http", "/pkg.tar.gz"));

        download(m_updater->get_updateSourceUrl());
        expectHandOff("pkg.tar.gz", "the signed package");
    }

    void settingsCannotBeMovedFromOutside_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("settings file others may write") << "open settings";
        QTest::newRow("settings file behind a link") << "linked settings";
    }

    // Only a settings file that root alone may write names the source and the key: one
    // that others could have written is ignored whole, and the download goes to the
    // built-in source.
    void settingsCannotBeMovedFromOutside()
    {
        QFETCH(QString, way);
        const QByteArray moved = "updateSourceUrl=" + m_plain.url("http", "/pkg.tar.gz").toUtf8()
            + "\nupdateSigningKeyPath=/etc/jex/other.pem\n";
        if (way == "open settings") {
            // The owner's rights are the usual ones; what spoils the file is the write right for
            // others.
            QVERIFY(writeUpdateSettings(moved, QFile::ReadOwner | QFile::WriteOwner
                                                   | QFile::ReadOther | QFile::WriteOther));
        } else {
            // The file behind the link has proper rights, so the link is the sole difference from
            // a settings file that is accepted.
            QVERIFY(m_tree->write("/run/settings.txt", moved));
            QVERIFY(QFile::setPermissions(m_tree->filePath("/run/settings.txt"),
                                          QFile::ReadOwner | QFile::WriteOwner));
            QVERIFY(QFile::link(m_tree->filePath("/run/settings.txt"),
                                m_tree->filePath("/root/updateSettings.txt")));
        }

        // Called directly because download() would first rewrite the settings file with its
        // default rights and undo the setup. The built-in source has a host under ".invalid", a
        // domain reserved so that it does not resolve, so no package arrives.
        m_updater->downloadFile();
        QCOMPARE(m_updater->get_sourceUrl(), QString::fromLatin1(UpdateSettings::kDefaultSourceUrl));
        QVERIFY2(logged("Update settings /root/updateSettings.txt ignored: "),
                 qPrintable(m_log.join('\n')));
    }

    void busSteersNoDownload_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        QTest::newRow("source") << "sourceUrl" << "/evil.tar.gz";
        // The credentials are escaped as a URL needs them, and cleanup() then checks that neither
        // spelling reached the log with the property's value.
        QTest::newRow("source with credentials")
            << "sourceUrl" << QStringLiteral("http://%1:%2@127.0.0.1:1/evil.tar.gz")
                                  .arg(QString::fromLatin1(kUser),
                                       QString::fromLatin1(QUrl::toPercentEncoding(kPassword)));
        QTest::newRow("folder") << "destPath" << "/etc/";
    }

    // The bus's property writer, as the adaptor runs it for a caller the policy admits,
    // changes neither where the updater downloads from nor where it saves: the next
    // download takes the configured package into the fixed folder. The value is logged
    // without its URL's credentials.
    void busSteersNoDownload()
    {
        QFETCH(QString, property);
        QFETCH(QString, value);
        // The port is chosen at run time, so the row gives the path and the server's address is
        // put in front here.
        if (value.startsWith('/') && property == "sourceUrl")
            value = m_plain.url("http", value);
        QVERIFY(publish("pkg.tar.gz", "the signed package"));
        QVERIFY(sign("pkg.tar.gz", "ed25519"));
        // This package is signed with the trusted key too, so the signature check would let it
        // pass: its hand-off is prevented by nothing but the source staying as configured.
        QVERIFY(publish("evil.tar.gz", "another package"));
        QVERIFY(sign("evil.tar.gz", "ed25519"));
        QVERIFY(nameSource(m_plain.url("http", "/pkg.tar.gz")));
        QObject hub;
        hub.setObjectName(QStringLiteral("cabinetManager"));
        // The bus adaptor looks objects up below the hub by their names, so the updater has to be
        // its child for the call.
        m_updater->setParent(&hub);
        // The test owns the updater; the hub only lends it a place for the lookup.
        struct Lent {
            QObject* object;
            // Declared after the hub, so it runs before the hub's destructor, also on an early
            // return. Otherwise the hub would delete the updater as its child and m_updater would
            // delete it a second time.
            ~Lent() { object->setParent(nullptr); }
        } lent{ m_updater.data() };
        m_updater->setObjectName(QStringLiteral("numgr"));
        auto* adaptor = new JexDbusAdapter(qobject_cast<QApplication*>(qApp), &hub);
        adaptor->setReachableObjects({ &hub, m_updater.data() });
        // Read before the write, so the comparison holds whatever the property's start value is.
        const QVariant before = m_updater->property(qPrintable(property));

        adaptor->setObjectPropertyValue(QStringLiteral("numgr"), property,
                                        QDBusVariant(value), QDBusMessage());
        delete adaptor;
        // Shows that the write got as far as the adaptor's log; without it, an unchanged property
        // could also mean that the call never reached the updater.
        QVERIFY(logged("DBus set object property value: numgr." + property + " = "));
        QCOMPARE(m_updater->property(qPrintable(property)), before);

        m_updater->downloadFile();
        expectHandOff("pkg.tar.gz", "the signed package");
        QCOMPARE(m_updater->get_sourceUrl(), m_plain.url("http", "/pkg.tar.gz"));
        QCOMPARE(m_updater->get_destPath(), QStringLiteral("/root/networkUpdates/"));
        // Where the package would have landed if the "folder" row had moved the destination.
        QVERIFY(!QFileInfo::exists(m_tree->filePath("/etc/pkg.tar.gz")));
    }

    // A source URL that carries its own user name and password is used with them, and
    // no log line holds them.
    void credentialsInTheSourceUrl()
    {
        // Published under the name that the redirection leads to; "pkg.tar.gz" itself is not in
        // the web root.
        QVERIFY(publish("renamed-pkg.tar.gz", "the signed package"));
        QVERIFY(sign("renamed-pkg.tar.gz", "ed25519"));
        QUrl url(m_own.url("http", "/moved/pkg.tar.gz"));
        // DecodedMode takes the text literally, so QUrl escapes the special characters itself and
        // does not read the % as the start of an escape.
        url.setUserName(kUser, QUrl::DecodedMode);
        url.setPassword(kPassword, QUrl::DecodedMode);
        QVERIFY(nameSource(url.toString()));

        // set_userName() and set_userPassword() are not called here, so the server can receive the
        // credentials from the URL alone.
        m_updater->downloadFile();
        // The package keeps the name from the URL first asked for, not the one it was redirected
        // to.
        expectHandOff("pkg.tar.gz", "the signed package");
        QVERIFY(logged("Redirecting to " + m_own.url("http", "/private/renamed-pkg.tar.gz")
                       + " ?"));
    }

    // A package past the bound is aborted while it arrives and leaves nothing behind.
    void oversizedPackageIsAborted()
    {
        // The package has four times this size and the reply announces no length, so the excess
        // can be noticed only by counting the bytes as they arrive.
        m_updater->setMaxPackageBytes(100000);
        QVERIFY(publish("pkg.tar.gz", QByteArray(400000, 'b')));
        QVERIFY(sign("pkg.tar.gz", "ed25519"));

        download(m_own.url("http", "/nolength/pkg.tar.gz"));
        expectNothingLeft("Download failed: package larger than 100000 bytes.");
        // The download ended before the signature was due, so the server was not asked for it.
        QVERIFY(!m_own.requests().contains("pkg.tar.gz.sig"));
    }

    void failedDownloadLeavesNothing_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("endLine");

        // "endLine" is the beginning of the line, since the rest holds the port, which differs
        // from run to run.
        QTest::newRow("not found") << "plain" << "/gone/pkg.tar.gz" << kPassword
                                   << "Download failed: Error transferring http://127.0.0.1:";
        QTest::newRow("six redirects") << "own" << "/hop/6/pkg.tar.gz" << kPassword
                                       << "Download failed: more than 5 redirections.";
        QTest::newRow("wrong password") << "own" << "/private/pkg.tar.gz" << "wrong"
                                        << "Download failed: ";
        // The certificate is self-signed and this test adds it to no list of trusted ones.
        QTest::newRow("untrusted certificate") << "tls" << "/pkg.tar.gz" << kPassword
                                               << "Download failed: ";
    }

    void failedDownloadLeavesNothing()
    {
        QFETCH(QString, server);
        QFETCH(QString, path);
        QFETCH(QString, password);
        QFETCH(QString, endLine);
        if (server == "tls" && !QSslSocket::supportsSsl())
            QSKIP("Qt has no TLS support here");
        // The package and its signature are good in all rows, so what fails is the transfer and
        // not the check.
        QVERIFY(publish("pkg.tar.gz", "the signed package"));
        QVERIFY(sign("pkg.tar.gz", "ed25519"));
        WebServer& web = server == "plain" ? m_plain : server == "own" ? m_own : m_tls;

        download(web.url(server == "tls" ? "https" : "http", path), password);
        expectNothingLeft(endLine);
        if (server == "tls")
            QVERIFY(logged("One or more SSL errors has occurred: "));
    }

    void httpsWithTrustedCertificate()
    {
        if (!QSslSocket::supportsSsl())
            QSKIP("Qt has no TLS support here");
        // Must come before the default configuration is changed, because it restores what it saw
        // when it was made.
        DefaultSslConfigurationGuard guard;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        QVERIFY(configuration.addCaCertificates(key("tls.crt")));
        // Set before the download starts, because a connection takes over the default that is in
        // force when it is made.
        QSslConfiguration::setDefaultConfiguration(configuration);
        QVERIFY(publish("pkg.tar.gz", "the signed package"));
        QVERIFY(sign("pkg.tar.gz", "ed25519"));

        download(m_tls.url("https", "/pkg.tar.gz"));
        expectHandOff("pkg.tar.gz", "the signed package");
        QVERIFY(!logged("SSL errors"));
    }

    // /moved/pkg.tar.gz answers 302 "../private/renamed-pkg.tar.gz", which asks for the
    // credentials: only a redirection that kept them gets the package.
    void relativeRedirectKeepsCredentials()
    {
        QVERIFY(publish("renamed-pkg.tar.gz", "the signed package"));
        QVERIFY(sign("renamed-pkg.tar.gz", "ed25519"));

        download(m_own.url("http", "/moved/pkg.tar.gz"));
        expectHandOff("pkg.tar.gz", "the signed package");
        QVERIFY(logged("Redirecting to " + m_own.url("http", "/private/renamed-pkg.tar.gz")
                       + " ?"));
        // The signature is fetched from where the package was found after the redirection: that
        // URL's path plus ".sig".
        QVERIFY(m_own.requests().contains("GET /private/renamed-pkg.tar.gz.sig"));
    }

    void lengthUnknownWhileNotAnnounced()
    {
        const QByteArray content(400000, 'n');
        QVERIFY(publish("pkg.tar.gz", content));
        QVERIFY(sign("pkg.tar.gz", "ed25519"));
        // Watches from before the start, so the very first total that is reported is caught.
        QSignalSpy totals(m_updater.data(), &NetworkUpdater::fileTotalBytesChanged);

        download(m_own.url("http", "/nolength/pkg.tar.gz"));
        expectHandOff("pkg.tar.gz", content);
        QVERIFY(!totals.isEmpty());
        // -1 stands for a length the server has not announced; the count of bytes read is kept all
        // the same and ends at 400000.
        QCOMPARE(totals.first().first().toInt(), -1);
        QCOMPARE(m_updater->get_fileReadBytes(), content.size());
    }

    void secondDownloadIsRefused()
    {
        QVERIFY(publish("pkg.tar.gz", "the signed package"));
        QVERIFY(sign("pkg.tar.gz", "ed25519"));

        download(m_plain.url("http", "/pkg.tar.gz"));
        // No events are handled between the two calls, so the first download is still running when
        // the second is asked for, this time with another source in the settings.
        QVERIFY(nameSource(m_plain.url("http", "/other.tar.gz")));
        m_updater->downloadFile();
        // The message holds the URL of the running download, not the newly named "other.tar.gz".
        QVERIFY(logged(QStringLiteral("Download of %1 refused: a download is running.")
                           .arg(m_plain.url("http", "/pkg.tar.gz"))));
        expectHandOff("pkg.tar.gz", "the signed package");
        QTest::qWait(200);
        // After a further wait there is still a single call: the refused download was not queued
        // to run later.
        QCOMPARE(installerCalls(), QByteArray("pkg.tar.gz\n"));
    }

    void refusedUrlMakesNoRequest_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("reason");
        const QString fileName = "file name not allowed.";
        QTest::newRow("dot dot") << "/x/.." << fileName;
        QTest::newRow("dot") << "/x/." << fileName;
        // A package of this name would overwrite the installer in the download folder.
        QTest::newRow("installer") << "/installUpdate.sh" << fileName;
        QTest::newRow("space") << "/my%20pkg.tar.gz" << fileName;
        // The name is judged after decoding: "%2F" becomes a slash, and "x/../../evil" would lead
        // out of the download folder.
        QTest::newRow("encoded slash") << "/x%2F..%2F..%2Fevil" << fileName;
        QTest::newRow("non-ASCII") << "/p%C3%A4ckage.tar.gz" << fileName;
        QTest::newRow("semicolon") << "/a;b.tar.gz" << fileName;
        QTest::newRow("quote") << "/a'b.tar.gz" << fileName;
        QTest::newRow("file scheme") << "file:///etc/passwd" << "not an HTTP or HTTPS URL.";
        QTest::newRow("no scheme") << "pkg.tar.gz" << "not an HTTP or HTTPS URL.";
    }

    void refusedUrlMakesNoRequest()
    {
        QFETCH(QString, url);
        QFETCH(QString, reason);
        // Without the folder the test can tell how far the updater got: an accepted download makes
        // it, as missingFolderIsMade() shows, so it must still be missing after a refusal.
        QVERIFY(m_tree->removeFolder("/root/networkUpdates"));
        // Paths go to the server that logs its requests. Values without a leading slash are
        // complete as they are and are used unchanged.
        const QString full = url.startsWith('/') ? m_own.url("http", url) : url;

        download(full);
        QVERIFY2(logged(" refused: " + reason), qPrintable(m_log.join('\n')));
        QVERIFY(noRequestUnderWay());
        QVERIFY(!QFileInfo::exists(m_tree->filePath("/root/networkUpdates")));
        QCOMPARE(m_own.requests(), QByteArray());
    }

    // The download folder is made when missing; a folder that cannot be made or written
    // makes no request.
    void unwritableFolderMakesNoRequest()
    {
        QVERIFY(m_tree->removeFolder("/root/networkUpdates"));
        // A plain file in the folder's place stops root as well, whom missing write rights would
        // not hold back.
        QVERIFY(m_tree->write("/root/networkUpdates", "a file in the way"));
        download(m_own.url("http", "/pkg.tar.gz"));
        QVERIFY(logged("Unable to save the file "));
        QVERIFY(noRequestUnderWay());
        QCOMPARE(m_own.requests(), QByteArray());
    }

    void missingFolderIsMade()
    {
        QVERIFY(m_tree->removeFolder("/root/networkUpdates"));
        QVERIFY(publish("pkg.tar.gz", "the signed package"));
        // No signature is published, so the download ends with the package deleted. That is enough
        // here: to be saved and checked at all, it needed the folder.
        download(m_plain.url("http", "/pkg.tar.gz"));
        QTRY_VERIFY_WITH_TIMEOUT(logged("Update package pkg.tar.gz deleted"), kDownloadMs);
        QVERIFY(QFileInfo(m_tree->filePath("/root/networkUpdates")).isDir());
    }
};

// Needs the QApplication that this macro makes, because busSteersNoDownload() hands one to the bus
// adaptor.
QTEST_MAIN(tst_NetworkUpdater)
#include "tst_networkupdater.moc"
