#ifndef TRANSLATOR_H
#define TRANSLATOR_H

#include <QObject>
#include <QString>

class QTranslator;

// Owns the installed translator and switches the user language at run time. The
// always-empty `emptyStr` is appended to every translated screen text so that each
// binding is evaluated again when the language changes.
class Translator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString emptyStr READ getEmptyString NOTIFY languageChanged)
    Q_PROPERTY(QString languageIdString READ get_languageIdString WRITE set_languageIdString
                   NOTIFY languageIdStringChanged)
    Q_PROPERTY(int languageId READ languageId WRITE set_languageId NOTIFY languageIdChanged)

public:
    explicit Translator(QObject* parent);
    ~Translator() override;

public slots:
    int getNumOfAllLanguages();
    int getLanguage();
    int languageId();
    void set_languageId(int languageId);
    void setLanguage(int languageID);
    void setLanguageByString(QString idString);
    QString getLanguageName(int index);
    int getLanguageId(QString name);
    QString getLanguageIdString(int index);
    QString getLanguageFile(int index);
    QString getEmptyString();
    QString get_languageIdString();
    void set_languageIdString(QString value);

signals:
    void languageChanged(int languageId);
    void retranslate();
    void languageIdStringChanged(QString value);
    void languageIdChanged(int value);
    void ovenLanguageFileChanged(int value);

private:
    QTranslator* m_translator;
    int m_languageId = -1;
    QString m_languageIdString;
};

#endif // TRANSLATOR_H
