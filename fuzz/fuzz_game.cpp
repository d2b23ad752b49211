// The game file saves/<slot>/game.json: checked and loaded, the slot's label,
// the roll-back of an abandoned mission, the statistics as play counts them
// on, then saved and loaded again, which must give back what was saved.
#include "fuzz_support.h"

#include "common.h"

#include <filesystem>

#include "game/game.h"
#include "game/hub.h"
#include "game/save.h"
#include "game/stats.h"
#include "game/trophies.h"
#include "system/lookup.h"
#include "system/util.h"

static void setUp(void)
{
	fuzzOpenHeadless();
	fuzzInitGameUpTo("stats");
}

// Slot 0 is loaded, played on and saved again, while slot 1 keeps the untouched case for the label
// and is overwritten and deleted at the end.
static void run(const uint8_t *data, size_t size)
{
	int stats[STAT_MAX], cells, hearts;
	StashedKey keys[NUM_STASH_SLOTS];

	fuzzWriteFile("saves/0/game.json", data, size);
	fuzzWriteFile("saves/1/game.json", data, size);

	getSaveSlotLabel("saves/1/game.json");
	getMostRecentSaveSlot();

	loadGame(0);

	restoreGameState();

	updateDerivedStats();

	// Asked for before the counters move, so the texts are made from the values as the file gave
	// them.
	for (int i = 0; i < STAT_MAX; i++)
	{
		getStatValueText(i);
	}

	// What a session of play does to every counter.
	for (int i = 0; i < STAT_MAX; i++)
	{
		// Raises whatever value the file held, including one at the edge of its range, before that
		// value is saved.
		incrementStat(i);
	}

	checkStatTrophies();

	saveGame(0);

	// Copies are taken because the second loadGame writes over game. They come after saveGame, so
	// they hold the state that was just written.
	memcpy(stats, game.stats, sizeof(stats));
	memcpy(keys, game.keys, sizeof(keys));
	cells = game.cells;
	hearts = game.hearts;

	loadGame(0);

	// The keys are compared as whole slots, including the bytes behind the end of a key's name.
	if (memcmp(stats, game.stats, sizeof(stats)) != 0 || memcmp(keys, game.keys, sizeof(keys)) != 0 || cells != game.cells || hearts != game.hearts)
	{
		fprintf(stderr, "fuzz: the saved game reads back otherwise\n");
		abort();
	}

	saveGame(1);
	deleteSaveSlot(1);
}

static void makeSeeds(const std::string &folder, FILE *dictionary)
{
	fuzzJsonDictionary(dictionary);

	std::error_code ec;
	const char *saveDir = app.saveDir;

	std::filesystem::create_directories(folder + "/0", ec);
	// saveGame writes below app.saveDir, so pointing it at the seed folder makes the game itself
	// produce the seeds. The pointer belongs to folder and is put back before this function
	// returns.
	app.saveDir = folder.c_str();

	resetGame();
	saveGame(0);
	// Both saves go to the same slot file, so the first is moved away before the second is
	// written.
	std::filesystem::rename(folder + "/0/game.json", folder + "/new.json", ec);

	game.cells = 7;
	game.hearts = 12;

	for (int i = 0; i < STAT_MAX; i++)
	{
		// Gives the counters different values: number 0 gets 0, number 3 gets 111. Two counters
		// swapped in the file would show.
		game.stats[i] = i * 37;
	}

	copyText(game.keys[0].type, "BronzeKey", sizeof(game.keys[0].type));
	game.keys[0].num = 2;
	unlockMission("beachApproach");
	awardTrophy("BEACH");
	saveGame(0);
	std::filesystem::rename(folder + "/0/game.json", folder + "/played.json", ec);
	// Both files have been moved out by now, and remove only deletes an empty folder.
	std::filesystem::remove(folder + "/0", ec);

	app.saveDir = saveDir;

	for (const std::string &text : fuzzHostileInputs("game_missions"))
	{
		fuzzWriteFile(folder + "/hostile_" + std::to_string(text.size()) + ".json", text);
	}

	for (const char *key : {"cells", "hearts", "stats", "keys", "type", "num", "missions", "id", "status", "trophies", "awardDate"})
	{
		fuzzDictionaryEntry(dictionary, std::string("\"") + key + "\"");
	}

	for (int i = 0; i < STAT_MAX; i++)
	{
		fuzzDictionaryEntry(dictionary, std::string("\"") + getLookupName("STAT_", i) + "\"");
	}

	for (int i = MS_LOCKED; i <= MS_COMPLETE; i++)
	{
		fuzzDictionaryEntry(dictionary, std::string("\"") + getLookupName("MS_", i) + "\"");
	}

	for (Trophy *t = game.trophyHead.next; t != NULL; t = t->next)
	{
		fuzzDictionaryEntry(dictionary, std::string("\"") + t->id + "\"");
	}

	fuzzDictionaryEntry(dictionary, "4294967295");
	fuzzDictionaryEntry(dictionary, "2147483647");
}

const FuzzTarget fuzzTarget = {"game", NULL, 0, setUp, run, makeSeeds};
