/*
 * Reduces the products and day part files to one 24-bit number that controllers can compare. take
 * and readFile fill one entry per kind, from a batch's CRCs or from disk, and value folds the
 * entries together in kind order. Equal states and CRCs therefore give equal digests, whichever
 * way they were learned.
 */
#include "menudigest.h"

#include "crc32.h"

#include <QFile>
#include <QtEndian>

#include <sys/stat.h>

bool MenuDigest::Stamp::operator==(const Stamp& o) const
{
    return device == o.device && inode == o.inode && size == o.size && changedNs == o.changedNs
        && modifiedNs == o.modifiedNs;
}

void MenuDigest::take(const MenuBatchMark& batch, bool whole)
{
    const QList<int>& menuKinds = MenuFiles::menuKinds();
    for (int i = 0; i < menuKinds.size(); ++i) {
        File& file = m_files[size_t(i)];
        quint32 crc = 0;
        if (batch.fileCrc(menuKinds.at(i), &crc)) {
            file.state = File::Present;
            file.crc = crc;
        } else if (whole) {
            // A partial batch leaves the kinds it lacks as they were; a whole one marks them
            // absent.
            file.state = File::Absent;
        }
        // Known from what crossed the link, not from a file of this controller's.
        file.stamp = Stamp();
    }
}

void MenuDigest::readFile(int kind, const QString& realPath)
{
    const int index = MenuFiles::menuKinds().indexOf(kind);
    if (index < 0)
        return;
    File& file = m_files[size_t(index)];
    Stamp stamp;
    const bool there = stampOf(realPath, &stamp);
    // After take the stamp is the default one, whose size of -1 matches no file on disk, so the
    // file is read.
    if (there && file.state != File::Unknown && file.stamp == stamp)
        return;
    QFile in(realPath);
    if (!there || !in.open(QIODevice::ReadOnly)) {
        file = File();
        file.state = File::Absent;
        return;
    }
    file.state = File::Present;
    file.crc = Crc32::of(in.readAll());
    // Read from this version: should the file change while it is read, the next look reads
    // it again.
    file.stamp = stamp;
}

bool MenuDigest::stampOf(const QString& realPath, Stamp* stamp)
{
    struct stat st {};
    // Directories and other non-regular files count as not there.
    if (::stat(QFile::encodeName(realPath).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp->device = quint64(st.st_dev);
    stamp->inode = quint64(st.st_ino);
    stamp->size = qint64(st.st_size);
    stamp->changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    stamp->modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

quint32 MenuDigest::value() const
{
    QByteArray facts;
    for (const File& file : m_files) {
        if (file.state == File::Unknown)
            return none;
        char crc[4];
        // An absent file adds a state byte of 0 and a zero CRC; the state byte keeps it apart from
        // a present file whose CRC is 0.
        qToBigEndian(file.state == File::Present ? file.crc : 0u, crc);
        facts.append(char(file.state == File::Present)).append(crc, 4);
    }
    // A CRC of 0x5A000000 has 0 in its low 24 bits and becomes 1, since 0 stands for no digest.
    const quint32 digest = Crc32::of(facts) & bits;
    return digest ? digest : 1;
}
