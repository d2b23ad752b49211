/*
 * Shots are tested by two routes. Some tests hold fire or call a fire function and then run whole
 * frames with step(), so movement, quadtree and camera take part. Others make one shot by hand and
 * call its touch, tick or die directly with self switched to it, which leaves out everything else.
 * Results are read from the Target counters, game.stats, the alive state and the particle list. A
 * dead shot stays allocated until the next step, so its fields can be read after a loop ends but
 * not after a further step.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "common.h"
#include "entities/weapons/weapon_test_support.h"
#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/camera.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/quadtree.h"

namespace
{

// The list head is a sentinel, so the walk starts at its next. Each comparison adds 0 or 1.
int countParticles(int type)
{
	int n = 0;

	for (Particle *p = world.particleHead.next; p != NULL; p = p->next)
	{
		n += p->type == type;
	}

	return n;
}

// A plain bullet of owner, as the bosses and the ally make theirs.
Bullet *shotOf(Entity *owner)
{
	Bullet *b = createBullet(owner, 10);

	b->sprite[0] = b->sprite[1] = getSprite("BulletRight");

	return b;
}

// Callbacks such as the targets' damage function read the global self, so touch has to run with
// the shot as self, as it would inside a frame.
void touchAs(Bullet *b, Entity *other)
{
	runAs(b, [b, other] { b->touch(other); });
}

} // namespace

// ---------------------------------------------------------------- bullets

TEST_F(WeaponTest, AHeroBulletHitsAnEnemyThroughTheQuadtree)
{
	Target *enemy = addTarget(ET_ENEMY, SHOT_HERO_X + 300, SHOT_HERO_Y);

	// Fire is down for exactly one frame, so one shot leaves and the tests can take shots()[0].
	hold(CONTROL_FIRE);
	step();
	hold(CONTROL_FIRE, false);

	ASSERT_EQ(shots().size(), 1u);
	Bullet *b = shots()[0];

	int frames = 0;

	// The cap of 60 frames keeps a shot that misses from hanging the test; the alive check below
	// then fails instead.
	while (b->alive == ALIVE_ALIVE && frames++ < 60)
	{
		step();
	}

	EXPECT_EQ(b->alive, ALIVE_DEAD);
	EXPECT_EQ(enemy->damageCalls, 1);
	EXPECT_EQ(enemy->damageTaken, 1);
	EXPECT_EQ(enemy->health, 99);
	EXPECT_LE(b->x, enemy->x + enemy->w) << "it stopped at the enemy";
	EXPECT_EQ(game.stats[STAT_SHOTS_FIRED], 1);
	EXPECT_EQ(game.stats[STAT_SHOTS_HIT], 1);
	EXPECT_EQ(self, nullptr) << "the current entity is given back after the damage";

	step();
	EXPECT_TRUE(shots().empty()) << "a dead shot is freed on the next frame";
}

// Each row runs once as a bullet and once as a laser. A hit is counted only for the hero's shots
// at enemies, bosses and destructables: his shot at a door hurts it but leaves the count at 0, and
// so do the shots of all other owners.
TEST_F(WeaponTest, WhoEachSidesShotsHurt)
{
	struct Case
	{
		int ownerType;
		int targetType;
		unsigned int targetFlags;
		bool hurt;
		bool counted;
	};
	const Case cases[] = {
		{ET_JORL, ET_ENEMY, 0, true, true},
		{ET_JORL, ET_BOSS, 0, true, true},
		{ET_JORL, ET_DESTRUCTABLE, 0, true, true},
		{ET_JORL, ET_DOOR, 0, true, false},
		{ET_JORL, ET_TEEKA, 0, false, false},
		{ET_JORL, ET_ENEMY, EF_IGNORE_BULLETS, false, false},
		{ET_ENEMY, ET_ENEMY, 0, false, false},
		{ET_ENEMY, ET_JORL, 0, true, false},
		{ET_ENEMY, ET_TEEKA, 0, true, false},
		{ET_TEEKA, ET_JORL, 0, false, false},
		{ET_TEEKA, ET_ENEMY, 0, true, false},
		{ET_BOSS, ET_BOSS, 0, false, false},
		{ET_BOSS, ET_JORL, 0, true, false},
	};

	for (bool laser : {false, true})
	{
		for (const Case &c : cases)
		{
			// The two stand 1000 apart and no frame is run, so the direct touch is the only
			// contact between them. A row naming ET_JORL uses the fixture's hero rather than a new
			// entity.
			Entity *owner = c.ownerType == ET_JORL ? (Entity *)hero : (Entity *)addTarget(c.ownerType, 3000, 1000);
			Entity *target = c.targetType == ET_JORL ? (Entity *)hero : (Entity *)addTarget(c.targetType, 4000, 1000);
			std::string what = std::string(laser ? "laser" : "bullet") + " of " + std::to_string(c.ownerType) + " at " + std::to_string(c.targetType);

			target->flags |= c.targetFlags;
			// The hero is shared by many rows, and an earlier laser leaves him hurt, immune and
			// stunned. Without this reset a later row would measure that state and not its own.
			hero->health = 10;
			hero->flags &= ~EF_IMMUNE;
			hero->stunTimer = 0;
			game.stats[STAT_SHOTS_HIT] = 0;

			Bullet *b = shotOf(owner);

			if (laser)
			{
				initLaser(b);
			}

			// Read after the reset above, so the difference is this shot's damage alone: the hero
			// goes from 10 to 9 for a bullet and to 8 for a laser.
			int before = target->health;

			touchAs(b, target);

			EXPECT_EQ(before - target->health, c.hurt ? (laser ? 2 : 1) : 0) << what;
			EXPECT_EQ(game.stats[STAT_SHOTS_HIT], c.counted ? 1 : 0) << what;
			EXPECT_EQ(b->alive, c.hurt && !laser ? ALIVE_DEAD : ALIVE_ALIVE) << what << ": a laser goes on";

			b->alive = ALIVE_DEAD;
		}
	}
}

TEST_F(WeaponTest, AShotNeverHurtsItsShooter)
{
	Target *enemy = addTarget(ET_ENEMY, 3000, 1000);
	Bullet *b = shotOf(enemy);

	// An enemy of the same kind would be spared anyway; this one changes
	// sides after firing, which leaves only the owner rule.
	enemy->type = ET_BOSS;
	touchAs(b, enemy);

	EXPECT_EQ(enemy->damageCalls, 0);
	EXPECT_EQ(b->alive, ALIVE_ALIVE);
}

TEST_F(WeaponTest, AShotKeepsItsSideAfterItsShooterIsFreed)
{
	// The shooter fires left along the hero's level, past a second enemy.
	Target *shooter = addTarget(ET_ENEMY, SHOT_HERO_X + 500, SHOT_HERO_Y);
	Target *other = addTarget(ET_ENEMY, SHOT_HERO_X + 250, SHOT_HERO_Y);

	shooter->facing = FACING_LEFT;
	fireMachineGun(shooter);

	Bullet *b = shots()[0];

	// One step after this the shooter is freed, so from then on its pointer serves only as an
	// address to look for in the list.
	shooter->alive = ALIVE_DEAD;
	step();

	ASSERT_FALSE(inEntityList(shooter));
	EXPECT_EQ(b->owner, nullptr) << "the framework forgot the freed shooter";

	// The shot starts 500 right of the hero and must cross the other enemy at 250 to reach him, so
	// a shot that lost its side with its owner would stop there.
	for (int i = 0; i < 60 && b->alive == ALIVE_ALIVE; i++)
	{
		step();
	}

	EXPECT_EQ(other->damageCalls, 0) << "still an enemy's shot";
	EXPECT_EQ(hero->health, 9) << "it hits the hero";
	EXPECT_EQ(b->alive, ALIVE_DEAD);
	EXPECT_EQ(game.stats[STAT_SHOTS_HIT], 0);
}

TEST_F(WeaponTest, AHeroBulletEndsAtTheEdgeOfTheViewAnEnemyBulletFliesOn)
{
	hero->weaponType = WPN_PISTOL;
	hold(CONTROL_FIRE);
	step();
	hold(CONTROL_FIRE, false);

	Bullet *mine = shots()[0];

	// An enemy beside the hero fires the same way.
	Target *enemy = addTarget(ET_ENEMY, SHOT_HERO_X, SHOT_HERO_Y - 200);
	enemy->facing = FACING_RIGHT;
	fireMachineGun(enemy);
	// New shots join the end of the list, and no step has run since the hero's shot was read, so
	// the enemy's is the second.
	Bullet *theirs = shots()[1];

	bool sawTheirsBeyondTheView = false;

	// A shot lives 180 frames, so within these 170 it cannot run out of time; if it is gone by the
	// end, leaving the range removed it.
	for (int i = 0; i < 170 && inEntityList(theirs); i++)
	{
		float viewRight = camera.x + app.config.winWidth;

		// The hero's shot is freed partway through the loop, so list membership has to be tested
		// before the pointer is read.
		if (inEntityList(mine) && mine->alive == ALIVE_ALIVE)
		{
			EXPECT_LE(mine->x, viewRight + 15) << "frame " << i;
		}

		if (theirs->alive == ALIVE_ALIVE && theirs->x > viewRight + 100)
		{
			sawTheirsBeyondTheView = true;
		}

		step();
	}

	EXPECT_FALSE(inEntityList(mine));
	EXPECT_TRUE(sawTheirsBeyondTheView);
	EXPECT_FALSE(inEntityList(theirs)) << "it ends once it leaves the processing range, before its lifetime";
}

TEST_F(WeaponTest, ABulletStopsAtAWallWithSparks)
{
	// Fills column 15 from the top row down to the floor, so the shot cannot pass over or under.
	fillTiles(15, 0, 1, SHOT_FLOOR_ROW, 10);

	hold(CONTROL_FIRE);
	step();
	hold(CONTROL_FIRE, false);

	Bullet *b = shots()[0];

	for (int i = 0; i < 60 && b->alive == ALIVE_ALIVE; i++)
	{
		step();
	}

	EXPECT_EQ(b->alive, ALIVE_DEAD);
	// The shot is put flush against the wall: its right edge lies on the left face of column 15.
	EXPECT_FLOAT_EQ(b->x, 15 * TILE_SIZE - b->w);
	EXPECT_EQ(countParticles(PT_LINE), 3) << "one burst of sparks";
	EXPECT_EQ(game.stats[STAT_SHOTS_HIT], 0);
}

TEST_F(WeaponTest, ShotsEndAtTheEdgeOfTheWorld)
{
	struct Case
	{
		float x, y;
		bool ends;
	};
	// The world is 12800 on a side and the shot 10 by 6. A shot ends when an edge reaches a
	// border: 12790 + 10 = 12800 ends, 12789 + 10 = 12799 does not. The same holds downwards with
	// 12794 and 12793, and at the near side with 0 and 1.
	const Case cases[] = {
		{0, 500, true}, {500, 0, true}, {12800 - 10, 500, true}, {500, 12800 - 6, true}, {1, 1, false}, {12800 - 11, 12800 - 7, false},
	};

	Target *enemy = addTarget(ET_ENEMY, 3000, 1000);

	// NULL stands for the plain bullet that createBullet gives. It needs the cast so that the list
	// has a single element type.
	for (void (*init)(Entity *) : {(void (*)(Entity *))NULL, initLaser, initGrenade, initMissile})
	{
		for (const Case &c : cases)
		{
			Bullet *b = shotOf(enemy);

			if (init != NULL)
			{
				init(b);
			}

			b->x = c.x;
			b->y = c.y;
			// A fixed size replaces the one from the sprite or the init function, so the same
			// limits fit every kind.
			b->w = 10;
			b->h = 6;

			// Calling tick alone keeps the shot at the exact position set above; a full frame
			// would also move it.
			Entity *previous = swapSelf(b);
			b->tick();
			restoreSelf(previous);

			EXPECT_EQ(b->alive == ALIVE_DEAD, c.ends) << c.x << "," << c.y;
			// A shot's health is its remaining lifetime in frames. It starts at 180 and drops to
			// 179 even in the tick that ends the shot at a border.
			EXPECT_EQ(b->health, 179) << "every kind counts its lifetime down";

			b->alive = ALIVE_DEAD;
		}
	}
}

TEST_F(WeaponTest, AnEnemyBulletEndsWithItsLifetime)
{
	// A shot standing still in open air above the hero.
	Target *enemy = addTarget(ET_ENEMY, SHOT_HERO_X + 100, SHOT_HERO_Y - 600);
	Bullet *b = shotOf(enemy);

	b->dx = 0;
	b->dy = 0;

	// 179 frames leave 1 of the 180, so the shot is still alive. The next step ends it, and the
	// one after that frees it.
	steps(179);
	EXPECT_TRUE(inEntityList(b));
	EXPECT_EQ(b->alive, ALIVE_ALIVE);

	step();
	EXPECT_EQ(b->alive, ALIVE_DEAD);
	step();
	EXPECT_FALSE(inEntityList(b));
}

// ---------------------------------------------------------------- lasers

TEST_F(WeaponTest, ALaserPassesThroughHurtingEachFrameAndCountsOneHit)
{
	Target *first = addTarget(ET_ENEMY, SHOT_HERO_X + 200, SHOT_HERO_Y);
	Target *second = addTarget(ET_ENEMY, SHOT_HERO_X + 400, SHOT_HERO_Y);

	hero->weaponType = WPN_LASER;
	hold(CONTROL_FIRE);
	step();
	hold(CONTROL_FIRE, false);

	Bullet *laser = shots()[0];
	// Counts, independently of the damage code, the frames in which the laser overlaps each
	// target. The damage is then compared with this count and not with a fixed number.
	int overlapFrames[2] = {0, 0};
	Target *targets[2] = {first, second};

	for (int i = 0; i < 40; i++)
	{
		step();

		for (int t = 0; t < 2; t++)
		{
			Target *e = targets[t];
			// Taken after the step, so it uses the position at which the frame's touches were
			// made. The whole condition is worked out first and then added as 0 or 1.
			overlapFrames[t] += laser->alive == ALIVE_ALIVE && collision((int)laser->x, (int)laser->y, laser->w, laser->h, (int)e->x, (int)e->y, e->w, e->h);
		}
	}

	EXPECT_GE(overlapFrames[0], 2);
	EXPECT_EQ(first->damageCalls, overlapFrames[0]) << "once a frame of overlap";
	EXPECT_EQ(first->damageTaken, 2 * overlapFrames[0]);
	EXPECT_EQ(second->damageTaken, 2 * overlapFrames[1]);
	EXPECT_GT(second->damageTaken, 0) << "it went on through the first";
	EXPECT_EQ(game.stats[STAT_SHOTS_HIT], 1) << "one laser counts one hit";
	EXPECT_FLOAT_EQ(laser->dx, 20);
}

TEST_F(WeaponTest, ALaserBouncesOffWallsAtFullSpeed)
{
	fillTiles(16, 0, 1, SHOT_FLOOR_ROW, 10);

	hero->weaponType = WPN_LASER;
	hold(CONTROL_FIRE);
	step();
	hold(CONTROL_FIRE, false);

	Bullet *laser = shots()[0];

	// Stops on the first frame in which the laser has turned, so the speed is read straight after
	// the bounce.
	for (int i = 0; i < 30 && laser->dx > 0; i++)
	{
		step();
	}

	EXPECT_FLOAT_EQ(laser->dx, -20);
	EXPECT_EQ(laser->alive, ALIVE_ALIVE);
	EXPECT_EQ(countParticles(PT_LINE), 0) << "no sparks on a wall";

	// Back past the hero, who fired it, without touching him.
	steps(30);
	EXPECT_EQ(hero->health, 10);
}

TEST_F(WeaponTest, ALaserThrowsAndStunsTheHeroUnlessHeIsStunnedAlready)
{
	Target *enemy = addTarget(ET_ENEMY, 3000, 1000);

	// The throw is checked as a range, up to 8 sideways and up to 12 upwards, so it is repeated
	// with 20 fresh lasers.
	for (int i = 0; i < 20; i++)
	{
		Bullet *laser = shotOf(enemy);
		initLaser(laser);

		// The previous laser left him stunned, and a stunned hero is not thrown, so every pass has
		// to start from a clean state.
		hero->health = 10;
		hero->stunTimer = 0;
		hero->flags &= ~EF_IMMUNE;

		touchAs(laser, hero);

		EXPECT_EQ(hero->health, 8);
		EXPECT_EQ(hero->stunTimer, 60);
		EXPECT_TRUE(hero->flags & EF_IMMUNE);
		EXPECT_GE(hero->dx, -8);
		EXPECT_LE(hero->dx, 8);
		EXPECT_GE(hero->dy, -12);
		EXPECT_LE(hero->dy, 0);

		laser->alive = ALIVE_DEAD;
	}

	// Stunned by slime (no immunity), he takes the damage but is not thrown.
	Bullet *laser = shotOf(enemy);
	initLaser(laser);

	hero->health = 10;
	hero->stunTimer = 5;
	hero->flags &= ~EF_IMMUNE;
	// A throw never leaves dy above 0, so the 2 set below would be lost if one took place.
	hero->dx = 1;
	hero->dy = 2;

	touchAs(laser, hero);

	EXPECT_EQ(hero->health, 8);
	EXPECT_EQ(hero->stunTimer, 5);
	EXPECT_FLOAT_EQ(hero->dx, 1);
	EXPECT_FLOAT_EQ(hero->dy, 2);
}

// ---------------------------------------------------------------- grenades

TEST_F(WeaponTest, AGrenadeBouncesWithoutLossAndExplodesAfterItsLifetime)
{
	// Walls keep it near the view for its whole life.
	fillTiles(6, 0, 1, SHOT_FLOOR_ROW, 10);
	fillTiles(15, 0, 1, SHOT_FLOOR_ROW, 10);

	hero->weaponType = WPN_GRENADES;
	hold(CONTROL_FIRE);
	step();
	hold(CONTROL_FIRE, false);

	Bullet *g = shots()[0];
	// Starts at 1 because the step that fired the grenade also ran its first tick: doJorl comes
	// before doEntities.
	int frames = 1;
	int floorBounces = 0;
	int wallBounces = 0;
	float lastDx = g->dx;

	while (g->alive == ALIVE_ALIVE && frames < 400)
	{
		// The speed it would land with this frame, after gravity.
		float falling = g->dy + 0.5f;

		step();
		frames++;

		// On its last frame the grenade explodes, so its speed no longer tells of a bounce.
		if (g->alive != ALIVE_ALIVE)
		{
			break;
		}

		// A bounce shows as falling before the step and rising after it. Landing at 6.5 gives
		// -6.5, while landing at 10 would give -10 and is cut to -8.
		if (falling > 0 && g->dy < 0)
		{
			floorBounces++;
			EXPECT_FLOAT_EQ(g->dy, std::max(-falling, -8.0f)) << "frame " << frames << ": all its speed, a fast rise cut to 8";
		}

		// An exact comparison works here because lastDx is a copy of dx, which nothing but a wall
		// changes.
		if (g->dx != lastDx)
		{
			wallBounces++;
			EXPECT_FLOAT_EQ(g->dx, -lastDx) << "frame " << frames;
		}

		lastDx = g->dx;
		EXPECT_FLOAT_EQ(fabsf(g->dx), 8) << "frame " << frames;
	}

	EXPECT_EQ(frames, 180);
	EXPECT_EQ(g->alive, ALIVE_DEAD);
	EXPECT_GE(floorBounces, 3);
	EXPECT_GE(wallBounces, 1);

	// The tile below the grenade: the column under its centre, one row beneath its top edge.
	int col = (int)((g->x + g->w / 2) / TILE_SIZE);
	int row = (int)(g->y / TILE_SIZE) + 1;

	// Where the last bounce leaves it is not fixed, so it may go off in mid-air. The mark is
	// checked only when the floor is directly below.
	if (row == SHOT_FLOOR_ROW)
	{
		EXPECT_GE(world.map.decal[col][row], 5) << "a scorch mark where it went off";
		EXPECT_LE(world.map.decal[col][row], 8);
	}

	Entity *previous = swapSelf(g);
	// The flags are set again so that this check does not depend on what the explosion left in
	// them. No step has run since the death, so the grenade is still allocated.
	g->flags |= EF_BOUNCES | EF_PERFECT_BOUNCE;
	EXPECT_FLOAT_EQ(g->bounce(7.25f), -7.25f) << "the bounce itself gives back all the speed";
	restoreSelf(previous);
}

TEST_F(WeaponTest, AGrenadeLeavesAScorchMarkOnTheFloorBelowIt)
{
	Target *thrower = addTarget(ET_ENEMY, 3000, 1000);
	Bullet *g = shotOf(thrower);
	initGrenade(g);

	// Resting on the floor, its lifetime about to end.
	g->x = 30 * TILE_SIZE + 3;
	g->y = SHOT_FLOOR_ROW * TILE_SIZE - 12;
	g->w = 12;
	g->h = 12;
	g->health = 0;

	Entity *previous = swapSelf(g);
	g->die();
	restoreSelf(previous);

	EXPECT_EQ(g->alive, ALIVE_DEAD);
	EXPECT_GE(world.map.decal[30][SHOT_FLOOR_ROW], 5);
	EXPECT_LE(world.map.decal[30][SHOT_FLOOR_ROW], 8);
	// The tile the grenade itself is in stays unmarked.
	EXPECT_EQ(world.map.decal[30][SHOT_FLOOR_ROW - 1], 0);
}

TEST_F(WeaponTest, AGrenadeBouncesOffWallsAndSolidThings)
{
	fillTiles(14, 0, 1, SHOT_FLOOR_ROW, 10);

	Target *door = addTarget(ET_DOOR, SHOT_HERO_X - 200, SHOT_HERO_Y - 64, 64, 120);
	door->isSolid = 1;

	hero->weaponType = WPN_GRENADES;
	hold(CONTROL_FIRE);
	step();
	hold(CONTROL_FIRE, false);

	Bullet *g = shots()[0];
	std::vector<float> turns;
	float lastDx = g->dx;

	// 170 frames is less than the lifetime of 180, so a grenade still alive at the end was not set
	// off by the wall or the door.
	for (int i = 0; i < 170 && g->alive == ALIVE_ALIVE; i++)
	{
		step();

		if (g->dx != lastDx)
		{
			turns.push_back(g->dx);
		}

		lastDx = g->dx;
	}

	// Each change of dx is kept in order: the wall on the right turns it to -8, then it flies back
	// over the hero and the door on the left turns it to 8.
	ASSERT_GE(turns.size(), 2u) << "off the wall and back off the door";
	EXPECT_FLOAT_EQ(turns[0], -8);
	EXPECT_FLOAT_EQ(turns[1], 8);
	EXPECT_EQ(door->damageCalls, 0);
	EXPECT_EQ(g->alive, ALIVE_ALIVE) << "neither set it off";
}

TEST_F(WeaponTest, AGrenadeGoesOffOnAnEnemy)
{
	struct Case
	{
		unsigned int flags;
		int impact;
		int sparks;
	};
	// The direct hit does 25 unless the target resists explosions, and a metal target also throws
	// 3 sparks. The blast that follows is a separate damage call, which a resistant target still
	// gets.
	const Case cases[] = {
		{0, 25, 0},
		{EF_EXPLOSION_RESISTANT, 0, 0},
		{EF_METAL, 25, 3},
	};

	for (const Case &c : cases)
	{
		Target *enemy = addTarget(ET_ENEMY, SHOT_HERO_X + 100, SHOT_HERO_Y - 20);
		enemy->flags |= c.flags;

		// Particles, hit count and reload carry over between cases. Old sparks would add to the
		// count, and a running reload would block the shot.
		destroyParticles();
		game.stats[STAT_SHOTS_HIT] = 0;
		hero->reload = 0;
		hero->weaponType = WPN_GRENADES;
		hold(CONTROL_FIRE);
		step();
		hold(CONTROL_FIRE, false);

		// The newest shot is at the end of the list.
		Bullet *g = shots().back();

		for (int i = 0; i < 60 && g->alive == ALIVE_ALIVE; i++)
		{
			step();
		}

		EXPECT_EQ(g->alive, ALIVE_DEAD) << c.flags;
		EXPECT_EQ(game.stats[STAT_SHOTS_HIT], 1) << c.flags;
		ASSERT_EQ(enemy->damageCalls, c.impact ? 2 : 1) << c.flags << ": the impact, then the blast";

		if (c.impact)
		{
			EXPECT_EQ(enemy->firstDamage, 25) << c.flags;
			EXPECT_GT(enemy->damageTaken, 25) << c.flags << ": caught in the blast too";
		}
		else
		{
			EXPECT_EQ(enemy->damageTaken, 2) << "an explosion-resistant target takes only the blast's 2";
		}

		EXPECT_EQ(countParticles(PT_LINE), c.sparks) << c.flags;
		EXPECT_EQ(hero->health, 10) << "the thrower is never hurt by his own blast";

		// Target and grenade have to be gone before the next case puts another enemy in the same
		// place.
		enemy->alive = ALIVE_DEAD;
		steps(2);
	}
}

TEST_F(WeaponTest, AGrenadeSparesItsThrowerAndItsSide)
{
	Target *thrower = addTarget(ET_ENEMY, 3000, 1000);
	Target *friendOfThrower = addTarget(ET_ENEMY, 3100, 1000);
	Target *lift = addTarget(ET_LIFT, 3200, 1000);
	Target *item = addTarget(ET_ITEM, 3300, 1000);

	item->flags |= EF_IGNORE_BULLETS;

	Bullet *g = shotOf(thrower);
	initGrenade(g);

	// NULL is what a touch passes for a wall. The casts give the list a single element type.
	for (Entity *other : {(Entity *)thrower, (Entity *)friendOfThrower, (Entity *)lift, (Entity *)item, (Entity *)NULL})
	{
		// Set again on each pass because the touch cuts it to -8; otherwise later passes would
		// start at -8 and show nothing.
		g->dy = -10;
		touchAs(g, other);

		EXPECT_EQ(g->alive, ALIVE_ALIVE);
		EXPECT_FLOAT_EQ(g->dy, -8) << "a fast rise is cut on every touch";
	}

	// The counters only go up, so a sum of 0 means that each one is 0.
	EXPECT_EQ(friendOfThrower->damageCalls + lift->damageCalls + item->damageCalls + thrower->damageCalls, 0);

	// The hero's own grenade never goes off against him.
	Bullet *mine = shotOf(hero);
	initGrenade(mine);
	touchAs(mine, hero);
	EXPECT_EQ(mine->alive, ALIVE_ALIVE);
	EXPECT_EQ(hero->health, 10);
}

TEST_F(WeaponTest, AnEnemyGrenadeGoesOffOnTheHeroAndCountsNoHit)
{
	Target *thrower = addTarget(ET_ENEMY, 3000, 1000);
	Bullet *g = shotOf(thrower);
	initGrenade(g);

	touchAs(g, hero);

	// The hero's health does not change, so the grenade's death is the sign that the contact set
	// it off.
	EXPECT_EQ(g->alive, ALIVE_DEAD);
	EXPECT_EQ(hero->health, 10) << "he resists the impact";
	EXPECT_EQ(game.stats[STAT_SHOTS_HIT], 0);
}

// ---------------------------------------------------------------- missiles

TEST_F(WeaponTest, AMissileGoesOffOnTheFirstWallOrTarget)
{
	fillTiles(18, 0, 1, SHOT_FLOOR_ROW, 10);

	// A cannon-like shooter fires at the wall over the hero's head.
	Target *cannon = addTarget(ET_ENEMY, SHOT_HERO_X + 100, SHOT_HERO_Y - 300);
	cannon->facing = FACING_RIGHT;
	fireMissile(cannon);

	Bullet *m = shots()[0];

	for (int i = 0; i < 60 && m->alive == ALIVE_ALIVE; i++)
	{
		step();
	}

	EXPECT_EQ(m->alive, ALIVE_DEAD);
	EXPECT_FLOAT_EQ(m->x, 18 * TILE_SIZE - m->w);
	EXPECT_GT(countParticles(PT_SPRITE), 0) << "it trails flames";

	// One fired at the hero goes off on him; another enemy is passed by.
	Target *other = addTarget(ET_ENEMY, SHOT_HERO_X + 200, SHOT_HERO_Y);
	Target *shooter = addTarget(ET_ENEMY, SHOT_HERO_X + 400, SHOT_HERO_Y);
	shooter->facing = FACING_LEFT;
	fireMissile(shooter);
	// The first missile may still be listed, dead but not yet freed, so the new one is taken from
	// the end.
	m = shots().back();

	for (int i = 0; i < 60 && m->alive == ALIVE_ALIVE; i++)
	{
		step();
	}

	EXPECT_EQ(m->alive, ALIVE_DEAD);
	EXPECT_LT(m->x, other->x) << "it flew past the other enemy";
	EXPECT_LE(m->x, hero->x + hero->w);
}

TEST_F(WeaponTest, AMissileWhoseLifetimeRunsOutVanishes)
{
	Target *shooter = addTarget(ET_ENEMY, SHOT_HERO_X, SHOT_HERO_Y - 600);
	fireMissile(shooter);

	Bullet *m = shots()[0];
	// Standing still in open air, it meets no wall, target or edge, so only the lifetime can end
	// it.
	m->dx = 0;

	steps(179);
	EXPECT_EQ(m->alive, ALIVE_ALIVE);
	step();
	EXPECT_EQ(m->alive, ALIVE_DEAD);
	// A missile that runs out of time has its die function swapped for the plain one, so it goes
	// without an explosion.
	EXPECT_EQ(m->die, entityDefaultDie);
}

TEST_F(WeaponTest, AMissileExplodesOnceWhenItMeetsTwoThingsInOneFrame)
{
	Target *shooter = addTarget(ET_ENEMY, 3000, 1000);
	Target *enemy = addTarget(ET_BOSS, 3400, 1000);

	shooter->facing = FACING_RIGHT;
	fireMissile(shooter);

	Bullet *m = shots()[0];
	m->x = enemy->x - 20;
	m->y = enemy->y + 10;

	// A wall and the boss in the same frame.
	touchAs(m, NULL);
	touchAs(m, enemy);

	EXPECT_EQ(m->alive, ALIVE_DEAD);
	EXPECT_EQ(enemy->damageCalls, 1) << "one blast";
	EXPECT_EQ(shooter->damageCalls, 0) << "never its own shooter";
}

TEST_F(WeaponTest, HitsOnFleshThrowAChunkHitsOnMetalSparks)
{
	struct Case
	{
		int blood;
		unsigned int flags;
		int chunks;
		int sparks;
	};
	// A chunk is an entity of type ET_DECORATION and appears only with blood switched on and a
	// target that is not metal. Metal gives 3 line particles instead, whatever the shot.
	const Case cases[] = {
		{1, 0, 1, 0},
		{0, 0, 0, 0},
		{1, EF_METAL, 0, 3},
	};

	for (bool laser : {false, true})
	{
		for (const Case &c : cases)
		{
			Target *enemy = addTarget(ET_ENEMY, 3000, 1000);
			enemy->flags |= c.flags;
			app.config.blood = c.blood;
			destroyParticles();

			// No frames run in this loop, so chunks from earlier cases are still listed and only
			// the difference counts.
			int before = countEntities(ET_DECORATION);
			Bullet *b = shotOf(hero);

			if (laser)
			{
				initLaser(b);
			}

			touchAs(b, enemy);

			EXPECT_EQ(countEntities(ET_DECORATION) - before, c.chunks) << laser << " " << c.blood << " " << c.flags;
			EXPECT_EQ(countParticles(PT_LINE), c.sparks) << laser << " " << c.blood << " " << c.flags;

			b->alive = ALIVE_DEAD;
			enemy->alive = ALIVE_DEAD;
		}
	}
}

TEST_F(WeaponTest, AGrenadeMadeTwiceStillBounces)
{
	Bullet *g = shotOf(hero);

	// A second init must leave the bounce flags set. If it flipped them, the two calls would
	// cancel out and the bounce below would not return -4.
	initGrenade(g);
	initGrenade(g);

	Entity *previous = swapSelf(g);
	EXPECT_FLOAT_EQ(g->bounce(4), -4);
	restoreSelf(previous);
}
