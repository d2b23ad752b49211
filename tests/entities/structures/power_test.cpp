/*
 * Plays power points, which take the hero's power to switch on their targets, and power pools,
 * which give it back, against a hero in a small test world. A structure is filled in, started, and
 * then run a frame at a time, while tests move it under the hero or out of his reach. The outcome
 * is read from his power, from the structure's active, requiredPower and spriteFrame, and from a
 * counter that notes activations. His power also recovers slowly by itself, so most checks on it
 * allow a small margin.
 */
#include "entities/structures/structure_test_support.h"

#include <set>

#include "entities/structures/powerPoint.h"
#include "entities/structures/powerPool.h"
#include "game/game.h"
#include "system/sound.h"
#include "system/sound_support.h"
#include "world/world.h"

// Out of the hero's reach, near enough to the view to be processed.
#define AWAY_X 1500

// ---------------------------------------------------------------- power points

class PowerPointTest : public StructureTest
{
  protected:
	Structure *placePoint(float x, int requiredPower, const char *targets)
	{
		// The fields must be filled in before start: a requiredPower of 100 has already become a
		// share of the hero's cells when this returns.
		Structure *p = make("PowerPoint", x, FLOOR_Y - 64, 40, 64);

		copyText(p->name, "pp1", sizeof(p->name));
		p->requiredPower = requiredPower;
		copyText(p->targetNames, targets, sizeof(p->targetNames));

		start(p);

		return p;
	}

	// Frames of standing still on the point until its targets are on (-1
	// when they are not on after limit frames); the hero's power just before
	// that frame goes into powerBefore.
	int framesToCharge(Counter *c, int limit)
	{
		for (int i = 1; i <= limit; i++)
		{
			// Read anew before each step, so the drop seen afterwards is the price alone and not
			// blurred by the recovery of the frames spent waiting.
			powerBefore = hero->power;

			step();

			if (c->activations > 0)
			{
				return i;
			}
		}

		return -1;
	}

	// The point is set down under the hero once it has run a frame or two
	// on its own, as one he walks up to.
	void moveUnderHero(Structure *p)
	{
		steps(2);
		// The 40 pixel wide point now spans 630 to 670.
		p->x = 630;
	}

	float powerBefore = 0;
};

TEST_F(PowerPointTest, ItIsCreatedIdleAskingForPowerByTheCells)
{
	Structure *p = (Structure *)createEntity("PowerPoint");

	EXPECT_EQ(p->type, ET_POWER_POINT);
	EXPECT_EQ(p->flags, 0x292u);
	EXPECT_EQ(p->requiredPower, 100);
	EXPECT_EQ(p->isStatic, 1);
	EXPECT_EQ(p->active, 0);
}

TEST_F(PowerPointTest, AHundredUnitsFollowTheHerosCells)
{
	struct
	{
		int cells, lo, hi;
	} cases[] = {{5, 3, 4}, {10, 7, 9}, {0, 100, 100}};

	// A fixed seed repeats the same draws on each run, so the check that every value comes up
	// cannot fail by chance.
	srand(12);

	for (auto c : cases)
	{
		std::set<int> seen;

		game.cells = c.cells;

		for (int i = 0; i < 60; i++)
		{
			Structure *p = placePoint(AWAY_X, 100, "");

			EXPECT_GE(p->requiredPower, c.lo) << c.cells << " cells";
			EXPECT_LE(p->requiredPower, c.hi) << c.cells << " cells";
			EXPECT_EQ(p->active, 0);
			seen.insert(p->requiredPower);
			p->alive = ALIVE_DEAD;
		}

		// For 10 cells that is 9 - 7 + 1 = 3 different values in 60 draws; with no cells the 100
		// stays as it is, a single value.
		EXPECT_EQ((int)seen.size(), c.hi - c.lo + 1) << c.cells << " cells: every value comes up";
	}
}

TEST_F(PowerPointTest, StandingStillOnItUsesItAndTakesItsPower)
{
	Counter *lift = addCounter("lift2");
	Structure *p = placePoint(AWAY_X, 3, "lift2");

	hero->power = 5;
	moveUnderHero(p);

	int frames = framesToCharge(lift, 200);

	// The three steps are those of the sprite, frames 0 to 3, and not the three units asked for:
	// the 50 unit point further down also charges within 200 frames.
	EXPECT_GE(frames, 89);
	EXPECT_LE(frames, 91) << "three steps of 30 frames";
	EXPECT_EQ(lift->lastOn, 1);
	EXPECT_NEAR(powerBefore - hero->power, 3, 0.01);
	EXPECT_EQ(p->active, 1);
	EXPECT_EQ(p->requiredPower, 0);
	EXPECT_EQ(p->spriteFrame, 3);

	float power = hero->power;

	steps(200);
	EXPECT_EQ(lift->activations, 1) << "used up";
	// Strictly greater, because recovery alone must have raised it over 200 frames.
	EXPECT_GT(hero->power, power) << "nothing more is taken";
	EXPECT_EQ(p->spriteFrame, 3);
}

TEST_F(PowerPointTest, WalkingAcrossItNeverChargesIt)
{
	Counter *lift = addCounter("lift2");
	Structure *p = placePoint(720, 3, "lift2");

	hero->power = 5;

	// Back and forth over it for a good while.
	for (int pass = 0; pass < 4; pass++)
	{
		// Let go of the old direction first, or left and right would be held together.
		releaseAll();
		hold(pass % 2 == 0 ? CONTROL_RIGHT : CONTROL_LEFT);
		steps(60);
	}

	releaseAll();
	EXPECT_EQ(lift->activations, 0);
	EXPECT_LE(p->spriteFrame, 0);
	EXPECT_GT(hero->power, 4.9);
}

TEST_F(PowerPointTest, LeavingItMidwayStartsTheChargeOver)
{
	Counter *lift = addCounter("lift2");
	Structure *p = placePoint(AWAY_X, 3, "lift2");

	hero->power = 5;
	moveUnderHero(p);

	// 65 frames lie past the second step at 60 and short of the last at 90.
	steps(65);
	EXPECT_EQ(p->spriteFrame, 2) << "two steps charged";

	p->x = AWAY_X;
	steps(3);
	EXPECT_EQ(p->spriteFrame, 0);

	p->x = 630;
	// Had the two steps been kept, about 30 frames would do.
	EXPECT_GE(framesToCharge(lift, 200), 89) << "the whole charge again";
}

TEST_F(PowerPointTest, TooLittlePowerOnlyTellsHimWhatItNeeds)
{
	Counter *lift = addCounter("lift2");
	Structure *p = placePoint(630, 3, "lift2");

	hero->power = 2;

	steps(3);
	EXPECT_EQ(message(), "Not enough power (3 units required)");

	steps(200);
	EXPECT_EQ(lift->activations, 0);
	EXPECT_EQ(p->spriteFrame, 0);
	// Recovery must stay this small, or he would reach the 3 units during the wait and the point
	// would rightly charge.
	EXPECT_LT(hero->power, 2.2);

	// A contact that began with enough power goes on when it drops.
	hero->power = 3;
	clearMessage();
	steps(2);
	// Emptied only after two frames with the 3 units, when the contact has already been accepted.
	hero->power = 0;
	EXPECT_GT(framesToCharge(lift, 200), 0);
	EXPECT_EQ(message(), "");
}

TEST_F(PowerPointTest, WithInfinitePowerAnyHeroChargesItForNothing)
{
	Counter *lift = addCounter("lift2");

	dev.infinitePower = 1;

	// More than he could ever hold.
	Structure *p = placePoint(AWAY_X, 50, "lift2");

	moveUnderHero(p);
	EXPECT_GT(framesToCharge(lift, 200), 0);
	EXPECT_EQ(message(), "");
	EXPECT_FLOAT_EQ(powerBefore, hero->power) << "nothing is taken";
}

TEST_F(PowerPointTest, AUsedPointLoadsUsedShowingItsFullCharge)
{
	Counter *lift = addCounter("lift2");
	Structure *p = make("PowerPoint", 630, FLOOR_Y - 64, 40, 64);

	copyText(p->name, "pp2", sizeof(p->name));
	// A requiredPower of 0 is what marks a used point in a file. There is no active key, here or
	// in the saved text below, so active and the last sprite frame have to be worked out from it.
	load(p, R"({"requiredPower": 0, "targetNames": "lift2"})");
	start(p);

	EXPECT_EQ(p->active, 1);
	EXPECT_EQ(p->spriteFrame, 3) << "the loader's animate keeps the frame";

	hero->power = 5;
	steps(200);
	EXPECT_EQ(p->spriteFrame, 3);
	EXPECT_EQ(lift->activations, 0);
	EXPECT_GE(hero->power, 5);

	cJSON *saved = save(p);
	char *text = cJSON_PrintUnformatted(saved);
	EXPECT_STREQ(text, R"({"type":"PowerPoint","requiredPower":0,"targetNames":"lift2"})");
	// The printed text is a separate allocation from the tree, so both are released.
	free(text);
	cJSON_Delete(saved);
}

// ---------------------------------------------------------------- power pools

class PowerPoolTest : public StructureTest
{
  protected:
	Structure *placePool(float x)
	{
		Structure *p = make("PowerPool", x, FLOOR_Y - 32, 96, 32);

		start(p);

		return p;
	}
};

TEST_F(PowerPoolTest, ItFillsUpInItsFirstFrame)
{
	Structure *p = (Structure *)createEntity("PowerPool");

	EXPECT_EQ(p->type, ET_POWER_POOL);
	EXPECT_EQ(p->flags, 0x282u);
	EXPECT_EQ(p->layer, 1);
	EXPECT_EQ(p->isStatic, 1);
	EXPECT_EQ(p->active, 0);
	p->alive = ALIVE_DEAD;

	srand(3);

	Structure *pool = placePool(AWAY_X);

	step();
	EXPECT_EQ(pool->active, 1);
	EXPECT_GE(pool->spriteFrame, 1);
	EXPECT_LE(pool->spriteFrame, 6);

	cJSON *saved = save(pool);
	char *text = cJSON_PrintUnformatted(saved);
	EXPECT_STREQ(text, R"({"type":"PowerPool"})");
	free(text);
	cJSON_Delete(saved);
}

TEST_F(PowerPoolTest, AHeroWithFullPowerGetsNothing)
{
	SoundLog sounds;
	Structure *p = placePool(610);

	hero->power = hero->powerMax = 5;

	steps(30);
	EXPECT_EQ(p->active, 1);
	EXPECT_FLOAT_EQ(hero->power, 5);
	EXPECT_EQ(sounds.count(SND_POWER_TOOLS), 0);
}

TEST_F(PowerPoolTest, ItRefillsThreeUnitsASecondAndIsDrainedWhenHeIsFull)
{
	SoundLog sounds;
	Structure *p = placePool(610);

	hero->powerMax = 5;
	hero->power = 2;

	// Twenty frames at 0.05 add the one unit; the margin of 0.06 covers one frame more.
	steps(21);
	EXPECT_NEAR(hero->power, 3, 0.06) << "0.05 a frame";
	EXPECT_EQ(sounds.count(SND_POWER_TOOLS), 1) << "once per contact";
	EXPECT_EQ(p->active, 1);

	// A full 0.05 would carry him to 5.03, so this frame shows both the cap at 5 and the draining
	// that comes with it.
	hero->power = 4.98f;
	step();
	EXPECT_FLOAT_EQ(hero->power, 5) << "topped up to exactly his maximum";
	EXPECT_EQ(p->active, 0);
	EXPECT_EQ(p->spriteFrame, 0);

	// Drained for ten seconds: only his own slow recovery.
	hero->power = 1;
	// Two frames short of the 600 that make ten seconds; the three steps below go past it. He
	// stands in the pool throughout, so a pool that filled early would show in his power.
	steps(598);
	EXPECT_LT(hero->power, 1.5);
	EXPECT_EQ(p->active, 0);

	steps(3);
	EXPECT_EQ(p->active, 1);
	EXPECT_GT(hero->power, 1);
}
