/*
 * Builds the generic item and its keys, decides who may take an item, loads and saves it, and
 * creates random drops. createItem fills in the shared operations, and the key creators change
 * only names, type and, for one of them, the touch. A touch goes through takeItem, which branches
 * on the toucher and then on isMissionTarget and canBeCarried. The drop functions build on the
 * consumable and weapon pickup creators, then set position, sprite, values and a random throw.
 * Operations work on self, so code calling one for another entity has to swap self around the
 * call.
 */
#include "common.h"

#include "entities/ally/teeka.h"
#include "entities/hero/jorl.h"
#include "entities/items/consumable.h"
#include "entities/items/item.h"
#include "entities/items/weaponPickup.h"
#include "entities/unit.h"
#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "game/hud.h"
#include "game/trophies.h"
#include "system/sound.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/objectives.h"
#include "world/particles.h"
#include "world/world.h"
#include "world/worldLoader.h"

#define STR_PICKED_UP 21
#define STR_NO_MORE_KEYS 24
#define STR_NO_MORE_ITEMS 25
#define STR_BUNCH_OF_CHERRIES 38
#define STR_PAIR_OF_CHERRIES 39
#define STR_SMALL_CHERRY 40
#define STR_FULL_BATTERY 41
#define STR_BATTERY 42
#define STR_USED_BATTERY 43
#define STR_WEAK_BATTERY 44

#define GROUND_FRICTION 0.95f
#define MIRROR_WIDTH 12800

enum
{
	DROP_WEAPON,
	DROP_BATTERY,
	DROP_CHERRY,
	DROP_DUAL_CHERRY,
	DROP_CHERRY_BUNCH,
	NUM_DROP_SPRITES
};

// The order must follow the enum above, and loadItemSprites fills dropSprites by the same index.
static const char *const dropSpriteNames[NUM_DROP_SPRITES] = {"Weapon", "Battery", "Cherry", "DualCherry", "CherryBunch"};

static Sprite *dropSprites[NUM_DROP_SPRITES];

static void setSprites(Entity *e, Sprite *s)
{
	e->sprite[0] = e->sprite[1] = e->sprite[2] = s;
}

void loadItemSprites(void)
{
	for (int i = 0; i < NUM_DROP_SPRITES; i++)
	{
		dropSprites[i] = getSprite(dropSpriteNames[i]);
	}
}

Sprite *getItemSprite(const char *name)
{
	for (int i = 0; i < NUM_DROP_SPRITES; i++)
	{
		if (strcmp(dropSpriteNames[i], name) == 0)
		{
			// A drop before any mission started still finds its sprite (or
			// the clear error of a missing one).
			if (dropSprites[i] == NULL)
			{
				loadItemSprites();
			}

			return dropSprites[i];
		}
	}

	return getSprite(name);
}

Entity *createItem(void)
{
	Item *item = allocEntity<Item>();

	initEntity(item);

	item->type = ET_ITEM;

	copyText(item->spriteName, "Weapon", sizeof(item->spriteName));
	setSprites(item, getItemSprite("Weapon"));

	item->isMissionTarget = 1;
	item->flags |= EF_IGNORE_BULLETS;

	item->canBePickedUp = 1;
	item->canBeCarried = 0;
	item->collected = 0;

	item->init = itemInit;
	item->tick = itemTick;
	item->touch = itemTouch;
	item->reset = itemReset;
	item->die = itemDie;
	item->changeEnvironment = itemChangeEnvironment;
	item->load = itemLoad;
	item->save = itemSave;

	return item;
}

Entity *initItem(void)
{
	return createItem();
}

// Only the name of the sprite is set here; the item shows createItem's "Weapon" until itemInit
// looks the new one up. takeItem knows a key by isMissionTarget being 0, not by ET_KEY.
static Entity *createKey(const char *name, const char *spriteName)
{
	Item *key = (Item *)createItem();

	key->type = ET_KEY;
	copyText(key->name, name, sizeof(key->name));
	copyText(key->spriteName, spriteName, sizeof(key->spriteName));

	return key;
}

// The match is exact, case and space included, so this list has to stay in step with the names
// given to createKey below.
int isKeyName(const char *name)
{
	static const char *const keyNames[] = {"Bronze Key", "Silver Key", "Gold Key", "Red Keycard", "Blue Keycard", "Green Keycard", "Yellow Keycard", "White Keycard"};

	for (const char *key : keyNames)
	{
		if (strcmp(key, name) == 0)
		{
			return 1;
		}
	}

	return 0;
}

Entity *initBronzeKey(void)
{
	return createKey("Bronze Key", "BronzeKey");
}

Entity *initSilverKey(void)
{
	return createKey("Silver Key", "SilverKey");
}

Entity *initGoldKey(void)
{
	return createKey("Gold Key", "GoldKey");
}

Entity *initRedKeycard(void)
{
	return createKey("Red Keycard", "RedKeycard");
}

Entity *initBlueKeycard(void)
{
	return createKey("Blue Keycard", "BlueKeycard");
}

Entity *initGreenKeycard(void)
{
	return createKey("Green Keycard", "GreenKeycard");
}

Entity *initYellowKeycard(void)
{
	return createKey("Yellow Keycard", "YellowKeycard");
}

Entity *initWhiteKeycard(void)
{
	Entity *key = createKey("White Keycard", "WhiteKeycard");

	key->touch = whiteKeycardTouch;

	return key;
}

void itemInit(void)
{
	setSprites(self, getSprite(((Item *)self)->spriteName));
}

void itemTick(void)
{
	if (self->isOnGround)
	{
		// Sliding fades slowly: about half the speed is left after 14 ticks on the ground.
		self->dx *= GROUND_FRICTION;
	}

	// An item 48 wide would collide as 32; narrower items keep their width.
	self->w = MIN(self->w, ITEM_MAX_WIDTH);
}

void itemReset(void)
{
	Item *item = (Item *)self;

	item->x = (float)item->startX;
	item->y = (float)item->startY;
}

void itemDie(void)
{
}

void itemChangeEnvironment(void)
{
	Item *item = (Item *)self;

	if (item->environment != ENV_SLIME && item->environment != ENV_LAVA)
	{
		return;
	}

	// Called before and after the move, so stars appear at both the old and the new place.
	addTeleportStars(item);

	item->x = (float)item->startX;
	item->y = (float)item->startY;

	addTeleportStars(item);

	playBattleSound(SND_TELEPORT, -1, (int)item->x, (int)item->y);
}

static void playItemSound(Entity *e, int sound)
{
	playSound(sound, e->uniqueId & 63);
}

// The pick-up rules; 1 when the item went into the hero's inventory.
static int takeItem(Entity *other)
{
	Item *item = (Item *)self;
	Entity **slot;

	if (item->alive != ALIVE_ALIVE || other == NULL || !item->canBePickedUp)
	{
		return 0;
	}

	switch (other->type)
	{
		case ET_JORL:
			if (((Jorl *)other)->stunTimer != 0)
			{
				return 0;
			}

			if (!item->isMissionTarget)
			{
				if (item->thinkTime != 0)
				{
					return 0;
				}

				if (!addItem(item, 1))
				{
					setGameplayMessage(MSG_GAMEPLAY, "%s", app.strings[STR_NO_MORE_KEYS]);
					return 0;
				}

				incrementStat(STAT_KEYS_FOUND);

				updateObjective("KEY");

				setGameplayMessage(MSG_STANDARD, app.strings[STR_PICKED_UP], item->name);

				playItemSound(item, SND_KEY_DROPPED);

				return 1;
			}

			if (item->canBeCarried)
			{
				if (!addItem(item, 1))
				{
					setGameplayMessage(MSG_GAMEPLAY, "%s", app.strings[STR_NO_MORE_ITEMS]);
					return 0;
				}

				// An item can be dropped and taken again; collected makes its objective count
				// once.
				if (!item->collected)
				{
					updateObjective(item->name);

					item->collected = 1;
				}

				setGameplayMessage(MSG_STANDARD, app.strings[STR_PICKED_UP], item->name);

				playItemSound(item, SND_RELOAD_CLICK);

				return 1;
			}

			// Used up on the spot: the objective is credited, but 0 is returned because nothing
			// entered the inventory.
			item->alive = ALIVE_DEAD;

			updateObjective(item->name);

			if (strcmp(world.id, "teeka") != 0)
			{
				setGameplayMessage(MSG_STANDARD, app.strings[STR_PICKED_UP], item->name);
			}

			playItemSound(item, SND_RELOAD_CLICK);

			return 0;

		case ET_ENEMY:
		case ET_DESTRUCTABLE:
			// Enemies need canCarryItem while destructables do not; the type test comes first so
			// that the cast to Unit is made only for an enemy.
			if (other->type == ET_ENEMY && !((Unit *)other)->canCarryItem)
			{
				return 0;
			}

			slot = getCarriedItemSlot(other);

			// The item moves only into an empty slot of a live carrier; otherwise it stays where
			// it lies.
			if (slot != NULL && *slot == NULL && other->alive == ALIVE_ALIVE)
			{
				*slot = item;

				item->flags |= EF_GONE;
			}

			return 0;

		default:
			return 0;
	}
}

void itemTouch(Entity *other)
{
	takeItem(other);
}

void whiteKeycardTouch(Entity *other)
{
	// The objective, teekaExitMission and the trophy come only once the key is in the inventory; a
	// full inventory or another toucher gives 0, and a later touch can still succeed.
	if (!takeItem(other))
	{
		return;
	}

	updateObjective("White Keycard");

	teekaExitMission();

	awardTrophy("HEY_BUDDY");
}

int readItemInt(cJSON *root, const char *key)
{
	cJSON *node = cJSON_GetObjectItem(root, key);
	char what[MAX_DESCRIPTION_LENGTH];

	if (!cJSON_IsNumber(node))
	{
		fatalError("Item '%s': \"%s\" is missing or not a number", self->name, key);
	}

	// Start positions lie within a map's size of the map, as every position
	// of the world file does.
	formatText(what, sizeof(what), "item '%s' \"%s\"", self->name, key);

	return getWorldInt(node, key, what);
}

void itemLoad(cJSON *root)
{
	Item *item = (Item *)self;
	cJSON *node;

	item->canBeCarried = readItemInt(root, "canBeCarried");
	item->canBePickedUp = readItemInt(root, "canBePickedUp");
	item->isMissionTarget = readItemInt(root, "isMissionTarget");

	node = cJSON_GetObjectItem(root, "spriteName");

	if (!cJSON_IsString(node) || node->valuestring == NULL)
	{
		fatalError("Item '%s': \"spriteName\" is missing or not a text", item->name);
	}

	// Checked before the copy so that a long name is refused rather than cut; 31 characters and
	// the closing zero just fit.
	if (strlen(node->valuestring) >= sizeof(item->spriteName))
	{
		fatalError("Item '%s': \"spriteName\" '%s' is longer than %d characters", item->name, node->valuestring, (int)sizeof(item->spriteName) - 1);
	}

	copyText(item->spriteName, node->valuestring, sizeof(item->spriteName));

	item->startX = readItemInt(root, "startX");
	item->startY = readItemInt(root, "startY");

	// Optional, unlike the keys above; without it the item keeps the value it has, 0 from
	// createItem.
	if (cJSON_GetObjectItem(root, "collected") != NULL)
	{
		item->collected = readItemInt(root, "collected");
	}

	if (game.plusFlags & PLUS_MIRROR_WORLD)
	{
		// Must follow the reading of startX: 1000 becomes 11800.
		item->startX = MIRROR_WIDTH - item->startX;
	}
}

// Cells and hearts need a type of their own because spriteName can't always supply it: a cell's is
// "Battery".
static const char *savedType(Item *item)
{
	switch (item->type)
	{
		case ET_CELL:
			return "Cell";

		case ET_HEART:
			return "Heart";

		case ET_KEY:
			// A key's sprite has the name of the key's definition.
			return item->sprite[0] != NULL ? item->sprite[0]->name : item->spriteName;

		default:
			return "Item";
	}
}

// Writes each key that itemLoad insists on, so leaving one out would make the next load end the
// program. The start position is saved, not the present x and y.
void itemSave(cJSON *root)
{
	Item *item = (Item *)self;

	cJSON_AddStringToObject(root, "type", savedType(item));
	cJSON_AddNumberToObject(root, "canBeCarried", item->canBeCarried);
	cJSON_AddNumberToObject(root, "canBePickedUp", item->canBePickedUp);
	cJSON_AddNumberToObject(root, "isMissionTarget", item->isMissionTarget);
	cJSON_AddStringToObject(root, "spriteName", item->spriteName);
	cJSON_AddNumberToObject(root, "startX", item->startX);
	cJSON_AddNumberToObject(root, "startY", item->startY);
	cJSON_AddNumberToObject(root, "collected", item->collected);
}

static void throwDrop(Entity *e)
{
	e->dx = (float)rrnd(-3, 3);
	e->dy = (float)rrnd(-7, -5);
}

static int getNeed(float current, float max)
{
	// The chance in percent grows with what is missing: at 3 of 4 it is 25, at 1 of 4 it would be
	// 75 but is held to 50, and at full it is 0.
	return MIN(100 - getPercent(current, max), 50);
}

void dropRandomItem(int x, int y)
{
	Jorl *jorl = getJorl();
	int healthChance, powerChance, r;
	Item *battery;

	if (jorl == NULL)
	{
		return;
	}

	healthChance = getNeed((float)jorl->health, (float)jorl->healthMax);
	powerChance = getNeed(jorl->power, jorl->powerMax);

	// The two rolls are independent, so one call can leave a cherry, a battery, both or nothing.
	if (rand() % 100 < healthChance)
	{
		dropCherry(x, y);
	}

	if (rand() % 100 < powerChance)
	{
		battery = (Item *)initBattery();

		battery->x = (float)x;
		battery->y = (float)y;

		r = rand() % 100;

		// Of the 100 values of r, 1 gives level 4, 9 give level 3, 15 give level 2 and 75 give
		// level 1.
		if (r == 0)
		{
			copyText(battery->name, app.strings[STR_FULL_BATTERY], sizeof(battery->name));
			battery->batteryLevel = 4;
		}
		else if (r < 10)
		{
			copyText(battery->name, app.strings[STR_BATTERY], sizeof(battery->name));
			battery->batteryLevel = 3;
		}
		else if (r < 25)
		{
			copyText(battery->name, app.strings[STR_USED_BATTERY], sizeof(battery->name));
			battery->batteryLevel = 2;
		}
		else
		{
			copyText(battery->name, app.strings[STR_WEAK_BATTERY], sizeof(battery->name));
			battery->batteryLevel = 1;
		}

		setSprites(battery, getItemSprite("Battery"));

		battery->spriteFrame = battery->batteryLevel;
		battery->spriteTime = -1;

		// animate works on self, so the battery stands in for it during the call and the caller's
		// self is put back at once.
		Entity *saved = swapSelf(battery);
		battery->animate();
		restoreSelf(saved);

		throwDrop(battery);
	}
}

void dropCherry(int x, int y)
{
	Item *cherry = (Item *)initCherry();
	int r = rand() % 100;

	cherry->x = (float)x;
	cherry->y = (float)y;

	// Of the 100 values of r, 1 is worth 10 health, 9 are worth 3 and 90 are worth 1.
	if (r == 0)
	{
		copyText(cherry->name, app.strings[STR_BUNCH_OF_CHERRIES], sizeof(cherry->name));
		cherry->value = 10;
		setSprites(cherry, getItemSprite("CherryBunch"));
	}
	else if (r < 10)
	{
		copyText(cherry->name, app.strings[STR_PAIR_OF_CHERRIES], sizeof(cherry->name));
		cherry->value = 3;
		setSprites(cherry, getItemSprite("DualCherry"));
	}
	else
	{
		copyText(cherry->name, app.strings[STR_SMALL_CHERRY], sizeof(cherry->name));
		cherry->value = 1;
		setSprites(cherry, getItemSprite("Cherry"));
	}

	cherry->spriteFrame = 0;

	throwDrop(cherry);
}

// A drop point off the map is not over water.
static int isOverWater(int x, int y)
{
	// Integer division rounds toward zero, so without this a slightly negative position would be
	// read as tile 0.
	if (x < 0 || y < 0)
	{
		return 0;
	}

	return getTile(x / TILE_SIZE, y / TILE_SIZE) == MAP_TILE_WATER;
}

void dropWeaponPickup(int x, int y)
{
	Item *pickup = (Item *)initWeaponPickup();
	int weapon = getRandomJorlWeapon(world.worldType == WORLD_TYPE_BOSS);

	pickup->x = (float)x;
	pickup->y = (float)y;

	if (isOverWater(x, y))
	{
		weapon = WPN_PISTOL;
	}
	else if (weapon == WPN_PISTOL && rand() % 100 < 65)
	{
		// A pistol is drawn again in 65 of 100 cases and may come up again: if each draw gave it 1
		// time in 4, it would remain in about 13 of 100 drops on land.
		weapon = getRandomJorlWeapon(world.worldType == WORLD_TYPE_BOSS);
	}

	pickup->weaponType = weapon;

	setSprites(pickup, getItemSprite("Weapon"));

	pickup->spriteFrame = weapon;
	pickup->spriteTime = -1;

	throwDrop(pickup);
}
