/*
 * Makes short-lived decoration entities, flesh chunks and flaming or smoking debris, and gives
 * them their callbacks. The add and throw functions build on createBit, then set life, trail and
 * launch speed; from then on the entity update runs the bit. Its tick counts health down as
 * remaining frames, its action leaves the trail and its touch slows it. The callbacks find their
 * bit through the global self. initEffects has to run first, since it fills the sprite tables the
 * bits draw from.
 */
#include "common.h"

#include "system/sprites.h"
#include "system/util.h"
#include "world/effects.h"
#include "world/entity.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/world.h"

#define NUM_BITS_SPRITES 3

#define BLOOD_OFF 0
#define BLOOD_EXTRA 2

#define FRICTION 0.9f

#define BLEED_FRAMES 180
#define EXTRA_BLEED_FRAMES 900

#define CHUNK_FRAMES 15

#define DECORATION_FLAGS (EF_BOUNCES | EF_IGNORE_BULLETS | EF_NO_TELEPORT | EF_CRUSHABLE)

static Sprite *fleshSprites[NUM_BITS_SPRITES];
static Sprite *debrisSprites[NUM_BITS_SPRITES];

void initEffects(void)
{
	char name[MAX_NAME_LENGTH];

	for (int i = 0; i < NUM_BITS_SPRITES; i++)
	{
		formatText(name, sizeof(name), "FleshChunk%d", i + 1);
		fleshSprites[i] = getSprite(name);

		formatText(name, sizeof(name), "Debris%d", i + 1);
		debrisSprites[i] = getSprite(name);
	}
}

static int isExtraBlood(void)
{
	return app.config.blood == BLOOD_EXTRA;
}

// A point somewhere on the bit, for its trail.
static float spreadOver(float start, int size)
{
	return size > 0 ? start + rand() % size : start;
}

static void fleshChunkTick(void)
{
	Decoration *d = static_cast<Decoration *>(self);

	d->health--;
	d->bleedTime--;
}

static void fleshChunkAction(void)
{
	Decoration *d = static_cast<Decoration *>(self);

	if (d->bleedTime > 0)
	{
		addBloodParticle(spreadOver(d->x, d->w), spreadOver(d->y, d->h));
	}

	// The update subtracts one before it tests thinkTime, so a value of 1 runs this action again
	// on the very next frame.
	d->thinkTime = 1;
}

static void fleshChunkTouch(Entity *other)
{
	// NULL means contact with the ground, a wall or a lift rather than with an entity. Each such
	// contact keeps nine tenths of the speed: 2.0 becomes 1.8, then 1.62.
	if (other != NULL)
	{
		return;
	}

	self->dx *= FRICTION;

	if (isExtraBlood())
	{
		addBloodDecal((int)((self->x + self->w / 2) / TILE_SIZE), (int)(self->y / TILE_SIZE) + 1);
	}
}

static void debrisTick(void)
{
	self->health--;
}

static void debrisAction(void)
{
	Decoration *d = static_cast<Decoration *>(self);

	float x = spreadOver(d->x, d->w);
	float y = spreadOver(d->y, d->h);

	if (d->effect == DEBRIS_FLAME)
	{
		addFlameParticle(x, y, d->isOnGround);
	}
	else
	{
		addSmokeParticle(x, y, d->isOnGround);
	}

	d->thinkTime = 1;
}

static void debrisTouch(Entity *other)
{
	if (other == NULL)
	{
		self->dx *= FRICTION;
	}
}

static void debrisChangeEnvironment(void)
{
	switch (self->environment)
	{
		case ENV_WATER:
		case ENV_SLIME:
		case ENV_LAVA:
			// Skips the dying stage: die is not called, and doEntities unlinks the bit on its next
			// walk.
			self->alive = ALIVE_DEAD;
			break;

		default:
			break;
	}
}

static Decoration *createBit(float x, float y, Sprite *sprite, unsigned int flags)
{
	Decoration *d = allocEntity<Decoration>();

	initEntity(d);

	d->type = ET_DECORATION;
	d->x = x;
	d->y = y;
	d->spriteFrame = 0;
	d->flags |= flags;

	for (int i = 0; i < 3; i++)
	{
		d->sprite[i] = sprite;
	}

	if (sprite != NULL)
	{
		d->w = sprite->w;
		d->h = sprite->h;
	}

	return d;
}

static Decoration *createFleshChunk(float x, float y, Sprite *sprite)
{
	unsigned int flags = DECORATION_FLAGS;
	Decoration *d;

	if (!isExtraBlood())
	{
		// Lets doEntities remove the chunk once it is far from the view; with extra blood it stays
		// until its health runs out.
		flags |= EF_KILL_OFFSCREEN;
	}

	d = createBit(x, y, sprite, flags);

	d->bleedTime = isExtraBlood() ? EXTRA_BLEED_FRAMES : BLEED_FRAMES;

	d->tick = fleshChunkTick;
	d->action = fleshChunkAction;
	d->touch = fleshChunkTouch;

	return d;
}

static void throwBit(Decoration *d)
{
	// Sideways about -2 to 2 pixels a frame, and upward (negative) 10 to 15, which gravity of 0.5
	// a frame uses up in 20 to 30 frames.
	d->dx = rrnd(-20, 20) / 10.0f;
	d->dy = (float)-rrnd(10, 15);
}

void addFleshChunk(float x, float y)
{
	Decoration *d;

	if (app.config.blood == BLOOD_OFF)
	{
		return;
	}

	d = createFleshChunk(x, y, fleshSprites[0]);

	// Without extra blood the chunk lives 15 frames, less than its 180 bleeding frames, so it
	// drips to the end.
	d->health = isExtraBlood() ? rrnd(2, 4) * FPS : CHUNK_FRAMES;
}

void throwFleshChunks(float x, float y, int n)
{
	Decoration *d;
	int count = n * app.config.blood;

	for (int i = 0; i < count; i++)
	{
		d = createFleshChunk(x, y, fleshSprites[i % NUM_BITS_SPRITES]);

		throwBit(d);

		d->health = isExtraBlood() ? rrnd(60, 300) * FPS : rrnd(3, 12) * FPS;
	}
}

void throwDebris(float x, float y, int n)
{
	Decoration *d;

	for (int i = 0; i < n; i++)
	{
		d = createBit(x, y, debrisSprites[i % NUM_BITS_SPRITES], DECORATION_FLAGS | EF_KILL_OFFSCREEN);

		throwBit(d);

		d->effect = rand() % 2;
		d->health = isExtraBlood() ? rrnd(30, 60) * FPS : rrnd(1, 10) * FPS;

		d->tick = debrisTick;
		d->action = debrisAction;
		d->touch = debrisTouch;
		d->changeEnvironment = debrisChangeEnvironment;
	}
}
