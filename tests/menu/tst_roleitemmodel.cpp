// The list model handed to QML: role names chosen by the owner and the row reader the
// trays and zones use.
#include "roleitemmodel.h"

#include <QTest>

// Checks how getModelData() turns one model row into a map from role name to value, for rows
// inside and outside the model, and that the role names outlive clear(). The tests build their own
// local models, so they share no state and can run in any order.
class tst_RoleItemModel : public QObject
{
    Q_OBJECT

private:
    static QHash<int, QByteArray> roles()
    {
        return { { Qt::UserRole + 1, "name" }, { Qt::UserRole + 2, "mcaddr" } };
    }

    // The role numbers must match those in roles(), since the tests look the values up by the
    // names given there.
    static void appendRow(RoleItemModel& model, const QString& name, const QString& addr)
    {
        auto* item = new QStandardItem;
        item->setData(name, Qt::UserRole + 1);
        item->setData(addr, Qt::UserRole + 2);
        model.appendRow(item);
    }

private slots:
    void rowOutsideTheModelHasEveryNameAndNoValue_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("row");
        QTest::newRow("empty model, row 0") << 0 << 0;
        // Two rows have indexes 0 and 1, so row 2 is the first one past the end.
        QTest::newRow("past the end") << 2 << 2;
        QTest::newRow("negative") << 2 << -1;
    }

    void rowOutsideTheModelHasEveryNameAndNoValue()
    {
        QFETCH(int, rows);
        QFETCH(int, row);
        RoleItemModel model(roles());
        for (int i = 0; i < rows; ++i)
            appendRow(model, "c", "m");
        const QVariantMap map = RoleItemModel::getModelData(&model, row);
        // QVariantMap sorts its keys, so "mcaddr" comes first although roles() lists "name" first.
        QCOMPARE(map.keys(), (QStringList{ "mcaddr", "name" }));
        // value() also gives an invalid QVariant for an absent key, so only the key check above
        // proves the names are present.
        QVERIFY(!map.value("name").isValid());
        QVERIFY(!map.value("mcaddr").isValid());
    }

    void emptyRoleTableGivesAnEmptyMap()
    {
        RoleItemModel model({});
        // Row 0 exists and holds text, so the empty map comes from the missing role names, not
        // from a missing row.
        model.appendRow(new QStandardItem("x"));
        QVERIFY(RoleItemModel::getModelData(&model, 0).isEmpty());
    }

    void readsEveryRoleOfARow()
    {
        RoleItemModel model(roles());
        appendRow(model, "Cab 1", "aa:bb");
        appendRow(model, "Cab 2", "cc:dd");
        const QVariantMap map = RoleItemModel::getModelData(&model, 1);
        QCOMPARE(map.value("name"), QVariant("Cab 2"));
        QCOMPARE(map.value("mcaddr"), QVariant("cc:dd"));
        // A second read must give the same map, so reading leaves the row unchanged.
        QCOMPARE(RoleItemModel::getModelData(&model, 1), map);
    }

    void roleNamesSurviveClear()
    {
        RoleItemModel model(roles());
        appendRow(model, "Cab 1", "aa:bb");
        model.clear();
        // After clear() this row is row 0 again.
        appendRow(model, "Cab 3", "ee:ff");
        QCOMPARE(model.roleNames().value(Qt::UserRole + 2), QByteArray("mcaddr"));
        QCOMPARE(RoleItemModel::getModelData(&model, 0).value("mcaddr"), QVariant("ee:ff"));
    }
};

QTEST_GUILESS_MAIN(tst_RoleItemModel)
#include "tst_roleitemmodel.moc"
