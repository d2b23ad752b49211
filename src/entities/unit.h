// The record shared by enemies, the ally and (in its first fields) the hero
// and the bosses, with the operations the unit kinds keep or build on.
#pragma once

#include "world/entity.h"

// Frames of breath and of reload a unit can hold.
#define UNIT_MAX_OXYGEN 600
#define UNIT_MAX_RELOAD 60

// Frames a spawned unit far from the hero stays before it vanishes.
#define UNIT_SPAWNED_IN_FRAMES 299

struct Unit : Entity
{
	Entity *carriedItem;
	const char *typeName;
	int weaponType;
	int canCarryItem;
	int reload;
	int shotsToFire;
	int maxShotsToFire;
	int spawnedInTimer;
	int oxygen;
	int spawnedIn;
	int returnTimer;
	int startX, startY;
	void (*attack)(void);
	void (*fireWeapon)(void);
	int (*canFire)(Entity *target);
};

// What the fields above mean:
// carriedItem: the item the unit carries (hidden, moved with it), or none;
//   the kind's dying drops it (dropCarriedItem).
// typeName: the definition name of the concrete kind, set by its creator;
//   written to the world file as "type".
// weaponType: the weapon number unitFireWeapon fires.
// canCarryItem: 1 when the unit may be given an item to carry.
// reload: frames until it may fire again.
// shotsToFire, maxShotsToFire: shots left in the volley, the kind's largest.
// spawnedInTimer, spawnedIn: for units the enemy spawner made, the frames
//   left before one far from the hero vanishes.
// oxygen: breath in frames.
// returnTimer: frames of a walker's way back to its start.
// startX, startY: the start position; -1 = where it stands at init.
// attack, fireWeapon, canFire: like the entity operations, they act on self.

// A zero-filled unit record appended to the world, with the unit operations
// in its slots. Kinds call it and then set their own fields and slots.
Entity *createUnit(void);

// The unit operations; they act on self.
void unitInit(void);
void unitTick(void);
void unitApplyDamage(int amount);
AtlasImage *unitGetCurrentSprite(void);
void unitLoad(cJSON *root);
void unitSave(cJSON *root);
void unitAttack(void);
void unitFireWeapon(void);
int unitCanFire(Entity *target);
// The action of a unit that teleported away after a hit: it comes back at
// one of the hero's checkpoints.
void unitTeleport(void);

// What sets one armed kind of a family apart from the others: its name, its
// pictures facing right, left and dying, its weapon, volley and firing rule.
struct UnitKind
{
	const char *typeName;
	const char *right, *left, *die;
	int weaponType;
	int maxShotsToFire;
	int (*canFire)(Entity *target);
};

// Gives a unit the family has just made the fields of its kind.
Unit *applyUnitKind(Unit *u, const UnitKind &k);

// 1 when the target stands within height pixels of self's level.
int isLevelWithSelf(Entity *target, float height);

// 1 when u faces the entity's side (a dying unit faces nobody).
int isFacingEntity(Unit *u, Entity *e);
