#include "common.h"

#include "entities/weapons/bullet.h"
#include "system/util.h"
#include "world/entity.h"
#include "world/explosions.h"
#include "world/particles.h"

#define MISSILE_FLAGS (EF_WEIGHTLESS | EF_NO_ENVIRONMENT | EF_IGNORE_BULLETS | EF_KILL_OFFSCREEN | EF_NO_TELEPORT)
#define MISSILE_BLAST_RADIUS 65

void initMissile(Entity *b)
{
	b->flags = MISSILE_FLAGS;
	b->tick = missileTick;
	b->touch = missileTouch;
}

// A missile whose lifetime runs out vanishes without exploding.
void missileTick(void)
{
	self->health--;

	if (checkWorldEdge(self))
	{
		return;
	}

	// A flame trail at its rear, every other frame.
	if (self->health & 1)
	{
		addFlameParticle(self->x + self->facing * self->w + rrnd(-2, 2), self->y + self->h / 2, 0);
	}
}

// The first wall or target blows it up; it explodes once, even when it meets
// several things in the same frame.
void missileTouch(Entity *other)
{
	Bullet *b = (Bullet *)self;

	if (b->alive != ALIVE_ALIVE)
	{
		return;
	}

	if (other != NULL && (other == b->owner || (other->flags & EF_IGNORE_BULLETS) || other->type == b->ownerType))
	{
		return;
	}

	addExplosion(b->x, b->y, MISSILE_BLAST_RADIUS, b->owner);

	b->alive = ALIVE_DEAD;
}
