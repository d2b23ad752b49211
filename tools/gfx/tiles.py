"""Tile sets (64 by 64 pictures), the common liquids, the animated groups, the
void picture and the decals.

Tile values of every set (see TILES.md):
  4-8    wall and ground fill, interchangeable variants
  9      ground with a walkable top      10, 11  the same, left / right end
  12     ceiling (hangs down)            13, 14  built blocks
  15     plank / plate platform block    16, 17  wall face left / right
  18     pillar                          19      feature block
  200-203 small floor decorations, interchangeable
  204 plant   205 hanging   206 sign   207 light   208, 209 back wall
  210 fence   211 feature decoration
"""
import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import art
from art import Pic, ell, rect, rrect, poly, line, rgb, mix, lighten, darken

T = 64

SETS = {
    'beach': dict(
        fill0=rgb('#e7c47e'), fill1=rgb('#c89a5a'), speck=rgb('#f6e2b0'), stone=rgb('#a89a8a'),
        top=rgb('#f3dc9c'), top_dark=rgb('#d9b56c'), brick=rgb('#d8ad6d'), brick_dark=rgb('#a8783e'),
        plank=rgb('#9a6a3c'), feature=rgb('#e58a78'), plant=rgb('#4fae5a'), plant_dark=rgb('#2d7440'),
        back=rgb('#8a6a48'), light=rgb('#ffb347'), metal=rgb('#8f8f98'), accent=rgb('#3fb6c8')),
    'greenlands': dict(
        fill0=rgb('#8a5c3a'), fill1=rgb('#5e3d28'), speck=rgb('#a77a52'), stone=rgb('#9aa0a6'),
        top=rgb('#5cc84a'), top_dark=rgb('#2f8a34'), brick=rgb('#a3a6a8'), brick_dark=rgb('#6a6e74'),
        plank=rgb('#8a5a30'), feature=rgb('#78a848'), plant=rgb('#48b050'), plant_dark=rgb('#26703a'),
        back=rgb('#4a3426'), light=rgb('#ffd060'), metal=rgb('#80868c'), accent=rgb('#f06a8a')),
    'underground': dict(
        fill0=rgb('#6a5a78'), fill1=rgb('#3e3250'), speck=rgb('#8a7aa0'), stone=rgb('#7c7488'),
        top=rgb('#7e8a6a'), top_dark=rgb('#4e5a48'), brick=rgb('#5a5470'), brick_dark=rgb('#383248'),
        plank=rgb('#6a4a34'), feature=rgb('#48d8d0'), plant=rgb('#b070d0'), plant_dark=rgb('#6a3a90'),
        back=rgb('#2c2436'), light=rgb('#6af0e0'), metal=rgb('#707078'), accent=rgb('#48d8d0')),
    'outpost': dict(
        fill0=rgb('#7c8898'), fill1=rgb('#56606e'), speck=rgb('#98a4b4'), stone=rgb('#646c78'),
        top=rgb('#9aa6b4'), top_dark=rgb('#5a6470'), brick=rgb('#6c7888'), brick_dark=rgb('#404a58'),
        plank=rgb('#5c6674'), feature=rgb('#40c0ff'), plant=rgb('#e0b030'), plant_dark=rgb('#806010'),
        back=rgb('#262c36'), light=rgb('#ffe080'), metal=rgb('#8a96a6'), accent=rgb('#ffcc22')),
}


def base_fill(name, variant):
    p = SETS[name]
    seed = hash_seed(name, variant)
    n = art.value_noise(hash_seed(name, 0), T, T, 4, octaves=4)
    n2 = art.value_noise(seed + 7, T, T, 8, octaves=2)
    col = art.colour_field(0.35 + 0.4 * (n * 0.6 + n2 * 0.4), p['fill1'], p['fill0'])
    r = art.rng(seed)
    if name == 'outpost':
        col = art.colour_field(n2 * 0.3 + 0.35, p['fill1'], p['fill0'])
        img = art.to_image(col)
        d = ImageDraw.Draw(img)
        # panel seams and bevels
        d.line([(0, 0), (63, 0)], fill=lighten(p['fill0'], 0.35) + (255,))
        d.line([(0, 0), (0, 63)], fill=lighten(p['fill0'], 0.2) + (255,))
        d.line([(0, 63), (63, 63)], fill=darken(p['fill1'], 0.4) + (255,))
        d.line([(63, 0), (63, 63)], fill=darken(p['fill1'], 0.3) + (255,))
        if variant in (4, 8):
            d.line([(0, 31), (63, 31)], fill=darken(p['fill1'], 0.35) + (255,))
            d.line([(0, 32), (63, 32)], fill=lighten(p['fill0'], 0.2) + (255,))
        for (x, y) in ((5, 5), (58, 5), (5, 58), (58, 58)):
            rivet(d, x, y, p)
        if variant == 5:
            for i in range(5):
                y = 16 + i * 7
                d.rectangle([14, y, 49, y + 3], fill=darken(p['fill1'], 0.5) + (255,))
                d.line([(14, y + 4), (49, y + 4)], fill=lighten(p['fill0'], 0.25) + (255,))
        if variant == 6:
            d.rectangle([12, 12, 51, 51], outline=darken(p['fill1'], 0.3) + (255,))
            d.rectangle([13, 13, 52, 52], outline=lighten(p['fill0'], 0.2) + (255,))
            rivet(d, 32, 32, p)
        if variant == 7:
            for x in range(0, 64, 8):
                d.line([(x, 20), (x + 8, 44)], fill=darken(p['fill1'], 0.2) + (255,))
        return img
    img = art.to_image(col)
    d = ImageDraw.Draw(img)
    # strata
    if name in ('beach', 'underground'):
        for k in range(2):
            y0 = r.randint(8, 56)
            pts = [(x, y0 + 3 * math.sin(x / 10.0 + r.random() * 6)) for x in range(-2, 67, 4)]
            d.line(pts, fill=mix(p['fill0'], p['fill1'], 0.55) + (255,), width=1)
    # speckles, wrapped so the edges meet
    for _ in range(28):
        x, y = r.randint(0, 63), r.randint(0, 63)
        c = p['speck'] if r.random() < 0.6 else darken(p['fill1'], 0.25)
        d.point((x, y), fill=c + (255,))
    pic = Pic(T, T)
    pic.img = img
    # pebbles / stones
    stones = {'beach': 1, 'greenlands': 3, 'underground': 2}[name] + (variant % 3)
    for _ in range(stones):
        w, h = r.randint(5, 12), r.randint(4, 8)
        x, y = r.randint(0, 63), r.randint(0, 63)
        sc = mix(p['stone'], p['fill0'], r.random() * 0.4)

        def one(dx, dy, x=x, y=y, w=w, h=h, sc=sc):
            pic.part(ell([x + dx, y + dy, x + dx + w, y + dy + h]), sc, strength=0.6)
        art.wrapped(one)
    if variant == 6 and name == 'beach':
        # a shell fossil
        pic.part(ell([25, 29, 37, 38]), mix(rgb('#f2e6d6'), p['fill0'], 0.35), strength=0.6)
        dd = pic.draw()
        for a in range(-50, 51, 25):
            dd.line([(31, 37), (31 + 5 * math.sin(math.radians(a)), 30)], fill=mix(rgb('#c8b49c'), p['fill0'], 0.3) + (255,))
    if variant == 6 and name == 'greenlands':
        # a root
        dd = pic.draw()
        dd.line([(0, 18), (20, 26), (40, 22), (64, 30)], fill=rgb('#4a2e1c') + (255,), width=3)
        dd.line([(0, 17), (20, 25), (40, 21), (64, 29)], fill=rgb('#7a5030') + (255,), width=1)
    if variant == 7 and name == 'underground':
        crystal(pic, 40, 40, 10, p['feature'])
    if variant == 7 and name == 'greenlands':
        pic.part(ell([30, 30, 48, 44]), rgb('#d8d0c0'), strength=0.8)  # a buried bone-white stone
    return pic.img


def rivet(d, x, y, p):
    d.ellipse([x - 2, y - 2, x + 2, y + 2], fill=darken(p['fill1'], 0.3) + (255,))
    d.point((x - 1, y - 1), fill=lighten(p['fill0'], 0.6) + (255,))


def crystal(pic, cx, cy, s, colour):
    pts = [(cx - s * 0.5, cy + s * 0.6), (cx - s * 0.7, cy - s * 0.2), (cx - s * 0.1, cy - s),
           (cx + s * 0.5, cy - s * 0.3), (cx + s * 0.4, cy + s * 0.6)]
    pic.part(poly(pts), colour, strength=1.2)
    pic.draw().line([(cx - s * 0.1, cy - s), (cx, cy + s * 0.6)], fill=lighten(colour, 0.5) + (255,))


def hash_seed(name, v):
    return (sum(ord(c) * (i + 1) for i, c in enumerate(name)) * 1000 + v) & 0x7fffffff


def top_band(img, name, ends=None):
    """Walkable top: grass, dry sand, moss or a plated floor edge."""
    p = SETS[name]
    pic = Pic(T, T)
    pic.img = img.copy()
    r = art.rng(hash_seed(name, 900))
    d = pic.draw()
    if name == 'greenlands':
        pic.part(lambda dr: dr.rectangle([0, 0, 63, 11], fill=255), p['top'], gradient=0.5)
        for x in range(0, 64, 3):
            hgt = 12 + r.randint(0, 7)
            d.line([(x, 9), (x + r.randint(-1, 1), hgt)], fill=p['top_dark'] + (255,), width=2)
        for x in range(1, 64, 5):
            d.line([(x, 0), (x + 1, -3 + r.randint(0, 2))], fill=lighten(p['top'], 0.4) + (255,))
        d.line([(0, 0), (63, 0)], fill=lighten(p['top'], 0.45) + (255,))
    elif name == 'beach':
        # dry, wind-rippled sand over the damp sand below
        pic.part(lambda dr: dr.rectangle([0, 0, 63, 15], fill=255), p['top'], gradient=0.5, rim=False)
        for y in (5, 10):
            for x in range(-4, 64, 10):
                off = (y // 5) * 5
                d.arc([x + off, y - 2, x + off + 10, y + 3], 200, 340, fill=p['top_dark'] + (255,))
        for x in range(0, 64, 3):
            d.point((x, 16 + (x * 7) % 3), fill=mix(p['top'], p['fill0'], 0.5) + (255,))
        d.line([(0, 0), (63, 0)], fill=lighten(p['top'], 0.55) + (255,))
        d.line([(0, 1), (63, 1)], fill=lighten(p['top'], 0.25) + (255,))
    elif name == 'underground':
        pic.part(lambda dr: dr.rectangle([0, 0, 63, 8], fill=255), p['top'], gradient=0.5)
        for x in range(0, 64, 4):
            d.line([(x, 8), (x, 8 + r.randint(0, 6))], fill=p['top_dark'] + (255,), width=2)
        d.line([(0, 0), (63, 0)], fill=lighten(p['top'], 0.4) + (255,))
    else:
        pic.part(lambda dr: dr.rectangle([0, 0, 63, 9], fill=255), p['top'], gradient=0.4)
        for x in range(-8, 64, 12):
            d.polygon([(x, 10), (x + 6, 10), (x + 12, 15), (x + 6, 15)], fill=p['accent'] + (255,))
            d.polygon([(x + 6, 10), (x + 12, 10), (x + 18, 15), (x + 12, 15)], fill=(30, 30, 34, 255))
        d.line([(0, 0), (63, 0)], fill=lighten(p['top'], 0.5) + (255,))
        d.line([(0, 16), (63, 16)], fill=darken(p['fill1'], 0.4) + (255,))
    img = pic.img
    if ends:
        a = np.array(img)
        yy, xx = np.mgrid[0:T, 0:T]
        rad = 14
        if ends == 'left':
            cut = (xx < rad) & (yy < rad) & ((xx - rad) ** 2 + (yy - rad) ** 2 > rad * rad)
        else:
            cut = (xx > 63 - rad) & (yy < rad) & ((xx - (63 - rad)) ** 2 + (yy - rad) ** 2 > rad * rad)
        a[cut] = 0
        img = Image.fromarray(a, 'RGBA')
        # rim the rounded corner (only its cut-away pixels can take an outline)
        img = art.outline(img, darken(SETS[name]['fill1'], 0.55))
    return img


def ceiling(name):
    """The underside of a mass of ground. The tile stays opaque (it is solid,
    and the map's shadow would show through any hole); the lower edge is a
    darker, ragged overhang."""
    p = SETS[name]
    img = base_fill(name, 4)
    a = np.array(img).astype(np.float32)
    r = art.rng(hash_seed(name, 12))
    edge = [46 + int(5 * math.sin(x / 6.0) + r.randint(-2, 2)) for x in range(T)]
    if name == 'outpost':
        edge = [54] * T
    under = darken(p['fill1'], 0.35)
    for x in range(T):
        e = edge[x]
        for y in range(e, T):
            t = min(1.0, (y - e + 2) / 10.0)
            a[y, x, :3] = a[y, x, :3] * (1 - t * 0.8) + np.array(under, dtype=np.float32) * t * 0.8
    img = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), 'RGBA')
    d = ImageDraw.Draw(img)
    for x in range(T):
        d.point((x, edge[x]), fill=darken(p['fill1'], 0.5) + (255,))
        d.point((x, edge[x] - 1), fill=lighten(p['fill0'], 0.15) + (255,))
    if name == 'outpost':
        for x in range(4, 64, 16):
            d.rectangle([x, 57, x + 7, 61], fill=p['light'] + (255,))
    if name == 'greenlands':
        for x in range(3, 64, 9):
            ln = r.randint(4, 10)
            d.line([(x, edge[x]), (x + 1, min(63, edge[x] + ln))], fill=rgb('#6a4028') + (255,))
    if name == 'underground':
        for x in range(6, 64, 14):
            d.polygon([(x - 3, edge[x]), (x + 3, edge[x]), (x, min(63, edge[x] + 12))], fill=p['stone'] + (255,))
    return img


def bricks(name, variant):
    p = SETS[name]
    pic = Pic(T, T, p['brick_dark'] + (255,))
    r = art.rng(hash_seed(name, 130 + variant))
    if name == 'outpost':
        # a riveted steel block with cross bracing
        pic.part(rect([1, 1, 62, 62]), p['brick'], gradient=0.3)
        d = pic.draw()
        if variant == 13:
            d.line([(6, 6), (57, 57)], fill=darken(p['brick'], 0.35) + (255,), width=5)
            d.line([(57, 6), (6, 57)], fill=darken(p['brick'], 0.35) + (255,), width=5)
            d.line([(6, 5), (57, 56)], fill=lighten(p['brick'], 0.25) + (255,), width=1)
        else:
            pic.part(rect([10, 10, 53, 53]), darken(p['brick'], 0.15), strength=-0.8)
            d.rectangle([22, 28, 41, 35], fill=p['accent'] + (255,))
        for (x, y) in ((5, 5), (58, 5), (5, 58), (58, 58)):
            rivet(d, x, y, p)
        return pic.img
    rows = 4 if variant == 13 else 2
    bh = T // rows
    for row in range(rows):
        off = (row % 2) * (16 if rows == 4 else 24)
        bw = 32 if rows == 4 else 48
        for x0 in range(-bw + off, T, bw):
            c = mix(p['brick'], p['speck'], r.random() * 0.25)
            pic.part(rect([x0 + 1, row * bh + 1, x0 + bw - 2, row * bh + bh - 2]), c, gradient=0.2)
    n = art.value_noise(hash_seed(name, 140 + variant), T, T, 8, octaves=2)
    a = np.array(pic.img).astype(np.float32)
    a[..., :3] *= (0.9 + 0.2 * n)[..., None]
    return Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), 'RGBA')


def plank(name):
    p = SETS[name]
    pic = Pic(T, T, darken(p['plank'], 0.5) + (255,))
    if name == 'outpost':
        pic.part(rect([0, 1, 63, 62]), p['metal'])
        d = pic.draw()
        for x in range(0, 64, 6):
            for y in range(6, 60, 6):
                d.point((x + (y // 6) % 2 * 3, y), fill=lighten(p['metal'], 0.5) + (255,))
        d.rectangle([0, 0, 63, 3], fill=p['accent'] + (255,))
        return pic.img
    for i in range(4):
        y = i * 16
        pic.part(rect([0, y + 1, 63, y + 14]), mix(p['plank'], p['speck'], 0.1 * i), gradient=0.3)
        d = pic.draw()
        d.line([(2, y + 5), (60, y + 6)], fill=darken(p['plank'], 0.25) + (255,))
        d.ellipse([(8 + 40 * (i % 2)), y + 5, (12 + 40 * (i % 2)), y + 9], fill=darken(p['plank'], 0.4) + (255,))
    return pic.img


def wall_face(name, side):
    img = base_fill(name, 5 if side == 'left' else 6)
    p = SETS[name]
    pic = Pic(T, T)
    pic.img = img
    x0, x1 = (0, 9) if side == 'left' else (54, 63)
    pic.part(rect([x0, 0, x1, 63]), mix(p['fill0'], p['speck'], 0.4), gradient=0.1)
    d = pic.draw()
    xe = x0 if side == 'left' else x1
    d.line([(xe, 0), (xe, 63)], fill=lighten(p['fill0'], 0.4) + (255,))
    return pic.img


def pillar(name):
    p = SETS[name]
    pic = Pic(T, T, p['back'] + (255,))
    pic.part(rect([10, 0, 53, 63]), p['brick'], gradient=0.1)
    d = pic.draw()
    for x in (18, 30, 42):
        d.line([(x, 0), (x, 63)], fill=darken(p['brick'], 0.25) + (255,), width=2)
        d.line([(x + 2, 0), (x + 2, 63)], fill=lighten(p['brick'], 0.25) + (255,))
    pic.part(rect([6, 0, 57, 6]), lighten(p['brick'], 0.1))
    pic.part(rect([6, 57, 57, 63]), darken(p['brick'], 0.1))
    return pic.img


def feature_block(name):
    p = SETS[name]
    if name == 'beach':
        pic = Pic(T, T, base_fill(name, 4).getpixel((0, 0)))
        pic.img = base_fill(name, 4)
        for (x, y, s) in ((18, 20, 14), (44, 30, 12), (24, 48, 11), (50, 54, 8)):
            pic.part(ell([x - s, y - s, x + s, y + s]), p['feature'], strength=1.1)
            d = pic.draw()
            for a in range(0, 360, 60):
                d.point((x + int(s * 0.5 * math.cos(math.radians(a))), y + int(s * 0.5 * math.sin(math.radians(a)))),
                        fill=darken(p['feature'], 0.35) + (255,))
        return pic.img
    if name == 'greenlands':
        pic = Pic(T, T)
        pic.img = base_fill(name, 7)
        pic.part(ell([-6, -8, 70, 34]), p['feature'], gradient=0.5)
        d = pic.draw()
        r = art.rng(5)
        for _ in range(30):
            x, y = r.randint(0, 63), r.randint(0, 26)
            d.point((x, y), fill=lighten(p['feature'], 0.35) + (255,))
        return pic.img
    if name == 'underground':
        pic = Pic(T, T)
        pic.img = base_fill(name, 4)
        for (x, y, s) in ((20, 36, 16), (42, 28, 12), (48, 50, 10), (14, 54, 8)):
            crystal(pic, x, y, s, p['feature'])
        pic.glow(p['feature'], 4, 0.4)
        return pic.img
    pic = Pic(T, T, p['brick_dark'] + (255,))
    pic.part(rect([2, 2, 61, 61]), p['brick'])
    pic.part(rect([8, 8, 55, 36]), rgb('#102030'), rim=False, gradient=0.0)
    d = pic.draw()
    r = art.rng(19)
    for i in range(6):
        y = 12 + i * 4
        d.line([(11, y), (11 + r.randint(8, 40), y)], fill=p['feature'] + (255,))
    for i, c in enumerate((rgb('#ff4040'), rgb('#40ff60'), p['accent'])):
        d.ellipse([12 + i * 12, 44, 18 + i * 12, 50], fill=c + (255,))
    return pic.img


# --- decorations ---------------------------------------------------------
def small_decor(name, v):
    p = SETS[name]
    pic = Pic(T, T)
    r = art.rng(hash_seed(name, v))
    if name == 'beach':
        if v == 200:
            pic.part(ell([14, 52, 30, 63]), rgb('#f3e2d0'))
            d = pic.draw()
            for a in (-40, 0, 40):
                d.line([(22, 62), (22 + 7 * math.sin(math.radians(a)), 53)], fill=rgb('#c9a890') + (255,))
            pic.part(ell([40, 56, 48, 63]), p['stone'])
        elif v == 201:
            for x in (20, 28, 36):
                pic.part(line([(x, 63), (x - 4, 48), (x + 2, 36)], 3), p['plant_dark'], strength=0.6)
        elif v == 202:
            pic.part(ell([10, 54, 24, 63]), p['stone'])
            pic.part(ell([22, 50, 40, 63]), lighten(p['stone'], 0.1))
            pic.part(ell([44, 57, 52, 63]), darken(p['stone'], 0.1))
        else:
            pic.part(poly(art.star_points(32, 55, 9, 4, 5)), rgb('#f07a50'))
    elif name == 'greenlands':
        if v in (200, 201):
            for i in range(7):
                x = 12 + i * 6 + r.randint(-2, 2)
                pic.part(line([(x, 63), (x + r.randint(-5, 5), 63 - r.randint(8, 20))], 2), p['plant'], strength=0.5)
            if v == 201:
                for x in (20, 40):
                    pic.part(ell([x - 4, 40, x + 4, 48]), p['accent'])
                    pic.draw().point((x, 44), fill=(255, 240, 120, 255))
        elif v == 202:
            pic.part(ell([16, 50, 40, 63]), p['stone'])
            pic.part(ell([34, 55, 50, 63]), darken(p['stone'], 0.1))
        else:
            for i in range(5):
                x = 18 + i * 7
                pic.part(line([(x, 63), (x + r.randint(-4, 4), 63 - r.randint(6, 14))], 2), p['plant_dark'], strength=0.5)
            pic.part(ell([28, 38, 36, 46]), rgb('#fff0a0'))
    elif name == 'underground':
        if v in (200, 201):
            caps = [(22, 10), (40, 7)] if v == 200 else [(30, 12)]
            for x, s in caps:
                pic.part(rect([x - 2, 63 - s, x + 2, 63]), rgb('#e8dcc8'))
                pic.part(ell([x - s, 63 - s - s // 2 - 2, x + s, 63 - s + s // 2]), p['plant'])
                pic.draw().point((x - s // 2, 63 - s - 1), fill=(255, 255, 255, 255))
            pic.glow(p['plant'], 3, 0.35)
        elif v == 202:
            pic.part(ell([14, 54, 30, 63]), p['stone'])
            pic.part(ell([30, 56, 44, 63]), darken(p['stone'], 0.15))
        else:
            crystal(pic, 32, 54, 9, p['feature'])
            pic.glow(p['feature'], 3, 0.5)
    else:
        if v == 200:
            pic.part(line([(4, 60), (20, 58), (36, 61), (60, 57)], 4), rgb('#303438'))
            pic.part(line([(4, 62), (30, 63), (60, 61)], 3), rgb('#b03030'))
        elif v == 201:
            pic.part(rrect([18, 46, 46, 63], 3), p['metal'])
            pic.draw().rectangle([22, 52, 42, 55], fill=p['accent'] + (255,))
        elif v == 202:
            for (x, y) in ((16, 58), (30, 60), (44, 57)):
                pic.part(poly([(x - 5, y + 4), (x, y - 4), (x + 6, y + 3)]), darken(p['metal'], 0.2))
        else:
            pic.part(rrect([20, 40, 44, 63], 2), rgb('#c04030'))
            pic.draw().rectangle([20, 46, 44, 49], fill=(40, 40, 40, 255))
    pic.outline(darken(p['back'], 0.5))
    return pic.img


def plant(name):
    p = SETS[name]
    pic = Pic(T, T)
    if name == 'beach':
        pic.part(line([(32, 63), (34, 40), (30, 22)], 5), rgb('#9a6a3c'))
        for a in (-150, -110, -70, -30):
            ex = 30 + 26 * math.cos(math.radians(a))
            ey = 22 + 26 * math.sin(math.radians(a)) + 14
            pic.part(line([(30, 22), ((30 + ex) / 2, 12 + (ey - 22) * 0.2), (ex, ey)], 5), p['plant'], strength=0.7)
    elif name == 'greenlands':
        for (x, y, s, c) in ((20, 44, 16, p['plant_dark']), (42, 42, 17, p['plant_dark']), (31, 32, 18, p['plant'])):
            pic.part(ell([x - s, y - s, x + s, y + s]), c)
        pic.part(rect([29, 52, 34, 63]), rgb('#6a4028'))
        for (x, y) in ((24, 30), (38, 36), (30, 44)):
            pic.part(ell([x - 3, y - 3, x + 3, y + 3]), rgb('#e04050'))
    elif name == 'underground':
        pic.part(rect([28, 30, 36, 63]), rgb('#e0d4c0'))
        pic.part(ell([8, 10, 56, 40]), p['plant'])
        d = pic.draw()
        for (x, y) in ((20, 22), (34, 16), (44, 26), (28, 30)):
            d.ellipse([x - 3, y - 2, x + 3, y + 2], fill=lighten(p['plant'], 0.5) + (255,))
        pic.glow(p['plant'], 4, 0.4)
    else:
        pic.part(rrect([14, 14, 50, 63], 6), rgb('#3a7ac0'))
        d = pic.draw()
        for y in (24, 50):
            d.rectangle([14, y, 50, y + 3], fill=rgb('#244c78') + (255,))
        d.polygon([(26, 32), (38, 32), (32, 42)], fill=p['accent'] + (255,))
    pic.outline(darken(p['back'], 0.5))
    return pic.img


def hanging(name):
    p = SETS[name]
    pic = Pic(T, T)
    r = art.rng(hash_seed(name, 205))
    if name in ('beach', 'greenlands'):
        for x in (12, 26, 40, 52):
            ln = r.randint(30, 60)
            pts = [(x + 3 * math.sin(y / 8.0), y) for y in range(0, ln, 4)]
            pic.part(line(pts, 3), p['plant_dark'] if name == 'greenlands' else rgb('#5a8a3a'), strength=0.6)
            for (lx, ly) in pts[2::3]:
                pic.part(ell([lx - 3, ly - 2, lx + 4, ly + 2]), p['plant'], strength=0.6)
    elif name == 'underground':
        for (x, ln, w) in ((18, 40, 8), (34, 56, 11), (50, 30, 7)):
            pic.part(poly([(x - w, 0), (x + w, 0), (x + 1, ln)]), p['stone'])
        pic.draw().ellipse([33, 56, 36, 60], fill=rgb('#80d0ff') + (255,))
    else:
        for x in (20, 44):
            for y in range(0, 52, 7):
                pic.part(ell([x - 3, y, x + 3, y + 8]), p['metal'], strength=0.7)
        pic.part(rrect([14, 50, 50, 58], 2), p['accent'])
    pic.outline(darken(p['back'], 0.5))
    return pic.img


def sign(name):
    p = SETS[name]
    pic = Pic(T, T)
    wood = p['plank'] if name != 'outpost' else p['metal']
    pic.part(rect([29, 28, 35, 63]), darken(wood, 0.1))
    pic.part(poly([(10, 14), (46, 14), (58, 25), (46, 36), (10, 36)]), wood)
    d = pic.draw()
    d.polygon([(20, 21), (38, 21), (38, 17), (46, 25), (38, 33), (38, 29), (20, 29)],
              fill=(p['accent'] if name == 'outpost' else rgb('#fff4d8')) + (255,))
    pic.outline(darken(p['back'], 0.5))
    return pic.img


def light(name):
    p = SETS[name]
    pic = Pic(T, T)
    if name == 'beach':
        pic.part(rect([29, 22, 34, 63]), rgb('#8a5a30'))
        pic.part(poly([(24, 22), (40, 22), (37, 12), (27, 12)]), rgb('#6a4020'))
        pic.part(poly([(26, 12), (32, -0), (38, 12)]), p['light'], rim=False)
        pic.part(poly([(29, 12), (32, 4), (35, 12)]), rgb('#fff0a0'), rim=False)
    elif name == 'greenlands':
        pic.part(rect([30, 24, 34, 63]), rgb('#4a4a50'))
        pic.part(rrect([22, 6, 42, 26], 3), rgb('#3a3a40'))
        pic.part(rect([25, 10, 39, 22]), p['light'], rim=False)
    elif name == 'underground':
        crystal(pic, 32, 40, 20, p['light'])
    else:
        pic.part(rrect([18, 4, 46, 16], 3), p['metal'])
        pic.part(rect([22, 16, 42, 22]), p['light'], rim=False)
    pic.glow(p['light'], 6, 0.8)
    pic.outline(darken(p['back'], 0.5))
    return pic.img


def back_wall(name, v):
    p = SETS[name]
    n = art.value_noise(hash_seed(name, v), T, T, 4, octaves=3)
    col = art.colour_field(n, darken(p['back'], 0.25), p['back'])
    img = art.to_image(col)
    d = ImageDraw.Draw(img)
    if name == 'outpost':
        d.rectangle([0, 0, 63, 63], outline=darken(p['back'], 0.4) + (255,))
        d.line([(0, 32), (63, 32)], fill=darken(p['back'], 0.4) + (255,))
        if v == 209:
            d.rectangle([12, 8, 51, 26], fill=rgb('#0c1830') + (255,))
            for i in range(6):
                d.point((16 + i * 6, 12 + (i * 5) % 12), fill=(200, 220, 255, 255))
            d.rectangle([12, 8, 51, 26], outline=p['metal'] + (255,))
    else:
        for y in range(0, 64, 16):
            off = 0 if (y // 16) % 2 == 0 else 16
            d.line([(0, y), (63, y)], fill=darken(p['back'], 0.35) + (255,))
            for x in range(off, 64, 32):
                d.line([(x, y), (x, y + 15)], fill=darken(p['back'], 0.35) + (255,))
        if v == 209:
            d.ellipse([20, 18, 44, 42], fill=darken(p['back'], 0.5) + (255,))
            d.arc([20, 18, 44, 42], 180, 360, fill=lighten(p['back'], 0.2) + (255,))
    return img


def fence(name):
    p = SETS[name]
    pic = Pic(T, T)
    if name == 'outpost':
        pic.part(rect([0, 28, 63, 32]), p['metal'])
        pic.part(rect([0, 44, 63, 47]), p['metal'])
        for x in (6, 56):
            pic.part(rect([x - 2, 26, x + 2, 63]), darken(p['metal'], 0.1))
    elif name == 'beach':
        for x in (8, 56):
            pic.part(rect([x - 3, 30, x + 3, 63]), p['plank'])
        pic.part(line([(8, 34), (32, 42), (56, 34)], 2), rgb('#d8c090'), strength=0.5)
        pic.part(line([(8, 46), (32, 54), (56, 46)], 2), rgb('#d8c090'), strength=0.5)
    else:
        for x in (8, 24, 40, 56):
            pic.part(poly([(x - 4, 63), (x - 4, 30), (x, 25), (x + 4, 30), (x + 4, 63)]), p['plank'])
        pic.part(rect([0, 36, 63, 40]), darken(p['plank'], 0.1))
        pic.part(rect([0, 52, 63, 56]), darken(p['plank'], 0.1))
    pic.outline(darken(p['back'], 0.5))
    return pic.img


def feature_decor(name):
    p = SETS[name]
    pic = Pic(T, T)
    if name == 'beach':
        pic.part(ell([8, 44, 56, 63]), rgb('#e8d8c8'))
        pic.part(ell([14, 40, 50, 58]), rgb('#f4c0a8'))
        d = pic.draw()
        for x in range(18, 48, 6):
            d.line([(x, 44), (32, 60)], fill=rgb('#c08870') + (255,))
    elif name == 'greenlands':
        for (x, c) in ((18, rgb('#f0e050')), (32, p['accent']), (46, rgb('#a0a0ff'))):
            pic.part(line([(x, 63), (x, 40)], 2), p['plant_dark'], strength=0.4)
            pic.part(poly(art.star_points(x, 38, 7, 3, 5)), c)
            pic.draw().point((x, 38), fill=(255, 255, 200, 255))
    elif name == 'underground':
        for (x, y, s) in ((22, 52, 12), (36, 46, 16), (48, 56, 9)):
            crystal(pic, x, y, s, p['feature'])
        pic.glow(p['feature'], 4, 0.6)
    else:
        pic.part(rect([0, 24, 63, 40]), p['metal'], gradient=0.5)
        pic.part(rect([26, 20, 38, 44]), darken(p['metal'], 0.15))
        d = pic.draw()
        d.line([(0, 28), (63, 28)], fill=lighten(p['metal'], 0.4) + (255,))
        for (x, y) in ((29, 23), (35, 23), (29, 41), (35, 41)):
            rivet(d, x, y, p)
    pic.outline(darken(p['back'], 0.5))
    return pic.img


def build_set(reg, name):
    for v in range(4, 9):
        reg.atlas('gfx/tiles/%s/%d.png' % (name, v), base_fill(name, v))
    top = top_band(base_fill(name, 4), name)
    reg.atlas('gfx/tiles/%s/9.png' % name, top)
    reg.atlas('gfx/tiles/%s/10.png' % name, top_band(base_fill(name, 5), name, 'left'))
    reg.atlas('gfx/tiles/%s/11.png' % name, top_band(base_fill(name, 6), name, 'right'))
    reg.atlas('gfx/tiles/%s/12.png' % name, ceiling(name))
    reg.atlas('gfx/tiles/%s/13.png' % name, bricks(name, 13))
    reg.atlas('gfx/tiles/%s/14.png' % name, bricks(name, 14))
    reg.atlas('gfx/tiles/%s/15.png' % name, plank(name))
    reg.atlas('gfx/tiles/%s/16.png' % name, wall_face(name, 'left'))
    reg.atlas('gfx/tiles/%s/17.png' % name, wall_face(name, 'right'))
    reg.atlas('gfx/tiles/%s/18.png' % name, pillar(name))
    reg.atlas('gfx/tiles/%s/19.png' % name, feature_block(name))
    for v in range(200, 204):
        reg.atlas('gfx/tiles/%s/%d.png' % (name, v), small_decor(name, v))
    reg.atlas('gfx/tiles/%s/204.png' % name, plant(name))
    reg.atlas('gfx/tiles/%s/205.png' % name, hanging(name))
    reg.atlas('gfx/tiles/%s/206.png' % name, sign(name))
    reg.atlas('gfx/tiles/%s/207.png' % name, light(name))
    reg.atlas('gfx/tiles/%s/208.png' % name, back_wall(name, 208))
    reg.atlas('gfx/tiles/%s/209.png' % name, back_wall(name, 209))
    reg.atlas('gfx/tiles/%s/210.png' % name, fence(name))
    reg.atlas('gfx/tiles/%s/211.png' % name, feature_decor(name))


# --- common tiles -----------------------------------------------------------
def liquid(kind, phase=0.0):
    seed = {'water': 11, 'slime': 22, 'lava': 33}[kind]
    n = art.value_noise(seed, T, T, 4, octaves=3)
    n2 = art.value_noise(seed + 1, T, T, 8, octaves=2)
    yy, xx = np.mgrid[0:T, 0:T].astype(np.float32)
    # wobbling horizontal ripples: periodic in y, bent by wrapping noise
    ripple = np.sin(yy * 2 * math.pi / 16.0 + n * 4 * math.pi)
    dash = (ripple > 0.9) & (n2 > 0.5)
    if kind == 'water':
        col = art.colour_field(n, rgb('#1d58a8'), rgb('#3288d0'))
        alpha = np.full((T, T), 160.0)
        col[dash] = col[dash] * 0.4 + np.array([190, 230, 255], dtype=np.float32) * 0.6
        alpha[dash] = 200
    elif kind == 'slime':
        col = art.colour_field(n, rgb('#3a8a1a'), rgb('#78c830'))
        alpha = np.full((T, T), 205.0)
        col[dash] = col[dash] * 0.4 + np.array([200, 255, 140], dtype=np.float32) * 0.6
    else:
        f = np.clip(0.7 * n + 0.3 * n2, 0, 1)
        col = art.colour_field(f ** 1.4, rgb('#a81808'), rgb('#ff9a18'))
        alpha = np.full((T, T), 245.0)
        hot = (f > 0.72)
        col[hot] = col[hot] * 0.3 + np.array([255, 225, 120], dtype=np.float32) * 0.7
        crust = (n2 < 0.25)
        col[crust] *= 0.55
    img = art.to_image(col, alpha)
    if kind != 'water':
        pic = Pic(T, T)
        pic.img = img
        r = art.rng(seed + int(phase * 10))
        for _ in range(3):
            x, y, s = r.randint(6, 56), r.randint(6, 56), r.randint(2, 4)
            c = rgb('#b8ff70') if kind == 'slime' else rgb('#ffe070')
            pic.part(ell([x - s, y - s, x + s, y + s]), c, strength=0.8,
                     alpha=220 if kind == 'slime' else 255)
        img = pic.img
    return img


def waterfall(i):
    yy, xx = np.mgrid[0:T, 0:T].astype(np.float32)
    n = art.value_noise(300, T, T * 5, 4, octaves=3)
    n = np.roll(n, i * 13, axis=0)[:T, :]
    stripes = 0.5 + 0.5 * np.sin(xx / 3.0 + n * 6)
    f = np.clip(0.5 * stripes + 0.5 * n, 0, 1)
    col = art.colour_field(f, rgb('#3a7cd0'), rgb('#bfe8ff'))
    alpha = 150 + 80 * f
    return art.to_image(col, alpha)


def lavafall(i):
    yy, xx = np.mgrid[0:T, 0:T].astype(np.float32)
    n = art.value_noise(400, T, T * 5, 4, octaves=3)
    n = np.roll(n, i * 13, axis=0)[:T, :]
    stripes = 0.5 + 0.5 * np.sin(xx / 4.0 + n * 5)
    f = np.clip(0.5 * stripes + 0.5 * n, 0, 1)
    col = art.colour_field(f ** 1.3, rgb('#c02008'), rgb('#ffd040'))
    return art.to_image(col, np.full((T, T), 245.0))


def energy(i):
    r = art.rng(500 + i)
    img = Image.new('RGBA', (T, T), (40, 120, 255, 40))
    d = ImageDraw.Draw(img)
    for k in range(3):
        x = r.randint(8, 56)
        pts = [(x, 0)]
        for y in range(8, 65, 8):
            x = max(2, min(61, x + r.randint(-7, 7)))
            pts.append((x, y))
        d.line(pts, fill=(120, 200, 255, 200), width=3)
        d.line(pts, fill=(235, 250, 255, 255), width=1)
    img = img.filter(ImageFilter.SMOOTH)
    return img


def void():
    n = art.value_noise(600, T, T, 4, octaves=2)
    col = art.colour_field(n, (6, 5, 12), (16, 13, 26))
    return art.to_image(col, np.full((T, T), 235.0))


def blood_decal(i):
    """A flat splash on a wall: one splat, droplets round it and runs down."""
    r = art.rng(700 + i)
    pic = Pic(T, T)
    c = rgb('#9a0c12')
    cx, cy = 32 + r.randint(-8, 8), 28 + r.randint(-8, 8)
    blobs = [(cx + r.randint(-9, 9), cy + r.randint(-7, 7), r.randint(5, 10)) for _ in range(4 + i)]

    def splat(d):
        for (x, y, s) in blobs:
            d.ellipse([x - s, y - s * 0.8, x + s, y + s * 0.8], fill=255)
        for _ in range(2 + i):
            x = cx + r.randint(-12, 12)
            d.line([(x, cy), (x + r.randint(-1, 1), cy + r.randint(12, 26))], fill=255, width=r.randint(2, 3))
    pic.part(splat, c, strength=0.35, gradient=0.1, alpha=215)
    for _ in range(10 + i * 2):
        a = r.uniform(0, 2 * math.pi)
        dist = r.uniform(12, 26)
        x, y = cx + math.cos(a) * dist, cy + math.sin(a) * dist * 0.8
        s = r.uniform(1.0, 2.6)
        pic.part(ell([x - s, y - s, x + s, y + s]), darken(c, 0.1), strength=0.2, rim=False, alpha=215)
    return pic.img


def scorch_decal(i):
    yy, xx = np.mgrid[0:T, 0:T].astype(np.float32)
    r = art.rng(800 + i)
    cx, cy = 32 + r.randint(-6, 6), 32 + r.randint(-6, 6)
    d = np.sqrt((xx - cx) ** 2 + (yy - cy) ** 2)
    n = art.value_noise(800 + i, T, T, 6, octaves=3)
    a = np.clip((30 - d + n * 16 - 6) / 14.0, 0, 1) * 200
    col = np.zeros((T, T, 3), dtype=np.float32) + np.array([20, 14, 10], dtype=np.float32)
    col += (n * 30)[..., None]
    return art.to_image(col, a)


def build(reg):
    for name in SETS:
        build_set(reg, name)
    reg.atlas('gfx/tiles/common/1.png', liquid('water'))
    reg.atlas('gfx/tiles/common/2.png', liquid('slime'))
    reg.atlas('gfx/tiles/common/3.png', liquid('lava'))
    for i in range(5):
        reg.atlas('gfx/tiles/common/%d.png' % (240 + i), waterfall(i))
        reg.atlas('gfx/tiles/common/%d.png' % (245 + i), lavafall(i))
        reg.atlas('gfx/tiles/common/%d.png' % (250 + i), energy(i))
    reg.atlas('gfx/tiles/common/255.png', void())
    for i in range(1, 5):
        reg.atlas('gfx/decals/blood%d.png' % i, blood_decal(i))
        reg.atlas('gfx/decals/scorch%d.png' % i, scorch_decal(i))
