// The world file: data/maps/<id>.json or the save slot's copy, started as a
// mission and played for a second, saved and started again from the save.
//
// The case's first byte chooses how: bit 0 reads it as the slot's copy,
// bits 1 to 5 are the mission-plus flags, bit 6 plays in free play (the game
// complete), bit 7 steers the hero (running, firing, jumping). The rest is the
// file, stored under its own "id" (as "beachApproach" when that is no world
// id), on the tile map of that world, or of the beach when none is shipped.
// A steered case plays three seconds.
#include "fuzz_support.h"

#include "common.h"

#include <filesystem>
#include <set>
#include <utility>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "game/game.h"
#include "game/save.h"
#include "system/files.h"
#include "system/init.h"
#include "system/lookup.h"
#include "system/util.h"
#include "world/entity.h"
#include "world/entityFactory.h"
#include "world/world.h"
#include "world/worldLoader.h"

namespace fs = std::filesystem;

#define DEFAULT_WORLD "beachApproach"
#define PLAY_FRAMES 60
#define MODE_SLOT_COPY 0x01
#define MODE_PLUS_FLAGS 0x3E
#define MODE_FREE_PLAY 0x40
#define MODE_STEER 0x80

static const char *const ownFolders[] = {"maps", NULL};

static void setUp(void)
{
	fuzzOpenHeadless();
	fuzzInitGameUpTo("trophies");
}

static std::string worldIdOf(const uint8_t *data, size_t size)
{
	cJSON *root = cJSON_ParseWithLength((const char *)data, size);
	cJSON *id = cJSON_GetObjectItem(root, "id");
	std::string result = DEFAULT_WORLD;

	if (cJSON_IsString(id) && isValidWorldId(id->valuestring))
	{
		result = id->valuestring;
	}

	cJSON_Delete(root);

	return result;
}

// The tile maps: the shipped ones, and the default world's for an id that
// has none (so that "boss..." and "outpost..." worlds play too).
static void linkTileMap(const std::string &id)
{
	std::string real = fuzzRootDir() + "/data/maps/raw/";
	std::error_code ec;

	if (!fs::is_directory("data/maps/raw"))
	{
		fs::create_directories("data/maps/raw", ec);

		for (const auto &entry : fs::directory_iterator(real, ec))
		{
			fs::create_symlink(entry.path(), "data/maps/raw/" + entry.path().filename().string(), ec);
		}
	}

	if (!fs::exists(real + id + ".raw.z"))
	{
		fs::create_symlink(real + DEFAULT_WORLD ".raw.z", "data/maps/raw/" + id + ".raw.z", ec);
	}
}

static void steer(int frame, int mode)
{
	int fire = app.config.keyControls[CONTROL_FIRE];

	memset(app.keyboard, 0, sizeof(app.keyboard));

	// Leaves the intro.
	if (frame == 5)
	{
		app.keyboard[fire] = 1;
	}

	if (mode & MODE_STEER)
	{
		app.keyboard[app.config.keyControls[(frame / 20) % 2 ? CONTROL_LEFT : CONTROL_RIGHT]] = 1;
		app.keyboard[fire] = frame % 3 == 0;
		app.keyboard[app.config.keyControls[CONTROL_JUMP]] = frame % 25 == 0;
		app.keyboard[app.config.keyControls[CONTROL_JETPACK]] = frame > 40 && frame < 50;
	}
}

static void play(int frames, int mode)
{
	for (int i = 0; i < frames; i++)
	{
		steer(i, mode);

		if (app.delegate.logic != NULL)
		{
			app.delegate.logic();
		}
	}

	memset(app.keyboard, 0, sizeof(app.keyboard));
}

static void run(const uint8_t *data, size_t size)
{
	int mode = fuzzTakeByte(&data, &size);
	std::string id = worldIdOf(data, size);
	std::string shipped = fuzzRootDir() + "/data/maps/" + id + ".json";
	int frames = mode & MODE_STEER ? PLAY_FRAMES * 3 : PLAY_FRAMES;
	std::error_code ec;

	linkTileMap(id);

	if (mode & MODE_SLOT_COPY)
	{
		fs::copy_file(shipped, "data/maps/" + id + ".json", ec);
		fuzzWriteFile("saves/0/" + id + ".json", data, size);
	}
	else
	{
		fuzzWriteFile("data/maps/" + id + ".json", data, size);
	}

	game.plusFlags = mode & MODE_PLUS_FLAGS;
	game.isComplete = (mode & MODE_FREE_PLAY) != 0;
	copyText(game.worldId, id.c_str(), sizeof(game.worldId));

	initWorld();

	play(frames, mode);

	// A mission-plus world is never written back.
	if (game.plusFlags == 0)
	{
		saveWorld();

		if (rename(("saves/0/" + id + ".json.tmp").c_str(), ("saves/0/" + id + ".json").c_str()) != 0)
		{
			fprintf(stderr, "fuzz: the world was not saved\n");
			abort();
		}

		game.isComplete = 0;

		// What the game saved must start again.
		initWorld();

		play(PLAY_FRAMES / 4, mode);
	}

	destroyWorld();
}

// Seeds: every shipped world in the main modes, and for every kind the
// factory knows, a world that holds one entity of it as the game saves it.

static void addKeys(cJSON *node, std::set<std::string> &keys)
{
	for (cJSON *c = node != NULL ? node->child : NULL; c != NULL; c = c->next)
	{
		if (c->string != NULL)
		{
			keys.insert(c->string);
		}

		if (cJSON_IsString(c) && c->valuestring != NULL && c->valuestring[0] != '\0' && strlen(c->valuestring) < 32)
		{
			keys.insert(c->valuestring);
		}

		addKeys(c, keys);
	}
}

static void writeSeed(const std::string &path, int mode, const std::string &text)
{
	std::string seed(1, (char)mode);

	fuzzWriteFile(path, seed + text);
}

// In a child of its own: a kind whose creator ends the program, or that
// writes nothing loadable, gives no seed.
static void makeKindSeed(const std::string &folder, const char *kind, const std::string &worldId)
{
	pid_t pid = fork();
	int status;

	if (pid != 0)
	{
		waitpid(pid, &status, 0);
		return;
	}

	std::string tmp = folder + "/.kind";
	std::error_code ec;

	fs::create_directories(tmp + "/0", ec);
	app.saveDir = strdup(tmp.c_str());
	copyText(game.worldId, worldId.c_str(), sizeof(game.worldId));

	initWorld();

	Entity *e = createEntity(kind);
	Entity *saved = swapSelf(e);

	e->x = world.player->x + 160;
	e->y = world.player->y - 64;
	e->init();

	restoreSelf(saved);

	saveWorld();

	std::string text = fuzzReadFile(tmp + "/0/" + worldId + ".json.tmp");

	if (text.find(std::string("\"") + kind + "\"") != std::string::npos)
	{
		writeSeed(folder + "/kind_" + kind + ".json", 0, text);
		writeSeed(folder + "/kind_" + kind + ".mirrored.json", 0x20, text);
	}

	_exit(0);
}

static void makeSeeds(const std::string &folder, FILE *dictionary)
{
	fuzzJsonDictionary(dictionary);

	std::set<std::string> keys;
	std::string firstWorld;
	std::error_code ec;

	for (const auto &entry : fs::directory_iterator("data/maps", ec))
	{
		if (entry.path().extension() != ".json")
		{
			continue;
		}

		std::string text = fuzzReadFile(entry.path().string());
		std::string name = entry.path().stem().string();
		cJSON *root = cJSON_Parse(text.c_str());

		addKeys(root, keys);
		cJSON_Delete(root);

		if (firstWorld.empty() || name == DEFAULT_WORLD)
		{
			firstWorld = name;
		}

		writeSeed(folder + "/" + name + ".json", 0, text);
		writeSeed(folder + "/" + name + ".slot.json", MODE_SLOT_COPY | MODE_STEER, text);
		writeSeed(folder + "/" + name + ".mirrored.json", 0x20 | MODE_STEER, text);
		writeSeed(folder + "/" + name + ".plus.json", MODE_PLUS_FLAGS | MODE_FREE_PLAY, text);
	}

	if (!firstWorld.empty())
	{
		for (EntityDefinition *def = getEntityDefinitions(); def != NULL; def = def->next)
		{
			keys.insert(def->name);

			if (strcmp(def->name, "Jorl") != 0)
			{
				makeKindSeed(folder, def->name, firstWorld);
			}
		}
	}

	fs::remove_all(folder + "/.kind", ec);

	// The generic kinds, the spawner and the kinds of world their ids make.
	std::string beach = fuzzReadFile("data/maps/" DEFAULT_WORLD ".json");

	for (const auto &[kind, generic] : {std::pair<const char *, const char *>{"PistolSmerp", "GenericEvilSmerp"}, {"PistolEyeDroid", "GenericEyeDroid"}})
	{
		std::string text = fuzzReadFile(folder + "/kind_" + kind + ".json");
		cJSON *root = text.size() > 1 ? cJSON_Parse(text.c_str() + 1) : NULL;
		cJSON *node;

		if (root == NULL)
		{
			continue;
		}

		cJSON_ArrayForEach(node, cJSON_GetObjectItem(root, "entities"))
		{
			cJSON *type = cJSON_GetObjectItem(node, "type");

			if (cJSON_IsString(type) && strcmp(type->valuestring, kind) == 0)
			{
				cJSON_SetValuestring(type, generic);
			}
		}

		cJSON_ReplaceItemInObject(root, "enemyTypes", cJSON_CreateString("Pistol|Grenade|Plasma"));
		cJSON_ReplaceItemInObject(root, "minEnemySpawnTime", cJSON_CreateNumber(1));
		cJSON_ReplaceItemInObject(root, "maxEnemySpawnTime", cJSON_CreateNumber(1));

		char *printed = cJSON_Print(root);

		writeSeed(folder + "/generic_" + generic + ".json", MODE_STEER, printed);
		writeSeed(folder + "/generic_" + generic + ".random.json", MODE_STEER | 0x08, printed);
		cJSON_free(printed);
		cJSON_Delete(root);
	}

	for (const char *id : {"bossFuzz", "outpostFuzz"})
	{
		cJSON *root = cJSON_Parse(beach.c_str());

		if (root != NULL)
		{
			cJSON_ReplaceItemInObject(root, "id", cJSON_CreateString(id));

			char *printed = cJSON_Print(root);

			writeSeed(folder + "/" + id + ".json", MODE_STEER, printed);
			cJSON_free(printed);
			cJSON_Delete(root);
		}
	}

	// The world files that once broke the game, as they stand and mirrored.
	int n = 0;

	for (const std::string &text : fuzzHostileInputs(""))
	{
		if (text.find("\"jorl\"") != std::string::npos)
		{
			writeSeed(folder + "/hostile_" + std::to_string(n) + ".json", 0, text);
			writeSeed(folder + "/hostile_" + std::to_string(n) + ".mirrored.json", 0x20, text);
			n++;
		}
	}

	for (const auto &entry : fs::directory_iterator(folder, ec))
	{
		std::string text = fuzzReadFile(entry.path().string());
		cJSON *root = text.size() > 1 ? cJSON_Parse(text.c_str() + 1) : NULL;

		addKeys(root, keys);
		cJSON_Delete(root);
	}

	for (const char *name : {"FACING_LEFT", "FACING_RIGHT", "LIFT_GOTO_FINISH", "LIFT_GOTO_START", "DOOR_OPEN", "DOOR_CLOSED", "WPN_PLASMA", "WPN_SPREAD"})
	{
		keys.insert(name);
	}

	for (const std::string &key : keys)
	{
		fuzzDictionaryEntry(dictionary, "\"" + key + "\"");
	}

	fuzzDictionaryEntry(dictionary, "-2147483648");
	fuzzDictionaryEntry(dictionary, "2147483647");
	fuzzDictionaryEntry(dictionary, "1e10");
}

const FuzzTarget fuzzTarget = {"world", ownFolders, 0, setUp, run, makeSeeds};
