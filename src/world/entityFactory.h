// Creating entities by definition name.
#pragma once

#include "system/defs.h"

struct Entity;

#define NUM_ENTITY_DEFINITIONS 55

typedef Entity *(*EntityCreator)(void);

struct EntityDefinition
{
	char name[MAX_NAME_LENGTH];
	EntityCreator init;
	EntityDefinition *next;
};

// One row of the table the factory is built from; a kind whose creator does
// not exist yet has none, and its name is then not registered.
struct EntityDefinitionEntry
{
	const char *name;
	EntityCreator init;
};

extern const EntityDefinitionEntry entityDefinitionTable[NUM_ENTITY_DEFINITIONS];

void initEntityFactory(void);
// The first definition, in registration order; the list ends with none.
EntityDefinition *getEntityDefinitions(void);

// Creates the entity of that definition (exact, case-sensitive match); a name
// with no definition ends the program.
Entity *createEntity(const char *name);

// Creators that pick one of the world's enemy stems at random.
Entity *initGenericEvilSmerp(void);
Entity *initGenericEyeDroid(void);

// Whether the name is one of the two generic definitions, which stand for a
// kind picked from the world's stems.
int isGenericEntityType(const char *name);

// The enemy of a stem and a family ("Pistol" and "Smerp": "PistolSmerp"),
// as the generic kinds and the enemy spawner make them. A stem whose name
// would make a generic kind again ("GenericEvil") ends the program instead of
// going round for ever; a name with no definition ends it as createEntity does.
Entity *createEntityFromStem(const char *stem, const char *family);
// Why a world's enemy stem can't be used ("has the stem ..., which ..."), or
// NULL when it can: it must never make a generic kind. (Whether it makes the
// concrete kinds a world asks of it is the world loader's test.)
const char *getEnemyStemProblem(const char *stem);
