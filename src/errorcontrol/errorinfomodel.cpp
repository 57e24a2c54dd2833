/*
 * Serves the error-log rows to a view, each field under its own role. rowCount and data read the
 * same list that updateModel replaces, so the list may change only between the begin and end
 * calls.
 */
#include "errorinfomodel.h"

ErrorInfoModel::ErrorInfoModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int ErrorInfoModel::rowCount(const QModelIndex& parent) const
{
    // A list: no row has children.
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant ErrorInfoModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    // An invalid index has row -1 and ends here too.
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    const ErrorInfo& info = m_rows.at(row);
    switch (role) {
    case DateRole:
        return info.date;
    case TimeRole:
        return info.time;
    case CodesRole:
        return info.codes;
    case DescRole:
        return info.desc;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> ErrorInfoModel::roleNames() const
{
    return {
        { DateRole, "date" },
        { TimeRole, "time" },
        { CodesRole, "codes" },
        { DescRole, "desc" },
    };
}

void ErrorInfoModel::updateModel(const QList<ErrorInfo>& rows)
{
    if (!m_rows.isEmpty()) {
        // The last row is inclusive: three rows are 0 to 2. The empty check avoids a range ending
        // at -1.
        beginRemoveRows(QModelIndex(), 0, m_rows.size() - 1);
        m_rows.clear();
        endRemoveRows();
    }
    if (!rows.isEmpty()) {
        beginInsertRows(QModelIndex(), 0, rows.size() - 1);
        m_rows = rows;
        endInsertRows();
    }
}
