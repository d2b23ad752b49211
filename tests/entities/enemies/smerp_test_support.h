// A small world for the Smerp and spawner tests: a floor along row 20, the
// Smerp, shot, flesh and particle sprites on small pictures, and a hero
// record standing on the floor.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "common.h"
#include "entities/hero/jorl.h"
#include "entities/unit.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/world_test_support.h"

#define SMERP_FLOOR_ROW 20
#define SMERP_FLOOR_Y (SMERP_FLOOR_ROW * TILE_SIZE)
#define SMERP_SIZE 48

// The stems of the eight kinds, in the order of their definitions.
extern const char *const smerpStems[8];
// The stems of the seven EyeDroid kinds (no aqua droid).
extern const char *const eyeDroidStems[7];

#define DROID_SIZE 48
#define CANNON_WIDTH 96
#define CANNON_HEIGHT 64

// A sprite file's list of every enemy kind's sprites: the Smerps' and the
// droids' two frames show the pictures first and second (48 x 48), the
// cannon's one frame the picture cannon (96 x 64).
std::string enemySpritesJson(const std::string &first, const std::string &second, const std::string &cannon);

class SmerpTest : public WorldTest
{
  protected:
	void SetUp(void) override;
	void TearDown(void) override;

	// A Smerp of that definition standing on the floor at x.
	Unit *makeSmerp(const char *definition, float x, float y = SMERP_FLOOR_Y - SMERP_SIZE);

	// Runs an operation as the current entity.
	template <typename F> void as(Entity *e, F f)
	{
		runAs(e, f);
	}

	// The firing rule of u's kind: whether it fires at the hero with the top
	// edges that far apart, above and below, on either side of each kind's
	// height (fireHeight; < 0 for any height). u is moved to y 1000.
	void expectFiringRule(Unit *u, float fireHeight);

	// Puts the hero at (x, y), where the quadtree finds him.
	void moveHero(float x, float y);

	// n frames of the entity update.
	void steps(int n);

	static int count(int type);
	static bool isInWorld(Entity *e);

	Jorl *hero;
};
