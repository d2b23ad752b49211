/*
 * Runs whole frames of doEntities on small hand-built worlds and checks what it leaves behind in
 * the entities: environment, speed, riders, teleports, lifetime and list links. A test lays tiles,
 * places entities, hangs counting callbacks on them and calls steps(), which advances the frame
 * counter before each update. The callbacks find the current entity through the global self and
 * report through static counters that SetUp clears. Later tests call single functions such as
 * dropCarriedItem or applyRightAnchor directly, and set self themselves first because those work
 * on it.
 */
#include "world/world_test_support.h"

#include <set>

#include "entities/items/item.h"
#include "entities/unit.h"
#include "system/atlas.h"
#include "system/sound.h"
#include "system/sound_support.h"
#include "system/sprites.h"
#include "system/textures.h"
#include "system/util.h"
#include "test_support.h"
#include "world/camera.h"
#include "world/entities.h"
#include "world/entityMove.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/quadtree.h"

class EntityUpdate : public WorldTest
{
  protected:
	void SetUp(void) override
	{
		WorldTest::SetUp();

		// A solid floor along row 20, so its top is at 20 * 64 = 1280 and an entity 32 high stands
		// on it at y 1248. Tests that need a gap or a liquid overwrite parts of it.
		fillTiles(0, 20, 200, 1, 9);

		world.map.bounds.minX = 0;
		world.map.bounds.minY = 0;
		world.map.bounds.maxX = MAP_PIXEL_WIDTH - 1280;
		world.map.bounds.maxY = MAP_PIXEL_HEIGHT - 720;

		camera.x = 0;
		camera.y = 0;

		// The counters are static and would otherwise carry their counts from one test into the
		// next.
		walks = 0;
		actions = 0;
		environmentChanges = 0;
	}

	// The counter moves before the update, so a check made after steps(1) sees the same
	// frameCounter that doEntities used. Particles are not advanced here; tests that need them to
	// age call doParticles themselves.
	void steps(int n)
	{
		for (int i = 0; i < n; i++)
		{
			world.frameCounter = (world.frameCounter + 1) % 600;
			doEntities();
		}
	}

	// Static because the entity callbacks are plain function pointers and have no fixture object
	// to count in.
	static int walks, actions, environmentChanges;

	static void countWalk(void)
	{
		walks++;
		// Clearing dx makes a halt visible in the entity too. dy is left alone, so a test that
		// finds dy at 0 knows the update cleared it and not this callback.
		self->dx = 0;
	}

	static void countAction(void)
	{
		actions++;
	}

	static void countEnvironment(void)
	{
		environmentChanges++;
	}
};

int EntityUpdate::walks;
int EntityUpdate::actions;
int EntityUpdate::environmentChanges;

TEST_F(EntityUpdate, FallingSpeedGrowsByHalfFromOneUpToTwentyFive)
{
	Entity *e = addEntity(640, 0, 32, 32);

	// Remove the floor under it: a long fall.
	fillTiles(0, 20, 200, 1, 0);

	steps(1);
	EXPECT_FLOAT_EQ(e->dy, 1) << "0.5 rounds up to 1 on the first frame";
	EXPECT_FLOAT_EQ(e->y, 1);

	steps(1);
	EXPECT_FLOAT_EQ(e->dy, 1.5f);

	steps(1);
	EXPECT_FLOAT_EQ(e->dy, 2);

	// After frame n the speed is (n + 1) / 2, which gives 25 at frame 49. The 63 frames run by now
	// go well past that, so the limit has to hold and not just be reached.
	steps(60);
	EXPECT_FLOAT_EQ(e->dy, 25);
}

TEST_F(EntityUpdate, EnteringWaterStopsAndSinksSlowlyAndLeavingLeaps)
{
	Entity *e = addEntity(640, 1000, 32, 32);

	e->changeEnvironment = countEnvironment;
	e->dx = 4;
	// One column of water, column 10 over rows 16 to 19, with its surface at y 1024. The entity
	// starts at x 640, the left edge of that column, and 24 pixels above the surface.
	fillTiles(10, 16, 1, 4, MAP_TILE_WATER);

	// Fall until the top-left corner enters the water at row 16.
	for (int i = 0; i < 100 && e->environment != ENV_WATER; i++)
	{
		// Keeps the fall inside column 10, since a sideways step would miss the water. If the
		// water is never entered the loop ends after 100 frames and the assertion below reports
		// it.
		e->dx = 0;
		steps(1);
	}

	ASSERT_EQ(e->environment, ENV_WATER);
	EXPECT_FLOAT_EQ(e->dx, 0);
	EXPECT_FLOAT_EQ(e->dy, 0.5f);
	EXPECT_EQ(environmentChanges, 1);

	float y = e->y;

	steps(3);
	EXPECT_FLOAT_EQ(e->y, y + 3) << "a non-swimmer sinks one pixel a frame";

	// Rising out of the water leaps.
	e->flags |= EF_SWIMS;
	// Two pixels under the surface at 1024: a rise of 4 takes the corner from 1026 to 1022, which
	// is in row 15 and therefore air.
	e->y = 16 * 64 + 2;
	e->dy = -4;
	steps(1);

	EXPECT_EQ(e->environment, ENV_AIR);
	EXPECT_FLOAT_EQ(e->dy, -12);
	EXPECT_EQ(environmentChanges, 2);
}

TEST_F(EntityUpdate, LiquidsAndTheMapEdge)
{
	struct Case
	{
		int tile;
		int environment;
	} cases[] = {{MAP_TILE_SLIME, ENV_SLIME}, {MAP_TILE_LAVA, ENV_LAVA}, {MAP_TILE_WATER, ENV_WATER}};

	for (const Case &c : cases)
	{
		Entity *e = addEntity(64 * 15, 64 * 8, 32, 32);

		// Without weight the entity keeps its corner in tile 15,8, the one tile that each case
		// fills with its own liquid.
		e->flags |= EF_WEIGHTLESS;
		fillTiles(15, 8, 1, 1, c.tile);

		steps(1);
		EXPECT_EQ(e->environment, c.environment) << c.tile;

		// Marking an entity dead does not unlink it. The next doEntities does that, so a further
		// step is needed before the following case starts.
		e->alive = ALIVE_DEAD;
		steps(1);
	}

	// Straddling the top edge: the top-left tile is off the map, so air.
	Entity *e = addEntity(900, -10, 32, 32);
	e->flags |= EF_WEIGHTLESS;
	// Starts from the wrong value on purpose: air can then only come from the update having looked
	// at the tile.
	e->environment = ENV_WATER;

	steps(1);
	EXPECT_EQ(e->environment, ENV_AIR);
}

TEST_F(EntityUpdate, WalkersKeepWalkingOverTwoTileDropsButHaltAtDeeperOnesAndWater)
{
	struct Case
	{
		const char *name;
		int dropRows;
		int liquid;
		bool halts;
	} cases[] = {
		{"two empty rows", 2, 0, false},
		{"three empty rows", 3, 0, true},
		{"water below", 0, MAP_TILE_WATER, true},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);

		// The floor ends at column 20; below the gap, a floor c.dropRows lower.
		fillTiles(0, 20, 200, 10, 0);
		// Rows 20 to 29 were just emptied, which removes the lower floor of the previous case. A
		// drop of 2 puts the new lower floor in row 22, leaving rows 20 and 21 open; the water
		// case has no drop and lies level with the floor.
		fillTiles(0, 20, 21, 1, 9);
		fillTiles(21, 20 + c.dropRows, 20, 1, c.liquid ? c.liquid : 9);

		walks = 0;

		// Its centre reaches column 21 on this frame's step.
		Entity *e = addEntity(21 * 64 - 18, 20 * 64 - 32, 32, 32);
		e->flags |= EF_HALT_AT_EDGE;
		e->walk = countWalk;
		// The centre goes from 1326 + 16 = 1342 to 1346 and so crosses 1344, the left edge of
		// column 21. A smaller step would leave it above solid floor and test nothing.
		e->dx = 4;

		steps(1);

		// A halt shows up twice: walk gets called, and countWalk clears dx. In the case that walks
		// on, neither may happen.
		EXPECT_EQ(walks > 0, c.halts);
		EXPECT_EQ(e->dx == 0, c.halts);

		e->alive = ALIVE_DEAD;
		steps(1);
	}
}

TEST_F(EntityUpdate, SwimmerAtTheTopRowIsNotTreatedAsLeavingTheWater)
{
	fillTiles(0, 0, 200, 3, MAP_TILE_WATER);

	Entity *e = addEntity(640, 10, 32, 32);
	e->flags |= EF_SWIMS | EF_HALT_AT_EDGE;
	e->walk = countWalk;
	e->environment = ENV_WATER;
	e->dy = -2;

	steps(1);
	EXPECT_EQ(walks, 0) << "the row above the top row is off the map, not open air";

	// One row lower, with air above the water, the swimmer halts.
	fillTiles(0, 0, 200, 1, 0);
	// y 104 lies in row 1, and a rise of 2 keeps it there, so the cell that decides is row 0,
	// which has just been turned into air.
	e->y = 64 + 40;
	e->dy = -2;

	steps(1);
	EXPECT_EQ(walks, 1);
	EXPECT_FLOAT_EQ(e->dy, 0);
}

TEST_F(EntityUpdate, SwimmerHaltsBelowAnyCellThatIsNeitherSolidNorLiquid)
{
	// A pool's surface picture, a back wall or a waterfall above the water is
	// still air: the swimmer must not rise into it. Water and solid ground
	// above do not stop it (the map blocks it at a solid cell).
	struct Case
	{
		int above;
		bool halts;
	} cases[] = {{0, true}, {208, true}, {212, true}, {232, true}, {240, true}, {255, true},
				 {MAP_TILE_WATER, false}, {9, false}};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.above);
		fillTiles(0, 0, 200, 5, MAP_TILE_WATER);
		// Row 3 is the row right above the swimmer, whose y of 276 is in row 4. The water is laid
		// again first, so only this row differs between cases.
		fillTiles(0, 3, 200, 1, c.above);
		walks = 0;

		Entity *e = addEntity(640, 4 * 64 + 20, 32, 32);
		e->flags |= EF_SWIMS | EF_HALT_AT_EDGE;
		e->walk = countWalk;
		e->environment = ENV_WATER;
		e->dy = -2;

		steps(1);

		EXPECT_EQ(walks > 0, c.halts);
		// countWalk does not touch dy, so a zero here shows that the update itself stopped the
		// rise.
		EXPECT_EQ(e->dy == 0, c.halts);

		e->alive = ALIVE_DEAD;
		steps(1);
	}
}

// Serves as the lift's motor. It runs as the action in each frame and sets both speeds anew, so a
// lift that was held back in one frame tries again in the next.
static void liftUp(void)
{
	self->dy = -2;
	self->dx = 3;
}

TEST_F(EntityUpdate, RidersAreCarriedByMovingLifts)
{
	Entity *lift = addEntity(640, 1000, 128, 24, ET_LIFT);
	// Weightless keeps the lift from falling, no-clip lets it pass through tiles, and
	// always-process updates it even though y 1000 is far from the camera at the origin.
	lift->flags |= EF_WEIGHTLESS | EF_NO_CLIP | EF_ALWAYS_PROCESS;
	lift->action = liftUp;

	// 1000 - 32 puts the rider's bottom edge exactly on the lift's top, so it is found as a rider
	// in the first frame.
	Entity *rider = addEntity(660, 1000 - 32, 32, 32);

	steps(1);

	Entity *l = NULL;
	EXPECT_EQ(getRider(0, &l), rider);
	EXPECT_EQ(l, lift);
	EXPECT_FLOAT_EQ(rider->y, lift->y - rider->h) << "the rider stands on the lift";

	float x = rider->x;
	float y = rider->y;

	steps(10);

	EXPECT_FLOAT_EQ(rider->y, lift->y - rider->h);
	// Ten frames at 2 pixels lift it by about 20. The bound of 15 only shows that it rose; the
	// line above ties it exactly to the lift.
	EXPECT_LT(rider->y, y - 15);
	EXPECT_FLOAT_EQ(rider->x, x + 30);
}

TEST_F(EntityUpdate, ARiderStandingOnTwoLiftsIsCarriedByBoth)
{
	Entity *left = addEntity(600, 1000, 64, 24, ET_LIFT);
	Entity *right = addEntity(664, 1000, 64, 24, ET_LIFT);

	for (Entity *lift : {left, right})
	{
		lift->flags |= EF_WEIGHTLESS | EF_NO_CLIP | EF_ALWAYS_PROCESS;
		lift->action = liftUp;
	}

	// The lifts meet at x 664 and the rider spans 650 to 682, so it rests on both.
	Entity *rider = addEntity(650, 1000 - 32, 32, 32);

	steps(1);

	// One entry for each lift, in whatever order the tree gave them.
	Entity *first = NULL, *second = NULL;
	EXPECT_EQ(getRider(0, &first), rider);
	EXPECT_EQ(getRider(1, &second), rider);
	EXPECT_EQ(std::set<Entity *>({first, second}), std::set<Entity *>({left, right}));

	EXPECT_FLOAT_EQ(rider->x, 650 + 2 * 3) << "each lift carries it along";

	// Twice as fast as the lifts, it soon walks off the left one.
	steps(2);
	// The rider gains 3 pixels a frame on the seam between the lifts. After three frames it is at
	// 668 and the seam at 673, so it still overlaps the left lift and has been carried by both
	// each time: 3 * (3 + 3) = 18.
	EXPECT_FLOAT_EQ(rider->x, 650 + 3 * 2 * 3);
	EXPECT_FLOAT_EQ(rider->y, right->y - rider->h);
}

TEST_F(EntityUpdate, CrushableRiderJammedUnderACeilingLosesHalfItsHealthAndHoldsTheLift)
{
	Entity *lift = addEntity(640, 1000, 128, 24, ET_LIFT);
	lift->flags |= EF_WEIGHTLESS | EF_NO_CLIP | EF_ALWAYS_PROCESS;
	lift->action = liftUp;

	Entity *rider = addEntity(660, 1000 - 32, 32, 32);
	rider->flags |= EF_CRUSHABLE;
	rider->health = 100;

	// A ceiling just above the rider's head.
	fillTiles(10, 14, 2, 1, 9);
	// The ceiling in row 14 ends at y 960. With the lift at 994 the rider's head is at 962, so at
	// 2 pixels a frame the gap is used up after one frame and the next one presses it against the
	// tiles.
	lift->y = 15 * 64 + 32 + 2;
	rider->y = lift->y - 32;

	steps(1);
	steps(1);

	EXPECT_LT(rider->health, 100);

	float liftY = lift->y;
	// Compared with the health just read and not with 100, so the test does not depend on how many
	// of the first two frames hurt. The halving is integer division: 25 would become 12.
	int health = rider->health;

	steps(1);
	EXPECT_FLOAT_EQ(lift->y, liftY) << "the lift is pushed back each frame";
	EXPECT_EQ(rider->health, health / 2);
}

TEST_F(EntityUpdate, RiderOfALiftFreedLaterInTheWalkIsNotCarried)
{
	Entity *rider = addEntity(660, 1000 - 32, 32, 32);

	// The lift comes after the rider in the list and dies this frame.
	Entity *lift = addEntity(640, 1000, 128, 24, ET_LIFT);
	lift->flags |= EF_WEIGHTLESS | EF_NO_CLIP | EF_ALWAYS_PROCESS;
	lift->action = liftUp;

	steps(1);
	// getRider accepts NULL for the lift when only the rider matters.
	ASSERT_EQ(getRider(0, NULL), rider);

	// Found again next frame, then freed when the walk reaches it.
	rider->y = lift->y - rider->h;
	// The rider is earlier in the list, so it is updated and meets the lift before the walk comes
	// to the dead lift and frees it.
	lift->alive = ALIVE_DEAD;
	steps(1);

	// All slots are checked, and riding below as well, because a pointer left in either place
	// would name a freed entity.
	for (int i = 0; i < MAX_RIDERS; i++)
	{
		Entity *l = NULL;
		getRider(i, &l);
		EXPECT_EQ(l, nullptr) << i;
	}

	EXPECT_EQ(rider->riding, nullptr);
}

static void hideOnTouch(Entity *other)
{
	// Touch callbacks run in the middle of the mover's own update, with self set to the mover, so
	// the flag changes after that update has begun.
	self->flags |= EF_GONE;
}

static void teleportOnTouch(Entity *other)
{
	self->flags |= EF_TELEPORTING;
}

TEST_F(EntityUpdate, RiderThatLeavesWhileStandingOnALiftStaysOutOfTheTree)
{
	for (auto leave : {hideOnTouch, teleportOnTouch})
	{
		Entity *lift = addEntity(640, 1000, 128, 24, ET_LIFT);
		lift->flags |= EF_WEIGHTLESS | EF_NO_CLIP | EF_ALWAYS_PROCESS;
		lift->action = liftUp;

		// Landing on the lift touches it with none, and it goes.
		Entity *rider = addEntity(660, 1000 - 32, 32, 32);
		rider->touch = leave;

		steps(1);

		// The rider is still in the table although it has gone, so handling it as a rider must not
		// put it back into the tree.
		ASSERT_EQ(getRider(0, NULL), rider);
		EXPECT_EQ(rider->quadtreeNode, nullptr) << "neither drawn nor met this frame";

		lift->alive = rider->alive = ALIVE_DEAD;
		steps(1);
	}
}

TEST_F(EntityUpdate, DeadLastEntityMovesTheTailBack)
{
	Entity *a = addEntity(100, 100, 16, 16);
	Entity *b = addEntity(200, 100, 16, 16);

	b->alive = ALIVE_DEAD;
	steps(1);

	EXPECT_EQ(world.entityTail, a);
	EXPECT_EQ(a->next, nullptr);

	// New entities are linked behind entityTail. Had the tail still named the freed entity, this
	// one would be hung on dead memory and never be reached from a.
	Entity *c = addEntity(300, 100, 16, 16);
	EXPECT_EQ(a->next, c);
}

TEST_F(EntityUpdate, ThinkTimeOfZeroOrOneRunsActionEveryFrame)
{
	for (int t : {0, 1})
	{
		Entity *e = addEntity(640, 100, 16, 16);
		e->action = countAction;
		e->thinkTime = t;
		actions = 0;

		steps(5);
		EXPECT_EQ(actions, 5) << t;

		e->alive = ALIVE_DEAD;
		steps(1);
	}

	Entity *e = addEntity(640, 100, 16, 16);
	e->action = countAction;
	e->thinkTime = 3;
	actions = 0;

	// The action runs in frames 3, 4 and 5. countAction does not set thinkTime again, so once it
	// has run out it no longer delays anything.
	steps(5);
	EXPECT_EQ(actions, 3) << "thinkTime 3: the third frame, then every frame";
}

TEST_F(EntityUpdate, FarEntitiesWaitAndOffscreenKillersDie)
{
	Entity *far = addEntity(9000, 100, 16, 16);
	far->action = countAction;

	Entity *killer = addEntity(9000, 200, 16, 16);
	killer->flags |= EF_KILL_OFFSCREEN;

	Entity *always = addEntity(9000, 300, 16, 16);
	always->flags |= EF_ALWAYS_PROCESS;

	steps(1);

	// Only far has countAction, so a count of 0 means that it was skipped.
	EXPECT_EQ(actions, 0);
	EXPECT_FALSE(far->isOnScreen);
	EXPECT_EQ(killer->alive, ALIVE_DEAD);
	EXPECT_TRUE(always->isOnScreen);

	world.entitiesToObserve[0] = far;
	steps(1);
	EXPECT_EQ(actions, 1) << "a queued observation entity is processed";
	// Empties the slot again so that the queue does not keep a pointer to the entity.
	world.entitiesToObserve[0] = NULL;
}

TEST_F(EntityUpdate, DyingEntitiesHoldTheActivityTimerAndFlickerersShowOneFrameInThree)
{
	Entity *e = addEntity(640, 100, 16, 16);
	e->health = 0;

	steps(1);
	EXPECT_EQ(e->alive, ALIVE_DEAD) << "the default die ends it at once";

	Entity *f = addEntity(640, 200, 16, 16);
	f->flags |= EF_FLICKER | EF_WEIGHTLESS;

	int shown = 0;

	for (int i = 0; i < 30; i++)
	{
		steps(1);
		shown += f->isOnScreen;
		// Any 30 frames in a row hold exactly 10 multiples of 3, wherever the counter starts. Its
		// wrap at 600 does not disturb this, as 600 is itself a multiple of 3.
		EXPECT_EQ(f->isOnScreen, world.frameCounter % 3 == 0);
	}

	EXPECT_EQ(shown, 10);
}

TEST_F(EntityUpdate, TeleportingEntityMovesInStepsAndArrives)
{
	ASSERT_NO_FATAL_FAILURE(loadParticleSprites("gfx/m.png"));

	Entity *e = addEntity(640, 1000, 32, 32);
	e->changeEnvironment = countEnvironment;

	teleportEntity(e, 1640.7f, 400);

	EXPECT_TRUE(e->flags & EF_TELEPORTING);
	// The target is kept in whole pixels and the fraction is cut off, not rounded: 1640.7 becomes
	// 1640.
	EXPECT_EQ(e->tx, 1640);
	EXPECT_EQ(e->ty, 400);
	EXPECT_EQ(particleCount(), 32) << "a burst of stars where it leaves";

	for (Particle *p = world.particleHead.next; p != NULL; p = p->next)
	{
		// The burst starts at the entity's centre: 640 + 16 and 1000 + 16.
		EXPECT_EQ(p->x, 656);
		EXPECT_EQ(p->y, 1016);
	}

	steps(1);
	// The target is 1000 pixels right and 600 up. The limit applies to each axis by itself, so
	// both move by the full 30.
	EXPECT_FLOAT_EQ(e->x, 640 + 30) << "steps are limited to 30";
	EXPECT_FLOAT_EQ(e->y, 1000 - 30);
	EXPECT_EQ(world.activityTimer, 60);
	EXPECT_EQ(particleCount(), 33) << "one star a step over the entity";

	int frames = 1;

	for (int i = 0; i < 200 && (e->flags & EF_TELEPORTING); i++)
	{
		// Particles age before the step and not after it, so the arrival burst has not moved yet
		// when it is counted by exact position below.
		doParticles();
		steps(1);
		frames++;
	}

	EXPECT_FALSE(e->flags & EF_TELEPORTING);
	EXPECT_FLOAT_EQ(e->x, 1640);
	EXPECT_FLOAT_EQ(e->y, 400);
	EXPECT_EQ(environmentChanges, 1);

	int arrival = 0;

	for (Particle *p = world.particleHead.next; p != NULL; p = p->next)
	{
		arrival += p->x == 1656 && p->y == 416;
	}

	EXPECT_EQ(arrival, 32) << "and a burst where it lands, after " << frames << " steps";
}

TEST_F(EntityUpdate, ATeleportArrivesWithTheItemRespawnSound)
{
	ASSERT_NO_FATAL_FAILURE(openTestMixer());

	// The teleport sound itself can't be played, so a sound heard on the
	// entity's channel is the item-respawn one.
	writeAllSounds(1.0);
	ASSERT_TRUE(writeTestFile(soundFiles[SND_TELEPORT], "OggS but not really"));
	initSounds();

	ASSERT_NO_FATAL_FAILURE(loadParticleSprites("gfx/m.png"));

	Entity *e = addEntity(640, 1000, 32, 32);

	// Only 10 pixels away, less than one full step, so a single frame completes the teleport.
	teleportEntity(e, 650, 1000);
	steps(1);

	EXPECT_FALSE(e->flags & EF_TELEPORTING);
	// The channel is the low six bits of the id, which gives 0 to 63; an id of 70 would use
	// channel 6.
	EXPECT_TRUE(Mix_Playing(e->uniqueId & 63));

	// Playback stops and the sounds are freed while the mixer is still open; the audio subsystem
	// is shut down last.
	Mix_HaltChannel(-1);
	destroySounds();
	closeTestMixer();
	SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST_F(EntityUpdate, TeleportingEntityWithoutSizeTrailsStarsFromItsCorner)
{
	ASSERT_NO_FATAL_FAILURE(loadParticleSprites("gfx/m.png"));

	Entity *e = addEntity(640, 1000, 0, 0);

	teleportEntity(e, 1640, 1000);
	steps(1);

	// 32 stars from the burst and one from the step. With a size of 0 the centre is the corner, so
	// they start at 640, 1000.
	ASSERT_EQ(particleCount(), 33);
	EXPECT_EQ(world.particleTail->x, 640);
	EXPECT_EQ(world.particleTail->y, 1000);

	// It still arrives, wherever it comes from, and lets the world go on.
	struct Case
	{
		float x, y;
		int tx, ty;
	} cases[] = {{640, 1000, 1640, 1000}, {1650.5f, 1003.25f, 1640, 1000}, {100, 3000, 1641, 997}, {1639.9f, 1000, 1640, 1000}};

	// The starts cover a move along one axis, fractions on both axes, a long way on both and a gap
	// of only a tenth of a pixel. The longest distance is 2003 pixels, at least 67 steps of 30, so
	// 300 leaves ample room.
	for (const Case &c : cases)
	{
		e->x = c.x;
		e->y = c.y;
		teleportEntity(e, (float)c.tx, (float)c.ty);

		for (int i = 0; i < 300 && (e->flags & EF_TELEPORTING); i++)
		{
			steps(1);
			doParticles();
		}

		EXPECT_FALSE(e->flags & EF_TELEPORTING) << c.x << "," << c.y;
		// Compared exactly: the entity has to land on the whole-number target with no fraction of
		// its start left over.
		EXPECT_EQ(e->x, c.tx);
		EXPECT_EQ(e->y, c.ty);
	}
}

static int activated[3];
static int activatedOn;

static void recordActivate(int on)
{
	// The three entity types serve only as labels here, so that one callback can tell who was
	// activated.
	activated[self->type - ET_POWER_POINT]++;
	activatedOn = on;
}

TEST_F(EntityUpdate, ActivateEntitiesSwitchesEveryEntityOfEachName)
{
	const char *names[] = {"door", "lift", "door", "other"};
	Entity *saved = makeEntity(0, 0, 1, 1);

	for (int i = 0; i < 4; i++)
	{
		Entity *e = makeEntity(100, 100, 16, 16, ET_POWER_POINT + (i % 3));
		copyText(e->name, names[i], sizeof(e->name));
		e->activate = recordActivate;
	}

	// activateEntities has to make each match the current entity, as recordActivate reads self.
	// The pointer set here is compared afterwards to show that it was put back.
	self = saved;
	memset(activated, 0, sizeof(activated));

	activateEntities("door|lift||nothing", 1);

	EXPECT_EQ(activated[0], 1) << "door 0";
	EXPECT_EQ(activated[1], 1) << "lift";
	EXPECT_EQ(activated[2], 1) << "door 2";
	EXPECT_EQ(activatedOn, 1);
	EXPECT_EQ(self, saved);

	activateEntities("other", 0);
	// The fourth entity, "other", has i = 3 and so shares label 0 with the first door: one
	// activation from each call makes 2.
	EXPECT_EQ(activated[0], 2);
	EXPECT_EQ(activatedOn, 0);
}

TEST_F(EntityUpdate, DroppedItemLeavesItsCarrierUpward)
{
	Unit *u = allocEntity<Unit>();
	initEntity(u);
	u->type = ET_ENEMY;
	u->x = 500;
	u->y = 300;
	u->w = 48;

	Item *item = allocEntity<Item>();
	initEntity(item);
	item->type = ET_ITEM;
	item->w = 31;
	item->flags |= EF_GONE;
	u->carriedItem = item;

	self = u;
	dropCarriedItem();

	EXPECT_EQ(u->carriedItem, nullptr);
	// Centred on the carrier: 500 + 48 / 2 = 524, less 31 / 2, which is 15 in integer division,
	// gives 509.
	EXPECT_FLOAT_EQ(item->x, 500 + 24 - 15);
	EXPECT_FLOAT_EQ(item->y, 300);
	EXPECT_FLOAT_EQ(item->dy, -9);
	EXPECT_EQ(item->thinkTime, 30);
	EXPECT_FALSE(item->flags & EF_GONE);

	// The carrier now holds nothing, so a second drop has to return without doing anything.
	dropCarriedItem();
	self = NULL;
}

static void resetToStart(void)
{
	// The cast is valid only when self was allocated as an Item, so this callback may be set on
	// items alone.
	Item *i = (Item *)self;

	self->x = (float)i->startX;
	self->y = (float)i->startY;
}

TEST_F(EntityUpdate, StuckItemIsResetBeforeItEntersTheTree)
{
	fillTiles(5, 5, 1, 1, 4);

	Item *item = allocEntity<Item>();
	initEntity(item);
	item->type = ET_ITEM;
	item->x = 5 * 64 + 10;
	// 330, 330 lies inside tile 5,5, which has just been made solid.
	item->y = 5 * 64 + 10;
	item->w = item->h = 16;
	item->startX = 3000;
	item->startY = 600;
	item->reset = resetToStart;

	Entity *outside = makeEntity(-200, 100, 16, 16);
	copyText(outside->name, "lost", sizeof(outside->name));

	// What initEntities fetches: the atlas picture and the marker sprite.
	ASSERT_TRUE(writeTestFile("gfx/atlas/atlas.png", "not read without a renderer"));
	ASSERT_TRUE(writeTestFile("data/atlas/atlas.json", R"([{"filename": "gfx/m.png", "x": 0, "y": 0, "w": 18, "h": 18}])"));
	ASSERT_TRUE(writeTestFile("data/sprites/marker.json", R"([{"name": "Marker", "frame": [{"time": -1, "content": "gfx/m.png"}]}])"));
	// The order matters: the marker's frame names a picture that the atlas has to know by then.
	initTextures();
	initAtlas();
	initSprites();

	LogCapture log;

	initEntities();

	EXPECT_TRUE(log.contains(" (" + std::to_string(ET_ITEM) + "): in wall at 5,5"));
	EXPECT_TRUE(log.contains("Attempting to reset stuck item"));
	// -200 / 64 is -3.125, and the logged column is cut toward zero to -3.
	EXPECT_TRUE(log.contains("lost (" + std::to_string(ET_DECORATION) + ") outside world at -3,1"));
	EXPECT_FLOAT_EQ(item->x, 3000);

	// The tree holds it where it is now: a query there finds it, one at the
	// old place does not.
	bool here = false, there = false;

	for (Entity *e : getAllEntsWithin(3000, 600, 16, 16))
	{
		here |= e == item;
	}

	for (Entity *e : getAllEntsWithin(5 * 64, 5 * 64, 64, 64))
	{
		there |= e == item;
	}

	EXPECT_TRUE(here);
	EXPECT_FALSE(there);
}

TEST_F(EntityUpdate, RightAnchoredEntitiesMoveLeftByTheirWidthOnceSized)
{
	Item *item = allocEntity<Item>();
	initEntity(item);
	item->type = ET_KEY;
	item->x = 12700;
	item->startX = 12700;
	item->flags |= EF_RIGHT_ANCHORED;
	item->w = 36;
	item->h = 20;

	Entity *tele = makeEntity(12000, 100, 96, 24, ET_TELEPORTER);
	tele->tx = 5000;
	tele->flags |= EF_RIGHT_ANCHORED;

	// The cast gives both elements the type Entity *, without which the braced list has no common
	// type to loop over.
	for (Entity *e : {(Entity *)item, tele})
	{
		self = e;
		applyRightAnchor();
	}

	self = NULL;

	EXPECT_FLOAT_EQ(item->x, 12664);
	// startX moves along with x (12700 - 36), since a later reset would otherwise send the item
	// back to the unshifted place.
	EXPECT_EQ(item->startX, 12664);
	EXPECT_FALSE(item->flags & EF_RIGHT_ANCHORED);
	EXPECT_FLOAT_EQ(tele->x, 11904);
	// The teleporter's target shifts by its width as well: 5000 - 96 = 4904.
	EXPECT_EQ(tele->tx, 4904);
}

TEST_F(EntityUpdate, DrawingOrderPutsHigherTypesFirst)
{
	Entity *a = makeEntity(0, 0, 1, 1, ET_BULLET);
	Entity *b = makeEntity(0, 0, 1, 1, ET_DOOR);
	Entity *c = makeEntity(0, 0, 1, 1, ET_JORL);
	Entity *list[] = {a, b, c};

	// qsort passes addresses of array slots, so the comparison receives Entity ** and not Entity
	// *. The three types differ, so the result does not depend on how qsort orders equals.
	qsort(list, 3, sizeof(Entity *), compareEntityType);

	EXPECT_EQ(list[0], b);
	EXPECT_EQ(list[1], c);
	EXPECT_EQ(list[2], a);
}

// A crowd stacked on one spot (a world file with thousands of hearts in one
// place once wrote the full-list warning for every pair, every frame, and
// took minutes a frame): the warning comes once, and frames stay short.
TEST_F(EntityUpdate, AStackedCrowdWarnsOnceAndKeepsFramesShort)
{
	for (int i = 0; i < 20000; i++)
	{
		// The bottom edge rests on the floor at 1280, so the crowd stays in one place. Comparing
		// each item with every other would take 20000 * 19999, about 400 million, checks a frame.
		addEntity(400, 20 * TILE_SIZE - 24, 24, 24, ET_ITEM);
	}

	LogCapture log;
	Uint32 start = SDL_GetTicks();

	steps(5);

	// Far beyond what a frame takes here (a few milliseconds), far below
	// what it took before (many seconds, also under the sanitizers).
	EXPECT_LT(SDL_GetTicks() - start, 15000u);

	EXPECT_EQ(log.count("Couldn't add touched: out of array space."), 1);
	EXPECT_LE(log.count("Too many entities in one place"), 1);
}
