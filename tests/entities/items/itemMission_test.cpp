// Items in a whole mission: a world compiled by the map compiler, started
// through initWorld and run frame by frame, ended, saved and visited again.
#include <gtest/gtest.h>

#include <string>

#include "entities/hero/jorl.h"
#include "entities/items/item.h"
#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "system/files.h"
#include "test_support.h"
#include "world/world.h"
#include "world/worldFixture.h"
#include "world/worldLoader.h"

// Helpers to build, start and look into one mission full of items. They are static and work on the
// global world, so a test has to start the world before it asks for an objective.
class ItemMission : public WorldFixture
{
  protected:
	// Builds the JSON text of one item. The position goes in as a ready piece of JSON, either a
	// letter of the grid such as \"at\": \"J\" or an x and y pair, and nothing is escaped, so
	// names must not contain quotes.
	static std::string itemJson(const char *type, const char *name, const char *at, int canBeCarried, int isMissionTarget, const char *spriteName, int startX, int startY)
	{
		return std::string("{\"type\": \"") + type + "\", \"name\": \"" + name + "\", " + at + ", \"canBeCarried\": " + std::to_string(canBeCarried) +
			   ", \"canBePickedUp\": 1, \"isMissionTarget\": " + std::to_string(isMissionTarget) + ", \"spriteName\": \"" + spriteName +
			   "\", \"startX\": " + std::to_string(startX) + ", \"startY\": " + std::to_string(startY) + "}";
	}

	static void startItemWorld(void)
	{
		// Everything he can take lies where he comes on stage; one card
		// starts inside the floor, one lies far away.
		std::string entities = "[" + itemJson("GoldKey", "Gold Key", "\"at\": \"J\"", 0, 0, "GoldKey", 640, 1280) + "," +
							   itemJson("Item", "Data Card", "\"at\": \"J\"", 1, 1, "DataCard", 640, 1280) + "," +
							   itemJson("Heart", "Heart", "\"at\": \"J\"", 0, 1, "Heart", 640, 1280) + "," +
							   itemJson("Cell", "Cell", "\"at\": \"J\"", 0, 1, "Battery", 640, 1280) + "," +
							   itemJson("Item", "Stuck Card", "\"x\": 1280, \"y\": 1360", 1, 1, "DataCard", 1280, 1200) + "," +
							   itemJson("Item", "Far Card", "\"at\": \"F\"", 1, 1, "DataCard", 9600, 1280) + "," +
							   R"({"type": "WeaponPickup", "name": "Pickup", "at": "J", "weaponType": "WPN_PLASMA", "provided": 1}])";
		// O1 goes by the item's name, and the two other cards have names of their own, so it gets
		// to 1 of its 3 in these tests. O2 counts keys by the common name KEY.
		std::string objectives = R"([
			{"id": "O1", "targetName": "Data Card", "description": "Find the cards", "totalValue": 3, "targetValue": 3, "currentValue": 0, "required": 1},
			{"id": "O2", "targetName": "KEY", "description": "Find the keys", "totalValue": 2, "targetValue": 2, "currentValue": 0, "required": 0}])";

		// A visit of an earlier test left no copy in the slot.
		deleteFile("saves/0/items.json");

		// The file has to be compiled before startWorld can load it by the same id.
		compileWorld("items", worldJson("items", "{\"entities\": " + entities + ", \"objectives\": " + objectives + "}"), defaultGrid());
		startWorld("items");
	}

	// Gives NULL for an unknown id. The tests read through the result at once, so they must ask
	// for O1 or O2.
	static Objective *objective(const char *id)
	{
		for (Objective *o = world.objectiveHead.next; o != NULL; o = o->next)
		{
			if (strcmp(o->id, id) == 0)
			{
				return o;
			}
		}

		return NULL;
	}

	// The result points into the parsed tree: it must not be freed by itself and is gone once root
	// is deleted.
	static cJSON *savedEntity(cJSON *root, const char *name)
	{
		cJSON *e;

		cJSON_ArrayForEach(e, cJSON_GetObjectItem(root, "entities"))
		{
			if (strcmp(cJSON_GetObjectItem(e, "name")->valuestring, name) == 0)
			{
				return e;
			}
		}

		return NULL;
	}
};

TEST_F(ItemMission, TheHeroCollectsWhatLiesAroundAndTheWorldRemembersIt)
{
	// Taken before the world starts, so that the checks below measure the gain and don't depend on
	// the game's starting numbers.
	int hearts = game.hearts, cells = game.cells;

	startItemWorld();

	Item *stuck = (Item *)findEntity("Stuck Card");
	ASSERT_NE(stuck, nullptr);
	EXPECT_EQ((int)stuck->x, 1280) << "the card in the floor went back to its start";
	EXPECT_EQ((int)stuck->y, 1200);

	acceptIntro();
	// A second of play, time enough for what lies on his starting spot to reach him and for the
	// pickup to rise and vanish.
	runFrames(60);

	Jorl *hero = getJorl();
	ASSERT_NE(hero, nullptr);
	ASSERT_EQ(world.state, WS_PLAYING);

	Item *key = (Item *)getItem("Gold Key");
	ASSERT_NE(key, nullptr);
	EXPECT_EQ(key->type, ET_KEY);
	EXPECT_EQ(hasItem("Data Card"), 1);
	EXPECT_EQ(game.stats[STAT_KEYS_FOUND], 1);
	EXPECT_EQ(objective("O1")->currentValue, 1);
	EXPECT_EQ(objective("O2")->currentValue, 1);

	EXPECT_EQ(game.hearts, hearts + 1);
	EXPECT_EQ(game.cells, cells + 1);
	EXPECT_EQ(hero->healthMax, game.hearts);
	EXPECT_EQ(hero->powerMax, game.cells);
	EXPECT_EQ(hero->weaponType, WPN_PLASMA);
	EXPECT_EQ(game.stats[STAT_WEAPONS_PICKED_UP], 1);
	EXPECT_EQ(findEntity("Pickup"), nullptr) << "taken and risen away";

	// The mission ends: the key goes to the stash, the card back into the
	// world, and the world is written.
	stashItems();

	EXPECT_STREQ(game.keys[0].type, "GoldKey");
	EXPECT_EQ(game.keys[0].num, 1);

	saveWorld();
	// saveWorld leaves its result under a temporary name, and the next visit looks for the final
	// one, so the test does the renaming.
	ASSERT_TRUE(renameFile("saves/0/items.json.tmp", "saves/0/items.json"));

	cJSON *root = cJSON_Parse(readTestFile("saves/0/items.json").c_str());
	ASSERT_NE(root, nullptr);

	for (const char *gone : {"Gold Key", "Heart", "Cell", "Pickup"})
	{
		EXPECT_EQ(savedEntity(root, gone), nullptr) << gone;
	}

	cJSON *card = savedEntity(root, "Data Card");
	ASSERT_NE(card, nullptr);
	EXPECT_STREQ(cJSON_GetObjectItem(card, "type")->valuestring, "Item");
	// This mark travels in the file and is what keeps the card from being credited a second time
	// on the next visit.
	EXPECT_EQ(cJSON_GetObjectItem(card, "collected")->valueint, 1);
	EXPECT_NE(savedEntity(root, "Far Card"), nullptr);
	EXPECT_NE(savedEntity(root, "Stuck Card"), nullptr);

	cJSON_Delete(root);

	// The next visit: the stashed key comes back into his inventory, the
	// heart and cell are not found twice, the card stays credited.
	destroyWorld();
	startWorld("items");

	key = (Item *)getItem("Gold Key");
	ASSERT_NE(key, nullptr);
	EXPECT_EQ(key->type, ET_KEY);
	EXPECT_EQ(key->value, 1);
	EXPECT_STREQ(key->spriteName, "GoldKey");
	// He carries it, so it exists as an entity but takes no part in the world.
	EXPECT_TRUE(key->flags & EF_GONE);

	EXPECT_EQ(findEntity("Heart"), nullptr);
	EXPECT_EQ(findEntity("Cell"), nullptr);

	Item *again = (Item *)findEntity("Data Card");
	ASSERT_NE(again, nullptr);
	EXPECT_EQ(again->collected, 1);
	// The count was kept with the world, so it stands at 1 before he has touched anything on this
	// visit.
	EXPECT_EQ(objective("O1")->currentValue, 1);

	acceptIntro();
	runFrames(60);

	EXPECT_EQ(objective("O1")->currentValue, 1) << "taken again, it is not counted again";
}

TEST_F(ItemMission, KeysFromTheStashStackOnesFoundInTheMission)
{
	// Fills the stash by hand, as if earlier missions had left three gold keys and one red card in
	// it. Two kinds show that each keeps its own count.
	strcpy(game.keys[0].type, "GoldKey");
	game.keys[0].num = 3;
	strcpy(game.keys[1].type, "RedKeycard");
	game.keys[1].num = 1;

	startItemWorld();

	Item *gold = (Item *)getItem("Gold Key");
	ASSERT_NE(gold, nullptr);
	EXPECT_EQ(gold->value, 3);
	ASSERT_NE(getItem("Red Keycard"), nullptr);
	EXPECT_EQ(((Item *)getItem("Red Keycard"))->value, 1);

	acceptIntro();
	runFrames(60);

	// Three stashed and one found. The rest of the message prints what might have kept him from
	// taking it.
	EXPECT_EQ(gold->value, 4) << "the one found adds to the stashed ones " << game.stats[STAT_KEYS_FOUND] << " " << hasItem("Data Card") << " " << getJorl()->stunTimer;

	stashItems();

	EXPECT_STREQ(game.keys[0].type, "GoldKey");
	// The stash is written anew from what he carries: 4, and not the old 3 with 4 added to it.
	EXPECT_EQ(game.keys[0].num, 4);
	EXPECT_STREQ(game.keys[1].type, "RedKeycard");
	EXPECT_EQ(game.keys[1].num, 1);
}
