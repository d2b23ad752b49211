#include "world/world_test_support.h"

#include "world/camera.h"
#include "world/map.h"
#include "world/quadtree.h"

class CameraTest : public WorldTest
{
  protected:
	void SetUp(void) override
	{
		WorldTest::SetUp();

		world.map.bounds = {0, 0, 11520, 12080};
		camera.x = 0;
		camera.y = 0;
	}
};

TEST_F(CameraTest, TrackingCentresTheViewWithinTheBounds)
{
	struct Case
	{
		float x, y;
		int w, h;
		MapBounds bounds;
		int cx, cy;
	} cases[] = {
		{1000, 2000, 32, 48, {0, 0, 11520, 12080}, 376, 1664},
		{1000.9f, 2000.9f, 33, 49, {0, 0, 11520, 12080}, 376, 1664},
		{10, 10, 32, 32, {0, 0, 11520, 12080}, 0, 0},
		{12700, 12700, 32, 32, {0, 0, 11520, 12080}, 11520, 12080},
		{1000, 2000, 32, 48, {640, 1920, 5000, 6000}, 640, 1920},
		// A map narrower than the window: the low end wins.
		{1000, 2000, 32, 48, {640, 640, -320, 2480}, 640, 1664},
	};

	for (const Case &c : cases)
	{
		Entity *e = makeEntity(c.x, c.y, c.w, c.h);
		world.map.bounds = c.bounds;

		cameraTrack(e);

		EXPECT_EQ(camera.x, c.cx) << c.x << "," << c.y;
		EXPECT_EQ(camera.y, c.cy) << c.x << "," << c.y;
	}
}

TEST_F(CameraTest, ChasingStepsAFractionOfTheWayUpToTheMaximum)
{
	struct Case
	{
		int cx, cy;
		float ex, ey;
		int maxStep;
		int nx, ny;
		float distance;
	} cases[] = {
		// The point is e's top-left corner less half the window.
		{0, 0, 1040, 360, 50, 20, 0, 400},
		{0, 0, 1040, 360, 10, 10, 0, 400},
		{1000, 1000, 1240, 1060, 50, 980, 985, 400},
		{1000, 1000, 1650, 1370, 5, 1000, 1000, 10}, // half a pixel is lost
		{1000, 1000, 1645, 1365, 50, 1000, 1000, 5},
		{100, 100, 640, 360, 50, 95, 95, 100}, // toward the corner, then clamped
		{10, 10, 640, 360, 50, 9, 9, 10},
	};

	for (const Case &c : cases)
	{
		Entity *e = makeEntity(c.ex, c.ey, 32, 32);
		camera.x = c.cx;
		camera.y = c.cy;

		EXPECT_FLOAT_EQ(cameraChase(e, c.maxStep), c.distance) << c.ex << "," << c.ey;
		EXPECT_EQ(camera.x, c.nx) << c.ex << "," << c.ey;
		EXPECT_EQ(camera.y, c.ny) << c.ex << "," << c.ey;
	}

	// The bounds hold after a chase.
	world.map.bounds = {500, 500, 600, 600};
	camera.x = 500;
	camera.y = 500;
	cameraChase(makeEntity(0, 0, 32, 32), 50);
	EXPECT_EQ(camera.x, 500);
	EXPECT_EQ(camera.y, 500);

	camera.x = -40;
	camera.y = 9000;
	clipCamera();
	EXPECT_EQ(camera.x, 500);
	EXPECT_EQ(camera.y, 600);
}

TEST_F(CameraTest, OnScreenAllowsOneSizeBeyondTheRightAndBottomEdges)
{
	camera.x = 1000;
	camera.y = 2000;

	struct Case
	{
		int sx, sy, w, h;
		int onScreen;
	} cases[] = {
		{0, 0, 40, 40, 1},
		{1300, 10, 40, 40, 1},
		{1319, 10, 40, 40, 1},
		{1320, 10, 40, 40, 0},
		{-1, 10, 40, 40, 0},
		{10, -1, 40, 40, 0},
		{10, 759, 40, 40, 1},
		{10, 760, 40, 40, 0},
	};

	for (const Case &c : cases)
	{
		Entity *e = makeEntity((float)(camera.x + c.sx), (float)(camera.y + c.sy), c.w, c.h);

		EXPECT_EQ(isEntityOnScreen(e), c.onScreen) << c.sx << "," << c.sy;
	}
}

TEST_F(CameraTest, LineOfSightThroughWallsDoorsAndOpenAir)
{
	struct Case
	{
		const char *what;
		int wall;			  // a wall tile at column 8 of the row
		int door;			  // a solid entity between the two
		int crate;			  // a non-solid entity between the two
		int solidTarget;	  // the target is solid itself
		float tx, ty;		  // the target's position
		int expected;
	} cases[] = {
		{"open air along a row", 0, 0, 0, 0, 900, 1000, 1},
		{"a wall between", 1, 0, 0, 0, 900, 1000, 0},
		{"a closed door between", 0, 1, 0, 0, 900, 1000, 0},
		{"a crate between", 0, 0, 1, 0, 900, 1000, 1},
		{"a solid target", 0, 0, 0, 1, 900, 1000, 0},
		{"a diagonal in open air", 0, 0, 0, 0, 400, 1300, 1},
		{"a target to the left", 0, 0, 0, 0, 20, 1000, 1},
		{"the wall seen from the other side", 1, 0, 0, 0, 300, 1000, 1},
	};

	for (const Case &c : cases)
	{
		TearDown();
		SetUp();

		if (c.wall)
		{
			fillTiles(8, 15, 1, 2, 4);
		}

		Entity *looker = addEntity(100, 1000, 32, 32, ET_ENEMY);
		Entity *target = addEntity(c.tx, c.ty, 32, 32, ET_JORL);
		target->isSolid = c.solidTarget;

		if (c.door)
		{
			Entity *door = addEntity(500, 950, 16, 100, ET_DOOR);
			door->isSolid = 1;
		}

		if (c.crate)
		{
			addEntity(500, 990, 32, 32, ET_DESTRUCTABLE);
		}

		world.player = target;

		EXPECT_EQ(hasLineOfSight(looker, target), c.expected) << c.what;
		EXPECT_EQ(canSeeJorl(looker), c.expected) << c.what;
	}
}

TEST_F(CameraTest, LineOfSightEndsInEveryCase)
{
	// Both centres in one place: the probe cannot move.
	Entity *a = addEntity(100, 100, 32, 32, ET_ENEMY);
	Entity *b = addEntity(100, 100, 32, 32, ET_JORL);

	EXPECT_EQ(hasLineOfSight(a, b), 1);

	b->isSolid = 1;
	EXPECT_EQ(hasLineOfSight(a, b), 0);

	// A target that is not in the tree is never met: the ray runs off the map.
	Entity *hidden = makeEntity(2000, 100, 32, 32, ET_JORL);
	EXPECT_EQ(hasLineOfSight(a, hidden), 0);

	// No hero in the world.
	world.player = NULL;
	EXPECT_EQ(canSeeJorl(a), 0);
}

TEST_F(CameraTest, LineOfSightAsksOnlyAboutTheCornersRectangle)
{
	// The candidates are those of the rectangle spanned by the two top-left
	// corners; a solid entity the centre-to-centre ray crosses outside it is
	// not asked about (a leaf the query does not visit).
	Entity *looker = addEntity(100, 790, 32, 32, ET_ENEMY);
	Entity *target = addEntity(700, 790, 32, 32, ET_JORL);

	Entity *below = addEntity(400, 802, 16, 30, ET_DOOR);
	below->isSolid = 1;
	EXPECT_EQ(hasLineOfSight(looker, target), 1);

	// One that reaches into the rectangle's part of the tree blocks.
	Entity *across = addEntity(300, 780, 16, 40, ET_DOOR);
	across->isSolid = 1;
	EXPECT_EQ(hasLineOfSight(looker, target), 0);
}
