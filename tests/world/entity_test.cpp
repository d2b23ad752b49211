/*
 * Checks the behaviour an entity gets before any kind overrides it: default field values, ids,
 * bounce, animation, sprite lookup and the freeing of references to it. The default operations
 * take their entity from the global self, so the tests point self at the entity under test before
 * calling one. Entities from makeEntity join the world's list, while those from addEntity can also
 * be found through the quadtree, a difference the last tests rely on when they count search
 * results.
 */
#include "world/world_test_support.h"

#include "system/sprites.h"
#include "system/util.h"
#include "world/camera.h"
#include "world/entityMove.h"
#include "world/quadtree.h"

class EntityTest : public WorldTest
{
};

TEST_F(EntityTest, NewEntitiesTakeTheDefaultsAndJoinTheListInOrder)
{
	// Starting from a known counter makes the ids predictable: 41 and 42 are handed out and 43 is
	// left for the next entity.
	world.entityCounter = 41;

	Entity *a = makeEntity(10.7f, -3.2f, 0, 0);
	Entity *b = makeEntity(0, 0, 0, 0);

	EXPECT_EQ(a->uniqueId, 41);
	EXPECT_EQ(b->uniqueId, 42);
	EXPECT_EQ(world.entityCounter, 43);

	EXPECT_EQ(world.entityHead.next, a);
	EXPECT_EQ(a->next, b);
	EXPECT_EQ(world.entityTail, b);

	EXPECT_EQ(a->spriteFrame, -1);
	EXPECT_EQ(a->health, 1);
	EXPECT_EQ(a->facing, FACING_LEFT);
	EXPECT_EQ(a->alive, ALIVE_ALIVE);
	EXPECT_EQ(a->flags, 0u);
	EXPECT_EQ(a->walk, nullptr);

	// Every other operation is set, so the framework can call it unchecked.
	self = a;
	a->action();
	a->touch(b);
	a->tick();
	a->activate(1);
	a->applyDamage(5);
	a->changeEnvironment();
	EXPECT_EQ(a->health, 1);

	// Both coordinates are cut towards zero, so -3.2 becomes -3 and not the -4 that rounding down
	// would give.
	SDL_Rect r = a->getBounds();
	EXPECT_EQ(r.x, 10);
	EXPECT_EQ(r.y, -3);

	a->die();
	EXPECT_EQ(a->alive, ALIVE_DEAD);
	EXPECT_EQ(a->spriteFrame, 0);
}

TEST_F(EntityTest, IdsGoOnFromACounterAtTheTopOfAnInt)
{
	// A saved counter is read back as it stands, however high it got.
	world.entityCounter = INT_MAX;

	EXPECT_EQ(makeEntity(0, 0, 0, 0)->uniqueId, INT_MAX);
	// After INT_MAX the ids start again at 0 instead of overflowing into negative numbers, and the
	// counter is left at 1.
	EXPECT_EQ(makeEntity(0, 0, 0, 0)->uniqueId, 0);
	EXPECT_EQ(world.entityCounter, 1);
}

TEST_F(EntityTest, MissingInitAndResetOnlyWarn)
{
	Entity *e = makeEntity(100.9f, 200, 8, 8);
	copyText(e->name, "crate", sizeof(e->name));
	e->type = ET_ITEM;

	LogCapture log;
	self = e;
	e->init();
	e->reset();

	// The message prints whole coordinates, so 100.9 shows as 100, while the field itself keeps
	// its fraction, as the last check confirms.
	EXPECT_TRUE(log.contains("Cannot init() entity [name=crate, type=10, x=100, y=200]"));
	EXPECT_TRUE(log.contains("Cannot reset() entity [name=crate, type=10, x=100, y=200]"));
	EXPECT_EQ(e->x, 100.9f);
}

TEST_F(EntityTest, LoadAndSaveWithoutAKindAreFatal)
{
	Entity *e = makeEntity(3, 4, 8, 8);
	copyText(e->name, "rock", sizeof(e->name));
	self = e;

	// Each death test runs its call in a child process, so the exit does not end this one and save
	// can be tried after load. The pattern is a regular expression, hence the escaped brackets.
	EXPECT_EXIT(e->load(NULL), testing::ExitedWithCode(1), "Entity \\[name=rock, type=13, x=3, y=4\\] cannot be loaded");
	EXPECT_EXIT(e->save(NULL), testing::ExitedWithCode(1), "Entity \\[name=rock, type=13, x=3, y=4\\] cannot be saved");
}

TEST_F(EntityTest, DefaultBounce)
{
	// A bounce returns three quarters of the speed, reversed: 2 gives -1.5. A result slower than 1
	// becomes 0 and clears EF_BOUNCES. EF_PERFECT_BOUNCE keeps the full speed but does nothing
	// without EF_BOUNCES.
	struct Case
	{
		unsigned int flags;
		float v;
		float expected;
		bool stillBounces;
	} cases[] = {
		{0, 5, 0, false},
		{EF_BOUNCES, 2, -1.5f, true},
		{EF_BOUNCES, -4, 3, true},
		{EF_BOUNCES, 1.2f, 0, false}, // 0.9 is too slow to come back
		{EF_BOUNCES, 4.0f / 3.0f, -1, true}, // exactly 1 still bounces
		{EF_BOUNCES | EF_PERFECT_BOUNCE, 3, -3, true},
		{EF_PERFECT_BOUNCE, 3, 0, false},
	};

	Entity *e = makeEntity(0, 0, 8, 8);
	self = e;

	for (const Case &c : cases)
	{
		// Set afresh for each case, because a bounce that comes to rest clears a flag.
		e->flags = c.flags;

		EXPECT_FLOAT_EQ(e->bounce(c.v), c.expected) << "flags " << c.flags << " v " << c.v;
		EXPECT_EQ((e->flags & EF_BOUNCES) != 0, c.stillBounces) << "flags " << c.flags << " v " << c.v;
	}

	// Once it has come to rest it stays at rest.
	e->flags = EF_BOUNCES;
	EXPECT_FLOAT_EQ(e->bounce(1.2f), 0);
	// With the flag still set, 10 would come back as -7.5; the slow bounce before it has cleared
	// the flag.
	EXPECT_FLOAT_EQ(e->bounce(10), 0);
}

// Sprites built by hand: frames of distinct images with the given times.
struct TestSprite
{
	// Holds pointers into the three vectors below, so they must not be resized, and a copy of a
	// TestSprite would still point into the original. It must outlive any entity that uses it.
	Sprite sprite;
	std::vector<int> times;
	std::vector<AtlasImage> images;
	std::vector<AtlasImage *> frames;

	explicit TestSprite(std::vector<int> t) : times(t), images(t.size()), frames(t.size())
	{
		memset(&sprite, 0, sizeof(sprite));

		for (size_t i = 0; i < t.size(); i++)
		{
			memset(&images[i], 0, sizeof(AtlasImage));
			images[i].rect.x = (int)i * 10;
			images[i].rect.w = 16;
			images[i].rect.h = 16;
			frames[i] = &images[i];
		}

		// Taken from the member, not from the parameter t, which is gone once the constructor
		// returns.
		sprite.times = times.data();
		sprite.frames = frames.data();
		sprite.numFrames = (int)t.size();
	}
};

TEST_F(EntityTest, DefaultAnimateStepsWrapsAndHolds)
{
	TestSprite walk({3, 2, 4});
	TestSprite held({2, -1});
	Entity *e = makeEntity(0, 0, 16, 16);

	e->sprite[FACING_LEFT] = &walk.sprite;
	self = e;

	// spriteFrame -1 and spriteTime 0 at creation: the first step shows frame 0.
	struct Step
	{
		// Each frame stays for as many steps as its time: 3, 2 and 4 make nine steps, and the
		// tenth wraps to frame 0 with its time restored to 3.
		int frame;
		int time;
	} expected[] = {{0, 3}, {0, 2}, {0, 1}, {1, 2}, {1, 1}, {2, 4}, {2, 3}, {2, 2}, {2, 1}, {0, 3}};

	for (const Step &s : expected)
	{
		e->animate();
		EXPECT_EQ(e->spriteFrame, s.frame);
		EXPECT_EQ(e->spriteTime, s.time);
	}

	// A last frame with time -1 stops the animation there.
	e->sprite[FACING_LEFT] = &held.sprite;
	e->spriteFrame = -1;
	e->spriteTime = 0;

	// Frame 0 uses two calls, the third reaches frame 1 with time -1, and the other seven must
	// change nothing.
	for (int i = 0; i < 10; i++)
	{
		e->animate();
	}

	EXPECT_EQ(e->spriteFrame, 1);
	EXPECT_EQ(e->spriteTime, -1);

	// Until something changes the time.
	e->spriteTime = 1;
	e->animate();
	EXPECT_EQ(e->spriteFrame, 0);
}

TEST_F(EntityTest, CurrentSpriteFallsBackToFrameZeroOnce)
{
	TestSprite right({5, 5, 5, 5});
	TestSprite left({5, 5});
	Entity *e = makeEntity(0, 0, 16, 16);
	copyText(e->name, "smerp", sizeof(e->name));
	e->type = ET_ENEMY;
	e->sprite[FACING_RIGHT] = &right.sprite;
	e->sprite[FACING_LEFT] = &left.sprite;
	self = e;

	e->facing = FACING_RIGHT;
	e->spriteFrame = 3;
	EXPECT_EQ(e->getCurrentSprite(), &right.images[3]);

	// Turning to a sprite with fewer frames.
	e->facing = FACING_LEFT;

	LogCapture log;
	EXPECT_EQ(e->getCurrentSprite(), &left.images[0]);
	// The fallback is written back to spriteFrame, so the second lookup finds a valid frame and
	// the warning is logged once only.
	EXPECT_EQ(e->spriteFrame, 0);
	EXPECT_EQ(e->getCurrentSprite(), &left.images[0]);
	EXPECT_EQ(log.count("WARNING: smerp (4) bad sprite frames - 3 > 2"), 1);

	// No sprite at all draws nothing instead of crashing.
	e->facing = FACING_DIE;
	EXPECT_EQ(e->getCurrentSprite(), nullptr);
	e->animate();
}

TEST_F(EntityTest, NestedSelfSwapsRestoreEachCaller)
{
	Entity *shooter = makeEntity(0, 0, 8, 8);
	Entity *victim = makeEntity(0, 0, 8, 8);
	Entity *bystander = makeEntity(0, 0, 8, 8);

	self = shooter;

	// The shooter damages the victim, whose damage sets off an explosion
	// that damages a bystander and the victim itself.
	Entity *outer = swapSelf(victim);
	EXPECT_EQ(self, victim);
	{
		// Each swap returns the entity it replaced, and the caller keeps it in a local: outer
		// holds the shooter and inner the victim. Restoring in reverse order unwinds any depth.
		Entity *inner = swapSelf(bystander);
		EXPECT_EQ(self, bystander);
		restoreSelf(inner);
		EXPECT_EQ(self, victim);

		// Swapping in the entity that is already current must still leave it current after the
		// restore.
		inner = swapSelf(victim);
		EXPECT_EQ(self, victim);
		restoreSelf(inner);
		EXPECT_EQ(self, victim);
	}
	restoreSelf(outer);

	EXPECT_EQ(self, shooter);
}

TEST_F(EntityTest, FreedEntitiesLeaveNoReferencesBehind)
{
	Entity *shooter = addEntity(100, 100, 32, 32, ET_ENEMY);
	Entity *bullet = addEntity(150, 100, 4, 4, ET_BULLET);
	Entity *lift = addEntity(300, 300, 64, 16, ET_LIFT);
	Entity *rider = addEntity(300, 270, 32, 30, ET_JORL);
	Entity *other = makeEntity(0, 0, 8, 8);

	bullet->owner = shooter;
	rider->riding = lift;
	world.entityToTrack = shooter;
	world.boss = shooter;
	world.entitiesToObserve[0] = other;
	world.entitiesToObserve[1] = shooter;
	world.entitiesToObserve[2] = lift;
	addTouched(shooter);
	self = shooter;

	// The caller has unlinked the shooter from the list.
	world.entityHead.next = bullet;

	destroyEntity(shooter);

	EXPECT_EQ(bullet->owner, nullptr);
	EXPECT_EQ(world.entityToTrack, nullptr);
	EXPECT_EQ(world.boss, nullptr);
	EXPECT_EQ(self, nullptr);
	EXPECT_EQ(touched[0], nullptr);
	EXPECT_EQ(world.entitiesToObserve[0], other);
	// The entries after a freed entity move up, so the lift goes from slot 2 to slot 1 and leaves
	// no gap.
	EXPECT_EQ(world.entitiesToObserve[1], lift);
	EXPECT_EQ(world.entitiesToObserve[2], nullptr);

	for (Entity *e : getAllEntsWithin(0, 0, 12800, 12800))
	{
		EXPECT_NE(e, shooter);
	}

	// Unlinks the lift first, as was done for the shooter, since destroyEntity expects that of its
	// caller.
	bullet->next = rider;

	destroyEntity(lift);

	EXPECT_EQ(rider->riding, nullptr);
	EXPECT_EQ(world.entitiesToObserve[1], nullptr);

	Candidates all = getAllEntsWithin(0, 0, 12800, 12800);
	// The bullet and the rider remain. The entity called other is in the list but was never put in
	// the tree.
	EXPECT_EQ(all.size(), 2);
}

// A kind's record begins with the entity's fields and adds its own.
struct TestKind : Entity
{
	int carried;
	char message[64];
};

TEST_F(EntityTest, KindsExtendTheRecordAndWorkThroughItsFields)
{
	// The extra fields must already be zero here, before initEntity, which receives the record
	// only as an Entity.
	TestKind *k = allocEntity<TestKind>();

	EXPECT_EQ(k->carried, 0);
	EXPECT_EQ(k->message[0], '\0');

	initEntity(k);
	k->x = 100;
	k->y = 100;
	k->w = 32;
	k->h = 32;
	k->carried = 3;
	addToQuadtree(k, &world.quadtree);

	Candidates c = getAllEntsWithin(90, 90, 20, 20);
	ASSERT_EQ(c.size(), 1);
	EXPECT_EQ(static_cast<TestKind *>(c[0])->carried, 3);
	EXPECT_EQ(world.entityTail, static_cast<Entity *>(k));
}
