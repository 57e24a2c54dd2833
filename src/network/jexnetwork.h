#ifndef JEXNETWORK_H
#define JEXNETWORK_H

#include "cabinetinfo.h"
#include "z5property.h"

#include <QAbstractItemModel>
#include <QAbstractSocket>
#include <QHostAddress>
#include <QObject>

class ConfigurationManager;
class RoleItemModel;

// Lets the cabinets of one restaurant see each other: on the primary it broadcasts
// this cabinet's name, tracks every cabinet it hears and shows them as a list.
// It also holds the Wi-Fi link figures and the Wi-Fi-connected flag of the status bar.
class JEXnetwork : public QObject
{
    Q_OBJECT
    Z5_PROPERTY(QString, broadcastAddr)
    Z5_PROPERTY(int, wifiLevel)
    Z5_PROPERTY(int, wifiLink)
    Z5_PROPERTY(int, wifiStatus)
    Z5_PROPERTY(int, wifiNoise)
    Z5_PROPERTY(QString, wifiMacAddr)
    Z5_PROPERTY_EMIT_ALWAYS(QString, wifiGateway)
    Z5_PROPERTY(bool, wifiApConnected)

public:
    // Reads the parent's "iAmMaster": only the primary gets a names model.
    JEXnetwork(ConfigurationManager* settings, QObject* parent = nullptr);
    ~JEXnetwork() override;

    // Null on a controller that is not the primary.
    QAbstractItemModel* namesModel() const;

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

signals:
    void networkConnectionChanged(bool isConnected);
    void numCabinetsOnNetworkChanged(uchar numCabinets);
    void logErrorSignal(int mainCode, int subCode1, int subCode2, int subCode3);
    void wifiState(int link, int level);
    void newWifiStats();
    void needToCheckMissingCabinets();

private:
    ConfigurationManager* m_settings;
    RoleItemModel* m_namesModel = nullptr;
};

#endif // JEXNETWORK_H
