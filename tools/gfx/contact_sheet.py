#!/usr/bin/env python3
"""Developer aid: lays the atlas pictures out on contact sheets for review.

    contact_sheet.py <data folder> <output folder> [scale]

One sheet per name prefix group (tiles of each set, sprites, interface), on a
background half light, half dark, so outlines can be judged on both.
"""
import json
import os
import sys

from PIL import Image, ImageDraw


def main():
    data, out = sys.argv[1], sys.argv[2]
    scale = int(sys.argv[3]) if len(sys.argv) > 3 else 2
    os.makedirs(out, exist_ok=True)
    atlas = Image.open(os.path.join(data, 'gfx', 'atlas', 'atlas.png')).convert('RGBA')
    index = json.load(open(os.path.join(data, 'atlas', 'atlas.json')))
    by_name = {e['filename']: e for e in index}
    groups = {}
    seen = set()
    sprite_dir = os.path.join(data, 'sprites')
    for f in sorted(os.listdir(sprite_dir)):
        for s in json.load(open(os.path.join(sprite_dir, f))):
            for fr in s['frame']:
                if fr['content'] in by_name and fr['content'] not in seen:
                    seen.add(fr['content'])
                    groups.setdefault('sprites_' + f[:-5], []).append(by_name[fr['content']])
    for e in index:
        if e['filename'] in seen:
            continue
        parts = e['filename'].split('/')
        key = '_'.join(parts[1:3]) if parts[1] in ('tiles',) else parts[1]
        groups.setdefault(key, []).append(e)
    for key, entries in groups.items():
        width = 1400
        x = y = row_h = 0
        placed = []
        for e in entries:
            w, h = e['w'] * scale, e['h'] * scale
            if w > width:
                s = width / float(w)
                w, h = int(w * s), int(h * s)
            if x + w + 8 > width:
                x, y, row_h = 0, y + row_h + 8, 0
            placed.append((e, x, y, w, h))
            x += w + 8
            row_h = max(row_h, h)
        height = y + row_h + 8
        sheet = Image.new('RGBA', (width, height), (0, 0, 0, 255))
        d = ImageDraw.Draw(sheet)
        for yy in range(0, height, 16):
            for xx in range(0, width, 16):
                light = (xx // 16 + yy // 16) % 2
                left = xx < width // 2
                c = (200, 210, 220) if left else (40, 44, 56)
                if light:
                    c = tuple(v + 12 for v in c)
                d.rectangle([xx, yy, xx + 15, yy + 15], fill=c + (255,))
        for e, x, y, w, h in placed:
            pic = atlas.crop((e['x'], e['y'], e['x'] + e['w'], e['y'] + e['h'])).resize((w, h), Image.NEAREST)
            sheet.alpha_composite(pic, (x, y))
        sheet.convert('RGB').save(os.path.join(out, key + '.png'))


if __name__ == '__main__':
    main()
