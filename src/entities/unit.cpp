/*
 * Supplies the default behaviour that unit kinds start from: creation, upkeep, damage, volleys,
 * sprite choice and world-file keys. createUnit fills the slots, and applyUnitKind then lays a
 * kind's sprites, weapon and firing rule over them. In a fight, unitAttack calls the fireWeapon
 * slot, which asks canFire before it shoots, and returns to the walk when the volley is used up. A
 * hit may instead install unitTeleport as the action until the unit reappears at a checkpoint. The
 * operations act on self, which must be the unit.
 */
#include "common.h"

#include "entities/hero/jorl.h"
#include "entities/unit.h"
#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "system/sound.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/entities.h"
#include "world/entity.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/world.h"
#include "world/worldLoader.h"

#define DROWN_INTERVAL 30
#define OXYGEN_REGAIN 4

#define CARRY_CHANCE 85
#define TELEPORT_CHANCE 10
#define TELEPORT_RETRY_FRAMES 60

#define ATTACK_JUMP_SPEED -12

static int channelOf(Entity *e)
{
	// Keeps the low six bits of the id, giving a channel from 0 to 63; ids 5 and 69 share channel
	// 5.
	return e->uniqueId & 63;
}

// The walk the unit goes back to after a volley or a teleport; a kind
// without one just stands.
static void installWalk(Unit *u)
{
	u->action = u->walk != NULL ? u->walk : entityNoAction;
}

static void faceHero(Unit *u)
{
	if (world.player == NULL)
	{
		return;
	}

	u->facing = u->x < world.player->x ? FACING_RIGHT : FACING_LEFT;
}

Entity *createUnit(void)
{
	Unit *u = allocEntity<Unit>();

	initEntity(u);

	u->type = ET_ENEMY;
	u->oxygen = UNIT_MAX_OXYGEN;
	u->spriteFrame = 0;
	u->spriteTime = 0;
	u->startX = u->startY = -1;

	u->init = unitInit;
	u->tick = unitTick;
	u->applyDamage = unitApplyDamage;
	u->getCurrentSprite = unitGetCurrentSprite;
	u->load = unitLoad;
	u->save = unitSave;

	u->attack = unitAttack;
	u->fireWeapon = unitFireWeapon;
	u->canFire = unitCanFire;

	return u;
}

void unitInit(void)
{
	Unit *u = static_cast<Unit *>(self);

	if (u->startX == -1 && u->startY == -1)
	{
		u->startX = (int)u->x;
		u->startY = (int)u->y;
	}

	u->canCarryItem = rand() % 100 < CARRY_CHANCE;

	if (world.worldType == WORLD_TYPE_OUTPOST)
	{
		u->canCarryItem = 1;
		u->health = u->healthMax = rrnd(1, 4);
	}

	// Comes after the outpost rule on purpose of order: when both apply, this health range
	// replaces the lower one.
	if (game.plusFlags & PLUS_TOUGHER_ENEMIES)
	{
		u->canCarryItem = 1;
		u->health = u->healthMax = rrnd(4, 8);
	}
}

void unitTick(void)
{
	Unit *u = static_cast<Unit *>(self);

	if (u->alive == ALIVE_ALIVE)
	{
		u->reload = (int)limit((float)(u->reload - 1), 0, UNIT_MAX_RELOAD);
	}

	switch (u->environment)
	{
		case ENV_AIR:
			u->oxygen = (int)limit((float)(u->oxygen + OXYGEN_REGAIN), 0, UNIT_MAX_OXYGEN);
			break;

		case ENV_WATER:
			// A full breath of 600 lasts 600 ticks under water and returns in 150 ticks of air, at
			// 4 a tick.
			u->oxygen = (int)limit((float)(u->oxygen - 1), 0, UNIT_MAX_OXYGEN);

			// The loss falls on frames whose number divides by 30, so the first one can come at
			// any time up to 30 frames after the breath runs out.
			if (u->oxygen == 0 && world.frameCounter % DROWN_INTERVAL == 0)
			{
				u->health--;
			}
			break;

		case ENV_SLIME:
		case ENV_LAVA:
			// Only a living unit is set to 0; a dying body keeps the health value it already has.
			if (u->alive == ALIVE_ALIVE)
			{
				u->health = 0;
			}
			break;

		default:
			break;
	}

	// Must follow the switch: it makes good the breath just lost, so oxygen taken from 600 to 599
	// is 600 again before the next tick.
	if (u->flags & EF_AQUALUNG)
	{
		u->oxygen = UNIT_MAX_OXYGEN;
	}

	if (u->spawnedIn && world.player != NULL)
	{
		// Being nearer than one window width refills the timer, so after that only 299 far ticks
		// in a row make the unit vanish.
		if (getDistance((int)u->x, (int)u->y, (int)world.player->x, (int)world.player->y) < app.config.winWidth)
		{
			u->spawnedInTimer = UNIT_SPAWNED_IN_FRAMES;
		}
		else if (--u->spawnedInTimer <= 0)
		{
			// It goes without a trace, but what it carried stays in the
			// world: it may be a key the mission needs.
			dropCarriedItem();

			u->alive = ALIVE_DEAD;
		}
	}

	if (u->carriedItem != NULL)
	{
		u->carriedItem->x = u->x;
		u->carriedItem->y = u->y;
	}
}

void unitApplyDamage(int amount)
{
	Unit *u = static_cast<Unit *>(self);

	if (u->alive == ALIVE_DEAD)
	{
		return;
	}

	// A dying body that is hit again starts its death over; the entity
	// update finds it at 0 or below and throws it once more.
	if (u->health < 0)
	{
		u->alive = ALIVE_ALIVE;
		// The new hit replaces the old value instead of adding to it: at -2, a hit of 3 leaves -3,
		// not -5.
		u->health = -amount;
		return;
	}

	u->health -= amount;

	// A killing hit stops here; turning to the hero and teleporting are for units that survive.
	if (u->health <= 0)
	{
		return;
	}

	u->thinkTime = 0;

	faceHero(u);

	if (u->isMissionTarget && rand() % 100 < TELEPORT_CHANCE)
	{
		// Both flags stay on until unitTeleport finds a place and clears them together. The wait
		// set below replaces the 0 set above, so the unit doesn't come back at once.
		u->flags |= EF_ALWAYS_PROCESS | EF_GONE;
		u->action = unitTeleport;
		u->thinkTime = rrnd(60, 120);

		addTeleportStars(u);

		playBattleSound(SND_TELEPORT, channelOf(u), (int)u->x, (int)u->y);
	}
}

void unitTeleport(void)
{
	Unit *u = static_cast<Unit *>(self);
	Jorl *j = getJorl();
	Checkpoint *c;

	if (j == NULL)
	{
		u->thinkTime = TELEPORT_RETRY_FRAMES;
		return;
	}

	c = &j->checkpoints[rand() % NUM_CHECKPOINTS];

	// An entry the hero has never written is (0, 0): try again later.
	if (c->x == 0 || c->y == 0)
	{
		// The action stays unitTeleport, so the unit remains gone and the next try draws a
		// checkpoint afresh.
		u->thinkTime = TELEPORT_RETRY_FRAMES;
		return;
	}

	u->x = c->x;
	// Puts the unit's bottom 10 pixels above the checkpoint's y: with h 40 and a checkpoint at
	// 300, y is 250 and the bottom 290.
	u->y = c->y - (u->h + 10);

	u->flags &= ~(EF_GONE | EF_ALWAYS_PROCESS);

	installWalk(u);

	addTeleportStars(u);

	playBattleSound(SND_TELEPORT, channelOf(u), (int)u->x, (int)u->y);
}

void unitAttack(void)
{
	Unit *u = static_cast<Unit *>(self);
	Entity *hero = world.player;

	if (hero != NULL)
	{
		// y grows downward, so a smaller y means the hero is higher up; the last test lets about
		// one call in four jump.
		if (!(u->flags & EF_WEIGHTLESS) && u->isOnGround && hero->y < u->y && (rand() & 3) == 0)
		{
			u->dy = ATTACK_JUMP_SPEED;
		}

		u->facing = hero->x < u->x ? FACING_LEFT : FACING_RIGHT;
	}

	// Turning and jumping happen even during a reload; only the shot and its count wait for it.
	if (u->reload > 0)
	{
		return;
	}

	u->fireWeapon();

	// A shot the unit was not allowed to fire still counts, so a volley
	// always ends.
	if (--u->shotsToFire <= 0)
	{
		// A volley begun at 0 would be left at -1 by the decrement, so the count is set back.
		u->shotsToFire = 0;

		installWalk(u);
	}
}

void unitFireWeapon(void)
{
	Unit *u = static_cast<Unit *>(self);

	// The rule is called through the slot while self is still the shooter, since rules such as
	// isLevelWithSelf measure from self.
	if (world.player == NULL || !u->canFire(world.player))
	{
		return;
	}

	switch (u->weaponType)
	{
		case WPN_PLASMA:
			firePlasma(u);
			break;

		case WPN_SPREAD:
			fireSpread(u, SPREAD_SHOTS);
			break;

		case WPN_LASER:
			fireLaser(u);
			break;

		case WPN_GRENADES:
			fireGrenade(u);
			break;

		case WPN_AIMED_SHOT:
			fireAimedShot(u);
			break;

		case WPN_MACHINE_GUN:
			fireMachineGun(u);
			break;

		case WPN_SHOTGUN:
			fireShotgun(u);
			break;

		case WPN_MISSILE:
			fireMissile(u);
			break;

		default:
			printf("Can't fire weapon: %d\n", u->weaponType);
			fflush(stdout);
			break;
	}
}

// Refuses whatever the target is, so a unit fires nothing through unitFireWeapon until its kind
// puts its own rule in the slot.
int unitCanFire(Entity *target)
{
	(void)target;

	return 0;
}

AtlasImage *unitGetCurrentSprite(void)
{
	Unit *u = static_cast<Unit *>(self);
	Sprite *s;
	// A facing outside the range would index past the sprite slots, so it falls back to the
	// right-hand picture.
	int facing = u->facing >= FACING_RIGHT && u->facing <= FACING_DIE ? u->facing : FACING_RIGHT;

	s = u->alive == ALIVE_ALIVE ? u->sprite[facing] : u->sprite[FACING_DIE];

	if (s == NULL || s->numFrames <= 0)
	{
		return NULL;
	}

	// The frame may be left over from a longer animation: frame 5 is out of range once a sprite of
	// 4 frames is shown.
	if (u->spriteFrame < 0 || u->spriteFrame >= s->numFrames)
	{
		LOG_WARN("WARNING: %s (%d) bad sprite frames - %d > %d\n", u->name, u->type, u->spriteFrame, s->numFrames);

		u->spriteFrame = 0;
	}

	return s->frames[u->spriteFrame];
}

static int readUnitInt(cJSON *root, const char *key)
{
	cJSON *item = cJSON_GetObjectItem(root, key);
	const char *typeName = ((Unit *)self)->typeName != NULL ? ((Unit *)self)->typeName : "?";
	char what[MAX_DESCRIPTION_LENGTH];

	// cJSON returns NULL for an absent key and cJSON_IsNumber is false for NULL, so this one test
	// catches both a missing and a mistyped value.
	if (!cJSON_IsNumber(item))
	{
		fatalError("Unit '%s' (%s) has no number \"%s\"", self->name, typeName, key);
	}

	// Start positions and health are held to what the game can count with.
	formatText(what, sizeof(what), "unit '%s' (%s) \"%s\"", self->name, typeName, key);

	return getWorldInt(item, key, what);
}

void unitLoad(cJSON *root)
{
	Unit *u = static_cast<Unit *>(self);

	u->canCarryItem = readUnitInt(root, "canCarryItem");
	u->startX = readUnitInt(root, "startX");
	u->startY = readUnitInt(root, "startY");
	u->isMissionTarget = readUnitInt(root, "isMissionTarget");
	u->health = readUnitInt(root, "health");
	u->healthMax = readUnitInt(root, "healthMax");

	// A home given by the file is mirrored with the world, as the unit's
	// own position is.
	if ((game.plusFlags & PLUS_MIRROR_WORLD) && !(u->startX == -1 && u->startY == -1))
	{
		u->startX = MAP_PIXEL_WIDTH - u->startX;
	}
}

void unitSave(cJSON *root)
{
	Unit *u = static_cast<Unit *>(self);

	if (u->typeName != NULL)
	{
		cJSON_AddStringToObject(root, "type", u->typeName);
	}

	cJSON_AddNumberToObject(root, "canCarryItem", u->canCarryItem);
	cJSON_AddNumberToObject(root, "startX", u->startX);
	cJSON_AddNumberToObject(root, "startY", u->startY);
	cJSON_AddNumberToObject(root, "isMissionTarget", u->isMissionTarget);
	cJSON_AddNumberToObject(root, "health", u->health);
	cJSON_AddNumberToObject(root, "healthMax", u->healthMax);
}

Unit *applyUnitKind(Unit *u, const UnitKind &k)
{
	// Only the pointer is kept, so the kind's name must live as long as the unit, which writes it
	// when saved.
	u->typeName = k.typeName;
	u->sprite[FACING_LEFT] = getSprite(k.left);
	u->sprite[FACING_RIGHT] = getSprite(k.right);
	u->sprite[FACING_DIE] = getSprite(k.die);
	u->weaponType = k.weaponType;
	u->maxShotsToFire = k.maxShotsToFire;
	u->canFire = k.canFire;

	return u;
}

int isLevelWithSelf(Entity *target, float height)
{
	// The limit itself counts: with height 10, a difference of exactly 10 is still level.
	return fabsf(target->y - self->y) <= height;
}

int isFacingEntity(Unit *u, Entity *e)
{
	// An entity at exactly the same x counts as faced from either side.
	switch (u->facing)
	{
		case FACING_LEFT:
			return e->x <= u->x;

		case FACING_RIGHT:
			return e->x >= u->x;

		default:
			return 0;
	}
}
