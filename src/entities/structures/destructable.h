// Destructables: objects (a crate by default) that shots and explosions wear
// down; destroyed, one burns for fifty frames, throwing explosions and
// debris, then drops what it held, counts its objective and switches its
// targets on.
#pragma once

struct Entity;
struct cJSON;

Entity *initDestructable(void);

void destructableInit(void);
void destructableAction(void);
void destructableApplyDamage(int amount);
void destructableDie(void);
void destructableLoad(cJSON *root);
void destructableSave(cJSON *root);
