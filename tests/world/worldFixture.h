// A whole mission world for the tests: a headless window, a small atlas and
// sprite set, the real widget files, a game record, the entity factory with
// small test kinds, and world files compiled from sources by the map compiler.
#pragma once

#include <string>

#include "system/graphics_support.h"
#include "world/entity.h"

// The hero is the game's own (40 x 56 here); the items, keys, hearts, cells
// and drops show 24 x 24 sprites of their own names ("DataCard" for a
// mission item); the radar's background is the atlas's blue block and its
// arrow the white one. Test kinds, by definition name:
//   "TestThing"    a plain object (64 x 64) that keeps a "value" and saves it
//   "TestTarget"   the same, a mission target
//   "TestBoss"     a boss: writes nothing when saved, as the bosses do
//   "TestEnemy"    a unit (ET_ENEMY, 48 x 48)
//   "TestDying"    health 0 from the start; its die keeps it dying for ever
//   "TestSwitch"   counts its activations (activations, lastOn)
struct TestThing : Entity
{
	int value;
	int activations;
	int lastOn;
};

// The tick of any test kind runs this when set (on self).
extern void (*testTickHook)(void);

class WorldFixture : public GraphicsTest
{
  public:
	void SetUp() override;
	void TearDown() override;

	// Writes <id>.json and <id>.txt into the scratch folder's sources and
	// compiles them into data/maps. json may leave out any top-level key that
	// has a default here (every one but "id").
	static void compileWorld(const std::string &id, const std::string &json, const std::string &grid);
	// A world file as it stands, without the compiler (for damaged files).
	static void writeWorldFile(const std::string &id, const std::string &json);
	// The default grid: a floor along row 20 with the hero's marker "J" at
	// column 10 and a far marker "F" at column 150.
	static std::string defaultGrid(void);
	// A world file's top-level keys, with overrides merged in (a JSON object).
	static std::string worldJson(const std::string &id, const std::string &overrides);

	// Starts the mission through initWorld.
	static void startWorld(const std::string &id);
	// Runs n frames of the world's logic.
	static void runFrames(int n);
	// From the intro into play: fire held for a frame, then the 30 frames of
	// the hero's arrival.
	static void acceptIntro(void);

	// The game's own trophies in place of the start-up set's, in a new game
	// record.
	static void useGameTrophies(void);
	// The hub's clouds, music and sprites (its cursor and a gold key on the
	// marker pictures), loaded.
	static void installHub(void);

	// Holds or releases a control's key.
	static void holdControl(int control, bool held);
	static void holdEscape(bool held);

	static Entity *findEntity(const char *name);
	static bool isEntityDefinition(const char *name);
};
