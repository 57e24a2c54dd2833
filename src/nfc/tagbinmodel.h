#ifndef TAGBINMODEL_H
#define TAGBINMODEL_H

#include <QAbstractListModel>
#include <QList>
#include <QString>

// The pans this cabinet holds but no bin shows, for the hidden-tags view.
class TagBinModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum TagBinRoles {
        TagNumRole = Qt::UserRole + 1,
        BinNumRole,
        ProdNameRole,
    };

    struct tagbin_struct {
        quint64 tagnum;
        int binNum;
        QString prodName;
    };

    explicit TagBinModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Q_INVOKABLE QHash<int, QByteArray> roleNames() const override;

    // Brings the rows to these. Rows that stay as they were are left alone, so a refresh
    // that finds the same pans never takes a row from under a finger.
    void setRows(const QList<tagbin_struct>& rows);

private:
    QHash<int, QByteArray> m_roleNames;
    void updateRow(int row, const tagbin_struct& value);

    QList<tagbin_struct> m_rows;
};

#endif // TAGBINMODEL_H
