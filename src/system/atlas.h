// The texture atlas index: named rectangles of the one atlas picture
// "gfx/atlas/atlas.png" (tiles, decals, sprite frames, interface pictures).
// Fetch images and the atlas texture once when a screen or world starts and
// keep the pointers.
#pragma once

#include <SDL2/SDL.h>

#include "system/defs.h"

#define ATLAS_TEXTURE "gfx/atlas/atlas.png"

struct AtlasImage
{
	char filename[MAX_FILENAME_LENGTH];
	SDL_Rect rect;
	AtlasImage *next;
};

// Reads "data/atlas/atlas.json"; a missing file, a damaged one or an entry
// without "filename", "x", "y", "w" or "h" is fatal.
void initAtlas(void);

// The first entry of that name, or NULL (with a warning, except for tile
// names, which are asked for by number and mostly missing).
AtlasImage *getAtlasImage(const char *filename);

// The image's rectangle for the copy primitives, or NULL for a missing image
// (which they then do not draw).
static inline SDL_Rect *getAtlasRect(AtlasImage *image)
{
	return image != NULL ? &image->rect : NULL;
}
