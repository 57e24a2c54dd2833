#ifndef ERRORLOGRIG_H
#define ERRORLOGRIG_H

#include "common/boardtree.h"
#include "errortextrecord.h"
#include "holdclock.h"
#include "jexerrorcontroller.h"

#include <QDir>
#include <QFile>
#include <QObject>

#include <memory>

// An error controller as the hub holds it, in a board tree of its own whose /root is the
// working directory (as on the board), with a parent that stands in for the hub's
// "numberOfZones". The wall clock is frozen wherever a test sets it.
class ErrorLogRig
{
public:
    explicit ErrorLogRig(int numberOfZones = 5, QModbusMaster* master = nullptr)
        : m_previousDir(QDir::currentPath())
    {
        m_ok = m_tree.useAsSysroot() && m_tree.addNoOpSync() && m_tree.makeFolders("/root")
            && QDir::setCurrent(m_tree.filePath("/root"));
        hub.setProperty("numberOfZones", numberOfZones);
        controller.reset(new JexErrorController(master, &hub));
    }

    ~ErrorLogRig()
    {
        controller.reset();
        QDir::setCurrent(m_previousDir);
        HoldClock::useSystemClock();
    }

    bool ok() const { return m_ok; }
    BoardTree& tree() { return m_tree; }

    QString logFolder() const { return m_tree.filePath("/root/errorLogs"); }
    QString logPath(const QString& name) const { return logFolder() + '/' + name; }

    QByteArray log(const QString& name) const { return m_tree.read("/root/errorLogs/" + name); }
    bool writeLog(const QString& name, const QByteArray& content)
    {
        return m_tree.write("/root/errorLogs/" + name, content);
    }
    QStringList logNames() const
    {
        return QDir(logFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    void raiseAt(const QDateTime& when, int mainCode, int sub1, int sub2, int sub3)
    {
        HoldClock::setFrozenTo(when);
        controller->errorCodesDataProcess(mainCode, sub1, sub2, sub3);
    }

    // The loaded records as the page shows them: "date time codes desc".
    QStringList loaded() const
    {
        QStringList rows;
        for (QObject* object : controller->get_errorsLogList()) {
            auto* r = qobject_cast<ErrorTextRecord*>(object);
            rows << (r ? r->get_dateText() + ' ' + r->get_timeText() + ' ' + r->get_codesText()
                             + ' ' + r->get_description()
                       : QStringLiteral("<not a text record>"));
        }
        return rows;
    }

    void refresh()
    {
        controller->clearErrorLogList();
        controller->retrieveAllErrorLogs();
    }

    QObject hub;
    std::unique_ptr<JexErrorController> controller;

private:
    QString m_previousDir;
    BoardTree m_tree;
    bool m_ok = false;
};

// A local date and time of the board's clock.
inline QDateTime boardTime(int y, int mo, int d, int h = 12, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

#endif // ERRORLOGRIG_H
