// A controller that takes a menu from the other controller of its cabinet, as a mirror
// display (UI id 34) does: it builds its hub, then receives one file message for each kind
// given, with the bytes of the file of that kind in /incoming/ of its board tree, in the
// order given, and, when the last argument is "reload", the reload request that ends the
// sender's transfer; then it exits 0. Without "reload" the transfer is cut there: it
// writes "received" on standard output and waits to be killed.
// The crash test runs it with a library that kills it at a chosen rename in /root; only
// the renames of the transfer are counted (JEX_RENAME_FOLDER is set once the hub is built).
//
//   menureceiver <kind>... [reload]
#include "cabinetmanager.h"
#include "canbusmanager.h"
#include "sysroot.h"
#include "common/canframes.h"

#include <QApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

const char* boardPathOf(int kind)
{
    switch (kind) {
    case CanbusManager::JEX_MULTI_FILE_TRANSFER_PRODS:
        return "/root/productsList.txt";
    case CanbusManager::JEX_MULT_FILE_TRASFER_CONFIG:
        return "/root/config.txt";
    case CanbusManager::JEX_MULTI_FILE_TRANSFER_DPS_M:
        return "/root/morningDayPart.txt";
    case CanbusManager::JEX_MULTI_FILE_TRANSFER_DPS_E:
        return "/root/eveningDayPart.txt";
    default:
        return nullptr;
    }
}

} // namespace

int main(int argc, char** argv)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    Sysroot::redirectUserFolders();
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool reload = !args.isEmpty() && args.constLast() == QLatin1String("reload");
    if (reload)
        args.removeLast();

    CabinetManager hub(7, 34, QStringList{ QStringLiteral("jex") });
    auto* cbm = hub.findChild<CanbusManager*>(QStringLiteral("cbm"));
    if (!cbm)
        return 2;
    qputenv("JEX_RENAME_FOLDER", Sysroot::path(QStringLiteral("/root")).toLocal8Bit());
    for (const QString& arg : qAsConst(args)) {
        const int kind = arg.toInt();
        const char* path = boardPathOf(kind);
        if (!path)
            return 2;
        QFile incoming(Sysroot::path(QStringLiteral("/incoming/")
                                     + QString::fromLatin1(path).section(QLatin1Char('/'), -1)));
        if (!incoming.open(QIODevice::ReadOnly))
            return 2;
        deliver(cbm, kind, filePayload(path, incoming.readAll()));
    }
    if (reload) {
        deliverReload(cbm);
        return 0;
    }
    std::fputs("received\n", stdout);
    std::fflush(stdout);
    for (;;)
        ::pause();
}
