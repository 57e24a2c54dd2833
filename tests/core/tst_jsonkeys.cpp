// The repeated-key check that JSON texts from outside pass before Qt parses them.
#include "jsonkeys.h"

#include <QTest>

class tst_JsonKeys : public QObject
{
    Q_OBJECT

private slots:
    void repeatedKey_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("repeated");
        QTest::newRow("distinct keys") << QByteArray("{\"a\":1,\"b\":2}") << false;
        QTest::newRow("a key twice") << QByteArray("{\"a\":1,\"a\":2}") << true;
        QTest::newRow("an empty key twice") << QByteArray("{\"\":1,\"\":2}") << true;
        QTest::newRow("twice, once escaped") << QByteArray("{\"a\":1,\"\\u0061\":2}") << true;
        QTest::newRow("escaped quote in the key")
            << QByteArray("{\"a\\\"\":1,\"a\\\"\":2}") << true;
        QTest::newRow("twice in a nested object")
            << QByteArray("{\"x\":{\"a\":{},\"a\":[1]}}") << true;
        QTest::newRow("twice after an array value") << QByteArray("{\"a\":[1,2],\"a\":3}") << true;
        QTest::newRow("twice in an object inside an array")
            << QByteArray("[1,{\"a\":1,\"b\":{},\"a\":2}]") << true;
        QTest::newRow("the last key cut short") << QByteArray("{\"a\":1,\"a\"") << true;
        QTest::newRow("one key at two levels") << QByteArray("{\"a\":{\"a\":1}}") << false;
        QTest::newRow("one key in sibling objects") << QByteArray("[{\"a\":1},{\"a\":2}]") << false;
        QTest::newRow("a value like the key") << QByteArray("{\"a\":\"a\",\"b\":\"a\"}") << false;
        QTest::newRow("a key inside a value text")
            << QByteArray("{\"a\":\"\\\",\\\"a\\\":1\",\"b\":2}") << false;
        QTest::newRow("an array's strings") << QByteArray("[\"a\",\"a\"]") << false;
        QTest::newRow("a key after a nested object's end")
            << QByteArray("{\"a\":[1,{\"b\":1}],\"b\":2}") << false;
        QTest::newRow("unterminated key") << QByteArray("{\"a\":1,\"a") << false;
        QTest::newRow("empty text") << QByteArray() << false;
        QTest::newRow("deep nesting") << QByteArray(100000, '[') << false;
        QTest::newRow("stray closers") << QByteArray("]]}}{\"a\":1,\"a\":2}") << true;
    }

    void repeatedKey()
    {
        QFETCH(QByteArray, json);
        QTEST(JsonKeys::hasRepeatedKey(json), "repeated");
    }
};

QTEST_GUILESS_MAIN(tst_JsonKeys)
#include "tst_jsonkeys.moc"
