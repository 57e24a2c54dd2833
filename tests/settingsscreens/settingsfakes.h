/*
 * Stands in for the objects the settings screens talk to, so that a test can set what they read
 * and check what they asked for. Most of the fakes write their calls as text lines into one
 * CallLog handed to their constructors; sharing it keeps the order of calls across objects, and it
 * has to outlive them. Values the test puts in are given back unchanged, while exports and saves
 * do nothing but leave a line. The reset() slots bring the hub and the store back to known values
 * between tests without adding to the log.
 */
#ifndef SETTINGSFAKES_H
#define SETTINGSFAKES_H

#include "roleitemmodel.h"
#include "common/calllog.h"
#include "z5property.h"

#include <QObject>
#include <QStringList>
#include <QTime>

// A bool passed straight to QString::arg() would be promoted to int and logged as 1 or 0, hence
// the words.
inline QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// What the date page, the files page and the dialogs use of the hub. The time of day,
// today's date and the USB-stick probe answer what the test put in.
class FakeCabinetManager : public QObject
{
    Q_OBJECT
    Z5_PROPERTY(bool, activelyHolding)
    Z5_PROPERTY(bool, uiDebug)
    Z5_PROPERTY(bool, orientationPortrait)
    Z5_PROPERTY(QTime, sysTime)
    Z5_PROPERTY_CUSTOM_SET(bool, flashDriveMounted)
    // What isFlashDriveMounted() finds and getSystemDateString() gives.
    Z5_PROPERTY(bool, stickFound)
    Z5_PROPERTY(QString, systemDate)

public:
    explicit FakeCabinetManager(CallLog* log) : m_log(log) { reset(); }

public slots:
    // Runs from the constructor too, so a new fake and a reset one agree on these values.
    void reset()
    {
        set_activelyHolding(false);
        set_orientationPortrait(false);
        // An afternoon hour tells the two clock forms apart: 14:30:05 against 02:30:05 PM.
        set_sysTime(QTime(14, 30, 5));
        // Written past set_flashDriveMounted(), which would log the call. The signal goes out even
        // when the value was false already.
        m_flashDriveMounted = false;
        emit flashDriveMountedChanged(false);
        set_stickFound(false);
        set_systemDate(QStringLiteral("2024-03-05"));
    }

    // "hh:mm:ss" on the 24-hour clock.
    void setClock(const QString& text) { set_sysTime(QTime::fromString(text, "hh:mm:ss")); }

    QString getSystemDateString() { return m_systemDate; }

    // Only logs: sysTime stays as it was. The parts are joined with "|" because a time text has
    // colons of its own.
    void setSysTimeFromString(QString time, QString tformat, QString date, QString dformat)
    {
        m_log->add(QStringLiteral("setSysTimeFromString(") + time + "|" + tformat + "|" + date
                   + "|" + dformat + ")");
    }

    void sendCurrentDateTimeData(bool ampm, bool dst, bool ntpOn, int zoneIndex)
    {
        // The three-text arg() fills %1 to %3 in one pass and the second call fills %4, as in
        // "sendCurrentDateTimeData(true,false,true,2)".
        m_log->add(QStringLiteral("sendCurrentDateTimeData(%1,%2,%3,%4)")
                       .arg(boolText(ampm), boolText(dst), boolText(ntpOn))
                       .arg(zoneIndex));
    }

    // Answers from stickFound and leaves the flashDriveMounted property alone; whoever asks has to
    // write the result there.
    bool isFlashDriveMounted()
    {
        m_log->add(QStringLiteral("isFlashDriveMounted()"));
        return m_stickFound;
    }

    // These five only leave their line. No completion signal follows, so a test emits
    // screenshotsExported() or noScreenShotsToExport() itself.
    void exportMenuFiles() { m_log->add(QStringLiteral("exportMenuFiles()")); }
    void importMenuFiles() { m_log->add(QStringLiteral("importMenuFiles()")); }
    void exportScreenShots() { m_log->add(QStringLiteral("exportScreenShots()")); }
    void exportKernelLog() { m_log->add(QStringLiteral("exportKernelLog()")); }
    void exportIotLog() { m_log->add(QStringLiteral("exportIotLog()")); }

signals:
    void dateTimeUpdated();
    void noUserInteraction();
    void screenshotsExported();
    void noScreenShotsToExport();

private:
    CallLog* m_log;
};

// The clock and cabinet-name settings of the store, every write logged.
class FakeConfigManager : public QObject
{
    Q_OBJECT
    Z5_PROPERTY_CUSTOM_SET(bool, timeFormatAMPM)
    Z5_PROPERTY_CUSTOM_SET(bool, dstEnabled)
    Z5_PROPERTY_CUSTOM_SET(bool, ntpOn)
    Z5_PROPERTY_CUSTOM_SET(int, timeZoneIndex)
    Q_PROPERTY(int cabinetIndex READ getCabinetIndex WRITE setCabinetIndex
                   NOTIFY cabinetIndexChanged)
    Q_PROPERTY(int cabinetNameIndex READ getCabinetNameIndex WRITE setCabinetNameIndex
                   NOTIFY cabinetNameIndexChanged)

public:
    explicit FakeConfigManager(CallLog* log) : m_log(log) { reset(); }

    // Static, so that the test setup can fill its zones model from the same list and row n agrees
    // with getTimeZoneName(n).
    static QStringList zoneNames()
    {
        return { "UTC-5:00", "UTC", "UTC+1:00", "UTC+5:30" };
    }

public slots:
    // Back to the start values without logging.
    void reset()
    {
        // Goes through store() and not the setters, which log. A property that already has its
        // start value sends no signal.
        store(m_timeFormatAMPM, true, &FakeConfigManager::timeFormatAMPMChanged);
        store(m_dstEnabled, true, &FakeConfigManager::dstEnabledChanged);
        store(m_ntpOn, true, &FakeConfigManager::ntpOnChanged);
        store(m_timeZoneIndex, 0, &FakeConfigManager::timeZoneIndexChanged);
        store(m_cabinetIndex, 0, &FakeConfigManager::cabinetIndexChanged);
        store(m_cabinetNameIndex, 0, &FakeConfigManager::cabinetNameIndexChanged);
        m_cabinetNameOverride.clear();
    }

    int getCabinetIndex() const { return m_cabinetIndex; }
    void setCabinetIndex(int value)
    {
        // Logged before the comparison in store(), so writing the value it already has still shows
        // in the log, though no signal follows.
        m_log->add(QStringLiteral("setCabinetIndex(%1)").arg(value));
        store(m_cabinetIndex, value, &FakeConfigManager::cabinetIndexChanged);
    }
    int getCabinetNameIndex() const { return m_cabinetNameIndex; }
    void setCabinetNameIndex(int value)
    {
        m_log->add(QStringLiteral("setCabinetNameIndex(%1)").arg(value));
        store(m_cabinetNameIndex, value, &FakeConfigManager::cabinetNameIndexChanged);
    }

    // As the store builds it; a test may put any text in its place.
    QString getCabinetName()
    {
        // An empty text means no override, so an empty name cannot be faked this way.
        if (!m_cabinetNameOverride.isEmpty())
            return m_cabinetNameOverride;
        // The index counts from 0 and the shown number from 1: cabinetIndex 0 gives "#1".
        const QString number = QString::number(m_cabinetIndex + 1);
        if (m_cabinetNameIndex == 0)
            return QStringLiteral("Reserve Cabinet #") + number;
        if (m_cabinetNameIndex == 1)
            return QStringLiteral("Point-of-Use Cabinet #") + number;
        // Reached for every name index other than 0 and 1, negative ones included.
        return QStringLiteral("Name Not Set");
    }
    // Sends no signal; a screen sees the new text when it next calls getCabinetName().
    void setCabinetNameText(const QString& text) { m_cabinetNameOverride = text; }

    // An index outside the list gives an empty string: 3 is "UTC+5:30", 4 is empty.
    QString getTimeZoneName(int index) { return zoneNames().value(index); }

    void saveConfigFile() { m_log->add(QStringLiteral("saveConfigFile()")); }

signals:
    void cabinetIndexChanged(int value);
    void cabinetNameIndexChanged(int value);

private:
    // Shared by reset() and the setters. The member is changed before the signal goes out, so a
    // slot that reads the property back gets the new value; an equal value ends here without a
    // signal.
    template<typename T>
    void store(T& member, T value, void (FakeConfigManager::*changed)(T))
    {
        if (member == value)
            return;
        member = value;
        emit(this->*changed)(value);
    }

    CallLog* m_log;
    // Differs from the 0 that reset() stores, so the constructor's reset() counts as a change.
    int m_cabinetIndex = -1;
    int m_cabinetNameIndex = -1;
    QString m_cabinetNameOverride;
};

// The discovery's two signals (emitted by the tests from QML) and its names model.
class FakeJexNetwork : public QObject
{
    Q_OBJECT

public:
    // The numbers are Qt::UserRole + 1 onwards and must match the ones addCabinet() fills.
    FakeJexNetwork()
        : m_names({ { 257, "name" }, { 258, "mcaddr" }, { 259, "agems" }, { 260, "warn" } })
    {
    }

    // The model is a member, so the pointer is good only as long as this object lives.
    QAbstractItemModel* namesModel() { return &m_names; }

public slots:
    void addCabinet(const QString& name, bool warn)
    {
        auto* item = new QStandardItem;
        item->setData(name, 257);
        // The last pair is the row count before the append, in decimal: the first cabinet ends in
        // 00, the second in 01, so addresses stay distinct for the first hundred.
        item->setData(QStringLiteral("00:11:22:33:44:%1").arg(m_names.rowCount(), 2, 10,
                                                             QLatin1Char('0')),
                      258);
        item->setData(warn ? 4000 : 100, 259);
        item->setData(warn, 260);
        // The model takes ownership of the item. It is appended last so that views get a row with
        // its roles filled. The cabinet count signal is left to the test.
        m_names.appendRow(item);
    }
    void clearCabinets() { m_names.removeRows(0, m_names.rowCount()); }

signals:
    void networkConnectionChanged(bool isConnected);
    void numCabinetsOnNetworkChanged(uchar numCabinets);

private:
    RoleItemModel m_names;
};

// Records that the Wi-Fi logs were asked for; no file is written.
class FakeWifiMonitor : public QObject
{
    Q_OBJECT

public:
    explicit FakeWifiMonitor(CallLog* log) : m_log(log) {}

public slots:
    void exportWifiLogs() { m_log->add(QStringLiteral("exportWifiLogs()")); }

private:
    CallLog* m_log;
};

class FakeErrorController : public QObject
{
    Q_OBJECT

public:
    explicit FakeErrorController(CallLog* log) : m_log(log) {}

public slots:
    void exportErrorLog() { m_log->add(QStringLiteral("exportErrorLog()")); }

private:
    CallLog* m_log;
};

// Hands out the texts the test put in `kernelText` and `bspText` when asked to read them,
// already in the form the real one gives (line feeds as "<br>").
class FakePlatformInfo : public QObject
{
    Q_OBJECT
    Z5_PROPERTY(QString, osKernel)
    Z5_PROPERTY(QString, bspInfo)
    Z5_PROPERTY(QString, kernelText)
    Z5_PROPERTY(QString, bspText)

public:
    explicit FakePlatformInfo(CallLog* log) : m_log(log) {}

public slots:
    // The text moves from kernelText to osKernel only on this call, so a screen that forgets to
    // ask does not show it. getBSPverInformation() works the same way.
    void getOsKernelInformation()
    {
        m_log->add(QStringLiteral("getOsKernelInformation()"));
        set_osKernel(m_kernelText);
    }
    void getBSPverInformation()
    {
        m_log->add(QStringLiteral("getBSPverInformation()"));
        set_bspInfo(m_bspText);
    }

private:
    CallLog* m_log;
};

// The custom-set properties leave the setter body to the class. It is inline because it stands in
// a header. Setting true twice gives two log lines but one signal.
inline void FakeCabinetManager::set_flashDriveMounted(bool value)
{
    m_log->add(QStringLiteral("set_flashDriveMounted(%1)").arg(boolText(value)));
    if (m_flashDriveMounted == value)
        return;
    m_flashDriveMounted = value;
    emit flashDriveMountedChanged(value);
}

// This and the three setters below log first and leave the comparison and the signal to store().
inline void FakeConfigManager::set_timeFormatAMPM(bool value)
{
    m_log->add(QStringLiteral("set_timeFormatAMPM(%1)").arg(boolText(value)));
    store(m_timeFormatAMPM, value, &FakeConfigManager::timeFormatAMPMChanged);
}

inline void FakeConfigManager::set_dstEnabled(bool value)
{
    m_log->add(QStringLiteral("set_dstEnabled(%1)").arg(boolText(value)));
    store(m_dstEnabled, value, &FakeConfigManager::dstEnabledChanged);
}

inline void FakeConfigManager::set_ntpOn(bool value)
{
    m_log->add(QStringLiteral("set_ntpOn(%1)").arg(boolText(value)));
    store(m_ntpOn, value, &FakeConfigManager::ntpOnChanged);
}

inline void FakeConfigManager::set_timeZoneIndex(int value)
{
    m_log->add(QStringLiteral("set_timeZoneIndex(%1)").arg(value));
    store(m_timeZoneIndex, value, &FakeConfigManager::timeZoneIndexChanged);
}

#endif // SETTINGSFAKES_H
