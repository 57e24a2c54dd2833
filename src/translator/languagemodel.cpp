#include "languagemodel.h"

#include "languageitem.h"
#include "translator.h"

#include <QFile>
#include <QQmlEngine>

LanguageModel::LanguageModel(Translator* translator)
    : QObject(translator)
    , m_translator(translator)
{
    setup();
}

LanguageModel::~LanguageModel()
{
    deleteItems();
}

QList<QObject*> LanguageModel::getLanguageList()
{
    return m_languageList;
}

// A language is offered for picking only when its compiled translation is in the bundle.
void LanguageModel::setup()
{
    deleteItems();
    const int count = m_translator->getNumOfAllLanguages();
    for (int index = 0; index < count; ++index) {
        const bool available = QFile::exists(m_translator->getLanguageFile(index) + ".qm");
        auto* item = new LanguageItem(m_translator->getLanguageName(index), index, available);
        // Handed to QML without a parent: the engine must never collect it.
        QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
        m_languageList.append(item);
    }
    emit changed();
}

// The items have no parent (QML must not take them over), so the model frees them.
void LanguageModel::deleteItems()
{
    qDeleteAll(m_languageList);
    m_languageList.clear();
}
