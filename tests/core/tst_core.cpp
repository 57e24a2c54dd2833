#include "atomicfile.h"
#include "dottedquad.h"
#include "filebatchjournal.h"
#include "secretkeys.h"
#include "sysroot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

class tst_Core : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    using Tree = QMap<QString, QByteArray>;

    // Every file below `top`, by its path from there, with its bytes.
    static Tree treeBelow(const QString& top)
    {
        Tree tree;
        QDirIterator it(top, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            tree.insert(QDir(top).relativeFilePath(path), readAll(path));
        }
        return tree;
    }

    static QStringList listed(const Tree& tree)
    {
        QStringList lines;
        for (auto it = tree.cbegin(); it != tree.cend(); ++it)
            lines << it.key() + ": " + QString::fromUtf8(it.value());
        return lines;
    }

    // The files a batch of /root holds, and so the only ones its journal may name.
    static QStringList menuNames()
    {
        return { "config.txt", "productsList.txt", "morningDayPart.txt", "eveningDayPart.txt" };
    }

    // A file of a batch cut short, as "<name>:<state>" says, the name taken from `folder`:
    // "staged" (new content whole beside it), "placed" (new content in place) or "cut"
    // (new content staged short); the old content stays under its second name. Returns
    // its journal line.
    static QByteArray putBatchFile(const QString& folder, const QString& entry)
    {
        const QString name = entry.section(':', 0, 0);
        const QString state = entry.section(':', 1);
        const QString path = QDir(folder).filePath(name);
        const QByteArray oldData = "old " + name.toUtf8();
        const QByteArray newData = "new " + name.toUtf8();
        const auto put = [](const QString& path, const QByteArray& data) {
            return QDir().mkpath(QFileInfo(path).path())
                   && AtomicFile::write(path, data, {}, AtomicFile::NoSync);
        };
        bool ok = put(path, state == "placed" ? newData : oldData) && put(path + ".undo", oldData);
        if (state != "placed")
            ok = ok && put(path + ".new", state == "cut" ? newData.left(3) : newData);
        if (!ok)
            return QByteArray();
        const QByteArray file = QFile::encodeName(name);
        return file + '\t' + file + ".new\t" + file + ".undo\t-\t"
               + QByteArray::number(newData.size()) + '\t' + FileBatchJournal::checksumOf(newData)
               + '\n';
    }

private slots:
    void init()
    {
        qunsetenv("JEX_SYSROOT");
    }

    void boardPathsGoBelowTheSysroot_data()
    {
        QTest::addColumn<QString>("sysroot");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no sysroot: the board path") << QString() << "/root/config.txt" << "/root/config.txt";
        QTest::newRow("sysroot prefix") << "/tmp/tree" << "/root/config.txt" << "/tmp/tree/root/config.txt";
        QTest::newRow("trailing slashes folded") << "/tmp/tree//" << "/dev/ttyO4" << "/tmp/tree/dev/ttyO4";
        QTest::newRow("relative stays relative") << "/tmp/tree" << "SavedHash2.dat" << "SavedHash2.dat";
        QTest::newRow("program") << "/tmp/tree" << "/bin/sync" << "/tmp/tree/bin/sync";
    }

    void boardPathsGoBelowTheSysroot()
    {
        QFETCH(QString, sysroot);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        if (!sysroot.isNull())
            qputenv("JEX_SYSROOT", sysroot.toUtf8());
        QCOMPARE(Sysroot::path(path), expected);
    }

    void secretValuesAreMasked_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("secret");
        QTest::newRow("manager code") << "passwdL1" << true;
        QTest::newRow("customer code") << "passwdKwoAccess" << true;
        QTest::newRow("wifi pass phrase") << "wifiPassword" << true;
        QTest::newRow("wifi pass phrase copy") << "wifiPasswordRestore" << true;
        QTest::newRow("store number") << "storeNumber" << false;
        QTest::newRow("ssid") << "wifiSsid" << false;
    }

    void secretValuesAreMasked()
    {
        QFETCH(QString, key);
        QFETCH(bool, secret);
        QCOMPARE(SecretKeys::isSecret(key), secret);
        QCOMPARE(SecretKeys::loggable(key, "1234") == "1234", !secret);
    }

    void urlCredentialsLeftOut_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("logged");
        QTest::newRow("user and password") << "https://crew:Pa55@updates.example/pkg.tar.gz"
                                           << "https://updates.example/pkg.tar.gz";
        QTest::newRow("user only") << "http://crew@10.0.0.1:8080/x" << "http://10.0.0.1:8080/x";
        QTest::newRow("password with @ and /") << "http://crew:p@ss/w@host/pkg"
                                                << "http://host/pkg";
        QTest::newRow("two URLs in a text") << "from ftp://a:b@h1/x to http://c:d@h2/y"
                                            << "from ftp://h1/x to http://h2/y";
        QTest::newRow("no user info") << "https://updates.example/pkg" << "https://updates.example/pkg";
        QTest::newRow("no URL") << "crew@example" << "crew@example";
    }

    // A value on its way to a log line keeps no URL's user name or password, whatever
    // the setting's name.
    void urlCredentialsLeftOut()
    {
        QFETCH(QString, value);
        QFETCH(QString, logged);
        QCOMPARE(SecretKeys::loggable(QStringLiteral("sourceUrl"), value), logged);
    }

    void dottedQuad_data()
    {
        QTest::addColumn<QString>("text");
        // The plain form; empty for a text that is no address.
        QTest::addColumn<QString>("canonical");
        QTest::newRow("plain") << "10.0.0.1" << "10.0.0.1";
        QTest::newRow("edges") << "0.0.0.0" << "0.0.0.0";
        QTest::newRow("255") << "255.255.255.255" << "255.255.255.255";
        QTest::newRow("leading zero is decimal") << "192.168.001.010" << "192.168.1.10";
        QTest::newRow("no octal digit needed") << "008.009.000.077" << "8.9.0.77";
        QTest::newRow("256") << "10.0.0.256" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("empty part") << "10..0.1" << "";
        QTest::newRow("short form") << "10.1" << "";
        QTest::newRow("five parts") << "10.0.0.1.2" << "";
        QTest::newRow("option") << "-f" << "";
        QTest::newRow("option after address") << "10.0.0.1 -f" << "";
        QTest::newRow("name") << "gateway.local" << "";
        QTest::newRow("IPv6") << "fe80::1" << "";
        QTest::newRow("signed") << "+1.2.3.4" << "";
        QTest::newRow("hexadecimal") << "0x0a.0.0.1" << "";
        QTest::newRow("long part") << "0001.2.3.4" << "";
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0661.2.3.4") << "";
    }

    void dottedQuad()
    {
        QFETCH(QString, text);
        QFETCH(QString, canonical);
        quint32 address = 0;
        QCOMPARE(DottedQuad::parse(text, &address), !canonical.isEmpty());
        QCOMPARE(DottedQuad::canonical(text), canonical);
        if (!canonical.isEmpty())
            QCOMPARE(address, QHostAddress(canonical).toIPv4Address());
    }

    void atomicWriteReplacesWholeFile()
    {
        const QString target = m_dir.filePath("config.txt");
        QVERIFY(AtomicFile::write(target, "first\n", {}, AtomicFile::NoSync));
        QVERIFY(AtomicFile::write(target, "second, longer content\n", {}, AtomicFile::NoSync));
        QCOMPARE(readAll(target), QByteArray("second, longer content\n"));
        // No temporary files are left beside the target.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{ "config.txt" });
    }

    void atomicWriteSetsPermissions()
    {
        const QString target = m_dir.filePath("secret.txt");
        QVERIFY(AtomicFile::write(target, "passwdL1=1234\n",
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner,
                                  AtomicFile::NoSync));
        // Mode 0600: nothing for the group or others.
        const QFileDevice::Permissions groupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QFileDevice::Permissions mode = QFileInfo(target).permissions();
        QVERIFY(mode & QFileDevice::ReadOwner);
        QVERIFY(mode & QFileDevice::WriteOwner);
        QVERIFY(!(mode & groupOrOther));
    }

    void failedWriteKeepsTheOldFile()
    {
        // A target whose folder does not exist cannot be written; an existing file under a
        // name that is a folder cannot be replaced. Neither touches anything else.
        QVERIFY(!AtomicFile::write(m_dir.filePath("missing/dir/file.txt"), "x", {}, AtomicFile::NoSync));
        QVERIFY(QDir().mkpath(m_dir.filePath("isafolder")));
        QVERIFY(!AtomicFile::write(m_dir.filePath("isafolder"), "x", {}, AtomicFile::NoSync));
        QVERIFY(QFileInfo(m_dir.filePath("isafolder")).isDir());
    }

    void atomicCopyLeavesTargetOnFailure()
    {
        const QString target = m_dir.filePath("serialModelNums.txt");
        QVERIFY(AtomicFile::write(target, "serialNumber=123\n", {}, AtomicFile::NoSync));
        QVERIFY(!AtomicFile::copy(m_dir.filePath("no-such-source"), target, {}, AtomicFile::NoSync));
        QCOMPARE(readAll(target), QByteArray("serialNumber=123\n"));
        const QString source = m_dir.filePath("new.txt");
        QVERIFY(AtomicFile::write(source, "serialNumber=456\n", {}, AtomicFile::NoSync));
        QVERIFY(AtomicFile::copy(source, target, {}, AtomicFile::NoSync));
        QCOMPARE(readAll(target), QByteArray("serialNumber=456\n"));
    }

    void cutBatchIsFinishedOrUndone_data()
    {
        QTest::addColumn<QByteArray>("stagedB");
        QTest::addColumn<QByteArray>("expectedA");
        QTest::addColumn<QByteArray>("expectedB");
        QTest::newRow("every new file whole") << QByteArray("new b") << QByteArray("new a")
                                              << QByteArray("new b");
        QTest::newRow("a staged file cut short") << QByteArray("new") << QByteArray("old a")
                                                 << QByteArray("old b");
    }

    // A batch cut short after its first rename: a.txt is new (its old content under its
    // second name), b.txt still waits staged. With every new file whole the start finishes
    // the change; with one cut short it puts the old files back. Nothing of the batch stays.
    void cutBatchIsFinishedOrUndone()
    {
        QFETCH(QByteArray, stagedB);
        QFETCH(QByteArray, expectedA);
        QFETCH(QByteArray, expectedB);
        QTemporaryDir dir;
        const auto put = [&](const QString& name, const QByteArray& data) {
            return AtomicFile::write(dir.filePath(name), data, {}, AtomicFile::NoSync);
        };
        QVERIFY(put("a.txt.undo", "old a") && put("a.txt", "new a"));
        QVERIFY(put("b.txt", "old b") && put("b.txt.undo", "old b") && put("b.txt.new", stagedB));
        QVERIFY(put("other.txt", "untouched"));
        FileBatchJournal::Record a{ "a.txt", "a.txt.new", "a.txt.undo", QString(), 5,
                                    FileBatchJournal::checksumOf("new a") };
        FileBatchJournal::Record b{ "b.txt", "b.txt.new", "b.txt.undo", QString(), 5,
                                    FileBatchJournal::checksumOf("new b") };
        QVERIFY(FileBatchJournal::write(dir.path(), { a, b }));

        FileBatchJournal::recover(dir.path(), { "a.txt", "b.txt" });
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{ "a.txt", "b.txt", "other.txt" }));
        QCOMPARE(readAll(dir.filePath("a.txt")), expectedA);
        QCOMPARE(readAll(dir.filePath("b.txt")), expectedB);
    }

    // A journal is only ever read for names of its own batch: one that names other files
    // is dropped, and those files stay as they are.
    void journalNamingOtherFilesIsIgnored()
    {
        QTemporaryDir dir;
        QVERIFY(AtomicFile::write(dir.filePath("a.txt"), "mine", {}, AtomicFile::NoSync));
        QVERIFY(AtomicFile::write(dir.filePath("fileBatch.journal"),
                                  "fileBatch 1\n../a.txt\ta.txt\t-\t-\t4\t"
                                      + FileBatchJournal::checksumOf("mine") + "\nend 1\n",
                                  {}, AtomicFile::NoSync));
        FileBatchJournal::recover(dir.path(), { "a.txt" });
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList{ "a.txt" });
        QCOMPARE(readAll(dir.filePath("a.txt")), QByteArray("mine"));
    }

    void journalActsOnlyOnItsBatch_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("menu save finished")
            << QStringList{ "config.txt:placed", "productsList.txt:staged",
                            "morningDayPart.txt:staged" }
            << "forward";
        QTest::newRow("menu save undone")
            << QStringList{ "config.txt:placed", "productsList.txt:cut" } << "back";
        QTest::newRow("the record file") << QStringList{ "trayBarInfo.txt:staged" }
                                         << "untouched";
        QTest::newRow("the NTP server file") << QStringList{ "ntpServerInfo.txt:staged" }
                                             << "untouched";
        QTest::newRow("a menu file and the record file")
            << QStringList{ "config.txt:staged", "trayBarInfo.txt:staged" } << "untouched";
        QTest::newRow("the record file put back with a menu file")
            << QStringList{ "trayBarInfo.txt:placed", "productsList.txt:cut" } << "untouched";
        QTest::newRow("a menu file outside the folder") << QStringList{ "../config.txt:staged" }
                                                        << "untouched";
        QTest::newRow("a menu file in a folder below")
            << QStringList{ "menus/config.txt:staged" } << "untouched";
    }

    // A start finds the journal of a batch of /root cut short, with the staged copies and
    // second names it names. It finishes or undoes the batch when every file named is one
    // the batch may hold; a journal naming any other file goes, and leaves every file that
    // is not the batch's own byte for byte as it was.
    void journalActsOnlyOnItsBatch()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, outcome);
        QTemporaryDir dir;
        const QString root = dir.filePath("root");
        QByteArray journal = "fileBatch 1\n";
        for (const QString& entry : entries)
            journal += putBatchFile(root, entry);
        journal += "end " + QByteArray::number(entries.size()) + '\n';
        QVERIFY(AtomicFile::write(FileBatchJournal::path(root), journal, {}, AtomicFile::NoSync));
        const Tree before = treeBelow(dir.path());

        FileBatchJournal::recover(root, menuNames());

        Tree expected;
        if (outcome == "untouched") {
            // What is left of the batch's own files goes, as with an unreadable journal.
            expected = before;
            expected.remove("root/fileBatch.journal");
            for (const QString& name : menuNames()) {
                expected.remove("root/" + name + ".new");
                expected.remove("root/" + name + ".undo");
            }
        } else {
            for (const QString& entry : entries) {
                const QString name = entry.section(':', 0, 0);
                expected.insert("root/" + name,
                                (outcome == "forward" ? "new " : "old ") + name.toUtf8());
            }
        }
        QCOMPARE(listed(treeBelow(dir.path())), listed(expected));
    }

    void syncStartsTheBoardProgram()
    {
        // The detached sync is the sysroot's stand-in, never the machine's own.
        QTemporaryDir tree;
        QVERIFY(QDir().mkpath(tree.filePath("bin")));
        QFile stub(tree.filePath("bin/sync"));
        QVERIFY(stub.open(QIODevice::WriteOnly));
        stub.write(QStringLiteral("#!/bin/sh\ntouch '%1/synced'\n").arg(tree.path()).toUtf8());
        stub.close();
        stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        qputenv("JEX_SYSROOT", tree.path().toUtf8());
        QVERIFY(AtomicFile::write(m_dir.filePath("trayBarInfo.txt"), "x"));
        QTRY_VERIFY(QFile::exists(tree.filePath("synced")));
    }
};

QTEST_GUILESS_MAIN(tst_Core)
#include "tst_core.moc"
