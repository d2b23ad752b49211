// The EyeDroids' kinds and their thinking, on the small Smerp world.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common.h"
#include "entities/enemies/eyeDroid.h"
#include "entities/enemies/smerp_test_support.h"
#include "entities/items/weaponPickup.h"
#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/entities.h"
#include "world/map.h"

namespace
{

// One row of expectations for a kind. The stem is joined with "EyeDroid" for the entity's name and
// with "DroidRight", "DroidLeft" and "DroidDie" for its sprites, so a new kind needs a matching
// stem in eyeDroidStems too.
struct DroidKind
{
	const char *stem;
	int weaponType;
	int maxShots;
	float fireHeight; // < 0: at any height
	// Compared as a pointer with the unit's own rule; the rule itself is then run by
	// expectFiringRule.
	int (*canFire)(Entity *target);
};

// The heights match the offsets tried by expectFiringRule: a kind with 128 must fire at 128 and
// hold at 129, one with 320 must fire at 320 and hold at 321, and -1 fires even at 2000.
const DroidKind droidKinds[] = {
	{"Pistol", WPN_AIMED_SHOT, 3, -1, pistolEyeDroidCanFire},
	{"MachineGun", WPN_MACHINE_GUN, 5, 128, machineGunEyeDroidCanFire},
	{"Grenade", WPN_GRENADES, 1, 128, grenadeEyeDroidCanFire},
	{"Shotgun", WPN_SHOTGUN, 2, -1, shotgunEyeDroidCanFire},
	{"Laser", WPN_LASER, 1, 128, laserEyeDroidCanFire},
	{"SpreadGun", WPN_SPREAD, 3, 320, spreadGunEyeDroidCanFire},
	{"Plasma", WPN_PLASMA, 6, 128, plasmaEyeDroidCanFire},
};

// What one think decided.
enum
{
	// These values index the five counters in thinkMany, so they start at 0 and run without gaps.
	STOOD,
	STOOD_FIRING,
	APPROACHED,
	APPROACHED_FIRING,
	OTHER
};

class EyeDroidTest : public SmerpTest
{
  protected:
	void SetUp(void) override
	{
		// Goes first because it seeds the generator itself; a seed set before it would be
		// overwritten.
		SmerpTest::SetUp();

		srand(11);
	}

	// A droid hovering at (x, y) in the open.
	Unit *makeDroid(const char *definition, float x, float y)
	{
		// makeSmerp also gives it 1 health and the name "Grunt". The death test needs both: one
		// point of damage brings it to exactly 0, and an objective counts by that name.
		Unit *u = makeSmerp(definition, x, y);

		u->w = u->h = DROID_SIZE;

		return u;
	}

	// One think from a set drift; what it decided. The hero is to the right
	// and below, so an approach is exactly (1, 1).
	int thinkOnce(Unit *u)
	{
		// Set anew for each think, because the think changes the drift. Halving 0.6f gives exactly
		// 0.3f, as it lowers just the exponent, so the comparisons below can use == on floats.
		u->dx = 0.8f;
		u->dy = 0.6f;
		u->action = eyeDroidThink;

		as(u, [] { eyeDroidThink(); });

		// The think starts a volley by switching the action to the attack. The action was set to
		// eyeDroidThink just before, so a volley left from an earlier round can't be counted.
		bool firing = u->action == u->attack;

		if (u->dx == 1 && u->dy == 1)
		{
			return firing ? APPROACHED_FIRING : APPROACHED;
		}

		if (u->dx == 0 && u->dy == 0.3f)
		{
			return firing ? STOOD_FIRING : STOOD;
		}

		// A volley with some other drift is an outcome that must not happen. The -1 lets thinkMany
		// report it and keeps it from being used as an index.
		return firing ? -1 : OTHER;
	}

	// Thinks n times with the same unit and returns how often each outcome came up. The think time
	// is checked on each round, whatever was decided.
	std::vector<int> thinkMany(Unit *u, int n)
	{
		std::vector<int> counts(5, 0);

		for (int i = 0; i < n; i++)
		{
			int what = thinkOnce(u);

			EXPECT_GE(what, 0) << "a volley only with an approach or a stand";

			if (what >= 0)
			{
				counts[what]++;
			}

			EXPECT_GE(u->thinkTime, 30);
			EXPECT_LE(u->thinkTime, 60);
		}

		return counts;
	}
};

} // namespace

// The kinds differ in weapon, volley length, firing rule and sprites, and share their handlers
// except for the attack.
TEST_F(EyeDroidTest, EveryKindHasItsSpritesWeaponVolleyAndRule)
{
	for (const DroidKind &k : droidKinds)
	{
		std::string stem = k.stem;
		SCOPED_TRACE(stem);

		Unit *u = static_cast<Unit *>(createEntity((stem + "EyeDroid").c_str()));

		EXPECT_STREQ(u->typeName, (stem + "EyeDroid").c_str());
		EXPECT_EQ(u->type, ET_ENEMY);
		EXPECT_EQ(u->sprite[FACING_RIGHT], getSprite((stem + "DroidRight").c_str()));
		EXPECT_EQ(u->sprite[FACING_LEFT], getSprite((stem + "DroidLeft").c_str()));
		EXPECT_EQ(u->sprite[FACING_DIE], getSprite((stem + "DroidDie").c_str()));
		EXPECT_EQ(u->weaponType, k.weaponType);
		EXPECT_EQ(u->maxShotsToFire, k.maxShots);
		EXPECT_EQ(u->canFire, k.canFire);
		// The masked value is compared with the whole mask, since a plain non-zero test would pass
		// with one of the three flags set.
		EXPECT_EQ(u->flags & (EF_WEIGHTLESS | EF_HALT_AT_EDGE | EF_METAL), EF_WEIGHTLESS | EF_HALT_AT_EDGE | EF_METAL);
		EXPECT_FALSE(u->flags & (EF_SWIMS | EF_AQUALUNG));
		EXPECT_EQ(u->action, eyeDroidThink);
		EXPECT_EQ(u->walk, eyeDroidThink);
		EXPECT_EQ(u->touch, eyeDroidTouch);
		EXPECT_EQ(u->tick, eyeDroidTick);
		EXPECT_EQ(u->die, eyeDroidDie);
		EXPECT_EQ(u->init, unitInit);
		// The grenade kind has its own attack because it may change weapon between volleys, which
		// a later test measures.
		EXPECT_EQ(u->attack, stem == "Grenade" ? grenadeEyeDroidAttack : unitAttack);

		// Comes last because it moves the droid to y 1000 and leaves the hero at another height.
		expectFiringRule(u, k.fireHeight);
	}
}

TEST_F(EyeDroidTest, TheGenericDroidIsOneOfTheWorldsStems)
{
	// With a single stem in the world's list the random pick has one possible result, so the test
	// doesn't depend on the seed.
	char stem[] = "SpreadGun";
	char *stems[] = {stem};

	world.entityTypes = stems;
	world.numEntityTypes = 1;

	Unit *u = static_cast<Unit *>(createEntity("GenericEyeDroid"));

	EXPECT_STREQ(u->typeName, "SpreadGunEyeDroid");
	EXPECT_EQ(u->weaponType, WPN_SPREAD);
	EXPECT_TRUE(u->flags & EF_WEIGHTLESS);

	// The list lives on this test's stack, so the world must drop it before the function returns.
	world.entityTypes = NULL;
	world.numEntityTypes = 0;
}

// Each case differs from a plain engagement in one respect or probes a limit. The two range cases
// share the droid's height, so the corners lie 1050 - 400 = 650 and 1051 - 400 = 651 pixels apart:
// the first engages, the second doesn't.
TEST_F(EyeDroidTest, ItSeesAllRoundButOnlyNearInSightAndInPlay)
{
	struct Case
	{
		const char *what;
		float heroX, heroY;
		int facing;
		bool blind;
		int state;
		bool wall;
		bool engages;
	} cases[] = {
		{"in front", 900, 800, FACING_RIGHT, false, WS_PLAYING, false, true},
		{"behind its back", 900, 800, FACING_LEFT, false, WS_PLAYING, false, true},
		{"behind its back on the other side", 100, 800, FACING_RIGHT, false, WS_PLAYING, false, true},
		{"straight below", 400, 900, FACING_LEFT, false, WS_PLAYING, false, true},
		{"at 650 pixels", 1050, 600, FACING_LEFT, false, WS_PLAYING, false, true},
		{"beyond 650 pixels", 1051, 600, FACING_LEFT, false, WS_PLAYING, false, false},
		{"blind", 900, 800, FACING_RIGHT, true, WS_PLAYING, false, false},
		{"during the intro", 900, 800, FACING_RIGHT, false, WS_INTRO, false, false},
		{"behind a wall", 900, 800, FACING_RIGHT, false, WS_PLAYING, true, false},
	};

	Unit *u = makeDroid("PistolEyeDroid", 400, 600);

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);

		moveHero(c.heroX, c.heroY);
		dev.blind = c.blind;
		world.state = c.state;
		// Column 10 lies between the droid and the hero at x 900. It is written for each case,
		// with 0 where no wall is wanted, so that one case's wall can't carry over to another.
		fillTiles(10, 0, 1, SMERP_FLOOR_ROW, c.wall ? 10 : 0);

		int volleys = 0;

		for (int i = 0; i < 300; i++)
		{
			// Approaching turns the droid toward the hero, so the facing is put back each round;
			// otherwise the "behind" cases would test its back just once.
			u->facing = c.facing;
			u->action = eyeDroidThink;

			as(u, [] { eyeDroidThink(); });

			volleys += u->action == u->attack;

			// Closing in is at most a pixel a frame on each axis, toward the
			// hero's corner.
			EXPECT_LE(std::fabs(u->dx), 1);
			EXPECT_LE(std::fabs(u->dy), 1);
		}

		if (c.engages)
		{
			// The rate is the two firing shares of a normal world, 0.1 standing and 0.1
			// approaching. Of 300 thinks about 60 should fire, and the tolerance admits roughly 39
			// to 81.
			EXPECT_NEAR(volleys / 300.0, 0.2, 0.07);
		}
		else
		{
			EXPECT_EQ(volleys, 0);
		}
	}
}

// In a normal world the four shares add up to 1. In an outpost or in mission plus, 0.35 of the
// plain approach is gone (0.5 becomes 0.15) and the remaining 0.65 is scaled back to 1, so a plain
// stand rises from 0.3 to about 0.46. A mission target has three equal outcomes and doesn't
// approach without firing.
TEST_F(EyeDroidTest, TheRollDecidesAndEachThinkHalvesTheDrift)
{
	struct Case
	{
		const char *what;
		int worldType;
		int plusFlags;
		int isTarget;
		double stand, standFire, approach, approachFire;
	} cases[] = {
		{"a normal world", WORLD_TYPE_NORMAL, 0, 0, 0.3, 0.1, 0.5, 0.1},
		{"an outpost", WORLD_TYPE_OUTPOST, 0, 0, 0.3 / 0.65, 0.1 / 0.65, 0.15 / 0.65, 0.1 / 0.65},
		{"mission plus", WORLD_TYPE_NORMAL, PLUS_MIRROR_WORLD, 0, 0.3 / 0.65, 0.1 / 0.65, 0.15 / 0.65, 0.1 / 0.65},
		{"a mission target", WORLD_TYPE_NORMAL, 0, 1, 1 / 3.0, 1 / 3.0, 0, 1 / 3.0},
	};
	// With 6000 thinks the standard deviation of a share is at most about 0.0065, so a tolerance
	// of 0.03 leaves chance failures very unlikely.
	const int n = 6000;

	Unit *u = makeDroid("MachineGunEyeDroid", 400, 600);

	// The hero is 400 pixels right and 300 below, thus 500 away and within the 650 pixel range,
	// and far enough on both axes for an approach of exactly (1, 1).
	moveHero(800, 900);

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);

		// All three settings are written for each case, since the droid and the globals are shared
		// and a value left over would shift the odds.
		world.worldType = c.worldType;
		game.plusFlags = c.plusFlags;
		u->isMissionTarget = c.isTarget;

		// A stand keeps half the vertical drift (0.6 becomes 0.3).
		std::vector<int> counts = thinkMany(u, n);

		// A droid that wandered instead of engaging would end with another drift and be counted
		// here.
		EXPECT_EQ(counts[OTHER], 0);
		EXPECT_NEAR(counts[STOOD] / (double)n, c.stand, 0.03);
		EXPECT_NEAR(counts[STOOD_FIRING] / (double)n, c.standFire, 0.03);
		EXPECT_NEAR(counts[APPROACHED] / (double)n, c.approach, 0.03);
		EXPECT_NEAR(counts[APPROACHED_FIRING] / (double)n, c.approachFire, 0.03);
	}
}

TEST_F(EyeDroidTest, ItClosesInOnTheHerosCorner)
{
	Unit *u = makeDroid("ShotgunEyeDroid", 400, 600);

	u->isMissionTarget = 0;

	// The speed on each axis is the distance to the hero's corner, cut to the range -1 to 1. From
	// (400, 600), a hero at (400.5, 599.75) gives (0.5, -0.25), so the droid lands on the spot
	// instead of overshooting it.
	struct Case
	{
		float heroX, heroY;
		float dx, dy;
		int facing;
	} cases[] = {
		{900, 800, 1, 1, FACING_RIGHT},
		{100, 300, -1, -1, FACING_LEFT},
		{400.5f, 599.75f, 0.5f, -0.25f, FACING_RIGHT},
		{400, 600, 0, 0, FACING_RIGHT},
	};

	for (const auto &c : cases)
	{
		moveHero(c.heroX, c.heroY);
		// Starts it facing the wrong way, so the expected facing proves a turn. In the last case
		// dx is 0, and it must still turn right.
		u->facing = c.facing == FACING_RIGHT ? FACING_LEFT : FACING_RIGHT;

		as(u, [] { eyeDroidApproach(); });

		EXPECT_FLOAT_EQ(u->dx, c.dx);
		EXPECT_FLOAT_EQ(u->dy, c.dy);
		EXPECT_EQ(u->facing, c.facing);
		EXPECT_GE(u->thinkTime, 30);
		EXPECT_LE(u->thinkTime, 60);
	}
}

TEST_F(EyeDroidTest, AloneItHoversDriftsOrTurns)
{
	Unit *u = makeDroid("LaserEyeDroid", 400, 600);
	int drifts = 0, stills = 0, facings[2] = {0, 0};
	const int n = 3000;

	for (int i = 0; i < n; i++)
	{
		// A drift it could never draw, to tell the kept one from a new one.
		u->dx = 0;
		u->dy = 0.505f;

		as(u, [] { eyeDroidWander(); });

		EXPECT_GE(u->thinkTime, 30);
		EXPECT_LE(u->thinkTime, 60);
		EXPECT_LE(std::fabs(u->dx), 1);
		EXPECT_LE(std::fabs(u->dy), 1);

		// The exact comparison works because a kept drift is left untouched. Wandering by itself
		// doesn't halve it; that belongs to the think.
		if (u->dy != 0.505f)
		{
			drifts++;
			EXPECT_EQ(u->facing, u->dx < 0 ? FACING_LEFT : FACING_RIGHT);
		}
		else
		{
			stills++;
			EXPECT_EQ(u->dx, 0);
		}

		// Index 1 counts left and 0 counts right. The facing isn't reset between rounds, so a
		// still round without a turn counts the side it already had.
		facings[u->facing == FACING_LEFT]++;
	}

	// One roll in three draws a new drift; the other two keep the old one, with or without a turn.
	EXPECT_NEAR(drifts / (double)n, 1 / 3.0, 0.04);
	EXPECT_NEAR(stills / (double)n, 2 / 3.0, 0.04);
	EXPECT_GT(facings[0], n / 4);
	EXPECT_GT(facings[1], n / 4);
}

TEST_F(EyeDroidTest, BetweenThinksItKeepsItsDriftAndNeverJumps)
{
	Unit *u = makeDroid("PistolEyeDroid", 400, 600);

	// Far outside the 650 pixel range, so the hero plays no part in this half.
	moveHero(3000, SMERP_FLOOR_Y - 56);

	u->dx = 0.5f;
	u->dy = -0.25f;
	// Longer than the 20 frames run below, so no think comes in between. The droid moves 20 * 0.5
	// = 10 pixels right and 20 * 0.25 = 5 up.
	u->thinkTime = 40;

	steps(20);

	EXPECT_FLOAT_EQ(u->x, 410);
	EXPECT_FLOAT_EQ(u->y, 595);
	EXPECT_FLOAT_EQ(u->dx, 0.5f);
	EXPECT_FLOAT_EQ(u->dy, -0.25f) << "no gravity";

	// A volley below a higher hero: a walker would jump now and then.
	moveHero(500, 200);

	// A jump would depend on a roll, so a single attack could pass by luck. Clearing dy before
	// each of the 40 runs makes a jump show up as a non-zero value.
	for (int i = 0; i < 40; i++)
	{
		u->dy = 0;
		u->shotsToFire = 1;
		u->reload = 10;
		u->action = u->attack;

		as(u, [] { self->action(); });

		EXPECT_EQ(u->dy, 0);
		EXPECT_EQ(u->facing, FACING_RIGHT) << "it faces the hero";
	}
}

TEST_F(EyeDroidTest, TheGrenadeDroidSometimesFiresAimedShots)
{
	Unit *u = makeDroid("GrenadeEyeDroid", 400, SMERP_FLOOR_Y - 200);
	int aimed = 0;
	const int n = 2000;

	moveHero(700, SMERP_FLOOR_Y - 200);

	EXPECT_EQ(u->weaponType, WPN_GRENADES) << "its first volley is a grenade";

	for (int i = 0; i < n; i++)
	{
		// With one shot left and no reload to wait for, a single action ends the volley. The
		// weapon seen afterwards is therefore the one chosen for the next volley.
		u->shotsToFire = 1;
		u->reload = 0;
		u->action = u->attack;

		as(u, [] { self->action(); });

		ASSERT_EQ(u->shotsToFire, 0);
		ASSERT_EQ(u->action, eyeDroidThink);

		// The volley length has to change along with the weapon: 3 for aimed shots, 1 for
		// grenades.
		if (u->weaponType == WPN_AIMED_SHOT)
		{
			EXPECT_EQ(u->maxShotsToFire, 3);
			aimed++;
		}
		else
		{
			ASSERT_EQ(u->weaponType, WPN_GRENADES);
			EXPECT_EQ(u->maxShotsToFire, 1);
		}
	}

	// About 500 of the 2000 volleys should be aimed, and the tolerance admits roughly 420 to 580.
	EXPECT_NEAR(aimed / (double)n, 0.25, 0.04);
}

namespace
{

// The tick handler tells a weapon pickup from other consumables; dead ones still in the list are
// left out.
bool isWeaponPickup(Entity *e)
{
	return e->type == ET_CONSUMABLE && e->tick == weaponPickupTick && e->alive == ALIVE_ALIVE;
}

} // namespace

TEST_F(EyeDroidTest, ShotDownItFallsSmokingAndCrashesOnlyOnSolidThings)
{
	Objective objectives[2] = {};

	// The two objectives cover both ways of counting a kill: "ENEMY" for an enemy of whatever
	// name, "Grunt" for the name makeSmerp gave this one. A single death must advance both.
	copyText(objectives[0].targetName, "ENEMY", sizeof(objectives[0].targetName));
	copyText(objectives[1].targetName, "Grunt", sizeof(objectives[1].targetName));

	for (Objective &o : objectives)
	{
		// Five is more than the one kill made here, so neither objective is completed by it.
		o.targetValue = 5;
		world.objectiveTail->next = &o;
		world.objectiveTail = &o;
	}

	Entity *item = makeEntity(0, 0, 20, 20, ET_ITEM);
	Unit *u = makeDroid("PistolEyeDroid", 400, 600);

	moveHero(3000, SMERP_FLOOR_Y - 56);
	// EF_GONE keeps the carried item out of play; the crash must clear it again.
	item->flags |= EF_GONE;
	u->carriedItem = item;
	u->isMissionTarget = 1;

	as(u, [] { self->applyDamage(1); });
	steps(1);

	EXPECT_EQ(u->alive, ALIVE_DYING);
	EXPECT_EQ(u->action, eyeDroidDying);
	EXPECT_EQ(u->facing, FACING_DIE);
	EXPECT_EQ(u->thinkTime, 0);
	// The death throws it up at 12 pixels a frame. With EF_WEIGHTLESS gone, gravity then brings it
	// down, and with EF_HALT_AT_EDGE gone a ledge doesn't hold it.
	EXPECT_EQ(u->dy, -12);
	EXPECT_LE(std::fabs(u->dx), 3);
	EXPECT_EQ(u->flags & (EF_WEIGHTLESS | EF_HALT_AT_EDGE | EF_GONE), 0u);
	EXPECT_TRUE(u->flags & EF_ALWAYS_PROCESS);
	as(u, [&] { EXPECT_EQ(u->getCurrentSprite(), getSprite("PistolDroidDie")->frames[u->spriteFrame]); });

	// Falling, it trails one smoke particle a frame.
	int before = particleCount();

	steps(1);
	EXPECT_EQ(particleCount(), before + 1);

	// What is not solid does not stop it; the map or a solid thing does.
	Entity *shot = makeEntity(0, 0, 4, 4, ET_BULLET);
	Entity *wall = makeEntity(0, 0, 64, 64, ET_DOOR);

	wall->isSolid = 1;

	// The touch handler is called directly, so where the two entities stand doesn't matter. The
	// kill isn't counted until the crash.
	as(u, [&] { self->touch(shot); });
	EXPECT_EQ(u->alive, ALIVE_DYING);
	EXPECT_EQ(game.stats[STAT_ENEMIES_KILLED], 0);

	// Brings the floor close below the droid, so that the crash can mark the floor row under its
	// centre.
	u->y = SMERP_FLOOR_Y - 100;
	as(u, [&] { self->touch(wall); });

	EXPECT_EQ(u->alive, ALIVE_DEAD);
	EXPECT_EQ(u->carriedItem, nullptr);
	EXPECT_FALSE(item->flags & EF_GONE) << "what it carried drops";
	EXPECT_EQ(game.stats[STAT_ENEMIES_KILLED], 1);
	EXPECT_EQ(game.stats[STAT_TARGETS_DEFEATED], 1);
	EXPECT_EQ(objectives[0].currentValue, 1);
	EXPECT_EQ(objectives[1].currentValue, 1);
	EXPECT_NE(world.map.decal[(int)(u->x + u->w / 2) / TILE_SIZE][SMERP_FLOOR_ROW], 0) << "a scorch under it";
	EXPECT_GE(count(ET_DECORATION), 3);
	EXPECT_LE(count(ET_DECORATION), 5);

	// A living droid that bumps into things is not hurt by it.
	Unit *live = makeDroid("PistolEyeDroid", 700, 600);

	// NULL stands for contact with the map. The handler has to look at the droid's state first,
	// since the same contact destroys a dying one.
	as(live, [&] { self->touch(NULL); });
	as(live, [&] { self->touch(wall); });
	EXPECT_EQ(live->alive, ALIVE_ALIVE);

	// The objectives are locals of this test, so they are unlinked before they go out of scope.
	world.objectiveHead.next = NULL;
	world.objectiveTail = &world.objectiveHead;
}

TEST_F(EyeDroidTest, AHitWhileFallingThrowsItAgainAndOneInThreeLeavesAWeapon)
{
	Unit *u = makeDroid("LaserEyeDroid", 400, 600);

	moveHero(3000, SMERP_FLOOR_Y - 56);

	// Killed below 0, so a later hit restarts the death.
	as(u, [] { self->applyDamage(3); });
	steps(30);
	ASSERT_EQ(u->alive, ALIVE_DYING);
	EXPECT_GT(u->dy, 0) << "it is falling";

	as(u, [] { self->applyDamage(2); });
	steps(1);
	EXPECT_EQ(u->alive, ALIVE_DYING);
	EXPECT_EQ(u->dy, -12) << "thrown up once more";

	// The limit of 200 frames turns a droid that doesn't crash into a failed assertion instead of
	// an endless loop.
	for (int i = 0; i < 200 && u->alive != ALIVE_DEAD; i++)
	{
		steps(1);
	}

	ASSERT_EQ(u->alive, ALIVE_DEAD);
	EXPECT_EQ(game.stats[STAT_ENEMIES_KILLED], 1) << "counted once";

	// Crashes leave a weapon pickup about one time in three.
	int weapons = 0;
	const int n = 600;

	for (int i = 0; i < n; i++)
	{
		Unit *d = makeDroid("LaserEyeDroid", 400, 600);
		int before = 0;

		// Pickups already there are counted first and subtracted later: with 1 before and 2 after,
		// this crash adds 1.
		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			before += isWeaponPickup(e);
		}

		// Set by hand to skip the fall, so the crash runs at once and 600 rounds stay quick.
		d->alive = ALIVE_DYING;
		as(d, [] { eyeDroidCrash(); });

		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			weapons += isWeaponPickup(e);
			// Everything but the hero is marked dead, and the step below clears it away before the
			// next round. The hero must stay, as world.player still points to him.
			e->alive = e->type == ET_JORL ? e->alive : ALIVE_DEAD;
		}

		weapons -= before;
		steps(1);
	}

	// 0.35 of 600 crashes is 210 pickups; the tolerance admits about 174 to 246.
	EXPECT_NEAR(weapons / (double)n, 0.35, 0.06);
}
