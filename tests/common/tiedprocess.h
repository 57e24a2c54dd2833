#ifndef TIEDPROCESS_H
#define TIEDPROCESS_H

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

// A helper process that dies with the test, also when the test is killed outright and
// however it was started (by CTest through the guard or by hand): the kernel sends it
// SIGKILL once the test is gone. A helper that forks away or changes its user leaves this
// behind, so helpers run in the foreground.
class TiedProcess : public QProcess
{
public:
    using QProcess::QProcess;

protected:
    void setupChildProcess() override
    {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The test may have gone between the fork and the line above.
        if (::getppid() != m_test)
            ::_exit(127);
    }

private:
    const pid_t m_test = ::getpid();
};

#endif // TIEDPROCESS_H
