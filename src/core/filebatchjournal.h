#ifndef FILEBATCHJOURNAL_H
#define FILEBATCHJOURNAL_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The note a FileBatch leaves in its folder while its renames run: every target with its
// staged file, the second name of the file it replaces and the size and checksum of the
// new content. A start that finds it finishes the batch when every new file is whole
// (staged or already in place), and otherwise puts every old file back.
class FileBatchJournal
{
public:
    // One file of the batch; every name is a plain name in the batch's folder, empty
    // where there is none.
    struct Record {
        QString target;
        QString staged;
        QString previous;
        QString stagedBackup;
        qint64 size = 0;
        QByteArray checksum;
    };

    static QString path(const QString& folder);
    static QByteArray checksumOf(const QByteArray& data);

    // Puts the journal on disk (file and folder); false when it could not.
    static bool write(const QString& folder, const QList<Record>& records);
    // Takes it away again, on disk once this returns.
    static void remove(const QString& folder);

    // At start-up, before anything reads the files: finishes or undoes a batch of
    // `folder` that a crash interrupted, and removes what interrupted writes of the files
    // `names` left beside them (staged copies, second names, temporary files). `names` are
    // the files a batch of that folder may hold: a journal naming any other is removed
    // without acting on anything, as an unreadable one is.
    static void recover(const QString& folder, const QStringList& names);

private:
    static bool read(const QString& folder, QList<Record>* records);
    static bool parseLine(const QByteArray& line, Record* record);
    static bool plausible(const Record& record);
    static bool ofBatch(const QList<Record>& records, const QStringList& names);
    static bool holdsNew(const QString& filePath, const Record& record);
    static bool isReplaced(const QString& folder, const Record& record);
    static bool rollForward(const QString& folder, const QList<Record>& records);
    static void rollBack(const QString& folder, const QList<Record>& records);
    static void finishOrUndo(const QString& folder, const QList<Record>& records);
};

#endif // FILEBATCHJOURNAL_H
