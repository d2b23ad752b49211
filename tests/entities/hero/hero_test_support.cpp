#include "entities/hero/hero_test_support.h"

#include <string>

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

static const int controlKeys[CONTROL_MAX] = {
	SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_J,
	SDL_SCANCODE_I, SDL_SCANCODE_K, SDL_SCANCODE_P, SDL_SCANCODE_M,
};

int heroTestKey(int control)
{
	return controlKeys[control];
}

// Four frames for the walking and flying sprites, one for the spin sprites,
// all of the hero's size.
static void writeHeroSprites(void)
{
	const char *names[] = {"JorlRight", "JorlLeft", "JorlSpin", "JorlJPRight", "JorlJPLeft", "JorlAquaRight", "JorlAquaLeft", "JorlAquaSpin"};
	std::string atlas = "[", sprites = "[";
	int n = 0;

	for (const char *name : names)
	{
		int frames = strstr(name, "Spin") != NULL ? 1 : 4;

		sprites += std::string(n ? "," : "") + "{\"name\": \"" + name + "\", \"frame\": [";

		for (int i = 0; i < frames; i++)
		{
			std::string file = std::string("gfx/sprites/") + name + "/" + std::to_string(i) + ".png";

			atlas += std::string(n++ ? "," : "") + "{\"filename\": \"" + file + "\", \"x\": 0, \"y\": 0, \"w\": 40, \"h\": 56}";
			sprites += std::string(i ? "," : "") + "{\"time\": 6, \"content\": \"" + file + "\"}";
		}

		sprites += "]}";
	}

	ASSERT_TRUE(writeTestFile("data/atlas/atlas.json", atlas + "]"));
	ASSERT_TRUE(writeTestFile("data/sprites/jorl.json", sprites + "]"));
}

void HeroTest::SetUp(void)
{
	WorldTest::SetUp();

	memset(&dev, 0, sizeof(Dev));
	memset(app.keyboard, 0, sizeof(app.keyboard));
	memset(app.joypadButton, 0, sizeof(app.joypadButton));
	memset(app.joypadAxis, 0, sizeof(app.joypadAxis));

	for (int c = 0; c < CONTROL_MAX; c++)
	{
		app.config.keyControls[c] = controlKeys[c];
		app.config.joypadControls[c] = -1;
	}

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

	memset(game.stats, 0, sizeof(game.stats));
	game.hearts = 5;
	game.cells = 5;
	game.plusFlags = 0;

	world.state = WS_PLAYING;
	world.worldType = WORLD_TYPE_NORMAL;

	// A long floor with open air above it, up to the top of the map (the
	// corner tiles make the whole map the camera's area).
	fillTiles(0, HERO_FLOOR_ROW, MAP_WIDTH, MAP_HEIGHT - HERO_FLOOR_ROW, 10);
	fillTiles(0, 0, 1, 1, 10);
	fillTiles(MAP_WIDTH - 1, 0, 1, 1, 10);
	calculateMapBounds();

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
	Entity *previous = swapSelf(hero);

	hero->x = x;
	hero->y = y;
	hero->dx = hero->dy = 0;
	hero->environment = ENV_AIR;
	hero->isOnGround = 0;
	hero->init();
	hero->animate();
	hero->w = HERO_W;
	hero->h = HERO_H;

	restoreSelf(previous);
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
