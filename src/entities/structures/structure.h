// The record shared by the world's structures (doors, lifts, push blocks,
// teleporters, switches and the rest), and the helpers their loaders share.
#pragma once

#include "system/defs.h"
#include "world/entity.h"

#define MAX_TARGET_NAMES_LENGTH 512
#define MAX_STRUCTURE_MESSAGE_LENGTH 512

// A door's state: where it is heading.
enum
{
	DOOR_OPEN,
	DOOR_CLOSED
};

// A lift's state: which end it is heading for.
enum
{
	LIFT_GOTO_FINISH,
	LIFT_GOTO_START
};

struct Structure : Entity
{
	char spriteName[MAX_NAME_LENGTH];
	Entity *carriedItem;
	int messageTimer;
	char requiredItem[MAX_NAME_LENGTH];
	char targetNames[MAX_TARGET_NAMES_LENGTH];
	char message[MAX_STRUCTURE_MESSAGE_LENGTH];
	int state;
	int waitTime;
	int startX, startY;
	int closedX, closedY;
	int isLocked;
	int speed;
	int requiredPower;
	int isWeighted;
	int weightTimer;
	float bobAngle;
};

// A new, zero-filled structure, linked into the world.
Structure *createStructure(void);

// Puts one sprite into all three sprite slots.
void setStructureSprite(Entity *e, const char *name);

// The loaders' reading of the current entity's world-file object: a missing
// or mistyped required key ends the program naming the entity and the key.
int readStructureInt(cJSON *root, const char *key);
const char *readStructureString(cJSON *root, const char *key);
// The value of a "<prefix>*" name within lo..hi; any other name is fatal.
int readStructureEnum(cJSON *root, const char *key, const char *prefix, int lo, int hi);
// Whether the object holds the key at all.
int hasStructureKey(cJSON *root, const char *key);

enum
{
	STRUCTURE_MOVING,
	STRUCTURE_AT_TARGET,	// it already stood there (to the pixel)
	STRUCTURE_REACHED_TARGET // it was placed there this frame
};

// The moves shared by doors and lifts: sets the current entity's velocity
// toward (tx, ty) at speed pixels a frame, or places it on the target and
// stops it when it is closer than speed on both axes.
int moveStructureToward(int tx, int ty, int speed);
