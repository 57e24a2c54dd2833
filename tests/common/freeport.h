#ifndef FREEPORT_H
#define FREEPORT_H

#include <QHostAddress>
#include <QTcpServer>
#include <QUdpSocket>

// A port free for both UDP and TCP, chosen at start so that parallel runs never meet;
// `fallback` when none is found.
inline quint16 freePort(quint16 fallback)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QUdpSocket udp;
        if (!udp.bind(QHostAddress(QHostAddress::Any), quint16(0)))
            continue;
        QTcpServer tcp;
        if (tcp.listen(QHostAddress::Any, udp.localPort()))
            return udp.localPort();
    }
    return fallback;
}

#endif // FREEPORT_H
