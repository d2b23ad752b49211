/*
 * Keeps the current entity `self`, the default operations, and the start and end of a record's
 * life. Operations take no entity argument, so a caller puts the target in `self` with swapSelf,
 * calls through the record's pointer, then restores. initEntity fills a zeroed record's table with
 * defaults and links it at the tail of the world list. At the end clearEntityReferences drops the
 * world's pointers to the record, and destroyEntity frees it after that.
 */
#include "common.h"

#include "system/sprites.h"
#include "world/entities.h"
#include "world/entity.h"
#include "world/entityMove.h"
#include "world/quadtree.h"
#include "world/world.h"

Entity *self;

Entity *swapSelf(Entity *e)
{
	Entity *previous = self;

	self = e;

	return previous;
}

void restoreSelf(Entity *saved)
{
	self = saved;
}

void entityNoAction(void)
{
}

static void entityNoTouch(Entity *other)
{
}

static void entityNoActivate(int on)
{
}

static void entityNoDamage(int amount)
{
}

void entityDefaultInit(void)
{
	LOG_WARN("Cannot init() entity [name=%s, type=%d, x=%d, y=%d]", self->name, self->type, (int)self->x, (int)self->y);
}

void entityDefaultReset(void)
{
	LOG_WARN("Cannot reset() entity [name=%s, type=%d, x=%d, y=%d]", self->name, self->type, (int)self->x, (int)self->y);
}

void entityDefaultDie(void)
{
	self->spriteFrame = 0;
	self->alive = ALIVE_DEAD;
}

static Sprite *currentSprite(Entity *e)
{
	int facing = e->facing;

	if (facing < 0 || facing > 2)
	{
		facing = 0;
	}

	return e->sprite[facing];
}

// Counts spriteTime down once per call and steps to the next frame when it runs out, wrapping to 0
// after the last. A time of 3 gives 2, 1, then 0 and the step. A frame time of -1 is tested before
// the countdown, so that frame is held.
void entityDefaultAnimate(void)
{
	Sprite *s;

	if (self->spriteTime == -1)
	{
		return;
	}

	self->spriteTime--;

	if (self->spriteTime > 0)
	{
		return;
	}

	s = currentSprite(self);

	if (s == NULL || s->numFrames <= 0)
	{
		return;
	}

	self->spriteFrame++;

	if (self->spriteFrame >= s->numFrames || self->spriteFrame < 0)
	{
		self->spriteFrame = 0;
	}

	self->spriteTime = s->times[self->spriteFrame];
}

// Returns the speed after a hit. A bouncer keeps three quarters, reversed: 8 becomes -6, then 4.5.
// Once the result is below 1 either way, as when 1.2 gives -0.9, it stops and loses EF_BOUNCES, so
// later hits return 0 too. EF_PERFECT_BOUNCE keeps the full speed but still needs EF_BOUNCES.
float entityDefaultBounce(float v)
{
	float bounced;

	if (!(self->flags & EF_BOUNCES))
	{
		return 0;
	}

	if (self->flags & EF_PERFECT_BOUNCE)
	{
		return -v;
	}

	bounced = -v * 0.75f;

	if (bounced <= -1 || bounced >= 1)
	{
		return bounced;
	}

	self->flags &= ~EF_BOUNCES;

	return 0;
}

AtlasImage *entityDefaultGetCurrentSprite(void)
{
	Sprite *s = currentSprite(self);

	if (s == NULL || s->numFrames <= 0)
	{
		return NULL;
	}

	// One frame index serves all three sprites, so it can lie past the end after a turn to a
	// shorter one.
	if (self->spriteFrame < 0 || self->spriteFrame >= s->numFrames)
	{
		LOG_WARN("WARNING: %s (%d) bad sprite frames - %d > %d\n", self->name, self->type, self->spriteFrame, s->numFrames);

		self->spriteFrame = 0;
	}

	return s->frames[self->spriteFrame];
}

SDL_Rect entityDefaultGetBounds(void)
{
	SDL_Rect r;

	r.x = (int)self->x;
	r.y = (int)self->y;
	r.w = self->w;
	r.h = self->h;

	return r;
}

void entityDefaultLoad(cJSON *root)
{
	fatalError("Entity [name=%s, type=%d, x=%d, y=%d] cannot be loaded", self->name, self->type, (int)self->x, (int)self->y);
}

void entityDefaultSave(cJSON *root)
{
	fatalError("Entity [name=%s, type=%d, x=%d, y=%d] cannot be saved", self->name, self->type, (int)self->x, (int)self->y);
}

void initEntity(Entity *e)
{
	e->uniqueId = world.entityCounter;

	// A counter read from a damaged file may stand at the top of an int.
	world.entityCounter = world.entityCounter < INT_MAX ? world.entityCounter + 1 : 0;

	e->init = entityDefaultInit;
	e->action = entityNoAction;
	e->touch = entityNoTouch;
	e->tick = entityNoAction;
	e->reset = entityDefaultReset;
	e->die = entityDefaultDie;
	e->animate = entityDefaultAnimate;
	// The one operation without a default: test it for NULL before calling.
	e->walk = NULL;
	e->bounce = entityDefaultBounce;
	e->activate = entityNoActivate;
	e->applyDamage = entityNoDamage;
	e->changeEnvironment = entityNoAction;
	e->getCurrentSprite = entityDefaultGetCurrentSprite;
	e->getBounds = entityDefaultGetBounds;
	e->load = entityDefaultLoad;
	e->save = entityDefaultSave;

	e->spriteFrame = -1;
	e->health = 1;
	e->facing = FACING_LEFT;
	e->spriteTime = 0;
	e->thinkTime = 0;
	e->alive = ALIVE_ALIVE;
	e->environment = ENV_AIR;
	e->isSolid = 0;
	e->isStatic = 0;
	e->isOnGround = 0;
	e->isMissionTarget = 0;
	e->flags = 0;

	if (world.entityTail == NULL)
	{
		world.entityTail = &world.entityHead;
	}

	// e->next isn't set here: the zero-filled record already ends the list.
	world.entityTail->next = e;
	world.entityTail = e;
}

void clearEntityReferences(Entity *e)
{
	Entity *other, **carried;
	int i, j;

	removeFromQuadtree(e, &world.quadtree);

	for (other = world.entityHead.next; other != NULL; other = other->next)
	{
		if (other->owner == e)
		{
			other->owner = NULL;
		}

		if (other->riding == e)
		{
			other->riding = NULL;
		}

		carried = getCarriedItemSlot(other);

		if (carried != NULL && *carried == e)
		{
			*carried = NULL;
		}
	}

	if (world.entityToTrack == e)
	{
		world.entityToTrack = NULL;
	}

	if (world.boss == e)
	{
		world.boss = NULL;
	}

	if (world.player == e)
	{
		world.player = NULL;
	}

	// The queue stays filled from the front, as the observation camera expects.
	for (i = 0, j = 0; i < MAX_ENTS_TO_OBSERVE; i++)
	{
		if (world.entitiesToObserve[i] != e)
		{
			world.entitiesToObserve[j++] = world.entitiesToObserve[i];
		}
	}

	while (j < MAX_ENTS_TO_OBSERVE)
	{
		world.entitiesToObserve[j++] = NULL;
	}

	// Leaves a NULL hole instead of closing the gap, so a loop over the touched list keeps its
	// place.
	forgetTouched(e);

	if (self == e)
	{
		self = NULL;
	}
}

void destroyEntity(Entity *e)
{
	if (e != NULL)
	{
		clearEntityReferences(e);

		free(e);
	}
}
