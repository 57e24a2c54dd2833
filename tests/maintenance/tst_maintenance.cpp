// The service staff's file services on a hub built in-process: finding the USB stick,
// menu files to and from it, the IoT and kernel logs, screenshots, stale backups and the
// application link that the other controller asks to switch.
#include "cabinetmanager.h"
#include "common/logcapture.h"
#include "canbusmanager.h"
#include "cansendrequest.h"
#include "holdclock.h"
#include "menumanager.h"
#include "common/boardtree.h"
#include "common/canqueue.h"
#include "common/postedevents.h"
#include "common/quickstartup.h"
#include "common/testmenu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <elf.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the hub's maintenance services against a board tree and checks what they leave behind:
// files and links, queued CAN messages, signals and log lines. One hub is built in initTestCase()
// and shared by the tests, while init() empties the stick and the log before each test row. Shell
// scripts take the place of mount, sync and dmesg, so a test chooses what the hub sees by
// rewriting a script. Work the hub hands to another process is awaited by polling the log or the
// sync count. Tests that move a tool or fill /root put things back themselves, because later tests
// read the same tree.
QStringList s_log;

// Looks for the fragment anywhere in a captured line. The log is cleared before each row, so a hit
// comes from the current row, or from after the last clear inside the test.
bool logged(const QString& fragment)
{
    for (const QString& line : qAsConst(s_log)) {
        if (line.contains(fragment))
            return true;
    }
    return false;
}

// Counts lines, not occurrences: a line that holds the fragment twice adds one. Used where a
// message has to appear exactly once or not at all.
int loggedCount(const QString& fragment)
{
    int count = 0;
    for (const QString& line : qAsConst(s_log))
        count += line.contains(fragment) ? 1 : 0;
    return count;
}

// Gives the text stored in the link, unresolved, so a relative link reads back as "app1" and not
// as a full path. readlink() writes no terminating NUL, hence the explicit length; a path that is
// missing or is no link gives "<no link>".
QByteArray linkTarget(const QString& path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return n < 0 ? QByteArray("<no link>") : QByteArray(buffer, int(n));
}

// lstat() reports on a link itself instead of its target. The mask drops the file type bits, so a
// plain file's 0100600 comes back as 0600; -1 means there is no such entry.
int modeOf(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// An application image: a small executable of this machine, with a text behind it that
// tells the copies apart.
QByteArray appImage(const QByteArray& version)
{
    // The text goes after the program, so the ELF header stays at offset 0 and intact while two
    // versions still differ in content. If the program can't be read the result is empty, without
    // the version text.
    QFile program(QStringLiteral("/bin/true"));
    return program.open(QIODevice::ReadOnly) ? program.readAll() + version : QByteArray();
}

// The same image with one byte of its ELF header changed.
QByteArray alteredImage(int offset, char value)
{
    QByteArray image = appImage("altered");
    image[offset] = value;
    return image;
}

// "name: kind, mode, link target or content" for each entry, as the file system has it.
QString describeEntries(const QString& folder, const QStringList& names)
{
    QStringList parts;
    for (const QString& name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        const QFileInfo info(path);
        QString kind = QStringLiteral("missing");
        QByteArray detail;
        // Links have to be tested first: isDir() and isFile() follow them, so a link to app1 would
        // otherwise be described as a file and a changed target could go unnoticed.
        if (info.isSymLink()) {
            kind = QStringLiteral("link");
            detail = linkTarget(path);
        } else if (info.isDir()) {
            kind = QStringLiteral("folder");
        } else if (info.isFile()) {
            kind = QStringLiteral("file");
            QFile file(path);
            detail = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unread>");
        } else if (info.exists()) {
            // Covers the fifo. It is named but not opened, since reading a fifo that has no writer
            // would block the test.
            kind = QStringLiteral("other");
        }
        // All four values are filled in by one arg() call. With chained calls, a "%1" inside a
        // file's content would itself be replaced.
        parts << QStringLiteral("%1: %2 %3 %4")
                     .arg(name, kind, QString::number(modeOf(path), 8),
                          QString::fromUtf8(detail));
    }
    return parts.join(QLatin1Char('\n'));
}

} // namespace

// QTest runs the slots in the order they are declared, all on the same hub and tree. A test
// therefore sets up the /root files it depends on instead of trusting what an earlier one left,
// and removes what could disturb a later one.
class tst_Maintenance : public QObject
{
    Q_OBJECT

private:
    // The board's file system. Paths such as "/root/app1" are the board's view; filePath() turns
    // them into paths of this machine.
    BoardTree m_tree;
    // Declared after m_tree so that it is destroyed before it: the hub must not outlive the files
    // it works on.
    std::unique_ptr<CabinetManager> m_hub;
    // The dmesg script as the sysroot preparation made it, kept so that kernelLog() can put it
    // back after a row has replaced it.
    QByteArray m_preparedDmesg;

    // Writes a shell script in place of a board tool and makes it executable for its owner,
    // without which the hub could not start it. False if either step fails.
    bool tool(const QString& boardPath, const QByteArray& body)
    {
        return m_tree.write(boardPath, "#!/bin/sh\n" + body + "\n")
            && QFile::setPermissions(m_tree.filePath(boardPath),
                                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The sync script appends one line per run, so the newlines are the number of runs; before the
    // first run there is no log and the count is 0. The script runs in a process of its own, so
    // callers note the count beforehand and wait for it to grow.
    int syncCount() const
    {
        const QByteArray log = m_tree.read(QStringLiteral("/run/sync.log"));
        return log == "<missing>" ? 0 : log.count('\n');
    }

    // Without a name this is the stick's folder itself, with a trailing slash.
    QString stick(const QString& name = QString()) const
    {
        return m_tree.filePath(QStringLiteral("/media/usbstorage/") + name);
    }

    // The name is appended as it stands. "../x" therefore gives a path beside /root, which
    // installRefused() uses for its file outside the folder.
    QString root(const QString& name = QString()) const
    {
        return m_tree.filePath(QStringLiteral("/root/") + name);
    }

    // Removes the whole folder and makes it again, so that nothing an earlier row exported can
    // satisfy a later check.
    bool emptyStick()
    {
        return m_tree.removeFolder(QStringLiteral("/media/usbstorage"))
            && m_tree.makeFolders(QStringLiteral("/media/usbstorage"));
    }

    // Hidden entries are listed too, so a leftover temporary file would show up in the comparison.
    // Sorted by name, which is why the expected lists are written in that order.
    QStringList stickFiles() const
    {
        return QDir(stick()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                       QDir::Name);
    }

    // Looked up by type and object name among the hub's children; null if there is no such child.
    MenuManager* menu() const
    {
        return m_hub->findChild<MenuManager*>(QStringLiteral("menuManager"));
    }

    // The single messages queued since `from`, as "<frame>/<hex>".
    QStringList singlesSince(int from) const
    {
        QStringList sent;
        const QList<CanSendRequest*> queue = queuedCanRequests(m_hub.get());
        // `from` is an index taken earlier with queued(). It still points at the first new message
        // only because the queue is held and nothing leaves its front.
        for (int i = from; i < queue.size(); ++i) {
            // Parts of multi-frame messages are skipped. What remains reads like "1/1701": frame
            // 1, data bytes 17 and 01.
            if (!queue.at(i)->get_multi())
                sent << QString::number(queue.at(i)->get_frameId()) + QLatin1Char('/')
                        + QString::fromLatin1(queue.at(i)->get_data().toHex());
        }
        return sent;
    }

    // Taken before an action and handed to singlesSince() afterwards, so that messages queued
    // earlier are not counted.
    int queued() const
    {
        return queuedCanRequests(m_hub.get()).size();
    }

    // Entries of /root an install may touch, its staging links included.
    QStringList appEntries(const QStringList& extra = {}) const
    {
        // The two link names are listed whether they exist or not, and describeEntries() then
        // marks an absent one as missing. Staging links are added only when found, so a result of
        // just these two names proves that none was left.
        QStringList names = { QStringLiteral("jexlfb"), QStringLiteral("jexlfb.bak") };
        names += extra;
        // Hidden is needed for the leading dot, and System for links whose target does not exist,
        // which the listing would otherwise leave out.
        const QStringList staged = QDir(root()).entryList(
            { QStringLiteral(".jexlfb.*") }, QDir::AllEntries | QDir::Hidden | QDir::System);
        return names + staged;
    }

    // Sets mode 0600, without any execute bit, so the 0755 that installTwice() finds later has to
    // come from the install.
    bool appFile(const QString& name, const QByteArray& content)
    {
        return m_tree.write(QStringLiteral("/root/") + name, content)
            && QFile::setPermissions(root(name), QFile::ReadOwner | QFile::WriteOwner);
    }

    // app0 is installed (jexlfb -> app0, no .bak yet); app1 and app2 wait with mode 0600.
    bool resetApps()
    {
        // Results are ignored because many of these names may be absent. remove() takes away a
        // link and not its target, and it does not remove folders, so "jexlfb" and "folder" get a
        // second attempt below in case a test left them as folders.
        for (const QString& name : appEntries({ "app0", "app1", "äpp2", "link", "fifo" }))
            QFile::remove(root(name));
        m_tree.removeFolder(QStringLiteral("/root/jexlfb"));
        m_tree.removeFolder(QStringLiteral("/root/folder"));
        // The link holds the bare name "app0", relative to /root. That is the text the tests later
        // expect to find in "jexlfb.bak".
        return appFile("app0", appImage("version 0")) && appFile("app1", appImage("version 1"))
            && appFile("äpp2", appImage("version 2"))
            && QFile::link(QStringLiteral("app0"), root(QStringLiteral("jexlfb")));
    }

private slots:
    void initTestCase()
    {
        // The order matters: the sysroot has to be filled before it is adapted for the hub, and
        // the scripts, menu files, working folder and log capture have to be in place before the
        // hub is built and started.
        QCOMPARE(QProcess::execute(QStringLiteral(JEX_PREPARE_SYSROOT), { m_tree.path() }), 0);
        QVERIFY(m_tree.prepareForHub());
        m_preparedDmesg = m_tree.read(QStringLiteral("/bin/dmesg"));
        QVERIFY(m_preparedDmesg.contains("printf"));
        // The script runs on this machine, so it is given the log's real path, quoted for the
        // shell.
        QVERIFY(tool("/bin/sync",
                     "echo sync >> '" + m_tree.filePath("/run/sync.log").toUtf8() + "'"));
        QVERIFY(tool("/bin/mount", "echo '/dev/root on / type ext4 (rw)'"));
        // Relative names the hub uses, such as "screenshots/jex_1.png", now resolve inside the
        // tree's /root and not in the folder the test was started from.
        QVERIFY(QDir::setCurrent(root()));
        QVERIFY(m_tree.write("/root/productsList.txt", testmenu::products));
        QVERIFY(m_tree.write("/root/morningDayPart.txt", testmenu::morningDayPart20));
        logcapture::install(&s_log, false);

        m_hub.reset(new CabinetManager(7, 32, QStringList{ "jex" }));
        quickStartUp(m_hub.get());
        // From here on queued requests stay in the queue, so the tests can read them by position.
        QVERIFY(holdCanQueue(m_hub.get()));
        // The mount script above lists the root device alone, so the hub has to start without a
        // stick.
        QVERIFY(!m_hub->get_flashDriveMounted());
    }

    void cleanupTestCase()
    {
        // The hub goes first, while the log capture is still there for anything it logs on the way
        // out. The clock is reset here as well, because a kernelLog() row that fails early returns
        // with the clock still frozen.
        m_hub.reset();
        HoldClock::useSystemClock();
        logcapture::remove();
    }

    // QTest calls this before every data row, not just once per test function, so rows can't see
    // each other's log lines or exported files.
    void init()
    {
        s_log.clear();
        QVERIFY(emptyStick());
    }

    void flashDriveFromMountTable_data()
    {
        QTest::addColumn<QByteArray>("mount");
        QTest::addColumn<bool>("mounted");
        QTest::newRow("stick mounted")
            << QByteArray("echo '/dev/root on / type ext4 (rw)'\n"
                          "echo '/dev/sda1 on /media/usbstorage type vfat (rw,relatime)'")
            << true;
        QTest::newRow("no stick") << QByteArray("echo '/dev/root on / type ext4 (rw)'") << false;
        QTest::newRow("other case") << QByteArray("echo '/dev/sda1 on /media/USBSTORAGE type vfat'")
                                    << false;
        // The output alone decides: a mount that lists the stick and then exits with 3 still
        // counts as mounted. The row above shows that the mount point is matched with regard to
        // case.
        QTest::newRow("exit code not examined")
            << QByteArray("echo '/dev/sda1 on /media/usbstorage type vfat'\nexit 3") << true;
        QTest::newRow("tool missing") << QByteArray() << false;
    }

    void flashDriveFromMountTable()
    {
        QFETCH(QByteArray, mount);
        QFETCH(bool, mounted);
        // An empty script stands for a missing tool, so the file is deleted. Later tests that need
        // mount write it again with tool().
        if (mount.isEmpty())
            QVERIFY(QFile::remove(m_tree.filePath("/bin/mount")));
        else
            QVERIFY(tool("/bin/mount", mount));
        QCOMPARE(m_hub->isFlashDriveMounted(), mounted);
    }

    // The "Check Flash Drive" button and the agent's calls write the property each time;
    // only a change is logged and signalled.
    void flashDriveLogsOnlyAChange()
    {
        QVERIFY(tool("/bin/mount", "echo '/dev/sda1 on /media/usbstorage type vfat (rw)'"));
        // Brings the property to a known false first. The spy and the cleared log come after it,
        // so this write is not counted.
        m_hub->set_flashDriveMounted(false);
        QSignalSpy changed(m_hub.get(), &CabinetManager::flashDriveMountedChanged);
        s_log.clear();

        m_hub->set_flashDriveMounted(false);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(loggedCount("Flash Drive Mounted"), 0);

        // Three writes of true follow, two from the mount table and one through the property
        // system. The first changes the value; the other two must stay silent, hence one signal
        // and one log line.
        m_hub->set_flashDriveMounted(m_hub->isFlashDriveMounted());
        m_hub->set_flashDriveMounted(m_hub->isFlashDriveMounted());
        QVERIFY(m_hub->setProperty("flashDriveMounted", true));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toBool(), true);
        // Joining the matching lines checks number and wording at once: a second line would add a
        // '|' and break the comparison.
        QCOMPARE(s_log.filter("Flash Drive Mounted").join('|'),
                 QStringLiteral("Flash Drive Mounted = true"));

        // Counts as the second change, and also leaves the property false, as it was after
        // start-up.
        m_hub->set_flashDriveMounted(false);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(loggedCount("Flash Drive Mounted = false"), 1);
    }

    // A stick with only the products: that file alone is copied, and the reload that
    // follows reaches the real catalogue.
    void importTakesOnlyWhatTheStickHas()
    {
        QVERIFY(m_tree.write("/root/productsList.txt", testmenu::products));
        QVERIFY(m_tree.write("/root/eveningDayPart.txt", "evening kept"));
        QVERIFY(m_tree.write("/root/morningDayPart.txt", testmenu::morningDayPart20));
        // Loads the old list first, so that product 4 is known not to be "Hash" yet. Finding that
        // name after the import then proves that the catalogue was read again.
        menu()->loadProductsMenu();
        QVERIFY(menu()->getProductName(4).toString() != QLatin1String("Hash"));
        QVERIFY(m_tree.write("/media/usbstorage/productsList.txt", testmenu::productsWithGroup));
        QSignalSpy reload(m_hub.get(), &CabinetManager::zqUpdateReloadFiles);
        const int syncs = syncCount();
        s_log.clear();
        m_hub->importMenuFiles();

        QCOMPARE(reload.count(), 1);
        QCOMPARE(m_tree.read("/root/productsList.txt"), QByteArray(testmenu::productsWithGroup));
        QCOMPARE(m_tree.read("/root/eveningDayPart.txt"), QByteArray("evening kept"));
        QCOMPARE(m_tree.read("/root/morningDayPart.txt"), QByteArray(testmenu::morningDayPart20));
        QCOMPARE(menu()->getProductName(4).toString(), QStringLiteral("Hash"));
        // The three files are looked for in a fixed order, and the missing ones are logged as
        // checked too. The next comparison shows that just the products file got as far as being
        // copied.
        QCOMPARE(s_log.filter("Checking if ").join('|'),
                 QStringLiteral("Checking if /media/usbstorage/productsList.txt exists!|"
                                "Checking if /media/usbstorage/eveningDayPart.txt exists!|"
                                "Checking if /media/usbstorage/morningDayPart.txt exists!"));
        QCOMPARE(s_log.filter("Copying ").join('|'),
                 QStringLiteral("Copying /media/usbstorage/productsList.txt to /root/"));
        // The sync runs in its own process and may finish after importMenuFiles() has returned, so
        // this waits for it.
        QTRY_VERIFY(syncCount() > syncs);
    }

    void importKeepsTheOldFileWhenTheCopyFails_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("read fails part way") << "unreadable";
        QTest::newRow("folder of that name") << "folder";
    }

    void importKeepsTheOldFileWhenTheCopyFails()
    {
        QFETCH(QString, kind);
        QVERIFY(m_tree.write("/root/productsList.txt", testmenu::products));
        QVERIFY(m_tree.write("/root/eveningDayPart.txt", "old evening"));
        // /proc/self/mem can be opened, but reading it from address 0 fails because nothing is
        // mapped there. The copy thus breaks after a successful open, the case in which a target
        // already cut to zero length would be lost. The other row puts a folder where a file is
        // expected.
        if (kind == QLatin1String("unreadable"))
            QVERIFY(QFile::link("/proc/self/mem", stick("productsList.txt")));
        else
            QVERIFY(m_tree.makeFolders("/media/usbstorage/productsList.txt"));
        // A good second file shows that one failed copy does not stop the files after it.
        QVERIFY(m_tree.write("/media/usbstorage/eveningDayPart.txt", "new evening"));
        QSignalSpy reload(m_hub.get(), &CabinetManager::zqUpdateReloadFiles);

        m_hub->importMenuFiles();

        QCOMPARE(m_tree.read("/root/productsList.txt"), QByteArray(testmenu::products));
        QCOMPARE(m_tree.read("/root/eveningDayPart.txt"), QByteArray("new evening"));
        QCOMPARE(reload.count(), 1);
        // The reload runs despite the failure and has to find the old list whole: product 3 is
        // still "Patty".
        QCOMPARE(menu()->getProductName(3).toString(), QStringLiteral("Patty"));
        QVERIFY(logged("Unable to copy /media/usbstorage/productsList.txt"));
        // A copy under a temporary name beginning with "productsList.txt." must not stay behind in
        // /root.
        QCOMPARE(QDir(root()).entryList({ "productsList.txt.*" }, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // Menu files that exist in /root replace those on the stick; the IoT agent's plain
    // "*.log" files in /tmp follow them, links and folders left out.
    void exportMenuFilesAndIotLogs()
    {
        QVERIFY(m_tree.write("/root/productsList.txt", "products here"));
        QVERIFY(m_tree.write("/root/morningDayPart.txt", "morning here"));
        // With no evening file in /root, the export has nothing to put over the one on the stick,
        // which must keep its content.
        QFile::remove(root("eveningDayPart.txt"));
        QVERIFY(m_tree.write("/media/usbstorage/productsList.txt", "old products on stick"));
        QVERIFY(m_tree.write("/media/usbstorage/eveningDayPart.txt", "evening on stick"));
        QVERIFY(m_tree.write("/media/usbstorage/agent.log", "old agent log"));
        // Starts from an empty /tmp, since the stick's listing is compared in full and a log from
        // another source would appear in it.
        m_tree.removeFolder("/tmp");
        QVERIFY(m_tree.write("/tmp/agent.log", "agent log"));
        QVERIFY(m_tree.write("/tmp/sdk.log", "sdk log"));
        QVERIFY(m_tree.write("/tmp/notes.txt", "not a log"));
        QVERIFY(m_tree.makeFolders("/tmp/folder.log"));
        QVERIFY(m_tree.write("/root/secret.txt", "secret"));
        // The link's name ends in ".log" but it points at a file in /root. If the export followed
        // it, "secret.log" would appear on the stick with that file's content.
        QVERIFY(QFile::link(root("secret.txt"), m_tree.filePath("/tmp/secret.log")));

        m_hub->exportMenuFiles();
        m_hub->exportIotLog();

        QCOMPARE(stickFiles(), (QStringList{ "agent.log", "eveningDayPart.txt",
                                             "morningDayPart.txt", "productsList.txt",
                                             "sdk.log" }));
        QCOMPARE(m_tree.read("/media/usbstorage/productsList.txt"), QByteArray("products here"));
        QCOMPARE(m_tree.read("/media/usbstorage/morningDayPart.txt"), QByteArray("morning here"));
        QCOMPARE(m_tree.read("/media/usbstorage/eveningDayPart.txt"),
                 QByteArray("evening on stick"));
        QCOMPARE(m_tree.read("/media/usbstorage/agent.log"), QByteArray("agent log"));
        QCOMPARE(m_tree.read("/media/usbstorage/sdk.log"), QByteArray("sdk log"));
        QFile::remove(root("secret.txt"));
    }

    void kernelLog_data()
    {
        QTest::addColumn<QByteArray>("dmesg");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QByteArray>("content");
        // Has to match, byte for byte, what the prepared dmesg script prints.
        const QByteArray fixed = "[    0.000000] Booting Linux on physical CPU 0x0\n"
                                 "[    1.204311] usb 1-1: new high-speed USB device number 2\n"
                                 "[    2.318842] can0: bit-timing not yet defined\n";
        QTest::newRow("board tree's dmesg") << QByteArray() << true << fixed;
        QTest::newRow("exit code not examined")
            << QByteArray("echo 'partial ring'\nexit 1") << true << QByteArray("partial ring\n");
        // The shell's printf turns the octal \303\251 into the bytes c3 a9, the UTF-8 form of one
        // accented letter. They must reach the file unchanged.
        QTest::newRow("utf-8 text") << QByteArray("printf 'caf\\303\\251\\n'") << true
                                    << QByteArray("caf\xc3\xa9\n");
        // The script prints a line and then kills itself with a signal. There is output to save,
        // but a crash, unlike a non-zero exit code, means that no file is written.
        QTest::newRow("crashed") << QByteArray("echo 'half'\nkill -SEGV $$") << false
                                 << QByteArray();
    }

    void kernelLog()
    {
        QFETCH(QByteArray, dmesg);
        QFETCH(bool, written);
        QFETCH(QByteArray, content);
        if (dmesg.isEmpty())
            QVERIFY(m_tree.write("/bin/dmesg", m_preparedDmesg));
        else
            QVERIFY(tool("/bin/dmesg", dmesg));
        // The file name is made from the clock: 15 March 2024, 13:45:02 becomes "240315-134502".
        // Freezing the time keeps the name predictable.
        HoldClock::setFrozenTo(QDateTime(QDate(2024, 3, 15), QTime(13, 45, 2)));

        m_hub->exportKernelLog();
        QVERIFY(logged("CabinetManager::exportKernelLog() starting process /bin/dmesg"));
        // exportKernelLog() returns while dmesg may still be running; this line marks the end of
        // the work. The clock and the script are restored after it, so that the export can't see
        // either change midway.
        QTRY_VERIFY(logged("CabinetManager::exportKernelLogProcessWrapUp exitCode = "));
        QVERIFY(postedEventsHandled());
        HoldClock::useSystemClock();
        QVERIFY(m_tree.write("/bin/dmesg", m_preparedDmesg));

        if (!written) {
            QVERIFY(logged("QProcess::CrashExit"));
            // A crash leaves no file at all, not an empty one.
            QCOMPARE(stickFiles(), QStringList());
            return;
        }
        QCOMPARE(stickFiles(), QStringList{ "kernelLog_240315-134502.txt" });
        QCOMPARE(m_tree.read("/media/usbstorage/kernelLog_240315-134502.txt"), content);
    }

    void kernelLogWithoutTool()
    {
        // Renamed and not deleted, so that the same script can be put back for the tests that
        // follow.
        QVERIFY(QFile::rename(m_tree.filePath("/bin/dmesg"), m_tree.filePath("/bin/dmesg.off")));
        m_hub->exportKernelLog();
        QTRY_VERIFY(logged("Unable to start /bin/dmesg"));
        QVERIFY(QFile::rename(m_tree.filePath("/bin/dmesg.off"), m_tree.filePath("/bin/dmesg")));
        QCOMPARE(stickFiles(), QStringList());
    }

    void screenshots_data()
    {
        QTest::addColumn<QStringList>("folder");
        QTest::addColumn<int>("exported");
        QTest::addColumn<int>("none");
        QTest::addColumn<QStringList>("onStick");
        QTest::addColumn<QStringList>("left");
        // The marker stands for a missing screenshots folder, in which case neither signal is
        // sent. An existing folder without a picture does send the "none" signal, as the next row
        // shows.
        QTest::newRow("no folder") << QStringList{ "<no folder>" } << 0 << 0 << QStringList()
                                   << QStringList();
        // "sub.png/" becomes a folder. Its name ends like a picture's, yet it must be neither
        // exported nor removed.
        QTest::newRow("no png") << QStringList{ "notes.txt", "sub.png/" } << 0 << 1 << QStringList()
                                << QStringList{ "notes.txt", "sub.png" };
        QTest::newRow("two pngs") << QStringList{ "jex_1.png", "jex_2.png", "notes.txt" } << 1
                                  << 0 << QStringList{ "jex_1.png", "jex_2.png" }
                                  << QStringList{ "notes.txt" };
    }

    void screenshots()
    {
        QFETCH(QStringList, folder);
        QFETCH(int, exported);
        QFETCH(int, none);
        QFETCH(QStringList, onStick);
        QFETCH(QStringList, left);
        QVERIFY(m_tree.removeFolder("/root/screenshots"));
        for (const QString& name : folder) {
            if (name == QLatin1String("<no folder>"))
                break;
            if (name.endsWith(QLatin1Char('/')))
                QVERIFY(m_tree.makeFolders("/root/screenshots/" + name));
            else
                QVERIFY(m_tree.write("/root/screenshots/" + name, "picture " + name.toUtf8()));
        }
        // An older copy on the stick is replaced.
        QVERIFY(m_tree.write("/media/usbstorage/jex_1.png", "older"));
        // The older copy is on the stick in every row, so it is always expected. For "two pngs"
        // the list becomes jex_1, jex_1, jex_2 and the duplicate is dropped; the other rows expect
        // jex_1.png alone.
        onStick.prepend(QStringLiteral("jex_1.png"));
        onStick.removeDuplicates();
        QSignalSpy exportedSpy(m_hub.get(), &CabinetManager::screenshotsExported);
        QSignalSpy noneSpy(m_hub.get(), &CabinetManager::noScreenShotsToExport);
        const int syncs = syncCount();

        m_hub->exportScreenShots();

        QCOMPARE(exportedSpy.count(), exported);
        QCOMPARE(noneSpy.count(), none);
        QCOMPARE(stickFiles(), onStick);
        for (const QString& name : onStick) {
            // Content is compared just for pictures the row itself supplied. In the other rows
            // jex_1.png is still the older copy.
            if (folder.contains(name))
                QCOMPARE(m_tree.read("/media/usbstorage/" + name), "picture " + name.toUtf8());
        }
        // Exporting moves the pictures: those copied to the stick are gone from the folder, and
        // everything else stays.
        QCOMPARE(QDir(root("screenshots")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 left);
        if (exported)
            QTRY_VERIFY(syncCount() > syncs);
    }

    // The stick pulled out from under the page: every service carries on, nothing in
    // /root is lost, and nothing is reported as exported.
    void stickGone()
    {
        QVERIFY(m_tree.removeFolder("/media/usbstorage"));
        QVERIFY(m_tree.write("/root/productsList.txt", testmenu::products));
        QVERIFY(m_tree.write("/root/eveningDayPart.txt", "evening"));
        QVERIFY(m_tree.write("/tmp/agent.log", "agent"));
        QVERIFY(m_tree.removeFolder("/root/screenshots"));
        QVERIFY(m_tree.write("/root/screenshots/jex_1.png", "picture"));
        QSignalSpy exported(m_hub.get(), &CabinetManager::screenshotsExported);
        QSignalSpy none(m_hub.get(), &CabinetManager::noScreenShotsToExport);
        QSignalSpy reload(m_hub.get(), &CabinetManager::zqUpdateReloadFiles);

        m_hub->exportMenuFiles();
        m_hub->exportIotLog();
        m_hub->exportScreenShots();
        m_hub->importMenuFiles();
        // Called last because it is the one that finishes later. Its failure to open the target
        // file is the message waited for below.
        m_hub->exportKernelLog();
        QTRY_VERIFY(logged("Unable to Open File !!! /media/usbstorage/kernelLog_"));

        // No service may create the mount point itself: the files would then land on the board's
        // own storage and look exported.
        QVERIFY(!QFileInfo::exists(stick()));
        QCOMPARE(m_tree.read("/root/screenshots/jex_1.png"), QByteArray("picture"));
        QCOMPARE(exported.count(), 0);
        // "None to export" would be wrong here, as a picture does exist; it just could not be
        // copied. So neither signal is sent and the picture stays where it was.
        QCOMPARE(none.count(), 0);
        QVERIFY(logged("Unable to copy screenshots/jex_1.png to the flash drive"));
        QCOMPARE(m_tree.read("/root/productsList.txt"), QByteArray(testmenu::products));
        QCOMPARE(m_tree.read("/root/eveningDayPart.txt"), QByteArray("evening"));
        // The reload is announced once even though nothing was imported.
        QCOMPARE(reload.count(), 1);
        QVERIFY(!logged("Copying "));
        QVERIFY(m_tree.removeFolder("/root/screenshots"));
    }

    void removeOldBackups()
    {
        // What marks a stale file is ".txt_" in its name, even with nothing after it as in
        // "x.txt_". The names to keep come close without having it: ".txt." in one, no dot before
        // "txt" in the other two.
        const QStringList stale = { "config.txt_invalid", "productsList.txt_1", "x.txt_" };
        const QStringList kept = { "morningDayPart.txt.bak", "notes_txt_1", "txt_1" };
        for (const QString& name : stale + kept)
            QVERIFY(m_tree.write("/root/" + name, "x"));
        // Matches by name but is a folder. It has to be passed over quietly, without a failed
        // removal in the log.
        QVERIFY(m_tree.makeFolders("/root/folder.txt_2"));

        m_hub->removeOldBackups();

        for (const QString& name : stale) {
            QVERIFY2(!QFileInfo::exists(root(name)), qPrintable(name));
            QCOMPARE(loggedCount("Removed old backup file: " + name), 1);
        }
        for (const QString& name : kept) {
            QVERIFY2(QFileInfo::exists(root(name)), qPrintable(name));
            QFile::remove(root(name));
        }
        QVERIFY(QFileInfo(root("folder.txt_2")).isDir());
        QVERIFY(!logged("Unable to remove old backup file"));
        QVERIFY(m_tree.removeFolder("/root/folder.txt_2"));
    }

    // The other controller's kind-8 message, twice: the first install keeps the link it
    // replaces as ".bak"; the second finds that name taken and replaces the link alone.
    void installTwice()
    {
        // Start: jexlfb -> app0 and no backup. After the first install: jexlfb -> app1, .bak ->
        // app0. After the second: jexlfb -> äpp2, and .bak is still app0, not app1.
        QVERIFY(resetApps());
        const int before = queued();

        m_hub->processMpm(CanbusManager::JEX_MULTI_INSTALL_APP, new QByteArray("app1"));
        QCOMPARE(linkTarget(root("jexlfb")), QByteArray("app1"));
        QCOMPARE(linkTarget(root("jexlfb.bak")), QByteArray("app0"));
        // The file was made with mode 0600, so the install itself has to make it executable.
        QCOMPARE(modeOf(root("app1")), 0755);
        QCOMPARE(m_tree.read("/root/jexlfb"), appImage("version 1"));
        QVERIFY(logged("Renaming app link"));

        const int syncs = syncCount();
        // A name outside ASCII has to survive the way from the message's UTF-8 bytes to the file
        // name and the link text.
        m_hub->processMpm(CanbusManager::JEX_MULTI_INSTALL_APP,
                          new QByteArray(QStringLiteral("äpp2").toUtf8()));
        QCOMPARE(linkTarget(root("jexlfb")), QStringLiteral("äpp2").toUtf8());
        QCOMPARE(linkTarget(root("jexlfb.bak")), QByteArray("app0"));
        QCOMPARE(modeOf(root("äpp2")), 0755);
        QCOMPARE(appEntries(), (QStringList{ "jexlfb", "jexlfb.bak" }));

        // One answer per install on frame 1. The second byte is the result: 01 for success here,
        // 00 in the tests where the install fails.
        QCOMPARE(singlesSince(before), (QStringList{ "1/1701", "1/1701" }));
        QVERIFY(logged("**************** sending app installation success/failure flag "));
        QTRY_VERIFY(syncCount() > syncs);
    }

    void installWithoutPreviousLink()
    {
        QVERIFY(resetApps());
        QVERIFY(QFile::remove(root("jexlfb")));
        const int before = queued();
        m_hub->install_applicationUpdate(QStringLiteral("app1"));
        QCOMPARE(linkTarget(root("jexlfb")), QByteArray("app1"));
        // Asks for a link and not for existence, because exists() follows links and would miss one
        // whose target is gone.
        QVERIFY(!QFileInfo(root("jexlfb.bak")).isSymLink());
        QCOMPARE(appEntries(), (QStringList{ "jexlfb", "jexlfb.bak" }));
        QCOMPARE(singlesSince(before), QStringList{ "1/1701" });
    }

    // `linkedTo`, when not empty: the row's name is made a second name (a hard link) of
    // this file of /root, which gets the content when the row has one. `why`, when not
    // empty: what the refusal says.
    static void refusedRow(const char* tag, const QString& name, const QByteArray& content = {},
                           const QString& linkedTo = {}, const QString& why = {})
    {
        QTest::newRow(tag) << name << content << linkedTo << why;
    }

    void installRefused_data()
    {
        QTest::addColumn<QString>("name");
        // When not empty: the file the row names, made for it (owner read and write only).
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("linkedTo");
        QTest::addColumn<QString>("why");
        refusedRow("out of /root", "../x");
        // The link and its backup are refused as names to install. A link made to point at itself
        // would leave nothing to start.
        refusedRow("the link itself", "jexlfb");
        refusedRow("the backup link", "jexlfb.bak");
        // A plain name, so only the open that follows no link can refuse it.
        refusedRow("a symbolic link", "link", {}, {}, QString::fromLocal8Bit(::strerror(ELOOP)));
        refusedRow("a folder", "folder");
        refusedRow("a fifo", "fifo");
        refusedRow("missing", "app9");
        refusedRow("sub folder", "folder/app1");
        refusedRow("dot", ".");
        refusedRow("dot dot", "..");
        refusedRow("empty", "");
        // Cut at the NUL this would read "app1", a file that can be installed. The row makes sure
        // that the name is judged whole.
        refusedRow("nul inside", QStringLiteral("app1") + QChar(0) + QStringLiteral("x"));
        // The peer writes the menu and settings files with any bytes it likes.
        refusedRow("settings file", "config.txt", appImage("settings"));
        // The files in this group hold a complete executable image, so a check of the content
        // would let them pass and the refusal has to come from the name.
        refusedRow("products file", "productsList.txt", appImage("products"));
        refusedRow("day-part file", "morningDayPart.txt", appImage("breakfast"));
        refusedRow("holding records", "trayBarInfo.txt", appImage("records"));
        refusedRow("a moved-aside copy", "config.txt_1", appImage("copy"));
        refusedRow("an invalid transfer", "productsList.txt_invalid", appImage("bad"));
        refusedRow("the pan ids' staging copy", "previousUID.bak", appImage("uids"));
        // ... and under a name of its own, through a second name for the same file.
        refusedRow("a second name for the settings file", "settings", appImage("settings"),
                   "config.txt", "more than one name");
        refusedRow("a second name for the identity file", "identity", appImage("identity"),
                   "serialModelNums.txt", "more than one name");
        // app1 on its own can be installed and "app1again" is a plain name, so nothing but the
        // file's second name can cause this refusal.
        refusedRow("a second name for an app file", "app1again", {}, "app1", "more than one name");
        refusedRow("a shell script", "script", "#!/bin/sh\ntouch /tmp/x\n");
        refusedRow("a text file", "notes", "version 3");
        // Twenty bytes end just behind the type and machine fields. Both can still be read, but
        // the header is incomplete.
        refusedRow("header cut short", "short", appImage("").left(20));
        refusedRow("no ELF magic", "nomagic", alteredImage(1, 'X'));
        // The ELF standard defines class 1 for 32-bit and class 2 for 64-bit files; 3 is neither.
        refusedRow("unknown class", "class3", alteredImage(EI_CLASS, 3));
        refusedRow("other byte order", "bigendian", alteredImage(EI_DATA, ELFDATA2MSB));
        // Offset 18 is the low byte of the machine field on a little-endian machine, and offset 16
        // in the next row that of the file type. One changed byte is enough, as these constants
        // fit in it.
        refusedRow("another machine", "sparc", alteredImage(18, EM_SPARC));
        refusedRow("an object file", "object", alteredImage(16, ET_REL));
    }

    // Nothing the name points at changes, the link stays, the peer hears "failed", the
    // refusal is logged and the sync still runs.
    void installRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, linkedTo);
        QFETCH(QString, why);
        QVERIFY(resetApps());
        QVERIFY(m_tree.write("/x", "outside"));
        // Mode 0400 differs from the 0755 an install sets, so even a mere change of permissions
        // outside /root would show in the snapshot.
        QVERIFY(QFile::setPermissions(m_tree.filePath("/x"), QFile::ReadOwner));
        // A plain file holds the backup's name here, so replacing or removing it would show up as
        // well.
        QVERIFY(m_tree.write("/root/jexlfb.bak", "older version"));
        QVERIFY(QFile::link(QStringLiteral("app1"), root("link")));
        // The file exists, so "folder/app1" is refused for its path and not because nothing is
        // there.
        QVERIFY(m_tree.write("/root/folder/app1", "in a folder"));
        // With no writer at the other end, an ordinary open for reading would block, so this row
        // also shows that the install does not hang on a fifo.
        QCOMPARE(::mkfifo(QFile::encodeName(root("fifo")).constData(), 0600), 0);
        QStringList watched = { "app0", "app1", "link", "folder", "fifo", "../x" };
        const QString own = root(name);
        // The file the row's content goes into: its own, or the one it is a second name of.
        const QString filled = linkedTo.isEmpty() ? name : linkedTo;
        QByteArray previous;
        if (!content.isEmpty()) {
            // Some rows fill a file that other tests use, such as the products list. Its content
            // is kept here and written back at the end of the row.
            if (QFileInfo::exists(root(filled)))
                previous = m_tree.read("/root/" + filled);
            QVERIFY(m_tree.write("/root/" + filled, content));
            QVERIFY(QFile::setPermissions(root(filled), QFile::ReadOwner | QFile::WriteOwner));
            watched << filled;
        }
        // ::link() makes a hard link, where QFile::link() would make a symbolic one. It comes
        // after the content has been written because the target has to exist.
        if (!linkedTo.isEmpty()) {
            QCOMPARE(::link(QFile::encodeName(root(linkedTo)).constData(),
                            QFile::encodeName(own).constData()),
                     0);
            watched << name;
        }
        // The list of entries is built again for the comparison after the install, so a staging
        // link left behind adds a line and fails it. The file inside "folder" is described
        // separately, since a folder's own line says nothing about its content.
        const QString snapshot = describeEntries(root(), appEntries(watched))
            + QLatin1Char('\n') + describeEntries(root("folder"), { "app1" });
        const int before = queued();
        const int syncs = syncCount();

        // The message route cannot carry these two: an empty payload is dropped, and the
        // text ends at a NUL byte.
        if (name.isEmpty() || name.contains(QChar(0)))
            m_hub->install_applicationUpdate(name);
        else
            m_hub->processMpm(CanbusManager::JEX_MULTI_INSTALL_APP,
                              new QByteArray(name.toUtf8()));

        QCOMPARE(describeEntries(root(), appEntries(watched))
                     + QLatin1Char('\n') + describeEntries(root("folder"), { "app1" }),
                 snapshot);
        QCOMPARE(singlesSince(before), QStringList{ "1/1700" });
        // Either message will do: a name may be turned down, or there may be no file behind it.
        QVERIFY(logged("Refusing to install app file") || logged("No app file to install"));
        if (!why.isEmpty())
            QVERIFY2(logged(why), qPrintable(s_log.join('\n')));
        QTRY_VERIFY(syncCount() > syncs);
        // Cleared away for the next row, which writes the file anew and could be stopped by its
        // read-only mode.
        QFile::remove(m_tree.filePath("/x"));
        // The second name goes first, so that the file it shares can then be removed and restored
        // with a single name.
        if (!linkedTo.isEmpty())
            QFile::remove(own);
        if (!content.isEmpty()) {
            QFile::remove(root(filled));
            if (!previous.isEmpty())
                QVERIFY(m_tree.write("/root/" + filled, previous));
        }
    }

    // A link that cannot be replaced (a folder holds its name): false, the folder as it
    // was, and no ".bak" or staging link left behind.
    void linkThatCannotBeReplaced()
    {
        QVERIFY(resetApps());
        QVERIFY(QFile::remove(root("jexlfb")));
        // Writing "keep" creates the folder as well. With a file in it, the folder can't be
        // replaced by renaming a link over it.
        QVERIFY(m_tree.write("/root/jexlfb/keep", "kept"));
        const int before = queued();

        m_hub->install_applicationUpdate(QStringLiteral("app1"));

        QVERIFY(QFileInfo(root("jexlfb")).isDir());
        QCOMPARE(m_tree.read("/root/jexlfb/keep"), QByteArray("kept"));
        // Both questions are needed: exists() is false for a link without a target, and
        // isSymLink() is false for a plain file.
        QVERIFY(!QFileInfo::exists(root("jexlfb.bak")) && !QFileInfo(root("jexlfb.bak")).isSymLink());
        QCOMPARE(appEntries(), (QStringList{ "jexlfb", "jexlfb.bak" }));
        QCOMPARE(singlesSince(before), QStringList{ "1/1700" });
        // A folder left under this name would stand in the way of the link in a later install.
        QVERIFY(m_tree.removeFolder("/root/jexlfb"));
    }
};

// Supplies main() and the application object whose event loop the waits depend on. The moc output
// is included below because a Q_OBJECT class defined in a source file needs it in the same unit.
QTEST_MAIN(tst_Maintenance)
#include "tst_maintenance.moc"
