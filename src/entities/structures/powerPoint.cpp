#include "common.h"

#include "entities/hero/jorl.h"
#include "entities/structures/powerPoint.h"
#include "entities/structures/structure.h"
#include "game/game.h"
#include "game/hud.h"
#include "system/util.h"
#include "world/entities.h"
#include "world/world.h"

#define STR_NOT_ENOUGH_POWER 15

// A charge of this many units means one that follows the hero's cells.
#define POWER_FROM_CELLS 100
#define CHARGE_STEP_FRAMES 30
#define FULL_FRAME 3

Entity *initPowerPoint(void)
{
	Structure *s = createStructure();

	s->type = ET_POWER_POINT;
	s->flags = EF_WEIGHTLESS | EF_NO_ENVIRONMENT | EF_NO_CLIP | EF_IGNORE_BULLETS;
	s->requiredPower = POWER_FROM_CELLS;
	s->isStatic = 1;
	s->active = 0;

	setStructureSprite(s, "PowerPoint");

	s->init = powerPointInit;
	s->action = powerPointAction;
	s->touch = powerPointTouch;
	s->tick = powerPointTick;
	s->load = powerPointLoad;
	s->save = powerPointSave;

	return s;
}

void powerPointInit(void)
{
	Structure *s = (Structure *)self;

	if (s->requiredPower == POWER_FROM_CELLS && game.cells != 0)
	{
		s->requiredPower = rrnd((int)(game.cells * 0.7), (int)(game.cells * 0.9));
	}
	else if (s->requiredPower == 0)
	{
		// Used already: it shows its full charge, held (the loader animates
		// it once after this).
		s->spriteFrame = FULL_FRAME;
		s->spriteTime = -1;
		s->active = 1;
	}
}

void powerPointAction(void)
{
	Structure *s = (Structure *)self;
	Jorl *hero = getJorl();

	s->spriteFrame = MIN(s->spriteFrame, FULL_FRAME - 1) + 1;

	if (!s->active && s->spriteFrame == FULL_FRAME)
	{
		// Used before its targets are switched, so none of them can use it
		// a second time.
		s->active = 1;

		activateEntities(s->targetNames, 1);

		if (!dev.infinitePower && hero != NULL)
		{
			hero->power -= s->requiredPower;
		}

		s->requiredPower = 0;
	}
	else
	{
		s->thinkTime = CHARGE_STEP_FRAMES;
	}
}

void powerPointTouch(Entity *other)
{
	Structure *s = (Structure *)self;

	if (s->active || other == NULL || other->type != ET_JORL || other->dx != 0)
	{
		return;
	}

	// The test is made only as a contact begins: a charge in progress goes
	// on whatever his power does meanwhile.
	if (((Jorl *)other)->power < s->requiredPower && s->messageTimer == 0 && !dev.infinitePower)
	{
		setGameplayMessage(MSG_GAMEPLAY, app.strings[STR_NOT_ENOUGH_POWER], s->requiredPower);
	}
	else
	{
		s->messageTimer = 2;
	}
}

void powerPointTick(void)
{
	Structure *s = (Structure *)self;

	if (s->active)
	{
		return;
	}

	if (s->messageTimer > 0)
	{
		s->messageTimer--;
	}

	if (s->messageTimer == 0)
	{
		s->spriteFrame = 0;
		s->spriteTime = -1;
		s->thinkTime = CHARGE_STEP_FRAMES;
	}
}

void powerPointLoad(cJSON *root)
{
	Structure *s = (Structure *)self;

	s->requiredPower = readStructureInt(root, "requiredPower");

	copyText(s->targetNames, readStructureString(root, "targetNames"), sizeof(s->targetNames));
}

void powerPointSave(cJSON *root)
{
	Structure *s = (Structure *)self;

	cJSON_AddStringToObject(root, "type", "PowerPoint");
	cJSON_AddNumberToObject(root, "requiredPower", s->requiredPower);
	cJSON_AddStringToObject(root, "targetNames", s->targetNames);
}
