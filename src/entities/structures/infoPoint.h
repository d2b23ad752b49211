// Info points: small floating signs whose text the HUD's info box shows
// while the hero touches them. Free play has none.
#pragma once

struct Entity;
struct cJSON;

Entity *initInfoPoint(void);

void infoPointInit(void);
void infoPointTouch(Entity *other);
void infoPointTick(void);
void infoPointLoad(cJSON *root);
void infoPointSave(cJSON *root);
