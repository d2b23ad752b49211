/*
 * Brings smerps to their death by damage, lava, drowning or zeroed health and follows what happens
 * up to the frame after the body is finished. The fixture hangs two objectives on the world's
 * list; a test then acts on a unit, often through as(), where self is that unit, and steps the
 * world. It reads the unit's state, the kill statistics, the objective counts and whatever is left
 * behind.
 */
#include <gtest/gtest.h>

#include "common.h"
#include "entities/enemies/evilSmerp.h"
#include "entities/enemies/smerp_test_support.h"
#include "game/game.h"
#include "world/effects.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/particles.h"

namespace
{

class SmerpDeathTest : public SmerpTest
{
  protected:
	void SetUp(void) override
	{
		SmerpTest::SetUp();

		// Leaves both next pointers NULL, so the list ends after the second objective, and starts
		// both counts at zero.
		memset(objectives, 0, sizeof(objectives));

		copyText(objectives[0].targetName, "ENEMY", sizeof(objectives[0].targetName));
		copyText(objectives[1].targetName, "Grunt", sizeof(objectives[1].targetName));

		for (Objective &o : objectives)
		{
			o.targetValue = 5;
			o.required = 1;
			// The old tail is linked before the tail moves, giving head, objectives[0],
			// objectives[1]; the other way round would link a node to itself.
			world.objectiveTail->next = &o;
			world.objectiveTail = &o;
		}

		// The hero far away, so nothing is fired at him.
		hero->x = 5000;
	}

	void TearDown(void) override
	{
		// The list points into this fixture, which is destroyed after the test, so both ends go
		// back to the empty state first.
		world.objectiveHead.next = NULL;
		world.objectiveTail = &world.objectiveHead;

		SmerpTest::TearDown();
	}

	// Steps until u is dead (at most limit frames); the frames it took.
	int stepsUntilDead(Unit *u, int limit = 600)
	{
		// Looks after each single step, so it stops on the very frame the unit is dead; running
		// out of frames gives -1, which the callers' lower bounds reject.
		for (int i = 1; i <= limit; i++)
		{
			steps(1);

			if (u->alive == ALIVE_DEAD)
			{
				return i;
			}
		}

		return -1;
	}

	Objective objectives[2];
};

} // namespace

TEST_F(SmerpDeathTest, AKilledSmerpIsThrownLiesAWhileAndIsCounted)
{
	Unit *u = makeSmerp("PistolSmerp", 400);

	u->isMissionTarget = 1;

	steps(2);

	as(u, [] { self->applyDamage(1); });
	steps(1);

	EXPECT_EQ(u->alive, ALIVE_DYING);
	EXPECT_EQ(u->action, evilSmerpDying);
	EXPECT_EQ(u->facing, FACING_DIE);
	EXPECT_FALSE(u->flags & EF_HALT_AT_EDGE);
	EXPECT_TRUE(u->flags & EF_ALWAYS_PROCESS);
	EXPECT_TRUE(u->flags & EF_BOUNCES);
	EXPECT_LT(u->dy, 0) << "thrown up";
	as(u, [&] { EXPECT_EQ(u->getCurrentSprite(), getSprite("PistolSmerpSpin")->frames[u->spriteFrame]); });

	int frames = stepsUntilDead(u);

	int col = (int)((u->x + u->w / 2) / TILE_SIZE);
	int row = (int)(u->y / TILE_SIZE) + 1;

	EXPECT_GE(frames, 60) << "it lies a while";
	EXPECT_LT(frames, 200);

	EXPECT_EQ(game.stats[STAT_ENEMIES_KILLED], 1);
	EXPECT_EQ(game.stats[STAT_TARGETS_DEFEATED], 1);
	EXPECT_EQ(objectives[0].currentValue, 1);
	EXPECT_EQ(objectives[1].currentValue, 1);

	int flesh = count(ET_DECORATION);

	EXPECT_GE(flesh, 3);
	EXPECT_LE(flesh, 6);
	EXPECT_NE(world.map.decal[col][row], 0) << "blood on the floor below";

	// This step drops the unit, so afterwards its pointer is only looked up, and the kill must not
	// count again.
	steps(1);
	EXPECT_FALSE(isInWorld(u)) << "removed the frame after";
	EXPECT_EQ(game.stats[STAT_ENEMIES_KILLED], 1);
}

TEST_F(SmerpDeathTest, WithBloodOffItPopsWithoutFleshOrDecal)
{
	app.config.blood = 0;

	Unit *u = makeSmerp("ShotgunSmerp", 400);
	int col = (int)((u->x + u->w / 2) / TILE_SIZE);
	int row = (int)(u->y / TILE_SIZE) + 1;

	steps(2);
	as(u, [] { self->applyDamage(3); });

	ASSERT_GT(stepsUntilDead(u), 0);

	EXPECT_EQ(count(ET_DECORATION), 0);
	EXPECT_EQ(world.map.decal[col][row], 0);
	EXPECT_GT(particleCount(), 0) << "a puff of smoke";
	EXPECT_EQ(game.stats[STAT_ENEMIES_KILLED], 1);
	EXPECT_EQ(game.stats[STAT_TARGETS_DEFEATED], 0);
}

TEST_F(SmerpDeathTest, AFallingBodyFinishesOnlyWhenItLands)
{
	// Killed high over the floor: it tumbles down for a long time, past 60
	// frames, and finishes on the frame it is first on the ground.
	Unit *u = makeSmerp("PlasmaSmerp", 400, 2 * TILE_SIZE);

	// No applyDamage here: the step itself has to notice that health is zero.
	u->health = 0;

	bool landed = false;

	for (int i = 0; i < 600 && u->alive != ALIVE_DEAD; i++)
	{
		// Kept because the landing is judged by where the previous frame left the body, with one
		// pixel of tolerance.
		float before = u->y;

		steps(1);

		if (u->alive == ALIVE_DEAD)
		{
			// It finished where the frame before had put it.
			landed = before + u->h >= SMERP_FLOOR_Y - 1;
			EXPECT_GT(i, 60);
			break;
		}

		if (u->y + u->h < SMERP_FLOOR_Y - 8)
		{
			EXPECT_EQ(u->alive, ALIVE_DYING) << "still in mid-air at frame " << i << " from " << before;
		}
	}

	EXPECT_EQ(u->alive, ALIVE_DEAD);
	EXPECT_TRUE(landed);
	EXPECT_EQ(game.stats[STAT_ENEMIES_KILLED], 1);
}

TEST_F(SmerpDeathTest, AHitWhileDyingStartsTheDeathOverButCountsItOnce)
{
	Unit *u = makeSmerp("LaserSmerp", 400);

	steps(2);
	as(u, [] { self->applyDamage(1); });
	// Fewer than the 60 frames a body lies at least, so the second hit still meets a dying one.
	steps(40);

	ASSERT_EQ(u->alive, ALIVE_DYING);

	as(u, [] { self->applyDamage(2); });
	steps(1);

	EXPECT_EQ(u->alive, ALIVE_DYING);
	EXPECT_LT(u->dy, 0) << "thrown again";

	int frames = stepsUntilDead(u);

	EXPECT_GE(frames, 55) << "the countdown started again";
	EXPECT_EQ(game.stats[STAT_ENEMIES_KILLED], 1);
	EXPECT_EQ(objectives[0].currentValue, 1);
}

TEST_F(SmerpDeathTest, TheCarriedItemDropsWhenItDies)
{
	Entity *item = makeEntity(0, 0, 20, 20, ET_ITEM);
	Unit *u = makeSmerp("GrenadeSmerp", 400);

	item->flags |= EF_GONE;
	u->carriedItem = item;

	steps(2);
	EXPECT_FLOAT_EQ(item->x, u->x) << "carried along";

	as(u, [] { self->applyDamage(1); });

	steps(30);
	EXPECT_TRUE(item->flags & EF_GONE) << "still carried while the body lies";

	ASSERT_GT(stepsUntilDead(u), 0);

	EXPECT_FALSE(item->flags & EF_GONE);
	EXPECT_EQ(u->carriedItem, nullptr);
	EXPECT_LT(item->dy, 0) << "it pops out";
}

TEST_F(SmerpDeathTest, InLavaItDiesAtOnceAndFinishesInTheLiquid)
{
	// Lava fills columns 5 to 8 of the two rows above the floor; the smerp starts in column 6 of
	// the lower row.
	fillTiles(5, SMERP_FLOOR_ROW - 2, 4, 2, MAP_TILE_LAVA);

	Unit *u = makeSmerp("MachineGunSmerp", 6 * TILE_SIZE, (SMERP_FLOOR_ROW - 1) * TILE_SIZE);

	steps(3);
	EXPECT_NE(u->alive, ALIVE_ALIVE);

	ASSERT_GT(stepsUntilDead(u), 0);
	EXPECT_EQ(game.stats[STAT_ENEMIES_KILLED], 1);
}

TEST_F(SmerpDeathTest, AnAquaSmerpNeverDrowns)
{
	fillTiles(0, SMERP_FLOOR_ROW - 6, 40, 6, MAP_TILE_WATER);

	Unit *aqua = makeSmerp("AquaSmerp", 400, (SMERP_FLOOR_ROW - 3) * TILE_SIZE);
	Unit *pistol = makeSmerp("PistolSmerp", 1200, (SMERP_FLOOR_ROW - 1) * TILE_SIZE);

	aqua->health = pistol->health = 3;
	hero->x = 20 * TILE_SIZE;

	// 720 frames: 600 equals the oxygen the aqua smerp still holds at the end, and the other 120
	// leave time for a walker's health of 3 to run out.
	steps(600 + 30 * 4);

	EXPECT_EQ(aqua->alive, ALIVE_ALIVE);
	EXPECT_EQ(aqua->oxygen, 600);
	EXPECT_EQ(aqua->environment, ENV_WATER);
	EXPECT_NE(pistol->alive, ALIVE_ALIVE) << "a walker drowns";
}
