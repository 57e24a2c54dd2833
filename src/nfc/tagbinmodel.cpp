/*
 * Offers a flat list of tag rows to a view under three named roles. setRows() compares old and new
 * rows position by position, then adds or drops the tail, so the view hears only of real changes.
 */
#include "tagbinmodel.h"

TagBinModel::TagBinModel(QObject* parent)
    : QAbstractListModel(parent)
{
    m_roleNames[TagNumRole] = "tagnum";
    m_roleNames[BinNumRole] = "binNum";
    m_roleNames[ProdNameRole] = "prodName";
}

int TagBinModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant TagBinModel::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || index.row() >= m_rows.size())
        return QVariant();
    const tagbin_struct& row = m_rows.at(index.row());
    switch (role) {
    case TagNumRole:
        // Hexadecimal text without prefix or padding: 255 goes out as "ff".
        return QString::number(row.tagnum, 16);
    case BinNumRole:
        return row.binNum;
    case ProdNameRole:
        return row.prodName;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> TagBinModel::roleNames() const
{
    return m_roleNames;
}

namespace {

bool sameRow(const TagBinModel::tagbin_struct& a, const TagBinModel::tagbin_struct& b)
{
    return a.tagnum == b.tagnum && a.binNum == b.binNum && a.prodName == b.prodName;
}

} // namespace

void TagBinModel::setRows(const QList<tagbin_struct>& rows)
{
    const int kept = qMin(rows.size(), m_rows.size());
    for (int r = 0; r < kept; ++r)
        updateRow(r, rows.at(r));
    if (rows.size() < m_rows.size()) {
        // The range is inclusive: going from 5 rows to 3 removes rows 3 to 4.
        beginRemoveRows(QModelIndex(), rows.size(), m_rows.size() - 1);
        m_rows.erase(m_rows.begin() + rows.size(), m_rows.end());
        endRemoveRows();
    } else if (rows.size() > m_rows.size()) {
        beginInsertRows(QModelIndex(), m_rows.size(), rows.size() - 1);
        // m_rows still has its old size here: going from 3 rows to 5 announces rows 3 to 4 and
        // appends rows.mid(3).
        m_rows.append(rows.mid(m_rows.size()));
        endInsertRows();
    }
}

void TagBinModel::updateRow(int row, const tagbin_struct& value)
{
    if (sameRow(m_rows.at(row), value))
        return;
    m_rows[row] = value;
    const QModelIndex at = index(row);
    emit dataChanged(at, at);
}
