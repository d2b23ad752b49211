"""Particles, explosions, flesh chunks, debris, markers and the hub cursor."""
import math

import numpy as np
from PIL import Image, ImageFilter

import art
from art import Pic, ell, rect, rrect, poly, line, rgb, mix, lighten, darken


def lump(size, colour, seed, parts=3):
    """A rounded lump of overlapping ellipses about the middle of the picture."""
    pic = Pic(size, size)
    r = art.rng(seed)
    c = size / 2.0
    for _ in range(parts):
        x, y = c + r.uniform(-size * 0.15, size * 0.15), c + r.uniform(-size * 0.15, size * 0.15)
        s = r.uniform(size * 0.22, size * 0.38)
        pic.part(ell([x - s, y - s, x + s, y + s]), colour, strength=0.8)
    return pic


def explosion(frame, n, hue):
    size = 64
    yy, xx = np.mgrid[0:size, 0:size].astype(np.float32)
    t = (frame + 1) / float(n)
    noise = art.value_noise(900 + frame + int(hue * 100), size, size, 6, octaves=3, wrap=False)
    d = np.sqrt((xx - 32) ** 2 + (yy - 32) ** 2) / 32.0
    radius = 0.35 + 0.6 * t
    f = np.clip((radius - d + (noise - 0.5) * 0.5) / radius, 0, 1)
    heat = np.clip(f * (1.7 - t), 0, 1)
    c_hot = np.array(mix(rgb('#fff8c0'), rgb('#c0f0ff'), hue), dtype=np.float32)
    c_mid = np.array(mix(rgb('#ff9020'), rgb('#ffb040'), hue), dtype=np.float32)
    c_cool = np.array(mix(rgb('#802010'), rgb('#604040'), hue), dtype=np.float32)
    col = np.where(heat[..., None] > 0.5,
                   c_mid + (c_hot - c_mid) * ((heat[..., None] - 0.5) * 2),
                   c_cool + (c_mid - c_cool) * (heat[..., None] * 2))
    alpha = np.clip(f * 3.5, 0, 1) * 255 * (1.0 - 0.35 * t)
    return art.to_image(col, alpha)


def smoke(frame, n):
    size = 24
    t = frame / float(n - 1)
    pic = Pic(size, size)
    s = 4 + 7 * t
    grey = int(110 + 60 * t)
    a = int(220 * (1.0 - t * 0.85))
    pic.part(ell([12 - s, 12 - s, 12 + s, 12 + s]), (grey, grey, grey + 6), strength=0.5, alpha=a)
    return pic.img.filter(ImageFilter.SMOOTH)


def flame(frame, n):
    size = 20
    t = frame / float(n - 1)
    pic = Pic(size, size)
    s = 8 - 6 * t
    c = mix(rgb('#fff0a0'), rgb('#ff4010'), t)
    pic.part(ell([10 - s, 10 - s, 10 + s, 10 + s]), c, rim=False, alpha=int(255 * (1 - t * 0.6)))
    if s > 3:
        pic.part(ell([10 - s / 2, 10 - s / 2, 10 + s / 2, 10 + s / 2]), (255, 255, 230), rim=False)
    return art.add_glow(pic.img, rgb('#ff8020'), 2, 0.6)


def star(frame, n):
    size = 16
    pic = Pic(size, size)
    t = frame / float(n)
    a = 360.0 * t / 4
    r_out = 7 * (0.4 + 0.6 * abs(math.sin(math.pi * t)))
    pts = art.star_points(8, 8, r_out, r_out * 0.35, 4, rot=-90 + a)
    c = mix(rgb('#ffffff'), rgb('#80e0ff'), abs(math.sin(math.pi * t * 2)) * 0.7)
    pic.part(poly(pts), c, rim=False)
    return art.add_glow(pic.img, rgb('#60d0ff'), 2, 0.8)


def blood_drop(size, seed):
    pic = lump(size, rgb('#b01018'), seed, 2)
    return pic.img


def flesh(seed):
    pic = lump(14, rgb('#c03028'), seed, 3)
    pic.part(ell([4, 4, 8, 7]), rgb('#f08070'), strength=0.4)
    return art.outline(pic.img, rgb('#400808'))


def debris(kind):
    pic = Pic(16, 16)
    if kind == 1:
        pic.part(poly([(2, 10), (7, 2), (14, 6), (11, 14)]), rgb('#8a96a6'))
    elif kind == 2:
        pic.part(poly([(1, 5), (14, 3), (12, 9), (3, 12)]), rgb('#b07a40'))
    else:
        pic.part(rrect([3, 3, 12, 12], 2), rgb('#5a6270'))
        pic.draw().ellipse([6, 6, 9, 9], fill=rgb('#c0c8d0') + (255,))
    return art.outline(pic.img)


def marker(i):
    colours = (rgb('#ffe030'), rgb('#30c8ff'), rgb('#ff4040'))
    pic = Pic(28, 28)
    pic.part(poly([(3, 3), (24, 3), (14, 24)]), colours[i], gradient=0.5)
    return art.outline(pic.img)


def cursor(frame):
    pic = Pic(32, 32)
    c = mix(rgb('#ffffff'), rgb('#70e0ff'), frame / 3.0)
    d = 4 + frame
    for (x0, y0, x1, y1) in ((16, 1, 16, 16 - d), (16, 31, 16, 16 + d), (1, 16, 16 - d, 16), (31, 16, 16 + d, 16)):
        pic.part(line([(x0, y0), (x1, y1)], 3), c, rim=False)
    pic.part(lambda dr: dr.ellipse([9, 9, 23, 23], outline=255, width=2), c, rim=False)
    pic.part(ell([14, 14, 18, 18]), rgb('#ff4040'), rim=False)
    return art.outline(pic.img)


def build(reg):
    reg.sprite('effects', 'Marker', [marker(i) for i in range(3)], -1)
    reg.sprite('effects', 'Blood1', [blood_drop(6, 1)], -1)
    reg.sprite('effects', 'Blood2', [blood_drop(8, 2)], -1)
    reg.sprite('effects', 'Blood3', [blood_drop(5, 3)], -1)
    n = 8
    reg.sprite('effects', 'Explosion1', [explosion(i, n, 0.0) for i in range(n)], 3)
    reg.sprite('effects', 'Explosion2', [explosion(i, n, 0.6) for i in range(n)], 3)
    n = 6
    reg.sprite('effects', 'Flame', [flame(i, n) for i in range(n)], [5] * (n - 1) + [-1])
    reg.sprite('effects', 'Smoke', [smoke(i, n) for i in range(n)], [6] * (n - 1) + [-1])
    n = 12
    reg.sprite('effects', 'TeleportStar', [star(i, n) for i in range(n)], 3)
    for i in range(1, 4):
        reg.sprite('effects', 'FleshChunk%d' % i, [flesh(40 + i)], -1)
        reg.sprite('effects', 'Debris%d' % i, [debris(i)], -1)
    reg.sprite('interface', 'Cursor', [cursor(i) for i in range(4)], [6, 6, 6, 6])
