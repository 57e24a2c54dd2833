#include "qmlenumholders.h"

#include "cabinetmanager.h"
#include "jexdefs.h"

#include <QtQml>

void registerMainQmlEnumHolders()
{
    const QString reason = QStringLiteral("enumerations only");
    qmlRegisterUncreatableType<CabinetManager>("CabinetManagerDefs", 1, 0, "CabmgrDefs", reason);
    qmlRegisterUncreatableType<JexDefs>("JexDefs", 1, 0, "JexDefs", reason);
}
