#ifndef SEEDFOLDERS_H
#define SEEDFOLDERS_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTextStream>

// The start every seed writer shares: "<program> SEED_DIR CORPUS_DIR", both folders
// emptied (the corpus holds the fuzzer's new inputs of the last run) and made again.
// Returns 0 with `seeds` set, or the exit code to end with.
inline int openSeedFolders(int argc, char** argv, const char* program, QDir* seeds)
{
    if (argc != 3) {
        QTextStream(stderr) << "usage: " << program << " SEED_DIR CORPUS_DIR\n";
        return 2;
    }
    *seeds = QDir(QString::fromLocal8Bit(argv[1]));
    QDir corpus(QString::fromLocal8Bit(argv[2]));
    seeds->removeRecursively();
    corpus.removeRecursively();
    return QDir().mkpath(seeds->path()) && QDir().mkpath(corpus.path()) ? 0 : 1;
}

inline bool writeSeed(const QDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

#endif // SEEDFOLDERS_H
