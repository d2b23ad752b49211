// Power pools: refill the hero's power while he stands in them; once one has
// filled him up it is drained for ten seconds.
#pragma once

struct Entity;
struct cJSON;

Entity *initPowerPool(void);

void powerPoolInit(void);
void powerPoolAction(void);
void powerPoolTouch(Entity *other);
void powerPoolTick(void);
void powerPoolLoad(cJSON *root);
void powerPoolSave(cJSON *root);
