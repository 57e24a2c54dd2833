// Error, settings, access, alarm and update events.
#include "jexkivo.h"

#include "applicationversion.h"
#include "atomicfile.h"
#include "bininfo.h"
#include "cabinetmanager.h"
#include "configurationmanager.h"
#include "handoverfiles.h"
#include "menumanager.h"
#include "nfctagitem2.h"
#include "sysroot.h"
#include "translator.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <climits>

namespace {

// Main codes 2 and 3 are the ones whose sub-codes can point to a bin, each in its own way;
// reportedErrorBin turns them into an index.
constexpr int kSensorErrors = 2;
constexpr int kZoneErrors = 3;
// Sensor errors above this sub-code concern no single bin.
constexpr int kLastBinSensorError = 3;

// Hand-over files hold a few short lines; anything beyond this is not read.
constexpr qint64 kHandOverFileLimit = 64 * 1024;

// The four codes of "main.sub1.sub2.sub3"; a part that is missing or no number reads 0.
struct ErrorCode {
    qint64 main = 0;
    qint64 sub1 = 0;
    qint64 sub2 = 0;
    qint64 sub3 = 0;

    // Does not fail on bad text: "3.1.2" gives 3, 1, 2 and 0, "2.x.5" gives 2, 0, 5 and 0, and
    // parts after the fourth are ignored.
    static ErrorCode parse(const QString& text)
    {
        const QStringList parts = text.split(QLatin1Char('.'));
        // Anything beyond 32 bits names no bin either; bounding it keeps the bin
        // arithmetic exact.
        const auto part = [&parts](int i) {
            // value() gives an empty text for a missing part, which fails to convert and so reads
            // 0. A number too big even for 64 bits fails too and reads 0, while 99999999999
            // converts and is cut to INT_MAX.
            bool ok = false;
            const qint64 value = parts.value(i).toLongLong(&ok, 10);
            return ok ? std::clamp(value, qint64(INT_MIN), qint64(INT_MAX)) : 0;
        };
        return { part(0), part(1), part(2), part(3) };
    }
};

// The bin a sensor or zone error names in the flat layout; false when it names none.
bool reportedErrorBin(const ErrorCode& code, int traysPerZone, qint64* bin)
{
    // A sensor error carries the bin index directly in its third part: "2.1.5" means bin 5, while
    // "2.4.5" names none. The index is not checked here; insertErrorBin does that.
    if (code.main == kSensorErrors && code.sub1 <= kLastBinSensorError) {
        *bin = code.sub2;
        return true;
    }
    if (code.main == kZoneErrors) {
        *bin = code.sub2 * traysPerZone + code.sub3;
        return true;
    }
    return false;
}

// Writes the same four members as insertErrorBin with placeholder values, so an error that names
// no bin still has them all. "null" is a text here, not a JSON null.
void insertNoErrorBin(QJsonObject& event)
{
    event.insert(QStringLiteral("temperatureMeasured"), -1);
    event.insert(QStringLiteral("temperatureSetpoint"), -1);
    event.insert(QStringLiteral("zoneNumber"), -1);
    event.insert(QStringLiteral("errorValue"), QStringLiteral("null"));
}

} // namespace

// The code's text is passed on as received; parsing it only decides whether the event is sent and
// which bin it names. The value argument goes out in the nested layout alone, since the flat one
// builds its errorValue from the bin's temperature.
void JexKivo::handle_event_error(QString timeStamp, QString errorCode, QString errorDesc,
                                 QString value)
{
    const ErrorCode code = ErrorCode::parse(errorCode);
    // The agent's cloud library logs its own errors: they never go back to it.
    if (code.main == kCloudLibraryErrors)
        return;
    QJsonObject event = eventObject(QStringLiteral("error"), Identity::OfLayout);
    event.insert(QStringLiteral("timestamp"), secondsFromText(timeStamp));
    if (isFlatLayout()) {
        event.insert(QStringLiteral("errorCode"), errorCode);
        event.insert(QStringLiteral("errorDesc"), errorDesc);
        qint64 bin = -1;
        // Without a hub the trays per zone are 0, so a zone error yields a bare position;
        // insertErrorBin then knows no bins either and refuses it.
        if (reportedErrorBin(code, m_hub ? m_hub->get_traysPerZone() : 0, &bin))
            insertErrorBin(event, bin);
        else
            insertNoErrorBin(event);
    } else {
        event.insert(QStringLiteral("firmware"),
                     QJsonObject{ { QStringLiteral("firmwareVersion"),
                                    QString::fromLatin1(kApplicationVersion) } });
        event.insert(QStringLiteral("menu"),
                     QJsonObject{ { QStringLiteral("menuVersion"), QString() },
                                  { QStringLiteral("menuDescription"), QString() } });
        event.insert(QStringLiteral("error"),
                     QJsonObject{ { QStringLiteral("errorCode"), errorCode },
                                  { QStringLiteral("errorDesc"), errorDesc },
                                  { QStringLiteral("errorValue"), value } });
    }
    sendEvent(event, Delivery::AfterPowerOn);
}

// The bin of a sensor or zone error and its temperatures. The codes come from outside: a
// bin beyond the cabinet gets a log line and none of the four members.
void JexKivo::insertErrorBin(QJsonObject& event, qint64 bin) const
{
    const QList<QObject*> binInfos = binInfoList();
    const int bins = m_hub ? m_hub->get_traysPerCabinet() : 0;
    // The bin stays a 64-bit number until it has passed all the bounds, because narrowing it first
    // could fold a huge value onto a real bin. The list's own size is checked as well, since at()
    // must not be called past the end.
    const auto* info = bin >= 0 && bin < bins && bin < binInfos.size()
        ? qobject_cast<const BinInfo*>(binInfos.at(int(bin)))
        : nullptr;
    if (!info) {
        qWarning() << "This should not happen. tempSensorIndex is out of range:" << bin;
        return;
    }
    const int actual = info->get_actualTemp();
    event.insert(QStringLiteral("zoneNumber"), binNumber(info->get_binNumber()));
    event.insert(QStringLiteral("temperatureMeasured"), actual);
    event.insert(QStringLiteral("temperatureSetpoint"), info->get_targetTemp());
    // The text names the sensor by bin number and repeats the measured value: a reading of 165
    // ends in " = 165", the degree sign and F. The reading was taken once above, so this text and
    // temperatureMeasured agree.
    event.insert(QStringLiteral("errorValue"), QStringLiteral("TC")
                     + QString::number(binNumber(int(bin))) + QStringLiteral(" = ")
                     + QString::number(actual) + QChar(0x00B0) + QLatin1Char('F'));
}

// ---- settings and access ----

void JexKivo::handle_event_languageChange(int languageId)
{
    // The flat event gives the language as text together with the previous one, the nested event
    // only the numeric id. The previous value is read at the time of the call, so the
    // configuration must already hold it by then.
    if (isFlatLayout()) {
        sendEvent(settingChangeEvent(
            QStringLiteral("language"),
            m_translator ? m_translator->getLanguageIdString(languageId) : QString(),
            configText(&ConfigurationManager::get_prevLanguageId)));
        return;
    }
    QJsonObject event = eventObject(QStringLiteral("languageChange"), Identity::All);
    event.insert(QStringLiteral("timestamp"), nowNearestSecond());
    event.insert(QStringLiteral("language"), languageId);
    sendEvent(event);
}

// The agent's format carries the manager access codes; they never reach a log line.
void JexKivo::handle_event_passcodeChange(QString newPasscode)
{
    // As with the language, only the flat event names the previous value, and that comes from the
    // configuration and not from the caller.
    if (isFlatLayout()) {
        sendEvent(settingChangeEvent(QStringLiteral("passcode"), newPasscode,
                                     configText(&ConfigurationManager::get_prevPasswdL1)));
        return;
    }
    QJsonObject event = eventObject(QStringLiteral("passcodeChange"), Identity::All);
    event.insert(QStringLiteral("timestamp"), nowNearestSecond());
    event.insert(QStringLiteral("passcode"), newPasscode);
    sendEvent(event);
}

// The common shape of the flat layout's cabinet-wide settings; a zoneNumber of -1 says that no
// single bin is meant. A day-part change uses the same event name but builds its own object,
// because it has a bin number and a timestamp from its caller.
QJsonObject JexKivo::settingChangeEvent(const QString& setting, const QString& value,
                                        const QString& previous) const
{
    QJsonObject event = eventObject(QStringLiteral("settingChange"), Identity::ModelSerialLocation);
    event.insert(QStringLiteral("timestamp"), nowNearestSecond());
    event.insert(QStringLiteral("setting"), setting);
    event.insert(QStringLiteral("zoneNumber"), -1);
    event.insert(QStringLiteral("settingValue"), value);
    event.insert(QStringLiteral("settingValuePrev"), previous);
    return event;
}

// The flat layout reports accepted entries only.
void JexKivo::handle_event_passcodeEntered(QString screen, int userLevel, bool authenticated)
{
    // The layouts report different things: the nested one each attempt with its outcome, the flat
    // one the entry into program mode, which has no member for a refusal.
    if (isFlatLayout()) {
        if (!authenticated)
            return;
        QJsonObject event =
            eventObject(QStringLiteral("programModeEnter"), Identity::ModelSerialLocation);
        event.insert(QStringLiteral("timestamp"), nowNearestSecond());
        event.insert(QStringLiteral("programScreen"), screen);
        event.insert(QStringLiteral("programLevel"), userLevel);
        sendEvent(event);
        return;
    }
    QJsonObject event = eventObject(QStringLiteral("passcodeEntered"), Identity::All);
    event.insert(QStringLiteral("timestamp"), nowNearestSecond());
    event.insert(QStringLiteral("screen"), screen);
    event.insert(QStringLiteral("authenticated"), authenticated);
    event.insert(QStringLiteral("userType"), userLevel);
    sendEvent(event);
}

// Has no layout test: both layouts get the same event with the same identity, and its members
// match those of the flat programModeEnter.
void JexKivo::handle_event_programModeExit(QString screen, int userLevel)
{
    QJsonObject event =
        eventObject(QStringLiteral("programModeExit"), Identity::ModelSerialLocation);
    event.insert(QStringLiteral("timestamp"), nowNearestSecond());
    event.insert(QStringLiteral("programLevel"), userLevel);
    event.insert(QStringLiteral("programScreen"), screen);
    sendEvent(event);
}

// ---- the product-mismatch alarm ----

void JexKivo::handle_event_binMisMatchAlert(QString timeStamp, QString /*productType*/,
                                            QString /*panID*/, int binIndex,
                                            QString /*binProductType*/)
{
    // Only the time and the bin are passed on. The products and the pan's id are read again from
    // the hub, so the event shows what the hub holds when it is sent.
    sendMismatchEvent(true, timeStamp, binIndex);
}

void JexKivo::handle_event_binMisMatchClear(QString timeStamp, QString /*productType*/,
                                            QString /*panID*/, int binIndex,
                                            QString /*binProductType*/)
{
    sendMismatchEvent(false, timeStamp, binIndex);
}

// A double-size pan's alarm is reported at the even bin of its pair.
void JexKivo::sendMismatchEvent(bool alert, const QString& timeStamp, int binIndex)
{
    // Has to come before the narrowing below, which would turn 256 into 0. It also covers m_hub:
    // without a hub there are no readings, so no bin from 0 up gets past it.
    if (!binFromOutsideOk(binIndex, alert ? "binMisMatchAlert" : "binMisMatchClear"))
        return;
    quint8 bin = quint8(binIndex);
    // Clearing the lowest bit maps both halves of a pair to the even index: 7 becomes 6, and 6
    // stays 6. This concerns the zero-based index, not the number that is reported. All lookups
    // after this line use the changed bin.
    if (m_hub->getProductPanSizeFromBinNumber(bin) == 2)
        bin &= 0xFE;
    const int binProduct = m_hub->getProductIDfromBinNumber(bin);
    // The pan's product is taken from its id, so both depend on the hub still holding the
    // mismatched id when a clear is reported.
    const quint64 panId = quint64(m_hub->get_misMatchedPanId(bin));
    const int panProduct = NfcTagItem2::productCodeOf(panId);
    const QString binName = productNameOf(binProduct);
    const QString panName = productNameOf(panProduct);

    const bool flat = isFlatLayout();
    const QString name = flat ? (alert ? QStringLiteral("alarm") : QStringLiteral("alarmCleared"))
                              : (alert ? QStringLiteral("binMisMatchAlert")
                                       : QStringLiteral("binMisMatchClear"));
    QJsonObject event = eventObject(name, flat ? Identity::ModelSerialLocation : Identity::All);
    event.insert(QStringLiteral("timestamp"), secondsFromText(timeStamp));
    // The flat event tells alarm from clearing by its name and its state and has a fixed code and
    // description. The nested event differs only in its name and carries the hub's mismatch id as
    // eventId.
    if (flat) {
        event.insert(QStringLiteral("zoneNumber"), binNumber(bin));
        event.insert(QStringLiteral("state"),
                     alert ? QStringLiteral("alarm") : QStringLiteral("ready"));
        event.insert(QStringLiteral("daypart"), currentPartOfDayName());
        event.insert(QStringLiteral("alarmCode"), QStringLiteral("A1"));
        event.insert(QStringLiteral("alarmDesc"), QStringLiteral("binMismatchAlert"));
        event.insert(QStringLiteral("alarmValue"), QString::number(binNumber(bin)));
        event.insert(QStringLiteral("zoneProductName"), cutName(binName));
        event.insert(QStringLiteral("zoneProductId"), binProduct);
        event.insert(QStringLiteral("panId"), panIdText(panId));
        event.insert(QStringLiteral("productId"), panProduct);
        event.insert(QStringLiteral("productName"), cutName(panName));
    } else {
        event.insert(QStringLiteral("eventId"), m_hub->get_misMatchId(bin));
        event.insert(QStringLiteral("timer"),
                     QJsonObject{ { QStringLiteral("bin"), binNumber(bin) },
                                  { QStringLiteral("productName"), binName },
                                  { QStringLiteral("productId"), binProduct } });
        event.insert(QStringLiteral("pan"),
                     QJsonObject{ { QStringLiteral("panId"), panIdText(panId) },
                                  { QStringLiteral("productName"), panName },
                                  { QStringLiteral("productId"), panProduct } });
    }
    sendEvent(event);
}

// ---- identity and cloud settings (nested layout only) ----

void JexKivo::handle_event_restaurantNumberUpdated(QString restaurantNumber, QString oldValue)
{
    if (isFlatLayout())
        return;
    QJsonObject event =
        eventObject(QStringLiteral("restaurantNumberUpdated"), Identity::ModelSerialUuid);
    event.insert(QStringLiteral("timestamp"), nowNearestSecond());
    event.insert(QStringLiteral("locationNumber"),
                 QJsonObject{ { QStringLiteral("new"), restaurantNumber },
                              { QStringLiteral("prev"), oldValue } });
    sendEvent(event);
}

void JexKivo::handle_event_performanceDataInterval(int value)
{
    if (isFlatLayout())
        return;
    QJsonObject event = eventObject(QStringLiteral("performanceDataInterval"), Identity::All);
    event.insert(QStringLiteral("timestamp"), nowNearestSecond());
    // Goes out as text, so a value of 15 is sent as "15".
    event.insert(QStringLiteral("performanceDataInterval"), QString::number(value));
    sendEvent(event);
}

// Unlike the two events above, this one and commandError do not test the layout, so they go out in
// both. They ask for no identity members and take their time from nowWholeSeconds.
void JexKivo::handle_event_iotSettings(QString iotType)
{
    QJsonObject event = eventObject(QStringLiteral("iotSettings"), Identity::None);
    event.insert(QStringLiteral("timestamp"), nowWholeSeconds());
    event.insert(QStringLiteral("settings"), iotType);
    sendEvent(event);
}

// The command's own timestamp and batch id are sent back as they came, next to the time of this
// event, so that the error can be matched to its command.
void JexKivo::handle_event_commandError(QString command, qlonglong cmdTimeStamp,
                                        QString batchId, QString description)
{
    QJsonObject event = eventObject(QStringLiteral("commandError"), Identity::None);
    event.insert(QStringLiteral("timestamp"), nowWholeSeconds());
    event.insert(QStringLiteral("commandTs"), cmdTimeStamp);
    event.insert(QStringLiteral("command"), command);
    event.insert(QStringLiteral("batch"), QJsonObject{ { QStringLiteral("id"), batchId } });
    event.insert(QStringLiteral("errorDesc"), description);
    sendEvent(event);
}

// ---- menu and firmware updates ----

// Flat layout: the outcome waits in a file for the next "connected" report, and only
// while the agent keeps its update folder.
void JexKivo::handle_event_menuUpdated(QString timeStamp, int method, bool result)
{
    // Here only the result matters; the time and the method are not stored. The file gets two
    // lines, for a success "status=updated" and "statusDetail=updated".
    if (isFlatLayout()) {
        if (!QDir(Sysroot::path(QLatin1String(HandOverFiles::kMenuUpdatesFolder))).exists())
            return;
        const QString status =
            result ? QStringLiteral("updated") : QStringLiteral("update failed");
        const QString detail =
            result ? QStringLiteral("updated") : QStringLiteral("Invalid menu file");
        writeHandOverFile(QLatin1String(HandOverFiles::kMenuUpdateStatus),
                          { { QStringLiteral("status"), status },
                            { QStringLiteral("statusDetail"), detail } });
        return;
    }
    // The layout, products and groups are read at the time of the call and sent after a failed
    // update too, so the caller has to load a new menu first for it to appear here.
    QJsonObject event = updateEvent(QStringLiteral("menuUpdated"), timeStamp, method, result);
    event.insert(QStringLiteral("menu"), QJsonObject{ { QStringLiteral("new"), QString() },
                                                      { QStringLiteral("prev"), QString() } });
    event.insert(QStringLiteral("menuVersion"), QStringLiteral("0"));
    event.insert(QStringLiteral("layout"), getHoldingLayout());
    event.insert(QStringLiteral("products"), getProducts());
    event.insert(QStringLiteral("groups"), getGroups());
    sendEvent(event, Delivery::AfterPowerOn);
}

void JexKivo::handle_event_firmwareUpdated(QString timeStamp, QString newVersion,
                                           QString prevVersion, int method, bool result)
{
    // The flat layout ignores all the arguments, the result included: what it reports comes from
    // the hand-over files alone, and without an announcement nothing is sent.
    if (isFlatLayout()) {
        reportFirmwareUpdate();
        return;
    }
    QJsonObject event = updateEvent(QStringLiteral("firmwareUpdated"), timeStamp, method, result);
    event.insert(QStringLiteral("firmware"),
                 QJsonObject{ { QStringLiteral("new"), newVersion },
                              { QStringLiteral("prev"), prevVersion } });
    sendEvent(event);
}

// The timestamp stays the text that came in, where the error, preheat and mismatch events convert
// theirs with secondsFromText.
QJsonObject JexKivo::updateEvent(const QString& name, const QString& timeStamp, int method,
                                 bool result) const
{
    QJsonObject event = eventObject(name, Identity::All);
    event.insert(QStringLiteral("timestamp"), timeStamp);
    event.insert(QStringLiteral("success"), result);
    event.insert(QStringLiteral("method"), method);
    return event;
}

// The "key=value" lines of a file the agent or the next report reads, written whole. A
// value holding a line break would add lines of its own: the file is then not written.
bool JexKivo::writeHandOverFile(const QString& boardPath,
                                const QList<QPair<QString, QString>>& lines)
{
    // The whole content is put together before anything is written, so a refused value leaves a
    // file from an earlier call as it was.
    QByteArray content;
    for (const auto& line : lines) {
        // Only the value is tested, and only for line breaks. A key or value holding a "=" would
        // be written, but readHandOverFile skips such a line.
        if (line.second.contains(QLatin1Char('\r')) || line.second.contains(QLatin1Char('\n'))) {
            qWarning().noquote() << "Hand-over value" << line.first << "holds a line break:"
                                 << boardPath << "not written";
            return false;
        }
        content += line.first.toUtf8() + '=' + line.second.toUtf8() + '\n';
    }
    return AtomicFile::write(Sysroot::path(boardPath), content);
}

// The key and value of every "key=value" line with exactly one "=", in file order; false
// when the file cannot be opened.
bool JexKivo::readHandOverFile(const QString& boardPath, QList<QPair<QString, QString>>* lines)
{
    QFile file(Sysroot::path(boardPath));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Unable to Open File !!!" << boardPath;
        return false;
    }
    // The empty piece after the last line break has a single part and drops out, as does "a=b=c"
    // with its three. Nothing is trimmed, so blanks around the "=" become part of the key or
    // value. New pairs are added behind those already in the list.
    const QList<QByteArray> rawLines = file.read(kHandOverFileLimit).split('\n');
    for (const QByteArray& raw : rawLines) {
        const QStringList parts = QString::fromUtf8(raw).split(QLatin1Char('='));
        if (parts.size() == 2)
            lines->append({ parts.at(0), parts.at(1) });
    }
    return true;
}

// Flat layout: how an announced firmware update ended, from the announcement and the
// installer's result; both files go once read, so the update is reported once.
void JexKivo::reportFirmwareUpdate()
{
    QList<QPair<QString, QString>> info;
    // Without an announcement there is nothing to report, and a result file that may be present is
    // neither read nor removed.
    if (!readHandOverFile(QLatin1String(HandOverFiles::kFirmwareUpdateInfo), &info))
        return;
    removeBoardFile(HandOverFiles::kFirmwareUpdateInfo);

    // These two values stand when the result file cannot be opened: the event then says "update
    // failed" with this detail.
    bool success = false;
    QString detail = QStringLiteral("Firmware update did not start");
    QList<QPair<QString, QString>> result;
    if (readHandOverFile(QLatin1String(HandOverFiles::kFirmwareUpdateResult), &result)) {
        removeBoardFile(HandOverFiles::kFirmwareUpdateResult);
        // Success needs the exact pair "updateResult" and "successful" in at least one line. Of
        // several "resultDetail" lines the last one counts.
        for (const auto& line : qAsConst(result)) {
            // A later line of another value does not undo a reported success.
            if (line.first == QLatin1String("updateResult")
                && line.second == QLatin1String("successful"))
                success = true;
            else if (line.first == QLatin1String("resultDetail"))
                detail = line.second;
        }
    }
    // One call after both removals covers the two of them, and the event is sent only afterwards.
    Sysroot::syncDetached();
    sendUpdateStatus(QStringLiteral("firmware"), info,
                     success ? QStringLiteral("updated") : QStringLiteral("update failed"), detail);
}

void JexKivo::sendUpdateStatus(const QString& updateType,
                               const QList<QPair<QString, QString>>& info,
                               const QString& status, const QString& statusDetail)
{
    // The announcement describes the file, while the status and its detail come from the caller.
    const QString fileName = handOverValue(info, QStringLiteral("fileName"));
    const QString version = handOverValue(info, QStringLiteral("fileVersion"));
    const QString checksum = handOverValue(info, QStringLiteral("checksumExpected"));
    QJsonObject event = eventObject(QStringLiteral("updateStatus"), Identity::ModelSerialLocation);
    event.insert(QStringLiteral("timestamp"), nowNearestSecond());
    event.insert(QStringLiteral("fileName"), fileName);
    event.insert(QStringLiteral("version"), version);
    event.insert(QStringLiteral("checksumExpected"), checksum);
    // No checksum is computed here: the agent checked the download.
    event.insert(QStringLiteral("checksumCalculated"), checksum);
    event.insert(QStringLiteral("updateType"), updateType);
    // Four texts joined without separators: file "a.bin", version "1.2", serial number "S7" and
    // attempt "100" give "a.bin1.2S7100". The same attempt on the same cabinet thus gets the same
    // id again, and a new attempt time gives another.
    event.insert(QStringLiteral("updateEventId"),
                 fileName + version + configText(&ConfigurationManager::get_serialNumber)
                     + handOverValue(info, QStringLiteral("attemptedAt")));
    event.insert(QStringLiteral("status"), status);
    event.insert(QStringLiteral("statusDetail"), statusDetail);
    sendEvent(event);
}
