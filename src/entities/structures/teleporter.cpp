/*
 * Runs a pad that passes touching entities to teleportEntity with the destination tx, ty while
 * active is set. The action gives off sparkles, and switching the pad reruns init so that its
 * sprite follows the flag. The destination is read from the world file and saved with the flag.
 */
#include "common.h"

#include "entities/structures/structure.h"
#include "entities/structures/teleporter.h"
#include "game/game.h"
#include "game/hud.h"
#include "system/sound.h"
#include "world/camera.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/world.h"

#define STR_TELEPORTER_ACTIVATED 13

// The pad's top, where its sparkles rise, and its collision box.
#define SPARKLE_SPREAD 85
#define BOX_INSET 16
#define BOX_RAISE 4
#define BOX_WIDTH 64

Entity *initTeleporter(void)
{
	Structure *s = createStructure();

	s->type = ET_TELEPORTER;
	s->flags = EF_WEIGHTLESS | EF_NO_CLIP | EF_IGNORE_BULLETS | EF_NO_TELEPORT;
	s->layer = 1;
	s->isStatic = 1;
	s->active = 1;

	setStructureSprite(s, "TeleporterActive");

	s->init = teleporterInit;
	s->action = teleporterAction;
	s->touch = teleporterTouch;
	s->activate = teleporterActivate;
	s->getBounds = teleporterGetBounds;
	s->load = teleporterLoad;
	s->save = teleporterSave;

	return s;
}

void teleporterInit(void)
{
	setStructureSprite(self, self->active ? "TeleporterActive" : "TeleporterInactive");

	self->spriteFrame = 0;
	self->spriteTime = 0;
}

void teleporterAction(void)
{
	if (self->active)
	{
		addTeleporterSparkle(self->x + rand() % SPARKLE_SPREAD, self->y);
	}

	// Set while the pad is off too, so the sparkles resume once it is switched on.
	self->thinkTime = 1;
}

void teleporterTouch(Entity *other)
{
	// Something already on its way is left alone, or a further touch would send it off again.
	if (!self->active || other == NULL || other == self || (other->flags & (EF_TELEPORTING | EF_NO_TELEPORT)))
	{
		return;
	}

	teleportEntity(other, (float)self->tx, (float)self->ty);

	playBattleSound(SND_ITEM_RESPAWN, self->uniqueId & 63, (int)self->x, (int)self->y);
}

void teleporterActivate(int on)
{
	self->active = on;

	// init picks the sprite from active, so the flag must be set before this call.
	self->init();

	if (on)
	{
		observeEntity(self);

		if (!isEntityOnScreen(self))
		{
			setGameplayMessage(MSG_GAMEPLAY, "%s", app.strings[STR_TELEPORTER_ACTIVATED]);
		}
	}
}

SDL_Rect teleporterGetBounds(void)
{
	SDL_Rect r;

	// A pad at 100, 200 gets a box from x 116 to 180 with its top at 196, raised above the pad's
	// own y.
	r.x = (int)(self->x + BOX_INSET);
	r.y = (int)(self->y - BOX_RAISE);
	r.w = BOX_WIDTH;
	r.h = self->h;

	return r;
}

void teleporterLoad(cJSON *root)
{
	self->active = readStructureInt(root, "active");
	self->tx = readStructureInt(root, "tx");
	self->ty = readStructureInt(root, "ty");

	if (game.plusFlags & PLUS_MIRROR_WORLD)
	{
		self->tx = MAP_PIXEL_WIDTH - self->tx;
	}
}

void teleporterSave(cJSON *root)
{
	cJSON_AddStringToObject(root, "type", "Teleporter");
	cJSON_AddNumberToObject(root, "active", self->active);
	cJSON_AddNumberToObject(root, "tx", self->tx);
	cJSON_AddNumberToObject(root, "ty", self->ty);
}
