#ifndef QMLENUMHOLDERS_H
#define QMLENUMHOLDERS_H

// Registers the classes whose enumerations the screens read, under the element names
// "CabmgrDefs" (module "CabinetManagerDefs" 1.0), "JexDefs" (module "JexDefs" 1.0),
// "CanbusDefs" (module "CanbusDefs" 1.0) and "TrayBarSc" (module "TrayBarSc" 1.0).
// QML only reads their enumerations, it never creates them.
void registerMainQmlEnumHolders();

#endif // QMLENUMHOLDERS_H
