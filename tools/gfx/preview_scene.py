#!/usr/bin/env python3
"""Developer aid: paints a 1280 by 720 scene of each tile set from the built
data (background, tiles drawn the way the map draws them, a crowd of sprites)
so the pictures can be judged together.

    preview_scene.py <data folder> <output folder>
"""
import json
import os
import random
import sys

from PIL import Image

LAYOUT = [
    # 20 columns x 12 rows; letters name tile values (see README.md)
    "....................",
    "CCCCCCCCCCCC........",
    "...h....h...........",
    "....................",
    "..........LMMR......",
    "...............7....",
    "T......d.........p..",
    "F...a..b...TTTTTTTTT",
    "F....aaa...F4ffffff4",
    "FTTTTTTTTWWF4ffffff4",
    "Ffffffffff~~ffffffff",
    "ffffffffffffffffffff",
]


def main():
    data, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    atlas = Image.open(os.path.join(data, 'gfx', 'atlas', 'atlas.png')).convert('RGBA')
    index = {e['filename']: e for e in json.load(open(os.path.join(data, 'atlas', 'atlas.json')))}
    sprites = {}
    for f in os.listdir(os.path.join(data, 'sprites')):
        for s in json.load(open(os.path.join(data, 'sprites', f))):
            sprites[s['name']] = s

    def pic(name):
        e = index[name]
        return atlas.crop((e['x'], e['y'], e['x'] + e['w'], e['y'] + e['h']))

    def frame(name, i=0):
        s = sprites[name]
        return pic(s['frame'][i % len(s['frame'])]['content'])

    for ts in ('beach', 'greenlands', 'underground', 'outpost'):
        rng = random.Random(ts)
        bg = Image.open(os.path.join(data, 'gfx', 'backgrounds', ts + '.png')).convert('RGBA').resize((1280, 720))
        scene = bg.copy()
        cells = {}
        for y, row in enumerate(LAYOUT):
            for x, ch in enumerate(row):
                v = {'.': 0, 'f': rng.randint(4, 8 if ts == 'outpost' else 7), 'T': 9, 'L': 10, 'R': 11, 'M': 15,
                     'C': 12, 'F': 16, '4': 13, 'W': 1, '~': 3, 'h': 205, 'd': 206, 'p': 204, '7': 207,
                     'a': rng.randint(200, 203), 'b': 14}.get(ch, 0)
                cells[(x, y)] = v
        # shadows under solid tiles first, then the tiles, as the map draws them
        for (x, y), v in cells.items():
            if 4 <= v < 200:
                scene.alpha_composite(pic('gfx/tiles/common/255.png'), (x * 64 + 2, y * 64 + 2))
        for (x, y), v in cells.items():
            if v == 0:
                continue
            name = ('gfx/tiles/common/%d.png' % v) if v < 4 or v >= 240 else ('gfx/tiles/%s/%d.png' % (ts, v))
            scene.alpha_composite(pic(name), (x * 64, y * 64))
        scene.alpha_composite(pic('gfx/tiles/common/242.png'), (11 * 64, 7 * 64))
        scene.alpha_composite(pic('gfx/decals/blood2.png'), (3 * 64, 9 * 64))
        scene.alpha_composite(pic('gfx/decals/scorch1.png'), (6 * 64, 9 * 64))
        floor = 9 * 64
        crowd = [('JorlRight', 80, floor), ('PistolSmerpLeft', 200, floor), ('GrenadeSmerpRight', 300, floor),
                 ('MachineGunSmerpLeft', 380, floor), ('LaserDroidLeft', 470, floor - 150),
                 ('PlasmaDroidRight', 560, floor - 220), ('Cherry', 520, floor), ('Heart', 600, floor - 300),
                 ('Battery', 640, floor), ('BronzeKey', 460, floor), ('Weapon', 700, 7 * 64),
                 ('Door', 11 * 64 + 20, 7 * 64), ('CannonLeft', 15 * 64, 7 * 64), ('ShotgunSmerpLeft', 1000, 7 * 64),
                 ('SpreadGunSmerpLeft', 1100, 7 * 64), ('AquaSmerpRight', 660, 10 * 64 + 20),
                 ('JorlJPRight', 900, 3 * 64), ('Crate1', 13 * 64, 6 * 64), ('TeleporterActive', 1150, 7 * 64 - 24),
                 ('InfoPoint', 250, 6 * 64), ('MIA', 140, floor), ('ShotgunDroidRight', 320, 3 * 64),
                 ('GrenadeDroidLeft', 760, 2 * 64), ('PistolDroidRight', 150, 3 * 64), ('TeekaLeft', 1220, 7 * 64),
                 ('Explosion1', 1050, 2 * 64), ('BulletRight', 130, floor - 30), ('PlasmaRight', 560, floor - 190),
                 ('Marker', 150, floor - 90)]
        for name, x, bottom in crowd:
            img = frame(name, 1 if name not in ('Weapon', 'Battery') else 3)
            scene.alpha_composite(img, (x, bottom - img.size[1]))
        scene.convert('RGB').save(os.path.join(out, 'scene_%s.png' % ts))


if __name__ == '__main__':
    main()
