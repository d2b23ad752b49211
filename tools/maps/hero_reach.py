"""Where Jorl can get to in a world: a model of his real movement.

The model follows the game's own rules frame by frame wherever it can and
gives up reach (never adds it) where it has to simplify:

- Walking and jumping are exact. The hero's state in air is a phase, the
  pair (y, dy) with "on the ground" and "has used power since he last stood"
  flags, and for every phase the set of x positions he can have in it (one
  bit per pixel). One step of the game (controls, gravity, the move against
  solid entities and the map, the bounds, liquids) turns every phase into its
  successors for all three horizontal choices and the jump at once, so the
  search covers every control sequence a player can press.
- Swimming: water cells (the tile under his top-left corner decides, as in
  the game) are joined at three pixels a frame, and a dive lasts no longer
  than his breath and his aqualung's power allow; he leaves the water with the
  game's leap, or sideways into air.
- The jetpack: an exact straight climb from any place he stands or any top of
  a jump, and flights between tile corners in straight legs that start and
  stop at rest (only the last leg may end at speed), all within the frames of
  flight his power buys. After a flight he cannot start another before he has
  stood on the ground again (where he can wait for his power to come back).
- Lifts are platforms at both ends of their trip (at the one place they stand
  when they are not running) and carry whoever stands on them from one end to
  the other; teleporters send him to their destination; closed doors and push
  blocks are solid; permanent laser beams, slime and lava stop him.
"""

import math
import struct
import heapq
from collections import defaultdict

TILE = 64
MAP = 200
WORLD_PX = TILE * MAP

WALK_SPEED = 5
JUMP_SPEED = -12.0
GRAVITY = 0.5
FALL_LIMIT = 25.0
MAX_LANDING = 12.0
SWIM_SPEED = 3
FLY_ACCELERATION = 0.1
MAX_FLY_SPEED = 8.0
OXYGEN_FRAMES = 600
POWER_PER_FRAME = 1.0 / 60.0
POWER_REGAIN = 0.00065
TUTORIAL_POWER_REGAIN = 0.01

# What the model keeps back from what the power and breath allow, for the
# player's imprecision: a share of the frames and a few frames per leg.
BUDGET_SHARE = 0.95
LEG_SLACK = 6
SWIM_SLACK = 60


def f32(v):
    """The value as the game's single-precision floats hold it."""
    return struct.unpack("<f", struct.pack("<f", v))[0]


def span(lo, hi):
    """The bits lo..hi (inclusive), clipped to the map's pixels."""
    lo = max(lo, 0)
    hi = min(hi, WORLD_PX - 1)
    if hi < lo:
        return 0
    return ((1 << (hi - lo + 1)) - 1) << lo


def bit(x):
    return 1 << x if 0 <= x < WORLD_PX else 0


def trunc(v):
    """C's conversion to int: toward zero."""
    return int(v)


def bits_of(mask):
    """The positions of the set bits (small masks only)."""
    out = []
    while mask:
        low = mask & -mask
        out.append(low.bit_length() - 1)
        mask ^= low
    return out


def lowest(mask):
    return (mask & -mask).bit_length() - 1


def highest(mask):
    return mask.bit_length() - 1


_CLIMB = [0]
_REST = {}


def climb_frames(d):
    """Frames to cover d pixels from rest, speeding up all the way (flight)."""
    d = int(math.ceil(d))
    if d <= 0:
        return 0
    while len(_CLIMB) <= d:
        # _CLIMB[s] = frames to have covered s pixels
        t = _CLIMB[-1] if len(_CLIMB) > 1 else 0
        s = len(_CLIMB)
        # distance covered after t frames
        while _covered(t) < s:
            t += 1
        _CLIMB.append(t)
    return _CLIMB[d]


_COVERED = [0.0]


def _covered(t):
    while len(_COVERED) <= t:
        k = len(_COVERED)
        _COVERED.append(_COVERED[-1] + min(FLY_ACCELERATION * k, MAX_FLY_SPEED))
    return _COVERED[t]


def rest_frames(d):
    """Frames to cover d pixels from rest to rest (speed up, then brake)."""
    d = int(math.ceil(d))
    if d <= 0:
        return 0
    got = _REST.get(d)
    if got is None:
        k = math.ceil(math.sqrt(d / FLY_ACCELERATION))
        top = int(round(MAX_FLY_SPEED / FLY_ACCELERATION))
        if k <= top:
            got = 2 * k
        else:
            got = 2 * top + math.ceil((d - FLY_ACCELERATION * top * top) / MAX_FLY_SPEED)
        _REST[d] = got
    return got


_TABLES = {}


def _flight_tables(slack):
    """Frames of a straight flight over n tiles: speeding up all the way, from
    rest to rest, and to a stop against a wall (right, left, up, down)."""
    got = _TABLES.get(slack)
    if got is None:
        n = range(MAP + 1)
        acc = [climb_frames(TILE * k) + LEG_SLACK for k in n]
        rest = [rest_frames(TILE * k) + LEG_SLACK for k in n]
        crash = ([climb_frames(TILE * k + slack) + LEG_SLACK for k in n], acc, acc,
                 [climb_frames(TILE * k + 8) + LEG_SLACK for k in n])
        got = _TABLES[slack] = (acc, rest, crash)
    return got


def _order(key):
    """Phases in the air go from lower to higher dy (gravity only adds to it), so
    working on them in that order, after the standing ones, takes each of them
    up once for all the positions that lead to it."""
    y, dy, grounded, tainted = key
    return (not grounded, dy, y, tainted, key)


class Rect:
    __slots__ = ("x", "y", "w", "h", "tag")

    def __init__(self, x, y, w, h, tag=None):
        self.x, self.y, self.w, self.h, self.tag = int(x), int(y), int(w), int(h), tag

    def __repr__(self):
        return f"Rect({self.x}, {self.y}, {self.w}, {self.h}, {self.tag!r})"


class Lift:
    """A lift: its stops (both ends when it runs, its place when it stands)."""

    def __init__(self, w, h, stops, tag=None):
        self.w, self.h = int(w), int(h)
        self.stops = [(int(x), int(y)) for x, y in stops]
        self.tag = tag


class Teleporter:
    def __init__(self, box, dest, tag=None):
        self.box = box  # its collision box (Rect)
        self.dest = (int(dest[0]), int(dest[1]))
        self.tag = tag


class World:
    """What the hero moves in: the tiles and the entities that shape the way."""

    def __init__(self, tiles, hero_w=40, hero_h=56, solids=(), deadly=(), lifts=(), teleporters=(),
                 window=(1280, 720)):
        self.tiles = tiles  # [x][y]
        self.w, self.h = hero_w, hero_h
        self.solids = list(solids)
        self.deadly = list(deadly)
        self.lifts = list(lifts)
        self.teleporters = list(teleporters)
        self.win_w, self.win_h = window
        self._cover = {}
        self._right = {}
        self._left = {}
        self._liquid = {}
        self._rows = {}
        self._stand = {}
        self._free = None
        self._graph = None
        self._water = None
        self._walls = None
        self._bounds()
        self._inside = span(self.x_lo, self.x_hi)
        # x positions at which the hero's box lies within column c
        self.column_heads = [span(TILE * c, TILE * c + TILE - hero_w) for c in range(MAP)]
        # the x positions whose leading column, moving right or left by a step, is column c
        self._right_range = [span(TILE * c - hero_w - 1 - WALK_SPEED, TILE * c - hero_w - 2 - WALK_SPEED + TILE)
                             for c in range(MAP)]
        self._left_range = [span(0, TILE + WALK_SPEED)] + [span(TILE * c + 1 + WALK_SPEED, TILE * c + WALK_SPEED + TILE)
                                                          for c in range(1, MAP)]
        # the probe offsets of the game's map tests: every 64 pixels along an
        # edge, and the last pixel
        self.xoffs = list(range(0, self.w - 1, TILE)) + [self.w - 1]
        self.yoffs = list(range(0, self.h - 1, TILE)) + [self.h - 1]

    # --- the tile map -------------------------------------------------

    def tile(self, c, r):
        if 0 <= c < MAP and 0 <= r < MAP:
            return self.tiles[c][r]
        return 0

    def is_wall(self, c, r):
        """The move's test: solid inside the map, open outside it."""
        return 0 <= c < MAP and 0 <= r < MAP and 4 <= self.tiles[c][r] < 200

    def _bounds(self):
        c0 = r0 = 12800
        c1 = r1 = 0
        for x in range(MAP):
            col = self.tiles[x]
            for y in range(MAP):
                if col[y]:
                    c0 = min(c0, x)
                    c1 = max(c1, x)
                    r0 = min(r0, y)
                    r1 = max(r1, y)
        self.used = (c0, r0, c1, r1)
        rows = self.win_h // TILE + 1
        if r1 - rows < r0:
            r0 = r1 - rows
        c0 = max(0, min(c0, MAP - 1 - self.win_w // TILE))
        r0 = max(0, min(r0, MAP - 1 - self.win_h // TILE))
        self.min_x, self.min_y = c0 * TILE, r0 * TILE
        self.max_x = c1 * TILE - self.win_w + TILE
        self.max_y = r1 * TILE - self.win_h + TILE
        self.x_lo = self.min_x
        self.x_hi = self.max_x + self.win_w - self.w
        self.y_lo = self.min_y - (self.h - 1)
        self.y_hi = self.max_y + self.win_h - self.h

    def rect_in_walls(self, r):
        """Whether a rectangle lies wholly in wall tiles (or off the map), where it changes nothing."""
        for c in range(r.x // TILE, (r.x + r.w - 1) // TILE + 1):
            for row in range(r.y // TILE, (r.y + r.h - 1) // TILE + 1):
                if 0 <= c < MAP and 0 <= row < MAP and not 4 <= self.tiles[c][row] < 200:
                    return False
        return True

    def cover(self, r):
        """x positions at which one of the hero's bottom (or top) probes is over a wall of row r."""
        m = self._cover.get(r)
        if m is None:
            m = 0
            if 0 <= r < MAP:
                for c in range(MAP):
                    if 4 <= self.tiles[c][r] < 200:
                        for o in self.xoffs:
                            m |= span(TILE * c - o, TILE * c + TILE - 1 - o)
            self._cover[r] = m
        return m

    def rows_of(self, y):
        got = self._rows.get(y)
        if got is not None:
            return got
        rows = []
        for o in self.yoffs:
            r = trunc((y + o) / TILE)
            if 0 <= r < MAP and r not in rows:
                rows.append(r)
        got = self._rows[y] = tuple(rows)
        return got

    def _walls_in(self, rows):
        return [c for c in range(MAP) if any(4 <= self.tiles[c][r] < 200 for r in rows)]

    def right_block(self, rows):
        """For a move right by 5: the x positions whose leading column is a wall."""
        got = self._right.get(rows)
        if got is None:
            m = 0
            for c in self._walls_in(rows):
                m |= self._right_range[c]
            got = self._right[rows] = m
        return got

    def left_block(self, rows):
        got = self._left.get(rows)
        if got is None:
            m = 0
            for c in self._walls_in(rows):
                m |= self._left_range[c]
            got = self._left[rows] = m
        return got

    def liquid(self, r):
        """x positions whose top-left corner is in water (1), slime or lava (2) on row r."""
        got = self._liquid.get(r)
        if got is None:
            water = hazard = 0
            if 0 <= r < MAP:
                for c in range(MAP):
                    v = self.tiles[c][r]
                    if v == 1:
                        water |= span(TILE * c, TILE * c + TILE - 1)
                    elif v in (2, 3):
                        hazard |= span(TILE * c, TILE * c + TILE - 1)
            got = self._liquid[r] = (water, hazard)
        return got

    @property
    def flight_blockers(self):
        return self.solids + self.deadly

    def free_corners(self):
        """Corners (top-left of a tile) at which the hero's box, flying, fits: not in
        a wall or a liquid, clear of solid entities and beams."""
        if self._free is None:
            free = bytearray(MAP * MAP)
            blockers = self.flight_blockers
            for c in range(MAP):
                col = self.tiles[c]
                for r in range(MAP):
                    v = col[r]
                    if v == 0 or v >= 200:
                        ok = True
                        x, y = TILE * c, TILE * r
                        for e in blockers:
                            if x < e.x + e.w and x + self.w > e.x and y < e.y + e.h and y + self.h > e.y:
                                ok = False
                                break
                        free[c * MAP + r] = ok
            self._free = free
        return self._free

    def flight_graph(self):
        """Free corners, and for each direction (right, left, up, down) whether the
        step to the next corner is free; the last cell of every column and row
        is never free, so a walk along a direction always stops."""
        if self._graph is None:
            free = bytearray(self.free_corners())
            for c in range(MAP):
                free[c * MAP + MAP - 1] = 0
                free[c * MAP] = 0
            for r in range(MAP):
                free[r] = 0
                free[(MAP - 1) * MAP + r] = 0
            ok = self._steps(free)
            self._graph = (free, ok)
        return self._graph

    def water_graph(self):
        """Like the flight graph, for swimming: water cells whose corner box is
        clear of solid entities and beams, and the free steps between them."""
        if self._water is None:
            free = bytearray(MAP * MAP)
            blockers = self.flight_blockers
            for c in range(1, MAP - 1):
                col = self.tiles[c]
                for r in range(1, MAP - 1):
                    if col[r] == 1:
                        x, y = TILE * c, TILE * r
                        free[c * MAP + r] = not any(x < e.x + e.w and x + self.w > e.x and y < e.y + e.h and y + self.h > e.y
                                                    for e in blockers)
            self._water = (free, self._steps(free))
        return self._water

    def _steps(self, free):
        """For each direction (right, left, up, down), whether the hero's box can move
        from a free corner to the next one without touching a solid entity or a beam."""
        blockers = self.flight_blockers
        near = set()
        for e in blockers:
            for c in range(e.x // TILE - 2, (e.x + e.w) // TILE + 2):
                for r in range(e.y // TILE - 2, (e.y + e.h) // TILE + 2):
                    near.add(c * MAP + r)
        ok = []
        for step, dc, dr in ((MAP, 1, 0), (-MAP, -1, 0), (-1, 0, -1), (1, 0, 1)):
            okd = bytearray(MAP * MAP)
            for i in range(max(0, -step), MAP * MAP - max(0, step)):
                if free[i] and free[i + step]:
                    okd[i] = 1
            for i in near:
                if 0 <= i < MAP * MAP and okd[i]:
                    c0, r0 = divmod(i, MAP)
                    x0, x1 = sorted((TILE * c0, TILE * (c0 + dc)))
                    y0, y1 = sorted((TILE * r0, TILE * (r0 + dr)))
                    if any(x0 < e.x + e.w and x1 + self.w > e.x and y0 < e.y + e.h and y1 + self.h > e.y
                           for e in blockers):
                        okd[i] = 0
            ok.append(okd)
        return ok

    def wall_cells(self):
        """1 for each wall tile, by flat index (column * 200 + row)."""
        if self._walls is None:
            self._walls = bytearray(1 if 4 <= self.tiles[c][r] < 200 else 0 for c in range(MAP) for r in range(MAP))
        return self._walls

    # --- walking along a floor ----------------------------------------

    def stand_mask(self, y):
        """x positions that stay standing at y (phase (y, 0, on the ground)) when he stands still."""
        got = self._stand.get(y)
        if got is None:
            out = []
            self._vertical(y, 1.0, span(0, WORLD_PX - 1), None, out)
            got = 0
            for ny, ndy, ng, bits in out:
                if ny == y and ndy == 0 and ng:
                    got |= bits
            water, hazard = self.liquid(trunc(y / TILE))
            got &= ~(water | hazard)
            iy = trunc(y)
            for d in self.deadly:
                if iy < d.y + d.h and iy + self.h > d.y:
                    got &= ~span(d.x - self.w + 1, d.x + d.w - 1)
            self._stand[y] = got
        return got

    def walk_closure(self, y, S):
        """Every x he can walk to along the floor he stands on at y."""
        SM = self.stand_mask(y)
        C = S & SM
        if not C:
            return S
        rows = self.rows_of(y)
        rmask = self.right_block(rows)
        lmask = self.left_block(rows)
        iy = trunc(y)
        w = self.w
        for e in self.solids:
            if iy < e.y + e.h and iy + self.h > e.y:
                rmask |= span(e.x - w - WALK_SPEED + 1, e.x + e.w - WALK_SPEED - 1)
                lmask |= span(e.x - w + WALK_SPEED + 1, e.x + e.w + WALK_SPEED - 1)
        right = SM & ~rmask & (SM >> WALK_SPEED) & span(self.x_lo, self.x_hi - WALK_SPEED)
        left = SM & ~lmask & (SM << WALK_SPEED) & span(self.x_lo + WALK_SPEED, self.x_hi)
        while True:
            before = C
            M, s = right, WALK_SPEED
            while M:
                C |= (C & M) << s
                M &= M >> s
                s *= 2
            M, s = left, WALK_SPEED
            while M:
                C |= (C & M) >> s
                M &= M << s
                s *= 2
            if C == before:
                return C | S

    # --- one frame of walking -----------------------------------------

    def clamp_x(self, S):
        inside = S & self._inside
        if S != inside:
            if S & span(0, self.x_lo - 1):
                inside |= bit(self.x_lo)
            if S >> (self.x_hi + 1):
                inside |= bit(self.x_hi)
        return inside

    def horizontal(self, y, S):
        """Every x he can have after this frame's horizontal move (left, none, right)."""
        w = self.w
        iy = trunc(y)
        rows = self.rows_of(y)
        out = S

        # right
        R = S
        snaps = 0
        for e in self.solids:
            if iy < e.y + e.h and iy + self.h > e.y:
                m = R & span(e.x - w - WALK_SPEED + 1, e.x + e.w - WALK_SPEED - 1)
                if m:
                    R &= ~m
                    snaps |= bit(e.x - w)
        mask = self.right_block(rows)
        T = R & mask
        out |= (R & ~mask) << WALK_SPEED
        while T:
            c = (lowest(T) + w + 1 + WALK_SPEED) // TILE
            snaps |= bit(TILE * c - w)
            T &= ~self._right_range[c]
        out |= snaps

        # left
        L = S
        snaps = 0
        for e in self.solids:
            if iy < e.y + e.h and iy + self.h > e.y:
                m = L & span(e.x - w + WALK_SPEED + 1, e.x + e.w + WALK_SPEED - 1)
                if m:
                    L &= ~m
                    snaps |= bit(e.x + e.w)
        mask = self.left_block(rows)
        T = L & mask
        free = L & ~mask
        if free & span(0, WALK_SPEED - 1):
            snaps |= bit(0)
        out |= free >> WALK_SPEED
        while T:
            c = max(0, (lowest(T) - 1 - WALK_SPEED) // TILE)
            snaps |= bit(TILE * c + TILE)
            T &= ~self._left_range[c]
        out |= snaps

        return self.clamp_x(out)

    def step(self, y, dy, grounded, S):
        """One frame from phase (y, dy, grounded) for the x positions S.

        Returns a list of (y, dy, grounded, bits), the x positions that went
        into water [(y, bits)] and nothing for those lost to slime, lava or a
        laser beam."""
        out = []
        water_in = []
        w, h = self.w, self.h
        starts = [dy]
        if grounded:
            starts.append(JUMP_SPEED)
        for dy0 in starts:
            groups = []  # (bits, dy0, lift top or None)
            rest = S
            if dy0 >= 0 and self.lifts:
                iy4 = trunc(y + 4)
                for lift in self.lifts:
                    for lx, ly in lift.stops:
                        if ly > y + h - (dy0 + 8) and iy4 < ly + lift.h and iy4 + h > ly:
                            m = rest & span(lx - w + 1, lx + lift.w - 1)
                            if m:
                                groups.append((m, 0.0, ly))
                                rest &= ~m
            if rest:
                groups.append((rest, dy0, None))
            for bits, d0, lift_y in groups:
                dy1 = max(-FALL_LIMIT, min(FALL_LIMIT, d0 + GRAVITY))
                if 0 < dy1 < 1:
                    dy1 = 1.0
                H = self.horizontal(y, bits)
                self._vertical(y, dy1, H, lift_y, out)
        final = []
        for ny, ndy, ng, bits in out:
            ny = max(self.y_lo, min(self.y_hi, ny))
            r = trunc(ny / TILE)
            water, hazard = self.liquid(r)
            if hazard & bits:
                bits &= ~hazard
            if water & bits:
                water_in.append((ny, bits & water))
                bits &= ~water
            for d in self.deadly:
                iy = trunc(ny)
                if iy < d.y + d.h and iy + h > d.y:
                    bits &= ~span(d.x - w + 1, d.x + d.w - 1)
            if bits:
                final.append((ny, ndy, ng, bits))
        return final, water_in

    def _vertical(self, y, dy1, H, lift_y, out):
        w, h = self.w, self.h
        grounded = lift_y is not None
        if dy1 == 0:
            out.append((y, 0.0, grounded, H))
            return
        py = f32(y + dy1)
        ipy = trunc(py)
        for e in self.solids:
            if not H:
                return
            if ipy < e.y + e.h and ipy + h > e.y:
                m = H & span(e.x - w + 1, e.x + e.w - 1)
                if m:
                    H &= ~m
                    if dy1 > 0:
                        out.append((float(e.y - h), 0.0, grounded or e.y > y, m))
                    else:
                        out.append((float(e.y + e.h), 0.0, grounded, m))
        if not H:
            return
        if dy1 > 0:
            r = trunc((py + h + 1) / TILE)
            if 0 <= r < MAP:
                m = H & self.cover(r)
                if m:
                    H &= ~m
                    out.append((float(TILE * r - h), 0.0, True, m))
            if H:
                if lift_y is not None:
                    out.append((float(lift_y - h), dy1, True, H))
                else:
                    out.append((py, dy1, False, H))
        else:
            r = trunc((py - 1) / TILE)
            if 0 <= r < MAP:
                m = H & self.cover(r)
                if m:
                    H &= ~m
                    out.append((float(TILE * r + TILE), 0.0, grounded, m))
            if H:
                out.append((py, dy1, grounded, H))


class Reach:
    """Everything the hero can reach from his start in one world layout.

    power: his maximum power (cells); regain: power per frame he gets back."""

    def __init__(self, world, start, power, regain=POWER_REGAIN, jetpack=True, drowns=True, max_phases=400000):
        self.world = world
        self.regain = regain
        self.jetpack_allowed = jetpack
        self.drowns = drowns
        self._budgets(power)
        self.visited = {}  # (y, dy, grounded, tainted) -> bits
        self.queue = []  # the phases to work on, standing ones first, then by dy and y
        self.pending = {}
        self.by_row = defaultdict(set)  # row of y -> phase keys
        self.swim_entry = ({}, {})  # untainted, tainted: (c, r) -> frames
        self._swim_new = False
        self.swim_cells = {}  # (c, r) -> whether only a hero who used power gets there
        self._fdist = None  # flights: frames to each corner, at rest
        self.pass_corners = {}  # and those passed on the way -> frames
        self.climbs = []  # (bits, y_top, y_bottom): the straight climbs' sweeps
        self.climbed = {}  # start y -> bits already climbed from
        self.seeded = {}  # (row, offset) -> bits already seeded for flights
        self.teleported = {}
        self.rode = {}
        self.max_phases = max_phases
        self.truncated = False
        self.add(float(start[1]), 0.0, False, False, bit(int(start[0])))
        self.run()

    def _budgets(self, power):
        self.power = power
        self.jetpack = self.jetpack_allowed and power > 0
        drain = POWER_PER_FRAME - self.regain
        power_frames = power / drain if drain > 0 else 100000
        self.fly_frames = int(power_frames * BUDGET_SHARE) if self.jetpack else 0
        self.dive_frames = int((OXYGEN_FRAMES + (power_frames if power > 0 else 0)) * BUDGET_SHARE) - SWIM_SLACK
        self.breath_frames = int(OXYGEN_FRAMES * BUDGET_SHARE) - SWIM_SLACK
        if not self.drowns:
            # where he cannot be hurt (the tutorial) he cannot drown either
            self.dive_frames = self.breath_frames = 1 << 30

    def update(self, world, power):
        """Carries the search over to a layout that only opens ways: doors and
        beams gone from where they were, lifts and teleporters switched on, more
        power. Returns False (and changes nothing) when the new layout blocks
        anything the old did not, so that the search has to start again."""
        old = self.world
        key = lambda r: (r.x, r.y, r.w, r.h)
        before = {key(r) for r in old.solids + old.deadly}
        after = {key(r) for r in world.solids + world.deadly}
        if any(not world.rect_in_walls(Rect(*k)) for k in after - before):
            return False
        changed = [Rect(*k) for k in before - after]
        old_stops = {(l.w, l.h, s) for l in old.lifts for s in l.stops}
        for lift in world.lifts:
            for s in lift.stops:
                if (lift.w, lift.h, s) not in old_stops:
                    changed.append(Rect(s[0], s[1], lift.w, lift.h))
        self.world = world
        if power != self.power:
            self._budgets(power)
            self._swim_new = True
        # flights and dives are worked out again over the new layout
        self._fdist = None
        self.seeded = {}
        self.climbed = {}
        self.climbs = []
        self._swim_new = True
        w, h = world.w, world.h
        margin = 2 * TILE
        for key_, bits in self.visited.items():
            iy = trunc(key_[0])
            for r in changed:
                if iy - margin < r.y + r.h and iy + h + margin > r.y:
                    near = bits & span(r.x - w - margin, r.x + r.w + margin)
                    if near:
                        if key_ in self.pending:
                            self.pending[key_] |= near
                        else:
                            self.pending[key_] = near
                            heapq.heappush(self.queue, _order(key_))
        self.run()
        return True

    # --- the search -----------------------------------------------------

    def add(self, y, dy, grounded, tainted, bits):
        if grounded:
            tainted = False
        key = (y, dy, grounded, tainted)
        old = self.visited.get(key, 0)
        new = bits & ~old
        if not new:
            return False
        self.visited[key] = old | new
        if not old:
            self.by_row[trunc(y) // TILE].add(key)
        if key in self.pending:
            self.pending[key] |= new
        else:
            self.pending[key] = new
            heapq.heappush(self.queue, _order(key))
        return True

    def run(self):
        while True:
            self._walk()
            more = self._swim()
            more |= self._teleports()
            more |= self._lifts()
            if self.jetpack:
                more |= self._climb()
                more |= self._fly()
            if not more and not self.queue:
                break

    def _walk(self):
        world = self.world
        while self.queue:
            if len(self.visited) > self.max_phases:
                self.truncated = True
                self.queue.clear()
                self.pending.clear()
                return
            key = heapq.heappop(self.queue)[-1]
            bits = self.pending.pop(key)
            y, dy, grounded, tainted = key
            if grounded and dy == 0:
                walked = world.walk_closure(y, bits)
                grown = walked & ~self.visited[key]
                if grown:
                    self.visited[key] |= grown
                    bits |= grown
            outs, water = world.step(y, dy, grounded, bits)
            for ny, ndy, ng, nb in outs:
                self.add(ny, ndy, ng, tainted, nb)
            for ny, wb in water:
                self._enter_water(ny, wb, tainted)

    # --- water ----------------------------------------------------------

    def _enter_water(self, y, bits, tainted):
        r = trunc(y / TILE)
        entries = self.swim_entry[1 if tainted else 0]
        # getting to the cell's corner costs at most a tile each way
        cost = 2 * self._swim_step()
        for c in range(lowest(bits) // TILE, highest(bits) // TILE + 1):
            if bits & span(TILE * c, TILE * c + TILE - 1):
                if cost < entries.get((c, r), 1 << 30):
                    entries[(c, r)] = cost
                    self._swim_new = True

    def _swim_step(self):
        return math.ceil(TILE / SWIM_SPEED)

    def _is_air(self, c, r):
        if not (0 <= c < MAP and 0 <= r < MAP):
            return False
        v = self.world.tiles[c][r]
        return v == 0 or v >= 200

    def _swim(self):
        """Dives from the cells he entered, within his breath; leaves by leaps and sideways."""
        import heapq
        if not self._swim_new:
            return False
        self._swim_new = False
        step = self._swim_step()
        free, ok = self.world.water_graph()
        more = False
        for tainted in (0, 1):
            limit = self.breath_frames if tainted else self.dive_frames
            dist = dict(self.swim_entry[tainted])
            heap = [(cost, cell) for cell, cost in dist.items()]
            heapq.heapify(heap)
            while heap:
                cost, cell = heapq.heappop(heap)
                if dist.get(cell, 1 << 30) < cost:
                    continue
                c, r = cell
                # the aqualung has been needed to get here
                used = bool(tainted) or cost > self.breath_frames
                if self._is_air(c, r - 1):
                    # a surface: he can leap out and fall back in to breathe
                    cost = 0
                old = self.swim_cells.get(cell)
                if old is None or (old and not used):
                    self.swim_cells[cell] = used
                more |= self._leave_water(c, r, used)
                i = c * MAP + r
                for d, delta in enumerate((MAP, -MAP, -1, 1)):
                    if ok[d][i]:
                        ncell = divmod(i + delta, MAP)
                        ncost = cost + step
                        if ncost <= limit and ncost < dist.get(ncell, 1 << 30):
                            dist[ncell] = ncost
                            heapq.heappush(heap, (ncost, ncell))
        return more

    def _leave_water(self, c, r, tainted):
        world = self.world
        more = False
        slack = TILE - world.w
        if self._is_air(c, r - 1):
            # the leap: his top-left corner just out of the water, dy -12
            more |= self.add(float(TILE * r - 1), JUMP_SPEED, False, tainted, span(TILE * c, TILE * c + slack))
        if self._is_air(c + 1, r):
            more |= self.add(float(TILE * r), 0.5, False, tainted, bit(TILE * (c + 1)))
        if self._is_air(c - 1, r):
            more |= self.add(float(TILE * r), 0.5, False, tainted, bit(TILE * c - SWIM_SPEED))
        return more

    # --- teleporters and lifts ---------------------------------------------

    def _teleports(self):
        more = False
        for tp in self.world.teleporters:
            i = (tp.box.x, tp.box.y, tp.dest)
            hit = self.touch(tp.box)
            if hit is None or self.teleported.get(i) in (False, hit):
                continue
            self.teleported[i] = hit
            more |= self.add(float(tp.dest[1]), 0.0, False, hit, bit(tp.dest[0]))
        return more

    def _lifts(self):
        world = self.world
        more = False
        h = world.h
        for lift in world.lifts:
            if len(lift.stops) < 2:
                continue
            for a in range(len(lift.stops)):
                ax, ay = lift.stops[a]
                key = (float(ay - h), 1.0, True, False)
                on = self.visited.get(key, 0) & span(ax - world.w + 1, ax + lift.w - 1)
                key0 = (float(ay - h), 0.0, True, False)
                on |= self.visited.get(key0, 0) & span(ax - world.w + 1, ax + lift.w - 1)
                done = self.rode.get((id(lift), a), 0)
                new = on & ~done
                if not new:
                    continue
                self.rode[(id(lift), a)] = done | new
                for b in range(len(lift.stops)):
                    if b == a:
                        continue
                    bx, by = lift.stops[b]
                    carried = 0
                    for x in bits_of(new):
                        if self._ride_clear(x, ay - h, x + bx - ax, by - h):
                            carried |= bit(x + bx - ax)
                    if carried:
                        more |= self.add(float(by - h), 1.0, True, False, carried)
        return more

    def _ride_clear(self, x0, y0, x1, y1):
        world = self.world
        n = max(1, int(max(abs(x1 - x0), abs(y1 - y0)) // 16))
        for i in range(n + 1):
            x = x0 + (x1 - x0) * i / n
            y = y0 + (y1 - y0) * i / n
            if self.box_hits_wall(x, y):
                return False
        return True

    def box_hits_wall(self, x, y):
        world = self.world
        for o in world.yoffs:
            r = trunc((y + o) / TILE)
            for p in world.xoffs:
                if world.is_wall(trunc((x + p) / TILE), r):
                    return True
        return False

    # --- the jetpack ------------------------------------------------------

    def _flight_starts(self):
        """Places a flight may start from: standing, the tops of jumps."""
        for (y, dy, grounded, tainted), bits in self.visited.items():
            if tainted:
                continue
            if grounded or dy == 0:
                yield y, bits

    def _climb(self):
        """Straight up from every start, speeding up, as long as the power lasts."""
        world = self.world
        more = False
        starts = defaultdict(int)
        for y, bits in self._flight_starts():
            starts[y] |= bits
        for y0, bits in starts.items():
            new = bits & ~self.climbed.get(y0, 0)
            if not new:
                continue
            self.climbed[y0] = self.climbed.get(y0, 0) | new
            more |= self._climb_from(y0, new)
        return more

    def _climb_from(self, y0, S):
        world = self.world
        h = world.h
        more = False
        y = y0
        dy = 0.0
        top = y0
        lo_c = lowest(S) // TILE - 3
        hi_c = highest(S) // TILE + 3
        for k in range(1, self.fly_frames + 1):
            if not S:
                break
            dy = f32(max(dy - FLY_ACCELERATION, -MAX_FLY_SPEED))
            py = f32(y + dy)
            ipy = trunc(py)
            for e in world.solids:
                if ipy < e.y + e.h and ipy + h > e.y:
                    m = S & span(e.x - world.w + 1, e.x + e.w - 1)
                    if m:
                        self.climbs.append((m, float(e.y + e.h), y0))
                        more |= self.add(float(e.y + e.h), 0.0, False, True, m)
                        S &= ~m
            r = trunc((py - 1) / TILE)
            if r >= 0 and S:
                m = S & world.cover(r)
                if m:
                    # stopped by the ceiling: he can stay there, then let go
                    self.climbs.append((m, float(TILE * r + TILE), y0))
                    more |= self.add(float(TILE * r + TILE), 0.0, False, True, m)
                    S &= ~m
                    if not S:
                        break
            if py < world.y_lo:
                py = float(world.y_lo)
            feet_before = trunc((y + h) / TILE)
            feet_after = trunc((py + h) / TILE)
            y = py
            top = y
            if feet_after < feet_before:
                # his feet have just come above row feet_before: a ledge of that
                # row nearby can be stepped on once he lets go
                row = feet_before
                if any(world.is_wall(c, row) and not world.is_wall(c, row - 1) for c in range(lo_c, hi_c + 1)):
                    more |= self.add(float(TILE * row - h), 0.0, False, True, S)
            for d in world.deadly:
                iy = trunc(y)
                if iy < d.y + d.h and iy + h > d.y:
                    S &= ~span(d.x - world.w + 1, d.x + d.w - 1)
            r2 = trunc(y / TILE)
            water, hazard = world.liquid(r2)
            S &= ~(water | hazard)
            if y <= world.y_lo:
                break
        if S:
            self.climbs.append((S, top, y0))
            more |= self.add(top, 0.0, False, True, S)
        return more

    def _fly(self):
        """Flights between tile corners within the frames his power buys."""
        import heapq
        world = self.world
        slack = TILE - world.w
        free, ok = world.flight_graph()
        seeds = {}
        groups = defaultdict(int)
        for (y, dy, grounded, tainted), bits in self.visited.items():
            if tainted or y < 0:
                continue
            r = trunc(y / TILE)
            off = math.ceil(y - TILE * r)
            groups[(r, off)] |= bits
        for (r, off), bits in groups.items():
            new = bits & ~self.seeded.get((r, off), 0)
            if not new:
                continue
            self.seeded[(r, off)] = self.seeded.get((r, off), 0) | new
            if not 0 <= r < MAP:
                continue
            cost = rest_frames(off) + LEG_SLACK
            cols = world.column_heads
            for c in range(lowest(new) // TILE, min(MAP - 1, highest(new) // TILE) + 1):
                i = c * MAP + r
                if free[i] and new & cols[c] and cost < seeds.get(i, 1 << 30):
                    seeds[i] = cost
        dist = self._fdist
        if dist is None:
            dist = self._fdist = [1 << 30] * (MAP * MAP)
        heap = [(cost, i) for i, cost in seeds.items() if cost < dist[i]]
        if not heap:
            return False
        for cost, i in heap:
            dist[i] = cost
        heapq.heapify(heap)
        limit = self.fly_frames
        acc, rest, crash = _flight_tables(slack)
        big = 1 << 30
        rel = [big] * (MAP * MAP)
        touched = []
        wall = world.wall_cells()
        steps = (MAP, -MAP, -1, 1)
        pop, push = heapq.heappop, heapq.heappush
        while heap:
            cost, i = pop(heap)
            if dist[i] < cost:
                continue
            if cost < rel[i]:
                if rel[i] == big:
                    touched.append(i)
                rel[i] = cost
            room = limit - cost
            for d in range(4):
                okd = ok[d]
                step = steps[d]
                crashd = crash[d]
                falls = d != 3
                j = i
                n = 0
                while okd[j]:
                    j += step
                    n += 1
                    a = acc[n]
                    if a > room:
                        break
                    go = cost + a
                    if falls and go < rel[j]:
                        # let go on the way (he falls from here)
                        if rel[j] == big:
                            touched.append(j)
                        rel[j] = go
                    # stopping here: braking, or for free against a wall
                    stop = cost + (crashd[n] if not okd[j] and wall[j + step] else rest[n])
                    if stop <= limit and stop < dist[j]:
                        dist[j] = stop
                        push(heap, (stop, j))
        more = False
        heads = world.column_heads
        for i in touched:
            c, r = divmod(i, MAP)
            if (c, r) not in self.pass_corners:
                more |= self.add(float(TILE * r), 0.0, False, True, heads[c])
            self.pass_corners[(c, r)] = min(rel[i], self.pass_corners.get((c, r), big))
        return more

    # --- questions --------------------------------------------------------

    def touch(self, rect, standing=False):
        """Whether the hero's box can overlap the rectangle (strictly).

        Returns None when it can't, else whether only a hero who has used
        power since he last stood gets there (True) or any (False)."""
        world = self.world
        w, h = world.w, world.h
        xs = span(rect.x - w + 1, rect.x + rect.w - 1)
        found = None
        for row in range((rect.y - h) // TILE - 1, (rect.y + rect.h) // TILE + 2):
            for key in self.by_row.get(row, ()):
                y, dy, grounded, tainted = key
                if standing and not grounded:
                    continue
                iy = trunc(y)
                if iy < rect.y + rect.h and iy + h > rect.y and self.visited[key] & xs:
                    if not tainted:
                        return False
                    found = True
        if standing:
            return found
        for bits, top, bottom in self.climbs:
            if trunc(top) < rect.y + rect.h and trunc(bottom) + h > rect.y and bits & xs:
                found = True
        slack = TILE - w
        for (c, r) in self.pass_corners:
            x, y = TILE * c, TILE * r
            if x < rect.x + rect.w and x + slack + w > rect.x and y < rect.y + rect.h and y + h > rect.y:
                found = True
        for (c, r), used in self.swim_cells.items():
            x, y = TILE * c, TILE * r
            if x < rect.x + rect.w and x + slack + w > rect.x and y < rect.y + rect.h and y + 8 + h > rect.y:
                if not used:
                    return False
                found = True
        return found

    def can_touch(self, rect, standing=False):
        return self.touch(rect, standing) is not None
