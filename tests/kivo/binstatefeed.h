#ifndef BINSTATEFEED_H
#define BINSTATEFEED_H

#include "cabinetmanager.h"

#include <QObject>

// Records a tray state for any bin of a hub the way a tray does (the hub reads the
// sender's bin number), without running the trays' machines.
class BinStateFeed : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int binNumber MEMBER m_bin)

public:
    explicit BinStateFeed(CabinetManager* hub)
    {
        connect(this, &BinStateFeed::stateChanged, hub, &CabinetManager::updateTrayStates,
                Qt::DirectConnection);
    }

    void record(int bin, int state)
    {
        m_bin = bin;
        emit stateChanged(state);
    }

signals:
    void stateChanged(int state);

private:
    int m_bin = 0;
};

#endif // BINSTATEFEED_H
