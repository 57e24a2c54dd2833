// The agent's messages: dispatch, command replies, Wi-Fi settings and cloud-library errors.
//
// Nothing a message carries is ever logged: it may hold the Wi-Fi pass phrase or a new
// identity. Log lines name the message kind or the reason for a refusal only.
#include "jexkivo.h"

#include "configurationmanager.h"
#include "jsonkeys.h"
#include "jsonnumber.h"
#include "textlimit.h"
#include "wifikeycheck.h"

#include <QDebug>
#include <QJsonDocument>

#include <climits>
#include <cmath>

namespace {

// Far beyond the largest holding list the agent can hand in; a bigger text is refused
// before it is parsed.
constexpr int kMaxMessageBytes = 256 * 1024;
constexpr int kMaxSerialLength = 64;
constexpr int kMaxStoreNumberLength = 64;

const char kCommandExecuted[] = "Command executed";
const char kRestartToApply[] =
    "New serial/model number received successfully. Please restart the unit to apply the changes";
const char kCycleNotFound[] = "Cycle eventUuid not found";

const char* const kAcceptedModelNumbers[] = { "QPD31RWK4B", "QPD31RWG4B", "QPD35RWG7B",
                                              "QPD61RWG4B", "QPD65RWG4B" };

// The cloud library's error codes and the errors 8.sub1.sub2.0 they are raised as.
struct SdkError {
    int libraryCode;
    int sub1;
    int sub2;
};

const SdkError kSdkErrors[] = {
    { -100, 1, 0 },  { -110, 1, 1 },  { -150, 1, 2 },  { -160, 1, 3 },  { -161, 1, 4 },
    { -162, 1, 5 },  { -163, 1, 6 },  { -164, 1, 7 },  { -165, 1, 8 },  { -166, 1, 9 },
    { -167, 1, 10 }, { -200, 2, 0 },  { -201, 2, 1 },  { -202, 2, 2 },  { -203, 2, 3 },
    { -204, 2, 4 },  { -299, 2, 5 },  { -2100, 3, 0 }, { -2101, 3, 1 }, { -2102, 3, 2 },
    { -2103, 3, 3 }, { -2200, 3, 4 }, { -2201, 3, 5 }, { -2202, 3, 6 }, { -2210, 3, 7 },
    { -3000, 3, 8 }, { -3005, 3, 9 }, { -3010, 3, 10 }, { -8512, 4, 0 }, { -8513, 4, 1 },
    { -8514, 4, 2 }, { -8515, 4, 3 }, { -8599, 4, 4 },
};
constexpr SdkError kUnknownSdkError = { 0, 4, 5 };

// The reading rules of every incoming key: a text is a JSON string or empty, a whole
// number a JSON number without fraction or 0; numbers past 32 bits saturate.
QString textOf(const QJsonObject& message, const char* key)
{
    return message.value(QLatin1String(key)).toString();
}

int wholeNumberOf(const QJsonObject& message, const char* key)
{
    const QJsonValue value = message.value(QLatin1String(key));
    const double number = value.toDouble();
    if (!value.isDouble() || std::floor(number) != number)
        return 0;
    return JsonNumber::toInt32(value);
}

// A decimal integer text, saturated to 32 bits; false when it is none.
bool decimalInt(const QString& text, int* result)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    if (ok)
        *result = int(qBound(qlonglong(INT_MIN), value, qlonglong(INT_MAX)));
    return ok;
}

// The key the stored kind of network takes. A WPA-Enterprise password has no rule of its
// own, but no control character comes into the settings from outside.
bool acceptableKey(const QString& key, bool enterprise)
{
    return WifiKeyCheck::problem(key, enterprise).isEmpty()
        && !TextLimit::hasControlCharacters(key);
}

bool acceptableSerialNumber(const QString& serial)
{
    return !serial.isEmpty() && serial.size() <= kMaxSerialLength
        && !serial.contains(QLatin1Char('=')) && !TextLimit::hasControlCharacters(serial);
}

bool withinMessageLimit(qsizetype bytes)
{
    if (bytes <= kMaxMessageBytes)
        return true;
    qWarning() << "KIVO message refused:" << bytes << "bytes or more, at most"
               << kMaxMessageBytes;
    return false;
}

const SdkError& sdkErrorOf(int libraryCode)
{
    for (const SdkError& error : kSdkErrors) {
        if (error.libraryCode == libraryCode)
            return error;
    }
    return kUnknownSdkError;
}

} // namespace

// One row of the dispatch table: the first row whose key holds its text is carried out.
struct JexKivo::IncomingRow {
    const char* key;
    const char* text;
    bool flatOnly;
    void (JexKivo::*action)(QJsonObject message);
};

// One row of the command table, with the reply's details for either outcome.
struct JexKivo::CommandRow {
    const char* command;
    bool (JexKivo::*action)(const QString& value);
    const char* success;
    const char* failure;
};

const JexKivo::IncomingRow* JexKivo::incomingRow(const QJsonObject& message)
{
    static const IncomingRow rows[] = {
        { "event", "command", false, &JexKivo::carryOutCommand },
        { "event", "holdingList", false, &JexKivo::handle_event_holdingListReceived },
        { "event", "firmwareUpdateAvailable", true, &JexKivo::handle_event_firmwareUpdateInfo },
        { "event", "menuUpdateAvailable", true, &JexKivo::handle_event_menuUpdateInfo },
        { "event", "kivoConnectionStatus", false, &JexKivo::connectionStatusReceived },
        { "event", "iotSwVersion", false, &JexKivo::iotSoftwareVersionReceived },
        { "event", "wifiSettings", false, &JexKivo::handle_event_wifiSettingsReceived },
        { "event", "networkReset", false, &JexKivo::networkResetReceived },
        { "event", "ping", false, &JexKivo::handle_event_pingResponse },
        { "command", "performanceDataIntervalCmd", false,
          &JexKivo::performanceDataIntervalReceived },
        { "event", "locationUpdate", false, &JexKivo::locationUpdateReceived },
        { "event", "reset", false, &JexKivo::handle_event_resetHoldCycle },
        { "event", "restart", false, &JexKivo::handle_event_resetHoldCycle },
        { "event", "sdkError", false, &JexKivo::handle_event_sdkErrorReceived },
    };
    for (const IncomingRow& row : rows) {
        if (textOf(message, row.key) == QLatin1String(row.text))
            return &row;
    }
    return nullptr;
}

void JexKivo::handleReceivedKivoInfo(QString kivoJson)
{
    // A character takes at least one byte: a text too long in characters is not converted.
    if (!withinMessageLimit(kivoJson.size()))
        return;
    const QByteArray utf8 = kivoJson.toUtf8();
    if (!withinMessageLimit(utf8.size()))
        return;
    if (JsonKeys::hasRepeatedKey(utf8)) {
        qWarning() << "KIVO message refused: a key given twice in one object";
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(utf8);
    if (document.isNull()) {
        qDebug() << "KIVO Received Document Error!!!";
        return;
    }
    if (!document.isObject()) {
        qDebug() << "KIVO Received Object Error!!!";
        return;
    }
    const QJsonObject message = document.object();
    const IncomingRow* row = incomingRow(message);
    if (!row || (row->flatOnly && !isFlatLayout()))
        return;
    (this->*row->action)(message);
}

// ---- commands and their status reply ----

void JexKivo::carryOutCommand(QJsonObject message)
{
    static const CommandRow commands[] = {
        { "updatePerformanceDataInterval", &JexKivo::updatePerformanceDataInterval,
          kCommandExecuted, "Unknown commnd value" },
        { "updateSerialNumber", &JexKivo::updateSerialNumber, kRestartToApply,
          "Serial number not accepted" },
        { "updateModelNumber", &JexKivo::updateModelNumber, kRestartToApply,
          "Model number not accepted" },
        { "resetCycle", &JexKivo::resetCycle, kCommandExecuted, kCycleNotFound },
        { "restartCycle", &JexKivo::restartCycle, kCommandExecuted, kCycleNotFound },
        { "togglePanDetailMessages", &JexKivo::togglePanDetailMessages, kCommandExecuted,
          "Unknown command value" },
    };
    QJsonObject reply = eventObject(QStringLiteral("commandStatus"), Identity::ModelSerialLocation);
    const qint64 now = nowNearestSecond();
    reply.insert(QStringLiteral("timestamp"),
                 isFlatLayout() ? QJsonValue(now) : QJsonValue(QString::number(now)));

    const QString command = textOf(message, "command");
    bool success = false;
    QString details = QStringLiteral("Unknown command!");
    for (const CommandRow& row : commands) {
        if (command != QLatin1String(row.command))
            continue;
        success = (this->*row.action)(textOf(message, "commandValue"));
        details = QLatin1String(success ? row.success : row.failure);
        const QJsonValue value = message.value(QStringLiteral("commandValue"));
        reply.insert(QStringLiteral("command"), command);
        reply.insert(QStringLiteral("commandValue"),
                     value.isUndefined() ? QJsonValue(QJsonValue::Null) : value);
        break;
    }
    reply.insert(QStringLiteral("commandStatus"),
                 success ? QStringLiteral("success") : QStringLiteral("failure"));
    reply.insert(QStringLiteral("commandStatusDetails"), details);
    sendEvent(reply, Delivery::AtOnce);
    qDebug() << "Sent commandStatus" << (success ? "success" : "failure");
}

bool JexKivo::updatePerformanceDataInterval(const QString& value)
{
    int seconds = 0;
    if (!decimalInt(value, &seconds))
        return false;
    if (m_config) {
        m_config->set_performanceDataInterval(seconds);
        m_config->saveConfigFile();
    }
    return true;
}

// The serial number is checked here, before it reaches a hand-over file that the next
// start applies: an empty or multi-line value would blank or corrupt the identity.
bool JexKivo::updateSerialNumber(const QString& value)
{
    if (!acceptableSerialNumber(value)) {
        qWarning() << "New serial number refused:" << value.size() << "characters";
        return false;
    }
    writeTempSerialNumber(value);
    return true;
}

bool JexKivo::updateModelNumber(const QString& value)
{
    for (const char* model : kAcceptedModelNumbers) {
        if (value == QLatin1String(model)) {
            writeTempModelNumber(value);
            return true;
        }
    }
    return false;
}

bool JexKivo::resetCycle(const QString& value)
{
    return handle_event_resetKwoHoldCycle(value, false);
}

bool JexKivo::restartCycle(const QString& value)
{
    return handle_event_resetKwoHoldCycle(value, true);
}

bool JexKivo::togglePanDetailMessages(const QString& value)
{
    const bool on = value == QLatin1String("on");
    if (!on && value != QLatin1String("off"))
        return false;
    if (m_config) {
        m_config->set_panMessagesEnable(on);
        m_config->saveConfigFile();
    }
    return true;
}

// ---- settings and status messages ----

void JexKivo::connectionStatusReceived(QJsonObject message)
{
    if (!m_config)
        return;
    const bool connected = textOf(message, "settings") == QLatin1String("connected");
    m_config->set_iotConnected(connected);
    if (!connected)
        return;
    m_config->checkFirmwareUpdateDone();
    checkMenuUpdateDone();
}

// Kept for this run only: the agent reports its version again at every start.
void JexKivo::iotSoftwareVersionReceived(QJsonObject message)
{
    if (m_config)
        m_config->set_iotSoftwareVersion(textOf(message, "value"));
}

void JexKivo::networkResetReceived(QJsonObject /*message*/)
{
    if (m_config)
        m_config->resetartWifiNetwork();
}

void JexKivo::performanceDataIntervalReceived(QJsonObject message)
{
    if (!m_config)
        return;
    m_config->set_performanceDataInterval(wholeNumberOf(message, "value"));
    m_config->saveConfigFile();
}

void JexKivo::locationUpdateReceived(QJsonObject message)
{
    const QString storeNumber = textOf(message, "value");
    if (storeNumber.isEmpty() || !m_config)
        return;
    if (storeNumber.size() > kMaxStoreNumberLength
        || TextLimit::hasControlCharacters(storeNumber)) {
        qWarning() << "Store number refused:" << storeNumber.size()
                   << "characters or control characters";
        return;
    }
    m_config->set_storeNumber(storeNumber);
    m_config->saveConfigFile();
}

// ---- ping, Wi-Fi and cloud-library errors ----

void JexKivo::handle_event_pingResponse(QJsonObject /*kivoObject*/)
{
    if (!isFlatLayout())
        return;
    QJsonObject reply = eventObject(QStringLiteral("pingResponse"), Identity::ModelSerialLocation);
    reply.insert(QStringLiteral("timestamp"), nowNearestSecond());
    reply.insert(QStringLiteral("macAddress"), configText(&ConfigurationManager::get_macAddress));
    reply.insert(QStringLiteral("errorCount"), reading(m_readings.errorCount));
    reply.insert(QStringLiteral("softwareVersion"), firmwareObject(true));
    reply.insert(QStringLiteral("menuVersion"),
                 QJsonObject{ { QStringLiteral("menu"), menuName() } });
    sendEvent(reply, Delivery::AtOnce);
}

// Stored for the next network restart ("networkReset"), which applies it; the Wi-Fi
// interface then takes its address by DHCP. Settings that wpa_supplicant would refuse, or
// that would break its configuration file, are not stored at all.
void JexKivo::handle_event_wifiSettingsReceived(QJsonObject kivoObject)
{
    const QString ssid = textOf(kivoObject, "ssid");
    const QString passPhrase = textOf(kivoObject, "password");
    const bool enterprise = m_config && m_config->get_wpaEnabled();
    if (!WifiKeyCheck::isUsableSsid(ssid) || !acceptableKey(passPhrase, enterprise)) {
        qWarning() << "Wi-Fi settings refused: SSID of" << ssid.toUtf8().size()
                   << "bytes, pass phrase of" << passPhrase.size() << "characters";
        return;
    }
    if (!m_config)
        return;
    m_config->set_wifiSSID(ssid);
    m_config->set_wifiPassword(passPhrase);
    m_config->set_wifiStaticIp(false);
    m_config->saveConfigFile();
}

void JexKivo::handle_event_sdkErrorReceived(QJsonObject kivoObject)
{
    int libraryCode = 0;
    if (!decimalInt(textOf(kivoObject, "errorCode"), &libraryCode))
        libraryCode = 0;
    const SdkError& error = sdkErrorOf(libraryCode);
    emit kivoSdkErrorInfo(kCloudLibraryErrors, error.sub1, error.sub2, 0);
}
