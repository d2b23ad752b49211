// The hero's record.
#pragma once

#include "entities/unit.h"

#define NUM_CHECKPOINTS 15
#define MAX_INVENTORY_ITEMS 14

struct Checkpoint
{
	float x, y;
};

struct Jorl : Unit
{
	int outTimer;
	int stunTimer;
	int immuneTimer;
	float power;
	float powerMax;
	int flameTimer;
	Checkpoint checkpoints[NUM_CHECKPOINTS];
	Entity *items[MAX_INVENTORY_ITEMS];
};
