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

    void appendTag(const quint64& tag, int bin, QString name);
    void clear();

private:
    QHash<int, QByteArray> m_roleNames;
    QList<tagbin_struct> m_rows;
};

#endif // TAGBINMODEL_H
