/*
 * Runs a flying boss as a small state machine in its action slot: walking picks thinking or dying
 * by health, thinking steers and may choose a volley, and attacking fires it shot by shot before
 * walking is run again. The tick works beside these, lowering the reload and brake counters that
 * the actions wait on and setting off queued blasts. Damage stops health at 0; the death action
 * then lets the body drop, and the defeat is counted once it has landed. The brake counter and
 * shot sprites are static, so making another commander sets them afresh for both.
 */
#include "common.h"

#include "entities/bosses/boss.h"
#include "entities/bosses/eyeDroidCommander.h"
#include "entities/weapons/bullet.h"
#include "entities/weapons/weapons.h"
#include "game/trophies.h"
#include "system/sound.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/world.h"

// Thinking draws 60 to 120 frames, but the tick caps the counter at BRAKE_HOLD: a draw of 100
// becomes 60 at the next tick, a draw of 60 becomes 59.
#define BRAKE_CHANCE 5
#define BRAKE_MIN 60
#define BRAKE_MAX 120
#define BRAKE_HOLD 60
#define BRAKE_FACTOR 0.95f

#define VOLLEY_CHANCE 15
#define LEVEL_RANGE 64
#define MAX_AIMED_VOLLEY 12
#define MAX_MISSILE_VOLLEY 3
#define MAX_PLASMA_VOLLEY 12

// Halved into a change of speed per call: 1 gives 0.5 toward the hero, -6 gives 3 away from him.
#define APPROACH 1
#define BACK_AWAY -6
#define MAX_SPEED 7.5f

#define SHOT_SPEED 15
#define MISSILE_RELOAD 15
#define PLASMA_RELOAD 4
#define PLASMA_DAMAGE 2

#define DEATH_HOP -12
#define DEATH_SPREAD 3

// One commander at a time keeps these.
static int brakeTimer;
static Sprite *aimedShotSprite;
static Sprite *commanderMissileRight, *commanderMissileLeft;
static Sprite *commanderPlasmaRight, *commanderPlasmaLeft;

// The cast is unchecked, so self must be the commander whenever one of these operations runs.
static Boss *me(void)
{
	return static_cast<Boss *>(self);
}

int getEyeDroidCommanderBrake(void)
{
	return brakeTimer;
}

void setEyeDroidCommanderBrake(int frames)
{
	brakeTimer = frames;
}

Entity *initEyeDroidCommander(void)
{
	Boss *b = static_cast<Boss *>(createBoss());

	b->typeName = "EyeDroidCommander";

	copyText(b->name, "EyeDroid Commander", sizeof(b->name));

	b->sprite[FACING_RIGHT] = getSprite("DroidCommanderRight");
	b->sprite[FACING_LEFT] = getSprite("DroidCommanderLeft");
	b->sprite[FACING_DIE] = getSprite("DroidCommanderDie");

	b->health = b->healthMax = EYEDROID_COMMANDER_HEALTH;
	b->flags |= EF_WEIGHTLESS | EF_METAL;

	b->action = b->walk = eyeDroidCommanderWalk;
	b->tick = eyeDroidCommanderTick;
	b->die = eyeDroidCommanderDie;
	b->activate = eyeDroidCommanderActivate;
	b->applyDamage = eyeDroidCommanderApplyDamage;
	b->getCurrentSprite = eyeDroidCommanderGetCurrentSprite;

	brakeTimer = 0;
	aimedShotSprite = getSprite("AimedShot");
	commanderMissileRight = getSprite("MissileRight");
	commanderMissileLeft = getSprite("MissileLeft");
	commanderPlasmaRight = getSprite("PlasmaRight");
	commanderPlasmaLeft = getSprite("PlasmaLeft");

	return b;
}

void eyeDroidCommanderWalk(void)
{
	Boss *b = me();

	b->action = b->health > 0 ? eyeDroidCommanderThink : eyeDroidCommanderDie;
}

// Measures between top left corners, with fractions cut off, not between centres.
static int distanceToHero(Boss *b, Entity *hero)
{
	return getDistance((int)hero->x, (int)hero->y, (int)b->x, (int)b->y);
}

// Sets up the volley and hands over to the attack action; nothing is fired yet. With the boss at y
// 300, a grounded hero at 364 still counts as level, one at 365 does not.
static void chooseVolley(Boss *b, Entity *hero)
{
	// A hero in the air, or above or below it, draws aimed shots; one on the
	// ground near its level draws plasma, or missiles one volley in four.
	if (!hero->isOnGround || fabsf(b->y - hero->y) > LEVEL_RANGE)
	{
		b->weaponType = WPN_AIMED_SHOT;
		b->shotsToFire = rrnd(1, MAX_AIMED_VOLLEY);
	}
	else if ((rand() & 3) == 0)
	{
		b->weaponType = WPN_MISSILE;
		b->shotsToFire = rrnd(1, MAX_MISSILE_VOLLEY);
	}
	else
	{
		b->weaponType = WPN_PLASMA;
		b->shotsToFire = rrnd(1, MAX_PLASMA_VOLLEY);
	}

	b->action = eyeDroidCommanderAttack;
}

void eyeDroidCommanderThink(void)
{
	Boss *b = me();
	Entity *hero = world.player;
	int range = app.config.winHeight;
	int d;

	b->thinkTime = rrnd(0, BOSS_THINK_MAX);

	if (rand() % 100 < BRAKE_CHANCE)
	{
		brakeTimer = rrnd(BRAKE_MIN, BRAKE_MAX);
	}

	if (hero == NULL)
	{
		return;
	}

	d = distanceToHero(b, hero);

	// Out of range or out of sight it closes in and leaves before the volley roll, so no new
	// volley starts.
	if (d > range || !canSeeJorl(b))
	{
		eyeDroidCommanderApproach(APPROACH);
		return;
	}

	if (rand() % 100 < VOLLEY_CHANCE)
	{
		chooseVolley(b, hero);
	}

	// The move follows even when a volley was just chosen. In a window 720 high it backs off below
	// 180 and closes in from 180 up.
	eyeDroidCommanderApproach(d < range / 4 ? BACK_AWAY : APPROACH);
}

// Each axis is pushed by itself. A negative speed turns the signs round, so the same branches
// drive it away; on an axis where both stand equal nothing is added.
void eyeDroidCommanderApproach(int speed)
{
	Boss *b = me();
	Entity *hero = world.player;
	float step = speed * 0.5f;

	// A push while the brake runs would work against the tick, which is shrinking the speed then.
	if (brakeTimer != 0 || hero == NULL)
	{
		return;
	}

	if (hero->x < b->x)
	{
		b->dx -= step;
	}
	else if (hero->x > b->x)
	{
		b->dx += step;
	}

	if (hero->y < b->y)
	{
		b->dy -= step;
	}
	else if (hero->y > b->y)
	{
		b->dy += step;
	}

	// The cap holds for each axis alone, so a diagonal flight can reach about 10.6.
	b->dx = limit(b->dx, -MAX_SPEED, MAX_SPEED);
	b->dy = limit(b->dy, -MAX_SPEED, MAX_SPEED);
}

static void launchMissile(Boss *b)
{
	Bullet *shot = createBullet(b, commanderMissileRight->w);

	shot->facing = b->facing;
	shot->dx = b->facing == FACING_RIGHT ? SHOT_SPEED : -SHOT_SPEED;
	shot->dy = 0;
	shot->sprite[0] = commanderMissileRight;
	shot->sprite[1] = commanderMissileLeft;
	shot->health = BOSS_SHOT_LIFETIME;
	shot->weaponType = WPN_MISSILE;

	initMissile(shot);

	b->reload = MISSILE_RELOAD;

	// The low six bits of the id keep this number within 0 to 63: id 130 gives 2.
	playBattleSound(SND_MISSILE, b->uniqueId & 63, (int)b->x, (int)b->y);
}

static void launchPlasmaBolt(Boss *b)
{
	Bullet *shot = createBullet(b, commanderPlasmaRight->w);

	shot->facing = b->facing;
	shot->damage = PLASMA_DAMAGE;
	shot->health = BOSS_SHOT_LIFETIME;
	shot->dx = b->facing == FACING_RIGHT ? SHOT_SPEED : -SHOT_SPEED;
	shot->dy = 0;
	shot->sprite[0] = commanderPlasmaRight;
	shot->sprite[1] = commanderPlasmaLeft;
	shot->weaponType = WPN_PLASMA;

	// Twelve bolts at a reload of 4 are spread over some 44 ticks; three missiles at 15 take some
	// 30.
	b->reload = PLASMA_RELOAD;

	playBattleSound(SND_PLASMA, b->uniqueId & 63, (int)b->x, (int)b->y);
}

void eyeDroidCommanderAttack(void)
{
	Boss *b = me();

	if (b->reload > 0)
	{
		return;
	}

	if (b->facing != FACING_DIE)
	{
		switch (b->weaponType)
		{
			case WPN_AIMED_SHOT:
				// Without a shot there is neither reload nor sound, but the count below still
				// drops, so the volley ends all the same.
				if (fireBossAimedShot(aimedShotSprite) != NULL)
				{
					b->reload = BOSS_AIMED_SHOT_RELOAD;

					playBattleSound(SND_MACHINE_GUN, b->uniqueId & 63, (int)b->x, (int)b->y);
				}
				break;

			case WPN_MISSILE:
				launchMissile(b);
				break;

			case WPN_PLASMA:
				launchPlasmaBolt(b);
				break;

			default:
				break;
		}
	}

	if (--b->shotsToFire <= 0)
	{
		b->shotsToFire = 0;

		// Walking checks health again, so a boss at 0 goes on to its death instead of thinking.
		b->walk();
	}
}

void eyeDroidCommanderTick(void)
{
	Boss *b = me();

	// Comes before the health check, or a blast queued by the fatal hit would be held back until
	// the landing.
	fireQueuedBlasts();

	if (b->health <= 0)
	{
		addSmokeParticle(b->x + b->w / 2, b->y, 0);
		return;
	}

	bossFaceHero(b);

	b->reload = (int)limit((float)(b->reload - 1), 0, UNIT_MAX_RELOAD);

	brakeTimer = (int)limit((float)(brakeTimer - 1), 0, BRAKE_HOLD);

	// Sixty ticks at 0.95 leave about a twentieth of the speed: 7.5 falls to some 0.35.
	if (brakeTimer > 0)
	{
		b->dx *= BRAKE_FACTOR;
		b->dy *= BRAKE_FACTOR;
	}
}

// With 10 health left, a hit of 4 leaves 6 and queues nothing; hits of 10 and 25 both leave
// exactly 0 and queue a blast.
void eyeDroidCommanderApplyDamage(int amount)
{
	Boss *b = me();

	if (b->health - amount > 0)
	{
		b->health -= amount;
		return;
	}

	// Every hit that finds it or leaves it at 0 blows up at its centre; the
	// blast goes off in its own update, not inside this hit.
	b->health = 0;

	queueBossBlast(b);
}

void eyeDroidCommanderDie(void)
{
	Boss *b = me();

	b->dx = (float)((randF() - randF()) * DEATH_SPREAD);
	// The wreck has to become heavy again, or nothing would pull it down after its hop and the
	// landing that ends the death would not come.
	b->flags &= ~(EF_WEIGHTLESS | EF_HALT_AT_EDGE);

	b->action = eyeDroidCommanderDying;
	b->spriteTime = 0;
	b->dy = DEATH_HOP;
	b->spriteFrame = 0;
	b->thinkTime = 0;

	playBattleSound((rand() & 1) ? SND_ROBOT_1 : SND_ROBOT_2, b->uniqueId & 63, (int)b->x, (int)b->y);
}

// Standing on something, or held at the lowest place the map lets it reach
// (the map's bottom is open: with no floor under it, it would fall for ever).
static int hasLanded(Boss *b)
{
	if (b->isOnGround)
	{
		return 1;
	}

	// The speed test keeps a body still rising from its hop from counting as landed. With maxY
	// 2000, a window 720 high and a boss 100 tall, the limit is y 2620.
	return b->dy >= 0 && b->y >= world.map.bounds.maxY + app.config.winHeight - b->h;
}

void eyeDroidCommanderDying(void)
{
	Boss *b = me();

	if (!hasLanded(b))
	{
		return;
	}

	fireQueuedBlasts();

	countBossDefeated();

	awardTrophy("EYEDROID_COMMANDER");

	// Replacing the action keeps the defeat and the trophy from being given again on a later call.
	b->action = entityNoAction;
}

void eyeDroidCommanderActivate(int on)
{
	(void)on;

	if (showBoss())
	{
		// It starts the music again even when it plays.
		playMusic(1);
	}
}

AtlasImage *eyeDroidCommanderGetCurrentSprite(void)
{
	Boss *b = me();
	Sprite *s;
	int facing = b->facing == FACING_LEFT ? FACING_LEFT : FACING_RIGHT;

	// The death sprite goes by alive, not by health, so health at 0 alone does not bring it up.
	s = b->alive != ALIVE_ALIVE ? b->sprite[FACING_DIE] : b->sprite[facing];

	if (s == NULL || s->numFrames <= 0)
	{
		return NULL;
	}

	// A frame kept from a longer sprite could lie past the end of this one, so it goes back to 0
	// before the array is read.
	if (b->spriteFrame < 0 || b->spriteFrame >= s->numFrames)
	{
		LOG_WARN("WARNING: %s (%d) bad sprite frames - %d > %d\n", b->name, b->type, b->spriteFrame, s->numFrames);

		b->spriteFrame = 0;
	}

	return s->frames[b->spriteFrame];
}
