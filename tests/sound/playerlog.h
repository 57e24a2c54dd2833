#ifndef PLAYERLOG_H
#define PLAYERLOG_H

#include "common/boardtree.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QVector>

// One start of a stand-in player, as it noted itself in the tree's /run/players.log.
struct PlayerStart
{
    double seconds = 0;
    QString program;
    QStringList arguments;

    // "keystroke@0.7": the file's base name and the volume it was started with.
    QString token() const
    {
        const QString file = QFileInfo(arguments.value(arguments.size() - 1)).completeBaseName();
        const QString volume = arguments.value(0).startsWith(QLatin1String("-v "))
                                   ? arguments.value(0).mid(3)
                                   : QStringLiteral("-");
        return file + QLatin1Char('@') + volume;
    }
};

inline QVector<PlayerStart> playerStarts(const BoardTree& tree)
{
    QVector<PlayerStart> starts;
    const QByteArray log = tree.read(QStringLiteral("/run/players.log"));
    if (log == "<missing>")
        return starts;
    for (const QString& line : QString::fromUtf8(log).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QStringList fields = line.split(QLatin1Char('\t'));
        const QString head = fields.takeFirst();
        PlayerStart start;
        start.seconds = head.section(QLatin1Char(' '), 0, 0).toDouble();
        start.program = head.section(QLatin1Char(' '), 1);
        start.arguments = fields;
        starts.append(start);
    }
    return starts;
}

#endif // PLAYERLOG_H
