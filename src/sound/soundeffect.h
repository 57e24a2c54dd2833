#ifndef SOUNDEFFECT_H
#define SOUNDEFFECT_H

#include "sound.h"

#include <QObject>
#include <QString>

// A named sound (file, loop count, volume, muted) played through the one player all
// effects share: starting an effect takes the player over from whichever played before.
class SoundEffect : public QObject
{
    Q_OBJECT

public:
    explicit SoundEffect(QObject* parent = nullptr);
    ~SoundEffect() override;

    // Set by the owner right after construction.
    void setFile(const QString& file) { m_file = file; }
    void setLoopCount(int loopCount) { m_loopCount = loopCount; }

    QString file() const { return m_file; }
    int loopCount() const { return m_loopCount; }
    bool isMuted() const { return m_muted; }
    qreal volume() const { return m_volume; }

    // The one player, built before main() and gone at program exit.
    static Sound soundPlayer;
    // The effect that started the player last.
    static SoundEffect* curSoundEffect;

public slots:
    void play();
    void stop();
    bool isPlaying() const;
    void setMuted(bool muted);
    void setVolume(qreal volume);

private:
    QString m_file;
    int m_loopCount = 0;
    bool m_muted = false;
    qreal m_volume = 1.0;
};

#endif // SOUNDEFFECT_H
