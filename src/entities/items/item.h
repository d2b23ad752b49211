// The record of hearts, cells, keys, mission items, consumables and weapon
// pickups, and the generic item with its pick-up rules, the eight key kinds
// and the drops that dying enemies and broken objects leave behind.
#pragma once

#include "system/defs.h"
#include "world/entity.h"

// An item is never wider than this for collision.
#define ITEM_MAX_WIDTH 32

struct Item : Entity
{
	char spriteName[MAX_NAME_LENGTH];
	int startX, startY;
	int batteryLevel;
	int value;
	int weaponType;
	int provided;
	int collected;
	int canBeCarried;
	int canBePickedUp;
};

// What the fields above mean:
// spriteName: the sprite the item shows (31 characters at most).
// startX, startY: where it goes back to from slime, lava or a wall.
// batteryLevel: a battery's power units, 1 to 4, also its sprite frame.
// value: a carried key's count; a cherry's health.
// weaponType: the hero weapon a weapon pickup gives, 0 to 4.
// provided: 1 = a placed weapon pickup that never runs out.
// collected: the item's objective has been credited.
// canBeCarried: a mission item that goes into the inventory instead of being
//   used up on the spot.
// canBePickedUp: the hero can take it (0 while it is carried).
// An item that is no mission target counts as a key when taken; thinkTime
// other than 0 keeps such an item from being taken (a dropped one waits).

// A zero-filled item appended to the world: the generic item, a mission
// target showing the "Weapon" sprite, with the item operations.
Entity *createItem(void);

// Creators of the definitions "Item" and the eight keys.
Entity *initItem(void);
Entity *initBronzeKey(void);
Entity *initSilverKey(void);
Entity *initGoldKey(void);
Entity *initRedKeycard(void);
Entity *initBlueKeycard(void);
Entity *initGreenKeycard(void);
Entity *initYellowKeycard(void);
Entity *initWhiteKeycard(void);

// Whether name is the name one of the eight key kinds gives its keys.
int isKeyName(const char *name);

// The item operations; they act on self.
void itemInit(void);
void itemTick(void);
void itemTouch(Entity *other);
void itemReset(void);
void itemDie(void);
void itemChangeEnvironment(void);
void itemLoad(cJSON *root);
void itemSave(cJSON *root);
void whiteKeycardTouch(Entity *other);

// Looks up the drop sprites ("Weapon", "Battery", "Cherry", "DualCherry",
// "CherryBunch"; a missing one is fatal); run at the start of every mission.
void loadItemSprites(void);
// The drop sprite of that name, looked up by loadItemSprites.
struct Sprite *getItemSprite(const char *name);

// What a dying enemy or a broken object leaves at (x, y): a cherry and a
// battery by the hero's need, a random cherry, a random weapon pickup.
void dropRandomItem(int x, int y);
void dropCherry(int x, int y);
void dropWeaponPickup(int x, int y);

// Reads an item key of the world file that must be an integer; a missing key
// or one of another kind ends the program naming the item and the key.
int readItemInt(cJSON *root, const char *key);
