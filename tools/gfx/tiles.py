"""Tile sets (64 by 64 pictures), the common liquids, the animated groups, the
void picture and the decals.

Tile values of every set (README.md has the table mission authors use):
  4-8     ground fill; any mix of them tiles without seams (4-7 are re-rolled
          at load, 4-8 in outposts; elsewhere 8 is the rocky deep ground)
  9       ground with a walkable top     10, 11  the same, left / right end
  12      ceiling (a rock overhang)      13, 14  built blocks
  15      plank / girder platform block  16, 17  wall face left / right
  18      pillar                         19      feature block
  200-203 small floor decorations, interchangeable
  204 plant   205 hanging   206 sign   207 light   208, 209 back wall
  210 fence   211 feature decoration
  212-214 surface of water, slime, lava (in the air cell above the liquid)
  220-234 the decorations and surfaces 200-214 drawn over the back wall 208

How the map draws them decides what they may look like:
- Solid tiles get the void picture at (+2, +2) under them, so every pixel of
  a solid tile right of column 1 and below row 1 is opaque; only the top two
  rows and the left two columns may let the background through.
- Everything but the teleporter, the plates and pads, the power pool and
  rescued MIAs is drawn before the map, so whoever stands in water, in front
  of a back wall or beside a plant is seen through it. Liquids and back walls
  are therefore translucent: they shade what is behind them, they do not
  hide it.
- The ground fill is picked at random per cell, so the fill pictures share
  their border: a band along every edge comes from one seamless field of
  the set, and each variant keeps its own look inside.
"""
import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import art
from art import Pic, ell, rect, rrect, poly, line, rgb, mix, lighten, darken

T = 64
YY, XX = np.mgrid[0:T, 0:T].astype(np.float32)

# how much of the background a back wall and the liquids cover (0-255)
VEIL_ALPHA = 184
WATER_ALPHA = 198
SLIME_ALPHA = 222
LAVA_ALPHA = 250
# the liquid surfaces: the wave crest's mean height in the air cell's picture
SURFACE_Y = 54


def smooth(t):
    t = np.clip(t, 0.0, 1.0)
    return t * t * (3 - 2 * t)


# 0 on the border of a tile, 1 from 14 pixels inside
EDGE = smooth(np.minimum(np.minimum(XX, 63 - XX), np.minimum(YY, 63 - YY)) / 14.0)


def noise(seed, cx, cy, octaves=3):
    """Smooth noise in 0..1 that tiles, with cx by cy cells (cx < cy stretches
    it sideways)."""
    rng = np.random.RandomState(seed & 0x7fffffff)
    total = np.zeros((T, T), dtype=np.float32)
    amp, norm = 1.0, 0.0
    for _ in range(octaves):
        grid = rng.rand(cy, cx).astype(np.float32)
        big = np.tile(grid, (3, 3))
        im = Image.fromarray((big * 255).astype(np.uint8), 'L').resize((T * 3, T * 3), Image.BICUBIC)
        total += np.array(im, dtype=np.float32)[T:2 * T, T:2 * T] / 255.0 * amp
        norm += amp
        amp *= 0.5
        cx, cy = cx * 2, cy * 2
    f = total / norm
    lo, hi = np.percentile(f, 2), np.percentile(f, 98)
    return np.clip((f - lo) / max(1e-3, hi - lo), 0, 1)


def ramp(f, stops):
    """Colour array for the field f through the (position, colour) stops."""
    out = np.zeros((T, T, 3), dtype=np.float32)
    pos = [s[0] for s in stops]
    cols = [np.array(rgb(s[1]) if isinstance(s[1], str) else s[1], dtype=np.float32) for s in stops]
    for c in range(3):
        out[..., c] = np.interp(f, pos, [col[c] for col in cols])
    return out


def stop(p, i):
    """The colour of one stop of a set's ground ramp."""
    return rgb(p['ramp'][i][1])


def to_img(col, alpha=None):
    return art.to_image(col, alpha)


def hash_seed(name, v):
    return (sum(ord(c) * (i + 1) for i, c in enumerate(name)) * 1000 + v) & 0x7fffffff


def wrapx(fn):
    """Draw a shape three times, a tile apart, so it wraps round the sides."""
    for dx in (-T, 0, T):
        fn(dx)


# --- palettes -----------------------------------------------------------------
SETS = {
    'beach': dict(
        ramp=[(0, '#b88a52'), (0.45, '#d4a96c'), (0.8, '#e6c48a'), (1, '#f0d6a2')],
        cells=(3, 8), grain=0.07, speck=rgb('#f8ead0'), grit=rgb('#9a7444'),
        stone=rgb('#a0968c'), rock=rgb('#c4925e'), rock_dark=rgb('#8e6238'),
        top=rgb('#f6e2ae'), top_dark=rgb('#d8b474'), damp=rgb('#b48652'),
        brick=rgb('#d6a66a'), brick_dark=rgb('#8a6036'), plank=rgb('#a06c3e'),
        feature=rgb('#ee7a62'), plant=rgb('#58b45a'), plant_dark=rgb('#2f7a44'),
        back=rgb('#5a3c26'), dark=rgb('#2a1a12'), light=rgb('#ffb347'), metal=rgb('#8f8f98'),
        accent=rgb('#3fb6c8')),
    'greenlands': dict(
        ramp=[(0, '#4a3020'), (0.45, '#6a462e'), (0.8, '#82583a'), (1, '#966a46')],
        cells=(4, 5), grain=0.08, speck=rgb('#a88060'), grit=rgb('#3a2418'),
        stone=rgb('#8e9298'), rock=rgb('#8a8e92'), rock_dark=rgb('#5a5e66'),
        top=rgb('#5cc84a'), top_dark=rgb('#2f8a34'), damp=rgb('#3e2818'),
        brick=rgb('#a0a4a6'), brick_dark=rgb('#5e6268'), plank=rgb('#8a5a30'),
        feature=rgb('#6aa848'), plant=rgb('#48b050'), plant_dark=rgb('#26703a'),
        back=rgb('#3c2a1c'), dark=rgb('#1c140e'), light=rgb('#ffd060'), metal=rgb('#80868c'),
        accent=rgb('#f06a8a')),
    'underground': dict(
        ramp=[(0, '#3a3034'), (0.45, '#54484a'), (0.8, '#6c5e5c'), (1, '#82726a')],
        cells=(4, 5), grain=0.06, speck=rgb('#968478'), grit=rgb('#241c20'),
        stone=rgb('#7a6e6e'), rock=rgb('#64585a'), rock_dark=rgb('#2e2628'),
        top=rgb('#7a8a6a'), top_dark=rgb('#4a5846'), damp=rgb('#241e2c'),
        brick=rgb('#6a6066'), brick_dark=rgb('#342c32'), plank=rgb('#7a5232'),
        feature=rgb('#48d8d0'), plant=rgb('#b070d0'), plant_dark=rgb('#6a3a90'),
        back=rgb('#1e1a2a'), dark=rgb('#0e0a14'), light=rgb('#6af0e0'), metal=rgb('#707078'),
        accent=rgb('#78c830')),
    'outpost': dict(
        ramp=[(0, '#566070'), (0.5, '#6c7888'), (1, '#808c9c')],
        cells=(2, 2), grain=0.03, speck=rgb('#98a4b4'), grit=rgb('#3a424e'),
        stone=rgb('#646c78'), rock=rgb('#646c78'), rock_dark=rgb('#3a424e'),
        top=rgb('#9aa6b4'), top_dark=rgb('#5a6470'), damp=rgb('#3a424e'),
        brick=rgb('#6c7888'), brick_dark=rgb('#404a58'), plank=rgb('#5c6674'),
        feature=rgb('#40c0ff'), plant=rgb('#e0b030'), plant_dark=rgb('#806010'),
        back=rgb('#1e242e'), dark=rgb('#10141a'), light=rgb('#ffe080'), metal=rgb('#8a96a6'),
        accent=rgb('#ffcc22')),
}


# --- shapes painted on tiles --------------------------------------------------
def rock_shape(cx, cy, rx, ry, r, n=9, jag=0.22):
    pts = []
    ph = r.random() * 6.28
    for i in range(n):
        a = ph + i * 2 * math.pi / n
        k = 1.0 + r.uniform(-jag, jag)
        pts.append((cx + math.cos(a) * rx * k, cy + math.sin(a) * ry * k))
    return pts


def stone(pic, cx, cy, rx, ry, colour, outline, r, n=9, jag=0.22, strength=0.8):
    pts = rock_shape(cx, cy, rx, ry, r, n, jag)
    big = [(cx + (x - cx) * (1 + 1.4 / max(rx, 1)), cy + (y - cy) * (1 + 1.4 / max(ry, 1))) for x, y in pts]
    pic.flat(lambda d, c: d.polygon(big, fill=c), outline)
    pic.part(poly(pts), colour, strength=strength, gradient=0.35)


def shell_bit(d, x, y, r, colour):
    d.arc([x - 3, y - 2, x + 3, y + 2], 180, 360, fill=colour + (255,))
    d.point((x, y), fill=darken(colour, 0.3) + (255,))


def crystal(pic, cx, cy, s, colour, tilt=0.0):
    c, si = math.cos(tilt), math.sin(tilt)

    def rot(px, py):
        return (cx + px * c - py * si, cy + px * si + py * c)
    pts = [rot(-s * 0.4, s * 0.6), rot(-s * 0.5, -s * 0.3), rot(0, -s), rot(s * 0.5, -s * 0.3), rot(s * 0.4, s * 0.6)]
    pic.part(poly(pts), colour, strength=1.2)
    pic.draw().line([rot(0, -s), rot(0, s * 0.6)], fill=lighten(colour, 0.55) + (255,))


# --- ground fill ----------------------------------------------------------------
def common_field(name):
    p = SETS[name]
    return noise(hash_seed(name, 0), *p['cells'])


def ground_colour(name, v, own=True):
    """The colour array of a fill variant: the set's common field along the
    border, the variant's own field inside it."""
    p = SETS[name]
    f = common_field(name)
    if own:
        g = noise(hash_seed(name, v) + 17, *p['cells'])
        e = EDGE * 0.6
        f = (f - 0.5) * (1 - e) + (g - 0.5) * e
        f = 0.5 + f / np.sqrt((1 - e) ** 2 + e ** 2)
        f = np.clip(f, 0, 1)
    col = ramp(f, p['ramp'])
    grain = np.random.RandomState(hash_seed(name, v) + 3).rand(T, T).astype(np.float32)
    col *= (1.0 - p['grain'] + 2 * p['grain'] * grain)[..., None]
    return col


def ground_pic(name, v, own=True):
    pic = Pic(T, T)
    pic.img = to_img(ground_colour(name, v, own))
    return pic


def speckle(pic, name, seed, count, margin=2):
    p = SETS[name]
    r = art.rng(seed)
    d = pic.draw()
    for _ in range(count):
        x, y = r.randint(margin, 63 - margin), r.randint(margin, 63 - margin)
        c = p['speck'] if r.random() < 0.55 else p['grit']
        d.point((x, y), fill=c + (255,))


def gravel(pic, r, colours, outline, count, sizes=(2, 5), margin=4):
    """A scatter of small stones inside the tile: many small ones read as a
    texture where one big one would repeat as a pattern."""
    # a jittered grid, some cells left empty, keeps the scatter even
    cells = [(cx, cy) for cy in range(4) for cx in range(4)]
    r.shuffle(cells)
    for cx, cy in cells[:count]:
        s = r.randint(*sizes)
        x = min(63 - margin - s, max(margin + s, 8 + cx * 16 + r.randint(-5, 5)))
        y = min(63 - margin - s, max(margin + s, 8 + cy * 16 + r.randint(-5, 5)))
        stone(pic, x, y, s + 1, s, colours[r.randint(0, len(colours) - 1)], outline, r, n=7, jag=0.25, strength=0.45)


def beach_fill(v):
    p = SETS['beach']
    name = 'beach'
    col = ground_colour(name, v)
    r = art.rng(hash_seed(name, v) + 50)
    if v in (6, 8):
        # a lens of damp, darker sand inside the tile
        cy = 26 if v == 6 else 46
        lens = np.exp(-(((XX - 32) / 20.0) ** 2 + ((YY - cy) / 6.0) ** 2))
        col = col * (1 - 0.14 * lens[..., None])
    pic = Pic(T, T)
    pic.img = to_img(col)
    speckle(pic, name, hash_seed(name, v), 14, 3)
    d = pic.draw()
    mean = stop(p, 1)
    edge = mix(stop(p, 0), p['rock_dark'], 0.4)
    if v == 4:
        shell_bit(d, 44, 40, r, mix(rgb('#f4e6d6'), mean, 0.35))
    elif v == 5:
        for (x, y, s) in ((20, 40, 3), (26, 43, 2)):
            stone(pic, x, y, s + 1, s, mix(p['stone'], mean, 0.45), edge, r, strength=0.4)
    elif v == 7:
        # a buried chunk of sandstone
        stone(pic, 38, 30, 9, 6, mix(p['rock'], mean, 0.4), edge, r, n=10, jag=0.18, strength=0.4)
    elif v == 8:
        # the deep ground: packed sand full of pebbles, shell grit and bits of coral
        gravel(pic, r, [mix(p['rock'], mean, 0.45), mix(p['stone'], mean, 0.45), mix(p['feature'], mean, 0.6),
                        mix(rgb('#f4e6d6'), mean, 0.55)], mix(p['rock_dark'], mean, 0.5), 11)
    return pic.img


def greenlands_fill(v):
    p = SETS['greenlands']
    name = 'greenlands'
    pic = ground_pic(name, v)
    r = art.rng(hash_seed(name, v) + 50)
    speckle(pic, name, hash_seed(name, v), 14, 3)
    mean = stop(p, 1)
    out = mix(stop(p, 0), p['dark'], 0.5)
    pebble = mix(p['stone'], mean, 0.4)
    if v == 4:
        stone(pic, 40, 38, 3, 2, pebble, out, r, strength=0.5)
    elif v == 5:
        # a root winding through the soil
        pts = [(8, 22), (20, 28), (32, 26), (44, 34), (55, 37)]
        pic.part(line(pts, 3), mix(rgb('#5a3820'), mean, 0.3), strength=0.4)
        d = pic.draw()
        for (x, y, dx, dy) in ((20, 28, -3, 9), (32, 26, 4, -8), (44, 34, 2, 10)):
            d.line([(x, y), (x + dx, y + dy)], fill=mix(rgb('#5a3820'), mean, 0.3) + (255,), width=1)
    elif v == 6:
        stone(pic, 30, 30, 7, 5, mix(p['stone'], mean, 0.3), out, r, n=10, strength=0.5)
    elif v == 7:
        # a lens of clay
        pic.part(ell([12, 38, 44, 48]), rgb('#8a5c3c'), strength=0.25, rim=False, alpha=110)
    else:
        # the deep ground: stony subsoil
        gravel(pic, r, [mix(p['stone'], mean, 0.35), mix(p['stone'], p['rock_dark'], 0.3), mix(p['stone'], mean, 0.5)],
               mix(out, mean, 0.4), 11, sizes=(2, 6))
    return pic.img


def underground_fill(v):
    p = SETS['underground']
    name = 'underground'
    pic = ground_pic(name, v)
    r = art.rng(hash_seed(name, v) + 50)
    speckle(pic, name, hash_seed(name, v), 12, 3)
    d = pic.draw()
    mean = stop(p, 1)
    crack = mix(p['grit'], mean, 0.3) + (255,)
    if v == 4:
        d.line([(14, 22), (22, 27), (25, 36)], fill=crack)
    elif v == 5:
        # a pale mineral vein
        pts = [(8, 40), (20, 37), (32, 38), (44, 32), (56, 30)]
        d.line(pts, fill=mix(rgb('#8e86a8'), mean, 0.4) + (255,), width=2)
    elif v == 6:
        stone(pic, 40, 40, 6, 4, mix(p['stone'], mean, 0.35), mix(p['rock_dark'], mean, 0.3), r, strength=0.4)
    elif v == 7:
        crystal(pic, 30, 34, 4, mix(p['feature'], mean, 0.35), 0.3)
    else:
        # the deep rock: broken stone with glints of ore
        gravel(pic, r, [mix(p['rock_dark'], mean, 0.6), mix(p['stone'], mean, 0.4), mix(p['rock_dark'], mean, 0.45)],
               mix(p['grit'], mean, 0.45), 11, sizes=(2, 6))
        d = pic.draw()
        for (x, y) in ((22, 24), (41, 13), (46, 50)):
            d.ellipse([x - 1, y - 1, x + 1, y + 1], fill=rgb('#c49040') + (255,))
    return pic.img


def rivet(d, x, y, p):
    d.ellipse([x - 2, y - 2, x + 2, y + 2], fill=darken(stop(p, 0), 0.3) + (255,))
    d.point((x - 1, y - 1), fill=lighten(rgb('#808c9c'), 0.6) + (255,))


def plate_base(v, seed=0):
    """A steel wall plate: panel seams on every border (so any mix of plates
    tiles), rivets in the corners."""
    p = SETS['outpost']
    f = noise(hash_seed('outpost', v) + seed, 2, 6, 2)
    col = ramp(f * 0.6 + 0.2, p['ramp'])
    col *= (0.97 + 0.06 * np.random.RandomState(v).rand(T, T))[..., None]
    img = to_img(col)
    d = ImageDraw.Draw(img)
    hi, lo = lighten(rgb('#808c9c'), 0.35), darken(rgb('#566070'), 0.4)
    d.line([(0, 0), (63, 0)], fill=hi + (255,))
    d.line([(0, 0), (0, 63)], fill=lighten(rgb('#808c9c'), 0.2) + (255,))
    d.line([(0, 63), (63, 63)], fill=lo + (255,))
    d.line([(63, 0), (63, 63)], fill=darken(rgb('#566070'), 0.3) + (255,))
    for (x, y) in ((5, 5), (58, 5), (5, 58), (58, 58)):
        rivet(d, x, y, p)
    return img


def outpost_fill(v):
    p = SETS['outpost']
    img = plate_base(v)
    d = ImageDraw.Draw(img)
    dark = darken(rgb('#566070'), 0.45) + (255,)
    hi = lighten(rgb('#808c9c'), 0.25) + (255,)
    if v == 4:
        d.line([(0, 31), (63, 31)], fill=dark)
        d.line([(0, 32), (63, 32)], fill=hi)
    elif v == 5:
        # a vent grille
        d.rectangle([13, 14, 50, 50], fill=darken(rgb('#566070'), 0.3) + (255,))
        for i in range(6):
            y = 16 + i * 6
            d.rectangle([15, y, 48, y + 3], fill=darken(rgb('#566070'), 0.6) + (255,))
            d.line([(15, y + 4), (48, y + 4)], fill=hi)
    elif v == 6:
        d.rectangle([12, 12, 51, 51], outline=dark)
        d.rectangle([13, 13, 52, 52], outline=hi)
        rivet(d, 32, 32, p)
    elif v == 7:
        # tread plate
        for y in range(10, 56, 8):
            for x in range(10 + (y // 8 % 2) * 4, 54, 8):
                d.line([(x, y), (x + 3, y + 3)], fill=dark)
                d.point((x, y - 1), fill=hi)
    else:
        d.line([(31, 0), (31, 63)], fill=dark)
        d.line([(32, 0), (32, 63)], fill=hi)
        d.rectangle([38, 40, 54, 46], fill=darken(rgb('#566070'), 0.3) + (255,))
        d.rectangle([40, 42, 44, 44], fill=(90, 200, 120, 255))
    return img


FILLS = {'beach': beach_fill, 'greenlands': greenlands_fill, 'underground': underground_fill,
         'outpost': outpost_fill}


# --- walkable tops ----------------------------------------------------------------
def top_base(name):
    """What lies under a walkable top: the set's common field (it meets any fill
    below and beside it without a seam)."""
    if name == 'outpost':
        return plate_base(9)
    return to_img(ground_colour(name, 9, own=False))


def cut_profile(img, prof):
    """Clear the pixels above the profile (only rows 0 and 1 may be clear: the
    shadow of a solid tile covers the rest)."""
    a = np.array(img)
    for x in range(T):
        a[:max(0, min(2, prof[x])), x, 3] = 0
    return Image.fromarray(a, 'RGBA')


def beach_top(img):
    p = SETS['beach']
    a = np.array(img).astype(np.float32)
    band = 13 + 2 * np.sin(XX[0] * 2 * math.pi / 32) + 1.2 * np.sin(XX[0] * 2 * math.pi / 64 + 1.3)
    dry = np.array(p['top'], dtype=np.float32)
    gr = np.random.RandomState(901).rand(T, T).astype(np.float32)
    for x in range(T):
        b = band[x]
        for y in range(T):
            if y < b:
                t = y / max(1.0, b)
                c = dry * (1.0 - 0.08 * t) * (0.96 + 0.08 * gr[y, x])
                a[y, x, :3] = c
            elif y < b + 4:
                a[y, x, :3] = np.array(p['damp'], dtype=np.float32) * (0.95 + 0.1 * gr[y, x])
            elif y < b + 14:
                t = (y - b - 4) / 10.0
                a[y, x, :3] = a[y, x, :3] * (0.85 + 0.15 * t)
    img = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), 'RGBA')
    d = ImageDraw.Draw(img)
    # ripple marks, periodic over the tile
    for (y, ph) in ((5, 0), (9, 8)):
        for x0 in range(-16, 64, 16):
            d.arc([x0 + ph, y - 2, x0 + ph + 12, y + 2], 200, 340, fill=p['top_dark'] + (255,))
    for x in range(T):
        d.point((x, int(band[x]) + 1), fill=darken(p['damp'], 0.15) + (255,))
    d.line([(0, 0), (63, 0)], fill=lighten(p['top'], 0.55) + (255,))
    d.line([(0, 1), (63, 1)], fill=lighten(p['top'], 0.3) + (255,))
    r = art.rng(903)
    for (x, y) in ((10, 4), (40, 7), (56, 3)):
        shell_bit(d, x, y, r, rgb('#ffffff'))
    return img


def greenlands_top(img):
    p = SETS['greenlands']
    a = np.array(img).astype(np.float32)
    # a darker, richer topsoil under the turf, fading into the ground
    t = smooth((YY - 12) / 26.0)
    a[..., :3] *= (0.72 + 0.28 * t)[..., None]
    img = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), 'RGBA')
    pic = Pic(T, T)
    pic.img = img
    r = art.rng(911)
    # rootlets in the topsoil
    d = pic.draw()
    for x in range(4, 64, 11):
        y0 = 14 + r.randint(0, 4)
        d.line([(x, y0), (x + r.randint(-3, 3), y0 + r.randint(6, 14))], fill=rgb('#9a7050') + (255,))
    # the turf: a band of grass whose lower fringe hangs in blades
    fringe = [10 + r.randint(0, 8) for _ in range(T)]

    def turf(dr):
        dr.rectangle([0, 0, 63, 10], fill=255)
        for x in range(0, T, 2):
            dr.polygon([(x - 1, 9), (x + 2, 9), (x + 0.5, fringe[x])], fill=255)
    pic.part(turf, p['top'], gradient=0.55, rim=False)
    d = pic.draw()
    for x in range(0, T, 2):
        d.line([(x + 0.5, 8), (x + 0.5, fringe[x])], fill=p['top_dark'] + (255,))
    for x in range(1, T, 4):
        h = r.randint(2, 6)
        d.line([(x, 2 + h), (x + 1, 2)], fill=lighten(p['top'], 0.35) + (255,))
    d.line([(0, 2), (63, 2)], fill=lighten(p['top'], 0.5) + (255,))
    img = pic.img
    # blade tips reach into the top two rows
    prof = [2 if (x * 7) % 5 else 0 for x in range(T)]
    return cut_profile(img, prof)


def underground_top(img):
    p = SETS['underground']
    pic = Pic(T, T)
    pic.img = img
    a = np.array(pic.img).astype(np.float32)
    lip = 7 + 1.5 * np.sin(XX[0] * 2 * math.pi / 32 + 0.5)
    for x in range(T):
        for y in range(T):
            if y < lip[x]:
                a[y, x, :3] = a[y, x, :3] * 0.6 + np.array(lighten(rgb('#645876'), 0.25), dtype=np.float32) * 0.4
            elif y < lip[x] + 5:
                a[y, x, :3] *= 0.7
    pic.img = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), 'RGBA')
    d = pic.draw()
    d.line([(0, 2), (63, 2)], fill=lighten(rgb('#645876'), 0.45) + (255,))
    # glowing lichen on the floor
    r = art.rng(921)
    glow = Pic(T, T)
    for x0 in (6, 30, 50):
        for k in range(5):
            x = x0 + r.randint(-4, 6)
            y = 2 + r.randint(0, 3)
            glow.part(ell([x - 2, y - 1, x + 2, y + 2]), p['top'] if k % 2 else rgb('#8adcb0'), strength=0.5, rim=False)
    gl = glow.img.filter(ImageFilter.GaussianBlur(0.6))
    pic.img.alpha_composite(gl)
    for x in range(T):
        d.point((x, int(lip[x]) + 5), fill=darken(rgb('#2a2434'), 0.3) + (255,))
    prof = [0 if (x // 5) % 3 else 1 for x in range(T)]
    return cut_profile(pic.img, prof)


def outpost_top(img):
    p = SETS['outpost']
    pic = Pic(T, T)
    pic.img = img
    pic.part(lambda dr: dr.rectangle([0, 0, 63, 9], fill=255), p['top'], gradient=0.4, rim=False)
    d = pic.draw()
    for x in range(-8, 64, 12):
        d.polygon([(x, 10), (x + 6, 10), (x + 12, 15), (x + 6, 15)], fill=p['accent'] + (255,))
        d.polygon([(x + 6, 10), (x + 12, 10), (x + 18, 15), (x + 12, 15)], fill=(30, 30, 34, 255))
    d.line([(0, 0), (63, 0)], fill=lighten(p['top'], 0.5) + (255,))
    d.line([(0, 16), (63, 16)], fill=darken(rgb('#566070'), 0.4) + (255,))
    for x in range(4, 64, 16):
        d.line([(x, 4), (x + 6, 4)], fill=darken(p['top'], 0.25) + (255,))
    return pic.img


TOPS = {'beach': beach_top, 'greenlands': greenlands_top, 'underground': underground_top,
        'outpost': outpost_top}


def side_face(img, name, side, y_from=0):
    """The exposed side of a mass of ground: a lit face on the left, a shaded
    one on the right, periodic over the tile's height so faces stack."""
    p = SETS[name]
    a = np.array(img).astype(np.float32)
    wv = 7 + 2 * np.sin(YY[:, 0] * 2 * math.pi / 32 + (0.7 if side == 'left' else 2.1))
    for y in range(y_from, T):
        w = wv[y]
        for i in range(int(w) + 1):
            x = i if side == 'left' else 63 - i
            k = 1.0 - i / (w + 1)
            if side == 'left':
                a[y, x, :3] = a[y, x, :3] * (1 - 0.35 * k) + np.array(lighten(stop(p, -1), 0.2), dtype=np.float32) * 0.35 * k
            else:
                a[y, x, :3] *= (1 - 0.4 * k)
        xe = int(w) + 1 if side == 'left' else 62 - int(w)
        if 0 <= xe < T:
            a[y, xe, :3] *= 0.75
    img = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), 'RGBA')
    d = ImageDraw.Draw(img)
    x = 0 if side == 'left' else 63
    edge = lighten(stop(p, -1), 0.35) if side == 'left' else darken(stop(p, 0), 0.4)
    d.line([(x, y_from), (x, 63)], fill=edge + (255,))
    return img


def top_tile(name, end=None):
    img = TOPS[name](top_base(name))
    if end is None:
        return img
    side = 'left' if end == 'left' else 'right'
    p = SETS[name]
    if name == 'outpost':
        # a plated floor ends in a bevelled steel edge
        d = ImageDraw.Draw(img)
        x0, x1 = (0, 5) if side == 'left' else (58, 63)
        d.rectangle([x0, 0, x1, 63], fill=(lighten(p['top'], 0.1) if side == 'left' else darken(p['top'], 0.25)) + (255,))
        xe = x0 if side == 'left' else x1
        d.line([(xe, 0), (xe, 63)], fill=(lighten(p['top'], 0.5) if side == 'left' else darken(p['top'], 0.5)) + (255,))
        a = np.array(img)
        for y in range(2):
            for x in range(2):
                a[y, x if side == 'left' else 63 - x, 3] = 0
        return Image.fromarray(a, 'RGBA')
    img = side_face(img, name, side, y_from=8)
    pic = Pic(T, T)
    pic.img = img
    # the surface rolls over the end: a rounded cap down the side
    xs = range(0, 12) if side == 'left' else range(52, 64)
    a = np.array(pic.img)
    ref = a[4, 32].copy()
    for x in xs:
        i = x if side == 'left' else 63 - x
        depth = int(round(14 * math.sqrt(max(0.0, 1 - (i / 12.0) ** 2))))
        for y in range(4, 4 + depth):
            shade = 0.8 + 0.2 * (i / 12.0) if side == 'left' else 0.65 + 0.25 * (i / 12.0)
            a[y, x, :3] = np.clip(ref[:3].astype(np.float32) * shade * (1 - 0.25 * (y - 4) / max(1, depth)), 0, 255)
        if depth:
            a[4 + depth, x, :3] = np.clip(a[4 + depth, x, :3] * 0.6, 0, 255)
    # the corner itself is bevelled, within what may be clear: the top two rows,
    # and on the left the two first columns
    corner = ((0, 0), (1, 0), (0, 1), (1, 1), (2, 0)) + (((0, 2),) if side == 'left' else ())
    for (x, y) in corner:
        a[y, x if side == 'left' else 63 - x, 3] = 0
    pic.img = Image.fromarray(a, 'RGBA')
    return pic.img


# --- ceiling, built blocks, platforms, faces, pillars, features ---------------------
def ceiling(name):
    """The underside of a mass of ground: a rock overhang in shadow whose lumps
    hang to the bottom edge. It stays opaque (it is solid)."""
    p = SETS[name]
    if name == 'outpost':
        img = plate_base(12)
        d = ImageDraw.Draw(img)
        d.rectangle([0, 46, 63, 63], fill=darken(rgb('#566070'), 0.35) + (255,))
        d.line([(0, 46), (63, 46)], fill=darken(rgb('#566070'), 0.6) + (255,))
        for x in range(4, 64, 16):
            d.rectangle([x, 52, x + 8, 58], fill=p['light'] + (255,))
            d.rectangle([x, 52, x + 8, 58], outline=darken(p['light'], 0.4) + (255,))
        d.line([(0, 63), (63, 63)], fill=p['accent'] + (255,))
        return img
    col = ground_colour(name, 12, own=False)
    r = art.rng(hash_seed(name, 12))
    # the lumps: a periodic lower contour; between them the hollows are in deep shadow
    contour = (54 + 5 * np.sin(XX[0] * 2 * math.pi / 64 * 3 + 0.6) + 2.5 * np.sin(XX[0] * 2 * math.pi / 64 * 7 + 2.0))
    dark = np.array(p['dark'], dtype=np.float32)
    for x in range(T):
        c = contour[x]
        for y in range(28, T):
            if y > c:
                t = min(1.0, (y - c) / 4.0)
                col[y, x] = col[y, x] * 0.35 * (1 - t) + dark * (0.35 + 0.65 * t)
            else:
                sh = smooth((y - 28) / (c - 28 + 1e-3))
                col[y, x] *= (1 - 0.45 * sh)
    pic = Pic(T, T)
    pic.img = to_img(col)
    d = pic.draw()
    for x in range(T):
        y = int(contour[x])
        if y < T:
            d.point((x, y), fill=lighten(mix(stop(p, 1), p['dark'], 0.3), 0.1) + (255,))
    # drips and roots hanging into the hollows
    if name == 'greenlands':
        for x in range(3, 64, 7):
            y0 = int(contour[x]) - 3
            ln = r.randint(5, 12)
            d.line([(x, y0), (x + r.randint(-1, 1), min(63, y0 + ln))], fill=rgb('#6a4428') + (255,))
    elif name == 'underground':
        for x in range(6, 64, 12):
            y0 = int(contour[x]) - 2
            d.polygon([(x - 3, y0), (x + 3, y0), (x, min(63, y0 + 10))], fill=p['stone'] + (255,))
            d.line([(x - 2, y0), (x, min(63, y0 + 9))], fill=lighten(p['stone'], 0.25) + (255,))
    else:
        for x in range(5, 64, 13):
            y0 = int(contour[x]) - 2
            d.line([(x, y0), (x, min(63, y0 + 6))], fill=darken(p['rock'], 0.2) + (255,), width=2)
            d.point((x, min(63, y0 + 7)), fill=rgb('#8ac0d0') + (255,))
    speckle(pic, name, hash_seed(name, 12), 18, 3)
    return pic.img


def courses(name, pic, rows, bw, base, mortar, r, moss=None):
    bh = T // rows
    for row in range(rows):
        off = (row % 2) * (bw // 2)
        for x0 in range(-bw + off, T + bw, bw):
            c = mix(base, lighten(base, 0.2), r.random() * 0.5)
            pic.part(rrect([x0 + 1, row * bh + 1, x0 + bw - 2, row * bh + bh - 2], 2), c, gradient=0.25, strength=0.8)
            if moss is not None and r.random() < 0.6:
                mx = x0 + r.randint(2, bw - 10)
                pic.part(ell([mx, row * bh, mx + r.randint(6, 14), row * bh + 5]), moss, strength=0.6)


def bricks(name, v):
    p = SETS[name]
    r = art.rng(hash_seed(name, 130 + v))
    if name == 'outpost':
        pic = Pic(T, T, p['brick_dark'] + (255,))
        pic.part(rect([1, 1, 62, 62]), p['brick'], gradient=0.3)
        d = pic.draw()
        if v == 13:
            d.line([(6, 6), (57, 57)], fill=darken(p['brick'], 0.35) + (255,), width=5)
            d.line([(57, 6), (6, 57)], fill=darken(p['brick'], 0.35) + (255,), width=5)
            d.line([(6, 5), (57, 56)], fill=lighten(p['brick'], 0.25) + (255,), width=1)
        else:
            pic.part(rect([10, 10, 53, 53]), darken(p['brick'], 0.15), strength=-0.8)
            d.rectangle([22, 28, 41, 35], fill=p['accent'] + (255,))
        for (x, y) in ((5, 5), (58, 5), (5, 58), (58, 58)):
            rivet(d, x, y, p)
        return pic.img
    if name == 'underground' and v == 13:
        # a mine timber crib: heavy beams braced across dark rock
        pic = Pic(T, T)
        pic.img = to_img(ground_colour(name, 13, own=False) * 0.55)
        wood, wd = p['plank'], darken(p['plank'], 0.45)
        pic.flat(lambda dr, c: dr.line([(4, 8), (60, 56)], fill=c, width=11), wd)
        pic.part(line([(4, 8), (60, 56)], 8), wood, strength=0.7)
        for y0 in (0, 52):
            pic.flat(lambda dr, c, y0=y0: dr.rectangle([0, y0, 63, y0 + 11], fill=c), wd)
            pic.part(rect([0, y0 + 1, 63, y0 + 10]), wood, gradient=0.3, strength=0.7)
            d = pic.draw()
            d.line([(0, y0 + 5), (63, y0 + 6)], fill=darken(wood, 0.25) + (255,))
            for x in (8, 56):
                d.ellipse([x - 2, y0 + 4, x + 2, y0 + 8], fill=p['metal'] + (255,))
        return pic.img
    if name == 'greenlands' and v == 14:
        # cobbles set in earth
        pic = Pic(T, T)
        pic.img = to_img(ground_colour(name, 14, own=False) * 0.7)
        for (x, y, rx, ry) in ((10, 10, 10, 9), (33, 8, 11, 8), (55, 11, 9, 9), (20, 31, 11, 9), (45, 31, 12, 10),
                               (8, 52, 9, 10), (32, 53, 12, 9), (56, 52, 9, 10)):
            stone(pic, x, y, rx, ry, mix(p['brick'], p['stone'], r.random()), p['brick_dark'], r, n=10, jag=0.1)
            if r.random() < 0.5:
                pic.part(ell([x - rx + 2, y - ry, x + 2, y - ry + 5]), p['feature'], strength=0.5)
        return pic.img
    if name == 'beach' and v == 14:
        # two weathered sandstone blocks
        pic = Pic(T, T, p['brick_dark'] + (255,))
        for y0 in (0, 32):
            pic.part(rrect([1, y0 + 1, 62, y0 + 30], 3), mix(p['brick'], p['rock'], 0.3 + 0.3 * (y0 > 0)), gradient=0.3)
            d = pic.draw()
            for k in range(4):
                yy = y0 + 8 + k * 6
                d.line([(4, yy), (59, yy + r.randint(-1, 1))], fill=darken(p['brick'], 0.12) + (255,))
            d.ellipse([40, y0 + 10, 46, y0 + 15], fill=darken(p['brick'], 0.35) + (255,))
        return pic.img
    pic = Pic(T, T, p['brick_dark'] + (255,))
    moss = p['feature'] if name == 'greenlands' else None
    courses(name, pic, 4 if v == 13 else 2, 32 if v == 13 else 48, p['brick'], p['brick_dark'], r, moss)
    a = np.array(pic.img).astype(np.float32)
    a[..., :3] *= (0.92 + 0.16 * noise(hash_seed(name, 140 + v), 4, 4, 2))[..., None]
    return Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), 'RGBA')


def plank(name):
    p = SETS[name]
    if name == 'outpost':
        # a girder: a truss between two flanges
        pic = Pic(T, T, (26, 30, 38, 255))
        m = p['metal']
        pic.part(rect([0, 0, 63, 9]), m, gradient=0.4)
        pic.part(rect([0, 54, 63, 63]), darken(m, 0.1), gradient=0.4)
        for x0 in (-32, 0, 32):
            pic.part(line([(x0 + 2, 10), (x0 + 30, 53)], 5), darken(m, 0.05))
            pic.part(line([(x0 + 62, 10), (x0 + 34, 53)], 5), darken(m, 0.05))
        d = pic.draw()
        d.rectangle([0, 0, 63, 2], fill=p['accent'] + (255,))
        for x in range(4, 64, 8):
            d.ellipse([x - 1, 4, x + 1, 6], fill=lighten(m, 0.5) + (255,))
            d.ellipse([x - 1, 58, x + 1, 60], fill=lighten(m, 0.4) + (255,))
        return pic.img
    pic = Pic(T, T, darken(p['plank'], 0.55) + (255,))
    r = art.rng(hash_seed(name, 15))
    for i in range(4):
        y = i * 16
        c = mix(p['plank'], lighten(p['plank'], 0.2), r.random() * 0.6)
        pic.part(rect([0, y + 1, 63, y + 14]), c, gradient=0.3)
        d = pic.draw()
        d.line([(2, y + 5), (60, y + 6)], fill=darken(p['plank'], 0.22) + (255,))
        d.line([(6, y + 10), (40, y + 10)], fill=darken(p['plank'], 0.15) + (255,))
        x = 8 + 40 * (i % 2)
        d.ellipse([x, y + 5, x + 4, y + 9], fill=darken(p['plank'], 0.45) + (255,))
        if name == 'underground':
            d.rectangle([28, y + 1, 33, y + 14], fill=p['metal'] + (255,))
            d.point((30, y + 7), fill=lighten(p['metal'], 0.5) + (255,))
        else:
            d.point((3, y + 7), fill=p['metal'] + (255,))
            d.point((60, y + 7), fill=p['metal'] + (255,))
    return pic.img


def wall_face(name, side):
    if name == 'outpost':
        img = plate_base(16 if side == 'left' else 17)
        d = ImageDraw.Draw(img)
        p = SETS[name]
        x0, x1 = (0, 9) if side == 'left' else (54, 63)
        d.rectangle([x0, 0, x1, 63], fill=darken(p['top'], 0.1) + (255,))
        for y in range(4, 64, 16):
            d.rectangle([x0 + 2, y, x1 - 2, y + 7], fill=p['accent'] + (255,))
        d.line([(x0 if side == 'left' else x1, 0), (x0 if side == 'left' else x1, 63)],
               fill=lighten(p['top'], 0.4) + (255,))
        return img
    return side_face(to_img(ground_colour(name, 16 if side == 'left' else 17, own=False)), name, side)


def pillar(name):
    p = SETS[name]
    r = art.rng(hash_seed(name, 18))
    if name == 'beach':
        # a pier post: two weathered logs lashed with rope
        pic = Pic(T, T, darken(p['plank'], 0.6) + (255,))
        for (x0, x1, c) in ((2, 31, mix(p['plank'], rgb('#b89070'), 0.4)), (32, 61, mix(p['plank'], rgb('#a07c5c'), 0.3))):
            pic.part(rect([x0, 0, x1, 63]), c, gradient=0.0, strength=0.8)
            d = pic.draw()
            for k in range(3):
                xx = x0 + 6 + k * 9
                d.line([(xx, 0), (xx + 1, 63)], fill=darken(c, 0.18) + (255,))
        for y0 in (8, 40):
            pic.part(rect([0, y0, 63, y0 + 7]), rgb('#d8c090'), gradient=0.3, strength=0.7)
            d = pic.draw()
            for x in range(2, 64, 5):
                d.line([(x, y0 + 1), (x + 3, y0 + 6)], fill=rgb('#a88a5a') + (255,))
        return pic.img
    if name == 'greenlands':
        # a tree trunk: furrowed bark
        pic = Pic(T, T, rgb('#4a3222') + (255,))
        d = pic.draw()
        for x in range(0, 64, 6):
            off = r.randint(0, 3)
            for y in range(-8, 72, 10):
                d.line([(x + off, y), (x + off + 2, y + 8)], fill=rgb('#6e4c32') + (255,), width=3)
                d.line([(x + off + 3, y + 2), (x + off + 4, y + 7)], fill=rgb('#8a6444') + (255,))
        pic.part(ell([40, 22, 50, 34]), rgb('#3a2618'), strength=0.4)
        return pic.img
    if name == 'underground':
        # a mine post: a square timber with iron bands
        pic = Pic(T, T, darken(p['plank'], 0.6) + (255,))
        pic.part(rect([4, 0, 59, 63]), p['plank'], gradient=0.0)
        d = pic.draw()
        for x in (14, 30, 46):
            d.line([(x, 0), (x + 1, 63)], fill=darken(p['plank'], 0.3) + (255,))
        d.line([(5, 0), (5, 63)], fill=lighten(p['plank'], 0.3) + (255,))
        pic.part(rect([2, 26, 61, 33]), p['metal'], gradient=0.4)
        for x in (8, 32, 55):
            d.ellipse([x - 2, 28, x + 2, 31], fill=lighten(p['metal'], 0.4) + (255,))
        return pic.img
    # a box girder column
    pic = Pic(T, T, (22, 26, 34, 255))
    m = p['metal']
    pic.part(rect([0, 0, 9, 63]), m, gradient=0.0)
    pic.part(rect([54, 0, 63, 63]), darken(m, 0.15), gradient=0.0)
    for y0 in (-32, 0, 32):
        pic.part(line([(10, y0 + 2), (53, y0 + 30)], 4), darken(m, 0.1))
        pic.part(line([(53, y0 + 34), (10, y0 + 62)], 4), darken(m, 0.1))
    d = pic.draw()
    for y in range(4, 64, 8):
        d.ellipse([4, y - 1, 6, y + 1], fill=lighten(m, 0.5) + (255,))
        d.ellipse([58, y - 1, 60, y + 1], fill=lighten(m, 0.3) + (255,))
    return pic.img


def feature_block(name):
    p = SETS[name]
    r = art.rng(hash_seed(name, 19))
    if name == 'beach':
        # coral rock: branching and brain coral grown into sandstone
        pic = Pic(T, T)
        pic.img = to_img(ground_colour(name, 19, own=False) * np.array([0.92, 0.86, 0.82], dtype=np.float32))
        stone(pic, 32, 32, 24, 22, mix(p['rock'], p['feature'], 0.2), p['rock_dark'], r, n=12, jag=0.12, strength=0.6)
        pic.part(ell([10, 10, 34, 30]), rgb('#e8a088'), strength=0.9)
        d = pic.draw()
        for k in range(4):
            d.arc([12 + k * 2, 12 + k * 2, 32 - k * 2, 28 - k * 2], 0, 300, fill=rgb('#b86050') + (255,))
        for (x, y, ang) in ((44, 52, -80), (50, 50, -60), (38, 54, -110)):
            pts = [(x, y)]
            for k in range(1, 4):
                pts.append((x + k * 5 * math.cos(math.radians(ang)) + r.randint(-2, 2), y + k * 5 * math.sin(math.radians(ang))))
            pic.part(line(pts, 4), p['feature'], strength=0.8)
        for (x, y) in ((20, 44), (28, 48), (46, 20), (52, 28)):
            d.ellipse([x - 2, y - 2, x + 2, y + 2], fill=darken(p['rock'], 0.3) + (255,))
        return pic.img
    if name == 'greenlands':
        # a mossy boulder filling the block, earth in its corners
        pic = Pic(T, T)
        pic.img = to_img(ground_colour(name, 19, own=False) * 0.8)
        stone(pic, 32, 33, 30, 29, p['stone'], p['rock_dark'], r, n=14, jag=0.06, strength=0.8)
        d = pic.draw()
        d.line([(18, 38), (28, 46), (36, 44), (44, 52)], fill=darken(p['stone'], 0.35) + (255,))
        d.line([(40, 20), (46, 28)], fill=darken(p['stone'], 0.3) + (255,))
        for (x, y, rx, ry) in ((20, 12, 14, 7), (40, 9, 10, 5), (10, 24, 6, 8)):
            pic.part(poly(rock_shape(x, y, rx, ry, r, 9, 0.3)),
                     p['feature'], strength=0.7)
        for _ in range(26):
            x, y = r.randint(8, 50), r.randint(5, 18)
            d.point((x, y), fill=lighten(p['feature'], 0.4) + (255,))
        return pic.img
    if name == 'underground':
        pic = Pic(T, T)
        pic.img = to_img(ground_colour(name, 19, own=False) * 0.85)
        for (x, y, s, tilt, c) in ((20, 38, 16, -0.3, p['feature']), (42, 30, 13, 0.25, p['feature']),
                                   (48, 52, 10, 0.5, rgb('#b070d0')), (14, 56, 8, -0.6, p['feature'])):
            crystal(pic, x, y, s, c, tilt)
        pic.glow(p['feature'], 4, 0.4)
        return pic.img
    # a computer panel
    pic = Pic(T, T, p['brick_dark'] + (255,))
    pic.part(rect([2, 2, 61, 61]), p['brick'])
    pic.part(rect([8, 8, 55, 36]), rgb('#102030'), rim=False, gradient=0.0)
    d = pic.draw()
    for i in range(6):
        y = 12 + i * 4
        d.line([(11, y), (11 + r.randint(8, 40), y)], fill=p['feature'] + (255,))
    for i, c in enumerate((rgb('#ff4040'), rgb('#40ff60'), p['accent'])):
        d.ellipse([12 + i * 12, 44, 18 + i * 12, 50], fill=c + (255,))
    d.rectangle([44, 42, 54, 52], fill=darken(p['brick'], 0.4) + (255,))
    return pic.img


# --- decorations ---------------------------------------------------------------------
def glow_later(pic, colour, radius=3, strength=1.0):
    """A glow for a decoration, added after its outline (an outline drawn round
    a glow would frame it)."""
    pic.__dict__.setdefault('glows', []).append((colour, radius, strength))


def outlined(pic, name):
    pic.outline(darken(SETS[name]['dark'], 0.3))
    for colour, radius, strength in pic.__dict__.get('glows', []):
        pic.glow(colour, radius, strength)
    return pic.img


def tuft(pic, x, base, colour, r, n=5, h=(8, 16), spread=5, width=2):
    for i in range(n):
        bx = x + (i - n // 2) * 2
        pic.part(line([(bx, base), (bx + r.randint(-spread, spread), base - r.randint(*h))], width), colour,
                 strength=0.5, rim=False)


def small_decor(name, v):
    p = SETS[name]
    pic = Pic(T, T)
    r = art.rng(hash_seed(name, v))
    if name == 'beach':
        if v == 200:
            # a scallop shell and a pebble
            pic.part(lambda d: d.pieslice([10, 46, 34, 70], 180, 360, fill=255), rgb('#f6d8c4'))
            d = pic.draw()
            for a in range(200, 345, 24):
                d.line([(22, 62), (22 + 11 * math.cos(math.radians(a)), 58 + 11 * math.sin(math.radians(a)))],
                       fill=rgb('#d49a84') + (255,))
            pic.part(ell([40, 56, 50, 63]), p['stone'])
        elif v == 201:
            # beach grass
            tuft(pic, 24, 63, rgb('#9aa84a'), r, 6, (12, 26), 7)
            tuft(pic, 40, 63, rgb('#6f8a3a'), r, 4, (10, 18), 6)
        elif v == 202:
            pic.part(ell([10, 52, 26, 63]), p['stone'])
            pic.part(ell([22, 47, 42, 63]), lighten(p['stone'], 0.12))
            pic.part(ell([42, 55, 52, 63]), darken(p['stone'], 0.1))
        else:
            # a starfish
            pic.part(poly(art.star_points(32, 54, 11, 4.5, 5, rot=-90)), rgb('#f07a50'))
            d = pic.draw()
            for a in range(-90, 270, 72):
                d.point((32 + 5 * math.cos(math.radians(a)), 54 + 5 * math.sin(math.radians(a))), fill=(255, 220, 180, 255))
    elif name == 'greenlands':
        if v == 200:
            tuft(pic, 30, 63, p['plant'], r, 7, (8, 18), 6)
        elif v == 201:
            tuft(pic, 30, 63, p['plant_dark'], r, 5, (8, 14), 5)
            for x, c in ((22, rgb('#ffe060')), (38, rgb('#ffffff'))):
                pic.part(line([(x, 63), (x, 46)], 2), p['plant_dark'], strength=0.4, rim=False)
                pic.part(poly(art.star_points(x, 44, 5, 2, 5)), c)
                pic.draw().point((x, 44), fill=(250, 170, 40, 255))
        elif v == 202:
            pic.part(ell([14, 48, 40, 63]), p['stone'])
            pic.part(ell([16, 48, 32, 54]), p['feature'], strength=0.5)
            pic.part(ell([36, 54, 50, 63]), darken(p['stone'], 0.1))
        else:
            # a red toadstool
            pic.part(rect([29, 50, 35, 63]), rgb('#f0e6d0'))
            pic.part(lambda d: d.chord([18, 38, 46, 62], 180, 360, fill=255), rgb('#d83a30'))
            d = pic.draw()
            for (x, y) in ((25, 45), (33, 42), (39, 47)):
                d.ellipse([x - 2, y - 2, x + 2, y + 2], fill=(255, 250, 240, 255))
            tuft(pic, 44, 63, p['plant'], r, 3, (5, 10), 3)
    elif name == 'underground':
        if v == 200:
            for x, s in ((22, 10), (40, 7)):
                pic.part(rect([x - 2, 63 - s, x + 2, 63]), rgb('#e8dcc8'))
                pic.part(ell([x - s, 63 - s - s // 2 - 2, x + s, 63 - s + s // 2]), p['plant'])
            glow_later(pic, p['plant'], 3, 0.35)
        elif v == 201:
            crystal(pic, 26, 56, 9, p['feature'], -0.3)
            crystal(pic, 38, 58, 6, p['feature'], 0.4)
            glow_later(pic, p['feature'], 3, 0.5)
        elif v == 202:
            pic.part(ell([12, 53, 30, 63]), p['stone'])
            pic.part(ell([28, 56, 44, 63]), darken(p['stone'], 0.15))
            pic.part(ell([44, 58, 52, 63]), lighten(p['stone'], 0.1))
        else:
            # old bones
            bone = rgb('#e4dccb')
            pic.part(line([(16, 60), (44, 56)], 4), bone)
            for (x, y) in ((15, 60), (45, 56)):
                pic.part(ell([x - 3, y - 4, x + 3, y]), bone)
                pic.part(ell([x - 3, y - 1, x + 3, y + 3]), bone)
            pic.part(ell([30, 46, 44, 58]), bone)
            d = pic.draw()
            d.ellipse([33, 50, 36, 53], fill=(40, 30, 40, 255))
            d.ellipse([38, 50, 41, 53], fill=(40, 30, 40, 255))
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
    return outlined(pic, name)


def palm(pic, x, base, height, r, scale=1.0):
    """A small palm: a curved, ringed trunk, drooping feathered fronds and
    coconuts."""
    trunk = rgb('#a07850')
    top = (x + 8 * scale, base - height)
    pts = [(x + (top[0] - x) * (t / 8.0) ** 1.8, base - height * t / 8.0) for t in range(9)]
    for i in range(8):
        wdt = max(3, int((7 - i * 0.45) * scale))
        pic.part(line([pts[i], pts[i + 1]], wdt), trunk if i % 2 else darken(trunk, 0.15), strength=0.7, rim=False)
    leaf, leaf_dark = rgb('#4fb04a'), rgb('#2d7a3a')
    for a0, ln in ((-170, 26), (-140, 24), (-100, 18), (-60, 22), (-25, 26), (10, 22), (190, 22)):
        ang = math.radians(a0)
        frond = []
        for k in range(7):
            t = k / 6.0
            frond.append((top[0] + math.cos(ang) * ln * scale * t,
                          top[1] + math.sin(ang) * ln * scale * t + 12 * scale * t * t))
        for k in range(1, 7):
            fx, fy = frond[k]
            ll = 7 * scale * (1 - k / 8.0)
            for side in (-1, 1):
                nx, ny = -math.sin(ang) * side, math.cos(ang) * side
                pic.part(line([(fx, fy), (fx + nx * ll * 0.6 + math.cos(ang) * 2, fy + abs(ny) * ll + 2)], 2),
                         leaf_dark if side < 0 else leaf, strength=0.4, rim=False)
        pic.part(line(frond, max(2, int(3 * scale))), leaf, strength=0.6, rim=False)
    for (dx, dy) in ((-3, 3), (2, 4), (0, 1)):
        pic.part(ell([top[0] + dx - 3, top[1] + dy - 2, top[0] + dx + 3, top[1] + dy + 4]), rgb('#6a4a2a'))


def plant(name):
    p = SETS[name]
    pic = Pic(T, T)
    r = art.rng(hash_seed(name, 204))
    if name == 'beach':
        palm(pic, 28, 63, 40, r, 1.0)
        tuft(pic, 34, 63, rgb('#9aa84a'), r, 4, (6, 12), 5)
    elif name == 'greenlands':
        # a young tree
        pic.part(line([(32, 63), (32, 34)], 6), rgb('#6a4428'), rim=False)
        pic.part(line([(32, 44), (22, 34)], 3), rgb('#6a4428'), rim=False)
        for (x, y, s, c) in ((20, 30, 12, p['plant_dark']), (44, 28, 13, p['plant_dark']), (32, 18, 15, p['plant']),
                             (22, 24, 10, p['plant']), (42, 20, 10, lighten(p['plant'], 0.1))):
            pic.part(ell([x - s, y - s * 0.85, x + s, y + s * 0.85]), c, strength=0.8)
        for (x, y) in ((26, 18), (38, 26), (30, 30), (46, 18)):
            pic.part(ell([x - 2, y - 2, x + 2, y + 2]), rgb('#e04050'))
    elif name == 'underground':
        # a giant glowing mushroom
        pic.part(line([(32, 63), (30, 44), (32, 30)], 8), rgb('#e0d4c0'))
        pic.part(lambda d: d.chord([6, 10, 58, 46], 180, 360, fill=255), p['plant'])
        pic.part(ell([8, 24, 56, 32]), darken(p['plant'], 0.3), strength=0.4)
        d = pic.draw()
        for (x, y) in ((20, 20), (34, 14), (44, 22), (28, 24)):
            d.ellipse([x - 3, y - 2, x + 3, y + 2], fill=lighten(p['plant'], 0.55) + (255,))
        glow_later(pic, p['plant'], 5, 0.5)
    else:
        # a barrel
        pic.part(rrect([16, 14, 48, 63], 6), rgb('#3a7ac0'))
        d = pic.draw()
        for y in (22, 52):
            d.rectangle([16, y, 48, y + 3], fill=rgb('#244c78') + (255,))
        d.polygon([(26, 32), (38, 32), (32, 42)], fill=p['accent'] + (255,))
    return outlined(pic, name)


def hanging(name):
    p = SETS[name]
    pic = Pic(T, T)
    r = art.rng(hash_seed(name, 205))
    if name in ('beach', 'greenlands'):
        stem = rgb('#4a7a3a') if name == 'beach' else p['plant_dark']
        leaf = rgb('#7ab04a') if name == 'beach' else p['plant']
        for x in (10, 24, 38, 52):
            ln = r.randint(28, 60)
            pts = [(x + 3 * math.sin(y / 8.0 + x), y) for y in range(0, ln, 4)]
            pic.part(line(pts, 3), stem, strength=0.6)
            for k, (lx, ly) in enumerate(pts[2::2]):
                s = 1 if k % 2 else -1
                pic.part(ell([lx + (0 if s > 0 else -6), ly - 2, lx + (6 if s > 0 else 0), ly + 2]), leaf, strength=0.6)
    elif name == 'underground':
        for (x, ln, w) in ((16, 40, 8), (32, 58, 11), (50, 30, 7)):
            pic.part(poly([(x - w, 0), (x + w, 0), (x + 1, ln)]), p['stone'])
        pic.draw().ellipse([31, 57, 34, 61], fill=rgb('#80d0ff') + (255,))
    else:
        for x in (20, 44):
            for y in range(0, 52, 7):
                pic.part(ell([x - 3, y, x + 3, y + 8]), p['metal'], strength=0.7)
        pic.part(rrect([14, 50, 50, 58], 2), p['accent'])
    return outlined(pic, name)


def sign(name):
    p = SETS[name]
    pic = Pic(T, T)
    wood = p['plank'] if name != 'outpost' else p['metal']
    pic.part(rect([29, 28, 35, 63]), darken(wood, 0.1))
    pic.part(poly([(8, 12), (46, 12), (59, 24), (46, 36), (8, 36)]), wood)
    d = pic.draw()
    d.polygon([(18, 20), (38, 20), (38, 16), (47, 24), (38, 32), (38, 28), (18, 28)],
              fill=(p['accent'] if name == 'outpost' else rgb('#fff4d8')) + (255,))
    return outlined(pic, name)


def light(name):
    p = SETS[name]
    pic = Pic(T, T)
    if name == 'beach':
        # a tiki torch
        pic.part(rect([29, 24, 34, 63]), rgb('#8a5a30'))
        pic.part(poly([(24, 24), (40, 24), (37, 14), (27, 14)]), rgb('#6a4020'))
        pic.part(poly([(25, 14), (32, 0), (39, 14)]), p['light'], rim=False)
        pic.part(poly([(29, 14), (32, 5), (35, 14)]), rgb('#fff0a0'), rim=False)
    elif name == 'greenlands':
        pic.part(rect([30, 24, 34, 63]), rgb('#4a4a50'))
        pic.part(rrect([22, 6, 42, 26], 3), rgb('#3a3a40'))
        pic.part(rect([25, 10, 39, 22]), p['light'], rim=False)
    elif name == 'underground':
        # a miner's lamp on a post, and a glowing crystal at its foot
        pic.part(rect([30, 20, 34, 63]), p['plank'])
        pic.part(rrect([23, 6, 41, 22], 3), p['metal'])
        pic.part(rect([26, 9, 38, 19]), rgb('#ffe08a'), rim=False)
        crystal(pic, 20, 58, 7, p['light'], -0.3)
    else:
        pic.part(rrect([18, 4, 46, 16], 3), p['metal'])
        pic.part(rect([22, 16, 42, 22]), p['light'], rim=False)
    glow_later(pic, p['light'] if name != 'underground' else rgb('#ffe08a'), 6, 0.8)
    return outlined(pic, name)


def back_wall(name, v):
    """The back wall of a cave or a room: a dark veil over the background (what
    walks in front of it is drawn under it and must stay visible), with a
    faint, seamless pattern of its material."""
    p = SETS[name]
    f = noise(hash_seed(name, 208), 3, 4, 3)
    g = noise(hash_seed(name, 208) + 5, 6, 6, 2)
    base = np.array(p['back'], dtype=np.float32)
    shade = 0.82 + 0.36 * f
    alpha = np.full((T, T), float(VEIL_ALPHA)) + 16 * (f - 0.5)
    if name == 'beach':
        # soft strata of sandstone
        strata = np.sin((YY / 64.0 * 4 + f * 1.2) * 2 * math.pi)
        shade = shade - 0.12 * (strata > 0.75) + 0.06 * (strata < -0.6)
        shade = shade + 0.08 * (g > 0.7)
    elif name == 'greenlands':
        # packed earth with stones in it
        stones = smooth((g - 0.62) / 0.08)
        shade = shade + 0.12 * stones
        rim = (g > 0.6) & (g < 0.63)
        shade = shade - 0.14 * rim
    elif name == 'underground':
        cracks = np.abs(g - 0.5) < 0.018
        shade = shade - 0.3 * cracks
    else:
        m = Image.new('L', (T, T), 0)
        d = ImageDraw.Draw(m)
        d.rectangle([0, 0, 63, 63], outline=255)
        d.line([(0, 32), (63, 32)], fill=255)
        d.line([(31, 33), (31, 63)], fill=160)
        pat = np.array(m, dtype=np.float32) / 255.0
        shade = shade * (1 - 0.35 * pat)
        alpha += 20 * pat
        for (x, y) in ((4, 4), (59, 4), (4, 36), (59, 36)):
            shade[y - 1:y + 2, x - 1:x + 2] += 0.25
    col = base[None, None, :] * shade[..., None]
    img = to_img(col, alpha)
    if v == 209:
        pic = Pic(T, T)
        pic.img = img
        if name == 'beach':
            # a fossil shell in the cave wall
            pic.part(ell([20, 20, 44, 42]), mix(p['back'], rgb('#e6c48a'), 0.45), strength=0.4, alpha=200)
            dd = pic.draw()
            for k in range(4):
                dd.arc([22 + k * 3, 22 + k * 3, 42 - k * 3, 40 - k * 3], 180, 520 - k * 50,
                       fill=mix(p['back'], rgb('#f6e2ae'), 0.5) + (200,))
        elif name == 'greenlands':
            # roots breaking through
            for pts in (((0, 6), (14, 14), (22, 30), (20, 50)), ((63, 10), (46, 18), (40, 34))):
                pic.part(line(pts, 3), mix(p['back'], rgb('#6a4428'), 0.7), strength=0.4, alpha=210)
        elif name == 'underground':
            # a seam of dim crystals in the wall
            for (x, y, sz, tilt) in ((20, 40, 7, -0.4), (30, 34, 9, 0.1), (42, 38, 6, 0.5)):
                crystal(pic, x, y, sz, mix(p['back'], p['feature'], 0.55), tilt)
        else:
            # a wall screen
            dd = pic.draw()
            dd.rectangle([12, 8, 51, 28], fill=(12, 26, 48, 220), outline=mix(p['back'], p['metal'], 0.6) + (230,))
            for i in range(6):
                dd.point((16 + i * 6, 12 + (i * 5) % 12), fill=(160, 210, 255, 230))
            dd.line([(16, 24), (30, 18), (40, 22), (48, 14)], fill=(80, 220, 140, 230))
        img = pic.img
    return img


def fence(name):
    p = SETS[name]
    pic = Pic(T, T)
    if name == 'outpost':
        pic.part(rect([0, 28, 63, 32]), p['metal'])
        pic.part(rect([0, 44, 63, 47]), p['metal'])
        for x in (6, 56):
            pic.part(rect([x - 2, 26, x + 2, 63]), darken(p['metal'], 0.1))
        pic.draw().line([(0, 28), (63, 28)], fill=p['accent'] + (255,))
    elif name == 'beach':
        for x in (8, 56):
            pic.part(rect([x - 3, 30, x + 3, 63]), p['plank'])
        pic.part(line([(0, 40), (8, 34), (32, 42), (56, 34), (63, 38)], 2), rgb('#d8c090'), strength=0.5)
        pic.part(line([(0, 52), (8, 46), (32, 54), (56, 46), (63, 50)], 2), rgb('#d8c090'), strength=0.5)
    elif name == 'underground':
        # a mine railing of rough timber
        for x in (8, 56):
            pic.part(rect([x - 3, 26, x + 3, 63]), p['plank'])
        pic.part(rect([0, 28, 63, 33]), lighten(p['plank'], 0.1))
        pic.part(line([(8, 34), (56, 58)], 3), darken(p['plank'], 0.1))
    else:
        for x in (8, 24, 40, 56):
            pic.part(poly([(x - 4, 63), (x - 4, 30), (x, 25), (x + 4, 30), (x + 4, 63)]), rgb('#e8e0d0'))
        pic.part(rect([0, 36, 63, 40]), rgb('#d0c8b8'))
        pic.part(rect([0, 52, 63, 56]), rgb('#d0c8b8'))
    return outlined(pic, name)


def feature_decor(name):
    p = SETS[name]
    pic = Pic(T, T)
    if name == 'beach':
        # a giant open clam with a pearl
        pic.part(lambda d: d.chord([8, 22, 56, 62], 180, 360, fill=255), rgb('#f2c8b4'), strength=0.9)
        d = pic.draw()
        for a in range(195, 350, 18):
            d.line([(32, 42), (32 + 23 * math.cos(math.radians(a)), 42 + 19 * math.sin(math.radians(a)))],
                   fill=rgb('#d08a78') + (255,))
        pic.part(lambda d: d.chord([6, 40, 58, 70], 180, 360, fill=255), rgb('#e8b8a0'), strength=0.9)
        pic.part(ell([10, 44, 54, 62]), rgb('#fbe6dc'), strength=0.5)
        pic.part(ell([26, 44, 38, 56]), rgb('#ffffff'), strength=1.2)
        pic.draw().point((29, 47), fill=(255, 255, 255, 255))
    elif name == 'greenlands':
        r = art.rng(5)
        for (x, c) in ((14, rgb('#f0e050')), (26, p['accent']), (38, rgb('#a0a0ff')), (50, rgb('#ffffff'))):
            h = r.randint(36, 46)
            pic.part(line([(x, 63), (x + r.randint(-2, 2), h)], 2), p['plant_dark'], strength=0.4, rim=False)
            pic.part(ell([x - 6, 55, x + 2, 60]), p['plant'], strength=0.4)
            pic.part(poly(art.star_points(x, h - 2, 7, 3, 5)), c)
            pic.draw().point((x, h - 2), fill=(255, 200, 60, 255))
    elif name == 'underground':
        # a slime pipe coming out of the rock, dripping
        slime = rgb('#78c830')
        pic.part(rect([0, 20, 40, 34]), rgb('#6a7268'), gradient=0.5)
        pic.part(rect([34, 17, 42, 37]), rgb('#565e56'), gradient=0.3)
        pic.part(ell([38, 21, 46, 33]), rgb('#1a2a10'), rim=False)
        pic.part(ell([40, 24, 46, 32]), slime, rim=False)
        pic.part(line([(44, 32), (45, 46)], 3), slime, rim=False)
        pic.part(ell([40, 54, 52, 63]), slime, rim=False, strength=0.6)
        pic.part(ell([43, 46, 47, 51]), slime, rim=False)
        d = pic.draw()
        for x in (8, 22):
            d.rectangle([x, 18, x + 4, 36], fill=rgb('#4a524a') + (255,))
        glow_later(pic, slime, 3, 0.4)
    else:
        pic.part(rect([0, 24, 63, 40]), p['metal'], gradient=0.5)
        pic.part(rect([26, 20, 38, 44]), darken(p['metal'], 0.15))
        d = pic.draw()
        d.line([(0, 28), (63, 28)], fill=lighten(p['metal'], 0.4) + (255,))
        for (x, y) in ((29, 23), (35, 23), (29, 41), (35, 41)):
            rivet(d, x, y, p)
    return outlined(pic, name)


DECORATIONS = {204: plant, 205: hanging, 206: sign, 207: light, 210: fence, 211: feature_decor}


# --- liquids and their surfaces ------------------------------------------------------
def liquid(kind):
    """A body of liquid: one seamless picture for every cell of it. Water stays
    see-through enough to show a swimmer, but dense enough that the background
    behind it reads as depth, not as a second horizon."""
    seed = {'water': 11, 'slime': 22, 'lava': 33}[kind]
    n = noise(seed, 3, 3, 3)
    n2 = noise(seed + 1, 6, 6, 2)
    if kind == 'water':
        col = ramp(n * 0.7 + n2 * 0.3, [(0, '#1c4f96'), (0.6, '#2666b0'), (1, '#2f78c0')])
        alpha = np.full((T, T), float(WATER_ALPHA)) + 10 * (n - 0.5)
        # faint caustic light: thin bright lines where two smooth fields cross
        c1 = np.abs(np.sin((n * 3.0 + XX / 64.0 * 2) * math.pi))
        c2 = np.abs(np.sin((n2 * 3.0 + YY / 64.0 * 2) * math.pi))
        caustic = np.clip(1 - np.minimum(c1, c2) * 6, 0, 1) ** 2
        col = col + caustic[..., None] * np.array([60, 90, 110], dtype=np.float32) * 0.32
    elif kind == 'slime':
        col = ramp(n * 0.7 + n2 * 0.3, [(0, '#3e8a1e'), (0.6, '#5aa828'), (1, '#78c434')])
        alpha = np.full((T, T), float(SLIME_ALPHA)) + 8 * (n - 0.5)
    else:
        f = np.clip(0.65 * n + 0.35 * n2, 0, 1)
        col = ramp(f, [(0, '#7a1006'), (0.35, '#b02208'), (0.7, '#f0600e'), (1, '#ffb030')])
        crust = (n2 < 0.22)
        col[crust] *= 0.5
        hot = np.clip((f - 0.8) / 0.2, 0, 1)
        col = col * (1 - hot[..., None] * 0.6) + np.array([255, 230, 130], dtype=np.float32) * hot[..., None] * 0.6
        alpha = np.full((T, T), float(LAVA_ALPHA))
    img = to_img(col, alpha)
    if kind != 'water':
        pic = Pic(T, T)
        pic.img = img
        r = art.rng(seed)
        for _ in range(4):
            x, y, s = r.randint(8, 55), r.randint(8, 55), r.randint(2, 4)
            c = rgb('#b8ff70') if kind == 'slime' else rgb('#ffe070')
            pic.part(ell([x - s, y - s, x + s, y + s]), c, strength=0.8,
                     alpha=int(SLIME_ALPHA) if kind == 'slime' else 255)
        img = pic.img
    return img


def surface(kind, body, over=None):
    """The surface of a liquid, for the air cell above its top row: the
    liquid's own picture below a wave crest at the bottom of the cell, air (or
    the back wall) above it."""
    a = np.array(body).astype(np.float32)
    xs = XX[0]
    if kind == 'water':
        crest = (SURFACE_Y + 1.3 * np.sin(xs * 2 * math.pi / 64 * 2 + 0.3) + 0.9 * np.sin(xs * 2 * math.pi / 64 * 3 + 1.0)
                 + 0.6 * np.sin(xs * 2 * math.pi / 64 * 5 + 2.2))
    elif kind == 'slime':
        crest = SURFACE_Y + 0.8 * np.sin(xs * 2 * math.pi / 64 * 2)
    else:
        crest = SURFACE_Y + 1.2 * np.sin(xs * 2 * math.pi / 64 * 2 + 0.4)
    below = YY >= crest[None, :]
    cov = np.clip(YY - crest[None, :] + 1, 0, 1)      # soft by one pixel
    out = np.zeros((T, T, 4), dtype=np.float32)
    out[..., :3] = a[..., :3]
    out[..., 3] = a[..., 3] * cov
    # a lighter skin just under the crest
    depth = YY - crest[None, :]
    skin = np.clip(1 - depth / 5.0, 0, 1) * below
    tint = {'water': (170, 215, 245), 'slime': (190, 240, 120), 'lava': (255, 220, 110)}[kind]
    out[..., :3] = out[..., :3] * (1 - 0.45 * skin[..., None]) + np.array(tint, dtype=np.float32) * 0.45 * skin[..., None]
    edge = (depth >= 0) & (depth < 1.5)
    out[edge, :3] = np.array(tint, dtype=np.float32) * 0.7 + out[edge, :3] * 0.3
    out[edge, 3] = np.maximum(out[edge, 3], 225)
    img = Image.fromarray(np.clip(out, 0, 255).astype(np.uint8), 'RGBA')
    pic = Pic(T, T)
    pic.img = img
    d = pic.draw()
    r = art.rng({'water': 1, 'slime': 2, 'lava': 3}[kind])
    if kind == 'water':
        # glints on the skin
        for x in (6, 22, 41, 53):
            y = int(crest[x]) + 3 + r.randint(0, 3)
            d.line([(x, y), (x + r.randint(3, 6), y)], fill=(225, 245, 255, 220))
    elif kind == 'slime':
        # bubbles rising out of the slime
        for (x, s) in ((12, 4), (34, 6), (50, 3)):
            y = int(crest[x])
            pic.part(lambda dr, x=x, y=y, s=s: dr.chord([x - s, y - s, x + s, y + s], 180, 360, fill=255),
                     rgb('#8ad040'), strength=0.8, alpha=230)
            d.point((x - s // 2, y - s // 2), fill=(235, 255, 200, 255))
    else:
        # the glow and small flames over lava
        glow = np.clip(1 - (crest[None, :] - YY) / 14.0, 0, 1) * (YY < crest[None, :])
        g = np.zeros((T, T, 4), dtype=np.float32)
        g[..., :3] = np.array([255, 140, 40], dtype=np.float32)
        g[..., 3] = glow ** 2 * 110
        gl = Image.fromarray(g.astype(np.uint8), 'RGBA')
        gl.alpha_composite(pic.img)
        pic.img = gl
        for (x, h) in ((10, 9), (30, 6), (47, 10)):
            y = int(crest[x])
            pic.part(poly([(x - 3, y + 1), (x, y - h), (x + 3, y + 1)]), rgb('#ffc040'), rim=False, alpha=230)
            pic.part(poly([(x - 1, y + 1), (x, y - h // 2), (x + 1, y + 1)]), rgb('#fff0b0'), rim=False, alpha=240)
    img = pic.img
    if over is not None:
        # over a back wall: the wall above the crest, the liquid's body as it
        # is below it (it must meet the liquid cell below without a seam)
        base = over.copy()
        top = np.array(img)
        m = (YY < crest[None, :] - 1)
        blended = Image.alpha_composite(base, img)
        bl = np.array(blended)
        bl[~m] = top[~m]
        img = Image.fromarray(bl, 'RGBA')
    return img


def waterfall(i):
    n = art.value_noise(300, T, T * 5, 4, octaves=3)
    n = np.roll(n, i * 13, axis=0)[:T, :]
    stripes = 0.5 + 0.5 * np.sin(XX / 3.0 + n * 6)
    f = np.clip(0.5 * stripes + 0.5 * n, 0, 1)
    col = ramp(f, [(0, '#2a68b8'), (0.7, '#7ab8e8'), (1, '#e0f4ff')])
    alpha = WATER_ALPHA - 20 + 60 * f
    return to_img(col, alpha)


def lavafall(i):
    n = art.value_noise(400, T, T * 5, 4, octaves=3)
    n = np.roll(n, i * 13, axis=0)[:T, :]
    stripes = 0.5 + 0.5 * np.sin(XX / 4.0 + n * 5)
    f = np.clip(0.5 * stripes + 0.5 * n, 0, 1)
    col = ramp(f ** 1.3, [(0, '#b01e08'), (0.6, '#f07018'), (1, '#ffe060')])
    return to_img(col, np.full((T, T), 245.0))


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
    r = art.rng(800 + i)
    cx, cy = 32 + r.randint(-6, 6), 32 + r.randint(-6, 6)
    d = np.sqrt((XX - cx) ** 2 + (YY - cy) ** 2)
    n = art.value_noise(800 + i, T, T, 6, octaves=3)
    a = np.clip((30 - d + n * 16 - 6) / 14.0, 0, 1) * 200
    col = np.zeros((T, T, 3), dtype=np.float32) + np.array([20, 14, 10], dtype=np.float32)
    col += (n * 30)[..., None]
    return art.to_image(col, a)


# --- the sets --------------------------------------------------------------------------
BACK_OFFSET = 20        # 220-234: the decorations and surfaces 200-214 over the back wall


def build_set(reg, name, liquids):
    def put(v, img):
        reg.atlas('gfx/tiles/%s/%d.png' % (name, v), img)
        return img

    for v in range(4, 9):
        put(v, FILLS[name](v))
    put(9, top_tile(name))
    put(10, top_tile(name, 'left'))
    put(11, top_tile(name, 'right'))
    put(12, ceiling(name))
    put(13, bricks(name, 13))
    put(14, bricks(name, 14))
    put(15, plank(name))
    put(16, wall_face(name, 'left'))
    put(17, wall_face(name, 'right'))
    put(18, pillar(name))
    put(19, feature_block(name))
    decor = {}
    for v in range(200, 204):
        decor[v] = small_decor(name, v)
    for v, fn in DECORATIONS.items():
        decor[v] = fn(name)
    wall = back_wall(name, 208)
    decor[208] = wall
    decor[209] = back_wall(name, 209)
    for k, kind in enumerate(('water', 'slime', 'lava')):
        decor[212 + k] = surface(kind, liquids[kind])
    for v in range(200, 215):
        put(v, decor[v])
    for v in range(200, 215):
        if v in (208, 209):
            over = decor[v]
        elif v >= 212:
            over = surface(('water', 'slime', 'lava')[v - 212], liquids[('water', 'slime', 'lava')[v - 212]], wall)
        else:
            over = Image.alpha_composite(wall, decor[v])
        put(v + BACK_OFFSET, over)


def build(reg):
    liquids = {kind: liquid(kind) for kind in ('water', 'slime', 'lava')}
    for name in SETS:
        build_set(reg, name, liquids)
    reg.atlas('gfx/tiles/common/1.png', liquids['water'])
    reg.atlas('gfx/tiles/common/2.png', liquids['slime'])
    reg.atlas('gfx/tiles/common/3.png', liquids['lava'])
    for i in range(5):
        reg.atlas('gfx/tiles/common/%d.png' % (240 + i), waterfall(i))
        reg.atlas('gfx/tiles/common/%d.png' % (245 + i), lavafall(i))
        reg.atlas('gfx/tiles/common/%d.png' % (250 + i), energy(i))
    reg.atlas('gfx/tiles/common/255.png', void())
    for i in range(1, 5):
        reg.atlas('gfx/decals/blood%d.png' % i, blood_decal(i))
        reg.atlas('gfx/decals/scorch%d.png' % i, scorch_decal(i))
