/*
 * Plays a tank boss in a small arena and checks how its two entities, the turret that decides and
 * the track beneath it, deal with the hero, other enemies, shots and blasts. The fixture starts
 * the world and keeps pointers to both, so startTank has to come first, and activate before the
 * boss appears. Control then reaches the boss in two ways: runFrames plays the whole world, while
 * as() makes one entity current and calls a single function on it, which leaves the world's other
 * updates out. Tests that need the turret motionless call holdStill.
 */
#include <cmath>
#include <string>

#include "entities/bosses/boss_test_support.h"
#include "entities/bosses/tankCommander.h"
#include "entities/weapons/bullet.h"
#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/camera.h"
#include "world/entities.h"
#include "world/explosions.h"
#include "world/world.h"

namespace
{

// The same 3000 stands in the world text of startTank and in the expected values of the facing
// test, so they have to change together.
const float tankX = 3000;
// y is an entity's top edge, so taking off the turret's height puts its lower edge on the floor.
const float tankY = ARENA_FLOOR_Y - TEST_TURRET_H;
const float heroStandY = ARENA_FLOOR_Y - 56;

// The one health value serves as both current and maximum, so the Smerp starts unhurt. The name
// goes in unescaped and must hold no quotes or backslashes.
std::string grunt(const char *name, int x, int health)
{
	return std::string("{\"type\": \"PistolSmerp\", \"name\": \"") + name + "\", \"x\": " + std::to_string(x) + ", \"y\": " +
		std::to_string(ARENA_FLOOR_Y - 48) + ", \"canCarryItem\": 0, \"startX\": -1, \"startY\": -1, \"isMissionTarget\": 0, \"health\": " +
		std::to_string(health) + ", \"healthMax\": " + std::to_string(health) + "}";
}

class TankCommanderTest : public BossWorld
{
  public:
	// The text in others is pasted straight after the turret's entry inside the array, so it is
	// either empty or begins with a comma. The single required objective names the turret, which
	// is why its death alone completes the mission.
	void startTank(const std::string &others = "")
	{
		startArena("Tank",
				   "[{\"type\": \"TankCommander\", \"x\": 3000, \"y\": " + std::to_string((int)tankY) + "}" + others + "]",
				   R"([{"id": "O1", "targetName": "Tank Commander", "description": "Destroy it", "totalValue": 1, "targetValue": 1, "currentValue": 0, "required": 1}])");

		turret = findBoss("Tank Commander");
		ASSERT_NE(turret, nullptr);

		// The check can follow the cast because a null pointer stays null through it.
		track = static_cast<Boss *>(getTankTrack());
		ASSERT_NE(track, nullptr);
	}

	void activate(void)
	{
		activateEntities("Tank Commander", 1);
	}

	// The turret stands where it is and fires nothing.
	void holdStill(void)
	{
		// Replacing the action is not enough by itself: speed gained earlier could still carry the
		// turret off its mark, so dx is cleared too.
		turret->action = entityNoAction;
		turret->thinkTime = 0;
		turret->dx = 0;
	}

	static SDL_Rect boundsOf(Entity *e)
	{
		SDL_Rect r;

		as(e, [&r, e] { r = e->getBounds(); });

		return r;
	}

	// Both are null until startTank has run. They point at entities of the world, and the fixture
	// does not free them.
	Boss *turret = nullptr;
	Boss *track = nullptr;
};

} // namespace

TEST_F(TankCommanderTest, TheTurretMakesItsTrackAndIsTheShownBoss)
{
	startTank();

	EXPECT_STREQ(turret->typeName, "TankCommander");
	EXPECT_EQ(turret->health, TANK_COMMANDER_HEALTH);
	EXPECT_TRUE(turret->flags & EF_METAL);
	EXPECT_FALSE(turret->flags & EF_WEIGHTLESS) << "it rolls on the ground";
	EXPECT_EQ(turret->next, track) << "the track follows it in the world";
	EXPECT_EQ(world.boss, turret);

	EXPECT_EQ(track->type, ET_BOSS);
	EXPECT_EQ(track->isMissionTarget, 0);
	// The turret is looked up by its name, so an empty one keeps the track from being taken for
	// it.
	EXPECT_STREQ(track->name, "");
	EXPECT_EQ(track->typeName, nullptr);
	EXPECT_TRUE(track->flags & EF_IMMUNE);
	EXPECT_TRUE(track->flags & EF_NO_CLIP);
	EXPECT_TRUE(track->flags & EF_WEIGHTLESS);
	EXPECT_TRUE(track->flags & EF_GONE);
	EXPECT_STREQ(track->sprite[FACING_RIGHT]->name, "TankTrackRight");

	// Both come together.
	activate();
	EXPECT_FALSE(turret->flags & EF_GONE);
	EXPECT_FALSE(track->flags & EF_GONE);
	EXPECT_EQ(world.isBossActive, 1);
}

TEST_F(TankCommanderTest, ItsBoxAndItsTrackFollowTheWayItFaces)
{
	startTank();
	activate();
	runFrames(1);
	holdStill();

	// A hero at 640 is left of the turret at 3000, so it faces left: its box starts at 3098, the
	// track at 3010 and the track's own box 16 further in, at 3026. For a hero at 6000 the same
	// three are 3000, 2940 and 2956.
	struct Case
	{
		float heroX;
		int facing;
		int boxX;
		int trackX;
	} cases[] = {
		{640, FACING_LEFT, 3000 + 98, 3000 + 10},
		{6000, FACING_RIGHT, 3000, 3000 - 60},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.facing == FACING_LEFT ? "facing left" : "facing right");

		place(hero(), c.heroX, heroStandY);
		place(turret, tankX, tankY);
		runFrames(1);

		// The expected positions hold for this facing alone, so a wrong one ends the test before
		// they are compared.
		ASSERT_EQ(turret->facing, c.facing);

		SDL_Rect box = boundsOf(turret);
		EXPECT_EQ(box.x, c.boxX);
		EXPECT_EQ(box.y, (int)turret->y);
		EXPECT_EQ(box.w, TANK_BODY_W);
		EXPECT_EQ(box.h, TANK_BODY_H);

		EXPECT_EQ(track->facing, c.facing);
		EXPECT_EQ((int)track->x, c.trackX);
		EXPECT_EQ((int)track->y, (int)turret->y + TANK_BODY_H);

		SDL_Rect t = boundsOf(track);
		EXPECT_EQ(t.x, c.trackX + 16);
		EXPECT_EQ(t.w, TEST_TRACK_W - 32);
		EXPECT_EQ(t.h, TEST_TRACK_H);
	}
}

TEST_F(TankCommanderTest, ItsTrackCrushesEnemiesWhateverTheirHealth)
{
	// Healths of 500 and 1 must come to the same end in the same two frames, which rules out a
	// crush that takes off a modest fixed amount.
	startTank("," + grunt("tough", 3100, 500) + "," + grunt("weak", 3200, 1));
	activate();

	Entity *tough = findEntity("tough");
	Entity *weak = findEntity("weak");
	ASSERT_NE(tough, nullptr);
	ASSERT_NE(weak, nullptr);

	// The hero near enough for them to be updated.
	place(hero(), 2500, heroStandY);
	cameraTrack(hero());
	holdStill();

	runFrames(2);

	EXPECT_EQ(tough->alive, ALIVE_DYING);
	EXPECT_EQ(weak->alive, ALIVE_DYING);

	// A body already dying under the wheels is left to finish its death.
	for (int i = 0; i < 200 && isInWorld(tough); i++)
	{
		runFrames(1);
	}

	// The loop waits for the tough one, up to 200 frames, so a body that stays fails here instead
	// of hanging the test.
	EXPECT_FALSE(isInWorld(tough));
	EXPECT_FALSE(isInWorld(weak));
}

TEST_F(TankCommanderTest, ItsTrackHurtsAndThrowsTheHeroOncePerContact)
{
	startTank();
	activate();
	runFrames(1);
	holdStill();

	Jorl *j = hero();
	int health = j->health;

	place(j, tankX + 100, heroStandY);
	runFrames(1);

	EXPECT_EQ(j->health, health - TANK_TRACK_DAMAGE);
	EXPECT_FLOAT_EQ(j->dy, -12);
	EXPECT_GE(j->dx, -5);
	EXPECT_LE(j->dx, 5);
	EXPECT_EQ(j->stunTimer, 1);
	// Stun and immunity both make the track pass him over, as the cases further down show, so he
	// can fall back through it without a second hit.
	EXPECT_TRUE(j->flags & EF_IMMUNE);

	// Thrown up and down again through the track: once.
	runFrames(40);
	EXPECT_EQ(j->health, health - TANK_TRACK_DAMAGE);

	// A stunned hero, or one immune, is passed over.
	struct Case
	{
		const char *what;
		int stun;
		bool immune;
	} cases[] = {{"stunned", 10, false}, {"immune", 0, true}};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);

		health = j->health;
		place(j, tankX + 100, heroStandY);
		// Speed left from an earlier throw is cleared, so a dy of -12 after the frame could come
		// only from a new one.
		j->dx = j->dy = 0;
		j->stunTimer = c.stun;
		j->immuneTimer = c.immune ? 30 : 0;
		// The flag is set or cleared along with its timer. In the stunned case immunity is taken
		// away, so that the stun alone has to protect him.
		j->flags = c.immune ? (j->flags | EF_IMMUNE) : (j->flags & ~EF_IMMUNE);

		runFrames(1);
		EXPECT_EQ(j->health, health);
		EXPECT_NE(j->dy, -12) << "not thrown";
	}
}

TEST_F(TankCommanderTest, ExplosionsPassTheTrackByAndCostTheTurretTwo)
{
	startTank();
	activate();
	runFrames(1);
	holdStill();

	// The blast is set near the track's middle and 40 pixels above its top, where both entities
	// are close enough to be hit.
	addExplosion(track->x + TEST_TRACK_W / 2 - 50, track->y - 40, 100, NULL);

	// With a health of 1, a single point of damage would show here.
	EXPECT_EQ(track->health, 1);
	EXPECT_EQ(turret->health, TANK_COMMANDER_HEALTH - 2);

	// Nor do shots hurt it.
	as(track, [this] { track->applyDamage(50); });
	EXPECT_EQ(track->health, 1);
}

TEST_F(TankCommanderTest, ItAimsAtAHeroAboveOrBelowAndSendsMissilesAtOneOnItsLevel)
{
	startTank();
	activate();
	runFrames(1);
	holdStill();

	// Up in the open (its thinks are called here, it does not fall), so the
	// hero can be above, level with or below it.
	const float turretY = 900;

	// The limit between the weapons is 64 pixels of height, inclusive. With the turret at 900,
	// heroes at 932 and 836 draw missiles, one to three a volley, while 835 and 965 draw four to
	// twelve aimed shots.
	struct Case
	{
		float heroY;
		int weapon;
		int minShots, maxShots;
	} cases[] = {
		{turretY + 32, WPN_MISSILE, 1, 3},
		{turretY - 64, WPN_MISSILE, 1, 3},
		{turretY - 65, WPN_AIMED_SHOT, 4, 12},
		{turretY + 65, WPN_AIMED_SHOT, 4, 12},
	};

	place(turret, tankX, turretY);

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.heroY - turretY);

		place(hero(), 2600, c.heroY);

		int volleys = 0;

		for (int i = 0; i < 300; i++)
		{
			// The action is put back before each think, so finding the attack afterwards means
			// that this very think chose it.
			turret->action = tankCommanderThink;
			as(turret, [] { tankCommanderThink(); });

			if (turret->action == tankCommanderAttack)
			{
				volleys++;
				ASSERT_EQ(turret->weaponType, c.weapon);
				ASSERT_GE(turret->shotsToFire, c.minShots);
				ASSERT_LE(turret->shotsToFire, c.maxShots);
			}
		}

		// The choice is random: 0.35 within 0.08 allows from 81 to 129 volleys in 300 thinks.
		EXPECT_NEAR(volleys / 300.0, 0.35, 0.08);

		// The shot leaves from the muzzle.
		turret->weaponType = c.weapon;
		// One shot with no reload left makes the attack fire at once and end its volley in the
		// same call.
		turret->shotsToFire = 1;
		turret->reload = 0;
		turret->facing = FACING_LEFT;
		as(turret, [] { tankCommanderAttack(); });

		// A new entity joins the end of the world's list, so the shot just fired is the tail. Its
		// type is checked before the bullet's fields are read.
		Bullet *b = (Bullet *)world.entityTail;
		ASSERT_EQ(b->type, ET_BULLET);
		EXPECT_EQ(b->owner, turret);
		EXPECT_FLOAT_EQ(b->x, turret->x + TEST_TURRET_W / 2);
		EXPECT_FLOAT_EQ(b->y, turret->y + 30);
		EXPECT_EQ(b->health, 180);

		if (c.weapon == WPN_MISSILE)
		{
			EXPECT_EQ(b->tick, missileTick);
			EXPECT_FLOAT_EQ(b->dx, -15);
			// The muzzle is at 930, so a hero at 932 gives a drift of 0.02 downward, and one at
			// 836 gives 0.94 upward.
			EXPECT_FLOAT_EQ(b->dy, (c.heroY - (turret->y + 30)) * 0.01f) << "it drifts toward his height";
			EXPECT_EQ(turret->reload, 15);
		}
		else
		{
			EXPECT_STREQ(b->sprite[0]->name, "AimedShot");
			// The longer of the two axes gets the speed of 12, so a diagonal shot moves faster
			// than that overall.
			EXPECT_NEAR(std::max(std::fabs(b->dx), std::fabs(b->dy)), 12, 1e-4);
			EXPECT_EQ(turret->reload, 4);
		}

		EXPECT_EQ(turret->action, tankCommanderThink) << "the volley is over";
	}
}

TEST_F(TankCommanderTest, ItRollsAtTheHeroUpToItsTopSpeedAndBrakesTenPercentAFrame)
{
	startTank();
	activate();
	runFrames(1);

	// Waiting for its reload in a volley it gains half a pixel a frame.
	turret->reload = 10;
	turret->dx = 0;

	for (float expected : {-0.5f, -1.0f, -1.5f})
	{
		// A brake still running would stop the gain in speed, so it is cleared before each call.
		setTankCommanderBrake(0);
		as(turret, [] { tankCommanderAttack(); });
		EXPECT_FLOAT_EQ(turret->dx, expected);
	}

	// Half a pixel more would make -7.9, which is cut to the limit.
	turret->dx = -7.4f;
	setTankCommanderBrake(0);
	as(turret, [] { tankCommanderAttack(); });
	EXPECT_FLOAT_EQ(turret->dx, -7.5f) << "while reloading in a volley it keeps rolling, to 7.5 at most";

	// One tick takes 60 off the brake and a tenth off the speed: 120 becomes 60 and -5 becomes
	// -4.5. The brake left over then blocks the attack's push in the next check.
	setTankCommanderBrake(120);
	turret->dx = -5;
	as(turret, [] { tankCommanderTick(); });
	EXPECT_EQ(getTankCommanderBrake(), 60);
	EXPECT_FLOAT_EQ(turret->dx, -4.5f);

	as(turret, [] { tankCommanderAttack(); });
	EXPECT_FLOAT_EQ(turret->dx, -4.5f) << "no rolling on while it brakes";
}

TEST_F(TankCommanderTest, ItsDeathIsAHundredFramesOfThirtyThreeBlastsThenBothVanish)
{
	startTank();
	activate();
	runFrames(1);
	holdStill();

	as(turret, [] { tankCommanderApplyDamage(1000); });
	ASSERT_EQ(turret->health, 0);
	EXPECT_EQ(turret->queuedBlasts, 1) << "blown up in its own update";

	runFrames(1);
	ASSERT_EQ(turret->alive, ALIVE_DYING);
	EXPECT_EQ(turret->action, tankCommanderDying);
	EXPECT_EQ(turret->queuedBlasts, 0);

	// The blast of the killing hit has left particles of its own, which must not enter the count
	// below.
	clearParticles();

	// The countdown is called directly, so nothing else in the world adds particles. One blast
	// every three calls makes 33 in these 99, and the hundredth call adds none but finishes the
	// boss.
	for (int i = 0; i < 99; i++)
	{
		as(turret, [] { tankCommanderDying(); });
	}

	EXPECT_EQ(countBlastParticles(), 33 * (BOSS_BLAST_RADIUS / 4));
	EXPECT_FALSE(turret->flags & EF_GONE);
	EXPECT_EQ(game.stats[STAT_TARGETS_DEFEATED], 0);

	as(turret, [] { tankCommanderDying(); });

	EXPECT_EQ(countBlastParticles(), 33 * (BOSS_BLAST_RADIUS / 4));
	EXPECT_TRUE(turret->flags & EF_GONE);
	EXPECT_TRUE(track->flags & EF_GONE);
	EXPECT_EQ(turret->action, entityNoAction);
	EXPECT_EQ(game.stats[STAT_TARGETS_DEFEATED], 1);
	EXPECT_EQ(game.stats[STAT_ENEMIES_KILLED], 1);
	EXPECT_TRUE(trophyEarned("TANK_COMMANDER"));
	EXPECT_EQ(world.allObjectivesComplete, 1);
	// Both are hidden by EF_GONE but stay in the world's list, so the pointers can still be read
	// here.
	EXPECT_TRUE(isInWorld(turret));
	EXPECT_TRUE(isInWorld(track));
}

TEST_F(TankCommanderTest, HitsWhileItDiesDoNotDrawItsDeathOut)
{
	startTank();
	activate();
	runFrames(1);
	holdStill();

	as(turret, [] { tankCommanderApplyDamage(1000); });
	runFrames(1);
	ASSERT_EQ(turret->alive, ALIVE_DYING);

	// The hero keeps firing at it: each hit still blows up, none restarts
	// the countdown.
	int frames = 0;

	// The limit of 300 ends the loop even if the countdown were restarted by every hit; the frame
	// count below would then fail.
	while (!(turret->flags & EF_GONE) && frames < 300)
	{
		int health = turret->health;

		as(turret, [] { tankCommanderApplyDamage(5); });
		EXPECT_EQ(turret->health, health);

		runFrames(1);
		frames++;
	}

	EXPECT_EQ(frames, TANK_DYING_FRAMES);
	EXPECT_EQ(game.stats[STAT_TARGETS_DEFEATED], 1);
}
