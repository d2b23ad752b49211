// The game record of the save slot being played: maxima, totals, statistics,
// the key stash, mission statuses and trophies; the hero's inventory.
#pragma once

#include "system/defs.h"
#include "game/trophies.h"

#define META_FILE "data/meta/meta.json"

#define NUM_STASH_SLOTS 8

enum
{
	STAT_MISSIONS_COMPLETE,
	STAT_KEYS_FOUND,
	STAT_CELLS_FOUND,
	STAT_HEARTS_FOUND,
	STAT_TARGETS_DEFEATED,
	STAT_MIAS_RESCUED,
	STAT_DEATHS,
	STAT_SHOTS_FIRED,
	STAT_SHOTS_HIT,
	STAT_SHOT_ACCURACY,
	STAT_EYE_DROID_EXPLOSION_KILLS,
	STAT_GRENADE_COMBO,
	STAT_FLY_TIME,
	STAT_SWIM_TIME,
	STAT_CHERRIES_PICKED_UP,
	STAT_BATTERIES_PICKED_UP,
	STAT_WEAPONS_PICKED_UP,
	STAT_ENEMIES_KILLED,
	STAT_MISSIONS_PLAYED,
	STAT_PERCENT_COMPLETE,
	STAT_TIME_PLAYED,
	STAT_MAX
};

enum
{
	MS_LOCKED,
	MS_INCOMPLETE,
	MS_PARTIAL,
	MS_MISSING_HEART_CELL,
	MS_COMPLETE
};

struct StashedKey
{
	char type[MAX_NAME_LENGTH];
	int num;
};

struct GameMission
{
	char id[MAX_NAME_LENGTH];
	int status;
	GameMission *next;
};

struct Game
{
	int cells;
	int hearts;
	int totalMIAs;
	int totalTargets;
	int totalCells;
	int totalHearts;
	int totalKeys;
	int totalMissions;
	int stats[STAT_MAX];
	char worldId[MAX_NAME_LENGTH];
	int isComplete;
	int saveSlot;
	int plusFlags;
	StashedKey keys[NUM_STASH_SLOTS];
	GameMission missionHead, *missionTail;
	Trophy trophyHead, *trophyTail;
};

extern Game game;

// Clears the record to a new game in slot 0, reads the totals and the trophy
// definitions. Frees nothing: the lists must be empty.
void initGame(void);
// Frees the lists and starts a new game.
void resetGame(void);
// Empties the stash and frees both lists.
void destroyGame(void);

// Counts one more of a statistic. A counter that has reached the top of its
// range stays there: a long game (or a save file holding the largest value)
// must never wrap round to a negative count.
void incrementStat(int stat);

// The status of the mission with the id; MS_LOCKED when it has none.
int getMissionStatus(const char *id);

// Reads an enumeration name of one family without ending the program on an
// unknown name: 1 and *value when name is "<prefix>..." with a value from lo
// to hi, else 0.
int lookupInFamily(const char *prefix, const char *name, int lo, int hi, int *value);

struct Entity;

// The hero's inventory, by entity name. addItem takes the item (a key of a
// kind already carried adds to that key's count) and tells whether it could.
int addItem(Entity *item, int num);
int hasItem(const char *name);
Entity *getItem(const char *name);
// Takes one of the named item out: a key's count goes down (the last one
// dies), any other item leaves the inventory and stays hidden for the caller.
void removeItem(const char *name);
// The ordering that keeps filled slots before empty ones.
int compareItemSlots(const void *a, const void *b);

// At a mission's end: carried keys to the stash, other items back into the
// world at the hero's newest checkpoint.
void stashItems(void);
// At a mission's start: the stashed keys into the hero's inventory.
void addKeysFromStash(void);

// The entity definition names of the eight key kinds, which are also the
// names of their sprites and of the types the stash holds.
int isKeyType(const char *type);
