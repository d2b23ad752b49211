/*
 * Moves a platform back and forth between a start and a finish, pausing at each. liftMove is the
 * action, so the thinkTime it sets on arrival is the pause before its next step. state names the
 * end being headed for and flips only on arrival. Switching active off and on changes neither
 * state nor position, so a lift stopped midway later continues toward the same end.
 */
#include "common.h"

#include "entities/structures/lift.h"
#include "entities/structures/structure.h"
#include "game/game.h"
#include "game/hud.h"
#include "system/lookup.h"
#include "world/camera.h"
#include "world/map.h"
#include "world/world.h"

#define STR_PLATFORM_ACTIVATED 16

#define LIFT_SPEED 2
#define LIFT_WAIT_SECONDS 2

Entity *initLift(void)
{
	Structure *s = createStructure();

	s->type = ET_LIFT;
	s->flags = EF_WEIGHTLESS | EF_NO_ENVIRONMENT | EF_NO_CLIP | EF_METAL | EF_ALWAYS_PROCESS | EF_NO_TELEPORT;
	s->state = LIFT_GOTO_FINISH;
	s->speed = LIFT_SPEED;
	s->waitTime = LIFT_WAIT_SECONDS;
	// -1 in both means no start is known yet; liftInit then takes the place where the lift stands.
	s->startX = s->startY = -1;
	s->active = 1;

	setStructureSprite(s, "Lift");

	s->init = liftInit;
	s->action = liftMove;
	s->activate = liftActivate;
	s->load = liftLoad;
	s->save = liftSave;

	return s;
}

void liftInit(void)
{
	Structure *s = (Structure *)self;

	if (s->startX == -1 && s->startY == -1)
	{
		s->startX = (int)s->x;
		s->startY = (int)s->y;
	}
}

void liftMove(void)
{
	Structure *s = (Structure *)self;
	int tx, ty;

	// Cleared before the active test, so that a lift switched off midway keeps no speed from its
	// last step.
	s->dx = s->dy = 0;

	if (!s->active)
	{
		return;
	}

	switch (s->state)
	{
		case LIFT_GOTO_FINISH:
			tx = s->tx;
			ty = s->ty;
			break;

		case LIFT_GOTO_START:
			tx = s->startX;
			ty = s->startY;
			break;

		default:
			// An unknown state leaves the lift at rest and is not flipped.
			return;
	}

	if (moveStructureToward(tx, ty, s->speed) != STRUCTURE_MOVING)
	{
		// Setting the exact end point keeps fractions of a step from adding up over many trips.
		s->x = (float)tx;
		s->y = (float)ty;
		s->dx = s->dy = 0;

		// A damaged file's pause can't overflow the frame count.
		s->thinkTime = (int)MIN((long long)MAX(s->waitTime, 0) * FPS, (long long)INT_MAX);

		s->state = s->state == LIFT_GOTO_FINISH ? LIFT_GOTO_START : LIFT_GOTO_FINISH;
	}
}

void liftActivate(int on)
{
	Structure *s = (Structure *)self;

	s->active = on;

	if (on)
	{
		observeEntity(s);

		if (!isEntityOnScreen(s))
		{
			setGameplayMessage(MSG_GAMEPLAY, "%s", app.strings[STR_PLATFORM_ACTIVATED]);
		}
	}
}

void liftLoad(cJSON *root)
{
	Structure *s = (Structure *)self;

	s->active = readStructureInt(root, "active");
	s->tx = readStructureInt(root, "tx");
	s->ty = readStructureInt(root, "ty");
	s->speed = readStructureInt(root, "speed");
	s->state = readStructureEnum(root, "state", "LIFT_", LIFT_GOTO_FINISH, LIFT_GOTO_START);
	s->startX = readStructureInt(root, "startX");
	s->startY = readStructureInt(root, "startY");
	// Counted in seconds: liftMove turns 2 into 2 * FPS frames and treats a negative value as 0.
	s->waitTime = readStructureInt(root, "waitTime");

	if (game.plusFlags & PLUS_MIRROR_WORLD)
	{
		s->tx = MAP_PIXEL_WIDTH - s->tx;
	}
}

void liftSave(cJSON *root)
{
	Structure *s = (Structure *)self;

	cJSON_AddStringToObject(root, "type", "Lift");
	cJSON_AddNumberToObject(root, "active", s->active);
	cJSON_AddNumberToObject(root, "tx", s->tx);
	cJSON_AddNumberToObject(root, "ty", s->ty);
	cJSON_AddNumberToObject(root, "speed", s->speed);
	cJSON_AddStringToObject(root, "state", getLookupName("LIFT_", s->state));
	// The start is saved because a lift saved on its way would otherwise take the spot it had
	// reached as its start.
	cJSON_AddNumberToObject(root, "startX", s->startX);
	cJSON_AddNumberToObject(root, "startY", s->startY);
	cJSON_AddNumberToObject(root, "waitTime", s->waitTime);
}
