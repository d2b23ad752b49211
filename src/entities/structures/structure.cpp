/*
 * Gives the structure kinds their common record, strict readers for their world-file keys and a
 * shared step toward a target. The readers build on one another: each fetches its item through
 * getKey, checks the type and only then hands out the value. Errors name the entity from self, so
 * self must be the entity being loaded.
 */
#include "common.h"

#include "entities/structures/structure.h"
#include "game/game.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/worldLoader.h"

Structure *createStructure(void)
{
	Structure *s = allocEntity<Structure>();

	initEntity(s);

	return s;
}

void setStructureSprite(Entity *e, const char *name)
{
	Sprite *s = getSprite(name);

	e->sprite[0] = e->sprite[1] = e->sprite[2] = s;
}

// Doesn't return on a missing key, so callers use the result without a NULL test; a NULL root
// counts as a missing key.
static cJSON *getKey(cJSON *root, const char *key)
{
	cJSON *item = root != NULL ? cJSON_GetObjectItem(root, key) : NULL;

	if (item == NULL)
	{
		fatalError("Entity '%s' (%d) at %d,%d: \"%s\" is missing", self->name, self->type, (int)self->x, (int)self->y, key);
	}

	return item;
}

int readStructureInt(cJSON *root, const char *key)
{
	cJSON *item = getKey(root, key);
	char what[MAX_DESCRIPTION_LENGTH];

	if (!cJSON_IsNumber(item))
	{
		fatalError("Entity '%s' (%d) at %d,%d: \"%s\" is not a number", self->name, self->type, (int)self->x, (int)self->y, key);
	}

	// Positions, speeds and times are held to what the game can count with.
	formatText(what, sizeof(what), "entity '%s' (%d) \"%s\"", self->name, self->type, key);

	return getWorldInt(item, key, what);
}

const char *readStructureString(cJSON *root, const char *key)
{
	cJSON *item = getKey(root, key);

	if (!cJSON_IsString(item) || item->valuestring == NULL)
	{
		fatalError("Entity '%s' (%d) at %d,%d: \"%s\" is not a text", self->name, self->type, (int)self->x, (int)self->y, key);
	}

	return item->valuestring;
}

int readStructureEnum(cJSON *root, const char *key, const char *prefix, int lo, int hi)
{
	const char *name = readStructureString(root, key);
	int value;

	if (!lookupInFamily(prefix, name, lo, hi, &value))
	{
		fatalError("Entity '%s' (%d): \"%s\" '%s' is not a %s name", self->name, self->type, key, name, prefix);
	}

	return value;
}

int hasStructureKey(cJSON *root, const char *key)
{
	return root != NULL && cJSON_GetObjectItem(root, key) != NULL;
}

int moveStructureToward(int tx, int ty, int speed)
{
	// Compared in whole pixels: at 100.7 with a target of 100 it has arrived, and the fraction is
	// left as it is.
	int x = (int)self->x;
	int y = (int)self->y;

	self->dx = self->dy = 0;

	if (x == tx && y == ty)
	{
		return STRUCTURE_AT_TARGET;
	}

	getSlope(tx, ty, x, y, &self->dx, &self->dy);

	self->dx *= speed;
	self->dy *= speed;

	// Placing it here avoids a step past the target: at speed 4, 3 pixels away lands now, while
	// exactly 4 away still moves.
	if (fabsf(self->x - (float)tx) < (float)speed && fabsf(self->y - (float)ty) < (float)speed)
	{
		self->x = (float)tx;
		self->y = (float)ty;
		self->dx = self->dy = 0;

		return STRUCTURE_REACHED_TARGET;
	}

	return STRUCTURE_MOVING;
}
