/*
 * Carries a Unix signal from its handler to the GUI thread. The first install creates the pipe and
 * its socket notifier before it sets the handler; a caught signal then becomes one byte in the
 * pipe, and readPipe emits signalReceived for it from the event loop.
 */
#include "mainsignalhandler.h"

#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Read end, then write end; both are -1 until install has created the pipe.
int signalPipe[2] = { -1, -1 };
}

void mainSignalHandler(int signal)
{
    // Only async-signal-safe work here: one write, errno kept for the interrupted code.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (signalPipe[1] >= 0) {
        const ssize_t written = ::write(signalPipe[1], &number, 1);
        (void)written;
    }
    errno = savedErrno;
}

MainSignalNotifier::MainSignalNotifier(QObject* parent)
    : QObject(parent)
{
}

MainSignalNotifier::~MainSignalNotifier() = default;

bool MainSignalNotifier::install(int signal)
{
    if (signalPipe[0] < 0) {
        // Non-blocking at both ends: the handler cannot hang on a full pipe, where the byte is
        // dropped, and the loop in readPipe ends once the pipe is empty.
        if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            qWarning() << "Unable to create the signal pipe";
            return false;
        }
        m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &MainSignalNotifier::readPipe);
    }
    struct sigaction action = {};
    action.sa_handler = mainSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(signal, &action, nullptr) != 0) {
        qWarning() << "Unable to install the handler for signal" << signal;
        return false;
    }
    return true;
}

void MainSignalNotifier::readPipe()
{
    unsigned char number = 0;
    while (::read(signalPipe[0], &number, 1) == 1)
        emit signalReceived(number);
}
