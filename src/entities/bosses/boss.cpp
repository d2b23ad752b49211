#include "common.h"

#include "entities/bosses/boss.h"
#include "entities/weapons/bullet.h"
#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "system/sound.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/entity.h"
#include "world/explosions.h"
#include "world/objectives.h"
#include "world/particles.h"
#include "world/world.h"

#define AIM_SPREAD_MIN -8
#define AIM_SPREAD_MAX 24

Entity *createBoss(void)
{
	Boss *b = allocEntity<Boss>();
	Sprite *s;

	initEntity(b);

	b->type = ET_BOSS;

	s = getSprite("Boss");
	b->sprite[0] = b->sprite[1] = b->sprite[2] = s;

	b->flags |= EF_ALWAYS_PROCESS | EF_GONE | EF_EXPLOSION_RESISTANT;
	b->isMissionTarget = 1;
	b->spriteFrame = 0;
	b->spriteTime = 0;

	b->init = bossInit;
	b->load = bossLoad;
	b->save = bossSave;

	world.boss = b;

	return b;
}

void bossInit(void)
{
}

void bossLoad(cJSON *root)
{
	(void)root;
}

void bossSave(cJSON *root)
{
	const char *typeName = static_cast<Boss *>(self)->typeName;

	if (typeName != NULL)
	{
		cJSON_AddStringToObject(root, "type", typeName);
	}
}

int showBoss(void)
{
	Boss *b = static_cast<Boss *>(self);

	// A trigger or a weighted plate may name it again after its death; the
	// dead stay gone, or a dying body would hold the end of the mission.
	if (b->defeated)
	{
		return 0;
	}

	b->flags &= ~EF_GONE;

	world.isBossActive = 1;

	addTeleportStars(b);

	return 1;
}

void queueBossBlast(Boss *b)
{
	b->queuedBlasts++;
}

void fireQueuedBlasts(void)
{
	Boss *b = static_cast<Boss *>(self);

	// Each blast may hurt other things, which may hit back at this boss; the
	// count is taken first so that only the blasts owed now are fired.
	for (int n = b->queuedBlasts; n > 0; n--)
	{
		b->queuedBlasts--;

		addExplosion(b->x + b->w / 2, b->y + b->h / 2, BOSS_BLAST_RADIUS, b);
	}
}

void countBossDefeated(void)
{
	Boss *b = static_cast<Boss *>(self);

	addTeleportStars(b);

	playBattleSound(SND_TELEPORT, -1, (int)b->x, (int)b->y);

	b->flags |= EF_GONE;
	b->defeated = 1;
	b->queuedBlasts = 0;

	updateObjective(b->name);

	incrementStat(STAT_TARGETS_DEFEATED);
	incrementStat(STAT_ENEMIES_KILLED);
}

Entity *fireBossAimedShot(Sprite *sprite)
{
	Boss *b = static_cast<Boss *>(self);
	Entity *hero = world.player;
	Bullet *shot;
	float sx, sy;
	int tx, ty;

	if (hero == NULL)
	{
		return NULL;
	}

	tx = (int)(hero->x + rrnd(AIM_SPREAD_MIN, AIM_SPREAD_MAX));
	ty = (int)(hero->y + rrnd(AIM_SPREAD_MIN, AIM_SPREAD_MAX));

	getSlope(tx, ty, (int)b->x, (int)b->y, &sx, &sy);

	shot = createBullet(b, sprite->w);
	shot->damage = 1;
	shot->facing = b->facing;
	shot->sprite[0] = shot->sprite[1] = sprite;
	shot->health = BOSS_SHOT_LIFETIME;
	shot->weaponType = WPN_AIMED_SHOT;
	shot->dx = sx * BOSS_AIMED_SHOT_SPEED;
	shot->dy = sy * BOSS_AIMED_SHOT_SPEED;

	return shot;
}

void bossFaceHero(Entity *e)
{
	if (world.player != NULL)
	{
		e->facing = world.player->x < e->x ? FACING_LEFT : FACING_RIGHT;
	}
}
