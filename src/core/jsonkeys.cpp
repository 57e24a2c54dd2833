/*
 * One pass over the raw bytes, with a stack of the open objects and arrays, each object holding
 * the keys seen in it so far. The text is not validated: malformed input is simply scanned to its
 * end.
 */
#include "jsonkeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QString>
#include <QVector>

namespace {

// A JSON string's text as the parser reads it, escapes resolved. A one-string array
// cannot repeat a key.
QString jsonString(const QByteArray& quoted)
{
    return QJsonDocument::fromJson("[" + quoted + "]").array().at(0).toString();
}

} // namespace

bool JsonKeys::hasRepeatedKey(const QByteArray& json)
{
    struct Level {
        bool object;
        bool expectKey;
        QSet<QString> keys;
    };
    QVector<Level> levels;
    for (int i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        if (c == '"') {
            int end = i + 1;
            // An escape takes two bytes, so \" does not end the string. Brackets and commas inside
            // strings are stepped over here as well.
            while (end < json.size() && json.at(end) != '"')
                end += json.at(end) == '\\' ? 2 : 1;
            if (!levels.isEmpty() && levels.last().object && levels.last().expectKey) {
                const QString key = jsonString(json.mid(i, end - i + 1));
                if (levels.last().keys.contains(key))
                    return true;
                levels.last().keys.insert(key);
                // The next string is a value until a comma follows: {"a":"a"} repeats nothing.
                levels.last().expectKey = false;
            }
            i = end;
        } else if (c == '{' || c == '[') {
            levels.append({ c == '{', c == '{', {} });
        } else if ((c == '}' || c == ']') && !levels.isEmpty()) {
            levels.removeLast();
        } else if (c == ',' && !levels.isEmpty() && levels.last().object) {
            levels.last().expectKey = true;
        }
    }
    return false;
}
