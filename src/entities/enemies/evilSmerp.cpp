/*
 * Builds and runs a family of walking gunmen on top of the common unit. Each init function lays a
 * kind's sprites, weapon, volley size and firing rule over createEvilSmerp, whose walk and action
 * are both evilSmerpThink. A think either deals with the hero, perhaps handing action to attack
 * for a volley, or passes to evilSmerpReturnHome. Death hands action to evilSmerpDying, which
 * waits for the body to come to rest and then pays out drops, objectives and stats once. The
 * operations read the global self, so it must point at the unit before they run.
 */
#include "common.h"

#include "entities/enemies/evilSmerp.h"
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
#include "world/map.h"
#include "world/objectives.h"
#include "world/particles.h"
#include "world/world.h"

#define WALK_SPEED 2
#define HOME_STEP_FRAMES 10
#define HOME_RANGE 64
#define HOME_JUMP_HEIGHT 64
#define HOME_JUMP_SPEED -12
// Counted in thinks, not frames: at HOME_STEP_FRAMES apart, 180 thinks give a walk home up to 1800
// frames.
#define HOME_THINKS 180
#define HOME_CHANCE 25

#define DYING_THROW -9
#define DYING_FAST_FALL 15
// Dying uses health as its clock: from 0, one point a call, the end comes after 60 calls, sooner
// if the last hit left health lower.
#define DYING_END -60
#define WEAPON_DROP_CHANCE 35

// The animate operation the family replaces and still runs.
static void (*smerpBaseAnimate)(void);
// The attack the GrenadeSmerp wraps.
static void (*grenadeSmerpBaseAttack)(void);

static Unit *me(void)
{
	return static_cast<Unit *>(self);
}

static int isSwimming(Unit *u)
{
	return (u->flags & EF_SWIMS) && u->environment != ENV_AIR;
}

static int canEngage(Unit *u)
{
	Entity *hero = world.player;

	if (world.state != WS_PLAYING || dev.blind || hero == NULL)
	{
		return 0;
	}

	if (!isFacingEntity(u, hero))
	{
		return 0;
	}

	if (getDistance((int)hero->x, (int)hero->y, (int)u->x, (int)u->y) > SMERP_SIGHT_RANGE)
	{
		return 0;
	}

	return canSeeJorl(u);
}

// Turns toward the hero and walks at him; level with him it keeps its way.
static void turnToHero(Unit *u)
{
	Entity *hero = world.player;

	if (hero->x < u->x)
	{
		u->facing = FACING_LEFT;
		u->dx = -WALK_SPEED;
	}
	else if (hero->x > u->x)
	{
		u->facing = FACING_RIGHT;
		u->dx = WALK_SPEED;
	}

	// A swimmer's speed is cut from 2 to 1. It rises only when the hero is higher; level with him
	// it sinks.
	if (u->flags & EF_SWIMS)
	{
		u->dx = limit(u->dx, -1, 1);
		u->dy = hero->y < u->y ? -1 : 1;
	}
}

// The attack is looked up when the volley starts, so a kind that has wrapped its attack gets the
// wrapper.
static void startVolley(Unit *u)
{
	u->shotsToFire = rrnd(1, u->maxShotsToFire);
	u->action = u->attack;
}

void evilSmerpThink(void)
{
	Unit *u = me();
	double r;

	// Set before the branch because evilSmerpReturnHome may replace it with a shorter wait.
	u->thinkTime = rrnd(30, 60);

	if (!canEngage(u))
	{
		evilSmerpReturnHome();
		return;
	}

	r = randF();

	// Rolling below 0.65 trims the plain approach from 50 to about 23 percent of thinks and lifts
	// volleys from 20 to about 31 percent.
	if (world.worldType == WORLD_TYPE_OUTPOST || game.plusFlags != 0)
	{
		r = randF() * 0.65;
	}

	// A mission target's roll replaces the one above: below 0.3, two thinks in three start a
	// volley and the rest stand still, so it never merely approaches.
	if (u->isMissionTarget)
	{
		r = randF() * 0.3;
	}

	if (r < 0.1)
	{
		turnToHero(u);
		startVolley(u);
	}
	else if (r < 0.2)
	{
		u->dx = 0;
		startVolley(u);
	}
	else if (r < 0.5)
	{
		u->dx = 0;
	}
	else
	{
		turnToHero(u);
	}
}

// Has two modes: while returnTimer runs it steers toward startX, otherwise it picks a random
// stroll and may start the timer, which takes effect at the next think.
void evilSmerpReturnHome(void)
{
	Unit *u = me();
	int s;

	if (u->returnTimer > 0)
	{
		u->thinkTime = HOME_STEP_FRAMES;
		u->returnTimer--;

		if (u->startX < u->x)
		{
			u->facing = FACING_LEFT;
			s = -1;
		}
		else
		{
			u->facing = FACING_RIGHT;
			s = 1;
		}

		// A swimmer in the water swims home at its depth; in the air (or
		// jumping for a home above) it hurries and thinks every frame. Those
		// thinks count too, so a walk that cannot arrive still ends.
		if (isSwimming(u))
		{
			u->dx = s;
			u->dy = 0;
		}
		else if (!u->isOnGround || (u->startY - u->y < -HOME_JUMP_HEIGHT && u->dx == 0))
		{
			// On the ground, this branch means home is more than 64 pixels above and the Smerp has
			// stopped: startY 300 and y 400 give -100, so it jumps. Clearing isOnGround makes the
			// next think count as airborne.
			if (u->isOnGround)
			{
				u->isOnGround = 0;
				u->dy = HOME_JUMP_SPEED;
			}

			u->dx = WALK_SPEED * s;
			u->thinkTime = 0;
		}
		else
		{
			u->dx = s;
		}

		// Only the horizontal distance counts, so passing under or over home also ends the walk.
		if (fabsf(u->startX - u->x) <= HOME_RANGE)
		{
			u->returnTimer = 0;
		}

		return;
	}

	// A Smerp marked spawnedIn never starts for home; the others do so on one stroll in four.
	if (!u->spawnedIn && rand() % 100 < HOME_CHANCE)
	{
		u->returnTimer = HOME_THINKS;
	}

	// This random facing survives only when dx comes out as 0; a moving Smerp is turned to its
	// direction below.
	u->facing = rand() % 100 < 50 ? FACING_LEFT : FACING_RIGHT;

	u->dx = rrnd(-1, 1);
	u->thinkTime = rrnd(30, 60);

	if (u->dx == -1)
	{
		u->facing = FACING_LEFT;
	}
	else if (u->dx == 1)
	{
		u->facing = FACING_RIGHT;
	}

	if (u->flags & EF_SWIMS)
	{
		u->dy = rrnd(-1, 1);
	}
}

void evilSmerpDie(void)
{
	Unit *u = me();

	u->action = evilSmerpDying;
	u->facing = FACING_DIE;
	u->thinkTime = 0;
	u->spriteTime = 0;
	u->spriteFrame = 0;

	// The edge halt must go, or it could hold back a body thrown toward a ledge.
	u->flags &= ~(EF_HALT_AT_EDGE | EF_GONE);
	u->flags |= EF_ALWAYS_PROCESS | EF_BOUNCES;

	if (u->environment == ENV_AIR)
	{
		u->dy = DYING_THROW;
	}

	// The difference of two rolls lies between -5 and 5 and favours small throws to either side.
	u->dx = (randF() - randF()) * 5;

	if (app.config.blood)
	{
		playBattleSound(SND_SCREAM_1 + rand() % 3, u->uniqueId & 63, (int)u->x, (int)u->y);
	}
}

void evilSmerpDying(void)
{
	Unit *u = me();
	float cx, cy;

	// A fast fall uses up the countdown at once, so the body bursts on landing instead of lying
	// there first.
	if (u->dy > DYING_FAST_FALL)
	{
		u->health = DYING_END;
	}
	else
	{
		u->health--;
	}

	// The end needs a finished countdown and a resting place: ground, or any environment but air.
	// The ALIVE_DYING test keeps the rewards below from being paid twice.
	if (u->alive != ALIVE_DYING || u->health > DYING_END || (!u->isOnGround && u->environment == ENV_AIR))
	{
		return;
	}

	cx = u->x + u->w / 2;
	cy = u->y + u->h / 2;

	dropCarriedItem();

	u->alive = ALIVE_DEAD;

	if (app.config.blood)
	{
		throwFleshChunks(cx, cy, rrnd(3, 6));
	}
	else
	{
		addSmokePuff(cx, cy);
	}

	if (rand() % 100 < WEAPON_DROP_CHANCE)
	{
		dropWeaponPickup((int)u->x, (int)u->y);
	}

	dropRandomItem((int)u->x, (int)u->y);

	// One kill is reported both under the kind's name and as "ENEMY", so objectives of either sort
	// can count it.
	updateObjective(u->name);
	updateObjective("ENEMY");
	fireTriggers(u->name);

	if (u->isMissionTarget)
	{
		incrementStat(STAT_TARGETS_DEFEATED);
	}

	incrementStat(STAT_ENEMIES_KILLED);

	if (app.config.blood)
	{
		addBloodDecal((int)((u->x + u->w / 2) / TILE_SIZE), (int)(u->y / TILE_SIZE) + 1);
	}

	playBattleSound(app.config.blood ? SND_SPLAT : SND_POP, world.player != NULL ? world.player->uniqueId & 63 : u->uniqueId & 63, (int)u->x, (int)u->y);
}

void evilSmerpAnimate(void)
{
	Unit *u = me();

	if (u->alive != ALIVE_ALIVE)
	{
		u->facing = FACING_DIE;
		smerpBaseAnimate();
	}
	else if (u->dx != 0)
	{
		// At rest the base animation is skipped, which holds a living Smerp on its current frame.
		smerpBaseAnimate();
	}
}

Entity *createEvilSmerp(void)
{
	Unit *u = static_cast<Unit *>(createUnit());

	u->flags |= EF_HALT_AT_EDGE;

	// One pointer serves the whole family, so createUnit must give every unit the same animate. It
	// is saved before the swap; afterwards evilSmerpAnimate would call itself.
	smerpBaseAnimate = u->animate;
	u->animate = evilSmerpAnimate;
	u->die = evilSmerpDie;
	u->reload = 0;
	u->returnTimer = 0;
	u->action = u->walk = evilSmerpThink;

	return u;
}

static Unit *createSmerpKind(const UnitKind &k)
{
	return applyUnitKind(static_cast<Unit *>(createEvilSmerp()), k);
}

// No height rule: evilSmerpThink has already checked range, facing and sight before starting a
// volley.
int pistolSmerpCanFire(Entity *target)
{
	(void)target;

	return 1;
}

int machineGunSmerpCanFire(Entity *target)
{
	return isLevelWithSelf(target, SMERP_FIRE_HEIGHT);
}

int grenadeSmerpCanFire(Entity *target)
{
	return isLevelWithSelf(target, SMERP_FIRE_HEIGHT);
}

int shotgunSmerpCanFire(Entity *target)
{
	(void)target;

	return 1;
}

int laserSmerpCanFire(Entity *target)
{
	return isLevelWithSelf(target, SMERP_FIRE_HEIGHT);
}

int spreadGunSmerpCanFire(Entity *target)
{
	return isLevelWithSelf(target, SMERP_SPREAD_FIRE_HEIGHT);
}

int plasmaSmerpCanFire(Entity *target)
{
	return isLevelWithSelf(target, SMERP_FIRE_HEIGHT);
}

int aquaSmerpCanFire(Entity *target)
{
	(void)target;

	return 1;
}

Entity *initPistolSmerp(void)
{
	return createSmerpKind({"PistolSmerp", "PistolSmerpRight", "PistolSmerpLeft", "PistolSmerpSpin", WPN_AIMED_SHOT, 3, pistolSmerpCanFire});
}

Entity *initMachineGunSmerp(void)
{
	return createSmerpKind({"MachineGunSmerp", "MachineGunSmerpRight", "MachineGunSmerpLeft", "MachineGunSmerpSpin", WPN_MACHINE_GUN, 5, machineGunSmerpCanFire});
}

Entity *initGrenadeSmerp(void)
{
	Unit *u = createSmerpKind({"GrenadeSmerp", "GrenadeSmerpRight", "GrenadeSmerpLeft", "GrenadeSmerpSpin", WPN_GRENADES, 1, grenadeSmerpCanFire});

	// Taken after createSmerpKind, so the wrapper encloses the attack the finished kind ends up
	// with.
	grenadeSmerpBaseAttack = u->attack;
	u->attack = grenadeSmerpAttack;

	return u;
}

Entity *initShotgunSmerp(void)
{
	return createSmerpKind({"ShotgunSmerp", "ShotgunSmerpRight", "ShotgunSmerpLeft", "ShotgunSmerpSpin", WPN_SHOTGUN, 2, shotgunSmerpCanFire});
}

Entity *initLaserSmerp(void)
{
	return createSmerpKind({"LaserSmerp", "LaserSmerpRight", "LaserSmerpLeft", "LaserSmerpSpin", WPN_LASER, 1, laserSmerpCanFire});
}

Entity *initSpreadGunSmerp(void)
{
	return createSmerpKind({"SpreadGunSmerp", "SpreadGunSmerpRight", "SpreadGunSmerpLeft", "SpreadGunSmerpSpin", WPN_SPREAD, 3, spreadGunSmerpCanFire});
}

Entity *initPlasmaSmerp(void)
{
	return createSmerpKind({"PlasmaSmerp", "PlasmaSmerpRight", "PlasmaSmerpLeft", "PlasmaSmerpSpin", WPN_PLASMA, 6, plasmaSmerpCanFire});
}

Entity *initAquaSmerp(void)
{
	Unit *u = createSmerpKind({"AquaSmerp", "AquaSmerpRight", "AquaSmerpLeft", "AquaSmerpSpin", WPN_AIMED_SHOT, 3, aquaSmerpCanFire});

	// EF_SWIMS is what makes the shared think steer it up and down as well as sideways.
	u->flags |= EF_SWIMS | EF_AQUALUNG;

	return u;
}

// Chooses the next volley's weapon only once the current one is spent, so a volley never changes
// weapon midway. One time in four it is up to three aimed shots, otherwise a single grenade.
void grenadeSmerpAttack(void)
{
	Unit *u = me();

	grenadeSmerpBaseAttack();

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
