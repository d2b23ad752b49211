// The trophies file, data/misc/trophies.json: read into a new game, every
// trophy earned by its statistic or by name, the alerts shown and every page
// drawn.
#include "fuzz_support.h"

#include "common.h"

#include <filesystem>

#include "game/game.h"
#include "game/trophies.h"
#include "system/draw.h"
#include "system/lookup.h"

// data/misc starts empty in the scratch folder, so the case's trophies.json is written there and
// not over the real one.
static const char *const ownFolders[] = {"misc", NULL};

static void setUp(void)
{
	fuzzOpenHeadless();
	fuzzInitGameUpTo("trophies");
}

static void run(const uint8_t *data, size_t size)
{
	int pages;

	fuzzWriteFile("data/misc/trophies.json", data, size);

	// The set-up has already run the trophies initialiser, so the list is cleared before the
	// case's file is read.
	clearTrophies();
	loadTrophyData();

	for (int i = 0; i < STAT_MAX; i++)
	{
		game.stats[i] = INT_MAX;
	}

	checkStatTrophies();

	// Awarding by id reaches the trophies that no statistic earns; one already earned above is
	// simply asked for again.
	for (Trophy *t = game.trophyHead.next; t != NULL; t = t->next)
	{
		awardTrophy(t->id);
	}

	for (int frame = 0; frame < 400; frame++)
	{
		doTrophyAlerts();

		if (frame % 40 == 0)
		{
			prepareScene();
			drawTrophyAlert();
		}
	}

	pages = (int)getTrophyPages();

	// A count of 2 visits pages 0, 1 and 2; the cap ends at page 49, so a file with very many
	// trophies can't use up the case's time.
	for (int page = 0; page <= pages && page < 50; page++)
	{
		setTrophyPage(page);
		doTrophies();
		prepareScene();
		drawTrophies();
	}
}

static void makeSeeds(const std::string &folder, FILE *dictionary)
{
	fuzzJsonDictionary(dictionary);

	std::error_code ec;

	std::filesystem::copy_file("data/misc/trophies.json", folder + "/trophies.json", std::filesystem::copy_options::overwrite_existing, ec);

	for (const char *key : {"id", "title", "description", "value", "hidden", "stat", "statValue", "TROPHY_BRONZE", "TROPHY_SILVER", "TROPHY_GOLD", "TROPHY_PLATINUM", "PLATINUM"})
	{
		fuzzDictionaryEntry(dictionary, std::string("\"") + key + "\"");
	}

	for (int i = 0; i < STAT_MAX; i++)
	{
		fuzzDictionaryEntry(dictionary, std::string("\"") + getLookupName("STAT_", i) + "\"");
	}
}

const FuzzTarget fuzzTarget = {"trophies", ownFolders, 0, setUp, run, makeSeeds};
