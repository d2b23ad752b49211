#!/usr/bin/env python3
"""World checker: proves that every mission can be finished.

Reads the compiled worlds (data/maps/<id>.json and data/maps/raw/<id>.raw.z,
what the game loads) and checks each of them, and the mirrored world that free
play offers, for

- names that resolve: objectives, trigger and switch targets, the keys, cards
  and items that doors, card readers and item pads ask for, teleporter
  destinations; objective totals that match what counts for them;
- what the game refuses or gets wrong at load and in play (unknown kinds and
  names, missing keys, the authoring rules of the missions);
- reach: from the hero's start, with a model of his real movement (walking,
  his real jump, swimming with his breath and the aqualung, the jetpack within
  the power he can have at that point of the game) every entity an objective
  needs, every key, card and item a door or switch needs, every MIA, heart and
  cell and the exit can be got to, a door or switch only once what opens it
  has been reached (hero_reach.py holds the movement model).

Usage:
  check_world.py [--data DIR] [--hub FILE] [worlds...]
      checks the given world ids (all worlds of DIR/maps when none), each as
      it stands and mirrored; exits with 1 when any world has an error.
  --only normal|mirrored   check one of the two
  --cells N                the hero's power cells (default: 5 and the cells of
                           the missions before it in the hub's order)
  --overlay PNG            paints what the hero can reach over the world's
                           picture (one world; with --only mirrored, the mirror)
  --probe X,Y,W,H          also says whether the hero can touch that rectangle
                           of world pixels (repeatable)
"""

import argparse
import json
import math
import os
import re
import struct
import sys
import zlib
from pathlib import Path

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import hero_reach as hr  # noqa: E402

TILE = 64
MAP = 200
MIRROR = 12800
WINDOW = (1280, 720)
NAME_LEN = 31
TEXT_LEN = 511
MAX_OBJECTIVES = 8
MAX_OBSERVED = 12
NEW_GAME_CELLS = 5
PLUS_POWER = 25
SHOT_RANGE = 640

TUTORIAL = "beachApproach"
ALLY_WORLD = "teeka"

STEMS = ("Pistol", "MachineGun", "Grenade", "Shotgun", "Laser", "SpreadGun", "Plasma")
SMERPS = {s + "Smerp" for s in STEMS + ("Aqua",)}
DROIDS = {s + "EyeDroid" for s in STEMS}
BOSSES = ("Blaze", "Frost", "EyeDroidCommander", "TankCommander")
KEYS = {
    "BronzeKey": "Bronze Key", "SilverKey": "Silver Key", "GoldKey": "Gold Key",
    "RedKeycard": "Red Keycard", "BlueKeycard": "Blue Keycard", "GreenKeycard": "Green Keycard",
    "YellowKeycard": "Yellow Keycard", "WhiteKeycard": "White Keycard",
}
KEY_NAMES = set(KEYS.values())
DOORS = {"Door": "", "BronzeDoor": "Bronze Key", "SilverDoor": "Silver Key", "GoldDoor": "Gold Key",
         "HorizontalDoor": ""}
UNIT_KEYS = ("canCarryItem", "startX", "startY", "isMissionTarget", "health", "healthMax")
ITEM_KEYS = ("canBeCarried", "canBePickedUp", "isMissionTarget", "spriteName", "startX", "startY")

# definition -> (world-file keys the loader requires, optional keys)
DEFINITIONS = {}
for _d in SMERPS | DROIDS | {"GenericEvilSmerp", "GenericEyeDroid", "Cannon", "Teeka"}:
    DEFINITIONS[_d] = (UNIT_KEYS, ())
for _d in BOSSES:
    DEFINITIONS[_d] = ((), ())
for _d in list(KEYS) + ["Item", "Heart", "Cell"]:
    DEFINITIONS[_d] = (ITEM_KEYS, ("collected",))
for _d in DOORS:
    DEFINITIONS[_d] = (("isLocked", "tx", "ty", "speed", "state"), ("requiredKey", "closedX", "closedY"))
DEFINITIONS.update({
    "Jorl": (("facing",), ()),
    "MIA": (("isMissionTarget",), ()),
    "WeaponPickup": (("weaponType", "provided"), ()),
    "Exit": (("active",), ()),
    "InfoPoint": (("message",), ()),
    "PowerPool": ((), ()),
    "PowerPoint": (("requiredPower", "targetNames"), ()),
    "Teleporter": (("active", "tx", "ty"), ()),
    "PressurePlate": (("isWeighted", "targetNames"), ("active",)),
    "PushBlock": (("spriteName", "startX", "startY"), ()),
    "Lift": (("active", "tx", "ty", "speed", "state", "startX", "startY", "waitTime"), ()),
    "CardReader": (("requiredCard", "targetNames"), ("active",)),
    "LaserTrap": (("onTime", "offTime"), ("active",)),
    "HorizontalLaserTrap": (("onTime", "offTime"), ("active",)),
    "Destructable": (("health", "healthMax", "spriteName"), ("targetNames",)),
    "ItemPad": (("requiredItem",), ("active",)),
})

# keys whose values are texts; the others are numbers
STRING_KEYS = {"spritename", "requiredkey", "requiredcard", "requireditem", "targetnames", "message", "state",
               "weapontype", "facing", "type", "name"}

# the picture (and so the size) of each kind, and the size when the sprites are not at hand
SPRITES = {
    "Jorl": "JorlRight", "MIA": "MIA", "Teeka": "TeekaRight", "Cannon": "CannonRight",
    "Blaze": "BlazeRight", "Frost": "FrostRight", "EyeDroidCommander": "DroidCommanderRight",
    "TankCommander": "TankCommanderRight", "Heart": "Heart", "Cell": "Battery", "WeaponPickup": "Weapon",
    "Exit": "Exit", "InfoPoint": "InfoPoint", "PowerPool": "PowerPool", "PowerPoint": "PowerPoint",
    "Teleporter": "TeleporterActive", "PressurePlate": "PressurePlate", "PushBlock": "Crate1", "Lift": "Lift",
    "CardReader": "CardReaderIdle", "LaserTrap": "LaserTrap", "HorizontalLaserTrap": "HorizontalLaserTrap",
    "ItemPad": "ItemPadInactive",
}
for _d in DOORS:
    SPRITES[_d] = _d
for _d in KEYS:
    SPRITES[_d] = _d
for _s in STEMS + ("Aqua",):
    SPRITES[_s + "Smerp"] = _s + "SmerpRight"
for _s in STEMS:
    SPRITES[_s + "EyeDroid"] = _s + "DroidRight"
SIZES = {
    "JorlRight": (40, 56), "MIA": (40, 56), "TeekaRight": (40, 56), "Door": (24, 128), "BronzeDoor": (24, 128),
    "SilverDoor": (24, 128), "GoldDoor": (24, 128), "HorizontalDoor": (128, 24), "Lift": (128, 24),
    "Crate1": (64, 64), "Crate4": (64, 64), "TeleporterActive": (96, 24), "CardReaderIdle": (32, 48),
    "PressurePlate": (64, 16), "ItemPadInactive": (64, 20), "PowerPoint": (40, 64), "PowerPool": (96, 32),
    "LaserTrap": (32, 192), "HorizontalLaserTrap": (192, 32), "Exit": (128, 128), "InfoPoint": (32, 32),
    "Heart": (32, 32), "Battery": (24, 36), "Weapon": (40, 28), "BronzeKey": (36, 20), "SilverKey": (36, 20),
    "GoldKey": (36, 20), "RedKeycard": (32, 22), "BlueKeycard": (32, 22), "GreenKeycard": (32, 22),
    "YellowKeycard": (32, 22), "WhiteKeycard": (32, 22), "BlazeRight": (64, 88), "FrostRight": (64, 88),
    "DroidCommanderRight": (128, 128), "TankCommanderRight": (238, 66), "CannonRight": (96, 64),
}
for _s in STEMS + ("Aqua",):
    SIZES[_s + "SmerpRight"] = (40, 56)
for _s in STEMS:
    SIZES[_s + "DroidRight"] = (48, 48)
DEFAULT_SIZE = (32, 32)

ACTIVATED_KINDS = set(DOORS) | {"Lift", "Teleporter", "LaserTrap", "HorizontalLaserTrap", "PushBlock",
                                "CardReader"} | set(BOSSES)
OBSERVED_KINDS = set(DOORS) | {"Lift", "Teleporter", "LaserTrap", "HorizontalLaserTrap"}


class Problems:
    def __init__(self, label):
        self.label = label
        self.errors = []
        self.warnings = []

    def error(self, text):
        if text not in self.errors:
            self.errors.append(text)

    def warn(self, text):
        if text not in self.warnings:
            self.warnings.append(text)

    def lines(self):
        return [f"{self.label}: {t}" for t in self.errors] + [f"{self.label}: warning: {t}" for t in self.warnings]


class BadWorld(Exception):
    pass


# --- data ------------------------------------------------------------------

class Sprites:
    """Frame sizes of the game's sprites, when the data has been built."""

    def __init__(self, data):
        self.sizes = {}
        self.known = False
        atlas_path = Path(data) / "atlas" / "atlas.json"
        sprite_dir = Path(data) / "sprites"
        try:
            atlas = {e["filename"]: (int(e["w"]), int(e["h"])) for e in json.loads(atlas_path.read_text())}
            for f in sorted(sprite_dir.glob("*.json")):
                for s in json.loads(f.read_text()):
                    frames = s.get("frame") or []
                    if frames and frames[0].get("content") in atlas:
                        self.sizes.setdefault(s["name"], atlas[frames[0]["content"]])
            self.known = bool(self.sizes)
        except (OSError, ValueError, KeyError, TypeError):
            self.sizes = {}

    def size(self, name):
        got = self.sizes.get(name)
        if got is None:
            got = SIZES.get(name, DEFAULT_SIZE)
        return got

    def exists(self, name):
        return not self.known or name in self.sizes


def lower_keys(obj):
    out = {}
    for k, v in obj.items():
        out.setdefault(k.lower(), v)
    return out


def read_map(path):
    raw = Path(path).read_bytes()
    if len(raw) < 8:
        raise BadWorld(f"the map file {path} is too short")
    whole, packed = struct.unpack("<II", raw[:8])
    try:
        text = zlib.decompress(raw[8:8 + packed])
    except zlib.error as e:
        raise BadWorld(f"the map file {path} does not decompress: {e}")
    if len(text) != whole:
        raise BadWorld(f"the map file {path} holds {len(text)} bytes, not the {whole} its header gives")
    words = text.decode("ascii", "replace").split()
    if len(words) < MAP * MAP:
        raise BadWorld(f"the map file {path} holds {len(words)} values, not {MAP * MAP}")
    tiles = [[0] * MAP for _ in range(MAP)]
    for i in range(MAP * MAP):
        try:
            v = int(words[i])
        except ValueError:
            raise BadWorld(f"the map file {path} holds '{words[i]}' where a tile value belongs")
        if not 0 <= v <= 255:
            raise BadWorld(f"the map file {path} holds the tile value {v} (0 to 255)")
        y, x = divmod(i, MAP)
        tiles[x][y] = v
    return tiles


class Entity:
    def __init__(self, index, obj, sprites):
        self.index = index
        self.raw = obj
        self.o = lower_keys(obj)
        self.kind = str(self.o.get("type", ""))
        self.custom_name = "name" in self.o
        self.name = str(self.o.get("name", self.default_name()))
        self.x = as_int(self.o.get("x", 0))
        self.y = as_int(self.o.get("y", 0))
        self.sprite = self.sprite_name()
        self.w, self.h = sprites.size(self.sprite)
        if self.kind in KEYS or self.kind in ("Item", "Heart", "Cell"):
            self.cw = min(self.w, 32)  # items never collide wider than 32
        else:
            self.cw = self.w
        self.rest_y = self.y

    def default_name(self):
        if self.kind in KEYS:
            return KEYS[self.kind]
        if self.kind in ("Blaze", "Frost"):
            return self.kind
        if self.kind == "Jorl":
            return "Jorl"
        return ""

    def sprite_name(self):
        if self.kind in ("Item", "Destructable"):
            return str(self.o.get("spritename", "Crate4" if self.kind == "Destructable" else "Weapon"))
        return SPRITES.get(self.kind, self.kind + "Right")

    def get(self, key, default=None):
        return self.o.get(key.lower(), default)

    def int(self, key, default=0):
        return as_int(self.o.get(key.lower(), default))

    def tile(self):
        return (self.x // TILE, self.y // TILE)

    def label(self):
        """How messages name it."""
        k = self.kind
        n = f" '{self.name}'" if self.name and self.custom_name else ""
        if k in KEYS:
            what = f"the {self.name or KEYS[k]}" if not self.custom_name else f"the {KEYS[k]}{n}"
        elif k == "MIA":
            what = f"the MIA{n}"
        elif k in DOORS:
            what = f"the {k[:-4].lower() + ' ' if k not in ('Door', 'HorizontalDoor') else ''}door{n}"
            if k == "HorizontalDoor":
                what = f"the horizontal door{n}"
        elif k == "Item":
            what = f"the item '{self.name}'" if self.name else "the item"
        elif k in BOSSES:
            what = f"{self.name or k}"
        elif k in SMERPS or k in DROIDS or k in ("GenericEvilSmerp", "GenericEyeDroid", "Cannon"):
            what = f"the {k}{n}"
        elif k == "PushBlock":
            what = f"the push block{n}"
        elif k == "Destructable":
            what = f"the destructable{n}"
        elif k in ("LaserTrap", "HorizontalLaserTrap"):
            what = f"the laser trap{n}"
        else:
            words = re.sub(r"(?<!^)(?=[A-Z])", " ", k).lower() if k else "entity"
            what = f"the {words}{n}"
        return f"{what} at tile {self.x // TILE},{self.y // TILE}"

    def box(self, y=None):
        return hr.Rect(self.x, self.rest_y if y is None else y, self.cw, self.h, self)

    def bounds(self):
        """The collision box the kind reports."""
        k = self.kind
        y = self.rest_y
        if k == "Teleporter":
            return hr.Rect(self.x + 16, y - 4, 64, self.h, self)
        if k == "ItemPad":
            return hr.Rect(self.x, y - 4, self.w, self.h, self)
        if k == "Exit":
            return hr.Rect(self.x + 64, y, 2, self.h, self)
        if k == "Cannon":
            return hr.Rect(self.x + 36, y, 36, self.h, self)
        return self.box()


def as_int(v):
    if isinstance(v, bool):
        return int(v)
    if isinstance(v, (int, float)):
        return int(v)
    return 0


def split_names(text):
    return [n for n in str(text or "").split("|") if n]


class Model:
    """One world as the game loads it (mirrored or not)."""

    def __init__(self, wid, data, tiles, sprites, mirrored=False):
        self.id = wid
        self.data = data
        self.d = lower_keys(data)
        self.tiles = tiles
        self.mirrored = mirrored
        self.sprites = sprites
        self.jorl = lower_keys(self.d.get("jorl") or {})
        self.jorl_w, self.jorl_h = sprites.size("JorlRight")
        ents = self.d.get("entities") or []
        self.entities = [Entity(i, e, sprites) for i, e in enumerate(ents) if isinstance(e, dict)]
        self.triggers = [lower_keys(t) for t in (self.d.get("triggers") or []) if isinstance(t, dict)]
        self.objectives = [lower_keys(o) for o in (self.d.get("objectives") or []) if isinstance(o, dict)]
        self.hero_x = as_int(self.jorl.get("x", 0))
        self.hero_y = as_int(self.jorl.get("y", 0))
        self.stems = [s for s in str(self.d.get("enemytypes", "") or "").split("|") if s]

    @property
    def tutorial(self):
        return self.id == TUTORIAL

    @property
    def boss_world(self):
        return self.id.startswith("boss")

    def mirror(self):
        """The world as it loads with the mirror option of free play."""
        m = Model(self.id, self.data, [list(self.tiles[MAP - 1 - x]) for x in range(MAP)], self.sprites, True)
        m.hero_x = MIRROR - self.hero_x
        for e in m.entities:
            w = e.w
            e.x = MIRROR - e.x - w
            if e.kind in DOORS:
                # the open place is mirrored, a closed place given in the file is not
                e.o["tx"] = MIRROR - e.int("tx") - w
            elif e.kind in ("Lift", "Teleporter"):
                e.o["tx"] = MIRROR - e.int("tx") - w
            elif e.kind in KEYS or e.kind == "Item":
                e.o["startx"] = MIRROR - e.int("startX") - w
        for t in m.triggers:
            t["x"] = MIRROR - as_int(t.get("x", 0)) - as_int(t.get("w", 0))
        return m


def world_type(wid):
    if wid == TUTORIAL:
        return "tutorial"
    if wid.startswith("boss"):
        return "boss"
    if wid.startswith("outpost"):
        return "outpost"
    return "normal"


# --- geometry helpers ----------------------------------------------------------

def is_wall(tiles, c, r):
    return 0 <= c < MAP and 0 <= r < MAP and 4 <= tiles[c][r] < 200


def tile_at(tiles, c, r):
    if 0 <= c < MAP and 0 <= r < MAP:
        return tiles[c][r]
    return -1


def box_in_wall(tiles, x, y, w, h):
    for yy in list(range(0, h - 1, TILE)) + [h - 1]:
        for xx in list(range(0, w - 1, TILE)) + [w - 1]:
            if is_wall(tiles, (x + xx) // TILE, (y + yy) // TILE):
                return True
    return False


def drop(tiles, x, y, w, h, limit_y):
    """Where something that falls comes to rest: its y, and the liquid it ends in (0 for none)."""
    cols = sorted({(x + xx) // TILE for xx in list(range(0, w - 1, TILE)) + [w - 1]})
    yy = y
    while yy < limit_y:
        r = (yy + h + 1) // TILE
        if any(is_wall(tiles, c, r) for c in cols):
            return TILE * r - h, liquid_of(tiles, x, TILE * r - h)
        v = tile_at(tiles, x // TILE, yy // TILE)
        if v in (2, 3):
            return yy, v
        yy += 8
    return min(yy, limit_y), liquid_of(tiles, x, min(yy, limit_y))


def liquid_of(tiles, x, y):
    v = tile_at(tiles, x // TILE, y // TILE)
    return v if v in (1, 2, 3) else 0


def overlap(a, b):
    return a.x < b.x + b.w and a.x + a.w > b.x and a.y < b.y + b.h and a.y + a.h > b.y


FALLS = set(SMERPS) | {"GenericEvilSmerp", "Cannon", "Teeka", "MIA", "Item", "Heart", "Cell", "PushBlock",
                       "Destructable", "WeaponPickup"} | set(KEYS)


def settle(model, geo):
    """Puts the kinds that fall where they come to rest."""
    for e in model.entities:
        if e.kind in FALLS:
            e.rest_y, e.rest_liquid = drop(model.tiles, e.x, e.y, e.cw, e.h, geo.y_hi + geo.h)
        else:
            e.rest_y, e.rest_liquid = e.y, liquid_of(model.tiles, e.x, e.y)


# --- rules that need no movement --------------------------------------------------

def check_static(model, ctx, p):
    tiles = model.tiles
    d = model.d
    wid = model.id
    wtype = world_type(wid)
    ents = model.entities

    for key in ("id", "name", "minenemyspawntime", "maxenemyspawntime", "music", "tileset", "background",
                "entitycounter", "enemytypes", "triggers", "jorl", "entities", "objectives"):
        if key not in d:
            p.error(f"the world file has no \"{key}\"")
    if str(d.get("id", "")) != wid:
        p.error(f"its \"id\" is '{d.get('id')}', but the game starts it as '{wid}' (the file name)")
    if len(wid) > NAME_LEN:
        p.error(f"the id '{wid}' is longer than {NAME_LEN} characters")
    for key in ("name", "tileset"):
        if len(str(d.get(key, ""))) > NAME_LEN:
            p.error(f"its \"{key}\" is longer than {NAME_LEN} characters")
    for key in ("music", "background"):
        path = str(d.get(key, ""))
        if path and ctx.data_area(path) is not None and not ctx.data_file(path):
            p.error(f"its {key} '{path}' does not exist")
    if len(str(d.get("enemytypes", ""))) > TEXT_LEN:
        p.error(f"its \"enemyTypes\" is longer than {TEXT_LEN} characters")

    # enemy stems
    lo, hi = as_int(d.get("minenemyspawntime", 0)), as_int(d.get("maxenemyspawntime", 0))
    if lo > 0 and hi < lo:
        p.error(f"maxEnemySpawnTime {hi} is below minEnemySpawnTime {lo}")
    spawning = lo > 0
    if spawning and not model.stems:
        p.error("enemies are spawned (minEnemySpawnTime above 0) but \"enemyTypes\" names no stem")
    for s in model.stems:
        families = []
        if spawning or any(e.kind == "GenericEvilSmerp" for e in ents):
            families.append("Smerp")
        if spawning or any(e.kind == "GenericEyeDroid" for e in ents):
            families.append("EyeDroid")
        for f in families:
            if s + f not in DEFINITIONS:
                why = "spawning picks either family" if spawning else f"a Generic{'EvilSmerp' if f == 'Smerp' else 'EyeDroid'} picks it"
                p.error(f"the enemy stem '{s}' makes '{s + f}', which is no entity definition ({why})")
    for e in ents:
        if e.kind in ("GenericEvilSmerp", "GenericEyeDroid") and not model.stems:
            p.error(f"{e.label()} picks its kind from \"enemyTypes\", which names no stem")

    # the map
    c0, r0, c1, r1 = ctx.geo.used
    if c1 < c0:
        p.error("its map is empty")
    elif (spawning or model.boss_world) and (ctx.geo.max_x - ctx.geo.min_x <= 0 or ctx.geo.max_y - ctx.geo.min_y <= 0):
        p.error("the used part of its map is no wider or higher than the window, so spawning and boss-world drops have no room")

    # the hero
    jorl = model.jorl
    for key in ("type", "x", "y", "facing"):
        if key not in jorl:
            p.error(f"the hero (\"jorl\") has no \"{key}\"")
    if jorl.get("type", "Jorl") != "Jorl":
        p.error(f"the hero's \"type\" is '{jorl.get('type')}', not 'Jorl'")
    if "facing" in jorl and jorl.get("facing") not in ("FACING_LEFT", "FACING_RIGHT"):
        p.error(f"the hero's facing '{jorl.get('facing')}' is not FACING_LEFT or FACING_RIGHT")
    hx, hy = model.hero_x, model.hero_y
    if box_in_wall(tiles, hx, hy, model.jorl_w, model.jorl_h):
        p.error(f"the hero starts inside a wall at tile {hx // TILE},{hy // TILE}")
    elif liquid_of(tiles, hx, hy):
        p.error(f"the hero starts in a liquid at tile {hx // TILE},{hy // TILE}")
    if model.boss_world and (hx <= 0 or hy <= 0):
        p.error("the hero starts at x or y 0, so the bosses find no place of his to come back to")

    # entities: kinds, keys, values
    names = {}
    for e in ents:
        names.setdefault(e.name, []).append(e)
    for e in ents:
        k = e.kind
        if k not in DEFINITIONS or k == "Jorl":
            p.error(f"entity {e.index} has the type '{k}', which is no entity definition")
            continue
        for key in ("x", "y"):
            if key not in e.o:
                p.error(f"{e.label()} has no \"{key}\"")
        required, optional = DEFINITIONS[k]
        for key in required:
            if key.lower() not in e.o:
                p.error(f"{e.label()} has no \"{key}\", which its kind needs")
        for key in ("name", "x", "y") + tuple(required) + tuple(optional):
            v = e.o.get(key.lower())
            if v is None:
                continue
            text = key.lower() in STRING_KEYS
            if text != isinstance(v, str) or (not text and isinstance(v, bool)):
                p.error(f"{e.label()} has \"{key}\" {json.dumps(v)}, which is not {'a text' if text else 'a number'}")
        if k in DOORS and "closedx" in e.o and "closedy" not in e.o:
            p.error(f"{e.label()} has \"closedX\" without \"closedY\"")
        if len(e.name) > NAME_LEN:
            p.error(f"{e.label()} has a name longer than {NAME_LEN} characters")
        for key in ("targetnames", "message"):
            if len(str(e.o.get(key, ""))) > TEXT_LEN:
                p.error(f"{e.label()} has a \"{key}\" longer than {TEXT_LEN} characters")
        for key in ("spritename", "requiredkey", "requiredcard", "requireditem"):
            if len(str(e.o.get(key, ""))) > NAME_LEN:
                p.error(f"{e.label()} has a \"{key}\" longer than {NAME_LEN} characters")
        if k in DOORS and "state" in e.o and e.get("state") not in ("DOOR_OPEN", "DOOR_CLOSED"):
            p.error(f"{e.label()} has the state '{e.get('state')}' (DOOR_OPEN or DOOR_CLOSED)")
        if k == "Lift" and "state" in e.o and e.get("state") not in ("LIFT_GOTO_FINISH", "LIFT_GOTO_START"):
            p.error(f"{e.label()} has the state '{e.get('state')}' (LIFT_GOTO_FINISH or LIFT_GOTO_START)")
        if k == "WeaponPickup" and "weapontype" in e.o and e.get("weaponType") not in ("WPN_PLASMA", "WPN_SPREAD"):
            p.error(f"{e.label()} has the weapon '{e.get('weaponType')}'; only WPN_PLASMA and WPN_SPREAD can be placed")
        if k in ("Item", "PushBlock", "Destructable") or k in KEYS or k in ("Heart", "Cell"):
            sn = str(e.get("spriteName", ""))
            if "spritename" in e.o and not model.sprites.exists(sn) and k != "PushBlock":
                p.error(f"{e.label()} shows the sprite '{sn}', which does not exist")
        if k in KEYS:
            if e.custom_name:
                p.error(f"{e.label()} has a name of its own; keys must keep '{KEYS[k]}' (kept keys come back with it)")
            if "spritename" in e.o and e.get("spriteName") != k:
                p.error(f"{e.label()} has the sprite '{e.get('spriteName')}'; a key's must be '{k}' (the key stash keeps it)")
            if e.int("isMissionTarget") != 0:
                p.error(f"{e.label()} has isMissionTarget {e.int('isMissionTarget')}: it would be used up when picked up and open nothing")
        if k == "Item" and "ismissiontarget" in e.o and e.int("isMissionTarget") == 0:
            p.warn(f"{e.label()} has isMissionTarget 0, so the game takes it for a key")
        if (k in DOORS or k == "Lift") and "speed" in e.o and e.int("speed") < 1:
            p.error(f"{e.label()} has speed {e.int('speed')}; it never gets anywhere")
        if k == "Destructable" and (e.int("health", 1) < 1 or e.int("healthMax", 1) < 1):
            p.error(f"{e.label()} has health {e.int('health')} / {e.int('healthMax')}; it needs at least 1")
        if k in DOORS and "closedx" in e.o:
            p.error(f"{e.label()} gives \"closedX\"; doors take their closed place from where they stand (the mirror does not move a given one)")
        if k in ("Lift", "PushBlock") and (e.int("startX", -1) != -1 or e.int("startY", -1) != -1):
            p.error(f"{e.label()} gives a start of {e.int('startX')},{e.int('startY')}; it must be -1,-1 (the mirror does not move a given one)")
        if k in ("Lift",) and e.int("waitTime", 0) < 0:
            p.error(f"{e.label()} has a negative waitTime")
        if k == "LaserTrap" or k == "HorizontalLaserTrap":
            if e.int("onTime") < 0 or e.int("offTime") < 0:
                p.error(f"{e.label()} has a negative onTime or offTime")
        if (k in ITEM_HOLDERS) and e.x // TILE in range(MAP) and box_in_wall(tiles, e.x, e.y, e.cw, e.h):
            p.error(f"{e.label()} is inside a wall")
        if not (0 <= e.x < MIRROR and 0 <= e.y < MIRROR):
            p.error(f"{e.label()} lies outside the map")

    # who is targeted
    sources = activation_sources(model)
    for src, targets in sources:
        for n in targets:
            if len(n) > NAME_LEN:
                p.error(f"{src} targets '{n}', a name longer than {NAME_LEN} characters")
            got = names.get(n, [])
            if not got:
                p.error(f"{src} targets '{n}', but no entity has that name")
                continue
            if len(got) > 1:
                p.error(f"{src} targets '{n}', which {len(got)} entities are named; targeted names must be unique")
            for t in got:
                if t.kind not in ACTIVATED_KINDS:
                    p.error(f"{src} targets {t.label()}, which nothing happens to when it is switched")
        check_observation(model, src, targets, names, p)

    # doors that switches open must be locked
    switched = set()
    for src, targets in sources:
        switched.update(targets)
    for e in ents:
        if e.kind in DOORS and e.name in switched and e.int("isLocked") == 0:
            p.error(f"{e.label()} is opened by a switch but not locked, so a touch can open it first and the switch close it again")

    # keys, cards and items asked for
    held = {}
    for e in ents:
        if e.kind in KEYS or e.kind == "Item":
            held.setdefault(e.name, []).append(e)
    for e in ents:
        need = None
        if e.kind in DOORS and e.int("isLocked"):
            need = str(e.get("requiredKey", DOORS[e.kind]) or "")
        elif e.kind == "CardReader":
            need = str(e.get("requiredCard", ""))
            if not need:
                p.error(f"{e.label()} asks for no card")
        elif e.kind == "ItemPad":
            need = str(e.get("requiredItem", ""))
            if not need:
                p.error(f"{e.label()} asks for no item")
            elif need in KEY_NAMES or any(h.kind in KEYS for h in held.get(need, [])):
                p.error(f"{e.label()} asks for the key '{need}'; item pads take mission items, not keys")
        if need and not held.get(need):
            p.error(f"{e.label()} needs '{need}', but no key or item in the world has that name")
        if e.kind == "ItemPad" and need:
            for h in held.get(need, []):
                if h.kind == "Item" and (h.int("canBeCarried") == 0 or h.int("isMissionTarget") == 0 or h.int("canBePickedUp") == 0):
                    p.error(f"{h.label()} is needed by {e.label()} but cannot be carried (it needs canBeCarried 1, isMissionTarget 1 and canBePickedUp 1)")
    for e in ents:
        if (e.kind in KEYS or e.kind == "Item") and e.int("canBePickedUp", 1) == 0:
            p.warn(f"{e.label()} cannot be picked up")

    # teleporters
    pads = [e for e in ents if e.kind == "Teleporter"]
    for t in pads:
        dest = hr.Rect(t.int("tx"), t.int("ty"), model.jorl_w, model.jorl_h)
        if not (0 <= dest.x < MIRROR and 0 <= dest.y < MIRROR):
            p.error(f"{t.label()} sends the hero off the map, to {dest.x},{dest.y}")
        elif box_in_wall(tiles, dest.x, dest.y, dest.w, dest.h):
            p.error(f"{t.label()} sends the hero into a wall at tile {dest.x // TILE},{dest.y // TILE}")
        elif liquid_of(tiles, dest.x, dest.y) in (2, 3):
            p.error(f"{t.label()} sends the hero into slime or lava at tile {dest.x // TILE},{dest.y // TILE}")
        for other in pads:
            if (other.int("active") or other.name in switched) and overlap(dest, other.bounds()):
                p.error(f"{t.label()} sends the hero onto {other.label()}, which is or can be on; he would be sent on for ever")
        for other in ents:
            if other.kind in ("InfoPoint", "Destructable", "LaserTrap", "HorizontalLaserTrap") and overlap(other.box(other.y), t.bounds()):
                p.error(f"{other.label()} overlaps {t.label()}, which would send it away")

    # MIAs and things that fall
    for e in ents:
        if e.kind == "MIA":
            if liquid_of(tiles, e.x, e.y) or e.rest_liquid:
                p.error(f"{e.label()} stands in a liquid; MIAs must stand in air")
            if e.int("isMissionTarget", 1) == 0:
                p.warn(f"{e.label()} has isMissionTarget 0: it cannot be rescued")
        elif e.kind in FALLS and e.rest_liquid in (2, 3):
            if e.kind in KEYS or e.kind in ("Item", "Heart", "Cell"):
                p.error(f"{e.label()} falls into slime or lava and would be sent back to its start for ever")
            else:
                p.error(f"{e.label()} falls into slime or lava")

    # objectives
    objs = model.objectives
    if not objs:
        p.warn("it has no objectives: nothing but quitting ends it" if not model.tutorial
               else "it has no objectives")
    if len(objs) > MAX_OBJECTIVES:
        p.error(f"it has {len(objs)} objectives; the objectives panel holds {MAX_OBJECTIVES}")
    if objs and not any(as_int(o.get("required", 0)) and as_int(o.get("targetvalue", 0)) > 0 for o in objs):
        p.warn("no objective is required with a targetValue above 0")
    for i, o in enumerate(objs):
        oid = str(o.get("id", i))
        t = str(o.get("targetname", ""))
        for key in ("id", "targetname", "description", "totalvalue", "targetvalue", "currentvalue", "required"):
            if key not in o:
                p.error(f"objective '{oid}' has no \"{key}\"")
        if len(oid) > NAME_LEN or len(t) > NAME_LEN:
            p.error(f"objective '{oid}' has an id or targetName longer than {NAME_LEN} characters")
        if len(str(o.get("description", ""))) > TEXT_LEN:
            p.error(f"objective '{oid}' has a description longer than {TEXT_LEN} characters")
        total, target = as_int(o.get("totalvalue", 0)), as_int(o.get("targetvalue", 0))
        count, counters, why = objective_count(model, t)
        if total <= 0 or target <= 0:
            p.error(f"objective '{oid}' ({t}) gives no totalValue or targetValue; both must be set (the game's default is not what it looks like)")
        if counters is None:
            p.error(f"objective '{oid}' targets '{t}', but {why}")
        else:
            if t == "EXIT":
                if total != 1:
                    p.error(f"objective '{oid}' (EXIT) has totalValue {total}; the exit counts once")
            elif total > 0 and total != count:
                p.error(f"objective '{oid}' ({t}) has totalValue {total}, but the world holds {count} of it")
            if target > total and total > 0 and not (t == "ENEMY" and spawning):
                p.error(f"objective '{oid}' ({t}) has targetValue {target} above its totalValue {total}")
            if why:
                p.warn(f"objective '{oid}' ({t}): {why}")
        if as_int(o.get("currentvalue", 0)) != 0:
            p.warn(f"objective '{oid}' starts with currentValue {as_int(o.get('currentvalue', 0))}")
        if (model.tutorial or wid == ALLY_WORLD) and total != target:
            p.error(f"objective '{oid}' has targetValue {target} and totalValue {total}; in '{wid}' they must be equal")
    if model.tutorial and any(str(o.get("targetname")) == "EXIT" for o in objs) and not any(e.kind == "Exit" for e in ents):
        p.error("it has an EXIT objective but no exit")

    # the world types
    if wid == ALLY_WORLD:
        if any(e.kind == "Exit" for e in ents):
            p.error("the world 'teeka' ends by its objectives; it must hold no exit")
        if not any(e.kind == "Teeka" for e in ents):
            p.error("the world 'teeka' needs Teeka")
        cards = [e for e in ents if e.kind == "WhiteKeycard"]
        if not cards:
            p.error("the world 'teeka' needs the White Keycard")
        if not any(str(o.get("targetname")) == "White Keycard" and as_int(o.get("targetvalue", 0)) == 1 for o in objs):
            p.error("the world 'teeka' needs an objective on 'White Keycard' with targetValue 1")
    if model.tutorial or model.boss_world or wid == ALLY_WORLD:
        for e in ents:
            if e.kind in ("Heart", "Cell"):
                p.error(f"{e.label()}: '{wid}' must hold no heart or cell")
    if model.boss_world:
        bosses = [e for e in ents if e.kind in BOSSES]
        if not bosses:
            p.error("a boss world ('boss...') needs a boss")
        for b in bosses:
            if b.name not in switched:
                p.error(f"{b.label()} is never activated: no trigger or switch names it")
            if not any(str(o.get("targetname")) == b.name and as_int(o.get("targetvalue", 0)) >= 1 for o in objs):
                p.error(f"{b.label()} has no objective with its name and targetValue 1")
        check_arena_floor(model, ctx, p)
    for e in ents:
        if e.kind in BOSSES and not model.boss_world:
            p.warn(f"{e.label()} stands in a world that is not a boss world ('boss...')")

    # triggers
    for i, t in enumerate(model.triggers):
        for key in ("name", "targetnames", "message", "x", "y", "w", "h"):
            if key not in t:
                p.error(f"trigger {i} ('{t.get('name', '')}') has no \"{key}\"")
        if len(str(t.get("name", ""))) > NAME_LEN:
            p.error(f"trigger '{t.get('name')}' has a name longer than {NAME_LEN} characters")
        for key in ("targetnames", "message"):
            if len(str(t.get(key, ""))) > TEXT_LEN:
                p.error(f"trigger '{t.get('name')}' has a \"{key}\" longer than {TEXT_LEN} characters")
        if as_int(t.get("w", 0)) <= 0 or as_int(t.get("h", 0)) <= 0:
            n = str(t.get("name", ""))
            if not any(e.name == n and is_enemy(e) for e in ents):
                p.error(f"trigger '{n}' fires only by name, but no enemy is named '{n}'")


ITEM_HOLDERS = set(KEYS) | {"Item", "Heart", "Cell", "MIA", "WeaponPickup", "Exit", "PowerPoint", "CardReader",
                            "InfoPoint", "Lift", "PushBlock", "Destructable"}


def is_enemy(e):
    return e.kind in SMERPS or e.kind in DROIDS or e.kind in ("GenericEvilSmerp", "GenericEyeDroid", "Cannon")


def activation_sources(model):
    """(what, [names]) for everything that switches entities by name."""
    out = []
    for t in model.triggers:
        names = split_names(t.get("targetnames", ""))
        if names:
            out.append((f"trigger '{t.get('name', '')}'", names))
    for e in model.entities:
        if e.kind in ("CardReader", "PressurePlate", "PowerPoint", "Destructable"):
            names = split_names(e.get("targetNames", ""))
            if names:
                out.append((e.label(), names))
    return out


def check_observation(model, src, targets, names, p):
    """An activation queues the distant doors, lifts, teleporters and beams it
    switches on for the observation camera, twelve at most."""
    queue = []
    limit = WINDOW[1] - 50
    for n in targets:
        for e in names.get(n, []):
            if e.kind not in OBSERVED_KINDS:
                continue
            if any(math.hypot(q.x - e.x, q.y - e.y) < limit for q in queue):
                continue
            queue.append(e)
    if len(queue) > MAX_OBSERVED:
        p.error(f"{src} switches on {len(queue)} entities far apart; the game can show {MAX_OBSERVED} and ends with a thirteenth")


def objective_count(model, t):
    """What the game counts for an objective's total, the entities whose progress
    counts for it (None when nothing can), and a remark."""
    ents = model.entities
    named = [e for e in ents if e.name == t]
    count = len(named)
    if t == "MIA":
        mias = [e for e in ents if e.kind == "MIA"]
        if not mias:
            return count, None, "the world holds no MIA"
        return count + len(mias), mias + named, ""
    if t == "ENEMY":
        enemies = [e for e in ents if is_enemy(e)]
        spawning = as_int(model.d.get("minenemyspawntime", 0)) > 0
        if not enemies and not spawning:
            return count, None, "the world holds no enemy and spawns none"
        return count + len(enemies), enemies + named, ""
    if t == "KEY":
        keys = [e for e in ents if e.kind in KEYS]
        if not keys:
            return count, None, "the world holds no key"
        return count + len(keys), keys + named, ""
    if t == "EXIT":
        exits = [e for e in ents if e.kind == "Exit"]
        if not exits:
            return count, None, "the world has no exit"
        return count, exits, ""
    counters = []
    remark = ""
    for e in named:
        if is_enemy(e) or e.kind in BOSSES or e.kind in ("Item", "ItemPad", "Destructable") or \
                (e.kind == "WhiteKeycard" and t == "White Keycard"):
            counters.append(e)
        elif e.kind == "MIA":
            remark = f"the MIA '{t}' is counted in its total, but a rescue counts only for \"MIA\""
    if not named:
        return count, None, "no entity has that name"
    if not counters:
        if remark:
            return count, [], remark
        kinds = ", ".join(sorted({e.kind for e in named}))
        return count, None, f"nothing named so ({kinds}) counts for an objective"
    return count, counters, remark


def check_arena_floor(model, ctx, p):
    """Boss worlds: whatever falls anywhere in the arena lands on a floor (the
    drops and the bosses fall anywhere in the used part of the map)."""
    c0, r0, c1, r1 = ctx.geo.used
    open_cols = [c for c in range(c0, c1 + 1) if not is_wall(model.tiles, c, r1)]
    if open_cols:
        p.error(f"the boss arena has no floor under column{'s' if len(open_cols) > 1 else ''} {format_ranges(open_cols)}"
                f" (row {r1}, the lowest of the map, must be solid)")


def format_ranges(cols):
    out = []
    start = prev = cols[0]
    for c in cols[1:] + [None]:
        if c is not None and c == prev + 1:
            prev = c
            continue
        out.append(f"{start}" if start == prev else f"{start}-{prev}")
        if c is not None:
            start = prev = c
    return ", ".join(out)


# --- playing it through --------------------------------------------------------

class Play:
    """The state of one world as the hero works his way through it."""

    def __init__(self, model, ctx, power, regain, free_play, spare=()):
        self.model = model
        self.spare = set(spare)  # doors and readers no key is spent on
        self.ctx = ctx
        self.power = power
        self.regain = regain
        self.free_play = free_play
        ents = model.entities
        self.by_name = {}
        for e in ents:
            self.by_name.setdefault(e.name, []).append(e)
        self.door_open = {e.index: e.get("state") == "DOOR_OPEN" for e in ents if e.kind in DOORS}
        self.locked = {e.index: e.int("isLocked") != 0 for e in ents if e.kind in DOORS}
        self.laser_on = {e.index: e.int("active", 1) != 0 for e in ents if e.kind in ("LaserTrap", "HorizontalLaserTrap")}
        self.tele_on = {e.index: e.int("active") != 0 for e in ents if e.kind == "Teleporter"}
        self.lift_on = {e.index: e.int("active") != 0 for e in ents if e.kind == "Lift"}
        self.used = set()  # switches used up, pads filled, triggers fired ("t<n>")
        for e in ents:
            if e.kind in ("CardReader", "PressurePlate", "ItemPad") and e.int("active"):
                self.used.add(e.index)
            if e.kind == "PowerPoint" and e.int("requiredPower") == 0:
                self.used.add(e.index)
        self.boss_on = set()
        self.done = set()  # taken, rescued, killed, destroyed, reached (the exit)
        self.inventory = {}
        self.geometry_changed = True
        self.cells_found = 0
        self.log = []
        self.removed = set()
        if free_play:
            for e in ents:
                if e.kind in ("Heart", "Cell", "InfoPoint"):
                    self.removed.add(e.index)

    # the layout of the moment
    def world(self, open_all=False, open_only=None):
        model = self.model
        solids, deadly, lifts, pads = [], [], [], []
        for e in model.entities:
            if e.index in self.removed:
                continue
            k = e.kind
            if k in DOORS:
                if open_all or e.index == open_only:
                    continue
                if self.door_open[e.index]:
                    solids.append(hr.Rect(e.int("tx"), e.int("ty"), e.w, e.h, e))
                else:
                    cx, cy = (e.int("closedX"), e.int("closedY")) if "closedx" in e.o else (e.x, e.y)
                    solids.append(hr.Rect(cx, cy, e.w, e.h, e))
            elif k == "PushBlock":
                solids.append(hr.Rect(e.x, e.rest_y, e.w, e.h, e))
            elif k in ("LaserTrap", "HorizontalLaserTrap"):
                if self.laser_on[e.index] and e.int("offTime") == 0 and not open_all:
                    deadly.append(hr.Rect(e.x, e.y, e.w, e.h, e))
            elif k == "Lift":
                sx, sy = e.int("startX", -1), e.int("startY", -1)
                start = (e.x, e.y) if (sx, sy) == (-1, -1) else (sx, sy)
                if self.lift_on[e.index] or open_all:
                    stops = [start, (e.int("tx"), e.int("ty"))]
                else:
                    stops = [(e.x, e.y)]
                lifts.append(hr.Lift(e.w, e.h, stops, e))
            elif k == "Teleporter":
                if self.tele_on[e.index] or open_all:
                    pads.append(hr.Teleporter(e.bounds(), (e.int("tx"), e.int("ty")), e))
        return hr.World(model.tiles, model.jorl_w, model.jorl_h, solids, deadly, lifts, pads, WINDOW)

    def reach(self, **kw):
        w = self.world(**kw)
        return hr.Reach(w, (self.model.hero_x, self.model.hero_y), self.power + self.cells_found, self.regain,
                        drowns=not self.model.tutorial)

    # what the hero can do to things
    def can_touch(self, reach, rect, standing=False):
        return reach.can_touch(rect, standing)

    def can_shoot(self, reach, rect):
        if reach.can_touch(rect):
            return True
        model = self.model
        w, h = model.jorl_w, model.jorl_h
        tiles = model.tiles
        solids = reach.world.solids
        band_h = 6
        off = h // 2 - 3
        for row in range((rect.y - off - band_h) // TILE - 1, (rect.y + rect.h - off) // TILE + 2):
            for key in reach.by_row.get(row, ()):
                iy = hr.trunc(key[0])
                by = iy + off
                if not (by < rect.y + rect.h and by + band_h > rect.y):
                    continue
                a, b = self._free_band(tiles, solids, by, band_h, rect)
                if a is None:
                    continue
                lo = max(a, rect.x - SHOT_RANGE) - w // 2
                hi = min(b, rect.x + rect.w + SHOT_RANGE) - w // 2
                if reach.visited[key] & hr.span(lo, hi):
                    return True
        for (c, r), used in reach.swim_cells.items():
            by = TILE * r + off
            if by < rect.y + rect.h and by + 8 + band_h > rect.y:
                a, b = self._free_band(tiles, solids, max(by, rect.y), band_h, rect)
                if a is not None and a <= TILE * c + w // 2 <= b and abs(TILE * c - rect.x) <= SHOT_RANGE:
                    return True
        return False

    def _free_band(self, tiles, solids, by, bh, rect):
        """The stretch of a bullet's path (pixels) around the target that no wall or door cuts."""
        rows = {by // TILE, (by + bh - 1) // TILE}
        blocked = lambda c: any(is_wall(tiles, c, r) for r in rows)
        c = (rect.x + rect.w // 2) // TILE
        if blocked(c):
            return None, None
        a = c
        while a - 1 >= 0 and not blocked(a - 1):
            a -= 1
        b = c
        while b + 1 < MAP and not blocked(b + 1):
            b += 1
        lo, hi = TILE * a, TILE * b + TILE - 1
        mid = rect.x + rect.w // 2
        for s in solids:
            if s.y < by + bh and s.y + s.h > by:
                if s.x + s.w <= mid:
                    lo = max(lo, s.x + s.w)
                elif s.x > mid:
                    hi = min(hi, s.x - 1)
        return lo, hi

    # switching
    def activate(self, names, source):
        for n in names:
            for t in self.by_name.get(n, []):
                k = t.kind
                if k in DOORS:
                    self.door_open[t.index] = not self.door_open[t.index]
                    self.geometry_changed = True
                elif k == "Lift":
                    if not self.lift_on[t.index]:
                        self.lift_on[t.index] = True
                        self.geometry_changed = True
                elif k == "Teleporter":
                    if not self.tele_on[t.index]:
                        self.tele_on[t.index] = True
                        self.geometry_changed = True
                elif k in ("LaserTrap", "HorizontalLaserTrap"):
                    if self.laser_on[t.index]:
                        self.laser_on[t.index] = False
                        self.geometry_changed = True
                elif k == "CardReader":
                    self.used.add(t.index)
                elif k in BOSSES:
                    self.boss_on.add(t.index)
        self.log.append(f"{source} switches {', '.join(names)}")

    def take(self, e):
        self.done.add(e.index)
        if e.kind in KEYS or e.kind == "Item":
            self.inventory[e.name] = self.inventory.get(e.name, 0) + 1
        if e.kind == "Cell":
            self.cells_found += 1
            self.geometry_changed = True

    def use(self, name):
        if self.inventory.get(name, 0) > 0:
            self.inventory[name] -= 1
            return True
        return False

    def step(self, reach):
        """Everything the hero can do now; True when anything changed."""
        model = self.model
        changed = False
        ents = [e for e in model.entities if e.index not in self.removed]
        for e in ents:
            if e.index in self.done:
                continue
            k = e.kind
            if k in KEYS or k in ("Item", "Heart", "Cell"):
                if e.int("canBePickedUp", 1) and self.can_touch(reach, e.box()):
                    self.take(e)
                    changed = True
            elif k == "MIA":
                if e.int("isMissionTarget", 1) and self.can_touch(reach, e.box()):
                    self.done.add(e.index)
                    changed = True
        for e in ents:
            k = e.kind
            if k in DOORS and not self.door_open[e.index]:
                cx, cy = (e.int("closedX"), e.int("closedY")) if "closedx" in e.o else (e.x, e.y)
                near = hr.Rect(cx - hr.WALK_SPEED, cy - 1, e.w + 2 * hr.WALK_SPEED, e.h + 2)
                if not self.can_touch(reach, near):
                    continue
                need = str(e.get("requiredKey", DOORS[k]) or "")
                if not self.locked[e.index]:
                    self.door_open[e.index] = True
                elif need and e.index not in self.spare and self.use(need):
                    self.locked[e.index] = False
                    self.door_open[e.index] = True
                else:
                    continue
                self.geometry_changed = changed = True
            elif e.index in self.used:
                continue
            elif k == "CardReader":
                if e.index in self.spare:
                    continue
                if self.inventory.get(str(e.get("requiredCard", "")), 0) > 0 and self.can_touch(reach, e.box()):
                    self.use(str(e.get("requiredCard", "")))
                    self.used.add(e.index)
                    self.activate(split_names(e.get("targetNames")), e.label())
                    changed = True
            elif k == "PressurePlate":
                pressed = False
                if e.int("isWeighted"):
                    pressed = self.block_on_plate(reach, e)
                else:
                    pressed = self.can_touch(reach, e.box(e.y))
                if pressed:
                    self.used.add(e.index)
                    self.activate(split_names(e.get("targetNames")), e.label())
                    changed = True
            elif k == "PowerPoint":
                need = e.int("requiredPower")
                if need == 100 and self.ctx.game_cells(self) > 0:
                    need = int(self.ctx.game_cells(self) * 0.9)
                if need <= self.power + self.cells_found and self.can_touch(reach, e.box(e.y), standing=True):
                    self.used.add(e.index)
                    self.activate(split_names(e.get("targetNames")), e.label())
                    changed = True
            elif k == "ItemPad":
                need = str(e.get("requiredItem", ""))
                if self.inventory.get(need, 0) > 0 and self.can_touch(reach, e.bounds()):
                    self.use(need)
                    self.used.add(e.index)
                    self.done.add(e.index)
                    changed = True
            elif k == "Destructable" and e.index not in self.done:
                if self.can_shoot(reach, e.box()):
                    self.done.add(e.index)
                    self.activate(split_names(e.get("targetNames")), e.label())
                    changed = True
            elif is_enemy(e) and e.index not in self.done:
                if self.can_shoot(reach, e.bounds()):
                    self.done.add(e.index)
                    changed = True
                    self.fire_named(e.name)
            elif k in BOSSES and e.index not in self.done and e.index in self.boss_on:
                if k in ("Blaze", "Frost") or self.can_shoot(reach, e.box()):
                    self.done.add(e.index)
                    changed = True
            elif k == "Exit" and e.index not in self.done:
                if self.can_touch(reach, e.bounds()):
                    self.done.add(e.index)
                    changed = True
        for i, t in enumerate(model.triggers):
            tag = f"t{i}"
            if tag in self.used:
                continue
            tw, th = as_int(t.get("w", 0)), as_int(t.get("h", 0))
            if tw > 0 and th > 0 and self.can_touch(reach, hr.Rect(as_int(t.get("x", 0)), as_int(t.get("y", 0)), tw, th)):
                self.used.add(tag)
                self.activate(split_names(t.get("targetnames", "")), f"trigger '{t.get('name', '')}'")
                changed = True
        return changed

    def fire_named(self, name):
        for i, t in enumerate(self.model.triggers):
            if str(t.get("name", "")) == name and f"t{i}" not in self.used:
                self.used.add(f"t{i}")
                self.activate(split_names(t.get("targetnames", "")), f"trigger '{name}'")

    def block_on_plate(self, reach, plate):
        """A push block pushed along the floor onto a weighted plate keeps it down:
        the block stands on the plate's floor with an even floor and no wall
        between, and the hero can get behind it."""
        tiles = self.model.tiles
        for b in self.model.entities:
            if b.kind != "PushBlock":
                continue
            floor = (b.rest_y + b.h) // TILE
            if (plate.y + plate.h + TILE - 1) // TILE != floor and (plate.y + plate.h) // TILE != floor:
                continue
            lo, hi = sorted((b.x // TILE, (plate.x + plate.w // 2) // TILE))
            row = floor
            ok = all(is_wall(tiles, c, row) for c in range(lo, hi + 1))
            ok = ok and not any(is_wall(tiles, c, r) for c in range(lo, hi + 1) for r in range((b.rest_y) // TILE, floor))
            if not ok:
                continue
            behind_x = b.x - self.model.jorl_w - hr.WALK_SPEED if plate.x > b.x else b.x + b.w
            spot = hr.Rect(behind_x, b.rest_y + b.h - self.model.jorl_h, self.model.jorl_w + hr.WALK_SPEED, self.model.jorl_h)
            if self.can_touch(reach, spot, standing=True):
                return True
        return False

    def run(self):
        reach = None
        while True:
            if reach is None:
                reach = self.reach()
            elif self.geometry_changed:
                if not reach.update(self.world(), self.power + self.cells_found):
                    reach = self.reach()
            self.geometry_changed = False
            if not self.step(reach) and not self.geometry_changed:
                return reach


def scarce_consumers(model):
    """Doors and card readers that use up a key or card of a kind the world holds fewer of than it asks for."""
    supply, users = {}, {}
    for e in model.entities:
        if e.kind in KEYS or e.kind == "Item":
            supply[e.name] = supply.get(e.name, 0) + 1
        want = None
        if e.kind in DOORS and e.int("isLocked"):
            want = str(e.get("requiredKey", DOORS[e.kind]) or "")
        elif e.kind == "CardReader" and not e.int("active"):
            want = str(e.get("requiredCard", ""))
        if want:
            users.setdefault(want, []).append(e.index)
    out = []
    for name, idx in users.items():
        if len(idx) > supply.get(name, 0) > 0:
            out.extend(idx)
    return out


def analyse(model, ctx, p, power, regain, free_play, probes=()):
    """Plays the world through and reports what cannot be got to."""
    play, reach = play_through(model, ctx, power, regain, free_play)
    if reach.truncated:
        p.error("the search of where the hero can go gave up (the world is too large for the checker)")
    # In free play the exit does nothing and its objective stands as met.
    needed = needed_entities(model, play, free_play)

    missing = [(e, why) for e, why in needed if e.index not in play.done]
    play.missing = {e.index for e, _ in missing}
    opened = None
    for e, why in missing:
        if why.startswith("needed by "):
            text = f"{e.label()}, which {why[len('needed by '):]} needs, {what_fails(e, play)}"
        else:
            text = f"{e.label()} {what_fails(e, play)}"
            if why:
                text += f" ({why})"
        if e.kind in BOSSES and e.index not in play.boss_on:
            p.error(text)
            continue
        if opened is None:
            opened = play.reach(open_all=True)
        p.error(text + blame(play, opened, e))
    for rect in probes:
        verdict = "reachable" if reach.can_touch(rect) else "unreachable"
        print(f"{p.label}: probe {rect.x},{rect.y},{rect.w},{rect.h}: {verdict}")
    return play, reach


def needed_entities(model, play, free_play):
    """(entity, why) for everything the hero must get to."""
    ents = [e for e in model.entities if e.index not in play.removed]
    spawning = as_int(model.d.get("minenemyspawntime", 0)) > 0
    needed = []

    def need(e, why):
        if e.index not in play.removed and all(e is not n for n, _ in needed):
            needed.append((e, why))

    for o in model.objectives:
        t = str(o.get("targetname", ""))
        count, counters, _ = objective_count(model, t)
        for e in counters or []:
            if t == "ENEMY" and is_enemy(e) and spawning:
                continue
            if t == "EXIT" and free_play:
                continue
            need(e, f"objective '{o.get('id', '')}'")
    for e in ents:
        if e.kind == "MIA" and e.int("isMissionTarget", 1):
            need(e, "")
        elif e.kind in ("Heart", "Cell"):
            need(e, "")
        elif e.kind == "Exit" and not free_play:
            need(e, "")
        elif e.kind in BOSSES:
            need(e, "")
    for e in ents:
        want = None
        if e.kind in DOORS and e.int("isLocked"):
            want = str(e.get("requiredKey", DOORS[e.kind]) or "")
        elif e.kind == "CardReader":
            want = str(e.get("requiredCard", ""))
        elif e.kind == "ItemPad":
            want = str(e.get("requiredItem", ""))
        if want:
            holders = [h for h in play.by_name.get(want, []) if h.kind in KEYS or h.kind == "Item"]
            if holders and not any(h.index in play.done for h in holders):
                need(holders[0], f"needed by {e.label()}")
    return needed


def play_through(model, ctx, power, regain, free_play):
    """Plays the world; when keys are short, also with each door or reader they
    could be wasted on left shut, and keeps the play that gets furthest."""
    play = Play(model, ctx, power, regain, free_play)
    reach = play.run()
    best = (play, reach)
    scarce = scarce_consumers(model)
    if scarce and len(scarce) <= 8:
        missing = lambda pl: sum(1 for e, _ in needed_entities(model, pl, free_play) if e.index not in pl.done)
        least = missing(play)
        for i in scarce:
            if least == 0:
                break
            alt = Play(model, ctx, power, regain, free_play, spare=[i])
            alt_reach = alt.run()
            n = missing(alt)
            if n < least:
                least, best = n, (alt, alt_reach)
    return best


def what_fails(e, play):
    if e.kind in BOSSES:
        if e.index not in play.boss_on:
            return "is never activated (what names it cannot be reached)"
        return "cannot be fought"
    if is_enemy(e) or e.kind == "Destructable":
        return "cannot be reached or shot at"
    if e.kind == "ItemPad":
        return "cannot be given its item"
    return "cannot be reached"


def blame(play, opened, e):
    """Says what stands in the way, when the closed doors or the beams do."""
    rect = e.bounds() if e.kind in ("Exit", "ItemPad", "Teleporter") else e.box()
    reachable = opened.can_touch(rect) or ((is_enemy(e) or e.kind == "Destructable") and play.can_shoot(opened, rect))
    if not reachable:
        return ""
    closed = [d for d in play.model.entities if d.kind in DOORS and not play.door_open.get(d.index, True)
              and d.index not in play.removed]
    culprits = []
    if 1 < len(closed) <= 6:
        for d in closed:
            r = play.reach(open_only=d.index)
            if r.can_touch(rect):
                culprits.append(d)
    elif len(closed) == 1:
        culprits = closed
    if not culprits:
        return ": the closed doors or the laser beams keep the hero from it" if closed else \
            ": the laser beams keep the hero from it"
    parts = []
    for d in culprits:
        want = str(d.get("requiredKey", DOORS[d.kind]) or "")
        parts.append("the very door that needs it" if want and want == e.name and len(culprits) == 1 else d.label())
    return f": it lies behind {' and '.join(parts)}"


# --- the program --------------------------------------------------------------

class Context:
    def __init__(self, data, hub, cells=None, sprites=None):
        self.data = Path(data)
        self.root = self.data.parent
        self.sprites = sprites or Sprites(self.data)
        self.cells = cells
        self.order = []
        try:
            missions = json.loads(Path(hub).read_text(encoding="utf-8")).get("missions", []) if hub else []
            self.order = [str(m.get("id", "")) for m in missions if isinstance(m, dict)]
        except (OSError, ValueError, AttributeError):
            self.order = []
        self._cells = {}
        self.geo = None

    def world_cells(self, wid):
        if wid not in self._cells:
            n = 0
            try:
                d = lower_keys(json.loads((self.data / "maps" / f"{wid}.json").read_text(encoding="utf-8")))
                n = sum(1 for e in d.get("entities", []) if isinstance(e, dict) and lower_keys(e).get("type") == "Cell")
            except (OSError, ValueError, AttributeError):
                n = 0
            self._cells[wid] = n
        return self._cells[wid]

    def base_cells(self, wid):
        """The cells the hero can have when this mission comes: a new game's and
        those of the missions before it in the hub's order."""
        if self.cells is not None:
            return self.cells
        if wid not in self.order:
            return NEW_GAME_CELLS
        if wid == ALLY_WORLD:
            before = [m for m in self.order if m != wid]
        else:
            before = self.order[:self.order.index(wid)]
        return NEW_GAME_CELLS + sum(self.world_cells(m) for m in before)

    def all_cells(self):
        return NEW_GAME_CELLS + sum(self.world_cells(m) for m in self.order)

    def game_cells(self, play):
        return self.all_cells() if play.free_play else self.base_cells(play.model.id)

    def data_area(self, path):
        first = Path(path).parts[0] if Path(path).parts else ""
        for base in (self.root, self.data):
            if first and (base / first).is_dir():
                return base / first
        return None

    def data_file(self, path):
        return (self.root / path).is_file() or (self.data / path).is_file()


def load(ctx, wid):
    path = ctx.data / "maps" / f"{wid}.json"
    try:
        data = json.loads(path.read_text(encoding="utf-8"))
    except OSError as e:
        raise BadWorld(f"its world file cannot be read: {e}")
    except ValueError as e:
        raise BadWorld(f"its world file is not JSON: {e}")
    if not isinstance(data, dict):
        raise BadWorld("its world file is not a JSON object")
    tiles = read_map(ctx.data / "maps" / "raw" / f"{wid}.raw.z")
    return Model(wid, data, tiles, ctx.sprites)


def mirror_static(model, ctx, p):
    hx, hy = model.hero_x, model.hero_y
    if box_in_wall(model.tiles, hx, hy, model.jorl_w, model.jorl_h):
        p.error(f"the hero starts inside a wall at tile {hx // TILE},{hy // TILE} (he is not moved by his width)")
    for t in model.entities:
        if t.kind != "Teleporter":
            continue
        dx, dy = t.int("tx"), t.int("ty")
        if box_in_wall(model.tiles, dx, dy, model.jorl_w, model.jorl_h):
            p.error(f"{t.label()} sends the hero into a wall at tile {dx // TILE},{dy // TILE}")


def check(wid, ctx, variants=("normal", "mirrored"), probes=(), keep=None):
    """All problems of one world, one Problems for each variant checked."""
    out = []
    try:
        model = load(ctx, wid)
    except BadWorld as e:
        p = Problems(wid)
        p.error(str(e))
        return [p]
    for variant in variants:
        mirrored = variant == "mirrored"
        if mirrored and wid in (TUTORIAL, ALLY_WORLD):
            continue  # free play never offers these
        m = model.mirror() if mirrored else model
        p = Problems(f"{wid} (mirrored)" if mirrored else wid)
        ctx.geo = hr.World(m.tiles, m.jorl_w, m.jorl_h, window=WINDOW)
        settle(m, ctx.geo)
        if mirrored:
            mirror_static(m, ctx, p)
            power, free_play = PLUS_POWER, True
        else:
            check_static(m, ctx, p)
            power, free_play = ctx.base_cells(wid), False
        regain = hr.TUTORIAL_POWER_REGAIN if wid == TUTORIAL else hr.POWER_REGAIN
        play, reach = analyse(m, ctx, p, power, regain, free_play, probes)
        if keep is not None:
            keep[variant] = (m, play, reach)
        out.append(p)
    return out


def _check_lines(wid, data, hub, cells, variants):
    ctx = Context(data, hub, cells)
    problems = check(wid, ctx, variants)
    return [line for p in problems for line in p.lines()], any(p.errors for p in problems)


def parse_rect(text):
    try:
        x, y, w, h = (int(v) for v in text.split(","))
    except ValueError:
        raise argparse.ArgumentTypeError(f"'{text}' is not X,Y,W,H")
    return hr.Rect(x, y, w, h)


def main(argv=None):
    here = Path(__file__).resolve().parent
    repo = here.parent.parent
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--data", default=str(repo / "data"), help="the built data folder (default: data/)")
    parser.add_argument("--hub", default=None, help="the hub's mission list (default: tools/hub/missions.json)")
    parser.add_argument("--only", choices=("normal", "mirrored"), help="check only the world or only its mirror")
    parser.add_argument("--cells", type=int, default=None, help="the hero's power cells")
    parser.add_argument("--overlay", default=None, help="paint the reachable area into this PNG (one world)")
    parser.add_argument("--scale", type=float, default=0.25, help="the overlay's scale (default 0.25)")
    parser.add_argument("--probe", type=parse_rect, action="append", default=[], help="X,Y,W,H in world pixels")
    parser.add_argument("--quiet", action="store_true", help="print errors only")
    parser.add_argument("--jobs", type=int, default=1, help="check this many worlds at once")
    parser.add_argument("worlds", nargs="*", help="world ids (default: every world of DATA/maps)")
    args = parser.parse_args(argv)

    data = Path(args.data)
    hub = args.hub or (repo / "tools" / "hub" / "missions.json")
    ctx = Context(data, hub, args.cells)
    worlds = [Path(w).stem if w.endswith(".json") else w for w in args.worlds]
    if not worlds:
        worlds = sorted(f.stem for f in (data / "maps").glob("*.json"))
        if not worlds:
            print(f"check_world: no worlds in {data / 'maps'}", file=sys.stderr)
            return 1
    if args.overlay and len(worlds) != 1:
        print("check_world: --overlay paints one world", file=sys.stderr)
        return 2
    variants = (args.only,) if args.only else ("normal", "mirrored")
    failed = False
    if args.jobs > 1 and len(worlds) > 1 and not args.overlay and not args.probe:
        import multiprocessing
        with multiprocessing.Pool(min(args.jobs, len(worlds))) as pool:
            results = pool.starmap(_check_lines, [(wid, str(data), str(hub), args.cells, variants) for wid in worlds])
        for lines, bad in results:
            for line in lines:
                if not (args.quiet and ": warning: " in line):
                    print(line, file=sys.stderr)
            failed |= bad
        return 1 if failed else 0
    for wid in worlds:
        keep = {}
        for p in check(wid, ctx, variants, args.probe, keep):
            for line in p.lines():
                if args.quiet and ": warning: " in line:
                    continue
                print(line, file=sys.stderr)
            failed |= bool(p.errors)
        if args.overlay:
            try:
                import reach_picture
            except ImportError as e:
                print(f"check_world: the picture needs Pillow ({e}); Debian's /usr/bin/python3 has it", file=sys.stderr)
                return 2
            variant = variants[0]
            if variant in keep:
                reach_picture.paint(ctx, keep[variant], args.overlay, args.scale)
                print(f"check_world: painted {args.overlay}", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
