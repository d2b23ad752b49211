#!/usr/bin/env python3
"""Developer aid: paints a built world the way the game lays it out
(background, entities on their frame 0, then tile shadows and tiles, which the
game draws over the entities) so maps and pictures can be judged together.
The background is stretched over the whole world here; the game stretches it
over the window.

    preview_world.py <data folder> <world id> <output.png> [scale]

The picture covers the used part of the map; scale (default 0.5) shrinks it.
"""
import json
import os
import struct
import sys
import zlib

from PIL import Image


def main():
    data, wid, out = sys.argv[1], sys.argv[2], sys.argv[3]
    scale = float(sys.argv[4]) if len(sys.argv) > 4 else 0.5
    atlas = Image.open(os.path.join(data, 'gfx', 'atlas', 'atlas.png')).convert('RGBA')
    index = {e['filename']: e for e in json.load(open(os.path.join(data, 'atlas', 'atlas.json')))}
    sprites = {}
    for f in os.listdir(os.path.join(data, 'sprites')):
        for s in json.load(open(os.path.join(data, 'sprites', f))):
            sprites.setdefault(s['name'], s)
    world = json.load(open(os.path.join(data, 'maps', wid + '.json')))
    raw = open(os.path.join(data, 'maps', 'raw', wid + '.raw.z'), 'rb').read()
    text = zlib.decompress(raw[8:]).decode()
    values = [int(v) for v in text.split()]
    grid = {}
    for i, v in enumerate(values):
        y, x = divmod(i, 200)
        if v:
            grid[(x, y)] = v
    xs = [x for x, _ in grid]
    ys = [y for _, y in grid]
    x0, x1, y0, y1 = min(xs), max(xs) + 1, min(ys), max(ys) + 1
    W, H = (x1 - x0) * 64, (y1 - y0) * 64

    def pic(name):
        e = index.get(name)
        if e is None:
            return None
        return atlas.crop((e['x'], e['y'], e['x'] + e['w'], e['y'] + e['h']))

    bgpath = world['background']
    bg = Image.open(os.path.join(data, bgpath) if not os.path.exists(bgpath) else bgpath).convert('RGBA')
    scene = bg.resize((W, H))
    ents = list(world.get('entities', []))
    ents.append({'type': 'Jorl', 'x': world['jorl']['x'], 'y': world['jorl']['y']})
    for e in ents:
        name = e.get('spriteName') or {'Jorl': 'JorlRight', 'Teleporter': 'TeleporterActive', 'ItemPad': 'ItemPadActive',
                                       'PushBlock': 'Crate1', 'Destructable': 'Crate4', 'Item': 'Weapon',
                                       'Cell': 'Battery', 'WeaponPickup': 'Weapon'}.get(e['type'], e['type'])
        if name not in sprites:
            for suffix in ('Right', 'SmerpRight', 'DroidRight'):
                cand = name.replace('EyeDroid', '') + suffix
                if cand in sprites:
                    name = cand
                    break
        if name not in sprites:
            continue
        p = pic(sprites[name]['frame'][0]['content'])
        px, py = int(e['x']) - x0 * 64, int(e['y']) - y0 * 64
        if 0 <= px < W and 0 <= py < H:
            scene.alpha_composite(p, (px, py))
    ts = world['tileset']
    shadow = pic('gfx/tiles/common/255.png')
    for (x, y), v in grid.items():
        if 4 <= v < 200:
            scene.alpha_composite(shadow, ((x - x0) * 64 + 2, (y - y0) * 64 + 2))
    import random
    rng = random.Random(wid)
    top = 8 if wid.startswith('outpost') else 7
    for (x, y), v in grid.items():
        # the loader's re-roll of wall and decoration variants
        vv = rng.randint(4, top) if 4 <= v <= top else rng.randint(200, 203) if 200 <= v <= 203 else v
        name = ('gfx/tiles/common/%d.png' % vv) if vv < 4 or vv >= 240 else ('gfx/tiles/%s/%d.png' % (ts, vv))
        p = pic(name)
        if p is not None:
            scene.alpha_composite(p, ((x - x0) * 64, (y - y0) * 64))
    scene = scene.resize((int(W * scale), int(H * scale)), Image.LANCZOS)
    scene.convert('RGB').save(out)


if __name__ == '__main__':
    main()
