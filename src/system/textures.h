// The texture cache: image files loaded into textures on first use and kept
// until exit. Only whole pictures go through it (the atlas picture, the hub's
// clouds, world backgrounds); everything else is a rectangle of the atlas.
#pragma once

#include <SDL2/SDL.h>

#define MAX_TEXTURE_NAME_LENGTH 512

struct Texture
{
	char name[MAX_TEXTURE_NAME_LENGTH];
	SDL_Texture *texture; // NULL when the file could not be read as an image
	Texture *next;
};

void initTextures(void);

// The cached record for name (loaded now when it is new); never NULL, but its
// texture is NULL when the image could not be loaded. A missing file is fatal.
// Names longer than 511 bytes are cut at a character boundary.
Texture *getTexture(const char *name);

// A texture from a surface, outside the cache; frees the surface when
// destroySurface is non-zero.
SDL_Texture *toTexture(SDL_Surface *surface, int destroySurface);

void destroyTextures(void);
