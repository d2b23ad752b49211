#!/usr/bin/env python3
"""Map compiler: turns a readable world source into the files the game loads.

A world is two committed files in a source folder:

  <id>.json  the world definition (id, name, music, tileset, background, spawn
             times, enemyTypes, triggers, jorl, entities, objectives). Any object
             with a position may give it as "at": "<marker>" (the top-left of
             the marker's cell) plus optional "dx"/"dy" pixel offsets, or as
             "tx"/"ty" tile coordinates, instead of pixel "x"/"y". An object
             placed by "at" or by pixels keeps its own "tx"/"ty" (the open
             place of a door, the finish of a lift, a teleporter's target).
  <id>.txt   the tile grid, in a small line format:
               # comment
               legend <symbol> <tile value>    what a grid symbol stands for
               fill <tile value>               value of cells no grid covers (default 0)
               grid <column> <row>             the rows that follow, up to "end",
               ...rows of symbols...           are placed with their first symbol
               end                             at that cell
             A symbol that the legend does not hold is a marker: a named place
             for entities ("at"); its cell takes the value of "legend" for the
             marker when there is one, else 0. A marker may stand once only.

Output: <out>/maps/<id>.json and <out>/maps/raw/<id>.raw.z. The raw map is 200
rows of 200 decimal values, each followed by a space, rows ended by a newline,
zlib-compressed behind two little-endian 32-bit lengths (whole, compressed).
"""

import argparse
import json
import re
import struct
import sys
import zlib
from pathlib import Path

MAP_SIZE = 200
TILE_SIZE = 64
ID_PATTERN = re.compile(r"^[A-Za-z0-9_-]{1,31}$")


class MapError(Exception):
    pass


def parse_grid(path):
    legend = {}
    fill = 0
    cells = [[None] * MAP_SIZE for _ in range(MAP_SIZE)]  # [x][y]
    markers = {}
    lines = path.read_text(encoding="utf-8").split("\n")
    i = 0

    while i < len(lines):
        raw = lines[i]
        line = raw.strip()
        i += 1

        # blank lines and "# comments" outside grids
        if not line or line.startswith("#"):
            continue

        words = line.split()

        if words[0] == "legend":
            if len(words) != 3 or len(words[1]) != 1:
                raise MapError(f"{path}:{i}: legend needs one symbol and one value")
            legend[words[1]] = tile_value(words[2], path, i)
        elif words[0] == "fill":
            fill = tile_value(words[1], path, i)
        elif words[0] == "grid":
            if len(words) != 3:
                raise MapError(f"{path}:{i}: grid needs a column and a row")
            col0, row0 = int(words[1]), int(words[2])
            row = row0
            while True:
                if i >= len(lines):
                    raise MapError(f"{path}: grid at {col0},{row0} has no end")
                text = lines[i].rstrip("\n")
                i += 1
                if text.strip() == "end":
                    break
                for dx, symbol in enumerate(text):
                    if symbol == " " and " " not in legend:
                        continue
                    x, y = col0 + dx, row
                    if not (0 <= x < MAP_SIZE and 0 <= y < MAP_SIZE):
                        raise MapError(f"{path}:{i}: cell {x},{y} lies outside the map")
                    if symbol in legend:
                        cells[x][y] = legend[symbol]
                    else:
                        if symbol in markers:
                            raise MapError(f"{path}:{i}: marker '{symbol}' stands twice")
                        markers[symbol] = (x, y)
                        cells[x][y] = 0
                row += 1
        else:
            raise MapError(f"{path}:{i}: unknown line '{line}'")

    data = [[fill if cells[x][y] is None else cells[x][y] for y in range(MAP_SIZE)] for x in range(MAP_SIZE)]
    return data, markers


def tile_value(word, path, line):
    try:
        v = int(word)
    except ValueError:
        raise MapError(f"{path}:{line}: '{word}' is not a tile value")
    if not 0 <= v <= 255:
        raise MapError(f"{path}:{line}: tile value {v} is outside 0..255")
    return v


def place(obj, markers, where):
    """Resolves "at"/"dx"/"dy" or "tx"/"ty" into pixel "x"/"y", keeping key order sensible."""
    if not isinstance(obj, dict):
        return obj
    x = y = None
    consumed = ("at", "dx", "dy")
    if "at" in obj:
        m = obj["at"]
        if m not in markers:
            raise MapError(f"{where}: no marker '{m}' in the grid")
        x = markers[m][0] * TILE_SIZE + int(obj.get("dx", 0))
        y = markers[m][1] * TILE_SIZE + int(obj.get("dy", 0))
    elif ("tx" in obj or "ty" in obj) and "x" not in obj and "y" not in obj:
        x = int(obj.get("tx", 0)) * TILE_SIZE + int(obj.get("dx", 0))
        y = int(obj.get("ty", 0)) * TILE_SIZE + int(obj.get("dy", 0))
        consumed = ("tx", "ty", "dx", "dy")
    if x is None:
        return obj
    out = {}
    for k, v in obj.items():
        if k in consumed:
            if "x" not in out:
                out["x"] = x
                out["y"] = y
            continue
        if k in ("x", "y"):
            continue
        out[k] = v
    return out


def compile_world(source_json, source_grid, out_dir):
    world = json.loads(source_json.read_text(encoding="utf-8"))
    wid = world.get("id", "")
    if not ID_PATTERN.match(wid):
        raise MapError(f"{source_json}: id '{wid}' is not a plain world id")
    if source_json.stem != wid:
        raise MapError(f"{source_json}: id '{wid}' does not match the file name")

    data, markers = parse_grid(source_grid)

    world["jorl"] = place(world.get("jorl", {}), markers, f"{source_json}: jorl")
    world["entities"] = [place(e, markers, f"{source_json}: entity {n}") for n, e in enumerate(world.get("entities", []))]
    world["triggers"] = [place(t, markers, f"{source_json}: trigger {n}") for n, t in enumerate(world.get("triggers", []))]

    for key in ("id", "name", "minEnemySpawnTime", "maxEnemySpawnTime", "music", "tileset", "background",
                "entityCounter", "enemyTypes", "triggers", "jorl", "entities", "objectives"):
        if key not in world:
            raise MapError(f"{source_json}: '{key}' is missing")

    ordered = {k: world[k] for k in ("id", "name", "minEnemySpawnTime", "maxEnemySpawnTime", "music", "tileset",
                                     "background", "entityCounter", "enemyTypes", "triggers", "jorl", "entities",
                                     "objectives")}

    text = "".join("".join(f"{data[x][y]} " for x in range(MAP_SIZE)) + "\n" for y in range(MAP_SIZE)).encode("ascii")
    stream = zlib.compress(text, 9)

    (out_dir / "maps" / "raw").mkdir(parents=True, exist_ok=True)
    (out_dir / "maps" / f"{wid}.json").write_text(json.dumps(ordered, indent="\t") + "\n", encoding="utf-8")
    (out_dir / "maps" / "raw" / f"{wid}.raw.z").write_bytes(struct.pack("<II", len(text), len(stream)) + stream)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", required=True, help="the data folder to write maps/ into")
    parser.add_argument("worlds", nargs="+", help="world sources (<id>.json beside <id>.txt)")
    args = parser.parse_args()

    try:
        for w in args.worlds:
            src = Path(w)
            compile_world(src, src.with_suffix(".txt"), Path(args.out))
    except (MapError, OSError, ValueError) as e:
        print(f"compile_map: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
