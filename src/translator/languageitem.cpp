/*
 * Stores one language's name, id and availability; only availability can change later, and
 * setAvailable() emits changed() even for an equal value.
 */
#include "languageitem.h"

LanguageItem::LanguageItem(const QString& name, int id, bool available)
    : QObject(nullptr)
    , m_name(name)
    , m_id(id)
    , m_isAvailable(available)
{
}

int LanguageItem::getID()
{
    return m_id;
}

bool LanguageItem::isAvailable()
{
    return m_isAvailable;
}

void LanguageItem::setAvailable(bool available)
{
    m_isAvailable = available;
    emit changed();
}

void LanguageItem::getName()
{
}
