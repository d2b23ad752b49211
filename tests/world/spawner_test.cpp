/*
 * Calls the enemy spawner and the boss worlds' item drops frame by frame and judges them by what
 * they leave in the shared world record: timers, burst counts and the entity list. The fixture
 * places the hero above the Smerp floor and hands the spawner its stems. As the outcomes are
 * random, the tests repeat many times and check ranges. Entities marked dead stay listed until
 * doEntities runs, so counts depend on when that call comes.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common.h"
#include "entities/enemies/smerp_test_support.h"
#include "entities/unit.h"
#include "game/game.h"
#include "system/util.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/spawner.h"

namespace
{

// The spawner's stems: the Smerp and EyeDroid kinds are the game's own; an
// aqua stand-in droid lets the aqua walkers be tried (a world naming that
// stem for spawning is refused when it loads).
EntityDefinition aquaDroidDefinition;

Entity *makeAquaDroid(void)
{
	Unit *u = static_cast<Unit *>(createUnit());

	u->typeName = "AquaEyeDroid";
	u->flags |= EF_WEIGHTLESS;
	u->sprite[0] = u->sprite[1] = u->sprite[2] = getSprite("PistolSmerpRight");

	return u;
}

class SpawnerTest : public SmerpTest
{
  protected:
	void SetUp(void) override
	{
		SmerpTest::SetUp();

		addTestDefinition(&aquaDroidDefinition, "AquaEyeDroid", makeAquaDroid);

		setStems({"Pistol", "Laser"});

		world.minEnemySpawnTime = 2;
		world.maxEnemySpawnTime = 4;
		world.enemySpawnTimer = 120;
		moveHero(40 * TILE_SIZE, SMERP_FLOOR_Y - 56);
	}

	void TearDown(void) override
	{
		// The array belongs to the pointers member, so world lets go of it before the base fixture
		// cleans up and the vector is destroyed.
		world.entityTypes = NULL;
		world.numEntityTypes = 0;

		SmerpTest::TearDown();
	}

	// world.entityTypes ends up pointing into the strings of storage, so storage is filled first
	// and must not change afterwards except through another call here.
	void setStems(std::vector<std::string> stems)
	{
		storage = stems;
		pointers.clear();

		for (std::string &s : storage)
		{
			pointers.push_back(s.data());
		}

		world.entityTypes = pointers.data();
		world.numEntityTypes = (int)pointers.size();
	}

	// Skips enemies that are dead but still listed, such as discarded tries, whereas countEntities
	// includes those.
	std::vector<Unit *> enemies(void)
	{
		std::vector<Unit *> list;

		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			if (e->type == ET_ENEMY && e->alive == ALIVE_ALIVE)
			{
				list.push_back(static_cast<Unit *>(e));
			}
		}

		return list;
	}

	std::vector<std::string> storage;
	std::vector<char *> pointers;
};

} // namespace

TEST_F(SpawnerTest, BurstsOfTriesComeWithinTheSpawnTimes)
{
	std::vector<int> tries;
	std::vector<int> burstStarts;
	int frame = 0;
	int last = countEntities(ET_ENEMY);

	for (int i = 0; i < 60 * 60; i++)
	{
		// Read ahead of the call, because the change tells what the frame did: zero to positive
		// starts a burst, positive to another value is a try.
		int before = world.spawnBurstCount;

		doEnemySpawner();
		frame++;

		if (before == 0 && world.spawnBurstCount > 0)
		{
			EXPECT_GE(world.spawnBurstCount, 3);
			EXPECT_LE(world.spawnBurstCount, 5);
			burstStarts.push_back(frame);
		}

		int now = countEntities(ET_ENEMY);

		// Every try makes one enemy, placed or at once discarded.
		if (before > 0 && world.spawnBurstCount != before)
		{
			EXPECT_EQ(now, last + 1) << "one try, one enemy made";
			tries.push_back(frame);
		}
		else
		{
			EXPECT_EQ(now, last) << "frame " << frame;
		}

		last = now;

		doEntities();
		// doEntities frees discarded enemies, so they are counted again; with the old number the
		// next frame would seem to have lost some.
		last = countEntities(ET_ENEMY);
	}

	// The slowest cycle is one frame, four gaps of 30 and a wait of 240, together 361. From frame
	// 120 on, that still gives ten bursts in 3600 frames, so eight leaves slack.
	ASSERT_GE(burstStarts.size(), 8u);
	EXPECT_EQ(burstStarts[0], 120) << "the first burst when the timer runs out";

	// The tries of a burst are 15 to 30 frames apart, the first at once.
	size_t t = 0;

	// The last burst is left out, as the run may end in the middle of it. Both lists ascend, so t
	// walks through tries just once.
	for (size_t i = 0; i + 1 < burstStarts.size(); i++)
	{
		std::vector<int> mine;

		while (t < tries.size() && tries[t] < burstStarts[i + 1])
		{
			mine.push_back(tries[t++]);
		}

		ASSERT_GE(mine.size(), 3u);
		ASSERT_LE(mine.size(), 5u);
		EXPECT_EQ(mine[0], burstStarts[i] + 1);

		for (size_t k = 1; k < mine.size(); k++)
		{
			EXPECT_GE(mine[k] - mine[k - 1], 15);
			EXPECT_LE(mine[k] - mine[k - 1], 30);
		}

		// The next burst rrnd(2, 4) seconds after the last try.
		int gap = burstStarts[i + 1] - mine.back();

		EXPECT_GE(gap, 2 * 60);
		EXPECT_LE(gap, 4 * 60);
	}
}

TEST_F(SpawnerTest, SpawnedEnemiesArriveNearTheHeroOnTheGrid)
{
	int smerps = 0;
	int droids = 0;

	for (int i = 0; i < 200; i++)
	{
		// One try left and no delay make the next call try at once, whatever the spawn timer says.
		// doEntities does not run in this test, so survivors are still where the spawner put them.
		world.spawnBurstCount = 1;
		world.spawnBurstDelay = 0;

		doEnemySpawner();
	}

	for (Unit *u : enemies())
	{
		EXPECT_EQ(u->spawnedIn, 1);
		EXPECT_EQ(u->canCarryItem, 0);
		EXPECT_EQ((int)u->x % TILE_SIZE, 0);
		EXPECT_EQ((int)u->y % TILE_SIZE, 0);
		EXPECT_LE(std::abs((int)u->x - (int)hero->x), 5 * TILE_SIZE + TILE_SIZE);
		EXPECT_LE(std::abs((int)u->y - (int)hero->y), 5 * TILE_SIZE + TILE_SIZE);
		EXPECT_EQ(u->health, 1) << "a spawned enemy keeps the default health";
		EXPECT_FALSE(isSolidTile((int)u->x / TILE_SIZE, (int)u->y / TILE_SIZE));

		std::string kind = u->typeName;

		EXPECT_TRUE(kind == "PistolSmerp" || kind == "LaserSmerp" || kind == "PistolEyeDroid" || kind == "LaserEyeDroid") << kind;

		if (kind.find("EyeDroid") != std::string::npos)
		{
			EXPECT_TRUE(u->flags & EF_WEIGHTLESS);
			droids++;
		}
		else
		{
			smerps++;

			EXPECT_LT(u->y, SMERP_FLOOR_Y) << "walkers stand above the floor";
		}
	}

	EXPECT_GT(smerps, 20);
	EXPECT_GT(droids, 20);
}

TEST_F(SpawnerTest, NothingIsSpawnedWithoutSpawnTimesOrWithNoEnemies)
{
	// The first round turns spawning off by a zero minimum time, the second by the developer
	// switch with valid times. With the timer at 1, a burst would soon begin if the setting were
	// ignored.
	for (int setting = 0; setting < 2; setting++)
	{
		world.minEnemySpawnTime = setting == 0 ? 0 : 2;
		dev.noEnemies = setting == 1;
		world.enemySpawnTimer = 1;
		world.spawnBurstCount = 0;

		for (int i = 0; i < 60 * 30; i++)
		{
			doEnemySpawner();
		}

		EXPECT_EQ(countEntities(ET_ENEMY), 0);
		EXPECT_EQ(world.spawnBurstCount, 0);
	}
}

TEST_F(SpawnerTest, ThePlaceTestForWalkersSwimmersAndFlyers)
{
	// The hero's top-left at tile (40, 20): spawn cells are columns 35 to 45,
	// rows 15 to 25. Those rows hold `cell`, row 26 `below`, row 27 `floor`.
	struct Case
	{
		const char *what;
		const char *stem;
		const char *kind;
		int cell, below, floor;
		// The 17 for walkers comes from counting rows: 17 to the solid row 26 is ten rows with
		// both ends, while 16 would need eleven. Flyers need no floor, so they appear from the
		// topmost spawn row, 15.
		int placedFromRow; // -1: none is placed
	} cases[] = {
		{"walkers need a floor within ten rows", "Pistol", "PistolSmerp", 0, 10, 10, 17},
		{"walkers over a pit", "Pistol", "PistolSmerp", 0, 0, 0, -1},
		{"walkers over water", "Pistol", "PistolSmerp", 0, MAP_TILE_WATER, 10, -1},
		{"walkers in walls", "Pistol", "PistolSmerp", 10, 10, 10, -1},
		{"walkers in water", "Pistol", "PistolSmerp", MAP_TILE_WATER, 10, 10, -1},
		{"aqua walkers in water", "Aqua", "AquaSmerp", MAP_TILE_WATER, 10, 10, -1},
		{"aqua walkers on dry ground", "Aqua", "AquaSmerp", 0, 10, 10, 17},
		{"flyers over a pit", "Laser", "LaserEyeDroid", 0, 0, 0, 15},
		{"flyers in water", "Laser", "LaserEyeDroid", MAP_TILE_WATER, 10, 10, -1},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);

		fillTiles(0, 0, MAP_WIDTH, MAP_HEIGHT, 0);
		// Two opposite corners keep a solid tile, so calculateMapBounds finds something at both
		// ends of the map even in the pit cases, where the rest is empty.
		fillTiles(0, 0, 1, 1, 10);
		fillTiles(MAP_WIDTH - 1, MAP_HEIGHT - 1, 1, 1, 10);
		fillTiles(30, 10, 21, 16, c.cell);
		fillTiles(30, 26, 21, 1, c.below);
		fillTiles(30, 27, 21, 1, c.floor);
		calculateMapBounds();

		setStems({c.stem});
		moveHero(40 * TILE_SIZE, 20 * TILE_SIZE);

		int made = 0, placed = 0, lowestRow = 1000;

		for (int i = 0; i < 300; i++)
		{
			world.spawnBurstCount = 1;
			world.spawnBurstDelay = 0;

			int before = countEntities(ET_ENEMY);

			doEnemySpawner();

			// Counts discarded tries too, so a case that places nothing still proves the spawner
			// was trying.
			made += countEntities(ET_ENEMY) - before;
		}

		for (Unit *u : enemies())
		{
			// A stem yields both a Smerp and an EyeDroid, and the other kind follows different
			// placing rules, so it must not count here.
			if (std::string(u->typeName) != c.kind)
			{
				continue;
			}

			placed++;
			lowestRow = MIN(lowestRow, (int)u->y / TILE_SIZE);
		}

		EXPECT_GT(made, 100);

		if (c.placedFromRow < 0)
		{
			EXPECT_EQ(placed, 0);
		}
		else
		{
			EXPECT_GT(placed, 20);
			EXPECT_EQ(lowestRow, c.placedFromRow) << "the highest row where one was placed";
		}

		// Discarded ones are freed by the next update; clear the rest.
		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			if (e->type == ET_ENEMY)
			{
				e->alive = ALIVE_DEAD;
			}
		}

		doEntities();

		EXPECT_EQ(countEntities(ET_ENEMY), 0);
	}
}

TEST_F(SpawnerTest, ASpawnedSmerpFarFromTheHeroVanishes)
{
	Unit *u = makeSmerp("PistolSmerp", 400);

	u->spawnedIn = 1;
	// This leaves 299 updates: after 298 the Smerp still lives, and the next one removes it.
	u->spawnedInTimer = 299;
	moveHero(400 + 1400, SMERP_FLOOR_Y - 56);
	hero->flags |= EF_ALWAYS_PROCESS;
	u->flags |= EF_ALWAYS_PROCESS;

	steps(298);
	EXPECT_EQ(u->alive, ALIVE_ALIVE);

	steps(1);
	EXPECT_EQ(u->alive, ALIVE_DEAD);
	EXPECT_EQ(game.stats[STAT_ENEMIES_KILLED], 0) << "counted nowhere";
}

TEST_F(SpawnerTest, BossWorldsDropCherriesFromTheTopAndWeaponsAnywhere)
{
	// Open air over a floor at row 150: the cherry's point at the top is
	// always empty, the pickup's point is empty above the floor.
	fillTiles(0, 0, MAP_WIDTH, MAP_HEIGHT, 0);
	fillTiles(0, 150, MAP_WIDTH, 1, 10);
	fillTiles(MAP_WIDTH - 1, 0, 1, 1, 10);
	calculateMapBounds();

	world.minEnemySpawnTime = 0; // drops whatever the spawning
	world.worldType = WORLD_TYPE_BOSS;
	world.itemDropTimer = 0;

	std::vector<int> dropFrames;
	int cherriesAtTop = 0, made = 0;

	for (int frame = 0; frame < 60 * 60; frame++)
	{
		int timer = world.itemDropTimer;
		int before = countEntities(ET_CONSUMABLE);

		doItemDrops();

		// The timer counts down between drops, so a rise means that this call dropped something
		// and set a new wait.
		if (world.itemDropTimer > timer)
		{
			dropFrames.push_back(frame);

			EXPECT_GE(world.itemDropTimer, 3 * 60);
			EXPECT_LE(world.itemDropTimer, 5 * 60);
			EXPECT_GE(countEntities(ET_CONSUMABLE) - before, 1);
			EXPECT_LE(countEntities(ET_CONSUMABLE) - before, 2);
		}
		else
		{
			EXPECT_EQ(countEntities(ET_CONSUMABLE), before) << "nothing between drops";
		}

		made += countEntities(ET_CONSUMABLE) - before;

		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			if (e->type == ET_CONSUMABLE)
			{
				cherriesAtTop += (int)e->y == world.map.bounds.minY + 1 || (int)e->y == world.map.bounds.minY;

				// Let go of at once, so the list stays short.
				e->alive = ALIVE_DEAD;
			}
		}

		doEntities();
	}

	ASSERT_FALSE(dropFrames.empty());
	EXPECT_EQ(dropFrames[0], 0) << "the first drop at once";
	// Waits of 300 frames give 12 drops in 3600 (frames 0 to 3300), waits of 180 give 20; one more
	// is allowed.
	EXPECT_GE(dropFrames.size(), 12u);
	EXPECT_LE(dropFrames.size(), 21u);
	EXPECT_GE(cherriesAtTop, (int)dropFrames.size()) << "a cherry from the top each time";
	EXPECT_GT(made, (int)dropFrames.size()) << "and now and then a weapon pickup";
	EXPECT_EQ(countEntities(ET_ENEMY), 0);
}

TEST_F(SpawnerTest, OtherWorldsDropNothing)
{
	for (int type : {WORLD_TYPE_NORMAL, WORLD_TYPE_OUTPOST, WORLD_TYPE_TUTORIAL})
	{
		world.worldType = type;
		// A timer of 0 makes the boss world drop in its first frame, and 600 frames is twice the
		// longest wait there, so a drop would show.
		world.itemDropTimer = 0;

		for (int i = 0; i < 600; i++)
		{
			doItemDrops();
		}

		EXPECT_EQ(countEntities(ET_CONSUMABLE), 0);
	}
}
