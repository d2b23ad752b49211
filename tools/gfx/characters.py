"""The hero Jorl, the evil Smerps, Teeka, the MIAs and the two Smerp bosses.

Every figure is drawn facing right; the left sprites are mirror images.
Walking sets have four frames, spin sets four quarter turns.
"""
import math

from PIL import Image

import art
from art import Pic, ell, rect, rrect, poly, line, rgb, mix, lighten, darken

WALK_TIME = 6
SPIN_TIME = 4
GUN = rgb('#3c4048')


def legs(pic, s, frame, colour, boot, x0, x1, y_hip, y_foot):
    """Two legs with boots; frames 1 and 3 stride, the leading foot lifted."""
    swing = [0, 6, 0, -6][frame % 4]
    lw = max(4, int(5 * s))
    for side, sgn in ((x0, 1), (x1, -1)):
        off = int(swing * sgn * s)
        lift = 2 if off > 0 else 0
        pic.part(line([(side, y_hip), (side + off // 2, y_foot - 3 - lift)], lw), colour)
        pic.part(rrect([side - lw // 2 + off // 2, y_foot - 4 - lift, side + lw // 2 + off // 2 + int(4 * s), y_foot - lift], 2), boot)


def eyes(pic, cx, cy, s, iris, angry=False, look=2):
    d = pic.draw()
    for ex in (cx - int(5 * s), cx + int(4 * s)):
        pic.part(ell([ex - int(3 * s), cy - int(4 * s), ex + int(3 * s), cy + int(4 * s)]), (250, 250, 250), strength=0.4)
        px = ex + look
        d.rectangle([px - 1, cy - 1, px + 1, cy + 2], fill=iris + (255,))
        d.point((px, cy - 1), fill=(255, 255, 255, 255))
        if angry:
            d.line([(ex - int(4 * s), cy - int(6 * s) + (1 if ex < cx else 3)),
                    (ex + int(4 * s), cy - int(6 * s) + (3 if ex < cx else 1))], fill=art.OUTLINE + (255,), width=2)


def smerp_figure(frame, skin, belly, iris, hat, weapon, w=40, h=56, angry=True, bob=True,
                 suit=None, pack=None, arms_up=False):
    """A Smerp: a round-headed, round-bodied creature on two short legs."""
    pic = Pic(w, h)
    s = w / 40.0
    by = 1 if (bob and frame % 2 == 1) else 0
    cx = w // 2
    leg_c = darken(suit or skin, 0.15)
    legs(pic, s, frame, leg_c, darken(GUN, 0.2) if suit else darken(skin, 0.45),
         cx - int(6 * s), cx + int(5 * s), int(h * 0.74), h - 1)
    # back pack (jetpack / air tank) behind the body
    if pack == 'jet':
        pic.part(rrect([cx - int(17 * s), int(h * 0.36) + by, cx - int(7 * s), int(h * 0.72) + by], 3), rgb('#9aa2ae'))
        pic.part(rect([cx - int(16 * s), int(h * 0.72) + by, cx - int(9 * s), int(h * 0.78) + by]), rgb('#50545c'))
    elif pack == 'aqua':
        pic.part(rrect([cx - int(18 * s), int(h * 0.34) + by, cx - int(8 * s), int(h * 0.74) + by], 4), rgb('#f0c020'))
        pic.part(line([(cx - int(13 * s), int(h * 0.36) + by), (cx - int(10 * s), int(h * 0.22) + by),
                       (cx + int(6 * s), int(h * 0.26) + by)], 2), rgb('#303030'))
    body_c = suit or skin
    pic.part(ell([cx - int(12 * s), int(h * 0.36) + by, cx + int(12 * s), int(h * 0.82) + by]), body_c)
    pic.part(ell([cx - int(6 * s), int(h * 0.48) + by, cx + int(8 * s), int(h * 0.78) + by]), belly, strength=0.6)
    # head
    hy0, hy1 = int(h * 0.05) + by, int(h * 0.5) + by
    pic.part(ell([cx - int(14 * s), hy0, cx + int(14 * s), hy1]), skin)
    hat(pic, cx, hy0, hy1, s, by)
    eyes(pic, cx + int(3 * s), (hy0 + hy1) // 2 + int(1 * s), s, iris, angry)
    # mouth
    d = pic.draw()
    my = hy1 - int(7 * s)
    if angry:
        d.line([(cx + int(1 * s), my), (cx + int(9 * s), my - 1)], fill=art.OUTLINE + (255,))
    else:
        d.arc([cx, my - 4, cx + int(9 * s), my + 2], 20, 160, fill=art.OUTLINE + (255,))
    # weapon and hand
    if weapon:
        weapon(pic, cx + int(4 * s), int(h * 0.58) + by, s)
    if arms_up:
        for ax in (cx - int(14 * s), cx + int(12 * s)):
            pic.part(ell([ax - int(3 * s), int(h * 0.2) + by, ax + int(3 * s), int(h * 0.42) + by]), skin)
    else:
        pic.part(ell([cx + int(1 * s), int(h * 0.55) + by, cx + int(8 * s), int(h * 0.67) + by]), skin)
    pic.outline()
    return pic.img


# --- head gear: distinct silhouettes per kind ------------------------------------
def hat_none(pic, cx, y0, y1, s, by):
    pass


def hat_helmet(colour, visor):
    def f(pic, cx, y0, y1, s, by):
        pic.part(ell([cx - int(15 * s), y0 - 1, cx + int(15 * s), y1 - int(8 * s)]), colour)
        pic.part(rrect([cx - int(2 * s), (y0 + y1) // 2 - int(7 * s), cx + int(15 * s), (y0 + y1) // 2 + int(5 * s)], 4),
                 visor, strength=1.3)
        pic.part(rect([cx - int(12 * s), y0 + int(2 * s), cx - int(9 * s), y0 + int(6 * s)]), rgb('#ff5040'))
    return f


def hat_jorl(pic, cx, y0, y1, s, by):
    # a white dome helmet with a blue band and a lamp, the face left free
    mid = y0 + int((y1 - y0) * 0.42)
    pic.part(lambda d: d.chord([cx - 15 * s, y0 - 2, cx + 15 * s, 2 * mid - y0 + 2], 180, 360, fill=255),
             rgb('#f4f6fa'), gradient=0.5)
    pic.part(rect([cx - 15 * s, mid - 3 * s, cx + 15 * s, mid]), rgb('#2a5ab8'))
    pic.part(rrect([cx + 5 * s, y0 + 1 * s, cx + 12 * s, y0 + 6 * s], 2), rgb('#ffd040'), strength=1.2)


def hat_spikes(colour):
    def f(pic, cx, y0, y1, s, by):
        for i, dx in enumerate((-9, -2, 5)):
            x = cx + int(dx * s)
            pic.part(poly([(x - 4 * s, y0 + 5), (x + 1, y0 - 7 * s), (x + 5 * s, y0 + 5)]), colour)
    return f


def hat_mohawk(colour):
    def f(pic, cx, y0, y1, s, by):
        pts = [(cx - 13 * s, y0 + 8)]
        for i in range(5):
            x = cx - 11 * s + i * 5 * s
            pts += [(x, y0 - (6 + 3 * (i % 2)) * s), (x + 2.5 * s, y0 + 2)]
        pts += [(cx + 12 * s, y0 + 6)]
        pic.part(poly(pts), colour)
    return f


def hat_cap(colour):
    def f(pic, cx, y0, y1, s, by):
        pic.part(ell([cx - int(13 * s), y0 - 2, cx + int(12 * s), y0 + int(14 * s)]), colour)
        pic.part(rrect([cx + int(4 * s), y0 + int(7 * s), cx + int(20 * s), y0 + int(11 * s)], 2), darken(colour, 0.2))
    return f


def hat_horns(colour):
    def f(pic, cx, y0, y1, s, by):
        pic.part(poly([(cx - 12 * s, y0 + 8), (cx - 18 * s, y0 - 6 * s), (cx - 6 * s, y0 + 3)]), colour)
        pic.part(poly([(cx + 12 * s, y0 + 8), (cx + 16 * s, y0 - 7 * s), (cx + 5 * s, y0 + 3)]), colour)
    return f


def hat_antenna(colour, bulb):
    def f(pic, cx, y0, y1, s, by):
        pic.part(line([(cx - 2 * s, y0 + 3), (cx - 6 * s, y0 - 6 * s)], 2), colour)
        pic.part(ell([cx - 9 * s, y0 - 10 * s, cx - 3 * s, y0 - 4 * s]), bulb)
        pic.part(line([(cx + 4 * s, y0 + 3), (cx + 8 * s, y0 - 6 * s)], 2), colour)
        pic.part(ell([cx + 5 * s, y0 - 10 * s, cx + 11 * s, y0 - 4 * s]), bulb)
    return f


def hat_band(colour):
    def f(pic, cx, y0, y1, s, by):
        pic.part(rect([cx - int(14 * s), y0 + int(7 * s), cx + int(14 * s), y0 + int(11 * s)]), colour)
        pic.part(poly([(cx - 14 * s, y0 + 8 * s), (cx - 22 * s, y0 + 4 * s), (cx - 21 * s, y0 + 14 * s)]), colour)
    return f


def hat_fins(colour):
    def f(pic, cx, y0, y1, s, by):
        pic.part(poly([(cx - 8 * s, y0 + 4), (cx - 4 * s, y0 - 9 * s), (cx + 6 * s, y0 + 2)]), colour)
        pic.part(rrect([cx - int(1 * s), (y0 + y1) // 2 - int(6 * s), cx + int(15 * s), (y0 + y1) // 2 + int(4 * s)], 4),
                 rgb('#a0f0ff'), strength=1.3)
    return f


def hat_flames(colour, tip):
    def f(pic, cx, y0, y1, s, by):
        for i, dx in enumerate((-10, -3, 4, 10)):
            x = cx + dx * s
            hgt = (12, 18, 15, 9)[i] * s
            pic.part(poly([(x - 5 * s, y0 + 8), (x + (by * 2 - 1), y0 - hgt), (x + 5 * s, y0 + 8)]), colour, rim=False)
            pic.part(poly([(x - 2 * s, y0 + 6), (x, y0 - hgt * 0.5), (x + 2 * s, y0 + 6)]), tip, rim=False)
    return f


def hat_ice(colour):
    def f(pic, cx, y0, y1, s, by):
        for i, dx in enumerate((-11, -4, 3, 10)):
            x = cx + dx * s
            hgt = (10, 16, 14, 8)[i] * s
            pic.part(poly([(x - 3 * s, y0 + 7), (x, y0 - hgt), (x + 3 * s, y0 + 7)]), colour, strength=1.3)
    return f


# --- weapons held ---------------------------------------------------------------
def gun(length, height, colour=GUN, barrels=1, muzzle=None, tank=None):
    def f(pic, x, y, s):
        L, H = int(length * s), int(height * s)
        pic.part(rrect([x, y - H // 2, x + L, y + H // 2], 1), colour)
        if barrels > 1:
            for i in range(barrels):
                yy = y - H // 2 + i * (H // max(1, barrels - 1)) if barrels > 1 else y
                pic.part(rect([x + L - 2, yy - 1, x + L + int(4 * s), yy + 1]), darken(colour, 0.1))
        if muzzle:
            pic.part(ell([x + L - 3, y - H // 2 - 1, x + L + 3, y + H // 2 + 1]), muzzle, strength=1.2)
        if tank:
            pic.part(ell([x + 2, y - H // 2 - int(5 * s), x + int(9 * s), y - H // 2 + 1]), tank)
    return f


SMERPS = {
    # stem: skin, belly, iris, hat, weapon
    'Pistol': (rgb('#d84a3a'), rgb('#f0a080'), rgb('#202020'), hat_spikes(rgb('#7a1a1a')), gun(14, 4)),
    'MachineGun': (rgb('#e88a2a'), rgb('#f8c888'), rgb('#202020'), hat_cap(rgb('#3a4a2a')), gun(17, 5, barrels=2)),
    'Grenade': (rgb('#8a9a3a'), rgb('#c8d080'), rgb('#802020'), hat_helmet(rgb('#566028'), rgb('#202820')),
                gun(10, 7, colour=rgb('#4a5428'), tank=rgb('#6a7a30'))),
    'Shotgun': (rgb('#9a6a48'), rgb('#d8b088'), rgb('#202020'), hat_mohawk(rgb('#2a1a10')), gun(18, 5, colour=rgb('#5a3a22'))),
    'Laser': (rgb('#c848b8'), rgb('#f0a8e8'), rgb('#ff2060'), hat_antenna(rgb('#404048'), rgb('#ff60c0')),
              gun(14, 5, colour=rgb('#d0d4e0'), muzzle=rgb('#ff4090'))),
    'SpreadGun': (rgb('#2ab0a0'), rgb('#a0e8d8'), rgb('#202020'), hat_horns(rgb('#e8e0c8')),
                  gun(13, 8, colour=rgb('#304850'), barrels=3)),
    'Plasma': (rgb('#7048c8'), rgb('#c0a8f0'), rgb('#40ff60'), hat_band(rgb('#ffd040')),
               gun(14, 6, colour=rgb('#303060'), muzzle=rgb('#60ff90'))),
    'Aqua': (rgb('#3a90d8'), rgb('#b0e0f8'), rgb('#202020'), hat_fins(rgb('#1a5a98')), gun(12, 5, colour=rgb('#205060'))),
}


def walk_set(reg, group, prefix, figure_fn, spin_name='Spin', frames=4):
    right = [figure_fn(i) for i in range(frames)]
    reg.sprite(group, prefix + 'Right', right, WALK_TIME)
    reg.sprite(group, prefix + 'Left', [art.mirror(f) for f in right], WALK_TIME)
    if spin_name:
        spin = [art.rotate_fit(right[0], a) for a in (0, -90, -180, -270)]
        reg.sprite(group, prefix + spin_name, spin, SPIN_TIME)
    return right


def jorl(frame, mode='walk'):
    suit = rgb('#3a78d8')
    skin = rgb('#f0c896')
    helmet = hat_jorl
    weapon = gun(13, 5, colour=rgb('#2c2f36'), muzzle=rgb('#a0c8ff'))
    if mode == 'jet':
        img = smerp_figure(1 if frame % 2 else 3, skin, lighten(suit, 0.35), rgb('#203040'), helmet, weapon,
                           angry=False, suit=suit, pack='jet', bob=False)
        # the thruster glow under the pack
        pic = Pic(*img.size)
        pic.img = img
        fl = (6, 10, 8, 12)[frame % 4]
        pic.part(poly([(4, 44), (11, 44), (7, 44 + fl)]), rgb('#ffb030'), rim=False)
        pic.part(poly([(6, 44), (9, 44), (7, 41 + fl)]), rgb('#fff0a0'), rim=False)
        return pic.img
    if mode == 'aqua':
        img = smerp_figure(frame, skin, lighten(suit, 0.35), rgb('#203040'), helmet, weapon,
                           angry=False, suit=suit, pack='aqua')
        pic = Pic(*img.size)
        pic.img = img
        by = 1 if frame % 2 == 1 else 0
        pic.part(lambda d: d.rounded_rectangle([17, 15 + by, 36, 24 + by], 4, outline=255, width=2), rgb('#303a48'))
        pic.part(rrect([19, 17 + by, 34, 22 + by], 2), rgb('#a0e8ff'), alpha=150, strength=1.2)
        return art.outline(pic.img)
    return smerp_figure(frame, skin, lighten(suit, 0.35), rgb('#203040'), helmet, weapon,
                        angry=False, suit=suit, pack='jet')


def teeka(frame):
    def hair(pic, cx, y0, y1, s, by):
        pic.part(ell([cx - 15 * s, y0 - 2, cx + 12 * s, y0 + 14 * s]), rgb('#f0d040'))
        pic.part(ell([cx - 22 * s, y0 + 6 * s, cx - 10 * s, y0 + 26 * s]), rgb('#f0d040'))
        pic.part(poly(art.star_points(cx - 10 * s, y0 + 4 * s, 6 * s, 2.5 * s, 4)), rgb('#ff60a0'))
    return smerp_figure(frame, rgb('#f6a0c0'), rgb('#fde0ea'), rgb('#3060c0'), hair,
                        gun(11, 4, colour=rgb('#485060'), muzzle=rgb('#80ffff')), angry=False)


def mia(frame):
    """A stranded Smerp in an orange flight suit, waving for help."""
    def hat(pic, cx, y0, y1, s, by):
        pic.part(ell([cx - 13 * s, y0 - 1, cx + 11 * s, y0 + 11 * s]), rgb('#e8e4d8'))
        pic.part(rect([cx - 13 * s, y0 + 7 * s, cx + 11 * s, y0 + 9 * s]), rgb('#d04020'))
    img = smerp_figure(0, rgb('#9ad860'), rgb('#f8c870'), rgb('#204020'), hat, None, angry=False,
                       bob=False, arms_up=(frame % 2 == 1), suit=rgb('#f08a20'))
    if frame % 2 == 0:
        # one arm up, waving
        pic = Pic(*img.size)
        pic.img = img
        pic.part(ell([28, 6, 35, 22]), rgb('#9ad860'))
        img = art.outline(pic.img)
    return img


BOSS_W, BOSS_H = 80, 112

# stem: skin, belly, iris, armour, trim (glowing seams), crown, crown tip, cape,
#       cape lining, weapon, muzzle glow, aura
BOSSES = {
    'Blaze': (rgb('#e0401c'), rgb('#ffb868'), rgb('#fff040'), rgb('#3a2a2e'), rgb('#ff9a20'),
              rgb('#ff6a1a'), rgb('#fff070'), rgb('#8a1a10'), rgb('#ff8a30'),
              rgb('#2a1c20'), rgb('#ffb020'), rgb('#ff5a10')),
    'Frost': (rgb('#5aaef0'), rgb('#e4f6ff'), rgb('#0a3a9a'), rgb('#c8dcf0'), rgb('#60e8ff'),
              rgb('#d8f6ff'), rgb('#ffffff'), rgb('#1a3a7a'), rgb('#80c8f8'),
              rgb('#34507a'), rgb('#a0f4ff'), rgb('#9adcff')),
}


def boss_crown(pic, stem, cx, y0, s, by, colour, tip):
    """Blaze wears a crown of flames, Frost one of ice shards, each taller and
    wider than any Smerp's head gear."""
    if stem == 'Blaze':
        for i, (dx, hgt) in enumerate(((-11, 7), (-5.5, 11), (0, 14), (5.5, 10), (11, 6))):
            x = cx + dx * s
            sway = (1 if (by + i) % 2 else -1) * s
            pic.part(poly([(x - 4 * s, y0 + 6 * s), (x + sway, y0 - hgt * s), (x + 4 * s, y0 + 6 * s)]), colour, rim=False)
            pic.part(poly([(x - 2 * s, y0 + 6 * s), (x + sway * 0.5, y0 - hgt * 0.5 * s), (x + 2 * s, y0 + 6 * s)]), tip,
                     rim=False)
    else:
        for dx, hgt in ((-10, 6), (-5, 10), (0, 13), (5, 10), (10, 6)):
            x = cx + dx * s
            pic.part(poly([(x - 3 * s, y0 + 4 * s), (x, y0 - hgt * s), (x + 3 * s, y0 + 4 * s)]), colour, strength=1.4)
        pic.part(rrect([cx - 13 * s, y0 + 1 * s, cx + 13 * s, y0 + 5 * s], 3), darken(colour, 0.25), strength=1.2)
        for dx in (-8, 0, 8):
            pic.part(poly(art.star_points(cx + dx * s, y0 + 3 * s, 2 * s, 1 * s, 4)), tip, rim=False)


def boss(frame, stem):
    """A Smerp champion twice the hero's height: crowned, caped, armoured on
    the shoulders and chest, with a heavy cannon and an aura of its element."""
    (skin, belly, iris, armour, trim, crown, tip, cape, lining, weapon, glow, aura) = BOSSES[stem]
    w, h = BOSS_W, BOSS_H
    s = w / 40.0
    cx = w // 2
    top = 16                      # room above the head for the crown
    fh = h - top                  # the figure's own height
    by = 1 if frame % 2 == 1 else 0
    sway = [0, 2, 0, -2][frame % 4]
    pic = Pic(w, h)

    def Y(t):
        return top + fh * t + by

    # the cape, behind everything, flowing back from the shoulders
    pic.part(poly([(cx - 6 * s, Y(0.4)), (cx - 18 * s + sway, Y(0.9)), (cx - 4 * s, Y(0.86)), (cx + 4 * s, Y(0.42))]),
             cape, gradient=0.6)
    pic.part(poly([(cx - 8 * s, Y(0.5)), (cx - 16 * s + sway, Y(0.88)), (cx - 9 * s, Y(0.86))]), lining, strength=0.6)

    body = smerp_figure(frame, skin, belly, iris, hat_none, None, w=w, h=fh, angry=True, bob=False)
    pic.img.alpha_composite(body, (0, top + by))

    boss_crown(pic, stem, cx, Y(0.05), s, by, crown, tip)

    # chest plate with glowing seams, and a belt with a buckle
    pic.part(rrect([cx - 9 * s, Y(0.52), cx + 9 * s, Y(0.7)], 5), armour, gradient=0.5)
    d = pic.draw()
    for t in (0.58, 0.64):
        d.line([(cx - 6 * s, Y(t)), (cx + 6 * s, Y(t))], fill=trim + (255,), width=2)
    pic.part(rect([cx - 11 * s, Y(0.71), cx + 11 * s, Y(0.75)]), darken(armour, 0.35))
    pic.part(rrect([cx - 3 * s, Y(0.7), cx + 3 * s, Y(0.76)], 2), trim, strength=1.3)

    # shoulder guards with a spike: rock and fire for Blaze, ice for Frost
    for side in (-1, 1):
        px = cx + side * 11 * s
        pic.part(poly([(px - side * 1 * s, Y(0.41)), (px + side * 5 * s, Y(0.3)), (px + side * 6 * s, Y(0.43))]),
                 trim if stem == 'Blaze' else crown, strength=1.3)
        pic.part(ell([px - 6 * s, Y(0.39), px + 6 * s, Y(0.53)]), armour, gradient=0.55)

    # the cannon at its hip, a hand on the grip
    gy = Y(0.62)
    pic.part(rrect([cx + 2 * s, gy - 4 * s, cx + 19 * s, gy + 3 * s], 3), weapon, gradient=0.5)
    pic.part(rect([cx + 8 * s, gy - 5.5 * s, cx + 11 * s, gy + 4.5 * s]), darken(weapon, 0.25))
    pic.part(rect([cx + 14 * s, gy - 5.5 * s, cx + 16 * s, gy + 4.5 * s]), darken(weapon, 0.25))
    pic.part(ell([cx + 17.5 * s, gy - 4.5 * s, cx + 21 * s, gy + 3.5 * s]), glow, strength=1.4, rim=False)
    pic.part(ell([cx + 2 * s, gy - 1 * s, cx + 8 * s, gy + 5 * s]), skin)

    pic.outline()
    return art.add_glow(pic.img, aura, 4, 0.7)


def build(reg):
    walk_set(reg, 'jorl', 'Jorl', lambda i: jorl(i))
    jp = [jorl(i, 'jet') for i in range(4)]
    reg.sprite('jorl', 'JorlJPRight', jp, 4)
    reg.sprite('jorl', 'JorlJPLeft', [art.mirror(f) for f in jp], 4)
    walk_set(reg, 'jorl', 'JorlAqua', lambda i: jorl(i, 'aqua'))

    for stem, (skin, belly, iris, hat, weapon) in SMERPS.items():
        walk_set(reg, 'smerps', stem + 'Smerp',
                 lambda i, a=(skin, belly, iris, hat, weapon): smerp_figure(i, *a))

    right = [teeka(i) for i in range(4)]
    reg.sprite('teeka', 'TeekaRight', right, WALK_TIME)
    reg.sprite('teeka', 'TeekaLeft', [art.mirror(f) for f in right], WALK_TIME)

    reg.sprite('structures', 'MIA', [mia(0), mia(1)], 20)

    for stem in ('Blaze', 'Frost'):
        walk_set(reg, 'bosses', stem, lambda i, st=stem: boss(i, st))
