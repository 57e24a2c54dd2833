#ifndef CANBUSMANAGER_H
#define CANBUSMANAGER_H

#include "z5property.h"
#include "z5statemachine.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <memory>

class CanFrame;
class CanSendRequest;
class CanThread;
class Crc32;
class MultiPacketMsg;
class QTimer;
class RateLimitedReport;

// The message layer between the controllers of one cabinet: queues outgoing
// messages and sends them one by one as single frames or START/packets/END, sorts
// received frames by type and reassembles multi-packet and file messages.
class CanbusManager : public Z5StateMachine
{
    Q_OBJECT
    Z5_PROPERTY_EMIT_ALWAYS(int, receivedFrameSenderId)
    Z5_PROPERTY_EMIT_ALWAYS(int, receivedFrameMsgId)
    Z5_PROPERTY_EMIT_ALWAYS(QByteArray, receivedFrameData)
    Z5_PROPERTY(uint, totalMissedPackets)
    Z5_PROPERTY_EMIT_ALWAYS(bool, fileTxfrActive)
    Z5_PROPERTY_EMIT_ALWAYS(QString, fileTxfrName)
    Z5_PROPERTY_EMIT_ALWAYS(int, fileTxfrSize)
    Z5_PROPERTY_EMIT_ALWAYS(int, fileTxfrRcvd)
    Z5_PROPERTY(quint32, secsSinceLastRcvPkt)
    Z5_PROPERTY(int, sendQDepth)
    Z5_PROPERTY(int, sendQWaterMark)
    Z5_PROPERTY(int, senderIdBits)
    Z5_PROPERTY(int, msgIdPrioBits)
    Z5_PROPERTY_EMIT_ALWAYS(bool, effEnabled)
    // Requests refused because the queue was full, and messages dropped for a bad CRC-32.
    Z5_PROPERTY(uint, droppedRequests)
    Z5_PROPERTY(uint, totalCrcErrors)

public:
    // Type field of the CAN identifier.
    enum jexMsgType_enum {
        JEXMSGTYPE_SINGLE = 0,
        JEXMSGTYPE_MULTI_START = 1,
        JEXMSGTYPE_MULTI_PACKET = 2,
        JEXMSGTYPE_MULTI_END = 3,
        JEXMSGTYPE_FILE_START = 4,
        JEXMSGTYPE_FILE_RECORD_START = 5,
        JEXMSGTYPE_FILE_PACKET = 6,
        JEXMSGTYPE_FILE_RECORD_END = 7,
        JEXMSGTYPE_FILE_END = 8,
    };
    Q_ENUM(jexMsgType_enum)

    // Byte 0 of a single-frame message.
    enum jexMsgSingle_enum {
        JEXMSGSINGLE_MASTER = 0,
        JEXMSGSINGLE_MODE_PREHEAT = 1,
        JEXMSGSINGLE_MODE_REGULAR = 2,
        JEXMSGSINGLE_DAYPART_REQUEST = 3,
        JEXMSGSINGLE_ZONE_SETPOINT = 4,
        JEXMSGSINGLE_NAME_TO_USE = 5,
        JEXMSGSINGLE_EXIT_PREHEAT_REQUEST = 6,
        JEXMSGSINGLE_ALARM_REQUEST = 7,
        JEXMSGSINGLE_BIN_REMAIN_TIME = 8,
        JEXMSGSINGLE_BIN_USE = 9,
        JEXMSGSINGLE_UPDATE_USE_MAP = 10,
        JEXMSGSINGLE_ZQ_UPDATE_PROCESS = 11,
        JEXMSGSINGLE_ZQ_CANCEL_ALL_HOLDING = 12,
        JEXMSGSINGLE_ZQ_CONFIG_SETTINGS_CHANGE_REQUEST = 13,
        JEXMSGSINGLE_ZQ_CONFIG_SETTINGS_DATA = 14,
        JEXMSGSINGLE_ZQ_DATETIME_CHANGE_REQUEST = 15,
        JEXMSGSINGLE_ZQ_TIME_ZONE_CHANGE_REQUEST = 16,
        JEXMSGSINGLE_FW_INFO_REQUEST = 17,
        JEXMSGSINGLE_ROLLCALL_REQUEST = 18,
        JEXMSGSINGLE_SLAVE_REPORTING = 19,
        JEXMSGSINGLE_ACTIVELY_HOLDING_DATA = 20,
        JEXMSGSINGLE_MB_LINK_BROKEN = 21,
        JEXMSGSINGLE_ZONE_GEN_STATUS = 22,
        JEXMSGSINGLE_APP_INSTALL_STATUS = 23,
        JEXMSGSINGLE_NFC_START_BIN_TIMER = 24,
        JEXMSGSINGLE_NFC_STOP_BIN_TIMER = 25,
        JEXMSGSINGLE_NFC_DEREGISTER = 26,
        JEXMSGSINGLE_NFC_UPDATE_EXP = 27,
        JEXMSGSINGLE_NFC_SHOW_READER_ERROR = 28,
        JEXMSGSINGLE_NFC_SHOW_PRODUCT_MISMATCH = 29,
        JEXMSGSINGLE_OBJ_PROP = 30,
        JEXMSGSINGLE_OBJ_ACTION = 31,
        JEXMSGSINGLE_BIN_TARGET_TEMP = 32,
        JEXMSGSINGLE_ZONE_STATE = 33,
        JEXMSGSINGLE_DAYPART_INFO = 34,
        JEXMSGSINGLE_BINS_2_USE = 35,
        JEXMSGSINGLE_RESTATE_TRAYS_HOLD_TEMP = 36,
        JEXMSGSINGLE_NTP_CHANGED = 37,
        JEXMSGSINGLE_INDICATE_NFC_TAG = 38,
        JEXMSGSINGLE_CANCEL_NFC_TAG_INDICATOR = 39,
        JEXMSGSINGLE_RESTORATION_DIALOG_BLOCK = 40,
        JEXMSGSINGLE_REQUEST_RESYNC = 41,
        JEXMSGSINGLE_ZONE_EXIT_PREHEAT_INFO = 42,
        JEXMSGSINGLE_ZONE_DAYPART_CHANGED = 43,
        JEXMSGSINGLE_FILE_RECORD_SUCCESS = 44,
        JEXMSGSINGLE_SCREEN_TEST_START = 45,
        JEXMSGSINGLE_SCREEN_TEST_STOP = 46,
        JEXMSGSINGLE_RFID_TEST_START = 47,
        JEXMSGSINGLE_SYS_INFO_TEST_START = 48,
        JEXMSGSINGLE_ZONE_ENTER_PREHEAT_INFO = 49,
        JEXMSGSINGLE_MAX = 50,
    };
    Q_ENUM(jexMsgSingle_enum)

    // Kind byte of a multi-packet message; 10..19 are file transfers.
    enum jexMultiPacketId_enum {
        JEX_MULTI_ZONEMONITORINFO = 1,
        JEX_MULTI_DAYPART_INFO = 2,
        JEX_MULTI_ZONE_SETPOINT = 3,
        JEX_MULTI_CONFIG_INFO = 4,
        JEX_MULTI_TRAY_INFO = 5,
        JEX_MULTI_RESTORE_TRAY_INFO = 6,
        JEX_MULTI_FW_INFO = 7,
        JEX_MULTI_INSTALL_APP = 8,
        JEX_MULTI_BIN_PANID = 9,
        JEX_MULTI_FILE_TRANSFER = 10,
        JEX_MULTI_FILE_TRANSFER_PRODS = 11,
        JEX_MULT_FILE_TRASFER_CONFIG = 12,
        JEX_MULTI_FILE_TRANSFER_DPS_M = 13,
        JEX_MULTI_FILE_TRANSFER_DPS_E = 14,
        JEX_MULTI_FILE_TRANSFERLAST = 19,
        JEX_MULTI_OBJ_PROPERTY = 20,
        JEX_MULTI_NFC_DEREGISTER_TAG = 21,
        JEX_MULTI_TRAY_PANID = 22,
        JEX_MULTI_BINS_TARGET_TEMPS = 23,
        JEX_MULTI_HOLD_STOP_EVT = 24,
        JEX_MULTI_SERIAL_MODEL_INFO = 25,
        JEX_MULTI_UI_FW_INFO = 26,
        JEX_MULTI_HOLD_EXP_EVT = 27,
        JEX_MULTI_MAX = 28,
    };
    Q_ENUM(jexMultiPacketId_enum)

    // Flag byte of the shared-settings messages 13 and 14.
    enum jexConfigSettingsBits_enum {
        JEX_CFG_STNG_BITS_USEFIRST_ENABLED = 1,
        JEX_CFG_STNG_BITS_SPLITVIEW_ENABLED = 2,
        JEX_CFG_STNG_BITS_GROUPDOTS_ENABLED = 4,
        JEX_CFG_STNG_BITS_INDIVIDUALDP_ENABLED = 8,
        JEX_CFG_STNG_BITS_DEMOMODE_ENABLED = 16,
    };
    Q_ENUM(jexConfigSettingsBits_enum)

    // A request waits at most this long for the transport; a longer queue refuses more.
    static constexpr int stallTimeoutMs = 1000;
    static constexpr int maxQueuedRequests = 1000;
    // The largest application message taken (file transfers may be larger).
    static constexpr int maxApplicationSize = 4096;
    // A FILE record carries at most this many 8-byte packets.
    static constexpr int packetsPerRecord = 64;

    // Only for the QML type registration, which reads the enumerations: no
    // transport, no states.
    explicit CanbusManager(QObject* parent = nullptr);
    CanbusManager(CanThread* canThread, int uiId, QObject* parent = nullptr);
    ~CanbusManager() override;

    // The requests waiting to be sent, oldest first (still owned here).
    QList<CanSendRequest*> pendingRequests() const { return m_sendQueue; }

    Q_INVOKABLE QByteArray getMpm(int id) const;

public slots:
    void enqueueSendRequest(CanSendRequest* cr);
    void receiveCanFrameSlot(CanFrame* frame);
    void processFrame();
    void sendPacket();
    void sendStartMpm();
    void sendFinishMpm();
    void sendFileRecordSuccess();
    bool isNotLastPacket();
    bool isLastPacket();
    bool currentSendNotMulti();
    void incSecsSinceLastPktRcvd();

    void disabled_onEntry();
    void disabled_onExit();
    void enabled_onEntry();
    void enabled_onExit();
    void idle_onEntry();
    void idle_onExit();
    void sending_onEntry();
    void sending_onExit();
    void sendingN_onEntry();
    void sendingN_onExit();
    void sendingOne_onEntry();
    void sendingOne_onExit();
    void sendingGap_onEntry();
    void sendingGap_onExit();
    void lastPacket_onEntry();
    void lastPacket_onExit();
    void received_onEntry();
    void received_onExit();
    void silenceGap_onEntry();
    void silenceGap_onExit();

signals:
    void sendCanPacket(quint32 id, QByteArray* data);
    void canRequestEnqueued();
    void receivedSinglePacket(QByteArray* msg);
    void receivedMpm(int id, QByteArray* data);
    void receivedFileMpm(int id);
    void receivedFileFailedMpm(int id);
    // A file message of either form that will never arrive whole: it ended with packets
    // missing or a wrong CRC-32, or the next START came before its END.
    void receivedFileLostMpm(int id);
    void fileTxFailed(QString dispMessage);

private:
    void initProperties();
    void computeIdMasks();
    void buildMachine();
    quint32 frameIdentifier(int type) const;

    void processStart();
    void processPacket();
    void processEnd(bool fileEnd);
    void processRecordStart();
    void processFilePacket();
    void processRecordEnd();
    MultiPacketMsg* currentMessage() const;
    void deliver(MultiPacketMsg* msg, quint32 crc, bool fileEnd);
    void reportCrcError(int kind, bool fileEnd);
    void reportFileLost(int kind, bool keepBytes);
    void reportTransferFailure(const QString& reason);
    void advanceFileProgress(qint64 received, const MultiPacketMsg* msg);
    void refuse(const QString& why);

    CanThread* m_canThread = nullptr;
    int m_uiId = 0;
    quint32 m_senderMask = 0x0F;
    quint32 m_typeMask = 0x7F0;
    int m_typeShift = 4;

    QList<CanSendRequest*> m_sendQueue;
    std::unique_ptr<CanSendRequest> m_current;
    QHash<int, MultiPacketMsg*> m_messages;
    int m_currentKind = -1;
    qint64 m_packetIndex = 0;
    quint32 m_recordNumber = 0;
    int m_recordPacketsExpected = 0;
    qint64 m_recordPacketsCounted = 0;
    bool m_recordValid = false;

    QTimer* m_recoverLockupTimer = nullptr;
    QTimer* m_silenceTimer = nullptr;
    QTimer* m_rcvSilenceTimer = nullptr;
    Crc32* m_crc32 = nullptr;
    RateLimitedReport* m_refusals = nullptr;
    // The peer decides how often these fixed lines would be written.
    RateLimitedReport* m_missedReport = nullptr;
    RateLimitedReport* m_recordReport = nullptr;
};

#endif // CANBUSMANAGER_H
