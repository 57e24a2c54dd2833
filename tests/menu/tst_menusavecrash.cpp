// Power cuts in the middle of a menu save: a process saving a menu (an import, a cookbook
// save) is killed just before each rename its save makes in /root, and the next start of a
// controller must find the menu wholly as it was or wholly saved, in its files and in what
// its settings, catalogue and day parts read, with nothing of the save left beside them.
#include "cabinetmanager.h"
#include "configurationmanager.h"
#include "daypartmanager.h"
#include "filebatchjournal.h"
#include "menufilegenerator.h"
#include "menumanager.h"
#include "sysroot.h"
#include "common/boardtree.h"
#include "common/tiedprocess.h"

#include <functional>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

const QStringList kMenuFiles{ "config.txt", "productsList.txt", "morningDayPart.txt",
                              "eveningDayPart.txt" };

// What a started controller took from the menu files.
struct MenuView
{
    QString language;
    int labelFontSize = 0;
    QStringList products;
    QList<int> morning;
    QList<int> evening;

    bool operator==(const MenuView& o) const
    {
        return language == o.language && labelFontSize == o.labelFontSize
               && products == o.products && morning == o.morning && evening == o.evening;
    }
    bool operator!=(const MenuView& o) const { return !(*this == o); }

    QString text() const
    {
        QStringList m, e;
        for (int id : morning)
            m << QString::number(id);
        for (int id : evening)
            e << QString::number(id);
        return language + " " + QString::number(labelFontSize) + " [" + products.join(",")
               + "] [" + m.join(",") + "] [" + e.join(",") + "]";
    }
};

using Files = QMap<QString, QByteArray>;

MenuFileLayout oldMenuLayout()
{
    MenuFileLayout s;
    s.language = 0;
    s.labelFontSize = 20;
    GenProduct fries;
    fries.id = 3;
    fries.name = "Fries";
    fries.holdTime = 600;
    fries.warningTime = 60;
    fries.holdTemp = 150;
    fries.prodTemp = 140;
    s.products = { fries };
    for (int k = 0; k < 20; ++k) {
        s.dayParts[0][k] = 3;
        s.dayParts[1][k] = k % 2 ? 3 : 0;
    }
    return s;
}

} // namespace

class tst_MenuSaveCrash : public QObject
{
    Q_OBJECT

private:
    BoardTree m_tree;
    // Every file of /root after the old menu was imported on an empty board.
    Files m_oldRoot;

    QString root() const { return m_tree.filePath("/root"); }

    Files rootFiles() const
    {
        Files files;
        const QDir dir(root());
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            files.insert(name, m_tree.read("/root/" + name));
        return files;
    }

    Files menuFiles() const
    {
        Files files;
        for (const QString& name : kMenuFiles)
            files.insert(name, m_tree.read("/root/" + name));
        return files;
    }

    static Files menuFilesOf(const Files& root)
    {
        Files files;
        for (const QString& name : kMenuFiles)
            files.insert(name, root.value(name));
        return files;
    }

    // /root as `files` say, its folders (the menus waiting, the settings) kept.
    bool setRoot(const Files& files)
    {
        const QDir dir(root());
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (!QFile::remove(dir.filePath(name)))
                return false;
        }
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (!m_tree.write("/root/" + it.key(), it.value()))
                return false;
        }
        return true;
    }

    struct Menu
    {
        MenuView view;
        Files files;
    };

    // From the old root, `run(killAt)` is killed just before each rename it makes in turn;
    // every start after it finds the menu wholly old or wholly new, with nothing left of
    // the interrupted write beside it.
    void killAtEveryRename(const QStringList& renames, const Menu& oldMenu, const Menu& newMenu,
                           const std::function<int(int)>& run)
    {
        for (int killAt = 1; killAt <= renames.size(); ++killAt) {
            const QString where = "killed before rename " + QString::number(killAt) + " ("
                                  + renames.at(killAt - 1) + "): ";
            QVERIFY(setRoot(m_oldRoot));
            QVERIFY2(run(killAt) == -1, qPrintable(where + "not killed"));
            const MenuView view = startAndLook();
            const bool isNew = view == newMenu.view;
            QVERIFY2(isNew || view == oldMenu.view, qPrintable(where + view.text()));
            QVERIFY2(menuFiles() == (isNew ? newMenu.files : oldMenu.files),
                     qPrintable(where + "files differ from what was read"));
            QVERIFY2(leftovers().isEmpty(), qPrintable(where + leftovers().join(", ")));
            QVERIFY2(numberedCopies().isEmpty(), qPrintable(where + numberedCopies().join(", ")));
        }
    }

    // The environment of a saver or receiver that is killed just before its `killAt`-th
    // rename in /root (never with 0), noting the names it renames to in `renameLog`.
    QProcessEnvironment killerEnvironment(int killAt, const QString& renameLog) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_PRELOAD", RENAMEKILL_PATH);
        env.insert("JEX_RENAME_FOLDER", root());
        env.insert("JEX_RENAME_KILL_AT", QString::number(killAt));
        env.insert("QT_LOGGING_RULES", "*.debug=false");
        if (!renameLog.isEmpty())
            env.insert("JEX_RENAME_LOG", renameLog);
        return env;
    }

    // Runs the saver or the receiver to its end; its exit code, or -1 when it was killed.
    int run(const QString& program, const QStringList& args, int killAt,
            const QString& renameLog)
    {
        TiedProcess process;
        process.setProcessEnvironment(killerEnvironment(killAt, renameLog));
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, args);
        if (!process.waitForStarted() || !process.waitForFinished(kEventWaitMs))
            return -2;
        return process.exitStatus() == QProcess::CrashExit ? -1 : process.exitCode();
    }

    int save(const QStringList& args, int killAt, const QString& renameLog = QString())
    {
        return run(MENUSAVER_PATH, args, killAt, renameLog);
    }

    // A controller of the cabinet receiving the menu files of the given kinds, those of
    // /incoming/, from the other controller.
    int receive(const QStringList& args, int killAt, const QString& renameLog = QString())
    {
        return run(MENURECEIVER_PATH, args, killAt, renameLog);
    }

    // The menu files the other controller sends: those of a new menu imported there.
    bool prepareIncomingMenu()
    {
        if (!setRoot(m_oldRoot) || save({ "import", "new.jex" }, 0) != 0)
            return false;
        for (const QString& name : kMenuFiles) {
            if (!m_tree.write("/incoming/" + name, m_tree.read("/root/" + name)))
                return false;
        }
        return true;
    }

    QStringList numberedCopies() const
    {
        return QDir(root()).entryList({ "*.txt_*" }, QDir::Files | QDir::Hidden | QDir::System);
    }

    // A controller started on the board as it is: what its managers read while it was
    // built, before any event of its own ran.
    static MenuView startAndLook()
    {
        CabinetManager hub(7, 32, QStringList{ "jex" });
        MenuView view;
        auto* settings = hub.findChild<ConfigurationManager*>();
        auto* menu = hub.findChild<MenuManager*>();
        auto* dayParts = hub.findChild<DayPartManager*>();
        if (!settings || !menu || !dayParts)
            return view;
        view.language = settings->get_languageId();
        view.labelFontSize = settings->get_labelFontSize();
        for (int row = 0; row < menu->getRowCount(); ++row) {
            const int id = menu->getProductId(row).toInt();
            view.products << QString::number(id) + ":" + menu->getProductName(id).toString();
        }
        for (int bin = 0; bin < 10; ++bin) {
            view.morning << dayParts->getProdIdOnBin(0, bin);
            view.evening << dayParts->getProdIdOnBin(1, bin);
        }
        return view;
    }

    // Files of /root that belong to a menu file without being it, its backup or a kept
    // copy: the staging files of a save, its journal, the temporary files of a write.
    QStringList leftovers() const
    {
        QStringList found;
        for (const QString& name : QDir(root()).entryList(QDir::Files | QDir::Hidden
                                                          | QDir::System)) {
            for (const QString& menuFile : kMenuFiles) {
                if (!name.startsWith(menuFile) || name == menuFile
                    || name == menuFile + ".backup"
                    || QRegularExpression("^" + QRegularExpression::escape(menuFile) + "_[0-9]+$")
                           .match(name)
                           .hasMatch())
                    continue;
                found << name;
            }
            if (name.startsWith("fileBatch"))
                found << name;
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tree.prepareForHub());
        QVERIFY(m_tree.addNoOpSync());
        Sysroot::redirectUserFolders();
        QVERIFY(m_tree.write("/root/preloadedMenus/old.jex", buildMenuFile(oldMenuLayout())));
        QVERIFY(m_tree.write("/root/preloadedMenus/new.jex", buildMenuFile(goodMenuLayout())));
        QCOMPARE(save({ "import", "old.jex" }, 0), 0);
        m_oldRoot = rootFiles();
        QVERIFY(m_oldRoot.contains("productsList.txt"));
    }

    void killedAtEveryRenameStartsWhollyOldOrNew_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("saved");
        QTest::newRow("import") << QStringList{ "import", "new.jex" } << kMenuFiles;
        QTest::newRow("cookbook save")
            << QStringList{ "cookbook" }
            << QStringList{ "productsList.txt", "morningDayPart.txt", "eveningDayPart.txt" };
    }

    void killedAtEveryRenameStartsWhollyOldOrNew()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, saved);

        // The save once without a kill: which renames it makes, and what it leaves.
        QVERIFY(setRoot(m_oldRoot));
        const QString log = m_tree.filePath("/renames.log");
        QFile::remove(log);
        QCOMPARE(save(args, 0, log), 0);
        const Files newRoot = rootFiles();
        const QStringList renames = QString::fromUtf8(m_tree.read("/renames.log"))
                                        .split('\n', Qt::SkipEmptyParts);
        for (const QString& name : saved)
            QVERIFY2(renames.contains(name), qPrintable(name + " not renamed into place"));

        QVERIFY(setRoot(m_oldRoot));
        const MenuView oldView = startAndLook();
        const Files oldFiles = menuFiles();
        QVERIFY(setRoot(newRoot));
        const MenuView newView = startAndLook();
        const Files newFiles = menuFiles();
        QVERIFY2(oldView != newView, qPrintable(oldView.text()));

        killAtEveryRename(renames, { oldView, oldFiles }, { newView, newFiles },
                          [&](int killAt) { return save(args, killAt); });
    }

    // A controller receiving a menu from the other one (the files, then the reload
    // request that ends the transfer) is killed just before each rename it makes in /root;
    // its next start finds the menu wholly as it was or wholly received.
    void receiverKilledAtEveryRenameStartsWhollyOldOrNew()
    {
        QVERIFY(prepareIncomingMenu());
        // The primary's order: settings, products, breakfast, lunch and dinner, reload.
        const QStringList args{ "12", "11", "13", "14", "reload" };

        QVERIFY(setRoot(m_oldRoot));
        const QString log = m_tree.filePath("/renames.log");
        QFile::remove(log);
        QCOMPARE(receive(args, 0, log), 0);
        const QStringList renames = QString::fromUtf8(m_tree.read("/renames.log"))
                                        .split('\n', Qt::SkipEmptyParts);
        const MenuView newView = startAndLook();
        const Files newFiles = menuFiles();
        for (const QString& name : kMenuFiles) {
            QVERIFY2(renames.contains(name), qPrintable(name + " not renamed into place"));
            QCOMPARE(newFiles.value(name), m_tree.read("/incoming/" + name));
        }
        QVERIFY(setRoot(m_oldRoot));
        const MenuView oldView = startAndLook();
        const Files oldFiles = menuFiles();
        QVERIFY2(oldView != newView, qPrintable(oldView.text()));

        killAtEveryRename(renames, { oldView, oldFiles }, { newView, newFiles },
                          [&](int killAt) { return receive(args, killAt); });
    }

    // The link is cut after two of the four files, and the controller is switched off
    // before anything more comes: its next start has the menu it had, whole.
    void cutTransferLeavesTheMenuAsItWas()
    {
        QVERIFY(prepareIncomingMenu());
        QVERIFY(setRoot(m_oldRoot));
        const MenuView oldView = startAndLook();
        const Files oldFiles = menuFiles();

        TiedProcess receiver;
        receiver.setProcessEnvironment(killerEnvironment(0, QString()));
        receiver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        receiver.start(MENURECEIVER_PATH, { "12", "11" });
        QVERIFY(receiver.waitForStarted());
        while (!receiver.canReadLine())
            QVERIFY(receiver.waitForReadyRead(kEventWaitMs));
        QCOMPARE(receiver.readLine(), QByteArray("received\n"));
        receiver.kill();
        QVERIFY(receiver.waitForFinished(kEventWaitMs));

        QCOMPARE(startAndLook().text(), oldView.text());
        QVERIFY(menuFiles() == oldFiles);
        QCOMPARE(leftovers(), QStringList());
        QCOMPARE(numberedCopies(), QStringList());
    }

    // A write cut short outside a batch leaves its temporary file beside the target; the
    // next start removes it, and only it.
    void startRemovesTemporaryFilesOfCutWrites()
    {
        QVERIFY(setRoot(m_oldRoot));
        for (const char* name : { "config.txt.y1BVhL", "productsList.txt.new",
                                  "morningDayPart.txt.backup.new", "eveningDayPart.txt.undo" })
            QVERIFY(m_tree.write(QString("/root/") + name, "partial"));
        QVERIFY(m_tree.write("/root/notes.txt.abcdef", "not ours"));
        startAndLook();
        QCOMPARE(leftovers(), QStringList());
        for (const char* name : { "productsList.txt", "morningDayPart.txt", "eveningDayPart.txt" })
            QCOMPARE(m_tree.read(QString("/root/") + name), m_oldRoot.value(name));
        QCOMPARE(m_tree.read("/root/notes.txt.abcdef"), QByteArray("not ours"));
    }

    // A journal in /root naming a file no batch there holds, the NTP server file, with a
    // whole staged copy and a second name of it: the start removes the journal, and the
    // file and what the controller reads from it stay as they were.
    void startLeavesAFileOutsideTheMenuToItself()
    {
        QVERIFY(setRoot(m_oldRoot));
        const QByteArray kept = "ntpServerName=192.0.2.1\n";
        const QByteArray staged = "ntpServerName=192.0.2.99\n";
        QVERIFY(m_tree.write("/root/ntpServerInfo.txt", kept));
        QVERIFY(m_tree.write("/root/ntpServerInfo.txt.undo", kept));
        QVERIFY(m_tree.write("/root/ntpServerInfo.txt.new", staged));
        QVERIFY(m_tree.write("/root/fileBatch.journal",
                             "fileBatch 1\nntpServerInfo.txt\tntpServerInfo.txt.new\t"
                             "ntpServerInfo.txt.undo\t-\t"
                                 + QByteArray::number(staged.size()) + '\t'
                                 + FileBatchJournal::checksumOf(staged) + "\nend 1\n"));
        {
            CabinetManager hub(7, 32, QStringList{ "jex" });
            QCOMPARE(hub.get_ntpServerName(), QString("192.0.2.1"));
        }
        QCOMPARE(m_tree.read("/root/ntpServerInfo.txt"), kept);
        QCOMPARE(leftovers(), QStringList());
        QVERIFY(menuFiles() == menuFilesOf(m_oldRoot));
    }
};

QTEST_MAIN(tst_MenuSaveCrash)
#include "tst_menusavecrash.moc"
