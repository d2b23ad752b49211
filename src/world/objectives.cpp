#include "common.h"

#include "game/game.h"
#include "game/hud.h"
#include "system/locale.h"
#include "system/util.h"
#include "world/entities.h"
#include "world/entity.h"
#include "world/objectives.h"
#include "world/world.h"

// Progress on "ENEMY" is reported at every fifth kill until this few are left.
#define ENEMY_REPORT_LEFT 9
#define ENEMY_REPORT_EVERY 5

static int countTargets(const char *targetName)
{
	int count = 0;
	int specialType = -1;

	if (strcmp(targetName, "MIA") == 0)
	{
		specialType = ET_MIA;
	}
	else if (strcmp(targetName, "ENEMY") == 0)
	{
		specialType = ET_ENEMY;
	}
	else if (strcmp(targetName, "KEY") == 0)
	{
		specialType = ET_KEY;
	}

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		if (strcmp(e->name, targetName) == 0)
		{
			count++;
		}

		if (e->type == specialType)
		{
			count++;
		}
	}

	return count;
}

void initObjectives(void)
{
	int count, isEnemy;

	if (world.currentStatus == MS_PARTIAL || world.currentStatus == MS_MISSING_HEART_CELL)
	{
		world.isReturnVisit = 1;
	}
	else
	{
		world.isReturnVisit = game.isComplete ? 1 : 0;
	}

	LOG_DEBUG("world.isReturnVisit = %d", world.isReturnVisit);

	for (Objective *o = world.objectiveHead.next; o != NULL; o = o->next)
	{
		count = countTargets(o->targetName);

		if (o->totalValue == 0)
		{
			o->totalValue = count;
		}

		if (o->targetValue == 0)
		{
			if (strcmp(o->targetName, "KEY") == 0)
			{
				o->targetValue = count;
			}
			else
			{
				o->targetValue = (int)(count * 0.75);
			}
		}

		if (world.isReturnVisit)
		{
			o->required = game.isComplete ? 1 : 0;
			o->targetValue = o->totalValue;

			// The exit does nothing on a return visit, so its objective can
			// never be counted then: it stands as met. A slot's saved copy
			// has it met already; a free-play world, fresh from the data
			// folder, would otherwise never be finished.
			if (strcmp(o->targetName, "EXIT") == 0)
			{
				o->currentValue = o->targetValue;
			}
		}

		isEnemy = strcmp(o->targetName, "ENEMY") == 0;

		if ((game.plusFlags & PLUS_DEFEAT_ALL_ENEMIES) || (isEnemy && (world.isReturnVisit || o->targetValue == o->totalValue)))
		{
			world.allEnemiesRequired = 1;
		}
	}
}

static void postMissionComplete(void)
{
	setGameplayMessage(MSG_OBJECTIVE, "%s", getTranslatedString("Mission Complete!"));
}

static void reportProgress(Objective *o)
{
	if (o->currentValue == o->targetValue)
	{
		setGameplayMessage(MSG_OBJECTIVE, getTranslatedString("%s - Objective Complete!"), o->description);
	}
	else if (o->currentValue < o->targetValue)
	{
		if (strcmp(o->targetName, "ENEMY") != 0 || o->targetValue - o->currentValue <= ENEMY_REPORT_LEFT || o->currentValue % ENEMY_REPORT_EVERY == 0)
		{
			setGameplayMessage(MSG_PROGRESS, "%s - (%d / %d)", o->description, o->currentValue, o->targetValue);
		}
	}
}

static void checkObjectivesComplete(void)
{
	for (Objective *o = world.objectiveHead.next; o != NULL; o = o->next)
	{
		if (o->currentValue < o->targetValue && (o->required || world.isReturnVisit))
		{
			world.allObjectivesComplete = 0;
			return;
		}
	}

	world.allObjectivesComplete = 1;

	postMissionComplete();
}

void updateObjective(const char *targetName)
{
	int isKey;

	if (world.currentStatus == MS_MISSING_HEART_CELL || targetName == NULL)
	{
		return;
	}

	isKey = strcmp(targetName, "KEY") == 0;

	for (Objective *o = world.objectiveHead.next; o != NULL; o = o->next)
	{
		if (strcmp(o->targetName, targetName) == 0)
		{
			o->currentValue++;

			if (!isKey)
			{
				reportProgress(o);
			}
		}
	}

	checkObjectivesComplete();
}

void checkHeartCellComplete(void)
{
	if (world.currentStatus != MS_MISSING_HEART_CELL)
	{
		return;
	}

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		if ((e->type == ET_HEART || e->type == ET_CELL) && e->alive == ALIVE_ALIVE)
		{
			return;
		}
	}

	world.allObjectivesComplete = 1;

	postMissionComplete();
}

void destroyObjectives(void)
{
	Objective *o, *next;

	for (o = world.objectiveHead.next; o != NULL; o = next)
	{
		next = o->next;
		free(o);
	}

	world.objectiveHead.next = NULL;
	world.objectiveTail = &world.objectiveHead;
	world.numObjectives = 0;
}

void destroyTriggers(void)
{
	Trigger *t, *next;

	for (t = world.triggerHead.next; t != NULL; t = next)
	{
		next = t->next;
		free(t);
	}

	world.triggerHead.next = NULL;
	world.triggerTail = &world.triggerHead;
}

// Takes the trigger off the list first, so that whatever its targets do
// (even firing triggers themselves) cannot reach it again; then switches
// them on, posts its message as plain text and frees it.
static void fireTrigger(Trigger *prev, Trigger *t)
{
	prev->next = t->next;

	if (world.triggerTail == t)
	{
		world.triggerTail = prev;
	}

	activateEntities(t->targetNames, 1);

	if (t->message[0] != '\0')
	{
		setGameplayMessage(MSG_GAMEPLAY, "%s", t->message);
	}

	free(t);
}

static int touchesHero(Trigger *t, Entity *hero)
{
	return t->w > 0 && t->h > 0 && collision((int)hero->x, (int)hero->y, hero->w, hero->h, t->x, t->y, t->w, t->h);
}

void doTriggers(void)
{
	Entity *hero = world.player;
	Trigger *prev, *t;
	int fired;

	if (hero == NULL)
	{
		return;
	}

	// After each firing the walk starts again from the head, since the
	// switched entities may have fired other triggers meanwhile; the ones
	// passed over do not touch the hero, who has not moved.
	do
	{
		fired = 0;

		for (prev = &world.triggerHead, t = prev->next; t != NULL; prev = t, t = t->next)
		{
			if (touchesHero(t, hero))
			{
				fireTrigger(prev, t);
				fired = 1;
				break;
			}
		}
	}
	while (fired);
}

void fireTriggers(const char *name)
{
	Trigger *prev, *t;
	int fired;

	if (name == NULL)
	{
		return;
	}

	do
	{
		fired = 0;

		for (prev = &world.triggerHead, t = prev->next; t != NULL; prev = t, t = t->next)
		{
			if (strcmp(t->name, name) == 0)
			{
				fireTrigger(prev, t);
				fired = 1;
				break;
			}
		}
	}
	while (fired);
}
