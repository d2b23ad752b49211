#!/usr/bin/env python3
"""Developer aid: paints a 1280 by 720 scene of each tile set from the built
data the way the game draws a world (background over the view, entities of
layer 0, then the map with its shadows, so whoever stands in water or in front
of a back wall is seen through it) and a sheet with the four sets side by side.

    preview_scene.py <data folder> <output folder>
"""
import json
import os
import random
import sys

from PIL import Image

LAYOUT = [
    # 20 columns x 12 rows; the legend below names the tile values (README.md)
    "...........DDDDDDDDD",
    ".pa.itFxa..^^^^^^^^^",
    "[=======]..wHwwWwwHw",
    "..h..h.....wwwwwwwww",
    ".Bbb....MMMwwwwwwwww",
    "..........|wTwwwwwww",
    "..........|wwwwwwwww",
    "zz.vv.uuuu|AqwUUUwXw",
    "ll=ss=~~~~====~~~===",
    "llfss)~~~~(fff~~~fff",
    "fffff)~CC~(fff~~~fff",
    "DDDDDDDDDDDDDDDDDDDD",
]

LEGEND = {'.': 0, 'D': 8, '=': 9, '[': 10, ']': 11, '^': 12, 'B': 13, 'b': 14, 'M': 15, '(': 16, ')': 17,
          '|': 18, 'C': 19, 'p': 204, 'h': 205, 'i': 206, 't': 207, 'w': 208, 'W': 209, 'F': 210, 'x': 211,
          'u': 212, 'v': 213, 'z': 214, 'q': 224, 'H': 225, 'T': 227, 'X': 231, 'U': 232,
          '~': 1, 's': 2, 'l': 3}

# sprite, left x, bottom y (layer 0: drawn before the map, as in the game)
CROWD = [('JorlRight', 130, 128), ('PistolSmerpLeft', 780, 512), ('JorlRight', 420, 540),
         ('AquaSmerpRight', 450, 650), ('LaserDroidLeft', 300, 330), ('PlasmaDroidRight', 1000, 300),
         ('MachineGunSmerpRight', 1150, 512), ('Heart', 600, 470), ('BronzeKey', 940, 500)]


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

    scenes = []
    for ts in ('beach', 'greenlands', 'underground', 'outpost'):
        rng = random.Random(ts)
        scene = Image.open(os.path.join(data, 'gfx', 'backgrounds', ts + '.png')).convert('RGBA').resize((1280, 720))
        for name, x, bottom in CROWD:
            if name in sprites:
                img = frame(name, 1)
                scene.alpha_composite(img, (x, bottom - img.size[1]))
        cells = {}
        for y, row in enumerate(LAYOUT):
            for x, ch in enumerate(row):
                if ch == 'f':
                    v = rng.randint(4, 8 if ts == 'outpost' else 7)
                elif ch == 'a':
                    v = rng.randint(200, 203)
                elif ch == 'A':
                    v = rng.randint(220, 223)
                else:
                    v = LEGEND[ch]
                cells[(x, y)] = v
        # column by column, top to bottom: the shadow under a solid tile, then the tile
        for x in range(20):
            for y in range(12):
                v = cells[(x, y)]
                if v == 0:
                    continue
                if 4 <= v < 200:
                    scene.alpha_composite(pic('gfx/tiles/common/255.png'), (x * 64 + 2, y * 64 + 2))
                name = ('gfx/tiles/common/%d.png' % v) if v < 4 or v >= 240 else ('gfx/tiles/%s/%d.png' % (ts, v))
                scene.alpha_composite(pic(name), (x * 64, y * 64))
        scene.alpha_composite(pic('gfx/decals/blood2.png'), (2 * 64, 9 * 64))
        scene.alpha_composite(pic('gfx/decals/scorch1.png'), (12 * 64, 9 * 64))
        scene.convert('RGB').save(os.path.join(out, 'scene_%s.png' % ts))
        scenes.append(scene)
    sheet = Image.new('RGB', (1280, 720))
    for i, scene in enumerate(scenes):
        sheet.paste(scene.convert('RGB').resize((640, 360), Image.LANCZOS), ((i % 2) * 640, (i // 2) * 360))
    sheet.save(os.path.join(out, 'sets.png'))


if __name__ == '__main__':
    main()
