/*
 * Offers a language to QML as three read-only properties, with availability changed from C++ or by
 * calling the slot.
 */
#ifndef LANGUAGEITEM_H
#define LANGUAGEITEM_H

#include <QObject>
#include <QString>

// One row of the language picker.
class LanguageItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(int id READ getID NOTIFY changed)
    Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY changed)

public:
    LanguageItem(const QString& name, int id, bool available);

    QString name() const { return m_name; }

public slots:
    int getID();
    bool isAvailable();
    void setAvailable(bool available);
    void getName();

signals:
    // Notifies for all three properties, so one emission makes bindings to each of them read
    // again.
    void changed();

private:
    QString m_name;
    int m_id;
    bool m_isAvailable;
};

#endif // LANGUAGEITEM_H
