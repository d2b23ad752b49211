"""Shots, drops, hearts, keys and keycards, and the mission items worlds can
name in "spriteName"."""
import math

from PIL import Image

import art
from art import Pic, ell, rect, rrect, poly, line, rgb, mix, lighten, darken


def glowing(w, h, fn, glow, radius=2, strength=0.8, outline=None):
    pic = Pic(w, h)
    fn(pic)
    img = pic.img
    if outline:
        img = art.outline(img, outline)
    return art.add_glow(img, glow, radius, strength)


def bullet():
    return glowing(18, 8, lambda p: (p.part(rrect([2, 2, 15, 5], 2), rgb('#ffd040')),
                                     p.part(rect([11, 2, 15, 5]), rgb('#fff8d0'), rim=False)), rgb('#ffa020'))


def plasma(frame):
    def f(p):
        p.part(ell([4, 3, 25, 12]), rgb('#40ff90'), rim=False)
        p.part(ell([12 - frame, 5, 24, 10]), rgb('#e0ffe8'), rim=False)
    return glowing(28, 16, f, rgb('#20ff80'), 3, 1.0)


def small_orb(size, colour, core=(255, 255, 255)):
    def f(p):
        p.part(ell([2, 2, size - 3, size - 3]), colour, rim=False, gradient=0.4)
        c = size // 2
        p.part(ell([c - 2, c - 2, c + 1, c + 1]), core, rim=False)
    return glowing(size, size, f, colour, 2, 0.9)


def laser_bolt(colour):
    def f(p):
        p.part(rrect([1, 2, 46, 7], 2), colour, rim=False)
        p.part(rect([3, 4, 44, 5]), (255, 255, 255), rim=False)
    return glowing(48, 10, f, colour, 2, 1.0)


def grenade(colour, band):
    pic = Pic(14, 14)
    pic.part(ell([1, 2, 12, 13]), colour)
    pic.part(rect([2, 6, 11, 8]), band)
    pic.part(rect([5, 0, 8, 3]), rgb('#505050'))
    return art.outline(pic.img)


def missile(frame):
    pic = Pic(40, 16)
    fl = (6, 9, 7)[frame % 3]
    pic.part(poly([(8, 5), (8, 11), (8 - fl, 8)]), rgb('#ffb030'), rim=False)
    pic.part(rrect([7, 4, 32, 11], 2), rgb('#d8dce4'))
    pic.part(poly([(31, 4), (39, 8), (31, 11)]), rgb('#d83020'))
    pic.part(poly([(8, 1), (15, 4), (8, 4)]), rgb('#d83020'))
    pic.part(poly([(8, 14), (15, 11), (8, 11)]), rgb('#d83020'))
    return art.outline(pic.img)


def weapon_icon(kind):
    """Pick-up pictures, one frame per weapon number."""
    w, h = 40, 28
    pic = Pic(w, h)
    body = rgb('#3c4250')
    if kind == 0:    # pistol
        pic.part(rrect([8, 8, 30, 15], 2), body)
        pic.part(rrect([10, 13, 17, 25], 2), rgb('#6a4a30'))
        pic.part(rect([28, 9, 33, 13]), darken(body, 0.2))
    elif kind == 1:  # plasma rifle
        pic.part(rrect([3, 9, 34, 17], 3), rgb('#303060'))
        pic.part(ell([14, 4, 26, 14]), rgb('#40ff90'), strength=1.2)
        pic.part(rrect([8, 15, 14, 25], 2), rgb('#202040'))
        pic.part(rect([33, 11, 38, 15]), rgb('#60ffb0'))
    elif kind == 2:  # spread gun
        pic.part(rrect([4, 9, 26, 19], 3), rgb('#304850'))
        for k in (-5, 0, 5):
            pic.part(rect([25, 13 + k, 37, 15 + k]), rgb('#203038'))
        pic.part(rrect([8, 17, 14, 26], 2), rgb('#203038'))
        pic.part(ell([12, 10, 18, 16]), rgb('#a0ff40'))
    elif kind == 3:  # laser cannon
        pic.part(rrect([2, 8, 30, 18], 3), rgb('#d0d4e0'))
        pic.part(rect([29, 10, 38, 16]), rgb('#9098a8'))
        pic.part(ell([33, 9, 39, 17]), rgb('#ff3090'))
        pic.part(rrect([8, 16, 14, 26], 2), rgb('#606878'))
    elif kind == 4:  # grenades
        for (x, y) in ((8, 10), (20, 8), (14, 14)):
            pic.part(ell([x, y, x + 12, y + 13]), rgb('#5a6a30'))
            pic.part(rect([x + 2, y + 5, x + 10, y + 7]), rgb('#3a4420'))
    elif kind == 5:  # spare: a second pistol style
        pic.part(rrect([6, 9, 32, 16], 2), rgb('#706050'))
        pic.part(rrect([9, 14, 16, 25], 2), rgb('#403020'))
    elif kind == 6:  # aimed shot blaster
        pic.part(rrect([5, 9, 32, 17], 4), rgb('#803040'))
        pic.part(ell([27, 9, 37, 17]), rgb('#ff8040'))
        pic.part(rrect([10, 15, 16, 25], 2), rgb('#502030'))
    elif kind == 7:  # machine gun
        pic.part(rrect([3, 8, 34, 15], 2), body)
        pic.part(rect([32, 10, 39, 12]), darken(body, 0.2))
        pic.part(rect([14, 14, 20, 26]), rgb('#202428'))
        pic.part(rrect([4, 13, 9, 21], 2), rgb('#6a4a30'))
    elif kind == 8:  # shotgun
        pic.part(rrect([1, 11, 38, 16], 2), rgb('#404448'))
        pic.part(poly([(1, 12), (12, 12), (12, 16), (4, 23), (0, 20)]), rgb('#7a5030'))
        pic.part(rect([20, 15, 30, 18]), rgb('#7a5030'))
    else:            # missile launcher
        pic.part(rrect([2, 8, 36, 18], 4), rgb('#4a5a48'))
        pic.part(ell([30, 8, 38, 18]), rgb('#202020'))
        pic.part(rrect([12, 16, 18, 26], 2), rgb('#303a30'))
    img = art.outline(pic.img)
    return art.add_glow(img, (255, 255, 255), 2, 0.45)


def battery(level):
    """Frame 0 is the power cell; 1-4 are weak, used, battery and full."""
    w, h = 24, 36
    pic = Pic(w, h)
    if level == 0:
        pic.part(rrect([2, 5, w - 3, h - 2], 4), rgb('#2a70d8'))
        pic.part(rect([8, 1, w - 9, 5]), rgb('#c0c8d0'))
        pic.part(poly([(13, 9), (7, 21), (12, 21), (10, 31), (17, 17), (12, 17), (15, 9)]), rgb('#ffe040'))
        img = art.outline(pic.img)
        return art.add_glow(img, rgb('#60b0ff'), 3, 0.7)
    pic.part(rrect([2, 5, w - 3, h - 2], 3), rgb('#383c44'))
    pic.part(rect([8, 1, w - 9, 5]), rgb('#c0c8d0'))
    colours = {1: rgb('#e03020'), 2: rgb('#f08020'), 3: rgb('#e0d020'), 4: rgb('#40e040')}
    for i in range(level):
        y1 = h - 5 - i * 7
        pic.part(rect([5, y1 - 5, w - 6, y1]), colours[level], strength=1.1)
    return art.outline(pic.img)


def cherry_pic(count, frame):
    w, h = 32, 32
    pic = Pic(w, h)
    sway = (0, 1)[frame % 2]
    spots = {1: [(16, 22)], 2: [(10, 22), (21, 23)], 3: [(8, 23), (17, 20), (24, 25)]}[count]
    for (x, y) in spots:
        pic.part(line([(x, y - 4), (15 + sway, 3)], 2), rgb('#4a8a30'), strength=0.4)
    pic.part(ell([14 + sway, 1, 24 + sway, 7]), rgb('#50b040'))
    for (x, y) in spots:
        pic.part(ell([x - 6, y - 6, x + 6, y + 6]), rgb('#d81830'), gradient=0.4)
        pic.draw().point((x - 3, y - 3), fill=(255, 230, 230, 255))
    return art.outline(pic.img)


def heart(frame):
    w = 32
    pic = Pic(w, w)
    s = 1.0 - 0.08 * frame
    c = 16

    def shape(d):
        r = 7 * s
        d.ellipse([c - 2 * r + 1, c - r - 3, c + 1, c + r - 3], fill=255)
        d.ellipse([c - 1, c - r - 3, c + 2 * r - 1, c + r - 3], fill=255)
        d.polygon([(c - 2 * r + 1.5, c - 1), (c + 2 * r - 1.5, c - 1), (c, c + 2 * r - 1)], fill=255)
    pic.part(shape, rgb('#f02848'), gradient=0.5)
    pic.draw().ellipse([9, 9, 13, 12], fill=(255, 220, 230, 255))
    img = art.outline(pic.img)
    return art.add_glow(img, rgb('#ff4060'), 3, 0.5)


def key(colour):
    w, h = 36, 20
    pic = Pic(w, h)
    pic.part(ell([1, 2, 17, 18]), colour, gradient=0.5)
    pic.part(rect([14, 8, 34, 12]), colour)
    pic.part(rect([26, 12, 29, 17]), colour)
    pic.part(rect([31, 12, 34, 16]), colour)
    pic.draw().ellipse([6, 7, 12, 13], fill=(0, 0, 0, 0))
    img = art.outline(pic.img)
    return img


def keycard(colour):
    w, h = 32, 22
    pic = Pic(w, h)
    pic.part(rrect([1, 1, w - 2, h - 2], 3), colour, gradient=0.4)
    pic.part(rect([1, 5, w - 2, 8]), darken(colour, 0.5))
    pic.part(rect([5, 12, 12, 17]), rgb('#e0c050'))
    d = pic.draw()
    d.line([(16, 13), (26, 13)], fill=darken(colour, 0.35) + (255,))
    d.line([(16, 16), (23, 16)], fill=darken(colour, 0.35) + (255,))
    return art.outline(pic.img)


def mission_item(kind):
    pic = Pic(32, 32)
    if kind == 'DataDisk':
        pic.part(rrect([4, 4, 27, 27], 2), rgb('#2a4a90'))
        pic.part(rect([9, 4, 22, 12]), rgb('#c0c8d0'))
        pic.part(rect([8, 17, 23, 26]), rgb('#f0f0e8'))
    elif kind == 'PowerCore':
        pic.part(rrect([8, 2, 23, 29], 4), rgb('#505864'))
        pic.part(rect([11, 6, 20, 25]), rgb('#ff7020'), strength=1.3)
        pic.img = art.add_glow(pic.img, rgb('#ff8030'), 2, 0.5)
    elif kind == 'Toolbox':
        pic.part(rrect([2, 10, 29, 28], 2), rgb('#d03028'))
        pic.part(line([(10, 11), (10, 5), (21, 5), (21, 11)], 3), rgb('#404040'))
        pic.part(rect([2, 16, 29, 18]), rgb('#901810'))
    elif kind == 'Radio':
        pic.part(rrect([5, 8, 26, 29], 3), rgb('#4a5a40'))
        pic.part(line([(22, 9), (26, 1)], 2), rgb('#303030'))
        pic.part(ell([9, 12, 17, 20]), rgb('#202020'))
        pic.part(rect([9, 23, 22, 25]), rgb('#a0ff60'))
    elif kind == 'Medkit':
        pic.part(rrect([3, 7, 28, 27], 3), rgb('#f0f0ec'))
        pic.part(rect([12, 4, 19, 8]), rgb('#b0b4b8'))
        pic.part(lambda d: (d.ellipse([9, 11, 16, 18], fill=255), d.ellipse([15, 11, 22, 18], fill=255),
                            d.polygon([(9, 15), (22, 15), (15.5, 23)], fill=255)), rgb('#30b060'))
    else:  # Gizmo
        pic.part(ell([4, 4, 27, 27]), rgb('#8a70c8'))
        pic.part(poly(art.star_points(16, 16, 9, 4, 6)), rgb('#f0e060'))
    return art.outline(pic.img)


MISSION_ITEMS = ('DataDisk', 'PowerCore', 'Toolbox', 'Radio', 'Medkit', 'Gizmo')


def build(reg):
    b = bullet()
    reg.sprite('shots', 'BulletRight', [b], -1)
    reg.sprite('shots', 'BulletLeft', [art.mirror(b)], -1)
    pr = [plasma(i) for i in range(2)]
    reg.sprite('shots', 'PlasmaRight', pr, 4)
    reg.sprite('shots', 'PlasmaLeft', [art.mirror(f) for f in pr], 4)
    reg.sprite('shots', 'AimedShot', [small_orb(12, rgb('#ff7030'))], -1)
    reg.sprite('shots', 'SpreadShot', [small_orb(10, rgb('#a0ff40'))], -1)
    reg.sprite('shots', 'AlienSpreadShot', [small_orb(10, rgb('#ff40c0'))], -1)
    reg.sprite('shots', 'Laser', [laser_bolt(rgb('#40c0ff'))], -1)
    reg.sprite('shots', 'AlienLaser', [laser_bolt(rgb('#ff3070'))], -1)
    reg.sprite('shots', 'Grenade', [grenade(rgb('#4a6a30'), rgb('#c0c040'))], -1)
    reg.sprite('shots', 'AlienGrenade', [grenade(rgb('#6a3070'), rgb('#ff70d0'))], -1)
    reg.sprite('shots', 'ShotgunPellet', [small_orb(7, rgb('#ffe080'))], -1)
    mr = [missile(i) for i in range(3)]
    reg.sprite('shots', 'MissileRight', mr, 3)
    reg.sprite('shots', 'MissileLeft', [art.mirror(f) for f in mr], 3)

    reg.sprite('items', 'Weapon', [weapon_icon(i) for i in range(10)], -1)
    reg.sprite('items', 'Battery', [battery(i) for i in range(5)], -1)
    reg.sprite('items', 'Cherry', [cherry_pic(1, i) for i in range(2)], 15)
    reg.sprite('items', 'DualCherry', [cherry_pic(2, i) for i in range(2)], 15)
    reg.sprite('items', 'CherryBunch', [cherry_pic(3, i) for i in range(2)], 15)
    reg.sprite('items', 'Heart', [heart(0), heart(1)], -1)

    reg.sprite('keys', 'BronzeKey', [key(rgb('#c8803a'))], -1)
    reg.sprite('keys', 'SilverKey', [key(rgb('#d0d8e0'))], -1)
    reg.sprite('keys', 'GoldKey', [key(rgb('#f0c830'))], -1)
    reg.sprite('keys', 'RedKeycard', [keycard(rgb('#e03030'))], -1)
    reg.sprite('keys', 'BlueKeycard', [keycard(rgb('#3070e0'))], -1)
    reg.sprite('keys', 'GreenKeycard', [keycard(rgb('#30c050'))], -1)
    reg.sprite('keys', 'YellowKeycard', [keycard(rgb('#f0d030'))], -1)
    reg.sprite('keys', 'WhiteKeycard', [keycard(rgb('#f0f0f0'))], -1)

    for name in MISSION_ITEMS:
        reg.sprite('missionItems', name, [mission_item(name)], -1)
