// The texture atlas index, data/atlas/atlas.json: read, every entry looked up
// and drawn from the atlas picture.
#include "fuzz_support.h"

#include "common.h"

#include "system/atlas.h"
#include "system/draw.h"
#include "system/textures.h"

// Named here so that makeScratch gives the scratch copy a real, empty data/atlas. Linked to the
// real data instead, each case's write would land in the source tree. NULL ends the list.
static const char *const ownFolders[] = {"atlas", NULL};
static SDL_Texture *atlasTexture;

static void setUp(void)
{
	fuzzOpenHeadless();
	// Stops one step short of the atlas, because run calls initAtlas itself on the file of the
	// case.
	fuzzInitGameUpTo("textures");

	// (a small stand-in: copies that reach outside it are clipped)
	atlasTexture = getTexture("gfx/atlas/atlas.png")->texture;
}

static void run(const uint8_t *data, size_t size)
{
	cJSON *root, *entry;

	fuzzWriteFile("data/atlas/atlas.json", data, size);

	initAtlas();

	// Parsed a second time only to learn which names to ask for. Broken JSON gives a NULL root,
	// over which the loop makes no turn.
	root = cJSON_ParseWithLength((const char *)data, size);

	cJSON_ArrayForEach(entry, root)
	{
		cJSON *name = cJSON_GetObjectItem(entry, "filename");
		AtlasImage *image;

		// Also covers an entry without "filename": the lookup then gives NULL, which is not a
		// string.
		if (!cJSON_IsString(name))
		{
			continue;
		}

		image = getAtlasImage(name->valuestring);

		if (image != NULL)
		{
			blitRect(atlasTexture, 100, 100, &image->rect, 1);
			blitRectRotated(atlasTexture, 100, 100, &image->rect, 45);
			blitRectScaled(atlasTexture, 10, 10, 64, 64, &image->rect, 0);
		}
	}

	cJSON_Delete(root);
}

static void makeSeeds(const std::string &folder, FILE *dictionary)
{
	fuzzJsonDictionary(dictionary);

	fuzzWriteFile(folder + "/atlas.json", fuzzReadFile("data/atlas/atlas.json"));

	for (const std::string &text : fuzzHostileInputs("atlas_"))
	{
		fuzzWriteFile(folder + "/hostile_" + std::to_string(text.size()) + ".json", text);
	}

	for (const char *key : {"filename", "x", "y", "w", "h", "gfx/tiles/", "gfx/decals/blood1.png"})
	{
		fuzzDictionaryEntry(dictionary, std::string("\"") + key + "\"");
	}
}

const FuzzTarget fuzzTarget = {"atlas", ownFolders, 0, setUp, run, makeSeeds};
