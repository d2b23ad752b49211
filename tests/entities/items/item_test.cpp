// Items, keys, hearts, cells, cherries, batteries and weapon pickups, stepped
// with the hero in a small world: what he can take, what it gives him and
// what becomes of what he leaves.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "entities/hero/hero_test_support.h"
#include "entities/items/consumable.h"
#include "entities/items/item.h"
#include "entities/items/weaponPickup.h"
#include "entities/unit.h"
#include "entities/weapons/weapon_test_support.h"
#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "game/hud.h"
#include "system/graphics_support.h"
#include "system/sprites.h"
#include "system/util.h"
#include "test_support.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/world.h"

// Every sprite an item can show, each frame the hero's spin picture (40 x 56:
// wider than an item may be), and the projectile sprites the weapon names
// come with, and the markers over mission targets.
static void writeItemSprites(void)
{
	const std::string picture = "gfx/sprites/JorlSpin/0.png";
	std::vector<std::string> sprites;

	// The weapon pickup and the battery show one frame for each weapon or
	// charge.
	for (const char *name : {"Weapon", "Battery"})
	{
		// Five frames give the numbers 0 to 4, which covers the weapon types 0 to 4 and the
		// battery levels 1 to 4 that pick a frame. The time of -1 is what the tests expect to find
		// in spriteTime.
		sprites.push_back(spriteEntry(name, picture, std::vector<int>(5, -1)));
	}

	for (const char *name : {"Cherry", "DualCherry", "CherryBunch", "Heart", "BronzeKey", "SilverKey", "GoldKey", "RedKeycard", "BlueKeycard",
							 "GreenKeycard", "YellowKeycard", "WhiteKeycard", "DataCard"})
	{
		sprites.push_back(spriteEntry(name, picture));
	}

	for (const ShotSprite &shot : shotSprites)
	{
		sprites.push_back(spriteEntry(shot.name, picture));
	}

	sprites.push_back(spriteEntry("Marker", picture));

	ASSERT_TRUE(writeTestFile("data/sprites/items.json", jsonList(sprites)));
}

// Appends a zeroed objective to the world's list, so currentValue starts at 0. The world's list
// holds it from then on and TearDown frees it; the returned pointer is good until then.
static Objective *addObjective(const char *targetName, int targetValue)
{
	Objective *o = (Objective *)calloc(1, sizeof(Objective));

	copyText(o->targetName, targetName, sizeof(o->targetName));
	o->targetValue = targetValue;
	o->totalValue = targetValue;
	o->required = 1;

	world.objectiveTail->next = o;
	world.objectiveTail = o;

	return o;
}

// The hero's small world with item sprites, weapons and a cleared HUD added, and helpers that put
// items into it. He gets 10 health and 10 power, both at the maximum, and the drop chances and
// refills tested below are worked out from these numbers.
class ItemTest : public HeroTest
{
  protected:
	void SetUp(void) override
	{
		// Written first, so that the sprite file is in place when the set-up that follows needs
		// it.
		writeItemSprites();

		HeroTest::SetUp();

		initWeapons();
		loadItemSprites();

		memset(&hud, 0, sizeof(hud));
		initHud();

		game.isComplete = 0;
		hero->health = hero->healthMax = 10;
		hero->power = hero->powerMax = 10;
	}

	void TearDown(void) override
	{
		Objective *o;

		// The head is part of the world record and isn't freed; the objectives hang behind it.
		// Each next pointer is read before its owner goes.
		while ((o = world.objectiveHead.next) != NULL)
		{
			world.objectiveHead.next = o->next;
			free(o);
		}

		// The tail pointed at an objective just freed. Back at the head, it marks an empty list
		// that can be appended to again.
		world.objectiveTail = &world.objectiveHead;

		HeroTest::TearDown();
	}

	// An entity of the definition at (x, y), started as the world loader
	// starts one: its start position where it stands, then init.
	template <typename T = Item> T *spawn(const char *definition, float x, float y)
	{
		T *e = static_cast<T *>(createEntity(definition));
		// init and animate work on the current entity, so the new one takes that place for the two
		// calls and the former one is put back afterwards.
		Entity *saved = swapSelf(e);

		e->x = x;
		e->y = y;

		// T names what the definition makes, and the cast doesn't check it. Just an Item has a
		// start position, so for another type these lines aren't compiled.
		if constexpr (std::is_same_v<T, Item>)
		{
			e->startX = (int)x;
			e->startY = (int)y;
		}

		e->init();
		e->animate();

		restoreSelf(saved);

		return e;
	}

	// A key placed as world files place them: no mission target.
	Item *spawnKey(const char *definition, float x, float y)
	{
		Item *key = spawn(definition, x, y);

		// The factory marks every item as a mission target, which would make a key count under its
		// own name too.
		key->isMissionTarget = 0;

		return key;
	}

	// A mission item of that name.
	Item *spawnMissionItem(const char *name, int canBeCarried, float x, float y)
	{
		Item *item = spawn("Item", x, y);

		copyText(item->name, name, sizeof(item->name));
		// Changes the name of the sprite and not the sprite itself: init has already looked up the
		// one the plain Item starts with.
		copyText(item->spriteName, "DataCard", sizeof(item->spriteName));
		item->canBeCarried = canBeCarried;

		return item;
	}

	// Where the hero stands, so a thing put there falls onto him.
	float atHero(void) const
	{
		return hero->x;
	}

	float aboveHero(void) const
	{
		// The same y as his, so that a thing put there overlaps him from its first frame.
		return hero->y;
	}

	// Fills each inventory slot. The names differ, so that a single filler can be taken out again
	// to make room, and the fillers lie far from him so that he doesn't meet them.
	void fillInventory(void)
	{
		for (int i = 0; i < MAX_INVENTORY_ITEMS; i++)
		{
			Item *filler = spawnMissionItem(("Filler " + std::to_string(i)).c_str(), 1, 3000, 100);

			ASSERT_EQ(addItem(filler, 1), 1);
		}
	}

	// Whether the entity was taken: dead, or already freed by the update
	// (only its address is compared then, never read).
	bool isTaken(const Entity *target) const
	{
		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			if (e == target)
			{
				return e->alive == ALIVE_DEAD;
			}
		}

		return true;
	}

	// Leaves out the dead ones, which stay in the list until the next update frees them.
	int countOf(int type) const
	{
		int n = 0;

		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			n += e->type == type && e->alive != ALIVE_DEAD;
		}

		return n;
	}

	// Makes every entity but the hero dead and lets the update free them.
	void clearDrops(void)
	{
		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			if (e != hero)
			{
				e->alive = ALIVE_DEAD;
			}
		}

		doEntities();
	}
};

TEST_F(ItemTest, TheFactoryMakesEveryItemKind)
{
	struct Case
	{
		const char *definition;
		int type;
		const char *name;
		const char *spriteName;
	};

	// A plain Item has no name and shows the weapon sprite until a world file says otherwise.
	// Hearts and cells have no name either; a cell shows the battery.
	const Case cases[] = {
		{"Item", ET_ITEM, "", "Weapon"},
		{"BronzeKey", ET_KEY, "Bronze Key", "BronzeKey"},
		{"SilverKey", ET_KEY, "Silver Key", "SilverKey"},
		{"GoldKey", ET_KEY, "Gold Key", "GoldKey"},
		{"RedKeycard", ET_KEY, "Red Keycard", "RedKeycard"},
		{"BlueKeycard", ET_KEY, "Blue Keycard", "BlueKeycard"},
		{"GreenKeycard", ET_KEY, "Green Keycard", "GreenKeycard"},
		{"YellowKeycard", ET_KEY, "Yellow Keycard", "YellowKeycard"},
		{"WhiteKeycard", ET_KEY, "White Keycard", "WhiteKeycard"},
		{"Heart", ET_HEART, "", "Heart"},
		{"Cell", ET_CELL, "", "Battery"},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.definition);

		Item *item = spawn(c.definition, 100, 100);

		EXPECT_EQ(item->type, c.type);
		EXPECT_STREQ(item->name, c.name);
		EXPECT_STREQ(item->spriteName, c.spriteName);
		ASSERT_NE(item->sprite[0], nullptr);
		EXPECT_STREQ(item->sprite[0]->name, c.spriteName);
		// The same picture for all three directions: an item looks the same whichever way it
		// faces.
		EXPECT_EQ(item->sprite[1], item->sprite[0]);
		EXPECT_EQ(item->sprite[2], item->sprite[0]);
		EXPECT_EQ(item->isMissionTarget, 1);
		EXPECT_EQ(item->canBePickedUp, 1);
		EXPECT_EQ(item->canBeCarried, 0);
		EXPECT_TRUE(item->flags & EF_IGNORE_BULLETS);
		EXPECT_EQ(item->alive, ALIVE_ALIVE);
	}

	// Pickups are handled through the Item type too, but they are consumables with a lifetime,
	// which they keep in health.
	Item *pickup = spawn("WeaponPickup", 100, 100);
	EXPECT_EQ(pickup->type, ET_CONSUMABLE);
	EXPECT_EQ(pickup->health, CONSUMABLE_LIFETIME);
	EXPECT_EQ(pickup->flags & (EF_IGNORE_BULLETS | EF_CRUSHABLE), EF_IGNORE_BULLETS | EF_CRUSHABLE);
	EXPECT_STREQ(pickup->sprite[0]->name, "Weapon");
	EXPECT_EQ(pickup->spriteTime, -1);
}

TEST_F(ItemTest, TheHeroPicksUpAKeyAndKeysOfAKindStack)
{
	Objective *keys = addObjective("KEY", 2);
	Item *first = spawnKey("GoldKey", atHero(), aboveHero());

	// Two frames are enough for an item that lies on him to be touched and taken.
	steps(2);

	EXPECT_EQ(hero->items[0], first);
	// The carried key stays an entity and is merely out of the world, so first remains readable in
	// what follows.
	EXPECT_TRUE(first->flags & EF_GONE);
	EXPECT_EQ(first->canBePickedUp, 0);
	EXPECT_EQ(first->value, 1);
	EXPECT_EQ(game.stats[STAT_KEYS_FOUND], 1);
	EXPECT_EQ(keys->currentValue, 1);
	EXPECT_STREQ(hud.messageText, "Picked up a Gold Key");
	EXPECT_EQ(hud.messageType, MSG_STANDARD);

	Item *second = spawnKey("GoldKey", atHero(), aboveHero());

	steps(2);

	// One slot for a kind of key, with the number in value. The second entity is used up, while
	// statistic and objective count both keys.
	EXPECT_EQ(first->value, 2) << "the second one adds to the carried key";
	EXPECT_EQ(hero->items[1], nullptr);
	EXPECT_EQ(game.stats[STAT_KEYS_FOUND], 2);
	EXPECT_EQ(keys->currentValue, 2);
	EXPECT_EQ(countOf(ET_KEY), 1) << "the second key entity is gone: " << second;
}

TEST_F(ItemTest, AStunnedHeroTakesNoItemButHeartsAllTheSame)
{
	Item *key = spawnKey("BronzeKey", atHero(), aboveHero());
	Item *card = spawnMissionItem("Data Card", 1, atHero(), aboveHero());
	Item *heart = spawn("Heart", atHero(), aboveHero());

	// Far longer than the three frames below. The ASSERT after them makes sure that the stun was
	// still on while he touched the things.
	hero->stunTimer = 120;

	steps(3);
	ASSERT_GT(hero->stunTimer, 0);

	EXPECT_EQ(hero->items[0], nullptr);
	EXPECT_EQ(key->alive, ALIVE_ALIVE);
	EXPECT_EQ(key->canBePickedUp, 1);
	EXPECT_EQ(card->canBePickedUp, 1);
	EXPECT_TRUE(isTaken(heart)) << "hearts ignore the stun";
}

TEST_F(ItemTest, AKeyDroppedByADyingEnemyWaitsBeforeItCanBeTaken)
{
	// Stands over the hero, so that what it drops would fall to him at once if there were no wait.
	Unit *enemy = makeEntity<Unit>(atHero(), aboveHero() - 20, 40, 40, ET_ENEMY);
	Item *key = spawnKey("SilverKey", 3000, 100);

	// A carried item is out of the world; dropping it has to undo this.
	key->flags |= EF_GONE;
	enemy->carriedItem = key;

	Entity *saved = swapSelf(enemy);
	dropCarriedItem();
	restoreSelf(saved);

	// Dead before the next frame, so that the enemy can't pick its key up again.
	enemy->alive = ALIVE_DEAD;

	EXPECT_EQ(key->thinkTime, 30);

	int takenAt = -1;

	for (int frame = 1; frame <= 90 && takenAt < 0; frame++)
	{
		step();

		if (hero->items[0] == key)
		{
			takenAt = frame;
		}
		else if (frame < 30)
		{
			// The wait goes down by one a frame, so after frame 1 it is 29. It isn't checked from
			// frame 30 on, when the key may be taken.
			EXPECT_EQ(key->thinkTime, 30 - frame);
		}
	}

	EXPECT_GE(takenAt, 30) << "it waits its 30 frames";
	EXPECT_LT(takenAt, 90) << "then it lands on him and is his";
}

TEST_F(ItemTest, AFullInventoryRefusesWithAMessageNamingKeysOrItems)
{
	struct Case
	{
		const char *what;
		bool isKey;
		const char *message;
	};

	const Case cases[] = {
		{"a key", true, "Can't carry any more keys"},
		{"a mission item", false, "Can't carry any more items"},
	};

	fillInventory();

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);

		// Clears the message of the case before, so that the text checked belongs to this one.
		initHud();

		Item *item = c.isKey ? spawnKey("RedKeycard", atHero(), aboveHero()) : spawnMissionItem("Data Card", 1, atHero(), aboveHero());

		steps(3);

		EXPECT_STREQ(hud.messageText, c.message);
		EXPECT_EQ(hud.messageType, MSG_GAMEPLAY);
		EXPECT_EQ(item->alive, ALIVE_ALIVE);
		EXPECT_EQ(item->canBePickedUp, 1);
		EXPECT_FALSE(item->flags & EF_GONE) << "it stays where it is";
		// Refused means that nothing has changed: neither inventory nor statistic, and the item
		// can still be taken later.
		EXPECT_EQ(hasItem(item->name), 0);
		EXPECT_EQ(game.stats[STAT_KEYS_FOUND], 0);

		// Removed with one more frame, as it would otherwise go on touching him during the next
		// case and put up its own message.
		item->alive = ALIVE_DEAD;
		steps(1);
	}
}

TEST_F(ItemTest, AMissionItemCreditsItsObjectiveOnceHoweverOftenItIsTaken)
{
	// Needs two, so that a wrongly repeated credit would have room to show as a 2.
	Objective *o = addObjective("Data Card", 2);
	Item *card = spawnMissionItem("Data Card", 1, atHero(), aboveHero());

	steps(2);

	ASSERT_EQ(hasItem("Data Card"), 1);
	EXPECT_EQ(o->currentValue, 1);
	// Set when the objective is credited. It stays with the item when he puts it down, which is
	// why the second taking below counts for nothing.
	EXPECT_EQ(card->collected, 1);
	EXPECT_EQ(hud.messageType, MSG_PROGRESS) << "the objective's progress outranks the pick-up";
	EXPECT_EQ(game.stats[STAT_KEYS_FOUND], 0) << "a mission item is no key";

	// Put down (as a pad or the mission's end does) and taken again.
	removeItem("Data Card");
	// Undoes by hand what being taken did to the card: out of the world, not to be picked up, and
	// somewhere else than he is.
	card->flags &= ~EF_GONE;
	card->canBePickedUp = 1;
	card->x = atHero();
	card->y = aboveHero();
	initHud();

	steps(2);

	EXPECT_EQ(hasItem("Data Card"), 1);
	EXPECT_EQ(o->currentValue, 1) << "credited once";
	EXPECT_STREQ(hud.messageText, "Picked up a Data Card");
}

TEST_F(ItemTest, AMissionItemThatIsNotCarriedIsUsedUpSilentlyInTheAllysWorld)
{
	// A target of 3 keeps the objective open, so that a single item gives progress and not
	// completion.
	Objective *o = addObjective("Supplies", 3);

	spawnMissionItem("Supplies", 0, atHero(), aboveHero());
	steps(2);

	EXPECT_EQ(hasItem("Supplies"), 0);
	EXPECT_EQ(o->currentValue, 1);
	EXPECT_EQ(countOf(ET_ITEM), 0) << "used up";

	// The item is used up in both worlds. The world's id decides about the message: in teeka he
	// gets none.
	for (const char *id : {"testWorld", "teeka"})
	{
		SCOPED_TRACE(id);

		copyText(world.id, id, sizeof(world.id));
		initHud();

		spawnMissionItem("Crate Of Food", 0, atHero(), aboveHero());
		steps(2);

		EXPECT_EQ(countOf(ET_ITEM), 0);
		EXPECT_STREQ(hud.messageText, strcmp(id, "teeka") == 0 ? "" : "Picked up a Crate Of Food");
	}
}

TEST_F(ItemTest, TheWhiteKeycardCountsItsOwnObjectiveAndEarnsATrophy)
{
	// initGame reads these files, so they have to be there first, and the game that the set-up
	// made is ended before a new one is built with the trophies.
	ASSERT_TRUE(writeTestFile("data/meta/meta.json", readTestFile(std::string(FIXTURE_DIR) + "/game/data/meta/meta.json")));
	ASSERT_TRUE(writeTestFile("data/misc/trophies.json", readTestFile(std::string(FIXTURE_DIR) + "/game/data/misc/trophies.json")));
	destroyGame();
	initGame();

	Objective *card = addObjective("White Keycard", 1);
	Objective *keys = addObjective("KEY", 5);

	// Starts with no free slot, to show that neither the objective nor the trophy is given for
	// touching a card that he can't take.
	fillInventory();
	Item *white = spawnKey("WhiteKeycard", atHero(), aboveHero());

	steps(2);
	EXPECT_EQ(card->currentValue, 0) << "nothing while he can't take it";

	// One free slot is enough: the card still lies on him and is taken within the next two frames.
	removeItem("Filler 0");
	steps(2);

	EXPECT_EQ(getItem("White Keycard"), white);
	EXPECT_EQ(card->currentValue, 1);
	// The same card counts twice over, for the objective that bears its name and for the one that
	// counts keys.
	EXPECT_EQ(keys->currentValue, 1);

	bool earned = false;

	for (Trophy *t = game.trophyHead.next; t != NULL; t = t->next)
	{
		// The trophy's date is 0 until it has been earned.
		earned |= strcmp(t->id, "HEY_BUDDY") == 0 && t->awardDate != 0;
	}

	EXPECT_TRUE(earned);

	destroyGame();
}

TEST_F(ItemTest, AnEnemyThatMayCarryTakesAnItemItTouches)
{
	struct Case
	{
		const char *what;
		int canCarryItem;
		bool alreadyCarrying;
		bool takes;
	};

	const Case cases[] = {
		{"a carrier with free hands", 1, false, true},
		{"a unit that carries nothing", 0, false, false},
		{"a carrier that holds something", 1, true, false},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);

		Unit *enemy = makeEntity<Unit>(1100, HERO_STAND_Y - 10, 48, 48, ET_ENEMY);
		Item *held = spawnMissionItem("Other", 1, 3000, 100);
		Item *item = spawnMissionItem("Data Card", 1, 1100, HERO_STAND_Y - 30);

		// Without weight it stays where it was put, and the item falls onto it from 20 pixels
		// higher.
		enemy->flags |= EF_WEIGHTLESS;
		enemy->canCarryItem = c.canCarryItem;
		enemy->carriedItem = c.alreadyCarrying ? held : NULL;

		// Out of the way, so that the hero doesn't take the item before the enemy can.
		hero->x = 500;
		steps(2);

		EXPECT_EQ(enemy->carriedItem == item, c.takes);
		EXPECT_EQ((item->flags & EF_GONE) != 0, c.takes);
		EXPECT_EQ(item->alive, ALIVE_ALIVE);

		// clearDrops frees the items, so the enemy must let go of its own first.
		enemy->carriedItem = NULL;
		clearDrops();
	}
}

TEST_F(ItemTest, ItemsGoHomeFromSlimeAndLavaButFloatInWater)
{
	struct Case
	{
		int liquid;
		bool goesHome;
	};

	for (Case c : {Case{MAP_TILE_WATER, false}, Case{ENV_SLIME, true}, Case{ENV_LAVA, true}})
	{
		SCOPED_TRACE(c.liquid);

		// A pool three tiles deep in the floor, far from the hero.
		pool(40, HERO_FLOOR_ROW, 3, 3, c.liquid);

		Item *item = spawnMissionItem("Data Card", 1, 40 * TILE_SIZE + 8, HERO_STAND_Y);
		// Its start is set to dry floor well to the side of the pool, so that going home can't be
		// mistaken for staying.
		item->startX = 30 * TILE_SIZE;
		item->startY = HERO_STAND_Y;
		hero->x = 36 * TILE_SIZE;

		steps(60);

		if (c.goesHome)
		{
			EXPECT_EQ((int)item->x, 30 * TILE_SIZE);
			EXPECT_EQ(item->environment, ENV_AIR);
		}
		else
		{
			EXPECT_EQ(item->environment, ENV_WATER);
			EXPECT_EQ((int)item->x, 40 * TILE_SIZE + 8) << "it keeps its place";
		}

		EXPECT_EQ(item->alive, ALIVE_ALIVE);

		// Puts solid floor back where the pool was, for the next liquid.
		pool(40, HERO_FLOOR_ROW, 3, 3, 10);
		clearDrops();
	}
}

TEST_F(ItemTest, ItemsAreNeverWiderThan32AndSlowDownOnTheGround)
{
	Item *item = spawnMissionItem("Data Card", 1, 1100, HERO_STAND_Y);

	item->dx = 4;

	steps(3);

	// The sprite would make it 40 wide; the limit of 32 holds after a frame has run.
	EXPECT_EQ(item->w, ITEM_MAX_WIDTH) << "its sprite is 40 wide";
	ASSERT_TRUE(item->isOnGround);

	float before = item->dx;
	step();
	// On the ground a frame keeps 95 % of the speed. Comparing two frames in a row leaves the fall
	// and the landing out of the sum.
	EXPECT_FLOAT_EQ(item->dx, before * 0.95f);

	Item *key = spawnKey("GoldKey", 1000, HERO_STAND_Y);
	steps(1);
	EXPECT_EQ(key->w, ITEM_MAX_WIDTH);
}

TEST_F(ItemTest, AnItemStuckInAWallGoesBackToItsStart)
{
	// Two rows below the floor's top, so it starts inside solid tiles.
	Item *item = spawnMissionItem("Data Card", 1, 1100, (HERO_FLOOR_ROW + 2) * TILE_SIZE);

	item->startX = 1000;
	item->startY = HERO_STAND_Y;

	// The rescue takes place as the entities are started and needs no frame.
	initEntities();

	EXPECT_EQ((int)item->x, 1000);
	EXPECT_EQ((int)item->y, HERO_STAND_Y);
}

TEST_F(ItemTest, HeartsAndCellsRaiseTheMaximaAndRefill)
{
	game.hearts = 10;
	game.cells = 10;
	// Far from full, so that the refill can be told from the raised maximum: health goes from 3 to
	// 11, and not to 4.
	hero->health = 3;
	hero->power = 2;

	Item *heart = spawn("Heart", atHero(), aboveHero());
	steps(2);

	EXPECT_TRUE(isTaken(heart));
	EXPECT_EQ(game.hearts, 11);
	EXPECT_EQ(game.stats[STAT_HEARTS_FOUND], 1);
	EXPECT_EQ(hero->health, 11);
	EXPECT_EQ(hero->healthMax, 11);
	EXPECT_STREQ(hud.messageText, "Found a heart - Max health increased!");
	EXPECT_EQ(hud.messageType, MSG_OBJECTIVE);

	initHud();
	Item *cell = spawn("Cell", atHero(), aboveHero());
	steps(2);

	EXPECT_TRUE(isTaken(cell));
	EXPECT_EQ(game.cells, 11);
	EXPECT_EQ(game.stats[STAT_CELLS_FOUND], 1);
	EXPECT_FLOAT_EQ(hero->power, 11);
	EXPECT_FLOAT_EQ(hero->powerMax, 11);
	EXPECT_STREQ(hud.messageText, "Found a battery cell - Max power increased!");

	EXPECT_EQ(hero->items[0], nullptr) << "neither goes into the inventory";
}

TEST_F(ItemTest, FoundTheLastHeartOfAMissionThatLackedOnlyIt)
{
	// The state of a mission in which everything but its hearts and cells is done.
	world.currentStatus = MS_MISSING_HEART_CELL;

	spawn("Heart", atHero(), aboveHero());
	Item *cell = spawn("Cell", 3000, 100);

	steps(2);
	// One of the two found isn't enough. The world counts as complete once neither a heart nor a
	// cell is left in it.
	EXPECT_EQ(world.allObjectivesComplete, 0) << "a cell is still there";

	cell->x = atHero();
	cell->y = aboveHero();
	steps(2);

	EXPECT_EQ(world.allObjectivesComplete, 1);
}

TEST_F(ItemTest, InFreePlayAboutOneHeartOrCellInThreeIsThereAndNoneWithAPlusOption)
{
	game.isComplete = 1;
	// A fixed seed makes the run repeatable.
	srand(7);

	int kept = 0;

	for (int i = 0; i < 600; i++)
	{
		Item *e = spawn(i % 2 ? "Heart" : "Cell", 3000, 100);

		kept += e->alive == ALIVE_ALIVE;
		e->alive = ALIVE_DEAD;
	}

	// One in three of 600 is 200. The spread of such a draw is about 11.5, so 50 either way is
	// more than four times that.
	EXPECT_GT(kept, 150);
	EXPECT_LT(kept, 250);

	game.plusFlags = PLUS_NO_DOORS;

	// With a plus option they are gone whether or not the game has been finished, so here nothing
	// is left to chance.
	for (int complete : {0, 1})
	{
		game.isComplete = complete;

		for (const char *kind : {"Heart", "Cell"})
		{
			EXPECT_EQ(spawn(kind, 3000, 100)->alive, ALIVE_DEAD) << kind;
		}
	}

	game.plusFlags = 0;
	game.isComplete = 0;
	// With the option off and the game unfinished they are there again, which is the ordinary
	// mission.
	EXPECT_EQ(spawn("Heart", 3000, 100)->alive, ALIVE_ALIVE);
}

TEST_F(ItemTest, AHeartHopsEveryFewSeconds)
{
	Item *heart = spawn("Heart", 1100, HERO_STAND_Y);
	int hops = 0;
	bool wasOnGround = false;

	for (int i = 0; i < 900; i++)
	{
		float y = heart->y;

		step();

		// A hop is seen as rising in the frame after it stood on the ground; the rest of the rise
		// and the fall don't count again.
		if (wasOnGround && heart->y < y)
		{
			hops++;

			// Its next hop comes one to three seconds later.
			EXPECT_EQ(heart->thinkTime % 60, 0);
			EXPECT_GE(heart->thinkTime, 60);
			EXPECT_LE(heart->thinkTime, 180);
		}

		wasOnGround = heart->isOnGround;
	}

	// In 900 frames, waits of 60 to 180 would allow 5 to 15 hops if they took no time. The time in
	// the air makes it fewer, hence 4 to 12.
	EXPECT_GE(hops, 4);
	EXPECT_LE(hops, 12);
}

TEST_F(ItemTest, CherriesAndBatteriesRestoreByTheirKindUpToTheMaxima)
{
	struct Case
	{
		const char *what;
		bool battery;
		int level;
		int before;
		int after;
	};

	// Cherries add their value to health, batteries their level to power, and the sum stops at 10:
	// 5 + 1 = 6, but 5 + 10 and 8 + 4 both end at 10.
	const Case cases[] = {
		{"a small cherry", false, 1, 5, 6},
		{"a bunch of cherries stops at the maximum", false, 10, 5, 10},
		{"a cherry for a hero in full health", false, 3, 10, 10},
		{"a weak battery", true, 1, 5, 6},
		{"a full battery stops at the maximum", true, 4, 8, 10},
		{"a battery for a hero at full power", true, 2, 10, 10},
	};

	int cherries = 0, batteries = 0;

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);

		initHud();

		Item *drop = (Item *)(c.battery ? initBattery() : initCherry());
		// These two makers are called directly here and not through a random drop, so sprite, name
		// and strength are filled in by hand.
		drop->sprite[0] = drop->sprite[1] = drop->sprite[2] = getSprite(c.battery ? "Battery" : "Cherry");
		copyText(drop->name, c.battery ? "weak battery" : "small cherry", sizeof(drop->name));
		drop->x = atHero();
		drop->y = aboveHero();

		if (c.battery)
		{
			drop->batteryLevel = c.level;
			hero->power = (float)c.before;
			batteries++;
		}
		else
		{
			drop->value = c.level;
			hero->health = c.before;
			cherries++;
		}

		steps(2);

		EXPECT_EQ(c.battery ? (int)hero->power : hero->health, c.after);
		// The running totals show that one taken at full health or power is used up and counted
		// like the others.
		EXPECT_EQ(game.stats[STAT_CHERRIES_PICKED_UP], cherries) << "counted even when he was full";
		EXPECT_EQ(game.stats[STAT_BATTERIES_PICKED_UP], batteries);
		EXPECT_EQ(hud.messageText, std::string("Picked up a ") + drop->name);

		// It rises, flickering, and can't be taken again.
		EXPECT_EQ(drop->alive, ALIVE_DYING);
		EXPECT_TRUE(drop->flags & EF_FLICKER);
		EXPECT_TRUE(drop->flags & EF_WEIGHTLESS);
		EXPECT_LT(drop->dy, 0);

		float y = drop->y;
		steps(10);
		EXPECT_LT(drop->y, y);
		EXPECT_EQ(game.stats[STAT_CHERRIES_PICKED_UP] + game.stats[STAT_BATTERIES_PICKED_UP], cherries + batteries);

		steps(25);
		// By now 2 + 10 + 25 = 37 frames have passed since it was put down.
		EXPECT_EQ(countOf(ET_CONSUMABLE), 0) << "removed after its rise";
	}
}

TEST_F(ItemTest, AConsumableTakenInWaterVanishesAtOnce)
{
	pool(0, HERO_FLOOR_ROW - 3, MAP_WIDTH, 3, MAP_TILE_WATER);

	// Time for him to fall in and settle, so that he and the cherry are both in water when they
	// meet.
	steps(60);
	ASSERT_EQ(hero->environment, ENV_WATER);

	// It falls into the water beside him, then he meets it there.
	Item *cherry = (Item *)initCherry();
	cherry->sprite[0] = cherry->sprite[1] = cherry->sprite[2] = getSprite("Cherry");
	cherry->value = 1;
	cherry->x = hero->x + 300;
	cherry->y = hero->y;

	// The cherry has to know that it is in water before it is taken, and this takes frames. At 300
	// pixels to the side it isn't taken meanwhile.
	steps(10);
	ASSERT_EQ(cherry->environment, ENV_WATER);
	ASSERT_EQ(game.stats[STAT_CHERRIES_PICKED_UP], 0);

	cherry->x = hero->x;
	cherry->y = hero->y;
	// A single frame: in water it goes straight to dead, without the rise and the flicker that it
	// has in air.
	step();

	ASSERT_EQ(game.stats[STAT_CHERRIES_PICKED_UP], 1);
	EXPECT_EQ(cherry->alive, ALIVE_DEAD);
}

TEST_F(ItemTest, ALeftConsumableFlickersForItsLastTwoSecondsAndRunsOut)
{
	Item *cherry = (Item *)initCherry();
	cherry->sprite[0] = cherry->sprite[1] = cherry->sprite[2] = getSprite("Cherry");
	cherry->x = 1000;
	cherry->y = HERO_STAND_Y;

	Item *provided = spawn("WeaponPickup", 1100, HERO_STAND_Y);
	// The mark is set after spawn has already started it as a dropped one, so init runs again to
	// give it the other lifetime.
	provided->provided = 1;
	Entity *saved = swapSelf(provided);
	provided->init();
	restoreSelf(saved);

	Item *dropped = spawn("WeaponPickup", 1200, HERO_STAND_Y);

	// A lifetime of 600 with 120 frames of flicker at its end: nothing shows after 479 frames, and
	// the 480th begins it.
	steps(479);
	EXPECT_FALSE(cherry->flags & EF_FLICKER);
	EXPECT_FALSE(dropped->flags & EF_FLICKER);

	step();
	EXPECT_TRUE(cherry->flags & EF_FLICKER) << "from its 480th frame";
	EXPECT_TRUE(dropped->flags & EF_FLICKER);

	steps(119);
	EXPECT_EQ(cherry->alive, ALIVE_ALIVE);

	step();
	// Read in the very frame in which they ran out; the next update may free them, so neither
	// pointer is used afterwards.
	EXPECT_EQ(cherry->alive, ALIVE_DEAD) << "gone after 600";
	EXPECT_EQ(dropped->alive, ALIVE_DEAD);

	steps(2000);
	EXPECT_EQ(provided->alive, ALIVE_ALIVE) << "a provided pickup stays";
	EXPECT_FALSE(provided->flags & EF_FLICKER);
	// After 2600 frames its lifetime is untouched, so it isn't merely long but doesn't run at all.
	EXPECT_EQ(provided->health, PROVIDED_LIFETIME);
}

TEST_F(ItemTest, WeaponPickupsSwitchTheHerosWeapon)
{
	struct Case
	{
		int weapon;
		int heroHolds;
		const char *message;
	};

	// Grenades have a wording of their own. The fourth case gives him the weapon he already holds,
	// which is taken and counted all the same.
	const Case cases[] = {
		{WPN_PLASMA, WPN_PISTOL, "Picked up a Plasma Rifle"},
		{WPN_LASER, WPN_PLASMA, "Picked up a Laser Cannon"},
		{WPN_GRENADES, WPN_LASER, "Got some Grenades"},
		{WPN_SPREAD, WPN_SPREAD, "Picked up a Spread Gun"},
		{WPN_PISTOL, WPN_SPREAD, "Picked up a Pistol"},
	};

	int n = 0;

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.message);

		initHud();
		hero->weaponType = c.heroHolds;

		Item *pickup = spawn("WeaponPickup", atHero(), aboveHero());
		// Set after init, so the picture may not match the weapon. What he gets goes by
		// weaponType.
		pickup->weaponType = c.weapon;

		steps(2);

		EXPECT_EQ(hero->weaponType, c.weapon);
		EXPECT_STREQ(hud.messageText, c.message);
		EXPECT_EQ(game.stats[STAT_WEAPONS_PICKED_UP], ++n) << "the weapon he holds counts too";
		EXPECT_EQ(pickup->alive, ALIVE_DYING);

		// Lets the taken pickup rise and go before the next one is put in its place.
		steps(40);
	}
}

TEST_F(ItemTest, ByTheHerosNeedDropsGiveCherriesAndBatteries)
{
	srand(11);

	// Full health and power: nothing.
	for (int i = 0; i < 300; i++)
	{
		// With 10 of 10 in both there is no need, and so the chance is zero and not just small.
		dropRandomItem(2000, 500);
	}

	EXPECT_EQ(countOf(ET_CONSUMABLE), 0);

	// Empty: each comes one time in two at most.
	hero->health = 0;
	hero->power = 0;

	std::map<std::string, int> cherries, batteries;
	int total = 3000;

	for (int i = 0; i < total; i++)
	{
		dropRandomItem(2000, 500);

		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			if (e->type != ET_CONSUMABLE || e->alive == ALIVE_DEAD)
			{
				continue;
			}

			Item *drop = (Item *)e;
			// Packs name, sprite, strength and frame into one key, so that the comparison with the
			// expected sets catches a cherry with the wrong sprite or a battery with the wrong
			// frame.
			std::string kind = std::string(drop->name) + "/" + drop->sprite[0]->name + "/" +
							   std::to_string(drop->touch == cherryTouch ? drop->value : drop->batteryLevel) + "/" +
							   std::to_string(drop->spriteFrame);

			(drop->touch == cherryTouch ? cherries : batteries)[kind]++;

			EXPECT_EQ((int)drop->x, 2000);
			EXPECT_EQ((int)drop->y, 500);
			EXPECT_GE(drop->dx, -3);
			EXPECT_LE(drop->dx, 3);
			EXPECT_GE(drop->dy, -7);
			EXPECT_LE(drop->dy, -5);

			// Marked dead once counted, since no update runs in this loop and the drop stays in
			// the list for the later rounds.
			e->alive = ALIVE_DEAD;
		}
	}

	int c = 0, b = 0;

	for (auto &k : cherries)
	{
		c += k.second;
	}

	for (auto &k : batteries)
	{
		b += k.second;
	}

	// Half of 3000 is 1500, with 150 allowed either way.
	EXPECT_NEAR(c, total / 2, total / 20);
	EXPECT_NEAR(b, total / 2, total / 20);

	const std::set<std::string> cherryKinds = {"small cherry/Cherry/1/0", "pair of cherries/DualCherry/3/0", "bunch of cherries/CherryBunch/10/0"};
	const std::set<std::string> batteryKinds = {"weak battery/Battery/1/1", "used battery/Battery/2/2", "battery/Battery/3/3", "full battery/Battery/4/4"};
	std::set<std::string> seenCherries, seenBatteries;

	for (auto &k : cherries)
	{
		seenCherries.insert(k.first);
	}

	for (auto &k : batteries)
	{
		seenBatteries.insert(k.first);
	}

	// Equal sets mean both that no unexpected combination came up and that even the rarest kind
	// was seen.
	EXPECT_EQ(seenCherries, cherryKinds);
	EXPECT_EQ(seenBatteries, batteryKinds);
	// Nine cherries in ten are small ones, and three batteries in four are weak ones, each give or
	// take five in a hundred.
	EXPECT_NEAR(cherries["small cherry/Cherry/1/0"], c * 0.9, c * 0.05);
	EXPECT_NEAR(batteries["weak battery/Battery/1/1"], b * 0.75, b * 0.05);

	// Health at 80 %: a chance of 20 %.
	hero->health = 8;
	hero->power = hero->powerMax;
	doEntities();

	int n = 0;

	for (int i = 0; i < 2000; i++)
	{
		dropRandomItem(2000, 500);

		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			if (e->type == ET_CONSUMABLE && e->alive != ALIVE_DEAD)
			{
				// Power is full, so what falls can't be a battery.
				EXPECT_EQ(e->touch, cherryTouch);
				n++;
				e->alive = ALIVE_DEAD;
			}
		}
	}

	// A fifth of 2000 is 400, with 80 allowed either way.
	EXPECT_NEAR(n, 400, 80);
}

TEST_F(ItemTest, WithoutAHeroNothingIsDropped)
{
	// The drops are weighed by his need, so without him there is nothing to go by, and the call
	// has to return before it reads his record.
	world.player = NULL;

	dropRandomItem(2000, 500);

	EXPECT_EQ(countOf(ET_CONSUMABLE), 0);

	// Put back for the tear-down, which expects the world as the set-up left it.
	world.player = hero;
}

TEST_F(ItemTest, WeaponDropsArePistolsInWaterAndNeverGrenadesInABossWorld)
{
	struct Case
	{
		const char *what;
		int worldType;
		bool water;
		std::set<int> weapons;
	};

	// Type 4, the grenades, is missing in the boss world. Over water the pistol is left alone,
	// whatever the world.
	const Case cases[] = {
		{"a normal world", WORLD_TYPE_NORMAL, false, {0, 1, 2, 3, 4}},
		{"a boss world", WORLD_TYPE_BOSS, false, {0, 1, 2, 3}},
		{"over water", WORLD_TYPE_NORMAL, true, {0}},
		{"over water in a boss world", WORLD_TYPE_BOSS, true, {0}},
	};

	pool(30, 5, 2, 2, MAP_TILE_WATER);
	srand(3);

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);

		world.worldType = c.worldType;

		std::set<int> weapons;
		int pistols = 0;

		for (int i = 0; i < 500; i++)
		{
			dropWeaponPickup(c.water ? 30 * TILE_SIZE + 10 : 10 * TILE_SIZE, 5 * TILE_SIZE + 10);

			// A new entity is appended to the list, so the drop just made is its tail.
			Item *pickup = (Item *)world.entityTail;

			ASSERT_EQ(pickup->type, ET_CONSUMABLE);
			EXPECT_EQ(pickup->spriteFrame, pickup->weaponType);
			EXPECT_EQ(pickup->spriteTime, -1);
			EXPECT_STREQ(pickup->sprite[0]->name, "Weapon");
			EXPECT_EQ(pickup->touch, weaponPickupTouch);
			EXPECT_EQ(pickup->health, CONSUMABLE_LIFETIME);

			weapons.insert(pickup->weaponType);
			pistols += pickup->weaponType == WPN_PISTOL;
			pickup->alive = ALIVE_DEAD;
		}

		EXPECT_EQ(weapons, c.weapons);

		if (!c.water)
		{
			// A pistol is rolled again two times in three.
			EXPECT_LT(pistols, 500 / (c.worldType == WORLD_TYPE_BOSS ? 4 : 5)) << pistols;
		}

		doEntities();
	}

	// Off the map, a drop is not over water.
	world.worldType = WORLD_TYPE_NORMAL;
	// One lies left of and above the map, the other beyond its right edge. Neither may look up a
	// tile there, and both still make a pickup.
	dropWeaponPickup(-10, -10);
	dropWeaponPickup(MAP_PIXEL_WIDTH + 100, 5 * TILE_SIZE);
	EXPECT_EQ(countOf(ET_CONSUMABLE), 2);
}

// The items' world-file keys, read and written.
class ItemFile : public ItemTest
{
};

TEST_F(ItemFile, ItemsWriteTheirKindAndKeysInOrder)
{
	struct Case
	{
		const char *definition;
		const char *type;
	};

	const Case cases[] = {
		{"Item", "Item"}, {"GoldKey", "GoldKey"}, {"WhiteKeycard", "WhiteKeycard"}, {"Heart", "Heart"}, {"Cell", "Cell"},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.definition);

		Item *item = spawn(c.definition, 300, 400);
		item->collected = 1;

		// The tree belongs to the caller, who deletes it.
		cJSON *root = saveEntity(item);

		// The order matters as well as the names. collected was set to 1 above, so that its value
		// can be told from the default when it is read back.
		EXPECT_EQ(jsonKeys(root), "type,canBeCarried,canBePickedUp,isMissionTarget,spriteName,startX,startY,collected,");
		EXPECT_STREQ(cJSON_GetObjectItem(root, "type")->valuestring, c.type);
		EXPECT_EQ(cJSON_GetObjectItem(root, "startX")->valueint, 300);
		EXPECT_EQ(cJSON_GetObjectItem(root, "startY")->valueint, 400);
		EXPECT_EQ(cJSON_GetObjectItem(root, "collected")->valueint, 1);

		cJSON_Delete(root);
	}

	cJSON *root = saveEntity(spawn("WeaponPickup", 300, 400));
	EXPECT_EQ(root->child, nullptr) << "pickups write nothing";
	cJSON_Delete(root);
}

TEST_F(ItemFile, ItemsReadTheirKeysAndMirrorTheirStart)
{
	Item *item = (Item *)createEntity("Item");

	// Leaves out collected, the one key that may be absent; for the others the next test shows
	// that a missing one ends the program.
	loadEntity(item, R"({"canBeCarried": 1, "canBePickedUp": 1, "isMissionTarget": 1, "spriteName": "DataCard", "startX": 800, "startY": 320})");

	EXPECT_EQ(item->canBeCarried, 1);
	EXPECT_STREQ(item->spriteName, "DataCard");
	EXPECT_EQ(item->startX, 800);
	EXPECT_EQ(item->startY, 320);
	EXPECT_EQ(item->collected, 0) << "absent: unchanged";

	loadEntity(item, R"({"canBeCarried": 0, "canBePickedUp": 0, "isMissionTarget": 0, "spriteName": "GoldKey", "startX": 800, "startY": 320, "collected": 1})");
	EXPECT_EQ(item->collected, 1);
	EXPECT_EQ(item->isMissionTarget, 0);

	game.plusFlags = PLUS_MIRROR_WORLD;
	loadEntity(item, R"({"canBeCarried": 0, "canBePickedUp": 1, "isMissionTarget": 1, "spriteName": "DataCard", "startX": 800, "startY": 320})");
	// The start is mirrored in a world 12800 pixels wide and gives 12000. The item's width isn't
	// taken off.
	EXPECT_EQ(item->startX, 12800 - 800);
	game.plusFlags = 0;

	Item *pickup = (Item *)createEntity("WeaponPickup");
	loadEntity(pickup, R"({"weaponType": "WPN_SPREAD", "provided": 1})");
	EXPECT_EQ(pickup->weaponType, WPN_SPREAD);
	EXPECT_EQ(pickup->provided, 1);

	// Loading just stores the keys. The frame that shows the weapon and the lifetime of a provided
	// pickup are worked out from them in init.
	Entity *saved = swapSelf(pickup);
	pickup->init();
	restoreSelf(saved);
	EXPECT_EQ(pickup->spriteFrame, WPN_SPREAD);
	EXPECT_EQ(pickup->health, PROVIDED_LIFETIME);
}

TEST_F(ItemFile, DamagedItemKeysEndTheProgramNamingTheKey)
{
	struct Case
	{
		const char *definition;
		const char *json;
		const char *message;
	};

	// One character more than fits: the name may have 31.
	const std::string name32(32, 'n');
	// Kept in a variable of its own because the table stores just a pointer to its text, which has
	// to live as long as the loop.
	const std::string longSprite = std::string(R"({"canBeCarried": 0, "canBePickedUp": 1, "isMissionTarget": 1, "spriteName": ")") + name32 + R"(", "startX": 8, "startY": 8})";

	// Each line has one thing wrong: a key left out, a string for a number, a number too large for
	// an integer, a name too long. A pickup read from a file may not be grenades, and a constant
	// of another kind is no weapon.
	const Case cases[] = {
		{"Item", R"({"canBePickedUp": 1, "isMissionTarget": 1, "spriteName": "DataCard", "startX": 8, "startY": 8})", "canBeCarried"},
		{"Item", R"({"canBeCarried": "1", "canBePickedUp": 1, "isMissionTarget": 1, "spriteName": "DataCard", "startX": 8, "startY": 8})", "canBeCarried"},
		{"GoldKey", R"({"canBeCarried": 0, "canBePickedUp": 1, "isMissionTarget": 0, "startX": 8, "startY": 8})", "spriteName"},
		{"Heart", R"({"canBeCarried": 0, "canBePickedUp": 1, "isMissionTarget": 1, "spriteName": "Heart", "startY": 8})", "startX"},
		{"Item", R"({"canBeCarried": 0, "canBePickedUp": 1, "isMissionTarget": 1, "spriteName": "DataCard", "startX": 8, "startY": 1e12})", "startY"},
		{"Item", longSprite.c_str(), "longer than 31"},
		{"WeaponPickup", R"({"provided": 1})", "weaponType"},
		{"WeaponPickup", R"({"weaponType": "WPN_PLASMA"})", "provided"},
		{"WeaponPickup", R"({"weaponType": "WPN_GRENADES", "provided": 0})", "WPN_GRENADES"},
		{"WeaponPickup", R"({"weaponType": "FACING_LEFT", "provided": 0})", "FACING_LEFT"},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.json);

		Entity *e = createEntity(c.definition);

		// The program ends in a child process, so the loop can go on to the next line with a fresh
		// entity.
		EXPECT_EXIT(loadEntity(e, c.json), testing::ExitedWithCode(1), c.message);
	}
}
