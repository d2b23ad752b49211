// Helpers for the world tests: an empty world with its quadtree, plain
// entities, tile maps and their compressed files, and captured log lines.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common.h"
#include "log_capture.h"
#include "world/entity.h"
#include "world/entityFactory.h"
#include "world/world.h"

// Every test of the world framework starts from an empty world of a
// 1280 by 720 window with a built quadtree, and frees what it made.
class WorldTest : public testing::Test
{
  protected:
	void SetUp(void) override;
	void TearDown(void) override;
};

// The world tests' older name for the log capture.
using WorldLog = LogCapture;

// A plain entity with the defaults, appended to the world's list; a test
// kind names its own record, as in makeEntity<Unit>(...).
template <typename T = Entity> T *makeEntity(float x, float y, int w, int h, int type = ET_DECORATION)
{
	T *e = allocEntity<T>();

	initEntity(e);

	e->type = type;
	e->x = x;
	e->y = y;
	e->w = w;
	e->h = h;

	return e;
}
// The same, put into the quadtree.
Entity *addEntity(float x, float y, int w, int h, int type = ET_DECORATION);

// Registers a test kind behind the factory's own definitions; def must live
// as long as the factory list (a static of the test).
void addTestDefinition(EntityDefinition *def, const char *name, EntityCreator creator);

// Sets every tile of the rectangle of tile cells (x, y, w, h) to v.
void fillTiles(int x, int y, int w, int h, int v);

// The map text of the world's current tiles: 200 rows of 200 values.
std::string mapText(void);
// The compressed-file container: the 8-byte little-endian header (whole
// length, compressed length) and the zlib stream of text.
std::string compressText(const std::string &text);
// Writes the compressed map file of world id.
void writeMapFile(const std::string &id, const std::string &text);

// Writes the particle sprites (the star with twelve frames, smoke and flame
// whose second frame holds) into their own sprite file, every frame showing
// the atlas picture given (and a stand-in atlas texture file when there is
// none); call before initSprites.
bool writeParticleSprites(const std::string &picture);
