"""Paints what the world checker found over a picture of the world.

Called by check_world.py --overlay. The picture is the world as
tools/gfx/preview_world.py paints it (a plain tile picture when the pictures
have not been built), with, tile by tile:

  green       where the hero's box gets walking and jumping (darker where he stands)
  violet      where he gets only with the jetpack
  cyan        where he swims
  red boxes   what he must get to and cannot, with its name
  green boxes what he gets to; white boxes the rest; orange the doors left shut
  yellow      his start
"""

import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw, ImageOps

import hero_reach as hr

TILE = hr.TILE
MAP = hr.MAP


def columns_of(bits, offset_lo, offset_hi):
    """The tile columns that a box from x + offset_lo to x + offset_hi covers for any x in bits."""
    cols = [False] * MAP
    if bits:
        for c in range(max(0, (hr.lowest(bits) + offset_lo) // TILE), min(MAP, (hr.highest(bits) + offset_hi) // TILE + 1)):
            cols[c] = bool(bits & hr.span(TILE * c - offset_hi, TILE * c + TILE - 1 - offset_lo))
    return cols


def reach_grid(reach):
    """0 nowhere, 1 in air, 2 standing, 3 by flight, 4 swimming, per tile [x][y]."""
    world = reach.world
    grid = [[0] * MAP for _ in range(MAP)]

    def mark(c, r, value):
        cur = grid[c][r]
        # standing wins over in the air, which wins over flying
        if cur == 0 or (value == 2 and cur != 4) or (cur == 3 and value in (1, 2)):
            grid[c][r] = value

    for (y, dy, grounded, tainted), bits in reach.visited.items():
        cols = columns_of(bits, 0, world.w - 1)
        value = 3 if tainted else 2 if grounded else 1
        for r in range(max(int(y) // TILE, 0), min((int(y) + world.h - 1) // TILE, MAP - 1) + 1):
            for c in range(MAP):
                if cols[c]:
                    mark(c, r, value)
    for (c, r) in reach.pass_corners:
        mark(c, r, 3)
    for bits, top, bottom in reach.climbs:
        cols = columns_of(bits, 0, world.w - 1)
        for r in range(max(int(top) // TILE, 0), min((int(bottom) + world.h - 1) // TILE, MAP - 1) + 1):
            for c in range(MAP):
                if cols[c]:
                    mark(c, r, 3)
    for (c, r) in reach.swim_cells:
        grid[c][r] = 4
    return grid


def base_picture(ctx, model, x0, y0, x1, y1, scale):
    preview = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gfx", "preview_world.py")
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "world.png")
        r = subprocess.run([sys.executable, preview, str(ctx.data), model.id, out, "1"],
                           capture_output=True, text=True)
        if r.returncode == 0 and os.path.exists(out):
            img = Image.open(out).convert("RGBA")
            if model.mirrored:
                img = ImageOps.mirror(img)
            return img
    # the plain picture: walls, liquids
    img = Image.new("RGBA", ((x1 - x0) * TILE, (y1 - y0) * TILE), (20, 24, 32, 255))
    d = ImageDraw.Draw(img)
    colours = {1: (40, 90, 200, 255), 2: (60, 170, 40, 255), 3: (220, 70, 20, 255)}
    for c in range(x0, x1):
        for r in range(y0, y1):
            v = model.tiles[c][r]
            if 4 <= v < 200:
                fill = (120, 110, 100, 255)
            else:
                fill = colours.get(v)
            if fill:
                d.rectangle([(c - x0) * TILE, (r - y0) * TILE, (c - x0 + 1) * TILE - 1, (r - y0 + 1) * TILE - 1], fill=fill)
    return img


def paint(ctx, kept, out, scale):
    model, play, reach = kept
    used = [(c, r) for c in range(MAP) for r in range(MAP) if model.tiles[c][r]]
    x0 = min(c for c, _ in used)
    x1 = max(c for c, _ in used) + 1
    y0 = min(r for _, r in used)
    y1 = max(r for _, r in used) + 1
    img = base_picture(ctx, model, x0, y0, x1, y1, scale)
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    tints = {1: (60, 230, 60, 80), 2: (20, 190, 20, 130), 3: (210, 60, 255, 80), 4: (40, 240, 240, 120)}
    grid = reach_grid(reach)
    for c in range(x0, x1):
        for r in range(y0, y1):
            v = grid[c][r]
            if v:
                px, py = (c - x0) * TILE, (r - y0) * TILE
                d.rectangle([px, py, px + TILE - 1, py + TILE - 1], fill=tints[v])

    missing = getattr(play, "missing", set())
    for e in model.entities:
        if e.index in play.removed:
            continue
        px, py = e.x - x0 * TILE, e.rest_y - y0 * TILE
        if e.index in play.done:
            colour = (40, 255, 40, 255)
        elif e.index in missing:
            colour = (255, 40, 40, 255)
        elif e.kind.endswith("Door") or e.kind == "Door":
            colour = (255, 160, 0, 255) if not play.door_open.get(e.index, True) else (255, 255, 255, 255)
        else:
            colour = (255, 255, 255, 200)
        d.rectangle([px, py, px + e.w - 1, py + e.h - 1], outline=colour, width=4)
        if e.index in missing:
            d.text((px, py - 14), e.name or e.kind, fill=colour)
    hx, hy = model.hero_x - x0 * TILE, model.hero_y - y0 * TILE
    d.rectangle([hx, hy, hx + model.jorl_w - 1, hy + model.jorl_h - 1], outline=(255, 230, 0, 255), width=5)
    img = Image.alpha_composite(img, layer)
    if scale != 1:
        img = img.resize((max(1, int(img.width * scale)), max(1, int(img.height * scale))), Image.LANCZOS)
    img.convert("RGB").save(out)
