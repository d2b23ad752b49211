// The ending script, data/misc/ending.txt: its lines shown one after another
// to the end, then the credits that follow, drawn now and then.
#include "fuzz_support.h"

#include "common.h"

#include <filesystem>

#include "game/credits.h"
#include "game/ending.h"
#include "system/draw.h"

static const char *const ownFolders[] = {"misc", NULL};
static std::string credits;

static void setUp(void)
{
	fuzzOpenHeadless();
	fuzzInitGameUpTo("atlas");

	// Read while the working directory is still the real root. The scratch data/misc starts empty,
	// so run has to put this text there itself.
	credits = fuzzReadFile("data/misc/credits.txt");
}

static void run(const uint8_t *data, size_t size)
{
	fuzzWriteFile("data/misc/ending.txt", data, size);
	fuzzWriteFile("data/misc/credits.txt", credits);

	initEnding();

	// The script must hand over within 20000 frames or the case just stops. Drawing at every 500th
	// frame gives at most 40 pictures.
	for (int frame = 0; frame < 20000 && app.delegate.logic == doEnding; frame++)
	{
		doEnding();

		if (frame % 500 == 0)
		{
			prepareScene();
			drawEnding();
		}
	}

	// Reached only if the ending switched to the credits by itself. One frame is enough here, as
	// the credits have a target of their own.
	if (app.delegate.logic == doCredits)
	{
		doCredits();
		prepareScene();
		drawCredits();
	}
}

static void makeSeeds(const std::string &folder, FILE *dictionary)
{
	std::error_code ec;

	std::filesystem::copy_file("data/misc/ending.txt", folder + "/ending.txt", std::filesystem::copy_options::overwrite_existing, ec);

	fuzzDictionaryEntry(dictionary, "\n");
	fuzzDictionaryEntry(dictionary, "\r\n");
}

const FuzzTarget fuzzTarget = {"ending", ownFolders, 0, setUp, run, makeSeeds};
