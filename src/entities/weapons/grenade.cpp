#include "common.h"

#include "entities/weapons/bullet.h"
#include "system/sound.h"
#include "world/entity.h"
#include "world/explosions.h"
#include "world/map.h"

#define GRENADE_FLAGS (EF_BOUNCES | EF_PERFECT_BOUNCE | EF_IGNORE_BULLETS | EF_KILL_OFFSCREEN | EF_NO_TELEPORT)
#define GRENADE_IMPACT_DAMAGE 25
#define GRENADE_BLAST_RADIUS 100
#define GRENADE_MAX_RISE -8

// The bounce a grenade had before it became one; the same for every grenade.
static float (*baseBounce)(float v);

void initGrenade(Entity *b)
{
	b->flags = GRENADE_FLAGS;
	b->tick = grenadeTick;
	b->touch = grenadeTouch;
	b->die = grenadeDie;

	// Made a grenade twice, it keeps the bounce it had first.
	if (b->bounce != grenadeBounce)
	{
		baseBounce = b->bounce;
	}

	b->bounce = grenadeBounce;
}

void grenadeTick(void)
{
	self->health--;

	checkWorldEdge(self);
}

float grenadeBounce(float v)
{
	if (self->environment == ENV_AIR)
	{
		playShotSound(self, SND_GRENADE_BOUNCE);
	}

	return baseBounce != NULL ? baseBounce(v) : entityDefaultBounce(v);
}

static void explode(Bullet *b)
{
	addExplosion(b->x, b->y, GRENADE_BLAST_RADIUS, b->owner);

	b->alive = ALIVE_DEAD;

	addScorchDecal((int)((b->x + b->w / 2) / TILE_SIZE), (int)(b->y / TILE_SIZE) + 1);
}

void grenadeTouch(Entity *other)
{
	Bullet *b = (Bullet *)self;

	if (b->alive != ALIVE_ALIVE)
	{
		return;
	}

	if (b->dy < GRENADE_MAX_RISE)
	{
		b->dy = GRENADE_MAX_RISE;
	}

	// Walls, floors, doors, lifts and the shooter's own side: it bounces on.
	if (other == NULL || other == b->owner || (other->flags & EF_IGNORE_BULLETS) || other->isSolid || other->type == b->ownerType || other->type == ET_LIFT)
	{
		return;
	}

	if (other->flags & EF_METAL)
	{
		addHitSparks(b);
	}
	else
	{
		addHitFlesh(b);
	}

	countHit(b, other);

	if (!(other->flags & EF_EXPLOSION_RESISTANT))
	{
		hurtEntity(other, GRENADE_IMPACT_DAMAGE);
	}

	explode(b);
}

void grenadeDie(void)
{
	explode((Bullet *)self);
}
