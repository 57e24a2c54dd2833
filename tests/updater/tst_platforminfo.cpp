// The kernel and board-support texts of the "Platform Info" dialog: uname behind a
// stand-in, the choice of the BSP file in the tree's /root, rich-text line breaks.

#include "common/boardtree.h"
#include "common/logcapture.h"
#include "platforminfo.h"

#include <QtTest>

namespace {

using Files = QMap<QString, QByteArray>;

} // namespace

// Fills a private board tree with files or a fake uname, lets a fresh PlatformInfo read them and
// compares the text property it ends up with. QtTest calls init() before each data row, so a row
// starts with a new tree as sysroot and an empty log. The BSP tests also read m_log, where the
// captured messages show which folder was searched and which file could not be opened. The
// metatype declaration lets a name-to-content map serve as a test data column.
Q_DECLARE_METATYPE(Files)

class tst_PlatformInfo : public QObject
{
    Q_OBJECT

private:
    QScopedPointer<BoardTree> m_tree;
    QStringList m_log;

    // /bin/uname prints /run/uname.out when asked with "-a" alone.
    bool addUname(const QByteArray& output)
    {
        // Other arguments end with status 2 and no output, so a changed call shows up as an empty
        // kernel text. The output sits in its own file because cat passes zero bytes through
        // unchanged, which a shell string could not hold.
        const QByteArray script = "#!/bin/sh\n[ \"$*\" = \"-a\" ] || exit 2\nexec cat '"
            + m_tree->filePath("/run/uname.out").toUtf8() + "'\n";
        // The shell must be able to read the script as well as execute it, hence both owner
        // permissions.
        return m_tree->write("/run/uname.out", output) && m_tree->write("/bin/uname", script)
            && QFile::setPermissions(m_tree->filePath("/bin/uname"),
                                     QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }

private slots:
    void initTestCase()
    {
        // The address of m_log is handed over, so the list has to exist until logcapture::remove()
        // is called.
        logcapture::install(&m_log);
    }

    void cleanupTestCase()
    {
        logcapture::remove();
    }

    void init()
    {
        m_tree.reset(new BoardTree);
        QVERIFY(m_tree->makeFolders("/root"));
        QVERIFY(m_tree->useAsSysroot());
        // Cleared last, so that messages logged while the tree is set up do not count as the
        // test's own.
        m_log.clear();
    }

    void kernelText_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one line")
            << QByteArray("Linux jex 4.1.15 #1 SMP PREEMPT armv7l GNU/Linux\n")
            << "Linux jex 4.1.15 #1 SMP PREEMPT armv7l GNU/Linux<br>";
        QTest::newRow("line feeds") << QByteArray("Linux\njex\n\n") << "Linux<br>jex<br><br>";
        // The explicit length, 19, carries the bytes after the zero; without it QByteArray would
        // stop there itself and the row would prove nothing.
        QTest::newRow("ends at a zero byte") << QByteArray("Linux jex\n\0garbage\n", 19)
                                             << "Linux jex<br>";
        QTest::newRow("UTF-8") << QByteArray("Linux j\xc3\xa9x")
                               << QString::fromUtf8("Linux j\xc3\xa9x");
        QTest::newRow("nothing printed") << QByteArray() << QString();
    }

    void kernelText()
    {
        QFETCH(QByteArray, output);
        QFETCH(QString, expected);
        QVERIFY(addUname(output));
        PlatformInfo info;
        // The text is compared right after this call with no event loop in between, so uname must
        // have finished when it returns.
        info.getOsKernelInformation();
        QCOMPARE(info.get_osKernel(), expected);
    }

    // A board without uname: the text stays empty and nothing hangs.
    void missingUnameLeavesKernelTextEmpty()
    {
        PlatformInfo info;
        QSignalSpy changed(&info, &PlatformInfo::osKernelChanged);
        info.getOsKernelInformation();
        QCOMPARE(info.get_osKernel(), QString());
        QCOMPARE(changed.count(), 0);
    }

    void bspFileChoice_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("expected");
        // A null string means that no failed open is expected; an empty one expects the log line
        // with no name after the colon.
        QTest::addColumn<QString>("failedName");

        QTest::newRow("prefix is case-sensitive")
            << Files{ { "BSP_1.txt", "BSP 1.2\n" }, { "bsp_2.txt", "bsp 2" } } << QStringList()
            << "BSP 1.2<br>" << QString();
        QTest::newRow("last in name order")
            << Files{ { "BSP_a", "a" }, { "BSP_b", "b" } } << QStringList() << "b" << QString();
        // Ignoring case, BSP_a sorts before BSP_B, so "B" is read. Plain character order would put
        // 'B' before 'a' and pick the other file.
        QTest::newRow("order ignores case")
            << Files{ { "BSP_B", "B" }, { "BSP_a", "a" } } << QStringList() << "B" << QString();
        QTest::newRow("name is the prefix alone")
            << Files{ { "BSP", "v3" }, { "ABSP_z", "no" } } << QStringList() << "v3" << QString();
        QTest::newRow("ends at a zero byte")
            << Files{ { "BSP_v", QByteArray("v1\nx\0tail", 9) } } << QStringList() << "v1<br>x"
            << QString();
        QTest::newRow("CR LF lines") << Files{ { "BSP_v", "one\r\ntwo\r\n" } } << QStringList()
                                     << "one<br>two<br>" << QString();
        QTest::newRow("hidden file not listed")
            << Files{ { ".BSP_hidden", "h" }, { "BSP_a", "a" } } << QStringList() << "a"
            << QString();
        QTest::newRow("no match") << Files{ { "bsp.txt", "x" }, { "config.txt", "y" } }
                                  << QStringList() << QString() << QString("");
        // The folder sorts last and is chosen although it cannot be read; there is no falling back
        // to BSP_a, so the text stays empty.
        QTest::newRow("last match is a folder")
            << Files{ { "BSP_a", "a" } } << QStringList{ "BSP_z" } << QString() << "BSP_z";
    }

    void bspFileChoice()
    {
        QFETCH(Files, files);
        QFETCH(QStringList, folders);
        QFETCH(QString, expected);
        QFETCH(QString, failedName);
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            QVERIFY(m_tree->write("/root/" + it.key(), it.value()));
        for (const QString& folder : folders)
            QVERIFY(m_tree->makeFolders("/root/" + folder));

        PlatformInfo info;
        info.getBSPverInformation();
        QCOMPARE(info.get_bspInfo(), expected);
        const QString root = QDir(m_tree->filePath("/root")).absolutePath();
        // QStringList::contains() compares whole entries, so the message wording and the absolute
        // path must match exactly.
        QVERIFY(m_log.contains("looking for BSP file in : " + root));
        QCOMPARE(m_log.contains("Unable to open file: " + failedName), !failedName.isNull());
    }

    void secondReadEmitsNoChange()
    {
        QVERIFY(m_tree->write("/root/BSP_v", "BSP 2.0\n"));
        PlatformInfo info;
        QSignalSpy changed(&info, &PlatformInfo::bspInfoChanged);
        info.getBSPverInformation();
        info.getBSPverInformation();
        // The second read yields the same text, so it must replace the first rather than add to
        // it, and the setter must stay silent.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("BSP 2.0<br>"));
    }

    // A file that has gone leaves the text read before.
    void missingFileKeepsPreviousText()
    {
        QVERIFY(m_tree->write("/root/BSP_v", "BSP 2.0"));
        PlatformInfo info;
        info.getBSPverInformation();
        QVERIFY(QFile::remove(m_tree->filePath("/root/BSP_v")));
        info.getBSPverInformation();
        QCOMPARE(info.get_bspInfo(), QStringLiteral("BSP 2.0"));
        // With no candidate left the name is empty, as in the "no match" row.
        QVERIFY(m_log.contains("Unable to open file: "));
    }
};

QTEST_GUILESS_MAIN(tst_PlatformInfo)
#include "tst_platforminfo.moc"
