#include "textlimit.h"

#include <QDebug>

bool TextLimit::accept(const char* key, const QString& value, int maxLength)
{
    if (value.size() <= maxLength)
        return true;
    qWarning().noquote() << "Setting" << key << "refused:" << value.size()
                         << "characters, at most" << maxLength;
    return false;
}
