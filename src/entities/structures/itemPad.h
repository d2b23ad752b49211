// Item pads: take a named mission item from the hero's inventory, show it
// standing on the pad for good and count the pad's objective.
#pragma once

#include <SDL2/SDL_rect.h>

struct Entity;
struct cJSON;

Entity *initItemPad(void);

void itemPadInit(void);
void itemPadTouch(Entity *other);
void itemPadTick(void);
SDL_Rect itemPadGetBounds(void);
void itemPadLoad(cJSON *root);
void itemPadSave(cJSON *root);
