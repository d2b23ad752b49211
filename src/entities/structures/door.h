// Doors: slide between their closed place and their open place (tx, ty), may
// be locked and may need a key from the hero's inventory.
#pragma once

struct Entity;
struct cJSON;

Entity *initDoor(void);
Entity *initBronzeDoor(void);
Entity *initSilverDoor(void);
Entity *initGoldDoor(void);
Entity *initHorizontalDoor(void);

void doorInit(void);
void doorTick(void);
void doorTouch(Entity *other);
void doorActivate(int on);
void doorLoad(cJSON *root);
void doorSave(cJSON *root);
