/*
 * Checks how CommandLineOptions reads the UI id, the whole-argument flags and the trace names from
 * an argument list. Qt Test runs each test once per row of the slot with the same name plus _data.
 * QFETCH finds a column by its name and type, so a change to either must be made in both slots.
 */
#include "commandlineoptions.h"

#include <QTest>

class tst_Options : public QObject
{
    Q_OBJECT

private slots:
    void uiIdFromArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("expected");
        // Must equal the 9 that uiIdFromArguments() passes as the fallback id; change both
        // together.
        const int board = 9;
        QTest::newRow("no options: the board's id") << QStringList{ "jex" } << board;
        QTest::newRow("number in the same argument wins") << QStringList{ "jex", "-idConnector12" } << 12;
        QTest::newRow("number as a separate argument is ignored")
            << QStringList{ "jex", "-idConnector", "12" } << board;
        QTest::newRow("option without digits is ignored") << QStringList{ "jex", "-idConnectorX" } << board;
        QTest::newRow("trailing text makes no match") << QStringList{ "jex", "-idConnector12x" } << board;
        QTest::newRow("prefix text makes no match") << QStringList{ "jex", "x-idConnector12" } << board;
        QTest::newRow("first match counts")
            << QStringList{ "jex", "-idConnector2", "-idConnector32" } << 2;
        QTest::newRow("program name never counts") << QStringList{ "-idConnector12" } << board;
        QTest::newRow("option is case-sensitive") << QStringList{ "jex", "-IDConnector12" } << board;
        // Eleven nines overflow a 32-bit int. The option still counts as given, so the result is
        // -1 and not the board's 9.
        QTest::newRow("too many digits is no valid id")
            << QStringList{ "jex", "-idConnector99999999999" } << -1;
    }

    void uiIdFromArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, expected);
        QCOMPARE(CommandLineOptions::uiId(arguments, 9), expected);
    }

    void wholeArgumentFlags_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("simulation");
        QTest::addColumn<bool>("singleDisplay");
        QTest::newRow("none") << QStringList{ "jex" } << 0 << false;
        QTest::newRow("both") << QStringList{ "jex", "-singledisplay", "-simulation" } << 7 << true;
        // Unlike the id option, a flag takes no digits after it: -simulation2 leaves the flags at
        // 0.
        QTest::newRow("part of an argument") << QStringList{ "jex", "-simulation2", "x-singledisplay" } << 0 << false;
        QTest::newRow("as program name") << QStringList{ "-simulation" } << 0 << false;
    }

    void wholeArgumentFlags()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, simulation);
        QFETCH(bool, singleDisplay);
        QCOMPARE(CommandLineOptions::simulationFlags(arguments), simulation);
        QCOMPARE(CommandLineOptions::has(arguments, "-singledisplay"), singleDisplay);
    }

    void traceNames_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Position in the whole list, program name included, so an option in third place gives 2;
        // -1 means no match.
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("none") << QStringList{ "jex", "-simulation" } << -1 << QStringList();
        QTest::newRow("two names") << QStringList{ "jex", "-simulation", "-trace(zone0,tbsc3)" } << 2
                                   << QStringList{ "zone0", "tbsc3" };
        // An empty part keeps its place: "cbm,,mbm" gives three names, the middle one empty.
        QTest::newRow("empty parts kept") << QStringList{ "jex", "-trace(cbm,,mbm)" } << 1
                                          << QStringList{ "cbm", "", "mbm" };
        QTest::newRow("empty parentheses do not match") << QStringList{ "jex", "-trace()" } << -1
                                                        << QStringList();
    }

    void traceNames()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, index);
        QFETCH(QStringList, names);
        // Filled beforehand so that the rows without a match prove the list is cleared: a leftover
        // "stale" would differ from their empty names.
        QStringList found{ "stale" };
        QCOMPARE(CommandLineOptions::traceArgument(arguments, &found), index);
        QCOMPARE(found, names);
    }
};

// Runs the tests without creating an application object. The moc include has to follow because the
// Q_OBJECT class is defined in a .cpp.
QTEST_APPLESS_MAIN(tst_Options)
#include "tst_options.moc"
