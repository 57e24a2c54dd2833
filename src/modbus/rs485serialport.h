#ifndef RS485SERIALPORT_H
#define RS485SERIALPORT_H

#include <QSerialPort>
#include <QTimer>

// The serial port of the RS-485 line: a QSerialPort that switches the UART into the
// kernel's RS-485 mode (driver-driven transmit enable) each time it opens, before the
// first frame. A device without RS-485 support (a pty, say) is logged and used as is.
//
// A line that fails while open (its adapter unplugged, the far end of a pty gone) is
// closed, logged once and opened again on a slow retry until it is back: left open, it
// would report the failure on every turn of the event loop.
class Rs485SerialPort : public QSerialPort
{
    Q_OBJECT

public:
    static constexpr int defaultReopenIntervalMs = 5000;

    explicit Rs485SerialPort(QObject* parent = nullptr);

    bool open(OpenMode mode) override;

    // Opens the line for reading and writing and sets it up as the bus needs it
    // (115200 8N1, no flow control, RTS on, DTR off); nothing is set when it fails.
    bool openLine();

    // Test seam: the pause between two attempts to open a failed line again.
    void setReopenIntervalMs(int ms);

    // Issues the RS-485 request on `fd`; true when the kernel took it.
    static bool enableRs485(int fd);

private:
    void checkError(QSerialPort::SerialPortError error);
    void closeLostLine();
    void retryOpen();

    QTimer m_reopenTimer;
    bool m_lost = false;
};

#endif // RS485SERIALPORT_H
