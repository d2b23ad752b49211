// Lifts: platforms that shuttle between their start and their finish (tx, ty)
// and carry what stands on them.
#pragma once

struct Entity;
struct cJSON;

Entity *initLift(void);

void liftInit(void);
void liftMove(void);
void liftActivate(int on);
void liftLoad(cJSON *root);
void liftSave(cJSON *root);
