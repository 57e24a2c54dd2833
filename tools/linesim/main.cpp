// Stands in for the devices of the cabinet's RS-485 line off the board: the IO board
// (node 1) and the two NFC readers (nodes 2 and 3) as the project's simulated slaves,
// answering on the far end of a pty whose near end is the controller's "/dev/ttyO4".
//
//     jexlinesim PTY
#include "modbusfakeslave.h"
#include "slavebridge.h"

#include <QCoreApplication>
#include <QDebug>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        qWarning() << "usage: jexlinesim PTY";
        return 2;
    }
    ModbusFakeSlave ioBoard(1, 118, nullptr);
    ModbusFakeSlave reader1(2, 70, nullptr);
    ModbusFakeSlave reader2(3, 70, nullptr);
    SlaveBridge line(arguments.at(1), &ioBoard);
    if (!line.isOpen()) {
        qWarning() << "Unable to open" << arguments.at(1);
        return 1;
    }
    line.addSlave(&reader1);
    line.addSlave(&reader2);
    for (ModbusFakeSlave* slave : { &ioBoard, &reader1, &reader2 })
        slave->start();
    return app.exec();
}
