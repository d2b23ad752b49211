// The hub's mission list, data/hub/missions.json: entered as after a game
// with every mission open, the map worked with the cursor keys and fire, and
// drawn.
#include "fuzz_support.h"

#include "common.h"

#include <filesystem>

#include "game/game.h"
#include "game/hub.h"
#include "system/draw.h"

static const char *const ownFolders[] = {"hub", NULL};

static void setUp(void)
{
	fuzzOpenHeadless();
	fuzzInitGameUpTo("trophies");

	// Stays set for all cases: LLVMFuzzerInitialize clears dev before setUp, not after.
	dev.allLevels = 1;
}

static void run(const uint8_t *data, size_t size)
{
	int keys[] = {SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_UP};

	fuzzWriteFile("data/hub/missions.json", data, size);

	initHub();

	for (int frame = 0; frame < 120 && app.delegate.logic == doHub; frame++)
	{
		// Lets go of the keys of the frame before, so one direction is held at a time.
		memset(app.keyboard, 0, sizeof(app.keyboard));
		// Each direction is held for 30 frames: right in 0 to 29, down to 59, left to 89, up to
		// 119.
		app.keyboard[keys[(frame / 30) % 4]] = 1;
		// Pressed for single frames, 39, 79 and 119, so it falls once each while down, left and up
		// are held.
		app.keyboard[app.config.keyControls[CONTROL_FIRE]] = frame % 40 == 39;

		doHub();

		if (frame % 30 == 0)
		{
			prepareScene();
			drawHub();
		}
	}

	// Matters when cases share a process: the last keys would still be down for the next one.
	memset(app.keyboard, 0, sizeof(app.keyboard));
}

static void makeSeeds(const std::string &folder, FILE *dictionary)
{
	fuzzJsonDictionary(dictionary);

	std::error_code ec;

	std::filesystem::copy_file("data/hub/missions.json", folder + "/missions.json", std::filesystem::copy_options::overwrite_existing, ec);

	for (const char *key : {"missions", "id", "name", "description", "requires", "x", "y"})
	{
		fuzzDictionaryEntry(dictionary, std::string("\"") + key + "\"");
	}
}

const FuzzTarget fuzzTarget = {"hub", ownFolders, 0, setUp, run, makeSeeds};
