/*
 * Checks the paired bosses Blaze and Frost, which share their operations and differ in sprites and
 * in the liquid that hurts them. Each test starts both in one arena with a water and a lava pool,
 * then activates and places them as needed. Frame counts are exact: liquid starts a stun, the stun
 * burns health, and its end sends the boss away until it reappears at a place the hero has stood.
 * Further tests cover hits, the health bar the two share, their shots, and deaths that complete
 * the mission together.
 */
#include <set>
#include <string>

#include "entities/bosses/boss_test_support.h"
#include "entities/bosses/smerpBoss.h"
#include "entities/weapons/bullet.h"
#include "game/game.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/entities.h"
#include "world/explosions.h"
#include "world/objectives.h"
#include "world/world.h"

namespace
{

// Water from column 30 to 53, lava from 58 to 81.
const std::string pools = std::string(24, '~') + "...." + std::string(24, '^');

// Column 40, well inside the water; lavaX falls in column 70, well inside the lava.
const float waterX = 2600;
const float lavaX = 4500;
// Its feet touch the floor at 1280, so its top is at 1168, within the two rows of liquid.
const float poolY = ARENA_FLOOR_Y - TEST_SMERP_BOSS_H;

class SmerpBossTest : public BossWorld
{
  public:
	// Both start beyond the last pool column, 81, so neither touches liquid until a test moves it.
	// Frost comes second in the list, which makes it the first on the bar. A repeated call
	// replaces the world and both pointers.
	void startPair(const std::string &objectives = "[]")
	{
		startArena("Smerps",
				   R"([{"type": "Blaze", "x": 6000, "y": 1168}, {"type": "Frost", "x": 7000, "y": 1168}])",
				   objectives, "[]", pools);

		blaze = findBoss("Blaze");
		frost = findBoss("Frost");

		ASSERT_NE(blaze, nullptr);
		ASSERT_NE(frost, nullptr);
	}

	static void activate(Boss *b)
	{
		activateEntities(b->name, 1);
	}

	Boss *blaze = nullptr;
	Boss *frost = nullptr;
};

} // namespace

TEST_F(SmerpBossTest, EachIsAHiddenBossWithItsOwnLiquidAndSprites)
{
	startPair();

	for (Boss *b : {blaze, frost})
	{
		SCOPED_TRACE(b->name);

		bool isBlaze = b == blaze;

		EXPECT_EQ(b->type, ET_BOSS);
		EXPECT_STREQ(b->typeName, isBlaze ? "Blaze" : "Frost");
		EXPECT_EQ(b->weakAgainst, isBlaze ? ENV_WATER : ENV_LAVA);
		EXPECT_EQ(b->health, SMERP_BOSS_HEALTH);
		EXPECT_EQ(b->healthMax, SMERP_BOSS_HEALTH);
		EXPECT_EQ(b->isMissionTarget, 1);
		EXPECT_TRUE(b->flags & EF_GONE);
		EXPECT_TRUE(b->flags & EF_ALWAYS_PROCESS);
		EXPECT_TRUE(b->flags & EF_EXPLOSION_RESISTANT);
		EXPECT_TRUE(b->flags & EF_HALT_AT_EDGE);
		EXPECT_GE(b->teleportTimer, 240);
		EXPECT_LE(b->teleportTimer, 360);
		EXPECT_STREQ(b->sprite[FACING_RIGHT]->name, isBlaze ? "BlazeRight" : "FrostRight");
		EXPECT_STREQ(b->sprite[FACING_LEFT]->name, isBlaze ? "BlazeLeft" : "FrostLeft");
		EXPECT_STREQ(b->sprite[FACING_DIE]->name, isBlaze ? "BlazeSpin" : "FrostSpin");
		EXPECT_EQ(b->w, TEST_SMERP_BOSS_W);
		EXPECT_EQ(b->h, TEST_SMERP_BOSS_H);
	}

	// The bar shows the one created last.
	EXPECT_EQ(world.boss, frost);
	EXPECT_EQ(world.isBossActive, 0);
}

// The frame of entry sets the stun to 90 and costs nothing. The next 89 frames take 2 each, 178 in
// all, and the last one brings it to 180 and ends the stun. The other liquid changes the
// environment and nothing else.
TEST_F(SmerpBossTest, OnlyItsOwnLiquidStunsBurnsAndSendsItAway)
{
	struct Case
	{
		const char *boss;
		float x;
		bool hurts;
	} cases[] = {
		{"Blaze", waterX, true},
		{"Blaze", lavaX, false},
		{"Frost", lavaX, true},
		{"Frost", waterX, false},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.boss) + (c.x == waterX ? " in water" : " in lava"));

		// A fresh world for each case brings back full health and clears timers.
		startPair();

		Boss *b = findBoss(c.boss);
		activate(b);
		place(b, c.x, poolY);

		// The frame it falls in; then 89 more of the stun.
		runFrames(1);
		EXPECT_EQ(b->environment, c.x == waterX ? ENV_WATER : ENV_LAVA);
		EXPECT_EQ(b->stunTimer, c.hurts ? SMERP_BOSS_STUN_FRAMES : 0);

		runFrames(89);

		if (!c.hurts)
		{
			EXPECT_EQ(b->health, SMERP_BOSS_HEALTH);
			EXPECT_EQ(b->stunTimer, 0);
			continue;
		}

		EXPECT_EQ(b->health, SMERP_BOSS_HEALTH - 2 * 89);
		EXPECT_EQ(b->stunTimer, 1);
		EXPECT_FALSE(b->flags & EF_GONE);
		EXPECT_EQ(b->facing, FACING_DIE) << "it spins while stunned";
		EXPECT_EQ(world.boss, b) << "burning shows it on the bar";

		// The whole stun cost 180; then it teleports away.
		runFrames(1);
		EXPECT_EQ(b->health, SMERP_BOSS_HEALTH - 180);
		EXPECT_EQ(b->stunTimer, 0);
		EXPECT_TRUE(b->flags & EF_GONE);
		EXPECT_EQ(b->action, smerpBossReappear);
		EXPECT_GE(b->thinkTime, 180);
		EXPECT_LE(b->thinkTime, 360);
	}
}

// The stun runs on its own timer once started, while the burning depends on where the boss is.
TEST_F(SmerpBossTest, LeavingItsLiquidEndsTheBurnButNotTheStun)
{
	startPair();
	activate(blaze);
	place(blaze, waterX, poolY);

	// In for 20 frames of burning, out on the floor far from the pools.
	runFrames(20);
	place(blaze, 6000, poolY);
	runFrames(1);

	EXPECT_EQ(blaze->environment, ENV_AIR);
	// The entry frame is free and the 19 after it cost 38. The frame that finds it outside still
	// burns once, which makes 40.
	EXPECT_EQ(blaze->health, SMERP_BOSS_HEALTH - 40);
	// 20 frames have passed since the stun was set to 90.
	EXPECT_EQ(blaze->stunTimer, 70);
	EXPECT_EQ(blaze->teleportTimer, 0) << "any change of liquid frees the next teleport";

	runFrames(69);
	EXPECT_EQ(blaze->stunTimer, 1);
	runFrames(1);
	EXPECT_EQ(blaze->stunTimer, 0);
	EXPECT_EQ(blaze->health, SMERP_BOSS_HEALTH - 40);
}

TEST_F(SmerpBossTest, ComingBackFromItsLiquidItDoesNotBurnOrVanishAgain)
{
	startPair();
	activate(blaze);
	place(blaze, waterX, poolY);

	// One frame to fall in and 90 of stun; the 180 lost leave 70 of its 250.
	runFrames(91);
	ASSERT_TRUE(blaze->flags & EF_GONE);
	ASSERT_EQ(blaze->health, 70);

	// It comes back near the hero's standing places, out of the water.
	int frames = 0;

	// The wait is at most 360 frames, so 400 is enough for the first try.
	while ((blaze->flags & EF_GONE) && frames < 400)
	{
		runFrames(1);
		frames++;
	}

	ASSERT_FALSE(blaze->flags & EF_GONE) << "it never came back";
	EXPECT_EQ(blaze->health, 70);
	EXPECT_EQ(blaze->environment, ENV_AIR);
	// The places the hero has stood are near his marker at x 640, far from the pool at 2600.
	EXPECT_LT(blaze->x, 1000) << "back at the hero's side of the arena";

	runFrames(1);
	EXPECT_EQ(blaze->health, 70);
	EXPECT_FALSE(blaze->flags & EF_GONE);
}

// A checkpoint counts as written when both coordinates are nonzero. The search is called directly
// and no frames run, so the hero cannot add places of his own.
TEST_F(SmerpBossTest, TheReappearanceTakesOnlyWrittenCheckpointsAndWaitsWithoutOne)
{
	startPair();

	Jorl *j = hero();
	blaze->flags |= EF_GONE;
	blaze->action = smerpBossReappear;

	// No place the hero has stood: it waits, hidden, and tries again.
	memset(j->checkpoints, 0, sizeof(j->checkpoints));
	// Two half-written entries, one with x alone and one with y alone; neither may be taken.
	j->checkpoints[3].x = 500;
	j->checkpoints[5].y = 700;

	as(blaze, [] { smerpBossReappear(); });

	EXPECT_TRUE(blaze->flags & EF_GONE);
	EXPECT_EQ(blaze->thinkTime, 60);
	EXPECT_EQ(blaze->action, smerpBossReappear);

	// One written entry among fourteen unwritten ones is always found.
	for (int seed = 0; seed < 20; seed++)
	{
		// Different seeds vary the random choice, to show that finding the entry does not depend
		// on luck.
		srand(seed);

		blaze->flags |= EF_GONE;
		blaze->action = smerpBossReappear;
		j->checkpoints[11].x = 2048;
		j->checkpoints[11].y = 1280;

		as(blaze, [] { smerpBossReappear(); });

		ASSERT_FALSE(blaze->flags & EF_GONE) << "seed " << seed;
		EXPECT_EQ(blaze->x, 2048);
		// Lifted by its height and 10 more: 1280 - 122 = 1158.
		EXPECT_EQ(blaze->y, 1280 - (TEST_SMERP_BOSS_H + 10));
		EXPECT_EQ(blaze->action, smerpBossThink);
	}
}

TEST_F(SmerpBossTest, AnExplosionCostsTwoAndAnyHitMayTeleportItAway)
{
	startPair();
	activate(blaze);
	place(blaze, 6000, poolY);
	runFrames(1);

	addExplosion(blaze->x, blaze->y, 100, NULL);
	EXPECT_EQ(blaze->health, SMERP_BOSS_HEALTH - 2);

	// One hit in ten sends it away.
	int teleports = 0;

	for (int i = 0; i < 1000; i++)
	{
		// Undoes the last round, so the boss is visible and never worn down to zero by the
		// thousand hits.
		blaze->flags &= ~EF_GONE;
		blaze->health = SMERP_BOSS_HEALTH;

		as(blaze, [] { smerpBossApplyDamage(1); });

		teleports += (blaze->flags & EF_GONE) != 0;
	}

	// About 100 are expected; the limits lie some four standard deviations to either side.
	EXPECT_GT(teleports, 60);
	EXPECT_LT(teleports, 140);

	// A hit that leaves it at 0 never sends it away.
	blaze->flags &= ~EF_GONE;

	// At one in ten, a hundred hits without a single teleport would be very unlikely, so a roll
	// made at zero health would show.
	for (int i = 0; i < 100; i++)
	{
		blaze->health = 3;
		as(blaze, [] { smerpBossApplyDamage(3); });
		EXPECT_FALSE(blaze->flags & EF_GONE);
	}
}

// Both share one bar. It changes hands on a hit as well as on a burn.
TEST_F(SmerpBossTest, TheBarFollowsTheBossHurtOrBurnedLast)
{
	startPair();
	activate(blaze);
	activate(frost);
	place(blaze, 6000, poolY);
	place(frost, 7000, poolY);

	EXPECT_EQ(world.boss, frost);

	blaze->health = 200;
	as(blaze, [] { smerpBossApplyDamage(1); });
	EXPECT_EQ(world.boss, blaze);

	place(frost, lavaX, poolY);
	// The first frame only puts it in the lava; burning starts with the second.
	runFrames(3);
	EXPECT_EQ(world.boss, frost);
}

// Its action runs even while hidden, so it thinks, starts an attack and fires once. Then it stays
// in the attack, waiting for a reload that does not move.
TEST_F(SmerpBossTest, WhileHiddenBeforeItsActivationItFiresOneShotAtMost)
{
	startPair();

	// The hero in reach and in sight of Blaze's hidden place.
	place(blaze, 1000, poolY);

	// Ids rather than pointers: a bullet is seen in many frames, and the address of a freed one
	// may be used again.
	std::set<int> shots;

	for (int i = 0; i < 900; i++)
	{
		runFrames(1);

		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			if (e->type == ET_BULLET && e->owner == blaze)
			{
				shots.insert(e->uniqueId);
			}
		}
	}

	EXPECT_EQ(shots.size(), 1u) << "its reload does not count down while it is hidden";
	EXPECT_TRUE(blaze->flags & EF_GONE);
	EXPECT_EQ(blaze->action, smerpBossAttack);
}

// The hit only brings health to zero. The next frame starts the dying, 59 more keep it visible,
// and the sixtieth hides it and counts the kill.
TEST_F(SmerpBossTest, ItsDeathTakesSixtyFramesAndIsCountedOnceWithTheTrophyForTheSecond)
{
	// Frost first: Blaze's death completes the mission and earns the trophy.
	startPair(R"([{"id": "O1", "targetName": "Blaze", "description": "Defeat Blaze", "totalValue": 1, "targetValue": 1, "currentValue": 0, "required": 1},
				  {"id": "O2", "targetName": "Frost", "description": "Defeat Frost", "totalValue": 1, "targetValue": 1, "currentValue": 0, "required": 1}])");

	activate(blaze);
	activate(frost);
	place(blaze, 6000, poolY);
	place(frost, 7000, poolY);
	runFrames(1);

	int stage = 0;

	for (Boss *b : {frost, blaze})
	{
		SCOPED_TRACE(b->name);

		b->health = 1;
		as(b, [] { smerpBossApplyDamage(1); });
		ASSERT_EQ(b->health, 0);

		runFrames(1);
		EXPECT_EQ(b->alive, ALIVE_DYING);
		EXPECT_EQ(b->action, smerpBossDying);

		runFrames(59);
		EXPECT_FALSE(b->flags & EF_GONE);
		EXPECT_EQ(game.stats[STAT_TARGETS_DEFEATED], stage);

		runFrames(1);
		EXPECT_TRUE(b->flags & EF_GONE);
		EXPECT_EQ(b->action, entityNoAction);
		EXPECT_TRUE(isInWorld(b)) << "it stays in the world, so the bar never names a freed boss";

		stage++;

		EXPECT_EQ(game.stats[STAT_TARGETS_DEFEATED], stage);
		EXPECT_EQ(game.stats[STAT_ENEMIES_KILLED], stage);
		// The first death leaves the other objective open, so trophy and mission wait for the
		// second.
		EXPECT_EQ(trophyEarned("BLAZE_FROST"), stage == 2);
		EXPECT_EQ(world.allObjectivesComplete, stage == 2);
	}

	// Nothing is counted twice.
	runFrames(120);
	EXPECT_EQ(game.stats[STAT_TARGETS_DEFEATED], 2);
	EXPECT_EQ(game.stats[STAT_ENEMIES_KILLED], 2);
}

TEST_F(SmerpBossTest, ItFollowsTheHeroAndFiresVolleysOfAimedShots)
{
	startPair();
	activate(frost);
	place(frost, 1100, poolY);

	std::set<int> shots;
	int bestSpeed = 0;

	for (int i = 0; i < 600; i++)
	{
		runFrames(1);

		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			// insert reports whether the id is new, so each bullet is checked once, when first
			// seen.
			if (e->type == ET_BULLET && e->owner == frost && shots.insert(e->uniqueId).second)
			{
				Bullet *b = (Bullet *)e;

				EXPECT_EQ(b->damage, 1);
				EXPECT_STREQ(b->sprite[0]->name, "AimedShot");
				// The bullet may already have been updated by the time it is seen, so its health
				// can be below the starting 180.
				EXPECT_LE(b->health, 180);
				// An aimed shot's larger component carries its speed; rounding absorbs small float
				// errors.
				bestSpeed = std::max(bestSpeed, (int)std::lround(std::max(std::fabs(b->dx), std::fabs(b->dy))));
			}
		}
	}

	EXPECT_GT(shots.size(), 3u);
	EXPECT_EQ(bestSpeed, 12);
	EXPECT_LT(frost->x, 1100) << "it closes in on the hero";
}
