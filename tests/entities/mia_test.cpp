/*
 * Drives a rescuable MIA through its life frame by frame, from waiting and shivering at its spot
 * to being touched by the hero, beamed away and removed. Each test creates one through the
 * fixture, advances the game with step() and reads the results off the entity, the HUD, the sound
 * log, the stats and the objective. Placing it at x 640 brings it into the hero's touch, while
 * AWAY_X keeps it waiting.
 */
#include "entities/structures/structure_test_support.h"

#include <set>

#include "entities/mia.h"
#include "game/game.h"
#include "game/hud.h"
#include "system/sound.h"
#include "system/sound_support.h"
#include "system/sprites.h"
#include "world/world.h"

// Out of the hero's reach, near enough to the view to be processed.
#define AWAY_X 1500

class MIATest : public StructureTest
{
  protected:
	void SetUp(void) override
	{
		StructureTest::SetUp();

		// A fixed seed repeats the same rand() sequence on each run, so checks on random spread
		// cannot pass once and fail the next time.
		srand(8);
	}

	MIA *placeMIA(const char *name, float x)
	{
		MIA *m = (MIA *)createEntity("MIA");

		copyText(m->name, name, sizeof(m->name));
		m->x = x;
		m->y = FLOOR_Y - 56;
		m->w = 40;
		m->h = 56;

		// Position must be set before this call, since tx and ty go from -1 to the x and y found
		// at the start.
		start(m);

		return m;
	}
};

TEST_F(MIATest, ItIsCreatedWaitingToBeRescued)
{
	std::set<int> times;

	for (int i = 0; i < 20; i++)
	{
		MIA *m = (MIA *)createEntity("MIA");

		EXPECT_EQ(m->type, ET_MIA);
		EXPECT_EQ(m->flags, 0x200u) << "shots pass through";
		EXPECT_EQ(m->tx, -1);
		EXPECT_EQ(m->ty, -1);
		EXPECT_EQ(m->isMissionTarget, 1);
		EXPECT_EQ(m->spriteFrame, 0);
		EXPECT_GE(m->spriteTime, 0);
		EXPECT_LT(m->spriteTime, 180);
		EXPECT_EQ(m->sprite[0], getSprite("MIA"));
		times.insert(m->spriteTime);
	}

	EXPECT_GT(times.size(), 10u) << "they do not animate in step";
}

TEST_F(MIATest, ItShiversAtItsSpot)
{
	MIA *m = placeMIA("Private Ash", AWAY_X);

	EXPECT_EQ(m->tx, AWAY_X);
	EXPECT_EQ(m->ty, FLOOR_Y - 56);

	std::set<int> places;
	float last = m->x;
	int changes = 0;

	for (int i = 0; i < 100; i++)
	{
		step();

		EXPECT_GE(m->x, AWAY_X);
		EXPECT_LE(m->x, AWAY_X + 3);
		places.insert((int)m->x);
		changes += m->x != last;
		last = m->x;
	}

	EXPECT_EQ((int)places.size(), 4);
	// At one move every second frame, 100 frames allow 50 changes; drawing the same offset twice
	// running makes it fewer.
	EXPECT_LE(changes, 50) << "a step every second frame";

	// A reset lets the next init take its place anew.
	Entity *saved = swapSelf(m);
	m->reset();
	restoreSelf(saved);
	EXPECT_EQ(m->tx, -1);
	EXPECT_EQ(m->ty, -1);
}

TEST_F(MIATest, TheHerosTouchRescuesItOnceAndItIsBeamedAway)
{
	SoundLog sounds;
	Objective *o = addObjective("MIA", 2, 2);
	MIA *m = placeMIA("Private Ash", 640);

	step();
	EXPECT_EQ(message(), "Rescued Private Ash");
	EXPECT_EQ(hud.messageType, MSG_OBJECTIVE);
	EXPECT_EQ(sounds.count(SND_TRANSPORTER), 1);
	EXPECT_EQ(game.stats[STAT_MIAS_RESCUED], 1);
	EXPECT_EQ(o->currentValue, 1);
	EXPECT_EQ(m->isMissionTarget, 0);
	EXPECT_EQ(m->layer, 1);
	EXPECT_TRUE(m->flags & EF_ALWAYS_PROCESS);

	// 180 frames from the touch to the vanishing, the mission held back
	// all along; it rises straight up for the last 60.
	int frames = 1;
	float yAtRise = 0;

	while (inEntityList(m) && frames < 400)
	{
		// Cleared before each step, so the 60 read afterwards must have been written by that very
		// frame.
		world.activityTimer = 0;

		step();
		frames++;

		if (inEntityList(m))
		{
			EXPECT_EQ(world.activityTimer, 60) << frames;

			if (frames == 121)
			{
				yAtRise = m->y;
			}
		}
	}

	EXPECT_GE(frames, 180);
	EXPECT_LE(frames, 182);
	// At five a frame, a single rising frame already clears this margin of 4.
	EXPECT_LT(yAtRise, FLOOR_Y - 56 - 4) << "rising by then";
	EXPECT_EQ(sounds.count(SND_TRANSPORTER), 1) << "rescued once";
	EXPECT_EQ(game.stats[STAT_MIAS_RESCUED], 1);
	EXPECT_EQ(o->currentValue, 1);
}

TEST_F(MIATest, ItRisesFiveAFrameThroughTheCeiling)
{
	MIA *m = placeMIA("Private Birch", 640);

	// A ceiling just above him.
	pool(9, HERO_FLOOR_ROW - 3, 3, 1, 10);

	step();
	ASSERT_EQ(m->isMissionTarget, 0);

	while (!(m->flags & EF_NO_CLIP))
	{
		step();
	}

	float y = m->y;

	steps(50);
	EXPECT_NEAR(m->y, y - 250, 1);
	EXPECT_LT(m->y, (HERO_FLOOR_ROW - 3) * TILE_SIZE) << "through the tiles above";
}

TEST_F(MIATest, OneThatIsNoTargetCannotBeRescued)
{
	SoundLog sounds;
	Objective *o = addObjective("MIA", 1, 1);
	MIA *m = placeMIA("Private Cole", 640);

	m->isMissionTarget = 0;

	steps(30);
	EXPECT_EQ(o->currentValue, 0);
	EXPECT_EQ(game.stats[STAT_MIAS_RESCUED], 0);
	EXPECT_EQ(sounds.count(SND_TRANSPORTER), 0);
	EXPECT_FALSE(m->flags & EF_ALWAYS_PROCESS);
}

TEST_F(MIATest, ItsStateGoesWithTheWorldFile)
{
	MIA *m = (MIA *)createEntity("MIA");

	load(m, R"({"isMissionTarget": 1})");
	EXPECT_EQ(m->isMissionTarget, 1);
	// A new MIA already holds 1, so only loading 0 proves that the value is read.
	load(m, R"({"isMissionTarget": 0})");
	EXPECT_EQ(m->isMissionTarget, 0);

	cJSON *saved = save(m);
	char *text = cJSON_PrintUnformatted(saved);
	EXPECT_STREQ(text, R"({"type":"MIA","isMissionTarget":0})");
	free(text);
	cJSON_Delete(saved);

	// EXPECT_EXIT runs the load in a child process, so its exit with code 1 leaves the test run
	// alive; the error output must name the absent key.
	EXPECT_EXIT(load(m, "{}"), testing::ExitedWithCode(1), "isMissionTarget");
}
