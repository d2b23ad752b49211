/*
 * Trades a named item from the hero's inventory for one activation of the entities in targetNames.
 * A touch by the hero makes the exchange and sets active, after which later touches return at
 * once. While the reader is unused, touch and tick share messageTimer, so a hero without the card
 * is told once per contact. Being activated from elsewhere also uses the reader up, but takes no
 * item and leaves its targets alone.
 */
#include "common.h"

#include "entities/structures/cardReader.h"
#include "entities/structures/structure.h"
#include "game/game.h"
#include "game/hud.h"
#include "system/sound.h"
#include "system/util.h"
#include "world/entities.h"

#define STR_ITEM_REMOVED 22
#define STR_ITEM_REQUIRED 23

Entity *initCardReader(void)
{
	Structure *s = createStructure();

	s->type = ET_CARD_READER;
	s->flags = EF_WEIGHTLESS | EF_NO_ENVIRONMENT | EF_NO_CLIP | EF_IGNORE_BULLETS | EF_NO_TELEPORT;
	s->isStatic = 1;
	s->active = 0;

	copyText(s->requiredItem, "Black Keycard", sizeof(s->requiredItem));

	setStructureSprite(s, "CardReaderIdle");

	s->init = cardReaderInit;
	s->touch = cardReaderTouch;
	s->tick = cardReaderTick;
	s->activate = cardReaderActivate;
	s->load = cardReaderLoad;
	s->save = cardReaderSave;

	return s;
}

void cardReaderInit(void)
{
	// active decides the picture, so a reader saved after use comes back with the used sprite.
	setStructureSprite(self, self->active ? "CardReader" : "CardReaderIdle");
}

static void useUp(Structure *s)
{
	s->active = 1;

	setStructureSprite(s, "CardReader");

	// The new sprite starts at its first frame, not at the one the idle sprite had reached.
	s->spriteTime = 0;
	s->spriteFrame = 0;
}

void cardReaderTick(void)
{
	Structure *s = (Structure *)self;

	if (!s->active && s->messageTimer > 0)
	{
		s->messageTimer--;
	}
}

void cardReaderTouch(Entity *other)
{
	Structure *s = (Structure *)self;
	char card[MAX_NAME_LENGTH];

	if (s->active || other == NULL || other->type != ET_JORL)
	{
		return;
	}

	if (hasItem(s->requiredItem) || dev.allKeys)
	{
		// The card's name is kept apart: the reader's own copy stays, but
		// the inventory's entity may be freed by its removal.
		copyText(card, s->requiredItem, sizeof(card));

		activateEntities(s->targetNames, 1);

		setGameplayMessage(MSG_GAMEPLAY, app.strings[STR_ITEM_REMOVED], card);

		removeItem(card);

		useUp(s);

		playSound(SND_CARD_LOCK, s->uniqueId & 63);
	}
	else if (s->messageTimer == 0)
	{
		setGameplayMessage(MSG_GAMEPLAY, app.strings[STR_ITEM_REQUIRED], s->requiredItem);

		playSound(SND_ERROR, s->uniqueId & 63);
	}

	// Each hero touch of an unused reader sets this back to 2 and cardReaderTick takes 1 off, so
	// the message can return only after the touching has stopped long enough to reach 0.
	s->messageTimer = 2;
}

void cardReaderActivate(int on)
{
	(void)on;

	useUp((Structure *)self);
}

void cardReaderLoad(cJSON *root)
{
	Structure *s = (Structure *)self;

	// Without this key the 0 from initCardReader stays, which means unused.
	if (hasStructureKey(root, "active"))
	{
		s->active = readStructureInt(root, "active");
	}

	copyText(s->requiredItem, readStructureString(root, "requiredCard"), sizeof(s->requiredItem));
	copyText(s->targetNames, readStructureString(root, "targetNames"), sizeof(s->targetNames));
}

void cardReaderSave(cJSON *root)
{
	Structure *s = (Structure *)self;

	cJSON_AddStringToObject(root, "type", "CardReader");
	cJSON_AddNumberToObject(root, "active", s->active);
	cJSON_AddStringToObject(root, "requiredCard", s->requiredItem);
	cJSON_AddStringToObject(root, "targetNames", s->targetNames);
}
