#ifndef NETWORKBOARD_H
#define NETWORKBOARD_H

#include "common/boardtree.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

// A board tree with the stand-in network tools of the simulation: each start of ifup,
// ifdown, ifconfig, wpa_cli and route is one line of /run/tools.log.
class NetworkBoard : public BoardTree
{
public:
    bool prepare()
    {
        return useAsSysroot()
               && QProcess::execute(QStringLiteral("/bin/sh"),
                                    { QStringLiteral(JEX_PREPARE_SYSROOT), path() })
                      == 0;
    }

    // The logged starts, each as "program arg arg".
    QStringList toolStarts() const
    {
        QStringList starts;
        const QByteArray log = read(QStringLiteral("/run/tools.log"));
        if (log == "<missing>")
            return starts;
        for (const QByteArray& line : log.split('\n')) {
            QList<QByteArray> fields = line.split('\t');
            if (line.isEmpty() || fields.isEmpty())
                continue;
            fields[0] = fields[0].mid(fields[0].indexOf(' ') + 1);
            starts << QString::fromUtf8(fields.join(' '));
        }
        return starts;
    }

    void clearToolLog() { QFile::remove(filePath(QStringLiteral("/run/tools.log"))); }

    // Replaces a tool with a script of its own.
    bool replaceTool(const QString& program, const QByteArray& body)
    {
        return write(program, "#!/bin/sh\n" + body + "\n")
               && QFile::setPermissions(filePath(program), QFile::ReadOwner | QFile::WriteOwner
                                                               | QFile::ExeOwner);
    }
};

#endif // NETWORKBOARD_H
