#ifndef PTYPAIR_H
#define PTYPAIR_H

#include "../common/tiedprocess.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Two linked ptys made by socat, standing in for the two ends of the RS-485 line.
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();

    // Starts socat and waits for both ends; false when socat is missing or fails. After
    // stop() it starts again with ends of the same names.
    bool start();
    // Kills socat: both ends hang up, as a line whose far end is gone.
    void stop();
    QString masterEnd() const { return m_dir.filePath(QStringLiteral("A")); }
    QString slaveEnd() const { return m_dir.filePath(QStringLiteral("B")); }

private:
    QTemporaryDir m_dir;
    TiedProcess m_socat;
};

#endif // PTYPAIR_H
