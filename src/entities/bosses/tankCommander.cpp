/*
 * Runs a boss made of two entities: a turret that thinks, rolls and fires, and a track that copies
 * its place and facing. Static pointers tie them together: the turret shows and hides the track
 * through tankTrack, and the track follows the turret through trackCommander. The turret's action
 * goes from walking to thinking to attacking and back, while its tick lowers the reload and brake
 * counters those wait on. At 0 health it turns to dying, where health itself counts on below 0 to
 * time the blasts and the end.
 */
#include "common.h"

#include "entities/bosses/boss.h"
#include "entities/bosses/tankCommander.h"
#include "entities/hero/jorl.h"
#include "entities/weapons/bullet.h"
#include "entities/weapons/weapons.h"
#include "game/trophies.h"
#include "system/sound.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/explosions.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/world.h"

#define SIGHT_RANGE 650
#define VOLLEY_CHANCE 35
#define LEVEL_RANGE 64
#define MIN_AIMED_VOLLEY 4
#define MAX_AIMED_VOLLEY 12
#define MAX_MISSILE_VOLLEY 3

#define BRAKE_CHANCE 10
#define BRAKE_MIN 60
#define BRAKE_MAX 120
#define BRAKE_HOLD 60
#define BRAKE_FACTOR 0.9f

#define ACCELERATION 0.5f
#define MAX_SPEED 7.5f

#define MUZZLE_HEIGHT 30
#define MISSILE_SPEED 15
#define MISSILE_DRIFT 0.01f
#define MISSILE_RELOAD 15

#define THROW_SPEED 5
#define THROW_UP -12

// One tank at a time keeps these.
static int brakeTimer;
static Sprite *aimedShotSprite;
static Sprite *commanderMissileRight, *commanderMissileLeft;
// Stays set after the track vanishes, since the track is only flagged as gone.
static Entity *tankTrack;
static Entity *trackCommander;
// The animate operation createBoss gave the track; tankTrackAnimate replaces it and calls it when
// the wheels should turn.
static void (*trackBaseAnimate)(void);

static Boss *me(void)
{
	return static_cast<Boss *>(self);
}

Entity *getTankTrack(void)
{
	return tankTrack;
}

int getTankCommanderBrake(void)
{
	return brakeTimer;
}

void setTankCommanderBrake(int frames)
{
	brakeTimer = frames;
}

Entity *initTankCommander(void)
{
	Boss *b = static_cast<Boss *>(createBoss());

	b->typeName = "TankCommander";

	copyText(b->name, "Tank Commander", sizeof(b->name));

	b->sprite[FACING_RIGHT] = getSprite("TankCommanderRight");
	b->sprite[FACING_LEFT] = getSprite("TankCommanderLeft");
	b->sprite[FACING_DIE] = getSprite("TankCommanderDie");

	b->health = b->healthMax = TANK_COMMANDER_HEALTH;
	b->flags |= EF_METAL;

	b->action = b->walk = tankCommanderWalk;
	b->tick = tankCommanderTick;
	b->die = tankCommanderDie;
	b->activate = tankCommanderActivate;
	b->applyDamage = tankCommanderApplyDamage;
	b->getBounds = tankCommanderGetBounds;

	brakeTimer = 0;
	aimedShotSprite = getSprite("AimedShot");
	commanderMissileRight = getSprite("MissileRight");
	commanderMissileLeft = getSprite("MissileLeft");

	tankTrack = createTankTrack(b);

	// Making the track made it the shown boss.
	world.boss = b;

	return b;
}

Entity *createTankTrack(Entity *commander)
{
	Boss *t = static_cast<Boss *>(createBoss());

	// The track ignores damage, so it must not be something the mission waits to see destroyed.
	t->isMissionTarget = 0;
	t->flags |= EF_WEIGHTLESS | EF_NO_CLIP | EF_METAL | EF_IMMUNE;

	t->sprite[FACING_RIGHT] = getSprite("TankTrackRight");
	t->sprite[FACING_LEFT] = getSprite("TankTrackLeft");
	// The track takes over whatever facing the turret has, so this slot is filled too, with the
	// left sprite.
	t->sprite[FACING_DIE] = getSprite("TankTrackLeft");

	t->tick = tankTrackTick;
	t->touch = tankTrackTouch;
	trackBaseAnimate = t->animate;
	t->animate = tankTrackAnimate;
	t->applyDamage = tankTrackApplyDamage;
	t->getBounds = tankTrackGetBounds;

	trackCommander = commander;

	return t;
}

void tankCommanderWalk(void)
{
	Boss *b = me();

	b->action = b->health > 0 ? tankCommanderThink : tankCommanderDie;
}

// Rolls a little faster toward the hero, unless it brakes.
static void rollTowardHero(Boss *b)
{
	Entity *hero = world.player;

	// No push while braking, or it would fight the slowing in the tick. From rest, 15 calls at 0.5
	// reach the cap of 7.5.
	if (brakeTimer == 0 && hero != NULL)
	{
		if (hero->x < b->x)
		{
			b->dx -= ACCELERATION;
		}
		else if (hero->x > b->x)
		{
			b->dx += ACCELERATION;
		}
	}

	b->dx = limit(b->dx, -MAX_SPEED, MAX_SPEED);
}

void tankCommanderThink(void)
{
	Boss *b = me();
	Entity *hero = world.player;

	b->thinkTime = rrnd(0, BOSS_THINK_MAX);

	// One think in ten starts a brake. The tick cuts a longer draw down to 60, so a brake lasts
	// close to 60 ticks whatever was drawn.
	if (rand() % 10 == 0)
	{
		brakeTimer = rrnd(BRAKE_MIN, BRAKE_MAX);
	}

	if (hero != NULL && getDistance((int)hero->x, (int)hero->y, (int)b->x, (int)b->y) <= SIGHT_RANGE && canSeeJorl(b) && rand() % 100 < VOLLEY_CHANCE)
	{
		// Only height decides: with the turret at y 300, a hero at 230 is 70 off and draws aimed
		// shots, one at 240 is 60 off and draws missiles.
		if (fabsf(b->y - hero->y) > LEVEL_RANGE)
		{
			b->weaponType = WPN_AIMED_SHOT;
			b->shotsToFire = rrnd(MIN_AIMED_VOLLEY, MAX_AIMED_VOLLEY);
		}
		else
		{
			b->weaponType = WPN_MISSILE;
			b->shotsToFire = rrnd(1, MAX_MISSILE_VOLLEY);
		}

		b->action = tankCommanderAttack;
	}

	// Runs even when a volley was just chosen, so the tank does not stop to shoot.
	rollTowardHero(b);
}

// Half the width is the same point for either facing, so no case is needed here.
static void toMuzzle(Boss *b, Entity *shot)
{
	shot->x = b->x + b->w / 2;
	shot->y = b->y + MUZZLE_HEIGHT;
}

static void fireAimed(Boss *b)
{
	Entity *shot = fireBossAimedShot(aimedShotSprite);

	// A refused shot costs no reload, yet tankCommanderAttack still counts it off the volley.
	if (shot == NULL)
	{
		return;
	}

	toMuzzle(b, shot);

	b->reload = BOSS_AIMED_SHOT_RELOAD;

	playBattleSound(SND_MACHINE_GUN, b->uniqueId & 63, (int)b->x, (int)b->y);
}

static void fireMissileAtHero(Boss *b)
{
	Entity *hero = world.player;
	Bullet *shot;

	// The drift needs the hero's height. Leaving here sets no reload, so without a hero the volley
	// is used up call after call.
	if (hero == NULL)
	{
		return;
	}

	shot = createBullet(b, commanderMissileRight->w);
	shot->facing = b->facing;

	toMuzzle(b, shot);

	// It drifts toward the hero's height.
	shot->dx = b->facing == FACING_RIGHT ? MISSILE_SPEED : -MISSILE_SPEED;
	// A turret at y 350 has its muzzle at 380; a hero at 400 is 20 lower, which gives 0.2 downward
	// beside 15 sideways.
	shot->dy = (hero->y - (b->y + MUZZLE_HEIGHT)) * MISSILE_DRIFT;
	shot->sprite[0] = commanderMissileRight;
	shot->sprite[1] = commanderMissileLeft;
	shot->health = BOSS_SHOT_LIFETIME;
	shot->weaponType = WPN_MISSILE;

	b->reload = MISSILE_RELOAD;

	initMissile(shot);

	playBattleSound(SND_MISSILE, b->uniqueId & 63, (int)b->x, (int)b->y);
}

void tankCommanderAttack(void)
{
	Boss *b = me();

	// Waiting for its gun, it keeps rolling at the hero.
	if (b->reload > 0)
	{
		rollTowardHero(b);
		return;
	}

	if (b->facing != FACING_DIE)
	{
		switch (b->weaponType)
		{
			case WPN_AIMED_SHOT:
				fireAimed(b);
				break;

			case WPN_MISSILE:
				fireMissileAtHero(b);
				break;

			default:
				break;
		}
	}

	// Each call that gets past the reload counts, shot or no shot, so the volley is bound to end.
	// Walking then looks at health before the next think.
	if (--b->shotsToFire <= 0)
	{
		b->shotsToFire = 0;

		b->walk();
	}
}

void tankCommanderTick(void)
{
	Boss *b = me();

	// Comes before the health check, so that blasts queued by hits on a dying turret still go off.
	fireQueuedBlasts();

	if (b->health <= 0)
	{
		return;
	}

	bossFaceHero(b);

	b->reload = (int)limit((float)(b->reload - 1), 0, UNIT_MAX_RELOAD);

	brakeTimer = (int)limit((float)(brakeTimer - 1), 0, BRAKE_HOLD);

	// At 0.9 a tick, a speed of 7.5 is down to about 2.6 after 10 ticks.
	if (brakeTimer > 0)
	{
		b->dx *= BRAKE_FACTOR;
		b->dy *= BRAKE_FACTOR;
	}
}

void tankCommanderApplyDamage(int amount)
{
	Boss *b = me();

	// Dying, it takes no more damage: its countdown runs its course. Every
	// hit still blows up at its centre, in its own update.
	if (b->health <= 0)
	{
		queueBossBlast(b);
		return;
	}

	if (b->health - amount > 0)
	{
		b->health -= amount;
		return;
	}

	// Excess damage is dropped: with 10 left, a hit of 50 leaves 0, not -40, so the countdown in
	// tankCommanderDying runs its full length.
	b->health = 0;

	queueBossBlast(b);
}

void tankCommanderDie(void)
{
	Boss *b = me();

	b->action = tankCommanderDying;
	b->flags |= EF_BOUNCES;
	b->thinkTime = 0;
	b->spriteTime = 0;
	b->spriteFrame = 0;
}

static void vanishTrack(void)
{
	if (tankTrack == NULL)
	{
		return;
	}

	addTeleportStars(tankTrack);

	tankTrack->flags |= EF_GONE;
}

void tankCommanderDying(void)
{
	Boss *b = me();

	// Counts from 0 to -100. In C++ a negative multiple of 3 also leaves remainder 0, so blasts
	// come at -3, -6 and so on to -99, 33 in all.
	b->health--;

	if (b->health % TANK_BLAST_EVERY == 0)
	{
		addScorchDecal((int)((b->x + b->w / 2) / TILE_SIZE), (int)((b->y + b->h) / TILE_SIZE));

		// A random point inside the body; MAX keeps the remainder from dividing by zero if a size
		// were 0.
		addExplosion(b->x + rand() % MAX(b->w, 1), b->y + rand() % MAX(b->h, 1), BOSS_BLAST_RADIUS, b);
	}

	if (b->health > -TANK_DYING_FRAMES)
	{
		return;
	}

	vanishTrack();

	countBossDefeated();

	awardTrophy("TANK_COMMANDER");

	// Retires the countdown, so the defeat and the trophy are not given again on a later call.
	b->action = entityNoAction;
}

void tankCommanderActivate(int on)
{
	(void)on;

	if (!showBoss())
	{
		return;
	}

	if (tankTrack != NULL)
	{
		// Clears the flag that vanishTrack sets, so the track comes into view along with the
		// turret.
		tankTrack->flags &= ~EF_GONE;

		addTeleportStars(tankTrack);
	}

	playMusic(1);
}

SDL_Rect tankCommanderGetBounds(void)
{
	SDL_Rect r;

	// Facing left at x 500, the box skips the barrel and runs from 598 to 738; facing right it
	// runs from 500 to 640.
	r.x = (int)(self->facing == FACING_LEFT ? self->x + TANK_BARREL_LENGTH : self->x);
	r.y = (int)self->y;
	r.w = TANK_BODY_W;
	r.h = TANK_BODY_H;

	return r;
}

void tankTrackTick(void)
{
	Entity *t = self;
	Entity *turret = trackCommander;

	if (t->health <= 0 || turret == NULL)
	{
		return;
	}

	t->facing = turret->facing;
	// With the turret at x 500 the track sits at 510 facing left and at 440 facing right. Its top
	// meets the lower edge of the turret's box.
	t->x = turret->facing == FACING_LEFT ? turret->x + TANK_TRACK_LEFT_OFFSET : turret->x + TANK_TRACK_RIGHT_OFFSET;
	t->y = turret->y + TANK_BODY_H;
}

static void runOverHero(Jorl *j)
{
	Entity *saved;

	// The stun set at the end bars the next hit; without this test he would be hurt again at each
	// touch while the track is on him.
	if (j->stunTimer != 0 || (j->flags & EF_IMMUNE))
	{
		return;
	}

	playSound(SND_FLESH_HIT, j->uniqueId & 63);

	j->dx = (float)rrnd(-THROW_SPEED, THROW_SPEED);
	j->dy = THROW_UP;

	// Operations act on self, which is the track here. The hero has to take its place for this
	// call, and the track must be put back, or later code would act on the wrong entity.
	saved = swapSelf(j);
	j->applyDamage(TANK_TRACK_DAMAGE);
	restoreSelf(saved);

	// He stays stunned until he lands again.
	j->stunTimer = 1;
}

void tankTrackTouch(Entity *other)
{
	if (other == NULL)
	{
		return;
	}

	if (other->type == ET_JORL)
	{
		runOverHero(static_cast<Jorl *>(other));
	}
	else if (other->type == ET_ENEMY && other->alive == ALIVE_ALIVE)
	{
		// Crushed, whatever its health; a body already dying is left to
		// finish, or its death would start over under the wheels.
		other->health = 0;
	}
}

// Goes by the turret's speed, because the track is moved by copying positions and is given no
// speed of its own here.
void tankTrackAnimate(void)
{
	// The wheels turn only while the tank rolls.
	if (trackCommander != NULL && trackCommander->dx != 0)
	{
		trackBaseAnimate();
	}
}

void tankTrackApplyDamage(int amount)
{
	(void)amount;
}

// Takes 16 off each side: a track 200 wide at x 100 gets a box from 116 to 284.
SDL_Rect tankTrackGetBounds(void)
{
	SDL_Rect r;

	r.x = (int)(self->x + TANK_TRACK_INSET);
	r.y = (int)self->y;
	r.w = self->w - TANK_TRACK_INSET * 2;
	r.h = self->h;

	return r;
}
