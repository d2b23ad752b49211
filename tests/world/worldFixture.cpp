/*
 * Builds a world that the real loader can run, from files made on the spot. SetUp writes pictures,
 * sprite lists and data into the scratch folder, starts the game on them, then registers small
 * entity kinds whose callbacks do next to nothing and act on the global self. From there a test
 * usually fills in defaults with worldJson, turns source and grid into a world file with
 * compileWorld, begins with startWorld and moves on with runFrames.
 */
#include "world/worldFixture.h"

#include <filesystem>

#include "entities/hero/jorl.h"
#include "entities/unit.h"
#include "game/game.h"
#include "game/game_fixture.h"
#include "system/atlas.h"
#include "system/files.h"
#include "system/locale.h"
#include "system/lookup.h"
#include "system/sprites.h"
#include "system/util.h"
#include "system/widgets.h"
#include "test_support.h"
#include "world/entityFactory.h"
#include "world/world.h"
#include "world/worldLoader.h"
#include "world/world_test_support.h"

namespace fs = std::filesystem;

void (*testTickHook)(void);

// Installed as the tick of the test kinds, it lets a test run code in the middle of an entity's
// update without defining a new kind.
static void testTick(void)
{
	if (testTickHook != NULL)
	{
		testTickHook();
	}
}

static void noInit(void)
{
}

// The three slots share one sprite, so a test kind keeps the same picture and size whichever slot
// is used.
static void setSprite(Entity *e, const char *name)
{
	Sprite *s = getSprite(name);

	e->sprite[0] = e->sprite[1] = e->sprite[2] = s;
	e->spriteFrame = 0;
}

// An entry without "value" loads as 0. The cast needs self to be a TestThing, which holds because
// createThing is what installs this callback.
static void thingLoad(cJSON *root)
{
	cJSON *v = cJSON_GetObjectItem(root, "value");

	((TestThing *)self)->value = v != NULL ? v->valueint : 0;
}

// Adds just the type and the value; name and position are not written here. The type has to be a
// name registered in SetUp, or the saved world could not be loaded again, and isMissionTarget
// tells the two names apart.
static void thingSave(cJSON *root)
{
	cJSON_AddStringToObject(root, "type", self->isMissionTarget ? "TestTarget" : "TestThing");
	cJSON_AddNumberToObject(root, "value", ((TestThing *)self)->value);
}

static void thingActivate(int on)
{
	TestThing *t = (TestThing *)self;

	t->activations++;
	t->lastOn = on;
}

static TestThing *createThing(int type)
{
	TestThing *t = makeEntity<TestThing>(0, 0, 0, 0, type);

	setSprite(t, "TestBlock");
	t->init = noInit;
	t->tick = testTick;
	t->load = thingLoad;
	t->save = thingSave;
	t->activate = thingActivate;

	return t;
}

static Entity *initTestThing(void)
{
	return createThing(ET_INFO_POINT);
}

static Entity *initTestTarget(void)
{
	TestThing *t = createThing(ET_INFO_POINT);

	t->isMissionTarget = 1;

	return t;
}

static Entity *initTestSwitch(void)
{
	return createThing(ET_CARD_READER);
}

static void saveNothing(cJSON *root)
{
}

// saveNothing serves as both load and save, as the two callbacks have the same signature. The boss
// is therefore read without a value and writes no type, and the saver test expects it to be left
// out of the file.
static Entity *initTestBoss(void)
{
	TestThing *t = createThing(ET_BOSS);

	t->flags |= EF_ALWAYS_PROCESS | EF_GONE;
	t->save = saveNothing;
	t->load = saveNothing;

	return t;
}

static void keepDying(void)
{
}

static Entity *initTestDying(void)
{
	TestThing *t = createThing(ET_INFO_POINT);

	t->health = 0;
	t->die = keepDying;

	return t;
}

static void testEnemyLoad(cJSON *root)
{
}

static void testEnemySave(cJSON *root)
{
	cJSON_AddStringToObject(root, "type", "TestEnemy");
}

// Weightless, so it stays where the world file put it instead of falling. Unlike the things it has
// no value, and its load reads nothing.
static Entity *initTestEnemy(void)
{
	Unit *u = makeEntity<Unit>(0, 0, 0, 0, ET_ENEMY);

	setSprite(u, "TestEnemy");
	u->init = noInit;
	u->tick = testTick;
	u->load = testEnemyLoad;
	u->save = testEnemySave;
	u->flags |= EF_WEIGHTLESS;

	return u;
}

// Static because addTestDefinition is given the address of a slot. SetUp fills six of the eight; a
// third further kind would need a longer array.
static EntityDefinition testDefinitions[8];

// The order matters: the files are written first so that they exist when startInterfaceAndGame
// runs, the factory is set up before the test kinds join it, and the world record is cleared last
// so that a test begins without leftovers.
void WorldFixture::SetUp()
{
	GraphicsTest::SetUp();

	openWindow(1280, 720);

	initLookups();

	const int keys[CONTROL_MAX] = {SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_J,
								   SDL_SCANCODE_I, SDL_SCANCODE_L, SDL_SCANCODE_P, SDL_SCANCODE_TAB};

	resetControls(keys);

	writeAtlasPicture("gfx/atlas/atlas.png");
	writeAtlasPicture("gfx/backgrounds/test.png");
	writeTestFile("music/test.ogg", "");
	writeTestFile("music/Sadness.ogg", "");
	writeTestFile("music/title.ogg", "");
	// Many rectangles overlap on one small picture, since the tests care mainly about sizes: the
	// 64 x 64 of block.png is the width by which a mirrored TestThing is checked.
	writeAtlasJson(R"([
		{"filename": "gfx/test/hero.png", "x": 0, "y": 0, "w": 40, "h": 56},
		{"filename": "gfx/test/block.png", "x": 0, "y": 0, "w": 64, "h": 64},
		{"filename": "gfx/test/enemy.png", "x": 0, "y": 0, "w": 48, "h": 48},
		{"filename": "gfx/test/marker0.png", "x": 0, "y": 0, "w": 18, "h": 18},
		{"filename": "gfx/test/marker1.png", "x": 16, "y": 0, "w": 18, "h": 18},
		{"filename": "gfx/test/marker2.png", "x": 32, "y": 0, "w": 18, "h": 18},
		{"filename": "gfx/test/shot.png", "x": 0, "y": 0, "w": 12, "h": 6},
		{"filename": "gfx/test/item.png", "x": 0, "y": 0, "w": 24, "h": 24},
		{"filename": "gfx/main/missionFailed.png", "x": 0, "y": 0, "w": 64, "h": 32},
		{"filename": "gfx/radar/background.png", "x": 32, "y": 0, "w": 32, "h": 32},
		{"filename": "gfx/radar/arrow.png", "x": 0, "y": 16, "w": 16, "h": 16},
		{"filename": "gfx/test/bit.png", "x": 0, "y": 0, "w": 8, "h": 8},
		{"filename": "gfx/test/wide.png", "x": 0, "y": 0, "w": 96, "h": 64}
	])");
	// A content entry must name a picture from the atlas list above. Still pictures have a time of
	// -1, while the cherries and the marker are animated with real frame times.
	writeTestFile("data/sprites/world.json", R"([
		{"name": "JorlRight", "frame": [{"time": -1, "content": "gfx/test/hero.png"}]},
		{"name": "JorlLeft", "frame": [{"time": -1, "content": "gfx/test/hero.png"}]},
		{"name": "JorlSpin", "frame": [{"time": -1, "content": "gfx/test/hero.png"}]},
		{"name": "JorlJPRight", "frame": [{"time": -1, "content": "gfx/test/hero.png"}]},
		{"name": "JorlJPLeft", "frame": [{"time": -1, "content": "gfx/test/hero.png"}]},
		{"name": "JorlAquaRight", "frame": [{"time": -1, "content": "gfx/test/hero.png"}]},
		{"name": "JorlAquaLeft", "frame": [{"time": -1, "content": "gfx/test/hero.png"}]},
		{"name": "JorlAquaSpin", "frame": [{"time": -1, "content": "gfx/test/hero.png"}]},
		{"name": "TestBlock", "frame": [{"time": -1, "content": "gfx/test/block.png"}]},
		{"name": "TestEnemy", "frame": [{"time": -1, "content": "gfx/test/enemy.png"}]},
		{"name": "BulletRight", "frame": [{"time": -1, "content": "gfx/test/shot.png"}]},
		{"name": "BulletLeft", "frame": [{"time": -1, "content": "gfx/test/shot.png"}]},
		{"name": "PlasmaRight", "frame": [{"time": -1, "content": "gfx/test/shot.png"}]},
		{"name": "PlasmaLeft", "frame": [{"time": -1, "content": "gfx/test/shot.png"}]},
		{"name": "AimedShot", "frame": [{"time": -1, "content": "gfx/test/shot.png"}]},
		{"name": "SpreadShot", "frame": [{"time": -1, "content": "gfx/test/shot.png"}]},
		{"name": "AlienSpreadShot", "frame": [{"time": -1, "content": "gfx/test/shot.png"}]},
		{"name": "Laser", "frame": [{"time": -1, "content": "gfx/test/shot.png"}]},
		{"name": "AlienLaser", "frame": [{"time": -1, "content": "gfx/test/shot.png"}]},
		{"name": "Grenade", "frame": [{"time": -1, "content": "gfx/test/shot.png"}]},
		{"name": "AlienGrenade", "frame": [{"time": -1, "content": "gfx/test/shot.png"}]},
		{"name": "ShotgunPellet", "frame": [{"time": -1, "content": "gfx/test/shot.png"}]},
		{"name": "MissileRight", "frame": [{"time": -1, "content": "gfx/test/shot.png"}]},
		{"name": "MissileLeft", "frame": [{"time": -1, "content": "gfx/test/shot.png"}]},
		{"name": "FleshChunk1", "frame": [{"time": -1, "content": "gfx/test/bit.png"}]},
		{"name": "FleshChunk2", "frame": [{"time": -1, "content": "gfx/test/bit.png"}]},
		{"name": "FleshChunk3", "frame": [{"time": -1, "content": "gfx/test/bit.png"}]},
		{"name": "Debris1", "frame": [{"time": -1, "content": "gfx/test/bit.png"}]},
		{"name": "Debris2", "frame": [{"time": -1, "content": "gfx/test/bit.png"}]},
		{"name": "Debris3", "frame": [{"time": -1, "content": "gfx/test/bit.png"}]},
		{"name": "Weapon", "frame": [{"time": -1, "content": "gfx/test/item.png"}, {"time": -1, "content": "gfx/test/item.png"}, {"time": -1, "content": "gfx/test/item.png"}, {"time": -1, "content": "gfx/test/item.png"}, {"time": -1, "content": "gfx/test/item.png"}]},
		{"name": "Battery", "frame": [{"time": -1, "content": "gfx/test/item.png"}, {"time": -1, "content": "gfx/test/item.png"}, {"time": -1, "content": "gfx/test/item.png"}, {"time": -1, "content": "gfx/test/item.png"}, {"time": -1, "content": "gfx/test/item.png"}]},
		{"name": "Cherry", "frame": [{"time": 15, "content": "gfx/test/item.png"}, {"time": 15, "content": "gfx/test/item.png"}]},
		{"name": "DualCherry", "frame": [{"time": 15, "content": "gfx/test/item.png"}, {"time": 15, "content": "gfx/test/item.png"}]},
		{"name": "CherryBunch", "frame": [{"time": 15, "content": "gfx/test/item.png"}, {"time": 15, "content": "gfx/test/item.png"}]},
		{"name": "Heart", "frame": [{"time": -1, "content": "gfx/test/item.png"}]},
		{"name": "BronzeKey", "frame": [{"time": -1, "content": "gfx/test/item.png"}]},
		{"name": "SilverKey", "frame": [{"time": -1, "content": "gfx/test/item.png"}]},
		{"name": "GoldKey", "frame": [{"time": -1, "content": "gfx/test/item.png"}]},
		{"name": "RedKeycard", "frame": [{"time": -1, "content": "gfx/test/item.png"}]},
		{"name": "BlueKeycard", "frame": [{"time": -1, "content": "gfx/test/item.png"}]},
		{"name": "GreenKeycard", "frame": [{"time": -1, "content": "gfx/test/item.png"}]},
		{"name": "YellowKeycard", "frame": [{"time": -1, "content": "gfx/test/item.png"}]},
		{"name": "WhiteKeycard", "frame": [{"time": -1, "content": "gfx/test/item.png"}]},
		{"name": "DataCard", "frame": [{"time": -1, "content": "gfx/test/item.png"}]},
		{"name": "Marker", "frame": [
			{"time": 10, "content": "gfx/test/marker0.png"},
			{"time": 10, "content": "gfx/test/marker1.png"},
			{"time": 10, "content": "gfx/test/marker2.png"}]}
	])");

	writeParticleSprites("gfx/test/marker0.png");

	installSourceFile("tools/text/widgets/world.json", "data/widgets/world.json");
	installSourceFile("tools/text/widgets/hub.json", "data/widgets/hub.json");
	installSourceFile("tools/text/widgets/title.json", "data/widgets/title.json");
	installSourceFile("tests/fixtures/game/data/meta/meta.json", "data/meta/meta.json");
	installSourceFile("tests/fixtures/game/data/misc/trophies.json", "data/misc/trophies.json");

	startInterfaceAndGame();

	initEntityFactory();

	int n = 0;

	addTestDefinition(&testDefinitions[n++], "TestThing", initTestThing);
	addTestDefinition(&testDefinitions[n++], "TestTarget", initTestTarget);
	addTestDefinition(&testDefinitions[n++], "TestBoss", initTestBoss);
	addTestDefinition(&testDefinitions[n++], "TestEnemy", initTestEnemy);
	addTestDefinition(&testDefinitions[n++], "TestDying", initTestDying);
	addTestDefinition(&testDefinitions[n++], "TestSwitch", initTestSwitch);

	// The hook is a global, so one left behind by an earlier test would otherwise run in this one.
	testTickHook = NULL;

	clearWorldRecord();
}

void WorldFixture::TearDown()
{
	// Runs even if the test loaded no world or has already destroyed it, so destroyWorld must bear
	// that. The world goes first, before the game and the graphics it was started on.
	destroyWorld();

	testTickHook = NULL;
	pauseState = PAUSE_NONE;

	destroyGame();

	GraphicsTest::TearDown();
}

bool WorldFixture::isEntityDefinition(const char *name)
{
	return isLoadableEntityType(name) != 0;
}

// The first row is 10 + 1 + 139 + 1 + 49 = 200 characters, which puts J at column 10 and F at 150;
// the second is 200 solid tiles. A new marker must replace a character, or the columns after it
// shift.
std::string WorldFixture::defaultGrid(void)
{
	std::string grid = "legend # 4\nlegend = 9\ngrid 0 20\n";

	grid += std::string(10, '=') + "J" + std::string(139, '=') + "F" + std::string(49, '=') + "\n";
	grid += std::string(200, '#') + "\n";
	grid += "end\n";

	return grid;
}

// Merging works on whole top-level keys: an "entities" list in overrides replaces the default list
// and is not joined to it. An "id" in overrides would win over the argument, as it is applied
// later.
std::string WorldFixture::worldJson(const std::string &id, const std::string &overrides)
{
	cJSON *root = cJSON_Parse(R"({
		"id": "",
		"name": "Test World",
		"minEnemySpawnTime": 0,
		"maxEnemySpawnTime": 0,
		"music": "music/test.ogg",
		"tileset": "test",
		"background": "gfx/backgrounds/test.png",
		"entityCounter": 1,
		"enemyTypes": "",
		"triggers": [],
		"jorl": {"type": "Jorl", "at": "J", "dy": 8, "facing": "FACING_RIGHT"},
		"entities": [],
		"objectives": []
	})");
	cJSON *extra = cJSON_Parse(overrides.empty() ? "{}" : overrides.c_str());
	cJSON *item;
	char *text;
	std::string result;

	// EXPECT, as ASSERT cannot be used in a function that returns a value. With broken JSON the
	// loop is skipped and the plain defaults come back.
	EXPECT_NE(extra, nullptr) << overrides;

	cJSON_ReplaceItemInObject(root, "id", cJSON_CreateString(id.c_str()));

	for (item = extra != NULL ? extra->child : NULL; item != NULL; item = item->next)
	{
		if (cJSON_GetObjectItem(root, item->string) != NULL)
		{
			// A deep copy, since the item still belongs to extra and both trees are deleted below.
			cJSON_ReplaceItemInObject(root, item->string, cJSON_Duplicate(item, 1));
		}
		else
		{
			cJSON_AddItemToObject(root, item->string, cJSON_Duplicate(item, 1));
		}
	}

	text = cJSON_Print(root);
	result = text;

	free(text);
	cJSON_Delete(root);
	cJSON_Delete(extra);

	return result;
}

// A failed ASSERT leaves this function but not the test that called it. Sources and output are
// relative to the scratch folder, while the compiler is found through SOURCE_DIR and needs
// python3.
void WorldFixture::compileWorld(const std::string &id, const std::string &json, const std::string &grid)
{
	std::string command;

	ASSERT_TRUE(writeTestFile("sources/" + id + ".json", json));
	ASSERT_TRUE(writeTestFile("sources/" + id + ".txt", grid));

	command = "python3 " + std::string(SOURCE_DIR) + "/tools/maps/compile_map.py --out data sources/" + id + ".json";

	ASSERT_EQ(system(command.c_str()), 0) << command;
}

void WorldFixture::writeWorldFile(const std::string &id, const std::string &json)
{
	ASSERT_TRUE(writeTestFile("data/maps/" + id + ".json", json));
}

void WorldFixture::startWorld(const std::string &id)
{
	copyText(game.worldId, id.c_str(), sizeof(game.worldId));

	initWorld();
}

void WorldFixture::runFrames(int n)
{
	for (int i = 0; i < n; i++)
	{
		doWorld();
	}
}

void WorldFixture::acceptIntro(void)
{
	holdControl(CONTROL_FIRE, true);
	runFrames(1);
	holdControl(CONTROL_FIRE, false);
	runFrames(30);
}

void WorldFixture::useGameTrophies(void)
{
	installSourceFile("tools/text/misc/trophies.json", "data/misc/trophies.json");

	// The game is ended and started again once the file is replaced, so a test should set fields
	// of game after this call, not before.
	destroyGame();
	initGame();
}

void WorldFixture::installHub(void)
{
	writeAtlasPicture("gfx/hub/clouds.png");
	writeTestFile("music/hub.ogg", "");
	writeTestFile("data/sprites/hub.json", R"([
		{"name": "Cursor", "frame": [{"time": -1, "content": "gfx/test/marker0.png"}]},
		{"name": "GoldKey", "frame": [{"time": -1, "content": "gfx/test/marker1.png"}]}
	])");
	// The sprites were set up before hub.json existed, so they are read again.
	initSprites();
}

void WorldFixture::holdControl(int control, bool held)
{
	// Goes through the current key binding and writes the key state itself; the key stays down
	// until a second call releases it.
	app.keyboard[app.config.keyControls[control]] = held ? 1 : 0;
}

void WorldFixture::holdEscape(bool held)
{
	app.keyboard[SDL_SCANCODE_ESCAPE] = held ? 1 : 0;
}

// Returns the first match, even an entity already marked dead but not yet freed, and NULL when
// there is none.
Entity *WorldFixture::findEntity(const char *name)
{
	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		if (strcmp(e->name, name) == 0)
		{
			return e;
		}
	}

	return NULL;
}
