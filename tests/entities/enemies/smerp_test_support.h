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
		Entity *previous = swapSelf(e);

		f();

		restoreSelf(previous);
	}

	// Puts the hero at (x, y), where the quadtree finds him.
	void moveHero(float x, float y);

	// n frames of the entity update.
	void steps(int n);

	static int count(int type);
	static bool isInWorld(Entity *e);

	Jorl *hero;
};
