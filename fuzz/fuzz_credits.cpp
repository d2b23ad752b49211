// The credits script, data/misc/credits.txt: opened from the title or after
// the ending (the case's first byte), scrolled for a while and drawn.
#include "fuzz_support.h"

#include "common.h"

#include <filesystem>

#include "game/credits.h"
#include "system/draw.h"

static const char *const ownFolders[] = {"misc", NULL};

static void setUp(void)
{
	fuzzOpenHeadless();
	fuzzInitGameUpTo("atlas");
}

static void run(const uint8_t *data, size_t size)
{
	// Only the lowest bit counts: 0 and 2 both give 0, 1 and 255 both give 1. The rest of the case
	// is the script.
	int afterEnding = fuzzTakeByte(&data, &size) & 1;

	fuzzWriteFile("data/misc/credits.txt", data, size);

	initCredits(afterEnding);

	// Ends early once the credits hand the logic over to something else. A full run draws at
	// frames 0, 60 and so on to 540, ten times.
	for (int frame = 0; frame < 600 && app.delegate.logic == doCredits; frame++)
	{
		doCredits();

		if (frame % 60 == 0)
		{
			prepareScene();
			drawCredits();
		}
	}
}

static void makeSeeds(const std::string &folder, FILE *dictionary)
{
	std::string text = fuzzReadFile("data/misc/credits.txt");

	// The count-and-character form is needed for the leading zero byte: a plain "\0" literal would
	// convert to an empty string.
	fuzzWriteFile(folder + "/credits.txt", std::string(1, '\0') + text);
	fuzzWriteFile(folder + "/credits.afterEnding.txt", std::string(1, '\1') + text);

	fuzzDictionaryEntry(dictionary, "\n");
	fuzzDictionaryEntry(dictionary, "\r\n");
	fuzzDictionaryEntry(dictionary, "2147483647 ");
}

const FuzzTarget fuzzTarget = {"credits", ownFolders, 0, setUp, run, makeSeeds};
