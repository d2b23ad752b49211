#include "common.h"

#include "entities/bosses/boss.h"
#include "entities/bosses/smerpBoss.h"
#include "entities/hero/jorl.h"
#include "game/trophies.h"
#include "system/sound.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/particles.h"
#include "world/world.h"

#define SIGHT_RANGE 650
#define VOLLEY_CHANCE 15
#define MAX_VOLLEY 12

#define MOVE_CHANCE 20
#define RUN_SPEED 3.5f
#define JUMP_SPEED -12

#define TELEPORT_CHANCE 10
#define TELEPORT_WAIT_MIN 4
#define TELEPORT_WAIT_MAX 6
#define HIDDEN_MIN 3
#define HIDDEN_MAX 6
#define TELEPORT_TIMER_MAX 9999
// The hero's checkpoints are drawn at random this often before they are
// searched in order; with none written, the boss waits hidden this long.
#define REAPPEAR_DRAWS (NUM_CHECKPOINTS * 4)
#define REAPPEAR_RETRY_FRAMES 60
#define REAPPEAR_LIFT 10

#define DEATH_THROW -9
#define DEATH_SPREAD 5
#define DYING_END -59

// The animate operation the Smerp bosses replace and still run.
static void (*smerpBossBaseAnimate)(void);
static Sprite *aimedShotSprite;

static Boss *me(void)
{
	return static_cast<Boss *>(self);
}

static int framesOf(int seconds)
{
	return seconds * FPS;
}

static void teleportOut(Boss *b)
{
	b->flags |= EF_GONE;
	b->action = smerpBossReappear;
	b->thinkTime = framesOf(rrnd(HIDDEN_MIN, HIDDEN_MAX));

	addTeleportStars(b);

	playBattleSound(SND_TELEPORT, -1, (int)b->x, (int)b->y);
}

static int isWritten(const Checkpoint *c)
{
	return c->x != 0 && c->y != 0;
}

// One of the hero's last standing places, drawn at random; an entry he has
// never written is (0, 0) and is never taken.
static const Checkpoint *pickCheckpoint(void)
{
	Jorl *j = getJorl();
	const Checkpoint *c;

	if (j == NULL)
	{
		return NULL;
	}

	for (int i = 0; i < REAPPEAR_DRAWS; i++)
	{
		c = &j->checkpoints[rand() % NUM_CHECKPOINTS];

		if (isWritten(c))
		{
			return c;
		}
	}

	for (int i = 0; i < NUM_CHECKPOINTS; i++)
	{
		if (isWritten(&j->checkpoints[i]))
		{
			return &j->checkpoints[i];
		}
	}

	return NULL;
}

Entity *createSmerpBoss(void)
{
	Boss *b = static_cast<Boss *>(createBoss());

	b->health = b->healthMax = SMERP_BOSS_HEALTH;
	b->flags |= EF_HALT_AT_EDGE;
	b->teleportTimer = framesOf(rrnd(TELEPORT_WAIT_MIN, TELEPORT_WAIT_MAX));

	b->action = b->walk = smerpBossWalk;
	b->tick = smerpBossTick;
	b->die = smerpBossDie;
	smerpBossBaseAnimate = b->animate;
	b->animate = smerpBossAnimate;
	b->activate = smerpBossActivate;
	b->applyDamage = smerpBossApplyDamage;
	b->changeEnvironment = smerpBossChangeEnvironment;
	b->getCurrentSprite = smerpBossGetCurrentSprite;

	aimedShotSprite = getSprite("AimedShot");

	return b;
}

static Entity *createNamedSmerpBoss(const char *name, int weakAgainst)
{
	Boss *b = static_cast<Boss *>(createSmerpBoss());
	char spriteName[MAX_NAME_LENGTH];

	b->typeName = name;
	b->weakAgainst = weakAgainst;

	copyText(b->name, name, sizeof(b->name));

	formatText(spriteName, sizeof(spriteName), "%sRight", name);
	b->sprite[FACING_RIGHT] = getSprite(spriteName);

	formatText(spriteName, sizeof(spriteName), "%sLeft", name);
	b->sprite[FACING_LEFT] = getSprite(spriteName);

	formatText(spriteName, sizeof(spriteName), "%sSpin", name);
	b->sprite[FACING_DIE] = getSprite(spriteName);

	return b;
}

Entity *initBlaze(void)
{
	return createNamedSmerpBoss("Blaze", ENV_WATER);
}

Entity *initFrost(void)
{
	return createNamedSmerpBoss("Frost", ENV_LAVA);
}

void smerpBossWalk(void)
{
	Boss *b = me();

	b->action = b->health > 0 ? smerpBossThink : smerpBossDying;
}

void smerpBossThink(void)
{
	Boss *b = me();
	Entity *hero = world.player;

	b->thinkTime = rrnd(0, BOSS_THINK_MAX);

	// Neither the world's state nor -blind stops a boss.
	if (hero != NULL && getDistance((int)hero->x, (int)hero->y, (int)b->x, (int)b->y) <= SIGHT_RANGE && canSeeJorl(b) && rand() % 100 < VOLLEY_CHANCE)
	{
		b->shotsToFire = rrnd(1, MAX_VOLLEY);
		b->action = smerpBossAttack;
	}

	smerpBossMove();
}

void smerpBossMove(void)
{
	Boss *b = me();
	Entity *hero = world.player;

	b->dx = 0;

	if (hero != NULL && rand() % 100 < MOVE_CHANCE)
	{
		if (hero->x < b->x)
		{
			b->dx = -RUN_SPEED;
		}
		else if (hero->x > b->x)
		{
			b->dx = RUN_SPEED;
		}

		if (hero->y <= b->y && (rand() & 1) == 0 && b->isOnGround)
		{
			b->dy = JUMP_SPEED;
		}
	}

	if (rand() % 10 == 0 && b->stunTimer == 0 && b->teleportTimer == 0)
	{
		if (b->health > 0)
		{
			teleportOut(b);
		}

		b->teleportTimer = framesOf(rrnd(TELEPORT_WAIT_MIN, TELEPORT_WAIT_MAX));
	}
}

void smerpBossReappear(void)
{
	Boss *b = me();
	const Checkpoint *c = pickCheckpoint();

	// Nowhere to go yet: it waits, still hidden, and tries again.
	if (c == NULL)
	{
		b->thinkTime = REAPPEAR_RETRY_FRAMES;
		return;
	}

	b->x = c->x;
	b->y = c->y - (b->h + REAPPEAR_LIFT);

	// It left its liquid behind: the next tick must not burn it for the
	// liquid it was in when it went.
	b->environment = ENV_AIR;

	b->action = b->health > 0 ? smerpBossThink : smerpBossDying;

	b->flags &= ~EF_GONE;

	addTeleportStars(b);

	playBattleSound(SND_TELEPORT, -1, (int)b->x, (int)b->y);
}

void smerpBossAttack(void)
{
	Boss *b = me();

	if (b->reload > 0)
	{
		return;
	}

	if (b->facing != FACING_DIE && fireBossAimedShot(aimedShotSprite) != NULL)
	{
		b->reload = BOSS_AIMED_SHOT_RELOAD;

		playBattleSound(SND_MACHINE_GUN, b->uniqueId & 63, (int)b->x, (int)b->y);
	}

	if (--b->shotsToFire <= 0)
	{
		b->shotsToFire = 0;

		b->walk();
	}
}

void smerpBossChangeEnvironment(void)
{
	Boss *b = me();

	if (b->environment == b->weakAgainst)
	{
		b->stunTimer = SMERP_BOSS_STUN_FRAMES;
		b->spriteTime = 0;
		b->spriteFrame = 0;
	}

	// Any change of liquid frees the next teleport.
	b->teleportTimer = 0;
}

void smerpBossTick(void)
{
	Boss *b = me();

	if (b->health <= 0)
	{
		return;
	}

	b->stunTimer = MAX(b->stunTimer - 1, 0);

	if (b->environment == b->weakAgainst)
	{
		b->health -= SMERP_BOSS_BURN;

		world.boss = b;

		if (b->stunTimer == 0 && b->health > 0)
		{
			teleportOut(b);
		}
	}

	if (b->stunTimer > 0)
	{
		return;
	}

	bossFaceHero(b);

	b->reload = (int)limit((float)(b->reload - 1), 0, UNIT_MAX_RELOAD);
	b->teleportTimer = (int)limit((float)(b->teleportTimer - 1), 0, TELEPORT_TIMER_MAX);

	// On the ground the edge check stops it before drops and liquids; in the
	// air it can fall or jump into them.
	if (b->isOnGround)
	{
		b->flags |= EF_HALT_AT_EDGE;
	}
	else
	{
		b->flags &= ~EF_HALT_AT_EDGE;
	}
}

void smerpBossApplyDamage(int amount)
{
	Boss *b = me();

	b->thinkTime = 0;
	b->health -= amount;

	if (rand() % 10 == 0 && b->health > 0)
	{
		teleportOut(b);
	}

	world.boss = b;
}

void smerpBossDie(void)
{
	Boss *b = me();

	b->flags |= EF_BOUNCES;
	b->thinkTime = 0;
	b->spriteTime = 0;
	b->spriteFrame = 0;

	if (b->environment == ENV_AIR)
	{
		b->dy = DEATH_THROW;
	}

	b->dx = (float)((randF() - randF()) * DEATH_SPREAD);
	b->flags &= ~EF_HALT_AT_EDGE;

	playBattleSound(SND_SCREAM_1 + rand() % 3, b->uniqueId & 63, (int)b->x, (int)b->y);

	b->action = smerpBossDying;
}

void smerpBossDying(void)
{
	Boss *b = me();

	if (--b->health >= DYING_END)
	{
		return;
	}

	countBossDefeated();

	// Of the pair, the one whose death completes the mission earns it.
	if (world.allObjectivesComplete)
	{
		awardTrophy("BLAZE_FROST");
	}

	b->action = entityNoAction;
}

void smerpBossAnimate(void)
{
	Boss *b = me();

	if (b->alive != ALIVE_ALIVE || b->stunTimer > 0)
	{
		b->facing = FACING_DIE;

		smerpBossBaseAnimate();
	}
	else if (b->dx != 0)
	{
		smerpBossBaseAnimate();
	}
}

void smerpBossActivate(int on)
{
	(void)on;

	if (!showBoss())
	{
		return;
	}

	// The second of the pair does not start the music again.
	if (!isMusicPlaying())
	{
		playMusic(1);
	}
}

AtlasImage *smerpBossGetCurrentSprite(void)
{
	Boss *b = me();
	Sprite *s;
	int facing = b->facing >= FACING_RIGHT && b->facing <= FACING_DIE ? b->facing : FACING_RIGHT;

	s = (b->stunTimer > 0 || b->health <= 0) ? b->sprite[FACING_DIE] : b->sprite[facing];

	if (s == NULL || s->numFrames <= 0)
	{
		return NULL;
	}

	if (b->spriteFrame < 0 || b->spriteFrame >= s->numFrames)
	{
		LOG_WARN("WARNING: %s (%d) bad sprite frames - %d > %d\n", b->name, b->type, b->spriteFrame, s->numFrames);

		b->spriteFrame = 0;
	}

	return s->frames[b->spriteFrame];
}
