// Every user text the extractor finds in the screens and the program has a finished French
// and Spanish rendering in translations/, keeps its place markers, and reaches the bundle.
#include "common/tiedprocess.h"

#include <QFile>
#include <QHash>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

// One text of a catalogue. A default-built one is unfinished and has no translations, which is how
// a text missing from a catalogue appears after value().
struct Message
{
    QString context;
    QString source;
    QStringList translations; // one form, or the plural forms
    bool finished = false;
};

using Catalogue = QHash<QString, Message>; // key: context + '\x1f' + source

// The separator keeps the two parts apart: without it context "ab" with source "c" and context "a"
// with source "bc" would share a key.
QString keyOf(const Message& m)
{
    return m.context + QChar(0x1f) + m.source;
}

// Expects the reader on the start of a message element and leaves it on that element's end, so
// readTs() can go on with the next one.
void readMessage(QXmlStreamReader& xml, Message& message)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            // In a .ts file a finished translation has no type attribute; "unfinished" or any
            // other type counts as not finished.
            message.finished = type.isEmpty();
            bool forms = false;
            QString text;
            // Read by hand because the element holds either plain text or numerusform children,
            // and readElementText() does not accept children by default.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == QLatin1String("translation"))
                    break;
                if (xml.isStartElement() && xml.name() == QLatin1String("numerusform")) {
                    forms = true;
                    // Reads up to the form's own end tag, so the loop's end check meets only the
                    // end of the translation.
                    message.translations << xml.readElementText();
                } else if (xml.isCharacters()) {
                    // With plural forms this gathers just the white space between them, which is
                    // dropped below. An empty translation is stored as one empty string, and
                    // everyTextIsTranslated() looks for that.
                    text += xml.text();
                }
            }
            if (!forms)
                message.translations << text;
        } else {
            // Without the skip, the next readNextStartElement() would descend into this element or
            // end the loop at its end tag.
            xml.skipCurrentElement();
        }
    }
}

// Returns an empty catalogue if the file can't be opened; the reader reports no error of its own.
Catalogue readTs(const QString& path)
{
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return catalogue;
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            // The name comes before the messages of its context, so it holds for all that follow
            // until the next name.
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            Message message;
            message.context = context;
            readMessage(xml, message);
            // A second message with the same context and source replaces the first.
            catalogue.insert(keyOf(message), message);
        }
    }
    return catalogue;
}

// "%1" style arguments and the error table's "\3" style fields, in any order.
QStringList markersOf(const QString& text)
{
    // Only one digit is taken, so "%12" counts as "%1".
    static const QRegularExpression marker(QStringLiteral("%[0-9n]|\\\\[0-9]"));
    QStringList found;
    auto it = marker.globalMatch(text);
    while (it.hasNext())
        found << it.next().captured();
    // Sorted, so a rendering may reorder its markers, but the number of each still matters: "%1
    // %1" differs from "%1".
    found.sort();
    return found;
}

QString lupdateProgram()
{
    // The tool of the Qt in use is preferred; the search path is only the fallback.
    const QString beside = QLibraryInfo::location(QLibraryInfo::BinariesPath) + "/lupdate";
    if (QFile::exists(beside))
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("lupdate"));
}

} // namespace

class tst_Translations : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Filled once in initTestCase() and compared with both languages in everyTextIsTranslated().
    Catalogue m_extracted;

private slots:
    void initTestCase()
    {
        const QString lupdate = lupdateProgram();
        QVERIFY2(!lupdate.isEmpty(), "lupdate not found");
        const QString ts = m_dir.filePath("extracted.ts");
        TiedProcess run;
        // The folders "qml" and "src" in the arguments are relative to the source tree.
        run.setWorkingDirectory(QStringLiteral(JEX_SOURCE_DIR));
        // Writes a new file in the temporary folder, so the result holds just the texts now in the
        // sources and the catalogues in translations/ stay untouched.
        run.start(lupdate, { "-silent", "-no-obsolete", "-locations", "none", "-extensions",
                             "qml,js,cpp,h", "qml", "src", "-ts", ts });
        QVERIFY(run.waitForFinished(120000));
        QCOMPARE(run.exitCode(), 0);
        m_extracted = readTs(ts);
        // The screens and the error table alone hold far more than this.
        QVERIFY2(m_extracted.size() > 50, qPrintable(QString::number(m_extracted.size())));
    }

    void everyTextIsTranslated_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("French") << "jextr_fra.ts";
        QTest::newRow("Spanish") << "jextr_spa.ts";
    }

    void everyTextIsTranslated()
    {
        QFETCH(QString, file);
        const Catalogue written = readTs(QStringLiteral(JEX_SOURCE_DIR "/translations/") + file);
        QStringList missing;
        QStringList markers;
        for (const Message& text : qAsConst(m_extracted)) {
            const Message rendering = written.value(keyOf(text));
            // One empty plural form is enough to make the whole rendering count as missing.
            const bool empty = rendering.translations.isEmpty()
                || rendering.translations.contains(QString());
            if (!rendering.finished || empty) {
                missing << text.context + ": " + text.source;
                // A missing rendering is reported once and not again for its markers.
                continue;
            }
            // Each plural form must carry all the markers of the source.
            for (const QString& form : rendering.translations) {
                if (markersOf(form) != markersOf(text.source))
                    markers << text.context + ": " + text.source + " -> " + form;
            }
        }
        // A QHash has no fixed order, so sorting keeps the report the same from run to run.
        missing.sort();
        // Gives the full number but prints at most 40 texts.
        QVERIFY2(missing.isEmpty(), qPrintable(QString("%1 texts without a finished rendering "
                                                       "(run tools/update-translations.sh):\n")
                                                   .arg(missing.size())
                                               + missing.mid(0, 40).join('\n')));
        QVERIFY2(markers.isEmpty(), qPrintable("place markers differ:\n" + markers.join('\n')));
    }

    // The same idea in the same words: translations/glossary.txt names the rendering of
    // each word and the renderings not to use for it.
    void glossaryTermsAreKept_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("French") << "fra";
        QTest::newRow("Spanish") << "spa";
    }

    void glossaryTermsAreKept()
    {
        QFETCH(QString, language);
        QFile file(QStringLiteral(JEX_SOURCE_DIR "/translations/glossary.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        struct Rule
        {
            QString word;
            QRegularExpression english;
            QString rendering;
            QStringList avoided;
        };
        QList<Rule> rules;
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
            // A rule has four cells: language, English word, rendering, and the words to avoid
            // separated by commas. Comments, lines with another number of cells and rules for the
            // other language are passed over.
            const QStringList cells = line.split('|');
            if (line.startsWith('#') || cells.size() != 4 || cells.at(0).trimmed() != language)
                continue;
            Rule rule;
            rule.word = cells.at(1).trimmed();
            // The English word at the start of a word, in any form ("hold", "Holding").
            rule.english = QRegularExpression("(?<![\\w/])" + QRegularExpression::escape(rule.word),
                                              QRegularExpression::CaseInsensitiveOption);
            rule.rendering = cells.at(2).trimmed();
            // Empty parts are skipped because contains() is true for an empty string, which would
            // flag every text with that word.
            for (const QString& avoided : cells.at(3).split(',', Qt::SkipEmptyParts))
                rule.avoided << avoided.trimmed();
            rules << rule;
        }
        // Catches a glossary whose lines no longer parse, which would otherwise pass with no
        // rules.
        QVERIFY(rules.size() > 5);
        const Catalogue written =
            readTs(QStringLiteral(JEX_SOURCE_DIR "/translations/jextr_") + language + ".ts");
        QStringList mixed;
        for (const Message& text : written) {
            // Holds pointers into rules, which stay valid because the list is not changed after it
            // is filled.
            QList<const Rule*> matched;
            for (const Rule& rule : rules) {
                if (text.source.contains(rule.english))
                    matched << &rule;
            }
            for (const Rule* rule : matched) {
                // If one matched rule avoids a word that another matched rule prescribes, the word
                // is allowed in this text. With only the first rule matched it is reported.
                for (const QString& word : rule->avoided) {
                    // A text that names two ideas may use the other one's word.
                    const bool another = std::any_of(matched.begin(), matched.end(), [&](const Rule* r) {
                        return r->rendering.contains(word, Qt::CaseInsensitive); });
                    for (const QString& form : text.translations) {
                        if (!another && form.contains(word, Qt::CaseInsensitive))
                            mixed << text.context + ": " + text.source + " -> " + form + "  ("
                                    + rule->word + " is " + rule->rendering + ", not " + word + ")";
                    }
                }
            }
        }
        QVERIFY2(mixed.isEmpty(), qPrintable("renderings against the glossary:\n" + mixed.join('\n')));
    }

    // The compiled catalogues in the bundle answer with the written renderings.
    void bundleCarriesTheRenderings_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("French") << "jextr_fra";
        QTest::newRow("Spanish") << "jextr_spa";
    }

    void bundleCarriesTheRenderings()
    {
        QFETCH(QString, file);
        const Catalogue written = readTs(QStringLiteral(JEX_SOURCE_DIR "/translations/") + file + ".ts");
        QTranslator translator;
        QVERIFY(translator.load(file, QStringLiteral(":/")));
        int checked = 0;
        for (const Message& text : written) {
            // Unfinished texts are not expected in the bundle, and plural forms would need a
            // number to choose by, so only single finished renderings are compared.
            if (!text.finished || text.translations.size() != 1)
                continue;
            QCOMPARE(translator.translate(qPrintable(text.context), qPrintable(text.source)),
                     text.translations.first());
            ++checked;
        }
        // Fails if the catalogue was empty or every text was skipped, since the loop alone would
        // then pass.
        QVERIFY(checked > 0);
    }
};

// These tests use no windows, so a plain core application is enough.
QTEST_GUILESS_MAIN(tst_Translations)
#include "tst_translations.moc"
