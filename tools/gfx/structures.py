"""Doors, lifts, crates, teleporters, switches, laser traps, exits and info
points."""
import math

import numpy as np
from PIL import Image

import art
from art import Pic, ell, rect, rrect, poly, line, rgb, mix, lighten, darken

STEEL = rgb('#7a8696')
DARK = rgb('#3a4250')
HAZARD = rgb('#f0c020')


def door(w, h, band=None):
    pic = Pic(w, h)
    vertical = h > w
    pic.part(rect([0, 0, w - 1, h - 1]), DARK)
    pic.part(rect([2, 2, w - 3, h - 3]), STEEL, gradient=0.15)
    d = pic.draw()
    if vertical:
        for y in range(10, h - 8, 16):
            d.line([(4, y), (w - 5, y)], fill=darken(STEEL, 0.3) + (255,))
            d.line([(4, y + 1), (w - 5, y + 1)], fill=lighten(STEEL, 0.3) + (255,))
        for y in (0, h - 8):
            for x in range(0, w, 8):
                d.polygon([(x, y), (x + 4, y), (x + 8, y + 7), (x + 4, y + 7)], fill=HAZARD + (255,))
    else:
        for x in range(10, w - 8, 16):
            d.line([(x, 4), (x, h - 5)], fill=darken(STEEL, 0.3) + (255,))
            d.line([(x + 1, 4), (x + 1, h - 5)], fill=lighten(STEEL, 0.3) + (255,))
        for x in (0, w - 8):
            for y in range(0, h, 8):
                d.polygon([(x, y), (x, y + 4), (x + 7, y + 8), (x + 7, y + 4)], fill=HAZARD + (255,))
    if band:
        if vertical:
            pic.part(rect([2, h // 2 - 14, w - 3, h // 2 + 14]), band, strength=1.2)
            cx, cy = w // 2, h // 2
        else:
            pic.part(rect([w // 2 - 14, 2, w // 2 + 14, h - 3]), band, strength=1.2)
            cx, cy = w // 2, h // 2
        d.ellipse([cx - 3, cy - 6, cx + 3, cy], fill=(20, 20, 24, 255))
        d.polygon([(cx - 2, cy - 2), (cx + 2, cy - 2), (cx + 3, cy + 6), (cx - 3, cy + 6)], fill=(20, 20, 24, 255))
    return art.outline(pic.img)


def lift():
    w, h = 128, 24
    pic = Pic(w, h)
    pic.part(rrect([0, 0, w - 1, h - 1], 3), DARK)
    pic.part(rect([2, 2, w - 3, 10]), STEEL, gradient=0.4)
    d = pic.draw()
    for x in range(2, w - 2, 12):
        d.polygon([(x, 12), (x + 6, 12), (x + 12, 20), (x + 6, 20)], fill=HAZARD + (255,))
    for x in (8, w - 9):
        d.ellipse([x - 3, 3, x + 3, 9], fill=lighten(STEEL, 0.4) + (255,))
    d.line([(2, 2), (w - 3, 2)], fill=(230, 236, 244, 255))
    return art.outline(pic.img)


def crate(kind):
    pic = Pic(64, 64)
    if kind == 1:   # wooden crate
        wood = rgb('#b07a40')
        pic.part(rect([0, 0, 63, 63]), darken(wood, 0.35))
        for i in range(4):
            pic.part(rect([4, 4 + i * 14, 59, 16 + i * 14]), mix(wood, rgb('#c89050'), (i % 2) * 0.4), gradient=0.2)
        pic.part(line([(6, 8), (57, 55)], 6), darken(wood, 0.1))
        pic.part(rect([0, 0, 63, 5]), darken(wood, 0.15))
        pic.part(rect([0, 58, 63, 63]), darken(wood, 0.2))
    elif kind == 2:  # steel crate
        pic.part(rect([0, 0, 63, 63]), DARK)
        pic.part(rect([3, 3, 60, 60]), STEEL, gradient=0.4)
        pic.part(rect([12, 12, 51, 51]), darken(STEEL, 0.1), strength=-0.8)
        d = pic.draw()
        for (x, y) in ((7, 7), (56, 7), (7, 56), (56, 56)):
            d.ellipse([x - 2, y - 2, x + 2, y + 2], fill=lighten(STEEL, 0.5) + (255,))
    elif kind == 3:  # hazard crate
        pic.part(rect([0, 0, 63, 63]), rgb('#303030'))
        pic.part(rect([3, 3, 60, 60]), HAZARD)
        d = pic.draw()
        for x in range(-60, 64, 16):
            d.polygon([(x, 60), (x + 8, 60), (x + 65, 3), (x + 57, 3)], fill=(40, 40, 40, 255))
        pic.part(rect([14, 22, 49, 41]), rgb('#f4f4f0'))
        d.polygon([(31, 25), (24, 38), (39, 38)], fill=rgb('#d02020') + (255,))
    else:           # supply crate with a stencilled arrow
        green = rgb('#4a7a48')
        pic.part(rect([0, 0, 63, 63]), darken(green, 0.4))
        pic.part(rect([3, 3, 60, 60]), green, gradient=0.3)
        pic.part(rect([3, 26, 60, 37]), darken(green, 0.2))
        d = pic.draw()
        d.polygon([(32, 10), (48, 28), (38, 28), (38, 52), (26, 52), (26, 28), (16, 28)], fill=(232, 228, 200, 255))
        for (x, y) in ((8, 8), (55, 8), (8, 55), (55, 55)):
            d.ellipse([x - 2, y - 2, x + 2, y + 2], fill=lighten(green, 0.4) + (255,))
    return art.outline(pic.img)


def teleporter(active):
    w, h = 96, 24
    pic = Pic(w, h)
    pic.part(rrect([0, 8, w - 1, h - 1], 4), DARK)
    pic.part(rrect([6, 2, w - 7, 14], 5), STEEL if active else darken(STEEL, 0.3))
    glow = rgb('#60e0ff') if active else rgb('#304048')
    pic.part(ell([12, 3, w - 13, 11]), glow, strength=1.2)
    d = pic.draw()
    for x in range(10, w - 10, 12):
        d.rectangle([x, 17, x + 5, 19], fill=(glow if active else rgb('#505860')) + (255,))
    img = art.outline(pic.img)
    if active:
        img = art.add_glow(img, rgb('#60e0ff'), 3, 0.6)
    return img


def card_reader(light):
    w, h = 32, 48
    pic = Pic(w, h)
    pic.part(rrect([2, 2, w - 3, h - 3], 4), DARK)
    pic.part(rrect([5, 5, w - 6, h - 6], 3), STEEL)
    pic.part(rect([8, 10, w - 9, 20]), rgb('#102030'), rim=False, gradient=0)
    pic.part(rect([9, 26, w - 10, 29]), rgb('#15181c'), rim=False)
    pic.part(ell([12, 34, 20, 42]), light, strength=1.3)
    d = pic.draw()
    d.line([(10, 14), (20, 14)], fill=light + (255,))
    d.line([(10, 17), (16, 17)], fill=light + (255,))
    return art.outline(pic.img)


def pressure_plate(pressed):
    w, h = 64, 16
    pic = Pic(w, h)
    pic.part(rect([0, 10, w - 1, h - 1]), DARK)
    top = 7 if pressed else 2
    pic.part(rrect([4, top, w - 5, 11], 2), rgb('#40c060') if pressed else rgb('#d04030'))
    return art.outline(pic.img)


def item_pad(active):
    w, h = 64, 20
    pic = Pic(w, h)
    pic.part(rrect([0, 6, w - 1, h - 1], 3), DARK)
    pic.part(rrect([4, 2, w - 5, 10], 3), STEEL)
    # Waiting: a dim amber slot; with its item in place: a green glow.
    c = rgb('#50ff80') if active else rgb('#a07018')
    pic.part(rect([14, 4, w - 15, 8]), c, strength=1.2)
    img = art.outline(pic.img)
    return art.add_glow(img, c, 2, 0.5) if active else img


def power_point(level):
    w, h = 40, 64
    pic = Pic(w, h)
    pic.part(rrect([2, 2, w - 3, h - 3], 5), DARK)
    pic.part(rrect([5, 5, w - 6, h - 6], 4), STEEL)
    pic.part(rect([12, 10, w - 13, 50]), rgb('#101820'), rim=False, gradient=0)
    for i in range(3):
        lit = i < level
        y1 = 48 - i * 13
        pic.part(rect([14, y1 - 10, w - 15, y1]), rgb('#ffc020') if lit else rgb('#303a40'), strength=1.1 if lit else 0.4)
    pic.part(poly([(20, 52), (16, 58), (20, 58), (18, 62), (25, 55), (21, 55), (23, 52)]), HAZARD)
    return art.outline(pic.img)


def power_pool(frame):
    w, h = 96, 32
    pic = Pic(w, h)
    pic.part(rrect([0, 10, w - 1, h - 1], 6), DARK)
    pic.part(rrect([4, 14, w - 5, h - 5], 5), darken(STEEL, 0.2))
    if frame == 0:
        pic.part(ell([10, 16, w - 11, h - 8]), rgb('#202830'), strength=0.4)
    else:
        c = mix(rgb('#ffb020'), rgb('#fff070'), (frame % 3) / 3.0)
        pic.part(ell([10, 16, w - 11, h - 8]), c, strength=1.0)
        d = pic.draw()
        for k in range(3):
            x = 16 + ((frame * 11 + k * 27) % (w - 32))
            d.line([(x, 13 - (frame + k) % 4), (x, 4 + (frame * 3 + k) % 6)], fill=rgb('#fff0a0') + (255,), width=2)
    img = art.outline(pic.img)
    if frame:
        img = art.add_glow(img, rgb('#ffc040'), 3, 0.5)
    return img


def laser_trap(frame, horizontal=False):
    """Frames 0-3 grow the beam, 4 is full (held), 5-7 shrink it, 8 is off (held)."""
    w, h = 32, 192
    pic = Pic(w, h)
    reach = [0.25, 0.5, 0.75, 0.9, 1.0, 0.75, 0.5, 0.25, 0.0][frame]
    beam_len = int((h - 32) * reach)
    if beam_len > 0:
        y0 = 16
        glow = Image.new('RGBA', (w, h), (0, 0, 0, 0))
        gp = Pic(w, h)
        gp.part(rect([10, y0, 21, y0 + beam_len]), rgb('#ff3040'), rim=False, gradient=0, alpha=140)
        gp.part(rect([13, y0, 18, y0 + beam_len]), rgb('#ff8090'), rim=False, gradient=0)
        gp.part(rect([15, y0, 16, y0 + beam_len]), rgb('#fff0f0'), rim=False, gradient=0)
        pic.img.alpha_composite(art.add_glow(gp.img, rgb('#ff2040'), 3, 0.5))
    for y0 in (0, h - 16):
        pic.part(rrect([2, y0, w - 3, y0 + 15], 3), DARK)
        pic.part(rect([8, y0 + 4 if y0 == 0 else y0 + 1, w - 9, y0 + 11 if y0 == 0 else y0 + 8]), STEEL)
        pic.part(ell([11, y0 + 5, 20, y0 + 11]) if y0 == 0 else ell([11, y0 + 2, 20, y0 + 8]),
                 rgb('#ff3040') if reach > 0 else rgb('#502028'))
    img = art.outline(pic.img)
    if horizontal:
        img = img.transpose(Image.ROTATE_90)
    return img


def exit_gate(open_):
    w, h = 128, 128
    pic = Pic(w, h)
    pic.part(rect([8, 8, w - 9, h - 1]), rgb('#101418') if not open_ else rgb('#a0f0ff'), rim=False, gradient=0.6)
    if open_:
        d = pic.draw()
        for i in range(8):
            y = 16 + i * 14
            d.line([(20, y), (w - 21, y)], fill=(255, 255, 255, 140), width=2)
    else:
        for x in range(12, w - 12, 18):
            pic.part(rect([x, 8, x + 12, h - 1]), darken(STEEL, 0.2))
    pic.part(rect([0, 0, 11, h - 1]), STEEL)
    pic.part(rect([w - 12, 0, w - 1, h - 1]), STEEL)
    pic.part(rect([0, 0, w - 1, 13]), STEEL)
    pic.part(rrect([36, 2, w - 37, 12], 3), rgb('#40ff70') if open_ else rgb('#ff4030'), strength=1.2)
    d = pic.draw()
    for x in range(0, w, 12):
        d.polygon([(x, 0), (x + 6, 0), (x + 12, 4), (x + 6, 4)], fill=HAZARD + (255,))
    img = art.outline(pic.img)
    if open_:
        img = art.add_glow(img, rgb('#80f0ff'), 3, 0.5)
    return img


def info_point(frame):
    w = 32
    pic = Pic(w, w)
    pic.part(ell([2, 2, w - 3, w - 3]), rgb('#2a70e0'), gradient=0.5)
    d = pic.draw()
    d.ellipse([14, 7, 18, 11], fill=(255, 255, 255, 255))
    d.rectangle([14, 13, 18, 24], fill=(255, 255, 255, 255))
    d.rectangle([12, 23, 20, 25], fill=(255, 255, 255, 255))
    img = art.outline(pic.img)
    return art.add_glow(img, rgb('#80c0ff'), 3, 0.3 + 0.3 * frame)


def alarm_siren(frame):
    """A raiders' alarm: a horn and a beacon on a post, the beacon blinking."""
    w, h = 48, 64
    pic = Pic(w, h)
    pic.part(rrect([8, 56, w - 9, h - 1], 2), DARK)
    pic.part(rect([21, 24, 26, 57]), STEEL, gradient=0.4)
    pic.part(poly([(26, 30), (44, 22), (44, 46), (26, 38)]), rgb('#c8ccd4'), gradient=0.35)
    pic.part(rect([42, 22, 45, 46]), DARK)
    pic.part(rrect([12, 18, 35, 26], 2), DARK)
    lit = frame == 0
    pic.part(ell([14, 2, 33, 22]), rgb('#ff3828') if lit else rgb('#802018'), strength=1.3 if lit else 0.6)
    d = pic.draw()
    d.ellipse([19, 6, 24, 11], fill=(255, 230, 220, 220 if lit else 90))
    img = art.outline(pic.img)
    if lit:
        img = art.add_glow(img, rgb('#ff6040'), 3, 0.6)
    return img


def workshop_machine(frame):
    """A Smerp workshop machine: a press with a spinning saw and a glowing panel."""
    w, h = 64, 64
    pic = Pic(w, h)
    pic.part(rect([2, 14, w - 3, h - 1]), DARK)
    pic.part(rect([5, 17, w - 6, h - 12]), rgb('#8a6a48'), gradient=0.3)
    d = pic.draw()
    for x in range(2, w - 2, 10):
        d.polygon([(x, h - 10), (x + 5, h - 10), (x + 10, h - 2), (x + 5, h - 2)], fill=HAZARD + (255,))
    pic.part(rect([40, 0, 47, 16]), STEEL, gradient=0.4)
    pic.part(ell([8, 22, 34, 48]), rgb('#b8c0cc'), gradient=0.4)
    cx, cy = 21, 35
    for i in range(8):
        a = math.radians(i * 45 + frame * 22)
        d.polygon([(cx + 13 * math.cos(a), cy + 13 * math.sin(a)),
                   (cx + 9 * math.cos(a + 0.35), cy + 9 * math.sin(a + 0.35)),
                   (cx + 9 * math.cos(a - 0.35), cy + 9 * math.sin(a - 0.35))], fill=(70, 76, 88, 255))
    d.ellipse([cx - 4, cy - 4, cx + 4, cy + 4], fill=(40, 44, 52, 255))
    glow = rgb('#60ff90') if frame == 0 else rgb('#30c060')
    pic.part(rect([39, 24, 55, 36]), glow, strength=1.2, rim=False)
    d = pic.draw()
    for y in (27, 31):
        d.line([(41, y), (52, y)], fill=(20, 60, 30, 255))
    pic.part(ell([41, 40, 47, 46]), rgb('#ff4030'), strength=1.2)
    return art.outline(pic.img)


def build(reg):
    reg.sprite('structures', 'Door', [door(24, 128)], -1)
    reg.sprite('structures', 'BronzeDoor', [door(24, 128, rgb('#c8803a'))], -1)
    reg.sprite('structures', 'SilverDoor', [door(24, 128, rgb('#d0d8e0'))], -1)
    reg.sprite('structures', 'GoldDoor', [door(24, 128, rgb('#f0c830'))], -1)
    reg.sprite('structures', 'HorizontalDoor', [door(128, 24)], -1)
    reg.sprite('structures', 'Lift', [lift()], -1)
    for k in range(1, 5):
        reg.sprite('structures', 'Crate%d' % k, [crate(k)], -1)
    reg.sprite('structures', 'TeleporterActive', [teleporter(True)], -1)
    reg.sprite('structures', 'TeleporterInactive', [teleporter(False)], -1)
    # Waiting for its card: a steady red light; used: a blinking green one.
    reg.sprite('structures', 'CardReader', [card_reader(rgb('#40ff70')), card_reader(rgb('#208038'))], 30)
    reg.sprite('structures', 'CardReaderIdle', [card_reader(rgb('#ff4030'))], -1)
    reg.sprite('structures', 'PressurePlate', [pressure_plate(False), pressure_plate(True)], -1)
    reg.sprite('structures', 'ItemPadActive', [item_pad(True)], -1)
    reg.sprite('structures', 'ItemPadInactive', [item_pad(False)], -1)
    reg.sprite('structures', 'PowerPoint', [power_point(i) for i in range(4)], -1)
    reg.sprite('structures', 'PowerPool', [power_pool(i) for i in range(7)], -1)
    times = [3, 3, 3, 3, -1, 3, 3, 3, -1]
    reg.sprite('structures', 'LaserTrap', [laser_trap(i) for i in range(9)], times)
    reg.sprite('structures', 'HorizontalLaserTrap', [laser_trap(i, True) for i in range(9)], times)
    reg.sprite('structures', 'Exit', [exit_gate(False), exit_gate(True)], -1)
    reg.sprite('structures', 'InfoPoint', [info_point(0), info_point(1)], 20)
    reg.sprite('structures', 'AlarmSiren', [alarm_siren(0), alarm_siren(1)], 20)
    reg.sprite('structures', 'WorkshopMachine', [workshop_machine(0), workshop_machine(1)], 8)
