// The hub: the world map between missions, with a blip for every mission that
// can be played, the progress counters, the mission and mission-plus panels
// and the hub menu.
#pragma once

#include "game/game.h"
#include "system/defs.h"

#define HUB_MISSIONS_FILE "data/hub/missions.json"
#define HUB_MUSIC "music/hub.ogg"

// The map the blip positions are given on; scaled to the window when drawn.
#define HUB_MAP_WIDTH 800
#define HUB_MAP_HEIGHT 600

// A click chooses a blip less than this many pixels away.
#define HUB_BLIP_REACH 32

// How far one frame of a held direction moves the cursor.
#define HUB_CURSOR_SPEED 8

enum
{
	HS_MAP,
	HS_MENU,
	HS_STATS,
	HS_TROPHIES
};

struct AtlasImage;
struct Texture;
struct Sprite;

struct HubMission
{
	char id[MAX_NAME_LENGTH];
	char name[MAX_NAME_LENGTH];
	char description[MAX_DESCRIPTION_LENGTH];
	char requiresId[MAX_NAME_LENGTH];
	int x, y;
	int status;
	HubMission *next;
};

struct Hub
{
	int state;
	HubMission *selectedMission;
	int showMissionPlus;
	float blipAngle, blipSize;
	float cloudDx, cloudDy;
	float cursorX, cursorY;
	HubMission missionHead, *missionTail;
	AtlasImage *worldMap;
	Texture *atlasTexture;
	Texture *cloudsTexture;
	int availableMissions;
	AtlasImage *alertImage;
	Sprite *keySprites[NUM_STASH_SLOTS];
	Sprite *cursorSprite;
};

extern Hub hub;

// Enters the hub: reads the mission list, unlocks what the game's progress
// opens, awards the region trophies and takes over the frame loop.
void initHub(void);
void doHub(void);
void drawHub(void);

// Opens the mission in the game's mission list (in free play: makes it
// playable again).
void unlockMission(const char *id);

// The options screen's way back to the hub menu.
void returnFromHubOptions(void);

// Frees the hub's mission list (done when the hub is left for a mission or
// the title screen).
void clearHubMissions(void);

// A mission id names a world file: letters, digits, '_' and '-' only, 1 to 31
// characters.
int isValidMissionId(const char *id);
