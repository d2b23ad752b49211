/*
 * Tests the two halves of a move on their own: moveToWorld against the tiles and moveToOthers
 * against the entities in the quadtree. Both work on the global self and on a Position that
 * already includes the step, and correct that position, the speeds and isOnGround when something
 * is in the way. They report contacts differently: the map calls touch at once with a null
 * argument, while entities are collected in the global touched list, which the tests read
 * afterwards. A test therefore sets self and the wished position before the call and clears old
 * contacts between cases.
 */
#include "world/world_test_support.h"

#include "world/entityMove.h"
#include "world/map.h"
#include "world/quadtree.h"

class EntityMoveTest : public WorldTest
{
  protected:
	void SetUp(void) override
	{
		WorldTest::SetUp();

		touches.clear();
		animations = 0;
	}

  public:
	struct Touch
	{
		Entity *who;
		Entity *other;
	};

	static std::vector<Touch> touches;
	static int animations;

	static void recordTouch(Entity *other)
	{
		// self is stored as well, to show on whose behalf the callback ran.
		touches.push_back({self, other});
	}

	static void countAnimation(void)
	{
		animations++;
	}

	// An entity whose touches and animation are recorded.
	static Entity *mover(float x, float y, int w, int h, int type = ET_ENEMY)
	{
		// makeEntity does not put the entity into the quadtree, unlike addEntity, which the tests
		// use for the things to be met. A mover that has to be found by others must be added by
		// hand.
		Entity *e = makeEntity(x, y, w, h, type);

		e->touch = recordTouch;
		e->animate = countAnimation;

		return e;
	}
};

std::vector<EntityMoveTest::Touch> EntityMoveTest::touches;
int EntityMoveTest::animations;

static int touchedCount(void)
{
	int n = 0;

	for (Entity *e : touched)
	{
		n += e != NULL;
	}

	return n;
}

static bool isTouched(Entity *e)
{
	for (Entity *t : touched)
	{
		if (t == e)
		{
			return true;
		}
	}

	return false;
}

static bool isInQuadtree(Entity *e)
{
	// The map is 12800 pixels wide, so this square reaches one map width beyond it on each side
	// and also finds entities that stand outside.
	for (Entity *c : getAllEntsWithin(-12800, -12800, 38400, 38400))
	{
		if (c == e)
		{
			return true;
		}
	}

	return false;
}

TEST_F(EntityMoveTest, MovesAgainstTheMap)
{
	// A floor along row 20, a wall at column 10 over rows 10 to 19, a ceiling
	// tile at (3, 5), a wall tile at column 0 of row 30.
	fillTiles(0, 20, 200, 1, 4);
	fillTiles(10, 10, 1, 10, 150);
	fillTiles(3, 5, 1, 1, 4);
	fillTiles(0, 30, 1, 1, 4);
	fillTiles(20, 18, 1, 1, 200); // decorations do not block
	fillTiles(21, 18, 1, 1, 1);	  // nor does water

	struct Case
	{
		const char *what;
		// Edges count by their last pixel: at y 609 the bottom pixel is 609 + 31 = 640, in row 10
		// where the wall begins, while at y 608 it is 639 and the wall is missed.
		float x, y;
		float dx, dy;
		unsigned int flags;
		// The first case wants x 612, which puts the right edge past 640, the start of column 10,
		// and is set back to 640 - 32 = 608. Left of the map, x -7 still counts as column 0
		// because the division cuts toward zero, so the tile there blocks; -72 gives column -1 and
		// moves freely.
		float px, py;	  // where the move leaves the entity
		// A bounce turns a speed of 8 into -6. The same ratio would turn 20 into -15, but the
		// rebound is limited to -12.
		float vx, vy;	  // its velocity afterwards
		int ground, hits; // isOnGround, touches of the map
	} cases[] = {
		{"one pixel short of a wall, moving right", 607, 700, 5, 0, 0, 608, 700, 0, 0, 0, 1},
		{"flush against a wall, moving right", 608, 700, 5, 0, 0, 608, 700, 0, 0, 0, 1},
		{"far from the wall", 500, 700, 5, 0, 0, 505, 700, 5, 0, 0, 0},
		{"moving left into the wall", 707, 700, -5, 0, 0, 704, 700, 0, 0, 0, 1},
		{"a wall that only meets the bottom row", 607, 609, 5, 0, 0, 608, 609, 0, 0, 0, 1},
		{"a wall just below the entity", 607, 608, 5, 0, 0, 612, 608, 5, 0, 0, 0},
		{"moving left just off the map", -5, 1920, -2, 0, 0, 64, 1920, 0, 0, 0, 1},
		{"moving left well off the map", -70, 1920, -2, 0, 0, -72, 1920, -2, 0, 0, 0},
		{"moving right off the map", 12790, 700, 5, 0, 0, 12795, 700, 5, 0, 0, 0},
		{"landing on the floor", 600, 1245, 0, 5, 0, 600, 1248, 0, 0, 1, 1},
		{"landing across two columns", 620, 1245, 0, 5, 0, 620, 1248, 0, 0, 1, 1},
		{"falling freely", 1000, 1000, 0, 5, 0, 1000, 1005, 0, 5, 0, 0},
		{"falling through decoration and water", 1330, 1140, 0, 5, 0, 1330, 1145, 0, 5, 0, 0},
		{"a bouncing landing", 600, 1245, 0, 8, EF_BOUNCES, 600, 1248, 0, -6, 1, 1},
		{"a fast bouncing landing", 600, 1230, 0, 20, EF_BOUNCES, 600, 1248, 0, -12, 1, 1},
		{"hitting a ceiling", 200, 388, 0, -5, 0, 200, 384, 0, 0, 0, 1},
		{"below the map", 500, 12790, 0, 5, 0, 500, 12795, 0, 5, 0, 0},
		{"without clipping", 607, 700, 5, 0, EF_NO_CLIP, 612, 700, 5, 0, 0, 0},
	};

	for (const Case &c : cases)
	{
		Entity *e = mover(c.x, c.y, 32, 32);
		Position p;

		e->dx = c.dx;
		e->dy = c.dy;
		e->flags = c.flags;
		// Passed in as the place the entity wants to reach; the call changes it only where
		// something blocks.
		p.x = c.x + c.dx;
		p.y = c.y + c.dy;
		touches.clear();

		self = e;
		moveToWorld(c.dx, c.dy, &p);

		EXPECT_FLOAT_EQ(p.x, c.px) << c.what;
		EXPECT_FLOAT_EQ(p.y, c.py) << c.what;
		EXPECT_FLOAT_EQ(e->dx, c.vx) << c.what;
		EXPECT_FLOAT_EQ(e->dy, c.vy) << c.what;
		EXPECT_EQ(e->isOnGround, c.ground) << c.what;
		// An assertion, because touches[0] is read below and must not be when the count is wrong.
		ASSERT_EQ((int)touches.size(), c.hits) << c.what;

		if (c.hits)
		{
			EXPECT_EQ(touches[0].who, e) << c.what;
			EXPECT_EQ(touches[0].other, nullptr) << c.what;
		}
	}
}

TEST_F(EntityMoveTest, SolidEntitiesStopMoversAndAreTouched)
{
	Entity *block = addEntity(200, 100, 32, 64, ET_DOOR);
	block->isSolid = 1;

	Entity *ghost = addEntity(400, 100, 32, 32, ET_ITEM);

	struct Case
	{
		const char *what;
		float x, y, dx, dy;
		// Walking right wants 170, whose right edge of 202 is 2 pixels inside the door at 200, so
		// the result is 168. From 158 the right edge lands exactly on 200, which is no overlap and
		// therefore no contact.
		float px, py;
		int ground;
		// Set only by a landing from above; a contact from the side or from below leaves it NULL.
		Entity *riding;
		Entity *touched;
	} cases[] = {
		{"walking right into a door", 160, 110, 10, 0, 168, 110, 0, NULL, block},
		{"walking left into a door", 240, 110, -10, 0, 232, 110, 0, NULL, block},
		{"touching edges do not overlap", 158, 110, 10, 0, 168, 110, 0, NULL, NULL},
		{"landing on top of a door", 205, 60, 0, 10, 205, 68, 1, block, block},
		{"jumping into its underside", 205, 170, 0, -10, 205, 164, 0, NULL, block},
		{"passing an item", 380, 100, 10, 0, 390, 100, 0, NULL, ghost},
	};

	for (const Case &c : cases)
	{
		Entity *e = mover(c.x, c.y, 32, 32);
		Position p;

		e->dx = c.dx;
		e->dy = c.dy;
		p.x = c.x + c.dx;
		p.y = c.y + c.dy;
		// The list is global, so contacts of the previous case have to go before they are counted.
		clearTouched();

		self = e;
		moveToOthers(c.dx, c.dy, &p);

		EXPECT_FLOAT_EQ(p.x, c.px) << c.what;
		EXPECT_FLOAT_EQ(p.y, c.py) << c.what;
		EXPECT_EQ(e->isOnGround, c.ground) << c.what;
		EXPECT_EQ(e->riding, c.riding) << c.what;
		EXPECT_EQ(touched[0], c.touched) << c.what;
		EXPECT_EQ(touchedCount(), c.touched != NULL ? 1 : 0) << c.what;
	}
}

TEST_F(EntityMoveTest, ANonSolidMoverPassesThroughSolidsButTouchesThem)
{
	Entity *a = addEntity(100, 100, 32, 32);
	a->isSolid = 1;
	Entity *b = addEntity(120, 100, 32, 32);
	b->isSolid = 1;

	Entity *e = mover(50, 100, 100, 32);
	Position p = {60, 100};
	e->dx = 10;

	self = e;
	moveToOthers(10, 0, &p);

	// Stopped against the first, but it is not solid itself, so no repeat.
	EXPECT_FLOAT_EQ(p.x, 120 - 100);
	// At x 20 the mover reaches to 120, flush with b but still 20 pixels over a, and that overlap
	// is left standing.
	EXPECT_TRUE(isTouched(a));
	EXPECT_TRUE(isTouched(b));
}

TEST_F(EntityMoveTest, AShooterAndItsShotsNeverMeet)
{
	Entity *shooter = addEntity(100, 100, 32, 32, ET_ENEMY);
	shooter->isSolid = 1;
	Entity *bullet = addEntity(110, 110, 8, 8, ET_BULLET);
	// The owner link alone separates the two. The second half turns the roles round, since the
	// check has to work whichever of them moves.
	bullet->owner = shooter;

	Position p = {112, 110};
	self = bullet;
	moveToOthers(2, 0, &p);
	EXPECT_EQ(touchedCount(), 0);
	EXPECT_FLOAT_EQ(p.x, 112);

	removeFromQuadtree(shooter, &world.quadtree);
	p = {102, 100};
	self = shooter;
	moveToOthers(2, 0, &p);
	EXPECT_EQ(touchedCount(), 0);
	EXPECT_FLOAT_EQ(p.x, 102);
}

TEST_F(EntityMoveTest, LiftsAreNeverStoppedByEntities)
{
	Entity *block = addEntity(100, 100, 64, 64, ET_PUSHBLOCK);
	block->isSolid = 1;

	Entity *lift = mover(100, 170, 64, 16, ET_LIFT);
	Position p = {100, 160};
	lift->dy = -10;

	self = lift;
	moveToOthers(0, -10, &p);

	// At y 160 the lift overlaps the block, which ends at 164, by 4 pixels. It keeps both place
	// and speed, but the contact is still recorded.
	EXPECT_FLOAT_EQ(p.y, 160);
	EXPECT_FLOAT_EQ(lift->dy, -10);
	EXPECT_TRUE(isTouched(block));
}

TEST_F(EntityMoveTest, TheHeroPushesABlockAtAThirdOfHisSpeed)
{
	Entity *block = addEntity(133, 100, 32, 32, ET_PUSHBLOCK);
	block->isSolid = 1;

	Entity *hero = mover(100, 100, 32, 32, ET_JORL);
	Position p = {110, 100};
	hero->dx = 10;

	self = hero;
	moveToOthers(10, 0, &p);

	EXPECT_FLOAT_EQ(block->x, 133 + 10 * 0.35f);
	EXPECT_FLOAT_EQ(block->y, 100);
	// The block goes from 133 to 136.5 and the hero, who wanted 110, ends flush against it at
	// 104.5.
	EXPECT_FLOAT_EQ(p.x, block->x - 32);
	EXPECT_EQ(animations, 1);
	// The block has been moved in the course of the hero's own move, and self must name the hero
	// again afterwards.
	EXPECT_EQ(self, hero);
	// The block has to be in the tree at its new place, or later movers would walk through it.
	EXPECT_TRUE(isInQuadtree(block));
	EXPECT_EQ(block->quadtreeNode != NULL, true);
	EXPECT_TRUE(isTouched(block));

	// Pushing left moves it back.
	float x = block->x;
	p = {block->x + 32 - 5, 100};
	hero->x = block->x + 32;
	hero->dx = -10;
	moveToOthers(-10, 0, &p);
	EXPECT_FLOAT_EQ(block->x, x - 3.5f);
	EXPECT_FLOAT_EQ(p.x, block->x + 32);
}

TEST_F(EntityMoveTest, ThePushIsRoundedOnceToAFloat)
{
	// At 9 a float product of 0.35 would come out one step lower.
	Entity *block = addEntity(0, 100, 32, 32, ET_PUSHBLOCK);
	Entity *hero = mover(-40, 100, 32, 32, ET_JORL);
	Position p = {-31, 100};

	// The block starts at x 0, so its new x is the push itself and no rounding from an addition
	// hides the difference.
	block->isSolid = 1;
	hero->dx = 9;

	self = hero;
	moveToOthers(9, 0, &p);

	// EXPECT_FLOAT_EQ would accept values a few float steps apart and could not tell these two
	// results from each other.
	EXPECT_EQ(block->x, (float)(9 * 0.35));
	EXPECT_NE(block->x, 9 * 0.35f);
}

TEST_F(EntityMoveTest, ABlockAgainstAWallDoesNotMoveAndStopsTheHero)
{
	// A wall in column 3, from x 192, over rows 1 and 2, which are the rows the block spans. The
	// block's right edge is at 160 + 32 = 192, so it has no room at all.
	fillTiles(3, 1, 1, 2, 4);

	Entity *block = addEntity(160, 100, 32, 32, ET_PUSHBLOCK);
	block->isSolid = 1;

	Entity *hero = mover(127, 100, 32, 32, ET_JORL);
	Position p = {137, 100};
	hero->dx = 10;

	self = hero;
	moveToOthers(10, 0, &p);

	EXPECT_FLOAT_EQ(block->x, 160);
	EXPECT_FLOAT_EQ(p.x, 128);
	EXPECT_FLOAT_EQ(hero->dx, 0);
	// No push took place, so the hero's animate is not called either.
	EXPECT_EQ(animations, 0);
	EXPECT_TRUE(isInQuadtree(block));
}

TEST_F(EntityMoveTest, TwoStuckSolidsLeaveTheTreeAfterTheThirdContact)
{
	Entity *a = addEntity(100, 100, 32, 32, ET_DESTRUCTABLE);
	a->isSolid = 1;

	Entity *b = mover(110, 100, 32, 32, ET_PUSHBLOCK);
	b->isSolid = 1;
	addToQuadtree(b, &world.quadtree);

	Position p = {110, 100};
	self = b;
	// Without any movement there is no direction in which to separate them, so each pass meets the
	// same overlap. At the third contact both are taken out of the tree and their contacts
	// dropped, which ends the repetition.
	moveToOthers(0, 0, &p);

	EXPECT_FALSE(isInQuadtree(a));
	EXPECT_FALSE(isInQuadtree(b));
	EXPECT_EQ(touchedCount(), 0);
}

TEST_F(EntityMoveTest, ASolidPushedIntoAnotherMakesAtMostThreePasses)
{
	Entity *a = addEntity(100, 100, 32, 32, ET_DESTRUCTABLE);
	a->isSolid = 1;

	// Already overlapping where it stands, and moving further in.
	Entity *b = mover(120, 100, 32, 32, ET_PUSHBLOCK);
	b->isSolid = 1;

	Position p = {115, 100};
	b->dx = -5;
	self = b;
	moveToOthers(-5, 0, &p);

	EXPECT_FALSE(isInQuadtree(a));
	// 132 is a's right edge, so the position is resolved. a has still left the tree, because b
	// overlapped it from the start at x 120 and not only at the place it moved to.
	EXPECT_FLOAT_EQ(p.x, 132);
}

TEST_F(EntityMoveTest, ASolidMoverSettlesInTwoPasses)
{
	Entity *a = addEntity(100, 100, 32, 32, ET_DESTRUCTABLE);
	a->isSolid = 1;
	Entity *item = addEntity(125, 100, 4, 4, ET_ITEM);

	Entity *b = mover(140, 100, 32, 32, ET_PUSHBLOCK);
	b->isSolid = 1;

	// At 128 b overlaps a, which ends at 132, by 4 pixels, and also the item, which spans 125 to
	// 129. It started at 140, clear of both.
	Position p = {128, 100};
	b->dx = -12;
	self = b;
	moveToOthers(-12, 0, &p);

	// The second pass looks from where it stood, meets nothing, and leaves
	// the contacts of the first.
	EXPECT_FLOAT_EQ(p.x, 132);
	EXPECT_TRUE(isInQuadtree(a));
	EXPECT_TRUE(isTouched(a));
	EXPECT_TRUE(isTouched(item));
}

TEST_F(EntityMoveTest, AFullTouchedListDropsContactsWithAWarning)
{
	for (int i = 0; i < 260; i++)
	{
		addEntity(100, 100, 32, 32, ET_ITEM);
	}

	Entity *e = mover(90, 100, 32, 32);
	Position p = {95, 100};

	LogCapture log;
	self = e;
	moveToOthers(5, 0, &p);

	// 260 contacts are more than the list holds: it fills up and the rest are dropped instead of
	// being written past its end.
	EXPECT_EQ(touchedCount(), MAX_TOUCHED);

	// Said once a world, however often the list fills.
	moveToOthers(5, 0, &p);
	moveToOthers(5, 0, &p);

	EXPECT_EQ(touchedCount(), MAX_TOUCHED);
	EXPECT_EQ(log.count("Couldn't add touched: out of array space."), 1);

	// The list is full already, so the next contact overflows it at once and the warning appears a
	// second time.
	resetContactWarnings();
	moveToOthers(5, 0, &p);

	EXPECT_EQ(log.count("Couldn't add touched: out of array space."), 2);
}
