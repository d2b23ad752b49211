"""Drawing helpers shared by every picture generator.

Pictures are built from flat shapes ("parts"). Each part is lit on its own:
lighter towards the top, a bright rim on its upper-left edge and a darker,
cooler rim on its lower-right edge. Sprites get a dark outline at the end so
they stay readable on every background.
"""
import math
import random

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageOps

OUTLINE = (18, 14, 26)
HIGHLIGHT = np.array([255, 250, 225], dtype=np.float32)
SHADOW = np.array([34, 22, 64], dtype=np.float32)


def rgb(hexstr):
    hexstr = hexstr.lstrip('#')
    return tuple(int(hexstr[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def lighten(c, t):
    return mix(c, (255, 255, 255), t)


def darken(c, t):
    return mix(c, (0, 0, 0), t)


def _shift(m, dx, dy):
    """m shifted so that out[y, x] = m[y - dy, x - dx] (False outside)."""
    h, w = m.shape
    out = np.zeros_like(m)
    ys0, ys1 = max(0, dy), min(h, h + dy)
    xs0, xs1 = max(0, dx), min(w, w + dx)
    out[ys0:ys1, xs0:xs1] = m[ys0 - dy:ys1 - dy, xs0 - dx:xs1 - dx]
    return out


def shade_array(mask, color, strength=1.0, gradient=0.28, rim=True):
    """RGB float array of `color` lit over the boolean `mask`."""
    h, w = mask.shape
    light = np.zeros((h, w), dtype=np.float32)
    ys = np.nonzero(mask.any(axis=1))[0]
    if len(ys):
        y0, y1 = ys[0], ys[-1]
        span = max(1, y1 - y0)
        t = (np.arange(h, dtype=np.float32) - y0) / span
        light += (gradient * 0.5 - gradient * t)[:, None]
    if rim:
        up_left = _shift(mask, 1, 1) & _shift(mask, 0, 1) & _shift(mask, 1, 0)
        light += np.where(mask & ~up_left, 0.42, 0.0)
        down_right = _shift(mask, -1, -1) & _shift(mask, 0, -1) & _shift(mask, -1, 0)
        light -= np.where(mask & ~down_right, 0.42, 0.0)
        dr2 = _shift(mask, -2, -2) & _shift(mask, 0, -2)
        light -= np.where(mask & ~dr2, 0.14, 0.0)
    light *= strength
    base = np.array(color, dtype=np.float32)
    out = np.empty((h, w, 3), dtype=np.float32)
    pos = np.clip(light, 0, 1)[..., None]
    neg = np.clip(-light, 0, 1)[..., None]
    out[:] = base
    out = out + (HIGHLIGHT - base) * pos
    out = out + (SHADOW - out) * neg
    return out


class Pic:
    """An RGBA picture that parts are painted onto."""

    def __init__(self, w, h, bg=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.img = Image.new('RGBA', (w, h), bg)

    def mask(self, fn):
        m = Image.new('L', (self.w, self.h), 0)
        fn(ImageDraw.Draw(m))
        return m

    def part(self, fn, color, strength=1.0, gradient=0.28, rim=True, alpha=255):
        """Paint the shape that fn draws (with fill=255) in a lit colour."""
        m = self.mask(fn)
        self.paint(m, color, strength, gradient, rim, alpha)
        return m

    def paint(self, m, color, strength=1.0, gradient=0.28, rim=True, alpha=255):
        bb = m.point(lambda v: 255 if v > 127 else 0).getbbox()
        if not bb:
            return
        # light only the part's own box (with room for the rims)
        x0, y0 = max(0, bb[0] - 3), max(0, bb[1] - 3)
        x1, y1 = min(self.w, bb[2] + 3), min(self.h, bb[3] + 3)
        mb = np.array(m.crop((x0, y0, x1, y1))) > 127
        col = shade_array(mb, color, strength, gradient, rim)
        rgba = np.zeros(mb.shape + (4,), dtype=np.uint8)
        rgba[..., :3] = np.clip(col, 0, 255).astype(np.uint8)
        rgba[..., 3] = np.where(mb, alpha, 0).astype(np.uint8)
        layer = Image.fromarray(rgba, 'RGBA')
        self.img.alpha_composite(layer, (x0, y0))

    def flat(self, fn, color, alpha=255):
        layer = Image.new('RGBA', (self.w, self.h), (0, 0, 0, 0))
        d = ImageDraw.Draw(layer)
        fn(d, tuple(color) + (alpha,))
        self.img.alpha_composite(layer)

    def draw(self):
        return ImageDraw.Draw(self.img)

    def outline(self, color=OUTLINE, diagonal=False):
        self.img = outline(self.img, color, diagonal)
        return self

    def glow(self, color, radius=3, strength=1.0):
        self.img = add_glow(self.img, color, radius, strength)
        return self


def ell(box):
    return lambda d: d.ellipse(box, fill=255)


def rect(box):
    return lambda d: d.rectangle(box, fill=255)


def rrect(box, r):
    return lambda d: d.rounded_rectangle(box, r, fill=255)


def poly(pts):
    return lambda d: d.polygon([tuple(p) for p in pts], fill=255)


def line(pts, width):
    return lambda d: d.line([tuple(p) for p in pts], fill=255, width=width, joint='curve')


def union(*fns):
    def f(d):
        for fn in fns:
            fn(d)
    return f


def outline(img, color=OUTLINE, diagonal=False):
    a = np.array(img.getchannel('A')) > 40
    grow = _shift(a, 1, 0) | _shift(a, -1, 0) | _shift(a, 0, 1) | _shift(a, 0, -1)
    if diagonal:
        grow |= _shift(a, 1, 1) | _shift(a, -1, -1) | _shift(a, 1, -1) | _shift(a, -1, 1)
    ring = grow & ~a
    arr = np.array(img)
    arr[ring] = tuple(color) + (255,)
    return Image.fromarray(arr, 'RGBA')


def add_glow(img, color, radius=3, strength=1.0):
    a = img.getchannel('A')
    g = a.filter(ImageFilter.GaussianBlur(radius))
    ga = np.clip(np.array(g, dtype=np.float32) * 1.6 * strength, 0, 255).astype(np.uint8)
    glow = Image.new('RGBA', img.size, tuple(color) + (0,))
    glow.putalpha(Image.fromarray(ga, 'L'))
    glow.alpha_composite(img)
    return glow


def mirror(img):
    return ImageOps.mirror(img)


def rotate_fit(img, angle):
    """Rotate about the centre and scale down so the whole figure stays inside
    the original box (spin and tumble frames keep their sprite's size)."""
    w, h = img.size
    r = img.rotate(angle, resample=Image.NEAREST, expand=True)
    bb = r.getbbox()
    if bb:
        r = r.crop(bb)
    rw, rh = r.size
    s = min(1.0, w / rw, h / rh)
    if s < 1.0:
        r = r.resize((max(1, int(rw * s)), max(1, int(rh * s))), Image.NEAREST)
    out = Image.new('RGBA', (w, h), (0, 0, 0, 0))
    out.alpha_composite(r, ((w - r.size[0]) // 2, (h - r.size[1]) // 2))
    return out


def value_noise(seed, w, h, cells, octaves=3, wrap=True):
    """Smooth noise in 0..1 that tiles when wrap is set."""
    rng = np.random.RandomState(seed)
    total = np.zeros((h, w), dtype=np.float32)
    amp, norm = 1.0, 0.0
    c = cells
    for _ in range(octaves):
        grid = rng.rand(c, c).astype(np.float32)
        if wrap:
            big = np.tile(grid, (3, 3))
            im = Image.fromarray((big * 255).astype(np.uint8), 'L')
            im = im.resize((w * 3, h * 3), Image.BICUBIC)
            arr = np.array(im, dtype=np.float32)[h:2 * h, w:2 * w] / 255.0
        else:
            im = Image.fromarray((grid * 255).astype(np.uint8), 'L')
            arr = np.array(im.resize((w, h), Image.BICUBIC), dtype=np.float32) / 255.0
        total += arr * amp
        norm += amp
        amp *= 0.5
        c *= 2
    return total / norm


def colour_field(noise, c0, c1):
    a = np.array(c0, dtype=np.float32)
    b = np.array(c1, dtype=np.float32)
    return a + (b - a) * noise[..., None]


def to_image(rgb_arr, alpha=None):
    h, w = rgb_arr.shape[:2]
    out = np.zeros((h, w, 4), dtype=np.uint8)
    out[..., :3] = np.clip(rgb_arr, 0, 255).astype(np.uint8)
    if alpha is None:
        out[..., 3] = 255
    else:
        out[..., 3] = np.clip(alpha, 0, 255).astype(np.uint8)
    return Image.fromarray(out, 'RGBA')


def wrapped(fn, size=64):
    """Call fn(dx, dy) for the 9 offsets that make a shape wrap round a tile."""
    for dy in (-size, 0, size):
        for dx in (-size, 0, size):
            fn(dx, dy)


def star_points(cx, cy, r_out, r_in, n, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rng(seed):
    return random.Random(seed)
