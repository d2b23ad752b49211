/*
 * Turns definition names into new entities. initEntityFactory has to run first: it links the
 * table's rows into a list, which createEntity then searches by name before calling the creator it
 * finds. The two generic creators go round once more: they pick a random stem from the world, add
 * the family, and hand the joined name back to createEntity. A guard on generic names keeps that
 * loop from feeding itself.
 */
#include "common.h"

#include <string>

#include "entities/ally/teeka.h"
#include "entities/bosses/eyeDroidCommander.h"
#include "entities/bosses/smerpBoss.h"
#include "entities/bosses/tankCommander.h"
#include "entities/enemies/cannon.h"
#include "entities/enemies/evilSmerp.h"
#include "entities/enemies/eyeDroid.h"
#include "entities/hero/jorl.h"
#include "entities/items/consumable.h"
#include "entities/items/item.h"
#include "entities/items/weaponPickup.h"
#include "entities/mia.h"
#include "entities/structures/cardReader.h"
#include "entities/structures/destructable.h"
#include "entities/structures/door.h"
#include "entities/structures/exit.h"
#include "entities/structures/infoPoint.h"
#include "entities/structures/itemPad.h"
#include "entities/structures/laserTrap.h"
#include "entities/structures/lift.h"
#include "entities/structures/powerPoint.h"
#include "entities/structures/powerPool.h"
#include "entities/structures/pressurePlate.h"
#include "entities/structures/pushBlock.h"
#include "entities/structures/teleporter.h"
#include "system/util.h"
#include "world/entity.h"
#include "world/entityFactory.h"
#include "world/world.h"

// Each kind fills its creator in here when it is built.
const EntityDefinitionEntry entityDefinitionTable[NUM_ENTITY_DEFINITIONS] = {
	{"AquaSmerp", initAquaSmerp},
	{"PistolSmerp", initPistolSmerp},
	{"PistolEyeDroid", initPistolEyeDroid},
	{"GenericEvilSmerp", initGenericEvilSmerp},
	{"GenericEyeDroid", initGenericEyeDroid},
	{"MachineGunSmerp", initMachineGunSmerp},
	{"MachineGunEyeDroid", initMachineGunEyeDroid},
	{"GrenadeSmerp", initGrenadeSmerp},
	{"GrenadeEyeDroid", initGrenadeEyeDroid},
	{"ShotgunSmerp", initShotgunSmerp},
	{"ShotgunEyeDroid", initShotgunEyeDroid},
	{"LaserSmerp", initLaserSmerp},
	{"LaserEyeDroid", initLaserEyeDroid},
	{"SpreadGunSmerp", initSpreadGunSmerp},
	{"SpreadGunEyeDroid", initSpreadGunEyeDroid},
	{"PlasmaEyeDroid", initPlasmaEyeDroid},
	{"PlasmaSmerp", initPlasmaSmerp},
	{"Cannon", initCannon},
	{"Blaze", initBlaze},
	{"Frost", initFrost},
	{"EyeDroidCommander", initEyeDroidCommander},
	{"TankCommander", initTankCommander},
	{"Jorl", initJorl},
	{"MIA", initMIA},
	{"Teeka", initTeeka},
	{"Item", initItem},
	{"BronzeKey", initBronzeKey},
	{"SilverKey", initSilverKey},
	{"GoldKey", initGoldKey},
	{"GreenKeycard", initGreenKeycard},
	{"BlueKeycard", initBlueKeycard},
	{"RedKeycard", initRedKeycard},
	{"YellowKeycard", initYellowKeycard},
	{"WhiteKeycard", initWhiteKeycard},
	{"WeaponPickup", initWeaponPickup},
	{"Cell", initCell},
	{"Heart", initHeart},
	{"Exit", initExit},
	{"PowerPool", initPowerPool},
	{"Teleporter", initTeleporter},
	{"PressurePlate", initPressurePlate},
	{"InfoPoint", initInfoPoint},
	{"PowerPoint", initPowerPoint},
	{"PushBlock", initPushBlock},
	{"Lift", initLift},
	{"Door", initDoor},
	{"BronzeDoor", initBronzeDoor},
	{"SilverDoor", initSilverDoor},
	{"GoldDoor", initGoldDoor},
	{"HorizontalDoor", initHorizontalDoor},
	{"CardReader", initCardReader},
	{"LaserTrap", initLaserTrap},
	{"HorizontalLaserTrap", initHorizontalLaserTrap},
	{"Destructable", initDestructable},
	{"ItemPad", initItemPad},
};

static EntityDefinition definitions[NUM_ENTITY_DEFINITIONS];
// head is a dummy whose next is the first definition, so an append needs no case for an empty
// list.
static EntityDefinition head, *tail = &head;

static void addDefinition(EntityDefinition *def, const EntityDefinitionEntry *entry)
{
	// Also clears next, so the node ends the list and a second build leaves no old link.
	memset(def, 0, sizeof(EntityDefinition));

	copyText(def->name, entry->name, sizeof(def->name));
	def->init = entry->init;

	tail->next = def;
	tail = def;
}

void initEntityFactory(void)
{
	int n = 0;

	memset(&head, 0, sizeof(head));
	tail = &head;

	// n counts registered rows alone, so the nodes stay packed: if row 0 had no creator, row 1
	// would take slot 0.
	for (int i = 0; i < NUM_ENTITY_DEFINITIONS; i++)
	{
		if (entityDefinitionTable[i].init != NULL)
		{
			addDefinition(&definitions[n++], &entityDefinitionTable[i]);
		}
	}
}

EntityDefinition *getEntityDefinitions(void)
{
	return head.next;
}

Entity *createEntity(const char *name)
{
	for (EntityDefinition *def = head.next; def != NULL; def = def->next)
	{
		if (strcmp(def->name, name) == 0)
		{
			LOG_DEBUG("Creating '%s'", name);

			return def->init();
		}
	}

	// fatalError must not return: there is no entity to give back from here.
	fatalError("No such entity definition '%s'", name);
}

// These names must match the table rows whose creators call createGeneric. A further generic kind
// missing here would pass the guard in createEntityFromStem and could pick itself again without
// end.
int isGenericEntityType(const char *name)
{
	return strcmp(name, "GenericEvilSmerp") == 0 || strcmp(name, "GenericEyeDroid") == 0;
}

Entity *createEntityFromStem(const char *stem, const char *family)
{
	std::string name = std::string(stem) + family;

	// Tested before anything is created: GenericEvil plus Smerp would call initGenericEvilSmerp,
	// which draws a stem and comes back here.
	if (isGenericEntityType(name.c_str()))
	{
		fatalError("Can't create a '%s' from the enemy stem '%s': it makes no concrete kind", name.c_str(), stem);
	}

	return createEntity(name.c_str());
}

// Tries both families, since a stem may fail with one alone: Generic makes GenericSmerp, which is
// no generic kind, but also GenericEyeDroid, which is. The text returned sits in a static string
// and lasts until the next call that finds a problem.
const char *getEnemyStemProblem(const char *stem)
{
	static std::string problem;

	for (const char *family : {"Smerp", "EyeDroid"})
	{
		std::string name = std::string(stem) + family;

		if (isGenericEntityType(name.c_str()))
		{
			problem = "has the stem '" + std::string(stem) + "', which makes the generic kind '" + name + "' instead of a concrete one";
			return problem.c_str();
		}
	}

	return NULL;
}

static Entity *createGeneric(const char *family)
{
	// A count of 0 would make the modulo below undefined.
	if (world.numEntityTypes <= 0 || world.entityTypes == NULL)
	{
		fatalError("Can't create a '%s': world '%s' names no enemy types", family, world.id);
	}

	// The remainder is an index from 0 to numEntityTypes - 1: with 3 types, a rand() of 7 picks
	// entry 1.
	return createEntityFromStem(world.entityTypes[rand() % world.numEntityTypes], family);
}

Entity *initGenericEvilSmerp(void)
{
	return createGeneric("Smerp");
}

Entity *initGenericEyeDroid(void)
{
	return createGeneric("EyeDroid");
}
