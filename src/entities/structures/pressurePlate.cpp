/*
 * Works a floor switch that stays down while something rests on it. A touch by the hero or a push
 * block switches the named targets on only when the plate was up; further touches just refill
 * weightTimer. For a weighted plate the tick counts that timer down and lets the plate up at zero,
 * so it stays pressed only as long as touches keep coming. An unweighted plate never comes up
 * again by its tick.
 */
#include "common.h"

#include "entities/structures/pressurePlate.h"
#include "entities/structures/structure.h"
#include "system/sound.h"
#include "system/util.h"
#include "world/entities.h"

// Frames a weighted plate stays down after the last touch.
#define WEIGHT_FRAMES 5

Entity *initPressurePlate(void)
{
	Structure *s = createStructure();

	s->type = ET_PRESSURE_PLATE;
	s->flags = EF_WEIGHTLESS | EF_NO_ENVIRONMENT | EF_NO_CLIP | EF_IGNORE_BULLETS;
	s->layer = 1;
	s->isStatic = 1;

	setStructureSprite(s, "PressurePlate");

	s->init = pressurePlateInit;
	s->touch = pressurePlateTouch;
	s->tick = pressurePlateTick;
	s->load = pressurePlateLoad;
	s->save = pressurePlateSave;

	return s;
}

void pressurePlateInit(void)
{
	Structure *s = (Structure *)self;

	if (s->active)
	{
		s->spriteTime = -1;
		s->spriteFrame = 1;

		if (s->isWeighted)
		{
			// The timer is not saved, so it starts full here; at 0 the first tick would release a
			// plate restored as pressed.
			s->weightTimer = WEIGHT_FRAMES;
		}
	}
}

void pressurePlateTouch(Entity *other)
{
	Structure *s = (Structure *)self;

	if (other == NULL || (other->type != ET_JORL && other->type != ET_PUSHBLOCK))
	{
		return;
	}

	if (!s->active)
	{
		// Pressed before its targets are switched, so nothing they do can
		// press it a second time.
		s->active = 1;

		activateEntities(s->targetNames, 1);

		playBattleSound(SND_LOCKED_DOOR, s->uniqueId & 63, (int)s->x, (int)s->y);
	}

	s->active = 1;
	s->spriteFrame = 1;
	s->weightTimer = WEIGHT_FRAMES;
}

void pressurePlateTick(void)
{
	Structure *s = (Structure *)self;

	if (!s->isWeighted)
	{
		return;
	}

	if (s->weightTimer > 0)
	{
		s->weightTimer--;
	}

	// From 5, the fifth tick without a touch releases the plate; testing active switches the
	// targets off once, not on each later tick.
	if (s->weightTimer <= 0 && s->active)
	{
		s->active = 0;
		s->spriteFrame = 0;

		activateEntities(s->targetNames, 0);
	}
}

void pressurePlateLoad(cJSON *root)
{
	Structure *s = (Structure *)self;

	if (hasStructureKey(root, "active"))
	{
		s->active = readStructureInt(root, "active");
	}

	s->isWeighted = readStructureInt(root, "isWeighted");

	copyText(s->targetNames, readStructureString(root, "targetNames"), sizeof(s->targetNames));
}

void pressurePlateSave(cJSON *root)
{
	Structure *s = (Structure *)self;

	cJSON_AddStringToObject(root, "type", "PressurePlate");
	cJSON_AddNumberToObject(root, "active", s->active);
	cJSON_AddNumberToObject(root, "isWeighted", s->isWeighted);
	cJSON_AddStringToObject(root, "targetNames", s->targetNames);
}
