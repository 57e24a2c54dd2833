/*
 * Replaces a group of files with a way back if a step fails. stage() writes each new content
 * beside its target and records an Entry; commit() gives the old files second names, writes the
 * journal, renames the staged files into place and then drops the temporary second names. Each
 * Entry tracks how far its own file got, and undo() reads that to reverse a half-done commit. Once
 * m_spoilt is set, later stage() and commit() calls return false.
 */
#include "filebatch.h"

#include "atomicfile.h"
#include "filebatchjournal.h"
#include "sysroot.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The POSIX rename replaces an existing target in one step, where QFile::rename() would refuse it.
bool renameFile(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData())
        == 0;
}

bool linkFile(const QString& from, const QString& to)
{
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool taken(const QString& path)
{
    // exists() follows links and is false for a dangling one, so a link is tested for separately.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString backupName(const QString& target)
{
    return target + QStringLiteral(".backup");
}

// The second name a replaced file keeps while the batch may still have to put it back.
QString undoName(const QString& target)
{
    return target + QStringLiteral(".undo");
}

} // namespace

FileBatch::~FileBatch()
{
    discard();
}

void FileBatch::discard()
{
    // place() empties the staged names it has used, so files already in place are not touched
    // here.
    for (const Entry& entry : qAsConst(m_entries)) {
        for (const QString& staged : { entry.staged, entry.stagedBackup }) {
            if (!staged.isEmpty())
                QFile::remove(staged);
        }
    }
    m_entries.clear();
}

bool FileBatch::stage(const QString& filePath, const QByteArray& data, Keep keep,
                      QFileDevice::Permissions permissions)
{
    if (m_spoilt)
        return false;
    if (Entry* staged = entryFor(filePath))
        return stageAgain(*staged, data, permissions);
    Entry entry;
    entry.target = filePath;
    entry.keep = keep;
    entry.size = data.size();
    entry.checksum = FileBatchJournal::checksumOf(data);
    bool ok = sameFolder(filePath);
    // The first backup is staged like any new file: for "a.txt" it waits as "a.txt.backup.new"
    // until place() renames it. When a backup is already there, nothing is staged and the older
    // one stays.
    if (keep == KeepFirstBackup && QFileInfo::exists(filePath)) {
        const QString backup = backupName(filePath);
        qDebug() << "Copying " << filePath << " as " << backup;
        if (!taken(backup)) {
            QFile old(filePath);
            const QByteArray bytes = old.open(QIODevice::ReadOnly) ? old.readAll() : QByteArray();
            // A failed open also yields empty bytes, so isOpen() is what tells it from a file that
            // is really empty.
            ok = old.isOpen() && old.error() == QFileDevice::NoError;
            if (!ok)
                qWarning() << "Unable to read" << filePath << "for its backup:" << old.errorString();
            else
                entry.stagedBackup = AtomicFile::stage(backup, bytes);
            ok = ok && !entry.stagedBackup.isEmpty();
        }
    }
    if (ok)
        entry.staged = AtomicFile::stage(filePath, data, permissions);
    // The entry is added even after a failure, so that spoil() finds and removes a backup already
    // staged for it.
    m_entries.append(entry);
    if (ok && !entry.staged.isEmpty())
        return true;
    spoil();
    return false;
}

bool FileBatch::isStaged(const QString& filePath) const
{
    return const_cast<FileBatch*>(this)->entryFor(filePath) != nullptr;
}

FileBatch::Entry* FileBatch::entryFor(const QString& filePath)
{
    // Paths are compared as plain text, so a file has to be spelled the same way each time. The
    // pointer returned is good only until m_entries is cleared.
    for (Entry& entry : m_entries) {
        if (entry.target == filePath)
            return &entry;
    }
    return nullptr;
}

bool FileBatch::stageAgain(Entry& entry, const QByteArray& data,
                           QFileDevice::Permissions permissions)
{
    // Size and checksum must change with the content, because recovery judges the new file by
    // them.
    entry.size = data.size();
    entry.checksum = FileBatchJournal::checksumOf(data);
    entry.staged = AtomicFile::stage(entry.target, data, permissions);
    if (!entry.staged.isEmpty())
        return true;
    // This clears m_entries and destroys `entry` with it, so `entry` must not be used afterwards.
    spoil();
    return false;
}

// Nothing of the batch will be used: the room its files take is freed at once.
void FileBatch::spoil()
{
    m_spoilt = true;
    discard();
}

// One journal per folder: the files of a batch share theirs.
bool FileBatch::sameFolder(const QString& filePath)
{
    const QString folder = AtomicFile::folderOf(filePath);
    if (m_folder.isEmpty())
        m_folder = folder;
    if (folder == m_folder)
        return true;
    qWarning() << "File" << filePath << "refused: a batch replaces files of" << m_folder
               << "only";
    return false;
}

bool FileBatch::writeJournal() const
{
    // Has to run between keepPrevious(), which fills `previous`, and place(), which empties the
    // staged names recorded here.
    QList<FileBatchJournal::Record> records;
    const auto nameOf = [](const QString& path) {
        return path.isEmpty() ? QString() : QFileInfo(path).fileName();
    };
    for (const Entry& entry : m_entries) {
        FileBatchJournal::Record record;
        record.target = nameOf(entry.target);
        record.staged = nameOf(entry.staged);
        record.previous = nameOf(entry.previous);
        record.stagedBackup = nameOf(entry.stagedBackup);
        record.size = entry.size;
        record.checksum = entry.checksum;
        records.append(record);
    }
    return FileBatchJournal::write(m_folder, records);
}

// The second names of the files replaced and the staged files are on disk before the
// journal is; the journal is before the first rename, and goes after the last one is.
bool FileBatch::commit()
{
    if (m_spoilt)
        return false;
    if (m_entries.isEmpty())
        return true;
    bool ok = true;
    // After the first failure the `&&` skips the remaining entries; undo() then removes the second
    // names made so far.
    for (Entry& entry : m_entries)
        ok = ok && keepPrevious(entry);
    ok = ok && AtomicFile::syncFolder(m_folder) && writeJournal();
    for (int i = 0; ok && i < m_entries.size(); ++i)
        ok = place(m_entries[i]);
    // The renames must be on disk before the second names go, since those are the way back to the
    // old content.
    ok = ok && AtomicFile::syncFolder(m_folder);
    if (!ok) {
        undo();
        return false;
    }
    for (const Entry& entry : qAsConst(m_entries))
        forgetPrevious(entry);
    m_entries.clear();
    // If power fails before this, the journal is still there: recovery finds the new content in
    // every target, skips the renames and removes the ".undo" names that remain.
    FileBatchJournal::remove(m_folder);
    Sysroot::syncDetached();
    return true;
}

void FileBatch::undo()
{
    for (int i = m_entries.size() - 1; i >= 0; --i)
        putBack(m_entries[i]);
    // Targets are back by now, so this drops only staged files that were never placed. The journal
    // goes last, leaving a restart during the undo something to work from.
    spoil();
    FileBatchJournal::remove(m_folder);
}

// A hard link where the file system has them, else a copy.
bool FileBatch::keepPrevious(Entry& entry)
{
    // With no old file `previous` stays empty, which tells putBack() to delete the new target
    // instead of restoring one.
    if (!QFileInfo::exists(entry.target))
        return true;
    QString second;
    if (entry.keep == KeepNumbered) {
        // The target keeps its own name as well until place() replaces it, so it is not missing in
        // between. This numbered name outlives the commit.
        second = AtomicFile::firstFreeNumberedName(entry.target);
        qDebug() << "Renaming " << entry.target << " as " << second;
    } else {
        second = undoName(entry.target);
        // link() fails when the name exists, so an old ".undo" has to go first.
        QFile::remove(second);
    }
    if (!linkFile(entry.target, second)
        && !AtomicFile::copy(entry.target, second, QFile::permissions(entry.target),
                             AtomicFile::NoSync)) {
        qWarning() << "Unable to keep" << entry.target << "as" << second << ":"
                   << ::strerror(errno);
        return false;
    }
    entry.previous = second;
    return true;
}

bool FileBatch::place(Entry& entry)
{
    // The backup has to move before the target: recovery takes a missing staged file to mean that
    // this entry is finished, and would skip a backup still waiting.
    if (!entry.stagedBackup.isEmpty()) {
        if (!renameFile(entry.stagedBackup, backupName(entry.target))) {
            qWarning() << "Unable to write" << backupName(entry.target) << ":"
                       << ::strerror(errno);
            return false;
        }
        entry.stagedBackup.clear();
        // Tells putBack() that the ".backup" file came from this batch and may be removed.
        entry.backupPlaced = true;
    }
    if (!renameFile(entry.staged, entry.target)) {
        qWarning() << "Unable to replace" << entry.target << ":" << ::strerror(errno);
        return false;
    }
    entry.staged.clear();
    entry.replaced = true;
    return true;
}

void FileBatch::putBack(Entry& entry)
{
    if (entry.replaced) {
        const bool back = entry.previous.isEmpty() ? QFile::remove(entry.target)
                                                   : renameFile(entry.previous, entry.target);
        // The previous content is never thrown away: if it cannot go back, it stays
        // under its second name.
        if (!back)
            qWarning() << "Unable to put back" << entry.target << "; the file it replaced is"
                       << entry.previous;
        entry.replaced = false;
    } else if (!entry.previous.isEmpty()) {
        // The target was never replaced and still holds the old content, so the second name is
        // merely a spare.
        QFile::remove(entry.previous);
    }
    entry.previous.clear();
    if (entry.backupPlaced)
        QFile::remove(backupName(entry.target));
    entry.backupPlaced = false;
}

void FileBatch::forgetPrevious(const Entry& entry)
{
    // A numbered name is the copy the caller asked to keep; the other modes use ".undo", which has
    // no use after the commit.
    if (entry.keep != KeepNumbered && !entry.previous.isEmpty())
        QFile::remove(entry.previous);
}
