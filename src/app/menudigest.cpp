#include "menudigest.h"

#include "canbusmanager.h"
#include "crc32.h"

#include <QFile>
#include <QtEndian>

#include <sys/stat.h>

namespace {

const Crc32& crc32()
{
    static const Crc32 crc;
    return crc;
}

} // namespace

bool MenuDigest::Stamp::operator==(const Stamp& o) const
{
    return device == o.device && inode == o.inode && size == o.size && changedNs == o.changedNs
        && modifiedNs == o.modifiedNs;
}

QList<int> MenuDigest::kinds()
{
    return { CanbusManager::JEX_MULTI_FILE_TRANSFER_PRODS,
             CanbusManager::JEX_MULTI_FILE_TRANSFER_DPS_M,
             CanbusManager::JEX_MULTI_FILE_TRANSFER_DPS_E };
}

int MenuDigest::indexOf(int kind)
{
    return kinds().indexOf(kind);
}

void MenuDigest::take(const MenuBatchMark& batch, bool whole)
{
    for (int kind : kinds()) {
        File& file = m_files[size_t(indexOf(kind))];
        quint32 crc = 0;
        if (batch.fileCrc(kind, &crc)) {
            file.state = File::Present;
            file.crc = crc;
        } else if (whole) {
            file.state = File::Absent;
        }
        // Known from what crossed the link, not from a file of this controller's.
        file.stamp = Stamp();
    }
}

void MenuDigest::readFile(int kind, const QString& realPath)
{
    const int index = indexOf(kind);
    if (index < 0)
        return;
    File& file = m_files[size_t(index)];
    Stamp stamp;
    if (!stampOf(realPath, &stamp)) {
        file = File();
        file.state = File::Absent;
        return;
    }
    if (file.state != File::Unknown && file.stamp == stamp)
        return;
    QFile in(realPath);
    if (!in.open(QIODevice::ReadOnly)) {
        file = File();
        file.state = File::Absent;
        return;
    }
    file.state = File::Present;
    file.crc = crc32().calculateFromByteArray(in.readAll());
    // Read from this version: should the file change while it is read, the next look reads it again.
    file.stamp = stamp;
}

bool MenuDigest::stampOf(const QString& realPath, Stamp* stamp)
{
    struct stat st {};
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
        qToBigEndian(file.state == File::Present ? file.crc : 0u, crc);
        facts.append(char(file.state == File::Present)).append(crc, 4);
    }
    const quint32 digest = crc32().calculateFromByteArray(facts) & bits;
    return digest ? digest : 1;
}
