#!/usr/bin/env python3
"""Synthesises the game's 46 sound effects.

    sfx.py <repository root> [index ...]

The file names come from tools/audio/sounds.txt, one per line in index order;
each index has its own recipe below. Every recipe draws its randomness from a
generator seeded with its index, so the output is the same on every run.
"""

import os
import sys

import numpy as np

from synth import (RATE, additive, bandpass_sweep, envelope, exp_decay, fade_edges, formants,
                   glide, lowpass_sweep, noise, normalise, one_pole_lowpass, place, reverb, saw_harmonics,
                   seconds, sine, soft_clip, spectral_filter, square_harmonics, write_ogg)

HERE = os.path.dirname(os.path.abspath(__file__))


def n_of(duration):
    return seconds(duration)


def blip(freq, duration, harmonics=None, attack=0.003):
    n = n_of(duration)
    tone = additive(freq, n, harmonics or [(1, 1.0), (2, 0.25), (3, 0.1)])
    return tone * envelope(n, attack, duration - attack, curve=2.0)


def click(rng, duration=0.02, freq=3000.0, q=600.0):
    n = n_of(duration)
    return spectral_filter(noise(rng, n), peak=freq, width=q) * exp_decay(n, duration / 5.0)


def thump(start, end, duration, tau):
    n = n_of(duration)
    return sine(glide(start, end, n), n) * exp_decay(n, tau)


def ping(freqs, duration, tau, amps=None):
    """Struck metal: inharmonic partials, the higher ones dying sooner."""
    n = n_of(duration)
    out = np.zeros(n)
    amps = amps or [1.0 / (i + 1) for i in range(len(freqs))]
    for f, a in zip(freqs, amps):
        out += a * sine(f, n) * exp_decay(n, tau * (freqs[0] / f) ** 0.5)
    return out


def gunshot(rng, duration, crack_tau, body_freq, body_tau, bright, tail_tau):
    n = n_of(duration)
    burst = noise(rng, n)
    crack = lowpass_sweep(burst, glide(bright, 700.0, n), 0.2) * exp_decay(n, crack_tau)
    tail = spectral_filter(burst, high=2500.0) * exp_decay(n, tail_tau) * 0.35
    body = thump(body_freq * 2.2, body_freq, duration, body_tau)
    return crack + tail + 0.9 * body


# --- the recipes, by index -----------------------------------------------------

def s00_menu_select(rng):
    a = blip(880.0, 0.07)
    b = blip(1318.5, 0.11)
    out = np.zeros(n_of(0.16))
    place(out, a, 0)
    place(out, b, n_of(0.05))
    return out, 0.45


def s01_menu_back(rng):
    a = blip(1046.5, 0.07)
    b = blip(659.3, 0.13)
    out = np.zeros(n_of(0.18))
    place(out, a, 0)
    place(out, b, n_of(0.055))
    return out, 0.45


def s02_menu_click(rng):
    n = n_of(0.05)
    out = 0.6 * click(rng, 0.01, 4000.0, 1500.0)
    out = np.concatenate([out, np.zeros(n - len(out))])
    out += 0.5 * sine(1600.0, n) * exp_decay(n, 0.008)
    return out, 0.35


def s03_pistol(rng):
    return gunshot(rng, 0.32, 0.03, 160.0, 0.05, 7000.0, 0.09), 0.8


def s04_machine_gun(rng):
    out = gunshot(rng, 0.16, 0.018, 120.0, 0.03, 9000.0, 0.04)
    out += 0.3 * spectral_filter(noise(rng, len(out)), peak=2200.0, width=500.0) * exp_decay(len(out), 0.02)
    return out, 0.72


def s05_plasma(rng):
    n = n_of(0.34)
    f = glide(1900.0, 240.0, n)
    wobble = 1.0 + 0.08 * np.sin(2 * np.pi * 38.0 * np.arange(n) / RATE)
    tone = additive(f * wobble, n, [(1, 1.0), (2, 0.4), (3, 0.25), (5, 0.1)])
    sub = sine(f * 0.5, n) * 0.5
    fizz = spectral_filter(noise(rng, n), peak=5000.0, width=1500.0) * exp_decay(n, 0.04) * 0.5
    return (tone + sub) * envelope(n, 0.004, 0.336, curve=1.6) + fizz, 0.7


def s06_throw(rng):
    n = n_of(0.36)
    t = np.linspace(0.0, 1.0, n)
    centre = 350.0 + 1300.0 * np.sin(np.pi * t) ** 2
    swish = spectral_filter(bandpass_sweep(noise(rng, n), centre, 0.35), high=2800.0)
    return swish * np.sin(np.pi * t) ** 1.5, 0.55


def s07_ray_gun(rng):
    n = n_of(0.38)
    t = np.arange(n) / RATE
    f = 700.0 + 500.0 * np.sin(np.pi * t / 0.38) + 120.0 * np.sin(2 * np.pi * 22.0 * t)
    tone = additive(f, n, square_harmonics(9, 0.85))
    ring = np.sin(2 * np.pi * 310.0 * t)
    out = (0.7 * tone + 0.3 * tone * ring) * envelope(n, 0.005, 0.375, curve=1.3)
    return out, 0.6


def s08_shotgun(rng):
    n = n_of(0.8)
    burst = noise(rng, n)
    crack = lowpass_sweep(burst, glide(6000.0, 400.0, n), 0.1) * exp_decay(n, 0.08)
    boom = thump(130.0, 45.0, 0.8, 0.14)
    rumble = spectral_filter(burst, high=300.0) * exp_decay(n, 0.22) * 2.0
    return soft_clip(crack + 1.1 * boom + rumble, 1.5), 0.8


def s09_laser_cannon(rng):
    n = n_of(0.55)
    f = glide(1400.0, 180.0, n)
    tone = additive(f, n, saw_harmonics(14, 0.9))
    tone2 = additive(f * 1.007, n, saw_harmonics(14, 0.9))
    beam = lowpass_sweep(0.5 * (tone + tone2), glide(9000.0, 600.0, n), 0.6)
    hum = sine(glide(110.0, 70.0, n), n) * 0.4
    return (beam + hum) * envelope(n, 0.004, 0.546, curve=1.2), 0.75


def s10_missile(rng):
    n = n_of(1.0)
    t = np.linspace(0.0, 1.0, n)
    roar = spectral_filter(lowpass_sweep(noise(rng, n), 300.0 + 2200.0 * t ** 0.6, 0.3), high=4000.0)
    roar *= np.minimum(1.0, t * 12.0) * (1.0 - t) ** 0.8
    ignition = thump(180.0, 60.0, 1.0, 0.08)
    hiss = spectral_filter(noise(rng, n), low=3000.0, high=9000.0) * 0.05 * (1.0 - t) ** 2
    return roar + 0.8 * ignition + hiss, 0.8


def ricochet(rng, start, end, duration, vib):
    n = n_of(duration)
    t = np.arange(n) / RATE
    f = glide(start, end, n) * (1.0 + 0.01 * np.sin(2 * np.pi * vib * t))
    whine = additive(f, n, [(1, 1.0), (2.01, 0.3), (3.03, 0.1)]) * envelope(n, 0.002, duration - 0.002, curve=1.8)
    hit = click(rng, 0.015, 3500.0, 1500.0)
    out = 0.6 * whine
    place(out, hit, 0)
    return out


def s11_ricochet1(rng):
    return ricochet(rng, 3200.0, 1700.0, 0.45, 31.0), 0.5


def s12_ricochet2(rng):
    return ricochet(rng, 2500.0, 1050.0, 0.38, 47.0), 0.5


def s13_grenade_bounce(rng):
    out = ping([2130.0, 3710.0, 5290.0, 6980.0], 0.2, 0.035, [1.0, 0.6, 0.4, 0.2])
    place(out, 0.8 * thump(300.0, 150.0, 0.04, 0.008), 0)
    return out, 0.5


def s14_explosion(rng):
    n = n_of(1.7)
    burst = noise(rng, n)
    blast = lowpass_sweep(burst, glide(5000.0, 150.0, n), 0.2) * exp_decay(n, 0.25)
    boom = thump(90.0, 32.0, 1.7, 0.35)
    rumble = spectral_filter(burst, high=180.0, slope=3) * exp_decay(n, 0.5) * 6.0
    crackle = np.zeros(n)
    for _ in range(70):
        at = int(rng.uniform(0.02, 0.9) ** 2 * n)
        place(crackle, click(rng, 0.012, rng.uniform(1500, 5000), 900.0), at, rng.uniform(0.2, 0.6))
    out = soft_clip(blast + 1.2 * boom + rumble + 0.5 * crackle, 1.8)
    return out, 0.72


def s15_flesh_hit(rng):
    n = n_of(0.22)
    body = thump(140.0, 55.0, 0.22, 0.05)
    smack = spectral_filter(noise(rng, n), high=1800.0) * exp_decay(n, 0.02)
    return body + 0.7 * smack, 0.75


def s16_metal_clang(rng):
    out = ping([523.0, 1187.0, 1731.0, 2417.0, 3302.0, 4489.0], 0.9, 0.28, [1.0, 0.8, 0.6, 0.45, 0.3, 0.2])
    strike = click(rng, 0.03, 4000.0, 2500.0)
    place(out, 1.2 * strike, 0)
    return out, 0.65


def voice(rng, pitch, duration, vowel_parts, rasp=0.0, vibrato=5.5, depth=0.03):
    """A buzzy glottal source through vowel formants; vowel_parts cross-fade."""
    n = n_of(duration)
    t = np.arange(n) / RATE
    f = pitch * (1.0 + depth * np.sin(2 * np.pi * vibrato * t))
    f *= 1.0 + 0.01 * one_pole_lowpass(noise(rng, n), 8.0) * 20.0
    src = additive(f, n, saw_harmonics(40, 0.97))
    src += rasp * noise(rng, n)
    out = np.zeros(n)
    weights = np.linspace(0.0, 1.0, n)
    if len(vowel_parts) == 1:
        out = formants(src, vowel_parts[0])
    else:
        out = (1.0 - weights) * formants(src, vowel_parts[0]) + weights * formants(src, vowel_parts[1])
    # a throat is never clean: some of the raw buzz and breath comes through
    out += 0.06 * spectral_filter(src, low=1800.0, high=6000.0)
    out = out + rasp * 0.8 * rasp_noise(rng, n)
    return out


def rasp_noise(rng, n):
    return spectral_filter(noise(rng, n), low=1000.0, high=5000.0)


def s17_scream1(rng):
    n = n_of(0.85)
    t = np.linspace(0.0, 1.0, n)
    pitch = 420.0 + 330.0 * np.sin(np.pi * np.minimum(t * 1.6, 1.0)) ** 0.7 - 120.0 * t
    out = voice(rng, pitch, 0.85, ["a", "e"], rasp=0.05, vibrato=7.0, depth=0.04)
    return out * envelope(n, 0.03, 0.1, 0.8, 0.35), 0.7


def s18_scream2(rng):
    n = n_of(0.55)
    t = np.linspace(0.0, 1.0, n)
    pitch = 190.0 + 60.0 * np.sin(np.pi * np.minimum(t * 2.5, 1.0)) - 50.0 * t
    out = voice(rng, pitch, 0.55, ["a", "o"], rasp=0.25, vibrato=9.0, depth=0.05)
    return out * envelope(n, 0.015, 0.1, 0.75, 0.25), 0.75


def s19_sad_cry(rng):
    n = n_of(1.0)
    t = np.linspace(0.0, 1.0, n)
    pitch = 330.0 - 130.0 * t + 25.0 * np.sin(2 * np.pi * 3.0 * t)
    out = voice(rng, pitch, 1.0, ["o", "u"], rasp=0.03, vibrato=6.0, depth=0.05)
    return out * envelope(n, 0.06, 0.2, 0.7, 0.5), 0.6


def s20_splat(rng):
    n = n_of(0.45)
    out = spectral_filter(noise(rng, n), high=1200.0) * exp_decay(n, 0.05) * 1.5
    out += thump(120.0, 60.0, 0.45, 0.04)
    for _ in range(18):
        at = int(rng.uniform(0.0, 0.25) * RATE)
        drop = sine(glide(rng.uniform(500, 900), rng.uniform(150, 300), n_of(0.03)), n_of(0.03))
        place(out, drop * exp_decay(len(drop), 0.008), at, rng.uniform(0.1, 0.35))
    return out, 0.7


def s21_robot1(rng):
    notes = [rng.choice([220, 330, 440, 587, 660, 880, 990]) for _ in range(9)]
    out = np.zeros(n_of(0.45))
    for i, f in enumerate(notes):
        b = blip(float(f), 0.05, square_harmonics(11, 0.9), 0.002)
        b *= 0.6 + 0.4 * np.sin(2 * np.pi * 75.0 * np.arange(len(b)) / RATE)
        place(out, b, n_of(0.045) * i)
    return out, 0.5


def s22_robot2(rng):
    n = n_of(0.9)
    f = glide(480.0, 45.0, n)
    tone = additive(f, n, saw_harmonics(20, 0.92))
    crushed = np.round(tone * 6.0) / 6.0
    crushed = spectral_filter(crushed, high=6000.0)
    gate = (np.sin(2 * np.pi * glide(18.0, 5.0, n).cumsum() / RATE) > -0.3).astype(float)
    gate = one_pole_lowpass(gate, 200.0)
    return crushed * gate * envelope(n, 0.005, 0.1, 0.8, 0.4), 0.55


def s23_locked_door(rng):
    out = np.zeros(n_of(0.5))
    times = [0.0, 0.09, 0.15, 0.26, 0.33]
    for i, at in enumerate(times):
        tick = ping([1800.0 + 150 * (i % 2), 3100.0, 4700.0], 0.06, 0.012)
        place(out, tick, n_of(at), 0.8)
        place(out, thump(220.0, 140.0, 0.05, 0.01), n_of(at), 0.6)
        place(out, click(rng, 0.02, 2500.0, 1200.0), n_of(at + 0.01), 0.5)
    return out, 0.55


def s24_hydraulics1(rng):
    n = n_of(1.0)
    t = np.linspace(0.0, 1.0, n)
    hiss = spectral_filter(noise(rng, n), low=1800.0, high=7000.0) * (np.exp(-t * 9.0) * 1.2 + 0.25)
    motor = additive(glide(70.0, 95.0, n), n, saw_harmonics(12, 0.85))
    motor *= 0.45 * envelope(n, 0.08, 0.1, 0.8, 0.25)
    whine = sine(glide(420.0, 560.0, n), n) * 0.08 * envelope(n, 0.15, 0.1, 0.8, 0.25)
    return hiss + motor + whine, 0.6


def s25_hydraulics2(rng):
    n = n_of(0.6)
    out = thump(95.0, 45.0, 0.6, 0.09) * 1.2
    out += ping([310.0, 744.0, 1210.0], 0.6, 0.12) * 0.4
    release = spectral_filter(noise(rng, n), low=2500.0, high=8000.0) * envelope(n, 0.04, 0.3, curve=1.5) * 0.5
    place(out, release, n_of(0.05))
    return out, 0.65


def s26_gulp(rng):
    n = n_of(0.28)
    f = glide(320.0, 110.0, n)
    src = additive(f, n, [(1, 1.0), (2, 0.5), (3, 0.2)])
    out = formants(src, "o") * envelope(n, 0.02, 0.26, curve=1.5)
    plop = sine(glide(500.0, 1200.0, n_of(0.04)), n_of(0.04)) * exp_decay(n_of(0.04), 0.01)
    place(out, plop, n_of(0.2), 0.4 * float(np.max(np.abs(out))))
    return out, 0.6


def s27_reload_click(rng):
    out = np.zeros(n_of(0.22))
    place(out, ping([2600.0, 4100.0, 6300.0], 0.05, 0.01), 0, 0.7)
    place(out, click(rng, 0.02, 3000.0, 1500.0), 0, 0.8)
    place(out, ping([1900.0, 3300.0, 5200.0], 0.08, 0.015), n_of(0.09), 0.9)
    place(out, thump(260.0, 180.0, 0.04, 0.008), n_of(0.09), 0.5)
    return out, 0.55


def s28_key_dropped(rng):
    out = np.zeros(n_of(0.6))
    base = [2890.0, 3420.0, 4150.0, 5030.0]
    for i in range(7):
        at = 0.025 * i + rng.uniform(0.0, 0.03)
        f = rng.choice(base) * rng.uniform(0.97, 1.03)
        place(out, ping([f, f * 1.51, f * 2.23], 0.3, 0.05), n_of(at), rng.uniform(0.4, 0.9))
    return out, 0.5


def s29_weapon_pickup(rng):
    out = np.zeros(n_of(0.5))
    slide = spectral_filter(noise(rng, n_of(0.08)), peak=1800.0, width=700.0) * envelope(n_of(0.08), 0.02, 0.06)
    place(out, slide, 0, 0.6)
    place(out, ping([900.0, 1650.0, 2700.0], 0.1, 0.02), n_of(0.08), 0.8)
    place(out, thump(200.0, 110.0, 0.06, 0.012), n_of(0.08), 0.7)
    slide2 = spectral_filter(noise(rng, n_of(0.07)), peak=1500.0, width=600.0) * envelope(n_of(0.07), 0.01, 0.06)
    place(out, slide2, n_of(0.2), 0.6)
    place(out, ping([760.0, 1420.0, 2300.0], 0.2, 0.03), n_of(0.27), 1.0)
    place(out, thump(180.0, 90.0, 0.08, 0.015), n_of(0.27), 0.8)
    return out, 0.65


def chime(freq, duration, tau):
    n = n_of(duration)
    return (sine(freq, n) + 0.35 * sine(freq * 2.0, n) * exp_decay(n, tau / 2) +
            0.15 * sine(freq * 3.01, n) * exp_decay(n, tau / 3)) * exp_decay(n, tau) * envelope(n, 0.003, 0.0, 1.0)


def s30_item_respawn(rng):
    out = np.zeros(n_of(0.7))
    for i, f in enumerate([1046.5, 1318.5, 1568.0, 2093.0]):
        place(out, chime(f, 0.5, 0.15), n_of(0.06 * i), 0.6)
    shimmer = spectral_filter(noise(rng, len(out)), low=6000.0) * envelope(len(out), 0.2, 0.5) * 0.12
    return out + shimmer, 0.55


def s31_teleport(rng):
    n = n_of(0.85)
    t = np.arange(n) / RATE
    f = glide(200.0, 1900.0, n)
    mod = np.sin(2 * np.pi * f * 1.5 * t)
    tone = np.sin(2 * np.pi * np.cumsum(f) / RATE + 2.5 * mod * np.linspace(1.0, 0.2, n))
    trem = 0.6 + 0.4 * np.sin(2 * np.pi * glide(8.0, 30.0, n).cumsum() / RATE)
    return tone * trem * envelope(n, 0.05, 0.1, 0.8, 0.35), 0.55


def s32_transporter_beam(rng):
    n = n_of(1.3)
    t = np.arange(n) / RATE
    chord = sum(sine(f * (1.0 + 0.004 * k), n) for k, f in enumerate([523.3, 659.3, 784.0, 1046.5, 1568.0]))
    trem = 0.55 + 0.45 * np.sin(2 * np.pi * 16.0 * t)
    sparkle = spectral_filter(noise(rng, n), low=5000.0) * (0.5 + 0.5 * np.sin(2 * np.pi * 11.0 * t)) * 0.6
    rise = sine(glide(300.0, 1200.0, n), n) * 0.25
    return (chord * trem * 0.3 + sparkle + rise) * envelope(n, 0.15, 0.2, 0.8, 0.5), 0.55


def bubbles(rng, n, count, spread, low, high):
    out = np.zeros(n)
    for _ in range(count):
        at = int(rng.uniform(0.0, spread) * RATE)
        d = rng.uniform(0.02, 0.06)
        f0 = rng.uniform(low, high)
        b = sine(glide(f0, f0 * 1.8, n_of(d)), n_of(d)) * exp_decay(n_of(d), d / 3)
        place(out, b, at, rng.uniform(0.2, 0.6))
    return out


def splash(rng, duration, size):
    n = n_of(duration)
    burst = noise(rng, n)
    wash = spectral_filter(burst, low=500.0, high=5000.0) * envelope(n, 0.005, duration * 0.6, curve=2.0)
    body = spectral_filter(burst, high=600.0) * exp_decay(n, 0.06) * size
    return wash + body + bubbles(rng, n, int(14 * size), duration * 0.7, 300.0, 1100.0)


def s33_water_splash(rng):
    return splash(rng, 0.75, 1.3), 0.7


def s34_medium_splash(rng):
    return splash(rng, 0.45, 0.8), 0.6


def s35_sizzle(rng):
    n = n_of(1.3)
    t = np.linspace(0.0, 1.0, n)
    hiss = spectral_filter(noise(rng, n), low=3500.0) * (0.5 + 0.5 * (1.0 - t))
    crackle = np.zeros(n)
    for _ in range(160):
        at = int(rng.uniform(0.0, 1.2) * RATE)
        place(crackle, click(rng, 0.004, rng.uniform(3000, 8000), 2000.0), at, rng.uniform(0.3, 1.0))
    return (hiss * 0.6 + crackle) * envelope(n, 0.01, 0.2, 0.7, 0.8), 0.55


def s36_water_gulp(rng):
    n = n_of(0.45)
    return bubbles(rng, n, 9, 0.35, 250.0, 700.0), 0.6


def s37_error(rng):
    out = np.zeros(n_of(0.34))
    h = square_harmonics(15, 0.92)
    place(out, blip(220.0, 0.13, h, 0.004), 0)
    place(out, blip(165.0, 0.18, h, 0.004), n_of(0.15))
    return out, 0.5


def s38_card_lock_opens(rng):
    out = np.zeros(n_of(0.6))
    place(out, blip(1760.0, 0.07, [(1, 1.0), (2, 0.1)]), 0, 0.6)
    place(out, blip(2349.3, 0.09, [(1, 1.0), (2, 0.1)]), n_of(0.09), 0.6)
    place(out, thump(160.0, 70.0, 0.25, 0.04), n_of(0.24), 1.0)
    place(out, ping([620.0, 1390.0, 2210.0], 0.3, 0.06), n_of(0.24), 0.4)
    place(out, click(rng, 0.03, 2000.0, 1000.0), n_of(0.24), 0.6)
    return out, 0.6


def brass(freq, duration, rng):
    n = n_of(duration)
    f = freq * (1.0 + 0.004 * np.sin(2 * np.pi * 5.0 * np.arange(n) / RATE))
    tone = additive(f, n, saw_harmonics(16, 0.9))
    tone = lowpass_sweep(tone, freq * (2.0 + 5.0 * envelope(n, 0.04, 0.3, 0.5)), 0.2)
    return tone * envelope(n, 0.02, 0.15, 0.75, min(0.2, duration * 0.4))


def s39_mission_complete(rng):
    out = np.zeros(n_of(2.6))
    notes = [(0.0, 523.3, 0.16), (0.16, 659.3, 0.16), (0.32, 784.0, 0.16), (0.48, 1046.5, 0.3),
             (0.82, 784.0, 0.14), (0.98, 1046.5, 1.5)]
    for at, f, d in notes:
        place(out, brass(f, d, rng), n_of(at), 0.5)
    for f in [523.3, 659.3, 784.0]:
        place(out, brass(f / 2.0, 1.5, rng), n_of(0.98), 0.25)
    drum = thump(150.0, 60.0, 0.3, 0.06)
    for at in [0.0, 0.48, 0.98]:
        place(out, drum, n_of(at), 0.7)
    return reverb(out, 1.2, 0.25, rng), 0.8


def s40_got_item(rng):
    out = np.zeros(n_of(0.45))
    place(out, chime(1318.5, 0.3, 0.08), 0, 0.7)
    place(out, chime(1975.5, 0.35, 0.12), n_of(0.08), 0.7)
    return out, 0.55


def s41_notification(rng):
    out = np.zeros(n_of(1.0))
    for i, f in enumerate([783.99, 1046.5, 1318.5]):
        place(out, chime(f, 0.8, 0.25), n_of(0.1 * i), 0.6)
    place(out, chime(2637.0, 0.6, 0.15), n_of(0.3), 0.2)
    return reverb(out, 0.8, 0.2, rng), 0.6


def s42_welder(rng):
    n = n_of(0.9)
    t = np.arange(n) / RATE
    arc = spectral_filter(noise(rng, n), low=800.0) * (0.5 + 0.5 * np.abs(np.sin(2 * np.pi * 50.0 * t)))
    buzz = additive(100.0, n, saw_harmonics(30, 0.95)) * 0.3
    crackle = np.zeros(n)
    for _ in range(90):
        place(crackle, click(rng, 0.005, rng.uniform(2000, 7000), 2500.0), int(rng.uniform(0, 0.85) * RATE),
              rng.uniform(0.3, 1.2))
    flicker = one_pole_lowpass((rng.uniform(0, 1, n) > 0.5).astype(float), 30.0)
    return (arc * (0.4 + 0.6 * flicker) + buzz + crackle) * envelope(n, 0.01, 0.1, 0.8, 0.15), 0.6


def s43_ratchet(rng):
    out = np.zeros(n_of(0.55))
    for i in range(12):
        at = 0.04 * i
        place(out, ping([2300.0, 3900.0, 5600.0], 0.03, 0.006), n_of(at), 0.7)
        place(out, click(rng, 0.01, 1500.0, 800.0), n_of(at), 0.6)
    return out, 0.5


def s44_power_tools(rng):
    n = n_of(1.1)
    t = np.linspace(0.0, 1.0, n)
    speed = 150.0 + 110.0 * np.minimum(1.0, t * 4.0) - 30.0 * np.maximum(0.0, t - 0.8) * 5.0
    motor = additive(speed, n, saw_harmonics(24, 0.93))
    whine = sine(speed * 6.0, n) * 0.2
    grind = spectral_filter(noise(rng, n), peak=3000.0, width=1200.0) * 0.3
    wobble = 0.75 + 0.25 * np.sin(2 * np.pi * 13.0 * np.arange(n) / RATE)
    return (motor * 0.5 + whine + grind) * wobble * envelope(n, 0.03, 0.1, 0.85, 0.2), 0.6


def s45_pop(rng):
    n = n_of(0.13)
    out = sine(glide(700.0, 180.0, n), n) * exp_decay(n, 0.025)
    place(out, click(rng, 0.01, 2500.0, 1500.0), 0, 0.6)
    return out, 0.6


RECIPES = [
    s00_menu_select, s01_menu_back, s02_menu_click, s03_pistol, s04_machine_gun, s05_plasma, s06_throw,
    s07_ray_gun, s08_shotgun, s09_laser_cannon, s10_missile, s11_ricochet1, s12_ricochet2,
    s13_grenade_bounce, s14_explosion, s15_flesh_hit, s16_metal_clang, s17_scream1, s18_scream2,
    s19_sad_cry, s20_splat, s21_robot1, s22_robot2, s23_locked_door, s24_hydraulics1, s25_hydraulics2,
    s26_gulp, s27_reload_click, s28_key_dropped, s29_weapon_pickup, s30_item_respawn, s31_teleport,
    s32_transporter_beam, s33_water_splash, s34_medium_splash, s35_sizzle, s36_water_gulp, s37_error,
    s38_card_lock_opens, s39_mission_complete, s40_got_item, s41_notification, s42_welder, s43_ratchet,
    s44_power_tools, s45_pop,
]


def sound_names():
    with open(os.path.join(HERE, "sounds.txt")) as f:
        names = [line.strip() for line in f if line.strip()]
    if len(names) != len(RECIPES):
        raise SystemExit("sounds.txt names %d sounds, expected %d" % (len(names), len(RECIPES)))
    return names


def render(index):
    rng = np.random.default_rng(1000 + index)
    samples, peak = RECIPES[index](rng)
    samples = fade_edges(np.asarray(samples, dtype=np.float64), 0.001, 0.012)
    return normalise(samples, peak)


def main():
    if len(sys.argv) < 2:
        raise SystemExit("usage: sfx.py <repository root> [index ...]")
    root = sys.argv[1]
    names = sound_names()
    wanted = [int(a) for a in sys.argv[2:]] or range(len(RECIPES))
    for i in wanted:
        write_ogg(os.path.join(root, "data", names[i]), render(i), quality=4)


if __name__ == "__main__":
    main()
