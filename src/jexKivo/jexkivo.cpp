/*
 * Builds the common part of outgoing events, holds some of them back until the power-on report is
 * out, and converts times, pan ids and names for the other event code. An event starts in
 * eventObject, which reads the identity from the configuration manager, and ends in sendEvent,
 * which emits its text or queues it. The managers, hub and pan registry are borrowed pointers set
 * after construction; configText, productNameOf and reading supply empty or zero values while
 * their source is unset.
 */
#include "jexkivo.h"

#include "configurationmanager.h"
#include "holdclock.h"
#include "menumanager.h"

#include <QDebug>
#include <QJsonDocument>

namespace {

const char kFlatIotType[] = "KWO_KIVO";

} // namespace

JexKivo::JexKivo(QObject* parent)
    : QObject(parent)
{
}

void JexKivo::setManagers(ConfigurationManager* config, MenuManager* menu,
                          DayPartManager* dayParts, Translator* translator)
{
    m_config = config;
    m_menu = menu;
    m_dayParts = dayParts;
    m_translator = translator;
}

void JexKivo::setCabinetReadings(const CabinetReadings& readings)
{
    m_readings = readings;
}

void JexKivo::setHoldingSources(CabinetManager* hub, NFCmanager* nfc)
{
    m_hub = hub;
    m_nfc = nfc;
}

// ---- the common part of every outgoing event ----

// Read afresh for every event, so a change of IoT type shows from the next event on.
bool JexKivo::isFlatLayout() const
{
    // Without a configuration manager the text is empty, so the layout counts as nested.
    return configText(&ConfigurationManager::get_iotType) == QLatin1String(kFlatIotType);
}

QJsonObject JexKivo::eventObject(const QString& name, Identity identity) const
{
    QJsonObject event{ { QStringLiteral("event"), name } };
    if (identity == Identity::None)
        return event;
    // Resolved first, because the two exclusions below know only concrete identities: a flat
    // layout ends with location but no cabinetUuid, a nested one with both.
    if (identity == Identity::OfLayout)
        identity = isFlatLayout() ? Identity::ModelSerialLocation : Identity::All;
    event.insert(QStringLiteral("modelNumber"), configText(&ConfigurationManager::get_modelNumber));
    event.insert(QStringLiteral("serialNumber"),
                 configText(&ConfigurationManager::get_serialNumber));
    if (identity != Identity::ModelSerialUuid)
        event.insert(QStringLiteral("location"), configText(&ConfigurationManager::get_storeNumber));
    if (identity != Identity::ModelSerialLocation)
        event.insert(QStringLiteral("cabinetUuid"), configText(&ConfigurationManager::get_uuidNumber));
    return event;
}

// Only the event's name is ever logged: texts carry access codes and identities.
void JexKivo::sendEvent(const QJsonObject& event, Delivery delivery)
{
    // Rendered before the delivery choice, so a held-back event keeps the values it had when it
    // happened.
    const QString text = jsonText(event);
    if (delivery == Delivery::AtOnce || m_powerOnSent) {
        emit sendKivoInfo(text);
        return;
    }
    // Making room before appending keeps the list within its limit: with 256 texts waiting, the
    // next one pushes out the oldest and adds one to the dropped count.
    if (m_heldBackEvents.size() >= kHeldBackLimit) {
        m_heldBackEvents.removeFirst();
        ++m_heldBackDropped;
    }
    m_heldBackEvents.append(text);
    qDebug() << "Held back until power-on:" << event.value(QStringLiteral("event")).toString();
}

void JexKivo::releaseHeldBackEvents()
{
    if (!m_heldBackEvents.isEmpty() || m_heldBackDropped > 0)
        qDebug() << "Releasing" << m_heldBackEvents.size() << "held-back events,"
                 << m_heldBackDropped << "dropped while the list was full";
    // The list is copied and cleared before the first emit, since a directly connected slot may
    // call sendEvent and change the member list during the loop.
    const QStringList texts = m_heldBackEvents;
    m_heldBackEvents.clear();
    m_heldBackDropped = 0;
    for (const QString& text : texts)
        emit sendKivoInfo(text);
}

// Qt keeps JSON numbers as doubles: whole numbers stay exact up to 2^53, far beyond
// 13-digit milliseconds and CRC-32 values.
QString JexKivo::jsonText(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

qint64 JexKivo::nowNearestSecond()
{
    return msToNearestSecond(HoldClock::currentMSecsSinceEpoch());
}

qint64 JexKivo::nowWholeSeconds()
{
    return HoldClock::currentSecsSinceEpoch();
}

qint64 JexKivo::nowMilliseconds()
{
    return HoldClock::currentMSecsSinceEpoch();
}

qint64 JexKivo::secondsFromText(const QString& timeStamp)
{
    bool ok = false;
    const qint64 seconds = timeStamp.toLongLong(&ok, 10);
    return ok ? seconds : 0;
}

qint64 JexKivo::msToNearestSecond(qint64 ms)
{
    // Adding half a second before the truncating division rounds times since the epoch: 1499 ms
    // gives 1, 1500 ms gives 2.
    return (ms + 500) / 1000;
}

// Cloud events count bins from 1.
int JexKivo::binNumber(int bin)
{
    return bin + 1;
}

QString JexKivo::panIdText(quint64 panId)
{
    // Lower-case hexadecimal without prefix or padding, so 255 becomes "ff"; panIdFromText reads
    // it back.
    return QString::number(panId, 16);
}

quint64 JexKivo::panIdFromText(const QString& text)
{
    bool ok = false;
    const quint64 uid = text.toULongLong(&ok, 16);
    // Text too large for 64 bits also fails the conversion and gives 0.
    return ok ? uid : 0;
}

QString JexKivo::cutName(QString name)
{
    name.truncate(kNameLength);
    return name;
}

QString JexKivo::dayPartName(int dayPart)
{
    return dayPart == 0 ? QStringLiteral("Breakfast") : QStringLiteral("Lunch/Dinner");
}

QString JexKivo::configText(QString (ConfigurationManager::*getter)() const) const
{
    return m_config ? (m_config->*getter)() : QString();
}

QString JexKivo::productNameOf(int productId) const
{
    return m_menu ? m_menu->getProductName(productId).toString() : QString();
}

int JexKivo::reading(const std::function<int()>& read) const
{
    // Calling an empty std::function would throw, so it is tested first.
    return read ? read() : 0;
}
