#!/usr/bin/env python3
"""Synthesises the cabinet's sounds into resources/ (or the folder given):

    tools/make-sounds.py [folder]

Uncompressed 16-bit PCM, in the formats and lengths the sound manager's timers are
set for. Run by hand after a change here; the files it writes are committed. The output
is the same on every run (no randomness but a fixed-seed generator)."""

import math
import os
import struct
import sys
import wave

MONO_RATE = 22050


class Track:
    """A float buffer of fixed length that tones are added into."""

    def __init__(self, seconds, rate=MONO_RATE):
        self.rate = rate
        self.samples = [0.0] * int(round(seconds * rate))

    def add(self, start, seconds, wave_at, envelope):
        """Adds wave_at(t) * envelope(t, seconds) from `start` seconds on."""
        first = int(round(start * self.rate))
        count = min(int(round(seconds * self.rate)), len(self.samples) - first)
        for n in range(count):
            t = n / self.rate
            self.samples[first + n] += wave_at(t) * envelope(t, seconds)


def normalised(tracks, peak):
    """The tracks' samples, one list per track, scaled together so that the loudest is
    `peak` (0..1), with the first and last milliseconds faded so that the file neither
    starts nor ends with a click."""
    top = max(abs(s) for track in tracks for s in track.samples) or 1.0
    out = []
    for track in tracks:
        samples = [s * peak / top for s in track.samples]
        edge = max(1, int(track.rate * 0.001))
        for n in range(min(edge, len(samples) // 2)):
            gain = n / edge
            samples[n] *= gain
            samples[-1 - n] *= gain
        out.append(samples)
    return out


def harmonic(freq, partials):
    """A tone of `freq` with (multiple, level) partials."""
    def at(t):
        return sum(level * math.sin(2 * math.pi * freq * k * t) for k, level in partials)
    return at


def sweep(f_from, f_to, seconds, partials):
    """A tone gliding linearly from f_from to f_to over `seconds`."""
    rate = (f_to - f_from) / seconds

    def at(t):
        phase = 2 * math.pi * (f_from * t + rate * t * t / 2)
        return sum(level * math.sin(k * phase) for k, level in partials)
    return at


def warble(centre, depth, speed, partials):
    """A tone whose pitch swings +-depth around centre, `speed` times a second."""
    def at(t):
        phase = 2 * math.pi * (centre * t - depth * math.cos(2 * math.pi * speed * t)
                               / (2 * math.pi * speed))
        return sum(level * math.sin(k * phase) for k, level in partials)
    return at


def gated(attack=0.004, release=0.012):
    """Flat with short linear ramps: a beep."""
    def env(t, length):
        return min(1.0, t / attack, max(0.0, (length - t) / release))
    return env


def struck(decay, attack=0.003):
    """A fast attack and an exponential decay: a bell or a click."""
    def env(t, length):
        tail = min(1.0, max(0.0, (length - t) / 0.02))
        return min(1.0, t / attack) * math.exp(-t / decay) * tail
    return env


# Odd partials: the hard edge of an alarm that carries over kitchen noise.
SQUARISH = [(1, 1.0), (3, 0.33), (5, 0.2), (7, 0.14)]
BRIGHT = [(1, 1.0), (2, 0.35), (3, 0.2)]
BELL = [(1, 1.0), (2, 0.28), (3, 0.12), (4.2, 0.05)]


def warning3():
    """Three short high beeps: a product nears the end of its hold."""
    track = Track(0.73)
    for start in (0.02, 0.24, 0.46):
        track.add(start, 0.13, harmonic(2093.0, BRIGHT), gated())
    return normalised([track], 0.7)


def warning_alarm2():
    """The alternative warning: two rising chirps."""
    track = Track(0.73)
    for start in (0.02, 0.38):
        track.add(start, 0.28, sweep(1200.0, 1900.0, 0.28, BRIGHT), gated(0.006, 0.04))
    return normalised([track], 0.7)


def discard_alarm2():
    """Four groups of three hard two-tone pulses: discard the product."""
    track = Track(3.97)
    for group in range(4):
        base = 0.02 + group * 0.985
        for pulse, freq in enumerate((988.0, 784.0, 988.0)):
            track.add(base + pulse * 0.22, 0.18, harmonic(freq, SQUARISH), gated())
    return normalised([track], 0.85)


def alarm_wrong_product2():
    """Four warbling bursts, unlike any hold alarm: a pan in the wrong bin."""
    track = Track(2.89)
    for burst in range(4):
        track.add(0.02 + burst * 0.715, 0.52, warble(900.0, 220.0, 9.0, SQUARISH),
                  gated(0.01, 0.03))
    return normalised([track], 0.85)


def keystroke():
    """A soft tick under a hundredth of a second."""
    track = Track(0.011)
    seed = [12345]

    def noise(_t):
        seed[0] = (seed[0] * 1103515245 + 12345) & 0x7FFFFFFF
        return seed[0] / 0x3FFFFFFF - 1.0

    # Past the faded first millisecond.
    track.add(0.0012, 0.0098, harmonic(2600.0, [(1, 1.0), (2, 0.2)]), struck(0.0022, 0.0004))
    track.add(0.0012, 0.004, lambda t: 0.3 * noise(t), struck(0.0008, 0.0002))
    return normalised([track], 0.3)


def nfc_chime():
    """A soft two-tone bell, high then low: a pan was recognised. Stereo, left and right a
    little apart so it does not sound flat."""
    rate = 44100
    left = Track(0.96, rate)
    right = Track(0.96, rate)
    for track, high_level, low_level in ((left, 1.0, 0.85), (right, 0.85, 1.0)):
        track.add(0.01, 0.5, lambda t, a=high_level: a * harmonic(1318.5, BELL)(t),
                  struck(0.16))
        track.add(0.32, 0.63, lambda t, a=low_level: a * harmonic(1046.5, BELL)(t),
                  struck(0.22))
    return normalised([left, right], 0.6)


def write(folder, name, channels, rate):
    """channels: one list of samples per channel, all of one length."""
    frames = len(channels[0])
    interleaved = []
    for n in range(frames):
        for channel in channels:
            interleaved.append(max(-32767, min(32767, int(round(channel[n] * 32767)))))
    with wave.open(os.path.join(folder, name), "wb") as out:
        out.setnchannels(len(channels))
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(struct.pack("<%dh" % len(interleaved), *interleaved))
    print("%s: %d channel(s), %d Hz, %.3f s" % (name, len(channels), rate, frames / rate))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    write(folder, "warning3.wav", warning3(), MONO_RATE)
    write(folder, "warningAlarm2.wav", warning_alarm2(), MONO_RATE)
    write(folder, "discardAlarm2.wav", discard_alarm2(), MONO_RATE)
    write(folder, "AlarmWrongProduct2.wav", alarm_wrong_product2(), MONO_RATE)
    write(folder, "keystroke.wav", keystroke(), MONO_RATE)
    write(folder, "nfcChime.wav", nfc_chime(), 44100)


if __name__ == "__main__":
    main()
