/*
 * Puts a structure into the hero's test world and drives it. SetUp writes the sprite file and then
 * lets HeroTest build the world; a test makes an entity, fills its fields, starts it and then
 * steps the world or calls an operation on it. Operations run through runAs, because entity code
 * finds its entity in the global self. Counters, objectives, keys and the message are what the
 * tests read the effects from.
 */
#include "entities/structures/structure_test_support.h"

#include <vector>

#include "entities/items/item.h"
#include "game/game.h"
#include "game/hud.h"
#include "system/graphics_support.h"
#include "test_support.h"
#include "world/effects.h"
#include "world/objectives.h"
#include "world/quadtree.h"
#include "world/world.h"

// Each sprite with its frame times (one frame, held, when none are given).
struct TestSprite
{
	const char *name;
	std::vector<int> times;
};

static const TestSprite testSprites[] = {
	{"Door", {}}, {"BronzeDoor", {}}, {"SilverDoor", {}}, {"GoldDoor", {}}, {"HorizontalDoor", {}}, {"Lift", {}},
	{"Crate1", {}}, {"Crate2", {}}, {"Crate3", {}}, {"Crate4", {}}, {"TeleporterActive", {}}, {"TeleporterInactive", {}},
	{"CardReader", {30, 30}}, {"CardReaderIdle", {}}, {"PressurePlate", {-1, -1}}, {"ItemPadActive", {}}, {"ItemPadInactive", {}},
	{"PowerPoint", {-1, -1, -1, -1}}, {"PowerPool", {-1, -1, -1, -1, -1, -1, -1}},
	{"LaserTrap", {3, 3, 3, 3, -1, 3, 3, 3, -1}}, {"HorizontalLaserTrap", {3, 3, 3, 3, -1, 3, 3, 3, -1}},
	{"Exit", {-1, -1}}, {"InfoPoint", {20, 20}}, {"MIA", {20, 20}},
	{"Weapon", {-1, -1, -1, -1, -1}}, {"Battery", {-1, -1, -1, -1, -1}}, {"Cherry", {}}, {"DualCherry", {}}, {"CherryBunch", {}},
	{"FleshChunk1", {}}, {"FleshChunk2", {}}, {"FleshChunk3", {}}, {"Debris1", {}}, {"Debris2", {}}, {"Debris3", {}},
};

void StructureTest::SetUp(void)
{
	std::vector<std::string> sprites;

	// Every structure shows the hero's spin picture here; the tests set the
	// sizes they need.
	for (const TestSprite &t : testSprites)
	{
		// An empty list becomes {-1}, one frame; {30, 30} gives two frames, both with the same
		// picture.
		sprites.push_back(spriteEntry(t.name, "gfx/sprites/JorlSpin/0.png", t.times.empty() ? std::vector<int>{-1} : t.times));
	}

	// Written before HeroTest::SetUp, so the sprites are on disk when the world is set up.
	ASSERT_TRUE(writeTestFile("data/sprites/structures.json", jsonList(sprites)));

	HeroTest::SetUp();

	initEffects();

	clearMessage();
}

void StructureTest::TearDown(void)
{
	game.plusFlags = 0;

	destroyObjectives();

	HeroTest::TearDown();
}

Structure *StructureTest::make(const char *type, float x, float y, int w, int h)
{
	Structure *s = (Structure *)createEntity(type);

	s->x = x;
	s->y = y;
	s->w = w;
	s->h = h;

	return s;
}

void StructureTest::start(Entity *e)
{
	// init and animate need e as self. The quadtree comes last, so e goes in with whatever place
	// and size init leaves it.
	runAs(e, [e] {
		e->init();
		e->animate();
	});

	addToQuadtree(e, &world.quadtree);
}

void StructureTest::load(Entity *e, const std::string &json)
{
	loadEntity(e, json);
}

cJSON *StructureTest::save(Entity *e)
{
	return saveEntity(e);
}

void StructureTest::touch(Entity *e, Entity *other)
{
	runAs(e, [e, other] { e->touch(other); });
}

void StructureTest::activate(Entity *e, int on)
{
	runAs(e, [e, on] { e->activate(on); });
}

Entity *StructureTest::giveKey(const char *name, int count)
{
	Item *key = makeEntity<Item>(0, 0, 16, 16, ET_KEY);

	copyText(key->name, name, sizeof(key->name));

	// EXPECT and not ASSERT: ASSERT returns without a value, which only a void function allows.
	EXPECT_TRUE(addItem(key, count));

	return key;
}

void StructureTest::clearMessage(void)
{
	clearHudMessage();
}

std::string StructureTest::message(void)
{
	return hud.messageText;
}

Objective *StructureTest::addObjective(const char *targetName, int totalValue, int targetValue, int required)
{
	Objective *o = addTestObjective();

	copyText(o->id, targetName, sizeof(o->id));
	copyText(o->targetName, targetName, sizeof(o->targetName));
	copyText(o->description, targetName, sizeof(o->description));
	o->totalValue = totalValue;
	o->targetValue = targetValue;
	o->required = required;

	return o;
}

static void countActivation(int on)
{
	// Holds only for a Counter; addCounter is the one place that installs this function.
	Counter *c = (Counter *)self;

	// Counts on and off alike: an on followed by an off leaves activations 2 and lastOn 0.
	c->activations++;
	c->lastOn = on;
}

Counter *StructureTest::addCounter(const char *name)
{
	Counter *c = makeEntity<Counter>(100, 100, 8, 8);

	copyText(c->name, name, sizeof(c->name));
	c->flags = EF_WEIGHTLESS | EF_NO_CLIP | EF_GONE;
	c->activate = countActivation;

	return c;
}
