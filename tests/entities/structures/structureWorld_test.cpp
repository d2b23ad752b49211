#include "world/worldFixture.h"

#include "entities/structures/structure.h"
#include "game/game.h"
#include "system/files.h"
#include "test_support.h"
#include "world/map.h"
#include "world/world.h"
#include "world/worldLoader.h"

// The structures in a whole mission: loaded from a compiled world file,
// saved back with the world, and placed in a mirrored world.
class StructureWorld : public WorldFixture
{
  public:
	void SetUp() override
	{
		std::string sprites = "[";
		int n = 0;

		for (const char *name : {"Door", "BronzeDoor", "SilverDoor", "GoldDoor", "HorizontalDoor", "Lift", "Crate1", "Crate2", "Crate3", "Crate4", "TeleporterActive", "TeleporterInactive"})
		{
			sprites += std::string(n++ ? "," : "") + "{\"name\": \"" + name + "\", \"frame\": [{\"time\": -1, \"content\": \"gfx/test/block.png\"}]}";
		}

		ASSERT_TRUE(writeTestFile("data/sprites/structures.json", sprites + "]"));

		WorldFixture::SetUp();
	}

	void TearDown() override
	{
		game.plusFlags = 0;

		WorldFixture::TearDown();
	}

	static const char *entities(void)
	{
		return R"({"entities": [
			{"type": "BronzeDoor", "name": "door", "x": 2000, "y": 1152, "isLocked": 1, "requiredKey": "Bronze Key", "tx": 2000, "ty": 1024, "speed": 2, "state": "DOOR_CLOSED"},
			{"type": "Lift", "name": "lift", "x": 3000, "y": 1000, "active": 1, "tx": 3400, "ty": 1000, "speed": 2, "state": "LIFT_GOTO_FINISH", "startX": -1, "startY": -1, "waitTime": 2},
			{"type": "PushBlock", "name": "block", "x": 4000, "y": 1216, "spriteName": "Crate1", "startX": -1, "startY": -1},
			{"type": "Teleporter", "name": "pad", "x": 5000, "y": 1264, "active": 0, "tx": 6000, "ty": 1000}]})";
	}

	static cJSON *savedEntity(cJSON *root, const char *name)
	{
		cJSON *e;

		cJSON_ArrayForEach(e, cJSON_GetObjectItem(root, "entities"))
		{
			cJSON *n = cJSON_GetObjectItem(e, "name");

			if (cJSON_IsString(n) && strcmp(n->valuestring, name) == 0)
			{
				return e;
			}
		}

		return NULL;
	}

	static int intOf(cJSON *o, const char *key)
	{
		cJSON *v = cJSON_GetObjectItem(o, key);

		EXPECT_TRUE(cJSON_IsNumber(v)) << key;

		return v != NULL ? v->valueint : -999;
	}

	static std::string textOf(cJSON *o, const char *key)
	{
		cJSON *v = cJSON_GetObjectItem(o, key);

		EXPECT_TRUE(cJSON_IsString(v)) << key;

		return cJSON_IsString(v) ? v->valuestring : "";
	}
};

TEST_F(StructureWorld, TheirKeysGoWithTheWorldFileAndComeBack)
{
	compileWorld("structs", worldJson("structs", entities()), defaultGrid());
	startWorld("structs");

	Structure *door = (Structure *)findEntity("door");
	Structure *lift = (Structure *)findEntity("lift");
	Structure *pad = (Structure *)findEntity("pad");

	ASSERT_NE(door, nullptr);
	ASSERT_NE(lift, nullptr);
	ASSERT_NE(pad, nullptr);
	EXPECT_EQ(door->closedX, 2000);
	EXPECT_EQ(lift->startX, 3000);
	EXPECT_EQ(pad->active, 0);

	// What the mission changed: the door unlocked and open, the lift on its
	// way back, the pad switched on.
	door->isLocked = 0;
	door->requiredItem[0] = '\0';
	door->state = DOOR_OPEN;
	lift->state = LIFT_GOTO_START;
	pad->active = 1;

	saveWorld();

	std::string text = readTestFile("saves/0/structs.json.tmp");
	cJSON *root = cJSON_Parse(text.c_str());
	ASSERT_NE(root, nullptr) << text;

	cJSON *d = savedEntity(root, "door");
	ASSERT_NE(d, nullptr);
	EXPECT_EQ(textOf(d, "type"), "BronzeDoor");
	EXPECT_EQ(intOf(d, "isLocked"), 0);
	EXPECT_EQ(textOf(d, "requiredKey"), "");
	EXPECT_EQ(textOf(d, "state"), "DOOR_OPEN");
	EXPECT_EQ(intOf(d, "closedX"), 2000);
	EXPECT_EQ(intOf(d, "closedY"), 1152);

	cJSON *l = savedEntity(root, "lift");
	ASSERT_NE(l, nullptr);
	EXPECT_EQ(textOf(l, "type"), "Lift");
	EXPECT_EQ(textOf(l, "state"), "LIFT_GOTO_START");
	EXPECT_EQ(intOf(l, "startX"), 3000);

	cJSON *b = savedEntity(root, "block");
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(textOf(b, "type"), "PushBlock");
	EXPECT_EQ(intOf(b, "startX"), 4000);

	cJSON *t = savedEntity(root, "pad");
	ASSERT_NE(t, nullptr);
	EXPECT_EQ(textOf(t, "type"), "Teleporter");
	EXPECT_EQ(intOf(t, "active"), 1);
	EXPECT_EQ(intOf(t, "tx"), 6000);

	cJSON_Delete(root);

	// The saved world loads back as it was left.
	ASSERT_TRUE(renameFile("saves/0/structs.json.tmp", "saves/0/structs.json"));
	destroyWorld();
	startWorld("structs");

	door = (Structure *)findEntity("door");
	ASSERT_NE(door, nullptr);
	EXPECT_EQ(door->isLocked, 0);
	EXPECT_STREQ(door->requiredItem, "");
	EXPECT_EQ(door->state, DOOR_OPEN);
	EXPECT_EQ(((Structure *)findEntity("lift"))->state, LIFT_GOTO_START);
	EXPECT_EQ(findEntity("pad")->active, 1);
}

TEST_F(StructureWorld, AMirroredWorldPlacesThemByTheirLeftEdges)
{
	compileWorld("mirrored", worldJson("mirrored", entities()), defaultGrid());

	game.plusFlags = PLUS_MIRROR_WORLD;
	startWorld("mirrored");

	Structure *door = (Structure *)findEntity("door");
	Structure *lift = (Structure *)findEntity("lift");
	Structure *block = (Structure *)findEntity("block");
	Structure *pad = (Structure *)findEntity("pad");

	ASSERT_NE(door, nullptr);
	EXPECT_FLOAT_EQ(door->x, 12800 - 2000 - 64);
	EXPECT_EQ(door->closedX, 12800 - 2000 - 64);
	EXPECT_EQ(door->tx, 12800 - 2000 - 64);

	ASSERT_NE(lift, nullptr);
	EXPECT_FLOAT_EQ(lift->x, 12800 - 3000 - 64);
	EXPECT_EQ(lift->startX, 12800 - 3000 - 64);
	EXPECT_EQ(lift->tx, 12800 - 3400 - 64);

	ASSERT_NE(block, nullptr);
	EXPECT_FLOAT_EQ(block->x, 12800 - 4000 - 64);
	EXPECT_EQ(block->startX, 12800 - 4000 - 64);

	ASSERT_NE(pad, nullptr);
	EXPECT_FLOAT_EQ(pad->x, 12800 - 5000 - 64);
	EXPECT_EQ(pad->tx, 12800 - 6000 - 64);
}

TEST_F(StructureWorld, WithNoDoorsTheMissionHasNoDoors)
{
	compileWorld("noDoors", worldJson("noDoors", entities()), defaultGrid());

	game.plusFlags = PLUS_NO_DOORS;
	startWorld("noDoors");
	runFrames(2);

	EXPECT_EQ(findEntity("door"), nullptr);
	EXPECT_NE(findEntity("lift"), nullptr);
}
