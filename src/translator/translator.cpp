/*
 * Keeps one translator installed in the application and swaps the language file inside it.
 * Languages come from a fixed table whose row number is the language id; a switch by id string is
 * first turned into that number and then takes the same path as a switch by number. The switch
 * loads the file, stores the id and then signals, so listeners find the new texts in place.
 */
#include "translator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTranslator>

namespace {

struct LanguageRow
{
    const char* displayName; // UTF-8
    const char* fileBase;    // compiled translation ":/<fileBase>.qm"
    const char* idString;    // as stored by the settings store
};

// Index = language id used everywhere (settings, peer messages, cloud events).
const LanguageRow kLanguages[] = {
    { "English(US)", "jextr_eng_USA", "eng_USA" },
    { "Español", "jextr_spa", "spa" },
    { "Français", "jextr_fra", "fra" },
};
// Derived from the table, so an added row is in range without another edit.
constexpr int kLanguageCount = int(sizeof(kLanguages) / sizeof(kLanguages[0]));

const char* const kTranslationDir = ":/";

// Gives null for an index outside the table, including the -1 that the id holds before the first
// switch.
const LanguageRow* rowOf(int index)
{
    return index >= 0 && index < kLanguageCount ? &kLanguages[index] : nullptr;
}

// The match is exact and case-sensitive; -1 means that no row has this id string.
int indexOfIdString(const QString& idString)
{
    for (int i = 0; i < kLanguageCount; ++i) {
        if (idString == QLatin1String(kLanguages[i].idString))
            return i;
    }
    return -1;
}

} // namespace

Translator::Translator(QObject* parent)
    : QObject(parent)
    , m_translator(new QTranslator(this))
{
    // Installed empty, so texts show in their source language until a language is set.
    QCoreApplication::installTranslator(m_translator);
}

Translator::~Translator()
{
    QCoreApplication::removeTranslator(m_translator);
}

int Translator::getNumOfAllLanguages()
{
    return kLanguageCount;
}

int Translator::getLanguage()
{
    return m_languageId;
}

int Translator::languageId()
{
    return m_languageId;
}

// Records the id and signals a change, but loads no file; setLanguage does the loading.
void Translator::set_languageId(int languageId)
{
    if (m_languageId == languageId)
        return;
    m_languageId = languageId;
    emit languageIdChanged(m_languageId);
}

void Translator::setLanguage(int languageID)
{
    const LanguageRow* row = rowOf(languageID);
    if (!row || languageID == m_languageId)
        return;
    // Taking the translator out and installing it again makes Qt send its language change event
    // with the new texts loaded.
    QCoreApplication::removeTranslator(m_translator);
    const QString base = QString::fromLatin1(row->fileBase);
    const QString dir = QString::fromLatin1(kTranslationDir);
    // A missing file leaves the translator empty: the screens show the source texts.
    if (!m_translator->load(base, dir))
        qDebug().noquote() << "Failed to load TS file:" << dir << base;
    QCoreApplication::installTranslator(m_translator);

    set_languageId(languageID);
    // The id string is still the old one while directly connected slots of this signal run; it
    // follows last.
    emit languageChanged(languageID);
    emit retranslate();
    set_languageIdString(QString::fromLatin1(row->idString));
}

void Translator::setLanguageByString(QString idString)
{
    const int index = indexOfIdString(idString);
    if (index < 0) {
        qWarning() << "Unknown language id ignored:" << idString;
        return;
    }
    setLanguage(index);
}

QString Translator::getLanguageName(int index)
{
    const LanguageRow* row = rowOf(index);
    return row ? QString::fromUtf8(row->displayName) : QString();
}

// Compares with the stored id strings, not the display names: "fra" gives 2, while an unknown text
// turns -1 into 0, the first row.
int Translator::getLanguageId(QString name)
{
    return qMax(indexOfIdString(name), 0);
}

QString Translator::getLanguageIdString(int index)
{
    const LanguageRow* row = rowOf(index);
    return row ? QString::fromLatin1(row->idString) : QString();
}

// Returns the path without the ".qm" ending, such as ":/jextr_spa" for index 1.
QString Translator::getLanguageFile(int index)
{
    const LanguageRow* row = rowOf(index);
    return row ? QString::fromLatin1(kTranslationDir) + QString::fromLatin1(row->fileBase)
               : QString();
}

QString Translator::getEmptyString()
{
    return {};
}

QString Translator::get_languageIdString()
{
    return m_languageIdString;
}

void Translator::set_languageIdString(QString value)
{
    // No change test: the settings store follows every switch through this signal.
    m_languageIdString = value;
    emit languageIdStringChanged(m_languageIdString);
}
