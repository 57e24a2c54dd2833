/*
 * Builds a list model with role names chosen by the caller, and copies one row of a model into a
 * map keyed by role name.
 */
#include "roleitemmodel.h"

RoleItemModel::RoleItemModel(const QHash<int, QByteArray>& roleNames)
    : QStandardItemModel()
{
    setItemRoleNames(roleNames);
}

RoleItemModel::~RoleItemModel() = default;

QVariantMap RoleItemModel::getModelData(const QAbstractItemModel* model, int row)
{
    QVariantMap result;
    // A null model gives an empty map, without even the names.
    if (!model)
        return result;
    const QHash<int, QByteArray> names = model->roleNames();
    const QModelIndex index = model->index(row, 0);
    for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
        const QVariant value = index.isValid() ? model->data(index, it.key()) : QVariant();
        result.insert(QString::fromLatin1(it.value()), value);
    }
    return result;
}
