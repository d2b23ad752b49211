/*
 * Creates a shot at its owner's middle and carries it until it hits something, leaves the map or,
 * for the hero's shots, leaves the view. The tick handles age and edges, while the touch decides
 * between passing through, striking a surface and hurting an entity. The smaller helpers split
 * those steps up, and both paths end a shot by setting alive to ALIVE_DEAD.
 */
#include "common.h"

#include "entities/weapons/bullet.h"
#include "game/game.h"
#include "system/sound.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/entity.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/world.h"

#define BULLET_FLAGS (EF_WEIGHTLESS | EF_NO_ENVIRONMENT | EF_IGNORE_BULLETS | EF_KILL_OFFSCREEN | EF_NO_TELEPORT)

Bullet *createBullet(Entity *owner, int width)
{
	Bullet *b = allocEntity<Bullet>();

	initEntity(b);

	// Centres the shot: an owner at x 100 and 40 wide with a shot 10 wide gives 115.
	b->x = owner->x + owner->w / 2 - width / 2;
	b->y = owner->y + owner->h / 2 - 3;
	b->facing = owner->facing;
	b->dx = owner->facing == FACING_RIGHT ? BULLET_SPEED : -BULLET_SPEED;
	b->flags = BULLET_FLAGS;
	b->owner = owner;
	// Copied so that later checks of who fired need not read the owner's record; owner itself is
	// only compared as a pointer.
	b->ownerType = owner->type;
	b->tick = bulletTick;
	b->touch = bulletTouch;
	b->damage = 1;
	b->health = BULLET_LIFETIME;
	b->spriteFrame = 0;

	return b;
}

int isHeroOwned(Bullet *b)
{
	return b->ownerType == ET_JORL;
}

int isBulletExempt(Bullet *b, Entity *other)
{
	if (other == b->owner || (other->flags & EF_IGNORE_BULLETS) || other->type == b->ownerType)
	{
		return 1;
	}

	if (b->ownerType == ET_TEEKA && other->type == ET_JORL)
	{
		return 1;
	}

	return b->ownerType == ET_JORL && other->type == ET_TEEKA;
}

int isCountedHit(Bullet *b, Entity *other)
{
	return isHeroOwned(b) && (other->type == ET_ENEMY || other->type == ET_BOSS || other->type == ET_DESTRUCTABLE);
}

void countHit(Bullet *b, Entity *other)
{
	if (isCountedHit(b, other))
	{
		incrementStat(STAT_SHOTS_HIT);
	}
}

void hurtEntity(Entity *other, int amount)
{
	// applyDamage acts on self, so the victim stands in for the bullet during the call; without
	// the restore, the caller would go on with the wrong self.
	Entity *saved = swapSelf(other);

	other->applyDamage(amount);

	restoreSelf(saved);
}

void addHitSparks(Entity *b)
{
	addSparkParticles(b->x, b->y);
}

void addHitFlesh(Entity *b)
{
	addFleshChunk(b->x, b->y);
}

void playShotSound(Entity *b, int sound)
{
	playBattleSound(sound, b->uniqueId & 63, (int)b->x, (int)b->y);
}

int checkWorldEdge(Entity *b)
{
	if (b->x <= 0 || b->y <= 0 || b->x >= MAP_PIXEL_WIDTH - b->w || b->y >= MAP_PIXEL_HEIGHT - b->h)
	{
		b->alive = ALIVE_DEAD;

		return 1;
	}

	return 0;
}

void bulletTick(void)
{
	Bullet *b = (Bullet *)self;

	b->health--;

	if (checkWorldEdge(b))
	{
		return;
	}

	// The hero's shots end at the edge of the view.
	if (isHeroOwned(b))
	{
		if (b->x < camera.x || b->y < camera.y || b->x > camera.x + app.config.winWidth || b->y > camera.y + app.config.winHeight)
		{
			b->alive = ALIVE_DEAD;
		}
	}
}

void bulletTouch(Entity *other)
{
	Bullet *b = (Bullet *)self;

	// A spent shot may still be touched again; this keeps it from hurting a second entity.
	if (b->alive != ALIVE_ALIVE)
	{
		return;
	}

	if (other == NULL)
	{
		addHitSparks(b);

		b->alive = ALIVE_DEAD;

		playShotSound(b, (rand() & 1) ? SND_RICO_1 : SND_RICO_2);

		return;
	}

	if (isBulletExempt(b, other))
	{
		// The shot stays alive here, so it flies on through its owner and the owner's side.
		return;
	}

	hurtEntity(other, b->damage);

	if (other->flags & EF_METAL)
	{
		playShotSound(b, SND_METAL_HIT);

		addHitSparks(b);
	}
	else
	{
		playShotSound(b, SND_FLESH_HIT);

		addHitFlesh(b);
	}

	b->alive = ALIVE_DEAD;

	countHit(b, other);
}
