/*
 * Registers the classes as uncreatable QML types, so that screens can read their enumerations by
 * element name while an attempt to create one fails with the reason text.
 */
#include "qmlenumholders.h"

#include "cabinetmanager.h"
#include "canbusmanager.h"
#include "jexdefs.h"
#include "traybarsc.h"

#include <QtQml>

void registerMainQmlEnumHolders()
{
    const QString reason = QStringLiteral("enumerations only");
    qmlRegisterUncreatableType<CabinetManager>("CabinetManagerDefs", 1, 0, "CabmgrDefs", reason);
    qmlRegisterUncreatableType<JexDefs>("JexDefs", 1, 0, "JexDefs", reason);
    qmlRegisterUncreatableType<CanbusManager>("CanbusDefs", 1, 0, "CanbusDefs", reason);
    qmlRegisterUncreatableType<TrayBarSc>("TrayBarSc", 1, 0, "TrayBarSc", reason);
}
