/*
 * Checks the flying commander boss: its hidden start, its choice of weapon, its approach and
 * retreat, its brake, its shots and its death. Most tests start an arena with startCommander and
 * move the boss by hand. They then either call one of its operations directly, as the current
 * entity, or run whole frames when movement, falling or queued blasts matter. The odds are tested
 * by repeating one think many times from a reset state and counting the volleys that begin. Every
 * start replaces the world, so the commander pointer and the hero must be fetched anew after it.
 */
#include <cmath>
#include <map>
#include <string>

#include "entities/bosses/boss_test_support.h"
#include "entities/bosses/eyeDroidCommander.h"
#include "entities/weapons/bullet.h"
#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/entities.h"
#include "world/explosions.h"
#include "world/world.h"
#include "world/world_test_support.h"

namespace
{

// The hero stands at his marker: (640, 1224).
const float heroX = 640;
const float heroY = ARENA_FLOOR_Y - 56;

class EyeDroidCommanderTest : public BossWorld
{
  public:
	// The entity has no name in its JSON; it is found by the name it gives itself, which the
	// objective's targetName must match for its defeat to count. The position is cut to whole
	// pixels. A second call within a test builds a fresh world and points commander at the new
	// boss.
	void startCommander(const std::string &pools = "", float x = 3000, float y = 600)
	{
		startArena("Droid", "[{\"type\": \"EyeDroidCommander\", \"x\": " + std::to_string((int)x) + ", \"y\": " + std::to_string((int)y) + "}]",
				   R"([{"id": "O1", "targetName": "EyeDroid Commander", "description": "Destroy it", "totalValue": 1, "targetValue": 1, "currentValue": 0, "required": 1}])",
				   "[]", pools);

		commander = findBoss("EyeDroid Commander");
		ASSERT_NE(commander, nullptr);

		// The hero settles on the floor and into the quadtree.
		runFrames(2);
	}

	// The boss operations take no argument and work on the current entity, so they are run through
	// as().
	void think(void)
	{
		as(commander, [] { eyeDroidCommanderThink(); });
	}

	// Thinks n times from the same place; counts the volleys by weapon.
	std::map<int, int> volleys(int n)
	{
		std::map<int, int> counts;

		for (int i = 0; i < n; i++)
		{
			// Undoes what the last think left behind, so that the samples are independent. No
			// frame runs in between, so the boss also keeps its place.
			commander->action = eyeDroidCommanderThink;
			commander->dx = commander->dy = 0;
			setEyeDroidCommanderBrake(0);

			think();

			// Switching to the attack action is the sign that a volley began. The attack itself is
			// never run here, so no bullets appear.
			if (commander->action == eyeDroidCommanderAttack)
			{
				counts[commander->weaponType]++;
			}
		}

		return counts;
	}

	static int total(const std::map<int, int> &counts)
	{
		int n = 0;

		for (auto &c : counts)
		{
			n += c.second;
		}

		return n;
	}

	Boss *commander = nullptr;
};

} // namespace

// The boss is registered with the world while still hidden; activation makes it visible and turns
// the boss fight on.
TEST_F(EyeDroidCommanderTest, ItIsAHiddenFlyingMetalBoss)
{
	startCommander();

	EXPECT_STREQ(commander->typeName, "EyeDroidCommander");
	EXPECT_EQ(commander->health, EYEDROID_COMMANDER_HEALTH);
	EXPECT_EQ(commander->healthMax, EYEDROID_COMMANDER_HEALTH);
	EXPECT_TRUE(commander->flags & EF_GONE);
	EXPECT_TRUE(commander->flags & EF_WEIGHTLESS);
	EXPECT_TRUE(commander->flags & EF_METAL);
	EXPECT_STREQ(commander->sprite[FACING_RIGHT]->name, "DroidCommanderRight");
	EXPECT_STREQ(commander->sprite[FACING_LEFT]->name, "DroidCommanderLeft");
	EXPECT_STREQ(commander->sprite[FACING_DIE]->name, "DroidCommanderDie");
	EXPECT_EQ(world.boss, commander);

	activateEntities("EyeDroid Commander", 1);
	EXPECT_FALSE(commander->flags & EF_GONE);
	EXPECT_EQ(world.isBossActive, 1);
}

// The range limit includes 720 itself. For the farther case, 578 squared plus 432 squared is
// 520708, whose root of about 721.6 is cut to 721.
TEST_F(EyeDroidCommanderTest, ItFiresWithinOneWindowHeightAndOnlyApproachesBeyond)
{
	startCommander();

	// 576 across and 432 up is 720, the window's height; a step further out
	// is 721.
	struct Case
	{
		float dx;
		int distance;
		bool fires;
	} cases[] = {{576, 720, true}, {578, 721, false}};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.distance);

		place(commander, heroX + c.dx, heroY - 432);
		ASSERT_EQ(getDistance((int)heroX, (int)heroY, (int)commander->x, (int)commander->y), c.distance);

		std::map<int, int> counts = volleys(400);

		if (c.fires)
		{
			// One in seven would give about 57 volleys in 400 thinks, so 30 leaves wide room for
			// chance.
			EXPECT_GT(total(counts), 30) << "one think in seven or so starts a volley";
		}
		else
		{
			EXPECT_EQ(total(counts), 0);
		}

		// Either way it comes at him: half a pixel more a think.
		commander->dx = commander->dy = 0;
		// A think may have left the brake on, and then the approach would do nothing.
		setEyeDroidCommanderBrake(0);
		as(commander, [] { eyeDroidCommanderApproach(1); });
		// The boss is to the right of the hero and above him, so closing in means left and down.
		// The argument is halved on both axes: 1 gives 0.5.
		EXPECT_FLOAT_EQ(commander->dx, -0.5f);
		EXPECT_FLOAT_EQ(commander->dy, 0.5f);
	}

	// Out of sight behind a wall it only approaches.
	startCommander("##");
	// The wall fills columns 30 and 31, x 1920 to 2047, between the two. They are about 603 pixels
	// apart, well within range, so the blocked view alone keeps it from firing.
	place(commander, 2200, heroY - 64);
	place(hero(), 1600, heroY);
	EXPECT_EQ(total(volleys(400)), 0);
}

// A hero on the ground and at its level draws missiles and plasma, one to three; any other case
// draws aimed shots. A height difference of 64 still counts as level, 65 does not, whether above
// or below.
TEST_F(EyeDroidCommanderTest, ItsWeaponFollowsWhereTheHeroStands)
{
	startCommander();

	struct Case
	{
		const char *what;
		bool onGround;
		float above; // how far the commander's top is above the hero's
		bool aimedOnly;
	} cases[] = {
		{"on the ground at its level", true, 64, false},
		{"in the air at its level", false, 64, true},
		{"on the ground below it", true, 65, true},
		{"on the ground above it", true, -65, true},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);

		// Up in the open, so that it is in sight on either side of him.
		place(hero(), heroX, 900);
		place(commander, heroX + 400, 900 - c.above);

		std::map<int, int> counts;

		for (int i = 0; i < 3000; i++)
		{
			// The hero hangs in the air and no frames run, so the flag is set by hand to what the
			// case needs.
			hero()->isOnGround = c.onGround;

			for (auto &v : volleys(1))
			{
				counts[v.first] += v.second;
			}
		}

		// Taken before the lookups below, which add a zero entry for a weapon that was never
		// chosen.
		int n = total(counts);
		ASSERT_GT(n, 200);

		if (c.aimedOnly)
		{
			EXPECT_EQ(counts[WPN_AIMED_SHOT], n);
		}
		else
		{
			EXPECT_EQ(counts[WPN_AIMED_SHOT], 0);
			EXPECT_NEAR(counts[WPN_MISSILE] / (double)n, 0.25, 0.07);
			EXPECT_NEAR(counts[WPN_PLASMA] / (double)n, 0.75, 0.07);
		}
	}
}

TEST_F(EyeDroidCommanderTest, ItBacksAwayFromAHeroTooCloseAndKeepsToItsTopSpeed)
{
	startCommander();

	// Within a quarter of the window's height (180) a think backs it off by 3
	// (or leaves it be while it brakes); farther out it comes on by 0.5.
	struct Case
	{
		float dx;
		// Positive is to the right, away from the hero, as the boss is placed on his right.
		float away;
	} cases[] = {{100, 3}, {167, 3}, {169, -0.5f}, {400, -0.5f}};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.dx);

		place(commander, heroX + c.dx, heroY - 64);

		for (int i = 0; i < 50; i++)
		{
			commander->dx = commander->dy = 0;
			setEyeDroidCommanderBrake(0);
			commander->action = eyeDroidCommanderThink;

			think();

			// A think may choose to brake instead of moving, and then the speed stays at 0. Both
			// outcomes are accepted.
			if (getEyeDroidCommanderBrake() == 0)
			{
				ASSERT_FLOAT_EQ(commander->dx, c.away);
			}
			else
			{
				ASSERT_FLOAT_EQ(commander->dx, 0);
			}
		}
	}

	// The speed builds up think by think, to 7.5 pixels a frame at most.
	place(commander, heroX + 100, heroY - 64);
	commander->dx = commander->dy = 0;
	setEyeDroidCommanderBrake(0);

	// Each call adds 3 on both axes, right and up; the third would reach 9 and is held at 7.5.
	for (float expected : {3.0f, 6.0f, 7.5f, 7.5f})
	{
		as(commander, [] { eyeDroidCommanderApproach(-6); });
		EXPECT_FLOAT_EQ(commander->dx, expected);
		EXPECT_FLOAT_EQ(commander->dy, -expected);
	}

	// While it brakes an approach changes nothing.
	commander->dx = 2;
	setEyeDroidCommanderBrake(30);
	as(commander, [] { eyeDroidCommanderApproach(-6); });
	EXPECT_FLOAT_EQ(commander->dx, 2);
}

TEST_F(EyeDroidCommanderTest, ABrakeLastsSixtyFramesAndSlowsItFivePercentAFrame)
{
	startCommander();
	activateEntities("EyeDroid Commander", 1);

	setEyeDroidCommanderBrake(120);
	commander->dx = 4;
	commander->dy = 2;

	as(commander, [] { eyeDroidCommanderTick(); });
	EXPECT_EQ(getEyeDroidCommanderBrake(), 60);
	EXPECT_FLOAT_EQ(commander->dx, 3.8f);
	EXPECT_FLOAT_EQ(commander->dy, 1.9f);

	// Sixty frames of braking in all.
	for (int i = 0; i < 59; i++)
	{
		as(commander, [] { eyeDroidCommanderTick(); });
	}

	EXPECT_EQ(getEyeDroidCommanderBrake(), 1);
	EXPECT_NEAR(commander->dx, 4 * std::pow(0.95, 60), 1e-4);

	float dx = commander->dx;
	as(commander, [] { eyeDroidCommanderTick(); });
	EXPECT_EQ(getEyeDroidCommanderBrake(), 0);
	EXPECT_FLOAT_EQ(commander->dx, dx) << "the brake is over";
}

// The aimed shot takes its direction from the hero, while missile and plasma fly level at 15 the
// way the boss faces.
TEST_F(EyeDroidCommanderTest, ItsThreeWeaponsFireTheirOwnShots)
{
	startCommander();
	activateEntities("EyeDroid Commander", 1);
	place(commander, heroX + 400, heroY - 64);

	struct Case
	{
		int weapon;
		const char *sprite;
		int damage;
		int reload;
		bool missile;
	} cases[] = {
		{WPN_AIMED_SHOT, "AimedShot", 1, 4, false},
		{WPN_MISSILE, "MissileLeft", 1, 15, true},
		{WPN_PLASMA, "PlasmaLeft", 2, 4, false},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.sprite);

		commander->weaponType = c.weapon;
		// Two shots let the first call fire without ending the volley, so the second call can show
		// the return to thinking.
		commander->shotsToFire = 2;
		commander->reload = 0;
		commander->facing = FACING_LEFT;

		as(commander, [] { eyeDroidCommanderAttack(); });

		// A new entity joins the end of the world's list, so the tail is the bullet just fired.
		Bullet *b = (Bullet *)world.entityTail;
		ASSERT_EQ(b->type, ET_BULLET);
		EXPECT_EQ(b->owner, commander);
		EXPECT_EQ(b->damage, c.damage);
		EXPECT_EQ(b->health, 180);
		EXPECT_STREQ(b->sprite[1]->name, c.sprite);
		EXPECT_EQ(commander->reload, c.reload);
		EXPECT_EQ(commander->shotsToFire, 1);
		EXPECT_EQ(b->tick == missileTick, c.missile);

		if (c.weapon == WPN_AIMED_SHOT)
		{
			// Toward the hero, down and to the left, its larger part 12.
			EXPECT_FLOAT_EQ(b->dx, -12);
			EXPECT_GT(b->dy, 0);
			EXPECT_LT(b->dy, 12);
		}
		else
		{
			EXPECT_FLOAT_EQ(b->dx, -15);
			EXPECT_FLOAT_EQ(b->dy, 0);
		}

		// The last shot of the volley ends it.
		commander->reload = 0;
		as(commander, [] { eyeDroidCommanderAttack(); });
		EXPECT_EQ(commander->action, eyeDroidCommanderThink);
	}
}

// Reaching zero health starts a fall, and the kill, the objective and the trophy wait for the
// landing. The boss is then hidden but stays in the entity list.
TEST_F(EyeDroidCommanderTest, ItsDeathIsCountedOnlyWhenItLands)
{
	startCommander();
	activateEntities("EyeDroid Commander", 1);
	place(commander, heroX + 2000, 700);

	as(commander, [] { eyeDroidCommanderApplyDamage(300); });
	ASSERT_EQ(commander->health, 0);

	runFrames(1);
	EXPECT_EQ(commander->alive, ALIVE_DYING);
	EXPECT_FALSE(commander->flags & EF_WEIGHTLESS) << "it falls";

	int frames = 0;

	// The checks run before each frame, so they cover the whole fall up to the landing. The cap of
	// 300 stops the loop if it never lands.
	while (!(commander->flags & EF_GONE) && frames < 300)
	{
		EXPECT_EQ(game.stats[STAT_TARGETS_DEFEATED], 0);
		EXPECT_FALSE(trophyEarned("EYEDROID_COMMANDER"));

		runFrames(1);
		frames++;
	}

	ASSERT_TRUE(commander->flags & EF_GONE) << "it never landed";
	EXPECT_GT(frames, 20) << "a hop and a fall";
	// Its top comes to rest at 1280 - 136 = 1144.
	EXPECT_EQ(commander->y, ARENA_FLOOR_Y - TEST_COMMANDER_H) << "on the floor";
	EXPECT_EQ(game.stats[STAT_TARGETS_DEFEATED], 1);
	EXPECT_EQ(game.stats[STAT_ENEMIES_KILLED], 1);
	EXPECT_TRUE(trophyEarned("EYEDROID_COMMANDER"));
	EXPECT_EQ(world.allObjectivesComplete, 1);

	// More frames show that the landing is not counted a second time.
	runFrames(60);
	EXPECT_EQ(game.stats[STAT_TARGETS_DEFEATED], 1);
	EXPECT_TRUE(isInWorld(commander));
}

TEST_F(EyeDroidCommanderTest, WithNoFloorUnderItTheMapsLowerEdgeEndsItsFall)
{
	// A gap in the floor from column 30 to 69, nothing below it.
	startCommander(std::string(40, ' '));
	activateEntities("EyeDroid Commander", 1);
	// The gap spans x 1920 to 4479, so the boss, 152 wide, falls through without touching an edge.
	place(commander, 3000, 700);

	as(commander, [] { eyeDroidCommanderApplyDamage(300); });

	for (int i = 0; i < 300 && !(commander->flags & EF_GONE); i++)
	{
		runFrames(1);
	}

	EXPECT_TRUE(commander->flags & EF_GONE);
	EXPECT_EQ(commander->y, world.map.bounds.maxY + app.config.winHeight - TEST_COMMANDER_H);
	EXPECT_EQ(game.stats[STAT_TARGETS_DEFEATED], 1);
	EXPECT_TRUE(trophyEarned("EYEDROID_COMMANDER"));
}

// A hit on the dying boss is put in a queue, and its next update sets off one blast for each.
// Blasting inside the hit would start an explosion while another is still being handled.
TEST_F(EyeDroidCommanderTest, HitsAtZeroBlowUpInItsOwnUpdateNotInsideTheHit)
{
	struct Case
	{
		const char *cause;
		int radius;
	} cases[] = {{"a hero's grenade", 100}, {"an EyeDroid's blast", 80}};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.cause);

		startCommander();
		activateEntities("EyeDroid Commander", 1);
		place(commander, 3000, 700);

		as(commander, [] { eyeDroidCommanderApplyDamage(300); });
		runFrames(1);
		ASSERT_EQ(commander->alive, ALIVE_DYING);

		Entity *owner = hero();
		Unit *droid = nullptr;

		if (c.radius == 80)
		{
			// The smaller blast needs an enemy as its owner; it is made 1000 pixels away from the
			// boss.
			droid = makeEntity<Unit>(2000, 700, 48, 48, ET_ENEMY);
			droid->typeName = "PistolEyeDroid";
			owner = droid;
		}

		// Starts the particle count at zero, so what follows comes from the blasts of this case.
		clearParticles();

		Entity *before = self;
		addExplosion(commander->x + 40, commander->y + 40, c.radius, owner);

		// The explosion visits other entities and must leave the current one as it was.
		EXPECT_EQ(self, before);
		EXPECT_EQ(countBlastParticles(), c.radius / 4) << "only the cause's own blast so far";
		EXPECT_EQ(commander->queuedBlasts, 1);
		EXPECT_EQ(commander->health, 0);

		// Two more hits on the way down: one blast for each hit.
		as(commander, [] { eyeDroidCommanderApplyDamage(1); });
		as(commander, [] { eyeDroidCommanderApplyDamage(1); });

		runFrames(1);
		EXPECT_EQ(commander->queuedBlasts, 0);
		// With a radius of 100 the first blast leaves 25 pieces, with 80 it leaves 20; the three
		// queued ones come on top.
		EXPECT_EQ(countBlastParticles(), c.radius / 4 + 3 * (BOSS_BLAST_RADIUS / 4));
	}
}

TEST_F(EyeDroidCommanderTest, ItsBlastsAtZeroHurtTheHeroNearIt)
{
	startCommander();
	activateEntities("EyeDroid Commander", 1);
	place(commander, 3000, 700);

	as(commander, [] { eyeDroidCommanderApplyDamage(300); });
	runFrames(1);

	// The hero right at the blast's centre, in the air beside the falling
	// commander.
	Jorl *j = hero();
	int health = j->health;

	// Centres the hero 25 pixels right of and below the boss's middle: across, 76 + 25 - 20 puts
	// his left edge 81 pixels from the boss's.
	place(j, commander->x + TEST_COMMANDER_W / 2 + 25 - 20, commander->y + TEST_COMMANDER_H / 2 + 25 - 28);
	// Immunity would hide the loss of health that is checked below.
	j->flags &= ~EF_IMMUNE;

	as(commander, [] { eyeDroidCommanderApplyDamage(1); });
	EXPECT_EQ(j->health, health) << "not inside the hit";

	runFrames(1);
	EXPECT_EQ(j->health, health - 2);
	EXPECT_GT(j->stunTimer, 0);
}
