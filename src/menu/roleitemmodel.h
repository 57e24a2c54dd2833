#ifndef ROLEITEMMODEL_H
#define ROLEITEMMODEL_H

#include <QByteArray>
#include <QHash>
#include <QStandardItemModel>
#include <QVariantMap>

// The one list model the managers hand to QML: a one-column item model whose role
// names are chosen by its owner, so delegates read every value of a row by name.
class RoleItemModel : public QStandardItemModel
{
public:
    explicit RoleItemModel(const QHash<int, QByteArray>& roleNames);
    ~RoleItemModel() override;

    // Every role name of `model` mapped to its value at (row, 0); a row outside the
    // model still gives every name, each with an invalid value.
    static QVariantMap getModelData(const QAbstractItemModel* model, int row);
};

#endif // ROLEITEMMODEL_H
