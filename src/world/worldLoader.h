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

// The numbers of a world file that the game counts with are held to ranges
// it can use: positions and sizes ("x", "tx", "startX", "w" ...) lie within a
// map's size of the map, so that a mirrored world's 12800 - x or the sum of
// two never leaves an int; speeds reach at most a tile a frame; health,
// times in frames or seconds and counts stop at a million. The readers of
// the entity kinds take every number through getWorldInt: a number outside
// its key's range refuses the world with a message naming the file and what
// the number is (what: "Lift 'lift1' \"tx\""). A key without a range takes
// any int.
#define WORLD_MIN_COORDINATE (-12800)
#define WORLD_MAX_COORDINATE (2 * 12800)
#define WORLD_MAX_SPEED 64
#define WORLD_MAX_COUNT 1000000

// The int of a number item of the world file under key (cut toward zero),
// when it lies in the key's range.
int getWorldInt(const cJSON *item, const char *key, const char *what);
// Whether a number may stand under key; the range when it has one.
int isWorldNumberInRange(const char *key, double value, int *lo, int *hi);
