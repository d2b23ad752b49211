// The world checker's model of the hero against the real hero: small worlds
// where the hero, steered frame by frame, just makes a jump, a climb with the
// jetpack or a dive, or just fails it, and the checker's verdict on the same
// world.
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "entities/hero/jorl.h"
#include "game/game.h"
#include "world/world.h"
#include "test_support.h"
#include "world/worldFixture.h"

namespace
{

const int FLOOR_ROW = 20;
const float STAND_Y = FLOOR_ROW * 64 - 56;

// A grid of the given rows placed at column 0, row 0, with "#" walls, "~"
// water and the hero's marker "J".
std::string gridOf(const std::vector<std::string> &rows)
{
	std::string grid = "legend . 0\nlegend # 4\nlegend ~ 1\ngrid 0 0\n";

	for (const std::string &r : rows)
	{
		grid += r + "\n";
	}

	return grid + "end\n";
}

std::vector<std::string> emptyRows(int width, int height)
{
	std::vector<std::string> rows(height, std::string(width, '.'));

	for (std::string &r : rows)
	{
		r[0] = r[width - 1] = '#';
	}

	rows[0] = rows[height - 1] = std::string(width, '#');

	return rows;
}

void fill(std::vector<std::string> &rows, int c0, int r0, int c1, int r1, char v)
{
	for (int r = r0; r <= r1; r++)
	{
		for (int c = c0; c <= c1; c++)
		{
			rows[r][c] = v;
		}
	}
}

} // namespace

class HeroReach : public WorldFixture
{
  protected:
	// Compiles the world, asks the checker whether the hero can touch the
	// rectangle, and starts the world with that many cells and hearts.
	bool checkerSays(const std::string &id, const std::vector<std::string> &rows, int x, int y, int w, int h, int cells)
	{
		compileWorld(id, worldJson(id, ""), gridOf(rows));

		std::string probe = std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h);
		std::string command = "python3 " + std::string(SOURCE_DIR) + "/tools/maps/check_world.py --data data --hub /dev/null --only normal --quiet --cells " + std::to_string(cells) + " --probe " + probe + " " + id + " >checker.out 2>checker.err";

		EXPECT_EQ(system(command.c_str()), 0) << command << "\n" << readTestFile("checker.err");

		std::string out = readTestFile("checker.out");

		EXPECT_NE(out.find("probe " + probe), std::string::npos) << out << readTestFile("checker.err");

		return out.find("probe " + probe + ": reachable") != std::string::npos;
	}

	void play(const std::string &id, int cells, int hearts)
	{
		game.cells = cells;
		game.hearts = hearts;

		startWorld(id);

		acceptIntro();

		hero = getJorl();
		ASSERT_NE(hero, nullptr);
		ASSERT_EQ(world.state, WS_PLAYING);
	}

	void releaseAll(void)
	{
		for (int c = 0; c < CONTROL_MAX; c++)
		{
			holdControl(c, false);
		}
	}

	// Runs frames until the test holds or the frames run out.
	bool runUntil(int frames, const std::function<bool(void)> &done)
	{
		for (int i = 0; i < frames; i++)
		{
			if (done())
			{
				return true;
			}

			runFrames(1);
		}

		return done();
	}

	void pressJetpack(void)
	{
		holdControl(CONTROL_JETPACK, true);
		runFrames(1);
		holdControl(CONTROL_JETPACK, false);
	}

	bool standsAt(float y, float minX)
	{
		return hero->alive == ALIVE_ALIVE && hero->isOnGround && hero->y == y && hero->x >= minX;
	}

	Jorl *hero = NULL;
};

// A step up of two tiles is made with a jump, one of three is not.
TEST_F(HeroReach, JumpHeight)
{
	for (int height : {2, 3})
	{
		SCOPED_TRACE(height);

		std::vector<std::string> rows = emptyRows(40, FLOOR_ROW + 1);
		std::string id = "jumpHeight" + std::to_string(height);

		fill(rows, 20, FLOOR_ROW - height, 38, FLOOR_ROW - 1, '#');
		rows[FLOOR_ROW - 1][10] = 'J';

		const float top = (FLOOR_ROW - height) * 64 - 56;
		bool model = checkerSays(id, rows, 24 * 64, (int)top, 40, 56, 0);

		play(id, 0, 10);

		holdControl(CONTROL_RIGHT, true);
		holdControl(CONTROL_JUMP, true);
		bool real = runUntil(300, [&] { return standsAt(top, 20 * 64); });
		releaseAll();

		EXPECT_EQ(real, height == 2);
		EXPECT_EQ(model, real);

		destroyWorld();
	}
}

// A gap of four tiles is jumped from the last step on the edge, one of five is not.
TEST_F(HeroReach, GapWidth)
{
	for (int gap : {4, 5})
	{
		SCOPED_TRACE(gap);

		std::vector<std::string> rows = emptyRows(60, FLOOR_ROW + 5);
		std::string id = "gapWidth" + std::to_string(gap);

		fill(rows, 1, FLOOR_ROW, 58, FLOOR_ROW + 3, '#');
		fill(rows, 20, FLOOR_ROW, 19 + gap, FLOOR_ROW + 2, '.');
		rows[FLOOR_ROW - 1][10] = 'J';

		const int far = 20 + gap;
		bool model = checkerSays(id, rows, (far + 2) * 64, (int)STAND_Y, 40, 56, 0);

		play(id, 0, 10);

		holdControl(CONTROL_RIGHT, true);

		// the jump on the last frame he still has ground under him
		runUntil(400, [&] { return hero->x + 5 >= 20 * 64; });
		holdControl(CONTROL_JUMP, true);
		runFrames(1);
		holdControl(CONTROL_JUMP, false);

		bool real = runUntil(200, [&] { return standsAt(STAND_Y, far * 64 - 39); });
		releaseAll();

		EXPECT_EQ(real, gap == 4);
		EXPECT_EQ(model, real);

		destroyWorld();
	}
}

// With one cell of power a jump and the jetpack take him up a cliff of four
// tiles; a cliff of six is beyond them.
TEST_F(HeroReach, JetpackClimb)
{
	for (int height : {4, 6})
	{
		SCOPED_TRACE(height);

		std::vector<std::string> rows = emptyRows(40, FLOOR_ROW + 1);
		std::string id = "jetpackClimb" + std::to_string(height);

		fill(rows, 20, FLOOR_ROW - height, 38, FLOOR_ROW - 1, '#');
		rows[FLOOR_ROW - 1][10] = 'J';

		const float top = (FLOOR_ROW - height) * 64 - 56;
		bool model = checkerSays(id, rows, 24 * 64, (int)top, 40, 56, 1);

		play(id, 1, 10);

		// against the cliff, a jump, and the jetpack at its top
		holdControl(CONTROL_RIGHT, true);
		runUntil(200, [&] { return hero->x == 20 * 64 - 40; });
		holdControl(CONTROL_JUMP, true);
		runFrames(1);
		holdControl(CONTROL_JUMP, false);
		runUntil(60, [&] { return hero->dy >= 0; });

		pressJetpack();
		holdControl(CONTROL_UP, true);

		// up until his feet are over the top (or the power is gone), then let go
		runUntil(200, [&] { return hero->y + 56 < (FLOOR_ROW - height) * 64 || !(hero->flags & EF_WEIGHTLESS); });
		holdControl(CONTROL_UP, false);

		if (hero->flags & EF_WEIGHTLESS)
		{
			pressJetpack();
		}

		bool real = runUntil(200, [&] { return standsAt(top, 20 * 64 - 39); });
		releaseAll();

		EXPECT_EQ(real, height == 4);
		EXPECT_EQ(model, real);

		destroyWorld();
	}
}

// A dive through a flooded tunnel of ten tiles is made on one breath; one of
// twenty-five drowns him (with a single heart, the first gulp kills).
TEST_F(HeroReach, DiveOnOneBreath)
{
	for (int length : {10, 25})
	{
		SCOPED_TRACE(length);

		const int width = 20 + length;
		const int shaftIn = 12, shaftOut = 12 + length, tunnel = FLOOR_ROW + 4;
		std::vector<std::string> rows = emptyRows(width, tunnel + 2);
		std::string id = "dive" + std::to_string(length);

		fill(rows, 1, FLOOR_ROW, width - 2, tunnel, '#');
		fill(rows, shaftIn, FLOOR_ROW, shaftIn, tunnel, '~');
		fill(rows, shaftIn, tunnel, shaftOut, tunnel, '~');
		fill(rows, shaftOut, FLOOR_ROW, shaftOut, tunnel, '~');
		fill(rows, 1, 1, shaftOut - 1, FLOOR_ROW - 1, '#');
		fill(rows, 1, FLOOR_ROW - 3, shaftIn + 1, FLOOR_ROW - 1, '.');
		rows[FLOOR_ROW - 1][5] = 'J';

		bool model = checkerSays(id, rows, (shaftOut + 3) * 64, (int)STAND_Y, 40, 56, 0);

		play(id, 0, 1);

		holdControl(CONTROL_RIGHT, true);
		ASSERT_TRUE(runUntil(400, [&] { return hero->environment == ENV_WATER; }));
		holdControl(CONTROL_RIGHT, false);

		holdControl(CONTROL_DOWN, true);
		runUntil(400, [&] { return hero->y >= tunnel * 64 + 8; });
		holdControl(CONTROL_DOWN, false);

		holdControl(CONTROL_RIGHT, true);
		runUntil(1200, [&] { return hero->x >= shaftOut * 64 + 24 || hero->alive != ALIVE_ALIVE; });
		holdControl(CONTROL_RIGHT, false);

		holdControl(CONTROL_UP, true);
		runUntil(400, [&] { return hero->environment == ENV_AIR || hero->alive != ALIVE_ALIVE; });
		holdControl(CONTROL_UP, false);

		holdControl(CONTROL_RIGHT, true);
		bool real = runUntil(200, [&] { return standsAt(STAND_Y, (shaftOut + 1) * 64); });
		releaseAll();

		EXPECT_EQ(real, length == 10);
		EXPECT_EQ(model, real);

		destroyWorld();
	}
}
