// Pressure plates: pressed by the hero or a push block, they switch their
// targets on; a weighted plate springs back and switches them off again five
// frames after the last weight has left it.
#pragma once

struct Entity;
struct cJSON;

Entity *initPressurePlate(void);

void pressurePlateInit(void);
void pressurePlateTouch(Entity *other);
void pressurePlateTick(void);
void pressurePlateLoad(cJSON *root);
void pressurePlateSave(cJSON *root);
