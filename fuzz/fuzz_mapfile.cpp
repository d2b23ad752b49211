// The compressed-file container of the tile maps (two lengths and a zlib
// stream), then the map text it holds.
#include "fuzz_support.h"

#include "common.h"

#include <filesystem>

#include "system/files.h"
#include "world/map.h"

static const char *const ownFolders[] = {"maps", NULL};

static void run(const uint8_t *data, size_t size)
{
	char *text;

	fuzzWriteFile("data/maps/raw/fuzz.raw.z", data, size);

	text = readCompressedFile("data/maps/raw/fuzz.raw.z");

	if (text != NULL)
	{
		parseMapData(text, strlen(text), "fuzz");
		free(text);
	}
}

static void makeSeeds(const std::string &folder, FILE *dictionary)
{
	std::error_code ec;

	(void)dictionary;

	for (const auto &entry : std::filesystem::directory_iterator("data/maps/raw", ec))
	{
		std::filesystem::copy_file(entry.path(), folder + "/" + entry.path().filename().string(), std::filesystem::copy_options::overwrite_existing, ec);
	}
}

const FuzzTarget fuzzTarget = {"mapfile", ownFolders, 1, NULL, run, makeSeeds};
