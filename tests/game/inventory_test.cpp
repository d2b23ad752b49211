// The hero's inventory and the key stash: carrying, stacking and using items,
// and what becomes of carried keys and items between missions.
#include "game_fixture.h"

#include <vector>

#include "entities/hero/jorl.h"
#include "entities/items/item.h"
#include "game/save.h"
#include "world/entity.h"
#include "world/world.h"

// The world is built by hand: a hero, and items that tests create without freeing, since TearDown
// frees whatever is on the world's entity list.
class Inventory : public GameRecord
{
protected:
	void SetUp() override
	{
		GameRecord::SetUp();

		clearWorldRecord();
		world.worldType = WORLD_TYPE_NORMAL;

		jorl = allocEntity<Jorl>();
		initEntity(jorl);
		jorl->type = ET_JORL;
		strcpy(jorl->name, "Jorl");
		// Kept away from both checkpoints, so tests can tell that returned items land on
		// checkpoint 0 at (640, 384) and not where the hero stands.
		jorl->x = 1000.75f;
		jorl->y = 520.5f;
		jorl->checkpoints[0].x = 640;
		jorl->checkpoints[0].y = 384;
		jorl->checkpoints[1].x = 100;
		jorl->checkpoints[1].y = 100;
		world.player = jorl;
	}

	void TearDown() override
	{
		Entity *e;

		while ((e = world.entityHead.next) != NULL)
		{
			// Unlinks each entity before it is freed, so the head never points at freed memory.
			world.entityHead.next = e->next;
			free(e);
		}

		clearWorldRecord();
		GameRecord::TearDown();
	}

	// The default sprite name is not a key's, and canBePickedUp starts at 1 so that a test can see
	// addItem clear it.
	static Item *makeItem(const char *name, int type = ET_ITEM, const char *spriteName = "Weapon")
	{
		Item *item = allocEntity<Item>();

		initEntity(item);
		item->type = type;
		strcpy(item->name, name);
		strcpy(item->spriteName, spriteName);
		item->canBePickedUp = 1;

		return item;
	}

	// The stash files a key under its sprite name, not its display name: "Gold Key" with the
	// sprite "GoldKey" becomes type "GoldKey".
	static Item *makeKey(const char *name, const char *spriteName)
	{
		return makeItem(name, ET_KEY, spriteName);
	}

	// Names in slot order, with "-" for a gap; trailing empty slots are dropped, so an empty
	// inventory gives an empty list.
	std::vector<std::string> slots(void) const
	{
		std::vector<std::string> names;

		for (Entity *e : jorl->items)
		{
			names.push_back(e != NULL ? e->name : "-");
		}

		while (!names.empty() && names.back() == "-")
		{
			names.pop_back();
		}

		return names;
	}

	Jorl *jorl;
};

// A carried item stays alive and is only hidden by EF_GONE. The count passed in applies to keys,
// so a plain item keeps value 0. Names are matched with their case.
TEST_F(Inventory, ItemsGoIntoTheFirstFreeSlotHidden)
{
	Item *card = makeItem("Data Card");

	ASSERT_EQ(addItem(card, 1), 1);

	EXPECT_EQ(jorl->items[0], card);
	EXPECT_TRUE(card->flags & EF_GONE);
	EXPECT_EQ(card->canBePickedUp, 0);
	EXPECT_EQ(card->value, 0);
	EXPECT_EQ(card->alive, ALIVE_ALIVE);

	EXPECT_EQ(hasItem("Data Card"), 1);
	EXPECT_EQ(hasItem("data card"), 0);
	EXPECT_EQ(getItem("Data Card"), card);
	EXPECT_EQ(getItem("Nothing"), nullptr);
}

TEST_F(Inventory, SlotCases)
{
	struct Case
	{
		const char *what;
		void (*run)(Jorl *jorl);
	};

	// The lambdas capture nothing, which lets them be plain function pointers; the hero comes in
	// as an argument. A failed ASSERT returns only from its lambda, so the other cases still run.
	const Case cases[] = {
		{"a full inventory takes no more items and no new kind of key",
		 [](Jorl *jorl) {
			 for (int i = 0; i < MAX_INVENTORY_ITEMS; i++)
			 {
				 ASSERT_EQ(addItem(makeItem(("Item " + std::to_string(i)).c_str()), 1), 1);
			 }

			 Item *extra = makeItem("Extra");
			 Item *key = makeKey("Gold Key", "GoldKey");
			 // A refused item must be left as it was, visible and free to be picked up, or it
			 // would be lost to the player.
			 EXPECT_EQ(addItem(extra, 1), 0);
			 EXPECT_EQ(addItem(key, 1), 0);
			 EXPECT_FALSE(extra->flags & EF_GONE);
			 EXPECT_EQ(extra->canBePickedUp, 1);
			 EXPECT_EQ(key->alive, ALIVE_ALIVE);
			 EXPECT_EQ(hasItem("Extra"), 0);
		 }},
		{"a second key of a carried kind adds one to the carried key",
		 [](Jorl *jorl) {
			 Item *first = makeKey("Bronze Key", "BronzeKey");
			 Item *second = makeKey("Bronze Key", "BronzeKey");
			 ASSERT_EQ(addItem(first, 1), 1);
			 ASSERT_EQ(addItem(makeItem("Data Card"), 1), 1);
			 // Stacking adds one whatever count is passed: the 5 is ignored and 1 becomes 2. The
			 // second key is marked dead instead of taking slot 2.
			 ASSERT_EQ(addItem(second, 5), 1);

			 EXPECT_EQ(first->value, 2);
			 EXPECT_EQ(second->alive, ALIVE_DEAD);
			 EXPECT_EQ(jorl->items[2], nullptr);
		 }},
		{"a carried kind of key still stacks when the inventory is full",
		 [](Jorl *jorl) {
			 Item *key = makeKey("Red Keycard", "RedKeycard");
			 ASSERT_EQ(addItem(key, 1), 1);

			 for (int i = 1; i < MAX_INVENTORY_ITEMS; i++)
			 {
				 ASSERT_EQ(addItem(makeItem(("Item " + std::to_string(i)).c_str()), 1), 1);
			 }

			 // The matching key has to be found without needing a free slot, as there is none left
			 // here.
			 EXPECT_EQ(addItem(makeKey("Red Keycard", "RedKeycard"), 1), 1);
			 EXPECT_EQ(key->value, 2);
		 }},
		{"a key of 3 is used three times, then the gap closes",
		 [](Jorl *jorl) {
			 Item *key = makeKey("Silver Key", "SilverKey");
			 ASSERT_EQ(addItem(makeItem("Data Card"), 1), 1);
			 ASSERT_EQ(addItem(key, 3), 1);
			 ASSERT_EQ(addItem(makeItem("Fuse"), 1), 1);
			 ASSERT_EQ(key->value, 3);

			 // The value goes 3, 2, 1 while the key keeps slot 1; the third use marks it dead and
			 // moves the fuse from slot 2 to slot 1.
			 removeItem("Silver Key");
			 removeItem("Silver Key");
			 EXPECT_EQ(key->value, 1);
			 EXPECT_EQ(jorl->items[1], key);

			 removeItem("Silver Key");
			 EXPECT_EQ(key->alive, ALIVE_DEAD);
			 EXPECT_FALSE(key->flags & EF_GONE);
			 EXPECT_EQ(hasItem("Silver Key"), 0);
			 EXPECT_STREQ(jorl->items[0]->name, "Data Card");
			 EXPECT_STREQ(jorl->items[1]->name, "Fuse");
			 EXPECT_EQ(jorl->items[2], nullptr);
		 }},
		{"a used item leaves the inventory hidden and alive, the rest keep their order",
		 [](Jorl *jorl) {
			 const char *names[] = {"A", "B", "C", "D", "E"};
			 for (const char *n : names)
			 {
				 ASSERT_EQ(addItem(makeItem(n), 1), 1);
			 }

			 // Fetched before the removal, since it cannot be found by name afterwards.
			 Entity *b = getItem("B");
			 removeItem("B");
			 removeItem("D");
			 removeItem("Nothing");

			 EXPECT_TRUE(b->flags & EF_GONE);
			 EXPECT_EQ(b->alive, ALIVE_ALIVE);
			 EXPECT_STREQ(jorl->items[0]->name, "A");
			 EXPECT_STREQ(jorl->items[1]->name, "C");
			 EXPECT_STREQ(jorl->items[2]->name, "E");
			 for (int i = 3; i < MAX_INVENTORY_ITEMS; i++)
			 {
				 EXPECT_EQ(jorl->items[i], nullptr) << i;
			 }
		 }},
		{"removing one of two items of a name takes only the first",
		 [](Jorl *jorl) {
			 Item *first = makeItem("Fuse");
			 Item *second = makeItem("Fuse");
			 ASSERT_EQ(addItem(first, 1), 1);
			 ASSERT_EQ(addItem(second, 1), 1);

			 removeItem("Fuse");
			 EXPECT_EQ(jorl->items[0], second);
			 EXPECT_EQ(jorl->items[1], nullptr);
		 }},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);
		// Only the slots are cleared; the items of earlier cases stay allocated until TearDown.
		memset(jorl->items, 0, sizeof(jorl->items));
		c.run(jorl);
	}
}

// Filled slots sort before empty ones. Two filled or two empty slots compare equal, so the
// comparison itself puts no order between items.
TEST_F(Inventory, TheSlotOrderingIsStrict)
{
	Entity *filled = makeItem("A");
	Entity *other = makeItem("B");
	Entity *empty = NULL, *empty2 = NULL;

	EXPECT_EQ(compareItemSlots(&empty, &empty2), 0);
	EXPECT_GT(compareItemSlots(&empty, &filled), 0);
	EXPECT_LT(compareItemSlots(&filled, &empty), 0);
	EXPECT_EQ(compareItemSlots(&filled, &other), 0);
}

TEST_F(Inventory, AtAMissionsEndKeysGoToTheStashAndItemsBackToTheWorld)
{
	Item *gold = makeKey("Gold Key", "GoldKey");
	Item *card = makeItem("Data Card");
	Item *fuse = makeItem("Fuse");
	Item *white = makeKey("White Keycard", "WhiteKeycard");

	// What the stash held at the mission's start is replaced.
	strcpy(game.keys[5].type, "BronzeKey");
	game.keys[5].num = 4;

	ASSERT_EQ(addItem(card, 1), 1);
	ASSERT_EQ(addItem(gold, 2), 1);
	ASSERT_EQ(addItem(fuse, 1), 1);
	ASSERT_EQ(addItem(white, 1), 1);

	// The stash is rebuilt from the inventory in slot order: gold from slot 1 and white from slot
	// 3 become entries 0 and 1, and the old bronze entry is gone.
	stashItems();

	EXPECT_STREQ(game.keys[0].type, "GoldKey");
	EXPECT_EQ(game.keys[0].num, 2);
	EXPECT_STREQ(game.keys[1].type, "WhiteKeycard");
	EXPECT_EQ(game.keys[1].num, 1);
	for (int i = 2; i < NUM_STASH_SLOTS; i++)
	{
		EXPECT_EQ(game.keys[i].num, 0) << i;
	}
	EXPECT_EQ(gold->alive, ALIVE_DEAD);
	EXPECT_EQ(white->alive, ALIVE_DEAD);

	for (Item *item : {card, fuse})
	{
		EXPECT_EQ(item->alive, ALIVE_ALIVE);
		EXPECT_FLOAT_EQ(item->x, 640);
		EXPECT_FLOAT_EQ(item->y, 384);
		EXPECT_FALSE(item->flags & EF_GONE);
		EXPECT_EQ(item->collected, 1);
		EXPECT_EQ(item->canBeCarried, 1);
		EXPECT_EQ(item->canBePickedUp, 1);
	}

	EXPECT_TRUE(slots().empty());

	// The stash goes into the game file with the rest of the record.
	game.saveSlot = 1;
	saveGame(0);
	loadGame(1);
	EXPECT_STREQ(game.keys[0].type, "GoldKey");
	EXPECT_EQ(game.keys[0].num, 2);
}

TEST_F(Inventory, AKeyWhoseSpriteIsNoKeyStaysInTheWorld)
{
	Item *odd = makeKey("Odd Key", "Weapon");

	// Its type says key, but the sprite name decides what the stash can hold, so it goes back to
	// the world like a plain item.
	ASSERT_EQ(addItem(odd, 1), 1);

	stashItems();

	EXPECT_EQ(game.keys[0].num, 0);
	EXPECT_EQ(odd->alive, ALIVE_ALIVE);
	EXPECT_FALSE(odd->flags & EF_GONE);
	EXPECT_FLOAT_EQ(odd->x, 640);
}

TEST_F(Inventory, TheTutorialGivesStashedKeysBackAndKeepsItsOwn)
{
	struct Carried
	{
		const char *name;
		const char *kind;
		int value;
	};

	// For each kind the stash gets back the smaller of what it held at the start and what is
	// carried; any excess stays in the world. With 3 gold stashed and 4 carried, 3 go back and 1
	// stays; with 2 stashed and 1 carried, 1 goes back and the other is spent.
	struct Case
	{
		const char *what;
		std::vector<StashedKey> stashAtStart;
		std::vector<Carried> carried;
		std::vector<StashedKey> stashAfter;
		// keys left in the tutorial's world, with the count each carried
		std::vector<std::pair<std::string, int>> inWorld;
	};

	const Case cases[] = {
		{"keys found there stay there", {}, {{"Bronze Key", "BronzeKey", 1}}, {}, {{"Bronze Key", 1}}},
		{"stashed keys brought along go back", {{"GoldKey", 3}, {"RedKeycard", 1}}, {{"Gold Key", "GoldKey", 3}, {"Red Keycard", "RedKeycard", 1}}, {{"GoldKey", 3}, {"RedKeycard", 1}}, {}},
		{"a found key of a stashed kind is told apart by the count", {{"GoldKey", 3}}, {{"Gold Key", "GoldKey", 4}, {"Silver Key", "SilverKey", 1}}, {{"GoldKey", 3}}, {{"Gold Key", 1}, {"Silver Key", 1}}},
		{"keys used there come from its own first", {{"GoldKey", 3}}, {{"Gold Key", "GoldKey", 3}}, {{"GoldKey", 3}}, {}},
		{"stashed keys used up there are spent", {{"GoldKey", 2}, {"BlueKeycard", 1}}, {{"Gold Key", "GoldKey", 1}}, {{"GoldKey", 1}}, {}},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);

		world.worldType = WORLD_TYPE_TUTORIAL;
		memset(jorl->items, 0, sizeof(jorl->items));
		memset(game.keys, 0, sizeof(game.keys));

		for (size_t i = 0; i < c.stashAtStart.size(); i++)
		{
			game.keys[i] = c.stashAtStart[i];
		}

		std::vector<Item *> keys;

		for (const Carried &k : c.carried)
		{
			keys.push_back(makeKey(k.name, k.kind));
			ASSERT_EQ(addItem(keys.back(), k.value), 1);
		}

		stashItems();

		for (int i = 0; i < NUM_STASH_SLOTS; i++)
		{
			if (i < (int)c.stashAfter.size())
			{
				EXPECT_STREQ(game.keys[i].type, c.stashAfter[i].type) << i;
				EXPECT_EQ(game.keys[i].num, c.stashAfter[i].num) << i;
			}
			else
			{
				EXPECT_EQ(game.keys[i].num, 0) << i;
			}
		}

		std::vector<std::pair<std::string, int>> inWorld;

		// Keys that went back completely are dead and are skipped. The others are listed in the
		// order they were carried, which is the order the table uses.
		for (Item *key : keys)
		{
			if (key->alive == ALIVE_ALIVE)
			{
				EXPECT_FALSE(key->flags & EF_GONE);
				EXPECT_FLOAT_EQ(key->x, 640);
				EXPECT_FLOAT_EQ(key->y, 384);
				EXPECT_EQ(key->canBePickedUp, 1);
				inWorld.emplace_back(key->name, key->value);
			}
		}

		EXPECT_EQ(inWorld, c.inWorld);
		EXPECT_TRUE(slots().empty());
	}
}

// With no player, or a player that is not the hero, each of these calls must do nothing. That
// includes stashItems, which would otherwise empty the stash with no inventory to rebuild it from.
TEST_F(Inventory, WithoutAHeroNothingIsCarried)
{
	Item *notTheHero = makeItem("Crate", ET_DESTRUCTABLE);
	strcpy(game.keys[0].type, "GoldKey");
	game.keys[0].num = 1;

	for (Entity *player : {(Entity *)NULL, (Entity *)notTheHero})
	{
		world.player = player;
		Item *card = makeItem("Data Card");

		EXPECT_EQ(addItem(card, 1), 0);
		EXPECT_EQ(addItem(NULL, 1), 0);
		EXPECT_EQ(hasItem("Data Card"), 0);
		removeItem("Data Card");
		stashItems();
		addKeysFromStash();
		EXPECT_FALSE(card->flags & EF_GONE);
		EXPECT_EQ(game.keys[0].num, 1);
	}
}
