// The mission exit: it opens once every required objective is met, and the
// hero walking into the open doorway ends the mission.
#pragma once

#include <SDL2/SDL_rect.h>

struct Entity;
struct cJSON;

Entity *initExit(void);

void exitInit(void);
void exitAction(void);
void exitTouch(Entity *other);
void exitTick(void);
SDL_Rect exitGetBounds(void);
void exitLoad(cJSON *root);
void exitSave(cJSON *root);
