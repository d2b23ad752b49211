// A small world for stepping the hero: a long floor, his sprites, his
// controls bound to keys, and a frame step that runs what a playing world
// frame runs for him: the camera, the developer keys, his control routine,
// the HUD timers, the entity update and the particles.
#pragma once

#include "entities/hero/jorl.h"
#include "world/world_test_support.h"

// The floor's top row and the hero's standing y on it.
#define HERO_FLOOR_ROW 20
#define HERO_W 40
#define HERO_H 56
#define HERO_STAND_Y (HERO_FLOOR_ROW * TILE_SIZE - HERO_H)
#define HERO_START_X 640

class HeroTest : public WorldTest
{
  protected:
	void SetUp(void) override;
	void TearDown(void) override;

	// Runs one playing frame.
	void step(void);
	void steps(int n);

	// Holds (or releases) the key bound to a control.
	void hold(int control, bool held = true);
	void releaseAll(void);

	// Fills tiles with a liquid (1 water, 2 slime, 3 lava) or a solid value.
	void pool(int x, int y, int w, int h, int value);

	// Puts the hero into the world at a tile-aligned spot.
	void placeHero(float x, float y);

	Jorl *hero;
};

// The key bound to each control in these tests.
int heroTestKey(int control);

// The names of the hero's sprites.
extern const char *const heroSpriteNames[8];

// A hero record, HERO_W by HERO_H at (x, y), that stands where it is put:
// the world's player for the entities that look for him, which no frame of
// these tests moves.
Jorl *makeHeroRecord(float x, float y);
