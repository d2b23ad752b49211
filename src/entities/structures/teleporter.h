// Teleporters: pads that send what steps on them to their destination
// (tx, ty) while they are on.
#pragma once

#include <SDL2/SDL_rect.h>

struct Entity;
struct cJSON;

Entity *initTeleporter(void);

void teleporterInit(void);
void teleporterAction(void);
void teleporterTouch(Entity *other);
void teleporterActivate(int on);
SDL_Rect teleporterGetBounds(void);
void teleporterLoad(cJSON *root);
void teleporterSave(cJSON *root);
