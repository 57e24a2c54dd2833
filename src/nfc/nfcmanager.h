#ifndef NFCMANAGER_H
#define NFCMANAGER_H

#include "nfctagitem2.h"
#include "ratelimitedreport.h"
#include "tagbinmodel.h"
#include "z5property.h"

#include <QAbstractSocket>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class CabinetManager;
class ConfigurationManager;
class DayPartManager;
class HoldingListDatagram;
class MenuManager;
class QNetworkSession;
class QUdpSocket;
class RestingTcpListener;
class TcpConnectionLimiter;
class ZoneManager;

// The cabinet's registry of NFC-tagged pans: the pans whose hold it owns, the tag
// registered in each bin, and the holding lists other cabinets announced.
class NFCmanager : public QObject
{
    Q_OBJECT
    // The registry's tests place bin uids directly.
    friend class tst_Nfc;
    friend class tst_NfcListener;

    Q_PROPERTY(TagBinModel* tagBinModel READ get_tagBinModel NOTIFY tagBinModelChanged)

public:
    static constexpr int maxBins = 20;
    static constexpr quint16 defaultNetworkPort = 55555;
    // Another cabinet's record activated later than its own list was sent is not
    // believed; the margin covers the sender's clock tick.
    static constexpr qint64 activationToleranceMs = 1000;
    // Holding lists are kept per sender; a flood of forged senders must not grow the
    // table without end.
    static constexpr int maxNetworkSenders = 32;
    // Every open connection holds a file handle; nobody needs more than a few at once.
    static constexpr int maxIncomingConnections = 16;
    static constexpr int defaultIdleConnectionTimeoutMs = 5000;
    // How long the listener rests after it could not take a connection.
    static constexpr int defaultAcceptPauseMs = 1000;
    static constexpr const char* panTableFile = "SavedHash2.dat";
    static constexpr const char* panTableBackup = "SavedHash2.bak";

    // The UDP and TCP port of the pan exchange, taken by registries built afterwards
    // (tests run several cabinets on one machine).
    static void setNetworkPort(quint16 port);
    static quint16 networkPort();

    // Held in its plain dotted form, read decimal ("010" is 10); other text is refused.
    Z5_PROPERTY_CUSTOM_SET(QString, broadcastAddr)
    Z5_PROPERTY(QString, ipAddrToUse)
    Z5_READONLY_PROPERTY(QString, tagsNotFoundInBins)

public:
    NFCmanager(DayPartManager* dayParts, QList<ZoneManager*>* zones, MenuManager* menu,
               QObject* parent = nullptr);
    ~NFCmanager() override;

    void set_configManager(ConfigurationManager* settings) { m_configManager = settings; }

    // Shorter intervals for tests; the defaults suit the cabinet.
    void setIdleConnectionTimeoutMs(int ms);
    void setAcceptPauseMs(int ms);
    void setReportWindowMs(int ms);

    quint64 getUidInBin(quint8 bin) const;
    void setUidInBin(quint8 bin, quint64 uid);
    bool doWeOwnThisTag2(quint64 uid) const;
    NfcTagItem2* viewTagInfo2(quint64 uid) const;
    void registerTag2(NfcTagItem2* record);
    void removeTag2(quint64 uid);
    int getProductID(quint8 bin) const;
    int getProductHoldTimeSec(quint8 bin) const;
    NfcTagItem2* getTagFromOthers(quint64 uid) const;
    void removeTagFromOthers(quint64 uid);

    // Holding lists received from other cabinets, over the network or relayed by the
    // cloud: a sender's new list replaces its previous one, and beyond maxNetworkSenders
    // senders the least recently heard is forgotten. The table takes the records.
    void replaceSenderList(const QString& key, QList<NfcTagItem2*> list);
    // Gives up the own pans that a received list shows were started there later.
    void endHoldsTakenOverBy(const QList<NfcTagItem2*>& list);
    // One holding-list datagram as it came from `senderAddress`: decoded, its times moved
    // onto this clock, and filed as that sender's list.
    void processHoldingList(const QByteArray& datagram, const QString& senderAddress);

    // The field bus and the cloud link walk and change these tables in place.
    // The registry owns every record in them.
    QHash<quint64, NfcTagItem2*> ownedTags;
    QHash<QString, QList<NfcTagItem2*>> othersHoldingLists;

public slots:
    TagBinModel* get_tagBinModel() { return &m_tagBinModel; }

    quint64 getBinTagUid(int bin) const;
    void setTagSeenInCabinet(quint64 uid);
    void clearAllSeenInCabinet();
    void adjustTagExpirations(qint64 offsetMs);
    void setAllTagExpirationsToInvalid();
    void stopBinTimerIfEmpty(quint8 bin, quint64 uid);
    void startBinTimerSignalEmiter(quint8 bin, int timeVal, quint64 uid);
    void stopBinTimerSignalEmiter(quint8 bin);

    void userRequestsManualTimerStart(quint8 bin);
    void binTimerStartedByUser(quint8 bin);
    bool deregisterTag2(quint64 uid);
    void releaseHoldsAtBin(quint8 bin, quint64 keepUid);
    void removeTagAndStopTimer(quint64 uid);
    void removeHiddenTag(QVariant tagnum);
    void rebuildTagsNotFoundInBins();
    void resetNFC2();
    void saveNFC2();
    void restoreNFC2();
    void logNetworkRcvdMsg(QString msg);

    void broadcastHoldingList();
    void processUdpDatagrams();
    void networkErrorHandler(QAbstractSocket::SocketError error);
    void acceptIncomingConnection();
    void acceptTagFromPriorOwner();

signals:
    void startBinTimer(uchar whichBin, int timeVal, qulonglong uid);
    void stopBinTimer(uchar whichBin);
    void registerTagAtTimerUsingBin(qulonglong taguid, int whichBin);
    void panRemoved(qlonglong timeStamp, int whichBin, qulonglong panID, int timeRemaining);
    void panReturned(qlonglong timeStamp, int whichBin, qulonglong panID, int timeRemaining);
    void panTransfered(qlonglong timeStamp, int whichBin, qulonglong panID, int timeRemaining);
    void event_transferFrom(QString timeStamp, QString productType, QString panID, int zone,
                            QString method, int timeRemaining, QString destinationName,
                            QString destinationZone);
    void event_transferTo(QString timeStamp, QString productType, QString panID, int zone,
                          QString method, int timeRemaining, QString originName,
                          QString originZone);
    void requestingTagInfo(int bin);
    void notifyHoldListUpdateReceived(QString host);
    void logErrorSignal(int mainCode, int subCode1, int subCode2, int subCode3);
    void tagBinModelChanged(TagBinModel* model);

private:
    void limitExpiryToHoldTime(NfcTagItem2* record, qint64 now) const;
    CabinetManager* hub() const;
    bool sendsHoldingListsByUdp() const;
    QList<const NfcTagItem2*> ownRecordsForStream() const;
    void createNetworkObjects();
    void openNetworkSessionIfRequired();
    void reportAcceptError(QAbstractSocket::SocketError error);
    bool restoreFrom(const QString& fileName);

    DayPartManager* m_dayParts;
    QList<ZoneManager*>* m_zones;
    MenuManager* m_menu;
    ConfigurationManager* m_configManager = nullptr;
    quint64 m_uidInBin[maxBins] = {};
    TagBinModel m_tagBinModel;
    QUdpSocket* m_udpSendSocket = nullptr;
    QUdpSocket* m_udpReceiveSocket = nullptr;
    QNetworkSession* m_networkSession = nullptr;
    RestingTcpListener* m_listener = nullptr;
    TcpConnectionLimiter* m_connections = nullptr;
    // What the pan table file holds now: unchanged tables are not written again.
    QByteArray m_savedTable;
    // Network senders, least recently heard first.
    QStringList m_networkSenders;
    // Peers can make these happen as often as they like: one line per burst.
    RateLimitedReport m_badListReport{ QStringLiteral("malformed holding list ignored"), this };
    RateLimitedReport m_lateRecordReport{
        QStringLiteral("holding-list record activated after the list was sent ignored"), this };
    RateLimitedReport m_senderReport{
        QStringLiteral("too many cabinets announce holding lists; forgetting"), this };
    RateLimitedReport m_fullReport{
        QStringLiteral("pan listener full; oldest connection closed"), this };
    RateLimitedReport m_idleReport{ QStringLiteral("idle pan connection closed"), this };
    RateLimitedReport m_tcpDataReport{ QStringLiteral("data on the pan listener; peer let go"),
                                       this };
    RateLimitedReport m_acceptReport{ QStringLiteral("pan listener cannot accept; resting"),
                                      this };
};

#endif // NFCMANAGER_H
