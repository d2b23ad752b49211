#include "entities/structures/structure_test_support.h"

#include "entities/items/item.h"
#include "game/game.h"
#include "game/hud.h"
#include "test_support.h"
#include "world/quadtree.h"
#include "world/world.h"

static const char *const spriteNames[] = {
	"Door", "BronzeDoor", "SilverDoor", "GoldDoor", "HorizontalDoor", "Lift", "Crate1", "Crate2", "Crate3", "Crate4", "TeleporterActive", "TeleporterInactive",
};

void StructureTest::SetUp(void)
{
	std::string sprites = "[";
	int n = 0;

	// Every structure shows the hero's spin picture here; the tests set the
	// sizes they need.
	for (const char *name : spriteNames)
	{
		sprites += std::string(n++ ? "," : "") + "{\"name\": \"" + name + "\", \"frame\": [{\"time\": -1, \"content\": \"gfx/sprites/JorlSpin/0.png\"}]}";
	}

	ASSERT_TRUE(writeTestFile("data/sprites/structures.json", sprites + "]"));

	HeroTest::SetUp();

	clearMessage();
}

void StructureTest::TearDown(void)
{
	game.plusFlags = 0;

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
