#include "rs485serialport.h"

#include <QDebug>

#include <cstdio>
#include <cstring>

#include <linux/serial.h>
#include <sys/ioctl.h>

#ifndef TIOCSRS485
#define TIOCSRS485 0x542F
#endif

Rs485SerialPort::Rs485SerialPort(QObject* parent)
    : QSerialPort(parent)
{
    m_reopenTimer.setInterval(defaultReopenIntervalMs);
    connect(&m_reopenTimer, &QTimer::timeout, this, &Rs485SerialPort::retryOpen);
    connect(this, &QSerialPort::errorOccurred, this, &Rs485SerialPort::checkError);
}

bool Rs485SerialPort::open(OpenMode mode)
{
    if (!QSerialPort::open(mode))
        return false;
    // Not being able to switch is no reason to give the line up.
    enableRs485(static_cast<int>(handle()));
    return true;
}

bool Rs485SerialPort::openLine()
{
    if (!open(QIODevice::ReadWrite))
        return false;
    setBaudRate(QSerialPort::Baud115200);
    setParity(QSerialPort::NoParity);
    setDataBits(QSerialPort::Data8);
    setStopBits(QSerialPort::OneStop);
    setFlowControl(QSerialPort::NoFlowControl);
    setRequestToSend(true);
    setDataTerminalReady(false);
    setTextModeEnabled(false);
    return true;
}

void Rs485SerialPort::setReopenIntervalMs(int ms)
{
    m_reopenTimer.setInterval(ms);
}

void Rs485SerialPort::checkError(QSerialPort::SerialPortError error)
{
    // A hung-up line reads as end of file, which the port reports as a read error with
    // whatever errno was left over; an unplugged adapter as a resource error.
    const bool lineFailed = error == QSerialPort::ResourceError
        || error == QSerialPort::ReadError || error == QSerialPort::WriteError;
    if (!lineFailed || !isOpen() || m_lost)
        return;
    m_lost = true;
    qWarning() << "RS-485 line" << portName() << "failed:" << error
               << "- closed, opened again every" << m_reopenTimer.interval() << "ms";
    // Closed on the next turn: the port is still inside its own notification here.
    QMetaObject::invokeMethod(this, &Rs485SerialPort::closeLostLine, Qt::QueuedConnection);
}

void Rs485SerialPort::closeLostLine()
{
    close();
    m_reopenTimer.start();
}

void Rs485SerialPort::retryOpen()
{
    if (!openLine())
        return;
    m_reopenTimer.stop();
    m_lost = false;
    qDebug() << "RS-485 line" << portName() << "open again";
}

bool Rs485SerialPort::enableRs485(int fd)
{
    // Eight 32-bit words as the board's UART driver expects them: RS-485 on (bit 0) with
    // bit 5, no RTS delays, 84 in the first padding word.
    struct serial_rs485 rs485;
    memset(&rs485, 0, sizeof(rs485));
    quint32 words[8] = { 0x21, 0, 0, 84, 0, 0, 0, 0 };
    static_assert(sizeof(rs485) == sizeof(words), "serial_rs485 is eight 32-bit words");
    memcpy(&rs485, words, sizeof(words));

    const int rv = ioctl(fd, TIOCSRS485, &rs485);
    if (rv != 0) {
        printf("rv = %d\n", rv);
        fflush(stdout);
        perror("unable to set IOCTL:");
        return false;
    }
    qDebug() << "QextSerialPort unix: IOCTL success.";
    return true;
}
