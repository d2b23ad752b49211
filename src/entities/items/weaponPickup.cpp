/*
 * Turns a consumable into a weapon pickup by replacing its operations while keeping the consumable
 * countdown. initWeaponPickup stores the consumable tick in superTick, and weaponPickupTick runs
 * it before refilling the life of a provided pickup. weaponType links the parts: loading or
 * dropping sets it, it picks the sprite frame, and a touch copies it to the hero.
 */
#include "common.h"

#include "entities/hero/jorl.h"
#include "entities/items/consumable.h"
#include "entities/items/item.h"
#include "entities/items/weaponPickup.h"
#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "game/hud.h"
#include "system/lookup.h"
#include "system/sound.h"
#include "system/sprites.h"

#define STR_GOT_GRENADES 20
#define STR_PICKED_UP 21

// The consumable tick the pickup's own tick runs first.
static void (*superTick)(void);

Entity *initWeaponPickup(void)
{
	Item *pickup = (Item *)createConsumable();

	pickup->weaponType = WPN_PISTOL;

	// Shared by all pickups; each creation stores the same consumableTick, and it must be read
	// before tick is replaced below.
	superTick = pickup->tick;

	pickup->init = weaponPickupInit;
	pickup->tick = weaponPickupTick;
	pickup->touch = weaponPickupTouch;
	pickup->load = weaponPickupLoad;
	pickup->save = weaponPickupSave;

	return pickup;
}

void weaponPickupInit(void)
{
	Item *pickup = (Item *)self;

	pickup->sprite[0] = pickup->sprite[1] = pickup->sprite[2] = getItemSprite("Weapon");
	pickup->spriteFrame = pickup->weaponType;
	pickup->spriteTime = -1;

	if (pickup->provided)
	{
		pickup->health = PROVIDED_LIFETIME;
	}
}

void weaponPickupTick(void)
{
	Item *pickup = (Item *)self;

	superTick();

	// The countdown takes 9999 to 9998 and this puts it back, far above the flicker mark. A taken
	// pickup is no longer ALIVE_ALIVE, so its 30 rising ticks do run out.
	if (pickup->provided && pickup->alive == ALIVE_ALIVE)
	{
		pickup->health = PROVIDED_LIFETIME;
	}
}

void weaponPickupTouch(Entity *other)
{
	Item *pickup = (Item *)self;

	if (!consumableTouchedByJorl(other))
	{
		return;
	}

	((Jorl *)other)->weaponType = pickup->weaponType;

	// The grenade text takes no weapon name.
	if (pickup->weaponType == WPN_GRENADES)
	{
		setGameplayMessage(MSG_STANDARD, "%s", app.strings[STR_GOT_GRENADES]);
	}
	else
	{
		setGameplayMessage(MSG_STANDARD, app.strings[STR_PICKED_UP], getWeaponName(pickup->weaponType));
	}

	consumablePickUp();

	playSound(SND_WEAPON_PICKUP, pickup->uniqueId & 63);

	incrementStat(STAT_WEAPONS_PICKED_UP);
}

void weaponPickupLoad(cJSON *root)
{
	Item *pickup = (Item *)self;
	cJSON *node = cJSON_GetObjectItem(root, "weaponType");

	if (!cJSON_IsString(node) || node->valuestring == NULL)
	{
		fatalError("Weapon pickup '%s': \"weaponType\" is missing or not a name", pickup->name);
	}

	// Only the weapons the lookup table names may be placed (plasma and
	// spread); a name of another family is no weapon either.
	if (!lookupInFamily("WPN_", node->valuestring, WPN_PLASMA, WPN_SPREAD, &pickup->weaponType))
	{
		fatalError("Weapon pickup '%s': \"weaponType\" '%s' is no weapon a pickup can give", pickup->name, node->valuestring);
	}

	// Any number but 0 counts as provided.
	pickup->provided = readItemInt(root, "provided") != 0;
}

// Pickups are consumables, which the world file never holds.
void weaponPickupSave(cJSON *root)
{
}
