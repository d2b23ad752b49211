"""The world backgrounds (one per region and one for boss arenas, each its own
texture, drawn scaled over the window) and the hub's cloud layer."""
import math

import numpy as np
from PIL import Image, ImageFilter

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


def beach():
    img = sky(W, H, rgb('#3a8ae0'), rgb('#bfe6ff'))
    img.alpha_composite(clouds_layer(W, H, 3, 0.58, wrap=False))
    pic = Pic(W, H)
    pic.part(ell([980, 60, 1100, 180]), rgb('#fff6c8'), rim=False)
    img.alpha_composite(art.add_glow(pic.img, rgb('#fff0a0'), 14, 0.8))
    # distant islands on the horizon, then the sea in front of them
    img.alpha_composite(hills(W, H, 40, [(0.57, rgb('#5a8ab0'), 2.5)]))
    sea_top = 430
    t = np.clip((np.arange(H, dtype=np.float32) - sea_top) / (H - sea_top), 0, 1)[:, None, None]
    col = np.array(rgb('#2a7ac8'), dtype=np.float32) * (1 - t) + np.array(rgb('#134a8a'), dtype=np.float32) * t
    col = np.broadcast_to(col, (H, W, 3)).copy()
    rng = np.random.RandomState(4)
    for _ in range(400):
        x, y = rng.randint(0, W - 20), rng.randint(sea_top + 2, H)
        col[y, x:x + rng.randint(4, 18)] = (200, 235, 255)
    a = np.zeros((H, W), dtype=np.float32)
    a[sea_top:] = 255
    img.alpha_composite(art.to_image(col, a))
    # palm silhouettes framing the view
    pic = Pic(W, H)
    for (x, s, lean) in ((60, 0.8, 1), (1220, 0.9, -1)):
        top = (x + lean * 90 * s, 360)
        pts = [(x + lean * 90 * s * (t / 10.0) ** 1.6, H - (H - top[1]) * t / 10.0) for t in range(11)]
        for i in range(10):
            wdt = int((18 - i) * s)
            pic.part(line([pts[i], pts[i + 1]], max(6, wdt)), rgb('#35506a'), rim=False)
        for a0 in (-165, -135, -100, -65, -30, 5, 190):
            ang = math.radians(a0)
            length = 150 * s
            frond = []
            for k in range(9):
                t = k / 8.0
                fx = top[0] + math.cos(ang) * length * t
                fy = top[1] + math.sin(ang) * length * t + 70 * s * t * t
                frond.append((fx, fy))
            pic.part(line(frond, int(4 * s)), rgb('#30495f'), rim=False)
            for k in range(1, 9):
                fx, fy = frond[k]
                for side in (-1, 1):
                    lx = fx + side * 14 * s * math.sin(ang) * (1 - k / 10.0)
                    ly = fy - side * 14 * s * math.cos(ang) * (1 - k / 10.0) + 12 * s
                    pic.part(line([(fx, fy), (lx, ly)], int(5 * s)), rgb('#30495f'), rim=False)
        pic.part(ell([top[0] - 14 * s, top[1] - 8 * s, top[0] + 14 * s, top[1] + 16 * s]), rgb('#33485c'), rim=False)
    img.alpha_composite(pic.img)
    return img


def greenlands():
    img = sky(W, H, rgb('#4aa0f0'), rgb('#d0f0ff'))
    img.alpha_composite(clouds_layer(W, H, 7, 0.55, wrap=False))
    img.alpha_composite(hills(W, H, 50, [
        (0.45, rgb('#7ab0c0'), 1.3), (0.58, rgb('#5aa060'), 1.8), (0.72, rgb('#3a8040'), 2.4), (0.86, rgb('#2a6030'), 3.2)]))
    # trees on the nearer ridges
    pic = Pic(W, H)
    r = art.rng(51)
    top = ridge(W, 52, H * 0.72, H * 0.08, 2.4)
    for _ in range(26):
        x = r.randint(0, W - 1)
        y = int(top[x])
        s = r.randint(14, 26)
        pic.part(rect([x - 2, y - s, x + 2, y + 4]), rgb('#3a2a1a'), rim=False)
        pic.part(ell([x - s, y - 3 * s, x + s, y - s // 2]), rgb('#2e6a30'), strength=0.6)
    img.alpha_composite(pic.img)
    return img


def underground():
    img = sky(W, H, rgb('#140e1e'), rgb('#2e2240'))
    n = art.value_noise(60, W, H, 8, octaves=4, wrap=False)
    a = np.array(img).astype(np.float32)
    a[..., :3] *= (0.8 + 0.4 * n)[..., None]
    img = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), 'RGBA')
    pic = Pic(W, H)
    r = art.rng(61)
    # stalactites and stalagmites in two depths
    for depth, colour in ((0, rgb('#2a2036')), (1, rgb('#1a1424'))):
        for _ in range(18):
            x = r.randint(0, W)
            wdt = r.randint(30, 80) * (1 + depth)
            ln = r.randint(80, 260) * (1 + depth * 0.5)
            pic.part(poly([(x - wdt / 2, 0), (x + wdt / 2, 0), (x + r.randint(-10, 10), ln)]), colour, strength=0.4)
            x = r.randint(0, W)
            ln = r.randint(60, 200) * (1 + depth * 0.5)
            pic.part(poly([(x - wdt / 2, H), (x + wdt / 2, H), (x + r.randint(-10, 10), H - ln)]), colour, strength=0.4)
    # glowing crystals
    glow = Pic(W, H)
    for _ in range(20):
        x, y = r.randint(0, W), r.randint(200, 600)
        s = r.randint(6, 16)
        c = rgb('#48d8d0') if r.random() < 0.6 else rgb('#b070d0')
        glow.part(poly([(x - s / 2, y + s), (x, y - s), (x + s / 2, y + s)]), c, rim=False, alpha=200)
    img.alpha_composite(art.add_glow(glow.img, rgb('#48d8d0'), 10, 0.6))
    img.alpha_composite(pic.img)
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
    img.alpha_composite(hills(W, H, 82, [(0.60, rgb('#4a1a2a'), 1.5), (0.78, rgb('#2a0e1a'), 2.5)]))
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
