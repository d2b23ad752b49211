/*
 * Lets the hero take permanent upgrades and short-lived drops. Hearts and cells start from
 * createItem and swap in their own init and touch; a touch raises the count in game, and the
 * hero's maximum is then set from that count. Drops start from createConsumable, where health is
 * the remaining lifetime, and a touch hands them to consumablePickUp, which restarts that
 * countdown for the rise. The touch operations act on self, and its alive state is what stops a
 * second pick-up.
 */
#include "common.h"

#include "entities/hero/jorl.h"
#include "entities/items/consumable.h"
#include "entities/items/item.h"
#include "game/game.h"
#include "game/hud.h"
#include "system/sound.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/objectives.h"
#include "world/world.h"

#define STR_FOUND_CELL 11
#define STR_FOUND_HEART 12
#define STR_PICKED_UP 21

#define CONSUMABLE_GROUND_FRICTION 0.05f
#define HEART_HOP -5

static void setFrozenSprite(Entity *e, const char *name)
{
	e->sprite[0] = e->sprite[1] = e->sprite[2] = getSprite(name);
	e->spriteFrame = 0;
	e->spriteTime = -1;
}

Entity *initHeart(void)
{
	Item *heart = (Item *)createItem();

	heart->type = ET_HEART;
	heart->isMissionTarget = 1;

	// heartInit replaces itemInit, which would look the sprite up from spriteName, so the sprite
	// has to be set here; spriteName still serves itemSave.
	copyText(heart->spriteName, "Heart", sizeof(heart->spriteName));
	setFrozenSprite(heart, "Heart");

	heart->init = heartInit;
	heart->action = heartAction;
	heart->touch = heartTouch;

	return heart;
}

Entity *initCell(void)
{
	Item *cell = (Item *)createItem();

	cell->type = ET_CELL;
	cell->isMissionTarget = 1;

	copyText(cell->spriteName, "Battery", sizeof(cell->spriteName));
	setFrozenSprite(cell, "Battery");

	cell->init = cellInit;
	cell->touch = cellTouch;

	return cell;
}

// In free play only one in three of them is there, and none with a
// mission-plus option.
static void removeInFreePlay(void)
{
	if (game.isComplete && rand() % 3 != 0)
	{
		self->alive = ALIVE_DEAD;
	}

	if (game.plusFlags != 0)
	{
		self->alive = ALIVE_DEAD;
	}
}

void heartInit(void)
{
	removeInFreePlay();
}

void cellInit(void)
{
	removeInFreePlay();
}

void heartAction(void)
{
	if (self->isOnGround)
	{
		self->dy = HEART_HOP;
	}

	self->thinkTime = rrnd(1, 3) * FPS;
}

// Returns NULL unless the hero touches a live item, so one already marked dead can't be counted
// twice.
static Jorl *toucherAsHero(Entity *other)
{
	if (other == NULL || other->type != ET_JORL || self->alive != ALIVE_ALIVE)
	{
		return NULL;
	}

	return (Jorl *)other;
}

void heartTouch(Entity *other)
{
	Jorl *jorl = toucherAsHero(other);

	if (jorl == NULL)
	{
		return;
	}

	game.hearts++;
	incrementStat(STAT_HEARTS_FOUND);

	// Health is refilled as well: with game.hearts going from 5 to 6, a hero at 2 of 5 ends at 6
	// of 6.
	jorl->health = jorl->healthMax = game.hearts;

	setGameplayMessage(MSG_OBJECTIVE, "%s", app.strings[STR_FOUND_HEART]);

	playSound(SND_GOT_ITEM, self->uniqueId & 63);

	self->alive = ALIVE_DEAD;

	checkHeartCellComplete();
}

void cellTouch(Entity *other)
{
	Jorl *jorl = toucherAsHero(other);

	if (jorl == NULL)
	{
		return;
	}

	game.cells++;
	incrementStat(STAT_CELLS_FOUND);

	jorl->power = jorl->powerMax = (float)game.cells;

	setGameplayMessage(MSG_OBJECTIVE, "%s", app.strings[STR_FOUND_CELL]);

	playSound(SND_GOT_ITEM, self->uniqueId & 63);

	self->alive = ALIVE_DEAD;

	checkHeartCellComplete();
}

Entity *createConsumable(void)
{
	Item *c = allocEntity<Item>();

	initEntity(c);

	c->type = ET_CONSUMABLE;
	c->health = CONSUMABLE_LIFETIME;
	c->flags |= EF_IGNORE_BULLETS | EF_CRUSHABLE;

	c->tick = consumableTick;
	c->die = consumableDie;

	return c;
}

Entity *initCherry(void)
{
	Entity *cherry = createConsumable();

	cherry->touch = cherryTouch;

	return cherry;
}

Entity *initBattery(void)
{
	Entity *battery = createConsumable();

	battery->spriteFrame = 0;
	battery->spriteTime = -1;
	battery->touch = batteryTouch;

	return battery;
}

void consumableTick(void)
{
	if (self->isOnGround)
	{
		// Speed 3 falls to 0.15 in one tick, so a drop stops almost where it lands.
		self->dx *= CONSUMABLE_GROUND_FRICTION;
	}

	self->health--;

	// Reached after 480 of the 600 ticks; a taken one restarts at 30, below this mark, so
	// consumablePickUp sets the flag itself.
	if (self->health == CONSUMABLE_FLICKER_TIME)
	{
		self->flags |= EF_FLICKER;
	}

	if (self->health <= 0)
	{
		self->alive = ALIVE_DEAD;
	}
}

// Does nothing: the countdown in consumableTick ends a dying consumable.
void consumableDie(void)
{
}

int consumableTouchedByJorl(Entity *other)
{
	return other != NULL && other->type == ET_JORL && self->alive == ALIVE_ALIVE;
}

void consumablePickUp(void)
{
	self->health = CONSUMABLE_RISE_TIME;
	self->thinkTime = 0;

	// Either value ends ALIVE_ALIVE, so later touches are refused; in air the dying one still has
	// its 30 ticks to rise.
	self->alive = self->environment == ENV_AIR ? ALIVE_DYING : ALIVE_DEAD;

	self->dy = -2;
	self->dx = 0;

	self->flags |= EF_FLICKER | EF_WEIGHTLESS;
}

void cherryTouch(Entity *other)
{
	Item *cherry = (Item *)self;
	Jorl *jorl;

	if (!consumableTouchedByJorl(other))
	{
		return;
	}

	jorl = (Jorl *)other;

	// At 8 of 10, a cherry worth 3 gives 10, not 11.
	jorl->health = (int)limit((float)(jorl->health + cherry->value), 0, (float)jorl->healthMax);

	setGameplayMessage(MSG_STANDARD, app.strings[STR_PICKED_UP], cherry->name);

	consumablePickUp();

	playSound(SND_GULP, cherry->uniqueId & 63);

	incrementStat(STAT_CHERRIES_PICKED_UP);
}

void batteryTouch(Entity *other)
{
	Item *battery = (Item *)self;
	Jorl *jorl;

	if (!consumableTouchedByJorl(other))
	{
		return;
	}

	jorl = (Jorl *)other;

	jorl->power = MIN(jorl->power + battery->batteryLevel, jorl->powerMax);

	setGameplayMessage(MSG_STANDARD, app.strings[STR_PICKED_UP], battery->name);

	consumablePickUp();

	playSound(SND_RELOAD_CLICK, battery->uniqueId & 63);

	incrementStat(STAT_BATTERIES_PICKED_UP);
}
