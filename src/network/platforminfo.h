#ifndef PLATFORMINFO_H
#define PLATFORMINFO_H

#include "z5property.h"

#include <QObject>

// Kernel and board-support texts for the "Platform Info" dialog, read only when
// the screen asks, in rich text.
class PlatformInfo : public QObject
{
    Q_OBJECT
    Z5_PROPERTY(QString, osKernel)
    Z5_PROPERTY(QString, bspInfo)

public:
    explicit PlatformInfo(QObject* parent = nullptr);

public slots:
    void getOsKernelInformation();
    void getBSPverInformation();
};

#endif // PLATFORMINFO_H
