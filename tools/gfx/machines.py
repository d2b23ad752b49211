"""Robots: the EyeDroids, the cannon, the EyeDroid Commander and the Tank
Commander with its track."""
import math

from PIL import Image

import art
from art import Pic, ell, rect, rrect, poly, line, rgb, mix, lighten, darken

DROIDS = {
    # stem: casing, iris, fin shape, weapon
    'Pistol': (rgb('#a8b0bc'), rgb('#ff3030'), 'small', 'single'),
    'MachineGun': (rgb('#5a606a'), rgb('#ffa020'), 'blade', 'twin'),
    'Grenade': (rgb('#7a8a40'), rgb('#ffe040'), 'round', 'tube'),
    'Shotgun': (rgb('#9a6a3a'), rgb('#ff6040'), 'wide', 'wide'),
    'Laser': (rgb('#e8ecf4'), rgb('#ff30c0'), 'antenna', 'lens'),
    'SpreadGun': (rgb('#2a9a90'), rgb('#a0ff40'), 'triple', 'triple'),
    'Plasma': (rgb('#6a48b8'), rgb('#40ffc0'), 'ring', 'orb'),
}


def droid(frame, casing, iris, fins, weapon, size=48, dying=False, crown=False):
    pic = Pic(size, size)
    s = size / 48.0
    c = size // 2
    bob = [0, 1, 2, 1][frame % 4] if not dying else 0
    cy = int(22 * s) + bob
    # thruster flame
    if not dying:
        fl = int((7, 10, 8, 11)[frame % 4] * s)
        pic.part(poly([(c - 5 * s, cy + 15 * s), (c + 5 * s, cy + 15 * s), (c, cy + 15 * s + fl)]), rgb('#40b0ff'), rim=False)
        pic.part(poly([(c - 2 * s, cy + 15 * s), (c + 2 * s, cy + 15 * s), (c, cy + 12 * s + fl)]), rgb('#e0f8ff'), rim=False)
    pic.part(rrect([c - 6 * s, cy + 10 * s, c + 6 * s, cy + 17 * s], 2), darken(casing, 0.35))
    # fins / ears, distinct per kind
    fc = darken(casing, 0.2)
    if fins == 'small':
        pic.part(poly([(c - 16 * s, cy - 4 * s), (c - 22 * s, cy - 10 * s), (c - 19 * s, cy + 4 * s)]), fc)
        pic.part(poly([(c + 16 * s, cy - 4 * s), (c + 22 * s, cy - 10 * s), (c + 19 * s, cy + 4 * s)]), fc)
    elif fins == 'blade':
        pic.part(poly([(c - 10 * s, cy - 12 * s), (c - 4 * s, cy - 23 * s), (c + 2 * s, cy - 12 * s)]), fc)
        pic.part(poly([(c - 15 * s, cy + 6 * s), (c - 23 * s, cy + 14 * s), (c - 10 * s, cy + 12 * s)]), fc)
    elif fins == 'round':
        pic.part(ell([c - 23 * s, cy - 6 * s, c - 13 * s, cy + 6 * s]), fc)
        pic.part(ell([c + 13 * s, cy - 6 * s, c + 23 * s, cy + 6 * s]), fc)
    elif fins == 'wide':
        pic.part(rrect([c - 23 * s, cy - 3 * s, c + 23 * s, cy + 3 * s], 2), fc)
    elif fins == 'antenna':
        pic.part(line([(c - 2 * s, cy - 14 * s), (c - 8 * s, cy - 23 * s)], 2), darken(casing, 0.5))
        pic.part(ell([c - 11 * s, cy - 26 * s, c - 5 * s, cy - 20 * s]), iris)
    elif fins == 'triple':
        for a in (-150, -90, -30):
            x = c + 19 * s * math.cos(math.radians(a))
            y = cy + 19 * s * math.sin(math.radians(a))
            pic.part(ell([x - 4 * s, y - 4 * s, x + 4 * s, y + 4 * s]), fc)
    elif fins == 'ring':
        pic.part(ell([c - 22 * s, cy - 7 * s, c + 22 * s, cy + 7 * s]), lighten(casing, 0.2))
    # casing
    pic.part(ell([c - 16 * s, cy - 16 * s, c + 16 * s, cy + 16 * s]), casing, gradient=0.45)
    if fins == 'ring':
        pic.part(rect([c - 21 * s, cy + 1 * s, c + 21 * s, cy + 5 * s]), lighten(casing, 0.1))
    d = pic.draw()
    d.arc([c - 16 * s, cy - 16 * s, c + 16 * s, cy + 16 * s], 200, 250, fill=(255, 255, 255, 255), width=2)
    # eye
    ex = c + int(4 * s)
    if dying:
        pic.part(ell([ex - 9 * s, cy - 9 * s, ex + 9 * s, cy + 9 * s]), rgb('#202024'))
        d.line([(ex - 6 * s, cy - 6 * s), (ex + 6 * s, cy + 6 * s)], fill=rgb('#606068') + (255,), width=2)
        d.line([(ex + 6 * s, cy - 6 * s), (ex - 6 * s, cy + 6 * s)], fill=rgb('#606068') + (255,), width=2)
    else:
        pic.part(ell([ex - 10 * s, cy - 10 * s, ex + 10 * s, cy + 10 * s]), rgb('#f4f4f0'), strength=0.5)
        look = [0, 1, 0, -1][frame % 4]
        pic.part(ell([ex - 5 * s + 2, cy - 5 * s + look, ex + 5 * s + 2, cy + 5 * s + look]), iris, strength=1.0)
        d.ellipse([ex - 2 * s + 2, cy - 2 * s + look, ex + 2 * s + 2, cy + 2 * s + look], fill=(10, 10, 10, 255))
        d.point((ex - 1 * s + 1, cy - 3 * s + look), fill=(255, 255, 255, 255))
    # weapon mount under the eye
    wc = rgb('#30343c')
    wy = cy + int(10 * s)
    if weapon == 'single':
        pic.part(rect([c + 10 * s, wy - 2 * s, c + 22 * s, wy + 2 * s]), wc)
    elif weapon == 'twin':
        pic.part(rect([c + 10 * s, wy - 4 * s, c + 23 * s, wy - 1 * s]), wc)
        pic.part(rect([c + 10 * s, wy + 1 * s, c + 23 * s, wy + 4 * s]), wc)
    elif weapon == 'tube':
        pic.part(rrect([c + 8 * s, wy - 4 * s, c + 22 * s, wy + 4 * s], 3), rgb('#4a5428'))
    elif weapon == 'wide':
        pic.part(rect([c + 10 * s, wy - 3 * s, c + 22 * s, wy + 3 * s]), rgb('#4a3020'))
        pic.part(rect([c + 19 * s, wy - 4 * s, c + 23 * s, wy + 4 * s]), wc)
    elif weapon == 'lens':
        pic.part(rect([c + 10 * s, wy - 2 * s, c + 20 * s, wy + 2 * s]), rgb('#c8ccd8'))
        pic.part(ell([c + 18 * s, wy - 3 * s, c + 24 * s, wy + 3 * s]), iris)
    elif weapon == 'triple':
        for k in (-4, 0, 4):
            pic.part(rect([c + 10 * s, wy + (k - 1) * s, c + (21 + abs(k)) * s, wy + (k + 1) * s]), wc)
    elif weapon == 'orb':
        pic.part(rect([c + 10 * s, wy - 2 * s, c + 18 * s, wy + 2 * s]), wc)
        pic.part(ell([c + 17 * s, wy - 4 * s, c + 24 * s, wy + 3 * s]), iris, strength=1.2)
    if crown:
        pts = [(c - 14 * s, cy - 12 * s), (c - 14 * s, cy - 24 * s), (c - 7 * s, cy - 17 * s), (c, cy - 27 * s),
               (c + 7 * s, cy - 17 * s), (c + 14 * s, cy - 24 * s), (c + 14 * s, cy - 12 * s)]
        pic.part(poly(pts), rgb('#f0c030'), strength=1.2)
        for x in (-14, 0, 14):
            d.ellipse([c + x * s - 2, cy - 26 * s - (3 if x == 0 else 0) - 1, c + x * s + 2, cy - 26 * s + 3], fill=rgb('#ff3050') + (255,))
    img = pic.img
    if dying:
        img = art.rotate_fit(img, [15, 35, 55, 75][frame % 4])
        pic2 = Pic(size, size)
        pic2.img = img
        r = art.rng(frame)
        for _ in range(3):
            x, y = r.randint(int(10 * s), int(38 * s)), r.randint(int(8 * s), int(36 * s))
            pic2.part(poly(art.star_points(x, y, 4 * s, 1.5 * s, 4)), rgb('#fff080'), rim=False)
        img = pic2.img
    img = art.outline(img)
    return img


def cannon(dying=False):
    w, h = 96, 64
    pic = Pic(w, h)
    metal = rgb('#6a7480')
    # base plate and treads
    pic.part(rrect([10, 46, 86, 62], 4), darken(metal, 0.3))
    for x in range(16, 84, 10):
        pic.part(ell([x - 4, 50, x + 4, 58]), rgb('#3a3e44'))
    pic.part(rect([18, 38, 78, 48]), darken(metal, 0.1))
    # barrel
    pic.part(rrect([44, 16, 94, 28], 3), rgb('#4a5058'))
    pic.part(rect([88, 14, 95, 30]), rgb('#3a3e44'))
    # dome
    pic.part(ell([20, 10, 76, 58]), metal, gradient=0.5)
    pic.part(rect([20, 36, 76, 46]), darken(metal, 0.05))
    d = pic.draw()
    # warning stripes and a sensor
    for x in range(22, 76, 8):
        d.polygon([(x, 38), (x + 4, 38), (x + 8, 44), (x + 4, 44)], fill=rgb('#f0c020') + (255,))
    pic.part(ell([40, 18, 54, 30]), rgb('#ff3020') if not dying else rgb('#303030'), strength=1.2)
    pic.outline()
    return pic.img


COMMANDER_W, COMMANDER_H = 152, 136
COMMANDER_CASING, COMMANDER_IRIS = rgb('#c8a040'), rgb('#ff2040')


def commander(frame, dying=False):
    """The EyeDroid Commander: a crowned droid core three times an EyeDroid's
    size, with a rack of missiles on its back and a plasma orb and a gun
    under its eye (its three weapons)."""
    w, h = COMMANDER_W, COMMANDER_H
    pic = Pic(w, h)
    casing = darken(COMMANDER_CASING, 0.3) if dying else COMMANDER_CASING
    bob = 0 if dying else [0, 1, 2, 1][frame % 4]
    # the missile rack behind the core, three warheads showing
    rack = darken(casing, 0.45)
    pic.part(rrect([4, 40 + bob, 40, 92 + bob], 6), rack, gradient=0.5)
    for i, y in enumerate((46, 62, 78)):
        pic.part(rrect([2, y + bob, 30, y + 10 + bob], 4), rgb('#d8dce4'))
        pic.part(rect([2, y + 2 + bob, 8, y + 8 + bob]), rgb('#60646c'))
        pic.part(rrect([8, y + 3 + bob, 12, y + 7 + bob], 1), rgb('#ff3030') if not dying else rgb('#503030'), rim=False)
    core = droid(frame, casing, COMMANDER_IRIS, 'ring', 'orb', size=128, dying=dying, crown=True)
    pic.img.alpha_composite(core, (20, 6))
    # an aerial with a beacon, over the crown
    pic.part(line([(108, 34 + bob), (122, 6 + bob)], 3), darken(casing, 0.5))
    beacon = rgb('#303030') if dying else (rgb('#ff4040') if frame % 2 == 0 else rgb('#ffb0a0'))
    pic.part(ell([117, 0 + bob, 129, 12 + bob]), beacon, strength=1.3)
    img = pic.img
    if not dying:
        img = art.add_glow(img, rgb('#ffe080'), 3, 0.35)
    return art.outline(img)


# The turret's picture holds its body (the top 66 pixels) over an empty strip
# as tall as the track, which stands there.
TRACK_W, TRACK_H = 288, 22
TURRET_W, TURRET_BODY_H = 238, 66
TURRET_H = TURRET_BODY_H + TRACK_H


def tank_turret(frame, dying=False):
    """The gun turret, facing right: its body in the left 140 pixels with the
    commander looking out of the hatch, the barrel reaching out to the right.
    The picture is as tall as the turret and its track together; the track
    (its own entity) fills the empty strip under the body."""
    w, h = TURRET_W, TURRET_H
    pic = Pic(w, h)
    armour = rgb('#5a6a48') if not dying else rgb('#3a3a36')
    # the commander in the hatch, behind the body: a Smerp officer in a cap
    if not dying:
        bob = frame % 2
        skin = rgb('#c84838')
        pic.part(ell([56, 2 + bob, 84, 30 + bob]), skin)
        pic.part(ell([54, 0 + bob, 86, 11 + bob]), rgb('#2a3420'))
        pic.part(rrect([76, 6 + bob, 94, 10 + bob], 2), rgb('#1a2014'))
        pic.part(poly(art.star_points(65, 5 + bob, 4, 2, 5)), rgb('#f0c030'), rim=False)
        d = pic.draw()
        for ex in (70, 79):
            d.ellipse([ex - 3, 13 + bob, ex + 3, 20 + bob], fill=(250, 250, 240, 255))
            d.rectangle([ex + 1, 15 + bob, ex + 2, 18 + bob], fill=(20, 20, 20, 255))
        d.line([(66, 11 + bob), (76, 13 + bob)], fill=art.OUTLINE + (255,), width=2)
        d.line([(76, 13 + bob), (84, 11 + bob)], fill=art.OUTLINE + (255,), width=2)
    # the barrel with its muzzle brake, and the mantlet
    pic.part(rrect([140, 23, 226, 36], 4), rgb('#3e4438'), gradient=0.5)
    pic.part(rect([204, 21, 210, 38]), rgb('#2e322a'))
    pic.part(rrect([222, 17, 237, 42], 3), rgb('#2e322a'))
    pic.part(rrect([120, 18, 152, 48], 5), darken(armour, 0.2))
    # the hull
    pic.part(poly([(4, 65), (10, 36), (36, 24), (110, 24), (132, 36), (138, 65)]), armour, gradient=0.45)
    pic.part(poly([(14, 38), (38, 28), (106, 28), (126, 38)]), lighten(armour, 0.12))
    pic.part(rrect([36, 34, 98, 48], 6), darken(armour, 0.12))
    d = pic.draw()
    d.rectangle([46, 37, 88, 44], fill=rgb('#102018') + (255,))
    d.rectangle([48, 38, 86, 42], fill=(rgb('#60ff80') if not dying else rgb('#203020')) + (255,))
    # a lower skirt over the track, with rivets
    pic.part(rect([6, 53, 136, 65]), darken(armour, 0.25))
    for x in range(14, 132, 12):
        d.ellipse([x - 2, 57, x + 2, 61], fill=darken(armour, 0.5) + (255,))
    # the commander's emblem, a gold cog and star
    pic.part(poly(art.star_points(24, 46, 9, 6, 8)), rgb('#e8b030'))
    pic.part(poly(art.star_points(24, 46, 5, 2, 5)), darken(armour, 0.3), rim=False)
    # the hatch ring, an exhaust stack and an aerial with a pennant
    pic.part(rrect([50, 24, 90, 30], 3), darken(armour, 0.3))
    pic.part(rrect([12, 18, 20, 36], 2), rgb('#30342c'))
    pic.part(line([(116, 26), (124, 8)], 2), rgb('#30342c'))
    pic.part(poly([(124, 8), (136, 11), (124, 15)]), rgb('#d83020') if not dying else rgb('#402020'), rim=False)
    img = pic.img
    if dying:
        pic2 = Pic(w, h)
        pic2.img = img
        r = art.rng(77 + frame)
        for _ in range(7):
            x, y = r.randint(10, 130), r.randint(28, 60)
            pic2.part(ell([x - 7, y - 4, x + 7, y + 4]), rgb('#1a1a1a'), strength=0.3)
        for _ in range(4):
            x, y = r.randint(20, 120), r.randint(28, 56)
            pic2.part(poly(art.star_points(x, y, 9, 3, 5)), rgb('#ffa020'), rim=False)
        img = pic2.img
    return art.outline(img)


def tank_track(frame):
    """The track under the turret, as long as the turret with its barrel and
    so low that the hero's shots from the ground meet the turret above it and
    the turret's gun is level with his head: small road wheels between two
    sprockets, the tread links moving with the frame."""
    w, h = TRACK_W, TRACK_H
    cy = h // 2
    pic = Pic(w, h)
    pic.part(rrect([1, 1, w - 2, h - 2], 10), rgb('#26282c'))
    pic.part(rrect([4, 4, w - 5, h - 5], 7), rgb('#484c52'))
    d = pic.draw()
    wheels = [11, w - 12] + list(range(34, w - 30, 20))
    for i, x in enumerate(wheels):
        r = 8 if i < 2 else 6
        pic.part(ell([x - r, cy - r, x + r, cy + r]), rgb('#8a9098') if i < 2 else rgb('#767c84'))
        a = math.radians(frame * 40 + i * 17)
        for k in range(3):
            aa = a + k * 2 * math.pi / 3
            d.line([(x, cy), (x + (r - 1) * math.cos(aa), cy + (r - 1) * math.sin(aa))], fill=rgb('#3a3e44') + (255,), width=2)
        d.ellipse([x - 1, cy - 1, x + 1, cy + 1], fill=rgb('#c8ccd0') + (255,))
    # tread links shift with the frame
    for x in range(8 + (frame % 3) * 4, w - 8, 12):
        d.rectangle([x, 1, x + 5, 2], fill=rgb('#62666c') + (255,))
        d.rectangle([x, h - 3, x + 5, h - 2], fill=rgb('#62666c') + (255,))
    pic.outline()
    return pic.img


def build(reg):
    for stem, (casing, iris, fins, weapon) in DROIDS.items():
        right = [droid(i, casing, iris, fins, weapon) for i in range(4)]
        reg.sprite('droids', stem + 'DroidRight', right, 6)
        reg.sprite('droids', stem + 'DroidLeft', [art.mirror(f) for f in right], 6)
        die = [droid(i, darken(casing, 0.25), iris, fins, weapon, dying=True) for i in range(4)]
        reg.sprite('droids', stem + 'DroidDie', die, 5)

    c = cannon()
    reg.sprite('cannon', 'CannonRight', [c], -1)
    reg.sprite('cannon', 'CannonLeft', [art.mirror(c)], -1)

    right = [commander(i) for i in range(4)]
    reg.sprite('bosses', 'DroidCommanderRight', right, 6)
    reg.sprite('bosses', 'DroidCommanderLeft', [art.mirror(f) for f in right], 6)
    reg.sprite('bosses', 'DroidCommanderDie', [commander(i, dying=True) for i in range(4)], 5)

    turret = [tank_turret(i) for i in range(2)]
    reg.sprite('bosses', 'TankCommanderRight', turret, 40)
    reg.sprite('bosses', 'TankCommanderLeft', [art.mirror(f) for f in turret], 40)
    die = [tank_turret(i, dying=True) for i in range(2)]
    reg.sprite('bosses', 'TankCommanderDie', die, 4)
    track = [tank_track(i) for i in range(3)]
    reg.sprite('bosses', 'TankTrackRight', track, 3)
    reg.sprite('bosses', 'TankTrackLeft', [art.mirror(f) for f in track], 3)
    # every boss starts on this picture before its own sprites are installed
    reg.sprite('bosses', 'Boss', ['gfx/sprites/BlazeRight/0.png'], -1)
