"""Interface pictures: title, options banner, credits backdrop, mission failed,
HUD icons, radar, trophies, page arrows, the hub map and blip, the ending
pictures.

Pictures the game tints when drawing (trophy tiers, sparkle, alert sphere,
radar arrow, hub blip) are drawn in light greys so the tint gives the colour.
"""
import math
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

import art
from art import Pic, ell, rect, rrect, poly, line, rgb, mix, lighten, darken
import backgrounds

FONT_DIRS = ['/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF']


def font(size, weight='Black'):
    for d in FONT_DIRS:
        p = os.path.join(d, 'Roboto-%s.ttf' % weight)
        if os.path.exists(p):
            return ImageFont.truetype(p, size)
    return ImageFont.truetype('/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf', size)


def logo_text(text, size, top, bottom, outline_c=(20, 14, 30), stroke=6, shadow=6):
    f = font(size)
    bbox = f.getbbox(text, stroke_width=stroke)
    w, h = bbox[2] - bbox[0] + shadow + 4, bbox[3] - bbox[1] + shadow + 4
    ox, oy = -bbox[0] + 2, -bbox[1] + 2
    mask = Image.new('L', (w, h), 0)
    ImageDraw.Draw(mask).text((ox, oy), text, font=f, fill=255)
    outer = Image.new('L', (w, h), 0)
    ImageDraw.Draw(outer).text((ox, oy), text, font=f, fill=255, stroke_width=stroke, stroke_fill=255)
    img = Image.new('RGBA', (w, h), (0, 0, 0, 0))
    sh = Image.new('RGBA', (w, h), (0, 0, 0, 150))
    img.paste(sh, (shadow, shadow), outer)
    img.paste(Image.new('RGBA', (w, h), outline_c + (255,)), (0, 0), outer)
    m = np.array(mask) > 127
    ys = np.nonzero(m.any(axis=1))[0]
    grad = np.zeros((h, w, 3), dtype=np.float32)
    t = np.clip((np.arange(h) - ys[0]) / max(1, ys[-1] - ys[0]), 0, 1)[:, None, None]
    grad[:] = np.array(top, dtype=np.float32) * (1 - t) + np.array(bottom, dtype=np.float32) * t
    shade = art.shade_array(m, (128, 128, 128), strength=0.7, gradient=0.0)
    grad = np.clip(grad * (shade / 128.0), 0, 255)
    fill = art.to_image(grad, np.where(m, 255, 0))
    img.alpha_composite(fill)
    return img


def title():
    import characters
    a = logo_text('SMERP TUVIK', 128, rgb('#fff07a'), rgb('#ff7a1a'))
    b = logo_text(': QUEMBLY', 96, rgb('#9af0ff'), rgb('#2a7ae8'))
    w = max(a.size[0], b.size[0] + 2 * 110) + 20
    h = 140 + b.size[1] + 12
    img = Image.new('RGBA', (w, h), (0, 0, 0, 0))
    img.alpha_composite(a, ((w - a.size[0]) // 2, 4))
    bx = (w - b.size[0]) // 2
    img.alpha_composite(b, (bx, 138))
    # the hero flies in on the left, a Smerp waits on the right
    hero = characters.jorl(1, 'jet').resize((80, 112), Image.NEAREST)
    img.alpha_composite(hero, (max(0, bx - 100), h - 118))
    sm = characters.SMERPS['Pistol']
    foe = art.mirror(characters.smerp_figure(0, *sm)).resize((80, 112), Image.NEAREST)
    img.alpha_composite(foe, (min(w - 80, bx + b.size[0] + 14), h - 116))
    pic = Pic(w, h)
    for (x, y, s) in ((30, 30, 12), (w - 36, 50, 10), (w // 2 - 20, 130, 7), (w // 2 + 200, 128, 9)):
        pic.part(poly(art.star_points(x, y, s, s * 0.35, 4)), (255, 250, 220), rim=False)
    img.alpha_composite(art.add_glow(pic.img, rgb('#ffe080'), 3, 0.8))
    return img


def mission_failed():
    return logo_text('MISSION FAILED', 84, rgb('#ff8a7a'), rgb('#b01010'))


def hud_icon(kind):
    pic = Pic(26, 26)
    if kind == 'health':
        def shape(d):
            d.ellipse([3, 4, 13, 14], fill=255)
            d.ellipse([12, 4, 22, 14], fill=255)
            d.polygon([(4, 11), (21, 11), (12.5, 22)], fill=255)
        pic.part(shape, rgb('#f02848'))
    elif kind == 'power':
        pic.part(poly([(14, 1), (5, 14), (12, 14), (9, 24), (20, 10), (13, 10), (17, 1)]), rgb('#ffb020'))
    else:
        pic.part(ell([3, 3, 22, 22]), rgb('#40a0ff'), gradient=0.5)
        pic.draw().ellipse([7, 7, 11, 11], fill=(230, 245, 255, 255))
        pic.part(ell([16, 15, 22, 21]), rgb('#80c8ff'))
    return art.outline(pic.img)


def radar_background():
    w, h = 640, 360
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.sqrt((xx - w / 2) ** 2 + (yy - h / 2) ** 2) / (w / 2)
    col = np.zeros((h, w, 3), dtype=np.float32)
    col[:] = np.array([6, 28, 20], dtype=np.float32)
    col += (np.clip(1 - d, 0, 1) * 30)[..., None] * np.array([0.4, 1.0, 0.7], dtype=np.float32)
    grid = ((xx.astype(int) % 32) == 0) | ((yy.astype(int) % 32) == 0)
    col[grid] += np.array([10, 50, 30], dtype=np.float32)
    scan = (yy.astype(int) % 3) == 0
    col[scan] *= 0.85
    return art.to_image(col)


def radar_arrow():
    pic = Pic(32, 32)
    pic.part(poly([(16, 1), (30, 18), (21, 18), (21, 30), (11, 30), (11, 18), (2, 18)]), (236, 236, 236), strength=0.6)
    return art.outline(pic.img)


def trophy(tier):
    """Cups in light greys; the game tints them with the tier colour. Each
    tier has its own shape: a plain beaker, then handles, a wider bowl and a
    crowned star for platinum."""
    pic = Pic(64, 64)
    base = (236, 236, 236) if tier else (110, 110, 116)
    pic.part(rrect([16, 55, 47, 62], 2), darken(base, 0.3))
    pic.part(rrect([21, 50, 42, 56], 2), darken(base, 0.15))
    pic.part(poly([(29, 38), (35, 38), (37, 50), (27, 50)]), darken(base, 0.05))
    half = (13, 12, 14, 16, 17)[tier]
    top = 6 if tier < 4 else 10
    if tier >= 2:
        for sx in (-1, 1):
            x = 32 + sx * (half + 1)
            pic.part(lambda d, x=x: d.arc([x - 8, top + 2, x + 8, top + 22], 0, 360, fill=255, width=3), base)
    bowl = []
    for k in range(13):
        t = k / 12.0
        y = top + t * (38 - top)
        wdt = half * (1 - t ** 2.2 * 0.78)
        bowl.append((32 + wdt, y))
    bowl += [(64 - x, y) for (x, y) in reversed(bowl)]
    pic.part(poly(bowl), base, gradient=0.5)
    d = pic.draw()
    d.line([(32 - half + 3, top + 3), (32 - half + 5, top + 18)], fill=(255, 255, 255, 255), width=2)
    d.line([(32 - half, top), (32 + half, top)], fill=lighten(base, 0.5) + (255,))
    if tier == 4:
        pic.part(poly(art.star_points(32, 6, 7, 3, 5)), (255, 255, 255), strength=1.3)
        pic.part(poly(art.star_points(32, 22, 6, 2.5, 5)), darken(base, 0.2), strength=0.6)
    if tier == 0:
        f = font(22, 'Bold')
        d.text((26, 10), '?', font=f, fill=(60, 60, 66, 255))
    return art.outline(pic.img)


def sparkle():
    size = 96
    yy, xx = np.mgrid[0:size, 0:size].astype(np.float32) - size / 2 + 0.5
    ang = np.arctan2(yy, xx)
    r = np.sqrt(xx ** 2 + yy ** 2) / (size / 2)
    rays = np.clip(np.cos(ang * 8) ** 8, 0, 1)
    a = np.clip((1 - r) * (0.25 + rays), 0, 1) * 230
    col = np.zeros((size, size, 3), dtype=np.float32) + 245
    return art.to_image(col, a)


def alert_sphere():
    size = 64
    yy, xx = np.mgrid[0:size, 0:size].astype(np.float32) - size / 2 + 0.5
    r = np.sqrt(xx ** 2 + yy ** 2) / (size / 2)
    a = np.clip(1 - r, 0, 1) ** 0.5 * 235
    hi = np.clip(1 - np.sqrt((xx + 8) ** 2 + (yy + 8) ** 2) / 14.0, 0, 1)
    col = np.zeros((size, size, 3), dtype=np.float32) + 200 + 55 * hi[..., None]
    return art.to_image(col, a)


def page_arrow(direction):
    pic = Pic(36, 36)
    pts = [(6, 3), (31, 18), (6, 33)] if direction == 'right' else [(30, 3), (5, 18), (30, 33)]
    pic.part(poly(pts), (240, 240, 240))
    return art.outline(pic.img)


def hub_alert():
    pic = Pic(48, 48)
    pic.part(lambda d: d.ellipse([3, 3, 44, 44], outline=255, width=5), (250, 250, 250), rim=False)
    pic.part(ell([15, 15, 32, 32]), (250, 250, 250), rim=False)
    return art.add_glow(pic.img, (255, 255, 255), 3, 0.7)


def world_map():
    """The island the missions lie on (800 by 600; blips use these pixels).
    Regions: beach along the south-west coast, greenlands in the middle,
    underground in the eastern mountains, the outposts in the north."""
    w, h = 800, 600
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    n = art.value_noise(2024, w, h, 6, octaves=5, wrap=False)
    # island shape: a blob with a ragged coast
    cx, cy = 400, 310
    d = np.sqrt(((xx - cx) / 340.0) ** 2 + ((yy - cy) / 250.0) ** 2)
    land = (1.0 - d) + (n - 0.5) * 0.55
    sea = land < 0.0
    col = np.zeros((h, w, 3), dtype=np.float32)
    depth = np.clip(-land * 3, 0, 1)
    col[:] = (np.array([70, 170, 220], dtype=np.float32) * (1 - depth[..., None]) +
              np.array([20, 60, 140], dtype=np.float32) * depth[..., None])
    n_fine = art.value_noise(77, w, h, 24, octaves=2, wrap=False)
    waves = (np.sin(yy / 5.0 + n * 20) > 0.985) & (n_fine > 0.55) & sea & (depth < 0.8)
    col[waves] = col[waves] * 0.6 + np.array([220, 240, 255], dtype=np.float32) * 0.4
    # regions: warped borders so they meet along natural lines
    wn = art.value_noise(555, w, h, 5, octaves=3, wrap=False)
    wx = xx + (wn - 0.5) * 160
    wy = yy + (art.value_noise(556, w, h, 5, octaves=3, wrap=False) - 0.5) * 120
    outpost = wy < 215
    beach = (wx < 390) & (wy > 335) & ~outpost
    under = (wx > 535) & ~outpost & ~beach
    green = ~beach & ~outpost & ~under
    shore = (land >= 0.0) & (land < 0.06)
    def paint(mask, c0, c1):
        m = mask & ~sea
        t = n[m][:, None]
        col[m] = np.array(c0, dtype=np.float32) * (1 - t) + np.array(c1, dtype=np.float32) * t
    paint(green, rgb('#4aa040'), rgb('#2e7a34'))
    paint(beach, rgb('#e8cc88'), rgb('#c8a060'))
    paint(under, rgb('#7a6a70'), rgb('#4a3e50'))
    paint(outpost, rgb('#8a96a0'), rgb('#5a6470'))
    col[shore] = np.array([240, 226, 170], dtype=np.float32)
    # relief shading from the noise gradient
    gy, gx = np.gradient(n)
    lightv = np.clip(0.5 - (gx + gy) * 40, 0, 1)
    col[~sea] *= (0.75 + 0.5 * lightv[~sea])[..., None]
    img = art.to_image(col)
    pic = Pic(w, h)
    pic.img = img
    r = art.rng(99)
    # trees in the greenlands, mountains in the east, domes in the north, palms on the beach
    def spots(mask, count, margin, tries=4000):
        found = []
        for _ in range(tries):
            if len(found) >= count:
                break
            x, y = r.randint(20, w - 21), r.randint(20, h - 21)
            if mask[y, x] and land[y, x] > margin and all(abs(x - a) + abs(y - b) > 16 for a, b in found):
                found.append((x, y))
        return sorted(found, key=lambda q: q[1])
    for (x, y) in spots(green, 90, 0.06):
        pic.part(rect([x - 1, y, x + 1, y + 5]), rgb('#4a3020'), rim=False)
        pic.part(ell([x - 6, y - 9, x + 6, y + 3]), rgb('#2a6a2a'), strength=0.8)
    for (x, y) in spots(under, 26, 0.1):
        s = r.randint(14, 24)
        pic.part(poly([(x - s, y + s // 2), (x, y - s), (x + s, y + s // 2)]), rgb('#6a5a66'), strength=1.0)
        pic.part(poly([(x - s // 4, y - s // 2), (x, y - s), (x + s // 4, y - s // 2)]), (240, 240, 250), strength=0.6)
    for (x, y) in spots(outpost, 9, 0.08):
        pic.part(lambda dd, x=x, y=y: dd.chord([x - 14, y - 12, x + 14, y + 12], 180, 360, fill=255), rgb('#c0c8d4'))
        pic.part(rect([x - 16, y, x + 16, y + 4]), rgb('#50586a'))
        pic.part(rect([x + 6, y - 22, x + 8, y - 8]), rgb('#50586a'), rim=False)
        pic.part(ell([x + 4, y - 26, x + 10, y - 20]), rgb('#ff4040'), rim=False)
    for (x, y) in spots(beach, 22, 0.02):
        pic.part(line([(x, y + 8), (x + 2, y)], 2), rgb('#8a5a30'), strength=0.5)
        pic.part(poly(art.star_points(x + 2, y, 7, 2, 5)), rgb('#40a040'), rim=False)
    img = pic.img
    # a soft parchment-like vignette
    v = np.clip(1.2 - np.sqrt(((xx - 400) / 400) ** 2 + ((yy - 300) / 300) ** 2) * 0.5, 0.6, 1)
    a = np.array(img).astype(np.float32)
    a[..., :3] *= v[..., None]
    return Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), 'RGBA')


def options_banner():
    """A strip of landscape for the bottom of the options screen (800 wide),
    with the hero and a few Smerps on the near hill."""
    import characters
    w, h = 800, 170
    img = Image.new('RGBA', (w, h), (0, 0, 0, 0))
    layers = backgrounds.hills(w, h, seed=31, bands=[
        (0.35, rgb('#3a5a8a'), 1.2), (0.55, rgb('#2e7a44'), 2.0), (0.75, rgb('#1e5a30'), 3.0)])
    img.alpha_composite(layers)
    top = backgrounds.ridge(w, 33, h * 0.75, h * 0.08, 3.0)
    cast = [(90, characters.jorl(1)), (600, art.mirror(characters.smerp_figure(1, *characters.SMERPS['Laser']))),
            (660, art.mirror(characters.smerp_figure(3, *characters.SMERPS['Grenade']))),
            (720, art.mirror(characters.smerp_figure(0, *characters.SMERPS['Shotgun'])))]
    for x, fig in cast:
        y = int(min(top[x:x + 40])) - fig.size[1] + 6
        img.alpha_composite(fig, (x, max(0, y)))
    return img


def credits_backdrop():
    """Night hills under the stars, the island's lights far off and the ship
    passing overhead; drawn along the bottom of the credits."""
    w, h = 800, 260
    img = backgrounds.hills(w, h, seed=77, bands=[
        (0.30, rgb('#4a3a78'), 1.0), (0.50, rgb('#3a2a60'), 1.6), (0.72, rgb('#24183e'), 2.6)])
    r = art.rng(5)
    for _ in range(40):
        x, y = r.randint(0, w - 1), r.randint(0, h // 3)
        img.putpixel((x, y), (255, 255, 230, 255))
    lights = Pic(w, h)
    top = backgrounds.ridge(w, 78, h * 0.50, h * 0.08, 1.6)
    for _ in range(24):
        x = r.randint(20, w - 20)
        y = int(top[x]) + r.randint(8, 30)
        lights.part(rect([x, y, x + 2, y + 2]), rgb('#ffd870'), rim=False)
    img.alpha_composite(art.add_glow(lights.img, rgb('#ffb040'), 2, 0.6))
    sh = ship(60).rotate(8, resample=Image.BICUBIC, expand=True)
    img.alpha_composite(sh, (560, 2))
    return img


def ship(length=200):
    """The ship Jorl and Teeka leave in, pointing right."""
    w, h = length + 70, int(length * 0.55)
    pic = Pic(w, h)
    cy = h // 2
    body = rgb('#dfe4ec')
    # exhaust
    pic.part(poly([(60, cy - 14), (60, cy + 14), (0, cy)]), rgb('#ffb040'), rim=False)
    pic.part(poly([(60, cy - 7), (60, cy + 7), (22, cy)]), rgb('#fff4c0'), rim=False)
    # fins behind the hull
    pic.part(poly([(70, cy - 10), (110, cy - 10), (86, cy - h * 0.46), (62, cy - h * 0.46)]), rgb('#d83a2a'))
    pic.part(poly([(70, cy + 10), (110, cy + 10), (86, cy + h * 0.46), (62, cy + h * 0.46)]), rgb('#b82a20'))
    pic.part(rrect([56, cy - 12, 72, cy + 12], 3), rgb('#50586a'))
    pic.part(ell([64, cy - h * 0.24, 64 + length, cy + h * 0.24]), body, gradient=0.6)
    pic.part(poly([(64 + length * 0.82, cy - h * 0.17), (64 + length + 6, cy), (64 + length * 0.82, cy + h * 0.17)]),
             rgb('#d83a2a'))
    pic.part(rect([64 + length * 0.3, cy - 3, 64 + length * 0.7, cy + 3]), rgb('#2a5ab8'))
    for i, x in enumerate((0.45, 0.6)):
        xx = 64 + length * x
        pic.part(ell([xx - 9, cy - 20, xx + 9, cy - 4]), rgb('#80d0ff'), strength=1.2)
        pic.draw().point((int(xx - 3), cy - 16), fill=(255, 255, 255, 255))
    return art.outline(pic.img)


def ending_picture(which):
    """800 by 450. 1: Jorl and Teeka on the beach at sunset; 2: their ship
    climbing away from the island at night. The bottom strip stays quiet for
    the story text the ending draws over it."""
    import characters
    w, h = 800, 450
    horizon = 250
    if which == 1:
        img = backgrounds.sky(w, h, rgb('#5a3a8a'), rgb('#ffb070'))
        img.alpha_composite(backgrounds.clouds_layer(w, h, 12, 0.6, tint=(255, 190, 160), alpha_max=170, wrap=False))
        pic = Pic(w, h)
        pic.part(ell([420, 150, 540, 270]), rgb('#fff0b0'), rim=False, gradient=0.1)
        img.alpha_composite(art.add_glow(pic.img, rgb('#ffd080'), 14, 0.9))
        sea_c0, sea_c1 = rgb('#c0607a'), rgb('#3a2a5a')
    else:
        img = backgrounds.sky(w, h, rgb('#0a1030'), rgb('#4a3a7a'))
        r = art.rng(8)
        for _ in range(140):
            x, y = r.randint(0, w - 1), r.randint(0, horizon - 10)
            v = r.randint(150, 255)
            img.putpixel((x, y), (v, v, 255, 255))
        sea_c0, sea_c1 = rgb('#3a3a7a'), rgb('#0e1030')
    # the sea with a glittering path below the light
    t = np.clip((np.arange(h, dtype=np.float32) - horizon) / (h - horizon), 0, 1)[:, None, None]
    col = np.array(sea_c0, dtype=np.float32) * (1 - t) + np.array(sea_c1, dtype=np.float32) * t
    col = np.broadcast_to(col, (h, w, 3)).copy()
    rng = np.random.RandomState(which)
    for _ in range(260):
        y = rng.randint(horizon + 2, h)
        spread = 20 + (y - horizon) * 0.9
        x = int(480 + rng.randn() * spread * 0.5) if which == 1 else rng.randint(0, w - 20)
        ln = rng.randint(4, 16)
        if 0 <= x < w - ln:
            col[y, x:x + ln] = (255, 230, 190) if which == 1 else (150, 160, 230)
    a = np.zeros((h, w), dtype=np.float32)
    a[horizon:] = 255
    img.alpha_composite(art.to_image(col, a))
    if which == 1:
        # the beach in front, the two friends standing on it
        sand = backgrounds.hills(w, h, 5, [(0.80, rgb('#6a4050'), 1.0)])
        img.alpha_composite(sand)
        jorl = characters.jorl(0).resize((80, 112), Image.NEAREST)
        teeka = art.mirror(characters.teeka(0)).resize((80, 112), Image.NEAREST)
        img.alpha_composite(jorl, (300, 262))
        img.alpha_composite(teeka, (372, 262))
        pic = Pic(w, h)
        pic.part(poly(art.star_points(356, 250, 10, 4, 5)), rgb('#ff70a0'), rim=False)
        img.alpha_composite(art.add_glow(pic.img, rgb('#ffa0c0'), 3, 0.6))
    else:
        pic = Pic(w, h)
        ridge = [(60, horizon + 1), (110, horizon - 20), (150, horizon - 52), (185, horizon - 86), (215, horizon - 60),
                 (250, horizon - 38), (290, horizon - 50), (330, horizon - 24), (380, horizon - 12), (440, horizon + 1)]
        pic.part(poly(ridge), rgb('#1a1638'), rim=False, gradient=0.0)
        img.alpha_composite(pic.img)
        pic = Pic(w, h)
        for k in range(14):
            t = k / 13.0
            x = 175 + t * 335
            y = 196 - t * 36 - 26 * math.sin(math.pi * t)
            s = 5 + 12 * (1 - t)
            pic.part(ell([x - s, y - s, x + s, y + s]), (210, 200, 230), strength=0.4, alpha=int(200 - 120 * (1 - t)))
        img.alpha_composite(pic.img)
        sh = ship(170).rotate(28, resample=Image.BICUBIC, expand=True)
        img.alpha_composite(art.add_glow(sh, rgb('#ffd090'), 5, 0.5), (490, 4))
    return img


def build(reg):
    reg.atlas('gfx/main/title.png', title())
    reg.atlas('gfx/main/options.png', options_banner())
    reg.atlas('gfx/main/credits.png', credits_backdrop())
    reg.atlas('gfx/main/missionFailed.png', mission_failed())
    for k in ('health', 'power', 'oxygen'):
        reg.atlas('gfx/hud/%s.png' % k, hud_icon(k))
    reg.atlas('gfx/radar/background.png', radar_background())
    reg.atlas('gfx/radar/arrow.png', radar_arrow())
    for i, name in enumerate(('unearned', 'bronze', 'silver', 'gold', 'platinum')):
        reg.atlas('gfx/trophies/%s.png' % name, trophy(i))
    reg.atlas('gfx/trophies/sparkle.png', sparkle())
    reg.atlas('gfx/trophies/alertSphere.png', alert_sphere())
    reg.atlas('gfx/ui/left.png', page_arrow('left'))
    reg.atlas('gfx/ui/right.png', page_arrow('right'))
    reg.atlas('gfx/hub/worldMap.jpg', world_map())
    reg.atlas('gfx/hub/alert.png', hub_alert())
    reg.atlas('gfx/ending/ending01.jpg', ending_picture(1))
    reg.atlas('gfx/ending/ending02.jpg', ending_picture(2))
