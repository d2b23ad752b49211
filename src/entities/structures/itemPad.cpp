#include "common.h"

#include "entities/items/item.h"
#include "entities/structures/itemPad.h"
#include "entities/structures/structure.h"
#include "game/game.h"
#include "game/hud.h"
#include "system/sound.h"
#include "system/util.h"
#include "world/map.h"
#include "world/objectives.h"
#include "world/world.h"

#define STR_ITEM_REMOVED 22
#define STR_ITEM_REQUIRED 23

// The box reaches this far above the pad, so the hero standing on it overlaps it.
#define BOX_RAISE 4

Entity *initItemPad(void)
{
	Structure *s = createStructure();

	s->type = ET_ITEM_PAD;
	s->flags = EF_WEIGHTLESS | EF_NO_ENVIRONMENT | EF_NO_CLIP | EF_IGNORE_BULLETS;
	s->layer = 1;
	s->isStatic = 1;

	setStructureSprite(s, "ItemPadInactive");

	s->init = itemPadInit;
	s->touch = itemPadTouch;
	s->tick = itemPadTick;
	s->getBounds = itemPadGetBounds;
	s->load = itemPadLoad;
	s->save = itemPadSave;

	return s;
}

void itemPadInit(void)
{
	setStructureSprite(self, self->active ? "ItemPadActive" : "ItemPadInactive");
}

// The item an active pad shows, when the pad does not hold it yet (after a
// reload): one of its name, placed (neither to be taken nor carried), that
// stands over the pad.
static Item *findPlacedItem(Structure *s)
{
	Item *item;

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		item = (Item *)e;

		if (e->type != ET_ITEM || e->alive != ALIVE_ALIVE || (e->flags & EF_GONE) || item->canBePickedUp || item->canBeCarried || strcmp(e->name, s->requiredItem) != 0)
		{
			continue;
		}

		if (e->x + e->w > s->x && e->x < s->x + s->w && e->y + e->h > s->y - TILE_SIZE && e->y < s->y + s->h)
		{
			return item;
		}
	}

	return NULL;
}

// The item stands on the pad for good: shown, centred, out of reach, and
// held up (the pad is not solid, so it would fall into it).
static void placeItem(Structure *s, Item *item)
{
	item->flags &= ~EF_GONE;
	item->flags |= EF_WEIGHTLESS;
	item->x = s->x + s->w / 2 - item->w / 2;
	item->y = s->y - item->h;
	item->dx = item->dy = 0;
	item->isMissionTarget = 0;
	item->canBeCarried = 0;
	item->canBePickedUp = 0;

	s->carriedItem = item;
}

void itemPadTick(void)
{
	Structure *s = (Structure *)self;
	Item *item;

	if (s->messageTimer > 0)
	{
		s->messageTimer--;
	}

	if (s->active && s->carriedItem == NULL && (item = findPlacedItem(s)) != NULL)
	{
		placeItem(s, item);
	}
}

SDL_Rect itemPadGetBounds(void)
{
	SDL_Rect r;

	r.x = (int)self->x;
	r.y = (int)(self->y - BOX_RAISE);
	r.w = self->w;
	r.h = self->h;

	return r;
}

void itemPadTouch(Entity *other)
{
	Structure *s = (Structure *)self;
	Entity *item;

	if (other == NULL || other->type != ET_JORL || s->active)
	{
		return;
	}

	item = getItem(s->requiredItem);

	// A key is no pad's item (its last one is freed when it is taken out
	// of the inventory, and one of several would stay there); the loader
	// refuses such pads, and one renamed in the file is not taken either.
	if (item != NULL && item->type == ET_KEY)
	{
		item = NULL;
	}

	if (item != NULL)
	{
		removeItem(s->requiredItem);

		placeItem(s, (Item *)item);

		s->active = 1;

		setGameplayMessage(MSG_GAMEPLAY, app.strings[STR_ITEM_REMOVED], s->requiredItem);

		setStructureSprite(s, "ItemPadActive");
		s->spriteFrame = 0;

		updateObjective(s->name);

		playBattleSound(SND_RATCHET, s->uniqueId & 63, (int)s->x, (int)s->y);
	}
	else if (s->messageTimer == 0)
	{
		setGameplayMessage(MSG_GAMEPLAY, app.strings[STR_ITEM_REQUIRED], s->requiredItem);
	}

	s->messageTimer = 2;
}

void itemPadLoad(cJSON *root)
{
	Structure *s = (Structure *)self;

	if (hasStructureKey(root, "active"))
	{
		s->active = readStructureInt(root, "active");
	}

	copyText(s->requiredItem, readStructureString(root, "requiredItem"), sizeof(s->requiredItem));

	if (isKeyName(s->requiredItem))
	{
		fatalError("Item pad '%s' at %d,%d: its \"requiredItem\" '%s' is a key; a pad takes mission items only", s->name, (int)s->x, (int)s->y, s->requiredItem);
	}
}

void itemPadSave(cJSON *root)
{
	Structure *s = (Structure *)self;

	cJSON_AddStringToObject(root, "type", "ItemPad");
	cJSON_AddNumberToObject(root, "active", s->active);
	cJSON_AddStringToObject(root, "requiredItem", s->requiredItem);
}
