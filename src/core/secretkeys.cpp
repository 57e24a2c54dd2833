/*
 * Masks a value by its key's name, or else strips credentials from URLs in it.
 */
#include "secretkeys.h"

#include <QRegularExpression>

bool SecretKeys::isSecret(const QString& key)
{
    return key.contains(QLatin1String("passw"), Qt::CaseInsensitive);
}

QString SecretKeys::loggable(const QString& key, const QString& value)
{
    // The mask's fixed length tells nothing of the value's.
    return isSecret(key) ? QStringLiteral("********") : withoutUserInfo(value);
}

QString SecretKeys::withoutUserInfo(QString text)
{
    static const QRegularExpression userInfo(
        QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)\\S*@"));
    return text.replace(userInfo, QStringLiteral("\\1"));
}
