#!/usr/bin/env python3
"""Composes and renders the game's music.

    music.py <repository root> [track ...]

Each track is a small song description (tempo, key, chord progression, form,
instruments, drum patterns) that a seeded sequencer turns into melody, bass,
accompaniment and drums. Looping tracks are rendered so that their end runs
straight into their start; the tracks that play once get a closing chord.
"""

import os
import sys

import numpy as np

from synth import RATE, additive, noise, saw_harmonics, seconds, spectral_filter, write_ogg

# --- harmony -------------------------------------------------------------------

SCALES = {
    "major": [0, 2, 4, 5, 7, 9, 11],
    "minor": [0, 2, 3, 5, 7, 8, 10],
    "harmonic": [0, 2, 3, 5, 7, 8, 11],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
    "mixolydian": [0, 2, 4, 5, 7, 9, 10],
}


def midi_hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


class Key:
    def __init__(self, root, scale):
        self.root = root
        self.steps = SCALES[scale]

    def degree(self, d, octave=0):
        """MIDI note of scale degree d (0-based, may exceed 6 or be negative)."""
        o, i = divmod(d, 7)
        return self.root + 12 * (o + octave) + self.steps[i]

    def chord(self, d, sevenths=False):
        tones = [self.degree(d), self.degree(d + 2), self.degree(d + 4)]
        if sevenths:
            tones.append(self.degree(d + 6))
        return tones

    def scale_notes(self, lo, hi):
        return [m for m in range(lo, hi + 1) if (m - self.root) % 12 in self.steps]


def pitch_classes(notes):
    return {n % 12 for n in notes}


# --- instruments -----------------------------------------------------------------
# Each takes (frequency, samples, velocity, rng) and returns a mono note.


def adsr(n, a, d, s, r):
    a, d, r = seconds(a), seconds(d), seconds(r)
    body = max(0, n - r)
    env = np.full(n, float(s))
    k = min(a, body)
    env[:k] = np.linspace(0.0, 1.0, a)[:k] if a else 1.0
    e = min(a + d, body)
    if e > a:
        env[a:e] = (1.0 - (1.0 - s) * np.linspace(0.0, 1.0, d))[:e - a]
    if r and n > body:
        start = env[body - 1] if body > 0 else s
        env[body:] = start * np.linspace(1.0, 0.0, n - body)
    return env


def vibrato(n, rate, depth, delay_s=0.15):
    t = np.arange(n) / RATE
    ramp = np.clip((t - delay_s) / 0.2, 0.0, 1.0)
    return 1.0 + depth * ramp * np.sin(2 * np.pi * rate * t)


def inst_lead_saw(f, n, v, rng):
    tone = additive(f * vibrato(n, 5.5, 0.006), n, saw_harmonics(14, 0.86))
    tone += 0.5 * additive(f * 1.004 * vibrato(n, 5.1, 0.006), n, saw_harmonics(10, 0.8))
    return tone * adsr(n, 0.012, 0.15, 0.7, 0.06)


def inst_lead_square(f, n, v, rng):
    tone = additive(f * vibrato(n, 6.0, 0.007), n, [(k, 1.0 / k * 0.9 ** k) for k in (1, 3, 5, 7, 9, 11)])
    return tone * adsr(n, 0.008, 0.1, 0.65, 0.05)


def inst_flute(f, n, v, rng):
    tone = additive(f * vibrato(n, 5.0, 0.008, 0.1), n, [(1, 1.0), (2, 0.28), (3, 0.12), (4, 0.04)])
    breath = spectral_filter(noise(rng, n), peak=f * 2.0, width=f * 0.6) * 0.3
    return (tone + breath) * adsr(n, 0.04, 0.1, 0.85, 0.07)


def inst_steel(f, n, v, rng):
    """A steel-pan like FM tone: bright attack, warm ring."""
    t = np.arange(n) / RATE
    index = 2.2 * np.exp(-t / 0.09) + 0.35
    tone = np.sin(2 * np.pi * f * t + index * np.sin(2 * np.pi * f * 2.0 * t))
    tone += 0.3 * np.sin(2 * np.pi * f * 3.0 * t) * np.exp(-t / 0.05)
    return tone * np.exp(-t / 0.45) * adsr(n, 0.002, 0.0, 1.0, 0.03)


def inst_bell(f, n, v, rng):
    t = np.arange(n) / RATE
    index = 3.0 * np.exp(-t / 0.25)
    tone = np.sin(2 * np.pi * f * t + index * np.sin(2 * np.pi * f * 3.5 * t))
    return tone * np.exp(-t / 0.8) * adsr(n, 0.002, 0.0, 1.0, 0.05)


def inst_epiano(f, n, v, rng):
    t = np.arange(n) / RATE
    index = 1.4 * np.exp(-t / 0.4)
    tone = np.sin(2 * np.pi * f * t + index * np.sin(2 * np.pi * f * t))
    tone += 0.15 * np.sin(2 * np.pi * f * 7.0 * t) * np.exp(-t / 0.03)
    return tone * np.exp(-t / 1.2) * adsr(n, 0.003, 0.0, 1.0, 0.08)


def inst_piano(f, n, v, rng):
    t = np.arange(n) / RATE
    out = np.zeros(n)
    for k in range(1, 10):
        fk = f * k * (1.0 + 0.0004 * k * k)
        if fk > 16000:
            break
        out += (1.0 / k ** 1.3) * np.sin(2 * np.pi * fk * t) * np.exp(-t * (0.9 + 0.6 * k))
    return out * adsr(n, 0.002, 0.0, 1.0, 0.12)


def inst_pluck(f, n, v, rng):
    t = np.arange(n) / RATE
    out = np.zeros(n)
    for k in range(1, 14):
        if f * k > 16000:
            break
        out += (1.0 / k) * np.sin(2 * np.pi * f * k * t) * np.exp(-t * (3.0 + 2.2 * k))
    return out * adsr(n, 0.002, 0.0, 1.0, 0.03)


def inst_marimba(f, n, v, rng):
    t = np.arange(n) / RATE
    tone = np.sin(2 * np.pi * f * t) + 0.35 * np.sin(2 * np.pi * f * 3.93 * t) * np.exp(-t / 0.03)
    return tone * np.exp(-t / 0.22) * adsr(n, 0.002, 0.0, 1.0, 0.02)


def inst_pad(f, n, v, rng):
    out = np.zeros(n)
    for detune in (0.994, 1.0, 1.006):
        out += additive(f * detune, n, saw_harmonics(8, 0.7), phase=rng.uniform(0, 6.28))
    return out * adsr(n, 0.35, 0.3, 0.8, 0.4) / 3.0


def inst_strings(f, n, v, rng):
    out = np.zeros(n)
    for detune in (0.996, 1.004):
        out += additive(f * detune * vibrato(n, 5.2, 0.004, 0.2), n, saw_harmonics(10, 0.78),
                        phase=rng.uniform(0, 6.28))
    return out * adsr(n, 0.2, 0.2, 0.85, 0.3) / 2.0


def inst_organ(f, n, v, rng):
    tone = additive(f, n, [(1, 1.0), (2, 0.5), (3, 0.3), (4, 0.2), (6, 0.1)])
    return tone * adsr(n, 0.01, 0.05, 0.9, 0.05)


def inst_bass(f, n, v, rng):
    t = np.arange(n) / RATE
    tone = additive(f, n, saw_harmonics(10, 0.75))
    bright = np.exp(-t / 0.12)
    tone = tone * (0.55 + 0.45 * bright) + 0.9 * np.sin(2 * np.pi * f * t)
    return tone * adsr(n, 0.004, 0.2, 0.7, 0.04)


def inst_sub_bass(f, n, v, rng):
    t = np.arange(n) / RATE
    tone = np.sin(2 * np.pi * f * t) + 0.25 * np.sin(4 * np.pi * f * t)
    return tone * adsr(n, 0.006, 0.1, 0.85, 0.05)


def inst_acid_bass(f, n, v, rng):
    t = np.arange(n) / RATE
    h = [(k, (1.0 / k) * (0.6 + 0.38 * np.exp(-t / 0.08))) for k in range(1, 16)]
    out = np.zeros(n)
    p = 2 * np.pi * f * t
    for k, a in h:
        if f * k < 16000:
            out += a * np.sin(k * p)
    return out * adsr(n, 0.003, 0.1, 0.6, 0.03)


INSTRUMENTS = {
    "lead_saw": inst_lead_saw, "lead_square": inst_lead_square, "flute": inst_flute, "steel": inst_steel,
    "bell": inst_bell, "epiano": inst_epiano, "piano": inst_piano, "pluck": inst_pluck,
    "marimba": inst_marimba, "pad": inst_pad, "strings": inst_strings, "organ": inst_organ,
    "bass": inst_bass, "sub_bass": inst_sub_bass, "acid_bass": inst_acid_bass,
}

# --- drums -------------------------------------------------------------------------


def make_drums(rng):
    def n_(d):
        return seconds(d)

    kit = {}
    n = n_(0.35)
    t = np.arange(n) / RATE
    f = 45.0 + 110.0 * np.exp(-t / 0.03)
    kick = np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.exp(-t / 0.11)
    kick[:n_(0.004)] += noise(rng, n_(0.004)) * 0.4
    kit["k"] = kick

    n = n_(0.25)
    t = np.arange(n) / RATE
    body = np.sin(2 * np.pi * 185.0 * t) * np.exp(-t / 0.04)
    snap = spectral_filter(noise(rng, n), low=1200.0, high=8000.0) * np.exp(-t / 0.07)
    kit["s"] = 0.7 * body + 0.9 * snap

    n = n_(0.06)
    t = np.arange(n) / RATE
    kit["h"] = spectral_filter(noise(rng, n), low=7000.0) * np.exp(-t / 0.012) * 0.8

    n = n_(0.3)
    t = np.arange(n) / RATE
    kit["o"] = spectral_filter(noise(rng, n), low=6000.0) * np.exp(-t / 0.09) * 0.6

    n = n_(0.3)
    t = np.arange(n) / RATE
    clap = np.zeros(n)
    for k, at in enumerate((0.0, 0.011, 0.022)):
        burst = spectral_filter(noise(rng, n_(0.2)), peak=1500.0, width=600.0) * np.exp(-np.arange(n_(0.2)) / (RATE * (0.008 if k < 2 else 0.06)))
        s = n_(at)
        clap[s:s + len(burst)] += burst[:n - s]
    kit["c"] = clap * 1.3

    n = n_(0.07)
    t = np.arange(n) / RATE
    env = np.minimum(1.0, t / 0.015) * np.exp(-t / 0.02)
    kit["x"] = spectral_filter(noise(rng, n), low=5000.0) * env * 0.6

    n = n_(0.12)
    t = np.arange(n) / RATE
    kit["r"] = (np.sin(2 * np.pi * 820.0 * t) * 0.5 + spectral_filter(noise(rng, n), peak=2500.0, width=800.0)) * np.exp(-t / 0.012)

    for name, f0 in (("t", 170.0), ("m", 125.0), ("l", 90.0)):
        n = n_(0.4)
        t = np.arange(n) / RATE
        f = f0 * (1.0 + 0.5 * np.exp(-t / 0.04))
        kit[name] = np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.exp(-t / 0.16) * 0.9

    n = n_(0.25)
    t = np.arange(n) / RATE
    kit["g"] = np.sin(2 * np.pi * np.cumsum(300.0 * (1.0 + 0.3 * np.exp(-t / 0.02))) / RATE) * np.exp(-t / 0.08) * 0.7

    n = n_(1.8)
    t = np.arange(n) / RATE
    crash = spectral_filter(noise(rng, n), low=3500.0) * np.exp(-t / 0.55)
    kit["C"] = crash * 0.55
    for name, sample in kit.items():
        fade = min(len(sample) // 4, seconds(0.03))
        sample[-fade:] *= np.linspace(1.0, 0.0, fade)
    return kit


# --- the sequencer -----------------------------------------------------------------


class Song:
    def __init__(self, name, seed, bpm, key, scale, progression, form, parts, drums, loop=True,
                 swing=0.0, lead_range=(60, 84), ending=None, master=1.0, duck=0.0):
        self.name = name
        self.seed = seed
        self.bpm = bpm
        self.key = Key(key, scale)
        self.progression = progression   # section letter -> list of chord degrees per bar
        self.form = form                 # e.g. "AABA"
        self.parts = parts               # list of dicts: role, instrument, gain, pan, ...
        self.drums = drums               # section letter -> list of per-bar pattern dicts
        self.loop = loop
        self.swing = swing
        self.lead_range = lead_range
        self.ending = ending
        self.master = master
        self.duck = duck                 # how far the kick pushes the backing down (0: not at all)

    @property
    def step(self):
        return 60.0 / self.bpm / 4.0     # a sixteenth note in seconds


RHYTHMS = {
    # (start step, length in steps) inside one bar of 16 sixteenths; gaps are rests
    "steady": [[(0, 4), (4, 2), (6, 2), (8, 4), (12, 4)],
               [(0, 2), (2, 2), (4, 4), (8, 2), (10, 2), (12, 4)],
               [(0, 6), (6, 2), (8, 8)],
               [(0, 4), (4, 2), (6, 2), (8, 6)],
               [(2, 2), (4, 4), (8, 4), (12, 2)]],
    "bouncy": [[(0, 3), (3, 3), (6, 2), (8, 3), (11, 3), (14, 2)],
               [(0, 2), (2, 1), (3, 3), (6, 2), (8, 2), (10, 2), (12, 4)],
               [(0, 3), (3, 5), (8, 3), (11, 5)],
               [(0, 3), (3, 3), (6, 4), (12, 2), (14, 2)],
               [(2, 1), (3, 3), (6, 2), (8, 6)]],
    "flowing": [[(0, 2), (2, 2), (4, 2), (6, 2), (8, 4), (12, 4)],
                [(0, 4), (4, 2), (6, 2), (8, 2), (10, 2), (12, 2), (14, 2)],
                [(0, 8), (8, 4), (12, 4)],
                [(0, 6), (6, 2), (8, 6)],
                [(4, 2), (6, 2), (8, 4), (12, 4)]],
    "slow": [[(0, 8), (8, 8)], [(0, 6), (6, 2), (8, 8)], [(0, 4), (4, 4), (8, 8)], [(0, 12), (12, 4)],
             [(0, 8), (8, 6)], [(4, 4), (8, 8)]],
    "driving": [[(0, 2), (2, 2), (4, 2), (6, 2), (8, 2), (10, 2), (12, 2), (14, 2)],
                [(0, 3), (3, 3), (6, 2), (8, 2), (10, 2), (12, 4)],
                [(0, 4), (4, 4), (8, 2), (10, 2), (12, 2), (14, 2)],
                [(0, 2), (2, 2), (4, 4), (8, 2), (10, 2), (12, 2)]],
}


def chord_at(song, section, bar):
    degrees = song.progression[section]
    return degrees[bar % len(degrees)]


def nearest(candidates, target):
    return min(candidates, key=lambda m: (abs(m - target), m))


def compose_melody(song, rng, section, bars, style, range_shift=0):
    """A phrase built from two-bar motifs: statement, answer, statement again
    fitted to the new chords, and a cadence that lands on the tonic."""
    lo, hi = song.lead_range
    lo += range_shift
    hi += range_shift
    scale = song.key.scale_notes(lo, hi)
    rhythms = RHYTHMS[style]

    def motif():
        pattern = [rhythms[rng.integers(len(rhythms))] for _ in range(2)]
        contour = []
        pitch = rng.integers(-2, 3)
        for bar_pattern in pattern:
            bar = []
            for _ in bar_pattern:
                pitch += int(rng.choice([-2, -1, -1, 0, 1, 1, 2, 3, -3]))
                pitch = int(np.clip(pitch, -5, 7))
                bar.append(pitch)
            contour.append(bar)
        return pattern, contour

    def realise(m, first_bar, cadence=False):
        pattern, contour = m
        notes = []
        centre = nearest(scale, (lo + hi) // 2)
        base = scale.index(centre)
        for b in range(2):
            bar = first_bar + b
            chord = song.key.chord(chord_at(song, section, bar))
            pcs = pitch_classes(chord)
            for k, (start, length) in enumerate(pattern[b]):
                idx = int(np.clip(base + contour[b][k], 0, len(scale) - 1))
                m_ = scale[idx]
                if start % 4 == 0:
                    tones = [x for x in scale if x % 12 in pcs]
                    m_ = nearest(tones, m_)
                notes.append((bar * 16 + start, length, m_))
        if cadence:
            # hold the tonic (or the chord's root) through the last half bar
            last_bar = first_bar + 1
            notes = [n for n in notes if n[0] < last_bar * 16 + 8]
            root_pc = song.key.chord(chord_at(song, section, last_bar))[0] % 12
            tones = [x for x in scale if x % 12 == root_pc]
            prev = notes[-1][2] if notes else centre
            notes.append((last_bar * 16 + 8, 8, nearest(tones, prev)))
        return notes

    a, b, c = motif(), motif(), motif()
    notes = []
    for first in range(0, bars, 8):
        notes += realise(a, first)
        if first + 2 < bars:
            notes += realise(b, first + 2)
        if first + 4 < bars:
            notes += realise(a, first + 4)
        if first + 6 < bars:
            notes += realise(c, first + 6, cadence=True)
    return notes


def compose_bass(song, rng, section, bars, pattern):
    notes = []
    for bar in range(bars):
        d = chord_at(song, section, bar)
        root = song.key.degree(d, -3)
        while root < 33:
            root += 12
        while root > 47:
            root -= 12
        fifth = root + 7
        octave = root + 12
        nxt = song.key.degree(chord_at(song, section, bar + 1), -3)
        for start, length, what in pattern:
            m = {"r": root, "f": fifth, "o": octave, "a": root + (2 if nxt > root else -1)}[what]
            notes.append((bar * 16 + start, length, m))
    return notes


def compose_chords(song, rng, section, bars, pattern, octave=0, sevenths=False):
    notes = []
    for bar in range(bars):
        tones = song.key.chord(chord_at(song, section, bar), sevenths)
        tones = [t + 12 * octave for t in tones]
        # keep the voicing close to middle C
        tones = [t - 12 if t > 76 + 12 * octave else t for t in tones]
        for start, length in pattern:
            for t in tones:
                notes.append((bar * 16 + start, length, t))
    return notes


def compose_arp(song, rng, section, bars, order, rate=2, octave=1, length=None):
    notes = []
    for bar in range(bars):
        tones = song.key.chord(chord_at(song, section, bar), True)
        tones = [t + 12 * octave for t in tones]
        seq = [tones[i % len(tones)] + 12 * (i // len(tones)) for i in order]
        for i, step in enumerate(range(0, 16, rate)):
            notes.append((bar * 16 + step, length or rate, seq[i % len(seq)]))
    return notes


def compose_drums(song, section, bars, patterns, fill):
    hits = []
    for bar in range(bars):
        pat = patterns[bar % len(patterns)]
        if fill and bar == bars - 1:
            pat = fill
        for inst, line in pat.items():
            for step, ch in enumerate(line):
                if ch != ".":
                    hits.append((bar * 16 + step, inst, 1.0 if ch.isupper() or ch == "x" else 0.55))
        # every fourth bar that is no fill ends with a little pickup into the next
        if bar % 4 == 3 and pat is not fill:
            if "s" in pat:
                hits.append((bar * 16 + 15, "s", 0.35))
            elif "k" in pat:
                hits.append((bar * 16 + 14, "k", 0.6))
    return hits


def render_song(song):
    rng = np.random.default_rng(song.seed)
    kit = make_drums(np.random.default_rng(song.seed + 1))
    step_s = song.step
    sections = list(song.form)
    bars_of = {s: len(song.progression[s]) for s in sorted(set(sections))}
    total_steps = sum(bars_of[s] * 16 for s in sections)
    loop_len = seconds(total_steps * step_s)
    tail = seconds(3.0)
    length = loop_len + tail
    buses = {}

    # compose each section once per letter so repeats really repeat
    composed = {}
    for s in sorted(set(sections)):
        composed[s] = {}
        for part in song.parts:
            role = part["role"]
            bars = bars_of[s]
            if s not in part.get("sections", s):
                continue
            if role == "melody":
                composed[s][part["id"]] = compose_melody(song, rng, s, bars, part["style"], part.get("shift", 0))
            elif role == "bass":
                composed[s][part["id"]] = compose_bass(song, rng, s, bars, part["pattern"])
            elif role == "chords":
                composed[s][part["id"]] = compose_chords(song, rng, s, bars, part["pattern"], part.get("octave", 0),
                                                         part.get("sevenths", False))
            elif role == "arp":
                composed[s][part["id"]] = compose_arp(song, rng, s, bars, part["order"], part.get("rate", 2),
                                                      part.get("octave", 1), part.get("length"))
        drum = song.drums.get(s)
        if drum:
            composed[s]["drums"] = compose_drums(song, s, bars_of[s], drum["bars"], drum.get("fill"))

    feel = np.random.default_rng(song.seed + 3)

    def when(step, loose=0.004):
        t = step * step_s
        if song.swing and step % 2 == 1:
            t += song.swing * step_s
        # a player is never quite on the grid
        t += feel.normal(0.0, loose) if t > 0.01 else 0.0
        return max(0, seconds(t))

    offset = 0
    seen = {}
    for s in sections:
        occurrence = seen.get(s, 0)
        seen[s] = occurrence + 1
        for part in song.parts:
            notes = composed[s].get(part["id"])
            # a part with "enter" joins from that repeat of the section on
            if not notes or occurrence < part.get("enter", 0):
                continue
            bus = buses.setdefault(part["id"], np.zeros(length))
            fn = INSTRUMENTS[part["instrument"]]
            gain = part["gain"]
            gate = part.get("gate", 0.92)
            for start, dur, m in notes:
                n = seconds(dur * step_s * gate + part.get("ring", 0.0))
                note = fn(midi_hz(m + part.get("transpose", 0)), n, 1.0, rng)
                at = when(offset + start)
                accent = (1.0 if start % 4 == 0 else 0.85) * feel.uniform(0.9, 1.0)
                bus[at:at + n] += (gain * accent * note)[:max(0, min(n, length - at))]
        hits = composed[s].get("drums", [])
        if hits:
            for start, inst, vel in hits:
                sample = kit[inst]
                at = when(offset + start, 0.002)
                vel *= feel.uniform(0.85, 1.0) if inst in "hxor" else 1.0
                bus = buses.setdefault("drum_" + inst, np.zeros(length))
                end = min(length, at + len(sample))
                bus[at:end] += vel * sample[:end - at]
        offset += bars_of[s] * 16

    if song.ending:
        # one last chord that rings out (tracks played once)
        tones = song.key.chord(0)
        ring = seconds(song.ending)
        end_bus = np.zeros(length + ring)
        for part in song.parts:
            if part["role"] in ("chords", "melody"):
                fn = INSTRUMENTS[part["instrument"]]
                for t in tones:
                    note = fn(midi_hz(t + 12 * part.get("octave", 0) + part.get("transpose", 0)), ring, 1.0, rng)
                    end_bus[loop_len:loop_len + ring] += part["gain"] * 0.6 * note
            if part["role"] == "bass":
                note = INSTRUMENTS[part["instrument"]](midi_hz(song.key.degree(0, -3) + 12), ring, 1.0, rng)
                end_bus[loop_len:loop_len + ring] += part["gain"] * note
        length = loop_len + ring
        for k in list(buses):
            buses[k] = np.concatenate([buses[k], np.zeros(ring)])[:length] if len(buses[k]) < length else buses[k][:length]
        buses["ending"] = end_bus[:length]

    if song.duck and "drum_k" in buses:
        # the backing breathes with the kick
        kick = buses["drum_k"]
        hits = np.flatnonzero((np.abs(kick[1:]) > 0.3) & (np.abs(kick[:-1]) <= 0.3))
        gain = np.ones(length)
        recover = seconds(0.18)
        shape = 1.0 - song.duck * (1.0 - np.linspace(0.0, 1.0, recover)) ** 2
        last = -recover
        for h in hits:
            if h - last < seconds(0.08):
                continue
            last = h
            end = min(length, h + recover)
            gain[h:end] = np.minimum(gain[h:end], shape[:end - h])
        for p in song.parts:
            if p["role"] in ("chords", "bass", "arp") and p["id"] in buses:
                buses[p["id"]] = buses[p["id"]] * gain

    if os.environ.get("MUSIC_REPORT"):
        for k, sig in sorted(buses.items()):
            print("%-14s %-10s rms %.4f peak %.3f" % (song.name, k, np.sqrt(np.mean(sig ** 2)), np.max(np.abs(sig))))

    # mix to stereo
    left = np.zeros(length)
    right = np.zeros(length)
    reverb_send = np.zeros((length, 2))
    pan_of = {p["id"]: p.get("pan", 0.0) for p in song.parts}
    verb_of = {p["id"]: p.get("reverb", 0.15) for p in song.parts}
    echo_of = {p["id"]: p.get("echo", 0.0) for p in song.parts}
    wide = {p["id"] for p in song.parts if p["instrument"] in ("pad", "strings")}
    drum_pan = {"h": 0.3, "o": 0.3, "x": -0.35, "r": -0.2, "t": 0.25, "m": 0.0, "l": -0.25, "g": -0.3, "C": -0.2}
    drum_gain = song.drums.get("_mix", {})
    for k, sig in buses.items():
        if k.startswith("drum_"):
            inst = k[5:]
            pan = drum_pan.get(inst, 0.0)
            sig = sig * drum_gain.get(inst, DRUM_MIX.get(inst, 1.0)) * song.drums.get("_gain", 0.8)
            verb = 0.08
            echo = 0.0
        elif k == "ending":
            pan, verb, echo = 0.0, 0.3, 0.0
        else:
            pan, verb, echo = pan_of[k], verb_of[k], echo_of[k]
        if echo:
            d = seconds(step_s * 3)
            wet = np.zeros(length)
            g = echo
            for r in range(1, 5):
                wet[d * r:] += g * sig[:length - d * r]
                g *= 0.5
            # ping-pong the echoes
            left += wet * 0.7
            right += np.roll(wet, d // 2) * 0.7
        l_gain = np.cos((pan + 1.0) * np.pi / 4.0)
        r_gain = np.sin((pan + 1.0) * np.pi / 4.0)
        left += sig * l_gain
        # sustained parts spread a little: the right side a few milliseconds late
        right += (np.roll(sig, seconds(0.011)) if k in wide else sig) * r_gain
        reverb_send[:, 0] += sig * l_gain * verb
        reverb_send[:, 1] += sig * r_gain * verb

    if song.loop:
        # whatever rings past the loop point comes back in at the start
        for ch in (left, right):
            ch[:tail] += ch[loop_len:loop_len + tail]
        left = left[:loop_len]
        right = right[:loop_len]
        reverb_send[:tail] += reverb_send[loop_len:loop_len + tail]
        reverb_send = reverb_send[:loop_len]
    stereo = np.stack([left, right], axis=1)
    stereo += room(reverb_send, np.random.default_rng(song.seed + 2), circular=song.loop)

    # master: bring every track to the same loudness (below the effects),
    # rounding off the few peaks that would stick out
    rms = np.sqrt(np.mean(stereo ** 2)) + 1e-9
    stereo = stereo * (TARGET_RMS * song.master / rms)
    stereo = np.where(np.abs(stereo) > 0.6, np.sign(stereo) * (0.6 + 0.25 * np.tanh((np.abs(stereo) - 0.6) / 0.25)),
                      stereo)
    if not song.loop:
        fade = seconds(1.5)
        stereo[-fade:] *= np.linspace(1.0, 0.0, fade)[:, None]
    return stereo


TARGET_RMS = 0.13
# the kick carries most of the energy; keep it from burying the tune
DRUM_MIX = {"k": 0.7, "C": 0.8}


def room(send, rng, circular):
    """Stereo reverb tail (decorrelated noise impulse responses), convolved
    circularly for loops so the tail wraps into the start."""
    n = len(send)
    ir_len = seconds(1.6)
    t = np.arange(ir_len) / RATE
    out = np.zeros_like(send)
    size = n if circular else 1 << int(np.ceil(np.log2(n + ir_len)))
    for ch in range(2):
        ir = rng.normal(0.0, 1.0, ir_len) * np.exp(-t / 0.45)
        ir = spectral_filter(ir, high=4500.0)
        ir[:seconds(0.02)] = 0.0
        ir /= np.sqrt(np.sum(ir ** 2)) + 1e-9
        if circular:
            full = np.zeros(n)
            full[:min(n, ir_len)] = ir[:n]
            out[:, ch] = np.fft.irfft(np.fft.rfft(send[:, ch]) * np.fft.rfft(full), n)
        else:
            out[:, ch] = np.fft.irfft(np.fft.rfft(send[:, ch], size) * np.fft.rfft(ir, size), size)[:n]
    return out * 0.9


# --- the tracks ----------------------------------------------------------------------

def bar_pattern(**lines):
    return lines


FOUR = bar_pattern(k="x...x...x...x...", h="..x...x...x...x.")

SONGS = [
    Song("title", 11, 112, 50, "minor",
         {"A": [0, 5, 2, 6, 0, 5, 3, 4], "B": [5, 6, 2, 5, 3, 6, 4, 4], "I": [0, 5, 3, 4]},
         "IAABA",
         [dict(id="lead", role="melody", instrument="lead_saw", style="steady", gain=0.22, pan=0.1, reverb=0.25,
               sections="AB", echo=0.18),
          dict(id="str", role="chords", instrument="strings", pattern=[(0, 16)], gain=0.09, pan=-0.2, reverb=0.4),
          dict(id="arp", role="arp", instrument="pluck", order=[0, 1, 2, 1, 3, 2, 1, 2], rate=2, octave=0, gain=0.12,
               pan=-0.4, reverb=0.2, sections="AB", enter=1),
          dict(id="horn", role="melody", instrument="strings", style="slow", gain=0.08, pan=0.35, reverb=0.4,
               sections="B", shift=-12),
          dict(id="bass", role="bass", instrument="bass", gain=0.24, sections="AB",
               pattern=[(0, 3, "r"), (3, 3, "r"), (6, 2, "o"), (8, 3, "r"), (11, 3, "f"), (14, 2, "a")]),
          dict(id="drone", role="bass", instrument="sub_bass", gain=0.22, sections="I", pattern=[(0, 16, "r")])],
         {"I": {"bars": [dict(l="x...............")],
                "fill": dict(l="x.......l.......", m="........m.m.m.m.", t="............t.t.", C="")},
          "A": {"bars": [dict(k="x.....x.x.......", s="....x.......x...", h="x.x.x.x.x.x.x.x.")],
                "fill": dict(k="x.....x.x.......", s="....x.......xsss", t="........t.t.....", m="..........m.m...")},
          "B": {"bars": [dict(k="x.......x.x.....", s="....x.......x...", o="..o...o...o...o.", C="C...............")],
                "fill": dict(k="x.......x.......", s="....x...ssssSSSS", l="..........l.l.l.")},
          "_gain": 0.75},
         loop=False, lead_range=(62, 86), ending=3.0),
    Song("hub", 21, 92, 55, "major",
         {"A": [0, 5, 3, 4, 0, 5, 1, 4], "B": [3, 4, 2, 5, 1, 4, 0, 0]},
         "AAB",
         [dict(id="lead", role="melody", instrument="epiano", style="flowing", gain=0.26, pan=0.15, reverb=0.3,
               sections="AB", ring=0.4),
          dict(id="keys", role="chords", instrument="epiano", pattern=[(0, 3), (6, 2), (10, 4)], gain=0.07,
               pan=-0.25, reverb=0.3, sevenths=True),
          dict(id="bell", role="arp", instrument="bell", order=[0, 2, 1, 3, 2, 1], rate=4, octave=1, gain=0.04,
               pan=0.4, reverb=0.5, enter=1),
          dict(id="pad", role="chords", instrument="pad", pattern=[(0, 16)], gain=0.05, pan=0.0, reverb=0.5),
          dict(id="bass", role="bass", instrument="sub_bass", gain=0.26,
               pattern=[(0, 6, "r"), (6, 2, "f"), (8, 6, "r"), (14, 2, "a")])],
         {"A": {"bars": [dict(k="x.........x.....", r="....r.......r...", x="..x...x...x...x.")]},
          "B": {"bars": [dict(k="x.........x.....", r="....r.......r..r", x="..x...x...x...x.", h="x.x.x.x.x.x.x.x.")],
                "fill": dict(k="x.........x.....", r="....r.......rrrr", x="..x...x...x...x.")},
          "_gain": 0.7},
         swing=0.25, lead_range=(64, 84)),
    Song("beach", 31, 124, 48, "major",
         {"A": [0, 3, 4, 3, 0, 3, 4, 4], "B": [5, 3, 0, 4, 5, 3, 1, 4]},
         "AABA",
         [dict(id="lead", role="melody", instrument="steel", style="bouncy", gain=0.3, pan=0.1, reverb=0.25,
               sections="AB", ring=0.25),
          dict(id="marimba", role="arp", instrument="marimba", order=[0, 2, 1, 2, 0, 2, 3, 2], rate=2, octave=0,
               gain=0.13, pan=-0.35, reverb=0.15),
          dict(id="gtr", role="chords", instrument="pluck", pattern=[(2, 2), (6, 2), (10, 2), (14, 2)], gain=0.06,
               pan=0.35, reverb=0.2, enter=1),
          dict(id="bass", role="bass", instrument="bass", gain=0.24,
               pattern=[(0, 3, "r"), (3, 1, "r"), (4, 2, "f"), (8, 3, "o"), (11, 1, "o"), (12, 2, "f"),
                        (14, 2, "a")])],
         {"A": {"bars": [dict(k="x.......x.......", s="....x.......x...", x="x.xxx.xxx.xxx.xx", g="......g.....g.g.")],
                "fill": dict(k="x.......x.......", s="....x.......x...", t="........t.t.m.m.", x="x.xxx.xxx.xxx.xx")},
          "B": {"bars": [dict(k="x.......x..x....", s="....x.......x...", x="x.xxx.xxx.xxx.xx", h="..h...h...h...h.",
                              g="...g......g.....")]},
          "_gain": 0.72},
         swing=0.15, lead_range=(67, 88)),
    Song("greenlands", 41, 132, 57, "major",
         {"A": [0, 4, 5, 3, 0, 4, 3, 4], "B": [3, 4, 5, 2, 3, 4, 5, 4]},
         "AABA",
         [dict(id="lead", role="melody", instrument="flute", style="flowing", gain=0.26, pan=0.1, reverb=0.3,
               sections="AB"),
          dict(id="pizz", role="arp", instrument="pluck", order=[0, 1, 2, 3, 2, 1, 0, 1], rate=2, octave=0,
               gain=0.14, pan=-0.35, reverb=0.2),
          dict(id="str", role="chords", instrument="strings", pattern=[(0, 8), (8, 8)], gain=0.06, pan=0.3,
               reverb=0.35, enter=1),
          dict(id="horn", role="melody", instrument="strings", style="slow", gain=0.07, pan=-0.2, reverb=0.4,
               sections="B", shift=-12),
          dict(id="bass", role="bass", instrument="bass", gain=0.24,
               pattern=[(0, 2, "r"), (2, 2, "r"), (4, 2, "f"), (6, 2, "r"), (8, 2, "o"), (10, 2, "r"), (12, 2, "f"),
                        (14, 2, "a")])],
         {"A": {"bars": [dict(k="x.......x.......", s="....x.......x...", h="x.x.x.x.x.x.x.x.")],
                "fill": dict(k="x.......x.......", s="....x.......xsxs", t="........t.t.....", m="..........m.m.l.")},
          "B": {"bars": [dict(k="x.....x.x.......", s="....x.......x...", h="xxx.xxx.xxx.xxx.", C="C...............")]},
          "_gain": 0.72},
         lead_range=(69, 91)),
    Song("underground", 51, 96, 52, "minor",
         {"A": [0, 0, 5, 6, 0, 0, 3, 4], "B": [5, 5, 3, 3, 1, 1, 4, 4]},
         "AABB",
         [dict(id="lead", role="melody", instrument="pluck", style="slow", gain=0.5, pan=0.2, reverb=0.45,
               sections="AB", echo=0.45, ring=0.3),
          dict(id="pad", role="chords", instrument="pad", pattern=[(0, 16)], gain=0.07, pan=-0.1, reverb=0.6,
               octave=-1),
          dict(id="bell", role="arp", instrument="bell", order=[0, 2, 1, 3], rate=4, octave=1, gain=0.05, pan=-0.45,
               reverb=0.5, sections="B", echo=0.3),
          dict(id="bass", role="bass", instrument="sub_bass", gain=0.29,
               pattern=[(0, 3, "r"), (3, 3, "r"), (6, 2, "r"), (8, 3, "r"), (11, 3, "f"), (14, 2, "o")])],
         {"A": {"bars": [dict(k="x.........x.....", r="........r.......", h="..h...h...h...h.")]},
          "B": {"bars": [dict(k="x.........x.....", s="........s.......", h="..h...h...h.h.h.", l="..............l.")],
                "fill": dict(k="x.........x.....", s="........s...ssss", l="......l...l.m.t.")},
          "_gain": 0.7},
         lead_range=(59, 79)),
    Song("outpost", 61, 130, 45, "minor",
         {"A": [0, 0, 5, 5, 3, 3, 4, 4], "B": [5, 3, 0, 4, 5, 3, 6, 4]},
         "AABA",
         [dict(id="lead", role="melody", instrument="lead_square", style="driving", gain=0.3, pan=0.15,
               reverb=0.2, sections="B", echo=0.3),
          dict(id="arp", role="arp", instrument="lead_square", order=[0, 1, 2, 3, 4, 3, 2, 1], rate=1, octave=1,
               gain=0.17, pan=-0.3, reverb=0.2, echo=0.25, length=1),
          dict(id="pad", role="chords", instrument="pad", pattern=[(0, 16)], gain=0.05, pan=0.2, reverb=0.4,
               enter=1),
          dict(id="bass", role="bass", instrument="acid_bass", gain=0.34, gate=0.7,
               pattern=[(2, 2, "r"), (6, 2, "r"), (10, 2, "o"), (14, 2, "r")])],
         {"A": {"bars": [dict(k="x...x...x...x...", c="....x.......x...", h="..x...x...x...x.", x="xxxxxxxxxxxxxxxx")]},
          "B": {"bars": [dict(k="x...x...x...x...", c="....x.......x...", o="..o...o...o...o.", x="x.x.x.x.x.x.x.x.")],
                "fill": dict(k="x...x...x...xxxx", c="....x.......x.x.", o="..o...o...o...o.")},
          "_gain": 0.78, "_mix": {"k": 0.5}},
         lead_range=(64, 84), duck=0.45),
    Song("boss", 71, 152, 48, "harmonic",
         {"A": [0, 0, 5, 4, 0, 0, 5, 4], "B": [3, 4, 0, 5, 3, 4, 1, 4]},
         "AABA",
         [dict(id="lead", role="melody", instrument="lead_saw", style="driving", gain=0.18, pan=0.1, reverb=0.2,
               sections="AB"),
          dict(id="stab", role="chords", instrument="organ", pattern=[(0, 2), (3, 2), (6, 2), (10, 2), (12, 2)],
               gain=0.05, pan=-0.3, reverb=0.2),
          dict(id="str", role="chords", instrument="strings", pattern=[(0, 16)], gain=0.06, pan=0.3, reverb=0.3,
               octave=1),
          dict(id="bass", role="bass", instrument="acid_bass", gain=0.22,
               pattern=[(0, 2, "r"), (2, 2, "r"), (4, 2, "o"), (6, 2, "r"), (8, 2, "r"), (10, 2, "o"), (12, 2, "f"),
                        (14, 2, "a")])],
         {"A": {"bars": [dict(k="x.x...x.x.x...x.", s="....x.......x...", h="xxxxxxxxxxxxxxxx")],
                "fill": dict(k="x.x...x.x.......", s="....x...ssssSSSS", t="........t.t.....", l="............l.l.")},
          "B": {"bars": [dict(k="x.x.x.x.x.x.x.x.", s="....x.......x...", o="o.o.o.o.o.o.o.o.", C="C...............")]},
          "_gain": 0.8, "_mix": {"k": 0.55}},
         lead_range=(62, 86)),
    Song("Sadness", 81, 68, 57, "minor",
         {"A": [0, 5, 3, 4, 0, 5, 3, 4]},
         "A",
         [dict(id="lead", role="melody", instrument="piano", style="slow", gain=0.32, pan=0.1, reverb=0.45,
               sections="A", ring=0.8),
          dict(id="str", role="chords", instrument="strings", pattern=[(0, 16)], gain=0.08, pan=-0.2, reverb=0.5),
          dict(id="bass", role="bass", instrument="sub_bass", gain=0.22, pattern=[(0, 12, "r"), (12, 4, "f")])],
         {"A": {"bars": [dict(k="x...............", r="........r.......")]}, "_gain": 0.45},
         loop=False, lead_range=(60, 80), ending=4.0, master=0.85),
    Song("Eternal Wishes", 91, 92, 50, "major",
         {"A": [0, 4, 5, 3, 0, 4, 3, 4], "B": [5, 3, 0, 4, 5, 3, 1, 4], "C": [3, 4, 2, 5, 3, 4, 4, 4],
          "I": [0, 3, 5, 4]},
         "IAABCA",
         [dict(id="lead", role="melody", instrument="bell", style="flowing", gain=0.2, pan=0.1, reverb=0.4,
               sections="ABC", ring=0.5),
          dict(id="lead2", role="melody", instrument="strings", style="slow", gain=0.09, pan=-0.2, reverb=0.45,
               sections="C", shift=-12),
          dict(id="pad", role="chords", instrument="pad", pattern=[(0, 16)], gain=0.06, pan=0.0, reverb=0.5),
          dict(id="keys", role="chords", instrument="epiano", pattern=[(0, 4), (6, 2), (8, 4), (14, 2)], gain=0.05,
               pan=-0.3, reverb=0.3),
          dict(id="bass", role="bass", instrument="bass", gain=0.21, sections="ABC",
               pattern=[(0, 6, "r"), (6, 2, "f"), (8, 4, "o"), (12, 2, "f"), (14, 2, "a")])],
         {"A": {"bars": [dict(k="x.......x.......", s="....x.......x...", x="..x...x...x...x.")]},
          "B": {"bars": [dict(k="x.......x.x.....", s="....x.......x...", h="x.x.x.x.x.x.x.x.")],
                "fill": dict(k="x.......x.......", s="....x.......ssss", t="........t.m.l...")},
          "C": {"bars": [dict(k="x.........x.....", r="....r.......r...", x="..x...x...x...x.", C="C...............")]},
          "_gain": 0.6},
         loop=False, lead_range=(62, 86), ending=4.0),
]


def main():
    if len(sys.argv) < 2:
        raise SystemExit("usage: music.py <repository root> [track ...]")
    root = sys.argv[1]
    wanted = sys.argv[2:]
    for song in SONGS:
        if wanted and song.name not in wanted:
            continue
        stereo = render_song(song)
        write_ogg(os.path.join(root, "data", "music", song.name + ".ogg"), stereo, quality=2)


if __name__ == "__main__":
    main()
