#ifndef JEXKIVO_H
#define JEXKIVO_H

#include "trayinfo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <functional>

class CabinetManager;
class ConfigurationManager;
class DayPartManager;
class MenuManager;
class NFCmanager;
class Translator;

// Turns cabinet events into JSON texts for the IoT agent and carries out the
// agent's commands. Until this run's power-on report has gone out, a few kinds of
// event wait in a list so that the agent sees the power-on first.
class JexKivo : public QObject
{
    Q_OBJECT

public:
    // Which identity members an event carries at its top level.
    enum class Identity {
        None,            // no identity at all
        ModelSerialLocation,
        ModelSerialUuid,
        All,             // model, serial, location and cabinet uuid
        OfLayout,        // flat layout: ModelSerialLocation; nested layout: All
    };

    // Whether a text waits for this run's power-on report.
    enum class Delivery { AtOnce, AfterPowerOn };

    // What the formatter reads from the hub at the moment of an event; a reading left
    // empty gives 0.
    struct CabinetReadings {
        std::function<int()> traysPerCabinet;
        std::function<int()> pluggedInMinutes;
        std::function<int()> errorCount;
    };

    static constexpr int kHeldBackLimit = 256;
    static constexpr int kNameLength = 32;
    // Errors of the agent's own cloud library carry this main code.
    static constexpr int kCloudLibraryErrors = 8;

    explicit JexKivo(QObject* parent = nullptr);

    // The managers the events are read from; none is owned, any may be null (its values
    // then go out empty or 0).
    void setManagers(ConfigurationManager* config, MenuManager* menu, DayPartManager* dayParts,
                     Translator* translator);
    void setCabinetReadings(const CabinetReadings& readings);
    // The hub (holding records, bins and trays) and the pan registry; neither is owned,
    // either may be null.
    void setHoldingSources(CabinetManager* hub, NFCmanager* nfc);

    // Shared pieces of every outgoing event: the layout of the moment ("KWO_KIVO" flat,
    // anything else nested), a new event object with its "event" member and identity, and
    // its delivery as indented JSON text (held back texts are kept, at most
    // kHeldBackLimit of them, the oldest dropped, until the power-on report).
    bool isFlatLayout() const;
    QJsonObject eventObject(const QString& name, Identity identity) const;
    void sendEvent(const QJsonObject& event, Delivery delivery = Delivery::AtOnce);
    bool powerOnSent() const { return m_powerOnSent; }
    int heldBackCount() const { return m_heldBackEvents.size(); }

    static QString jsonText(const QJsonObject& object);
    // Time stamps: seconds since the epoch rounded or truncated, milliseconds, and a
    // signal's decimal seconds text (0 when it is none).
    static qint64 nowNearestSecond();
    static qint64 nowWholeSeconds();
    static qint64 nowMilliseconds();
    static qint64 secondsFromText(const QString& timeStamp);
    static qint64 msToNearestSecond(qint64 ms);
    // A 0-based bin as cloud events count it, from 1.
    static int binNumber(int bin);
    static QString panIdText(quint64 panId);
    // A pan id read from hexadecimal text; anything else is no pan (0).
    static quint64 panIdFromText(const QString& text);
    static QString cutName(QString name);
    // "Breakfast" for day part 0, "Lunch/Dinner" for any other.
    static QString dayPartName(int dayPart);

public slots:
    // Outgoing events.
    void handle_event_powerOn();
    void handle_event_holdStart(QString timeStamp, QString productType, QString panID, int zone,
                                QString method);
    void handle_event_holdStop(QString timeStamp, QString productType, QString panID, int zone,
                               QString method, int timeRemaining);
    void handle_event_holdExpired(QString timeStamp, QString productType, QString panID, int bin);
    void handle_event_transfer(qlonglong timeStamp, int whichBin, qulonglong panID,
                               int timeRemaining);
    void handle_event_panReturned(qlonglong timeStamp, int whichBin, qulonglong panID,
                                  int timeRemaining);
    void handle_event_panRemoved(qlonglong timeStamp, int whichBin, qulonglong panID,
                                 int timeRemaining);
    void handle_event_holdingListChange(QString timeStamp);
    void handle_event_performanceData();
    void handle_event_daypartChange(QString timeStamp, int zoneIndex, int newDaypart,
                                    int prevDaypart);
    void handle_event_preheatStart(QString timeStamp);
    void handle_event_zonePreheatStart(QString timeStamp, int binIndex);
    void handle_event_preheatComplete(QString timeStamp, int binIndex, int heatTime);
    void handle_event_error(QString timeStamp, QString errorCode, QString errorDesc,
                            QString value);
    void handle_event_languageChange(int languageId);
    void handle_event_passcodeChange(QString newPasscode);
    void handle_event_passcodeEntered(QString screen, int userLevel, bool authenticated);
    void handle_event_programModeExit(QString screen, int userLevel);
    void handle_event_binMisMatchAlert(QString timeStamp, QString productType, QString panID,
                                       int binIndex, QString binProductType);
    void handle_event_binMisMatchClear(QString timeStamp, QString productType, QString panID,
                                       int binIndex, QString binProductType);
    void handle_event_restaurantNumberUpdated(QString restaurantNumber, QString oldValue);
    void handle_event_performanceDataInterval(int value);
    void handle_event_iotSettings(QString iotType);
    void handle_event_menuUpdated(QString timeStamp, int method, bool result);
    void handle_event_firmwareUpdated(QString timeStamp, QString newVersion, QString prevVersion,
                                      int method, bool result);
    void handle_event_commandError(QString command, qlonglong cmdTimeStamp, QString batchId,
                                   QString description);

    // Incoming messages of the agent and their handlers.
    void handleReceivedKivoInfo(QString kivoJson);
    void handle_event_pingResponse(QJsonObject kivoObject);
    void handle_event_wifiSettingsReceived(QJsonObject kivoObject);
    void handle_event_resetHoldCycle(QJsonObject kivoObject);
    bool handle_event_resetKwoHoldCycle(QString eventUuid, bool startNewCycle);
    void handle_event_holdingListReceived(QJsonObject kivoObject);
    void handle_event_sdkErrorReceived(QJsonObject kivoObject);
    void handle_event_firmwareUpdateInfo(QJsonObject kivoObject);
    void handle_event_menuUpdateInfo(QJsonObject kivoObject);
    void checkMenuUpdateDone();
    void writeTempModelNumber(QString modelNumberValue);
    void writeTempSerialNumber(QString serialNumberValue);

    // Applies the identity files left by the agent; the hub calls it once at start.
    void checkModelSerialUpdates();

    QJsonArray getHoldingLayout();
    QJsonArray getProducts();
    QJsonArray getGroups();
    QString getEventUuidNoNfcTag(trayInfo ti);

signals:
    void sendKivoInfo(QString kivoJson);
    void kivoSdkErrorInfo(int mainCode, int subCode1, int subCode2, int subCode3);

private:
    QString configText(QString (ConfigurationManager::*getter)() const) const;
    QString productNameOf(int productId) const;
    QJsonObject firmwareObject(bool flat) const;
    QString menuName() const;
    QJsonArray menuRecords(bool groups) const;
    QJsonObject productRecord(int row, int id, bool flat) const;
    QJsonObject groupRecord(int row, int id, bool flat) const;
    int reading(const std::function<int()>& read) const;
    void releaseHeldBackEvents();

    // -- hold-cycle and pan events (jexkivo_holds.cpp) --
    struct BinEvent;
    enum class PanMove;
    bool binInCabinet(int bin, const char* event) const;
    BinEvent binEvent(const QString& name, int bin, quint64 uid, int productId, bool pairBin);
    void sendBinEvent(const BinEvent& binEvent, bool flat);
    void sendPanEvent(PanMove move, qlonglong timeStamp, int whichBin, quint64 panId,
                      int timeRemaining);
    void restartHold(const BinEvent& stopped);
    QJsonArray holdInfo(bool flat) const;

    // -- performance data, day-part and preheat events (jexkivo_performance.cpp) --
    // One bin of the cabinet as the performance report reads it.
    struct BinReport {
        trayInfo record;
        int binInfoNumber = -1;
        int setpoint = 0;
        int measured = 0;
        int state = 0;
        int productId = 0;
        int panSize = 0;
        qint64 secondsLeft = 0;
    };
    QList<QObject*> binInfoList() const;
    BinReport binReport(const QList<QObject*>& binInfos, int bin, qint64 now) const;
    QJsonObject flatBinObject(const BinReport& bin);
    QString holdingBinUuid(const BinReport& bin);
    int partOfDay() const;
    // The current part of day's name; empty outside the two real ones.
    QString currentPartOfDayName() const;
    bool binFromOutsideOk(int bin, const char* eventName) const;
    void insertBinTemperatures(QJsonObject& event, int bin) const;

    // -- error, settings, access, alarm and update events (jexkivo_settings.cpp) --

    // -- incoming messages and command replies (jexkivo_commands.cpp) --
    struct IncomingRow;
    struct CommandRow;
    static const IncomingRow* incomingRow(const QJsonObject& message);
    void carryOutCommand(QJsonObject message);
    void connectionStatusReceived(QJsonObject message);
    void iotSoftwareVersionReceived(QJsonObject message);
    void networkResetReceived(QJsonObject message);
    void performanceDataIntervalReceived(QJsonObject message);
    void locationUpdateReceived(QJsonObject message);
    bool updatePerformanceDataInterval(const QString& value);
    bool updateSerialNumber(const QString& value);
    bool updateModelNumber(const QString& value);
    bool resetCycle(const QString& value);
    bool restartCycle(const QString& value);
    bool togglePanDetailMessages(const QString& value);

    // -- cloud-ordered hold changes and received holding lists (jexkivo_holdchanges.cpp) --
    void endOwnedHold(quint64 uid, bool restart);
    bool endOwnedHoldOfBatch(quint64 uid, const QString& batchId, bool restart);
    QString holdingListSender(const QJsonObject& message, QString* location) const;

    // -- update and identity hand-over files (jexkivo_handover.cpp) --
    enum class IdentityFile;
    static QString handOverValue(const QList<QPair<QString, QString>>& lines, const QString& key);
    static IdentityFile takeIdentityFile(const char* boardPath, const QString& key, QString* value);
    static void writeIdentityFile(const char* boardPath, const QString& key, const QString& value);
    static void writeUpdateInfo(const QJsonObject& announcement, const char* folder,
                                const char* boardPath, const char* missingFolderLine);
    void insertErrorBin(QJsonObject& event, qint64 bin) const;
    QJsonObject settingChangeEvent(const QString& setting, const QString& value,
                                   const QString& previous) const;
    void sendMismatchEvent(bool alert, const QString& timeStamp, int binIndex);
    QJsonObject updateEvent(const QString& name, const QString& timeStamp, int method,
                            bool result) const;
    static bool writeHandOverFile(const QString& boardPath,
                                  const QList<QPair<QString, QString>>& lines);
    static bool readHandOverFile(const QString& boardPath,
                                 QList<QPair<QString, QString>>* lines);
    static void removeBoardFile(const char* boardPath);
    void reportFirmwareUpdate();
    void sendUpdateStatus(const QString& updateType, const QList<QPair<QString, QString>>& info,
                          const QString& status, const QString& statusDetail);

    ConfigurationManager* m_config = nullptr;
    MenuManager* m_menu = nullptr;
    DayPartManager* m_dayParts = nullptr;
    Translator* m_translator = nullptr;
    CabinetManager* m_hub = nullptr;
    NFCmanager* m_nfc = nullptr;
    CabinetReadings m_readings;

    bool m_powerOnSent = false;
    QStringList m_heldBackEvents;
    int m_heldBackDropped = 0;
};

#endif // JEXKIVO_H
