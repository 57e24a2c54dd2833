#include "jexnetwork.h"

#include "menu/roleitemmodel.h"

#include <QVariant>

JEXnetwork::JEXnetwork(ConfigurationManager* settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
{
    const bool iAmMaster = parent && parent->property("iAmMaster").toBool();
    if (iAmMaster) {
        m_namesModel = new RoleItemModel({
            { Qt::UserRole + 1, "name" },
            { Qt::UserRole + 2, "mcaddr" },
            { Qt::UserRole + 3, "agems" },
            { Qt::UserRole + 4, "warn" },
        });
    }
}

JEXnetwork::~JEXnetwork()
{
    delete m_namesModel;
}

QAbstractItemModel* JEXnetwork::namesModel() const
{
    return m_namesModel;
}

void JEXnetwork::broadcastName()
{
}

void JEXnetwork::broadcastMessage(char* /*data*/, qint64 /*length*/)
{
}

void JEXnetwork::processUDPdatagrams()
{
}

void JEXnetwork::processNameMessages(CabinetInfo* /*info*/, QHostAddress /*sender*/)
{
}

void JEXnetwork::processUnheardCabinets()
{
}

void JEXnetwork::updateNameModel()
{
}

void JEXnetwork::acceptIncomingConnection()
{
}

void JEXnetwork::networkErrorHandler(QAbstractSocket::SocketError /*socketError*/)
{
}

int JEXnetwork::getNumCabsConnected()
{
    return 0;
}

QString JEXnetwork::getWlan0MacAddress()
{
    return {};
}

void JEXnetwork::getSysWlan0Info()
{
}

void JEXnetwork::updateHostOnNetwork(QString /*host*/)
{
}
