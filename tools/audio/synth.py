"""Small synthesis kit shared by the sound-effect and music generators.

Everything works on NumPy float arrays at RATE samples a second, mono unless a
function says otherwise. Randomness always comes from a numpy Generator the
caller seeds, so every run writes the same files.
"""

import os
import subprocess
import tempfile
import wave

import numpy as np

RATE = 44100
TAU = 2.0 * np.pi


def seconds(n):
    return int(round(n * RATE))


def timeline(duration):
    return np.arange(seconds(duration)) / RATE


def phase_of(freq, n=None):
    """Running phase (radians) of a frequency that may change every sample."""
    freq = np.asarray(freq, dtype=np.float64)
    if freq.ndim == 0:
        return TAU * freq * np.arange(n) / RATE
    return TAU * np.cumsum(freq) / RATE


def sine(freq, n=None, phase=0.0):
    return np.sin(phase_of(freq, n) + phase)


def additive(freq, n, harmonics, phase=0.0):
    """Band-limited tone: harmonics is a list of (multiple, amplitude) pairs.
    Partials above 18 kHz are dropped so nothing aliases."""
    p = phase_of(freq, n) + phase
    f = np.asarray(freq, dtype=np.float64)
    top = float(np.max(f)) if f.ndim else float(f)
    out = np.zeros(len(p))
    for mult, amp in harmonics:
        if top * mult < 18000.0:
            out += amp * np.sin(mult * p)
    return out


def saw_harmonics(count, bright=1.0):
    return [(k, (1.0 / k) * (bright ** (k - 1))) for k in range(1, count + 1)]


def square_harmonics(count, bright=1.0):
    return [(k, (1.0 / k) * (bright ** (k - 1))) for k in range(1, count + 1, 2)]


def noise(rng, n):
    return rng.uniform(-1.0, 1.0, n)


def envelope(n, attack, decay, sustain=0.0, release=0.0, hold=None, curve=1.0):
    """ADSR shape over n samples; times in seconds. hold is how long the sustain
    lasts (default: whatever is left before the release)."""
    a, d, r = seconds(attack), seconds(decay), seconds(release)
    if hold is None:
        h = max(0, n - a - d - r)
    else:
        h = seconds(hold)
    parts = [np.linspace(0.0, 1.0, a, endpoint=False) if a else np.zeros(0),
             sustain + (1.0 - sustain) * np.linspace(1.0, 0.0, d, endpoint=False) ** curve if d else np.zeros(0),
             np.full(h, sustain),
             sustain * np.linspace(1.0, 0.0, r) if r else np.zeros(0)]
    env = np.concatenate(parts)
    if len(env) < n:
        env = np.concatenate([env, np.zeros(n - len(env))])
    return env[:n]


def exp_decay(n, time_constant):
    """exp(-t / tau): an amplitude falling to 37% after tau seconds."""
    return np.exp(-np.arange(n) / (time_constant * RATE))


def glide(start, end, n, curve="exp"):
    """A per-sample frequency moving from start to end."""
    if curve == "exp":
        return start * (end / start) ** np.linspace(0.0, 1.0, n)
    return np.linspace(start, end, n)


def spectral_filter(x, low=None, high=None, peak=None, width=None, slope=2):
    """Static filter in the frequency domain: a high-pass above `low`, a
    low-pass below `high` (each with a gentle `slope`), or a band around
    `peak` with the given `width` (Hz)."""
    n = len(x)
    if n == 0:
        return x
    size = 1 << int(np.ceil(np.log2(max(2, n))))
    spectrum = np.fft.rfft(x, size)
    f = np.fft.rfftfreq(size, 1.0 / RATE)
    gain = np.ones(len(f))
    if low is not None:
        gain *= 1.0 / (1.0 + (low / np.maximum(f, 1e-3)) ** (2 * slope))
    if high is not None:
        gain *= 1.0 / (1.0 + (f / high) ** (2 * slope))
    if peak is not None:
        gain *= np.exp(-0.5 * ((f - peak) / width) ** 2)
    return np.fft.irfft(spectrum * gain, size)[:n]


def lowpass_sweep(x, cutoffs, resonance=0.0):
    """Time-varying two-pole state-variable low-pass; cutoffs per sample (Hz)."""
    cut = np.broadcast_to(np.asarray(cutoffs, dtype=np.float64), x.shape)
    g = 2.0 * np.sin(np.pi * np.clip(cut, 20.0, RATE / 6.0) / RATE)
    q = 1.0 - min(max(resonance, 0.0), 0.95)
    low = band = 0.0
    out = np.empty(len(x))
    for i in range(len(x)):
        high = x[i] - low - q * band
        band += g[i] * high
        low += g[i] * band
        out[i] = low
    return out


def bandpass_sweep(x, centres, q=0.3):
    """Time-varying state-variable band-pass; centres per sample (Hz)."""
    cut = np.broadcast_to(np.asarray(centres, dtype=np.float64), x.shape)
    g = 2.0 * np.sin(np.pi * np.clip(cut, 20.0, RATE / 6.0) / RATE)
    low = band = 0.0
    out = np.empty(len(x))
    for i in range(len(x)):
        high = x[i] - low - q * band
        band += g[i] * high
        low += g[i] * band
        out[i] = band
    return out


def one_pole_lowpass(x, cutoff):
    """Cheap smoothing (used for control signals and gentle darkening)."""
    a = np.exp(-TAU * cutoff / RATE)
    out = np.empty(len(x))
    y = 0.0
    for i in range(len(x)):
        y = (1.0 - a) * x[i] + a * y
        out[i] = y
    return out


def formants(x, vowel):
    """Shapes a buzzy source into a vowel with three formant bands."""
    table = {
        "a": [(800, 1.0, 130), (1200, 0.6, 150), (2500, 0.3, 220), (3500, 0.12, 300)],
        "e": [(400, 1.0, 110), (2000, 0.5, 160), (2600, 0.3, 220), (3500, 0.12, 300)],
        "o": [(500, 1.0, 110), (850, 0.7, 130), (2400, 0.18, 220), (3300, 0.08, 300)],
        "u": [(320, 1.0, 100), (800, 0.4, 120), (2300, 0.12, 200), (3200, 0.05, 300)],
        "i": [(300, 1.0, 100), (2300, 0.5, 160), (3000, 0.3, 220), (3700, 0.1, 300)],
    }
    out = np.zeros(len(x))
    for freq, amp, width in table[vowel]:
        out += amp * spectral_filter(x, peak=freq, width=width)
    return out


def delay(x, time, feedback, mix, repeats=6):
    """Echo: the signal plus `repeats` copies `time` seconds apart."""
    d = seconds(time)
    out = x.copy()
    gain = mix
    for k in range(1, repeats + 1):
        if k * d >= len(x):
            break
        out[k * d:] += gain * x[:len(x) - k * d]
        gain *= feedback
    return out


def reverb(x, size=1.0, mix=0.25, rng=None):
    """A small room: a handful of decaying early reflections and a noise tail
    convolved through the FFT."""
    rng = rng or np.random.default_rng(7)
    length = seconds(0.9 * size)
    t = np.arange(length) / RATE
    tail = rng.normal(0.0, 1.0, length) * np.exp(-t / (0.28 * size))
    tail = spectral_filter(tail, high=5000.0)
    tail[:seconds(0.012)] = 0.0
    tail /= np.sqrt(np.sum(tail ** 2)) + 1e-9
    n = len(x) + length
    size2 = 1 << int(np.ceil(np.log2(n)))
    wet = np.fft.irfft(np.fft.rfft(x, size2) * np.fft.rfft(tail, size2), size2)[:len(x)]
    return x + mix * wet


def place(buffer, sound, start, gain=1.0):
    """Adds sound into buffer at sample `start`, cutting what falls outside."""
    if start >= len(buffer):
        return
    if start < 0:
        sound = sound[-start:]
        start = 0
    end = min(len(buffer), start + len(sound))
    buffer[start:end] += gain * sound[:end - start]


def normalise(x, peak):
    m = float(np.max(np.abs(x))) if len(x) else 0.0
    return x if m == 0.0 else x * (peak / m)


def fade_edges(x, fade_in=0.002, fade_out=0.01):
    a, b = seconds(fade_in), seconds(fade_out)
    y = x.copy()
    if a:
        y[:a] *= np.linspace(0.0, 1.0, a)
    if b:
        y[-b:] *= np.linspace(1.0, 0.0, b)
    return y


def soft_clip(x, drive=1.0):
    return np.tanh(drive * x) / np.tanh(drive)


def write_ogg(path, samples, quality=4):
    """Encodes mono (n) or stereo (n, 2) float samples in -1..1 as Ogg Vorbis."""
    samples = np.asarray(samples, dtype=np.float64)
    if not np.all(np.isfinite(samples)):
        raise ValueError("%s: samples are not finite" % path)
    channels = 1 if samples.ndim == 1 else samples.shape[1]
    pcm = (np.clip(samples, -1.0, 1.0) * 32767.0).round().astype("<i2")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    fd, wav_path = tempfile.mkstemp(suffix=".wav")
    os.close(fd)
    try:
        with wave.open(wav_path, "wb") as w:
            w.setnchannels(channels)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(pcm.tobytes())
        tmp = path + ".tmp.ogg"
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "--serial", "1", "-o", tmp, wav_path], check=True)
        os.replace(tmp, path)
    finally:
        os.unlink(wav_path)
