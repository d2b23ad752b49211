/*
 * Runs an MIA from shivering in place to being rescued. The hero's touch clears isMissionTarget,
 * which switches on the stars in miaTick, and starts a sequence of actions that share
 * teleportTimer: miaTeleportOut counts the first part and hands over to miaRise, which ends the
 * entity.
 */
#include "common.h"

#include "entities/mia.h"
#include "entities/structures/structure.h"
#include "game/game.h"
#include "game/hud.h"
#include "system/sound.h"
#include "system/sprites.h"
#include "world/objectives.h"
#include "world/particles.h"
#include "world/world.h"

#define STR_RESCUED 26

#define SHIVER_FRAMES 2
#define SHIVER_SPREAD 4
#define RESCUE_FRAMES 180
// The last part of the rescue, in which it rises straight up.
#define RISE_FRAMES 60
#define RISE_SPEED -5
#define HOLD_FRAMES 60

Entity *initMIA(void)
{
	MIA *m = allocEntity<MIA>();
	Sprite *s;

	initEntity(m);

	m->type = ET_MIA;

	s = getSprite("MIA");
	m->sprite[0] = m->sprite[1] = m->sprite[2] = s;

	// MIAs do not animate in step.
	m->spriteFrame = 0;
	m->spriteTime = rand() % 180;

	m->flags = EF_IGNORE_BULLETS;
	m->tx = m->ty = -1;
	m->isMissionTarget = 1;

	m->init = miaInit;
	m->reset = miaReset;
	m->tick = miaTick;
	m->touch = miaTouch;
	m->load = miaLoad;
	m->save = miaSave;

	return m;
}

void miaInit(void)
{
	// -1 in both means no home yet; miaReset restores that, so the next init takes the position of
	// that moment.
	if (self->tx == -1 && self->ty == -1)
	{
		self->tx = (int)self->x;
		self->ty = (int)self->y;
	}
}

void miaReset(void)
{
	self->tx = self->ty = -1;
}

void miaTick(void)
{
	MIA *m = (MIA *)self;

	if (--m->shiverTimer <= 0)
	{
		// Offsets of 0 to 3 are added to tx, not to x, so the shiver can't drift.
		m->x = (float)(m->tx + rand() % SHIVER_SPREAD);
		m->shiverTimer = SHIVER_FRAMES;
	}

	if (m->isMissionTarget)
	{
		return;
	}

	if (--m->starTimer <= 0)
	{
		// MAX keeps the remainder from dividing by a zero width or height.
		addRisingStar(m->x + rand() % MAX(m->w, 1), m->y + rand() % MAX(m->h, 1));
		m->starTimer = 1;
	}

	world.activityTimer = HOLD_FRAMES;
}

void miaTouch(Entity *other)
{
	MIA *m = (MIA *)self;

	// A cleared isMissionTarget turns away further touches, so the rescue counts once.
	if (!m->isMissionTarget || other == NULL || other != world.player)
	{
		return;
	}

	m->teleportTimer = RESCUE_FRAMES;
	m->action = miaTeleportOut;

	setGameplayMessage(MSG_OBJECTIVE, app.strings[STR_RESCUED], m->name);

	m->layer = 1;
	m->flags |= EF_ALWAYS_PROCESS;

	m->isMissionTarget = 0;

	playSound(SND_TRANSPORTER, m->uniqueId & 63);

	incrementStat(STAT_MIAS_RESCUED);

	updateObjective("MIA");
}

void miaTeleportOut(void)
{
	MIA *m = (MIA *)self;

	// From 180 down to 60 takes 120 calls, leaving 60 for miaRise.
	if (--m->teleportTimer <= RISE_FRAMES)
	{
		m->action = miaRise;
		m->flags |= EF_WEIGHTLESS | EF_NO_CLIP;
		m->dy = RISE_SPEED;
	}

	world.activityTimer = HOLD_FRAMES;
}

void miaRise(void)
{
	MIA *m = (MIA *)self;

	if (--m->teleportTimer <= 0)
	{
		addTeleportStars(m);
		m->alive = ALIVE_DEAD;
	}

	world.activityTimer = HOLD_FRAMES;
}

void miaLoad(cJSON *root)
{
	self->isMissionTarget = readStructureInt(root, "isMissionTarget");
}

void miaSave(cJSON *root)
{
	cJSON_AddStringToObject(root, "type", "MIA");
	cJSON_AddNumberToObject(root, "isMissionTarget", self->isMissionTarget);
}
