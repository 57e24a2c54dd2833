#ifndef JSONKEYS_H
#define JSONKEYS_H

#include <QByteArray>

// JSON texts from outside (the cloud agent, the end-of-line tester) are looked at before
// Qt parses them: its parser loses memory when a later value of a key given twice replaces
// an object or array, so such a text is refused unparsed.
class JsonKeys
{
public:
    // Whether an object anywhere in the text names one key twice (keys compared after
    // their escapes are resolved, so "a" and "\u0061" are the same key).
    static bool hasRepeatedKey(const QByteArray& json);
};

#endif // JSONKEYS_H
