#!/usr/bin/env python3
"""Draws every picture of the game and writes them into the data tree:

  data/gfx/atlas/atlas.png   the atlas picture
  data/atlas/atlas.json      the names and rectangles of the atlas pictures
  data/sprites/*.json        the sprites, whose frames name atlas pictures
  data/gfx/hub/clouds.png, data/gfx/backgrounds/*.png   separate textures
  data/gfx/fonts/Roboto-Medium.ttf

The drawing is seeded, so every run gives the same files.
"""
import argparse
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import required            # noqa: E402
from registry import Registry  # noqa: E402
import tiles               # noqa: E402
import characters          # noqa: E402
import machines            # noqa: E402
import structures          # noqa: E402
import outpost_objects     # noqa: E402
import items               # noqa: E402
import effects             # noqa: E402
import interface           # noqa: E402
import backgrounds         # noqa: E402
import props               # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--out', required=True, help='the data folder to write')
    ap.add_argument('--font', required=True, help='the TrueType font to install')
    args = ap.parse_args()
    start = time.time()

    reg = Registry()
    for module in (tiles, characters, machines, structures, outpost_objects, items, effects, interface, backgrounds, props):
        module.build(reg)

    problems = required.check_registry(reg)
    if problems:
        for p in problems:
            print('make_gfx: ' + p, file=sys.stderr)
        return 1

    out = args.out
    # These folders belong to the picture generator alone: start them afresh so
    # no stale sprite file is left for the game to load.
    for sub in ('sprites', 'atlas', 'gfx'):
        shutil.rmtree(os.path.join(out, sub), ignore_errors=True)
    size = reg.write(out)

    font_dir = os.path.join(out, 'gfx', 'fonts')
    os.makedirs(font_dir, exist_ok=True)
    shutil.copyfile(args.font, os.path.join(font_dir, 'Roboto-Medium.ttf'))

    print('make_gfx: %d atlas pictures in %dx%d, %d sprites, %d textures (%.1fs)'
          % (len(reg.atlas_images), size[0], size[1], len(reg.sprites), len(reg.files),
             time.time() - start))
    return 0


if __name__ == '__main__':
    sys.exit(main())
