/*
 * Reads a mission world's JSON file into the global world record and writes that record back as
 * JSON into the save slot. Loading clears the record, picks the file, then stores the header
 * values and the enemy stems before it builds triggers, hero, entities and objectives, because the
 * later steps read world.id and the stems. The helpers that fetch a value end the program on a bad
 * one, so their callers use results without checking them. Entity methods work on the shared
 * pointer self, which is set around their calls and put back afterwards. Saving walks the same
 * lists and leaves out what must not come back on the next visit.
 */
#include "common.h"

#include <string>

#include "entities/hero/jorl.h"
#include "entities/unit.h"
#include "game/game.h"
#include "system/files.h"
#include "system/locale.h"
#include "system/util.h"
#include "world/entity.h"
#include "world/entityFactory.h"
#include "world/world.h"
#include "world/worldLoader.h"

#define MAX_ENEMY_TYPES_LENGTH 512

// The file being read, for the messages of a rejected world.
static const char *sourceFile;

// Names the file through sourceFile, so it can only be used once loadWorld has chosen one. As it
// never returns, callers need no path for the failed case.
[[noreturn]] static void rejectWorld(const char *key, const char *problem)
{
	fatalError("World file '%s': '%s' %s", sourceFile, key, problem);
}

// The item stays owned by the JSON tree and is valid until the root is deleted. where only serves
// the message: a trigger without "x" is reported as 'triggers.x', a top-level key by its bare
// name. A key holding a JSON null counts as present here, and the type checks of the callers
// refuse it.
static cJSON *getRequiredItem(cJSON *parent, const char *key, const char *where)
{
	cJSON *item = cJSON_GetObjectItem(parent, key);

	if (item == NULL)
	{
		std::string name = where != NULL ? std::string(where) + "." + key : std::string(key);

		rejectWorld(name.c_str(), "is missing");
	}

	return item;
}

// An empty text is accepted; only a missing key or another type is refused. The pointer leads into
// the JSON tree, so callers copy the text before the tree is deleted.
static const char *getRequiredString(cJSON *parent, const char *key, const char *where)
{
	cJSON *item = getRequiredItem(parent, key, where);

	if (!cJSON_IsString(item) || item->valuestring == NULL)
	{
		std::string name = where != NULL ? std::string(where) + "." + key : std::string(key);

		rejectWorld(name.c_str(), "is not a text");
	}

	return item->valuestring;
}

// Both limits are inclusive.
struct WorldNumberRange
{
	const char *key;
	int lo, hi;
};

// Looked up by the bare key, so "x" has the same limits in a trigger as in an entity. A key that
// isn't listed takes any int: the spawn times are such keys and get their own test in
// checkSpawnTimes. INT_MAX / 2 leaves entityCounter room for over a billion more entities before
// it would overflow.
static const WorldNumberRange worldNumberRanges[] = {
	{"x", WORLD_MIN_COORDINATE, WORLD_MAX_COORDINATE},
	{"y", WORLD_MIN_COORDINATE, WORLD_MAX_COORDINATE},
	{"w", WORLD_MIN_COORDINATE, WORLD_MAX_COORDINATE},
	{"h", WORLD_MIN_COORDINATE, WORLD_MAX_COORDINATE},
	{"tx", WORLD_MIN_COORDINATE, WORLD_MAX_COORDINATE},
	{"ty", WORLD_MIN_COORDINATE, WORLD_MAX_COORDINATE},
	{"startX", WORLD_MIN_COORDINATE, WORLD_MAX_COORDINATE},
	{"startY", WORLD_MIN_COORDINATE, WORLD_MAX_COORDINATE},
	{"closedX", WORLD_MIN_COORDINATE, WORLD_MAX_COORDINATE},
	{"closedY", WORLD_MIN_COORDINATE, WORLD_MAX_COORDINATE},
	{"speed", 0, WORLD_MAX_SPEED},
	{"health", 0, WORLD_MAX_COUNT},
	{"healthMax", 0, WORLD_MAX_COUNT},
	{"waitTime", 0, WORLD_MAX_COUNT},
	{"onTime", 0, WORLD_MAX_COUNT},
	{"offTime", 0, WORLD_MAX_COUNT},
	{"thinkTime", 0, WORLD_MAX_COUNT},
	{"requiredPower", 0, WORLD_MAX_COUNT},
	{"totalValue", 0, WORLD_MAX_COUNT},
	{"targetValue", 0, WORLD_MAX_COUNT},
	{"currentValue", 0, WORLD_MAX_COUNT},
	// the next uniqueId: every entity made from here on counts it up
	{"entityCounter", 0, INT_MAX / 2},
};

// Takes the number as a double so that the test sees it before it is cut to an int. lo and hi go
// together: a caller that passes lo must pass hi too, and both stay untouched for a key without a
// range.
int isWorldNumberInRange(const char *key, double value, int *lo, int *hi)
{
	for (const WorldNumberRange &r : worldNumberRanges)
	{
		if (strcmp(r.key, key) == 0)
		{
			if (lo != NULL)
			{
				*lo = r.lo;
				*hi = r.hi;
			}

			// The uncut value is compared: for "speed", 64 passes, but 64.5 is refused although it
			// would be cut to 64.
			return value >= r.lo && value <= r.hi;
		}
	}

	// Any int: valueint holds the number within an int's range.
	return 1;
}

// The item must be a number already, since its type isn't tested here. For a key without a range
// lo and hi keep their zeros, which is harmless because only a key with a range can reach the
// message.
int getWorldInt(const cJSON *item, const char *key, const char *what)
{
	int lo = 0, hi = 0;

	if (!isWorldNumberInRange(key, item->valuedouble, &lo, &hi))
	{
		fatalError("World file '%s': %s is out of range (%d to %d): %g", sourceFile != NULL ? sourceFile : "?", what, lo, hi, item->valuedouble);
	}

	return item->valueint;
}

// A number written as a text, such as "5", is refused. The range is looked up under the bare key,
// while the message gets the full name, such as 'entities.x'.
static int getRequiredInt(cJSON *parent, const char *key, const char *where)
{
	cJSON *item = getRequiredItem(parent, key, where);

	if (!cJSON_IsNumber(item))
	{
		std::string name = where != NULL ? std::string(where) + "." + key : std::string(key);

		rejectWorld(name.c_str(), "is not a number");
	}

	std::string what = "'" + (where != NULL ? std::string(where) + "." + key : std::string(key)) + "'";

	return getWorldInt(item, key, what.c_str());
}


// An empty list passes and the loops over it do nothing, so a world without triggers still has to
// hold "triggers": [].
static cJSON *getRequiredArray(cJSON *parent, const char *key)
{
	cJSON *item = getRequiredItem(parent, key, NULL);

	if (!cJSON_IsArray(item))
	{
		rejectWorld(key, "is not a list");
	}

	return item;
}

// The whole name has to match, case included. Loading uses this to test the names built from the
// stems, saving to drop entities that could not be created again.
int isLoadableEntityType(const char *name)
{
	for (EntityDefinition *def = getEntityDefinitions(); def != NULL; def = def->next)
	{
		if (strcmp(def->name, name) == 0)
		{
			return 1;
		}
	}

	return 0;
}

static void freeEnemyTypes(void)
{
	for (int i = 0; i < world.numEntityTypes; i++)
	{
		free(world.entityTypes[i]);
	}

	free(world.entityTypes);

	// initEnemyTypes uses the count as its next free index, so it has to restart at 0. With the
	// NULL pointer beside it, a second call finds nothing to free.
	world.entityTypes = NULL;
	world.numEntityTypes = 0;
}

// Replaces the current stems. Bars are counted first to size the array, then the list is split and
// each piece is stored.
void initEnemyTypes(const char *list)
{
	char buffer[MAX_ENEMY_TYPES_LENGTH];
	char *token, *rest;
	int n;

	freeEnemyTypes();

	// strtok_r writes terminators into the text it splits, and list may be a string literal or
	// belong to the JSON tree, so a copy is split instead.
	copyText(buffer, list, sizeof(buffer));

	n = 0;

	for (const char *c = buffer; *c != '\0'; c++)
	{
		if (*c == '|')
		{
			n++;
		}
	}

	// n bars part at most n + 1 pieces. "Pistol||Laser" has two bars and gets three slots, of
	// which two are filled, as strtok_r skips the empty piece. The extra slot also keeps the size
	// above 0 for an empty list, so NULL can only mean that memory ran out.
	world.entityTypes = (char **)calloc((size_t)n + 1, sizeof(char *));

	if (world.entityTypes == NULL)
	{
		fatalCritical("Out of memory for the enemy types");
	}

	token = strtok_r(buffer, "|", &rest);

	while (token != NULL)
	{
		// token points into the local buffer, so the record needs its own copy, which
		// freeEnemyTypes releases.
		world.entityTypes[world.numEntityTypes] = strdup(token);

		LOG_DEBUG("world.entityTypes[%d] = %s", world.numEntityTypes, token);

		world.numEntityTypes++;

		token = strtok_r(NULL, "|", &rest);
	}
}

// Without stems this writes an empty text, which initEnemyTypes reads back as no stems.
void saveEnemyTypes(cJSON *root)
{
	std::string list;

	for (int i = 0; i < world.numEntityTypes; i++)
	{
		if (i > 0)
		{
			list += "|";
		}

		list += world.entityTypes[i];
	}

	cJSON_AddStringToObject(root, "enemyTypes", list.c_str());
}

// The tutorial needs the exact id, while the other two kinds go by how the id begins; 7 and 4 are
// the lengths of those beginnings. An id that matches nothing is a normal world.
int getWorldType(const char *id)
{
	int type = WORLD_TYPE_NORMAL;

	if (strcmp(id, "beachApproach") == 0)
	{
		type = WORLD_TYPE_TUTORIAL;
	}

	if (strncmp(id, "outpost", 7) == 0)
	{
		type = WORLD_TYPE_OUTPOST;
	}

	if (strncmp(id, "boss", 4) == 0)
	{
		type = WORLD_TYPE_BOSS;
	}

	return type;
}

// Compared in full, so a finished kind such as "PistolSmerp" is not generic.
static int isGenericEnemy(const char *type)
{
	return strcmp(type, "GenericEvilSmerp") == 0 || strcmp(type, "GenericEyeDroid") == 0;
}

// A world makes enemies of a family from every stem it names (the spawner
// both families, a generic enemy its own), so each stem needs that kind.
static void checkEnemyStems(const char *family, const char *why)
{
	// The stem comes first: "Pistol" with the family "Smerp" asks for "PistolSmerp". An empty stem
	// list passes, so callers that need at least one stem test for that themselves.
	std::string name;

	for (int i = 0; i < world.numEntityTypes; i++)
	{
		name = std::string(world.entityTypes[i]) + family;

		if (!isLoadableEntityType(name.c_str()))
		{
			fatalError("World '%s' (%s): enemy type '%s' has no %s kind '%s', but %s", world.id, sourceFile, world.entityTypes[i], family, name.c_str(), why);
		}
	}
}

// Appends at the tail, which keeps the order of the file. clearWorldRecord must have emptied the
// list before, and calloc leaves next NULL, so the newest trigger ends it.
static void loadTriggers(cJSON *root)
{
	cJSON *node;

	cJSON_ArrayForEach(node, getRequiredArray(root, "triggers"))
	{
		Trigger *t = (Trigger *)calloc(1, sizeof(Trigger));

		if (t == NULL)
		{
			fatalCritical("Out of memory for a trigger");
		}

		copyText(t->name, getRequiredString(node, "name", "triggers"), sizeof(t->name));
		copyText(t->targetNames, getRequiredString(node, "targetNames", "triggers"), sizeof(t->targetNames));
		copyText(t->message, getTranslatedString(getRequiredString(node, "message", "triggers")), sizeof(t->message));
		t->x = getRequiredInt(node, "x", "triggers");
		t->y = getRequiredInt(node, "y", "triggers");
		t->w = getRequiredInt(node, "w", "triggers");
		t->h = getRequiredInt(node, "h", "triggers");

		if (game.plusFlags & PLUS_MIRROR_WORLD)
		{
			// The mirrored left edge comes from the old right edge, so the width is taken off as
			// well. On a map 12800 wide, x 1000 and w 200 give 11600, and the span 1000 to 1200
			// becomes 11600 to 11800.
			t->x = MAP_PIXEL_WIDTH - t->x - t->w;
		}

		world.triggerTail->next = t;
		world.triggerTail = t;
	}
}

static void loadHero(cJSON *root)
{
	cJSON *node = getRequiredItem(root, "jorl", NULL);
	Entity *saved;

	if (!cJSON_IsObject(node))
	{
		rejectWorld("jorl", "is not an object");
	}

	world.player = createEntity("Jorl");

	// The hero's methods work on self, so it points at the hero until restoreSelf puts the earlier
	// entity back.
	saved = swapSelf(world.player);

	self->load(node);
	self->init();
	self->animate();

	// Any plus option at all gives these values. They are set after load and init so that neither
	// the file nor the set-up can overwrite them.
	if (game.plusFlags != 0)
	{
		Jorl *jorl = (Jorl *)self;

		jorl->health = jorl->healthMax = 25;
		jorl->power = jorl->powerMax = 25;
	}

	restoreSelf(saved);
}

static void loadEntities(cJSON *root)
{
	cJSON *node, *name;
	const char *type;
	Entity *saved;

	cJSON_ArrayForEach(node, getRequiredArray(root, "entities"))
	{
		type = getRequiredString(node, "type", "entities");

		// Tested apart from checkEnemyStems, which would let an empty stem list pass.
		if (isGenericEnemy(type) && world.numEntityTypes == 0)
		{
			rejectWorld("enemyTypes", "names no enemy type, but the world holds generic enemies");
		}

		if (isGenericEnemy(type))
		{
			// Only the family of this generic enemy is checked; a world without spawning need not
			// have its stems in both.
			checkEnemyStems(strcmp(type, "GenericEyeDroid") == 0 ? "EyeDroid" : "Smerp", "the world holds generic ones");
		}

		saved = swapSelf(createEntity(type));

		name = cJSON_GetObjectItem(node, "name");

		if (cJSON_IsString(name) && name->valuestring != NULL)
		{
			copyText(self->name, name->valuestring, sizeof(self->name));
		}

		// Name and position are in place before the kind's own load runs, so load can read them.
		self->x = (float)getRequiredInt(node, "x", "entities");
		self->y = (float)getRequiredInt(node, "y", "entities");

		self->load(node);

		// Done after load, which reads the file's unmirrored values, and before init, which then
		// sees the final x. Unlike a trigger, the entity's width isn't taken off: 1000 becomes
		// 11800 on a map 12800 wide, which is where its right edge belongs, and the flag marks
		// that.
		if (game.plusFlags & PLUS_MIRROR_WORLD)
		{
			self->flags |= EF_RIGHT_ANCHORED;
			self->x = MAP_PIXEL_WIDTH - self->x;
		}

		self->init();
		self->animate();

		// The enemy is still created and set up, then marked dead. isSavedEntity leaves it out of
		// a later save for that reason.
		if (dev.noEnemies && self->type == ET_ENEMY)
		{
			self->alive = ALIVE_DEAD;
		}

		restoreSelf(saved);
	}
}

// numObjectives has to grow with the list, since newObjective tests it against the limit.
static void appendObjective(Objective *o)
{
	world.objectiveTail->next = o;
	world.objectiveTail = o;

	world.numObjectives++;
}

// Returns a zeroed objective that isn't in the list yet; the caller fills it and passes it to
// appendObjective. With 11 already listed, the request for a twelfth ends the program.
static Objective *newObjective(void)
{
	Objective *o;

	if (world.numObjectives >= MAX_OBJECTIVES)
	{
		fatalError("World file '%s': 'objectives' holds more than the %d objectives a mission can show", sourceFile, MAX_OBJECTIVES);
	}

	o = (Objective *)calloc(1, sizeof(Objective));

	if (o == NULL)
	{
		fatalCritical("Out of memory for an objective");
	}

	return o;
}

static void loadObjectives(cJSON *root)
{
	cJSON *node;
	Objective *o;
	int hasEnemyObjective = 0;

	cJSON_ArrayForEach(node, getRequiredArray(root, "objectives"))
	{
		o = newObjective();

		copyText(o->id, getRequiredString(node, "id", "objectives"), sizeof(o->id));
		copyText(o->targetName, getRequiredString(node, "targetName", "objectives"), sizeof(o->targetName));
		copyText(o->description, getRequiredString(node, "description", "objectives"), sizeof(o->description));
		o->totalValue = getRequiredInt(node, "totalValue", "objectives");
		o->targetValue = getRequiredInt(node, "targetValue", "objectives");
		o->currentValue = getRequiredInt(node, "currentValue", "objectives");
		o->required = getRequiredInt(node, "required", "objectives");

		// With any plus option on, no objective stays optional, whatever the file says.
		if (game.plusFlags != 0)
		{
			o->required = 1;
		}

		if (strcmp(o->targetName, "ENEMY") == 0)
		{
			hasEnemyObjective = 1;
		}

		// The ally's world ends when she leaves; an exit would end it first.
		if (strcmp(o->targetName, "EXIT") == 0 && strcmp(world.id, "teeka") == 0)
		{
			fatalError("World file '%s': world '%s' can't have an \"EXIT\" objective ('%s'): its mission ends when the ally leaves", sourceFile, world.id, o->id);
		}

		appendObjective(o);
	}

	// An objective on "ENEMY" from the file already serves this option, so one is added only when
	// there is none. Its three values stay 0 from calloc. It counts toward the limit too: after 11
	// objectives from the file it would be refused.
	if ((game.plusFlags & PLUS_DEFEAT_ALL_ENEMIES) && !hasEnemyObjective)
	{
		o = newObjective();

		copyText(o->id, "O99", sizeof(o->id));
		copyText(o->targetName, "ENEMY", sizeof(o->targetName));
		copyText(o->description, getTranslatedString("Defeat enemies"), sizeof(o->description));
		o->required = 1;

		appendObjective(o);

		// Enemies spawn only when minEnemySpawnTime is above 0, so this turns spawning off. It
		// comes after loadWorld has checked the stems against the file's own times.
		world.minEnemySpawnTime = world.maxEnemySpawnTime = 0;
	}
}

// A minimum of 0 is valid and means that no enemies spawn. The upper limit is tested on the
// maximum alone, which covers the minimum once the two are known to be in order.
static void checkSpawnTimes(void)
{
	if (world.minEnemySpawnTime < 0)
	{
		rejectWorld("minEnemySpawnTime", "is below 0");
	}

	if (world.maxEnemySpawnTime < world.minEnemySpawnTime)
	{
		rejectWorld("maxEnemySpawnTime", "is below minEnemySpawnTime");
	}

	// The timer counts frames.
	if (world.maxEnemySpawnTime > INT_MAX / FPS - 1)
	{
		// The limit keeps seconds times FPS within an int, with one second to spare: at 60 frames
		// a second it is 35791393.
		rejectWorld("maxEnemySpawnTime", "is too large");
	}
}

// The name is kept in a static buffer because sourceFile goes on pointing at it after the return;
// the next call overwrites it. The data folder's name is returned without a test, and loadWorld
// reports it if it can't be read.
static const char *getWorldSource(const char *id)
{
	static char filename[MAX_FILENAME_LENGTH];

	if (!game.isComplete)
	{
		formatText(filename, sizeof(filename), "%s/%d/%s.json", app.saveDir, game.saveSlot, id);

		if (fileExists(filename))
		{
			return filename;
		}
	}

	formatText(filename, sizeof(filename), "data/maps/%s.json", id);

	return filename;
}

void loadWorld(const char *id)
{
	cJSON *root;
	char *text;

	// Has to come first: the loaders below append at the list tails and count up from the record's
	// zeros.
	clearWorldRecord();

	sourceFile = getWorldSource(id);

	LOG_INFO("Loading world '%s'", sourceFile);

	text = readFile(sourceFile);

	if (text == NULL)
	{
		fatalError("Can't read world file '%s'", sourceFile);
	}

	root = cJSON_Parse(text);

	free(text);

	// Also catches a text that isn't JSON at all, for which cJSON_Parse returns NULL; cJSON_Delete
	// accepts that NULL.
	if (!cJSON_IsObject(root))
	{
		cJSON_Delete(root);
		fatalError("World file '%s' is not a JSON object", sourceFile);
	}

	copyText(world.id, getRequiredString(root, "id", NULL), sizeof(world.id));

	// saveWorld builds its file name from world.id, so a differing id would store this world under
	// another one's name.
	if (strcmp(world.id, id) != 0)
	{
		rejectWorld("id", "does not match the world it is stored as");
	}

	copyText(world.name, getRequiredString(root, "name", NULL), sizeof(world.name));
	world.minEnemySpawnTime = getRequiredInt(root, "minEnemySpawnTime", NULL);
	world.maxEnemySpawnTime = getRequiredInt(root, "maxEnemySpawnTime", NULL);
	copyText(world.music, getRequiredString(root, "music", NULL), sizeof(world.music));
	copyText(world.tileset, getRequiredString(root, "tileset", NULL), sizeof(world.tileset));
	copyText(world.background, getRequiredString(root, "background", NULL), sizeof(world.background));
	world.entityCounter = getRequiredInt(root, "entityCounter", NULL);

	checkSpawnTimes();

	world.worldType = getWorldType(world.id);

	// With this option the file's "enemyTypes" isn't read, so it may even be absent.
	if (game.plusFlags & PLUS_RANDOM_ENEMIES)
	{
		initEnemyTypes(RANDOM_ENEMY_TYPES);
	}
	else
	{
		initEnemyTypes(getRequiredString(root, "enemyTypes", NULL));
	}

	if (world.minEnemySpawnTime > 0 && world.numEntityTypes == 0)
	{
		rejectWorld("enemyTypes", "names no enemy type, but enemies spawn (minEnemySpawnTime is above 0)");
	}

	// The generic kinds and the spawner make their enemies from the stems:
	// none may make a generic kind again.
	for (int i = 0; i < world.numEntityTypes; i++)
	{
		const char *problem = getEnemyStemProblem(world.entityTypes[i]);

		if (problem != NULL)
		{
			rejectWorld("enemyTypes", problem);
		}
	}

	// The spawner can pick either family for any stem, so both are checked. In a world without
	// spawning, loadEntities checks just the families of its generic enemies.
	if (world.minEnemySpawnTime > 0)
	{
		checkEnemyStems("Smerp", "enemies spawn (minEnemySpawnTime is above 0)");
		checkEnemyStems("EyeDroid", "enemies spawn (minEnemySpawnTime is above 0)");
	}

	loadTriggers(root);

	loadHero(root);

	loadEntities(root);

	loadObjectives(root);

	// The texts in the record are copies, so the tree can go.
	cJSON_Delete(root);
}

// Starts behind triggerHead, which is only the anchor of the list. The caller takes over the array
// by adding it to its root.
static cJSON *saveTriggers(void)
{
	cJSON *list = cJSON_CreateArray();

	for (Trigger *t = world.triggerHead.next; t != NULL; t = t->next)
	{
		cJSON *node = cJSON_CreateObject();

		cJSON_AddStringToObject(node, "name", t->name);
		cJSON_AddStringToObject(node, "targetNames", t->targetNames);
		cJSON_AddStringToObject(node, "message", t->message);
		cJSON_AddNumberToObject(node, "x", t->x);
		cJSON_AddNumberToObject(node, "y", t->y);
		cJSON_AddNumberToObject(node, "w", t->w);
		cJSON_AddNumberToObject(node, "h", t->h);

		cJSON_AddItemToArray(list, node);
	}

	return list;
}

// The hero is left out because saveWorld writes him under his own key, "jorl". Kinds without a
// case of their own are kept only while they live and have health above 0.
static int isSavedEntity(Entity *e)
{
	switch (e->type)
	{
		case ET_BULLET:
		case ET_JORL:
		case ET_TEEKA:
		case ET_CONSUMABLE:
		case ET_DECORATION:
			return 0;

		case ET_ENEMY:
			// What the spawner sent belongs to this visit only: written back
			// it would come again, as a placed enemy, on every later one.
			if (static_cast<Unit *>(e)->spawnedIn)
			{
				return 0;
			}

			return e->health > 0 && e->alive == ALIVE_ALIVE;

		default:
			return e->health > 0 && e->alive == ALIVE_ALIVE;
	}
}

static cJSON *saveEntities(void)
{
	cJSON *list = cJSON_CreateArray();
	cJSON *type;
	Entity *saved = self;

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		if (!isSavedEntity(e))
		{
			continue;
		}

		cJSON *node = cJSON_CreateObject();

		cJSON_AddStringToObject(node, "name", e->name);
		// Cut to a whole pixel, as loading reads an int: 100.7 is written as 100.
		cJSON_AddNumberToObject(node, "x", (int)e->x);
		cJSON_AddNumberToObject(node, "y", (int)e->y);

		// save works on self. It is simply overwritten for each entity, and the value from before
		// the loop is put back once at the end.
		self = e;
		e->save(node);

		// Kinds that write no loadable form (a boss, the tank's track) stay
		// out: the next visit could not create them again.
		type = cJSON_GetObjectItem(node, "type");

		if (!cJSON_IsString(type) || type->valuestring == NULL || !isLoadableEntityType(type->valuestring))
		{
			LOG_DEBUG("Not saving %s (%d): it has no loadable type", e->name, e->type);
			// The node isn't in the list yet, so deleting the root later would not free it.
			cJSON_Delete(node);
			continue;
		}

		cJSON_AddItemToArray(list, node);
	}

	self = saved;

	return list;
}

// currentValue carries the progress over to the next visit.
static cJSON *saveObjectives(void)
{
	cJSON *list = cJSON_CreateArray();

	for (Objective *o = world.objectiveHead.next; o != NULL; o = o->next)
	{
		cJSON *node = cJSON_CreateObject();

		cJSON_AddStringToObject(node, "id", o->id);
		cJSON_AddStringToObject(node, "targetName", o->targetName);
		cJSON_AddStringToObject(node, "description", o->description);
		cJSON_AddNumberToObject(node, "totalValue", o->totalValue);
		cJSON_AddNumberToObject(node, "targetValue", o->targetValue);
		cJSON_AddNumberToObject(node, "currentValue", o->currentValue);
		cJSON_AddNumberToObject(node, "required", o->required);

		cJSON_AddItemToArray(list, node);
	}

	return list;
}

void saveWorld(void)
{
	char filename[MAX_FILENAME_LENGTH];
	cJSON *root, *hero;
	Entity *saved;
	char *text;
	int ok;

	// getWorldSource looks for the name without ".tmp", so what is written here isn't loaded until
	// it bears that name.
	formatText(filename, sizeof(filename), "%s/%d/%s.json.tmp", app.saveDir, game.saveSlot, world.id);

	LOG_INFO("Saving world to '%s' ...", filename);

	root = cJSON_CreateObject();

	cJSON_AddStringToObject(root, "id", world.id);
	cJSON_AddStringToObject(root, "name", world.name);
	cJSON_AddNumberToObject(root, "minEnemySpawnTime", world.minEnemySpawnTime);
	cJSON_AddNumberToObject(root, "maxEnemySpawnTime", world.maxEnemySpawnTime);
	cJSON_AddStringToObject(root, "music", world.music);
	cJSON_AddStringToObject(root, "tileset", world.tileset);
	cJSON_AddStringToObject(root, "background", world.background);
	cJSON_AddNumberToObject(root, "entityCounter", world.entityCounter);
	saveEnemyTypes(root);
	cJSON_AddItemToObject(root, "triggers", saveTriggers());

	hero = cJSON_CreateObject();

	if (world.player != NULL)
	{
		saved = swapSelf(world.player);
		self->save(hero);
		restoreSelf(saved);
	}

	// Written even without a player, as an empty object, because loading refuses a world without
	// this key.
	cJSON_AddItemToObject(root, "jorl", hero);
	cJSON_AddItemToObject(root, "entities", saveEntities());
	cJSON_AddItemToObject(root, "objectives", saveObjectives());

	text = cJSON_Print(root);

	cJSON_Delete(root);

	// cJSON_Print returns NULL when it fails, and the order of the test keeps that NULL from
	// writeFile. The free below accepts it.
	ok = text != NULL && writeFile(filename, text);

	free(text);

	if (!ok)
	{
		fatalError("Failed to save world");
	}
}
