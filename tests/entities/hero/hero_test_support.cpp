/*
 * Sets up a hero in a small world and drives him frame by frame. SetUp writes his sprites and the
 * particle sprites to disk, loads them, and creates him on a long floor; tests then press keys
 * through hold and advance with step. A step runs camera, developer keys, hero, HUD, entities and
 * particles in a fixed order. Keys, developer switches and world.player are globals, so TearDown
 * clears them for the next test.
 */
#include "entities/hero/hero_test_support.h"

#include <string>
#include <vector>

#include "game/game.h"
#include "game/hud.h"
#include "system/atlas.h"
#include "system/locale.h"
#include "system/lookup.h"
#include "system/sprites.h"
#include "system/graphics_support.h"
#include "system/util.h"
#include "test_support.h"
#include "world/entityFactory.h"
#include "world/camera.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/particles.h"

// Indexed by the CONTROL_ values, so the order must follow theirs.
static const int controlKeys[CONTROL_MAX] = {
	SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_J,
	SDL_SCANCODE_I, SDL_SCANCODE_K, SDL_SCANCODE_P, SDL_SCANCODE_M,
};

int heroTestKey(int control)
{
	return controlKeys[control];
}

const char *const heroSpriteNames[8] = {"JorlRight", "JorlLeft", "JorlSpin", "JorlJPRight", "JorlJPLeft", "JorlAquaRight", "JorlAquaLeft", "JorlAquaSpin"};

// Four frames for the walking and flying sprites, one for the spin sprites,
// all of the hero's size.
static void writeHeroSprites(void)
{
	std::vector<std::string> atlas, sprites;

	for (const char *name : heroSpriteNames)
	{
		// The spin sprites are told by their name; strstr finds "Spin" in "JorlAquaSpin" as well
		// as in "JorlSpin".
		int frames = strstr(name, "Spin") != NULL ? 1 : 4;
		std::string list;

		for (int i = 0; i < frames; i++)
		{
			std::string file = std::string("gfx/sprites/") + name + "/" + std::to_string(i) + ".png";

			atlas.push_back(atlasEntry(file, 0, 0, HERO_W, HERO_H));
			list += std::string(i ? "," : "") + "{\"time\": 6, \"content\": \"" + file + "\"}";
		}

		sprites.push_back(std::string("{\"name\": \"") + name + "\", \"frame\": [" + list + "]}");
	}

	ASSERT_TRUE(writeTestFile("data/atlas/atlas.json", jsonList(atlas)));
	ASSERT_TRUE(writeTestFile("data/sprites/jorl.json", jsonList(sprites)));
}

// Makes a bare hero without the entity factory, for tests that just need somebody to aim at. It
// also becomes world.player.
Jorl *makeHeroRecord(float x, float y)
{
	Jorl *hero = makeEntity<Jorl>(x, y, HERO_W, HERO_H, ET_JORL);

	world.player = hero;

	return hero;
}

void HeroTest::SetUp(void)
{
	WorldTest::SetUp();

	memset(&dev, 0, sizeof(Dev));
	// Binds the controls to the table above, so that a key pressed by hold reaches the control it
	// names.
	resetControls(controlKeys);

	initLookups();
	initStrings();

	writeHeroSprites();
	writeParticleSprites("gfx/sprites/JorlSpin/0.png");
	// the HUD looks up the atlas picture at every mission start
	writeAtlasPicture("gfx/atlas/atlas.png");
	initAtlas();
	initSprites();
	initParticles();
	initEntityFactory();
	initHud();

	playNormalWorld();
	game.hearts = 5;
	game.cells = 5;

	// A long floor with open air above it, up to the top of the map.
	layFloor(HERO_FLOOR_ROW);

	hero = static_cast<Jorl *>(createEntity("Jorl"));
	world.player = hero;

	placeHero(HERO_START_X, HERO_STAND_Y);
}

void HeroTest::TearDown(void)
{
	releaseAll();
	memset(&dev, 0, sizeof(Dev));
	world.player = NULL;

	WorldTest::TearDown();
}

void HeroTest::placeHero(float x, float y)
{
	// init and animate work on the current entity, so they run as the hero. Speed, surroundings
	// and ground contact are cleared first so nothing from the old place carries over, and the
	// size is set last so it holds whatever the other two do.
	runAs(hero, [&] {
		hero->x = x;
		hero->y = y;
		hero->dx = hero->dy = 0;
		hero->environment = ENV_AIR;
		hero->isOnGround = 0;
		hero->init();
		hero->animate();
		hero->w = HERO_W;
		hero->h = HERO_H;
	});
}

void HeroTest::hold(int control, bool held)
{
	app.keyboard[controlKeys[control]] = held ? 1 : 0;
}

void HeroTest::releaseAll(void)
{
	memset(app.keyboard, 0, sizeof(app.keyboard));
}

void HeroTest::pool(int x, int y, int w, int h, int value)
{
	fillTiles(x, y, w, h, value);
}

void HeroTest::step(void)
{
	// A freeze of n frames skips n - 1 of them, as the world does.
	if (world.freezeFrames - 1 > 0)
	{
		world.freezeFrames--;
		return;
	}

	world.freezeFrames = 0;

	cameraTrack(hero);
	doDevKeys();
	doJorl();

	// Runs from 0 to 599 and wraps.
	world.frameCounter = (world.frameCounter + 1) % 600;
	doHud();
	doEntities();
	doParticles();
}

void HeroTest::steps(int n)
{
	for (int i = 0; i < n; i++)
	{
		step();
	}
}
