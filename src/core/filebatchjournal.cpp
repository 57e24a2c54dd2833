/*
 * Keeps a text journal of a running batch and settles that batch after a restart. write() puts one
 * tab-separated line per file between a header and a closing count; recover() reads them back,
 * checks the targets against the allowed names and lets finishOrUndo() choose between
 * rollForward() and rollBack(). The choice comes from the disk: which staged files still exist,
 * and whether contents match the recorded size and checksum. The journal is removed only after
 * that, so an interrupted recovery can start over.
 */
#include "filebatchjournal.h"

#include "atomicfile.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const char* const kJournalName = "fileBatch.journal";
const char* const kHeader = "fileBatch 1";
// A journal names a handful of files; anything longer is not one of ours.
constexpr qint64 kMaxJournalBytes = 64 * 1024;

QString in(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

bool exists(const QString& path)
{
    const QFileInfo info(path);
    // A dangling link counts as present too, so it is still renamed or removed.
    return info.exists() || info.isSymLink();
}

bool renameFile(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    qWarning() << "Unable to rename" << from << "as" << to << ":" << ::strerror(errno);
    return false;
}

void removeFile(const QString& path)
{
    // A file already gone is no failure, since a repeated recovery meets files that the earlier
    // run removed.
    if (exists(path) && !QFile::remove(path))
        qWarning() << "Unable to remove" << path;
}

bool plainName(const QString& name)
{
    // Tabs and newlines separate the journal's fields and lines, and a slash, "." or ".." would
    // lead away from the folder's own files.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\t'))
           && !name.contains(QLatin1Char('\n'));
}

QByteArray field(const QString& name)
{
    // The "-" keeps the place of an absent name.
    return name.isEmpty() ? QByteArrayLiteral("-") : QFile::encodeName(name);
}

QString fromField(const QByteArray& field)
{
    return field == "-" ? QString() : QFile::decodeName(field);
}

} // namespace

QString FileBatchJournal::path(const QString& folder)
{
    return in(folder, QString::fromLatin1(kJournalName));
}

QByteArray FileBatchJournal::checksumOf(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

bool FileBatchJournal::write(const QString& folder, const QList<Record>& records)
{
    QByteArray text = QByteArray(kHeader) + '\n';
    for (const Record& r : records) {
        // parseLine() applies the same test, so a batch whose journal would be refused on reading
        // stops here, before any rename.
        if (!plausible(r)) {
            qWarning() << "No journal for a batch with the file" << r.target;
            return false;
        }
        text += field(r.target) + '\t' + field(r.staged) + '\t' + field(r.previous) + '\t'
                + field(r.stagedBackup) + '\t' + QByteArray::number(r.size) + '\t' + r.checksum
                + '\n';
    }
    // The closing count, "end 2" for two records, lets read() tell a complete list from a
    // shortened one.
    text += "end " + QByteArray::number(records.size()) + '\n';
    return AtomicFile::write(path(folder), text,
                             QFileDevice::ReadOwner | QFileDevice::WriteOwner,
                             AtomicFile::NoSync);
}

void FileBatchJournal::remove(const QString& folder)
{
    if (!exists(path(folder)))
        return;
    removeFile(path(folder));
    // Without the sync a power cut could bring the journal back, and the next start would act on a
    // batch already settled.
    AtomicFile::syncFolder(folder);
}

// The names a batch gives its files, and nothing else: a journal cannot make us touch
// other files than the targets and their own staged and second names.
bool FileBatchJournal::plausible(const Record& r)
{
    // For the target "menu.txt" the staged name must be "menu.txt.new", and the second name
    // "menu.txt.undo" or a numbered one such as "menu.txt_3".
    if (!plainName(r.target) || r.staged != r.target + QLatin1String(".new"))
        return false;
    static const QRegularExpression numbered(QStringLiteral("^_[1-9][0-9]{0,8}$"));
    // The suffix means something only if `previous` starts with the target, which is tested before
    // it is used.
    const QString suffix = r.previous.mid(r.target.size());
    const bool previousOk = r.previous.isEmpty()
                            || (r.previous.startsWith(r.target)
                                && (suffix == QLatin1String(".undo")
                                    || numbered.match(suffix).hasMatch()));
    const bool backupOk =
        r.stagedBackup.isEmpty() || r.stagedBackup == r.target + QLatin1String(".backup.new");
    // A SHA-256 is 32 bytes, so 64 hex digits.
    return previousOk && backupOk && r.size >= 0 && r.checksum.size() == 64;
}

bool FileBatchJournal::parseLine(const QByteArray& line, Record* record)
{
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != 6)
        return false;
    bool sizeOk = false;
    record->target = fromField(fields.at(0));
    record->staged = fromField(fields.at(1));
    record->previous = fromField(fields.at(2));
    record->stagedBackup = fromField(fields.at(3));
    record->size = fields.at(4).toLongLong(&sizeOk);
    record->checksum = fields.at(5);
    // A number that cannot be read becomes 0, which is a valid size, so `sizeOk` has to be checked
    // as well.
    return sizeOk && plausible(*record);
}

bool FileBatchJournal::read(const QString& folder, QList<Record>* records)
{
    QFile file(path(folder));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The one extra byte shows that a file is over the limit; without it a long file would just
    // look cut off.
    const QByteArray text = file.read(kMaxJournalBytes + 1);
    if (text.size() > kMaxJournalBytes || !text.endsWith('\n'))
        return false;
    QList<QByteArray> lines = text.split('\n');
    // Splitting after the final newline leaves an empty last piece. Without it, three records make
    // five lines, and the last must be "end 3".
    lines.removeLast();
    if (lines.size() < 2 || lines.first() != kHeader
        || lines.last() != "end " + QByteArray::number(lines.size() - 2))
        return false;
    for (int i = 1; i < lines.size() - 1; ++i) {
        Record record;
        if (!parseLine(lines.at(i), &record))
            return false;
        // Records read before a bad line stay in the list, so callers may use it only when read()
        // returns true.
        records->append(record);
    }
    return true;
}

bool FileBatchJournal::holdsNew(const QString& filePath, const Record& r)
{
    QFile file(filePath);
    // A missing file also has size 0, so for empty new content it is the open that tells the two
    // apart.
    if (file.size() != r.size || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.read(r.size + 1);
    return data.size() == r.size && checksumOf(data) == r.checksum;
}

// Its staged file has taken the target's place.
bool FileBatchJournal::isReplaced(const QString& folder, const Record& r)
{
    // The content alone does not prove it: when old and new content are equal, an untouched target
    // matches as well. The staged file must also be gone.
    return !exists(in(folder, r.staged)) && holdsNew(in(folder, r.target), r);
}

bool FileBatchJournal::rollForward(const QString& folder, const QList<Record>& records)
{
    bool ok = true;
    for (const Record& r : records) {
        const QString staged = in(folder, r.staged);
        // A missing staged file has already become the target, and its backup was renamed before
        // it, so nothing is left to do for this record.
        if (!exists(staged))
            continue;
        const QString stagedBackup = r.stagedBackup.isEmpty() ? QString()
                                                              : in(folder, r.stagedBackup);
        // The backup may have been renamed just before the cut while the staged file still waits;
        // then only the second rename is needed.
        if (!stagedBackup.isEmpty() && exists(stagedBackup))
            ok = renameFile(stagedBackup, in(folder, r.target + QLatin1String(".backup"))) && ok;
        // `ok` comes last so that the rename is tried even after an earlier one failed.
        ok = renameFile(staged, in(folder, r.target)) && ok;
    }
    // The second names stay until every rename has worked, because rollBack() restores the old
    // files from them.
    if (!ok)
        return false;
    for (const Record& r : records) {
        // Numbered names are copies meant to be kept, so only the ".undo" ones go.
        if (r.previous.endsWith(QLatin1String(".undo")))
            removeFile(in(folder, r.previous));
    }
    return true;
}

void FileBatchJournal::rollBack(const QString& folder, const QList<Record>& records)
{
    for (int i = records.size() - 1; i >= 0; --i) {
        const Record& r = records.at(i);
        const QString target = in(folder, r.target);
        const QString previous = r.previous.isEmpty() ? QString() : in(folder, r.previous);
        // A target that was not replaced, or was put back by an earlier run, still holds its old
        // content and is left alone.
        if (isReplaced(folder, r)) {
            // No second name means there was no file before the batch, so undoing it means
            // removing the new one.
            if (previous.isEmpty())
                removeFile(target);
            else if (!exists(previous) || !renameFile(previous, target))
                qWarning() << "Cannot put back the file" << target << "replaced";
        }
        if (!r.stagedBackup.isEmpty()) {
            // A backup staged by the batch was not there before it.
            const QString stagedBackup = in(folder, r.stagedBackup);
            // If the staged copy is gone, it has already been renamed to ".backup", so that file
            // is the batch's own and goes too.
            if (!exists(stagedBackup))
                removeFile(in(folder, r.target + QLatin1String(".backup")));
            removeFile(stagedBackup);
        }
        removeFile(in(folder, r.staged));
        if (!previous.isEmpty())
            removeFile(previous);
    }
}

// Every file the journal names is one of the batch's own.
bool FileBatchJournal::ofBatch(const QList<Record>& records, const QStringList& names)
{
    // Checking the target is enough, since plausible() has tied the other names of the record to
    // it.
    for (const Record& r : records) {
        if (!names.contains(r.target))
            return false;
    }
    return true;
}

// Finishes the batch when every new file is whole, else puts every old file back.
void FileBatchJournal::finishOrUndo(const QString& folder, const QList<Record>& records)
{
    bool whole = true;
    for (const Record& r : records) {
        const QString staged = in(folder, r.staged);
        // After a cut behind the first of three renames, the first file is checked at its target
        // and the other two in their ".new" files. If all three match, the remaining two renames
        // are carried out.
        const QString holder = exists(staged) ? staged : in(folder, r.target);
        whole = whole && holdsNew(holder, r);
    }
    // A rename that fails here leads to the undo below, even though every new file was whole.
    if (whole && rollForward(folder, records)) {
        qWarning() << "Finished the change of" << records.size() << "files a restart cut short";
    } else {
        qWarning() << "Undid the change of" << records.size() << "files a restart cut short";
        rollBack(folder, records);
    }
    // The outcome has to be on disk before recover() removes the journal that could repeat it.
    AtomicFile::syncFolder(folder);
}

void FileBatchJournal::recover(const QString& folder, const QStringList& names)
{
    QList<Record> records;
    // read() also returns false when there is no journal, the usual case, so the warning depends
    // on the file being there.
    if (!read(folder, &records)) {
        // Written whole before any rename: a journal we cannot read is none of ours.
        if (exists(path(folder)))
            qWarning() << "Unreadable file batch journal" << path(folder) << "removed";
    } else if (!ofBatch(records, names)) {
        // Nothing but the batch's files is ever written through it: a journal naming any
        // other file of the folder is none of ours either, and what it names stays as it is.
        qWarning() << "File batch journal" << path(folder)
                   << "names files outside its batch; removed unread";
    } else {
        finishOrUndo(folder, records);
    }
    remove(folder);
    // This must come after the batch is settled, since it removes the staged and ".undo" files
    // needed until then. The journal's name is added because writing the journal can leave a
    // temporary file too.
    AtomicFile::removeLeftovers(folder, QStringList(names) << QString::fromLatin1(kJournalName));
}
