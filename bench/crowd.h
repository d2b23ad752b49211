// The benchmark's crowd: the game's own kinds put around the hero, so that a
// frame holds a busy fight whatever the world itself holds.
#pragma once

struct CrowdCounts
{
	int smerps;
	int eyeDroids;
	int cannons;
	int lifts;
	int riders;
	int items;
};

// Adds n entities near the hero: Smerps and EyeDroids of every weapon,
// cannons, lifts with a rider each, and hearts, cells, keys and weapon
// pickups. Returns what it made.
CrowdCounts addCrowd(int n);

// The living enemies of the world (its own, the spawner's and the crowd's).
int countLivingEnemies(void);

// Brings the living enemies back up to target, a few at a time, teleporting
// them in around the hero as the enemy spawner does. Returns how many came.
int reinforceCrowd(int target);
