#include "common.h"

#include <algorithm>

#include "entities/hero/jorl.h"
#include "entities/unit.h"
#include "game/game.h"
#include "game/hud.h"
#include "game/trophies.h"
#include "system/sound.h"
#include "system/util.h"
#include "world/entity.h"
#include "world/explosions.h"
#include "world/particles.h"
#include "world/quadtree.h"
#include "world/world.h"

#define RESISTANT_DAMAGE 2

static unsigned int comboCount;
static unsigned int comboEndTime;

unsigned int getComboCount(void)
{
	return SDL_GetTicks() > comboEndTime ? 0 : comboCount;
}

void resetCombo(void)
{
	comboCount = 0;
	comboEndTime = 0;
}

static int isHurtByExplosions(Entity *e)
{
	switch (e->type)
	{
		case ET_JORL:
		case ET_ENEMY:
		case ET_BOSS:
		case ET_DESTRUCTABLE:
			return (e->flags & EF_IMMUNE) == 0;

		default:
			return 0;
	}
}

static int isEyeDroidKind(Entity *e)
{
	const char *typeName = static_cast<Unit *>(e)->typeName;

	return typeName != NULL && strstr(typeName, "EyeDroid") != NULL;
}

static void countKill(Entity *e, Entity *owner, int radius)
{
	if (owner != NULL && owner->type == ET_ENEMY && e->type == ET_ENEMY && isEyeDroidKind(owner))
	{
		incrementStat(STAT_EYE_DROID_EXPLOSION_KILLS);
	}

	e->dx = (float)rrnd(-(radius / 8), radius / 8);
	e->dy = (float)rrnd(-5, 0);

	if (owner != NULL && owner->type == ET_JORL)
	{
		comboCount++;
		comboEndTime = SDL_GetTicks() + COMBO_WINDOW_MS;
	}
}

void addExplosion(float x, float y, int radius, Entity *owner)
{
	Entity *saved;
	int cx, cy, damage, before;
	float fcx, fcy;

	playBattleSound(SND_EXPLOSION, 0, (int)x, (int)y);

	fcx = x + radius / 2;
	fcy = y + radius / 2;
	cx = (int)fcx;
	cy = (int)fcy;

	addExplosionParticles(radius / 4, fcx, fcy, (float)radius);

	if (SDL_GetTicks() > comboEndTime)
	{
		comboCount = 0;
	}

	// The candidates are this call's own: a victim that blows up in turn
	// queries again without disturbing this walk.
	for (Entity *e : getAllEntsWithin((int)(fcx - radius), (int)(fcy - radius), radius * 2, radius * 2))
	{
		if (e == owner || !isHurtByExplosions(e))
		{
			continue;
		}

		// Something that died this frame stays in the tree until the next
		// update; it is neither hurt nor counted again.
		if (e->alive == ALIVE_DEAD)
		{
			continue;
		}

		damage = radius - getDistance(cx, cy, (int)(e->x + e->w / 2), (int)(e->y + e->h / 2));

		if (damage <= 0)
		{
			continue;
		}

		before = e->health;

		saved = swapSelf(e);
		e->applyDamage((e->flags & EF_EXPLOSION_RESISTANT) ? RESISTANT_DAMAGE : damage);
		restoreSelf(saved);

		if (e->type == ET_JORL)
		{
			stunJorl();
		}

		// Only this blast's kills count and are thrown: a body already at 0
		// or below (dying, or burning out) is not killed again.
		if (before > 0 && e->health <= 0)
		{
			countKill(e, owner, radius);
		}
	}

	if (comboCount > 1)
	{
		setGameplayMessage(MSG_STANDARD, "%d hit grenade combo!", (int)comboCount);

		game.stats[STAT_GRENADE_COMBO] = std::max(game.stats[STAT_GRENADE_COMBO], (int)comboCount);

		if (comboCount >= COMBO_TROPHY_HITS)
		{
			awardTrophy("GRENADE_COMBO");
		}
	}
}
