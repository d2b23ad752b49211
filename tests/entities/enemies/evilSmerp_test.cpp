/*
 * Checks how each kind of smerp is set up, how it chooses between standing, walking, firing and
 * going home, and how it moves and shoots. Many tests set the unit's fields by hand, run one
 * evilSmerpThink, evilSmerpReturnHome or action through as(), and read the choice from action, dx,
 * returnTimer and thinkTime. As a think involves chance, it is repeated from a reset state and the
 * shares or extremes are compared. Other tests run whole frames with steps() and watch position,
 * bullets and the volley.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "common.h"
#include "entities/enemies/evilSmerp.h"
#include "entities/enemies/smerp_test_support.h"
#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/objectives.h"

namespace
{

// What one kind is expected to have. The stem is joined with Smerp, SmerpRight, SmerpLeft and
// SmerpSpin to give the type name and the sprite names.
struct KindRow
{
	const char *stem;
	int weaponType;
	int maxShots;
	float fireHeight; // < 0: at any height
};

const KindRow kinds[] = {
	{"Pistol", WPN_AIMED_SHOT, 3, -1},
	{"MachineGun", WPN_MACHINE_GUN, 5, 128},
	{"Grenade", WPN_GRENADES, 1, 128},
	{"Shotgun", WPN_SHOTGUN, 2, -1},
	{"Laser", WPN_LASER, 1, 128},
	{"SpreadGun", WPN_SPREAD, 3, 320},
	{"Plasma", WPN_PLASMA, 6, 128},
	{"Aqua", WPN_AIMED_SHOT, 3, -1},
};

// What one think decided.
enum
{
	// These values index the vector of five in thinkMany, so a sixth outcome needs a longer vector
	// there.
	STOOD,
	STOOD_FIRING,
	APPROACHED,
	STEPPED_FIRING,
	WANDERED
};

// A think that does not engage steps home: the homeward count goes down.
#define HOMEWARD 5

// Reads the decision back from the unit's fields. It works only if returnTimer was set to HOMEWARD
// just before the think, because any other value afterwards is taken as not engaging.
int classify(Unit *u)
{
	bool firing = u->action == u->attack;

	// Tested before dx, since a step home moves the unit too and would otherwise pass for an
	// approach.
	if (u->returnTimer != HOMEWARD)
	{
		return WANDERED;
	}

	if (u->dx == 0)
	{
		return firing ? STOOD_FIRING : STOOD;
	}

	return firing ? STEPPED_FIRING : APPROACHED;
}

class EvilSmerpTest : public SmerpTest
{
  protected:
	// Thinks n times from the same place, counting each decision.
	std::vector<int> thinkMany(Unit *u, int n)
	{
		std::vector<int> counts(5, 0);

		for (int i = 0; i < n; i++)
		{
			u->facing = u->x < hero->x ? FACING_RIGHT : FACING_LEFT;
			// A speed that no think chooses: standing has to set dx to 0 itself, or the think
			// would be counted as a move.
			u->dx = 7;
			u->action = evilSmerpThink;
			// The think may change the action, the timer and the speed, so each round puts them
			// back; otherwise one decision would leak into the next.
			u->returnTimer = HOMEWARD;
			u->startX = 0;
			u->startY = (int)u->y;
			u->isOnGround = 1;

			as(u, [] { evilSmerpThink(); });

			counts[classify(u)]++;
		}

		return counts;
	}
};

} // namespace

TEST_F(EvilSmerpTest, EveryKindHasItsSpritesWeaponVolleyAndRule)
{
	for (const KindRow &k : kinds)
	{
		std::string stem = k.stem;
		SCOPED_TRACE(stem);

		Unit *u = static_cast<Unit *>(createEntity((stem + "Smerp").c_str()));

		EXPECT_STREQ(u->typeName, (stem + "Smerp").c_str());
		EXPECT_EQ(u->type, ET_ENEMY);
		EXPECT_EQ(u->sprite[FACING_RIGHT], getSprite((stem + "SmerpRight").c_str()));
		EXPECT_EQ(u->sprite[FACING_LEFT], getSprite((stem + "SmerpLeft").c_str()));
		EXPECT_EQ(u->sprite[FACING_DIE], getSprite((stem + "SmerpSpin").c_str()));
		EXPECT_EQ(u->weaponType, k.weaponType);
		EXPECT_EQ(u->maxShotsToFire, k.maxShots);
		EXPECT_TRUE(u->flags & EF_HALT_AT_EDGE);
		EXPECT_EQ(u->action, evilSmerpThink);
		EXPECT_EQ(u->walk, evilSmerpThink);
		EXPECT_EQ(u->die, evilSmerpDie);
		EXPECT_EQ(u->animate, evilSmerpAnimate);
		EXPECT_EQ(u->init, unitInit);
		EXPECT_EQ(u->tick, unitTick);
		EXPECT_EQ(u->reload, 0);
		EXPECT_EQ(u->returnTimer, 0);
		EXPECT_EQ(u->attack, stem == "Grenade" ? grenadeSmerpAttack : unitAttack);
		// Either flag is enough to make the left side true, so the other kinds must have neither
		// of them.
		EXPECT_EQ((u->flags & (EF_SWIMS | EF_AQUALUNG)) != 0, stem == "Aqua");

		expectFiringRule(u, k.fireHeight);
	}
}

TEST_F(EvilSmerpTest, TheGenericSmerpIsOneOfTheWorldsStems)
{
	// A writable array, because entityTypes holds plain char pointers. With a single stem in the
	// list the generic name can only become LaserSmerp.
	char stem[] = "Laser";
	char *stems[] = {stem};

	world.entityTypes = stems;
	world.numEntityTypes = 1;

	Unit *u = static_cast<Unit *>(createEntity("GenericEvilSmerp"));

	EXPECT_STREQ(u->typeName, "LaserSmerp");
	EXPECT_EQ(u->weaponType, WPN_LASER);

	// The list lives on this test's stack, so the world must let go of it before the test returns.
	world.entityTypes = NULL;
	world.numEntityTypes = 0;
}

TEST_F(EvilSmerpTest, ItEngagesOnlyAHeroItFacesSeesAndIsNear)
{
	struct Case
	{
		// The smerp stands at x 400, so heroX 1050 is exactly 650 pixels away and still engages,
		// while 1051 does not.
		const char *what;
		float heroX;
		int facing;
		bool blind;
		int state;
		bool wall;
		bool engages;
	} cases[] = {
		{"in front, near, in sight", 900, FACING_RIGHT, false, WS_PLAYING, false, true},
		{"exactly above it counts as in front", 400, FACING_LEFT, false, WS_PLAYING, false, true},
		{"behind it", 900, FACING_LEFT, false, WS_PLAYING, false, false},
		{"behind it on the other side", 100, FACING_RIGHT, false, WS_PLAYING, false, false},
		{"at 650 pixels", 1050, FACING_RIGHT, false, WS_PLAYING, false, true},
		{"beyond 650 pixels", 1051, FACING_RIGHT, false, WS_PLAYING, false, false},
		{"blind", 900, FACING_RIGHT, true, WS_PLAYING, false, false},
		{"during the intro", 900, FACING_RIGHT, false, WS_INTRO, false, false},
		{"behind a wall", 900, FACING_RIGHT, false, WS_PLAYING, true, false},
	};

	Unit *u = makeSmerp("PistolSmerp", 400);

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);

		moveHero(c.heroX, u->y);
		dev.blind = c.blind;
		world.state = c.state;
		// Column 10 is rewritten for each case, from the top down to the floor; tile 0 clears a
		// wall that an earlier case put there.
		fillTiles(10, 0, 1, SMERP_FLOOR_ROW, c.wall ? 10 : 0);

		int engaged = 0;

		// Engaging must not depend on the roll, so all 200 thinks have to agree, with no
		// tolerance.
		for (int i = 0; i < 200; i++)
		{
			u->facing = c.facing;
			u->dx = 0;
			u->returnTimer = HOMEWARD;
			u->startX = 0;
			u->startY = (int)u->y;
			u->isOnGround = 1;
			u->action = evilSmerpThink;

			as(u, [] { evilSmerpThink(); });

			engaged += classify(u) != WANDERED;

			if (classify(u) == WANDERED)
			{
				EXPECT_EQ(u->thinkTime, 10) << "a step home";
				// Home was set to x 0, to the left of the smerp, hence the step of -1.
				EXPECT_EQ(u->dx, -1);
				EXPECT_EQ(u->action, evilSmerpThink);
			}
			else
			{
				EXPECT_GE(u->thinkTime, 30);
				EXPECT_LE(u->thinkTime, 60);
			}
		}

		if (c.engages)
		{
			EXPECT_EQ(engaged, 200);
		}
		else
		{
			EXPECT_EQ(engaged, 0) << "it never walks at the hero or fires";
		}
	}
}

TEST_F(EvilSmerpTest, TheRollDecidesBetweenStandingFiringAndApproaching)
{
	struct Case
	{
		const char *what;
		int worldType;
		int plusFlags;
		int isTarget;
		// The shares of a row add up to 1. In an outpost or mission plus, approaching drops from
		// 0.5 to 0.15 and the rest is scaled by the remaining 0.65, so standing becomes 0.3 /
		// 0.65, about 0.46. A mission target never approaches, and that rule wins over the
		// outpost's.
		double stand, standFire, approach, stepFire;
	} cases[] = {
		{"a normal world", WORLD_TYPE_NORMAL, 0, 0, 0.3, 0.1, 0.5, 0.1},
		{"an outpost", WORLD_TYPE_OUTPOST, 0, 0, 0.3 / 0.65, 0.1 / 0.65, 0.15 / 0.65, 0.1 / 0.65},
		{"mission plus", WORLD_TYPE_NORMAL, PLUS_NO_DOORS, 0, 0.3 / 0.65, 0.1 / 0.65, 0.15 / 0.65, 0.1 / 0.65},
		{"a mission target", WORLD_TYPE_NORMAL, 0, 1, 1 / 3.0, 1 / 3.0, 0, 1 / 3.0},
		{"a mission target in an outpost", WORLD_TYPE_OUTPOST, 0, 1, 1 / 3.0, 1 / 3.0, 0, 1 / 3.0},
	};
	// At 6000 thinks a share of one half varies by about 0.0065, so the tolerance of 0.03 is wide
	// enough for chance; a share of 0.3 means 1800 thinks, give or take 180.
	const int n = 6000;

	Unit *u = makeSmerp("MachineGunSmerp", 400);

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);

		world.worldType = c.worldType;
		game.plusFlags = c.plusFlags;
		u->isMissionTarget = c.isTarget;

		std::vector<int> counts = thinkMany(u, n);

		EXPECT_EQ(counts[WANDERED], 0);
		EXPECT_NEAR(counts[STOOD] / (double)n, c.stand, 0.03);
		EXPECT_NEAR(counts[STOOD_FIRING] / (double)n, c.standFire, 0.03);
		EXPECT_NEAR(counts[APPROACHED] / (double)n, c.approach, 0.03);
		EXPECT_NEAR(counts[STEPPED_FIRING] / (double)n, c.stepFire, 0.03);
	}
}

TEST_F(EvilSmerpTest, AVolleyHasOneToTheKindsLargestNumberOfShots)
{
	Unit *u = makeSmerp("PlasmaSmerp", 400);
	// Indexed directly by the number of shots, 1 to 6; slot 0 stays unused.
	int seen[7] = {0};

	moveHero(700, u->y);

	for (int i = 0; i < 3000; i++)
	{
		u->facing = FACING_RIGHT;
		u->action = evilSmerpThink;

		as(u, [] { evilSmerpThink(); });

		if (u->action == u->attack)
		{
			// These two must be ASSERT, because they end the test before a bad count could index
			// outside seen.
			ASSERT_GE(u->shotsToFire, 1);
			ASSERT_LE(u->shotsToFire, 6);
			seen[u->shotsToFire]++;
		}
	}

	for (int shots = 1; shots <= 6; shots++)
	{
		EXPECT_GT(seen[shots], 0) << shots;
	}
}

TEST_F(EvilSmerpTest, TurningTowardTheHeroAndSwimmingAtHim)
{
	Unit *walker = makeSmerp("PistolSmerp", 400);
	// High enough that the hero can be put 100 pixels below it and still be above the floor.
	Unit *swimmer = makeSmerp("AquaSmerp", 400, SMERP_FLOOR_Y - 600);

	for (int i = 0; i < 400; i++)
	{
		// Level with the hero's x: the way it faced and its speed stay.
		moveHero(400, walker->y - 200);
		walker->facing = FACING_LEFT;
		walker->dx = -1;

		as(walker, [] { evilSmerpThink(); });

		EXPECT_EQ(walker->facing, FACING_LEFT);
		EXPECT_TRUE(walker->dx == -1 || walker->dx == 0) << walker->dx;

		// A swimmer goes at one pixel a frame on both axes.
		moveHero(900, swimmer->y - 200);
		swimmer->facing = FACING_RIGHT;
		swimmer->dx = 0;
		swimmer->dy = 0;

		as(swimmer, [] { evilSmerpThink(); });

		// Only a think that moves says anything about direction; those that stand are passed over.
		if (swimmer->dx != 0)
		{
			EXPECT_EQ(swimmer->dx, 1);
			EXPECT_EQ(swimmer->dy, -1) << "the hero is above";
			EXPECT_EQ(swimmer->facing, FACING_RIGHT);
		}

		moveHero(900, swimmer->y + 100);
		// dy is left as the think before set it, so a move toward the lower hero has to turn -1
		// into 1.
		swimmer->dx = 0;

		as(swimmer, [] { evilSmerpThink(); });

		if (swimmer->dx != 0)
		{
			EXPECT_EQ(swimmer->dy, 1) << "the hero is below";
		}
	}
}

TEST_F(EvilSmerpTest, APlacedSmerpSometimesWalksHomeASpawnedOneNever)
{
	Unit *placed = makeSmerp("PistolSmerp", 400);
	Unit *spawned = makeSmerp("PistolSmerp", 400);
	int homeward = 0;
	int facings[2] = {0, 0};

	spawned->spawnedIn = 1;
	hero->x = 100; // behind them both

	for (int i = 0; i < 2000; i++)
	{
		for (Unit *u : {placed, spawned})
		{
			u->facing = FACING_RIGHT;
			// With the count at zero the unit is not on its way home, so the think is free to
			// wander or to start a new walk home.
			u->returnTimer = 0;

			as(u, [] { evilSmerpThink(); });

			EXPECT_GE(u->dx, -1);
			EXPECT_LE(u->dx, 1);
			EXPECT_GE(u->thinkTime, 30);
			EXPECT_LE(u->thinkTime, 60);

			if (u->dx != 0)
			{
				EXPECT_EQ(u->facing, u->dx < 0 ? FACING_LEFT : FACING_RIGHT);
			}
			else
			{
				facings[u->facing]++;
			}
		}

		EXPECT_EQ(spawned->returnTimer, 0);

		// 180 is the count a walk home starts with. The think that sets it still takes an ordinary
		// stride, as the thinkTime of 30 to 60 above shows. A quarter of 2000 is 500, give or take
		// 80.
		homeward += placed->returnTimer == 180;
	}

	EXPECT_NEAR(homeward / 2000.0, 0.25, 0.04);
	EXPECT_GT(facings[FACING_LEFT], 200) << "standing, it faces either way";
	EXPECT_GT(facings[FACING_RIGHT], 200);
}

TEST_F(EvilSmerpTest, TheWayHome)
{
	Unit *u = makeSmerp("ShotgunSmerp", 800);

	u->startX = 400;
	u->startY = (int)u->y;
	u->returnTimer = 100;
	u->isOnGround = 1;
	u->dx = 0;
	hero->x = 1500; // behind it

	as(u, [] { evilSmerpReturnHome(); });
	EXPECT_EQ(u->facing, FACING_LEFT);
	EXPECT_EQ(u->dx, -1) << "home at one pixel a frame";
	EXPECT_EQ(u->thinkTime, 10);
	EXPECT_EQ(u->returnTimer, 99);

	// In the air it hurries and thinks every frame; those thinks count too.
	u->isOnGround = 0;
	u->returnTimer = 5;
	as(u, [] { evilSmerpReturnHome(); });
	EXPECT_EQ(u->dx, -2);
	EXPECT_EQ(u->thinkTime, 0);
	EXPECT_EQ(u->returnTimer, 4);

	// Standing still more than 64 pixels below home, it jumps.
	u->isOnGround = 1;
	u->dx = 0;
	// y grows downward, so this puts home 65 pixels above the smerp, one more than it tolerates
	// without a jump.
	u->startY = (int)u->y - 65;
	as(u, [] { evilSmerpReturnHome(); });
	EXPECT_EQ(u->dy, -12);
	EXPECT_EQ(u->isOnGround, 0);
	EXPECT_EQ(u->dx, -2);
	EXPECT_EQ(u->thinkTime, 0);

	// 64 below is no jump.
	u->isOnGround = 1;
	u->dx = 0;
	u->dy = 0;
	u->startY = (int)u->y - 64;
	as(u, [] { evilSmerpReturnHome(); });
	EXPECT_EQ(u->dy, 0);
	EXPECT_EQ(u->dx, -1);

	// Within 64 pixels of home, whatever the height, it is there.
	u->startX = (int)u->x + 64;
	u->startY = 0;
	u->isOnGround = 1;
	u->dx = 1;
	u->returnTimer = 50;
	as(u, [] { evilSmerpReturnHome(); });
	EXPECT_EQ(u->returnTimer, 0);
	EXPECT_EQ(u->facing, FACING_RIGHT);
	EXPECT_EQ(u->dx, 1) << "it keeps this step until its next think";
}

TEST_F(EvilSmerpTest, WalkingHomeAcrossTheFloor)
{
	Unit *u = makeSmerp("ShotgunSmerp", 1000);

	as(u, [] { self->init(); });

	// Set after init, so that nothing init writes can replace them.
	u->startX = 300;
	u->returnTimer = 180;
	u->thinkTime = 1;
	hero->x = 3000;

	// From 1000 to within 64 pixels of 300 is 636 pixels, which fits in 660 frames at one pixel
	// each. The count of 180, spent once per think of 10 frames, lasts 1800 frames and so does not
	// run out on the way.
	steps(60 * 11);

	EXPECT_LE(std::fabs(u->x - 300), 64 + 2 * 60) << "it came home";
	EXPECT_LT(u->x, 500);
}

TEST_F(EvilSmerpTest, PatrollingItNeverWalksOffALedgeOrThroughAWall)
{
	// A shelf of eight tiles, a wall at its right end and a deep drop at the
	// left one.
	fillTiles(0, 0, MAP_WIDTH, MAP_HEIGHT, 0);
	fillTiles(0, 0, 1, 1, 10);
	fillTiles(MAP_WIDTH - 1, MAP_HEIGHT - 1, 1, 1, 10);
	fillTiles(20, 10, 8, 1, 10);
	fillTiles(28, 5, 1, 5, 10);
	// Called after the last fillTiles, so that the bounds match the new tiles.
	calculateMapBounds();

	Unit *u = makeSmerp("LaserSmerp", 22 * TILE_SIZE, 10 * TILE_SIZE - SMERP_SIZE);
	float minX = u->x, maxX = u->x;
	int turns = 0, lastWay = 0;

	hero->x = 100 * TILE_SIZE;
	hero->y = 150 * TILE_SIZE;

	as(u, [] { self->init(); });

	for (int i = 0; i < 60 * 120; i++)
	{
		steps(1);

		ASSERT_EQ(u->alive, ALIVE_ALIVE);
		// y is the top of the body, so reaching the shelf's own row means it has fallen off.
		ASSERT_LT(u->y, 10 * TILE_SIZE) << "it stays on the shelf";

		minX = MIN(minX, u->x);
		maxX = MAX(maxX, u->x);

		int way = u->dx < 0 ? -1 : u->dx > 0 ? 1 : 0;

		// lastWay keeps the last direction through a pause: left, stand, left is no turn, while
		// left, stand, right is one.
		if (way != 0 && lastWay != 0 && way != lastWay)
		{
			turns++;
		}

		if (way != 0)
		{
			lastWay = way;
		}
	}

	// The body may hang over the edge by half its width, as only its middle is held to the shelf,
	// with one pixel of slack.
	EXPECT_GE(minX + SMERP_SIZE / 2, 20 * TILE_SIZE - 1) << "its middle never passes the drop";
	EXPECT_LE(maxX + SMERP_SIZE, 28 * TILE_SIZE) << "the wall stops it";
	EXPECT_GT(turns, 5) << "it turns about as it patrols";
	EXPECT_GT(maxX - minX, 128) << "it walks about";
}

TEST_F(EvilSmerpTest, ASmerpThatSeesTheHeroShootsVolleysGatedByReload)
{
	Unit *u = makeSmerp("MachineGunSmerp", 400);

	u->facing = FACING_RIGHT;
	u->shotsToFire = 4;
	// Starts the volley by hand instead of waiting for a think to roll one.
	u->action = u->attack;
	u->thinkTime = 0;

	steps(1);
	EXPECT_EQ(count(ET_BULLET), 1);
	EXPECT_EQ(u->shotsToFire, 3);
	EXPECT_GT(u->reload, 0);

	int reload = u->reload;

	steps(reload - 1);
	EXPECT_EQ(count(ET_BULLET), 1) << "nothing while it reloads";
	EXPECT_EQ(u->shotsToFire, 3);

	// Three shots are left, so four reloads and a frame are enough to spend them.
	steps(1 + reload * 4);
	EXPECT_EQ(u->shotsToFire, 0);
	EXPECT_EQ(u->action, evilSmerpThink) << "the volley over, it thinks again";

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		if (e->type == ET_BULLET)
		{
			EXPECT_GT(e->dx, 0) << "fired toward the hero";
		}
	}
}

TEST_F(EvilSmerpTest, LeftToItselfASmerpFacingTheHeroFiresButNotWhenBlind)
{
	for (bool blind : {false, true})
	{
		SCOPED_TRACE(blind ? "blind" : "seeing");

		dev.blind = blind;

		Unit *u = makeSmerp("PistolSmerp", 400);
		int shots = 0;

		u->facing = FACING_RIGHT;

		for (int i = 0; i < 60 * 30; i++)
		{
			// Keeps it looking at the hero whenever it is about to think, since wandering could
			// turn it away; during a volley its facing is left alone.
			u->facing = u->alive == ALIVE_ALIVE && u->action == evilSmerpThink ? FACING_RIGHT : u->facing;
			steps(1);
			// Bullets do not stay in the world, so the highest number seen is kept rather than the
			// last.
			shots = MAX(shots, count(ET_BULLET));
		}

		if (blind)
		{
			EXPECT_EQ(shots, 0);
		}
		else
		{
			EXPECT_GT(shots, 0);
		}

		// Marked dead and stepped once, so that the next pass starts without this smerp.
		u->alive = ALIVE_DEAD;
		steps(1);
	}
}

TEST_F(EvilSmerpTest, AShotRefusedByTheRuleStillSpendsTheVolley)
{
	Unit *u = makeSmerp("LaserSmerp", 400);

	// 300 pixels above, well past the 128 that the table gives the laser as its firing height.
	hero->y = u->y - 300;
	u->shotsToFire = 1;
	u->action = u->attack;
	u->isOnGround = 0;

	as(u, [] { self->action(); });

	EXPECT_EQ(count(ET_BULLET), 0);
	EXPECT_EQ(u->shotsToFire, 0);
	EXPECT_EQ(u->action, evilSmerpThink);
}

TEST_F(EvilSmerpTest, TheGrenadeSmerpSometimesFiresAimedShots)
{
	Unit *u = makeSmerp("GrenadeSmerp", 400);
	int aimed = 0;
	const int n = 2000;

	EXPECT_EQ(u->weaponType, WPN_GRENADES) << "its first volley is a grenade";

	// Each round forces a volley of one shot; when that is spent, the weapon for the next volley
	// is rolled, and maxShotsToFire must follow it: 3 for aimed shots, 1 for grenades.
	for (int i = 0; i < n; i++)
	{
		u->shotsToFire = 1;
		u->reload = 0;
		u->isOnGround = 0;
		u->action = u->attack;

		as(u, [] { self->action(); });

		ASSERT_EQ(u->shotsToFire, 0);
		ASSERT_EQ(u->action, evilSmerpThink);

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

		// A volley still reloading leaves the weapon alone.
		int weapon = u->weaponType;

		u->shotsToFire = 1;
		u->reload = 10;
		as(u, [] { self->action(); });
		EXPECT_EQ(u->weaponType, weapon);
	}

	EXPECT_NEAR(aimed / (double)n, 0.25, 0.04);
}

TEST_F(EvilSmerpTest, StandingStillItHoldsItsFrame)
{
	Unit *u = makeSmerp("PistolSmerp", 400);

	u->spriteFrame = 0;
	// Set low so that the frame is about to change, which makes holding it for 20 calls mean
	// something.
	u->spriteTime = 1;
	u->dx = 0;

	for (int i = 0; i < 20; i++)
	{
		as(u, [] { self->animate(); });
	}

	EXPECT_EQ(u->spriteFrame, 0);

	u->dx = 1;

	bool changed = false;

	for (int i = 0; i < 20; i++)
	{
		as(u, [] { self->animate(); });
		// Accumulated over the calls, because the animation may have come round to frame 0 again
		// by the last one.
		changed |= u->spriteFrame != 0;
	}

	EXPECT_TRUE(changed) << "walking, it animates";
}
