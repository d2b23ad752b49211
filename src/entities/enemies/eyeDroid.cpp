/*
 * Builds and runs a family of flying gun robots on top of the common unit. eyeDroidThink halves
 * the drift, then approaches, waits or starts a volley if the hero is in view, and otherwise calls
 * eyeDroidWander. When destroyed, the droid loses its weightlessness and falls; eyeDroidTouch ends
 * the fall on a solid hit and eyeDroidDying ends it in a liquid, both through eyeDroidCrash. Base
 * operations are kept in pointers shared by the family, and self must be the droid whenever one of
 * these operations runs.
 */
#include "common.h"

#include "entities/enemies/eyeDroid.h"
#include "entities/items/item.h"
#include "entities/unit.h"
#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "system/sound.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/entities.h"
#include "world/entity.h"
#include "world/explosions.h"
#include "world/map.h"
#include "world/objectives.h"
#include "world/particles.h"
#include "world/world.h"

#define DYING_HOP -12
#define DYING_DRIFT 3
#define WEAPON_DROP_CHANCE 35

// The touch and tick the family replaces and still runs.
static void (*eyeDroidBaseTouch)(Entity *other);
static void (*eyeDroidBaseTick)(void);
// The attack the GrenadeEyeDroid wraps.
static void (*grenadeEyeDroidBaseAttack)(void);

static Unit *me(void)
{
	return static_cast<Unit *>(self);
}

// A droid sees all round: only the state, the distance and the line of
// sight decide.
static int canEngage(Unit *u)
{
	Entity *hero = world.player;

	if (world.state != WS_PLAYING || dev.blind || hero == NULL)
	{
		return 0;
	}

	if (getDistance((int)hero->x, (int)hero->y, (int)u->x, (int)u->y) > EYE_DROID_SIGHT_RANGE)
	{
		return 0;
	}

	return canSeeJorl(u);
}

// Draws a volley of at least one shot and lets the attack take over action from eyeDroidThink.
static void startVolley(Unit *u)
{
	u->shotsToFire = rrnd(1, u->maxShotsToFire);
	u->action = u->attack;
}

void eyeDroidThink(void)
{
	Unit *u = me();
	double r;

	// Each think takes half the drift off before deciding.
	u->dx *= 0.5f;
	u->dy *= 0.5f;

	u->thinkTime = rrnd(30, 60);

	if (!canEngage(u))
	{
		eyeDroidWander();
		return;
	}

	r = randF();

	// With the roll kept below 0.65, approaching without firing drops from half of the thinks to
	// about 23 percent.
	if (world.worldType == WORLD_TYPE_OUTPOST || game.plusFlags != 0)
	{
		r = randF() * 0.65;
	}

	// Below 0.3 the last branch is out of reach: a mission target fires on two thinks in three and
	// hovers on the third.
	if (u->isMissionTarget)
	{
		r = randF() * 0.3;
	}

	if (r < 0.1)
	{
		eyeDroidApproach();
		startVolley(u);
	}
	else if (r < 0.2)
	{
		// Only the sideways drift stops; the halved dy carries on, so a droid that was rising at 1
		// still rises at 0.5 while it fires.
		u->dx = 0;
		startVolley(u);
	}
	else if (r < 0.5)
	{
		u->dx = 0;
	}
	else
	{
		eyeDroidApproach();
	}

	u->thinkTime = rrnd(30, 60);
}

// Each axis moves by its own offset, held to one pixel: a hero 300 to the right and 0.4 below
// gives dx 1 and dy 0.4, so the droid eases in instead of overshooting.
void eyeDroidApproach(void)
{
	Unit *u = me();
	Entity *hero = world.player;

	if (hero == NULL)
	{
		return;
	}

	u->dx = limit(hero->x - u->x, -1, 1);
	u->dy = limit(hero->y - u->y, -1, 1);
	u->thinkTime = rrnd(30, 60);
	u->facing = u->dx < 0 ? FACING_LEFT : FACING_RIGHT;
}

// One time in three each, it stops and looks a random way, takes a new drift, or stops and keeps
// its facing. The two stops leave dy to be worn down by the halving in eyeDroidThink.
void eyeDroidWander(void)
{
	Unit *u = me();

	switch (rand() % 3)
	{
		case 0:
			u->dx = 0;
			u->facing = (rand() & 1) ? FACING_LEFT : FACING_RIGHT;
			u->thinkTime = rrnd(30, 60);
			break;

		case 1:
			// Whole hundredths give fractional speeds of at most 1 either way: a roll of -37
			// becomes -0.37.
			u->dx = rrnd(-100, 100) * 0.01f;
			u->dy = rrnd(-100, 100) * 0.01f;
			u->thinkTime = rrnd(30, 60);
			u->facing = u->dx < 0 ? FACING_LEFT : FACING_RIGHT;
			break;

		default:
			u->dx = 0;
			u->thinkTime = rrnd(30, 60);
			break;
	}
}

// Swaps between grenades and aimed shots only when no shots remain, so the volley under way keeps
// its weapon and size.
void grenadeEyeDroidAttack(void)
{
	Unit *u = me();

	grenadeEyeDroidBaseAttack();

	if (u->shotsToFire == 0)
	{
		if (rand() % 100 < 25)
		{
			u->weaponType = WPN_AIMED_SHOT;
			u->maxShotsToFire = 3;
		}
		else
		{
			u->weaponType = WPN_GRENADES;
			u->maxShotsToFire = 1;
		}
	}
}

void eyeDroidTick(void)
{
	Unit *u = me();

	eyeDroidBaseTick();

	// A falling wreck trails smoke.
	if (u->alive == ALIVE_DYING)
	{
		addSmokeParticle(u->x + u->w / 2, u->y, 0);
	}
}

void eyeDroidTouch(Entity *other)
{
	Unit *u = me();

	eyeDroidBaseTouch(other);

	// A NULL other counts as a solid hit. The state is tested after the base touch, so a droid
	// that is no longer dying does not crash again.
	if (u->alive == ALIVE_DYING && (other == NULL || other->isSolid))
	{
		eyeDroidCrash();
	}
}

void eyeDroidDie(void)
{
	Unit *u = me();

	u->dx = (randF() - randF()) * DYING_DRIFT;

	// It drops out of the sky.
	u->flags &= ~(EF_WEIGHTLESS | EF_HALT_AT_EDGE | EF_GONE);
	u->flags |= EF_ALWAYS_PROCESS;

	u->facing = FACING_DIE;
	u->action = eyeDroidDying;
	// A short upward kick before gravity, restored by clearing EF_WEIGHTLESS, brings it down.
	u->dy = DYING_HOP;
	u->spriteTime = 0;
	u->spriteFrame = 0;
	u->thinkTime = 0;

	playBattleSound((rand() & 1) ? SND_ROBOT_1 : SND_ROBOT_2, u->uniqueId & 63, (int)u->x, (int)u->y);
}

// In air it just waits for eyeDroidTouch to report a hit. In any other environment it crashes at
// once, without needing to reach the bottom.
void eyeDroidDying(void)
{
	Unit *u = me();

	if (u->environment == ENV_AIR)
	{
		return;
	}

	eyeDroidBaseTouch(NULL);

	if (u->alive == ALIVE_DYING)
	{
		eyeDroidCrash();
	}
}

// Callers must first check for ALIVE_DYING, as nothing here stops a second payout of drops and
// stats.
void eyeDroidCrash(void)
{
	Unit *u = me();

	dropCarriedItem();

	// Marked dead before the blast, so a touch arising from the explosion cannot start another
	// crash.
	u->alive = ALIVE_DEAD;

	// Its own blast spares it: it is the cause.
	addExplosion(u->x, u->y, EYE_DROID_BLAST_RADIUS, u);

	throwDebris(u->x + u->w / 2, u->y + u->h / 2, rrnd(3, 5));

	if (rand() % 100 < WEAPON_DROP_CHANCE)
	{
		dropWeaponPickup((int)u->x, (int)u->y);
	}

	dropRandomItem((int)u->x, (int)u->y);

	updateObjective(u->name);
	updateObjective("ENEMY");
	fireTriggers(u->name);

	if (u->isMissionTarget)
	{
		incrementStat(STAT_TARGETS_DEFEATED);
	}

	incrementStat(STAT_ENEMIES_KILLED);

	// The row is taken from the droid's bottom edge plus one, which puts the scorch on the tile
	// beneath it.
	addScorchDecal((int)((u->x + u->w / 2) / TILE_SIZE), (int)((u->y + u->h) / TILE_SIZE) + 1);
}

Entity *createEyeDroid(void)
{
	Unit *u = static_cast<Unit *>(createUnit());

	u->flags |= EF_WEIGHTLESS | EF_HALT_AT_EDGE | EF_METAL;

	// Tick and touch must be saved before they are replaced, or the wrappers would end up calling
	// themselves.
	eyeDroidBaseTick = u->tick;
	u->tick = eyeDroidTick;
	eyeDroidBaseTouch = u->touch;
	u->touch = eyeDroidTouch;
	u->die = eyeDroidDie;
	u->action = u->walk = eyeDroidThink;

	return u;
}

static Unit *createEyeDroidKind(const UnitKind &k)
{
	// The base comes first because the kind's values are laid over a finished droid.
	return applyUnitKind(static_cast<Unit *>(createEyeDroid()), k);
}

// Fires at any height; the distance and sight tests in canEngage were passed when the volley
// began.
int pistolEyeDroidCanFire(Entity *target)
{
	(void)target;

	return 1;
}

int machineGunEyeDroidCanFire(Entity *target)
{
	return isLevelWithSelf(target, EYE_DROID_FIRE_HEIGHT);
}

int grenadeEyeDroidCanFire(Entity *target)
{
	return isLevelWithSelf(target, EYE_DROID_FIRE_HEIGHT);
}

int shotgunEyeDroidCanFire(Entity *target)
{
	(void)target;

	return 1;
}

int laserEyeDroidCanFire(Entity *target)
{
	return isLevelWithSelf(target, EYE_DROID_FIRE_HEIGHT);
}

int spreadGunEyeDroidCanFire(Entity *target)
{
	// The spread reaches well off level, so its band is 320 where the other height rules use 128.
	return isLevelWithSelf(target, EYE_DROID_SPREAD_FIRE_HEIGHT);
}

int plasmaEyeDroidCanFire(Entity *target)
{
	return isLevelWithSelf(target, EYE_DROID_FIRE_HEIGHT);
}

Entity *initPistolEyeDroid(void)
{
	return createEyeDroidKind({"PistolEyeDroid", "PistolDroidRight", "PistolDroidLeft", "PistolDroidDie", WPN_AIMED_SHOT, 3, pistolEyeDroidCanFire});
}

Entity *initMachineGunEyeDroid(void)
{
	return createEyeDroidKind({"MachineGunEyeDroid", "MachineGunDroidRight", "MachineGunDroidLeft", "MachineGunDroidDie", WPN_MACHINE_GUN, 5, machineGunEyeDroidCanFire});
}

Entity *initGrenadeEyeDroid(void)
{
	Unit *u = createEyeDroidKind({"GrenadeEyeDroid", "GrenadeDroidRight", "GrenadeDroidLeft", "GrenadeDroidDie", WPN_GRENADES, 1, grenadeEyeDroidCanFire});

	// Wrapped last, once the kind is applied, so no later step replaces the wrapper.
	grenadeEyeDroidBaseAttack = u->attack;
	u->attack = grenadeEyeDroidAttack;

	return u;
}

Entity *initShotgunEyeDroid(void)
{
	return createEyeDroidKind({"ShotgunEyeDroid", "ShotgunDroidRight", "ShotgunDroidLeft", "ShotgunDroidDie", WPN_SHOTGUN, 2, shotgunEyeDroidCanFire});
}

Entity *initLaserEyeDroid(void)
{
	return createEyeDroidKind({"LaserEyeDroid", "LaserDroidRight", "LaserDroidLeft", "LaserDroidDie", WPN_LASER, 1, laserEyeDroidCanFire});
}

Entity *initSpreadGunEyeDroid(void)
{
	return createEyeDroidKind({"SpreadGunEyeDroid", "SpreadGunDroidRight", "SpreadGunDroidLeft", "SpreadGunDroidDie", WPN_SPREAD, 3, spreadGunEyeDroidCanFire});
}

Entity *initPlasmaEyeDroid(void)
{
	return createEyeDroidKind({"PlasmaEyeDroid", "PlasmaDroidRight", "PlasmaDroidLeft", "PlasmaDroidDie", WPN_PLASMA, 6, plasmaEyeDroidCanFire});
}
