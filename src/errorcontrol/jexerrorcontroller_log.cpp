// Raising an error: its line in the week's log file and the notification.
#include "jexerrorcontroller.h"

#include "errorrecord.h"
#include "holdclock.h"
#include "synccoalescer.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
// "el240304.txt" -> 2024-03-04; anything else gives an invalid date.
QDate logFileDate(QString name)
{
    name.remove(QLatin1String(".txt")).remove(QLatin1String("el"));
    return QDate::fromString(QLatin1String("20") + name, QStringLiteral("yyyyMMdd"));
}

// The ISO 8601 week and week-year; week 0 of year 0 for an invalid date.
QPair<int, int> isoWeek(const QDate& date)
{
    int year = 0;
    const int week = date.isValid() ? date.weekNumber(&year) : 0;
    return { year, week };
}

QByteArray logLine(const QDateTime& now, int mainCode, int subCode1, int subCode2, int subCode3)
{
    // Type 1 is the only line type written.
    return "1;" + now.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss;")).toLatin1()
        + QByteArray::number(mainCode) + '\t' + QByteArray::number(subCode1) + '\t'
        + QByteArray::number(subCode2) + '\t' + QByteArray::number(subCode3) + '\n';
}
} // namespace

void JexErrorController::errorCodesDataProcess(int mainCode, int subCode1, int subCode2,
                                               int subCode3)
{
    const QDateTime now = HoldClock::currentDateTime();
    m_currentError->set_mainCode(mainCode);
    m_currentError->set_subCode1(subCode1);
    m_currentError->set_subCode2(subCode2);
    m_currentError->set_subCode3(subCode3);
    m_currentError->set_timestamp(now);
    findAssignDescription(m_currentError);

    if (!appendLogLine(now, logLine(now, mainCode, subCode1, subCode2, subCode3)))
        return;
    const QString codes = QStringLiteral("%1.%2.%3.%4")
                              .arg(QString::number(mainCode), QString::number(subCode1),
                                   QString::number(subCode2), QString::number(subCode3));
    emit notifyError(QString::number(now.toMSecsSinceEpoch() / 1000), codes,
                     m_currentError->get_description(), QStringLiteral(" "));
    m_logSync->request();
}

// The line goes in whole or not at all: after a short write (a full disk) the file is cut
// back to its old end, so no torn line runs into the next one.
bool JexErrorController::appendLogLine(const QDateTime& now, const QByteArray& line)
{
    if (!QDir().mkpath(QString::fromLatin1(logFolder)))
        return false;
    const QString name = weeklyLogName(logFolderEntries(), now.date());
    QFile file(QString::fromLatin1(logFolder) + name);
    if (!file.open(QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const qint64 oldSize = file.size();
    if (file.write(line) == line.size()) {
        file.close();
        return true;
    }
    const int writeError = errno;
    qWarning() << "Error log line not written to" << file.fileName() << ":"
               << std::strerror(writeError);
    if (!file.resize(oldSize))
        qWarning() << "Unable to cut" << file.fileName() << "back to" << oldSize << "bytes";
    return false;
}

QStringList JexErrorController::logFolderEntries()
{
    return QDir(QString::fromLatin1(logFolder))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::NoSort);
}

// Each file is named after the day of its first entry and gathers the rest of that ISO
// week. The newest name decides: when it lies in today's week it is used again,
// otherwise a file named after today starts.
QString JexErrorController::weeklyLogName(const QStringList& entries, const QDate& today)
{
    QString last;
    if (!entries.isEmpty()) {
        // Plain code-unit order, case-sensitive, whatever the locale.
        last = *std::max_element(entries.cbegin(), entries.cend());
    }
    if (isoWeek(logFileDate(last)) == isoWeek(today)) {
        return QStringLiteral("el") + QString(last).remove(QLatin1String(".txt"))
                   .remove(QLatin1String("el"))
            + QStringLiteral(".txt");
    }
    return QStringLiteral("el") + today.toString(QStringLiteral("yyMMdd"))
        + QStringLiteral(".txt");
}
