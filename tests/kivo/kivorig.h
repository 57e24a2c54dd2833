#ifndef KIVORIG_H
#define KIVORIG_H

// A cloud event formatter on real settings store, catalogue and day-part managers in a
// private board tree, with the store's values set directly and a frozen clock.
#include "common/boardtree.h"
#include "configurationmanager.h"
#include "daypartmanager.h"
#include "holdclock.h"
#include "jexkivo.h"
#include "menumanager.h"
#include "translator.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>

#include <memory>

namespace kivorig {

// 1700000000.700 s: the nearest second is 1700000001, the whole second 1700000000.
constexpr qint64 kNowMs = Q_INT64_C(1700000000700);

inline const char* const fortyCharacterName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";

inline QByteArray productsFile()
{
    return QByteArray("p,0,,0,0,185,175,None,Normal,1,0\n"
                      "p,1,")
        + fortyCharacterName
        + ",600,60,150,140,Solid,Normal,1,0\n"
          "p,3,Patty,1200,60,170,160,None,Normal,2,0\n"
          "g,1073741825,Sides,150,1,Solid,0,1,3\n";
}

// The JSON object a formatter's text holds (empty when it holds none).
inline QJsonObject objectOf(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The objects of the texts a spy on a text signal saw, in order, those whose "event"
// starts with `prefix`.
inline QList<QJsonObject> eventsOf(const QSignalSpy& spy, const QString& prefix = QString())
{
    QList<QJsonObject> events;
    for (const QList<QVariant>& call : spy) {
        const QJsonObject event = objectOf(call.at(0).toString());
        if (event.value("event").toString().startsWith(prefix))
            events << event;
    }
    return events;
}

// The store's values written straight into its members: some setters coerce or save.
class Store : public ConfigurationManager
{
public:
    Store()
        : ConfigurationManager(nullptr, nullptr, true, 0, nullptr)
    {
        m_iotType = QStringLiteral("KWO_KIVO");
        m_modelNumber = QStringLiteral("JX-20");
        m_serialNumber = QStringLiteral("SN0001");
        set_storeNumber(QStringLiteral("Store 42"));
        m_uuidNumber = QStringLiteral("6f1c2d3e-aaaa-bbbb-cccc-0123456789ab");
        m_languageId = QStringLiteral("spa");
        m_macAddress = QStringLiteral("00:11:22:33:44:55");
        m_passwdL1 = QStringLiteral("7391");
        m_iotSdkVersion = QStringLiteral("7.8.9");
        m_iotSoftwareVersion = QStringLiteral("4.5.6");
        m_ioBoardFirmwareVersion0 = QStringLiteral("1.2.3");
        m_readerFirmwareVersion1 = QStringLiteral("0.0.0");
        m_importedMenu = QStringLiteral("Spring.JEX");
        m_firmwareVersion = QStringLiteral("KIVO-2625");
    }
    void setIotType(const QString& type) { m_iotType = type; }
    void setImportedMenu(const QString& record) { m_importedMenu = record; }
    void setFirmwareVersion(const QString& version) { m_firmwareVersion = version; }
};

// Call prepareTree() once (it makes the tree the sysroot), then build rigs freely.
struct Rig {
    Store store;
    MenuManager menu;
    DayPartManager dayParts{ 1, 2, &menu };
    Translator translator{ nullptr };
    JexKivo kivo;
    int bins = 2;
    int pluggedInMinutes = 89;
    int errorCount = 3;

    Rig()
    {
        menu.loadProductsMenu();
        dayParts.set_numOfTrays(2);
        dayParts.readDayPartFile(QStringLiteral("morningDayPart.txt"), 0);
        dayParts.readDayPartFile(QStringLiteral("eveningDayPart.txt"), 1);
        kivo.setManagers(&store, &menu, &dayParts, &translator);
        kivo.setCabinetReadings({ [this] { return bins; }, [this] { return pluggedInMinutes; },
                                  [this] { return errorCount; } });
        HoldClock::setFrozenTo(QDateTime::fromMSecsSinceEpoch(kNowMs, Qt::UTC));
    }
};

inline bool prepareTree(BoardTree& tree, const QByteArray& products = productsFile())
{
    return tree.useAsSysroot() && tree.makeFolders("/root") && tree.addNoOpSync()
        && tree.write("/root/productsList.txt", products)
        && tree.write("/root/morningDayPart.txt", "1,3")
        && tree.write("/root/eveningDayPart.txt", "1073741825,1");
}

// A board tree for an in-process hub (it becomes the sysroot and the working folder),
// with the rig's catalogue and one layout for both day parts.
inline bool prepareHubTree(BoardTree& tree, const QByteArray& dayPartLayout)
{
    if (!tree.prepareForHub() || !tree.addNoOpSync())
        return false;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tree.filePath("/settings"));
    return QDir::setCurrent(tree.filePath("/root"))
        && tree.write("/root/productsList.txt", productsFile())
        && tree.write("/root/morningDayPart.txt", dayPartLayout)
        && tree.write("/root/eveningDayPart.txt", dayPartLayout);
}

} // namespace kivorig

#endif // KIVORIG_H
