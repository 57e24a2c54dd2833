#include "soundeffect.h"

Sound SoundEffect::soundPlayer;
SoundEffect* SoundEffect::curSoundEffect = nullptr;

SoundEffect::SoundEffect(QObject* parent)
    : QObject(parent)
{
}

SoundEffect::~SoundEffect()
{
    // A later effect built at the same address must not count as the one playing.
    if (curSoundEffect == this)
        curSoundEffect = nullptr;
}

void SoundEffect::play()
{
    soundPlayer.setVolume(m_muted ? 0.0f : float(m_volume));
    soundPlayer.play(m_file, m_loopCount);
    curSoundEffect = this;
}

void SoundEffect::stop()
{
    if (isPlaying())
        soundPlayer.stop(true);
}

bool SoundEffect::isPlaying() const
{
    return soundPlayer.isPlaying() && curSoundEffect == this;
}

void SoundEffect::setMuted(bool muted)
{
    m_muted = muted;
    // The running play keeps its level; the next repetition starts silent.
    if (muted && isPlaying())
        soundPlayer.setVolume(0.0f);
}

void SoundEffect::setVolume(qreal volume)
{
    m_volume = volume;
}
