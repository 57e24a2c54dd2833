// The cloud event formatter: the power-on report in both layouts, the shared pieces of
// every event (layout choice, text form, numbers, times, bins, pan ids, names) and the
// events held back until the power-on report.
#include "kivorig.h"
#include "common/logcapture.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using kivorig::Rig;

namespace {

const char* const kFlatPowerOn = R"({
    "errorCount": 3,
    "event": "powerOn",
    "heatedHours": 1,
    "language": "spa",
    "layout": [
        {
            "daypartNameEngUSA": "Breakfast",
            "daypartNameSpa": "Breakfast",
            "productLocations": [
                {
                    "productId": 1,
                    "zoneNumber": 1
                },
                {
                    "productId": 3,
                    "zoneNumber": 2
                }
            ]
        },
        {
            "daypartNameEngUSA": "Lunch/Dinner",
            "daypartNameSpa": "Lunch/Dinner",
            "productLocations": [
                {
                    "productId": 1073741825,
                    "zoneNumber": 1
                },
                {
                    "productId": 1,
                    "zoneNumber": 2
                }
            ]
        }
    ],
    "location": "Store 42",
    "macAddress": "00:11:22:33:44:55",
    "menuVersion": {
        "menu": "Spring"
    },
    "modelNumber": "JX-20",
    "pluggedInHours": 1,
    "productGroups": [
        {
            "lidType": "Solid",
            "productGroupId": 1073741825,
            "productGroupNameEngUSA": "Sides",
            "productGroupNameSpa": "Sides",
            "products": [
                {
                    "productId": 1
                },
                {
                    "productId": 3
                }
            ],
            "temperatureHold": 150,
            "zoneSplits": 1
        }
    ],
    "products": [
        {
            "bottomType": "Normal",
            "holdTime": 600,
            "lidType": "Solid",
            "productId": 1,
            "productNameEngUSA": "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
            "productNameSpa": "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
            "temperatureHold": 150,
            "warningTime": 60,
            "zoneSplits": 1
        },
        {
            "bottomType": "Normal",
            "holdTime": 1200,
            "lidType": "None",
            "productId": 3,
            "productNameEngUSA": "Patty",
            "productNameSpa": "Patty",
            "temperatureHold": 170,
            "warningTime": 60,
            "zoneSplits": 2
        }
    ],
    "serialNumber": "SN0001",
    "softwareVersion": {
        "firmwareIO": "1.2.3",
        "firmwareIoT": "4.5.6",
        "firmwareReaderBoard": "0.0.0",
        "firmwareUI": "KIVO-2625",
        "kivoSdk": "7.8.9"
    },
    "state": "unready",
    "temperatureUnits": "F",
    "timestamp": 1700000001
}
)";

const char* const kNestedPowerOn = R"({
    "cabinetUuid": "6f1c2d3e-aaaa-bbbb-cccc-0123456789ab",
    "event": "powerOn",
    "firmware": {
        "firmwareVersionIO": "1.2.3",
        "firmwareVersionIoT": "4.5.6",
        "firmwareVersionReaderBoard": "0.0.0",
        "firmwareVersionUI": "KIVO-2625"
    },
    "language": "spa",
    "layout": [
        {
            "daypartName": {
                "eng_USA": "Breakfast",
                "spa": "Breakfast"
            },
            "productLocations": [
                {
                    "bin": 1,
                    "productId": 1
                },
                {
                    "bin": 2,
                    "productId": 3
                }
            ]
        },
        {
            "daypartName": {
                "eng_USA": "Lunch/Dinner",
                "spa": "Lunch/Dinner"
            },
            "productLocations": [
                {
                    "bin": 1,
                    "productId": 1073741825
                },
                {
                    "bin": 2,
                    "productId": 1
                }
            ]
        }
    ],
    "location": "Store 42",
    "menu": {
        "menuDescription": "Spring",
        "menuVersion": ""
    },
    "modelNumber": "JX-20",
    "passcode": "7391",
    "productGroups": [
        {
            "groupId": 1073741825,
            "groupName": "Sides",
            "holdTemp": 150,
            "lidType": "Solid",
            "productTemp": 0,
            "products": [
                {
                    "productId": 1
                },
                {
                    "productId": 3
                }
            ],
            "zoneSplits": 1
        }
    ],
    "products": [
        {
            "bottomType": "Normal",
            "holdTemp": 150,
            "holdTime": 600,
            "lidType": "Solid",
            "productId": 1,
            "productName": "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd",
            "productTemp": 140,
            "warningTime": 60,
            "zoneSplits": 1
        },
        {
            "bottomType": "Normal",
            "holdTemp": 170,
            "holdTime": 1200,
            "lidType": "None",
            "productId": 3,
            "productName": "Patty",
            "productTemp": 160,
            "warningTime": 60,
            "zoneSplits": 2
        }
    ],
    "serialNumber": "SN0001",
    "timestamp": 1700000001
}
)";

QStringList textsOf(const QSignalSpy& spy)
{
    QStringList texts;
    for (const QList<QVariant>& call : spy)
        texts << call.at(0).toString();
    return texts;
}

QString eventNameOf(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object().value("event").toString();
}

QJsonObject numbered(JexKivo& kivo, const QString& name, int n)
{
    QJsonObject event = kivo.eventObject(name, JexKivo::Identity::None);
    event.insert("n", n);
    return event;
}

} // namespace

class tst_KivoFormatter : public QObject
{
    Q_OBJECT

private:
    BoardTree m_tree;

private slots:
    void initTestCase()
    {
        QVERIFY(kivorig::prepareTree(m_tree));
    }

    void cleanupTestCase()
    {
        HoldClock::useSystemClock();
    }

    void powerOnText_data()
    {
        QTest::addColumn<QString>("iotType");
        QTest::addColumn<QString>("expected");
        QTest::newRow("flat") << "KWO_KIVO" << kFlatPowerOn;
        QTest::newRow("nested") << "KWO_BRVAWS" << kNestedPowerOn;
        QTest::newRow("nested for another letter case") << "kwo_kivo" << kNestedPowerOn;
        QTest::newRow("nested for an empty type") << "" << kNestedPowerOn;
    }

    void powerOnText()
    {
        QFETCH(QString, iotType);
        QFETCH(QString, expected);
        Rig rig;
        rig.store.setIotType(iotType);
        QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
        rig.kivo.handle_event_powerOn();
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.at(0).at(0).toString(), expected);
    }

    void menuName_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the store's default, whole") << "defaults|1501787353"
                                                    << "defaults|1501787353";
        QTest::newRow("extension in capitals") << "Summer.JEX" << "Summer";
        QTest::newRow("a dot before the extension") << "menu.v2.jex" << "menu.v2";
        QTest::newRow("no menu file") << "plain.txt" << "plain.txt";
        QTest::newRow("empty") << "" << "";
    }

    void menuName()
    {
        QFETCH(QString, record);
        QFETCH(QString, expected);
        for (const QString& type : { QStringLiteral("KWO_KIVO"), QStringLiteral("KWO_BRVAWS") }) {
            Rig rig;
            rig.store.setIotType(type);
            rig.store.setImportedMenu(record);
            QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
            rig.kivo.handle_event_powerOn();
            const QJsonObject report =
                QJsonDocument::fromJson(sent.at(0).at(0).toString().toUtf8()).object();
            const QJsonValue name = type == "KWO_KIVO"
                ? report.value("menuVersion").toObject().value("menu")
                : report.value("menu").toObject().value("menuDescription");
            QCOMPARE(name.toString(), expected);
        }
    }

    void poweredHours_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("hours");
        QTest::newRow("29 min") << 29 << "0";
        QTest::newRow("89 min") << 89 << "1";
        QTest::newRow("90 min") << 90 << "2";
        QTest::newRow("many years") << 2000000000 << "33333333";
    }

    void poweredHours()
    {
        QFETCH(int, minutes);
        QFETCH(QString, hours);
        Rig rig;
        rig.pluggedInMinutes = minutes;
        QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
        rig.kivo.handle_event_powerOn();
        const QString text = sent.at(0).at(0).toString();
        QVERIFY2(text.contains("\"pluggedInHours\": " + hours + ",\n"), qPrintable(text));
        QVERIFY2(text.contains("\"heatedHours\": " + hours + ",\n"), qPrintable(text));
    }

    // Every bin of the cabinet in both day parts, numbered from 1; a bin outside the
    // day-part table gives product 0.
    void layoutCoversEveryBin()
    {
        Rig rig;
        rig.bins = 10;
        rig.store.setIotType("KWO_BRVAWS");
        const QJsonArray layout = rig.kivo.getHoldingLayout();
        QCOMPARE(layout.size(), 2);
        for (const QJsonValue& part : layout) {
            const QJsonArray locations = part.toObject().value("productLocations").toArray();
            QCOMPARE(locations.size(), 10);
            for (int i = 0; i < 10; ++i)
                QCOMPARE(locations.at(i).toObject().value("bin").toInt(), i + 1);
        }
        rig.bins = 0;
        QCOMPARE(rig.kivo.getHoldingLayout().at(0).toObject().value("productLocations").toArray().size(),
                 0);
    }

    void secondPowerOnSendsNothing()
    {
        for (const QString& type : { QStringLiteral("KWO_KIVO"), QStringLiteral("KWO_BRVAWS") }) {
            Rig rig;
            rig.store.setIotType(type);
            QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
            rig.kivo.handle_event_powerOn();
            rig.kivo.handle_event_powerOn();
            QCOMPARE(sent.count(), 1);
            QVERIFY(rig.kivo.powerOnSent());
        }
    }

    // The nested report asks the store whether a new firmware came in (its event follows
    // through a queued connection); the flat report leaves that to the update files.
    void firmwareCheckInNestedLayoutOnly()
    {
        for (const QString& type : { QStringLiteral("KWO_KIVO"), QStringLiteral("KWO_BRVAWS") }) {
            Rig rig;
            rig.store.setIotType(type);
            rig.store.setFirmwareVersion("KIVO-2600");
            QSignalSpy done(&rig.store, &ConfigurationManager::notifyFirmwareUpdateDone);
            rig.kivo.handle_event_powerOn();
            QCOMPARE(done.count(), type == "KWO_KIVO" ? 0 : 1);
            QCOMPARE(rig.store.get_firmwareVersion(),
                     QString(type == "KWO_KIVO" ? "KIVO-2600" : "KIVO-2625"));
        }
    }

    // Held back texts come right after the report in the order of their events; the
    // others went out when they happened.
    void heldBackComeAfterPowerOn()
    {
        Rig rig;
        QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
        rig.kivo.sendEvent(numbered(rig.kivo, "daypartChange", 1), JexKivo::Delivery::AfterPowerOn);
        rig.kivo.sendEvent(numbered(rig.kivo, "holdStart", 2), JexKivo::Delivery::AtOnce);
        rig.kivo.sendEvent(numbered(rig.kivo, "daypartChange", 3), JexKivo::Delivery::AfterPowerOn);
        rig.kivo.sendEvent(numbered(rig.kivo, "preheatComplete", 4),
                           JexKivo::Delivery::AfterPowerOn);
        QCOMPARE(sent.count(), 1);
        QCOMPARE(rig.kivo.heldBackCount(), 3);

        rig.kivo.handle_event_powerOn();
        QStringList names;
        for (const QString& text : textsOf(sent))
            names << eventNameOf(text);
        QCOMPARE(names, (QStringList{ "holdStart", "powerOn", "daypartChange", "daypartChange",
                                      "preheatComplete" }));
        QVERIFY(textsOf(sent).at(2).contains("\"n\": 1"));
        QVERIFY(textsOf(sent).at(3).contains("\"n\": 3"));
        QCOMPARE(rig.kivo.heldBackCount(), 0);

        rig.kivo.sendEvent(numbered(rig.kivo, "error", 5), JexKivo::Delivery::AfterPowerOn);
        QCOMPARE(sent.count(), 6);
        rig.kivo.handle_event_powerOn();
        QCOMPARE(sent.count(), 6);
    }

    // A run without a power-on report keeps only the newest texts, and says how many it
    // dropped when it finally releases them.
    void heldBackListIsBounded()
    {
        Rig rig;
        const int extra = 4;
        for (int n = 0; n < JexKivo::kHeldBackLimit + extra; ++n)
            rig.kivo.sendEvent(numbered(rig.kivo, "error", n), JexKivo::Delivery::AfterPowerOn);
        QCOMPARE(rig.kivo.heldBackCount(), JexKivo::kHeldBackLimit);

        QStringList lines;
        logcapture::install(&lines, false);
        QSignalSpy sent(&rig.kivo, &JexKivo::sendKivoInfo);
        rig.kivo.handle_event_powerOn();
        logcapture::remove();
        QCOMPARE(sent.count(), 1 + JexKivo::kHeldBackLimit);
        QVERIFY(textsOf(sent).at(1).contains(QString("\"n\": %1\n").arg(extra)));
        QVERIFY(textsOf(sent).last().contains(
            QString("\"n\": %1\n").arg(JexKivo::kHeldBackLimit + extra - 1)));
        QVERIFY2(!lines.filter(QString("%1 dropped").arg(extra)).isEmpty(),
                 qPrintable(lines.join('\n')));
    }

    // Only event names reach the log: never a text, the access code or the identity.
    void noEventTextIsLogged()
    {
        for (const QString& type : { QStringLiteral("KWO_KIVO"), QStringLiteral("KWO_BRVAWS") }) {
            Rig rig;
            rig.store.setIotType(type);
            QStringList lines;
            logcapture::install(&lines, false);
            QJsonObject error = rig.kivo.eventObject("error", JexKivo::Identity::OfLayout);
            error.insert("errorDescription", "Heater 3 open");
            rig.kivo.sendEvent(error, JexKivo::Delivery::AfterPowerOn);
            rig.kivo.handle_event_powerOn();
            logcapture::remove();
            QVERIFY(!lines.isEmpty());
            for (const QString& line : qAsConst(lines)) {
                for (const char* secret : { "7391", "{", "\"event\"", "SN0001", "Heater 3",
                                            "Store 42" })
                    QVERIFY2(!line.contains(secret), qPrintable(line));
            }
        }
    }

    void identity_data()
    {
        QTest::addColumn<QString>("iotType");
        QTest::addColumn<int>("identity");
        QTest::addColumn<QStringList>("keys");
        const QStringList flat{ "event", "location", "modelNumber", "serialNumber" };
        const QStringList all{ "cabinetUuid", "event", "location", "modelNumber", "serialNumber" };
        QTest::newRow("flat, of layout") << "KWO_KIVO" << int(JexKivo::Identity::OfLayout) << flat;
        QTest::newRow("nested, of layout") << "KWO_BRVAWS" << int(JexKivo::Identity::OfLayout)
                                           << all;
        QTest::newRow("none") << "KWO_BRVAWS" << int(JexKivo::Identity::None)
                              << QStringList{ "event" };
        QTest::newRow("model, serial, uuid")
            << "KWO_BRVAWS" << int(JexKivo::Identity::ModelSerialUuid)
            << QStringList{ "cabinetUuid", "event", "modelNumber", "serialNumber" };
        QTest::newRow("model, serial, location in nested")
            << "KWO_BRVAWS" << int(JexKivo::Identity::ModelSerialLocation) << flat;
    }

    void identity()
    {
        QFETCH(QString, iotType);
        QFETCH(int, identity);
        QFETCH(QStringList, keys);
        Rig rig;
        rig.store.setIotType(iotType);
        const QJsonObject event = rig.kivo.eventObject("x", JexKivo::Identity(identity));
        QCOMPARE(event.keys(), keys);
        QCOMPARE(event.value("event").toString(), QString("x"));
    }

    // Whole numbers stay whole in the text beyond 32 bits (13-digit milliseconds, CRC-32
    // values); keys come in ascending order and the text ends with a line feed.
    void textForm()
    {
        QJsonObject event{ { "event", "holdingList" },
                           { "timestamp", JexKivo::nowMilliseconds() },
                           { "crc", qint64(quint32(0xFFFFFFFF)) },
                           { "cabinetUuid", "u" },
                           { "location", "l" } };
        QCOMPARE(JexKivo::jsonText(event), QString("{\n"
                                                   "    \"cabinetUuid\": \"u\",\n"
                                                   "    \"crc\": 4294967295,\n"
                                                   "    \"event\": \"holdingList\",\n"
                                                   "    \"location\": \"l\",\n"
                                                   "    \"timestamp\": 1700000000700\n"
                                                   "}\n"));
    }

    void times()
    {
        HoldClock::setFrozenTo(QDateTime::fromMSecsSinceEpoch(kivorig::kNowMs, Qt::UTC));
        QCOMPARE(JexKivo::nowMilliseconds(), kivorig::kNowMs);
        QCOMPARE(JexKivo::nowNearestSecond(), Q_INT64_C(1700000001));
        QCOMPARE(JexKivo::nowWholeSeconds(), Q_INT64_C(1700000000));
        QCOMPARE(JexKivo::msToNearestSecond(Q_INT64_C(1700000000499)), Q_INT64_C(1700000000));
        QCOMPARE(JexKivo::msToNearestSecond(Q_INT64_C(1700000000500)), Q_INT64_C(1700000001));
    }

    void secondsFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("seconds") << "1700000000" << Q_INT64_C(1700000000);
        QTest::newRow("beyond 32 bits") << "4294967296" << Q_INT64_C(4294967296);
        QTest::newRow("not a number") << "null" << Q_INT64_C(0);
        QTest::newRow("empty") << "" << Q_INT64_C(0);
        QTest::newRow("fraction") << "1700000000.5" << Q_INT64_C(0);
        QTest::newRow("hexadecimal is not decimal") << "0x10" << Q_INT64_C(0);
    }

    void secondsFromText()
    {
        QFETCH(QString, text);
        QFETCH(qint64, seconds);
        QCOMPARE(JexKivo::secondsFromText(text), seconds);
    }

    void smallConventions()
    {
        QCOMPARE(JexKivo::panIdText(Q_UINT64_C(0x0000650000ABCDEF)), QString("650000abcdef"));
        QCOMPARE(JexKivo::panIdText(Q_UINT64_C(0xFFFFFFFFFFFFFFFF)), QString("ffffffffffffffff"));
        QCOMPARE(JexKivo::panIdText(0), QString("0"));
        QCOMPARE(JexKivo::cutName(kivorig::fortyCharacterName),
                 QString("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));
        QCOMPARE(JexKivo::cutName("Patty"), QString("Patty"));
        QCOMPARE(JexKivo::binNumber(0), 1);
        QCOMPARE(JexKivo::dayPartName(0), QString("Breakfast"));
        QCOMPARE(JexKivo::dayPartName(1), QString("Lunch/Dinner"));
    }

    // A formatter the hub has not given its managers yet sends defaults, never crashes.
    void withoutManagers()
    {
        JexKivo kivo;
        QSignalSpy sent(&kivo, &JexKivo::sendKivoInfo);
        kivo.handle_event_powerOn();
        QCOMPARE(sent.count(), 1);
        const QJsonObject report =
            QJsonDocument::fromJson(sent.at(0).at(0).toString().toUtf8()).object();
        QCOMPARE(report.value("event").toString(), QString("powerOn"));
        QCOMPARE(report.value("products").toArray().size(), 0);
        QCOMPARE(report.value("layout").toArray().size(), 2);
    }
};

QTEST_MAIN(tst_KivoFormatter)
#include "tst_kivoformatter.moc"
