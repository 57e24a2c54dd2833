#ifndef JEXNETWORK_H
#define JEXNETWORK_H

#include "cabinetinfo.h"
#include "cabinettracker.h"
#include "z5property.h"
#include "z5statemachine.h"

#include <QAbstractItemModel>
#include <QAbstractSocket>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>

class ConfigurationManager;
class QTcpServer;
class QTcpSocket;
class QUdpSocket;
class RateLimitedReport;
class RoleItemModel;

// Lets the cabinets of one restaurant see each other: on the primary it broadcasts
// this cabinet's name, tracks every cabinet it hears and shows them as a list.
// It also holds the Wi-Fi link figures and the Wi-Fi-connected flag of the status bar.
class JEXnetwork : public QObject
{
    Q_OBJECT
    // Held in its plain dotted form, read decimal ("010" is 10); other text is refused.
    Z5_PROPERTY_CUSTOM_SET(QString, broadcastAddr)
    Z5_PROPERTY(int, wifiLevel)
    Z5_PROPERTY(int, wifiLink)
    Z5_PROPERTY(int, wifiStatus)
    Z5_PROPERTY(int, wifiNoise)
    Z5_PROPERTY(QString, wifiMacAddr)
    Z5_PROPERTY(bool, wifiApConnected)
    // Held as an address; stored and announced on every call.
    Q_PROPERTY(QString wifiGateway READ get_wifiGateway WRITE set_wifiGateway
                   NOTIFY wifiGatewayChanged)

public:
    static constexpr quint16 defaultPort = 25252;
    // A cabinet silent for longer than this is probed, and after the second forgotten.
    static constexpr qint64 missingAfterMs = 3000;
    static constexpr qint64 forgottenAfterMs = 6000;
    // Bounds against a flood of connections or of made-up cabinets.
    static constexpr int maxAcceptedConnections = 16;
    static constexpr int maxTrackers = 64;

    struct Intervals
    {
        int broadcastMs = 500;
        int probeTimeoutMs = 1000;
        int probeStepMs = 2; // from a finished probe back to idle
        // How often the interface list is read again: reading it takes two netlink
        // dumps, too much for every broadcast, and "wlan0" seldom comes or goes.
        int interfaceRefreshMs = 10000;
    };

    // The "wlan0" interface as the platform lists it.
    struct WlanInterface
    {
        bool present = false;
        QString mac;
    };
    using WlanLookup = std::function<WlanInterface()>;

    // Reads the parent's "iAmMaster": only the primary opens sockets, runs timers and
    // keeps a table.
    JEXnetwork(ConfigurationManager* settings, QObject* parent = nullptr);
    ~JEXnetwork() override;

    // Null on a controller that is not the primary.
    QAbstractItemModel* namesModel() const;

    // Test seam: the UDP and TCP port of every JEXnetwork built afterwards.
    static void setDiscoveryPort(quint16 port);
    static quint16 discoveryPort();
    // Test seam: how every JEXnetwork built afterwards finds "wlan0" (an empty function
    // restores the platform's interface list).
    static void setWlanLookup(WlanLookup lookup);
    void setIntervals(const Intervals& intervals);

    // Connections accepted from probing cabinets and still open.
    int acceptedConnectionCount() const;

public slots:
    void broadcastName();
    void broadcastMessage(char* data, qint64 length);
    void processUDPdatagrams();
    void processNameMessages(CabinetInfo* info, QHostAddress sender);
    void processUnheardCabinets();
    void updateNameModel();
    void acceptIncomingConnection();
    void networkErrorHandler(QAbstractSocket::SocketError socketError);
    int getNumCabsConnected();
    QString getWlan0MacAddress();
    void getSysWlan0Info();
    void updateHostOnNetwork(QString host);

    QString get_wifiGateway() const;
    void set_wifiGateway(QString value);

signals:
    void networkConnectionChanged(bool isConnected);
    void numCabinetsOnNetworkChanged(uchar numCabinets);
    void logErrorSignal(int mainCode, int subCode1, int subCode2, int subCode3);
    void wifiState(int link, int level);
    void newWifiStats();
    void needToCheckMissingCabinets();
    void wifiGatewayChanged(QString value);

private slots:
    // The probe machine "cabinetCheck".
    void cabCheckIdleState_onEntry();
    void cabCheckIdleState_onExit();
    void cabCheckAskingState_onEntry();
    void cabCheckAskingState_onExit();
    void cabAskUnconnectedState_onEntry();
    void cabAskUnconnectedState_onExit();
    void cabAskConnectedState_onEntry();
    void cabAskConnectedState_onExit();

    // A probing cabinet sends nothing we read; whatever comes is dropped.
    void discardIncomingData();

private:
    void openSockets();
    void startBroadcastTimer();
    void refreshInterfaces();
    static WlanInterface lookUpWlan();
    void buildProbeMachine();
    void watchErrors(QAbstractSocket* socket);
    void keepAcceptedConnection(QTcpSocket* socket);
    bool isOwnCabinet(const CabinetTracker* tracker) const;
    CabinetTracker* addTracker(const CabinetInfo& info, quint32 address);
    CabinetTracker* oldestForeignTracker() const;
    void forgetTracker(CabinetTracker* tracker);
    void dropTracker(CabinetTracker* tracker);
    void logProbe(const char* what) const;
    static qint64 nowMs();
    void applyWirelessLine(const QString& line);

    static quint16 s_port;
    static WlanLookup s_wlanLookup;

    ConfigurationManager* m_settings;
    const bool m_iAmMaster;
    const quint16 m_port;
    Intervals m_intervals;
    QHostAddress m_wifiGateway;

    QUdpSocket* m_sendSocket = nullptr;
    QUdpSocket* m_receiveSocket = nullptr;
    QTcpServer* m_server = nullptr;
    QTcpSocket* m_tcpSocket = nullptr;
    QList<QPointer<QTcpSocket>> m_accepted; // oldest first
    QTimer m_broadcastTimer;
    QTimer m_interfaceTimer;
    WlanLookup m_wlanLookup;
    WlanInterface m_wlan;
    QTimer cabinetCheckTimer;

    QHash<QByteArray, CabinetTracker*> m_trackers; // by MAC text
    QList<CabinetTracker*> m_missingQueue;
    CabinetTracker m_probeCopy;
    bool m_connected = false;
    bool m_addressKnown = false;
    QSet<int> m_reportedErrors;
    RoleItemModel* m_namesModel = nullptr;
    RateLimitedReport* m_tableFullReport = nullptr;
    RateLimitedReport* m_connectionFloodReport = nullptr;

    // Last: it is stopped and gone before the timers and sockets it listens to.
    Z5StateMachine m_cabinetCheck;
};

#endif // JEXNETWORK_H
