"""The world checker on small worlds, one or a few per kind of fault it finds.

Each world is written as a source (definition and grid), compiled with the map
compiler and checked as the game would load it. Run by ctest, or directly:
    python3 -m unittest tests/tools/check_world_test.py
"""

import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest
import zlib
import struct
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, str(REPO / "tools" / "maps"))

import check_world as cw  # noqa: E402
import compile_map  # noqa: E402

# A room 30 tiles wide: floor along row 9, walls around, the hero at J.
ROOM = [
    "##############################",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "#..J.........................#",
    "##############################",
]

BASE = {
    "id": "", "name": "Fixture", "minEnemySpawnTime": 0, "maxEnemySpawnTime": 0, "music": "music/test.ogg",
    "tileset": "test", "background": "gfx/backgrounds/test.png", "entityCounter": 1, "enemyTypes": "",
    "triggers": [], "jorl": {"type": "Jorl", "at": "J", "dy": 8, "facing": "FACING_RIGHT"},
    "entities": [], "objectives": [],
}


def mia(at, name, dx=12, dy=8):
    return {"type": "MIA", "name": name, "at": at, "dx": dx, "dy": dy, "isMissionTarget": 1}


def key(kind, at, **kw):
    e = {"type": kind, "at": at, "dx": 14, "dy": 40, "canBeCarried": 0, "canBePickedUp": 1, "isMissionTarget": 0,
         "spriteName": kind, "startX": -1, "startY": -1}
    e.update(kw)
    return e


def item(name, at, **kw):
    e = {"type": "Item", "name": name, "at": at, "dx": 16, "dy": 32, "canBeCarried": 1, "canBePickedUp": 1,
         "isMissionTarget": 1, "spriteName": "Weapon", "startX": -1, "startY": -1}
    e.update(kw)
    return e


def door(kind, name, at, locked=1, **kw):
    e = {"type": kind, "name": name, "at": at, "dx": 20, "isLocked": locked, "tx": 0, "ty": 0, "speed": 2,
         "state": "DOOR_CLOSED"}
    e.update(kw)
    return e


def objective(oid, target, total, value=None, required=1):
    return {"id": oid, "targetName": target, "description": f"{target}", "totalValue": total,
            "targetValue": total if value is None else value, "currentValue": 0, "required": required}


def rows_with(base, *edits):
    """The rows with characters put at (column, row)."""
    rows = [list(r) for r in base]
    for c, r, text in edits:
        for i, ch in enumerate(text):
            rows[r][c + i] = ch
    return ["".join(r) for r in rows]


class WorldCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = Path(self.tmp.name)
        (self.dir / "data" / "maps").mkdir(parents=True)
        (self.dir / "src").mkdir()
        (self.dir / "music").mkdir()
        (self.dir / "music" / "test.ogg").write_bytes(b"")
        (self.dir / "gfx" / "backgrounds").mkdir(parents=True)
        (self.dir / "gfx" / "backgrounds" / "test.png").write_bytes(b"")
        self.hub = self.dir / "missions.json"
        self.hub.write_text(json.dumps({"missions": []}))

    def tearDown(self):
        self.tmp.cleanup()

    def world(self, wid, rows, legend=None, **keys):
        data = copy.deepcopy(BASE)
        data.update(copy.deepcopy(keys))
        data["id"] = wid
        grid = "legend . 0\nlegend # 4\nlegend ~ 1\nlegend s 2\nlegend l 3\n"
        for sym, v in (legend or {}).items():
            grid += f"legend {sym} {v}\n"
        grid += "grid 0 0\n" + "\n".join(rows) + "\nend\n"
        src = self.dir / "src" / f"{wid}.json"
        src.write_text(json.dumps(data))
        src.with_suffix(".txt").write_text(grid)
        compile_map.compile_world(src, src.with_suffix(".txt"), self.dir / "data")

    def check(self, wid, variants=("normal",), cells=None, hub=None):
        ctx = cw.Context(self.dir / "data", hub or self.hub, cells)
        found = []
        for p in cw.check(wid, ctx, variants):
            found += [f"{p.label}: {e}" for e in p.errors]
        return found

    def assertFound(self, errors, *parts):
        for part in parts:
            self.assertTrue(any(part in e for e in errors), f"'{part}' not among:\n" + "\n".join(errors))

    def assertClean(self, errors):
        self.assertEqual(errors, [], "\n".join(errors))


def partitioned(marker_row7="D", extra=()):
    """The room split by a wall at column 15 with a doorway of two tiles at rows 7 and 8."""
    edits = [(15, r, "#") for r in range(1, 7)] + [(15, 7, marker_row7)] + list(extra)
    return rows_with(ROOM, *edits)


class Reach(WorldCase):
    def test_a_ledge_one_tile_too_high_for_a_jump(self):
        for height, reachable in ((2, True), (3, False)):
            with self.subTest(height=height):
                edits = [(20, r, "########") for r in range(9 - height, 9)] + [(23, 8 - height, "M")]
                self.world("ledge", rows_with(ROOM, *edits), entities=[mia("M", "high")],
                           objectives=[objective("O1", "MIA", 1)])
                errors = self.check("ledge", cells=0)
                if reachable:
                    self.assertClean(errors)
                else:
                    self.assertFound(errors, "the MIA 'high' at tile 23,5 cannot be reached (objective 'O1')")

    def test_the_jetpack_goes_as_far_as_the_power(self):
        edits = [(20, r, "########") for r in range(1, 9)]
        rows = rows_with(ROOM + ["#" * 30] * 0, *edits)
        # a cliff 7 tiles high with the MIA on top, in a taller room
        tall = ["#" * 30] + ["#" + "." * 28 + "#"] * 12 + ["##############################"]
        tall = rows_with(tall, (3, 12, "J"), *[(20, r, "#########") for r in range(6, 13)], (23, 5, "M"))
        self.world("cliff", tall, entities=[mia("M", "top")], objectives=[objective("O1", "MIA", 1)])
        self.assertFound(self.check("cliff", cells=1), "the MIA 'top' at tile 23,5 cannot be reached")
        self.assertClean(self.check("cliff", cells=3))

    def test_power_comes_from_the_missions_before_in_the_hub_order(self):
        self.world("first", ROOM, entities=[{"type": "Cell", "at": "J", "dx": 200, "dy": 20, "canBeCarried": 0,
                                             "canBePickedUp": 1, "isMissionTarget": 1, "spriteName": "Battery",
                                             "startX": -1, "startY": -1}])
        self.world("second", ROOM)
        self.hub.write_text(json.dumps({"missions": [{"id": "first"}, {"id": "second"}, {"id": "teeka"}]}))
        ctx = cw.Context(self.dir / "data", self.hub)
        self.assertEqual(ctx.base_cells("first"), 5)
        self.assertEqual(ctx.base_cells("second"), 6)
        self.assertEqual(ctx.base_cells("teeka"), 6)
        self.assertEqual(ctx.base_cells("unlisted"), 5)

    def test_a_door_whose_key_lies_behind_it(self):
        for key_at, clean in (("K", False), ("k", True)):
            with self.subTest(key_at=key_at):
                rows = partitioned(extra=[(20, 8, "K"), (8, 8, "k"), (25, 8, "M")])
                self.world("keyDoor", rows, entities=[door("BronzeDoor", "door1", "D"), key("BronzeKey", key_at),
                                                      mia("M", "prisoner")],
                           objectives=[objective("O1", "MIA", 1)])
                errors = self.check("keyDoor")
                if clean:
                    self.assertClean(errors)
                else:
                    self.assertFound(errors, "the Bronze Key at tile 20,8, which the bronze door 'door1' at tile 15,7 "
                                             "needs, cannot be reached: it lies behind the very door that needs it",
                                     "the MIA 'prisoner' at tile 25,8 cannot be reached (objective 'O1'): it lies "
                                     "behind the bronze door 'door1' at tile 15,7")

    def test_keys_are_used_up(self):
        rows = partitioned(extra=[(8, 8, "K"), (25, 8, "M"), (20, 1, "#"), (20, 2, "#"), (20, 3, "#"),
                                  (20, 4, "#"), (20, 5, "#"), (20, 6, "#"), (20, 7, "E")])
        self.world("twoDoors", rows, entities=[door("BronzeDoor", "door1", "D"), door("BronzeDoor", "door2", "E"),
                                               key("BronzeKey", "K"), mia("M", "prisoner")],
                   objectives=[objective("O1", "MIA", 1)])
        self.assertFound(self.check("twoDoors"), "the MIA 'prisoner' at tile 25,8 cannot be reached",
                         "it lies behind the bronze door 'door2' at tile 20,7")

    def test_a_short_key_is_spent_on_the_door_that_matters(self):
        """One key, two doors: a player leaves the side room shut and opens the way on."""
        rows = partitioned(extra=[(6, r, "#") for r in range(1, 7)] + [(6, 7, "A"), (3, 8, "."), (8, 8, "J"),
                                                                       (10, 8, "K"), (25, 8, "M")])
        self.world("spare", rows, entities=[door("BronzeDoor", "side", "A"), door("BronzeDoor", "way", "D"),
                                            key("BronzeKey", "K"), mia("M", "prisoner")],
                   objectives=[objective("O1", "MIA", 1)])
        self.assertClean(self.check("spare"))

    def test_switches_open_the_way(self):
        """Each kind of switch opens a locked door; without what works it, the MIA behind it is out of reach."""
        plate = {"type": "PressurePlate", "name": "plate", "at": "S", "dy": 48, "isWeighted": 0, "targetNames": "door1"}
        point = {"type": "PowerPoint", "name": "point", "at": "S", "requiredPower": 3, "targetNames": "door1"}
        reader = {"type": "CardReader", "name": "reader", "at": "S", "dy": 16, "requiredCard": "Red Keycard",
                  "targetNames": "door1"}
        crate = {"type": "Destructable", "name": "crate", "at": "S", "health": 5, "healthMax": 5,
                 "spriteName": "Crate4", "targetNames": "door1"}
        enemy = {"type": "PistolSmerp", "name": "guard", "at": "S", "canCarryItem": 0, "startX": -1, "startY": -1,
                 "isMissionTarget": 1, "health": 3, "healthMax": 3}
        card = key("RedKeycard", "C")
        cases = [
            ("trigger", [], [{"name": "t1", "targetNames": "door1", "message": "", "at": "S", "w": 64, "h": 64}], True),
            ("plate", [plate], [], True),
            ("power point", [point], [], True),
            ("power point wanting too much", [dict(point, requiredPower=9)], [], False),
            ("card reader with the card", [reader, card], [], True),
            ("card reader without it", [reader], [], False),
            ("destructable", [crate], [], True),
            ("trigger of an enemy's death", [enemy], [{"name": "guard", "targetNames": "door1", "message": "",
                                                       "x": 0, "y": 0, "w": 0, "h": 0}], True),
        ]
        rows = partitioned(extra=[(8, 8, "S"), (5, 8, "C"), (25, 8, "M")])
        for label, extra, triggers, clean in cases:
            with self.subTest(label):
                self.world("switch", rows, entities=[door("Door", "door1", "D"), mia("M", "prisoner")] + extra,
                           triggers=triggers, objectives=[objective("O1", "MIA", 1)])
                errors = [e for e in self.check("switch", cells=5) if "needs '" not in e]
                if clean:
                    self.assertClean(errors)
                else:
                    self.assertFound(errors, "the MIA 'prisoner' at tile 25,8 cannot be reached")

    def test_a_lift_carries_him_up_only_when_it_runs(self):
        tall = ["#" * 30] + ["#" + "." * 28 + "#"] * 12 + ["#" * 30]
        tall = rows_with(tall, (3, 12, "J"), *[(12, r, "#################") for r in range(6, 13)], (20, 5, "M"),
                         (8, 12, "L"), (8, 5, "T"))
        for active, clean in ((1, True), (0, False)):
            with self.subTest(active=active):
                lift = {"type": "Lift", "name": "lift", "at": "L", "dy": 40, "active": active, "tx": 8 * 64,
                        "ty": 5 * 64 + 40, "speed": 2, "state": "LIFT_GOTO_FINISH", "startX": -1, "startY": -1,
                        "waitTime": 2}
                self.world("lift", tall, entities=[lift, mia("M", "top")], objectives=[objective("O1", "MIA", 1)])
                errors = self.check("lift", cells=0)
                if clean:
                    self.assertClean(errors)
                else:
                    self.assertFound(errors, "the MIA 'top' at tile 20,5 cannot be reached")

    def test_a_teleporter_sends_him_on_when_it_is_on(self):
        rows = rows_with(ROOM, *[(15, r, "#") for r in range(1, 9)], (8, 8, "P"), (25, 8, "M"))
        for active, clean in ((1, True), (0, False)):
            with self.subTest(active=active):
                pad = {"type": "Teleporter", "name": "pad", "at": "P", "dy": 40, "active": active,
                       "tx": 20 * 64, "ty": 8 * 64 + 8}
                self.world("tele", rows, entities=[pad, mia("M", "far")], objectives=[objective("O1", "MIA", 1)])
                errors = self.check("tele", cells=0)
                if clean:
                    self.assertClean(errors)
                else:
                    self.assertFound(errors, "the MIA 'far' at tile 25,8 cannot be reached")

    def test_a_permanent_beam_bars_the_way_until_it_is_switched_off(self):
        rows = partitioned(marker_row7=".", extra=[(15, 7, "B"), (25, 8, "M"), (6, 8, "S")])
        beam = {"type": "LaserTrap", "name": "beam", "at": "B", "dx": 16, "dy": -64, "active": 1, "onTime": 60,
                "offTime": 0}
        switch = {"name": "off", "targetNames": "beam", "message": "", "at": "S", "w": 64, "h": 64}
        cases = [("permanent", beam, [], False), ("switched off", beam, [switch], True),
                 ("cycling", dict(beam, offTime=60), [], True)]
        for label, trap, triggers, clean in cases:
            with self.subTest(label):
                self.world("beam", rows, entities=[trap, mia("M", "far")], triggers=triggers,
                           objectives=[objective("O1", "MIA", 1)])
                errors = self.check("beam", cells=0)
                if clean:
                    self.assertClean(errors)
                else:
                    self.assertFound(errors, "the MIA 'far' at tile 25,8 cannot be reached")

    def test_an_item_taken_to_its_pad(self):
        rows = rows_with(ROOM, (8, 8, "I"), (20, 8, "P"))
        pad = {"type": "ItemPad", "name": "padDone", "at": "P", "dy": 44, "requiredItem": "Data Disk"}
        for with_item, clean in ((True, True), (False, False)):
            with self.subTest(with_item=with_item):
                ents = [pad] + ([item("Data Disk", "I")] if with_item else [])
                self.world("pad", rows, entities=ents, objectives=[objective("O1", "padDone", 1)])
                errors = self.check("pad", cells=0)
                if clean:
                    self.assertClean(errors)
                else:
                    self.assertFound(errors, "the item pad 'padDone' at tile 20,8 needs 'Data Disk', but no key or item")

    def test_the_exit_and_the_mirror(self):
        rows = rows_with(ROOM, (20, 7, "E"))
        ex = {"type": "Exit", "at": "E", "dy": -64, "active": 0}
        # the hero against the left wall: mirrored, his start lies in the wall
        self.world("mirror", rows_with(rows, (3, 8, "."), (1, 8, "J")), entities=[ex],
                   jorl={"type": "Jorl", "at": "J", "dy": 8, "facing": "FACING_RIGHT"},
                   objectives=[objective("O1", "EXIT", 1)])
        errors = self.check("mirror", variants=("normal", "mirrored"), cells=0)
        self.assertEqual(errors, ["mirror (mirrored): the hero starts inside a wall at tile 199,8 (he is not moved by "
                                  "his width)"])

    def test_a_long_dive_needs_breath(self):
        deep = ["#" * 40] + ["#" + "." * 38 + "#"] * 4 + ["#" * 40] * 6
        deep = rows_with(deep, (3, 4, "J"), (10, 5, "~"), (10, 6, "~"), (10, 7, "~"), (36, 4, "M"),
                         (10, 8, "~" * 26), (35, 5, "~"), (35, 6, "~"), (35, 7, "~"), *[(11, r, "#") for r in range(1, 5)],
                         *[(12, r, "#" * 22) for r in range(1, 5)], (34, 1, "#"), (34, 2, "#"), (34, 3, "#"), (34, 4, "#"))
        self.world("dive", deep, entities=[mia("M", "diver")], objectives=[objective("O1", "MIA", 1)])
        self.assertFound(self.check("dive", cells=0), "the MIA 'diver' at tile 36,4 cannot be reached")
        self.assertClean(self.check("dive", cells=4))


class Names(WorldCase):
    """Every name a world refers by resolves."""

    def test_dangling_names(self):
        rows = partitioned(extra=[(8, 8, "S"), (20, 8, "P"), (5, 8, "K")])
        cases = [
            ("objective", {"objectives": [objective("O1", "Nobody", 1)]},
             "objective 'O1' targets 'Nobody', but no entity has that name"),
            ("trigger target", {"triggers": [{"name": "t", "targetNames": "door9", "message": "", "at": "S",
                                              "w": 64, "h": 64}]},
             "trigger 't' targets 'door9', but no entity has that name"),
            ("switch target", {"entities": [{"type": "PressurePlate", "name": "plate", "at": "S", "isWeighted": 0,
                                             "targetNames": "door1|gone"}, door("Door", "door1", "D")]},
             "the pressure plate 'plate' at tile 8,8 targets 'gone', but no entity has that name"),
            ("door key", {"entities": [door("Door", "door1", "D", requiredKey="Gold Key")]},
             "the door 'door1' at tile 15,7 needs 'Gold Key', but no key or item in the world has that name"),
            ("card", {"entities": [{"type": "CardReader", "name": "r", "at": "S", "requiredCard": "Blue Keycard",
                                    "targetNames": ""}]},
             "the card reader 'r' at tile 8,8 needs 'Blue Keycard', but no key or item"),
            ("pad item", {"entities": [{"type": "ItemPad", "name": "pad", "at": "P", "requiredItem": "Plans"}]},
             "the item pad 'pad' at tile 20,8 needs 'Plans', but no key or item"),
            ("named trigger", {"triggers": [{"name": "ghost", "targetNames": "", "message": "", "x": 0, "y": 0,
                                             "w": 0, "h": 0}]},
             "trigger 'ghost' fires only by name, but no enemy is named 'ghost'"),
            ("kind", {"entities": [{"type": "Dragon", "at": "S"}]}, "entity 0 has the type 'Dragon', which is no entity definition"),
            ("switched nothing", {"entities": [{"type": "PressurePlate", "name": "plate", "at": "S", "isWeighted": 0,
                                                "targetNames": "k"}, key("BronzeKey", "K", name="k")]},
             "targets the Bronze Key 'k' at tile 5,8, which nothing happens to when it is switched"),
            ("teleporter into a wall", {"entities": [{"type": "Teleporter", "at": "S", "active": 1, "tx": 0,
                                                      "ty": 0}]},
             "the teleporter at tile 8,8 sends the hero into a wall at tile 0,0"),
            ("long name", {"entities": [mia("S", "m" * 32)]}, "has a name longer than 31 characters"),
            ("stem", {"enemyTypes": "Aqua", "minEnemySpawnTime": 5, "maxEnemySpawnTime": 9},
             "the enemy stem 'Aqua' makes 'AquaEyeDroid', which is no entity definition"),
            ("no stem", {"entities": [{"type": "GenericEvilSmerp", "at": "S", "canCarryItem": 0, "startX": -1,
                                       "startY": -1, "isMissionTarget": 1, "health": 1, "healthMax": 1}]},
             "picks its kind from \"enemyTypes\", which names no stem"),
        ]
        for label, keys, message in cases:
            with self.subTest(label):
                self.world("names", rows, **keys)
                self.assertFound(self.check("names", cells=0), message)

    def test_objective_totals_match_what_counts(self):
        rows = rows_with(ROOM, (8, 8, "A"), (12, 8, "B"), (20, 7, "E"))
        ents = [mia("A", "a"), mia("B", "b"), {"type": "Exit", "name": "gate", "at": "E", "dy": -64, "active": 0}]
        cases = [
            (objective("O1", "MIA", 3), "objective 'O1' (MIA) has totalValue 3, but the world holds 2 of it"),
            (objective("O1", "MIA", 0), "objective 'O1' (MIA) gives no totalValue or targetValue"),
            (objective("O1", "MIA", 2, value=3), "objective 'O1' (MIA) has targetValue 3 above its totalValue 2"),
            (objective("O1", "EXIT", 2), "objective 'O1' (EXIT) has totalValue 2; the exit counts once"),
            (objective("O1", "KEY", 1), "objective 'O1' targets 'KEY', but the world holds no key"),
            (objective("O1", "ENEMY", 1), "objective 'O1' targets 'ENEMY', but the world holds no enemy and spawns none"),
            (objective("O1", "MIA", 1), None),
            (objective("O1", "gate", 1), "objective 'O1' targets 'gate', but nothing named so (Exit) counts for an objective"),
        ]
        for obj, message in cases:
            with self.subTest(message):
                if message is None:
                    self.world("totals", rows, objectives=[obj])
                    message = "objective 'O1' targets 'MIA', but the world holds no MIA"
                else:
                    self.world("totals", rows, entities=ents, objectives=[obj])
                self.assertFound(self.check("totals", cells=0), message)
        self.world("totals", rows, entities=ents, objectives=[objective("O1", "MIA", 2), objective("O2", "EXIT", 1)])
        self.assertClean(self.check("totals", cells=0))


class Rules(WorldCase):
    """The authoring rules of the missions, and what the game refuses at load."""

    def test_authoring_rules(self):
        rows = partitioned(extra=[(8, 8, "S"), (20, 8, "P"), (5, 8, "K"), (25, 8, "M"), (11, 8, "W")])
        lift = {"type": "Lift", "name": "lift", "at": "P", "active": 1, "tx": 0, "ty": 0, "speed": 2,
                "state": "LIFT_GOTO_FINISH", "startX": 5, "startY": 5, "waitTime": 2}
        cases = [
            ("closed place", {"entities": [door("Door", "d", "D", closedX=5, closedY=5)]}, "gives \"closedX\""),
            ("lift start", {"entities": [lift]}, "gives a start of 5,5; it must be -1,-1"),
            ("key name", {"entities": [key("GoldKey", "K", name="Shiny")]}, "has a name of its own; keys must keep 'Gold Key'"),
            ("key target", {"entities": [key("GoldKey", "K", isMissionTarget=1)]}, "has isMissionTarget 1"),
            ("key sprite", {"entities": [key("GoldKey", "K", spriteName="SilverKey")]}, "a key's must be 'GoldKey'"),
            ("pad key", {"entities": [{"type": "ItemPad", "name": "pad", "at": "P", "requiredItem": "Gold Key"},
                                      key("GoldKey", "K")]}, "item pads take mission items, not keys"),
            ("pad item not carried", {"entities": [{"type": "ItemPad", "name": "pad", "at": "P", "requiredItem": "Plans"},
                                                   item("Plans", "K", canBeCarried=0)]}, "cannot be carried"),
            ("loop", {"entities": [{"type": "Teleporter", "name": "t1", "at": "S", "active": 1, "tx": 20 * 64 + 20,
                                    "ty": 8 * 64 - 10}, {"type": "Teleporter", "name": "t2", "at": "P", "dy": 40,
                                                         "active": 1, "tx": 3 * 64, "ty": 8 * 64}]},
             "which is or can be on; he would be sent on for ever"),
            ("info point on a pad", {"entities": [{"type": "Teleporter", "at": "S", "dy": 40, "active": 1,
                                                   "tx": 3 * 64, "ty": 8 * 64},
                                                  {"type": "InfoPoint", "at": "S", "dx": 20, "dy": 30, "message": "hi"}]},
             "overlaps the teleporter at tile 8,8"),
            ("unlocked switched door", {"entities": [door("Door", "door1", "D", locked=0)],
                                        "triggers": [{"name": "t", "targetNames": "door1", "message": "", "at": "S",
                                                      "w": 64, "h": 64}]},
             "is opened by a switch but not locked"),
            ("twin names", {"entities": [door("Door", "door1", "D"), door("Door", "door1", "P")],
                            "triggers": [{"name": "t", "targetNames": "door1", "message": "", "at": "S", "w": 64,
                                          "h": 64}]},
             "which 2 entities are named; targeted names must be unique"),
            ("MIA in water", {"entities": [mia("W", "wet")]}, "stands in a liquid; MIAs must stand in air"),
            ("key into lava", {"entities": [key("GoldKey", "W")]},
             "falls into slime or lava and would be sent back to its start for ever"),
            ("too many objectives", {"objectives": [objective(f"O{i}", "MIA", 1) for i in range(9)],
                                     "entities": [mia("M", "m")]}, "it has 9 objectives"),
            ("missing key", {"entities": [{"type": "Lift", "at": "P", "active": 1, "tx": 0, "ty": 0, "speed": 2,
                                           "state": "LIFT_GOTO_FINISH", "startX": -1, "startY": -1}]},
             "has no \"waitTime\", which its kind needs"),
            ("bad state", {"entities": [door("Door", "d", "D", state="DOOR_AJAR")]}, "has the state 'DOOR_AJAR'"),
            ("weapon", {"entities": [{"type": "WeaponPickup", "at": "S", "weaponType": "WPN_LASER", "provided": 1}]},
             "only WPN_PLASMA and WPN_SPREAD can be placed"),
            ("speed", {"entities": [door("Door", "d", "D", speed=0)]}, "has speed 0"),
            ("destructable health", {"entities": [{"type": "Destructable", "at": "S", "health": 0, "healthMax": 0,
                                                   "spriteName": "Crate4"}]}, "it needs at least 1"),
            ("hero in a wall", {"jorl": {"type": "Jorl", "x": 0, "y": 0, "facing": "FACING_RIGHT"}},
             "the hero starts inside a wall at tile 0,0"),
            ("facing", {"jorl": {"type": "Jorl", "at": "J", "dy": 8, "facing": "FACING_UP"}},
             "the hero's facing 'FACING_UP'"),
            ("a text for a number", {"entities": [door("Door", "d", "D", isLocked="yes")]},
             "has \"isLocked\" \"yes\", which is not a number"),
        ]
        legend = {"W": 0}
        for label, keys, message in cases:
            with self.subTest(label):
                r = rows_with(rows, (11, 8, "W"))
                self.world("rules", [x.replace("W", "W") for x in r], **keys)
                # water under W for the MIA, lava for the key
                self._liquid_under_w("rules", 1 if label == "MIA in water" else 3)
                self.assertFound(self.check("rules", cells=0), message)

    def _liquid_under_w(self, wid, value):
        """Puts a liquid tile where the marker W stands (markers compile to 0)."""
        path = self.dir / "data" / "maps" / "raw" / f"{wid}.raw.z"
        raw = path.read_bytes()
        whole, packed = struct.unpack("<II", raw[:8])
        words = zlib.decompress(raw[8:8 + packed]).decode().split()
        words[8 * 200 + 11] = str(value)
        text = "".join(" ".join(words[r * 200:(r + 1) * 200]) + " \n" for r in range(200)).encode()
        z = zlib.compress(text)
        path.write_bytes(struct.pack("<II", len(text), len(z)) + z)

    def test_special_worlds(self):
        rows = rows_with(ROOM, (8, 8, "H"), (20, 7, "E"), (12, 8, "T"))
        heart = {"type": "Heart", "at": "H", "canBeCarried": 0, "canBePickedUp": 1, "isMissionTarget": 1,
                 "spriteName": "Heart", "startX": -1, "startY": -1}
        ex = {"type": "Exit", "at": "E", "dy": -64, "active": 0}
        cases = [
            ("beachApproach", {"entities": [heart]}, "'beachApproach' must hold no heart or cell"),
            ("beachApproach", {"entities": [mia("T", "m")], "objectives": [objective("O1", "MIA", 1, value=0)]},
             "in 'beachApproach' they must be equal"),
            ("teeka", {"entities": [ex]}, "the world 'teeka' ends by its objectives; it must hold no exit"),
            ("teeka", {}, "the world 'teeka' needs the White Keycard"),
            ("boss1", {"entities": [{"type": "Blaze", "at": "T"}]}, "Blaze at tile 12,8 is never activated"),
            ("boss1", {"entities": [heart]}, "'boss1' must hold no heart or cell"),
        ]
        for wid, keys, message in cases:
            with self.subTest(wid=wid, message=message):
                self.world(wid, rows, **keys)
                self.assertFound(self.check(wid, cells=0), message)

    def test_a_boss_arena_needs_a_floor_everywhere(self):
        # 40 by 14 tiles: the used part of the map must be larger than the window
        room = [r[:15] + "." * 10 + r[15:] if "." in r else r[:15] + "#" * 10 + r[15:] for r in ROOM]
        room = room[:1] + [room[1]] * 4 + room[1:]
        arena = rows_with(room, (10, 13, "...."))
        blaze = {"type": "Blaze", "name": "Blaze", "at": "B"}
        trig = [{"name": "go", "targetNames": "Blaze", "message": "", "at": "J", "w": 64, "h": 64}]
        self.world("bossArena", rows_with(arena, (20, 12, "B")), entities=[blaze], triggers=trig,
                   objectives=[objective("O1", "Blaze", 1)])
        self.assertFound(self.check("bossArena", cells=0), "the boss arena has no floor under columns 10-13")
        self.world("bossArena", rows_with(room, (20, 12, "B")), entities=[blaze], triggers=trig,
                   objectives=[objective("O1", "Blaze", 1)])
        self.assertClean(self.check("bossArena", cells=0))

    def test_the_observation_camera_shows_twelve(self):
        wide = ["#" * 200] + ["#" + "." * 198 + "#"] * 8 + ["#" * 200]
        wide = rows_with(wide, (3, 8, "J"), (5, 8, "S"))
        doors = [door("Door", f"d{i}", "S", dx=700 * i + 400, dy=-192) for i in range(13)]
        names = "|".join(f"d{i}" for i in range(13))
        trig = [{"name": "all", "targetNames": names, "message": "", "at": "S", "w": 64, "h": 64}]
        self.world("observe", wide, entities=doors, triggers=trig)
        self.assertFound(self.check("observe", cells=0), "switches on 13 entities far apart")


class Files(WorldCase):
    def test_damaged_files_are_reported_not_crashed_on(self):
        self.world("damaged", ROOM)
        raw = self.dir / "data" / "maps" / "raw" / "damaged.raw.z"
        good = raw.read_bytes()
        for label, data, message in (("truncated", good[:40], "does not decompress"),
                                     ("short", good[:5], "is too short"),
                                     ("header", struct.pack("<II", 5, len(good) - 8) + good[8:], "not the 5 its header gives")):
            with self.subTest(label):
                raw.write_bytes(data)
                self.assertFound(self.check("damaged"), message)
        (self.dir / "data" / "maps" / "damaged.json").write_text("{ not json")
        self.assertFound(self.check("damaged"), "its world file is not JSON")

    def test_the_command_fails_naming_the_world(self):
        self.world("good", ROOM)
        self.world("bad", ROOM, objectives=[objective("O1", "Nobody", 1)])
        tool = [sys.executable, str(REPO / "tools" / "maps" / "check_world.py"), "--data", str(self.dir / "data"),
                "--hub", str(self.hub), "--quiet"]
        ok = subprocess.run(tool + ["good"], capture_output=True, text=True)
        self.assertEqual(ok.returncode, 0, ok.stderr)
        bad = subprocess.run(tool, capture_output=True, text=True)
        self.assertEqual(bad.returncode, 1)
        self.assertIn("bad: objective 'O1' targets 'Nobody', but no entity has that name", bad.stderr)
        self.assertNotIn("good:", bad.stderr)
        probe = subprocess.run(tool + ["--only", "normal", "--probe", "640,448,40,56", "--probe", "64,0,40,56", "good"],
                               capture_output=True, text=True)
        self.assertIn("good: probe 640,448,40,56: reachable", probe.stdout)
        self.assertIn("good: probe 64,0,40,56: unreachable", probe.stdout)


if __name__ == "__main__":
    unittest.main()
