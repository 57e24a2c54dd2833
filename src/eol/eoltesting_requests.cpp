// The requests of a test run, the version list and the periodic reports.
#include "eoltesting.h"

#include "applicationversion.h"
#include "eolcabinet.h"
#include "textlimit.h"

#include <QStringList>

namespace {

// Keys and answer words of the JSON exchanged with the tester; changing one changes the wire
// format.
const QString kEvent = QStringLiteral("event");
const QString kCommand = QStringLiteral("command");
const QString kResponse = QStringLiteral("response");
const QString kPass = QStringLiteral("pass");
const QString kFail = QStringLiteral("fail");

// IO boards and NFC readers by UI id - 1.
constexpr signed char kIoBoards[32] = { 5, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 1, 1, 0, 0, 0,
                                        1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3 };
// Both tables are read at UI id - 1: id 1 gives 5 boards and 2 readers, id 32 gives 3 boards and 1
// reader. An entry of 0 looks the same to callers as an id out of range.
constexpr signed char kNfcReaders[32] = { 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0,
                                          1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 };

// A missing key and a value that is not a JSON string both give an empty text, so a number sent
// without quotes counts as absent.
QString textOf(const QJsonObject& object, const QString& key)
{
    return object.value(key).toString();
}

} // namespace

// The reply's event is the request's name with "Response" added: "HeaterTest" is answered as
// "HeaterTestResponse".
QJsonObject EolTesting::replyFor(const QString& event, bool pass)
{
    return { { kEvent, event + QStringLiteral("Response") }, { kResponse, pass ? kPass : kFail } };
}

int EolTesting::ioBoardCount(int uiId)
{
    // The range check comes before the lookup and keeps the index within 0 to 31.
    return uiId >= 1 && uiId <= 32 ? kIoBoards[uiId - 1] : 0;
}

int EolTesting::nfcReaderCount(int uiId)
{
    return uiId >= 1 && uiId <= 32 ? kNfcReaders[uiId - 1] : 0;
}

// A number the tester hands in ends up in a settings file of key=value lines and in log
// lines: one with a line break or another control character is not stored.
bool EolTesting::isStorableIdentity(const QString& text)
{
    // The length limit is inclusive: 64 characters pass, 65 do not.
    return !text.isEmpty() && text.size() <= kMaxIdentityLength
        && !TextLimit::hasControlCharacters(text);
}

// Takes the pending request and picks the action by its event name. The speaker, screen and
// tag-read branches write no reply here, and without "Start" they do nothing at all.
void EolTesting::eolClientProcessRequest()
{
    const std::optional<QJsonObject> received = takeRequest();
    if (!received)
        return;
    const QJsonObject& request = *received;
    const QString event = textOf(request, kEvent);
    const bool start = textOf(request, kCommand) == QLatin1String("Start");

    if (event == QLatin1String("EndOfLineTest")) {
        const bool stop = textOf(request, kCommand) == QLatin1String("Stop");
        if (stop)
            emit eolClientDisconnected();
        // Only "Stop" passes. Any other command, "Start" included, is answered with "fail" and
        // leaves the run as it is.
        writeReply(replyFor(event, stop));
    } else if (event == QLatin1String("ConfigureSerialAndModel")) {
        writeReply(start ? configureSerialAndModel(request) : replyFor(event, false));
    } else if (event == QLatin1String("SoftwareVersionTest")) {
        // The command is not looked at for this event: the versions are reported with or without
        // "Start".
        const QString versions = getSoftwareVersions();
        m_cabinet->sendSystemInfoTestStart();
        emit systemInfoTestStart();
        writeReply({ { kEvent, QStringLiteral("SoftwareVersionTestResponse") },
                     { kResponse, versions } });
    } else if (event == QLatin1String("SpeakerTest")) {
        if (start) {
            emit soundTestStart();
            m_cabinet->playWarningAlarm();
            m_cabinet->sendScreenTestStop();
        }
    } else if (event == QLatin1String("ScreenTest")) {
        if (start) {
            emit displayTestStart();
            m_cabinet->sendScreenTestStart();
        }
    } else if (event == QLatin1String("TurnOffAllZones") || event == QLatin1String("HeaterTest")
               || event == QLatin1String("TurnOnAllZones")) {
        // The heaters are switched inside this call; the signal follows only if its reply says
        // "pass", and the reply is sent in either case.
        const QJsonObject reply = zonesHeatingTest(request);
        if (reply.value(kResponse).toString() == kPass)
            emit heatingTestCommand();
        writeReply(reply);
    } else if (event == QLatin1String("TagReadTest")) {
        if (start) {
            emit nfcTestStart();
            // Besides timing, the running timer is the record that a tag test is on, which
            // StopTagTest reads.
            m_timerNfcTest.start();
            m_cabinet->sendRfIdTestStart();
        }
    } else if (event == QLatin1String("StopTagTest")) {
        if (start) {
            // Must be read before stop(), which makes the timer inactive. A second StopTagTest in
            // a row therefore gets "fail".
            const bool ran = m_timerNfcTest.isActive();
            m_timerNfcTest.stop();
            writeReply(replyFor(event, ran));
        }
    } else {
        // An unknown or missing event is refused under the fixed name "EndOfLineTestResponse"; the
        // received name is not echoed.
        writeReply(replyFor(QStringLiteral("EndOfLineTest"), false));
    }
}

QJsonObject EolTesting::configureSerialAndModel(const QJsonObject& request)
{
    const QJsonValue serial = request.value(QStringLiteral("serial number"));
    // The checks run left to right, so the cabinet is handed only a text that passed
    // isStorableIdentity.
    const bool serialStored = serial.isString() && isStorableIdentity(serial.toString())
                              && m_cabinet->setSerialNumber(serial.toString());
    // An empty model number leaves the model as it is; any other must be stored too. The
    // answer is "pass" only when the serial number was stored as well.
    bool pass = serialStored;
    const QJsonValue model = request.value(QStringLiteral("model number"));
    // Only an empty string skips the model. An absent key is not a string, so it enters this
    // branch and turns the answer to "fail".
    if (!(model.isString() && model.toString().isEmpty())) {
        const bool modelStored = model.isString() && isStorableIdentity(model.toString())
                                 && m_cabinet->setModelNumber(model.toString());
        pass = serialStored && modelStored;
    }

    // Runs whatever the outcome: a serial number that was accepted is not taken back when the
    // model number is refused.
    m_cabinet->saveCabinetSerialModelNumbers();
    m_cabinet->sendSystemInfoTestStart();
    emit systemInfoTestStart();
    return replyFor(QStringLiteral("ConfigureSerialAndModel"), pass);
}

// Builds one comma-separated line of name-version items in a fixed order. For UI id 1 with a
// second display and NFC enabled, the names are UI1, UI2, IoT, IO1 to IO5, NFC1 and NFC2.
QString EolTesting::getSoftwareVersions()
{
    QStringList items{ QStringLiteral("UI1-") + QLatin1String(kApplicationVersion) };
    if (m_cabinet->hasSecondaryDisplay())
        items << QStringLiteral("UI2-") + m_cabinet->theOtherUiFwVersion();
    items << QStringLiteral("IoT-") + m_cabinet->iotSoftwareVersion();
    const int uiId = m_cabinet->orientationId();
    // At least one board is listed, so an id whose table entry is 0 still reports IO1. Boards are
    // asked for from 0 but labelled from 1.
    const int boards = qMax(1, ioBoardCount(uiId));
    for (int board = 0; board < boards; ++board)
        items << QStringLiteral("IO") + QString::number(board + 1) + QLatin1Char('-')
                     + m_cabinet->ioBoardFirmwareVersion(board);
    if (m_cabinet->nfcEnabled()) {
        items << QStringLiteral("NFC1-") + m_cabinet->readerFirmwareVersion(1);
        if (nfcReaderCount(uiId) >= 2)
            items << QStringLiteral("NFC2-") + m_cabinet->readerFirmwareVersion(2);
    }
    return items.join(QLatin1Char(','));
}

// Switches all heaters or a single one and returns the reply without sending it. For a single
// heater the reply gains fields as the checks succeed, so a refusal shows how far the request got.
QJsonObject EolTesting::zonesHeatingTest(QJsonObject requestObject)
{
    const QString event = textOf(requestObject, kEvent);
    const bool start = textOf(requestObject, kCommand) == QLatin1String("Start");
    if (event == QLatin1String("TurnOffAllZones") || event == QLatin1String("TurnOnAllZones")) {
        if (start)
            m_cabinet->eolTempTestAllHeaters(event == QLatin1String("TurnOnAllZones"));
        return replyFor(event, start);
    }
    // Starts as "fail", so every early return below already holds a finished refusal.
    QJsonObject reply = replyFor(QStringLiteral("HeaterTest"), false);
    if (event != QLatin1String("HeaterTest") || !start)
        return reply;

    const QString zoneText = textOf(requestObject, QStringLiteral("zone"));
    bool ok = false;
    const int zone = zoneText.toInt(&ok, 10);
    if (!ok)
        return reply;
    reply.insert(QStringLiteral("zone"), zoneText);
    // Zones count from 1 on the wire; "0" names the first zone as well.
    const int zoneIndex = zone > 0 ? zone - 1 : zone;
    const QString heaterText = textOf(requestObject, QStringLiteral("heaterIndex"));
    const int heaterIndex = heaterText.toInt(&ok, 10);
    // Here ok belongs to the heater index. With 10 zones, "10" becomes index 9 and goes on, while
    // "11" becomes 10 and is refused. A negative zone gets past this line and is caught by the
    // valid check.
    if (!ok || zoneIndex >= m_cabinet->numberOfZones())
        return reply;
    reply.insert(QStringLiteral("heaterIndex"), heaterText);
    // Indexes are checked here, before the IO-board manager sees them.
    const bool valid = zoneIndex >= 0 && (heaterIndex == 0 || heaterIndex == 1);
    // The error text is fetched before the heater is switched, so it is not a result of the
    // switching below.
    reply.insert(QStringLiteral("error"),
                 valid ? m_cabinet->eolGetTempErrorDescription(zoneIndex, heaterIndex)
                       : QStringLiteral("NO ERROR"));
    const bool switched = valid && m_cabinet->eolTempTestSingleHeater(zoneIndex, heaterIndex);
    // Inserting under an existing key replaces its value, here the initial "fail".
    reply.insert(kResponse, switched ? kPass : kFail);
    return reply;
}

// Gives two items per zone, with zones counted from 1 in two digits and heaters from 0: the second
// heater of the first zone starts with "Z01-I1-". No zones give an empty text.
QString EolTesting::getActualTemps()
{
    QStringList items;
    const int zones = qBound(0, m_cabinet->numberOfZones(), 20);
    for (int zone = 0; zone < zones; ++zone) {
        for (int heater = 0; heater < 2; ++heater) {
            items << QStringLiteral("Z%1-I%2-%3")
                         .arg(zone + 1, 2, 10, QLatin1Char('0'))
                         .arg(heater)
                         .arg(m_cabinet->eolGetActualTemp(zone, heater));
        }
    }
    return items.join(QLatin1Char(','));
}

void EolTesting::sendStatusResponse()
{
    const bool boardFault = m_cabinet->sibLinkBroken() || m_cabinet->ioCommErrorDetected()
                            || m_cabinet->nfcErrorDetected();
    // Two results in a fixed order, IO and NFC first, then CAN: "fail,pass" means a fault among
    // the first three checks and a working CAN link.
    const QString communication = (boardFault ? kFail : kPass) + QLatin1Char(',')
                                  + (m_cabinet->canLinkBroken() ? kFail : kPass);
    writeReply({ { kEvent, QStringLiteral("StatusResponse") },
                 { QStringLiteral("communicationResponse"), communication },
                 { QStringLiteral("temperature"), getActualTemps() } });
}

// Reports one digit per bin in bin order, 1 where a tag UID is present: a tag in only the first of
// three bins gives "1,0,0".
void EolTesting::nfcTestResponse()
{
    // The readers cover at most 20 bins.
    const int bins = qBound(0, m_cabinet->traysPerCabinet(), 20);
    QStringList items;
    for (int bin = 0; bin < bins; ++bin)
        items << (m_cabinet->tagUidAtBin(bin) != 0 ? QStringLiteral("1") : QStringLiteral("0"));
    writeReply({ { kEvent, QStringLiteral("TagReadTestResponse") },
                 { kResponse, items.join(QLatin1Char(',')) } });
}
