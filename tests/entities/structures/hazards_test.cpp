/*
 * Tests laser traps, which hurt the units touching them, and destructable crates, which burn for a
 * while before they vanish. Both involve chance, so the fixtures reseed the generator and looser
 * outcomes are checked as ranges. Damage functions act on the global self, which is why victims
 * here read it and why a direct hit on a crate swaps it first. Entities are put in the quadtree so
 * that stepping the world can bring them together, while touch skips that search. The tests then
 * count hits, frames, sounds, objectives and activations to show that each event happens as often
 * as it should.
 */
#include "entities/structures/structure_test_support.h"

#include <vector>

#include "entities/enemies/smerp_test_support.h"
#include "entities/items/item.h"
#include "entities/structures/destructable.h"
#include "entities/structures/laserTrap.h"
#include "entities/unit.h"
#include "game/game.h"
#include "system/sound.h"
#include "system/sound_support.h"
#include "system/sprites.h"
#include "test_support.h"
#include "world/entities.h"
#include "world/explosions.h"
#include "world/world.h"

// Out of the hero's reach, near enough to the view to be processed.
#define AWAY_X 1500

// ---------------------------------------------------------------- laser traps

// A victim that keeps count of the damage it is given.
struct Victim : Unit
{
	int hits;
	int lastDamage;
};

// Stands in for a unit's damage handler. It lowers the health but doesn't mark the victim dead, so
// the unit stays where it is at zero or below. The cast holds because it is installed on entities
// made as Victim and nothing else.
static void victimDamage(int amount)
{
	Victim *v = (Victim *)self;

	v->hits++;
	v->lastDamage = amount;
	v->health -= amount;
}

class LaserTrapTest : public StructureTest
{
  protected:
	void SetUp(void) override
	{
		StructureTest::SetUp();

		// Seeded after the base set-up, so each test starts from the same random sequence.
		srand(21);
	}

	// An offTime of 0 makes the beam permanent; any other value here makes it cycle. With a height
	// of 192, a y of FLOOR_Y - 192 stands it on the floor.
	Trap *placeTrap(const char *type, float x, float y, int onTime, int offTime, int active = 1)
	{
		Trap *t = (Trap *)createEntity(type);

		// Shared by the traps placed here, so one call to activateEntities reaches all that still
		// bear it.
		copyText(t->name, "laser", sizeof(t->name));
		t->x = x;
		t->y = y;
		t->w = 32;
		t->h = 192;
		t->onTime = onTime;
		t->offTime = offTime;
		t->active = active;

		start(t);

		return t;
	}

	Victim *placeVictim(float x, int health, int type = ET_ENEMY)
	{
		Victim *v = makeEntity<Victim>(x, FLOOR_Y - 48, 48, 48, type);

		v->health = v->healthMax = health;
		// Keeps the victim from falling, so it stays within the beam.
		v->flags |= EF_WEIGHTLESS;
		v->applyDamage = victimDamage;

		// Collisions are looked up in the quadtree, so without this the beam wouldn't find the
		// victim during a step.
		addToQuadtree(v, &world.quadtree);

		return v;
	}
};

TEST_F(LaserTrapTest, TheyAreCreatedOnWithATwoSecondCycle)
{
	for (const char *type : {"LaserTrap", "HorizontalLaserTrap"})
	{
		Trap *t = (Trap *)createEntity(type);

		EXPECT_EQ(t->type, ET_TRAP) << type;
		EXPECT_EQ(t->flags, 0x20292u) << type;
		EXPECT_EQ(t->onTime, 120);
		EXPECT_EQ(t->offTime, 120);
		EXPECT_EQ(t->active, 1);
		EXPECT_EQ(t->isSolid, 0);
		EXPECT_EQ(t->isStatic, 0);
		EXPECT_EQ(t->sprite[0], getSprite(type));
		EXPECT_EQ(t->sprite[2], getSprite(type));
	}
}

TEST_F(LaserTrapTest, ACyclingBeamIsOnForItsOnTimeAndOffForItsOffTime)
{
	// Loaded off: hidden, and its first action switches it on.
	Trap *t = placeTrap("HorizontalLaserTrap", 5000, 500, 60, 120, 0);

	// Checked before any frame has run, so start itself must have hidden it.
	EXPECT_TRUE(t->flags & EF_GONE);

	std::vector<int> on;
	int hiddenAt = -1;

	for (int i = 0; i < 480; i++)
	{
		step();
		// Records the state after each frame, for the run lengths worked out below.
		on.push_back(t->active);

		// Keeps the first hidden frame after a switch-off. The beam is on from the first frame, so
		// the hiding it was loaded with isn't mistaken for this one.
		if (hiddenAt < 0 && !t->active && (t->flags & EF_GONE))
		{
			hiddenAt = i;
		}
	}

	// The runs of on and off frames.
	std::vector<int> runs;
	int length = 1;

	// Turns the states into signed lengths, positive for on and negative for off. 480 frames give
	// 60, -120, 60, -120, 60; the last 60 off frames are not stored, because a run is stored when
	// the next one begins.
	for (size_t i = 1; i < on.size(); i++)
	{
		if (on[i] == on[i - 1])
		{
			length++;
		}
		else
		{
			runs.push_back(on[i - 1] ? length : -length);
			length = 1;
		}
	}

	ASSERT_GE(runs.size(), 3u);
	EXPECT_EQ(on[0], 1) << "on in its first frame";
	EXPECT_EQ(runs[0], 60);
	EXPECT_EQ(runs[1], -120);
	EXPECT_EQ(runs[2], 60);

	// Switched off, it plays its fading frames and then vanishes.
	EXPECT_GT(hiddenAt, 60);
	EXPECT_LT(hiddenAt, 60 + 20);
}

TEST_F(LaserTrapTest, ACyclingBeamTakesAQuarterOfTheHerosHealthAndStunsHim)
{
	SoundLog sounds;

	hero->health = hero->healthMax = 10;

	srand(5);

	// Loaded off, it comes on in its first frame, across him.
	Trap *t = placeTrap("LaserTrap", 650, FLOOR_Y - 192, 120, 120, 0);

	// The division is in integers: 10 / 4 is 2, plus 1 is 3, and 10 - 3 leaves 7.
	steps(3);
	EXPECT_EQ(t->active, 1);
	EXPECT_EQ(hero->health, 7) << "10 / 4 + 1";
	EXPECT_GT(hero->stunTimer, 0);
	EXPECT_EQ(sounds.count(SND_FLESH_HIT), 1);
	EXPECT_EQ(sounds.count(SND_WELDER), 1);

	// Stunned and immune meanwhile, he is not hurt again at once.
	steps(10);
	EXPECT_EQ(hero->health, 7);
}

TEST_F(LaserTrapTest, APermanentBeamKillsInOneHit)
{
	Victim *v = placeVictim(AWAY_X, 40);
	Trap *t = placeTrap("LaserTrap", AWAY_X + 8, FLOOR_Y - 192, 120, 0);

	// With no off time the beam stops on its full frame, where a sprite time of -1 holds it.
	steps(2);
	EXPECT_EQ(t->spriteFrame, 4) << "the whole beam, held";
	EXPECT_EQ(t->spriteTime, -1);
	// At least one, because the victim's handler doesn't remove it and the beam may touch it
	// again. The amount is its full health plus one: 40 + 1 = 41, leaving -1.
	EXPECT_GE(v->hits, 1);
	EXPECT_EQ(v->lastDamage, 41) << "healthMax + 1";
	EXPECT_LE(v->health, 0);

	// Immune ones and kinds that are neither the hero nor enemies are spared.
	Victim *immune = placeVictim(AWAY_X, 40);
	Victim *item = placeVictim(AWAY_X, 40, ET_ITEM);

	// Set before the next frame, so the beam has no chance to hit it first.
	immune->flags |= EF_IMMUNE;
	steps(10);
	EXPECT_EQ(immune->hits, 0);
	EXPECT_EQ(item->hits, 0);
}

TEST_F(LaserTrapTest, ADyingVictimIsHitOnlyNowAndThen)
{
	Trap *t = placeTrap("LaserTrap", AWAY_X, FLOOR_Y - 192, 120, 0);
	Victim *v = placeVictim(AWAY_X, 40);

	// No health left but not marked dead: this is what the trap sees while a body is still
	// falling.
	v->health = 0;
	// Counts without changing the health, so each touch meets the same dying victim.
	v->applyDamage = [](int amount) { ((Victim *)self)->hits++; };

	srand(77);

	// At one in twenty, 4000 touches give about 200 hits; the bounds of 120 and 280 leave room for
	// chance.
	for (int i = 0; i < 4000; i++)
	{
		touch(t, v);
	}

	EXPECT_GT(v->hits, 120);
	EXPECT_LT(v->hits, 280) << "about one touch in twenty";

	// One that is gone already is left alone.
	v->hits = 0;
	v->alive = ALIVE_DEAD;

	// A merely dying victim would take about 20 hits in 400 touches, so none at all shows that the
	// dead one is excluded.
	for (int i = 0; i < 400; i++)
	{
		touch(t, v);
	}

	EXPECT_EQ(v->hits, 0);
}

TEST_F(LaserTrapTest, ASwitchDisablesAndRestoresIt)
{
	Trap *near = placeTrap("LaserTrap", 900, FLOOR_Y - 192, 120, 0);

	step();
	// The switch works in reverse for lasers: 1 turns them off and 0 turns them back on.
	activateEntities("laser", 1);
	EXPECT_TRUE(near->flags & EF_GONE);
	EXPECT_EQ(near->active, 0);
	EXPECT_EQ(message(), "") << "on screen: no message";

	steps(100);
	EXPECT_TRUE(near->flags & EF_GONE) << "a permanent beam stays off";

	activateEntities("laser", 0);
	EXPECT_FALSE(near->flags & EF_GONE);
	EXPECT_EQ(near->active, 1);

	// Renamed so that the next switch reaches the far trap alone.
	copyText(near->name, "nearLaser", sizeof(near->name));

	Trap *far = placeTrap("LaserTrap", 6000, FLOOR_Y - 192, 120, 0);

	activateEntities("laser", 1);
	EXPECT_TRUE(far->flags & EF_GONE);
	EXPECT_TRUE(far->flags & EF_OBSERVED);
	EXPECT_EQ(world.entitiesToObserve[0], far);
	EXPECT_EQ(message(), "Lasers disabled ...");
}

TEST_F(LaserTrapTest, LoadedOffAPermanentBeamWaitsForItsSwitch)
{
	Trap *t = (Trap *)createEntity("LaserTrap");

	t->x = AWAY_X;
	t->y = FLOOR_Y - 192;
	load(t, R"({"active": 0, "onTime": 60, "offTime": 0})");
	start(t);

	EXPECT_TRUE(t->flags & EF_GONE);
	steps(100);
	EXPECT_TRUE(t->flags & EF_GONE);
	EXPECT_EQ(t->active, 0);

	// 0 restores the beam, and it appears at its full, held frame in the next step.
	activate(t, 0);
	step();
	EXPECT_FALSE(t->flags & EF_GONE);
	EXPECT_EQ(t->spriteFrame, 4);

	cJSON *saved = save(t);
	char *text = cJSON_PrintUnformatted(saved);
	// active is written as it stands after the switch, not as it was loaded.
	EXPECT_STREQ(text, R"({"type":"LaserTrap","active":1,"onTime":60,"offTime":0})");
	free(text);
	cJSON_Delete(saved);

	Trap *h = (Trap *)createEntity("HorizontalLaserTrap");

	// Without the key, the value of 1 given at creation stays.
	load(h, R"({"onTime": 30, "offTime": 90})");
	EXPECT_EQ(h->active, 1) << "\"active\" may be left out";
	saved = save(h);
	EXPECT_STREQ(cJSON_GetObjectItem(saved, "type")->valuestring, "HorizontalLaserTrap");
	cJSON_Delete(saved);
}

// A beam across a Smerp's patrol: its kill is counted once, however often
// the beam catches the body.
class TrapSmerpTest : public SmerpTest
{
  protected:
	void SetUp(void) override
	{
		std::string frames;

		for (int i = 0; i < 9; i++)
		{
			// Nine frames, 0 to 8. The fifth and the last have time -1 and so hold; the others
			// show for 3 each. Frame 4 is where a permanent beam rests.
			frames += std::string(i ? "," : "") + "{\"time\": " + (i == 4 || i == 8 ? "-1" : "3") + ", \"content\": \"gfx/p.png\"}";
		}

		// Written before the base set-up, so that the file is there when the sprites are loaded.
		ASSERT_TRUE(writeTestFile("data/sprites/traps.json", "[{\"name\": \"LaserTrap\", \"frame\": [" + frames + "]}]"));

		SmerpTest::SetUp();
	}
};

TEST_F(TrapSmerpTest, ASmerpKilledByABeamCountsOnce)
{
	Objective *o = (Objective *)calloc(1, sizeof(Objective));

	copyText(o->targetName, "ENEMY", sizeof(o->targetName));
	// Five are wanted, so one kill doesn't meet the objective and a second count would show.
	o->targetValue = o->totalValue = 5;
	o->required = 1;
	// Linked by hand at the end of the list; the test keeps ownership and unlinks it below.
	world.objectiveTail->next = o;
	world.objectiveTail = o;

	srand(9);

	Unit *u = makeSmerp("PistolSmerp", 700);
	Trap *t = (Trap *)createEntity("LaserTrap");

	t->x = 700;
	t->y = SMERP_FLOOR_Y - 192;
	t->w = 32;
	t->h = 192;
	// A permanent beam, so it is still there to touch the body after the kill.
	t->offTime = 0;
	as(t, [] { self->init(); });
	addToQuadtree(t, &world.quadtree);

	steps(600);

	EXPECT_FALSE(inEntityList(u));
	EXPECT_EQ(game.stats[STAT_ENEMIES_KILLED], 1);
	EXPECT_EQ(o->currentValue, 1);

	free(o);
	// Leaves the list empty, with the tail back on the head so that the next append works. This
	// assumes that the objective was the only one in the list.
	world.objectiveHead.next = NULL;
	world.objectiveTail = &world.objectiveHead;
}

// ---------------------------------------------------------------- destructables

class DestructableTest : public StructureTest
{
  protected:
	void SetUp(void) override
	{
		StructureTest::SetUp();

		srand(34);
	}

	Structure *placeCrate(const char *name, float x, const char *targets = "")
	{
		Structure *c = make("Destructable", x, FLOOR_Y - 64, 64, 64);

		copyText(c->name, name, sizeof(c->name));
		// Names the entities to activate once the crate has burnt out.
		copyText(c->targetNames, targets, sizeof(c->targetNames));

		start(c);

		return c;
	}

	void hit(Structure *c, int amount)
	{
		// applyDamage acts on self, so the crate takes that place for the call.
		Entity *saved = swapSelf(c);

		c->applyDamage(amount);
		restoreSelf(saved);
	}

	// Frames until it is gone from the world (-1 when it is not after limit).
	int framesToVanish(Entity *e, int limit)
	{
		// Counts from 1, so a crate that vanishes in the first step gives 1.
		for (int i = 1; i <= limit; i++)
		{
			step();

			if (!inEntityList(e))
			{
				return i;
			}
		}

		return -1;
	}
};

TEST_F(DestructableTest, ItIsCreatedAsACrateWithTenHealth)
{
	Structure *c = (Structure *)createEntity("Destructable");

	EXPECT_EQ(c->type, ET_DESTRUCTABLE);
	EXPECT_EQ(c->flags, 0x100u);
	EXPECT_EQ(c->health, 10);
	EXPECT_EQ(c->healthMax, 10);
	EXPECT_STREQ(c->spriteName, "Crate4");
	EXPECT_EQ(c->isMissionTarget, 1);
	EXPECT_EQ(c->isSolid, 0);
	EXPECT_EQ(c->isStatic, 0);
	// The slot is the address of the crate's own field, so a caller can change what the crate
	// holds through it.
	EXPECT_EQ(getCarriedItemSlot(c), &c->carriedItem);
}

TEST_F(DestructableTest, TenHitsSetItBurningAndItBurnsOutIntoItsObjectiveAndTargets)
{
	SoundLog sounds;
	Objective *o = addObjective("crate1", 1, 1);
	Counter *door = addCounter("door2");
	Structure *c = placeCrate("crate1", AWAY_X, "door2");

	// Nine hits bring 10 down to 1, one short of setting it alight.
	for (int i = 0; i < 9; i++)
	{
		hit(c, 1);
	}

	step();
	EXPECT_EQ(c->health, 1);
	EXPECT_EQ(c->alive, ALIVE_ALIVE);

	hit(c, 1);
	EXPECT_EQ(c->health, 0);
	EXPECT_TRUE(c->flags & EF_ALWAYS_PROCESS) << "it burns out wherever the view goes";

	// The last hit empties the health, but it takes a frame for the crate to go from alive to
	// dying.
	step();
	EXPECT_EQ(c->alive, ALIVE_DYING);
	EXPECT_EQ(world.activityTimer, 60) << "the mission waits for it";

	// Damage while it burns changes nothing.
	int health = c->health;
	hit(c, 5);
	EXPECT_EQ(c->health, health);

	// Leaves just the burning to be counted: 16 explosions, one every third frame, take about 48
	// frames, which agrees with the range below.
	sounds.clear();

	int frames = framesToVanish(c, 100);

	EXPECT_GE(frames, 48);
	EXPECT_LE(frames, 52) << "about fifty frames of burning";
	EXPECT_EQ(sounds.count(SND_EXPLOSION), 16) << "an explosion every third frame";
	EXPECT_EQ(o->currentValue, 1);
	EXPECT_EQ(door->activations, 1);
	EXPECT_EQ(door->lastOn, 1);
}

TEST_F(DestructableTest, ItHoldsTheItemThatFallsOnItAndDropsItWhenGone)
{
	Structure *c = placeCrate("crate1", 900);
	Item *item = (Item *)createEntity("Item");

	copyText(item->name, "Data Disk", sizeof(item->name));
	// From 910 to 934 the item lies wholly above the crate, which spans 900 to 964, so it falls
	// straight onto it.
	item->x = 910;
	item->y = FLOOR_Y - 300;
	item->w = item->h = 24;
	item->canBeCarried = 1;
	addToQuadtree(item, &world.quadtree);

	steps(60);
	EXPECT_EQ(c->carriedItem, item);
	EXPECT_TRUE(item->flags & EF_GONE);

	// All ten health in one blow, which starts the same burning as ten single hits.
	hit(c, 10);
	EXPECT_GT(framesToVanish(c, 100), 0);
	EXPECT_FALSE(item->flags & EF_GONE) << "dropped";
	EXPECT_EQ(item->alive, ALIVE_ALIVE);

	// A held item that is freed leaves no reference behind.
	Structure *other = placeCrate("crate2", 900);

	// Put in the slot by hand, since the fall and the pick-up have been covered above.
	other->carriedItem = item;
	item->alive = ALIVE_DEAD;
	// The dead item is freed during this frame, so afterwards just the slot is looked at, not the
	// item.
	step();
	EXPECT_EQ(other->carriedItem, nullptr);
}

TEST_F(DestructableTest, ItBurnsOutThoughTheHeroGoesFarAway)
{
	Objective *o = addObjective("crate1", 1, 1);
	Counter *door = addCounter("door2");
	Structure *c = placeCrate("crate1", 900, "door2");

	hit(c, 10);
	steps(5);

	// Moved while the crate still burns, so the rest of the burning happens far outside the view.
	placeHero(9000, HERO_STAND_Y);

	EXPECT_GT(framesToVanish(c, 100), 0);
	EXPECT_EQ(o->currentValue, 1);
	EXPECT_EQ(door->activations, 1);
}

TEST_F(DestructableTest, ABurningCrateSetsItsNeighbourBurningAndEachCountsOnce)
{
	Objective *first = addObjective("crate1", 1, 1);
	Objective *second = addObjective("crate2", 1, 1);
	Counter *door = addCounter("door2");
	Structure *a = placeCrate("crate1", AWAY_X, "door2");
	// Stacked where the first blast cannot miss it, however the burning
	// one then jumps about.
	Structure *b = placeCrate("crate2", AWAY_X, "door2");

	hit(a, 10);

	// Ends as soon as both are gone; the limit of 200 stops the loop if the fire doesn't spread.
	for (int i = 0; i < 200 && (inEntityList(a) || inEntityList(b)); i++)
	{
		step();
	}

	EXPECT_FALSE(inEntityList(a));
	EXPECT_FALSE(inEntityList(b)) << "the explosions caught the neighbour";
	EXPECT_EQ(first->currentValue, 1);
	EXPECT_EQ(second->currentValue, 1);
	// Both crates name the same target, so one activation from each makes two.
	EXPECT_EQ(door->activations, 2);
}

TEST_F(DestructableTest, ItsStateGoesWithTheWorldFile)
{
	Structure *c = make("Destructable", AWAY_X, FLOOR_Y - 64, 64, 64);

	load(c, R"({"health": 4, "healthMax": 10, "spriteName": "Crate2"})");
	start(c);
	EXPECT_EQ(c->health, 4);
	EXPECT_EQ(c->sprite[0], getSprite("Crate2"));
	EXPECT_STREQ(c->targetNames, "") << "\"targetNames\" may be left out";

	// Loaded a second time to show that the targets are read and written when they are given.
	load(c, R"({"health": 4, "healthMax": 10, "spriteName": "Crate2", "targetNames": "door2"})");

	cJSON *saved = save(c);
	char *text = cJSON_PrintUnformatted(saved);
	EXPECT_STREQ(text, R"({"type":"Destructable","health":4,"healthMax":10,"spriteName":"Crate2","targetNames":"door2"})");
	free(text);
	cJSON_Delete(saved);
}
