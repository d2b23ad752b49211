/*
 * Loads and saves small worlds and reads the result from the global world record. Sources with
 * grid markers pass through the map compiler; files meant to be broken, or to hold plain pixel
 * positions, are written straight to disk. Saving takes two steps, a temporary file and a rename,
 * and outside free play a later load prefers that slot copy to the data file. Tests that load
 * repeatedly release the previous world with destroyWorld first, in most places.
 */
#include "world/worldFixture.h"

#include "game/game.h"
#include "system/files.h"
#include "system/util.h"
#include "test_support.h"
#include "world/entities.h"
#include "world/world.h"
#include "world/worldLoader.h"
#include "world/world_test_support.h"

class WorldFile : public WorldFixture
{
  protected:
	// Its numbers differ from the defaults of worldJson, so a value dropped on the way would show.
	// The value of -3 and the objective at 3 of 7 are checked again after the second load.
	static const char *fullWorld(void)
	{
		return R"({
			"name": "Round Trip",
			"minEnemySpawnTime": 5,
			"maxEnemySpawnTime": 9,
			"entityCounter": 40,
			"enemyTypes": "Pistol|Laser",
			"triggers": [
				{"name": "t1", "targetNames": "a|b", "message": "Hello % there", "x": 100, "y": 200, "w": 50, "h": 60},
				{"name": "t2", "targetNames": "", "message": "", "x": 0, "y": 0, "w": 0, "h": 0}],
			"entities": [
				{"type": "TestThing", "name": "first", "at": "F", "value": 7},
				{"type": "TestTarget", "name": "second", "at": "J", "dx": 300, "value": -3},
				{"type": "TestEnemy", "name": "enemy", "at": "J", "dx": 400, "dy": -100}],
			"objectives": [
				{"id": "O1", "targetName": "second", "description": "Find it", "totalValue": 1, "targetValue": 1, "currentValue": 0, "required": 1},
				{"id": "O2", "targetName": "ENEMY", "description": "Beat them", "totalValue": 10, "targetValue": 7, "currentValue": 3, "required": 0}]
		})";
	}

	// The caller owns the returned tree and deletes it; unreadable text is recorded as a failure
	// and gives null.
	static cJSON *readJson(const std::string &path)
	{
		std::string text = readTestFile(path);
		cJSON *root = cJSON_Parse(text.c_str());

		EXPECT_NE(root, nullptr) << path;

		return root;
	}

	static int count(cJSON *root, const char *list)
	{
		return cJSON_GetArraySize(cJSON_GetObjectItem(root, list));
	}

	// A world file for the loader alone: the hero placed by pixels.
	static std::string rawWorld(const std::string &id, const std::string &extra)
	{
		cJSON *o = cJSON_Parse(extra.empty() ? "{}" : extra.c_str());
		char *text;
		std::string result;

		EXPECT_NE(o, nullptr) << extra;

		// The default hero stands at marker "J", which takes the compiler to resolve. In pixels
		// that is 10 x 64 = 640 across and 20 x 64 - 56 = 1224 down, the top of the floor less the
		// hero's height.
		cJSON_AddItemToObject(o, "jorl", cJSON_Parse(R"({"type": "Jorl", "x": 640, "y": 1224, "facing": "FACING_RIGHT"})"));

		text = cJSON_Print(o);
		result = worldJson(id, text);

		free(text);
		cJSON_Delete(o);

		return result;
	}

	// saveWorld leaves a .tmp file, and the rename makes it the copy that the next load finds. The
	// paths are fixed to slot 0, so game.saveSlot must be 0 here.
	static void commitWorld(void)
	{
		std::string id = world.id;

		saveWorld();

		ASSERT_TRUE(renameFile(("saves/0/" + id + ".json.tmp").c_str(), ("saves/0/" + id + ".json").c_str()));
	}
};

TEST_F(WorldFile, SavedWorldLoadsBackWithEveryKeyTheSame)
{
	compileWorld("roundTrip", worldJson("roundTrip", fullWorld()), defaultGrid());

	loadWorld("roundTrip");
	initQuadtree(&world.quadtree);
	initMap();
	initEntities();

	EXPECT_STREQ(world.name, "Round Trip");
	EXPECT_EQ(world.numEntityTypes, 2);
	EXPECT_EQ(world.numObjectives, 2);
	EXPECT_EQ(world.worldType, WORLD_TYPE_NORMAL);
	EXPECT_EQ(world.player->uniqueId, 40) << "ids go on from the file's counter";

	commitWorld();

	cJSON *first = readJson("saves/0/roundTrip.json");
	// jsonKeys joins the keys in file order, so a key that has moved fails as well as one that is
	// missing.
	EXPECT_EQ(jsonKeys(first), "id,name,minEnemySpawnTime,maxEnemySpawnTime,music,tileset,background,entityCounter,enemyTypes,triggers,jorl,entities,objectives,");
	EXPECT_STREQ(cJSON_GetObjectItem(first, "enemyTypes")->valuestring, "Pistol|Laser");
	EXPECT_EQ(count(first, "entities"), 3);
	EXPECT_EQ(count(first, "triggers"), 2);
	EXPECT_EQ(count(first, "objectives"), 2);
	EXPECT_EQ(cJSON_GetObjectItem(first, "entityCounter")->valueint, world.entityCounter);
	EXPECT_EQ(jsonKeys(cJSON_GetArrayItem(cJSON_GetObjectItem(first, "entities"), 0)), "name,x,y,type,value,");
	EXPECT_EQ(jsonKeys(cJSON_GetArrayItem(cJSON_GetObjectItem(first, "triggers"), 0)), "name,targetNames,message,x,y,w,h,");
	EXPECT_EQ(jsonKeys(cJSON_GetArrayItem(cJSON_GetObjectItem(first, "objectives"), 1)),
			  "id,targetName,description,totalValue,targetValue,currentValue,required,");

	// The next visit reads the slot's copy; saving again changes nothing.
	destroyWorld();
	loadWorld("roundTrip");
	initQuadtree(&world.quadtree);
	initMap();
	initEntities();

	EXPECT_EQ(world.objectiveHead.next->next->currentValue, 3);
	EXPECT_EQ(((TestThing *)findEntity("second"))->value, -3);

	commitWorld();

	cJSON *second = readJson("saves/0/roundTrip.json");

	// Numbering goes on from the saved counter: the ids of this visit's
	// five entities (the hero among them) come after the first visit's.
	EXPECT_EQ(cJSON_GetObjectItem(second, "entityCounter")->valueint, cJSON_GetObjectItem(first, "entityCounter")->valueint + 4);
	// The counter grows from visit to visit, so it is taken out of both trees before the texts are
	// compared as a whole.
	cJSON_DeleteItemFromObject(first, "entityCounter");
	cJSON_DeleteItemFromObject(second, "entityCounter");

	char *a = cJSON_PrintUnformatted(first);
	char *b = cJSON_PrintUnformatted(second);

	EXPECT_STREQ(a, b);

	free(a);
	free(b);
	cJSON_Delete(first);
	cJSON_Delete(second);
}

TEST_F(WorldFile, SaverLeavesOutWhatCouldNotBeLoadedAgain)
{
	compileWorld("bossSave", worldJson("bossSave", R"({"entities": [
		{"type": "TestBoss", "name": "boss", "at": "F"},
		{"type": "TestThing", "name": "kept", "at": "F", "value": 1},
		{"type": "TestThing", "name": "dead", "at": "F"},
		{"type": "TestThing", "name": "dying", "at": "F"},
		{"type": "TestThing", "name": "hurt", "at": "F"},
		{"type": "TestThing", "name": "decoration", "at": "F"}]})"), defaultGrid());

	startWorld("bossSave");

	// These four are spoiled in a single way each: dead, dying, without health, or a decoration. A
	// saver that lost one of these rules would write one entity too many, and the size check below
	// would show it.
	findEntity("dead")->alive = ALIVE_DEAD;
	findEntity("dying")->alive = ALIVE_DYING;
	findEntity("hurt")->health = 0;
	findEntity("decoration")->type = ET_DECORATION;

	commitWorld();

	cJSON *saved = readJson("saves/0/bossSave.json");
	cJSON *entities = cJSON_GetObjectItem(saved, "entities");

	ASSERT_EQ(cJSON_GetArraySize(entities), 1) << readTestFile("saves/0/bossSave.json");
	EXPECT_STREQ(cJSON_GetObjectItem(cJSON_GetArrayItem(entities, 0), "name")->valuestring, "kept");
	cJSON_Delete(saved);

	// The saved world is one the next visit can start.
	startWorld("bossSave");
	EXPECT_NE(findEntity("kept"), nullptr);
	EXPECT_EQ(findEntity("boss"), nullptr);
}

TEST_F(WorldFile, SlotCopyIsUsedOutsideFreePlayOnly)
{
	compileWorld("slotWorld", worldJson("slotWorld", R"({"name": "From Data"})"), defaultGrid());
	// Written into the slot without the compiler, so the hero needs pixels. The two world names
	// tell which file was read.
	ASSERT_TRUE(writeTestFile("saves/0/slotWorld.json", worldJson("slotWorld", R"({"name": "From Slot",
		"jorl": {"type": "Jorl", "x": 640, "y": 1224, "facing": "FACING_LEFT"}})")));

	loadWorld("slotWorld");
	EXPECT_STREQ(world.name, "From Slot");
	destroyWorld();

	// In free play the slot copy still exists but must be passed over.
	game.isComplete = 1;
	loadWorld("slotWorld");
	EXPECT_STREQ(world.name, "From Data");
	destroyWorld();

	// Free play is off again, so the slot number alone explains the result.
	game.isComplete = 0;
	game.saveSlot = 3;
	loadWorld("slotWorld");
	EXPECT_STREQ(world.name, "From Data") << "another slot has no copy";
}

TEST_F(WorldFile, MirroredWorldMirrorsTriggersAndEntitiesByTheirWidth)
{
	compileWorld("mirror", worldJson("mirror", R"({
		"triggers": [{"name": "t", "targetNames": "", "message": "", "x": 100, "y": 200, "w": 50, "h": 60}],
		"entities": [{"type": "TestThing", "name": "thing", "x": 100, "y": 1216}]})"), defaultGrid());

	game.plusFlags = PLUS_MIRROR_WORLD;

	startWorld("mirror");

	// The map is 200 x 64 = 12800 pixels wide, and a mirrored x is that width less the old x and
	// the object's own width: 12800 - 100 - 50 = 12650 for the trigger, 12800 - 100 - 64 = 12636
	// for the thing.
	EXPECT_EQ(world.triggerHead.next->x, 12650);
	EXPECT_EQ(findEntity("thing")->x, 12636);
	EXPECT_EQ(findEntity("thing")->w, 64);
	EXPECT_FALSE(findEntity("thing")->flags & EF_RIGHT_ANCHORED);
	EXPECT_EQ(world.objectiveHead.next, nullptr);
	EXPECT_EQ(world.player->health, 25) << "mission-plus heroes start with 25";
	EXPECT_EQ(world.player->healthMax, 25);
}

// The two worlds differ in the target of their one objective: "x" calls for the added one, while
// "ENEMY" already covers it. In the first the spawn times drop to 0, in the second they stay 3 and
// 6.
TEST_F(WorldFile, DefeatAllEnemiesAddsItsObjectiveOnlyWhenMissing)
{
	compileWorld("plain", worldJson("plain", R"({"minEnemySpawnTime": 3, "maxEnemySpawnTime": 6, "enemyTypes": "Pistol",
		"objectives": [{"id": "O1", "targetName": "x", "description": "d", "totalValue": 1, "targetValue": 1, "currentValue": 0, "required": 0}]})"), defaultGrid());
	compileWorld("hasEnemy", worldJson("hasEnemy", R"({"minEnemySpawnTime": 3, "maxEnemySpawnTime": 6, "enemyTypes": "Pistol",
		"objectives": [{"id": "O1", "targetName": "ENEMY", "description": "d", "totalValue": 1, "targetValue": 1, "currentValue": 0, "required": 0}]})"), defaultGrid());

	game.plusFlags = PLUS_DEFEAT_ALL_ENEMIES;

	loadWorld("plain");
	ASSERT_EQ(world.numObjectives, 2);
	// The new objective is appended, so it comes second; the first is the file's own, whose
	// required 0 has become 1.
	Objective *o = world.objectiveHead.next->next;
	EXPECT_STREQ(o->id, "O99");
	EXPECT_STREQ(o->targetName, "ENEMY");
	EXPECT_STREQ(o->description, "Defeat enemies");
	EXPECT_EQ(o->required, 1);
	EXPECT_EQ(world.objectiveHead.next->required, 1) << "mission-plus makes every objective required";
	EXPECT_EQ(world.minEnemySpawnTime, 0);
	EXPECT_EQ(world.maxEnemySpawnTime, 0);
	destroyWorld();

	loadWorld("hasEnemy");
	EXPECT_EQ(world.numObjectives, 1);
	EXPECT_EQ(world.minEnemySpawnTime, 3);
	EXPECT_EQ(world.maxEnemySpawnTime, 6);
}

TEST_F(WorldFile, WorldTypesAndStemsFollowTheFile)
{
	// The JSON is the same but for the id, so the id decides the type. beachApproach2 shows that a
	// shared beginning does not make a tutorial, while outpost3 is an outpost despite its number.
	struct Case
	{
		const char *id;
		int type;
	} cases[] = {{"beachApproach", WORLD_TYPE_TUTORIAL}, {"beachApproach2", WORLD_TYPE_NORMAL}, {"outpost3", WORLD_TYPE_OUTPOST},
				 {"bossFight", WORLD_TYPE_BOSS}, {"greenlands1", WORLD_TYPE_NORMAL}};

	for (const Case &c : cases)
	{
		// Splitting at the bars gives five parts, three of them empty. Those are dropped, so the
		// load below must report two stems.
		compileWorld(c.id, worldJson(c.id, R"({"enemyTypes": "|Pistol||Laser|"})"), defaultGrid());
		loadWorld(c.id);
		EXPECT_EQ(world.worldType, c.type) << c.id;
		destroyWorld();
	}

	loadWorld("greenlands1");
	ASSERT_EQ(world.numEntityTypes, 2);
	EXPECT_STREQ(world.entityTypes[0], "Pistol");
	EXPECT_STREQ(world.entityTypes[1], "Laser");
	destroyWorld();

	// The flag puts a list of seven in place of the file's two stems, and index 6 checks its last
	// entry.
	game.plusFlags = PLUS_RANDOM_ENEMIES;
	loadWorld("greenlands1");
	EXPECT_EQ(world.numEntityTypes, 7);
	EXPECT_STREQ(world.entityTypes[6], "Plasma");
	destroyWorld();

	initEnemyTypes("");
	EXPECT_EQ(world.numEntityTypes, 0);

	cJSON *root = cJSON_CreateObject();
	saveEnemyTypes(root);
	EXPECT_STREQ(cJSON_GetObjectItem(root, "enemyTypes")->valuestring, "");
	cJSON_Delete(root);
}

TEST_F(WorldFile, NoEnemiesSwitchKillsEnemiesAtLoad)
{
	compileWorld("enemies", worldJson("enemies", R"({"entities": [
		{"type": "TestEnemy", "name": "e", "at": "F"}, {"type": "TestThing", "name": "t", "at": "F"}]})"), defaultGrid());

	// The switch must be on before loading, as that is when enemies are marked dead. They stay in
	// the list, which is why findEntity still finds "e".
	dev.noEnemies = 1;
	loadWorld("enemies");

	EXPECT_EQ(findEntity("e")->alive, ALIVE_DEAD);
	EXPECT_EQ(findEntity("t")->alive, ALIVE_ALIVE);
}

// Damaged and unusable world files end the program with a message that names
// the file and the key.
TEST_F(WorldFile, UnusableWorldFilesAreRejectedNamingFileAndKey)
{
	std::string objectives;

	// Builds one objective more than the limit, with a comma before all but the first so that the
	// list stays valid JSON.
	for (int i = 0; i < MAX_OBJECTIVES + 1; i++)
	{
		objectives += std::string(i ? "," : "") + R"({"id": "O", "targetName": "x", "description": "d", "totalValue": 1, "targetValue": 1, "currentValue": 0, "required": 1})";
	}

	// The messages are regular expressions matched anywhere in the error output, so the outer dots
	// in ".-12800 to 25600." match whatever characters enclose the range. The files are saved as
	// bad.json, which is why a world calling itself "other" is refused. A spawn time of 2147483647
	// seconds is the largest int and would overflow when turned into frames at 60 a second.
	struct Case
	{
		const char *name;
		std::string json;
		const char *message;
	} cases[] = {
		{"not JSON", "{\"id\": \"bad\", ", "World file 'data/maps/bad.json' is not a JSON object"},
		{"missing key", R"({"id": "bad", "name": "x"})", "World file 'data/maps/bad.json': 'minEnemySpawnTime' is missing"},
		{"wrong type", rawWorld("bad", R"({"entityCounter": "many"})"), "'entityCounter' is not a number"},
		{"other id", rawWorld("other", ""), "World file 'data/maps/bad.json': 'id' does not match"},
		{"max below min", rawWorld("bad", R"({"minEnemySpawnTime": 5, "maxEnemySpawnTime": 4, "enemyTypes": "Pistol"})"),
		 "'maxEnemySpawnTime' is below minEnemySpawnTime"},
		{"negative min", rawWorld("bad", R"({"minEnemySpawnTime": -1})"), "'minEnemySpawnTime' is below 0"},
		{"spawning without stems", rawWorld("bad", R"({"minEnemySpawnTime": 2, "maxEnemySpawnTime": 4})"), "'enemyTypes' names no enemy type"},
		{"generics without stems", rawWorld("bad", R"({"entities": [{"type": "GenericEvilSmerp", "x": 0, "y": 0}]})"),
		 "World file 'data/maps/bad.json': 'enemyTypes' names no enemy type"},
		{"entity without position", rawWorld("bad", R"({"entities": [{"type": "TestThing", "y": 0}]})"), "'entities.x' is missing"},
		{"objective without value", rawWorld("bad", R"({"objectives": [{"id": "O1", "targetName": "x", "description": "d"}]})"),
		 "'objectives.totalValue' is missing"},
		{"too many objectives", rawWorld("bad", "{\"objectives\": [" + objectives + "]}"), "'objectives' holds more than the 11 objectives"},
		{"unknown kind", rawWorld("bad", R"({"entities": [{"type": "Nothing", "x": 0, "y": 0}]})"), "No such entity definition 'Nothing'"},
		{"spawn time beyond a timer", rawWorld("bad", R"({"minEnemySpawnTime": 1, "maxEnemySpawnTime": 2147483647, "enemyTypes": "Pistol"})"),
		 "'maxEnemySpawnTime' is too large"},
		{"entity far off the map", rawWorld("bad", R"({"entities": [{"type": "TestThing", "x": 0, "y": 1e30}]})"),
		 "'entities.y' is out of range .-12800 to 25600."},
		{"entity left of the range", rawWorld("bad", R"({"entities": [{"type": "TestThing", "x": -12801, "y": 0}]})"),
		 "'entities.x' is out of range"},
		{"trigger wider than an int can add", rawWorld("bad", R"({"triggers": [{"name": "t", "targetNames": "", "message": "", "x": 0, "y": 0, "w": 2147483647, "h": 1}]})"),
		 "'triggers.w' is out of range"},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);

		// The compiler would refuse most of these: write them as they stand.
		writeWorldFile("bad", c.json);

		// The rejected load ends its process, so it runs in a child, and the parent goes on to the
		// next case with no world loaded.
		EXPECT_EXIT(loadWorld("bad"), testing::ExitedWithCode(1), c.message);
	}

	// The ends of the range are still places (off the map, which only warns).
	writeWorldFile("edge", rawWorld("edge", R"({"entities": [{"type": "TestThing", "x": -12800, "y": 25600}]})"));
	// With a map 12800 pixels wide, the range runs from one width left of it to two widths from
	// its start. Here -12800 is accepted where -12801 was refused above. The file's entity is
	// added after the hero, so it is the tail.
	loadWorld("edge");

	EXPECT_EQ(world.entityTail->x, -12800);
	EXPECT_EQ(world.entityTail->y, 25600);
}

TEST_F(WorldFile, AMissingWorldIsNamedWhereThePlayerLooksForIt)
{
	// A world without a slot copy is quite normal, so the message has to name the path under data.
	EXPECT_EXIT(loadWorld("nowhere"), testing::ExitedWithCode(1), "No such file 'data/maps/nowhere.json'");
}

TEST_F(WorldFile, FailedWriteIsFatal)
{
	compileWorld("unwritable", worldJson("unwritable", ""), defaultGrid());
	loadWorld("unwritable");

	// Writing a file below it turns the .tmp path into a folder, so saveWorld cannot open it as a
	// file, whatever rights the user running the tests has.
	ASSERT_TRUE(writeTestFile("saves/0/unwritable.json.tmp/x", ""));

	EXPECT_EXIT(saveWorld(), testing::ExitedWithCode(1), "Failed to save world");
}
