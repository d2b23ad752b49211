// Enemies sent at the hero during play, in bursts around him, and the cherries
// and weapon pickups that turn up in boss worlds. Both run each frame of the
// world's common logic.
#pragma once

// Bursts of three to five tries, 15 to 30 frames apart, every few seconds of
// the world's spawn times (none when they are 0 or with -noenemies).
void doEnemySpawner(void);
// In a boss world: a cherry falling from the top and a weapon pickup somewhere
// on the map every three to five seconds.
void doItemDrops(void);
