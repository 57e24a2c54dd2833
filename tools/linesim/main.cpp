// Stands in for the devices of the cabinet's RS-485 line off the board: the IO board
// (node 1) and the two NFC readers (nodes 2 and 3) as the project's simulated slaves,
// answering on the far end of a pty whose near end is the controller's "/dev/ttyO4".
// Holding registers can be preset, so that the board reports faults from the start:
//
//     jexlinesim PTY [--set NODE:REGISTER=VALUE ...]
//
//     jexlinesim /tmp/line --set 1:41=0x0201 --set 1:54=5
//
// VALUE is decimal or hexadecimal with "0x"; it must fit 16 bits. While it runs, a line
// of presets on standard input changes those registers together, between two replies
// (a tag into the first reader's slot 0: "2:3=0x4980 2:4=0x0500 2:5=0 2:6=0x000A").
#include "modbusfakeslave.h"
#include "slavebridge.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDebug>
#include <QRegularExpression>
#include <QSocketNotifier>

#include <unistd.h>

#include <map>

namespace {
struct Preset {
    int node = 0;
    int reg = 0;
    uint16_t value = 0;
};

bool parseNumber(const QString& text, uint maximum, uint& value)
{
    bool ok = false;
    const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    value = hex ? text.mid(2).toUInt(&ok, 16) : text.toUInt(&ok, 10);
    return ok && value <= maximum;
}

// "1:41=0x0201" for a node that is on the line and a register it has (node -> count).
bool parsePreset(const QString& text, const std::map<int, int>& registerCounts, Preset& preset)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]+):([0-9]+)=(\\S+)$"));
    const QRegularExpressionMatch match = form.match(text);
    uint node = 0;
    uint reg = 0;
    uint value = 0;
    if (!match.hasMatch() || !parseNumber(match.captured(1), 255, node)
        || !parseNumber(match.captured(2), 0xFFFF, reg)
        || !parseNumber(match.captured(3), 0xFFFF, value))
        return false;
    const auto count = registerCounts.find(int(node));
    if (count == registerCounts.end() || int(reg) >= count->second)
        return false;
    preset = { int(node), int(reg), uint16_t(value) };
    return true;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The IO board (node 1) and NFC readers (nodes 2, 3) on a pty."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("PTY"), QStringLiteral("The line's far end."));
    const QCommandLineOption set(QStringLiteral("set"),
                                 QStringLiteral("Presets a holding register, e.g. 1:41=0x0201."),
                                 QStringLiteral("NODE:REGISTER=VALUE"));
    parser.addOption(set);
    parser.process(app);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        qWarning() << "usage: jexlinesim PTY [--set NODE:REGISTER=VALUE ...]";
        return 2;
    }

    ModbusFakeSlave ioBoard(1, 118, nullptr);
    ModbusFakeSlave reader1(2, 70, nullptr);
    ModbusFakeSlave reader2(3, 70, nullptr);
    const std::map<int, ModbusFakeSlave*> slaves = { { 1, &ioBoard },
                                                     { 2, &reader1 },
                                                     { 3, &reader2 } };
    // Taken before any request: a request's quantity overwrites numOfRegs later on.
    std::map<int, int> registerCounts;
    for (const auto& slave : slaves)
        registerCounts[slave.first] = slave.second->get_numOfRegs();
    QList<Preset> presets;
    for (const QString& text : parser.values(set)) {
        Preset preset;
        if (!parsePreset(text, registerCounts, preset)) {
            qWarning().noquote() << "bad --set" << text
                                 << "(NODE 1..3, a register the node has, VALUE 0..0xFFFF)";
            return 2;
        }
        presets << preset;
    }

    SlaveBridge line(positional.at(0), &ioBoard);
    if (!line.isOpen()) {
        qWarning() << "Unable to open" << positional.at(0);
        return 1;
    }
    line.addSlave(&reader1);
    line.addSlave(&reader2);
    for (const Preset& p : qAsConst(presets))
        slaves.at(p.node)->setHoldingRegister(p.reg, p.value);
    for (ModbusFakeSlave* slave : { &ioBoard, &reader1, &reader2 })
        slave->start();

    QByteArray typed;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[512];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input.setEnabled(false);
            return;
        }
        typed.append(buffer, int(got));
        // No line is that long: whatever came without its end is dropped.
        if (typed.size() > 4096 && !typed.contains('\n'))
            typed.clear();
        for (int end = typed.indexOf('\n'); end >= 0; end = typed.indexOf('\n')) {
            const QString line = QString::fromUtf8(typed.left(end));
            typed.remove(0, end + 1);
            QList<Preset> changes;
            for (const QString& text : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                Preset preset;
                if (parsePreset(text, registerCounts, preset))
                    changes << preset;
                else
                    qWarning().noquote() << "bad preset" << text << "ignored";
            }
            for (const Preset& p : qAsConst(changes))
                slaves.at(p.node)->setHoldingRegister(p.reg, p.value);
        }
    });
    return app.exec();
}
