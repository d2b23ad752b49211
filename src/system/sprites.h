// Sprites: named animations whose frames are atlas images, read once at
// start-up from every file of "data/sprites". Each sprite also carries one
// shared animation state, stepped by animateSprites, for pictures that are
// not entities (the hub, the HUD).
#pragma once

#include <SDL2/SDL.h>

#include "system/atlas.h"
#include "system/defs.h"

struct Sprite
{
	char name[MAX_NAME_LENGTH];
	int *times;			 // per frame: loop frames it shows; -1 holds it
	AtlasImage **frames; // per frame: its image; frame 0 always has one, a
						 // later frame whose picture the atlas lacks is NULL
	int currentFrame;
	float currentTime; // -1 once held
	int w;			   // frame 0's size
	int h;
	int numFrames; // at least 1
	Sprite *next;
};

void initSprites(void);

// The first sprite of that name; a missing one is fatal.
Sprite *getSprite(const char *name);

// Steps the shared animation of every sprite by one loop frame.
void animateSprites(void);

// The rectangle of the shared current frame, NULL when that frame has no
// picture (the copy primitives then draw nothing).
SDL_Rect *getCurrentFrameRect(Sprite *sprite);
