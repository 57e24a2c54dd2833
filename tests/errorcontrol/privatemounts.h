#ifndef PRIVATEMOUNTS_H
#define PRIVATEMOUNTS_H

#include <QString>

// Mounts that only this test process sees, for a full or read-only file system: the
// process enters a mount namespace of its own, so nothing it mounts reaches the host
// and everything goes with the process. Needs root (as the tests run here); elsewhere
// available() is false and such tests skip.
class PrivateMounts
{
public:
    // Enters the namespace once; true when mounting is possible from then on.
    static bool available();
};

// A small tmpfs over `folder` for the lifetime of the object.
class TmpfsMount
{
public:
    TmpfsMount(const QString& folder, int sizeKiB, bool readOnly = false);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool isMounted() const { return m_mounted; }

private:
    QString m_folder;
    bool m_mounted = false;
};

// Fills the file system that holds `folder` with a file named `name` until no block is
// left; true when it is full.
bool fillUp(const QString& folder, const QString& name);

// Makes the file system mounted over `folder` refuse new files, as a full or read-only
// /root on the board would, and then takes the refusal back.
class WriteRefusal
{
public:
    explicit WriteRefusal(const QString& folder) : m_folder(folder) {}

    // "read-only": remounted read-only. Otherwise filled up, leaving `blocksLeft` blocks
    // of 4 KiB free.
    bool refuse(const QString& how, int blocksLeft = 0);
    // Writable again, with its room back.
    bool lift();

private:
    QString m_folder;
    bool m_readOnly = false;
};

#endif // PRIVATEMOUNTS_H
