// The power-on report and the menu serialisers it shares with the menu-updated event.
#include "jexkivo.h"

#include "applicationversion.h"
#include "configurationmanager.h"
#include "daypartmanager.h"
#include "menumanager.h"
#include "translator.h"

#include <QDebug>

namespace {

// Bounds the layout to parts 0 and 1. Both are listed, in this order, whichever is current, and
// the loop index itself is the value passed to dayPartName and getProdIdOnBin.
constexpr int kDayParts = 2;

// A catalogue value as a whole number, 0 when it is none.
qint64 wholeNumber(const QVariant& value)
{
    // The conversion's success is not reported: "180" gives 180, while an invalid value or a text
    // such as "abc" gives 0, which a receiver cannot tell from a real zero.
    return value.toLongLong();
}

} // namespace

// Runs once in the life of the object: the first call builds and sends the report and then lets
// the waiting events go, later calls return at once.
void JexKivo::handle_event_powerOn()
{
    if (m_powerOnSent)
        return;
    // Set before the event is built and sent, so a second call made while this one is still
    // running could not send the report twice.
    m_powerOnSent = true;

    const bool flat = isFlatLayout();
    QJsonObject event = eventObject(QStringLiteral("powerOn"), Identity::OfLayout);
    event.insert(QStringLiteral("timestamp"), nowNearestSecond());
    event.insert(QStringLiteral("language"), configText(&ConfigurationManager::get_languageId));
    if (flat) {
        // Rounds minutes to the nearest hour: 89 gives 119 / 60 = 1, and 90 gives 120 / 60 = 2.
        // The widening comes before the addition, so adding 30 cannot overflow an int.
        const qint64 hours = (qint64(reading(m_readings.pluggedInMinutes)) + 30) / 60;
        event.insert(QStringLiteral("state"), QStringLiteral("unready"));
        event.insert(QStringLiteral("macAddress"), configText(&ConfigurationManager::get_macAddress));
        event.insert(QStringLiteral("temperatureUnits"), QStringLiteral("F"));
        event.insert(QStringLiteral("errorCount"), reading(m_readings.errorCount));
        event.insert(QStringLiteral("pluggedInHours"), hours);
        event.insert(QStringLiteral("heatedHours"), hours);
        event.insert(QStringLiteral("softwareVersion"), firmwareObject(true));
        event.insert(QStringLiteral("menuVersion"),
                     QJsonObject{ { QStringLiteral("menu"), menuName() } });
    } else {
        // The agent's format carries the manager access code; it never reaches a log line.
        event.insert(QStringLiteral("passcode"), configText(&ConfigurationManager::get_passwdL1));
        event.insert(QStringLiteral("firmware"), firmwareObject(false));
        event.insert(QStringLiteral("menu"),
                     QJsonObject{ { QStringLiteral("menuVersion"), QString() },
                                  { QStringLiteral("menuDescription"), menuName() } });
    }
    // From here on both layouts share the member names, while the serialisers themselves choose
    // the inner format. The menu-updated event uses the same three, but names the last member
    // "groups".
    event.insert(QStringLiteral("layout"), getHoldingLayout());
    event.insert(QStringLiteral("products"), getProducts());
    event.insert(QStringLiteral("productGroups"), getGroups());
    sendEvent(event);
    qDebug() << "Sent powerOn";

    // Placed after the send, so anything this call reports comes behind the power-on event. The
    // flat layout learns the outcome of an update from the hand-over files instead.
    if (!isFlatLayout() && m_config)
        m_config->checkFirmwareUpdateDone();
    // Must stay last: events sent with Delivery::AfterPowerOn may be waiting, and releasing them
    // earlier would put them ahead of the report they have to follow.
    releaseHeldBackEvents();
}

// Both layouts carry the same four versions under different names; only the flat one adds that of
// the SDK.
QJsonObject JexKivo::firmwareObject(bool flat) const
{
    const QString ui = QString::fromLatin1(kApplicationVersion);
    const QString iot = configText(&ConfigurationManager::get_iotSoftwareVersion);
    const QString io = configText(&ConfigurationManager::get_ioBoardFirmwareVersion0);
    const QString reader = configText(&ConfigurationManager::get_readerFirmwareVersion1);
    if (!flat)
        return { { QStringLiteral("firmwareVersionUI"), ui },
                 { QStringLiteral("firmwareVersionIoT"), iot },
                 { QStringLiteral("firmwareVersionIO"), io },
                 { QStringLiteral("firmwareVersionReaderBoard"), reader } };
    return { { QStringLiteral("kivoSdk"), configText(&ConfigurationManager::get_iotSdkVersion) },
             { QStringLiteral("firmwareUI"), ui },
             { QStringLiteral("firmwareIoT"), iot },
             { QStringLiteral("firmwareIO"), io },
             { QStringLiteral("firmwareReaderBoard"), reader } };
}

// The imported menu's record without a menu data file's extension.
QString JexKivo::menuName() const
{
    // The extension is looked for anywhere in the record and in any case, but the cut is made at
    // the last dot: "Lunch.JEX" becomes "Lunch", while "Menu 1.2" holds no ".jex" and stays whole.
    const QString record = configText(&ConfigurationManager::get_importedMenu);
    if (!record.contains(QLatin1String(".jex"), Qt::CaseInsensitive))
        return record;
    return record.left(record.lastIndexOf(QLatin1Char('.')));
}

// Gives one object per part of day, each with an entry for every bin. With 12 bins that makes 2 *
// 12 = 24 locations. A bin is not left out for having no product, and without a day-part manager
// all ids are 0.
QJsonArray JexKivo::getHoldingLayout()
{
    const bool flat = isFlatLayout();
    const int bins = reading(m_readings.traysPerCabinet);
    QJsonArray layout;
    for (int dayPart = 0; dayPart < kDayParts; ++dayPart) {
        const QString name = dayPartName(dayPart);
        QJsonArray locations;
        for (int bin = 0; bin < bins; ++bin) {
            const int id = m_dayParts ? m_dayParts->getProdIdOnBin(dayPart, bin) : 0;
            locations.append(QJsonObject{
                { flat ? QStringLiteral("zoneNumber") : QStringLiteral("bin"), binNumber(bin) },
                { QStringLiteral("productId"), id } });
        }
        QJsonObject part{ { QStringLiteral("productLocations"), locations } };
        if (flat) {
            part.insert(QStringLiteral("daypartNameEngUSA"), name);
            part.insert(QStringLiteral("daypartNameSpa"), name);
        } else {
            QJsonObject names;
            // The same name is stored under the keys of languages 0 and 1. Without a translator
            // both keys are the empty text, and the second insert replaces the first, leaving a
            // single member.
            for (int language = 0; language < 2; ++language)
                names.insert(m_translator ? m_translator->getLanguageIdString(language) : QString(),
                             name);
            part.insert(QStringLiteral("daypartName"), names);
        }
        layout.append(part);
    }
    return layout;
}

QJsonArray JexKivo::getProducts()
{
    return menuRecords(false);
}

QJsonArray JexKivo::getGroups()
{
    return menuRecords(true);
}

// The catalogue's products, or its groups, in catalogue order.
QJsonArray JexKivo::menuRecords(bool groups) const
{
    // Products and groups share one catalogue, and a group id other than 0 marks a row as a group.
    // A row with a product id of 0 is skipped; each other row ends up in exactly one of
    // getProducts and getGroups.
    QJsonArray records;
    if (!m_menu)
        return records;
    const bool flat = isFlatLayout();
    const int rows = m_menu->getRowCount();
    for (int row = 0; row < rows; ++row) {
        const int id = m_menu->getProductId(row).toInt();
        const bool isGroup = m_menu->getProductGroupId(row).toLongLong() != 0;
        if (id == 0 || isGroup != groups)
            continue;
        records.append(groups ? groupRecord(row, id, flat) : productRecord(row, id, flat));
    }
    return records;
}

QJsonObject JexKivo::productRecord(int row, int id, bool flat) const
{
    // The name is looked up by product id, the other values by catalogue row. Both are plain ints,
    // so the compiler would not notice if they were mixed up.
    const QString name = m_menu->getProductName(id).toString();
    const qint64 holdTemp = wholeNumber(m_menu->getProductHoldTemp(row));
    QJsonObject product{
        { QStringLiteral("productId"), id },
        { QStringLiteral("holdTime"), wholeNumber(m_menu->getProductHoldTime(row)) },
        { QStringLiteral("warningTime"), wholeNumber(m_menu->getProductWarningTime(row)) },
        { QStringLiteral("lidType"), m_menu->getProductLidType(row).toString() },
        { QStringLiteral("bottomType"), m_menu->getProductBottomType(row).toString() },
        { QStringLiteral("zoneSplits"), wholeNumber(m_menu->getProductPanSize(row)) },
    };
    // The flat layout has one member per language, but the catalogue gives a single name, so both
    // get the same text, passed through cutName. The product temperature goes out only in the
    // nested layout.
    if (flat) {
        product.insert(QStringLiteral("productNameEngUSA"), cutName(name));
        product.insert(QStringLiteral("productNameSpa"), cutName(name));
        product.insert(QStringLiteral("temperatureHold"), holdTemp);
    } else {
        product.insert(QStringLiteral("productName"), name);
        product.insert(QStringLiteral("holdTemp"), holdTemp);
        product.insert(QStringLiteral("productTemp"),
                       wholeNumber(m_menu->getProductProdTemp(row)));
    }
    return product;
}

QJsonObject JexKivo::groupRecord(int row, int id, bool flat) const
{
    const QString name = m_menu->getProductName(id).toString();
    const qint64 holdTemp = wholeNumber(m_menu->getProductHoldTemp(row));
    QJsonArray members;
    // Members are looked up by the group's id, not by its row. A group without members still gets
    // an empty "products" array.
    const QVariantList memberIds = m_menu->getProductGroupPList(id).toList();
    for (const QVariant& member : memberIds)
        members.append(QJsonObject{ { QStringLiteral("productId"), wholeNumber(member) } });
    QJsonObject group{
        { QStringLiteral("lidType"), m_menu->getProductLidType(row).toString() },
        { QStringLiteral("zoneSplits"), wholeNumber(m_menu->getProductPanSize(row)) },
        { QStringLiteral("products"), members },
    };
    if (flat) {
        group.insert(QStringLiteral("productGroupId"), id);
        group.insert(QStringLiteral("productGroupNameEngUSA"), cutName(name));
        group.insert(QStringLiteral("productGroupNameSpa"), cutName(name));
        group.insert(QStringLiteral("temperatureHold"), holdTemp);
    } else {
        group.insert(QStringLiteral("groupId"), id);
        group.insert(QStringLiteral("groupName"), name);
        group.insert(QStringLiteral("holdTemp"), holdTemp);
        group.insert(QStringLiteral("productTemp"), wholeNumber(m_menu->getProductProdTemp(row)));
    }
    return group;
}
