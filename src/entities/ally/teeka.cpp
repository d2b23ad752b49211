#include "common.h"

#include "entities/ally/teeka.h"
#include "entities/unit.h"
#include "entities/weapons/bullet.h"
#include "entities/weapons/weapons.h"
#include "system/sound.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/particles.h"
#include "world/world.h"

#define LOOK_MIN 30
#define LOOK_MAX 60
#define VOLLEY_MIN 3
#define VOLLEY_MAX 5
#define VOLLEY_REST 60

#define SHOT_SPEED 9
#define SHOT_LIFETIME 360
#define SHOT_RELOAD 8
#define JUMP_CHANCE 10
#define JUMP_SPEED -12

#define NO_TARGET -1

// There is one Teeka at a time. Her target is held by its id, not by a
// reference: it may die and be freed while she stands out of range, where
// she is not updated.
static int teekaTargetId = NO_TARGET;
static void (*teekaBaseTick)(void);
static int teekaLeaving;
static Sprite *aimedShotSprite;

static Unit *me(void)
{
	return static_cast<Unit *>(self);
}

// The target, while it is still in the world and not about to be removed.
static Entity *findTarget(void)
{
	if (teekaTargetId == NO_TARGET)
	{
		return NULL;
	}

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		if (e->uniqueId == teekaTargetId)
		{
			return e->alive != ALIVE_DEAD ? e : NULL;
		}
	}

	return NULL;
}

// The target is gone: she looks again.
static void loseTarget(Unit *u)
{
	teekaTargetId = NO_TARGET;

	u->action = teekaLookForEnemy;
}

Entity *getTeekaTarget(void)
{
	return findTarget();
}

int isTeekaLeaving(void)
{
	return teekaLeaving;
}

Entity *initTeeka(void)
{
	Unit *u = static_cast<Unit *>(createUnit());

	u->type = ET_TEEKA;
	u->typeName = "Teeka";
	u->flags |= EF_IMMUNE;
	u->weaponType = WPN_AIMED_SHOT;

	u->sprite[FACING_RIGHT] = getSprite("TeekaRight");
	u->sprite[FACING_LEFT] = getSprite("TeekaLeft");
	u->sprite[FACING_DIE] = getSprite("TeekaLeft");

	u->health = u->healthMax = TEEKA_HEALTH;

	u->action = teekaLookForEnemy;
	teekaBaseTick = u->tick;
	u->tick = teekaTick;
	u->applyDamage = teekaApplyDamage;

	teekaTargetId = NO_TARGET;
	teekaLeaving = 0;
	aimedShotSprite = getSprite("AimedShot");

	return u;
}

void teekaExitMission(void)
{
	teekaLeaving = 1;
}

void teekaTick(void)
{
	Unit *u = me();
	Entity *target;

	u->health = u->healthMax = TEEKA_HEALTH;

	if (teekaTargetId != NO_TARGET)
	{
		target = findTarget();

		if (target != NULL)
		{
			u->facing = target->x < u->x ? FACING_LEFT : FACING_RIGHT;
		}
		else
		{
			loseTarget(u);
		}
	}

	teekaBaseTick();

	// Slime, lava and drowning take a unit's health in its tick; she never
	// dies.
	u->health = TEEKA_HEALTH;
}

void teekaLookForEnemy(void)
{
	Unit *u = me();
	Entity *target = NULL;
	int best = TEEKA_RANGE;
	int d;

	u->thinkTime = rrnd(LOOK_MIN, LOOK_MAX);

	teekaTargetId = NO_TARGET;

	// The nearest enemy in sight; of equals, the first in the world's list.
	// Dying ones too; bosses are not hers to fight.
	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		if (e->type != ET_ENEMY || e->alive == ALIVE_DEAD)
		{
			continue;
		}

		d = getDistance((int)u->x, (int)u->y, (int)e->x, (int)e->y);

		if (d < best && hasLineOfSight(u, e))
		{
			target = e;
			best = d;
		}
	}

	if (target != NULL)
	{
		teekaTargetId = target->uniqueId;

		u->shotsToFire = rrnd(VOLLEY_MIN, VOLLEY_MAX);
		u->action = teekaAttack;
		return;
	}

	if (teekaLeaving)
	{
		addTeleportStars(u);

		u->alive = ALIVE_DEAD;

		playBattleSound(SND_TELEPORT, u->uniqueId & 63, (int)u->x, (int)u->y);
		return;
	}

	u->facing = (rand() & 1) ? FACING_RIGHT : FACING_LEFT;
}

void teekaAttack(void)
{
	Unit *u = me();
	Entity *target = findTarget();
	Bullet *shot;
	float sx, sy;

	// A target that died (or was removed) ends the volley.
	if (target == NULL)
	{
		loseTarget(u);
		return;
	}

	if (u->reload > 0)
	{
		return;
	}

	if (target->y < u->y && u->isOnGround && rand() % JUMP_CHANCE == 0)
	{
		u->dy = JUMP_SPEED;
	}

	getSlope((int)target->x, (int)target->y, (int)u->x, (int)u->y, &sx, &sy);

	shot = createBullet(u, aimedShotSprite->w);
	shot->damage = 1;
	shot->facing = u->facing;
	shot->sprite[0] = shot->sprite[1] = aimedShotSprite;
	shot->weaponType = WPN_AIMED_SHOT;
	shot->dx = sx * SHOT_SPEED;
	shot->dy = sy * SHOT_SPEED;
	shot->health = SHOT_LIFETIME;

	u->reload = SHOT_RELOAD;

	playBattleSound(SND_PISTOL, u->uniqueId & 63, (int)u->x, (int)u->y);

	if (--u->shotsToFire <= 0)
	{
		u->shotsToFire = 0;
		u->thinkTime = VOLLEY_REST;
		u->action = teekaLookForEnemy;
	}
}

void teekaApplyDamage(int amount)
{
	Unit *u = me();

	if (u->alive == ALIVE_DEAD)
	{
		return;
	}

	// An enemy's shot goes through as it would for any unit (her tick
	// restores her health): she turns to the hero and acts at once. Unlike a
	// hurt mission target she never teleports away: she would have no walk to
	// come back to.
	u->health -= amount;

	if (u->health > 0)
	{
		u->thinkTime = 0;

		if (world.player != NULL)
		{
			u->facing = u->x < world.player->x ? FACING_RIGHT : FACING_LEFT;
		}
	}
}
