#include "translator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTranslator>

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
    return 3;
}

int Translator::getLanguage()
{
    return m_languageId;
}

int Translator::languageId()
{
    return m_languageId;
}

void Translator::set_languageId(int languageId)
{
    if (m_languageId == languageId)
        return;
    m_languageId = languageId;
    emit languageIdChanged(m_languageId);
}

void Translator::setLanguage(int languageID)
{
    qDebug() << "language switch not done yet:" << languageID;
}

void Translator::setLanguageByString(QString idString)
{
    qDebug() << "language switch not done yet:" << idString;
}

QString Translator::getLanguageName(int)
{
    return {};
}

int Translator::getLanguageId(QString)
{
    return 0;
}

QString Translator::getLanguageIdString(int)
{
    return {};
}

QString Translator::getLanguageFile(int)
{
    return {};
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
