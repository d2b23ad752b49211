// The end of a mission: the status it earned goes into the game's mission
// list, the save slot is committed (or rolled back for an abandoned mission),
// and a completed mission shows its objectives before going back to the hub.
// Also the game-over menu's "retry" and "hub".
#pragma once

struct AtlasImage;
struct SDL_Texture;

struct PostMission
{
	AtlasImage *background;
	SDL_Texture *atlasTexture;
	float titleY;
	float revealed;
	int canContinue;
	int status;
};

extern PostMission postMission;

// Called by the world once a mission's end countdown has run out, with the
// world still loaded: records the status and takes the world state's road.
void initPostMission(void);

// The end-of-mission commit: game.json.tmp, then the world (outside
// mission-plus) through <id>.json.tmp, then game.json.tmp into game.json.
// Any failure ends the program; the slot keeps a whole game file.
void saveGameAndWorld(void);

// The status the world's objectives and left-over hearts and cells earn.
int getWorldMissionStatus(void);

void doPostMission(void);
void drawPostMission(void);

// Game over: roll back what the mission gathered, save, and play it again or
// go to the hub.
void retryMission(void);
void returnToHubFromGameOver(void);
