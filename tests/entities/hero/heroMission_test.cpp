// The hero in whole missions: worlds compiled by the map compiler, started
// through initWorld and run frame by frame through doWorld.
#include <string>

#include <gtest/gtest.h>

#include "entities/hero/jorl.h"
#include "game/game.h"
#include "world/entities.h"
#include "world/world.h"
#include "world/worldFixture.h"

namespace
{

// A floor along row 21, the hero's start "J" on it at column 10, a lava pool
// one tile deep at columns 40 to 42 and a slime pool at 60 to 62.
std::string heroGrid(void)
{
	// 200 columns of 64 pixels make the world 12800 pixels wide, the number used in the mirror
	// test.
	std::string row(200, '.');

	row[10] = 'J';

	for (int x = 40; x <= 42; x++)
	{
		row[x] = 'L';
	}

	for (int x = 60; x <= 62; x++)
	{
		row[x] = 'S';
	}

	// The grid starts at row 20, so the first text row is row 20 and the '#' row is the floor at
	// 21. The pools lie in row 20, on top of the floor, so he walks into them without falling.
	return "legend . 0\nlegend # 4\nlegend L 3\nlegend S 2\ngrid 0 20\n" + row + "\n" + std::string(200, '#') + "\nend\n";
}

const float START_X = 10 * 64;
// His feet are on the floor's top edge at 1344, and he is 56 pixels tall, which gives 1288. The
// "dy" of 8 in the world file leads to the same place: 20 * 64 + 8.
const float STAND_Y = 21 * 64 - 56;

} // namespace

class HeroMission : public WorldFixture
{
  protected:
	// The world has to be compiled before it is started, and the intro accepted before he can be
	// controlled. Tests that need other global settings make them before calling this.
	void start(void)
	{
		compileWorld("heroWorld", worldJson("heroWorld", R"({"jorl": {"type": "Jorl", "at": "J", "dy": 8, "facing": "FACING_RIGHT"}})"), heroGrid());
		startWorld("heroWorld");

		acceptIntro();

		hero = getJorl();
		ASSERT_NE(hero, nullptr);
		ASSERT_EQ(world.state, WS_PLAYING);
	}

	// Walks right until he is out (in slime or lava); the frames it took.
	int walkIntoLiquid(void)
	{
		int frames = 0;

		holdControl(CONTROL_RIGHT, true);

		// The timer stays 0 until he is out. From his start the lava is 1920 pixels away, about
		// 384 frames at 5 pixels each, so the limit of 2000 is reached only when something stops
		// him.
		while (hero->outTimer == 0)
		{
			runFrames(1);

			if (++frames > 2000)
			{
				ADD_FAILURE() << "he never reached the pool";
				break;
			}
		}

		holdControl(CONTROL_RIGHT, false);

		return frames;
	}

	Jorl *hero = NULL;
};

TEST_F(HeroMission, PlayStartsWithTheHeroAtHisStartReadyToWalk)
{
	start();

	EXPECT_FLOAT_EQ(hero->x, START_X);
	EXPECT_FLOAT_EQ(hero->y, STAND_Y);
	EXPECT_EQ(hero->facing, FACING_LEFT) << "the facing kept from his creation, not the file's";
	EXPECT_FLOAT_EQ(hero->checkpoints[0].x, START_X);
	EXPECT_TRUE(hero->flags & EF_FLICKER) << "he comes in flickering";

	holdControl(CONTROL_RIGHT, true);
	runFrames(20);
	holdControl(CONTROL_RIGHT, false);

	// 20 frames at 5 pixels each.
	EXPECT_FLOAT_EQ(hero->x, START_X + 100);
	EXPECT_FLOAT_EQ(hero->y, STAND_Y);

	holdControl(CONTROL_JUMP, true);
	runFrames(1);
	holdControl(CONTROL_JUMP, false);

	float top = hero->y;

	for (int i = 0; i < 60; i++)
	{
		runFrames(1);
		// y grows downward, so the smallest value is the top of the jump.
		top = MIN(top, hero->y);
	}

	EXPECT_FLOAT_EQ(STAND_Y - top, 138);
	EXPECT_FLOAT_EQ(hero->y, STAND_Y) << "landed";
}

TEST_F(HeroMission, LavaSendsHimBackToTheLastPlaceHeStoodSafely)
{
	start();

	const int health = hero->health;

	walkIntoLiquid();

	EXPECT_EQ(hero->environment, ENV_LAVA);
	EXPECT_EQ(hero->health, health - 2);

	const Checkpoint newest = hero->checkpoints[0];
	EXPECT_LT(newest.x, 40 * 64) << "recorded before the pool";
	// A second of walking is 60 * 5 = 300 pixels, and 40 more are allowed as slack.
	EXPECT_GT(newest.x, 40 * 64 - 300 - 40) << "within the last second of walking";
	EXPECT_FLOAT_EQ(newest.y, STAND_Y);

	// The timer starts at 180 and loses one a frame. It is checked at 1 because the next frame is
	// the one that brings him back.
	runFrames(179);
	EXPECT_EQ(hero->outTimer, 1);

	runFrames(1);
	EXPECT_FLOAT_EQ(hero->x, newest.x);
	EXPECT_FLOAT_EQ(hero->y, newest.y);
	EXPECT_EQ(hero->environment, ENV_AIR);
	EXPECT_EQ(world.freezeFrames, 30);

	// Longer than the freeze of 30 frames, so he has really been updated again at his checkpoint.
	runFrames(40);
	EXPECT_FLOAT_EQ(hero->x, newest.x) << "he stands where he came back";
	EXPECT_FLOAT_EQ(hero->y, newest.y);
	EXPECT_EQ(hero->health, health - 2);
	EXPECT_EQ(world.state, WS_PLAYING);
}

TEST_F(HeroMission, DeathInSlimeEndsInGameOver)
{
	start();

	// Column 55 is past the lava and five columns before the slime, so the first liquid he meets
	// is slime.
	hero->x = 55 * 64;
	hero->health = 1;
	// He starts a mission flickering; with that protection left on, the slime might not take his
	// last point of health.
	hero->immuneTimer = 0;
	hero->flags &= ~(EF_IMMUNE | EF_FLICKER);

	walkIntoLiquid();
	EXPECT_EQ(hero->health, 0);

	runFrames(1);
	EXPECT_EQ(hero->alive, ALIVE_DYING);

	runFrames(125);
	EXPECT_EQ(world.state, WS_GAME_OVER);
	EXPECT_TRUE(hero->flags & EF_GONE);
	EXPECT_EQ(game.stats[STAT_DEATHS], 1);
}

TEST_F(HeroMission, DeveloperKeyZeroCompletesTheMission)
{
	start();

	app.keyboard[SDL_SCANCODE_0] = 1;
	runFrames(1);
	EXPECT_EQ(world.state, WS_PLAYING) << "only with -debug";

	dev.debug = 1;
	// The key is still down, because the frame without debug left it alone. The same press now
	// works, and handling it clears the key.
	runFrames(1);
	dev.debug = 0;

	EXPECT_EQ(world.state, WS_COMPLETE);
	EXPECT_EQ(app.keyboard[SDL_SCANCODE_0], 0);
}

TEST_F(HeroMission, InAMirroredWorldHeStartsOnClearFloor)
{
	// Must be set before the start, as the world is mirrored while it is set up. It is a global,
	// so the test puts it back to 0 at the end.
	game.plusFlags = 0x20;

	start();

	// 12800 - 640 = 12160. His width isn't subtracted, so he stands one column right of the exact
	// mirror image.
	EXPECT_FLOAT_EQ(hero->x, 12800 - START_X) << "mirrored without his width";

	runFrames(30);
	EXPECT_FLOAT_EQ(hero->x, 12800 - START_X);
	EXPECT_FLOAT_EQ(hero->y, STAND_Y);
	EXPECT_EQ(hero->health, 25);
	EXPECT_FLOAT_EQ(hero->power, 25);

	game.plusFlags = 0;
}
