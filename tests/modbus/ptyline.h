#ifndef PTYLINE_H
#define PTYLINE_H

#include "ptypair.h"
#include "qmodbusmaster.h"
#include "rs485serialport.h"

#include <QSerialPort>

#include <memory>

// The controller's end of a pty line: the RS-485 port on the near end at 115200 8N1 and a
// Modbus master on it, with the IO board (node 1) in its status table. Rigs derive from
// it and put their devices on the far end.
struct PtyLine {
    PtyPair pty;
    std::unique_ptr<Rs485SerialPort> port;
    std::unique_ptr<QModbusMaster> master;

    bool openMaster()
    {
        if (!pty.start())
            return false;
        port = std::make_unique<Rs485SerialPort>();
        port->setPortName(pty.masterEnd());
        if (!port->open(QIODevice::ReadWrite))
            return false;
        port->setBaudRate(QSerialPort::Baud115200);
        port->setDataBits(QSerialPort::Data8);
        master = std::make_unique<QModbusMaster>(port.get(), nullptr);
        master->slaveStatusDataInit(1, true);
        return true;
    }
};

#endif // PTYLINE_H
