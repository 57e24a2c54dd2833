/*
 * Keeps the Wi-Fi samples in an item model, from which both the views and the log text are read. A
 * sample is a single item in column 0 that carries its six values under the six roles. The getters
 * and the text output go through valueAt(), which checks the row, and the oldest row is dropped
 * once the model is full.
 */
#include "wifistatsdatalog.h"

#include "menu/roleitemmodel.h"

#include <QStringList>

namespace {
// About ten hours at the default 10 s check period.
const int kMaxRowsBeforeAppend = 3600;
}

WifiStatsDataLog::WifiStatsDataLog(QObject* parent)
    : QObject(parent)
    , m_model(new RoleItemModel({
          { ApConnectedFlagRole, "apConnectedFlag" },
          { ApEssidRole, "apEssid" },
          { ApMacAddressRole, "apMacAddress" },
          { ApLinkQualityRole, "apLinkQuality" },
          { ApSignalLevelRole, "apSignalLevel" },
          { DateTimeStampRole, "dateTimeStamp" },
      }))
{
    const char* const labels[] = { "AP Connected Flag", "AP ESSID",        "AP MAC address",
                                   "AP Link Quality",   "AP Signal Level", "Date-Time stamp" };
    // Comes before the labels, since the model takes header data only for columns it has. The
    // columns carry labels only; the samples stay in column 0.
    m_model->setColumnCount(6);
    for (int column = 0; column < 6; ++column)
        m_model->setHeaderData(column, Qt::Horizontal, QString::fromLatin1(labels[column]));
}

WifiStatsDataLog::~WifiStatsDataLog()
{
    delete m_model;
}

QAbstractItemModel* WifiStatsDataLog::model() const
{
    // Still owned by this object, whose destructor deletes it; callers must not keep it longer.
    return m_model;
}

void WifiStatsDataLog::appendItem(bool apConnected, const QString& essid,
                                  const QString& apMacAddress, double linkQuality,
                                  double signalLevel, const QString& dateTimeStamp)
{
    auto* item = new QStandardItem;
    item->setData(apConnected, ApConnectedFlagRole);
    item->setData(essid, ApEssidRole);
    item->setData(apMacAddress, ApMacAddressRole);
    item->setData(linkQuality, ApLinkQualityRole);
    item->setData(signalLevel, ApSignalLevelRole);
    item->setData(dateTimeStamp, DateTimeStampRole);
    // Tested before the append, so the model levels off at 3601 rows: at 3600 nothing is removed,
    // at 3601 one goes and one comes.
    if (m_model->rowCount() > kMaxRowsBeforeAppend)
        m_model->removeRow(0);
    // The model takes ownership of the item.
    m_model->appendRow(item);
}

int WifiStatsDataLog::rowCount() const
{
    return m_model->rowCount();
}

QVariant WifiStatsDataLog::getApConnectionFlag(int row) const
{
    // Like the other getters, gives an invalid QVariant for a row that does not exist.
    return valueAt(row, ApConnectedFlagRole);
}

QVariant WifiStatsDataLog::getApEssid(int row) const
{
    return valueAt(row, ApEssidRole);
}

QVariant WifiStatsDataLog::getApMacAddress(int row) const
{
    return valueAt(row, ApMacAddressRole);
}

QVariant WifiStatsDataLog::getApLinkQuality(int row) const
{
    return valueAt(row, ApLinkQualityRole);
}

QVariant WifiStatsDataLog::getApSignalLevel(int row) const
{
    return valueAt(row, ApSignalLevelRole);
}

QVariant WifiStatsDataLog::getDateTimeStamp(int row) const
{
    return valueAt(row, DateTimeStampRole);
}

QString WifiStatsDataLog::logText() const
{
    QString text;
    const int rows = m_model->rowCount();
    // The last row gets its line end too; without samples the text is empty.
    for (int row = 0; row < rows; ++row)
        text += rowText(row) + QLatin1Char('\n');
    return text;
}

QString WifiStatsDataLog::rowText(int row) const
{
    QStringList fields;
    // Counts through the enum, so the roles must stay consecutive; reordering them changes the log
    // format.
    for (int role = ApConnectedFlagRole; role <= DateTimeStampRole; ++role) {
        const QVariant value = valueAt(row, role);
        // Fifteen digits hide binary rounding: 0.1 + 0.2 is written as 0.3, not
        // 0.30000000000000004.
        if (value.type() == QVariant::Double)
            fields << QString::number(value.toDouble(), 'g', 15);
        else
            fields << value.toString();
    }
    return fields.join(QLatin1Char(','));
}

QVariant WifiStatsDataLog::valueAt(int row, int role) const
{
    if (row < 0 || row >= m_model->rowCount())
        return {};
    return m_model->data(m_model->index(row, 0), role);
}
