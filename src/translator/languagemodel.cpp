#include "languagemodel.h"

#include "translator.h"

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

void LanguageModel::setup()
{
    deleteItems();
    emit changed();
}

// The items have no parent (QML must not take them over), so the model frees them.
void LanguageModel::deleteItems()
{
    qDeleteAll(m_languageList);
    m_languageList.clear();
}
