#ifndef COMMANDLINEOPTIONS_H
#define COMMANDLINEOPTIONS_H

#include <QString>
#include <QStringList>

// The program's options. Each one must match a whole argument; the program name never
// counts, the first match wins and unknown arguments are ignored.
class CommandLineOptions
{
public:
    // True when an argument after the program name is exactly `option`.
    static bool has(const QStringList& arguments, const QString& option);

    // 7 with "-simulation" (simulated IO board and NFC simulator window), else 0.
    static int simulationFlags(const QStringList& arguments);

    // The number of the first "-idConnector<digits>" argument, else `boardId`.
    static int uiId(const QStringList& arguments, int boardId);

    // The index of the first "-trace(...)" argument and the names inside it, split at
    // every comma (empty names kept); -1 and no names when there is none. The program
    // name is looked at too: the hub logs its index 0 and attaches nothing.
    static int traceArgument(const QStringList& arguments, QStringList* names);
};

#endif // COMMANDLINEOPTIONS_H
