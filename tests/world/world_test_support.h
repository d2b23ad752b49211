// Helpers for the world tests and the entity tests built on them: an empty
// world with its quadtree, plain entities, tile maps and their compressed
// files, captured log lines, the controls, and what the world holds.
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

// A floor of solid tiles from row down to the bottom of the map, and a
// solid tile in each top corner so that the whole map is the camera's area;
// then the map's bounds.
void layFloor(int row);

// A game with nothing counted and no mission-plus rules, in a normal world
// that is playing.
void playNormalWorld(void);

// Writes the particle sprites (the star with twelve frames, smoke and flame
// whose second frame holds) into their own sprite file, every frame showing
// the atlas picture given (and a stand-in atlas texture file when there is
// none); call before initSprites.
bool writeParticleSprites(const std::string &picture);

// The same sprites over picture, then the textures, the atlas, every sprite
// file and the particles loaded: what a test's own atlas and sprite files
// need before its entities are made.
void loadTestSprites(const std::string &particlePicture);
// An atlas of one 8 by 8 picture and the particle sprites on it, loaded.
void loadParticleSprites(const std::string &picture);

// The flesh chunks' and debris's sprites (three of each).
extern const char *const effectBitSprites[6];

// Binds each control to its key (and no joypad button) and lets go of every
// key, button and stick.
void resetControls(const int keys[CONTROL_MAX]);

// Runs an operation as the current entity, as the world's frame runs e's.
template <typename F> void runAs(Entity *e, F f)
{
	Entity *previous = swapSelf(e);

	f();

	restoreSelf(previous);
}

// Puts e at (x, y), where the quadtree finds it (unless it is gone).
void placeEntity(Entity *e, float x, float y);

// n frames of the entity update, the frame counter going round as the
// world's does.
void stepEntities(int n);

// Runs e's load on a world-file object (as JSON text), and its save into a
// new object that the caller owns, as the world loader and a save do.
void loadEntity(Entity *e, const std::string &json);
cJSON *saveEntity(Entity *e);
// The keys of a JSON object in their order, each followed by a comma.
std::string jsonKeys(const cJSON *node);

// Whether e is still in the world's entity list.
bool inEntityList(Entity *e);
// The entities of a type: all of them, or those not being removed.
int countEntities(int type);
int countLiving(int type);
// The particles: all of them, or those showing the sprite of that name.
int particleCount(void);
int particleCount(const char *spriteName);

// A blank objective at the end of the world's list (counted in
// numObjectives), for the test to fill in.
Objective *addTestObjective(void);

// Clears the message strip, so the next message shows whatever it says.
void clearHudMessage(void);
