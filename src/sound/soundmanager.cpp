#include "soundmanager.h"

#include "z5machinebuilder.h"

#include <QDebug>

SoundManager::SoundManager(QObject* parent)
    : Z5StateMachine(parent)
{
    Z5MachineBuilder m(this, this, Z5MachineBuilder::QuotedNames);
    m.initial(m.state("soundStates"));
}

void SoundManager::processAlarmReq(int alarmId, bool play)
{
    Q_UNUSED(alarmId)
    Q_UNUSED(play)
}

void SoundManager::muteAllAlarms()
{
}

void SoundManager::unMuteAllAlarms()
{
}

void SoundManager::delayedUnMute()
{
}

void SoundManager::playKeystroke()
{
}

void SoundManager::playWarningAlarm()
{
}

void SoundManager::playProductChangeAlarm()
{
}

void SoundManager::setAllAlarmsVolume(int vol)
{
    qDebug() << "Setting all alarms to volume:" << vol;
}

void SoundManager::copySoundFilesFromRscToFs()
{
}

void SoundManager::soundStates_onEntry()
{
}

void SoundManager::soundStates_onExit()
{
}
