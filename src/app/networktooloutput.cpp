/*
 * Picks WiFi networks and the default gateway out of text printed by command line tools. For a
 * scan, scanCells cuts the text into one part per cell, readCell reads the fields of a part,
 * cellObject turns them into JSON and mergeCell keeps one entry per name. The route table is read
 * separately, line by line. Input without a match yields "false" or an empty string, not an error.
 */
#include "networktooloutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegExp>
#include <QStringList>

namespace {

const QString kCellPattern =
    QStringLiteral("Cell (\\d{2}) - Address: (\\w{2}:\\w{2}:\\w{2}:\\w{2}:\\w{2}:\\w{2})");

// Every cell starts a "{" line of its own; the text before the first cell is the header.
QStringList scanCells(const QByteArray& scanOutput)
{
    // Closes the last cell, which has no following cell to close it.
    QString text = QString::fromUtf8(scanOutput) + QStringLiteral("}\n");
    const QRegExp cell(kCellPattern);
    const QString opener = QStringLiteral("}\n{\n");
    int from = 0;
    for (;;) {
        const int at = cell.indexIn(text, from);
        if (at < 0)
            break;
        text.insert(at, opener);
        // The inserted opener is 4 characters long, so the cell now begins at at + 4; searching
        // from 2 characters further in keeps the same cell from matching again.
        from = at + 6;
    }
    // The brace inserted before the first cell closes the header, which nothing opened. A header
    // with cells 01 and 02 is then split into three parts, the two cells still ending in their
    // closing brace.
    const int firstClose = text.indexOf(QLatin1Char('}'));
    if (firstClose >= 0)
        text.remove(firstClose, 1);
    return text.split(QStringLiteral("{\n"));
}

struct Cell {
    int number = 0;
    QString address;
    QString name;
    QString frequency;
    QString channel;
    QString level;
};

// Fills `cell` from one part of the scan; false when the part has no signal level.
bool readCell(const QString& part, Cell& cell)
{
    // The caller reuses one Cell for all parts, so text left from the part before must go.
    cell.address.clear();
    cell.name.clear();
    cell.frequency.clear();
    cell.channel.clear();
    cell.level.clear();
    QRegExp header(kCellPattern);
    if (header.indexIn(part) >= 0) {
        cell.number = header.cap(1).toInt();
        cell.address = header.cap(2);
    }
    QRegExp essid(QStringLiteral("ESSID:\"([\\w-\\s\\S]+)\""));
    if (essid.indexIn(part) >= 0)
        cell.name = essid.cap(1);
    // "Frequency:2.437 GHz (Channel 6)" gives frequency 2.437 and channel 6; both stay empty
    // unless the two are found together.
    QRegExp frequency(QStringLiteral("Frequency:(\\d+\\.\\d+) GHz.*Channel (\\d+)"));
    if (frequency.indexIn(part) >= 0) {
        cell.frequency = frequency.cap(1);
        cell.channel = frequency.cap(2);
    }
    QRegExp level(QStringLiteral("Signal level=(\\-+\\d+|\\d+\\/\\d+)"));
    // A header without a signal level is dropped here, as are cells that lack one.
    if (level.indexIn(part) < 0)
        return false;
    cell.level = level.cap(1);
    return true;
}

QJsonObject cellObject(const Cell& cell)
{
    QJsonObject object;
    object.insert(QStringLiteral("cell"), cell.number);
    object.insert(QStringLiteral("chan"), cell.channel);
    object.insert(QStringLiteral("freq"), cell.frequency);
    object.insert(QStringLiteral("macAddr"), cell.address);
    object.insert(QStringLiteral("signalLevel"), cell.level);
    // Cells without a name share this one, so mergeCell lists only the strongest of them.
    object.insert(QStringLiteral("ssid"),
                  cell.name.isEmpty() ? QStringLiteral("--hidden--") : cell.name);
    return object;
}

// One object per name: a stronger cell of a name already listed takes its place.
void mergeCell(QJsonArray& networks, const QJsonObject& object)
{
    const QString name = object.value(QStringLiteral("ssid")).toString();
    const int strength =
        NetworkToolOutput::signalStrength(object.value(QStringLiteral("signalLevel")).toString());
    bool known = false;
    for (int i = 0; i < networks.size(); ++i) {
        const QJsonObject listed = networks.at(i).toObject();
        if (listed.value(QStringLiteral("ssid")).toString() != name)
            continue;
        known = true;
        const QString listedLevel = listed.value(QStringLiteral("signalLevel")).toString();
        // With -70 listed, a cell at -50 replaces it in the same position; an equal level leaves
        // the earlier cell.
        if (NetworkToolOutput::signalStrength(listedLevel) < strength)
            networks.replace(i, object);
    }
    if (!known)
        networks.append(object);
}

} // namespace

QString NetworkToolOutput::wifiScanText(const QByteArray& scanOutput)
{
    QJsonArray networks;
    bool found = false;
    Cell cell;
    for (const QString& part : scanCells(scanOutput)) {
        if (!readCell(part.trimmed(), cell))
            continue;
        found = true;
        mergeCell(networks, cellObject(cell));
    }
    if (!found)
        return QStringLiteral("false");
    return QString::fromUtf8(QJsonDocument(networks).toJson(QJsonDocument::Indented));
}

QString NetworkToolOutput::defaultGateway(const QByteArray& routeTable,
                                          const QString& interfaceName)
{
    const QStringList lines = QString::fromUtf8(routeTable).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (!line.startsWith(QLatin1String("0.0.0.0")))
            continue;
        const QStringList columns = line.split(QRegExp(QStringLiteral("\\s+")),
                                               Qt::SkipEmptyParts);
        // Column 1 is the gateway and column 7 the interface, so a shorter line cannot be used.
        if (columns.size() < 8)
            continue;
        if (columns.at(7) == interfaceName)
            return columns.at(1);
    }
    return QString();
}

int NetworkToolOutput::signalStrength(const QString& level)
{
    // Without a slash, section returns the whole text: "70/100" gives 70 and "-70" gives -70. Text
    // that is no number gives 0 through toInt.
    return level.section(QLatin1Char('/'), 0, 0).toInt();
}
