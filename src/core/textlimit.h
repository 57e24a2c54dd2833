#ifndef TEXTLIMIT_H
#define TEXTLIMIT_H

#include <QString>

// Length check for settings text that reaches the program from outside (the cloud agent,
// the peer controller, config.txt, the screens). A value past the limit is refused with a
// log line that names the setting and the length, never the value.
class TextLimit
{
public:
    static bool accept(const char* key, const QString& value, int maxLength);
    // Characters that would break a line of a settings or hand-over file, or a log line.
    static bool hasControlCharacters(const QString& text);
};

#endif // TEXTLIMIT_H
