/*
 * Exercises the code units share: creation, the start of a mission, damage, breath, reload,
 * volleys, sprites and the world file. makeUnit gives a unit counting versions of die, walk,
 * fireWeapon and canFire, so tests read what the shared code called from globals that SetUp
 * clears. as runs one operation with the unit as self while nothing else moves; steps runs whole
 * frames of the entity update. Outcomes drawn at random are repeated hundreds of times and held to
 * wide bounds.
 */
#include <string>

#include <gtest/gtest.h>

#include "common.h"
#include "entities/hero/hero_test_support.h"
#include "entities/hero/jorl.h"
#include "entities/unit.h"
#include "entities/weapons/weapon_test_support.h"
#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "system/atlas.h"
#include "system/graphics_support.h"
#include "system/sprites.h"
#include "system/textures.h"
#include "system/util.h"
#include "test_support.h"
#include "world/camera.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/quadtree.h"
#include "world/world_test_support.h"

namespace
{

#define FLOOR_ROW 20
#define FLOOR_Y (FLOOR_ROW * TILE_SIZE)
#define UNIT_W 48
#define UNIT_H 48

int dieCalls;
int walkCalls;
int fireCalls;
int canFireAnswer;
// Stays NULL until canFire is asked, so a test can tell that it never was.
Entity *canFireTarget;

// The dying of the test kind: the way every kind ends, dropping what it
// carried and counting the deaths it started.
void testUnitDie(void)
{
	dieCalls++;

	dropCarriedItem();
}

void testUnitWalk(void)
{
	walkCalls++;
}

void testUnitFire(void)
{
	// Counts attempts: it goes up even when canFire then refuses the shot.
	fireCalls++;

	// The real check, so a unit whose canFire says no fires nothing.
	unitFireWeapon();
}

int testUnitCanFire(Entity *target)
{
	canFireTarget = target;

	return canFireAnswer;
}

// The units' own sprites (two frames right and left, one for dying), the
// shots' and the particles', all on small pictures.
void writeSprites(void)
{
	// The array is left open here; the loop adds the shots' sprites, each after a comma, and the
	// closing bracket comes with the write.
	std::string sprites = R"([
		{"name": "UnitRight", "frame": [{"time": 5, "content": "gfx/u/r0.png"}, {"time": 5, "content": "gfx/u/r1.png"}]},
		{"name": "UnitLeft", "frame": [{"time": 5, "content": "gfx/u/l0.png"}, {"time": 5, "content": "gfx/u/l1.png"}]},
		{"name": "UnitDie", "frame": [{"time": -1, "content": "gfx/u/d0.png"}]})";

	for (const ShotSprite &s : shotSprites)
	{
		sprites += "," + spriteEntry(s.name, "gfx/p.png");
	}

	// The unit's pictures lie side by side, 48 apart, each under a name of its own, so a test can
	// tell from the image which frame was chosen.
	ASSERT_TRUE(writeTestFile("data/atlas/atlas.json", R"([
		{"filename": "gfx/p.png", "x": 0, "y": 0, "w": 8, "h": 8},
		{"filename": "gfx/u/r0.png", "x": 0, "y": 0, "w": 48, "h": 48},
		{"filename": "gfx/u/r1.png", "x": 48, "y": 0, "w": 48, "h": 48},
		{"filename": "gfx/u/l0.png", "x": 96, "y": 0, "w": 48, "h": 48},
		{"filename": "gfx/u/l1.png", "x": 144, "y": 0, "w": 48, "h": 48},
		{"filename": "gfx/u/d0.png", "x": 192, "y": 0, "w": 48, "h": 48}
	])"));
	ASSERT_TRUE(writeTestFile("data/sprites/unit.json", sprites + "]"));

	loadTestSprites("gfx/p.png");
	initWeapons();
}

// A floor along row 20, a hero record standing on it far to the right of
// the units, and a view over the left of the map.
class UnitTest : public WorldTest
{
  protected:
	void SetUp(void) override
	{
		WorldTest::SetUp();

		// The counters outlive a test; a canFireAnswer of 0 means that units refuse to fire until
		// a test allows it.
		dieCalls = walkCalls = fireCalls = canFireAnswer = 0;
		canFireTarget = NULL;

		memset(game.stats, 0, sizeof(game.stats));
		game.plusFlags = 0;
		world.worldType = WORLD_TYPE_NORMAL;
		// Drowning goes by this counter, so its test needs a known start.
		world.frameCounter = 0;
		camera.x = camera.y = 0;

		layFloor(FLOOR_ROW);

		writeSprites();

		// At 900 the hero is right of a unit at 400, and 500 pixels off, well within the 1280 that
		// matter to spawned units.
		hero = makeHeroRecord(900, FLOOR_Y - HERO_H);
	}

	void TearDown(void) override
	{
		world.player = NULL;

		WorldTest::TearDown();
	}

	Unit *makeUnit(float x, float y, int health = 3)
	{
		Unit *u = static_cast<Unit *>(createUnit());

		copyText(u->name, "Grunt", sizeof(u->name));
		u->typeName = "TestUnit";
		u->x = x;
		u->y = y;
		u->w = UNIT_W;
		u->h = UNIT_H;
		u->health = u->healthMax = health;
		// Set after createUnit, which installs the shared functions; init, tick, attack and
		// applyDamage stay the shared ones.
		u->die = testUnitDie;
		u->walk = testUnitWalk;
		u->fireWeapon = testUnitFire;
		u->canFire = testUnitCanFire;

		return u;
	}

	// Runs an operation of e as the current entity.
	template <typename F> void as(Entity *e, F f)
	{
		runAs(e, f);
	}

	void steps(int n)
	{
		stepEntities(n);
	}

	Jorl *hero;
};

} // namespace

// ---------------------------------------------------------------- creation

TEST_F(UnitTest, CreateUnitFillsTheUnitDefaults)
{
	Unit *u = static_cast<Unit *>(createUnit());

	EXPECT_TRUE(inEntityList(u));
	EXPECT_EQ(u->type, ET_ENEMY);
	EXPECT_EQ(u->oxygen, 600);
	EXPECT_EQ(u->spriteFrame, 0);
	EXPECT_EQ(u->spriteTime, 0);
	// -1 stands for no start given; init then takes the position.
	EXPECT_EQ(u->startX, -1);
	EXPECT_EQ(u->startY, -1);
	EXPECT_EQ(u->carriedItem, nullptr);
	EXPECT_EQ(u->init, unitInit);
	EXPECT_EQ(u->tick, unitTick);
	EXPECT_EQ(u->applyDamage, unitApplyDamage);
	EXPECT_EQ(u->getCurrentSprite, unitGetCurrentSprite);
	EXPECT_EQ(u->load, unitLoad);
	EXPECT_EQ(u->save, unitSave);
	EXPECT_EQ(u->attack, unitAttack);
	EXPECT_EQ(u->fireWeapon, unitFireWeapon);
	EXPECT_EQ(u->canFire, unitCanFire);
	EXPECT_EQ(u->canFire(hero), 0) << "a unit whose kind sets no rule never fires";
}

TEST_F(UnitTest, InitTakesTheStartAndTheMissionRules)
{
	// Every unit comes in with 7 health. An outpost draws 1 to 4 instead, the tougher enemies flag
	// 4 to 8, and the last row shows that the flag wins where both hold.
	struct Case
	{
		int worldType;
		int plusFlags;
		int minHealth, maxHealth;
		bool alwaysCarries;
	} cases[] = {
		{WORLD_TYPE_NORMAL, 0, 7, 7, false},
		{WORLD_TYPE_OUTPOST, 0, 1, 4, true},
		{WORLD_TYPE_NORMAL, PLUS_TOUGHER_ENEMIES, 4, 8, true},
		{WORLD_TYPE_OUTPOST, PLUS_TOUGHER_ENEMIES, 4, 8, true},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE("world type " + std::to_string(c.worldType) + ", flags " + std::to_string(c.plusFlags));

		world.worldType = c.worldType;
		game.plusFlags = c.plusFlags;

		int carriers = 0;

		for (int i = 0; i < 200; i++)
		{
			// The fractions show that the start is cut off, not rounded: 321.7 gives 321.
			Unit *u = makeUnit(321.7f, 450.9f, 7);

			as(u, [] { self->init(); });

			EXPECT_EQ(u->startX, 321);
			EXPECT_EQ(u->startY, 450);
			EXPECT_GE(u->health, c.minHealth);
			EXPECT_LE(u->health, c.maxHealth);
			EXPECT_EQ(u->healthMax, u->health);

			carriers += u->canCarryItem;
		}

		// At 85 in a hundred about 170 of 200 carry, give or take 5; 140 and 200 lie so far out
		// that chance hardly ever reaches them.
		if (c.alwaysCarries)
		{
			EXPECT_EQ(carriers, 200);
		}
		else
		{
			// 85 in a hundred.
			EXPECT_GT(carriers, 140);
			EXPECT_LT(carriers, 200);
		}
	}
}

TEST_F(UnitTest, InitKeepsAStartTheFileGave)
{
	Unit *u = makeUnit(100, 200);

	u->startX = 640;
	u->startY = 128;

	as(u, [] { self->init(); });

	EXPECT_EQ(u->startX, 640);
	EXPECT_EQ(u->startY, 128);
}

// ---------------------------------------------------------------- damage

TEST_F(UnitTest, DamageThenDeathDropsTheCarriedItem)
{
	// The item comes first in the list, so it has not moved yet this frame
	// when its carrier drops it.
	Entity *item = makeEntity(0, 0, 20, 20, ET_ITEM);
	Unit *u = makeUnit(400, FLOOR_Y - UNIT_H, 3);

	item->flags |= EF_GONE;
	u->carriedItem = item;
	// Values a hit has to change, so the checks below can't pass by accident: a wait still
	// running, and a back turned to the hero at 900.
	u->thinkTime = 40;
	u->facing = FACING_LEFT;

	steps(1);
	EXPECT_FLOAT_EQ(item->x, u->x) << "the item goes where its carrier goes";
	EXPECT_FLOAT_EQ(item->y, u->y);

	as(u, [] { self->applyDamage(1); });
	EXPECT_EQ(u->health, 2);
	EXPECT_EQ(u->thinkTime, 0) << "a hit makes it act at once";
	EXPECT_EQ(u->facing, FACING_RIGHT) << "it turns to the hero";

	hero->x = 100;
	as(u, [] { self->applyDamage(1); });
	EXPECT_EQ(u->facing, FACING_LEFT);

	// Health went 3, 2, 1 and now 1 - 5 = -4: it is not stopped at 0, and applyDamage itself does
	// not start the death.
	as(u, [] { self->applyDamage(5); });
	EXPECT_EQ(u->health, -4);
	EXPECT_EQ(u->alive, ALIVE_ALIVE) << "the update starts the death";

	steps(1);
	EXPECT_EQ(u->alive, ALIVE_DYING);
	EXPECT_EQ(dieCalls, 1);
	EXPECT_EQ(u->carriedItem, nullptr);
	EXPECT_FALSE(item->flags & EF_GONE) << "dropped into the world";
	// 400 plus half the unit's 48, minus half the item's 20, is 414; the item starts centred on
	// its carrier and is thrown up at 9.
	EXPECT_FLOAT_EQ(item->x, u->x + UNIT_W / 2 - 10);
	EXPECT_FLOAT_EQ(item->dy, -9);
	EXPECT_EQ(item->thinkTime, 30);
}

TEST_F(UnitTest, ADyingUnitHitAgainStartsItsDeathOver)
{
	Unit *u = makeUnit(400, FLOOR_Y - UNIT_H, 1);

	as(u, [] { self->applyDamage(2); });
	steps(1);
	ASSERT_EQ(dieCalls, 1);

	// Health is taken from 0 for a dying unit: 0 - 4 = -4, where -30 would have led to -34.
	u->health = -30;

	as(u, [] { self->applyDamage(4); });
	EXPECT_EQ(u->alive, ALIVE_ALIVE);
	EXPECT_EQ(u->health, -4);

	steps(1);
	EXPECT_EQ(u->alive, ALIVE_DYING);
	EXPECT_EQ(dieCalls, 2) << "thrown again";

	steps(5);
	EXPECT_EQ(dieCalls, 2) << "once for each hit";

	u->alive = ALIVE_DEAD;
	u->health = -10;
	as(u, [] { self->applyDamage(4); });
	EXPECT_EQ(u->alive, ALIVE_DEAD) << "the dead take no more hits";
	EXPECT_EQ(u->health, -10);
}

TEST_F(UnitTest, AHurtMissionTargetSometimesTeleportsAwayAndComesBackAtACheckpoint)
{
	// 1000 health covers the 1000 hits of 1, and no frame is stepped, so no death gets in the way.
	Unit *u = makeUnit(400, FLOOR_Y - UNIT_H, 1000);
	int away = 0;

	u->isMissionTarget = 1;

	// One in ten makes about 100 of 1000, give or take 10, so 50 and 160 leave ample room.
	for (int i = 0; i < 1000; i++)
	{
		as(u, [] { self->applyDamage(1); });

		if (u->flags & EF_GONE)
		{
			away++;

			EXPECT_TRUE(u->flags & EF_ALWAYS_PROCESS);
			EXPECT_EQ(u->action, unitTeleport);
			EXPECT_GE(u->thinkTime, 60);
			EXPECT_LE(u->thinkTime, 120);

			// Undone each time, or the flag would count every later hit as another flight.
			u->flags &= ~(EF_GONE | EF_ALWAYS_PROCESS);
			u->action = entityNoAction;
		}
	}

	// One hit in ten.
	EXPECT_GT(away, 50);
	EXPECT_LT(away, 160);

	Unit *plain = makeUnit(400, FLOOR_Y - UNIT_H, 1000);

	for (int i = 0; i < 200; i++)
	{
		as(plain, [] { self->applyDamage(1); });
	}

	EXPECT_FALSE(plain->flags & EF_GONE) << "only mission targets flee";

	// Away: while the drawn checkpoint is unset it waits 60 frames at a time.
	u->flags |= EF_GONE | EF_ALWAYS_PROCESS;
	u->action = unitTeleport;

	as(u, [] { self->action(); });
	EXPECT_EQ(u->thinkTime, 60);
	EXPECT_TRUE(u->flags & EF_GONE);
	EXPECT_EQ(u->action, unitTeleport);

	// All get the same spot, since which one is drawn is random.
	for (Checkpoint &c : hero->checkpoints)
	{
		c.x = 2000;
		c.y = 1200;
	}

	as(u, [] { self->action(); });
	EXPECT_FLOAT_EQ(u->x, 2000);
	// 1200 less the unit's height of 48 and 10 more is 1142, so its feet hang 10 above the spot.
	EXPECT_FLOAT_EQ(u->y, 1200 - (UNIT_H + 10)) << "just above the spot";
	EXPECT_FALSE(u->flags & (EF_GONE | EF_ALWAYS_PROCESS));
	EXPECT_EQ(u->action, testUnitWalk);
}

TEST_F(UnitTest, TheTeleportWaitsForAHero)
{
	Unit *u = makeUnit(400, FLOOR_Y - UNIT_H);

	u->flags |= EF_GONE | EF_ALWAYS_PROCESS;
	u->action = unitTeleport;
	// The checkpoints belong to the hero, so without one there is nowhere to go: it stays gone and
	// tries again after 60 frames.
	world.player = NULL;

	as(u, [] { self->action(); });

	EXPECT_EQ(u->thinkTime, 60);
	EXPECT_TRUE(u->flags & EF_GONE);
}

// ---------------------------------------------------------------- breath and liquids

TEST_F(UnitTest, WithoutAirAUnitDrownsOneHealthEveryThirtyFrames)
{
	fillTiles(2, 10, 10, 10, ENV_WATER);

	Unit *u = makeUnit(4 * TILE_SIZE, 12 * TILE_SIZE, 10);

	steps(1);
	ASSERT_EQ(u->environment, ENV_WATER);

	// One breath a frame from the next frame on.
	steps(599);
	EXPECT_EQ(u->oxygen, 1);
	EXPECT_EQ(u->health, 10);

	// Frame 601 spends the last breath. By now the frame counter has wrapped and reads 1, so 28
	// more frames bring it to 29 without harm and the next, at 30, costs one health.
	steps(1);
	EXPECT_EQ(u->oxygen, 0);
	EXPECT_EQ(world.frameCounter, 1);
	EXPECT_EQ(u->health, 10);

	// Then one health whenever the frame counter passes a multiple of 30.
	steps(28);
	EXPECT_EQ(u->health, 10);
	steps(1);
	EXPECT_EQ(u->health, 9);
	steps(29);
	EXPECT_EQ(u->health, 9);
	steps(1);
	EXPECT_EQ(u->health, 8);

	// Still while dying.
	u->alive = ALIVE_DYING;
	// With die doing nothing, the health lost is drowning's alone: any 30 frames in a row hold one
	// multiple of 30, so -1 becomes -2.
	u->health = -1;
	u->die = entityNoAction;
	steps(30);
	EXPECT_EQ(u->health, -2);

	// Back in the air its breath comes back four a frame.
	u->alive = ALIVE_ALIVE;
	u->health = 5;
	fillTiles(2, 10, 10, 10, 0);
	// Again a frame passes before the new surroundings count: the first step finds the air, the
	// second adds 4 to 0.
	steps(1);
	EXPECT_EQ(u->environment, ENV_AIR);
	steps(1);
	EXPECT_EQ(u->oxygen, 4);
}

TEST_F(UnitTest, TheAqualungKeepsItsBreath)
{
	fillTiles(2, 10, 10, 10, ENV_WATER);

	Unit *u = makeUnit(4 * TILE_SIZE, 12 * TILE_SIZE, 10);

	u->flags |= EF_AQUALUNG;

	steps(700);

	EXPECT_EQ(u->environment, ENV_WATER);
	EXPECT_EQ(u->oxygen, 600);
	EXPECT_EQ(u->health, 10);
}

TEST_F(UnitTest, SlimeAndLavaKillAtOnce)
{
	// Works through the values from ENV_SLIME up to ENV_LAVA, so it needs the constants in that
	// order.
	for (int liquid = ENV_SLIME; liquid <= ENV_LAVA; liquid++)
	{
		SCOPED_TRACE("liquid " + std::to_string(liquid));

		fillTiles(2, 10, 10, 10, liquid);

		Unit *u = makeUnit(4 * TILE_SIZE, 12 * TILE_SIZE, 50);

		dieCalls = 0;

		steps(1);
		ASSERT_EQ(u->environment, liquid);

		steps(1);
		EXPECT_EQ(u->health, 0);
		EXPECT_EQ(u->alive, ALIVE_DYING);
		EXPECT_EQ(dieCalls, 1);

		// Dead and swept out by one more frame, so this unit is not still in the tiles when the
		// next liquid fills them.
		u->alive = ALIVE_DEAD;
		steps(1);
	}
}

// ---------------------------------------------------------------- reload and spawned units

TEST_F(UnitTest, ReloadCountsDownOnlyWhileAliveAndNeverAboveSixty)
{
	Unit *u = makeUnit(400, FLOOR_Y - UNIT_H);

	u->reload = 500;
	as(u, [] { self->tick(); });
	// Counted down and then capped: 499 becomes 60, so the first tick shows 60 and the next 59.
	EXPECT_EQ(u->reload, 60);

	as(u, [] { self->tick(); });
	EXPECT_EQ(u->reload, 59);

	u->alive = ALIVE_DYING;
	as(u, [] { self->tick(); });
	EXPECT_EQ(u->reload, 59);

	u->alive = ALIVE_ALIVE;
	u->reload = 0;
	as(u, [] { self->tick(); });
	EXPECT_EQ(u->reload, 0);
}

TEST_F(UnitTest, ASpawnedUnitFarFromTheHeroVanishesAndLeavesWhatItCarried)
{
	Unit *u = makeUnit(400, FLOOR_Y - UNIT_H);
	Entity *item = makeEntity(0, 0, 20, 20, ET_KEY);

	u->spawnedIn = 1;
	u->spawnedInTimer = 0;
	item->flags |= EF_GONE;
	u->carriedItem = item;

	// Within a window width of the hero the timer stays full.
	as(u, [] { self->tick(); });
	EXPECT_EQ(u->spawnedInTimer, 299);

	// Exactly 1280 away already counts as far. 298 ticks bring 299 down to 1, one short of the
	// end.
	hero->x = 400 + 1280;

	for (int i = 0; i < 298; i++)
	{
		as(u, [] { self->tick(); });
	}

	EXPECT_EQ(u->spawnedInTimer, 1);
	EXPECT_EQ(u->alive, ALIVE_ALIVE);

	// Back near the hero in time: full again.
	hero->x = 900;
	as(u, [] { self->tick(); });
	EXPECT_EQ(u->spawnedInTimer, 299);

	hero->x = 400 + 1280;

	for (int i = 0; i < 299; i++)
	{
		as(u, [] { self->tick(); });
	}

	EXPECT_EQ(u->alive, ALIVE_DEAD);
	EXPECT_EQ(dieCalls, 0) << "it goes silently";
	EXPECT_EQ(u->carriedItem, nullptr);
	EXPECT_FALSE(item->flags & EF_GONE) << "the key it carried stays in the world";

	steps(1);
	EXPECT_FALSE(inEntityList(u));
	EXPECT_TRUE(inEntityList(item));
}

TEST_F(UnitTest, APlacedUnitNeverVanishes)
{
	Unit *u = makeUnit(400, FLOOR_Y - UNIT_H);

	hero->x = 8000;

	for (int i = 0; i < 400; i++)
	{
		as(u, [] { self->tick(); });
	}

	EXPECT_EQ(u->alive, ALIVE_ALIVE);
}

TEST_F(UnitTest, AFreedItemIsForgottenByItsCarrier)
{
	Unit *u = makeUnit(400, FLOOR_Y - UNIT_H);
	Entity *item = makeEntity(0, 0, 20, 20, ET_ITEM);

	item->flags |= EF_GONE;
	u->carriedItem = item;

	// The frame frees the dead item, so the carrier's pointer must be cleared with it; otherwise
	// the two frames below would write through a freed pointer.
	item->alive = ALIVE_DEAD;
	steps(1);

	EXPECT_FALSE(inEntityList(item));
	EXPECT_EQ(u->carriedItem, nullptr);

	steps(2);
	EXPECT_TRUE(inEntityList(u));
}

// ---------------------------------------------------------------- volleys

TEST_F(UnitTest, AVolleyFiresOncePerReadyFrameAndEndsInTheWalk)
{
	Unit *u = makeUnit(400, FLOOR_Y - UNIT_H);

	u->shotsToFire = 3;
	u->action = u->attack;
	// A flyer never makes the random jump of a walker, which keeps chance out of this test.
	u->flags |= EF_WEIGHTLESS;
	u->reload = 2;
	u->facing = FACING_LEFT;

	// Only action runs here, not tick, so the reload of 2 stays until the test clears it.
	as(u, [] { self->action(); });
	EXPECT_EQ(u->facing, FACING_RIGHT) << "it faces the hero";
	EXPECT_EQ(fireCalls, 0) << "still reloading";
	EXPECT_EQ(u->shotsToFire, 3);

	u->reload = 0;

	for (int i = 0; i < 2; i++)
	{
		as(u, [] { self->action(); });
	}

	EXPECT_EQ(fireCalls, 2);
	EXPECT_EQ(u->shotsToFire, 1);
	EXPECT_EQ(u->action, unitAttack);

	as(u, [] { self->action(); });
	EXPECT_EQ(fireCalls, 3);
	EXPECT_EQ(u->shotsToFire, 0);
	EXPECT_EQ(u->action, testUnitWalk) << "the volley is over";

	EXPECT_EQ(canFireTarget, hero) << "asked about the hero";
}

TEST_F(UnitTest, AWalkerJumpsAtAHeroAboveItOneTimeInFour)
{
	Unit *u = makeUnit(400, FLOOR_Y - UNIT_H);
	int jumps = 0;

	hero->y = FLOOR_Y - 300;

	// One in four makes about 100 of 400, give or take 9. The state is reset each round, and a
	// reload of 5 keeps the volley from being spent.
	for (int i = 0; i < 400; i++)
	{
		u->isOnGround = 1;
		u->dy = 0;
		u->shotsToFire = 10;
		u->reload = 5;

		as(u, [] { static_cast<Unit *>(self)->attack(); });

		if (u->dy == -12)
		{
			jumps++;
		}
	}

	EXPECT_GT(jumps, 60);
	EXPECT_LT(jumps, 150);

	struct Case
	{
		const char *what;
		float heroY;
		int onGround;
		unsigned int flags;
	} never[] = {
		{"hero below", FLOOR_Y, 1, 0},
		{"in the air", FLOOR_Y - 300, 0, 0},
		{"a flyer", FLOOR_Y - 300, 1, EF_WEIGHTLESS},
	};

	for (const Case &c : never)
	{
		hero->y = c.heroY;
		u->flags = c.flags;

		for (int i = 0; i < 100; i++)
		{
			u->isOnGround = c.onGround;
			u->dy = 0;
			u->reload = 5;

			as(u, [] { static_cast<Unit *>(self)->attack(); });

			EXPECT_EQ(u->dy, 0) << c.what;
		}
	}
}

TEST_F(UnitTest, FireDispatchByWeaponNumber)
{
	Unit *u = makeUnit(400, FLOOR_Y - UNIT_H);

	u->fireWeapon = unitFireWeapon;

	struct Case
	{
		int weapon;
		int shots; // -1: reported, nothing fired
	} cases[] = {
		{0, -1}, {5, -1}, {10, -1}, {-1, -1},
		{WPN_PLASMA, 1}, {WPN_SPREAD, 3}, {WPN_LASER, 1}, {WPN_GRENADES, 1},
		{WPN_AIMED_SHOT, 1}, {WPN_MACHINE_GUN, 1}, {WPN_SHOTGUN, 8}, {WPN_MISSILE, 1},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE("weapon " + std::to_string(c.weapon));

		u->weaponType = c.weapon;
		u->reload = 0;

		int before = countEntities(ET_BULLET);

		canFireAnswer = 1;
		testing::internal::CaptureStdout();
		as(u, [] { static_cast<Unit *>(self)->fireWeapon(); });
		std::string out = testing::internal::GetCapturedStdout();

		if (c.shots < 0)
		{
			EXPECT_EQ(out, "Can't fire weapon: " + std::to_string(c.weapon) + "\n");
			EXPECT_EQ(countEntities(ET_BULLET), before);
		}
		else
		{
			EXPECT_EQ(out, "");
			EXPECT_EQ(countEntities(ET_BULLET), before + c.shots);
			EXPECT_GT(u->reload, 0) << "the weapon set the reload";
		}

		before = countEntities(ET_BULLET);
		// The shot above set a reload; it is cleared so that canFire alone can be what holds the
		// fire. An unknown number prints nothing now, so canFire is asked before the weapon is
		// looked at.
		u->reload = 0;
		canFireAnswer = 0;
		testing::internal::CaptureStdout();
		as(u, [] { static_cast<Unit *>(self)->fireWeapon(); });
		EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "not allowed to fire: nothing at all";
		EXPECT_EQ(countEntities(ET_BULLET), before);
	}
}

TEST_F(UnitTest, AUnitThatMayNotFireStillUsesUpItsVolley)
{
	Unit *u = makeUnit(400, FLOOR_Y - UNIT_H);

	u->fireWeapon = unitFireWeapon;
	u->weaponType = 0;
	u->shotsToFire = 2;
	u->action = unitAttack;
	canFireAnswer = 0;

	testing::internal::CaptureStdout();
	as(u, [] { self->action(); });
	as(u, [] { self->action(); });
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

	EXPECT_EQ(u->shotsToFire, 0);
	EXPECT_EQ(u->action, testUnitWalk);
}

TEST_F(UnitTest, WithoutAHeroAVolleyFiresNothingAndEnds)
{
	Unit *u = makeUnit(400, FLOOR_Y - UNIT_H);

	u->fireWeapon = unitFireWeapon;
	// The end of a volley has to cope with a missing walk.
	u->walk = NULL;
	u->shotsToFire = 1;
	u->action = unitAttack;
	// Allowed, so that it is the missing hero that holds back the shot.
	canFireAnswer = 1;
	world.player = NULL;

	as(u, [] { self->action(); });

	EXPECT_EQ(canFireTarget, nullptr) << "canFire is not asked about nobody";
	EXPECT_EQ(u->shotsToFire, 0);
	EXPECT_EQ(u->action, entityNoAction) << "a kind without a walk stands";
}

// ---------------------------------------------------------------- sprites

TEST_F(UnitTest, TheSpriteFollowsFacingAndLifeAndABadFrameFallsBackToTheFirst)
{
	Unit *u = makeUnit(400, FLOOR_Y - UNIT_H);

	u->sprite[FACING_RIGHT] = getSprite("UnitRight");
	u->sprite[FACING_LEFT] = getSprite("UnitLeft");
	u->sprite[FACING_DIE] = getSprite("UnitDie");

	AtlasImage *image = NULL;

	u->facing = FACING_LEFT;
	// Frame 1 exists in the walking sprites but not in UnitDie, whose one frame is 0.
	u->spriteFrame = 1;
	as(u, [&] { image = self->getCurrentSprite(); });
	EXPECT_EQ(image, getAtlasImage("gfx/u/l1.png"));

	u->facing = FACING_RIGHT;
	as(u, [&] { image = self->getCurrentSprite(); });
	EXPECT_EQ(image, getAtlasImage("gfx/u/r1.png"));

	{
		WorldLog log;

		u->alive = ALIVE_DYING;
		as(u, [&] { image = self->getCurrentSprite(); });
		EXPECT_EQ(image, getAtlasImage("gfx/u/d0.png")) << "dying shows the third sprite";
		EXPECT_EQ(u->spriteFrame, 0);
		EXPECT_TRUE(log.contains("WARNING: Grunt (4) bad sprite frames - 1 > 1")) << "logged";
	}

	u->alive = ALIVE_DEAD;
	as(u, [&] { image = self->getCurrentSprite(); });
	EXPECT_EQ(image, getAtlasImage("gfx/u/d0.png"));
}

// ---------------------------------------------------------------- world file

TEST_F(UnitTest, SaveWritesTheUnitKeysInOrderAndLoadReadsThemBack)
{
	// Health 4 and healthMax 6 differ, as do the two starts, so swapped keys would show.
	Unit *u = makeUnit(400, FLOOR_Y - UNIT_H, 4);

	u->canCarryItem = 1;
	u->startX = 320;
	u->startY = 1200;
	u->isMissionTarget = 1;
	u->healthMax = 6;

	cJSON *node = cJSON_CreateObject();

	as(u, [&] { self->save(node); });

	const char *keys[] = {"type", "canCarryItem", "startX", "startY", "isMissionTarget", "health", "healthMax"};
	int i = 0;

	for (cJSON *item = node->child; item != NULL; item = item->next, i++)
	{
		// Stops before keys is read past its end; the count of 7 after the loop catches a key too
		// few.
		ASSERT_LT(i, 7);
		EXPECT_STREQ(item->string, keys[i]);
	}

	EXPECT_EQ(i, 7);
	EXPECT_STREQ(cJSON_GetObjectItem(node, "type")->valuestring, "TestUnit");

	Unit *copy = makeUnit(0, 0, 1);

	as(copy, [&] { self->load(node); });

	EXPECT_EQ(copy->canCarryItem, 1);
	EXPECT_EQ(copy->startX, 320);
	EXPECT_EQ(copy->startY, 1200);
	EXPECT_EQ(copy->isMissionTarget, 1);
	EXPECT_EQ(copy->health, 4);
	EXPECT_EQ(copy->healthMax, 6);

	// The loader runs init after load: the carrying roll replaces the file's.
	game.plusFlags = PLUS_TOUGHER_ENEMIES;
	// Set to 0 while the flag makes init give 1 for certain, so the roll is seen to overwrite it.
	copy->canCarryItem = 0;
	as(copy, [] { self->init(); });
	EXPECT_EQ(copy->canCarryItem, 1);

	cJSON_Delete(node);
}

TEST_F(UnitTest, AMirroredWorldMirrorsAGivenHome)
{
	cJSON *node = cJSON_Parse(R"({"canCarryItem": 0, "startX": 1000, "startY": 500, "isMissionTarget": 0, "health": 3, "healthMax": 3})");
	cJSON *unset = cJSON_Parse(R"({"canCarryItem": 0, "startX": -1, "startY": -1, "isMissionTarget": 0, "health": 3, "healthMax": 3})");
	Unit *u = makeUnit(0, 0);
	Unit *v = makeUnit(0, 0);

	// Set before load, because load does the mirroring: 1000 becomes 11800. -1 has to be left
	// alone, since 12800 + 1 = 12801 would look like a home the file gave.
	game.plusFlags = PLUS_MIRROR_WORLD;

	as(u, [&] { self->load(node); });
	as(v, [&] { self->load(unset); });

	EXPECT_EQ(u->startX, 12800 - 1000);
	EXPECT_EQ(u->startY, 500);
	EXPECT_EQ(v->startX, -1) << "no home given: it is where init finds it";

	cJSON_Delete(node);
	cJSON_Delete(unset);
}

TEST_F(UnitTest, EveryUnitKeyIsRequired)
{
	const char *keys[] = {"canCarryItem", "startX", "startY", "isMissionTarget", "health", "healthMax"};

	for (const char *key : keys)
	{
		// Each try runs in a child process, so the exit ends only that and the loop goes on; the
		// key's name in quotes has to appear on stderr.
		EXPECT_EXIT(
			{
				cJSON *node = cJSON_Parse(R"({"canCarryItem": 0, "startX": 1, "startY": 2, "isMissionTarget": 0, "health": 3, "healthMax": 3})");
				Unit *u = makeUnit(0, 0);

				cJSON_DeleteItemFromObject(node, key);
				as(u, [&] { self->load(node); });
			},
			testing::ExitedWithCode(1), std::string("\"") + key + "\"")
			<< key;
	}

	// A key of the wrong type ends the load just as a missing one does, and is named too.
	EXPECT_EXIT(
		{
			cJSON *node = cJSON_Parse(R"({"canCarryItem": 0, "startX": "far", "startY": 2, "isMissionTarget": 0, "health": 3, "healthMax": 3})");
			Unit *u = makeUnit(0, 0);

			as(u, [&] { self->load(node); });
		},
		testing::ExitedWithCode(1), "\"startX\"");
}
