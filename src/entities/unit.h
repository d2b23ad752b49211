// The record shared by enemies, the ally and (in its first fields) the hero
// and the bosses.
#pragma once

#include "world/entity.h"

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
