// The sounds carried in the resources: uncompressed 16-bit PCM in the format and length
// the sound manager's timers are set for, audible, not clipped, and each its own sound.
#include <QFile>
#include <QTest>
#include <QtEndian>

#include <cmath>

namespace {

// What readWav() found in one file. The numbers are as the file states them, and they mean
// something only while error is empty.
struct Wav
{
    QString error;
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int blockAlign = 0;
    QVector<qint16> samples; // interleaved

    // Samples of all channels are counted together, so they are divided by both: 84672 samples in
    // 2 channels at 44100 give 0.96 s. A zero in either gives 0 instead of a division by zero.
    double seconds() const
    {
        return channels && rate ? double(samples.size()) / channels / rate : 0.0;
    }
};

// Checks no bounds; the caller makes sure four bytes follow `at`, or two for le16().
quint32 le32(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

quint16 le16(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// Walks the RIFF chunks; every size is checked against what was read.
Wav readWav(const QString& path)
{
    Wav w;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        w.error = QStringLiteral("cannot open");
        return w;
    }
    const QByteArray b = file.readAll();
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") {
        w.error = QStringLiteral("not a RIFF/WAVE file");
        return w;
    }
    bool haveFormat = false;
    // The first chunk follows the 12-byte header. The sums are 64-bit because a 32-bit size from a
    // damaged file could overflow an int.
    for (qint64 at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(int(at), 4);
        const qint64 size = le32(b, int(at) + 4);
        const qint64 body = at + 8;
        if (body + size > b.size()) {
            w.error = QStringLiteral("chunk ") + QString::fromLatin1(id) + " runs past the end";
            return w;
        }
        // Fields sit at fixed offsets in the body: format 0, channels 2, rate 4, frame size 12,
        // bits 14. Longer format chunks are accepted and their extra bytes skipped.
        if (id == "fmt " && size >= 16) {
            w.format = le16(b, int(body));
            w.channels = le16(b, int(body) + 2);
            w.rate = int(le32(b, int(body) + 4));
            w.blockAlign = le16(b, int(body) + 12);
            w.bits = le16(b, int(body) + 14);
            haveFormat = true;
        } else if (id == "data") {
            // The samples cannot be read without the format, so it has to come first. The zero
            // test stands before the remainder, which would otherwise divide by zero.
            if (!haveFormat || w.bits != 16 || w.blockAlign == 0 || size % w.blockAlign != 0) {
                w.error = QStringLiteral("data without a 16-bit format, or in part frames");
                return w;
            }
            for (qint64 n = 0; n < size / 2; ++n)
                w.samples.append(qint16(le16(b, int(body + 2 * n))));
            return w;
        }
        // Chunks are padded to an even length that their size leaves out: a body at 20 with 5
        // bytes puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    w.error = QStringLiteral("no data chunk");
    return w;
}

// Scaled so that full level is 1: a square wave of ±16384 gives 0.5. An empty list gives 0 and so
// fails as inaudible.
double rms(const QVector<qint16>& s)
{
    double sum = 0;
    for (qint16 v : s)
        sum += double(v) * v;
    return s.isEmpty() ? 0.0 : std::sqrt(sum / s.size()) / 32768.0;
}

// Normalised correlation of two sounds of one length: 1 for the same sound, 0 for
// unrelated ones.
double correlation(const QVector<qint16>& a, const QVector<qint16>& b)
{
    // `b` must be at least as long as `a`. The level cancels out: with b half of a, ab is aa/2 and
    // bb is aa/4, which gives 1.
    double ab = 0, aa = 0, bb = 0;
    for (int i = 0; i < a.size(); ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    // A silent sound has no direction to compare, so it counts as alike and fails the caller's
    // check.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 1.0;
}

const QStringList allSounds{ "warning3.wav",  "warningAlarm2.wav", "discardAlarm2.wav",
                             "AlarmWrongProduct2.wav", "keystroke.wav", "nfcChime.wav" };

} // namespace

class tst_SoundFiles : public QObject
{
    Q_OBJECT

private slots:
    void format_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("seconds");

        QTest::newRow("warning") << "warning3.wav" << 1 << 22050 << 0.73;
        QTest::newRow("other warning") << "warningAlarm2.wav" << 1 << 22050 << 0.73;
        QTest::newRow("discard") << "discardAlarm2.wav" << 1 << 22050 << 3.97;
        QTest::newRow("wrong product") << "AlarmWrongProduct2.wav" << 1 << 22050 << 2.89;
        QTest::newRow("key click") << "keystroke.wav" << 1 << 22050 << 0.011;
        QTest::newRow("chime") << "nfcChime.wav" << 2 << 44100 << 0.96;
    }

    void format()
    {
        QFETCH(QString, name);
        QFETCH(int, channels);
        QFETCH(int, rate);
        QFETCH(double, seconds);

        const Wav w = readWav(QStringLiteral(":/resources/") + name);
        QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
        // Format 1 is plain PCM; a frame then takes two bytes for each channel.
        QCOMPARE(w.format, 1);
        QCOMPARE(w.bits, 16);
        QCOMPARE(w.channels, channels);
        QCOMPARE(w.rate, rate);
        QCOMPARE(w.blockAlign, 2 * channels);
        QVERIFY2(std::abs(w.seconds() - seconds) <= 0.001,
                 qPrintable(QString::number(w.seconds(), 'f', 4) + " s"));
        // Audible, and not clipped anywhere.
        QVERIFY2(rms(w.samples) > 0.03, qPrintable("RMS " + QString::number(rms(w.samples))));
        // A sample at either end of the 16-bit range is taken as a sign of clipping.
        for (qint16 v : w.samples)
            QVERIFY(v > -32768 && v < 32767);
        // Every channel carries the sound.
        for (int c = 0; c < channels; ++c) {
            // Picks one channel out of the interleaved samples; for c = 1 those are 1, 3, 5 and so
            // on. The level of the whole could hide a silent side: one channel at 0.08 beside
            // silence still gives about 0.057.
            QVector<qint16> channel;
            for (int n = c; n < w.samples.size(); n += channels)
                channel.append(w.samples[n]);
            QVERIFY2(rms(channel) > 0.03, qPrintable("channel " + QString::number(c)));
        }
    }

    void eachItsOwnSound()
    {
        QVector<Wav> sounds;
        for (const QString& name : allSounds)
            sounds.append(readWav(QStringLiteral(":/resources/") + name));
        for (int i = 0; i < sounds.size(); ++i)
            for (int j = i + 1; j < sounds.size(); ++j) {
                const QString pair = allSounds[i] + " and " + allSounds[j];
                // Two files that cannot be read both have empty samples and so fail here as equal.
                QVERIFY2(sounds[i].samples != sounds[j].samples, qPrintable(pair));
                // Two of one format and length (the two warnings) must not be one sound
                // at another level or with a few samples changed.
                if (sounds[i].samples.size() != sounds[j].samples.size())
                    continue;
                const double c = correlation(sounds[i].samples, sounds[j].samples);
                // The absolute value also catches an inverted copy, which correlates at -1.
                QVERIFY2(std::abs(c) < 0.5, qPrintable(pair + " alike: " + QString::number(c)));
            }
    }
};

QTEST_GUILESS_MAIN(tst_SoundFiles)
#include "tst_soundfiles.moc"
