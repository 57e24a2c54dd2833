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
}

bool Rs485SerialPort::open(OpenMode mode)
{
    if (!QSerialPort::open(mode))
        return false;
    // Not being able to switch is no reason to give the line up.
    enableRs485(static_cast<int>(handle()));
    return true;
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
