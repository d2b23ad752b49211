/*
 * Builds a hash table of named atlas rectangles from a JSON array and answers lookups by file
 * name. initAtlas must run before the first lookup; bad data ends the program there, so later code
 * only has to handle a name that isn't listed.
 */
#include "common.h"

#include "system/atlas.h"
#include "system/files.h"
#include "system/util.h"

#define NUM_ATLAS_BUCKETS 64
#define ATLAS_FILE "data/atlas/atlas.json"
#define MAX_ATLAS_SIZE 16384

// Each element is only an anchor: its own name and rectangle stay empty and the images hang from
// next.
static AtlasImage atlas[NUM_ATLAS_BUCKETS];

// A missing key gives NULL, which cJSON_IsNumber rejects too. Fractions are cut.
static int getAtlasNumber(cJSON *entry, int index, const char *key)
{
	cJSON *item = cJSON_GetObjectItem(entry, key);

	if (!cJSON_IsNumber(item))
	{
		fatalCritical("Atlas entry %d of '%s' has no number \"%s\"", index, ATLAS_FILE, key);
	}

	// Every rectangle lies inside the atlas picture, which no renderer makes
	// larger than this.
	if (!(item->valuedouble >= 0 && item->valuedouble <= MAX_ATLAS_SIZE))
	{
		fatalCritical("Atlas entry %d of '%s': \"%s\" is %g, outside 0 to %d", index, ATLAS_FILE, key, item->valuedouble, MAX_ATLAS_SIZE);
	}

	return (int)item->valuedouble;
}

static void addAtlasImage(cJSON *entry, int index)
{
	cJSON *filename = cJSON_GetObjectItem(entry, "filename");
	AtlasImage *image, *tail;

	if (!cJSON_IsString(filename))
	{
		fatalCritical("Atlas entry %d of '%s' has no \"filename\"", index, ATLAS_FILE);
	}

	image = (AtlasImage *)calloc(1, sizeof(AtlasImage));

	if (image == NULL)
	{
		fatalCritical("Failed to allocate an atlas image");
	}

	copyText(image->filename, filename->valuestring, sizeof(image->filename));
	image->rect.x = getAtlasNumber(entry, index, "x");
	image->rect.y = getAtlasNumber(entry, index, "y");
	image->rect.w = getAtlasNumber(entry, index, "w");
	image->rect.h = getAtlasNumber(entry, index, "h");

	// The stored copy is hashed, the same text that getAtlasImage later compares.
	tail = &atlas[hashcode(image->filename) % NUM_ATLAS_BUCKETS];

	// Appending at the end lets the first of two entries with one name win.
	while (tail->next != NULL)
	{
		tail = tail->next;
	}

	tail->next = image;
}

void initAtlas(void)
{
	cJSON *root, *entry;
	char *text;
	int index;

	memset(atlas, 0, sizeof(atlas));

	text = readFile(ATLAS_FILE);

	if (text == NULL)
	{
		fatalCritical("Couldn't read '%s'", ATLAS_FILE);
	}

	root = cJSON_Parse(text);

	// Also catches a failed parse, where root is NULL.
	if (!cJSON_IsArray(root))
	{
		fatalCritical("'%s' is not a JSON array of atlas entries", ATLAS_FILE);
	}

	index = 0;

	cJSON_ArrayForEach(entry, root)
	{
		addAtlasImage(entry, index++);
	}

	cJSON_Delete(root);

	free(text);
}

AtlasImage *getAtlasImage(const char *filename)
{
	AtlasImage *image;

	for (image = atlas[hashcode(filename) % NUM_ATLAS_BUCKETS].next; image != NULL; image = image->next)
	{
		if (strcmp(image->filename, filename) == 0)
		{
			return image;
		}
	}

	if (strstr(filename, "/tiles/") == NULL)
	{
		LOG_WARN("No such atlas image '%s'", filename);
	}

	return NULL;
}
