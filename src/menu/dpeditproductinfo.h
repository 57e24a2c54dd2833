#ifndef DPEDITPRODUCTINFO_H
#define DPEDITPRODUCTINFO_H

#include "z5property.h"

#include <QObject>
#include <QString>

// One tray of the day-part edit grid.
class DPEditProductInfo : public QObject
{
    Q_OBJECT
    Z5_PROPERTY(int, pid)
    Z5_PROPERTY(QString, pName)
    Z5_PROPERTY(int, holdTemp)
    Z5_PROPERTY(int, panSize)

public:
    explicit DPEditProductInfo(QObject* parent = nullptr);
};

#endif // DPEDITPRODUCTINFO_H
