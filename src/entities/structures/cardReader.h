// Card readers: take a named keycard from the hero's inventory and switch
// their targets on, once; then they stay used up.
#pragma once

struct Entity;
struct cJSON;

Entity *initCardReader(void);

void cardReaderInit(void);
void cardReaderTouch(Entity *other);
void cardReaderTick(void);
void cardReaderActivate(int on);
void cardReaderLoad(cJSON *root);
void cardReaderSave(cJSON *root);
