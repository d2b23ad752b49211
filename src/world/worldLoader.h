// The world file: reading a mission world into the world record and writing
// it back into the save slot.
#pragma once

struct cJSON;

// Empties the world record and fills it from the world file of id: the save
// slot's copy when there is one and the game is not complete, else the data
// folder's. A damaged file, a missing key or a value the world can't use ends
// the program with a message naming the file and the key.
void loadWorld(const char *id);

// The kind of world (a WORLD_TYPE_* value) an id names.
int getWorldType(const char *id);

// Writes the current world to "<save folder>/<slot>/<id>.json.tmp".
void saveWorld(void);

// The stems are the non-empty pieces of list between "|".
void initEnemyTypes(const char *list);
// Adds "enemyTypes": the stems joined by "|".
void saveEnemyTypes(cJSON *root);

// Whether the entity factory can create an entity of that definition name.
int isLoadableEntityType(const char *name);
