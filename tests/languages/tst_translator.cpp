// The translator and its language list, against a bundle of this test's own: English (US)
// is the real compiled file, Spanish a small test translation, French is missing.
#include "languageitem.h"
#include "languagemodel.h"
#include "translator.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// The debug lines logged while a test runs.
QStringList* g_log = nullptr;

// Qt calls a plain function here, so the text reaches the running test through g_log. The type and
// the context are dropped, which leaves tests to find a message by its wording. The lines are not
// passed on to the handler that was installed before.
void collectLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    // The pointer is null outside a test, and a message that arrives then is dropped.
    if (g_log)
        g_log->append(text);
}

} // namespace

// Each test builds its own Translator on the stack, switches it by index or by id string, and
// compares the signals, the stored values and a text looked up through the application. The
// installed translation is state of the whole application, so it has to go away with its
// Translator: propertyWriters expects the source text although earlier tests loaded Spanish. The
// log is shared too, and init and cleanup set it up and detach it around every data row.
class tst_Translator : public QObject
{
    Q_OBJECT

private:
    QStringList m_log;
    // Holds what qInstallMessageHandler returned in init, so that cleanup can put it back.
    QtMessageHandler m_previousHandler = nullptr;

    // Every signal of the translator by name, in arrival order.
    static QStringList* record(Translator* translator, QStringList* names)
    {
        // The translator is also the context object, so these connections end with it. They run
        // directly inside the emitting call, which means the list is complete as soon as a setter
        // returns. The list is held by pointer and must outlive the last signal.
        connect(translator, &Translator::languageIdChanged, translator,
                [names](int id) { names->append(QString("languageIdChanged(%1)").arg(id)); });
        connect(translator, &Translator::languageChanged, translator,
                [names](int id) { names->append(QString("languageChanged(%1)").arg(id)); });
        connect(translator, &Translator::retranslate, translator,
                [names] { names->append("retranslate()"); });
        connect(translator, &Translator::languageIdStringChanged, translator,
                [names](const QString& id) { names->append("languageIdStringChanged(" + id + ")"); });
        // No test expects this entry. It is recorded so that a comparison of the whole list also
        // fails if a switch emits this signal.
        connect(translator, &Translator::ovenLanguageFileChanged, translator,
                [names](int id) { names->append(QString("ovenLanguageFileChanged(%1)").arg(id)); });
        return names;
    }

    static QString holdTime()
    {
        // The lookup goes through the application, not through a Translator object, so it shows
        // what is really installed. Without a match translate() returns the source text, so "Hold
        // time" means that no Spanish is active.
        return QCoreApplication::translate("tst_Translator", "Hold time");
    }

private slots:
    void init()
    {
        // init runs before every data row, and the tests count log lines, so lines of an earlier
        // row must not remain.
        m_log.clear();
        g_log = &m_log;
        m_previousHandler = qInstallMessageHandler(collectLog);
    }

    void cleanup()
    {
        // The handler is put back before the pointer is cleared, so messages between tests go
        // where they went before.
        qInstallMessageHandler(m_previousHandler);
        g_log = nullptr;
    }

    void languageTable_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("idString");
        QTest::addColumn<QString>("file");
        // The valid indexes are 0 to 2. The last two rows step just past either end, where the
        // getters give empty strings and no entry of the table.
        QTest::newRow("0") << 0 << "English(US)" << "eng_USA" << ":/jextr_eng_USA";
        QTest::newRow("1") << 1 << QString::fromUtf8("Español") << "spa" << ":/jextr_spa";
        QTest::newRow("2") << 2 << QString::fromUtf8("Français") << "fra" << ":/jextr_fra";
        QTest::newRow("3 outside") << 3 << QString() << QString() << QString();
        QTest::newRow("-1 outside") << -1 << QString() << QString() << QString();
    }

    void languageTable()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QString, idString);
        QFETCH(QString, file);
        Translator translator(nullptr);
        QCOMPARE(translator.getNumOfAllLanguages(), 3);
        QCOMPARE(translator.getLanguageName(index), name);
        QCOMPARE(translator.getLanguageIdString(index), idString);
        QCOMPARE(translator.getLanguageFile(index), file);
        // The way back from id string to index is checked for real entries only. An unknown id
        // string gives 0, as byIdString shows, so the rows for 3 and -1 could not match.
        if (!idString.isEmpty())
            QCOMPARE(translator.getLanguageId(idString), index);
    }

    // Nothing set at construction: the source texts show.
    void startsWithoutLanguage()
    {
        Translator translator(nullptr);
        QCOMPARE(translator.getLanguage(), -1);
        QCOMPARE(translator.get_languageIdString(), QString());
        QCOMPARE(translator.getEmptyString(), QString());
        QCOMPARE(holdTime(), QString("Hold time"));
    }

    void switchEmitsInOrder_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("idString");
        // French has no file in this bundle, so this row also shows that the signals do not depend
        // on a successful load.
        QTest::newRow("French") << 2 << "fra";
        QTest::newRow("Spanish") << 1 << "spa";
        QTest::newRow("English") << 0 << "eng_USA";
    }

    void switchEmitsInOrder()
    {
        QFETCH(int, index);
        QFETCH(QString, idString);
        Translator translator(nullptr);
        QStringList order;
        record(&translator, &order);
        translator.setLanguage(index);
        QCOMPARE(translator.getLanguage(), index);
        QCOMPARE(translator.languageId(), index);
        QCOMPARE(translator.get_languageIdString(), idString);
        // Read by name through the meta-object, the way a QML binding does, so the property
        // declaration is tested along with the getter.
        QCOMPARE(translator.property("languageIdString").toString(), idString);
        // Comparing the whole list checks order, repeats and extras at once. For index 1 it must
        // be languageIdChanged(1), languageChanged(1), retranslate(),
        // languageIdStringChanged(spa).
        QCOMPARE(order, QStringList({ QString("languageIdChanged(%1)").arg(index),
                                      QString("languageChanged(%1)").arg(index), "retranslate()",
                                      "languageIdStringChanged(" + idString + ")" }));
    }

    void ignoredSwitches_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("above the table") << 3;
        // -1 is also what getLanguage gives before the first switch, but passing it does not lead
        // back to that state.
        QTest::newRow("below the table") << -1;
        QTest::newRow("far outside") << 1000;
        QTest::newRow("the current language") << 1;
    }

    // Starting from Spanish, nothing changes and nothing is emitted.
    void ignoredSwitches()
    {
        QFETCH(int, index);
        Translator translator(nullptr);
        // Spanish is set before the recorder is attached, so the list holds signals of the second
        // call alone.
        translator.setLanguage(1);
        QStringList order;
        record(&translator, &order);
        translator.setLanguage(index);
        QCOMPARE(order, QStringList());
        QCOMPARE(translator.getLanguage(), 1);
        QCOMPARE(translator.get_languageIdString(), QString("spa"));
        QCOMPARE(holdTime(), QString("Tiempo de espera"));
    }

    void byIdString_data()
    {
        QTest::addColumn<QString>("idString");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("idOfString");
        QTest::newRow("fra") << "fra" << 2 << 2;
        QTest::newRow("eng_USA") << "eng_USA" << 0 << 0;
        // getLanguageId gives 0 for an unknown string, the same as for English.
        // setLanguageByString must tell the two apart: "deu" has to leave Spanish (1) in place and
        // not switch to 0.
        QTest::newRow("unknown") << "deu" << 1 << 0;
        QTest::newRow("other letter case") << "FRA" << 1 << 0;
        QTest::newRow("empty") << "" << 1 << 0;
        QTest::newRow("display name instead of id") << "English(US)" << 1 << 0;
    }

    // From Spanish: a known id string switches, any other is ignored.
    void byIdString()
    {
        QFETCH(QString, idString);
        QFETCH(int, expected);
        QFETCH(int, idOfString);
        Translator translator(nullptr);
        translator.setLanguage(1);
        QStringList order;
        record(&translator, &order);
        translator.setLanguageByString(idString);
        QCOMPARE(translator.getLanguage(), expected);
        // No signal may come exactly when the language is still 1. This holds for the table
        // because no row passes "spa".
        QCOMPARE(order.isEmpty(), expected == 1);
        QCOMPARE(translator.getLanguageId(idString), idOfString);
    }

    // The settings store hands the id string back after every switch; that ends there.
    void idStringEchoEndsTheSwitch()
    {
        Translator translator(nullptr);
        // The signal calls back into the translator while setLanguage(2) is still running. The
        // nested call ends because index 2 is already stored by then and a switch to the current
        // language is ignored. Emitting before storing would make the two call each other without
        // end.
        connect(&translator, &Translator::languageIdStringChanged, &translator,
                &Translator::setLanguageByString);
        QSignalSpy changed(&translator, &Translator::languageChanged);
        translator.setLanguage(2);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(translator.getLanguage(), 2);
    }

    // The language id writer emits on a change only; the id string writer always.
    void propertyWriters()
    {
        Translator translator(nullptr);
        QSignalSpy id(&translator, &Translator::languageIdChanged);
        QSignalSpy idString(&translator, &Translator::languageIdStringChanged);
        // The first call changes -1 to 1 and emits; the second finds 1 already stored and stays
        // silent.
        translator.set_languageId(1);
        translator.set_languageId(1);
        QCOMPARE(id.count(), 1);
        translator.set_languageIdString("spa");
        translator.set_languageIdString("spa");
        QCOMPARE(idString.count(), 2);
        // Storing the index does not switch the language.
        QCOMPARE(holdTime(), QString("Hold time"));
    }

    // The translation is applied, and a switch to a language without its file drops it
    // again: the source texts show, not the previous language's.
    void translationsFollowTheSwitch()
    {
        Translator translator(nullptr);
        translator.setLanguage(1);
        QCOMPARE(holdTime(), QString("Tiempo de espera"));
        // Spanish is loaded on both sides of this step, so a translation left installed would show
        // here as "Tiempo de espera".
        translator.setLanguage(0);
        QCOMPARE(holdTime(), QString("Hold time"));
        translator.setLanguage(1);
        QCOMPARE(holdTime(), QString("Tiempo de espera"));
        translator.setLanguage(2);
        QCOMPARE(holdTime(), QString("Hold time"));
        // filter() matches part of a line. Of the four switches just the last one, to French,
        // fails to load, hence one match.
        QVERIFY(m_log.filter("Failed to load TS file").size() == 1);
    }

    // French is not in this bundle: it still switches, says so once, and the others load.
    void missingTranslationFile()
    {
        Translator translator(nullptr);
        // English and Spanish go first and must log no failure, so the line found later can come
        // from French alone.
        for (int index : { 0, 1 }) {
            translator.setLanguage(index);
            QCOMPARE(m_log.filter("Failed to load TS file"), QStringList());
        }
        QStringList order;
        record(&translator, &order);
        translator.setLanguage(2);
        QCOMPARE(m_log.filter("Failed to load TS file"),
                 QStringList("Failed to load TS file: :/ jextr_fra"));
        QCOMPARE(translator.getLanguage(), 2);
        QCOMPARE(translator.get_languageIdString(), QString("fra"));
        QCOMPARE(order, QStringList({ "languageIdChanged(2)", "languageChanged(2)", "retranslate()",
                                      "languageIdStringChanged(fra)" }));
    }

    void modelAvailability()
    {
        Translator translator(nullptr);
        LanguageModel model(&translator);
        const QList<QObject*> list = model.getLanguageList();
        // The lists compare by pointer, so the property has to hand out the same items as the
        // getter and not build new ones.
        QCOMPARE(model.property("languageList").value<QList<QObject*>>(), list);
        QCOMPARE(list.size(), 3);
        const bool available[] = { true, true, false };
        for (int index = 0; index < 3; ++index) {
            auto* item = qobject_cast<LanguageItem*>(list.at(index));
            QVERIFY(item);
            QCOMPARE(item->getID(), index);
            QCOMPARE(item->property("id").toInt(), index);
            QCOMPARE(item->property("name").toString(), translator.getLanguageName(index));
            QCOMPARE(item->isAvailable(), available[index]);
            QCOMPARE(item->property("isAvailable").toBool(), available[index]);
            // Without a parent no object tree frees the items; the model has to do it, which
            // modelSetupAgain checks.
            QVERIFY(!item->parent());
        }
    }

    // A second setup replaces the items (the old ones are freed) and says so once.
    void modelSetupAgain()
    {
        Translator translator(nullptr);
        // The model becomes a child of the translator although both live on the stack. It must be
        // declared after the translator, so that it is destroyed first and leaves its parent; the
        // other way round the parent would delete a stack object.
        LanguageModel model(&translator);
        QCOMPARE(model.parent(), &translator);
        // A QPointer turns null when its object is destroyed, so the deletion can be seen without
        // touching freed memory.
        QList<QPointer<QObject>> old;
        for (QObject* item : model.getLanguageList())
            old.append(item);
        QSignalSpy changed(&model, &LanguageModel::changed);
        model.setup();
        QCOMPARE(changed.count(), 1);
        // No event loop has run since setup(), so the old items must be deleted at once and not by
        // deleteLater().
        for (const QPointer<QObject>& item : old)
            QVERIFY(item.isNull());
        QCOMPARE(model.getLanguageList().size(), 3);
    }

    void itemAvailabilitySetter()
    {
        // An id outside the table is fine here: the item just holds its values and needs neither
        // translator nor model.
        LanguageItem item("Dansk", 7, false);
        QSignalSpy changed(&item, &LanguageItem::changed);
        item.setAvailable(true);
        QVERIFY(item.isAvailable());
        QCOMPARE(changed.count(), 1);
    }
};

// Creates the application object that holdTime and the message lookup need, then runs the private
// slots in the order of their declaration.
QTEST_MAIN(tst_Translator)
#include "tst_translator.moc"
