// Trophies: the definitions of data/misc/trophies.json, their award times in
// the current game, and the statistic-based awards.
#pragma once

#include <ctime>

#include "system/defs.h"

#define TROPHIES_FILE "data/misc/trophies.json"

enum
{
	TROPHY_BRONZE = 1,
	TROPHY_SILVER,
	TROPHY_GOLD,
	TROPHY_PLATINUM
};

struct Trophy
{
	char id[MAX_NAME_LENGTH];
	char title[MAX_DESCRIPTION_LENGTH];
	char description[MAX_DESCRIPTION_LENGTH];
	char awardDateText[MAX_NAME_LENGTH];
	int value;
	int hidden;
	int stat;
	int statValue;
	time_t awardDate;
	Uint32 notify;
	Trophy *next;
};

// Reads the trophies file into the game's trophy list (which the caller has
// emptied). Damaged data ends the program with a message naming the fault.
void loadTrophyData(void);

// The number of trophies loaded and the pages they fill, four to a page.
int getNumTrophies(void);
float getTrophyPages(void);

// The trophy with the id; an unknown id ends the program.
Trophy *getTrophy(const char *id);

// The trophy with the id, or NULL.
Trophy *findTrophy(const char *id);

// Earns the trophy when it is not yet earned; "PLATINUM" follows when it is
// the only one left.
void awardTrophy(const char *id);

// Earns every trophy whose statistic has reached its value.
void checkStatTrophies(void);

// Frees every trophy of the game's list and empties it.
void clearTrophies(void);
