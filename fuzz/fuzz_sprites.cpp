// A sprite file of data/sprites: read over the real atlas index, every sprite
// of it animated for a while and drawn.
#include "fuzz_support.h"

#include "common.h"

#include <filesystem>

#include "system/atlas.h"
#include "system/draw.h"
#include "system/sprites.h"
#include "system/textures.h"

static const char *const ownFolders[] = {"sprites", NULL};
static SDL_Texture *atlasTexture;

static void setUp(void)
{
	fuzzOpenHeadless();
	fuzzInitGameUpTo("atlas");

	atlasTexture = getTexture("gfx/atlas/atlas.png")->texture;
}

static void run(const uint8_t *data, size_t size)
{
	cJSON *root, *node, *name;

	fuzzWriteFile("data/sprites/fuzz.json", data, size);

	initSprites();

	root = cJSON_ParseWithLength((const char *)data, size);

	for (int step = 0; step < 300; step++)
	{
		animateSprites();

		if (step % 50 != 0)
		{
			continue;
		}

		cJSON_ArrayForEach(node, root)
		{
			name = cJSON_GetObjectItem(node, "name");

			// A name cut to 31 characters is not found: the game never asks
			// for one.
			if (cJSON_IsString(name) && strlen(name->valuestring) < MAX_NAME_LENGTH)
			{
				Sprite *s = getSprite(name->valuestring);

				blitRect(atlasTexture, 100, 100, getCurrentFrameRect(s), 1);
			}
		}
	}

	cJSON_Delete(root);
}

static void makeSeeds(const std::string &folder, FILE *dictionary)
{
	fuzzJsonDictionary(dictionary);

	std::error_code ec;

	for (const auto &entry : std::filesystem::directory_iterator("data/sprites", ec))
	{
		std::filesystem::copy_file(entry.path(), folder + "/" + entry.path().filename().string(), std::filesystem::copy_options::overwrite_existing, ec);
	}

	for (const std::string &text : fuzzHostileInputs("sprites_"))
	{
		fuzzWriteFile(folder + "/hostile_" + std::to_string(text.size()) + ".json", text);
	}

	for (const char *key : {"\"name\"", "\"frame\"", "\"time\"", "\"content\"", "-1"})
	{
		fuzzDictionaryEntry(dictionary, key);
	}
}

const FuzzTarget fuzzTarget = {"sprites", ownFolders, 0, setUp, run, makeSeeds};
