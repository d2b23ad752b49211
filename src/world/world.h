// The record of the mission being played.
#pragma once

#include "system/defs.h"
#include "world/entity.h"
#include "world/map.h"
#include "world/quadtree.h"

#define MAX_ENTS_TO_OBSERVE 12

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
};

extern World world;

// Clears the record to an empty world whose entity list is empty.
void clearWorldRecord(void);
