/*
 * Drives an enemy gun that does not move itself while it lives: it looks about at random until it
 * can engage the hero, then fires short volleys of missiles. Walking leads to thinking, thinking
 * to attacking, and a finished volley back to walking. Once health is gone, cannonDie throws the
 * wreck and cannonDying counts health further down, with a blast at every third step, until it is
 * burnt out and the objectives and drops are dealt with.
 */
#include "common.h"

#include "entities/enemies/cannon.h"
#include "entities/items/item.h"
#include "entities/unit.h"
#include "entities/weapons/weapons.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/entities.h"
#include "world/entity.h"
#include "world/explosions.h"
#include "world/map.h"
#include "world/objectives.h"
#include "world/world.h"

#define MAX_VOLLEY 4
#define BLAST_RADIUS 50
#define BLAST_EVERY 3
#define DYING_THROW -9
#define DYING_DRIFT 5
#define TARGET_FIRE_CHANCE 25
#define TARGET_FIRE_ROLL 35
#define FIRE_CHANCE 25

static Unit *me(void)
{
	return static_cast<Unit *>(self);
}

static int canEngage(Unit *u)
{
	Entity *hero = world.player;

	if (world.state != WS_PLAYING || dev.blind || hero == NULL)
	{
		return 0;
	}

	// A hero behind it goes unnoticed until it turns, by chance in cannonThink or when it is hit.
	if (!isFacingEntity(u, hero))
	{
		return 0;
	}

	if (getDistance((int)hero->x, (int)hero->y, (int)u->x, (int)u->y) > CANNON_SIGHT_RANGE)
	{
		return 0;
	}

	return canSeeJorl(u);
}

void cannonWalk(void)
{
	self->action = cannonThink;
}

void cannonThink(void)
{
	Unit *u = me();
	int r, fires;

	u->thinkTime = rrnd(30, 60);

	if (!canEngage(u))
	{
		u->facing = (rand() & 1) ? FACING_LEFT : FACING_RIGHT;
		u->thinkTime = rrnd(30, 60);
		return;
	}

	r = rand();

	// A mission target fires on 25 of 35 rolls, about 71 percent; any other cannon on 25 of 100.
	if (u->isMissionTarget)
	{
		fires = rand() % TARGET_FIRE_ROLL < TARGET_FIRE_CHANCE;
	}
	else
	{
		fires = r % 100 < FIRE_CHANCE;
	}

	// The volley starts when this think's wait has run out.
	if (fires)
	{
		u->shotsToFire = rrnd(1, u->maxShotsToFire);
		u->action = cannonAttack;
	}
}

void cannonAttack(void)
{
	Unit *u = me();

	if (world.player != NULL)
	{
		// Turns even while reloading, so a hero who jumps over it is followed.
		u->facing = world.player->x < u->x ? FACING_LEFT : FACING_RIGHT;
	}

	if (u->reload > 0)
	{
		return;
	}

	// A shot the rule refuses still counts, so a volley always ends.
	u->fireWeapon();

	if (--u->shotsToFire <= 0)
	{
		u->shotsToFire = 0;

		u->walk();
	}
}

void cannonApplyDamage(int amount)
{
	Unit *u = me();

	// A burning-out cannon takes nothing more: its countdown runs on.
	if (u->health <= 0)
	{
		return;
	}

	// Excess damage is kept: 5 left and a hit of 20 give -15, and the burning out counts on from
	// there.
	u->health -= amount;
	u->thinkTime = 0;

	if (world.player != NULL)
	{
		u->facing = u->x < world.player->x ? FACING_RIGHT : FACING_LEFT;
	}
}

void cannonDie(void)
{
	Unit *u = me();

	u->action = cannonDying;
	u->facing = FACING_DIE;
	u->thinkTime = 0;
	u->spriteTime = 0;
	u->spriteFrame = 0;

	u->flags |= EF_ALWAYS_PROCESS | EF_BOUNCES;

	if (u->environment == ENV_AIR)
	{
		u->dy = DYING_THROW;
	}

	u->dx = (randF() - randF()) * DYING_DRIFT;

	u->flags &= ~EF_HALT_AT_EDGE;
}

void cannonDying(void)
{
	Unit *u = me();

	u->health--;

	if (u->health % BLAST_EVERY == 0)
	{
		addScorchDecal((int)((u->x + u->w / 2) / TILE_SIZE), (int)((u->y + u->h) / TILE_SIZE));

		addExplosion(u->x, u->y, BLAST_RADIUS, u);

		throwDebris(u->x + u->w / 2, u->y + u->h / 2, 1);
	}

	// Passes once: alive becomes ALIVE_DEAD below, though health stays under the limit.
	if (u->alive == ALIVE_DYING && u->health <= CANNON_BURNT_OUT)
	{
		updateObjective(u->name);
		updateObjective("ENEMY");
		fireTriggers(u->name);

		dropCarriedItem();

		u->alive = ALIVE_DEAD;

		dropWeaponPickup((int)u->x, (int)u->y);
	}
}

// Left empty, so the living cannon's sprite frame is not advanced here.
void cannonAnimate(void)
{
}

SDL_Rect cannonGetBounds(void)
{
	SDL_Rect r;

	r.x = (int)(self->x + CANNON_BOUNDS_OFFSET);
	r.y = (int)self->y;
	r.w = CANNON_BOUNDS_WIDTH;
	r.h = self->h;

	return r;
}

// Compares top edges; the target must not be NULL.
int cannonCanFire(Entity *target)
{
	return fabsf(target->y - self->y) <= CANNON_FIRE_HEIGHT;
}

Entity *initCannon(void)
{
	Unit *u = static_cast<Unit *>(createUnit());

	u->type = ET_ENEMY;
	u->typeName = "Cannon";

	u->sprite[FACING_RIGHT] = getSprite("CannonRight");
	u->sprite[FACING_LEFT] = getSprite("CannonLeft");
	// cannonDie sets this facing, so the slot needs a sprite; the wreck shows the left one
	// whichever way it pointed.
	u->sprite[FACING_DIE] = getSprite("CannonLeft");

	u->flags |= EF_METAL | EF_EXPLOSION_RESISTANT;

	u->weaponType = WPN_MISSILE;
	u->maxShotsToFire = MAX_VOLLEY;
	u->canCarryItem = 1;
	u->reload = 0;
	u->health = u->healthMax = CANNON_HEALTH;

	u->action = u->walk = cannonWalk;
	u->animate = cannonAnimate;
	u->applyDamage = cannonApplyDamage;
	u->die = cannonDie;
	u->getBounds = cannonGetBounds;
	u->canFire = cannonCanFire;

	return u;
}
