/*
 * Keeps loaded images in hash buckets by file name, so getTexture reads each name from disk once.
 * initTextures empties the buckets without freeing, while destroyTextures releases every record
 * and its texture.
 */
#include "common.h"

#include "system/files.h"
#include "system/textures.h"
#include "system/util.h"

#define NUM_TEXTURE_BUCKETS 32

static Texture textures[NUM_TEXTURE_BUCKETS];

void initTextures(void)
{
	memset(textures, 0, sizeof(textures));
}

Texture *getTexture(const char *name)
{
	char key[MAX_TEXTURE_NAME_LENGTH];
	Texture *t, *tail;

	// Cut before hashing and comparing, so an overlong name matches the cut name stored in its
	// record.
	copyText(key, name, sizeof(key));

	tail = &textures[hashcode(key) % NUM_TEXTURE_BUCKETS];

	for (t = tail->next; t != NULL; t = t->next)
	{
		if (strcmp(t->name, key) == 0)
		{
			return t;
		}

		tail = t;
	}

	LOG_DEBUG("%s not in texture cache", key);

	LOG_INFO("Loading %s", key);

	t = (Texture *)calloc(1, sizeof(Texture));

	if (t == NULL)
	{
		fatalCritical("Failed to allocate a texture record for '%s'", key);
	}

	copyText(t->name, key, sizeof(t->name));
	// A failed load is cached too: later calls return the same record with a NULL texture and do
	// not retry.
	t->texture = IMG_LoadTexture(app.renderer, getFileLocation(key));

	tail->next = t;

	return t;
}

SDL_Texture *toTexture(SDL_Surface *surface, int destroySurface)
{
	SDL_Texture *texture = SDL_CreateTextureFromSurface(app.renderer, surface);

	if (destroySurface)
	{
		SDL_FreeSurface(surface);
	}

	return texture;
}

void destroyTextures(void)
{
	Texture *t, *next;

	for (int i = 0; i < NUM_TEXTURE_BUCKETS; i++)
	{
		for (t = textures[i].next; t != NULL; t = next)
		{
			// Read before free, since the record is gone afterwards.
			next = t->next;

			if (t->texture != NULL)
			{
				SDL_DestroyTexture(t->texture);
			}

			free(t);
		}

		textures[i].next = NULL;
	}
}
