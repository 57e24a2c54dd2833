#ifndef FILEBATCH_H
#define FILEBATCH_H

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QString>

// Replaces several files of one folder as one change (a menu: its products and both day
// parts, and the settings it brings). Every new file is first written in full beside its
// target; only when all of them are on disk do they take their targets' places, one
// rename each. When any step fails, every target is left, or put back, as it was, and so
// are the copies kept of the files replaced.
//
// Before the first rename a journal naming every staged file (FileBatchJournal) is put on
// disk beside the targets, and it goes once the last rename is on disk. A power cut in
// between leaves the journal, by which the next start finishes or undoes the change
// before anything reads the files.
class FileBatch
{
public:
    // What is kept of the file a new one replaces.
    enum Keep {
        KeepNothing,
        // "<path>.backup": made of the first version ever replaced, never replaced itself.
        KeepFirstBackup,
        // "<path>_<n>" with the first free n.
        KeepNumbered,
    };

    FileBatch() = default;
    // A batch that was not committed takes its staged files with it.
    ~FileBatch();
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;

    // Writes the new content of `filePath` (a real path, in the folder of the batch's
    // first file) beside it, with `permissions` (0: those of the file it replaces). False
    // when it could not; the batch is then spoilt and will not commit. A file staged again
    // takes the new content in place of what was staged for it (its `keep` stays).
    bool stage(const QString& filePath, const QByteArray& data, Keep keep = KeepNothing,
               QFileDevice::Permissions permissions = {});

    bool isStaged(const QString& filePath) const;

    // Puts the staged files in place in the order they were staged; the files and their
    // folder are on disk when it returns true. False, with every target as before, when
    // anything failed now or while staging.
    bool commit();

private:
    struct Entry {
        QString target;
        QString staged;
        Keep keep = KeepNothing;
        // The first backup, staged beside the target as well.
        QString stagedBackup;
        // A second name of the file replaced, to put it back through.
        QString previous;
        QByteArray checksum;
        qint64 size = 0;
        bool backupPlaced = false;
        bool replaced = false;
    };

    bool sameFolder(const QString& filePath);
    Entry* entryFor(const QString& filePath);
    bool stageAgain(Entry& entry, const QByteArray& data, QFileDevice::Permissions permissions);
    void spoil();
    static bool keepPrevious(Entry& entry);
    static bool place(Entry& entry);
    static void putBack(Entry& entry);
    static void forgetPrevious(const Entry& entry);
    bool writeJournal() const;
    void undo();
    void discard();

    QList<Entry> m_entries;
    QString m_folder;
    bool m_spoilt = false;
};

#endif // FILEBATCH_H
