"""The world backgrounds (one per region and one for boss arenas, each its own
texture, drawn scaled over the window) and the hub's cloud layer."""
import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import art
from art import Pic, ell, rect, rrect, poly, line, rgb, mix, lighten, darken

W, H = 1280, 720


def sky(w, h, top, bottom):
    t = np.linspace(0, 1, h, dtype=np.float32)[:, None, None]
    col = np.array(top, dtype=np.float32) * (1 - t) + np.array(bottom, dtype=np.float32) * t
    col = np.broadcast_to(col, (h, w, 3)).copy()
    return art.to_image(col)


def ridge(w, seed, base, amp, rough):
    rng = np.random.RandomState(seed)
    xs = np.arange(w, dtype=np.float32)
    y = np.zeros(w, dtype=np.float32)
    for k in range(1, 6):
        ph = rng.rand() * 6.28
        y += np.sin(xs / w * 2 * math.pi * k * rough + ph) * amp / k
    return base + y


def hills(w, h, seed, bands):
    """Layers of hills; bands = [(height fraction, colour, roughness)], far first."""
    img = Image.new('RGBA', (w, h), (0, 0, 0, 0))
    yy = np.arange(h, dtype=np.float32)[:, None]
    for i, (frac, colour, rough) in enumerate(bands):
        top = ridge(w, seed + i, h * frac, h * 0.08, rough)[None, :]
        m = yy >= top
        shade = np.clip((yy - top) / (h * 0.5), 0, 1)
        col = np.zeros((h, w, 3), dtype=np.float32) + np.array(colour, dtype=np.float32)
        col *= (1.0 - 0.35 * shade)[..., None]
        rim = (yy >= top) & (yy < top + 2)
        col[rim] = np.array(lighten(colour, 0.25), dtype=np.float32)
        layer = art.to_image(col, np.where(m, 255, 0))
        img.alpha_composite(layer)
    return img


def clouds_layer(w, h, seed, cover=0.52, tint=(255, 255, 255), alpha_max=220, wrap=True):
    n = art.value_noise(seed, w, h, 5, octaves=5, wrap=wrap)
    a = np.clip((n - cover) / (1 - cover) * 2.2, 0, 1)
    shade = np.clip(0.78 + (n - cover) * 0.9, 0.7, 1.0)
    col = np.zeros((h, w, 3), dtype=np.float32) + np.array(tint, dtype=np.float32)
    col *= shade[..., None]
    return art.to_image(col, a * alpha_max)


def haze(img, colour, top, bottom, strength):
    """Air between the eye and the distance: a veil that thickens downwards."""
    t = np.clip((np.arange(H, dtype=np.float32) - top) / max(1, bottom - top), 0, 1)[:, None]
    a = np.broadcast_to(t * strength * 255, (H, W))
    col = np.zeros((H, W, 3), dtype=np.float32) + np.array(colour, dtype=np.float32)
    img.alpha_composite(art.to_image(col, a))


def palm_tree(img, x, base, height, lean, s, r, trunk=rgb('#8a6a48'), leaf=rgb('#3f9a48'),
              leaf_dark=rgb('#276a36'), rim=True):
    """A palm: a slim curved trunk in ringed segments, a crown of drooping,
    feathered fronds and a cluster of coconuts. Drawn on a canvas of its own
    (small masks keep the generator fast), then laid onto img."""
    reach = int(150 * s) + 10
    x0 = int(min(x, x + lean * height * 0.35) - reach)
    y0 = int(base - height - reach)
    w = int(abs(lean) * height * 0.35 + 2 * reach)
    h = int(height + reach + 10)
    pic = Pic(w, h)
    bx, by = x - x0, base - y0
    top = (bx + lean * height * 0.35, by - height)
    n = 16
    pts = [(bx + (top[0] - bx) * (t / n) ** 2.2, by - height * t / n) for t in range(n + 1)]
    for i in range(n):
        wdt = max(3, int((14 - i * 0.55) * s))
        c = trunk if i % 2 else darken(trunk, 0.12)
        pic.part(line([pts[i], pts[i + 1]], wdt), c, strength=0.6, rim=rim, gradient=0.1)
    d = pic.draw()
    for a0 in (-172, -150, -128, -104, -80, -56, -32, -10, 12, 196):
        ang = math.radians(a0 + r.uniform(-6, 6))
        ln = (110 + r.uniform(-15, 15)) * s
        droop = (55 + r.uniform(-10, 15)) * s
        spine = []
        for k in range(13):
            t = k / 12.0
            spine.append((top[0] + math.cos(ang) * ln * t, top[1] + math.sin(ang) * ln * t + droop * t * t))
        # leaflets hang from both sides of the spine, shorter towards the tip
        for k in range(1, 13):
            fx, fy = spine[k]
            px, py = spine[k - 1]
            dx, dy = fx - px, fy - py
            dl = math.hypot(dx, dy) or 1
            nx, ny = -dy / dl, dx / dl
            ll = 26 * s * (1 - k / 14.0)
            for side, col in ((-1, leaf_dark), (1, leaf)):
                ex = fx + side * nx * ll * 0.55 + dx / dl * ll * 0.3
                ey = fy + abs(side * ny) * ll * 0.4 + ll * 0.55
                d.line([(fx, fy), (ex, ey)], fill=col + (255,), width=max(2, int(4 * s)))
        d.line(spine, fill=lighten(leaf, 0.15) + (255,), width=max(2, int(4 * s)), joint='curve')
    for (dx, dy) in ((-7, 6), (5, 8), (-1, 2), (8, 1)):
        cx, cy = top[0] + dx * s, top[1] + dy * s
        pic.part(ell([cx - 7 * s, cy - 6 * s, cx + 7 * s, cy + 7 * s]), rgb('#5a3e24'), strength=0.7, rim=rim)
    layer = Image.new('RGBA', img.size, (0, 0, 0, 0))
    layer.paste(pic.img, (x0, y0))
    img.alpha_composite(layer)


def dunes(w, h, seed, bands, bumps=0.0):
    """Low, long dunes; bands = [(height fraction, colour, swell)], far first.
    bumps roughens the crest into a line of tree tops."""
    img = Image.new('RGBA', (w, h), (0, 0, 0, 0))
    yy = np.arange(h, dtype=np.float32)[:, None]
    rng = np.random.RandomState(seed)
    xs = np.arange(w, dtype=np.float32)
    for frac, colour, swell in bands:
        top = np.full(w, h * frac, dtype=np.float32)
        for k in (1, 2, 3):
            top += np.sin(xs / w * 2 * math.pi * k + rng.rand() * 6.28) * swell / k
        if bumps:
            crowns = art.value_noise(seed + int(frac * 100), w, 8, 40, octaves=2, wrap=False)[4]
            top -= (np.abs(np.sin(xs / (7 + 5 * crowns))) * bumps * (0.6 + crowns))
        top = top[None, :]
        shade = np.clip((yy - top) / (h * 0.3), 0, 1)
        col = np.zeros((h, w, 3), dtype=np.float32) + np.array(colour, dtype=np.float32)
        col *= (1.0 - 0.18 * shade)[..., None]
        rim = (yy >= top) & (yy < top + 2)
        col[rim] = np.array(lighten(colour, 0.3), dtype=np.float32)
        img.alpha_composite(art.to_image(col, np.where(yy >= top, 255, 0)))
    return img


def beach():
    """A sunny sky over dunes and palms. There is no sea in it: the missions'
    own water lies in front of the background, and a painted sea would show
    through it as a second horizon."""
    img = sky(W, H, rgb('#2f7fd8'), rgb('#cfe9f6'))
    img.alpha_composite(clouds_layer(W, H, 3, 0.6, wrap=False))
    pic = Pic(W, H)
    pic.part(ell([1000, 70, 1100, 170]), rgb('#fff6c8'), rim=False)
    img.alpha_composite(art.add_glow(pic.img, rgb('#fff0a0'), 16, 0.9))
    # a far, hazy headland with forest, low in contrast so water over it reads as depth
    img.alpha_composite(dunes(W, H, 40, [(0.62, rgb('#9cbcae'), 40), (0.70, rgb('#86aa86'), 30)], bumps=7))
    r = art.rng(41)
    for _ in range(14):
        x = r.randint(0, W)
        palm_tree(img, x, int(H * 0.70) + r.randint(0, 30), r.randint(70, 110), r.choice((-1, 1)) * r.uniform(0.2, 0.6),
                  0.35, r, trunk=rgb('#7aa29a'), leaf=rgb('#6aa294'), leaf_dark=rgb('#5e9688'), rim=False)
    haze(img, rgb('#d8ecf0'), H * 0.5, H, 0.35)
    # the dunes, with tufts of grass on their crests
    img.alpha_composite(dunes(W, H, 43, [(0.80, rgb('#ead29c'), 22), (0.90, rgb('#e0c48a'), 14)]))
    grass = Image.new('RGBA', (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(grass)
    a = np.array(img)
    for _ in range(90):
        x = r.randint(0, W - 12)
        ys = np.nonzero((np.abs(a[:, x, :3].astype(int) - (234, 210, 156)).sum(axis=1) < 40))[0]
        ys = ys[ys > H // 2]
        if not len(ys):
            continue
        y = int(ys[0]) + r.randint(2, 14)
        for k in range(5):
            d.line([(x + k * 2, y), (x + k * 2 + r.randint(-8, 8), y - r.randint(8, 20))],
                   fill=rgb('#a4a462') + (255,), width=2)
    img.alpha_composite(grass)
    # palms on the dunes, leaning into the view from both sides
    for (x, base, hgt, lean, s) in ((300, 620, 200, 1, 0.55), (1000, 630, 220, -1, 0.6)):
        palm_tree(img, x, base, hgt, lean, s, r, trunk=rgb('#9a8466'), leaf=rgb('#62a46a'), leaf_dark=rgb('#4a8a5a'))
    for (x, base, hgt, lean, s) in ((40, 700, 430, 1, 1.05), (1230, 710, 450, -1, 1.1)):
        palm_tree(img, x, base, hgt, lean, s, r)
    haze(img, rgb('#eadcb8'), H * 0.88, H, 0.2)
    return img


def tree(img, x, base, h, kind, r, leaf, leaf_dark, trunk=rgb('#5a3e28')):
    """A tree on a canvas of its own: a round broadleaf or a pine."""
    w = int(h * 0.9) + 8
    pic = Pic(w, h + 8)
    cx, by = w // 2, h + 4
    if kind == 'pine':
        pic.part(rect([cx - max(2, h // 22), by - h // 4, cx + max(2, h // 22), by]), trunk, rim=False)
        for k in range(4):
            t = k / 4.0
            yb = by - h * 0.18 - t * h * 0.62
            half = h * (0.34 - 0.07 * k)
            pic.part(poly([(cx - half, yb), (cx, yb - h * 0.36), (cx + half, yb)]),
                     leaf_dark if k % 2 else leaf, strength=0.6, gradient=0.4)
    else:
        pic.part(rect([cx - max(2, h // 16), by - h // 2, cx + max(2, h // 16), by]), trunk, rim=False)
        for (dx, dy, s, c) in ((-0.18, 0.55, 0.26, leaf_dark), (0.2, 0.58, 0.25, leaf_dark),
                               (0.0, 0.72, 0.3, leaf), (-0.12, 0.62, 0.22, leaf), (0.14, 0.66, 0.2, lighten(leaf, 0.08))):
            ox, oy, rr = cx + dx * h, by - dy * h, s * h
            pic.part(ell([ox - rr, oy - rr * 0.85, ox + rr, oy + rr * 0.85]), c, strength=0.55, gradient=0.45)
    layer = Image.new('RGBA', img.size, (0, 0, 0, 0))
    layer.paste(pic.img, (int(x - cx), int(base - by)))
    img.alpha_composite(layer)


def crest_line(img, x, colour):
    """The first row from the top where img has the given colour near x."""
    a = np.array(img)[:, x, :3].astype(int)
    ys = np.nonzero(np.abs(a - colour).sum(axis=1) < 30)[0]
    return int(ys[0]) if len(ys) else None


def greenlands():
    """A bright sky over snow-capped mountains, forest and rolling meadows."""
    img = sky(W, H, rgb('#3f94ea'), rgb('#d4eefa'))
    img.alpha_composite(clouds_layer(W, H, 7, 0.56, wrap=False))
    # far mountains with snow on their peaks
    yy = np.arange(H, dtype=np.float32)[:, None]
    xs = np.arange(W)
    line1 = art.value_noise(55, W, 4, 6, octaves=4, wrap=False)[2]
    peak = (H * 0.62 - (line1 - line1.min()) / (np.ptp(line1) + 1e-3) * H * 0.36)[None, :]
    col = np.zeros((H, W, 3), dtype=np.float32) + np.array(rgb('#8ea6c2'), dtype=np.float32)
    col *= (1 - 0.25 * np.clip((yy - peak) / (H * 0.4), 0, 1))[..., None]
    # light from the left: slopes that rise to the right are lit
    slope = np.convolve(np.gradient(peak[0]), np.ones(25) / 25.0, mode='same') * 1.5
    col *= (1.0 + 0.08 * np.clip(-slope, -1, 1))[None, :, None]
    snowline = H * 0.36 + 10 * np.sin(xs / 13.0) + 6 * np.sin(xs / 5.3)
    snow = (yy < snowline[None, :]) & (yy >= peak)
    col[snow] = np.array(rgb('#eef4fa'), dtype=np.float32) * (0.92 + 0.08 * np.clip(-slope, -1, 1))[None, :].repeat(H, 0)[snow, None]
    img.alpha_composite(art.to_image(col, np.where(yy >= peak, 255, 0)))
    haze(img, rgb('#d4eefa'), H * 0.3, H * 0.7, 0.45)
    # a forest on the far hills, then rolling meadows
    img.alpha_composite(dunes(W, H, 56, [(0.58, rgb('#6a9a78'), 26)], bumps=8))
    r = art.rng(51)
    far = rgb('#5a8c64')
    for _ in range(22):
        x = r.randint(0, W - 1)
        tree(img, x, int(H * 0.6) + r.randint(0, 20), r.randint(30, 46), r.choice(('pine', 'pine', 'round')), r,
             far, darken(far, 0.12), trunk=rgb('#4a6a50'))
    haze(img, rgb('#d4eefa'), H * 0.45, H, 0.2)
    img.alpha_composite(dunes(W, H, 57, [(0.70, rgb('#6ab45a'), 30)]))
    meadow = rgb('#6ab45a')
    for _ in range(16):
        x = r.randint(0, W - 1)
        y = crest_line(img, x, lighten(meadow, 0.3))
        if y is None or y < H // 2:
            continue
        tree(img, x, y + 6, r.randint(60, 100), r.choice(('round', 'round', 'pine')), r,
             rgb('#3e8e40'), rgb('#2c6e34'))
    img.alpha_composite(dunes(W, H, 58, [(0.84, rgb('#58a04c'), 20)]))
    dots = Image.new('RGBA', (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(dots)
    for _ in range(260):
        x, y = r.randint(0, W - 1), r.randint(int(H * 0.86), H - 1)
        c = r.choice((rgb('#f4e060'), rgb('#ffffff'), rgb('#f07a9a')))
        d.point((x, y), fill=c + (255,))
        d.point((x + 1, y), fill=c + (200,))
    img.alpha_composite(dots)
    return img


def underground():
    """A closed cavern: rock walls, columns, stalactites and stalagmites, lit by
    glowing crystals and a lantern in a mine gallery. No sky anywhere."""
    n = art.value_noise(60, W, H, 10, octaves=5, wrap=False)
    n2 = art.value_noise(62, W, H, 4, octaves=3, wrap=False)
    yy = np.arange(H, dtype=np.float32)[:, None]
    strata = np.sin((yy / 46.0 + n2 * 3.0) * 2 * math.pi)
    f = 0.45 * n + 0.35 * n2 + 0.08 * (strata > 0.8) - 0.06 * (strata < -0.85)
    col = art.colour_field(np.clip(f, 0, 1), rgb('#0e0a16'), rgb('#30284a'))
    col *= (0.7 + 0.3 * (yy / H))[..., None] * np.ones((1, W, 1), dtype=np.float32)
    img = art.to_image(col)
    # pools of light round the crystals and the lantern
    lights = [(180, 430, rgb('#48d8d0'), 170), (560, 250, rgb('#b070d0'), 130), (930, 480, rgb('#48d8d0'), 190),
              (1150, 230, rgb('#48d8d0'), 120)]
    xs = np.arange(W, dtype=np.float32)[None, :]
    glow = np.zeros((H, W, 3), dtype=np.float32)
    for (x, y, c, rad) in lights:
        dist = np.sqrt((xs - x) ** 2 + (yy - y) ** 2)
        k = np.clip(1 - dist / rad, 0, 1) ** 2 * 0.45
        glow += k[..., None] * np.array(c, dtype=np.float32)
    a = np.array(img).astype(np.float32)
    a[..., :3] = np.clip(a[..., :3] + glow * 0.6, 0, 255)
    img = Image.fromarray(a.astype(np.uint8), 'RGBA')
    r = art.rng(61)
    rock = Pic(W, H)
    # columns where stalactites met stalagmites
    for (x, wd, c) in ((90, 70, rgb('#221a2e')), (430, 50, rgb('#261e34')), (1060, 80, rgb('#201a2c'))):
        pts = [(x - wd, 0), (x + wd, 0)]
        for y in range(0, H + 40, 40):
            pts.insert(len(pts) // 2, (x + wd * (0.35 + 0.2 * math.sin(y / 70.0)) + r.randint(-6, 6), y))
        left = [(x - wd * (0.35 + 0.2 * math.sin(y / 60.0 + 1)) + r.randint(-6, 6), y) for y in range(H + 40, -1, -40)]
        rock.part(poly([(x - wd, 0), (x + wd, 0)] + [(x + wd * (0.4 + 0.2 * math.sin(y / 70.0)), y)
                                                   for y in range(0, H + 41, 40)] + left), c, strength=0.5, gradient=0.2)
    # stalactites and stalagmites in two depths
    for depth, colour in ((0, rgb('#2a2238')), (1, rgb('#1a1424'))):
        for _ in range(16):
            x = r.randint(0, W)
            wdt = r.randint(30, 80) * (1 + depth)
            ln = r.randint(80, 240) * (1 + depth * 0.4)
            rock.part(poly([(x - wdt / 2, 0), (x + wdt / 2, 0), (x + r.randint(-10, 10), ln)]), colour, strength=0.5)
            x = r.randint(0, W)
            ln = r.randint(50, 160) * (1 + depth * 0.4)
            rock.part(poly([(x - wdt / 2, H), (x + wdt / 2, H), (x + r.randint(-10, 10), H - ln)]), colour, strength=0.5)
    img.alpha_composite(rock.img)
    # glowing crystal clusters
    cr = Pic(W, H)
    for (x, y, c, _) in lights[:4]:
        for k in range(5):
            s = r.randint(8, 22)
            px, py = x + r.randint(-30, 30), y + r.randint(-10, 20)
            cr.part(poly([(px - s / 2.5, py + s), (px + r.randint(-4, 4), py - s), (px + s / 2.5, py + s)]), c,
                    strength=0.9, alpha=230)
    img.alpha_composite(art.add_glow(cr.img, rgb('#48d8d0'), 8, 0.7))
    return img


def outpost():
    """A night over the enemy base: domes, towers, a dish and pipes on a
    rocky plain, lights in the windows."""
    img = sky(W, H, rgb('#0a0e1e'), rgb('#2a3050'))
    r = art.rng(71)
    for _ in range(320):
        x, y = r.randint(0, W - 1), r.randint(0, 430)
        v = r.randint(120, 255)
        img.putpixel((x, y), (v, v, min(255, v + 20), 255))
    pic = Pic(W, H)
    pic.part(ell([150, 70, 330, 250]), rgb('#8a9ac8'), rim=False, gradient=0.5)
    pic.part(ell([190, 120, 230, 150]), rgb('#7a88b8'), rim=False)
    pic.part(ell([250, 170, 290, 200]), rgb('#7a88b8'), rim=False)
    img.alpha_composite(art.add_glow(pic.img, rgb('#8090ff'), 10, 0.4))
    img.alpha_composite(hills(W, H, 72, [(0.62, rgb('#1e2436'), 1.4)]))
    base = Pic(W, H)
    lights = Pic(W, H)
    far = rgb('#161c2a')
    ground = 560
    # domes
    for (x, s) in ((140, 90), (420, 130), (900, 110), (1160, 70)):
        base.part(lambda d, x=x, s=s: d.chord([x - s, ground - s, x + s, ground + s], 180, 360, fill=255), far,
                  rim=False, gradient=0.3)
        base.part(rect([x - s - 6, ground - 8, x + s + 6, ground + 4]), rgb('#10141e'), rim=False)
        for k in range(-2, 3):
            lights.part(rect([x + k * s // 3 - 3, ground - s // 3, x + k * s // 3 + 3, ground - s // 3 + 5]),
                        rgb('#ffd870'), rim=False, alpha=220)
    # towers with beacons
    for (x, hgt) in ((270, 300), (650, 380), (1040, 260)):
        base.part(poly([(x - 18, ground), (x - 6, ground - hgt), (x + 6, ground - hgt), (x + 18, ground)]), far, rim=False)
        base.part(rect([x - 26, ground - hgt + 40, x + 26, ground - hgt + 70]), far, rim=False)
        for y in range(ground - hgt + 90, ground - 20, 34):
            lights.part(rect([x - 3, y, x + 3, y + 6]), rgb('#ffd870'), rim=False, alpha=200)
        lights.part(ell([x - 6, ground - hgt - 12, x + 6, ground - hgt]), rgb('#ff3030'), rim=False)
    # the dish
    base.part(rect([768, ground - 120, 780, ground]), far, rim=False)
    base.part(lambda d: d.chord([700, ground - 230, 850, ground - 90], 120, 300, fill=255), far, rim=False)
    lights.part(ell([792, ground - 190, 802, ground - 180]), rgb('#60e0ff'), rim=False)
    # pipes along the ground
    base.part(rect([0, ground - 26, W, ground - 16]), rgb('#121824'), rim=False)
    for x in range(40, W, 160):
        base.part(rect([x, ground - 32, x + 12, ground - 10]), rgb('#1a2030'), rim=False)
    img.alpha_composite(base.img)
    img.alpha_composite(art.add_glow(lights.img, rgb('#ffb040'), 4, 0.5))
    # a flat rocky plain in front, with a faint rim of moonlight
    plain = Pic(W, H)
    rr = art.rng(74)
    pts = [(0, H)]
    for x in range(0, W + 40, 40):
        pts.append((x, ground + 4 + rr.randint(0, 10)))
    pts.append((W, H))
    plain.part(poly(pts), rgb('#141822'), rim=False, gradient=0.2)
    plain.part(line(pts[1:-1], 2), rgb('#3a4460'), rim=False)
    img.alpha_composite(plain.img)
    return img


def boss():
    """A red sky over the commanders' fortress on its crag."""
    img = sky(W, H, rgb('#2a0a1e'), rgb('#8a2a2a'))
    img.alpha_composite(clouds_layer(W, H, 81, 0.5, tint=(255, 140, 110), alpha_max=140, wrap=False))
    pic = Pic(W, H)
    lights = Pic(W, H)
    dark = rgb('#2a0c1a')
    pic.part(poly([(680, 600), (760, 330), (980, 330), (1080, 600)]), dark, rim=False)
    for (x, hgt, wdt) in ((770, 190, 44), (850, 250, 56), (940, 200, 44)):
        pic.part(rect([x - wdt // 2, 330 - hgt, x + wdt // 2, 340]), dark, rim=False)
        for k in range(-wdt // 2, wdt // 2, 12):
            pic.part(rect([x + k, 330 - hgt - 10, x + k + 6, 330 - hgt]), dark, rim=False)
        for y in range(330 - hgt + 20, 320, 30):
            lights.part(rect([x - 3, y, x + 3, y + 8]), rgb('#ffb040'), rim=False)
    pic.part(line([(850, 80), (850, 10)], 3), dark, rim=False)
    pic.part(poly([(852, 12), (890, 24), (852, 36)]), rgb('#801828'), rim=False)
    img.alpha_composite(pic.img)
    img.alpha_composite(art.add_glow(lights.img, rgb('#ff8030'), 4, 0.6))
    img.alpha_composite(dunes(W, H, 82, [(0.66, rgb('#4a1a2a'), 36), (0.80, rgb('#2a0e1a'), 24)], bumps=10))
    return img


def hub_clouds():
    # The hub scrolls four copies of this over the world map, each one pixel
    # short of the window, so the copies never quite meet: the clouds thin out
    # towards the edges, where that one-pixel gap would otherwise show.
    w, h = 640, 360
    img = clouds_layer(w, h, 91, 0.52, alpha_max=190, wrap=True)
    ex = np.minimum(np.arange(w), np.arange(w)[::-1]).astype(np.float32)
    ey = np.minimum(np.arange(h), np.arange(h)[::-1]).astype(np.float32)
    fade = np.clip(np.minimum(ex[None, :] / 48.0, ey[:, None] / 30.0), 0, 1)
    fade = fade * fade * (3 - 2 * fade)
    a = np.array(img)
    a[..., 3] = (a[..., 3].astype(np.float32) * fade).astype(np.uint8)
    return Image.fromarray(a, 'RGBA')


def build(reg):
    # Backgrounds cover the whole view, so they are stored without alpha: the
    # renderer then copies them instead of blending every pixel of the frame.
    reg.file('gfx/backgrounds/beach.png', beach().convert('RGB'))
    reg.file('gfx/backgrounds/greenlands.png', greenlands().convert('RGB'))
    reg.file('gfx/backgrounds/underground.png', underground().convert('RGB'))
    reg.file('gfx/backgrounds/outpost.png', outpost().convert('RGB'))
    reg.file('gfx/backgrounds/boss.png', boss().convert('RGB'))
    reg.file('gfx/hub/clouds.png', hub_clouds())
