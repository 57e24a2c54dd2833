// Keeps rewriting the serial-number and menu-announcement hand-over files through the
// cloud event link, one generation after another, until it is killed. Generation g writes
// the value "<g>" followed by g % 97 letters "x" everywhere, so a reader can tell a whole
// file from a cut or mixed one. The board tree comes from JEX_SYSROOT.
#include "jexkivo.h"

#include <QCoreApplication>
#include <QJsonObject>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    JexKivo kivo;
    for (int generation = 1;; ++generation) {
        const QString value =
            QString::number(generation) + QString(generation % 97, QLatin1Char('x'));
        kivo.writeTempSerialNumber(value);
        kivo.handle_event_menuUpdateInfo(
            QJsonObject{ { QStringLiteral("fileName"), QStringLiteral("menu") + value
                                                            + QStringLiteral(".jex") },
                         { QStringLiteral("version"), value },
                         { QStringLiteral("noEarlierThan"), value },
                         { QStringLiteral("checksum"), value } });
    }
}
