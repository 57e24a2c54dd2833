#ifndef ERRORINFOMODEL_H
#define ERRORINFOMODEL_H

#include <QAbstractListModel>
#include <QList>
#include <QString>

// One row of the "Errors Log" page.
struct ErrorInfo {
    QString date;   // "yyyy/MM/dd"
    QString time;   // "HH:mm:ss"
    QString codes;  // the four codes joined by points, as read
    QString desc;   // the description in the current language
    int mainCode = -1;
};

// The rows of the error-log list view.
class ErrorInfoModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum ErrorInfoRoles {
        DateRole = Qt::UserRole + 1,
        TimeRole,
        CodesRole,
        DescRole,
    };

    explicit ErrorInfoModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces every row: views are told that the old rows went, then that the new
    // ones came.
    void updateModel(const QList<ErrorInfo>& rows);

private:
    QList<ErrorInfo> m_rows;
};

#endif // ERRORINFOMODEL_H
