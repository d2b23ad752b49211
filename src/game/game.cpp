/*
 * Holds the record of the player's progress in game and works on the hero's inventory, which lies
 * in world.player. Keys pass between missions through the stash in game.keys: addKeysFromStash
 * makes carried keys from it, and stashItems fills it anew from what the hero still carries. A
 * carried item remains an entity, marked EF_GONE, and a key's value is the number carried. Without
 * a hero the inventory functions do nothing or report failure. initGame clears without freeing, so
 * resetGame calls destroyGame first.
 */
#include "common.h"

#include <algorithm>

#include "entities/hero/jorl.h"
#include "entities/items/item.h"
#include "game/game.h"
#include "game/trophies.h"
#include "system/files.h"
#include "system/lookup.h"
#include "system/util.h"
#include "world/entity.h"
#include "world/entityFactory.h"
#include "world/world.h"

Game game;

// The same word serves as a key's sprite name in stashKey and as the name createEntity gets in
// addKeysFromStash.
static const char *keyTypes[] = {
	"BronzeKey",
	"SilverKey",
	"GoldKey",
	"RedKeycard",
	"BlueKeycard",
	"GreenKeycard",
	"YellowKeycard",
	"WhiteKeycard",
};

int isKeyType(const char *type)
{
	for (const char *keyType : keyTypes)
	{
		if (strcmp(type, keyType) == 0)
		{
			return 1;
		}
	}

	return 0;
}

int lookupInFamily(const char *prefix, const char *name, int lo, int hi, int *value)
{
	if (strncmp(name, prefix, strlen(prefix)) != 0)
	{
		return 0;
	}

	// Turns a name back into its number by trying the numbers' names one after another; value is
	// left alone when none fits.
	for (int v = lo; v <= hi; v++)
	{
		if (strcmp(getLookupName(prefix, v), name) == 0)
		{
			*value = v;
			return 1;
		}
	}

	return 0;
}

static int readTotal(cJSON *root, const char *name)
{
	cJSON *item = cJSON_GetObjectItem(root, name);
	double v;

	// Also true for a missing entry: cJSON_GetObjectItem then gives NULL, which is not a number.
	if (!cJSON_IsNumber(item))
	{
		fatalError("'%s' has no number \"%s\"", META_FILE, name);
	}

	v = item->valuedouble;

	// Tested as a double before the cast, which would be undefined beyond the range of int. Put
	// this way round, the test refuses a NaN as well.
	if (!(v >= 0 && v <= INT_MAX))
	{
		fatalError("'%s': \"%s\" is out of range (%g)", META_FILE, name, v);
	}

	return (int)v;
}

static void loadMeta(void)
{
	char *text = readFile(META_FILE);
	cJSON *root;

	if (text == NULL)
	{
		fatalError("Can't read '%s'", META_FILE);
	}

	root = cJSON_Parse(text);
	free(text);

	// Text that is not JSON gives NULL, which fails here too and which cJSON_Delete accepts.
	if (!cJSON_IsObject(root))
	{
		cJSON_Delete(root);
		fatalError("'%s' is not a JSON object", META_FILE);
	}

	game.totalKeys = readTotal(root, "totalKeys");
	game.totalTargets = readTotal(root, "totalTargets");
	game.totalMIAs = readTotal(root, "totalMIAs");
	game.totalHearts = readTotal(root, "totalHearts");
	game.totalCells = readTotal(root, "totalCells");

	cJSON_Delete(root);

	LOG_DEBUG("Meta [keys=%d, targets=%d, mias=%d, hearts=%d, cells=%d]", game.totalKeys, game.totalTargets, game.totalMIAs, game.totalHearts, game.totalCells);
}

void initGame(void)
{
	memset(&game, 0, sizeof(Game));

	game.cells = 5;
	game.hearts = 10;

	// An empty list's tail is its own head inside game. The memset above wiped both tails, so they
	// are set before anything is added.
	game.missionTail = &game.missionHead;
	game.trophyTail = &game.trophyHead;

	loadMeta();

	loadTrophyData();
}

static void clearStash(void)
{
	memset(game.keys, 0, sizeof(game.keys));
}

static void clearMissions(void)
{
	GameMission *m;

	while (game.missionHead.next != NULL)
	{
		m = game.missionHead.next;
		game.missionHead.next = m->next;
		free(m);
	}

	game.missionTail = &game.missionHead;
}

void destroyGame(void)
{
	clearStash();

	clearMissions();

	clearTrophies();
}

void resetGame(void)
{
	destroyGame();

	initGame();
}

void incrementStat(int stat)
{
	// A full counter stays at INT_MAX rather than overflow.
	if (stat >= 0 && stat < STAT_MAX && game.stats[stat] < INT_MAX)
	{
		game.stats[stat]++;
	}
}

int getMissionStatus(const char *id)
{
	for (GameMission *m = game.missionHead.next; m != NULL; m = m->next)
	{
		if (strcmp(m->id, id) == 0)
		{
			return m->status;
		}
	}

	return MS_LOCKED;
}

// The hero's inventory --------------------------------------------------------

static Jorl *getHero(void)
{
	// player is a plain Entity pointer, so its type is checked before the callers use Jorl's
	// fields.
	if (world.player == NULL || world.player->type != ET_JORL)
	{
		return NULL;
	}

	return (Jorl *)world.player;
}

int compareItemSlots(const void *a, const void *b)
{
	const Entity *e1 = *(const Entity *const *)a;
	const Entity *e2 = *(const Entity *const *)b;

	if (e1 == NULL && e2 == NULL)
	{
		return 0;
	}

	if (e1 == NULL)
	{
		return 1;
	}

	if (e2 == NULL)
	{
		return -1;
	}

	return 0;
}

// Filled slots first, in the order they were in.
static void compactInventory(Jorl *jorl)
{
	std::stable_sort(jorl->items, jorl->items + MAX_INVENTORY_ITEMS, [](Entity *a, Entity *b) { return compareItemSlots(&a, &b) < 0; });
}

static int placeItem(Jorl *jorl, int slot, Entity *e, int num)
{
	Item *item = (Item *)e;

	jorl->items[slot] = e;
	e->flags |= EF_GONE;
	item->canBePickedUp = 0;

	if (e->type == ET_KEY)
	{
		item->value = num;
	}

	LOG_DEBUG("Added %s (value=%d)", e->name, item->value);

	return 1;
}

int addItem(Entity *e, int num)
{
	Jorl *jorl = getHero();

	if (jorl == NULL || e == NULL)
	{
		return 0;
	}

	for (int i = 0; i < MAX_INVENTORY_ITEMS; i++)
	{
		Entity *held = jorl->items[i];

		// The search stops at the first empty slot, so a matching key further on would be missed;
		// removeItem closes gaps to prevent that.
		if (held == NULL)
		{
			return placeItem(jorl, i, e, num);
		}

		// A key of a kind already carried adds to the carried one.
		if (e->type == ET_KEY && held->type == ET_KEY && strcmp(held->name, e->name) == 0)
		{
			((Item *)held)->value++;

			LOG_DEBUG("Inc. %s value (%d)(+1) - Killing", held->name, ((Item *)held)->value);

			e->alive = ALIVE_DEAD;

			return 1;
		}
	}

	// Every slot is taken by something else: e is left unchanged.
	return 0;
}

Entity *getItem(const char *name)
{
	Jorl *jorl = getHero();

	if (jorl != NULL)
	{
		for (Entity *e : jorl->items)
		{
			if (e != NULL && strcmp(e->name, name) == 0)
			{
				return e;
			}
		}
	}

	return NULL;
}

int hasItem(const char *name)
{
	return getItem(name) != NULL;
}

void removeItem(const char *name)
{
	Jorl *jorl = getHero();

	if (jorl == NULL)
	{
		return;
	}

	for (int i = 0; i < MAX_INVENTORY_ITEMS; i++)
	{
		Entity *e = jorl->items[i];

		if (e == NULL || strcmp(e->name, name) != 0)
		{
			continue;
		}

		if (e->type == ET_KEY)
		{
			Item *key = (Item *)e;

			// One key of the count is used; the last one leaves the inventory.
			if (--key->value > 0)
			{
				return;
			}

			e->alive = ALIVE_DEAD;
			e->flags &= ~EF_GONE;
		}

		// An item other than a key just loses its slot: it stays alive and keeps EF_GONE.
		jorl->items[i] = NULL;

		// Example: A, B, C without B becomes A, C and an empty slot.
		compactInventory(jorl);

		return;
	}
}

static int isTutorial(void)
{
	return world.worldType == WORLD_TYPE_TUTORIAL;
}

// Puts a carried item back into the world where the hero last stood safely.
static void returnToWorld(Jorl *jorl, Entity *e)
{
	Item *item = (Item *)e;

	e->x = jorl->checkpoints[0].x;
	e->y = jorl->checkpoints[0].y;
	e->flags &= ~EF_GONE;
	item->collected = 1;
	item->canBeCarried = 1;
	item->canBePickedUp = 1;
}

// How many keys of the kind the stash held when the mission began.
static int countStashed(const StashedKey *stash, const char *type)
{
	int n = 0;

	for (int i = 0; i < NUM_STASH_SLOTS; i++)
	{
		if (stash[i].num > 0 && strcmp(stash[i].type, type) == 0)
		{
			n += stash[i].num;
		}
	}

	return n;
}

// Puts num keys of the key's kind into the first free stash slot (lost when
// there is none: there are only eight kinds).
static void addToStash(Item *key, int num)
{
	for (StashedKey &slot : game.keys)
	{
		if (slot.num == 0)
		{
			// The sprite name, not the entity's name, is what isKeyType has checked.
			copyText(slot.type, key->spriteName, sizeof(slot.type));
			slot.num = num;

			LOG_DEBUG("Added %s (x%d) to stash", slot.type, slot.num);

			return;
		}
	}
}

static void stashKey(Jorl *jorl, Entity *e, const StashedKey *atStart)
{
	Item *key = (Item *)e;
	int fromStash;

	// The stash names the key's kind, which must be one the game can make again.
	if (!isKeyType(key->spriteName))
	{
		LOG_WARN("Key '%s' has sprite '%s', which is no kind of key; it stays in the world", e->name, key->spriteName);
		returnToWorld(jorl, e);
		return;
	}

	if (!isTutorial())
	{
		addToStash(key, key->value);
		e->alive = ALIVE_DEAD;
		return;
	}

	// The tutorial keeps its own keys in its world, but the keys that came
	// into it from the stash go back to the stash (keys used there are taken
	// from the tutorial's own first).
	fromStash = MIN(key->value, countStashed(atStart, key->spriteName));

	// With 3 carried and 2 stashed at the start, 2 go to the stash and 1 stays in the tutorial;
	// with 1 carried and 2 at the start, that 1 goes back and the entity dies.
	if (fromStash > 0)
	{
		addToStash(key, fromStash);
	}

	if (key->value > fromStash)
	{
		key->value -= fromStash;
		returnToWorld(jorl, e);
	}
	else
	{
		e->alive = ALIVE_DEAD;
	}
}

void stashItems(void)
{
	StashedKey atStart[NUM_STASH_SLOTS];
	Jorl *jorl = getHero();

	if (jorl == NULL)
	{
		return;
	}

	// The tutorial's split needs the old counts, so they are copied before the stash is emptied.
	// Rebuilding it from the inventory is what makes used keys disappear from it.
	memcpy(atStart, game.keys, sizeof(atStart));
	memset(game.keys, 0, sizeof(game.keys));

	for (int i = 0; i < MAX_INVENTORY_ITEMS; i++)
	{
		Entity *e = jorl->items[i];

		if (e == NULL)
		{
			continue;
		}

		if (e->type == ET_KEY)
		{
			stashKey(jorl, e, atStart);
		}
		else
		{
			returnToWorld(jorl, e);
		}

		// No compacting is needed, as the loop empties every slot.
		jorl->items[i] = NULL;
	}
}

void addKeysFromStash(void)
{
	Jorl *jorl = getHero();
	Entity *e, *oldSelf;

	if (jorl == NULL)
	{
		return;
	}

	// The stash is read but not emptied, because stashItems later compares against it.
	for (const StashedKey &slot : game.keys)
	{
		if (slot.num <= 0)
		{
			continue;
		}

		if (!isKeyType(slot.type))
		{
			LOG_WARN("The stash holds '%s', which is no kind of key; it is left out", slot.type);
			continue;
		}

		e = createEntity(slot.type);

		// init and animate take no argument and work on self, so the new key stands in for it
		// until both have run.
		oldSelf = swapSelf(e);

		if (e->init != NULL)
		{
			e->init();
		}

		if (e->animate != NULL)
		{
			e->animate();
		}

		restoreSelf(oldSelf);

		// The stash names key kinds only, but the definition decides what it makes.
		if (e->type != ET_KEY)
		{
			LOG_WARN("'%s' makes no key; it is left out", slot.type);
			e->alive = ALIVE_DEAD;
			continue;
		}

		((Item *)e)->startX = (int)jorl->x;
		// Goes through int to match startX, which gets the same whole pixel.
		e->x = (float)(int)jorl->x;
		((Item *)e)->startY = (int)jorl->y;
		e->y = (float)(int)jorl->y;

		addItem(e, slot.num);

		LOG_DEBUG("Added %s (x%d) to inventory", e->name, ((Item *)e)->value);
	}
}
