/*
 * Puts the ally Teeka, two test enemies and the boss Blaze in an arena and checks how she picks a
 * target, fires, jumps, leaves and withstands harm. startAlly builds the world and sets the
 * pointers the tests work with, so it comes before any use of look, teeka, a or b. Tests then move
 * entities with place and either call one step of her behaviour directly through as, which keeps
 * everything else still, or run whole frames. The last test builds a world of its own instead and
 * follows a mission from the keycard to the ending.
 */
#include <set>
#include <string>

#include "entities/ally/teeka.h"
#include "entities/bosses/boss_test_support.h"
#include "entities/weapons/bullet.h"
#include "game/ending.h"
#include "game/game.h"
#include "system/sprites.h"
#include "system/util.h"
#include "test_support.h"
#include "world/camera.h"
#include "world/entities.h"
#include "world/world.h"

namespace
{

const float teekaX = 2000;
const float standY = ARENA_FLOOR_Y - 56;
const float enemyY = standY;
// 7000 to the right of teekaX, far beyond the 800 within which she picks a target.
const float away = 9000;

// The x argument lets the ending test stand her at 1000, near the hero's start, while the others
// keep her at teekaX.
std::string teekaJson(int isMissionTarget = 0, int x = (int)teekaX)
{
	return "{\"type\": \"Teeka\", \"name\": \"Teeka\", \"x\": " + std::to_string(x) + ", \"y\": " + std::to_string((int)standY) +
		   ", \"canCarryItem\": 0, \"startX\": -1, \"startY\": -1, \"isMissionTarget\": " + std::to_string(isMissionTarget) +
		   ", \"health\": 9999, \"healthMax\": 9999}";
}

class TeekaTest : public BossWorld
{
  public:
	// Teeka, two enemies "a" and "b" and Blaze, all out of the way at first;
	// pools as for the arena grid (a wall at columns 40 and 41 by default).
	void startAlly(int isMissionTarget = 0, const std::string &pools = std::string(10, '.') + "##")
	{
		startArena("Ally",
				   "[" + teekaJson(isMissionTarget) + R"(,
				   {"type": "TestEnemy", "name": "a", "x": 9000, "y": 1224},
				   {"type": "TestEnemy", "name": "b", "x": 9100, "y": 1224},
				   {"type": "Blaze", "x": 9200, "y": 1168}])",
				   "[]", "[]", pools);

		// These pointers are borrowed from the world's entity list. Once an entity is removed its
		// pointer is stale, so the tests ask for it by name again after a removal.
		teeka = findEntity("Teeka");
		a = findEntity("a");
		b = findEntity("b");

		ASSERT_NE(teeka, nullptr);
		ASSERT_NE(a, nullptr);
		ASSERT_NE(b, nullptr);

		// The hero beside her, so that she is updated.
		place(hero(), teekaX - 200, standY);
		cameraTrack(hero());
		runFrames(1);
	}

	// Runs her search at once, without waiting for her think time to run out.
	void look(void)
	{
		as(teeka, [] { teekaLookForEnemy(); });
	}

	Entity *teeka = nullptr;
	Entity *a = nullptr;
	Entity *b = nullptr;
};

} // namespace

TEST_F(TeekaTest, SheIsAnImmuneUnitOfHerOwn)
{
	startAlly();

	Unit *u = (Unit *)teeka;

	EXPECT_EQ(u->type, ET_TEEKA);
	EXPECT_STREQ(u->typeName, "Teeka");
	EXPECT_TRUE(u->flags & EF_IMMUNE);
	EXPECT_EQ(u->health, TEEKA_HEALTH);
	EXPECT_STREQ(u->sprite[FACING_RIGHT]->name, "TeekaRight");
	EXPECT_STREQ(u->sprite[FACING_LEFT]->name, "TeekaLeft");
	// The slot for dying holds her ordinary left-facing picture.
	EXPECT_STREQ(u->sprite[FACING_DIE]->name, "TeekaLeft");
	EXPECT_EQ(isTeekaLeaving(), 0);
}

TEST_F(TeekaTest, SheTargetsTheNearestEnemyInSightWithinEightHundred)
{
	startAlly();

	Boss *blaze = findBoss("Blaze");
	// Bosses start hidden. Blaze is switched on so that the last row shows a boss being passed
	// over while it is really there.
	activateEntities("Blaze", 1);

	// A row with expected NULL wants no target. The reach is exclusive: 799 is found, 800 is not.
	// On equal distance a wins on either side, because it stands before b in the list. The wall in
	// columns 40 and 41 covers x 2560 to 2687, so an enemy at 2700 is out of sight, and b at 1250
	// is taken although it is 750 away against 700. A dying enemy still counts.
	struct Case
	{
		const char *what;
		float ax, bx;
		int aAlive;
		float blazeX;
		const char *expected;
	} cases[] = {
		{"one at 799", teekaX - 799, away, ALIVE_ALIVE, away, "a"},
		{"one at exactly 800", teekaX - 800, away, ALIVE_ALIVE, away, NULL},
		{"the nearer of two", teekaX - 500, teekaX - 300, ALIVE_ALIVE, away, "b"},
		{"two as near: the first in the list", teekaX + 300, teekaX - 300, ALIVE_ALIVE, away, "a"},
		{"two as near, either side", teekaX - 300, teekaX + 300, ALIVE_ALIVE, away, "a"},
		{"behind a wall", teekaX + 700, away, ALIVE_ALIVE, away, NULL},
		{"a nearer one behind a wall", teekaX + 700, teekaX - 750, ALIVE_ALIVE, away, "b"},
		{"a dying one", teekaX - 100, away, ALIVE_DYING, away, "a"},
		{"never a boss", away, away, ALIVE_ALIVE, teekaX + 100, NULL},
	};

	// No frame runs inside this loop, so the enemies stay exactly where the row puts them.
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);

		place(a, c.ax, enemyY);
		place(b, c.bx, enemyY);
		place(blaze, c.blazeX, ARENA_FLOOR_Y - TEST_SMERP_BOSS_H);
		a->alive = c.aAlive;
		// The row before may have left her in teekaAttack, which would spoil the check of a row
		// that finds nothing.
		teeka->action = teekaLookForEnemy;

		look();

		Entity *target = getTeekaTarget();

		if (c.expected == NULL)
		{
			EXPECT_EQ(target, nullptr);
			EXPECT_EQ(teeka->action, teekaLookForEnemy);
		}
		else
		{
			ASSERT_NE(target, nullptr);
			EXPECT_STREQ(target->name, c.expected);
			EXPECT_EQ(teeka->action, teekaAttack);
			EXPECT_GE(((Unit *)teeka)->shotsToFire, 3);
			EXPECT_LE(((Unit *)teeka)->shotsToFire, 5);
		}

		// The wait before her next step lies in this range whether or not she found a target.
		EXPECT_GE(teeka->thinkTime, 30);
		EXPECT_LE(teeka->thinkTime, 60);

		a->alive = ALIVE_ALIVE;
	}
}

TEST_F(TeekaTest, HerVolleyIsAimedShotsEightFramesApartThenSheRests)
{
	startAlly(0, "");

	place(a, teekaX + 400, enemyY - 100);
	runFrames(1);
	look();
	ASSERT_EQ(getTeekaTarget(), a);

	Unit *u = (Unit *)teeka;
	int shots = u->shotsToFire;
	std::set<int> seen;

	// Five shots eight frames apart take about 40 frames, so 200 is only a cap. The loop must end
	// as soon as her action changes: one more pass would clear the rest time checked below.
	for (int frame = 0; frame < 200 && u->action == teekaAttack; frame++)
	{
		u->thinkTime = 0;
		runFrames(1);

		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			// A shot stays in the list for many frames; insert reports true only the first time an
			// id is seen, so each shot is checked and counted once, when new.
			if (e->type == ET_BULLET && e->owner == teeka && seen.insert(e->uniqueId).second)
			{
				Bullet *shot = (Bullet *)e;

				EXPECT_EQ(shot->damage, 1);
				EXPECT_STREQ(shot->sprite[0]->name, "AimedShot");
				// The target is 400 to the right but only 100 up, so the horizontal part is the
				// larger one. The vertical part is negative because y grows downward.
				EXPECT_FLOAT_EQ(shot->dx, 9) << "its larger part is 9, toward her target";
				EXPECT_LT(shot->dy, 0);
				EXPECT_GT(shot->health, 350);
			}
		}
	}

	EXPECT_EQ((int)seen.size(), shots);
	EXPECT_EQ(u->action, teekaLookForEnemy);
	EXPECT_GE(u->thinkTime, 58) << "a rest of 60 frames after the volley";
}

TEST_F(TeekaTest, SheJumpsOnlyTowardAHigherTargetFromTheGround)
{
	startAlly(0, "");

	struct Case
	{
		const char *what;
		float targetY;
		bool onGround;
		bool jumps;
	} cases[] = {
		{"higher, on the ground", enemyY - 200, true, true},
		{"higher, in the air", enemyY - 200, false, false},
		{"level", enemyY, true, false},
		{"lower", enemyY + 20, true, false},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);

		place(a, teekaX + 300, c.targetY);
		look();
		ASSERT_EQ(getTeekaTarget(), a);

		int jumps = 0;

		for (int i = 0; i < 1000; i++)
		{
			Unit *u = (Unit *)teeka;

			// Every try starts from the same state. Without the reset of dy one jump would be
			// counted again in later tries, and without the refilled shots the volley would run
			// out long before 1000 calls.
			u->reload = 0;
			u->shotsToFire = 10;
			u->isOnGround = c.onGround;
			u->dy = 0;

			as(teeka, [] { teekaAttack(); });

				jumps += u->dy == -12;
		}

		if (c.jumps)
		{
			// One try in ten should jump. The standard deviation for 1000 such tries is about 9.5,
			// so a margin of 35 leaves chance failures very rare.
			EXPECT_NEAR(jumps, 100, 35);
		}
		else
		{
			EXPECT_EQ(jumps, 0);
		}
	}
}

TEST_F(TeekaTest, ToldToLeaveSheStaysWhileAnEnemyIsInReachAndGoesAtTheFirstLookWithout)
{
	startAlly();

	// Nothing in reach: she turns about, and stays.
	std::set<int> facings;

	for (int i = 0; i < 40; i++)
	{
		look();
		facings.insert(teeka->facing);
	}

	EXPECT_EQ(facings.size(), 2u);
	EXPECT_EQ(teeka->alive, ALIVE_ALIVE);

	// The order to leave does not remove her by itself; it takes effect at a look that finds no
	// enemy.
	teekaExitMission();
	EXPECT_EQ(isTeekaLeaving(), 1);

	place(a, teekaX + 300, enemyY);
	look();
	EXPECT_EQ(getTeekaTarget(), a);
	EXPECT_EQ(teeka->alive, ALIVE_ALIVE);

	// Drops older particles, so that the stars counted below come from her leaving.
	clearParticles();
	place(a, away, enemyY);
	look();

	EXPECT_EQ(teeka->alive, ALIVE_DEAD);
	EXPECT_GE(particleCount("TeleportStar"), 32) << "she leaves in teleport stars";

	runFrames(1);
	EXPECT_EQ(findEntity("Teeka"), nullptr) << "removed the next frame";
}

TEST_F(TeekaTest, HerShotsPassThroughTheHero)
{
	startAlly(0, "");

	Jorl *j = hero();
	// With the flag set the hero could lose no health, and the check at the end would prove
	// nothing.
	j->flags &= ~EF_IMMUNE;
	int health = j->health;

	// He stands between Teeka at 2000 and her target at 2400, so her level shots have to cross
	// him.
	place(j, teekaX + 150, standY);
	place(a, teekaX + 400, enemyY);
	runFrames(1);

	int fired = 0;

	for (int i = 0; i < 300; i++)
	{
		runFrames(1);
		place(j, teekaX + 150, standY);

		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			// Counts a shot on the frame its health reads 359, not on every frame of its flight.
			fired += e->type == ET_BULLET && e->owner == teeka && e->health == 359;
		}
	}

	EXPECT_GT(fired, 3);
	EXPECT_EQ(j->health, health);
}

TEST_F(TeekaTest, SheNeverDiesAndNeverTeleportsAway)
{
	// Even marked a mission target, a hurt Teeka stays.
	startAlly(1, std::string(20, '^'));

	Unit *u = (Unit *)teeka;

	for (int i = 0; i < 300; i++)
	{
		// 300 hits of 3 make 900 damage, with no frame in between.
		as(u, [u] { u->applyDamage(3); });
	}

	EXPECT_FALSE(u->flags & EF_GONE);
	EXPECT_NE(u->action, unitTeleport);

	runFrames(1);
	EXPECT_EQ(u->health, TEEKA_HEALTH);

	// Nor do lava or water take her.
	place(teeka, 2200, ARENA_FLOOR_Y - 100);
	// The lava fills 20 columns from column 30, x 1920 to 3199. She is dropped into it from above,
	// and the frames give her time to sink in.
	runFrames(60);

	EXPECT_EQ(u->environment, ENV_LAVA);
	EXPECT_EQ(u->alive, ALIVE_ALIVE);
	EXPECT_EQ(u->health, TEEKA_HEALTH);
}

TEST_F(TeekaTest, ATargetFreedWhileSheWasOutOfRangeEndsHerVolley)
{
	startAlly(0, "");

	place(a, teekaX + 300, enemyY);
	runFrames(1);
	look();
	ASSERT_EQ(getTeekaTarget(), a);

	// The hero goes far off: she is no longer updated; her target dies and
	// is removed meanwhile.
	place(hero(), 8000, standY);
	// The order matters: she must be out of range before the enemy dies, or her own update could
	// drop the target before it is removed.
	cameraTrack(hero());
	runFrames(1);

	a->alive = ALIVE_DEAD;
	runFrames(1);
	ASSERT_EQ(findEntity("a"), nullptr);
	EXPECT_EQ(teeka->action, teekaAttack) << "she has not run since";

	// Back in range her next frame ends the volley.
	place(hero(), teekaX - 200, standY);
	cameraTrack(hero());
	runFrames(1);

	// The removed enemy's memory is gone by now, so she must hold no pointer to it when she runs
	// again.
	EXPECT_EQ(getTeekaTarget(), nullptr);
	EXPECT_EQ(teeka->action, teekaLookForEnemy);
}

TEST_F(TeekaTest, TheWhiteKeycardSendsHerOffAndTheFinalMissionEndsInTheEnding)
{
	ASSERT_TRUE(writeTestFile("data/misc/ending.txt", "The end.\n"));

	std::string entities = "[" + teekaJson(0, 1000) + R"(,
		{"type": "WhiteKeycard", "name": "White Keycard", "at": "J", "canBeCarried": 0, "canBePickedUp": 1, "isMissionTarget": 0,
		 "spriteName": "WhiteKeycard", "startX": 640, "startY": 1224}])";
	std::string objectives = R"([{"id": "O1", "targetName": "White Keycard", "description": "Get the card", "totalValue": 1, "targetValue": 1, "currentValue": 0, "required": 1}])";

	// startAlly is not used here, so teeka, a and b stay null and she is looked up by name.
	compileWorld("teeka", worldJson("teeka", "{\"entities\": " + entities + ", \"objectives\": " + objectives + "}"), arenaGrid());
	startWorld("teeka");

	// From the intro into play: the hero comes on stage on the card.
	holdControl(CONTROL_FIRE, true);
	runFrames(1);
	holdControl(CONTROL_FIRE, false);
	runFrames(31);

	for (int i = 0; i < 120 && world.state == WS_PLAYING; i++)
	{
		runFrames(1);
	}

	EXPECT_EQ(isTeekaLeaving(), 1);
	// The card meets the only required objective, yet the mission waits in this state until she
	// has left.
	EXPECT_EQ(world.state, WS_ALLY_EXIT);
	EXPECT_TRUE(trophyEarned("HEY_BUDDY"));

	// With no enemy about she goes at her next look.
	for (int i = 0; i < 70 && findEntity("Teeka") != NULL; i++)
	{
		runFrames(1);
	}

	EXPECT_EQ(findEntity("Teeka"), nullptr);

	for (int i = 0; i < 200 && app.delegate.logic == doWorld; i++)
	{
		runFrames(1);
	}

	EXPECT_EQ(app.delegate.logic, doEnding);
	EXPECT_EQ(getMissionStatus("teeka"), MS_COMPLETE);
}
