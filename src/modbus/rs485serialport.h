#ifndef RS485SERIALPORT_H
#define RS485SERIALPORT_H

#include <QSerialPort>

// The serial port of the RS-485 line: a QSerialPort that switches the UART into the
// kernel's RS-485 mode (driver-driven transmit enable) each time it opens, before the
// first frame. A device without RS-485 support (a pty, say) is logged and used as is.
class Rs485SerialPort : public QSerialPort
{
    Q_OBJECT

public:
    explicit Rs485SerialPort(QObject* parent = nullptr);

    bool open(OpenMode mode) override;

    // Issues the RS-485 request on `fd`; true when the kernel took it.
    static bool enableRs485(int fd);
};

#endif // RS485SERIALPORT_H
