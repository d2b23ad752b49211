// Boss arenas for the tests: the whole-world fixture with the bosses',
// Teeka's and the projectiles' sprites at their game sizes, the game's own
// trophies, and world files compiled from a few small grids.
#pragma once

#include <string>

#include "common.h"
#include "entities/bosses/boss.h"
#include "entities/hero/jorl.h"
#include "world/worldFixture.h"
#include "world/world_test_support.h"

// Sizes of the test pictures, as the game draws them.
#define TEST_SMERP_BOSS_W 80
#define TEST_SMERP_BOSS_H 112
#define TEST_COMMANDER_W 152
#define TEST_COMMANDER_H 136
#define TEST_TURRET_W 238
#define TEST_TURRET_H 88
#define TEST_TRACK_W 288
#define TEST_TRACK_H 22

// The arenas' floor: its top row, and the top of it in pixels.
#define ARENA_FLOOR_ROW 20
#define ARENA_FLOOR_Y (ARENA_FLOOR_ROW * TILE_SIZE)

class BossWorld : public WorldFixture
{
  public:
	void SetUp() override;
	void TearDown() override;

	// A floor along rows 20 and 21 from column 0 to 199 with the hero's
	// marker "J" above it at column 10. The string marks, at row 18 and 19
	// from column 30 on, what lies in the floor's place there: '~' water and
	// '^' lava (two tiles deep, over the floor), '#' a wall two tiles high,
	// ' ' a gap with nothing under it, '=' open air.
	static std::string arenaGrid(const std::string &pools = "");

	// Compiles and starts a boss world "boss<name>" with these entities,
	// objectives and triggers (JSON arrays; empty for none) on an arena grid.
	static void startArena(const std::string &name, const std::string &entities, const std::string &objectives = "[]",
						   const std::string &triggers = "[]", const std::string &pools = "", const std::string &extra = "");

	static Boss *findBoss(const char *name);
	static Jorl *hero(void);
	// Puts e at (x, y), where the quadtree finds it.
	static void place(Entity *e, float x, float y);
	// Entities of a type that are not being removed.
	static int count(int type);
	// Explosions started since the particles were last cleared, by the
	// clouds they left (a blast of radius r leaves r / 4 pieces).
	static int countBlastParticles(void);
	static void clearParticles(void);
	static bool isInWorld(Entity *e);
	// Runs an operation of e as the current entity.
	template <typename F> static void as(Entity *e, F f)
	{
		runAs(e, f);
	}

	static int trophyEarned(const char *id);
};
