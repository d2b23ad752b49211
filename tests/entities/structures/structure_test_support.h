// The hero's small world with the structures' sprites (and the flesh and
// debris ones): a floor along row 20, the hero standing on it at x 640, and
// helpers that place a structure as the world loader would.
#pragma once

#include <string>

#include "entities/hero/hero_test_support.h"
#include "entities/structures/structure.h"
#include "system/util.h"

#define FLOOR_Y (HERO_FLOOR_ROW * TILE_SIZE)

struct Counter : Entity
{
	int activations;
	int lastOn;
};

class StructureTest : public HeroTest
{
  protected:
	void SetUp(void) override;
	void TearDown(void) override;

	// Creates the kind by definition name at (x, y) with that size; the
	// caller sets its fields and then calls start, which runs its init and
	// puts it into the quadtree, as a mission start does.
	Structure *make(const char *type, float x, float y, int w, int h);
	void start(Entity *e);

	// Runs the kind's load on a world-file object (as JSON text) and its
	// save into a new object, the caller owning the result.
	void load(Entity *e, const std::string &json);
	cJSON *save(Entity *e);

	// Calls one entity's operation as the framework does.
	void touch(Entity *e, Entity *other);
	void activate(Entity *e, int on);

	// A key of that name in the hero's inventory, count keys of it.
	Entity *giveKey(const char *name, int count);

	// An objective at the end of the world's list.
	Objective *addObjective(const char *targetName, int totalValue, int targetValue, int required = 1);

	// A named entity that counts the activations it gets (activations, and
	// the last on value in lastOn).
	struct Counter *addCounter(const char *name);

	// Clears the message strip, so the next message shows whatever it says.
	void clearMessage(void);
	std::string message(void);
};
