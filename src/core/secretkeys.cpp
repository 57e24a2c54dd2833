#include "secretkeys.h"

bool SecretKeys::isSecret(const QString& key)
{
    return key.contains(QLatin1String("passw"), Qt::CaseInsensitive);
}

QString SecretKeys::loggable(const QString& key, const QString& value)
{
    return isSecret(key) ? QStringLiteral("********") : value;
}
