// Enemies in whole missions: small worlds compiled by the map compiler,
// started through initWorld and run frame by frame through doWorld.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "entities/enemies/cannon.h"
#include "entities/enemies/eyeDroid.h"
#include "entities/enemies/smerp_test_support.h"
#include "entities/hero/jorl.h"
#include "entities/items/weaponPickup.h"
#include "entities/unit.h"
#include "game/game.h"
#include "system/files.h"
#include "system/sprites.h"
#include "test_support.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/map.h"
#include "world/world.h"
#include "world/worldFixture.h"
#include "world/worldLoader.h"

namespace
{

// Rows count from the top, so FLOOR_Y is the pixel height of the floor's surface. An entity
// standing on it has a y of FLOOR_Y less its own height.
#define FLOOR_ROW 20
#define FLOOR_Y (FLOOR_ROW * TILE_SIZE)

// A world's tile grid, 80 columns by 24 rows: walls at both ends, a floor
// from row 20 down. '#' is a wall, '~' water; any other symbol a marker.
struct Grid
{
	// Indexed by row first and column second.
	std::vector<std::string> rows;

	Grid() : rows(24, std::string(80, ' '))
	{
		fill(0, 0, 1, FLOOR_ROW, '#');
		fill(79, 0, 1, FLOOR_ROW, '#');
		fill(0, FLOOR_ROW, 80, 4, '#');
	}

	// Fills a rectangle of cells, which must lie inside the 80 by 24 grid. Later calls overwrite
	// earlier ones, so markers go in after the walls and water around them. A height of 0 draws
	// nothing, which the cannon test uses for a hero on the bare floor. Returning the grid lets
	// calls be chained.
	Grid &fill(int col, int row, int w, int h, char c)
	{
		for (int y = row; y < row + h; y++)
		{
			for (int x = col; x < col + w; x++)
			{
				rows[y][x] = c;
			}
		}

		return *this;
	}

	// The hero's marker: he stands on the cell below it.
	Grid &hero(int col, int row = FLOOR_ROW - 1)
	{
		return fill(col, row, 1, 1, 'J');
	}

	std::string text(void) const
	{
		// The legend gives the tile number for each drawn symbol. The rows follow from top to
		// bottom, and the closing line ends the grid.
		std::string t = "legend # 4\nlegend ~ 1\ngrid 0 0\n";

		for (const std::string &r : rows)
		{
			t += r + "\n";
		}

		return t + "end\n";
	}
};

// A unit's entry in a world file.
std::string unit(const char *type, const char *name, int x, int y, int startX = -1, int startY = -1, int isTarget = 0)
{
	// Health is 1, so a single point of damage kills the unit. The name and type go in unescaped.
	// startX and startY are the home that the way-home tests measure against.
	return std::string("{\"type\": \"") + type + "\", \"name\": \"" + name + "\", \"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
		   ", \"canCarryItem\": 0, \"startX\": " + std::to_string(startX) + ", \"startY\": " + std::to_string(startY) +
		   ", \"isMissionTarget\": " + std::to_string(isTarget) + ", \"health\": 1, \"healthMax\": 1}";
}

std::string entities(const std::vector<std::string> &list)
{
	std::string t = "{\"entities\": [";

	for (size_t i = 0; i < list.size(); i++)
	{
		// A comma goes before every entry but the first, so an empty list still gives a valid
		// empty array.
		t += (i ? "," : "") + list[i];
	}

	return t + "]}";
}

// Merges more top-level keys into a world's overrides.
std::string with(const std::string &overrides, const std::string &more)
{
	// Cuts off the last character, which must be the closing brace, and adds the new keys before
	// putting it back. The object must already hold a key, because a comma is written first: {"a":
	// 1} and "b": 2 give {"a": 1, "b": 2}.
	return overrides.substr(0, overrides.size() - 1) + ", " + more + "}";
}

// Runs each test in a world of its own. SetUp writes the enemy sprites before the base fixture
// starts, then puts the switches and statistics into a known state. A test changes the switches it
// needs before startPlaying, and TearDown puts them back.
class EnemyWorld : public WorldFixture
{
  public:
	void SetUp() override
	{
		std::string sprites = enemySpritesJson("gfx/test/enemy.png", "gfx/test/enemy.png", "gfx/test/wide.png");

		// The structures the droids crash on.
		sprites.pop_back();

		// The array's closing bracket has just been taken off, so each entry can start with a
		// comma; the bracket returns after the loop.
		for (const char *name : {"Crate1", "Crate2", "Crate3", "Crate4", "Lift"})
		{
			sprites += std::string(",{\"name\": \"") + name + "\", \"frame\": [{\"time\": -1, \"content\": \"gfx/test/block.png\"}]}";
		}

		sprites += "]";

		ASSERT_TRUE(writeTestFile("data/sprites/enemies.json", sprites));

		WorldFixture::SetUp();

		dev.blind = 0;
		// The hero keeps his health by default, so long runs are not cut short by his death. A
		// test that measures his damage switches this off.
		dev.infiniteHealth = 1;
		game.plusFlags = 0;
		// The tests compare exact totals, so nothing may be left from an earlier one.
		memset(game.stats, 0, sizeof(game.stats));
	}

	void TearDown() override
	{
		// The switches are global and would otherwise carry over into the next test.
		dev.blind = 0;
		dev.infiniteHealth = 0;

		WorldFixture::TearDown();
	}

	// Starts the world and plays past its intro and the freeze after it.
	static void startPlaying(const std::string &id)
	{
		startWorld(id);

		acceptIntro();

		ASSERT_EQ(world.state, WS_PLAYING);
	}

	static Unit *findUnit(const char *name)
	{
		// The cast is unchecked, so the name has to belong to a unit. A miss is only recorded
		// here, because a fatal assertion cannot be used in a function that returns a value; the
		// callers assert on the pointer themselves.
		Unit *u = static_cast<Unit *>(findEntity(name));

		EXPECT_NE(u, nullptr) << name;

		return u;
	}

	static void hurt(Entity *e, int amount)
	{
		// Damage is dealt with the victim as the current entity. The former one is put back
		// afterwards, so the call leaves no trace in that global.
		Entity *saved = swapSelf(e);

		e->applyDamage(amount);

		restoreSelf(saved);
	}

	// Counts the entities that pass the test and leaves out dead ones that are still in the list.
	static int countWhere(bool (*test)(Entity *e))
	{
		int n = 0;

		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			n += e->alive != ALIVE_DEAD && test(e);
		}

		return n;
	}

	static bool isWeaponPickup(Entity *e)
	{
		// Pickups share one entity type, so the weapon is told apart by its tick function.
		return e->type == ET_CONSUMABLE && e->tick == weaponPickupTick;
	}

	static bool isCherryOrBattery(Entity *e)
	{
		// Accepts every consumable that is not a weapon, so a pickup of a further kind would be
		// counted here too.
		return e->type == ET_CONSUMABLE && !isWeaponPickup(e);
	}

	static bool isDebris(Entity *e)
	{
		return e->type == ET_DECORATION;
	}
};

// The longest run of frames in which a unit was walking home, over n frames,
// and whether it was ever within 64 pixels of home while it walked.
struct Homeward
{
	// Counts walks by their first frame, so one long walk is still one.
	int walks = 0;
	int longest = 0;
	bool arrived = false;
	// Starts far above any real position so that the first walking frame replaces it. If the unit
	// never walks it stays there, and an upper limit on it fails.
	float lowestX = 1e9f;
};

// Plays the given number of frames and treats a returnTimer above 0 as walking home. The check is
// asked on every frame, walking or not, and its first failure ends the watch, so one mistake does
// not fill the log with thousands of messages.
Homeward watchWayHome(Unit *u, int frames, bool (*check)(Unit *u))
{
	Homeward h;
	int run = 0;

	for (int i = 0; i < frames; i++)
	{
		WorldFixture::runFrames(1);

		if (u->returnTimer > 0)
		{
			// This has to come before run is raised: run is 0 on the first frame of a walk alone.
			h.walks += run == 0;
			run++;
			h.longest = std::max(h.longest, run);
			// Distance is measured sideways only, so a unit right above or below its home also
			// counts as arrived.
			h.arrived |= std::fabs(u->startX - u->x) <= 64;
			h.lowestX = std::min(h.lowestX, u->x);
		}
		else
		{
			run = 0;
		}

		if (!check(u))
		{
			ADD_FAILURE() << "frame " << i << ": at " << u->x << "," << u->y;
			break;
		}
	}

	return h;
}

} // namespace

// ---------------------------------------------------------------- the Smerps' way home

TEST_F(EnemyWorld, ASmerpWhoseHomeLiesBeyondALedgeGivesUpAtTheEdge)
{
	// A shelf four tiles high; home is down on the floor beyond its left edge.
	Grid g;

	// The shelf covers columns 20 to 29 and rows 16 to 19. The hero stands on the floor to its
	// right, away from the home on the left.
	g.fill(20, 16, 10, 4, '#').hero(36);

	compileWorld("ledge", worldJson("ledge", entities({unit("ShotgunSmerp", "grunt", 1600, 16 * TILE_SIZE - SMERP_SIZE, 640, FLOOR_Y - SMERP_SIZE)})), g.text());

	srand(3);
	// Blind enemies take no notice of the hero, so what is seen here is the walk home and not a
	// fight. It is set before the world starts so that it holds from the first frame.
	dev.blind = 1;
	startPlaying("ledge");

	Unit *u = findUnit("grunt");
	ASSERT_NE(u, nullptr);

	// Over 3600 frames its y has to stay exactly at the shelf's height, so the first frame of a
	// fall already fails.
	Homeward h = watchWayHome(u, 60 * 60, [](Unit *s) { return s->y == 16 * TILE_SIZE - SMERP_SIZE; });

	EXPECT_GE(h.walks, 2) << "it sets off for home now and then";
	EXPECT_LE(h.lowestX, 20 * TILE_SIZE) << "and comes to the ledge";
	// x is the left edge, so the Smerp may hang over the shelf's end by at most half its width.
	EXPECT_GE(h.lowestX, 20 * TILE_SIZE - SMERP_SIZE / 2) << "where it halts";
	EXPECT_FALSE(h.arrived);
	// 180 thinks, ten frames apart on the ground.
	EXPECT_LE(h.longest, 180 * 10) << "every walk ends";
}

TEST_F(EnemyWorld, AnAquaSmerpSwimsHomeThroughOpenWater)
{
	// A pool six tiles deep under open air, with the hero on a perch above.
	Grid g;

	// Walls in columns 29 and 60 hold the water, which fills rows 14 to 19 between them. The perch
	// in row 12 leaves one row of air above the surface.
	g.fill(29, 14, 1, 6, '#').fill(30, 14, 30, 6, '~').fill(60, 14, 1, 6, '#').fill(43, 12, 5, 1, '#').hero(45, 11);

	compileWorld("pool", worldJson("pool", entities({unit("AquaSmerp", "swimmer", 33 * TILE_SIZE, 17 * TILE_SIZE, 55 * TILE_SIZE, 17 * TILE_SIZE)})), g.text());

	srand(3);
	dev.blind = 1;
	startPlaying("pool");

	Unit *u = findUnit("swimmer");
	ASSERT_NE(u, nullptr);

	// The swimmer has to be in water on every frame, so leaping out on its way home would fail as
	// well.
	Homeward h = watchWayHome(u, 60 * 60, [](Unit *s) { return s->environment == ENV_WATER; });

	// One walk is enough here, unlike at the ledge, because this one can end at home.
	EXPECT_GE(h.walks, 1);
	EXPECT_TRUE(h.arrived) << "it got home";
	EXPECT_LE(h.longest, 180 * 10) << "every walk ends";
}

// ---------------------------------------------------------------- EyeDroids

TEST_F(EnemyWorld, AnEyeDroidEngagesAHeroBehindItsBack)
{
	Grid g;

	g.hero(32);

	compileWorld("behind", worldJson("behind", entities({unit("PistolEyeDroid", "droid", 1600, 900)})), g.text());

	srand(5);
	startPlaying("behind");

	Unit *u = findUnit("droid");
	ASSERT_NE(u, nullptr);

	// Facing away from the hero, who stands to its right in sight.
	u->facing = FACING_LEFT;
	// Whatever drift it gained during the intro is cleared, so movement seen later comes from its
	// own decision. A thinkTime of 1 makes that decision come almost at once.
	u->dx = u->dy = 0;
	u->action = eyeDroidThink;
	u->thinkTime = 1;

	int shots = 0;
	bool closedIn = false;

	// Stops with the first shot, or after 600 frames if none comes.
	for (int i = 0; i < 600 && shots == 0; i++)
	{
		runFrames(1);

		// The hero is to the right and below, so both speeds have to be positive in the same
		// frame.
		closedIn |= u->dx > 0 && u->dy > 0;

		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			if (e->type == ET_BULLET && e->owner == u)
			{
				shots++;
				EXPECT_GT(e->dx, 0) << "at the hero";
			}
		}
	}

	EXPECT_GT(shots, 0);
	EXPECT_TRUE(closedIn) << "it drifts toward him";
}

TEST_F(EnemyWorld, AFallingDroidExplodesWhereItStrikes)
{
	// Four droids over the floor, a crate, a lift and a pool.
	Grid g;

	g.fill(40, 17, 10, 3, '~').hero(25);

	// Each droid is placed above what it should strike: x 1288 over the crate at 1280, and 1928
	// over the lift at 1920. The lift is inactive and its target is its own position.
	std::vector<std::string> list = {
		unit("PistolEyeDroid", "overFloor", 640, 1000),
		unit("LaserEyeDroid", "overCrate", 1288, 1000),
		unit("PlasmaEyeDroid", "overLift", 1928, 900),
		unit("ShotgunEyeDroid", "overWater", 2830, 900),
		R"({"type": "PushBlock", "name": "crate", "x": 1280, "y": 1216, "spriteName": "Crate1", "startX": -1, "startY": -1})",
		R"({"type": "Lift", "name": "lift", "x": 1920, "y": 1100, "active": 0, "tx": 1920, "ty": 1100, "speed": 2, "state": "LIFT_GOTO_FINISH", "startX": -1, "startY": -1, "waitTime": 2})",
	};

	// No droid is called ENEMY, yet all four deaths must count toward this objective, as is
	// checked at the end.
	compileWorld("crash", worldJson("crash", with(entities(list), R"("objectives": [{"id": "O1", "targetName": "ENEMY", "description": "d", "totalValue": 4, "targetValue": 4, "currentValue": 0, "required": 1}])")), g.text());

	srand(7);
	dev.blind = 1;
	startPlaying("crash");

	struct Case
	{
		const char *name;
		const char *what;
		Unit *droid;
		int lastEnvironment;
		int crashFrame;
		float bottomAtCrash;
	} cases[] = {
		{"overFloor", "on the floor"},
		{"overCrate", "on the crate"},
		{"overLift", "on the lift"},
		{"overWater", "in the water"},
	};

	Entity *crate = findEntity("crate");
	Entity *lift = findEntity("lift");
	ASSERT_NE(crate, nullptr);
	ASSERT_NE(lift, nullptr);

	for (Case &c : cases)
	{
		c.droid = findUnit(c.name);
		ASSERT_NE(c.droid, nullptr);
		// Frame 0 is a valid crash frame, so -1 stands for not yet crashed.
		c.crashFrame = -1;

		hurt(c.droid, 1);
	}

	// The surroundings of each droid, one entry for every frame it spent falling.
	std::vector<int> environments[4];
	// Ids are gathered over the whole run, so a piece seen in many frames counts once, and one
	// that has since vanished still counts.
	std::set<int> debris;

	for (int frame = 0; frame < 300; frame++)
	{
		runFrames(1);

		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			if (isDebris(e))
			{
				debris.insert(e->uniqueId);
			}
		}

		// Straight down, so each falls on what lies under it.
		if (frame == 0)
		{
			for (Case &c : cases)
			{
				// The damage dealt before the loop takes effect in this first frame, which also
				// gives the droid its upward hop. Its sideways speed can therefore be cleared only
				// now.
				ASSERT_EQ(c.droid->alive, ALIVE_DYING);
				EXPECT_EQ(c.droid->dy, -12) << "a hop before the fall";
				c.droid->dx = 0;
			}
		}

		for (int i = 0; i < 4; i++)
		{
			Case &c = cases[i];

			// Once its crash is recorded a droid is not read again, because the world removes dead
			// entities and the pointer may no longer be valid.
			if (c.crashFrame >= 0)
			{
				continue;
			}

			if (c.droid->alive == ALIVE_DEAD)
			{
				// The world is played one frame at a time so that the death is caught while the
				// droid is still there to be measured.
				c.crashFrame = frame;
				c.bottomAtCrash = c.droid->y + c.droid->h;
			}
			else
			{
				ASSERT_EQ(c.droid->alive, ALIVE_DYING) << c.what;
				EXPECT_FALSE(c.droid->flags & EF_WEIGHTLESS) << "it falls";
				EXPECT_EQ(c.droid->facing, FACING_DIE);
				environments[i].push_back(c.droid->environment);
			}
		}
	}

	for (int i = 0; i < 4; i++)
	{
		Case &c = cases[i];
		SCOPED_TRACE(c.what);

		ASSERT_GE(c.crashFrame, 0) << "it crashed";
		ASSERT_FALSE(environments[i].empty());

		switch (i)
		{
			case 0:
				// The lower edge must lie exactly on the surface: the fall was stopped there, and
				// the blast did not wait for another frame.
				EXPECT_FLOAT_EQ(c.bottomAtCrash, FLOOR_Y) << "on the frame it met the floor";
				break;

			case 1:
				EXPECT_FLOAT_EQ(c.bottomAtCrash, crate->y) << "on the frame it met the crate";
				break;

			case 2:
				// The lift is found under it before it moves on.
				EXPECT_GE(c.bottomAtCrash, lift->y - 4) << "on the frame it met the lift";
				// Unlike the floor and the crate, the lift gets a margin, from 4 pixels above its
				// top to 12 below.
				EXPECT_LE(c.bottomAtCrash, lift->y + 12) << "not through it";
				break;

			default:
				// Its corner entered the water one frame, it blew up the next.
				ASSERT_GE(environments[i].size(), 2u);
				// The record of this droid has to end with air and then water. The size is checked
				// first because the entry before the last is read next.
				EXPECT_EQ(environments[i].back(), ENV_WATER);
				EXPECT_EQ(environments[i][environments[i].size() - 2], ENV_AIR);
				break;
		}

		if (i < 3)
		{
			// The other three must have met their obstacle without touching water on the way.
			EXPECT_EQ(std::count(environments[i].begin(), environments[i].end(), ENV_AIR), (long)environments[i].size());
		}
	}

	EXPECT_EQ(game.stats[STAT_ENEMIES_KILLED], 4);
	EXPECT_EQ(world.objectiveHead.next->currentValue, 4);

	// Each threw three to five pieces of debris and left a scorch mark below
	// its bottom edge (the floor droid's landing tile).
	EXPECT_GE(debris.size(), 4u * 3);
	// Four droids with three to five pieces each give 12 to 20.
	EXPECT_LE(debris.size(), 4u * 5);
	// The decals are indexed by column and then row, the other way round from Grid. The 24 picks a
	// point inside the droid's width.
	EXPECT_NE(world.map.decal[(640 + 24) / TILE_SIZE][FLOOR_ROW], 0);
}

TEST_F(EnemyWorld, ADroidsBlastKillsOthersOnceAndSparesItself)
{
	// A low gap under a ceiling: the dying droid's hop strikes the ceiling at
	// once, right over two Smerps and the hero.
	Grid g;

	// The ceiling in row 18 leaves a single open row above the floor, with the hero in column 25.
	g.fill(20, 18, 11, 1, '#').hero(25);

	std::vector<std::string> list = {
		unit("PistolEyeDroid", "first", 1600, 1216),
		unit("PistolEyeDroid", "second", 1700, 1216),
		unit("PistolSmerp", "left", 1580, FLOOR_Y - SMERP_SIZE),
		unit("MachineGunSmerp", "right", 1660, FLOOR_Y - SMERP_SIZE),
	};

	compileWorld("blast", worldJson("blast", entities(list)), g.text());

	srand(9);
	dev.blind = 1;
	// His health has to be able to fall here, since the blast's effect on him is measured.
	dev.infiniteHealth = 0;
	startPlaying("blast");

	Jorl *hero = getJorl();
	Unit *first = findUnit("first");
	Unit *second = findUnit("second");
	Unit *left = findUnit("left");
	Unit *right = findUnit("right");
	ASSERT_TRUE(hero && first && second && left && right);

	// Back where they were placed after their idle drifting.
	for (Unit *u : {first, second, left, right})
	{
		// These positions repeat those in the list above and have to be changed together with
		// them.
		u->x = (float)(u == first ? 1600 : u == second ? 1700 : u == left ? 1580 : 1660);
		u->y = (float)(u == first || u == second ? 1216 : FLOOR_Y - SMERP_SIZE);
		u->dx = u->dy = 0;
	}

	int health = hero->health;

	hurt(first, 1);
	// In the first frame the droid begins to die, and in the second its hop meets the ceiling and
	// it explodes.
	runFrames(1);
	EXPECT_EQ(first->alive, ALIVE_DYING);
	runFrames(1);
	ASSERT_EQ(first->alive, ALIVE_DEAD) << "it struck the ceiling";

	EXPECT_LE(left->health, 0);
	EXPECT_LE(right->health, 0);
	// The two Smerps are counted. The droid's own death is not, and the second droid is out of
	// reach.
	EXPECT_EQ(game.stats[STAT_EYE_DROID_EXPLOSION_KILLS], 2);
	EXPECT_EQ(hero->health, health - 2) << "the hero resists explosions";

	// A second blast, out of reach of the first, over a dying body kills
	// nobody new.
	EXPECT_EQ(second->alive, ALIVE_ALIVE);
	hurt(second, 1);
	runFrames(2);
	ASSERT_EQ(second->alive, ALIVE_DEAD);
	EXPECT_EQ(game.stats[STAT_EYE_DROID_EXPLOSION_KILLS], 2) << "each kill counts once";

	// The bodies need time to finish dying before the kills are added up; the limit keeps the loop
	// from running on for good.
	for (int i = 0; i < 300 && (inEntityList(left) || inEntityList(right)); i++)
	{
		runFrames(1);
	}

	EXPECT_FALSE(inEntityList(left));
	EXPECT_FALSE(inEntityList(right));
	EXPECT_EQ(game.stats[STAT_ENEMIES_KILLED], 4) << "two droids, each once, and the Smerps";
	EXPECT_EQ(game.stats[STAT_EYE_DROID_EXPLOSION_KILLS], 2);
}

TEST_F(EnemyWorld, AnEyeDroidNeverFliesIntoALiquid)
{
	// The hero at the bottom of a deep pool, the droid above it closing in.
	Grid g;

	// The water starts at row 14 and the hero's marker lies in the bottom row of the pool, so a
	// droid that simply flew at him would dive in.
	g.fill(30, 14, 30, 6, '~').hero(41);

	compileWorld("hover", worldJson("hover", entities({unit("PlasmaEyeDroid", "droid", 2500, 700)})), g.text());

	srand(13);
	startPlaying("hover");

	Unit *u = findUnit("droid");
	ASSERT_NE(u, nullptr);

	float lowest = 0;

	for (int i = 0; i < 60 * 20; i++)
	{
		runFrames(1);

		ASSERT_EQ(u->environment, ENV_AIR) << "frame " << i;
		// y grows downward, so the greatest value is the lowest point that its bottom edge
		// reached.
		lowest = std::max(lowest, u->y + u->h);
	}

	// The surface is at row 14, so staying above row 13 leaves one empty row between them. The
	// next check makes sure it came within 8 pixels of that limit, since a droid that hovered far
	// above would pass this one for nothing.
	EXPECT_LE(lowest, 13 * TILE_SIZE) << "it keeps a tile of air over the water";
	EXPECT_GT(lowest, 13 * TILE_SIZE - 8) << "it came down to the surface";
}

// ---------------------------------------------------------------- the cannon

TEST_F(EnemyWorld, ACannonShootsAlongItsLevelOnly)
{
	struct Case
	{
		const char *what;
		int block; // tiles under the hero
		bool fires;
	} cases[] = {
		{"the hero on the floor", 0, true},
		{"the hero one tile up", 1, true},
		{"the hero two tiles up", 2, false},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);

		Grid g;

		// A pillar under the hero sets his height: a block of 2 fills rows 18 and 19 and puts him
		// in row 17, while 0 leaves him on the floor in row 19.
		g.fill(24, FLOOR_ROW - c.block, 1, c.block, '#').hero(24, FLOOR_ROW - c.block - 1);

		// Each case has an id of its own, so the three worlds do not overwrite each other.
		std::string id = std::string("gun") + std::to_string(c.block);

		compileWorld(id, worldJson(id, entities({unit("Cannon", "gun", 1920, FLOOR_Y - CANNON_HEIGHT)})), g.text());

		srand(17);
		startPlaying(id);

		Unit *u = findUnit("gun");
		ASSERT_NE(u, nullptr);
		EXPECT_EQ(u->health, 1) << "the world file's health";

		// By id: a freed shot's memory may hold the next one.
		std::set<int> seen;
		std::vector<int> launches;
		int volleys = 0;
		bool wasAttacking = false;

		for (int frame = 0; frame < 60 * 30; frame++)
		{
			int shotsBefore = u->shotsToFire;
			bool attacking = u->action == cannonAttack;
			// Read before the frame, because the frame changes all of these. A thinkTime of 1 runs
			// out during the frame, so the gun already acts in it.
			bool shoots = attacking && u->thinkTime <= 1 && u->reload == 0;

			runFrames(1);

			// Counts the change from not attacking to attacking, so a volley of many frames is
			// one.
			volleys += attacking && !wasAttacking;
			wasAttacking = attacking;

			for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
			{
				// The insert comes last in the condition, so only this gun's bullets enter the
				// set. It reports true the first time an id is seen, which makes each bullet one
				// launch.
				if (e->type == ET_BULLET && e->owner == u && seen.insert(e->uniqueId).second)
				{
					launches.push_back(frame);
					EXPECT_LT(e->dx, 0) << "toward the hero";
				}
			}

			// Every frame of a volley with nothing to reload spends a shot,
			// fired or refused.
			if (shoots)
			{
				EXPECT_EQ(u->shotsToFire, shotsBefore - 1);
			}
		}

		// This also matters for the hero out of level: with no volley tried, an empty list of
		// launches would prove nothing.
		EXPECT_GT(volleys, 2);

		if (c.fires)
		{
			ASSERT_GE(launches.size(), 3u);

			for (size_t i = 1; i < launches.size(); i++)
			{
				// The gap holds between the last shot of one volley and the first of the next as
				// well.
				EXPECT_GE(launches[i] - launches[i - 1], 30);
			}
		}
		else
		{
			EXPECT_TRUE(launches.empty());
		}

		// The next case starts another world within the same test, so this one is taken down by
		// hand.
		destroyWorld();
	}
}

TEST_F(EnemyWorld, ADestroyedCannonBurnsOutAndAlwaysLeavesAWeapon)
{
	Grid g;

	g.hero(24);

	// The last argument makes the cannon a mission target, and the objective asks for it by name.
	std::string json = with(entities({unit("Cannon", "gun", 1920, FLOOR_Y - CANNON_HEIGHT, -1, -1, 1)}),
		R"("objectives": [{"id": "O1", "targetName": "gun", "description": "d", "totalValue": 1, "targetValue": 1, "currentValue": 0, "required": 1}])");

	compileWorld("burn", worldJson("burn", json), g.text());

	srand(19);
	dev.blind = 1;
	startPlaying("burn");

	Jorl *hero = getJorl();
	Unit *u = findUnit("gun");
	ASSERT_TRUE(hero && u);

	// A hero in need, so cherries and batteries would drop from anything
	// that drops them.
	hero->health = 1;
	hero->power = 0;

	// The file's health of 1 is replaced so that a hit of 75 lands on exactly 0.
	u->health = u->healthMax = 75;
	hurt(u, 75);
	EXPECT_EQ(u->health, 0) << "killed at exactly 0";

	int health = 0;
	// Debris that was there before is taken off the total at the end.
	int debris = countWhere(isDebris);

	for (int frame = 1; frame <= 60 && inEntityList(u); frame++)
	{
		runFrames(1);

		// The frame may have removed the cannon, so the list is checked before its fields are
		// read.
		if (!inEntityList(u))
		{
			break;
		}

		if (frame == 1)
		{
			EXPECT_EQ(u->alive, ALIVE_DYING);
			EXPECT_EQ(u->action, cannonDying);
			EXPECT_EQ(u->health, 0);
		}
		else
		{
			EXPECT_EQ(u->health, health - 1) << "one a frame, whatever hits it";
		}

		// Stored after the comparison above, so that the next frame is compared with this one.
		health = u->health;

		// Hits while it burns change nothing.
		if (frame == 20)
		{
			hurt(u, 10);
			addExplosion(u->x + 20, u->y, 100, NULL);
			EXPECT_EQ(u->health, health);
		}

		if (u->alive == ALIVE_DEAD)
		{
			EXPECT_EQ(u->health, CANNON_BURNT_OUT);
			// Health is 0 on frame 1 and falls by one a frame, so on frame n it is 1 - n, which
			// makes -50 on frame 51.
			EXPECT_EQ(frame, 51);
		}
	}

	EXPECT_FALSE(inEntityList(u)) << "removed the frame after";
	EXPECT_EQ(countWhere(isDebris) - debris, 16) << "a blast and a piece of debris at -3, -6 ... -48";
	EXPECT_EQ(countWhere(isWeaponPickup), 1);
	EXPECT_EQ(countWhere(isCherryOrBattery), 0);
	// A mission target that burns out adds to neither statistic, though the objective below still
	// counts it.
	EXPECT_EQ(game.stats[STAT_ENEMIES_KILLED], 0);
	EXPECT_EQ(game.stats[STAT_TARGETS_DEFEATED], 0);
	EXPECT_EQ(world.objectiveHead.next->currentValue, 1);
}

// ---------------------------------------------------------------- spawning

TEST_F(EnemyWorld, EnemiesSpawnFromEveryStemOfBothFamiliesAndAreNotKept)
{
	Grid g;

	g.hero(40);

	std::string json = with(entities({unit("PistolSmerp", "placed", 600, FLOOR_Y - SMERP_SIZE)}),
		R"("minEnemySpawnTime": 1, "maxEnemySpawnTime": 2, "enemyTypes": "Machine|Laser|Plasma")");

	// "Machine" is no stem: the world is refused before it is played.
	compileWorld("spawning", worldJson("spawning", json), g.text());
	// The start is run in a child process, which is expected to exit with code 1 and this message.
	// The test's own process is untouched and can compile the same id again.
	EXPECT_EXIT(startWorld("spawning"), testing::ExitedWithCode(1), "World 'spawning' .*: enemy type 'Machine' has no Smerp kind 'MachineSmerp'");

	json = with(entities({unit("PistolSmerp", "placed", 600, FLOOR_Y - SMERP_SIZE)}),
		R"("minEnemySpawnTime": 1, "maxEnemySpawnTime": 2, "enemyTypes": "MachineGun|Laser|Plasma")");
	compileWorld("spawning", worldJson("spawning", json), g.text());

	srand(29);
	dev.blind = 1;
	startPlaying("spawning");

	std::set<std::string> kinds;
	int spawnedNear = 0;

	for (int i = 0; i < 60 * 20; i++)
	{
		runFrames(1);

		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			Unit *u = static_cast<Unit *>(e);

			// The type is tested first, because spawnedIn belongs to units and the list holds
			// other entities too.
			if (e->type == ET_ENEMY && u->spawnedIn && e->alive == ALIVE_ALIVE)
			{
				kinds.insert(u->typeName);
			}
		}
	}

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		// Counted again after the run, since these are the ones present when the world is saved.
		// Without any, the save check below would prove nothing.
		spawnedNear += e->type == ET_ENEMY && static_cast<Unit *>(e)->spawnedIn && e->alive == ALIVE_ALIVE;
	}

	for (const char *kind : {"MachineGunSmerp", "LaserSmerp", "PlasmaSmerp", "MachineGunEyeDroid", "LaserEyeDroid", "PlasmaEyeDroid"})
	{
		EXPECT_EQ(kinds.count(kind), 1u) << kind;
	}

	// Together with the six names found above, this rules out a seventh kind.
	EXPECT_EQ(kinds.size(), 6u);
	ASSERT_GT(spawnedNear, 0) << "some stand near the hero at the commit";

	// The world committed now and visited again holds only what was placed.
	saveWorld();
	// The save is written under a temporary name. The rename does the commit by hand, so that the
	// next start finds the file.
	ASSERT_TRUE(renameFile("saves/0/spawning.json.tmp", "saves/0/spawning.json"));

	cJSON *root = cJSON_Parse(readTestFile("saves/0/spawning.json").c_str());
	ASSERT_NE(root, nullptr);

	int saved = 0;
	cJSON *node;

	cJSON_ArrayForEach(node, cJSON_GetObjectItem(root, "entities"))
	{
		saved++;
		EXPECT_STREQ(cJSON_GetObjectItem(node, "name")->valuestring, "placed");
	}

	cJSON_Delete(root);
	EXPECT_EQ(saved, 1);

	destroyWorld();
	// No frame is played after this start, so nothing new can have spawned, and an enemy found
	// beyond the placed one would have come from the save.
	startWorld("spawning");

	int enemies = 0;

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		enemies += e->type == ET_ENEMY;
	}

	EXPECT_EQ(enemies, 1);
}

TEST_F(EnemyWorld, AGenericDroidFromAStemWithoutADroidIsRefused)
{
	Grid g;

	g.hero(40);

	// The aqua stem has a Smerp but no droid.
	compileWorld("aquaSmerps", worldJson("aquaSmerps", with(entities({R"({"type": "GenericEvilSmerp", "x": 600, "y": 1232, "canCarryItem": 0, "startX": -1, "startY": -1, "isMissionTarget": 0, "health": 1, "healthMax": 1})"}), R"("enemyTypes": "Pistol|Aqua")")), g.text());
	startWorld("aquaSmerps");
	// The world's entity list is filled from its file, so the generic Smerp, the single entry, is
	// at its end.
	ASSERT_NE(world.entityTail, nullptr);
	EXPECT_EQ(world.entityTail->type, ET_ENEMY) << "a generic Smerp of either stem is fine";
	destroyWorld();

	compileWorld("aquaDroids", worldJson("aquaDroids", with(entities({R"({"type": "GenericEyeDroid", "x": 600, "y": 900, "canCarryItem": 0, "startX": -1, "startY": -1, "isMissionTarget": 0, "health": 1, "healthMax": 1})"}), R"("enemyTypes": "Pistol|Aqua")")), g.text());
	// The start must fail although the other stem, Pistol, does have a droid, so the outcome does
	// not hang on which one is drawn.
	EXPECT_EXIT(startWorld("aquaDroids"), testing::ExitedWithCode(1), "World 'aquaDroids' .*: enemy type 'Aqua' has no EyeDroid kind 'AquaEyeDroid'");

	compileWorld("aquaSpawns", worldJson("aquaSpawns", R"({"minEnemySpawnTime": 2, "maxEnemySpawnTime": 3, "enemyTypes": "Pistol|Aqua"})"), g.text());
	// Nothing is placed here. The spawn times alone make the droid kinds necessary, because
	// spawning draws on both families.
	EXPECT_EXIT(startWorld("aquaSpawns"), testing::ExitedWithCode(1), "World 'aquaSpawns' .*: enemy type 'Aqua' has no EyeDroid kind 'AquaEyeDroid', but enemies spawn");
}
