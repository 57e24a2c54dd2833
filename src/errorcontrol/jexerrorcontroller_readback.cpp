// The error logs read back for the "Errors Log" page, its model, deletion and the export
// to a USB stick.
#include "jexerrorcontroller.h"

#include "atomicfile.h"
#include "cabinetmanager.h"
#include "configurationmanager.h"
#include "errortextrecord.h"
#include "holdclock.h"
#include "synccoalescer.h"
#include "sysroot.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace {
const QRegularExpression& lineTypePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1});.*$"));
    return pattern;
}

// Codes with a minus sign or more than three digits never match, so they never come back.
const QRegularExpression& linePattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        "^([0-9]{1,9});([0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2});"
        "([0-9]{1,3})\\t([0-9]{1,3})\\t([0-9]{1,3})\\t([0-9]{1,3}).*$"));
    return pattern;
}

// "yyyy/MM/dd HH:mm:ss" of the board's clock (the pattern has checked the digits);
// invalid for a day or time that does not exist.
QDateTime logLineTime(const QStringRef& text)
{
    auto number = [&text](int from, int length) { return text.mid(from, length).toInt(); };
    return QDateTime(QDate(number(0, 4), number(5, 2), number(8, 2)),
                     QTime(number(11, 2), number(14, 2), number(17, 2)));
}

bool fileNameCharacter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
        || u == '-' || u == '_';
}
} // namespace

void JexErrorController::retrieveAllErrorLogs()
{
    QStringList names = logFolderEntries();
    if (names.isEmpty())
        return;
    // The names are "el" + "yyMMdd": this is date order.
    std::sort(names.begin(), names.end());
    for (const QString& name : qAsConst(names))
        retrieveErrorLog(QString::fromLatin1(logFolder) + name);
    std::reverse(m_errorsLogList.begin(), m_errorsLogList.end());
    publishLoadedList();
}

void JexErrorController::retrieveErrorLog(QString logName)
{
    QFile file(logName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QString content = QString::fromUtf8(file.readAll());
    const QVector<QStringRef> lines = content.splitRef(QLatin1Char('\n'));
    for (const QStringRef& line : lines) {
        if (ErrorTextRecord* record = parseLogLine(line))
            m_errorsLogList.append(record);
    }
}

// Null for a line that is not a whole error line of type 1.
ErrorTextRecord* JexErrorController::parseLogLine(const QStringRef& line)
{
    const QRegularExpressionMatch type = lineTypePattern().match(line);
    if (!type.hasMatch() || type.capturedRef(1).toInt() != 1)
        return nullptr;
    const QRegularExpressionMatch match = linePattern().match(line);
    if (!match.hasMatch())
        return nullptr;
    const QDateTime written = logLineTime(match.capturedRef(2));
    if (!written.isValid())
        return nullptr;

    auto* record = new ErrorTextRecord;
    const QDateTime shown = shownDateTime(written);
    record->set_timestamp(shown);
    record->set_mainCode(match.capturedRef(3).toInt());
    record->set_subCode1(match.capturedRef(4).toInt());
    record->set_subCode2(match.capturedRef(5).toInt());
    record->set_subCode3(match.capturedRef(6).toInt());
    findAssignDescription(record);
    record->set_dateText(shown.toString(QStringLiteral("yyyy/MM/dd")));
    record->set_timeText(shown.toString(QStringLiteral("HH:mm:ss")));
    const QLatin1Char point('.');
    record->set_codesText(match.captured(3) + point + match.captured(4) + point
                          + match.captured(5) + point + match.captured(6));
    return record;
}

// The lines hold the board's clock; the page shows the cabinet's configured zone.
QDateTime JexErrorController::shownDateTime(const QDateTime& boardTime) const
{
    if (auto* hub = qobject_cast<CabinetManager*>(parent()))
        return hub->adjustToLocalDateTime(boardTime);
    return boardTime;
}

void JexErrorController::clearErrorLogList()
{
    qDeleteAll(m_errorsLogList);
    m_errorsLogList.clear();
    publishLoadedList();
}

void JexErrorController::publishLoadedList()
{
    m_errorInfoList.clear();
    m_errorInfoList.reserve(m_errorsLogList.size());
    for (QObject* object : qAsConst(m_errorsLogList)) {
        const auto* record = static_cast<const ErrorTextRecord*>(object);
        m_errorInfoList.append({ record->get_dateText(), record->get_timeText(),
                                 record->get_codesText(), record->get_description(),
                                 record->get_mainCode() });
    }
    m_errorInfoModel->updateModel(m_errorInfoList);
    set_errorInfoModel(m_errorInfoModel);
    set_errorsLogListCount(m_errorsLogList.size());
    emit errorsLogListChanged();
}

void JexErrorController::deleteAllErrorLogs()
{
    QStringList names = logFolderEntries();
    std::sort(names.begin(), names.end());
    QDir folder(QString::fromLatin1(logFolder));
    for (const QString& name : qAsConst(names))
        folder.remove(name);
    if (!names.isEmpty())
        m_logSync->request();
}

void JexErrorController::exportErrorLog()
{
    clearErrorLogList();
    retrieveAllErrorLogs();
    QByteArray text;
    for (QObject* object : qAsConst(m_errorsLogList)) {
        const auto* record = static_cast<const ErrorTextRecord*>(object);
        const QString blanks = QStringLiteral("    ");
        text += (record->get_dateText() + QLatin1Char(' ') + record->get_timeText() + blanks
                 + record->get_codesText() + blanks + record->get_description()
                 + QLatin1Char('\n'))
                    .toUtf8();
    }
    // Written whole and fsynced, or not at all: a failed write leaves no part of a file
    // on the stick.
    const QString path = exportFilePath();
    if (!AtomicFile::write(path, text, QFileDevice::Permissions(), AtomicFile::NoSync))
        qDebug() << "Unable to Open File !!!" << path;
}

QString JexErrorController::exportFilePath() const
{
    QString serial;
    if (parent()) {
        if (auto* store = parent()->findChild<ConfigurationManager*>(QString(),
                                                                      Qt::FindDirectChildrenOnly))
            serial = store->get_serialNumber();
    }
    const QString stamp = HoldClock::currentDateTime().toString(QStringLiteral("yyMMdd-HHmmss"));
    return Sysroot::path(QStringLiteral("/media/usbstorage/errorLog_")) + fileNameSafe(serial)
        + QLatin1Char('_') + stamp + QStringLiteral(".txt");
}

// The serial number comes from the settings, the IoT agent or the peer: anything but a
// letter, a digit, "-" or "_" would leave the stick's folder or break the name.
QString JexErrorController::fileNameSafe(const QString& text)
{
    QString safe = text;
    for (QChar& c : safe) {
        if (!fileNameCharacter(c))
            c = QLatin1Char('_');
    }
    return safe;
}
