// Push blocks: crates the hero shoves along; switched on, one jumps back to
// where it started.
#pragma once

struct Entity;
struct cJSON;

Entity *initPushBlock(void);

void pushBlockInit(void);
void pushBlockActivate(int on);
void pushBlockLoad(cJSON *root);
void pushBlockSave(cJSON *root);
