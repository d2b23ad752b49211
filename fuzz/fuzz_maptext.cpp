// The map text (200 rows of 200 tile values) with the window size and the
// mirroring that the bounds depend on: the case's first two bytes choose the
// window, the third whether the world is mirrored.
#include "fuzz_support.h"

#include "common.h"

#include <filesystem>

#include "game/game.h"
#include "system/files.h"
#include "world/map.h"
#include "world/world.h"

static void run(const uint8_t *data, size_t size)
{
	int w = fuzzTakeByte(&data, &size);
	int h = fuzzTakeByte(&data, &size);
	int mirror = fuzzTakeByte(&data, &size) & 1;

	app.config.winWidth = MIN_WINDOW_WIDTH + w * (MAX_WINDOW_WIDTH - MIN_WINDOW_WIDTH) / 255;
	app.config.winHeight = MIN_WINDOW_HEIGHT + h * (MAX_WINDOW_HEIGHT - MIN_WINDOW_HEIGHT) / 255;

	memset(&world.map, 0, sizeof(world.map));

	if (!parseMapData((const char *)data, size, "fuzz"))
	{
		return;
	}

	if (mirror)
	{
		mirrorMapData();
	}

	calculateMapBounds();

	for (int y = -1; y <= MAP_HEIGHT; y += 7)
	{
		for (int x = -1; x <= MAP_WIDTH; x += 7)
		{
			isSolidTile(x, y);
			isLiquidTile(x, y);
			getTile(x, y);
			addScorchDecal(x, y);
		}
	}
}

static void makeSeeds(const std::string &folder, FILE *dictionary)
{
	std::error_code ec;
	int n = 0;

	(void)dictionary;

	for (const auto &entry : std::filesystem::directory_iterator("data/maps/raw", ec))
	{
		char *text = readCompressedFile(entry.path().string().c_str());

		if (text != NULL)
		{
			std::string head = n % 2 == 0 ? std::string("\x00\x00\x00", 3) : std::string("\xff\xff\x01", 3);

			fuzzWriteFile(folder + "/" + entry.path().stem().stem().string() + ".txt", head + text);
			free(text);
			n++;
		}
	}
}

const FuzzTarget fuzzTarget = {"maptext", NULL, 1, NULL, run, makeSeeds};
