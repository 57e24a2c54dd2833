#ifndef JEXDEFS_H
#define JEXDEFS_H

#include <QObject>

// Carries enumerations to QML only; it has no state of its own.
class JexDefs : public QObject
{
    Q_OBJECT

public:
    // tempHandling: one temperature per zone or one per tray.
    enum JEX_ZONE_TEMP_HANDLING_tag {
        JEX_ZONE_TEMP_HANDLING_AVERAGED = 0,
        JEX_ZONE_TEMP_HANDLING_INDIVIDUAL = 1,
    };
    Q_ENUM(JEX_ZONE_TEMP_HANDLING_tag)

    // tempLayout: where the trays of one zone sit relative to each other.
    enum JEX_ZONE_TEMP_LAYOUT_tag {
        JEX_ZONE_TEMP_LAYOUT_FRONT_BACK = 0,
        JEX_ZONE_TEMP_LAYOUT_LEFT_RIGHT = 1,
        JEX_ZONE_TEMP_LAYOUT_TOP_BOTTOM = 2,
    };
    Q_ENUM(JEX_ZONE_TEMP_LAYOUT_tag)

    // Where a menu data file is imported from.
    enum ZQ_IMPORT_SOURCE_tag {
        ZQ_IMPORT_SOURCE_USB = 0,
        ZQ_IMPORT_SOURCE_LOCAL = 1,
    };
    Q_ENUM(ZQ_IMPORT_SOURCE_tag)

    explicit JexDefs(QObject* parent = nullptr);
};

#endif // JEXDEFS_H
