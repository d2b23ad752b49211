/*
 * Slides a solid panel between two stored points, with state naming the end it should be at.
 * Touches and activation only change state and doorTick does the moving, so a change halfway sends
 * the door back from where it is. The lock concerns touches alone: doorActivate flips the door
 * without looking at isLocked. The factories share makeDoor and differ in sprite, speed and key
 * name. doorInit has to run before the first tick, since it fills in a closed place that was not
 * loaded.
 */
#include "common.h"

#include "entities/structures/door.h"
#include "entities/structures/structure.h"
#include "game/game.h"
#include "game/hud.h"
#include "system/lookup.h"
#include "system/sound.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/camera.h"
#include "world/map.h"
#include "world/world.h"

#define STR_DOOR_LOCKED 18
#define STR_DOOR_OPENED 19
#define STR_ITEM_REMOVED 22
#define STR_ITEM_REQUIRED 23

#define DOOR_SPEED 8
#define KEY_DOOR_SPEED 2
#define CONTACT_FRAMES 2

static Structure *makeDoor(const char *sprite, int speed, const char *key)
{
	Structure *s = createStructure();

	s->type = ET_DOOR;
	s->flags = EF_WEIGHTLESS | EF_NO_ENVIRONMENT | EF_NO_CLIP | EF_METAL | EF_NO_TELEPORT;
	s->isSolid = 1;
	s->isStatic = 1;
	s->isLocked = 1;
	s->state = DOOR_CLOSED;
	// -1 in both marks the closed place as not yet known; doorInit then takes the door's own
	// position.
	s->closedX = s->closedY = -1;
	s->speed = speed;

	copyText(s->requiredItem, key, sizeof(s->requiredItem));

	setStructureSprite(s, sprite);

	s->init = doorInit;
	s->tick = doorTick;
	s->touch = doorTouch;
	s->activate = doorActivate;
	s->load = doorLoad;
	s->save = doorSave;

	return s;
}

Entity *initDoor(void)
{
	return makeDoor("Door", DOOR_SPEED, "");
}

Entity *initBronzeDoor(void)
{
	return makeDoor("BronzeDoor", KEY_DOOR_SPEED, "Bronze Key");
}

Entity *initSilverDoor(void)
{
	return makeDoor("SilverDoor", KEY_DOOR_SPEED, "Silver Key");
}

Entity *initGoldDoor(void)
{
	return makeDoor("GoldDoor", KEY_DOOR_SPEED, "Gold Key");
}

Entity *initHorizontalDoor(void)
{
	return makeDoor("HorizontalDoor", DOOR_SPEED, "");
}

void doorInit(void)
{
	Structure *s = (Structure *)self;

	// A loaded closed place is kept: a door saved while open stands elsewhere, and taking its
	// position would turn the open end into the closed one.
	if (s->closedX == -1 && s->closedY == -1)
	{
		s->closedX = (int)s->x;
		s->closedY = (int)s->y;
	}

	if (game.plusFlags & PLUS_NO_DOORS)
	{
		s->alive = ALIVE_DEAD;
	}
}

void doorTick(void)
{
	Structure *s = (Structure *)self;
	int arrived;

	s->dx = s->dy = 0;

	switch (s->state)
	{
		case DOOR_OPEN:
			arrived = moveStructureToward(s->tx, s->ty, s->speed);
			break;

		case DOOR_CLOSED:
			arrived = moveStructureToward(s->closedX, s->closedY, s->speed);
			break;

		default:
			arrived = STRUCTURE_AT_TARGET;
			break;
	}

	// isStatic doubles as the record of a move in progress. It is cleared while the door travels,
	// and the first result other than STRUCTURE_MOVING sets it again, so the arrival sound plays
	// once and not on each tick at rest.
	if (arrived != STRUCTURE_AT_TARGET)
	{
		s->isStatic = 0;
	}

	if (arrived != STRUCTURE_MOVING && !s->isStatic)
	{
		s->isStatic = 1;

		playBattleSound(SND_HYDRAULICS_2, s->uniqueId & 63, (int)s->x, (int)s->y);
	}
}

static void openDoor(Structure *s)
{
	// A door that is open or already opening is left alone, so steady contact does not repeat the
	// sound.
	if (s->state == DOOR_CLOSED)
	{
		playBattleSound(SND_HYDRAULICS_1, s->uniqueId & 63, (int)s->x, (int)s->y);

		s->state = DOOR_OPEN;
	}
}

// The hero at a locked, closed door that stands shut: his key opens it for
// good, otherwise he is told (once per contact) what it needs.
static void tryKey(Structure *s)
{
	char key[MAX_NAME_LENGTH];

	// A door still sliding shut is ignored, without a message, until its whole-number position
	// matches the closed place.
	if ((int)s->x != s->closedX || (int)s->y != s->closedY)
	{
		return;
	}

	// With no key name there is nothing to unlock it with here; the hero just gets the message,
	// and doorActivate can still open the door.
	if (s->requiredItem[0] == '\0')
	{
		if (s->thinkTime == 0)
		{
			setGameplayMessage(MSG_GAMEPLAY, "%s", app.strings[STR_DOOR_LOCKED]);
			playSound(SND_ERROR, s->uniqueId & 63);
		}
	}
	else if (hasItem(s->requiredItem))
	{
		copyText(key, s->requiredItem, sizeof(key));

		removeItem(key);

		setGameplayMessage(MSG_GAMEPLAY, app.strings[STR_ITEM_REMOVED], key);

		// Both changes are saved, so the door asks for no key again, even after it has been closed
		// or reloaded.
		s->requiredItem[0] = '\0';
		s->isLocked = 0;

		playSound(SND_HYDRAULICS_1, s->uniqueId & 63);

		s->state = DOOR_OPEN;
	}
	else if (s->thinkTime == 0)
	{
		setGameplayMessage(MSG_GAMEPLAY, app.strings[STR_ITEM_REQUIRED], s->requiredItem);
		playSound(SND_ERROR, s->uniqueId & 63);
	}

	s->thinkTime = CONTACT_FRAMES;
}

void doorTouch(Entity *other)
{
	Structure *s = (Structure *)self;

	if (other == NULL)
	{
		return;
	}

	if (other->type == ET_JORL)
	{
		// dev.allKeys skips the lock without clearing it or taking a key. A locked door that is
		// already open also goes to openDoor, which does nothing to it.
		if (s->isLocked && !dev.allKeys && s->state == DOOR_CLOSED)
		{
			tryKey(s);
		}
		else
		{
			openDoor(s);
		}
	}
	else if (other->type == ET_ENEMY && !s->isLocked)
	{
		openDoor(s);
	}
}

void doorActivate(int on)
{
	Structure *s = (Structure *)self;

	// The argument does not choose the direction: a call with 0 flips the state just as a call
	// with 1 does. It only decides whether the change is shown to the player.
	s->state = s->state == DOOR_CLOSED ? DOOR_OPEN : DOOR_CLOSED;

	playBattleSound(SND_HYDRAULICS_1, s->uniqueId & 63, (int)s->x, (int)s->y);

	if (on)
	{
		observeEntity(s);

		if (!isEntityOnScreen(s))
		{
			setGameplayMessage(MSG_GAMEPLAY, "%s", app.strings[STR_DOOR_OPENED]);
		}
	}
}

void doorLoad(cJSON *root)
{
	Structure *s = (Structure *)self;

	s->isLocked = readStructureInt(root, "isLocked");
	s->active = s->isLocked;

	// Without this key the name from makeDoor stays. A door whose key was used saves an emptied
	// name, which must replace that default or the key would be wanted again.
	if (hasStructureKey(root, "requiredKey"))
	{
		copyText(s->requiredItem, readStructureString(root, "requiredKey"), sizeof(s->requiredItem));
	}

	s->tx = readStructureInt(root, "tx");
	s->ty = readStructureInt(root, "ty");
	s->speed = readStructureInt(root, "speed");
	s->state = readStructureEnum(root, "state", "DOOR_", DOOR_OPEN, DOOR_CLOSED);

	if (hasStructureKey(root, "closedX"))
	{
		s->closedX = readStructureInt(root, "closedX");
		s->closedY = readStructureInt(root, "closedY");
	}

	if (game.plusFlags & PLUS_MIRROR_WORLD)
	{
		s->tx = MAP_PIXEL_WIDTH - s->tx;
	}
}

void doorSave(cJSON *root)
{
	Structure *s = (Structure *)self;

	// The sprite's name serves as the type, which keeps the kinds of door apart although they
	// share this function.
	cJSON_AddStringToObject(root, "type", s->sprite[0]->name);
	cJSON_AddNumberToObject(root, "isLocked", s->isLocked);
	cJSON_AddNumberToObject(root, "tx", s->tx);
	cJSON_AddNumberToObject(root, "ty", s->ty);
	cJSON_AddNumberToObject(root, "closedX", s->closedX);
	cJSON_AddNumberToObject(root, "closedY", s->closedY);
	cJSON_AddNumberToObject(root, "speed", s->speed);
	cJSON_AddStringToObject(root, "state", getLookupName("DOOR_", s->state));
	cJSON_AddStringToObject(root, "requiredKey", s->requiredItem);
}
