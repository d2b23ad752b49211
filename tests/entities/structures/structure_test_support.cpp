#include "entities/structures/structure_test_support.h"

#include <vector>

#include "entities/items/item.h"
#include "game/game.h"
#include "game/hud.h"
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
	std::string sprites = "[";
	int n = 0;

	// Every structure shows the hero's spin picture here; the tests set the
	// sizes they need.
	for (const TestSprite &t : testSprites)
	{
		std::vector<int> times = t.times.empty() ? std::vector<int>{-1} : t.times;
		std::string frames;

		for (size_t i = 0; i < times.size(); i++)
		{
			frames += std::string(i ? "," : "") + "{\"time\": " + std::to_string(times[i]) + ", \"content\": \"gfx/sprites/JorlSpin/0.png\"}";
		}

		sprites += std::string(n++ ? "," : "") + "{\"name\": \"" + t.name + "\", \"frame\": [" + frames + "]}";
	}

	ASSERT_TRUE(writeTestFile("data/sprites/structures.json", sprites + "]"));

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
	Entity *saved = swapSelf(e);

	e->init();
	e->animate();

	restoreSelf(saved);

	addToQuadtree(e, &world.quadtree);
}

void StructureTest::load(Entity *e, const std::string &json)
{
	cJSON *root = cJSON_Parse(json.c_str());
	Entity *saved;

	ASSERT_NE(root, nullptr) << json;

	saved = swapSelf(e);
	e->load(root);
	restoreSelf(saved);

	cJSON_Delete(root);
}

cJSON *StructureTest::save(Entity *e)
{
	cJSON *root = cJSON_CreateObject();
	Entity *saved = swapSelf(e);

	e->save(root);
	restoreSelf(saved);

	return root;
}

void StructureTest::touch(Entity *e, Entity *other)
{
	Entity *saved = swapSelf(e);

	e->touch(other);
	restoreSelf(saved);
}

void StructureTest::activate(Entity *e, int on)
{
	Entity *saved = swapSelf(e);

	e->activate(on);
	restoreSelf(saved);
}

Entity *StructureTest::giveKey(const char *name, int count)
{
	Item *key = makeEntity<Item>(0, 0, 16, 16, ET_KEY);

	copyText(key->name, name, sizeof(key->name));

	EXPECT_TRUE(addItem(key, count));

	return key;
}

void StructureTest::clearMessage(void)
{
	hud.messageText[0] = '\0';
	hud.messageType = MSG_STANDARD;
	hud.messageFrames = 0;
}

std::string StructureTest::message(void)
{
	return hud.messageText;
}

Objective *StructureTest::addObjective(const char *targetName, int totalValue, int targetValue, int required)
{
	Objective *o = (Objective *)calloc(1, sizeof(Objective));

	copyText(o->id, targetName, sizeof(o->id));
	copyText(o->targetName, targetName, sizeof(o->targetName));
	copyText(o->description, targetName, sizeof(o->description));
	o->totalValue = totalValue;
	o->targetValue = targetValue;
	o->required = required;

	world.objectiveTail->next = o;
	world.objectiveTail = o;
	world.numObjectives++;

	return o;
}

static void countActivation(int on)
{
	Counter *c = (Counter *)self;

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
