#ifndef WIFISTATSDATALOG_H
#define WIFISTATSDATALOG_H

#include <QAbstractItemModel>
#include <QObject>
#include <QVariant>

class RoleItemModel;

// The Wi-Fi samples of this run, one row per association check, for the monitor
// page's chart and for the log files.
class WifiStatsDataLog : public QObject
{
    Q_OBJECT

public:
    enum SampleRole {
        ApConnectedFlagRole = 258,
        ApEssidRole,
        ApMacAddressRole,
        ApLinkQualityRole,
        ApSignalLevelRole,
        DateTimeStampRole,
    };

    explicit WifiStatsDataLog(QObject* parent = nullptr);
    ~WifiStatsDataLog() override;

    QAbstractItemModel* model() const;

    void appendItem(bool apConnected, const QString& essid, const QString& apMacAddress,
                    double linkQuality, double signalLevel, const QString& dateTimeStamp);

    // The rows as the log file holds them: oldest first, one line each, the six values
    // in role order joined by ",".
    QString logText() const;

public slots:
    int rowCount() const;
    QVariant getApConnectionFlag(int row) const;
    QVariant getApEssid(int row) const;
    QVariant getApMacAddress(int row) const;
    QVariant getApLinkQuality(int row) const;
    QVariant getApSignalLevel(int row) const;
    QVariant getDateTimeStamp(int row) const;

private:
    QVariant valueAt(int row, int role) const;
    QString rowText(int row) const;

    RoleItemModel* m_model;
};

#endif // WIFISTATSDATALOG_H
