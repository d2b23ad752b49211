// The record of the mission being played.
#pragma once

#include "system/defs.h"
#include "world/entity.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/quadtree.h"

#define MAX_ENTS_TO_OBSERVE 12

// The objectives panel lays out at most this many rows.
#define MAX_OBJECTIVES 11

// The fixed stem list of the random-enemies option.
#define RANDOM_ENEMY_TYPES "Pistol|Grenade|MachineGun|Shotgun|Laser|SpreadGun|Plasma"

// Mission-plus options, the bits of the game record's plusFlags.
#define PLUS_NO_DOORS 0x02
#define PLUS_TOUGHER_ENEMIES 0x04
#define PLUS_RANDOM_ENEMIES 0x08
#define PLUS_DEFEAT_ALL_ENEMIES 0x10
#define PLUS_MIRROR_WORLD 0x20

enum
{
	WS_INTRO = 0,
	WS_PLAYING = 1,
	WS_PAUSED = 2,
	WS_ALLY_EXIT = 3,
	WS_OBSERVING = 4,
	WS_COMPLETE = 5,
	WS_GAME_OVER = 7,
	WS_QUIT = 8
};

enum
{
	WORLD_TYPE_NORMAL,
	WORLD_TYPE_TUTORIAL,
	WORLD_TYPE_OUTPOST,
	WORLD_TYPE_BOSS
};

// What is laid over play: the pause menu and the pages it opens.
enum
{
	PAUSE_NONE,
	PAUSE_MENU,
	PAUSE_STATS,
	PAUSE_TROPHIES,
	PAUSE_QUIT
};

struct Objective
{
	char id[MAX_NAME_LENGTH];
	char description[MAX_DESCRIPTION_LENGTH];
	char targetName[MAX_NAME_LENGTH];
	int currentValue;
	int targetValue;
	int totalValue;
	int required;
	Objective *next;
};

struct Trigger
{
	char name[MAX_NAME_LENGTH];
	char message[MAX_DESCRIPTION_LENGTH];
	char targetNames[MAX_DESCRIPTION_LENGTH];
	int x, y, w, h;
	Trigger *next;
};

struct World
{
	char id[MAX_NAME_LENGTH];
	char name[MAX_NAME_LENGTH];
	int numEntityTypes;
	char **entityTypes;
	char tileset[MAX_NAME_LENGTH];
	char music[MAX_FILENAME_LENGTH];
	char background[MAX_FILENAME_LENGTH];
	int state;
	int minEnemySpawnTime, maxEnemySpawnTime;
	int entityCounter;
	int introTimer;
	int allObjectivesComplete;
	int frameCounter;
	int currentStatus;
	int worldType;
	int isBossActive;
	int isReturnVisit;
	int allEnemiesRequired;
	int missionCompleteTimer;
	int observationTimer;
	int gameOverTimer;
	int freezeFrames;
	int tileAnimTimer;
	int enemySpawnTimer, itemDropTimer, spawnBurstDelay, spawnBurstCount;
	int activityTimer;
	int numObjectives;
	Entity *player;
	Entity *boss;
	Entity *entityToTrack;
	Entity *entitiesToObserve[MAX_ENTS_TO_OBSERVE];
	Map map;
	Quadtree quadtree;
	Entity entityHead, *entityTail;
	Particle particleHead, *particleTail;
	Objective objectiveHead, *objectiveTail;
	Trigger triggerHead, *triggerTail;
};

extern World world;

// The pause overlay of the world screen (a PAUSE_* value).
extern int pauseState;

// Clears the record to an empty world whose lists are empty.
void clearWorldRecord(void);

// Starts the mission named by game.worldId, releasing any earlier world.
void initWorld(void);
// Frees everything the world holds and leaves an empty world; an empty world
// is left as it is.
void destroyWorld(void);

// The world screen's delegate pair.
void doWorld(void);
void drawWorld(void);

// Queues an entity switched on out of view for the observation camera. A
// thirteenth entity far from all queued ones ends the program.
void observeEntity(Entity *e);
// The quit dialog's "ok".
void quitMission(void);
// Completes every objective at once and starts the completion countdown.
void completeAllObjectives(void);
// Loads save slot 0, writes its game file back and starts the world (the hub
// when worldId is NULL or empty).
void startWorldFromCommandLine(const char *worldId);
// Back from the radar.
void returnToWorld(void);
// Back from the options screen to the pause menu.
void returnFromWorldOptions(void);
// A random mission target, or the hero when the draw picks none.
Entity *getRandomMissionTarget(void);
