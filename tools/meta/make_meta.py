#!/usr/bin/env python3
"""Totals of the whole game for data/meta/meta.json.

Counts what the world files of a maps folder hold: keys and keycards, hearts,
power cells, MIAs that can be rescued and the enemies and bosses that are
mission targets. The slot labels and the statistics pages show progress
against these totals. Without world files every total is 0.

Usage: make_meta.py --maps <folder with <id>.json world files> --out <meta.json>
"""

import argparse
import json
import sys
from pathlib import Path

KEYS = {
    "BronzeKey", "SilverKey", "GoldKey", "RedKeycard", "BlueKeycard",
    "GreenKeycard", "YellowKeycard", "WhiteKeycard",
}
BOSSES = {"Blaze", "Frost", "EyeDroidCommander", "TankCommander"}


def is_target_enemy(kind):
    return kind in BOSSES or kind.endswith("Smerp") or kind.endswith("EyeDroid")


def count(entities, totals):
    for e in entities:
        if not isinstance(e, dict):
            continue
        kind = e.get("type", "")
        target = e.get("isMissionTarget", 1) != 0
        if kind in KEYS:
            totals["totalKeys"] += 1
        elif kind == "Heart":
            totals["totalHearts"] += 1
        elif kind == "Cell":
            totals["totalCells"] += 1
        elif kind == "MIA" and target:
            totals["totalMIAs"] += 1
        elif is_target_enemy(kind) and target:
            totals["totalTargets"] += 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--maps", type=Path, required=True)
    parser.add_argument("--out", type=Path, required=True)
    args = parser.parse_args()

    totals = {"totalKeys": 0, "totalTargets": 0, "totalMIAs": 0, "totalHearts": 0, "totalCells": 0}

    for path in sorted(args.maps.glob("*.json")) if args.maps.is_dir() else []:
        try:
            world = json.loads(path.read_text(encoding="utf-8"))
        except (OSError, ValueError) as e:
            sys.exit(f"{path}: {e}")
        if isinstance(world, dict):
            count(world.get("entities", []), totals)

    text = json.dumps(totals, indent="\t") + "\n"
    args.out.parent.mkdir(parents=True, exist_ok=True)
    if not args.out.exists() or args.out.read_text(encoding="utf-8") != text:
        args.out.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
