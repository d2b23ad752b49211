/*
 * Checks explosions: who is hurt and by how much, who is thrown, which kills count for combos and
 * statistics, how blasts chain, and the particles they leave. The fixture builds victims whose
 * damage handler logs every blow under the current self; a test sets off a blast and then reads
 * that log. The log and the chain depth are shared by the whole file, so SetUp clears them before
 * each test. Positions given to the helpers are centres, which they convert to the top left
 * corners that entities and addExplosion take.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common.h"
#include "entities/hero/hero_test_support.h"
#include "entities/unit.h"
#include "game/game.h"
#include "game/hud.h"
#include "game/trophies.h"
#include "system/atlas.h"
#include "system/sprites.h"
#include "system/textures.h"
#include "system/util.h"
#include "test_support.h"
#include "world/camera.h"
#include "world/entities.h"
#include "world/explosions.h"
#include "world/particles.h"
#include "world/quadtree.h"
#include "world/world_test_support.h"

namespace
{

#define VICTIM_SIZE 20

// The damage each victim took, blow by blow.
std::map<Entity *, std::vector<int>> blows;

// Which entity was current while each blow landed.
std::vector<Entity *> currentAtBlow;

// Stands in for a victim's applyDamage. It lowers health but leaves alive untouched, so a victim
// at 0 or below can still be struck by a later blast, which several tests depend on.
void recordDamage(int amount)
{
	blows[self].push_back(amount);
	currentAtBlow.push_back(self);

	self->health -= amount;
}

// A box that blows up (radius 100, itself the cause) when a hit first
// leaves it at 0 or below.
struct Bomb : Entity
{
	int exploded;
};

int deepestChain;
int chainDepth;

// Runs with the bomb as self and sets off a nested addExplosion from inside the blast that hit it,
// which is how the chains arise.
void bombDamage(int amount)
{
	Bomb *b = static_cast<Bomb *>(self);

	recordDamage(amount);

	if (b->health <= 0 && !b->exploded)
	{
		// Must be set before the explosion below. A neighbour's blast can strike this bomb again
		// while its own is still running, and with health still at 0 or below the two would set
		// each other off without end.
		b->exploded = 1;

		// Counts the blasts now nested inside each other; the matching decrement follows the
		// explosion, so only the maximum survives the unwinding.
		chainDepth++;
		deepestChain = std::max(deepestChain, chainDepth);

		// A blast's centre lies half its radius from the corner passed in. For a bomb centred on
		// 2000, x is 1990, and 1990 + 10 - 50 gives the corner 1950.
		addExplosion(b->x + b->w / 2 - 50, b->y + b->h / 2 - 50, 100, b);

		chainDepth--;
	}
}

class ExplosionTest : public WorldTest
{
  protected:
	void SetUp(void) override
	{
		WorldTest::SetUp();

		blows.clear();
		currentAtBlow.clear();
		deepestChain = chainDepth = 0;

		memset(game.stats, 0, sizeof(game.stats));
		world.worldType = WORLD_TYPE_NORMAL;

		ASSERT_NO_FATAL_FAILURE(loadParticleSprites("gfx/p.png"));

		clearHudMessage();

		// The combo is timed by the real clock and not by the world, so a kill from the test
		// before could otherwise still count in this one.
		resetCombo();
	}

	void TearDown(void) override
	{
		clearTrophies();
		world.player = NULL;

		WorldTest::TearDown();
	}

	// A 20 by 20 box centred on (cx, cy), in the quadtree.
	Entity *victim(int cx, int cy, int type = ET_ENEMY, int health = 1000)
	{
		Entity *e = addEntity((float)(cx - VICTIM_SIZE / 2), (float)(cy - VICTIM_SIZE / 2), VICTIM_SIZE, VICTIM_SIZE, type);

		// The default health of 1000 outlasts the blasts used here, so a victim dies only when a
		// test gives it a low value.
		e->health = e->healthMax = health;
		e->applyDamage = recordDamage;

		return e;
	}

	Bomb *bomb(int cx, int cy)
	{
		// Allocated as a Bomb, to make room for the exploded field, and so initialised and added
		// to the tree by hand.
		Bomb *b = allocEntity<Bomb>();

		initEntity(b);

		b->type = ET_DESTRUCTABLE;
		b->x = (float)(cx - VICTIM_SIZE / 2);
		b->y = (float)(cy - VICTIM_SIZE / 2);
		b->w = b->h = VICTIM_SIZE;
		// With 1 health, any blow at all sets it off.
		b->health = 1;
		b->applyDamage = bombDamage;

		addToQuadtree(b, &world.quadtree);

		return b;
	}

	// A blast centred on (cx, cy).
	static void blast(int cx, int cy, int radius, Entity *owner)
	{
		addExplosion((float)(cx - radius / 2), (float)(cy - radius / 2), radius, owner);
	}

	static int hits(Entity *e)
	{
		// Looks the entity up with find, because indexing the map would add an empty entry for an
		// entity that was never hit.
		auto it = blows.find(e);

		return it == blows.end() ? 0 : (int)it->second.size();
	}

	void addTrophy(const char *id)
	{
		Trophy *t = (Trophy *)calloc(1, sizeof(Trophy));

		copyText(t->id, id, sizeof(t->id));

		// An empty list has no tail yet, so the first trophy is linked behind the head.
		if (game.trophyTail == NULL)
		{
			game.trophyTail = &game.trophyHead;
		}

		game.trophyTail->next = t;
		game.trophyTail = t;
	}
};

} // namespace

// ---------------------------------------------------------------- damage

TEST_F(ExplosionTest, DamageIsTheRadiusLessTheDistanceOfTheCentre)
{
	// At distance 30 the damage is 100 - 30 = 70. From 100 on nothing is left, and the victim's
	// handler is then not called at all, not even with 0.
	struct Case
	{
		int distance;
		int damage;
	} cases[] = {{0, 100}, {30, 70}, {99, 1}, {100, 0}, {101, 0}, {130, 0}};

	std::vector<Entity *> targets;

	for (const Case &c : cases)
	{
		Entity *e = victim(2000 + c.distance, 2000);

		e->dx = 3;
		e->dy = 1;
		targets.push_back(e);
	}

	// On the diagonal too: (60, 80) is 100 away, though the box is within
	// the blast's square.
	Entity *corner = victim(2000 + 60, 2000 + 80);

	// The nearest corner of that diagonal box is at (50, 70), about 86 away and so within the
	// radius. It is spared because the distance is measured to the box's centre.
	blast(2000, 2000, 100, NULL);

	for (size_t i = 0; i < targets.size(); i++)
	{
		SCOPED_TRACE("distance " + std::to_string(cases[i].distance));

		if (cases[i].damage > 0)
		{
			ASSERT_EQ(hits(targets[i]), 1);
			EXPECT_EQ(blows[targets[i]][0], cases[i].damage);
		}
		else
		{
			EXPECT_EQ(hits(targets[i]), 0) << "out of reach";
		}

		EXPECT_FLOAT_EQ(targets[i]->dx, 3) << "survivors keep their speed";
		EXPECT_FLOAT_EQ(targets[i]->dy, 1);
	}

	EXPECT_EQ(hits(corner), 0);
}

TEST_F(ExplosionTest, OnlyTheHeroEnemiesBossesAndDestructablesAreHurt)
{
	struct Case
	{
		int type;
		bool hurt;
	} cases[] = {
		{ET_JORL, true},	   {ET_ENEMY, true},	 {ET_BOSS, true},	  {ET_DESTRUCTABLE, true},
		{ET_BULLET, false},	   {ET_TRAP, false},	 {ET_TEEKA, false},	  {ET_HEART, false},
		{ET_CELL, false},	   {ET_KEY, false},		 {ET_ITEM, false},	  {ET_CONSUMABLE, false},
		{ET_MIA, false},	   {ET_DECORATION, false}, {ET_DOOR, false},  {ET_LIFT, false},
		{ET_PUSHBLOCK, false}, {ET_POWER_POINT, false}, {ET_EXIT, false}, {ET_TELEPORTER, false},
	};

	std::vector<Entity *> targets;

	for (const Case &c : cases)
	{
		// Each stands at the very centre, where the damage is 100, so the type alone decides
		// whether it is hurt.
		Entity *e = victim(3000, 3000, c.type, 5);

		e->dx = 1;
		targets.push_back(e);
	}

	blast(3000, 3000, 100, NULL);

	for (size_t i = 0; i < targets.size(); i++)
	{
		SCOPED_TRACE("type " + std::to_string(cases[i].type));

		EXPECT_EQ(hits(targets[i]), cases[i].hurt ? 1 : 0);

		if (!cases[i].hurt)
		{
			EXPECT_FLOAT_EQ(targets[i]->dx, 1) << "not thrown either";
			EXPECT_EQ(targets[i]->health, 5);
		}
	}
}

TEST_F(ExplosionTest, TheCauseAndTheImmuneAreSparedAndTheResistantTakeTwo)
{
	Entity *owner = victim(1000, 1000);
	Entity *immune = victim(1010, 1000);
	Entity *resistant = victim(1000, 1010);

	immune->flags |= EF_IMMUNE;
	resistant->flags |= EF_EXPLOSION_RESISTANT;

	// By distance alone the owner would take 100 and the other two 90 each. Resistance replaces
	// the 90 with a fixed 2.
	blast(1000, 1000, 100, owner);

	EXPECT_EQ(hits(owner), 0);
	EXPECT_EQ(hits(immune), 0);
	ASSERT_EQ(hits(resistant), 1);
	EXPECT_EQ(blows[resistant][0], 2);
}

TEST_F(ExplosionTest, OnlyTheKilledAreThrown)
{
	// The throw is random and may leave dx at 0 for a single victim, so movement is asked of the
	// forty together and only the limits of each.
	bool movedX = false;

	for (int i = 0; i < 40; i++)
	{
		// The victims are 300 apart and the radius is 80, so a blast never reaches the ones from
		// earlier rounds.
		Entity *e = victim(4000, 4000 + i * 300, ET_ENEMY, 50);

		e->dx = 7;
		e->dy = 7;

		blast(4000, 4000 + i * 300, 80, NULL);

		EXPECT_LE(e->health, 0);
		EXPECT_GE(e->dx, -10);
		EXPECT_LE(e->dx, 10);
		// The speed of 7 is replaced, not added to, and the vertical throw goes upwards or is
		// nothing.
		EXPECT_GE(e->dy, -5);
		EXPECT_LE(e->dy, 0);

		movedX |= e->dx != 0;
	}

	EXPECT_TRUE(movedX);
}

TEST_F(ExplosionTest, AnUnownedBlastHurtsAndCountsNoCombo)
{
	victim(1000, 1000, ET_ENEMY, 1);
	victim(1010, 1000, ET_ENEMY, 1);

	blast(1000, 1000, 100, NULL);

	EXPECT_EQ(getComboCount(), 0u);
	EXPECT_STREQ(hud.messageText, "");
}

TEST_F(ExplosionTest, SomethingAlreadyDeadIsNeitherHurtNorCountedAgain)
{
	// Made without a place in the tree, the hero serves only as the owner of the blast and cannot
	// be hit by it.
	Entity *hero = makeEntity(0, 0, 40, 56, ET_JORL);
	Entity *dead = victim(1000, 1000, ET_ENEMY, 0);
	Entity *live = victim(1010, 1000, ET_ENEMY, 1);

	dead->alive = ALIVE_DEAD;
	dead->dx = 4;

	blast(1000, 1000, 100, hero);

	EXPECT_EQ(hits(dead), 0);
	EXPECT_FLOAT_EQ(dead->dx, 4);
	EXPECT_EQ(hits(live), 1);
	// Two victims were in reach, but only the live one may count.
	EXPECT_EQ(getComboCount(), 1u);
}

TEST_F(ExplosionTest, OnlyTheBlastsOwnKillsCountAndAreThrown)
{
	Entity *hero = makeEntity(0, 0, 40, 56, ET_JORL);
	Unit *droid = static_cast<Unit *>(createUnit());

	droid->typeName = "PistolEyeDroid";

	// Bodies already down (dying, burning out, killed at 0) are hit again
	// but not killed again: no combo, no statistic, no throw.
	for (Entity *owner : {hero, static_cast<Entity *>(droid)})
	{
		SCOPED_TRACE(owner == hero ? "the hero's blast" : "a droid's blast");

		// These two start with no health left but are still marked alive, so the blast strikes
		// them; what makes a kill is health passing from above 0 to 0 or below.
		Entity *atZero = victim(1000, 1000, ET_ENEMY, 0);
		Entity *dying = victim(1010, 1000, ET_ENEMY, -5);
		Entity *alive = victim(1020, 1000, ET_ENEMY, 1);

		for (Entity *e : {atZero, dying, alive})
		{
			e->dx = 7;
			e->dy = 7;
		}

		resetCombo();
		game.stats[STAT_EYE_DROID_EXPLOSION_KILLS] = 0;

		blast(1000, 1000, 100, owner);

		EXPECT_EQ(hits(atZero), 1);
		EXPECT_EQ(hits(dying), 1);
		EXPECT_FLOAT_EQ(atZero->dx, 7);
		EXPECT_FLOAT_EQ(dying->dy, 7);
		// Checked on dy because a thrown dy lies between -5 and 0 and can never be 7, whereas a
		// random dx could be.
		EXPECT_NE(alive->dy, 7) << "the one it killed is thrown";

		// The same kill feeds one count or the other: the combo for the hero, the statistic for
		// the droid.
		EXPECT_EQ(getComboCount(), owner == hero ? 1u : 0u);
		EXPECT_EQ(game.stats[STAT_EYE_DROID_EXPLOSION_KILLS], owner == hero ? 0 : 1);

		// A second blast over the same bodies kills nobody.
		blast(1000, 1000, 100, owner);

		EXPECT_EQ(getComboCount(), owner == hero ? 1u : 0u);
		EXPECT_EQ(game.stats[STAT_EYE_DROID_EXPLOSION_KILLS], owner == hero ? 0 : 1);

		for (Entity *e : {atZero, dying, alive})
		{
			// The next round uses the same spot, so this round's bodies are marked dead to keep
			// them out of its blast.
			e->alive = ALIVE_DEAD;
		}
	}
}

TEST_F(ExplosionTest, ARealUnitIsKilledAndDiesInTheUpdate)
{
	Unit *u = static_cast<Unit *>(createUnit());
	int died = 0;
	static int *diedPtr;

	diedPtr = &died;
	u->x = 600;
	u->y = 300;
	u->w = u->h = 48;
	u->health = 3;
	// The handler is a plain function pointer, so the lambda cannot capture the local counter and
	// reaches it through the static pointer instead.
	u->die = [] {
		(*diedPtr)++;
		self->alive = ALIVE_DEAD;
	};
	addToQuadtree(u, &world.quadtree);
	camera.x = camera.y = 0;

	// The unit's centre is (600 + 24, 300 + 24), so it takes the full 50 against a health of 3.
	blast(624, 324, 50, NULL);
	EXPECT_LE(u->health, 0);

	doEntities();
	// The blast and the update together must call die once, not once each.
	EXPECT_EQ(died, 1);
}

// ---------------------------------------------------------------- combos and statistics

TEST_F(ExplosionTest, HeroKillsMakeACombo)
{
	Entity *hero = makeEntity(0, 0, 40, 56, ET_JORL);

	addTrophy("GRENADE_COMBO");
	addTrophy("SOMETHING_ELSE");

	victim(1000, 1000, ET_ENEMY, 1);
	victim(1010, 1000, ET_ENEMY, 1);
	// Takes 80 and survives with 920, so it is hit without adding to the combo.
	victim(1020, 1000, ET_ENEMY, 1000);

	blast(1000, 1000, 100, hero);

	EXPECT_STREQ(hud.messageText, "2 hit grenade combo!");
	EXPECT_EQ(hud.messageType, MSG_STANDARD);
	EXPECT_EQ(game.stats[STAT_GRENADE_COMBO], 2);
	EXPECT_EQ(getComboCount(), 2u);

	// A second grenade within the second carries on.
	victim(5000, 1000, ET_BOSS, 1);
	// The new blast is 4000 away from the first: a combo is held together by time, not by place.
	blast(5000, 1000, 100, hero);

	EXPECT_STREQ(hud.messageText, "3 hit grenade combo!");
	EXPECT_EQ(game.stats[STAT_GRENADE_COMBO], 3);
	EXPECT_EQ(getTrophy("GRENADE_COMBO")->awardDate, 0);

	// Nine more in one blast make twelve.
	for (int i = 0; i < 9; i++)
	{
		victim(8000 + i, 1000, ET_DESTRUCTABLE, 1);
	}

	// The nine centres lie within 8 of the blast's, so each takes at least 92 and dies, which
	// raises the count from 3 to 12 and brings the trophy.
	blast(8000, 1000, 100, hero);

	EXPECT_STREQ(hud.messageText, "12 hit grenade combo!");
	EXPECT_EQ(game.stats[STAT_GRENADE_COMBO], 12);
	EXPECT_NE(getTrophy("GRENADE_COMBO")->awardDate, 0);
	EXPECT_EQ(getTrophy("SOMETHING_ELSE")->awardDate, 0);
}

TEST_F(ExplosionTest, TheBestComboIsKept)
{
	Entity *hero = makeEntity(0, 0, 40, 56, ET_JORL);

	game.stats[STAT_GRENADE_COMBO] = 7;

	victim(1000, 1000, ET_ENEMY, 1);
	victim(1010, 1000, ET_ENEMY, 1);
	blast(1000, 1000, 100, hero);

	EXPECT_STREQ(hud.messageText, "2 hit grenade combo!");
	// The message shows the present combo, while the statistic keeps the larger of the old and the
	// new.
	EXPECT_EQ(game.stats[STAT_GRENADE_COMBO], 7);
}

TEST_F(ExplosionTest, AComboEndsASecondAfterItsLastKill)
{
	Entity *hero = makeEntity(0, 0, 40, 56, ET_JORL);

	victim(1000, 1000, ET_ENEMY, 1);
	blast(1000, 1000, 100, hero);

	EXPECT_EQ(getComboCount(), 1u);
	EXPECT_STREQ(hud.messageText, "") << "one kill is no combo";

	// A real wait, 50 ms longer than the window, since the combo's end depends on the clock and
	// not on updates.
	SDL_Delay(COMBO_WINDOW_MS + 50);

	EXPECT_EQ(getComboCount(), 0u);

	victim(3000, 1000, ET_ENEMY, 1);
	blast(3000, 1000, 100, hero);

	EXPECT_EQ(getComboCount(), 1u) << "the count started over";
	EXPECT_STREQ(hud.messageText, "");
	// Two kills in all, but each in a combo of its own, and a single kill is never recorded.
	EXPECT_EQ(game.stats[STAT_GRENADE_COMBO], 0);
}

// A kill counts here only when the owner is an ET_ENEMY of an eye droid kind and the victim is an
// ET_ENEMY too. An owner with no kind name must be accepted and simply not count.
TEST_F(ExplosionTest, EnemyCausedKillsCountForTheEyeDroidStatisticOnlyFromEyeDroids)
{
	struct Case
	{
		int ownerType;
		const char *ownerKind;
		int victimType;
		int counted;
	} cases[] = {
		{ET_ENEMY, "PistolEyeDroid", ET_ENEMY, 1},
		{ET_ENEMY, "GrenadeEyeDroid", ET_ENEMY, 1},
		{ET_ENEMY, "GrenadeSmerp", ET_ENEMY, 0},
		{ET_ENEMY, NULL, ET_ENEMY, 0},
		{ET_ENEMY, "PistolEyeDroid", ET_DESTRUCTABLE, 0},
		{ET_ENEMY, "PistolEyeDroid", ET_BOSS, 0},
		{ET_BOSS, "EyeDroidCommander", ET_ENEMY, 0},
	};

	int y = 1000;

	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.ownerKind != NULL ? c.ownerKind : "no kind") + " owner type " + std::to_string(c.ownerType) +
					 " victim type " + std::to_string(c.victimType));

		Unit *owner = static_cast<Unit *>(createUnit());

		owner->type = c.ownerType;
		owner->typeName = c.ownerKind;

		game.stats[STAT_EYE_DROID_EXPLOSION_KILLS] = 0;

		victim(1000, y, c.victimType, 1);
		// This one is hit as well but survives, so counting hits instead of kills would give 2.
		victim(1010, y, c.victimType, 1000);
		blast(1000, y, 100, owner);

		EXPECT_EQ(game.stats[STAT_EYE_DROID_EXPLOSION_KILLS], c.counted) << "kills only";
		EXPECT_EQ(getComboCount(), 0u) << "no combo for enemies";

		// Moves past the radius of 100, so survivors of earlier cases are not hit again.
		y += 500;
	}
}

// ---------------------------------------------------------------- chains

TEST_F(ExplosionTest, AChainOfBlastsReachesEveryoneOnceForEachBlastInReach)
{
	Entity *hero = makeEntity(0, 0, 40, 56, ET_JORL);
	Entity *sentinel = makeEntity(0, 0, 1, 1, ET_INFO_POINT);

	// Bombs 60 apart in a row: each one's blast reaches its neighbours only.
	Bomb *a = bomb(2000, 2000);
	Bomb *b = bomb(2060, 2000);
	Bomb *c = bomb(2120, 2000);
	Bomb *d = bomb(2180, 2000);

	// Near the start, in reach of the hero's blast and of a's and b's.
	Entity *nearStart = victim(1985, 2000, ET_ENEMY, 1000);
	// At the end, only d's blast reaches it.
	Entity *atEnd = victim(2230, 2000, ET_ENEMY, 1000);

	self = sentinel;

	// With a radius of 50 it reaches a, 10 away, but not b, 70 away. The rest of the row can only
	// be set off by the bombs, whose radius of 100 covers a neighbour at 60 but not the next one
	// at 120.
	blast(1990, 2000, 50, hero);

	EXPECT_EQ(self, sentinel) << "the current entity is restored through every level";

	for (Bomb *x : {a, b, c, d})
	{
		EXPECT_TRUE(x->exploded);
	}

	EXPECT_EQ(deepestChain, 4) << "each blast set off the next from inside the last";

	// a: the hero's blast, then b's (its own spares it).
	EXPECT_EQ(hits(a), 2);
	// b: a's, c's. c: b's, d's. d: c's.
	EXPECT_EQ(hits(b), 2);
	EXPECT_EQ(hits(c), 2);
	EXPECT_EQ(hits(d), 1);

	// Struck by the hero's blast from 5 away, by a's from 15 and by b's from 75; c is 135 away and
	// misses it.
	EXPECT_EQ(hits(nearStart), 3);
	// It is 50 from d but 110 from c.
	EXPECT_EQ(hits(atEnd), 1);

	for (Entity *current : currentAtBlow)
	{
		EXPECT_NE(current, sentinel) << "each blow landed on its victim as self";
	}

	// Only the hero's own blast counts for his combo: a.
	EXPECT_EQ(getComboCount(), 1u);
}

TEST_F(ExplosionTest, ABlastAsksTheTreeAgainWithoutDisturbingAnOuterWalk)
{
	// Many victims around one bomb, so the outer walk has plenty left to
	// visit after the nested blast.
	std::vector<Entity *> around;

	Bomb *centre = bomb(5000, 5000);

	for (int i = 0; i < 40; i++)
	{
		// A grid of eight by five whose farthest centre is about 14 from the bomb, so every victim
		// is in reach of both blasts, and 1000 health lets it survive them.
		around.push_back(victim(4990 + (i % 8) * 3, 4990 + (i / 8) * 4, ET_ENEMY, 1000));
	}

	blast(5000, 5000, 60, NULL);

	EXPECT_TRUE(centre->exploded);

	for (Entity *e : around)
	{
		// If the nested search overwrote the results the outer blast is still going through, some
		// victims would be missed or struck too often.
		EXPECT_EQ(hits(e), 2) << "the outer blast and the bomb's";
	}
}

// ---------------------------------------------------------------- the hero

class HeroExplosionTest : public HeroTest
{
  protected:
	void SetUp(void) override
	{
		HeroTest::SetUp();

		resetCombo();

		// He stands in the tree as the update leaves him.
		step();
	}
};

TEST_F(HeroExplosionTest, ABlastCostsTheHeroTwoAndStunsHimSoASecondOneMissesHim)
{
	int health = hero->health;
	int cx = (int)(hero->x + hero->w / 2);
	int cy = (int)(hero->y + hero->h / 2);

	// The checks below mean something only if he can be hurt to begin with.
	ASSERT_FALSE(hero->flags & EF_IMMUNE);

	addExplosion((float)(cx - 50), (float)(cy - 50), 100, NULL);

	// He stands at the centre of a blast of 100 yet loses a fixed 2, and not the radius less the
	// distance.
	EXPECT_EQ(hero->health, health - 2);
	EXPECT_GT(hero->stunTimer, 0);
	EXPECT_TRUE(hero->flags & EF_IMMUNE);

	addExplosion((float)(cx - 50), (float)(cy - 50), 100, NULL);

	EXPECT_EQ(hero->health, health - 2) << "immune after the stun";
}

TEST_F(HeroExplosionTest, InTheTutorialTheBlastStillStunsButCostsNothing)
{
	// Set after SetUp, which has already placed him in the world, so only the blast itself meets
	// the tutorial rule.
	world.worldType = WORLD_TYPE_TUTORIAL;

	int health = hero->health;
	int cx = (int)(hero->x + hero->w / 2);
	int cy = (int)(hero->y + hero->h / 2);

	addExplosion((float)(cx - 50), (float)(cy - 50), 100, NULL);

	EXPECT_EQ(hero->health, health);
	EXPECT_GT(hero->stunTimer, 0);
}

TEST_F(HeroExplosionTest, HisOwnGrenadeSparesHim)
{
	int health = hero->health;
	int cx = (int)(hero->x + hero->w / 2);
	int cy = (int)(hero->y + hero->h / 2);

	addExplosion((float)(cx - 50), (float)(cy - 50), 100, hero);

	// The same blast would cost him 2 without an owner; naming him as its owner also spares him
	// the stun.
	EXPECT_EQ(hero->health, health);
	EXPECT_EQ(hero->stunTimer, 0);
}

// ---------------------------------------------------------------- the cloud

TEST_F(ExplosionTest, TheCloudHasAQuarterOfTheRadiusInParticlesAtTheCentre)
{
	struct Case
	{
		int radius;
		// A whole number division by four: 65 gives 16, 50 gives 12, and a radius of 3 makes no
		// particles at all.
		int particles;
	} cases[] = {{100, 25}, {65, 16}, {50, 12}, {3, 0}};

	for (const Case &c : cases)
	{
		SCOPED_TRACE("radius " + std::to_string(c.radius));

		// Clears the cloud of the previous radius, since the count below walks the whole list.
		destroyParticles();

		addExplosion(1000, 2000, c.radius, NULL);

		int n = 0;

		for (Particle *p = world.particleHead.next; p != NULL; p = p->next, n++)
		{
			// Halving also drops the fraction, so a radius of 65 puts the particles at 1032 and
			// not at 1032.5.
			EXPECT_FLOAT_EQ(p->x, 1000 + c.radius / 2);
			EXPECT_FLOAT_EQ(p->y, 2000 + c.radius / 2);
		}

		EXPECT_EQ(n, c.particles);
	}
}
