/*
 * Runs a beam that hurts the hero and enemies on contact, either permanently or in a cycle timed
 * through thinkTime. laserTrapAction switches the phases, and laserTrapTick hides the beam with
 * EF_GONE once its closing animation has ended. active holds the phase; laserTrapActivate writes
 * the same field with the sense reversed, so 1 turns the beam off. The entities are Trap, not
 * Structure, so handlers must cast self to Trap.
 */
#include "common.h"

#include "entities/hero/jorl.h"
#include "entities/structures/laserTrap.h"
#include "entities/structures/structure.h"
#include "game/hud.h"
#include "system/sound.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/particles.h"
#include "world/world.h"

#define STR_LASERS_DISABLED 14

#define CYCLE_FRAMES 120
// The frame that shows the whole beam.
#define FULL_BEAM_FRAME 4
// Percent of touches that still reach a victim already dying.
#define DYING_HIT_CHANCE 5

static Trap *makeTrap(const char *sprite)
{
	Trap *t = allocEntity<Trap>();

	initEntity(t);

	t->type = ET_TRAP;
	t->flags = EF_WEIGHTLESS | EF_NO_ENVIRONMENT | EF_NO_CLIP | EF_IGNORE_BULLETS | EF_ALWAYS_PROCESS;
	t->onTime = t->offTime = CYCLE_FRAMES;
	t->active = 1;

	setStructureSprite(t, sprite);

	t->init = laserTrapInit;
	t->action = laserTrapAction;
	t->touch = laserTrapTouch;
	t->tick = laserTrapTick;
	t->activate = laserTrapActivate;
	t->load = laserTrapLoad;
	t->save = laserTrapSave;

	return t;
}

Entity *initLaserTrap(void)
{
	return makeTrap("LaserTrap");
}

Entity *initHorizontalLaserTrap(void)
{
	Entity *e = initLaserTrap();

	setStructureSprite(e, "HorizontalLaserTrap");

	return e;
}

void laserTrapInit(void)
{
	if (!self->active)
	{
		self->flags |= EF_GONE;
	}
}

void laserTrapAction(void)
{
	Trap *t = (Trap *)self;

	// This branch never clears EF_GONE, so a permanent beam that was switched off stays hidden.
	if (t->offTime == 0)
	{
		// A permanent beam: the whole beam, held; the action comes again
		// every frame.
		t->spriteTime = -1;
		t->spriteFrame = FULL_BEAM_FRAME;
	}
	else if (!t->active)
	{
		t->flags &= ~EF_GONE;
		t->spriteFrame = 0;
		t->spriteTime = 0;
		// thinkTime gets the length of the phase now starting: with onTime 60 and offTime 90 the
		// beam begins to close about 60 frames from here and returns about 90 later.
		t->thinkTime = t->onTime;
		t->active = 1;
	}
	else
	{
		// It plays on from its frame to the held off picture; then the tick
		// hides it.
		t->spriteTime = 0;
		t->thinkTime = t->offTime;
		t->active = 0;
	}
}

void laserTrapTick(void)
{
	// A spriteTime of -1 marks a held picture; testing for it lets the beam finish closing before
	// it vanishes.
	if (!self->active && self->spriteTime == -1)
	{
		self->flags |= EF_GONE;
	}
}

void laserTrapTouch(Entity *other)
{
	Trap *t = (Trap *)self;
	Entity *saved;

	if (other == NULL || (other->type != ET_JORL && other->type != ET_ENEMY) || (other->flags & EF_IMMUNE))
	{
		return;
	}

	// What is gone already is neither hit nor thrown again.
	if (other->alive == ALIVE_DEAD)
	{
		return;
	}

	// The remainder runs from 0 to 99 and only 0 to 4 get past this, so a dying victim is rarely
	// thrown about again.
	if (other->health <= 0 && rand() % 100 >= DYING_HIT_CHANCE)
	{
		return;
	}

	other->dx = (float)rrnd(-12, 12);
	other->dy = (float)rrnd(-8, 0);

	// applyDamage works on self and is not told its victim, so self must be the victim during the
	// call and the trap again afterwards.
	saved = swapSelf(other);
	// The added 1 makes up for rounding down: a healthMax of 10 gives 3 a touch, so four touches
	// add up to more than full health. A permanent beam deals more than that in one.
	other->applyDamage(t->offTime != 0 ? other->healthMax / 4 + 1 : other->healthMax + 1);
	restoreSelf(saved);

	playBattleSound(SND_FLESH_HIT, other->uniqueId & 63, (int)other->x, (int)other->y);
	playBattleSound(SND_WELDER, t->uniqueId & 63, (int)t->x, (int)t->y);

	if (other->flags & EF_METAL)
	{
		addSparkParticles(t->x, t->y);
	}
	else
	{
		addFleshChunk(t->x, t->y);
	}

	// A stun under way runs out by itself and is not started afresh by each touch.
	if (other == world.player && ((Jorl *)other)->stunTimer == 0)
	{
		stunJorl();
	}
}

void laserTrapActivate(int on)
{
	self->active = on ? 0 : 1;

	if (on)
	{
		self->flags |= EF_GONE;

		observeEntity(self);

		if (!isEntityOnScreen(self))
		{
			setGameplayMessage(MSG_GAMEPLAY, "%s", app.strings[STR_LASERS_DISABLED]);
		}
	}
	else
	{
		self->flags &= ~EF_GONE;
	}
}

void laserTrapLoad(cJSON *root)
{
	Trap *t = (Trap *)self;

	if (hasStructureKey(root, "active"))
	{
		t->active = readStructureInt(root, "active");
	}

	t->onTime = readStructureInt(root, "onTime");
	t->offTime = readStructureInt(root, "offTime");
}

void laserTrapSave(cJSON *root)
{
	Trap *t = (Trap *)self;

	// The sprite's name tells the vertical beam from the horizontal one, which differ in nothing
	// else.
	cJSON_AddStringToObject(root, "type", t->sprite[0]->name);
	cJSON_AddNumberToObject(root, "active", t->active);
	cJSON_AddNumberToObject(root, "onTime", t->onTime);
	cJSON_AddNumberToObject(root, "offTime", t->offTime);
}
