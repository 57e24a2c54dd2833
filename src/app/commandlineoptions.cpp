#include "commandlineoptions.h"

#include <QRegularExpression>

namespace {

// Index of the first argument from `first` on (after the program name by default) that
// matches `pattern` whole.
int firstMatch(const QStringList& arguments, const QRegularExpression& pattern,
               QRegularExpressionMatch* match, int first = 1)
{
    for (int i = first; i < arguments.size(); ++i) {
        *match = pattern.match(arguments.at(i));
        if (match->hasMatch())
            return i;
    }
    return -1;
}

} // namespace

bool CommandLineOptions::has(const QStringList& arguments, const QString& option)
{
    return arguments.indexOf(option, 1) > 0;
}

int CommandLineOptions::simulationFlags(const QStringList& arguments)
{
    return has(arguments, QStringLiteral("-simulation")) ? 7 : 0;
}

int CommandLineOptions::uiId(const QStringList& arguments, int boardId)
{
    static const QRegularExpression pattern(QStringLiteral("^(-idConnector)(\\d+)$"));
    QRegularExpressionMatch match;
    if (firstMatch(arguments, pattern, &match) < 0)
        return boardId;
    bool ok = false;
    const int id = match.captured(2).toInt(&ok);
    // Digits too many for an int are no UI id at all.
    return ok ? id : -1;
}

int CommandLineOptions::traceArgument(const QStringList& arguments, QStringList* names)
{
    static const QRegularExpression pattern(QStringLiteral("^-trace\\((.+)\\)$"));
    QRegularExpressionMatch match;
    const int index = firstMatch(arguments, pattern, &match, 0);
    names->clear();
    if (index >= 0)
        *names = match.captured(1).split(QLatin1Char(','));
    return index;
}
