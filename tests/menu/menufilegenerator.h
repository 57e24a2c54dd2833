#ifndef MENUFILEGENERATOR_H
#define MENUFILEGENERATOR_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// Writes menu data files for the tests and the fuzzer's seeds. It lays the bytes out
// by hand with its own CRC-16/MODBUS, so it does not share the reader's code.
struct GenProduct {
    char type = 'p';
    quint32 id = 0;
    QByteArray name;             // raw bytes, cut or zero-filled to 64
    quint32 holdTime = 0;
    quint32 warningTime = 0;
    quint32 holdTemp = 0;
    quint32 prodTemp = 0;
    quint8 lidType = 0;
    quint8 bottomType = 0;
    quint8 panSize = 1;
    quint8 defaultIndex = 0;
    QList<quint32> members;      // at most 10 are written
    quint8 fanSpeed = 0;
    quint8 flexEligible = 0;
};

struct MenuFileLayout {
    quint16 version = 5;
    quint8 language = 0;
    quint8 useFirst = 0;
    quint8 groupDots = 0;
    quint8 splitView = 0;
    quint8 individualDayParts = 0;
    quint8 labelFontSize = 0;
    QByteArray productsHash = QByteArray(16, '\x11');
    QList<GenProduct> products;
    qint32 dayParts[2][20] = {};

    // Faults to plant.
    bool badHeaderCrc = false;
    bool badConfigurationCrc = false;
    int badProduct = -1;
    int badDayPart = -1;
    int declaredProductCount = -1;     // -1: the number of products
    // Section offsets; 0 keeps the natural layout (with gaps between sections).
    quint32 configurationOffset = 0;
    quint32 productsOffset = 0;
    quint32 dayPartsOffset = 0;
};

quint16 genCrc16(const QByteArray& bytes);
QByteArray genProductRecord(const GenProduct& product);
QByteArray buildMenuFile(const MenuFileLayout& layout);

// A small well-formed menu: two products, a group and both day parts.
MenuFileLayout goodMenuLayout();

#endif // MENUFILEGENERATOR_H
