#include "common.h"

#include "entities/hero/jorl.h"
#include "entities/weapons/bullet.h"
#include "system/sound.h"
#include "system/util.h"
#include "world/entity.h"
#include "world/world.h"

#define LASER_FLAGS (EF_WEIGHTLESS | EF_NO_ENVIRONMENT | EF_IGNORE_BULLETS | EF_KILL_OFFSCREEN | EF_NO_TELEPORT | EF_BOUNCES | EF_PERFECT_BOUNCE)
#define LASER_DAMAGE 2

void initLaser(Entity *b)
{
	b->flags = LASER_FLAGS;
	b->tick = laserTick;
	b->touch = laserTouch;

	((Bullet *)b)->lastHitId = -1;
}

void laserTick(void)
{
	self->health--;

	checkWorldEdge(self);
}

// A laser goes on after a hit, hurting on every frame of contact; walls turn
// it back through its flags and the ordinary bounce.
void laserTouch(Entity *other)
{
	Bullet *b = (Bullet *)self;
	Jorl *j;

	if (b->alive != ALIVE_ALIVE || other == NULL || isBulletExempt(b, other))
	{
		return;
	}

	if (b->lastHitId == other->uniqueId && b->lastHitLife == b->health)
	{
		return;
	}

	b->lastHitId = other->uniqueId;
	b->lastHitLife = b->health;

	if (other->flags & EF_METAL)
	{
		addHitSparks(b);

		playShotSound(b, SND_METAL_HIT);
	}
	else
	{
		addHitFlesh(b);

		playShotSound(b, SND_FLESH_HIT);
	}

	hurtEntity(other, LASER_DAMAGE);

	// Only the first hit of a laser counts toward the hero's accuracy.
	if (!(b->flags & EF_HIT_COUNTED) && isCountedHit(b, other))
	{
		b->flags |= EF_HIT_COUNTED;

		countHit(b, other);
	}

	if (other->type == ET_JORL && other == world.player)
	{
		j = (Jorl *)other;

		if (j->stunTimer == 0)
		{
			j->dx = rrnd(-8, 8);
			j->dy = rrnd(-12, 0);

			stunJorl();
		}
	}
}
