// The cannon's record, watch, volleys and damage, on the small Smerp world.
#include <string>

#include <gtest/gtest.h>

#include "common.h"
#include "entities/enemies/cannon.h"
#include "entities/enemies/smerp_test_support.h"
#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/entities.h"
#include "world/explosions.h"
#include "world/map.h"
#include "world/quadtree.h"

namespace
{

// The top edge of a cannon whose foot is on the floor.
#define CANNON_Y (SMERP_FLOOR_Y - CANNON_HEIGHT)

class CannonTest : public SmerpTest
{
  protected:
	void SetUp(void) override
	{
		SmerpTest::SetUp();

		// A fixed seed repeats the same random draws on every run, which the frequency checks
		// below depend on to stay stable.
		srand(23);
	}

	Unit *makeCannon(float x)
	{
		Unit *u = static_cast<Unit *>(createEntity("Cannon"));

		copyText(u->name, "Gun", sizeof(u->name));
		u->x = x;
		u->y = CANNON_Y;

		return u;
	}

	// Counts the owner's bullets that are still alive; each comparison adds 0 or 1. A bullet that
	// has already struck but is still in the list is left out.
	int missiles(Entity *owner)
	{
		int n = 0;

		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			n += e->type == ET_BULLET && e->owner == owner && e->alive == ALIVE_ALIVE;
		}

		return n;
	}
};

} // namespace

TEST_F(CannonTest, ItIsAnArmouredMissileGunThatRestsOnTheGround)
{
	Unit *u = makeCannon(400);

	EXPECT_STREQ(u->typeName, "Cannon");
	EXPECT_EQ(u->type, ET_ENEMY);
	EXPECT_EQ(u->sprite[FACING_RIGHT], getSprite("CannonRight"));
	EXPECT_EQ(u->sprite[FACING_LEFT], getSprite("CannonLeft"));
	EXPECT_EQ(u->sprite[FACING_DIE], getSprite("CannonLeft"));
	// The whole set of flags is compared, so an additional one, such as weightlessness, would fail
	// here too.
	EXPECT_EQ(u->flags, EF_METAL | EF_EXPLOSION_RESISTANT);
	EXPECT_EQ(u->weaponType, WPN_MISSILE);
	EXPECT_EQ(u->maxShotsToFire, 4);
	EXPECT_EQ(u->canCarryItem, 1);
	EXPECT_EQ(u->health, 75);
	EXPECT_EQ(u->healthMax, 75);
	EXPECT_EQ(u->action, cannonWalk);
	EXPECT_EQ(u->init, unitInit);
	EXPECT_EQ(u->load, unitLoad);

	// The part that can be hit: a column in the middle of the picture.
	steps(1);
	EXPECT_EQ(u->w, CANNON_WIDTH) << "its size is its sprite's";

	SDL_Rect r;

	as(u, [&] { r = self->getBounds(); });
	// The box starts 36 pixels into the picture and is 36 wide, so a cannon at 400 can be hit from
	// 436 to 472.
	EXPECT_EQ(r.x, 436);
	EXPECT_EQ(r.y, CANNON_Y);
	EXPECT_EQ(r.w, 36);
	EXPECT_EQ(r.h, CANNON_HEIGHT);

	// It stays where it is put.
	steps(120);
	EXPECT_FLOAT_EQ(u->x, 400);
	EXPECT_FLOAT_EQ(u->y, CANNON_Y);
	EXPECT_EQ(u->spriteFrame, 0);
}

TEST_F(CannonTest, ItFiresOnlyAlongItsLevel)
{
	Unit *u = makeCannon(400);

	// The limit is inclusive: 64 pixels still counts as level and 65 does not. The sign repeats
	// each distance above and below the gun.
	for (float offset : {0.0f, 64.0f, 65.0f, 300.0f})
	{
		for (float sign : {-1.0f, 1.0f})
		{
			hero->y = u->y + sign * offset;

			int answer = 0;

			// The target is passed as an argument, but the gun itself is the current entity, hence
			// as().
			as(u, [&] { answer = cannonCanFire(hero); });

			EXPECT_EQ(answer, offset <= 64) << sign * offset;
		}
	}
}

TEST_F(CannonTest, ItWatchesTurningUntilTheHeroStandsInFront)
{
	// The gun stands at 400, so 900 is 500 pixels away and 1051 is 651, just past the reach. Being
	// a mission target raises the chance to fire from 0.25 to about 0.714.
	struct Case
	{
		const char *what;
		float heroX;
		int isTarget;
		double fires; // < 0: it never engages
	} cases[] = {
		{"the hero in front", 900, 0, 0.25},
		{"a mission target", 900, 1, 25 / 35.0},
		{"the hero beyond 650 pixels", 1051, 0, -1},
	};
	const int n = 4000;

	Unit *u = makeCannon(400);

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);

		moveHero(c.heroX, u->y);
		u->isMissionTarget = c.isTarget;

		int fired = 0, turnedLeft = 0;

		for (int i = 0; i < n; i++)
		{
			// A think may turn the gun or start a volley, so both are put back to give every round
			// the same start.
			u->facing = FACING_RIGHT;
			u->action = cannonThink;

			as(u, [] { cannonThink(); });

			EXPECT_GE(u->thinkTime, 30);
			EXPECT_LE(u->thinkTime, 60);

			if (u->action == cannonAttack)
			{
				fired++;
				EXPECT_GE(u->shotsToFire, 1);
				EXPECT_LE(u->shotsToFire, 4);
				EXPECT_EQ(u->facing, FACING_RIGHT);
			}

			turnedLeft += u->facing == FACING_LEFT;
		}

		if (c.fires < 0)
		{
			EXPECT_EQ(fired, 0);
			EXPECT_NEAR(turnedLeft / (double)n, 0.5, 0.04) << "it turns to a random side";
		}
		else
		{
			// Over 4000 thinks the margin of 0.03 is 120 volleys either way, so 880 to 1120 for
			// the plain gun.
			EXPECT_NEAR(fired / (double)n, c.fires, 0.03);
			EXPECT_EQ(turnedLeft, 0) << "facing the hero it keeps its facing";
		}
	}

	// Facing away it never fires, however near.
	moveHero(900, u->y);
	// The higher chance of a mission target is used on purpose: over 200 thinks a gun that ignored
	// its facing would almost surely fire.
	u->isMissionTarget = 1;

	for (int i = 0; i < 200; i++)
	{
		u->facing = FACING_LEFT;
		u->action = cannonThink;

		as(u, [] { cannonThink(); });

		EXPECT_NE(u->action, cannonAttack);
	}
}

TEST_F(CannonTest, AVolleyIsOneToFourMissilesThirtyFramesApart)
{
	Unit *u = makeCannon(400);

	moveHero(900, SMERP_FLOOR_Y - 56);

	// It starts facing away so that the turn can be seen, and a thinkTime of 0 lets it act on the
	// first step.
	u->facing = FACING_LEFT;
	u->shotsToFire = 4;
	u->action = cannonAttack;
	u->thinkTime = 0;

	steps(1);
	EXPECT_EQ(u->facing, FACING_RIGHT) << "it turns to the hero";
	EXPECT_EQ(missiles(u), 1);
	EXPECT_EQ(u->shotsToFire, 3);
	EXPECT_EQ(u->reload, 29) << "30, less this frame's count";

	steps(29);
	EXPECT_EQ(missiles(u), 1) << "nothing while it reloads";

	steps(1);
	EXPECT_EQ(missiles(u), 2);

	// The first shot leaves on step 1 and the second on step 31; these 60 steps bring the third on
	// step 61 and the fourth on step 91.
	steps(60);
	EXPECT_EQ(u->shotsToFire, 0);
	EXPECT_EQ(u->action, cannonThink) << "the volley over, it watches again";

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		if (e->type == ET_BULLET && e->owner == u)
		{
			EXPECT_GT(e->dx, 0) << "toward the hero";
		}
	}
}

TEST_F(CannonTest, AHeroAboveItsLevelIsNotShotButTheVolleyRunsItsCourse)
{
	Unit *u = makeCannon(400);

	moveHero(900, CANNON_Y - 100);

	u->shotsToFire = 3;
	u->action = cannonAttack;
	u->thinkTime = 0;

	// The hero is 100 pixels up, beyond the 64 allowed. A refused shot sets no reload, otherwise
	// the next step could not use up another one.
	steps(1);
	EXPECT_EQ(u->shotsToFire, 2) << "each refused shot counts at once";
	steps(1);
	EXPECT_EQ(u->shotsToFire, 1);
	steps(1);
	EXPECT_EQ(u->shotsToFire, 0);
	EXPECT_EQ(u->action, cannonThink);
	EXPECT_EQ(missiles(u), 0);
}

TEST_F(CannonTest, HitsTurnItToTheHeroAndExplosionsCostItTwo)
{
	Unit *u = makeCannon(400);

	moveHero(100, SMERP_FLOOR_Y - 56);
	u->facing = FACING_RIGHT;
	u->isMissionTarget = 1;

	for (int i = 0; i < 50; i++)
	{
		// A wait of 40 is set before every hit, so the 0 found afterwards is the work of that hit.
		u->thinkTime = 40;
		as(u, [] { self->applyDamage(1); });

		EXPECT_EQ(u->facing, FACING_LEFT);
		EXPECT_EQ(u->thinkTime, 0) << "it acts on the next frame";
		EXPECT_FALSE(u->flags & EF_GONE) << "it never teleports away";
	}

	EXPECT_EQ(u->health, 25);

	// The explosion looks for its victims in the quadtree, and no step has run here to enter the
	// cannon, so it is added by hand.
	addToQuadtree(u, &world.quadtree);
	addExplosion(u->x + 20, u->y, 100, NULL);
	EXPECT_EQ(u->health, 23);

	// Killed, it takes nothing more.
	as(u, [] { self->applyDamage(23); });
	EXPECT_EQ(u->health, 0);

	as(u, [] { self->applyDamage(5); });
	EXPECT_EQ(u->health, 0);
}

TEST_F(CannonTest, InAnOutpostItIsAsFrailAsAnyUnit)
{
	world.worldType = WORLD_TYPE_OUTPOST;

	// Health from 1 to 4 is used directly as the index, so slot 0 stays empty. The two assertions
	// in the loop keep the index inside the array.
	int seen[5] = {0};

	for (int i = 0; i < 200; i++)
	{
		Unit *u = makeCannon(400);

		// The world type is set before init runs, because init is where the usual 75 gives way to
		// the random 1 to 4.
		as(u, [] { self->init(); });

		ASSERT_GE(u->health, 1);
		ASSERT_LE(u->health, 4);
		EXPECT_EQ(u->healthMax, u->health);
		EXPECT_EQ(u->canCarryItem, 1);
		seen[u->health]++;

		u->alive = ALIVE_DEAD;
	}

	for (int h = 1; h <= 4; h++)
	{
		EXPECT_GT(seen[h], 0) << h;
	}
}
