/*
 * Bobs a sign up and down and passes its text to the HUD on each touch by the player. The text is
 * translated once, at load, so a touch needs no lookup.
 */
#include "common.h"

#include "entities/structures/infoPoint.h"
#include "entities/structures/structure.h"
#include "game/game.h"
#include "game/hud.h"
#include "system/locale.h"
#include "system/util.h"
#include "world/world.h"

#define BOB_STEP 0.05
#define BOB_AMPLITUDE 0.1

Entity *initInfoPoint(void)
{
	Structure *s = createStructure();

	s->type = ET_INFO_POINT;
	s->flags = EF_WEIGHTLESS | EF_NO_ENVIRONMENT | EF_NO_CLIP | EF_IGNORE_BULLETS;

	setStructureSprite(s, "InfoPoint");

	s->init = infoPointInit;
	s->touch = infoPointTouch;
	s->tick = infoPointTick;
	s->load = infoPointLoad;
	s->save = infoPointSave;

	return s;
}

void infoPointInit(void)
{
	// In a completed game the sign is marked dead as soon as it is initialised.
	if (game.isComplete)
	{
		self->alive = ALIVE_DEAD;
	}
}

void infoPointTick(void)
{
	Structure *s = (Structure *)self;

	// The sine is added to y as a speed, so BOB_AMPLITUDE is not the height of the bob. One cycle
	// takes about 126 ticks (2 pi / 0.05) and spans about 4 pixels (2 * 0.1 / 0.05).
	s->bobAngle = (float)(s->bobAngle - BOB_STEP);
	s->y = (float)(s->y + sin(s->bobAngle) * BOB_AMPLITUDE);
}

void infoPointTouch(Entity *other)
{
	if (other != NULL && other == world.player)
	{
		showInfoMessage(((Structure *)self)->message);
	}
}

void infoPointLoad(cJSON *root)
{
	Structure *s = (Structure *)self;

	copyText(s->message, getTranslatedString(readStructureString(root, "message")), sizeof(s->message));
}

void infoPointSave(cJSON *root)
{
	cJSON_AddStringToObject(root, "type", "InfoPoint");
	cJSON_AddStringToObject(root, "message", ((Structure *)self)->message);
}
