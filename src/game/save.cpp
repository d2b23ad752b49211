/*
 * Writes the game record to a slot's JSON file and turns such a file back into a record. Reading
 * goes through readGameFile, which parses the text and has one reader per section fill a GameFile;
 * callers touch the running game only after it returns 1. loadGame then rebuilds the whole record,
 * restoreGameState takes back part of it, and the label and "continue" functions just look.
 * saveGame must keep to the ranges and names the readers accept, or its own file would be refused
 * later. Paths and labels live in static buffers, so a result that must outlast the next call has
 * to be copied.
 */
#include "common.h"

#include <string>
#include <vector>

#include <sys/stat.h>

#include "game/game.h"
#include "game/save.h"
#include "game/trophies.h"
#include "system/files.h"
#include "system/init.h"
#include "system/lookup.h"
#include "system/util.h"

// The largest unsigned 32-bit value. saveGame writes statistics and award dates through uint32_t,
// so a number beyond this can't have come from it.
#define MAX_STORED_NUMBER 4294967295.0
// A game file of this game is a few kilobytes.
#define MAX_GAME_FILE_SIZE (4L * 1024 * 1024)

// Everything a game file holds, read and checked before any of it is used, so
// that a damaged file changes nothing.
struct GameFile
{
	int cells;
	int hearts;
	int stats[STAT_MAX];
	StashedKey keys[NUM_STASH_SLOTS];
	// In file order; the link field of these copies is unused, as loadGame allocates the real list
	// nodes.
	std::vector<GameMission> missions;
	// Ids are kept as text because whether the game knows them is decided in loadGame.
	std::vector<std::pair<std::string, time_t>> trophies;
};

// Filled by the reader that fails. Reading stops at the first failure, so one reason is enough.
struct GameFileError
{
	char reason[MAX_DESCRIPTION_LENGTH];
};

static char labelBuffer[MAX_NAME_LENGTH * 2];
// Shared by every getSaveGamePath call; loadGame and restoreGameState copy the path out before
// going on.
static char pathBuffer[MAX_FILENAME_LENGTH];

static int isSlot(int slot)
{
	return slot >= 0 && slot < NUM_SAVE_SLOTS;
}

// Doesn't check the slot: callers do that with isSlot or loop within the range. The next call
// overwrites the text returned here.
const char *getSaveGamePath(int slot, int temp)
{
	formatText(pathBuffer, sizeof(pathBuffer), temp ? "%s/%d/game.json.tmp" : "%s/%d/game.json", app.saveDir, slot);

	return pathBuffer;
}

// A whole number from lo to hi; 0 and the reason otherwise.
static int readNumber(cJSON *item, double lo, double hi, double *out, const char *what, GameFileError *error)
{
	double v;

	// cJSON_IsNumber is false for NULL, so a missing member ends here too.
	if (!cJSON_IsNumber(item))
	{
		formatText(error->reason, sizeof(error->reason), "%s is not a number", what);
		return 0;
	}

	v = item->valuedouble;

	// The range test is written as a negation so that NaN, which fails every comparison, is
	// refused as well. The floor test turns away fractions such as 2.5.
	if (!(v >= lo && v <= hi) || v != floor(v))
	{
		formatText(error->reason, sizeof(error->reason), "%s is not a whole number from %.0f to %.0f", what, lo, hi);
		return 0;
	}

	*out = v;

	return 1;
}

// The upper bound is INT_MAX, which makes the cast to int exact. A missing member is an error
// here, unlike a missing statistic.
static int readInt(cJSON *parent, const char *name, int *out, GameFileError *error)
{
	double v;

	if (!readNumber(cJSON_GetObjectItem(parent, name), 0, INT_MAX, &v, name, error))
	{
		return 0;
	}

	*out = (int)v;

	return 1;
}

static int readStats(cJSON *root, int stats[STAT_MAX], GameFileError *error)
{
	cJSON *node = cJSON_GetObjectItem(root, "stats");
	double v;

	if (!cJSON_IsObject(node))
	{
		copyText(error->reason, "\"stats\" is not an object", sizeof(error->reason));
		return 0;
	}

	for (int i = 0; i < STAT_MAX; i++)
	{
		const char *name = getLookupName("STAT_", i);
		cJSON *item = cJSON_GetObjectItem(node, name);

		// A statistic the file doesn't name counts as 0 and is no error; one that is present but
		// malformed fails the file.
		stats[i] = 0;

		if (item != NULL)
		{
			if (!readNumber(item, 0, MAX_STORED_NUMBER, &v, name, error))
			{
				return 0;
			}

			// Stored unsigned; counted in an int, which a counter this large
			// simply stays at.
			stats[i] = (int)MIN(v, (double)INT_MAX);
		}
	}

	return 1;
}

// Fills the stash so that each kind of key holds at most one slot, at the position of its first
// non-empty entry. With entries of 2 red, 0 and 3 red, slot 0 ends with 5 red and slots 1 and 2
// stay empty.
static int readKeys(cJSON *root, StashedKey keys[NUM_STASH_SLOTS], const char *filename, GameFileError *error)
{
	cJSON *node = cJSON_GetObjectItem(root, "keys");
	cJSON *entry;
	int i = 0;

	// The merge loop below looks at all slots, also those not reached yet, so they must start with
	// a count of 0.
	memset(keys, 0, sizeof(StashedKey) * NUM_STASH_SLOTS);

	if (!cJSON_IsArray(node))
	{
		copyText(error->reason, "\"keys\" is not an array", sizeof(error->reason));
		return 0;
	}

	cJSON_ArrayForEach(entry, node)
	{
		cJSON *type = cJSON_GetObjectItem(entry, "type");
		int num, j;

		// i counts the entries read, not the slots filled. The test comes before the entry is
		// looked at, so surplus entries are not checked and can't fail the file.
		if (i == NUM_STASH_SLOTS)
		{
			LOG_WARN("'%s' stashes more than %d kinds of key; the rest are ignored", filename, NUM_STASH_SLOTS);
			break;
		}

		if (!cJSON_IsObject(entry) || !cJSON_IsString(type))
		{
			formatText(error->reason, sizeof(error->reason), "stashed key %d has no \"type\" text", i + 1);
			return 0;
		}

		if (!readInt(entry, "num", &num, error))
		{
			return 0;
		}

		// Counted before the empty entry is skipped, so that an empty slot keeps its place. From
		// here on this entry's own slot is i - 1.
		i++;

		// saveGame writes unused slots too. Their type need not name a key, so they have to leave
		// before the isKeyType test.
		if (num == 0)
		{
			continue;
		}

		if (!isKeyType(type->valuestring))
		{
			formatText(error->reason, sizeof(error->reason), "stashed key type '%.64s' is not a key", type->valuestring);
			return 0;
		}

		// One slot per kind: two entries of a kind become one of both counts.
		for (j = 0; j < NUM_STASH_SLOTS; j++)
		{
			if (keys[j].num > 0 && strcmp(keys[j].type, type->valuestring) == 0)
			{
				// Added as long long, because two counts near INT_MAX would overflow an int before
				// MIN could cap them.
				keys[j].num = (int)MIN((long long)keys[j].num + num, (long long)INT_MAX);
				break;
			}
		}

		// The loop ran out without finding the kind, so this entry is its first. Slot i - 1 is
		// still free, as merged entries add to earlier slots.
		if (j == NUM_STASH_SLOTS)
		{
			copyText(keys[i - 1].type, type->valuestring, sizeof(keys[i - 1].type));
			keys[i - 1].num = num;
		}
	}

	return 1;
}

// Checks the missions and appends them to file->missions in the order of the file.
static int readMissions(cJSON *root, GameFile *file, GameFileError *error)
{
	cJSON *node = cJSON_GetObjectItem(root, "missions");
	cJSON *entry;

	if (!cJSON_IsArray(node))
	{
		copyText(error->reason, "\"missions\" is not an array", sizeof(error->reason));
		return 0;
	}

	cJSON_ArrayForEach(entry, node)
	{
		cJSON *id = cJSON_GetObjectItem(entry, "id");
		cJSON *status = cJSON_GetObjectItem(entry, "status");
		GameMission m;

		memset(&m, 0, sizeof(m));

		// The id is checked before the status because the status message prints it.
		// cJSON_GetObjectItem gives NULL when the entry is no object, which makes the lookups
		// above harmless.
		if (!cJSON_IsObject(entry) || !cJSON_IsString(id) || !isValidWorldId(id->valuestring))
		{
			formatText(error->reason, sizeof(error->reason), "mission %d has no usable \"id\"", (int)file->missions.size() + 1);
			return 0;
		}

		// The status is stored by name. The lookup accepts just the names whose values run from
		// MS_LOCKED to MS_COMPLETE and writes the value into m.status.
		if (!cJSON_IsString(status) || !lookupInFamily("MS_", status->valuestring, MS_LOCKED, MS_COMPLETE, &m.status))
		{
			formatText(error->reason, sizeof(error->reason), "mission '%s' has no mission status", id->valuestring);
			return 0;
		}

		copyText(m.id, id->valuestring, sizeof(m.id));

		file->missions.push_back(m);
	}

	return 1;
}

// Checks the form of each trophy but not whether the id exists; loadGame skips ids it can't find.
static int readTrophies(cJSON *root, GameFile *file, GameFileError *error)
{
	cJSON *node = cJSON_GetObjectItem(root, "trophies");
	cJSON *entry;
	double v;

	if (!cJSON_IsArray(node))
	{
		copyText(error->reason, "\"trophies\" is not an array", sizeof(error->reason));
		return 0;
	}

	cJSON_ArrayForEach(entry, node)
	{
		cJSON *id = cJSON_GetObjectItem(entry, "id");

		if (!cJSON_IsObject(entry) || !cJSON_IsString(id))
		{
			formatText(error->reason, sizeof(error->reason), "trophy %d has no \"id\" text", (int)file->trophies.size() + 1);
			return 0;
		}

		if (!readNumber(cJSON_GetObjectItem(entry, "awardDate"), 0, MAX_STORED_NUMBER, &v, "awardDate", error))
		{
			return 0;
		}

		file->trophies.emplace_back(id->valuestring, (time_t)v);
	}

	return 1;
}

// Reads and checks a whole game file; 0 (with the reason logged at the
// priority) when it can't be used.
static int readGameFile(const char *filename, GameFile *file, SDL_LogPriority priority)
{
	GameFileError error;
	cJSON *root;
	char *text;
	long size;
	int ok;

	error.reason[0] = '\0';

	// A save file is only ever looked for where it is named. A game file is a
	// few kilobytes: one far beyond that is not read (parsed, a file of
	// numbers takes some forty times its size in memory).
	size = fileExists(filename) ? getFileSize(filename) : -1;

	if (size > MAX_GAME_FILE_SIZE)
	{
		SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priority, "'%s' is damaged: it holds %ld bytes, far more than a game file ever does", filename, size);
		return 0;
	}

	// A size of -1, for a file that is missing or can't be measured, passes the limit above and
	// ends as the "Can't read" case here.
	text = size >= 0 ? readFile(filename) : NULL;

	if (text == NULL)
	{
		SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priority, "Can't read '%s'", filename);
		return 0;
	}

	// The parsed tree has its own copies of all strings, so the text can go at once.
	root = cJSON_Parse(text);
	free(text);

	// Malformed text gives a NULL root, which is caught here together with valid JSON of another
	// kind. cJSON_Delete accepts NULL.
	if (!cJSON_IsObject(root))
	{
		SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priority, "'%s' is not a JSON object", filename);
		cJSON_Delete(root);
		return 0;
	}

	// The chain stops at the first reader that fails and leaves the rest of file unfilled, so a
	// caller must not use file unless the result is 1.
	ok = readInt(root, "cells", &file->cells, &error) && readInt(root, "hearts", &file->hearts, &error) && readStats(root, file->stats, &error) && readKeys(root, file->keys, filename, &error) && readMissions(root, file, &error) && readTrophies(root, file, &error);

	cJSON_Delete(root);

	if (!ok)
	{
		SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priority, "'%s' is damaged: %s", filename, error.reason);
	}

	return ok;
}

// Builds the JSON tree from the game record, prints it and hands the text to writeFile. The caller
// must have set game.saveSlot.
void saveGame(int temp)
{
	cJSON *root, *stats, *keys, *missions, *trophies, *item;
	char *text;
	int ok;

	if (!isSlot(game.saveSlot))
	{
		fatalError("Failed to save game: there is no save slot %d", game.saveSlot);
	}

	char *path = buildFormattedString(temp ? "%s/%d/game.json.tmp" : "%s/%d/game.json", app.saveDir, game.saveSlot);

	LOG_INFO("Saving game to '%s' ...", path);

	root = cJSON_CreateObject();

	cJSON_AddNumberToObject(root, "cells", game.cells);
	cJSON_AddNumberToObject(root, "hearts", game.hearts);

	stats = cJSON_AddObjectToObject(root, "stats");

	for (int i = 0; i < STAT_MAX; i++)
	{
		// A negative counter is written as 0, because readStats refuses negative numbers and would
		// call the whole file damaged.
		cJSON_AddNumberToObject(stats, getLookupName("STAT_", i), (double)(uint32_t)MAX(game.stats[i], 0));
	}

	keys = cJSON_AddArrayToObject(root, "keys");

	// Unused slots are written as well, so each key comes back in the slot it was in.
	for (int i = 0; i < NUM_STASH_SLOTS; i++)
	{
		item = cJSON_CreateObject();
		cJSON_AddStringToObject(item, "type", game.keys[i].type);
		cJSON_AddNumberToObject(item, "num", game.keys[i].num);
		cJSON_AddItemToArray(keys, item);
	}

	missions = cJSON_AddArrayToObject(root, "missions");

	// The list head is a placeholder without a mission of its own, so the walk begins at its next;
	// the trophy list works the same way.
	for (GameMission *m = game.missionHead.next; m != NULL; m = m->next)
	{
		item = cJSON_CreateObject();
		cJSON_AddStringToObject(item, "id", m->id);
		cJSON_AddStringToObject(item, "status", getLookupName("MS_", m->status));
		cJSON_AddItemToArray(missions, item);
	}

	trophies = cJSON_AddArrayToObject(root, "trophies");

	for (Trophy *t = game.trophyHead.next; t != NULL; t = t->next)
	{
		item = cJSON_CreateObject();
		cJSON_AddStringToObject(item, "id", t->id);
		cJSON_AddNumberToObject(item, "awardDate", (double)(uint32_t)t->awardDate);
		cJSON_AddItemToArray(trophies, item);
	}

	// cJSON_Print allocates a text of its own, so the tree can be freed before writing. It returns
	// NULL when memory runs out, which the test below treats as a failed save.
	text = cJSON_Print(root);
	cJSON_Delete(root);

	// The file writer puts the new file beside the old one and renames it into
	// place, so a failure here leaves the old save as it was.
	ok = text != NULL && writeFile(path, text);

	free(text);
	free(path);

	if (!ok)
	{
		fatalError("Failed to save game");
	}
}

// Works in two halves: the file is read into a local GameFile, then the current game is torn down
// and refilled from it. A slot without a file stops after initGame and leaves a new game.
void loadGame(int slot)
{
	GameFile file;
	char path[MAX_FILENAME_LENGTH];
	int exists;

	if (!isSlot(slot))
	{
		fatalError("Can't load game: there is no save slot %d", slot);
	}

	// Copied because the path is still needed for messages after other calls may have reused the
	// shared buffer.
	copyText(path, getSaveGamePath(slot, 0), sizeof(path));

	exists = fileExists(path);

	// Checked whole before the current game is let go.
	if (exists)
	{
		LOG_INFO("Loading game '%s' ...", path);

		if (!readGameFile(path, &file, SDL_LOG_PRIORITY_ERROR))
		{
			fatalError("Corrupt save file: %s", path);
		}
	}

	destroyGame();
	initGame();
	// Set after initGame, so that nothing done to the record there can undo it.
	game.saveSlot = slot;

	if (!exists)
	{
		return;
	}

	game.cells = file.cells;
	game.hearts = file.hearts;
	memcpy(game.stats, file.stats, sizeof(game.stats));
	memcpy(game.keys, file.keys, sizeof(game.keys));

	for (const GameMission &fm : file.missions)
	{
		// calloc leaves next as NULL, so the node ends the list as soon as it is linked.
		GameMission *m = (GameMission *)calloc(1, sizeof(GameMission));

		if (m == NULL)
		{
			fatalCritical("Failed to allocate mission '%s'", fm.id);
		}

		copyText(m->id, fm.id, sizeof(m->id));
		m->status = fm.status;

		// Appending at the tail keeps the order of the file. It relies on initGame leaving
		// missionTail at the last node, or at the head of an empty list.
		game.missionTail->next = m;
		game.missionTail = m;
	}

	for (const auto &[id, awardDate] : file.trophies)
	{
		// Trophies aren't created from the file: the date is put on the entry the game already
		// has, so the trophy list must be in place by now.
		Trophy *t = findTrophy(id.c_str());

		if (t == NULL)
		{
			// A trophy the game no longer has: the rest of the save is still good.
			LOG_WARN("'%s' names no trophy '%.64s'; it is ignored", path, id.c_str());
			continue;
		}

		t->awardDate = awardDate;
	}
}

// The file is checked as a whole, but only cells, hearts, keys and the counters in rolledBack are
// copied. Missions, trophies and other statistics, such as deaths and shots, keep their current
// values. Unlike in loadGame, a missing file is fatal.
void restoreGameState(void)
{
	GameFile file;
	char path[MAX_FILENAME_LENGTH];
	static const int rolledBack[] = {STAT_KEYS_FOUND, STAT_CELLS_FOUND, STAT_HEARTS_FOUND, STAT_TARGETS_DEFEATED, STAT_MIAS_RESCUED};

	if (!isSlot(game.saveSlot))
	{
		fatalError("Can't restore game: there is no save slot %d", game.saveSlot);
	}

	copyText(path, getSaveGamePath(game.saveSlot, 0), sizeof(path));

	LOG_INFO("Restoring game from '%s' ...", path);

	if (!readGameFile(path, &file, SDL_LOG_PRIORITY_ERROR))
	{
		fatalError("Corrupt save file: %s", path);
	}

	game.cells = file.cells;
	game.hearts = file.hearts;

	for (int stat : rolledBack)
	{
		game.stats[stat] = file.stats[stat];
	}

	memcpy(game.keys, file.keys, sizeof(game.keys));
}

// The percentage sets the five collection counters of the file against the totals of the running
// game, so those totals must be filled in first. Missions don't count here, though they do in
// updateDerivedStats, so the two percentages can differ.
const char *getSaveSlotLabel(const char *filename)
{
	GameFile file;
	long long found, total;
	int percent;

	labelBuffer[0] = '\0';

	if (!readGameFile(filename, &file, SDL_LOG_PRIORITY_WARN))
	{
		return labelBuffer;
	}

	// Summed as long long: each counter may be as high as INT_MAX, and two of those already
	// overflow an int.
	found = (long long)file.stats[STAT_KEYS_FOUND] + file.stats[STAT_CELLS_FOUND] + file.stats[STAT_HEARTS_FOUND] + file.stats[STAT_TARGETS_DEFEATED] + file.stats[STAT_MIAS_RESCUED];
	total = (long long)game.totalMIAs + game.totalTargets + game.totalCells + game.totalHearts + game.totalKeys;

	percent = getPercent((float)found, (float)total);

	formatText(labelBuffer, sizeof(labelBuffer), "%d%% - %s", percent, timeToString(file.stats[STAT_TIME_PLAYED], 1));

	return labelBuffer;
}

int getMostRecentSaveSlot(void)
{
	GameFile file;
	// Starting at 0 with a strict comparison keeps the lower slot on a tie: times 100, 200 and 200
	// in slots 0 to 2 give slot 1.
	time_t latest = 0, t;
	int slot = -1;

	for (int i = 0; i < NUM_SAVE_SLOTS; i++)
	{
		const char *path = getSaveGamePath(i, 0);

		if (!fileExists(path))
		{
			continue;
		}

		t = getFileModTime(path);

		// A damaged file can't be loaded, so it is never the one to continue.
		if (t > latest && readGameFile(getSaveGamePath(i, 0), &file, SDL_LOG_PRIORITY_WARN))
		{
			// Moves on only for a file that passed the check, so a newer damaged file doesn't hide
			// an older good one.
			latest = t;
			slot = i;
		}
	}

	return slot;
}

// Empties the slot's folder, the temporary file included. A missing folder means there is nothing
// to delete.
void deleteSaveSlot(int slot)
{
	char folder[MAX_FILENAME_LENGTH];
	char **files;
	struct stat st;
	int count;

	if (!isSlot(slot))
	{
		fatalError("Can't delete save slot %d: there is no such slot", slot);
	}

	formatText(folder, sizeof(folder), "%s/%d", app.saveDir, slot);

	if (!fileExists(folder))
	{
		return;
	}

	files = getFiles(folder, &count);

	for (int i = 0; i < count; i++)
	{
		char *path = buildFormattedString("%s/%d/%s", app.saveDir, slot, files[i]);

		// The game writes only files here; a folder is somebody else's and stays.
		if (lstat(path, &st) == 0 && S_ISDIR(st.st_mode))
		{
			// lstat looks at a link itself, so a link to a folder doesn't count as a folder and
			// goes to deleteFile instead.
			LOG_WARN("'%s' is a folder; it is left in place", path);
		}
		else if (!deleteFile(path))
		{
			fatalError("Failed to delete save file '%s'", path);
		}

		free(path);
	}

	freeFiles(files, count);
}
