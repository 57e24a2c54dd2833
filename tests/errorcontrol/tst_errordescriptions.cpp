// How a code is described: the definition table's rule with its wildcards and
// placeholders, the records that carry a code, and a language switch that re-describes
// new raises and the lines read back.
#include "errorlogrig.h"
#include "errorrecord.h"

#include <QCoreApplication>
#include <QSet>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <ctime>

namespace {
// A tiny language of its own: a few texts of the table, one with a "%1" that must stay.
class TestTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        const QString source = QString::fromUtf8(sourceText);
        // Noted before the context check, so lookups from other contexts are kept too, told apart
        // by the prefix before the bar. As a set it holds a text once however often it is asked
        // for.
        asked.insert(QString::fromUtf8(context) + '|' + source);
        // A null string tells Qt that this translator has no entry, so the source text is used.
        if (qstrcmp(context, "JexErrorController") != 0)
            return QString();
        if (source == QLatin1String("Thermocouple \\3 shorted."))
            return QStringLiteral("Thermocouple \\3 court-circuité.");
        // The "%1" would be swallowed if the codes were put in with QString::arg(); only the "\\3"
        // is to be replaced.
        if (source == QLatin1String("Operation error. \\3"))
            return QStringLiteral("Erreur %1 d'opération. \\3");
        return QString();
    }
    // No translation file is loaded, so the base class would report empty and installTranslator()
    // would return false.
    bool isEmpty() const override { return false; }

    // Mutable because translate() is const and still has to record what it was asked.
    mutable QSet<QString> asked;
};
} // namespace

class tst_ErrorDescriptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The dates in these tests are local times, so the zone is pinned; tzset() makes the C
        // library take up the new value.
        qputenv("TZ", "UTC");
        ::tzset();
    }

    void describe_data()
    {
        QTest::addColumn<int>("mainCode");
        QTest::addColumn<int>("sub1");
        QTest::addColumn<int>("sub2");
        QTest::addColumn<int>("sub3");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.0.5.0 shorted") << 2 << 0 << 5 << 0 << "Thermocouple 5 shorted.";
        QTest::newRow("5.2.0.0 reader 2") << 5 << 2 << 0 << 0 << "NFC board 2 communication loss.";
        QTest::newRow("6.1.1.0 socket") << 6 << 1 << 1 << 0 << "Remote host closed error. 1";
        QTest::newRow("7.0.0.0 no row") << 7 << 0 << 0 << 0 << "Undefined";
        QTest::newRow("1.7.0.0 sub1 unlisted") << 1 << 7 << 0 << 0 << "Undefined";
        // A raised -1 is a plain value, not a wildcard: main code 6 has no row for it, while
        // 5.-1.0.0 below is described because main code 5 takes any sub1.
        QTest::newRow("6.-1.0.0 unknown socket error") << 6 << -1 << 0 << 0 << "Undefined";
        QTest::newRow("5.9.0.0 any reader") << 5 << 9 << 0 << 0 << "NFC board 9 communication loss.";
        QTest::newRow("8.1.11.0 sub2 unlisted") << 8 << 1 << 11 << 0 << "Undefined";
        QTest::newRow("8.0.0.0") << 8 << 0 << 0 << 0 << "KIVO SDK Error.";
        QTest::newRow("8.0.7.3") << 8 << 0 << 7 << 3 << "KIVO SDK Error.";
        QTest::newRow("8.0.-1.-1") << 8 << 0 << -1 << -1 << "KIVO SDK Error.";
        QTest::newRow("8.1.2.9 two blanks") << 8 << 1 << 2 << 9 << "Root CA file is  null.";
        // This is a text of the table itself, not the "Undefined" given to codes that match no
        // row.
        QTest::newRow("8.4.5.0") << 8 << 4 << 5 << 0 << "Unknown error.";
        QTest::newRow("placeholder shows -1") << 2 << 0 << -1 << 0 << "Thermocouple -1 shorted.";
        QTest::newRow("\\2 shows -1") << 5 << -1 << 0 << 0 << "NFC board -1 communication loss.";
        QTest::newRow("no placeholder") << 6 << 5 << 3 << 0 << "Socket timeout error.";
        QTest::newRow("row out of order") << 6 << 11 << 2 << 0 << "Unfinished socket operation error. 2";
        QTest::newRow("6.22 last socket row") << 6 << 22 << 4 << 0 << "Temporary error. 4";
        QTest::newRow("6.23 past the rows") << 6 << 23 << 0 << 0 << "Undefined";
        QTest::newRow("99.0.0.0") << 99 << 0 << 0 << 0 << "Undefined";
        QTest::newRow("99.-1.-1.-1") << 99 << -1 << -1 << -1 << "Undefined";
        QTest::newRow("-1.-1.-1.-1") << -1 << -1 << -1 << -1 << "Undefined";
        QTest::newRow("zone 4 too high") << 3 << 1 << 4 << 0 << "Zone 4 Disabled. Temperature too high.";
        QTest::newRow("io board 3") << 4 << 2 << 3 << 0 << "I/O board 3 communication loss.";
        QTest::newRow("over temperature") << 2 << 6 << 0 << 0 << "System over temperature error.";
        QTest::newRow("1.0 link") << 1 << 0 << 0 << 0 << "Master I/O communication loss.";
    }

    void describe()
    {
        QFETCH(int, mainCode);
        QFETCH(int, sub1);
        QFETCH(int, sub2);
        QFETCH(int, sub3);
        QFETCH(QString, text);
        ErrorLogRig rig;
        // The record starts with a text that no row expects, so the "Undefined" rows also prove
        // that the description was written and not just left alone.
        ErrorRecord record(mainCode, sub1, sub2, sub3, QStringLiteral("before"));
        QSignalSpy described(&record, &ErrorRecord::descriptionChanged);
        rig.controller->findAssignDescription(&record);
        QCOMPARE(record.get_description(), text);
        QCOMPARE(described.count(), 1);
        // Describing leaves the codes alone.
        QCOMPARE(record.get_subCode2(), sub2);
    }

    void recordDefaultsAndAssignment()
    {
        ErrorRecord empty;
        // Lower case here: a record nobody has described yet differs from one looked up without a
        // match, which reads "Undefined".
        QCOMPARE(empty.get_description(), QString("undefined"));
        QCOMPARE(QList<int>({ empty.get_mainCode(), empty.get_subCode1(), empty.get_subCode2(),
                              empty.get_subCode3() }),
                 QList<int>({ -1, -1, -1, -1 }));
        QVERIFY(empty.get_timestamp().isNull());

        ErrorTextRecord text;
        QVERIFY(text.get_dateText().isEmpty() && text.get_timeText().isEmpty()
                && text.get_codesText().isEmpty());

        ErrorRecord source(2, 3, 4, 0, QStringLiteral("Heater 4 high temp error."));
        source.set_timestamp(boardTime(2024, 3, 5, 14, 7, 9));
        QSignalSpy codes(&empty, &ErrorRecord::subCode2Changed);
        QSignalSpy stamps(&empty, &ErrorRecord::timestampChanged);
        // Assignment copies codes, description and timestamp into the existing object and signals
        // the change, so the spies attached to it beforehand see one signal each.
        empty = source;
        QCOMPARE(empty.get_description(), source.get_description());
        QCOMPARE(empty.get_subCode1(), 3);
        QCOMPARE(empty.get_subCode2(), 4);
        QCOMPARE(empty.get_timestamp(), source.get_timestamp());
        QCOMPARE(codes.count(), 1);
        QCOMPARE(stamps.count(), 1);
        // The writers signal every call, also with the same value.
        empty.set_subCode2(4);
        QCOMPARE(codes.count(), 2);
    }

    // The table is translated when it is built; raises and read-back lines after a switch
    // come in the new language, a "%1" in a translation stays as it is.
    void languageSwitchRedescribes()
    {
        ErrorLogRig rig;
        QVERIFY(rig.ok());
        QSignalSpy notified(rig.controller.get(), &JexErrorController::notifyError);
        rig.raiseAt(boardTime(2024, 3, 5, 14, 7, 9), 2, 0, 5, 0);
        rig.raiseAt(boardTime(2024, 3, 5, 14, 7, 10), 6, 19, 1, 0);
        // Reads the lines back from the file; they are listed newest first, the reverse of the
        // order they were raised in.
        rig.refresh();
        QCOMPARE(rig.loaded(), QStringList({
                                   "2024/03/05 14:07:10 6.19.1.0 Operation error. 1",
                                   "2024/03/05 14:07:09 2.0.5.0 Thermocouple 5 shorted.",
                               }));

        TestTranslator french;
        QVERIFY(QCoreApplication::installTranslator(&french));
        // Nothing changes until the table is rebuilt (the hub does it on retranslate()).
        rig.raiseAt(boardTime(2024, 3, 5, 14, 7, 11), 2, 0, 6, 0);
        // The raise before this call still uses the English table, the two after it the new one.
        // Installing the translator alone does not alter the descriptions.
        rig.controller->createDefinitionsList();
        rig.raiseAt(boardTime(2024, 3, 5, 14, 7, 12), 2, 0, 7, 0);
        rig.raiseAt(boardTime(2024, 3, 5, 14, 7, 13), 7, 0, 0, 0);
        // The log file holds only time and codes, so reading it back describes old lines with the
        // present table. The 14:07:11 raise was notified in English and now loads in French.
        rig.refresh();
        // The loaded records keep the text they were given while the translator was installed, so
        // the French rows can still be compared below.
        QCoreApplication::removeTranslator(&french);

        QCOMPARE(notified.count(), 5);
        // Argument 2 of the signal is the description, and index 2 is the third raise, the one
        // made between installing the translator and rebuilding the table.
        QCOMPARE(notified.at(2).at(2).toString(), QString("Thermocouple 6 shorted."));
        QCOMPARE(notified.at(3).at(2).toString(), QString("Thermocouple 7 court-circuité."));
        QCOMPARE(notified.at(4).at(2).toString(), QString("Undefined"));
        QCOMPARE(rig.loaded(), QStringList({
                                   "2024/03/05 14:07:13 7.0.0.0 Undefined",
                                   "2024/03/05 14:07:12 2.0.7.0 Thermocouple 7 court-circuité.",
                                   "2024/03/05 14:07:11 2.0.6.0 Thermocouple 6 court-circuité.",
                                   "2024/03/05 14:07:10 6.19.1.0 Erreur %1 d'opération. 1",
                                   "2024/03/05 14:07:09 2.0.5.0 Thermocouple 5 court-circuité.",
                               }));
        // Every text of the table was looked up in the controller's context.
        int inContext = 0;
        for (const QString& key : qAsConst(french.asked))
            inContext += key.startsWith(QLatin1String("JexErrorController|"));
        // Counts distinct texts, so rows that share one count once. Adding a new text to the
        // table, or dropping one, changes this number.
        QCOMPARE(inContext, 74);
    }
};

QTEST_MAIN(tst_ErrorDescriptions)
#include "tst_errordescriptions.moc"
