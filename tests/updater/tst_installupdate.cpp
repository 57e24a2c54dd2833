// The installer script the updater hands packages to, run as the board runs it, in a
// temporary board tree whose path holds a space: unpacking, the package's own
// updatescript.sh, the clean-up, and names it must not act on.

#include "common/tiedprocess.h"

#include <QtTest>

namespace {

using Members = QMap<QString, QByteArray>;

// Marks where and with what it ran, outside the updates folder.
const QByteArray kUpdateScript = "#!/bin/sh\npwd > \"$JEX_SYSROOT/ran\"\n";

} // namespace

// The alias matters here: written out, the comma between the map's template arguments would make
// the macro see two arguments. The macro specializes a Qt template, so it has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Members)

class tst_InstallUpdate : public QObject
{
    Q_OBJECT

private:
    QScopedPointer<QTemporaryDir> m_temp;
    // Root of the board tree, a folder inside m_temp. The script learns of it through JEX_SYSROOT.
    QString m_sysroot;

    QString updateDir() const { return m_sysroot + "/root/networkUpdates"; }

    // Makes missing parent folders and replaces an existing file. A short write counts as failure;
    // empty content passes, since 0 bytes written equals size 0.
    static bool writeFile(const QString& path, const QByteArray& content, bool executable)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return false;
        // Closing first flushes the content and lets go of the write handle; the system refuses to
        // execute a file that is still open for writing.
        file.close();
        return !executable
            || file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }

    // A gzip-compressed tar archive of the members, made by the host's tar.
    bool makeArchive(const QString& archivePath, const Members& members)
    {
        QTemporaryDir staging;
        QStringList topLevel;
        for (auto it = members.cbegin(); it != members.cend(); ++it) {
            if (!writeFile(staging.filePath(it.key()), it.value(),
                           it.key().endsWith("updatescript.sh")))
                return false;
            // Names the top-level entries for tar, without repeats: "x/updatescript.sh" and
            // "x/payload.bin" both give "x", while a bare "updatescript.sh" gives itself.
            // Archiving "." instead would add the staging folder itself as a member.
            const QString top = it.key().section('/', 0, 0);
            if (!topLevel.contains(top))
                topLevel.append(top);
        }
        // QProcess::execute gives a negative value when tar cannot start or crashes, so comparing
        // with 0 covers those cases as well as tar's own errors.
        return QProcess::execute("/usr/bin/tar", QStringList{ "-czf", archivePath, "-C",
                                                              staging.path(), "--" }
                                                     + topLevel)
            == 0;
    }

    // Hidden entries are listed because archives such as "..tar.gz" start with a dot and would
    // otherwise be left out.
    QStringList folderEntries() const
    {
        return QDir(updateDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                           QDir::Name);
    }

private slots:
    void init()
    {
        // Replacing the pointer deletes the tree of the previous row, so no row sees another's
        // files or its "ran" marker.
        m_temp.reset(new QTemporaryDir);
        QVERIFY(m_temp->isValid());
        m_sysroot = m_temp->filePath("board tree");
        QFile script(QStringLiteral(INSTALL_SCRIPT));
        QVERIFY(script.open(QIODevice::ReadOnly));
        QVERIFY(writeFile(updateDir() + "/installUpdate.sh", script.readAll(), true));
    }

    // "<dir>" stands for the updates folder, whose path is not known until init() has made the
    // tree; install() fills it in. "left" is the folder's content in name order, and an empty
    // "ranIn" means the package's script must not have run.
    void install_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("archive");
        QTest::addColumn<Members>("members");
        QTest::addColumn<QStringList>("output");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("ranIn");

        const QString found = "Update file <dir>/x.tar.gz found!";
        QTest::newRow("runs and cleans up")
            << QStringList{ "x.tar.gz" } << "x.tar.gz"
            << Members{ { "x/updatescript.sh", kUpdateScript }, { "x/payload.bin", "p" } }
            << QStringList{ found, "update dir is: <dir>/x", "Executing update script!",
                            "Done executing update script. Cleaning up!" }
            << QStringList{ "installUpdate.sh", "x.tar.gz" } << "<dir>/x";
        // Without a script to run there is no clean-up either: the unpacked folder "x" stays.
        QTest::newRow("no update script")
            << QStringList{ "x.tar.gz" } << "x.tar.gz" << Members{ { "x/payload.bin", "p" } }
            << QStringList{ found, "update dir is: <dir>/x", "updatescript.sh not found!" }
            << QStringList{ "installUpdate.sh", "x", "x.tar.gz" } << QString();
        // The folder to run in comes from the archive's name, not its content, so "y" is neither
        // entered nor removed.
        QTest::newRow("unpacks into another folder")
            << QStringList{ "x.tar.gz" } << "x.tar.gz"
            << Members{ { "y/updatescript.sh", kUpdateScript } }
            << QStringList{ found, "update dir is: <dir>/x" }
            << QStringList{ "installUpdate.sh", "x.tar.gz", "y" } << QString();
        QTest::newRow("no such file")
            << QStringList{ "missing.tar.gz" } << QString() << Members() << QStringList()
            << QStringList{ "installUpdate.sh" } << QString();
        QTest::newRow("no argument") << QStringList() << QString() << Members() << QStringList()
                                     << QStringList{ "installUpdate.sh" } << QString();
        // install() writes this one as a small HTML text instead of an archive, so the members
        // given here are not used.
        QTest::newRow("not a tar.gz name")
            << QStringList{ "index.html" } << "index.html"
            << Members{ { "index.html/updatescript.sh", kUpdateScript } }
            << QStringList{ "Update file <dir>/index.html found!",
                            "update dir is: <dir>/index.html" }
            << QStringList{ "index.html", "installUpdate.sh" } << QString();
        // "..tar.gz" and "...tar.gz" would name the updates folder itself and its parent
        // as the unpacked folder, to be run in and removed.
        QTest::newRow("name of the updates folder")
            << QStringList{ "..tar.gz" } << "..tar.gz"
            << Members{ { "updatescript.sh", kUpdateScript } }
            << QStringList{ "Update file <dir>/..tar.gz found!", "update dir is: <dir>/." }
            << QStringList{ "..tar.gz", "installUpdate.sh", "updatescript.sh" } << QString();
        QTest::newRow("name of the parent folder")
            << QStringList{ "...tar.gz" } << "...tar.gz"
            << Members{ { "updatescript.sh", kUpdateScript } }
            << QStringList{ "Update file <dir>/...tar.gz found!", "update dir is: <dir>/.." }
            << QStringList{ "...tar.gz", "installUpdate.sh", "updatescript.sh" } << QString();
        // The archive really exists, one level above the updates folder, so the empty output is
        // due to the slash in the name and not to a missing file.
        QTest::newRow("path in the name")
            << QStringList{ "../x.tar.gz" } << "../x.tar.gz"
            << Members{ { "x/updatescript.sh", kUpdateScript } } << QStringList()
            << QStringList{ "installUpdate.sh" } << QString();
    }

    void install()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, archive);
        QFETCH(Members, members);
        QFETCH(QStringList, output);
        QFETCH(QStringList, left);
        QFETCH(QString, ranIn);
        if (!archive.isEmpty()) {
            const QString path = updateDir() + '/' + archive;
            QVERIFY(archive == "index.html" ? writeFile(path, "<html></html>", false)
                                            : makeArchive(path, members));
        }

        TiedProcess installer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("JEX_SYSROOT", m_sysroot);
        installer.setProcessEnvironment(environment);
        // Started from outside the updates folder, so the script cannot lean on the caller's
        // current folder to find its package.
        installer.setWorkingDirectory(m_temp->path());
        installer.start(updateDir() + "/installUpdate.sh", arguments);
        QVERIFY(installer.waitForFinished(30000));
        QCOMPARE(installer.exitStatus(), QProcess::NormalExit);

        const QString printed = QString::fromUtf8(installer.readAllStandardOutput());
        QStringList lines = printed.split('\n');
        // Output that ends in a newline splits into its lines plus one empty string, which is
        // taken off here. With no output the split gives just that empty string, leaving an empty
        // list to compare.
        QCOMPARE(lines.takeLast(), QString());
        output.replaceInStrings("<dir>", updateDir());
        QCOMPARE(lines, output);
        QCOMPARE(folderEntries(), left);
        QFile ran(m_sysroot + "/ran");
        if (ranIn.isEmpty()) {
            QVERIFY(!ran.exists());
        } else {
            QVERIFY(ran.open(QIODevice::ReadOnly));
            // Trimming drops the newline that pwd prints after the path.
            QCOMPARE(QString::fromUtf8(ran.readAll()).trimmed(),
                     QString(ranIn).replace("<dir>", updateDir()));
        }
        // Had the script removed the parent of the updates folder, as the "..." row could bring
        // about, this folder would be gone.
        QVERIFY(QFileInfo(m_sysroot + "/root").isDir());
    }
};

QTEST_GUILESS_MAIN(tst_InstallUpdate)
#include "tst_installupdate.moc"
