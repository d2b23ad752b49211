// Power points: switches the hero charges by standing still on them; after
// three steps they take their charge from his power and switch their
// targets on, once.
#pragma once

struct Entity;
struct cJSON;

Entity *initPowerPoint(void);

void powerPointInit(void);
void powerPointAction(void);
void powerPointTouch(Entity *other);
void powerPointTick(void);
void powerPointLoad(cJSON *root);
void powerPointSave(cJSON *root);
