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

// Frees every trophy of the game's list and empties it; an alert being shown
// is dropped with it.
void clearTrophies(void);

#define TROPHIES_PER_PAGE 4
#define TROPHY_ALERT_FRAMES 180

// Start-up: the pictures of the trophy page and the alert, and the alert box.
void initTrophies(void);

// The alert that slides in when a trophy is earned, one trophy at a time in
// the order earned; run every frame after the screen's logic and drawing.
void doTrophyAlerts(void);
void drawTrophyAlert(void);

// The trophy being announced (NULL for none), the box's left edge and the
// frames it has left.
Trophy *getAlertTrophy(void);
int getTrophyAlertX(void);
int getTrophyAlertTimer(void);

// The trophy pages, every frame while one is open (the caller owns "ok").
void doTrophies(void);
void drawTrophies(void);

// The page shown.
int getTrophyPage(void);
void setTrophyPage(int page);
