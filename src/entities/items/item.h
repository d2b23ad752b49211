// The record of hearts, cells, keys, mission items, consumables and weapon
// pickups.
#pragma once

#include "system/defs.h"
#include "world/entity.h"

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
