/*
 * Runs health down in two stages: damage takes it to 0 or below, then each action call takes 1
 * more until the object is dead. destructableApplyDamage handles the first stage and
 * destructableAction the burn, at whose end the carried item, the objective and the targets are
 * dealt with. Health is therefore both hit points and burn clock, and saving it also saves how far
 * a burn has got.
 */
#include "common.h"

#include "entities/structures/destructable.h"
#include "entities/structures/structure.h"
#include "system/util.h"
#include "world/effects.h"
#include "world/entities.h"
#include "world/explosions.h"
#include "world/map.h"
#include "world/objectives.h"

#define DESTRUCTABLE_HEALTH 10
#define BURN_EXPLOSION_RADIUS 50
// It is gone once its health has burned below this.
#define BURNT_OUT -49

Entity *initDestructable(void)
{
	Structure *s = createStructure();

	s->type = ET_DESTRUCTABLE;
	s->flags = EF_METAL;
	s->health = s->healthMax = DESTRUCTABLE_HEALTH;
	s->isMissionTarget = 1;

	copyText(s->spriteName, "Crate4", sizeof(s->spriteName));
	setStructureSprite(s, s->spriteName);

	s->init = destructableInit;
	s->action = destructableAction;
	s->applyDamage = destructableApplyDamage;
	s->die = destructableDie;
	s->load = destructableLoad;
	s->save = destructableSave;

	return s;
}

void destructableInit(void)
{
	setStructureSprite(self, ((Structure *)self)->spriteName);
}

// Once it burns it is processed wherever the view goes, so that it burns out
// and its objective and targets are never lost.
static void startBurning(Entity *e)
{
	e->flags |= EF_ALWAYS_PROCESS;
}

void destructableApplyDamage(int amount)
{
	// Hits on a burning object are ignored, so neither explosions nor later shots can shorten the
	// burn.
	if (self->health <= 0)
	{
		return;
	}

	self->health -= amount;

	if (self->health <= 0)
	{
		startBurning(self);
	}
}

// Empty because the end comes through destructableAction, which sets alive itself.
void destructableDie(void)
{
}

void destructableAction(void)
{
	Structure *s = (Structure *)self;

	if (s->health > 0)
	{
		return;
	}

	// Repeated here because an object loaded with health at 0 or below never passes through
	// destructableApplyDamage, and the flag is not saved.
	startBurning(s);

	s->health--;

	// From a burn that starts at 0 this holds at -3, -6 and so on to -48, sixteen times in 50
	// calls. A hit that leaves health at -5 starts the clock there, so only 45 calls remain.
	if (s->health % 3 == 0)
	{
		addScorchDecal((int)((s->x + s->w / 2) / TILE_SIZE), (int)((s->y + s->h) / TILE_SIZE));

		addExplosion(s->x, s->y, BURN_EXPLOSION_RADIUS, s);

		s->dx = (float)rrnd(-10, 10);
		s->dy = (float)rrnd(-10, 10);

		throwDebris(s->x + s->w / 2, s->y + s->h / 2, 1);
	}

	if (s->health < BURNT_OUT && s->alive != ALIVE_DEAD)
	{
		// Dead before anything below runs, so nothing it sets off can count
		// it a second time.
		s->alive = ALIVE_DEAD;

		dropCarriedItem();

		updateObjective(s->name);

		if (s->targetNames[0] != '\0')
		{
			activateEntities(s->targetNames, 1);
		}
	}
}

void destructableLoad(cJSON *root)
{
	Structure *s = (Structure *)self;

	s->health = readStructureInt(root, "health");
	s->healthMax = readStructureInt(root, "healthMax");

	// Only the name is set here; destructableInit turns it into the sprite.
	copyText(s->spriteName, readStructureString(root, "spriteName"), sizeof(s->spriteName));

	if (hasStructureKey(root, "targetNames"))
	{
		copyText(s->targetNames, readStructureString(root, "targetNames"), sizeof(s->targetNames));
	}
}

void destructableSave(cJSON *root)
{
	Structure *s = (Structure *)self;

	cJSON_AddStringToObject(root, "type", "Destructable");
	cJSON_AddNumberToObject(root, "health", s->health);
	cJSON_AddNumberToObject(root, "healthMax", s->healthMax);
	cJSON_AddStringToObject(root, "spriteName", s->spriteName);
	cJSON_AddStringToObject(root, "targetNames", s->targetNames);
}
