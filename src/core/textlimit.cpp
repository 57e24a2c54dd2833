/*
 * Checks on settings text, by length and by character.
 */
#include "textlimit.h"

#include <QDebug>

bool TextLimit::accept(const char* key, const QString& value, int maxLength)
{
    // size() counts UTF-16 units, so an emoji outside the basic plane counts as two.
    if (value.size() <= maxLength)
        return true;
    qWarning().noquote() << "Setting" << key << "refused:" << value.size()
                         << "characters, at most" << maxLength;
    return false;
}

bool TextLimit::hasControlCharacters(const QString& text)
{
    for (const QChar ch : text) {
        const QChar::Category category = ch.category();
        // Line feed, tab and NUL are Other_Control; U+2028 and U+2029 have categories of their
        // own.
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}
