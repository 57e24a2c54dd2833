#ifndef LANGUAGEMODEL_H
#define LANGUAGEMODEL_H

#include <QList>
#include <QObject>

class Translator;

// The language picker's list: one LanguageItem per language, in table order.
class LanguageModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<QObject*> languageList READ getLanguageList NOTIFY changed)

public:
    explicit LanguageModel(Translator* translator);
    ~LanguageModel() override;

public slots:
    QList<QObject*> getLanguageList();
    void setup();

signals:
    void changed();

private:
    void deleteItems();

    Translator* m_translator;
    QList<QObject*> m_languageList;
};

#endif // LANGUAGEMODEL_H
