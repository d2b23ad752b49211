#include "common.h"

#include "entities/structures/exit.h"
#include "entities/structures/structure.h"
#include "game/hud.h"
#include "system/sound.h"
#include "world/objectives.h"
#include "world/world.h"

#define STR_CANT_EXIT 17

#define CHECK_FRAMES 60
#define COMPLETE_FRAMES 90
// The doorway: a thin strip this far in from the exit's left edge.
#define DOORWAY_INSET 64
#define DOORWAY_WIDTH 2

// The world the ally leaves from: its mission ends by her exit, never by this one.
#define ALLY_WORLD "teeka"

Entity *initExit(void)
{
	Structure *s = createStructure();

	s->type = ET_EXIT;
	s->flags = EF_WEIGHTLESS | EF_NO_ENVIRONMENT | EF_NO_CLIP | EF_IGNORE_BULLETS;
	s->isStatic = 1;
	s->active = 0;
	s->spriteTime = -1;

	setStructureSprite(s, "Exit");

	s->init = exitInit;
	s->action = exitAction;
	s->touch = exitTouch;
	s->tick = exitTick;
	s->getBounds = exitGetBounds;
	s->load = exitLoad;
	s->save = exitSave;

	return s;
}

void exitInit(void)
{
	self->spriteTime = -1;
	self->spriteFrame = self->active ? 1 : 0;
}

void exitAction(void)
{
	if (!self->active)
	{
		self->active = 1;

		for (Objective *o = world.objectiveHead.next; o != NULL; o = o->next)
		{
			if (o->required && strcmp(o->targetName, "EXIT") != 0 && o->currentValue < o->targetValue)
			{
				self->active = 0;
			}
		}

		if (self->active)
		{
			self->spriteFrame = 1;

			// A hero who was told it is shut, and still stands in the
			// doorway, goes out through it at once.
			((Structure *)self)->messageTimer = 0;
		}
	}

	self->thinkTime = CHECK_FRAMES;
}

void exitTick(void)
{
	Structure *s = (Structure *)self;

	if (!s->active && s->messageTimer > 0)
	{
		s->messageTimer--;
	}
}

SDL_Rect exitGetBounds(void)
{
	SDL_Rect r;

	r.x = (int)(self->x + DOORWAY_INSET);
	r.y = (int)self->y;
	r.w = DOORWAY_WIDTH;
	r.h = self->h;

	return r;
}

void exitTouch(Entity *other)
{
	Structure *s = (Structure *)self;

	if (other == NULL || other->type != ET_JORL || world.isReturnVisit)
	{
		return;
	}

	if (s->messageTimer == 0)
	{
		if (s->active)
		{
			updateObjective("EXIT");

			world.missionCompleteTimer = COMPLETE_FRAMES;

			if (world.player != NULL)
			{
				world.player->flags |= EF_GONE | EF_IMMUNE;
			}

			world.state = WS_COMPLETE;

			stopMusic();
		}
		else
		{
			setGameplayMessage(MSG_GAMEPLAY, "%s", app.strings[STR_CANT_EXIT]);
		}
	}

	s->messageTimer = 2;
}

void exitLoad(cJSON *root)
{
	if (strcmp(world.id, ALLY_WORLD) == 0)
	{
		fatalError("World '%s' can't hold an exit ('%s' at %d,%d): its mission ends when the ally leaves", world.id, self->name, (int)self->x, (int)self->y);
	}

	self->active = readStructureInt(root, "active");
}

void exitSave(cJSON *root)
{
	cJSON_AddStringToObject(root, "type", "Exit");
	cJSON_AddNumberToObject(root, "active", self->active);
}
