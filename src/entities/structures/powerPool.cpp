#include "common.h"

#include "entities/hero/jorl.h"
#include "entities/structures/powerPool.h"
#include "entities/structures/structure.h"
#include "system/sound.h"
#include "world/world.h"

#define REFILL_PER_FRAME 0.05
#define SHIMMER_FRAMES 12
#define SHIMMER_PICTURES 6
#define DRAINED_FRAMES 600
// The action does not come back by itself.
#define NEVER (FPS * 99999)

Entity *initPowerPool(void)
{
	Structure *s = createStructure();

	s->type = ET_POWER_POOL;
	s->flags = EF_WEIGHTLESS | EF_NO_CLIP | EF_IGNORE_BULLETS;
	s->layer = 1;
	s->isStatic = 1;
	s->active = 0;

	setStructureSprite(s, "PowerPool");

	s->init = powerPoolInit;
	s->action = powerPoolAction;
	s->touch = powerPoolTouch;
	s->tick = powerPoolTick;
	s->load = powerPoolLoad;
	s->save = powerPoolSave;

	return s;
}

void powerPoolInit(void)
{
}

static void shimmer(Entity *e)
{
	e->spriteTime = SHIMMER_FRAMES;
	e->spriteFrame = rand() % SHIMMER_PICTURES + 1;
}

void powerPoolAction(void)
{
	self->active = 1;

	if (self->spriteFrame == 0)
	{
		shimmer(self);
	}

	self->thinkTime = NEVER;
}

void powerPoolTick(void)
{
	Structure *s = (Structure *)self;

	if (s->active && --s->spriteTime <= 0)
	{
		shimmer(s);
	}

	if (s->messageTimer > 0)
	{
		s->messageTimer--;
	}
}

void powerPoolTouch(Entity *other)
{
	Structure *s = (Structure *)self;
	Jorl *hero = getJorl();

	if (!s->active || other == NULL || other->type != ET_JORL || hero == NULL || hero->power >= hero->powerMax)
	{
		return;
	}

	// A standing hero's contact comes twice a frame (from his move across
	// and his move down); the timer, set to 2 at each touch and counted
	// down once a frame, lets only the first of them refill him.
	if (s->messageTimer == 2)
	{
		return;
	}

	hero->power = (float)MIN(hero->power + REFILL_PER_FRAME, (double)hero->powerMax);

	if (s->messageTimer == 0)
	{
		playSound(SND_POWER_TOOLS, s->uniqueId & 63);
	}

	s->messageTimer = 2;

	if (hero->power == hero->powerMax)
	{
		s->thinkTime = DRAINED_FRAMES;
		s->spriteTime = -1;
		s->spriteFrame = 0;
		s->active = 0;
	}
}

void powerPoolLoad(cJSON *root)
{
	(void)root;
}

void powerPoolSave(cJSON *root)
{
	cJSON_AddStringToObject(root, "type", "PowerPool");
}
