/*
 * Fires the weapons in a small test world and compares the projectiles with expected counts,
 * starts, speeds, damage, lifetimes, reloads and sprites. A shot comes about in one of two ways:
 * the fire key is held while doJorl or step runs, or a fire routine is called directly with an
 * owner. Results are read back through shots(), the shooter's reload and the statistics. Loops
 * that call routines directly set the reload to 0 first, so the value checked afterwards belongs
 * to that call. Where exact list sizes matter, old projectiles are marked dead and doEntities
 * removes them before the next round. The last tests cover weapon names, random choice and set-up.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "common.h"
#include "entities/weapons/weapon_test_support.h"
#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "system/locale.h"
#include "system/sprites.h"
#include "test_support.h"
#include "system/atlas.h"
#include "world/entities.h"
#include "world/entityMove.h"
#include "world/map.h"

namespace
{

// Pairs a fire routine with the label printed when its check fails.
struct Routine
{
	const char *name;
	void (*fire)(Entity *owner);
};

// Fixes the shot count, so that fireSpread fits the one-argument pointer the tables hold.
void spreadOfThree(Entity *owner)
{
	fireSpread(owner, SPREAD_SHOTS);
}

// fireJorlPistol takes no owner and shoots for the hero. The argument is ignored, so a table row
// using this must name the hero as its shooter.
void pistol(Entity *owner)
{
	(void)owner;
	fireJorlPistol();
}

} // namespace

// ---------------------------------------------------------------- the hero

TEST_F(WeaponTest, HoldingFireShootsAtTheWeaponsRateAndCountsEachShot)
{
	// The shot counts follow from the reloads. The first shot falls in frame 1, so a reload of 20
	// gives frames 1, 21 and 41, three shots, while the spread's 16 gives 1, 17, 33 and 49, four.
	struct Case
	{
		int weapon;
		int shotsIn60Frames;
		int projectilesPerShot;
	};
	const Case cases[] = {
		{WPN_PISTOL, 3, 1}, {WPN_PLASMA, 15, 1}, {WPN_SPREAD, 4, 3}, {WPN_LASER, 2, 1}, {WPN_GRENADES, 2, 1},
	};

	for (const Case &c : cases)
	{
		hero->weaponType = c.weapon;
		hero->reload = 0;
		game.stats[STAT_SHOTS_FIRED] = 0;

		// Projectiles are counted by the ids handed out, so those already gone by frame 60 still
		// count: four spread shots must use up 12 ids. Nothing else may be created meanwhile, or
		// the difference is wrong.
		int firstId = world.entityCounter;

		hold(CONTROL_FIRE);
		steps(60);
		hold(CONTROL_FIRE, false);

		EXPECT_EQ(game.stats[STAT_SHOTS_FIRED], c.shotsIn60Frames) << "weapon " << c.weapon;
		EXPECT_EQ(world.entityCounter - firstId, c.shotsIn60Frames * c.projectilesPerShot) << "weapon " << c.weapon;

		// Let everything fly off or go off before the next weapon.
		steps(200);
		// 200 frames outlast the 180-frame lifetime these projectiles start with, so none is left
		// to mix with the next weapon's.
		EXPECT_TRUE(shots().empty()) << "weapon " << c.weapon;
	}
}

TEST_F(WeaponTest, ThePistolShotLeavesTheHerosCentreAndTheReloadRunsDown)
{
	hold(CONTROL_FIRE);
	// doJorl runs alone, without doEntities, so the shot is seen at its starting point and the
	// reload at its full value.
	doJorl();
	hold(CONTROL_FIRE, false);

	std::vector<Bullet *> list = shots();
	ASSERT_EQ(list.size(), 1u);

	Bullet *b = list[0];
	// Integer halves are meant here: 640 + 20 less half the sprite's width, rounded down. An odd
	// width would differ by half a pixel in float arithmetic.
	EXPECT_FLOAT_EQ(b->x, SHOT_HERO_X + SHOT_HERO_W / 2 - shotSpriteWidth("BulletRight") / 2);
	EXPECT_FLOAT_EQ(b->y, SHOT_HERO_Y + SHOT_HERO_H / 2 - 3);
	EXPECT_FLOAT_EQ(b->dx, 15);
	EXPECT_FLOAT_EQ(b->dy, 0);
	EXPECT_EQ(b->sprite[0], getSprite("BulletRight"));
	EXPECT_EQ(b->sprite[1], getSprite("BulletLeft"));
	EXPECT_EQ(b->owner, hero);
	EXPECT_EQ(hero->reload, 20);
	EXPECT_EQ(game.stats[STAT_SHOTS_FIRED], 1);

	// One update runs both the hero's tick and the bullet's move, hence reload 20 to 19 and x 15
	// further on.
	doEntities();
	EXPECT_EQ(hero->reload, 19) << "his tick counts the reload down";
	EXPECT_FLOAT_EQ(b->x, SHOT_HERO_X + SHOT_HERO_W / 2 - shotSpriteWidth("BulletRight") / 2 + 15) << "it moves in the frame it was fired";
	EXPECT_EQ(b->w, shotSpriteWidth("BulletRight")) << "its size comes from its sprite";
}

TEST_F(WeaponTest, UnderWaterOnlyThePistolFiresAndCounts)
{
	fillTiles(0, 0, MAP_WIDTH, SHOT_FLOOR_ROW, MAP_TILE_WATER);

	// No doEntities call comes between here and the shots, so the environment is set by hand.
	hero->environment = ENV_WATER;
	hero->weaponType = WPN_PLASMA;
	hold(CONTROL_FIRE);
	doJorl();
	EXPECT_TRUE(shots().empty());
	EXPECT_EQ(game.stats[STAT_SHOTS_FIRED], 0);

	// The key is still held from the plasma attempt. The refused shot must not have set a reload,
	// or the pistol would be held back here.
	hero->weaponType = WPN_PISTOL;
	doJorl();
	EXPECT_EQ(shots().size(), 1u);
	EXPECT_EQ(game.stats[STAT_SHOTS_FIRED], 1);
}

// Covers numbers just past the hero's five weapons (0 to 4), a negative one and a large one. A
// refused weapon must cost nothing: no projectile, no count and no reload.
TEST_F(WeaponTest, AWeaponNumberTheHeroCannotCarryFiresNothing)
{
	for (int weapon : {5, 6, 9, -1, 99})
	{
		hero->weaponType = weapon;
		hold(CONTROL_FIRE);
		step();
	}

	EXPECT_TRUE(shots().empty());
	EXPECT_EQ(game.stats[STAT_SHOTS_FIRED], 0);
	EXPECT_EQ(hero->reload, 0);
}

// ---------------------------------------------------------------- the fire routines

TEST_F(WeaponTest, EachRoutineMakesItsShotsAsTheTableSays)
{
	// One row for each pairing of routine and shooter. Speed is given for a shooter facing right,
	// lifetime is compared with the bullet's health, and reload with the shooter's.
	struct Case
	{
		const char *what;
		void (*fire)(Entity *owner);
		bool heroFires;
		int count;
		int weaponType;
		const char *right;
		const char *left;
		float speed;
		// Fall of the first projectile; each later one in the volley adds 3, so the spread gives
		// -3, 0 and 3.
		float dy0;
		int damage;
		int lifetime;
		int reload;
		unsigned int flags;
	};
	// Flags are compared as a whole, so an extra flag fails just as a missing one does.
	const unsigned int bulletFlags = EF_WEIGHTLESS | EF_NO_ENVIRONMENT | EF_IGNORE_BULLETS | EF_KILL_OFFSCREEN | EF_NO_TELEPORT;
	const unsigned int laserFlags = bulletFlags | EF_BOUNCES | EF_PERFECT_BOUNCE;
	// Grenades lack the weightless and no-environment flags that the other projectiles carry.
	const unsigned int grenadeFlags = EF_BOUNCES | EF_PERFECT_BOUNCE | EF_IGNORE_BULLETS | EF_KILL_OFFSCREEN | EF_NO_TELEPORT;
	// Hero and unit rows differ where the routine looks at its owner: plasma reloads in 4 frames
	// for the hero and 8 for a unit, the laser in 30 and 60. The weapon type does not tell
	// routines apart, as laser, grenade and missile share 0 with the pistol.
	const Case cases[] = {
		{"pistol", pistol, true, 1, 0, "BulletRight", "BulletLeft", 15, 0, 1, 180, 20, bulletFlags},
		{"hero plasma", firePlasma, true, 1, 1, "PlasmaRight", "PlasmaLeft", 15, 0, 2, 180, 4, bulletFlags},
		{"unit plasma", firePlasma, false, 1, 1, "PlasmaRight", "PlasmaLeft", 15, 0, 2, 180, 8, bulletFlags},
		{"hero spread", spreadOfThree, true, 3, 2, "SpreadShot", "SpreadShot", 15, -3, 1, 180, 16, bulletFlags},
		{"unit spread", spreadOfThree, false, 3, 2, "AlienSpreadShot", "AlienSpreadShot", 15, -3, 1, 180, 16, bulletFlags},
		{"hero laser", fireLaser, true, 1, 0, "Laser", "Laser", 20, 0, 1, 180, 30, laserFlags},
		{"unit laser", fireLaser, false, 1, 0, "AlienLaser", "AlienLaser", 20, 0, 1, 180, 60, laserFlags},
		{"hero grenade", fireGrenade, true, 1, 0, "Grenade", "Grenade", 8, -6, 1, 180, 30, grenadeFlags},
		{"unit grenade", fireGrenade, false, 1, 0, "AlienGrenade", "AlienGrenade", 8, -6, 1, 180, 30, grenadeFlags},
		{"machine gun", fireMachineGun, false, 1, 7, "BulletRight", "BulletLeft", 15, 0, 1, 180, 8, bulletFlags},
		{"missile", fireMissile, false, 1, 0, "MissileRight", "MissileLeft", 10, 0, 1, 180, 30, bulletFlags},
	};

	Target *unit = addTarget(ET_ENEMY, 2000, 1000);

	for (const Case &c : cases)
	{
		for (int facing : {FACING_RIGHT, FACING_LEFT})
		{
			Entity *owner = c.heroFires ? (Entity *)hero : (Entity *)unit;
			Unit *shooter = (Unit *)owner;

			owner->facing = facing;
			shooter->reload = 0;

			c.fire(owner);

			std::vector<Bullet *> list = shots();
			ASSERT_EQ((int)list.size(), c.count) << c.what;

			float ahead = facing == FACING_RIGHT ? c.speed : -c.speed;
			// The right-hand sprite's width sets the start for both facings. The sprites here have
			// their own widths, so centring on the left-hand one could show up as a different x.
			int width = shotSpriteWidth(c.right);

			for (int i = 0; i < c.count; i++)
			{
				Bullet *b = list[i];
				std::string what = std::string(c.what) + " shot " + std::to_string(i) + (facing == FACING_RIGHT ? " right" : " left");

				EXPECT_EQ(b->type, ET_BULLET) << what;
				EXPECT_EQ(b->owner, owner) << what;
				EXPECT_EQ(b->facing, facing) << what;
				EXPECT_FLOAT_EQ(b->dx, ahead) << what;
				EXPECT_FLOAT_EQ(b->dy, c.dy0 + 3 * i) << what;
				EXPECT_EQ(b->weaponType, c.weaponType) << what;
				EXPECT_EQ(b->damage, c.damage) << what;
				EXPECT_EQ(b->health, c.lifetime) << what;
				EXPECT_EQ(b->flags, c.flags) << what;
				EXPECT_EQ(b->sprite[0], getSprite(c.right)) << what;
				EXPECT_EQ(b->sprite[1], getSprite(c.left)) << what;
				EXPECT_FLOAT_EQ(b->x, owner->x + owner->w / 2 - width / 2) << what;
			}

			// The grenade leaves at the shooter's top, the missile 10 below it,
			// the rest at its middle.
			float y = owner->y + owner->h / 2 - 3;

			if (c.fire == fireGrenade)
			{
				y = owner->y;
			}
			else if (c.fire == fireMissile)
			{
				y = owner->y + 10;
			}

			EXPECT_FLOAT_EQ(list[0]->y, y) << c.what;
			EXPECT_EQ(shooter->reload, c.reload) << c.what;

			for (Bullet *b : list)
			{
				// Without this the next pass would find these shots in the list too and fail its
				// count.
				b->alive = ALIVE_DEAD;
			}

			doEntities();
			ASSERT_TRUE(shots().empty());
		}
	}
}

TEST_F(WeaponTest, TheRightOperationsAreInstalledForEachKind)
{
	Target *unit = addTarget(ET_ENEMY, 2000, 1000);

	struct Case
	{
		void (*fire)(Entity *owner);
		void (*tick)(void);
		void (*touch)(Entity *other);
		bool grenade;
	};
	const Case cases[] = {
		{firePlasma, bulletTick, bulletTouch, false},
		{fireLaser, laserTick, laserTouch, false},
		{fireGrenade, grenadeTick, grenadeTouch, true},
		{fireMissile, missileTick, missileTouch, false},
	};

	for (const Case &c : cases)
	{
		unit->reload = 0;
		c.fire(unit);

		// Nothing is removed between the rows, so the newest projectile is the last in the list.
		Bullet *b = shots().back();
		EXPECT_EQ(b->tick, c.tick);
		EXPECT_EQ(b->touch, c.touch);
		// Comparing the two truths checks both directions: the grenade must have its own die and
		// bounce, and the others must not.
		EXPECT_EQ(b->die == grenadeDie, c.grenade);
		EXPECT_EQ(b->bounce == grenadeBounce, c.grenade);
	}
}

TEST_F(WeaponTest, AStunnedOrDyingShooterFiresNothingAndKeepsItsReload)
{
	Target *unit = addTarget(ET_ENEMY, 2000, 1000);
	const Routine routines[] = {
		{"pistol", pistol}, {"plasma", firePlasma}, {"spread", spreadOfThree}, {"laser", fireLaser},
		{"grenade", fireGrenade}, {"aimed", fireAimedShot}, {"machine gun", fireMachineGun},
		{"shotgun", fireShotgun}, {"missile", fireMissile},
	};

	hero->facing = FACING_DIE;
	unit->facing = FACING_DIE;

	for (const Routine &r : routines)
	{
		// The pistol shoots for the hero whatever it is given, so his reload is the one to watch.
		Entity *owner = r.fire == pistol ? (Entity *)hero : (Entity *)unit;

		((Unit *)owner)->reload = 0;

		r.fire(owner);

		EXPECT_TRUE(shots().empty()) << r.name;
		EXPECT_EQ(((Unit *)owner)->reload, 0) << r.name;
	}
}

TEST_F(WeaponTest, AimedShotsFlyAtTheHeroWhicheverWayTheShooterFaces)
{
	// The shooter stands level with the hero, far to his right, facing away.
	Target *unit = addTarget(ET_ENEMY, SHOT_HERO_X + 600, SHOT_HERO_Y);

	unit->facing = FACING_RIGHT;

	// The aim point has random offsets, so the bounds are tried on 50 shots.
	for (int i = 0; i < 50; i++)
	{
		unit->reload = 0;
		fireAimedShot(unit);

		Bullet *b = shots().back();

		EXPECT_FLOAT_EQ(b->dx, -6) << "x is the larger distance, so it is the full speed";
		// The shooter stands at 1240 and the aim point is at most 680, so the distance across is
		// at least 560. With 32 up or down at most, dy stays within 6 * 32 / 560, about 0.34.
		EXPECT_LE(fabsf(b->dy), 6 * 32.0f / 560) << "within the offsets of the aim";
		EXPECT_EQ(b->health, 360) << "it lives twice as long";
		EXPECT_EQ(b->weaponType, WPN_AIMED_SHOT);
		EXPECT_EQ(b->sprite[0], getSprite("AimedShot"));
		EXPECT_EQ(b->sprite[1], getSprite("AimedShot"));
		EXPECT_EQ(unit->reload, 15);
	}
}

TEST_F(WeaponTest, ShotgunPelletsStartNearTheShooterAndEachAimsAtItsOwnPoint)
{
	// Straight above the hero, so each pellet's fall is the full speed and
	// its sideways step tells where it aims.
	Target *unit = addTarget(ET_ENEMY, SHOT_HERO_X, SHOT_HERO_Y - 1000);
	std::set<float> directions;

	for (int volley = 0; volley < 10; volley++)
	{
		unit->reload = 0;
		fireShotgun(unit);

		std::vector<Bullet *> list = shots();
		ASSERT_EQ(list.size(), 8u);

		float cx = unit->x + unit->w / 2 - shotSpriteWidth("ShotgunPellet") / 2;
		float cy = unit->y + unit->h / 2 - 3;

		for (Bullet *b : list)
		{
			EXPECT_GE(b->x, cx - 8);
			EXPECT_LE(b->x, cx + 8);
			EXPECT_GE(b->y, cy - 8);
			EXPECT_LE(b->y, cy + 8);
			EXPECT_FLOAT_EQ(b->dy, 12);
			// Aimed from the shooter's corner at hero x + 0..40, 1000 + 0..40 below.
			EXPECT_GE(b->dx, 0);
			// The widest aim is 40 sideways over a fall of at least 1000, which at speed 12 gives
			// 0.48.
			EXPECT_LE(b->dx, 12 * 40.0f / 1000);
			EXPECT_EQ(b->damage, 2);
			EXPECT_EQ(b->health, 180);
			EXPECT_EQ(b->weaponType, WPN_SHOTGUN);
			directions.insert(b->dx);
			b->alive = ALIVE_DEAD;
		}

		EXPECT_EQ(unit->reload, 15);
		doEntities();
	}

	// Ten volleys make 80 pellets. If the direction hung only on a pellet's place in its volley,
	// there could be no more than 8 different values.
	EXPECT_GT(directions.size(), 8u) << "every pellet draws its own point";
}

TEST_F(WeaponTest, RoutinesWithNoHeroToAimAtFireNothing)
{
	Target *unit = addTarget(ET_ENEMY, 2000, 1000);

	world.player = NULL;

	fireAimedShot(unit);
	fireShotgun(unit);
	fireJorlPistol();

	EXPECT_TRUE(shots().empty());
	EXPECT_EQ(unit->reload, 0);

	// The checks above are EXPECT ones, which do not leave the test, so the hero is put back even
	// after a failure.
	world.player = hero;
}

// ---------------------------------------------------------------- names and set-up

TEST_F(WeaponTest, WeaponNamesAndRandomWeapons)
{
	EXPECT_STREQ(getWeaponName(WPN_PISTOL), "Pistol");
	EXPECT_STREQ(getWeaponName(WPN_PLASMA), "Plasma Rifle");
	EXPECT_STREQ(getWeaponName(WPN_SPREAD), "Spread Gun");
	EXPECT_STREQ(getWeaponName(WPN_LASER), "Laser Cannon");
	EXPECT_STREQ(getWeaponName(WPN_GRENADES), "Grenades");

	for (int outside : {-1, 5, 6, 9, 1000})
	{
		// Numbers outside the table give an empty string and not NULL, which would fail this
		// comparison.
		EXPECT_STREQ(getWeaponName(outside), "") << outside;
	}

	std::set<int> normal, boss;

	// With five equally likely weapons, 500 draws have a negligible chance of missing one, so the
	// sets can be compared exactly.
	for (int i = 0; i < 500; i++)
	{
		normal.insert(getRandomJorlWeapon(0));
		boss.insert(getRandomJorlWeapon(1));
	}

	EXPECT_EQ(normal, (std::set<int>{0, 1, 2, 3, 4}));
	EXPECT_EQ(boss, (std::set<int>{0, 1, 2, 3})) << "never grenades in a boss world";
}

TEST_F(WeaponTest, WeaponNamesFollowTheLanguageAtTheStartOfEachMission)
{
	ASSERT_TRUE(writeTestFile("locale/de/LC_MESSAGES/" GAME_NAME ".mo", readTestFile(std::string(MO_FIXTURE_DIR) + "/shipped/de.mo")));

	// Changing the language alone leaves the names as they were; they are looked up again in
	// initWeapons.
	initLanguage(GAME_NAME, "de");
	EXPECT_STREQ(getWeaponName(WPN_PLASMA), "Plasma Rifle") << "until the next mission starts";

	initWeapons();
	EXPECT_STREQ(getWeaponName(WPN_PLASMA), "Plasmagewehr");
	EXPECT_STREQ(getWeaponName(WPN_GRENADES), "Granaten");

	initLanguage(GAME_NAME, "none");
	initWeapons();
	EXPECT_STREQ(getWeaponName(WPN_PLASMA), "Plasma Rifle");
}

TEST(WeaponSprites, AMissingProjectileSpriteIsFatal)
{
	// The block runs in a child process, so neither the exit nor the half-loaded sprites reach the
	// other tests. The sprite file holds BulletRight alone, so initWeapons must stop at BulletLeft
	// and name it.
	EXPECT_EXIT(
		{
			writeTestFile("data/atlas/atlas.json", R"([{"filename": "a.png", "x": 0, "y": 0, "w": 4, "h": 4}])");
			writeTestFile("data/sprites/s.json", R"([{"name": "BulletRight", "frame": [{"time": 1, "content": "a.png"}]}])");
			initAtlas();
			initSprites();
			initWeapons();
		},
		testing::ExitedWithCode(1), "No such sprite 'BulletLeft'");
}
