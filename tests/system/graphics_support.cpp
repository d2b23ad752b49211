/*
 * Gives drawing tests an SDL window, a software renderer and the game's drawing state, and writes
 * small picture and JSON fixtures for them. SetUp starts the libraries on zeroed app and dev
 * globals, and a test then calls openWindow before it draws or reads pixels, because the renderer
 * lives in app. TearDown releases textures, renderer and window in that order before it closes the
 * libraries. The fixture writers touch files alone and need no window.
 */
#include "system/graphics_support.h"

#include <filesystem>

#include "system/draw.h"
#include "system/text.h"
#include "system/textures.h"
#include "test_support.h"

namespace fs = std::filesystem;

void GraphicsTest::SetUp()
{
	// Both globals outlive a test. Zeroing them first also keeps the NULL checks in TearDown valid
	// when an assertion below stops the set-up.
	memset(&app, 0, sizeof(App));
	memset(&dev, 0, sizeof(Dev));

	ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
	ASSERT_EQ(TTF_Init(), 0);
	IMG_Init(IMG_INIT_PNG);
}

void GraphicsTest::openWindow(int w, int h)
{
	app.config.winWidth = w;
	app.config.winHeight = h;

	app.window = SDL_CreateWindow("test", 0, 0, w, h, 0);
	// A failed ASSERT leaves this function alone: the calling test goes on unless it checks
	// HasFatalFailure.
	ASSERT_NE(app.window, nullptr) << SDL_GetError();

	app.renderer = SDL_CreateRenderer(app.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
	ASSERT_NE(app.renderer, nullptr) << SDL_GetError();

	initGraphics();
	initTextures();
	initBackgroundTiles();

	ASSERT_NE(app.backBuffer, nullptr);
	ASSERT_NE(app.uiBuffer, nullptr);
}

void GraphicsTest::TearDown()
{
	onBeforePresent = NULL;

	// The glyph sheet was baked for this renderer and goes with it: the next
	// test draws no text until it bakes its own, as in a fresh process.
	currentFont = NULL;

	// Textures belong to their renderer, so they must go while it still exists.
	destroyTextures();

	if (app.renderer != NULL)
	{
		SDL_DestroyRenderer(app.renderer);
	}

	if (app.window != NULL)
	{
		SDL_DestroyWindow(app.window);
	}

	memset(&app, 0, sizeof(App));

	TTF_Quit();
	IMG_Quit();
	SDL_Quit();
}

Pixel GraphicsTest::readPixel(int x, int y)
{
	SDL_Rect r = {x, y, 1, 1};
	Uint32 v = 0;

	SDL_RenderReadPixels(app.renderer, &r, SDL_PIXELFORMAT_RGBA8888, &v, 4);

	// The packed format has red in the top byte whatever the machine's byte order: 0xFF000080
	// gives r 255, g 0, b 0, a 128.
	return Pixel{(Uint8)(v >> 24), (Uint8)(v >> 16), (Uint8)(v >> 8), (Uint8)v};
}

SDL_Texture *GraphicsTest::solidTexture(int w, int h, Uint8 r, Uint8 g, Uint8 b, Uint8 a)
{
	SDL_Surface *s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA8888);

	SDL_FillRect(s, NULL, SDL_MapRGBA(s->format, r, g, b, a));

	return toTexture(s, 1);
}

void writePicture(const std::string &path, int w, int h, const std::vector<PictureArea> &areas)
{
	SDL_Surface *s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);

	SDL_FillRect(s, NULL, SDL_MapRGBA(s->format, 0, 0, 0, 0));

	// Areas are filled in list order without blending, so a later one replaces what it overlaps,
	// alpha included.
	for (const PictureArea &a : areas)
	{
		SDL_FillRect(s, &a.rect, SDL_MapRGBA(s->format, a.colour.r, a.colour.g, a.colour.b, a.colour.a));
	}

	// IMG_SavePNG doesn't create missing folders.
	fs::create_directories(fs::path(path).parent_path());
	IMG_SavePNG(s, path.c_str());
	SDL_FreeSurface(s);
}

void writeAtlasPicture(const std::string &path)
{
	// The square at (16, 16), 16 by 16, is in no area and stays clear.
	writePicture(path, 64, 32,
		{{{0, 0, 16, 16}, {255, 0, 0, 255}},
		 {{16, 0, 16, 16}, {0, 255, 0, 255}},
		 {{32, 0, 32, 32}, {0, 0, 255, 255}},
		 {{0, 16, 16, 16}, {255, 255, 255, 255}}});
}

void writeAtlasJson(const std::string &json)
{
	writeTestFile("data/atlas/atlas.json", json);
}

std::string atlasEntry(const std::string &file, int x, int y, int w, int h)
{
	// The name goes in unescaped, so it must hold no quote or backslash.
	return "{\"filename\": \"" + file + "\", \"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + ", \"w\": " + std::to_string(w) +
		   ", \"h\": " + std::to_string(h) + "}";
}

std::string spriteEntry(const std::string &name, const std::string &picture, const std::vector<int> &times)
{
	std::string frames;

	for (size_t i = 0; i < times.size(); i++)
	{
		frames += std::string(i ? ", " : "") + "{\"time\": " + std::to_string(times[i]) + ", \"content\": \"" + picture + "\"}";
	}

	return "{\"name\": \"" + name + "\", \"frame\": [" + frames + "]}";
}

std::string jsonList(const std::vector<std::string> &entries)
{
	std::string list = "[";

	for (size_t i = 0; i < entries.size(); i++)
	{
		list += std::string(i ? ", " : "") + entries[i];
	}

	return list + "]";
}

void writeTestAtlas(void)
{
	writeAtlasPicture("gfx/atlas/atlas.png");
	writeAtlasJson(R"([
		{"filename": "gfx/test/red.png", "x": 0, "y": 0, "w": 16, "h": 16},
		{"filename": "gfx/test/green.png", "x": 16, "y": 0, "w": 16, "h": 16},
		{"FILENAME": "gfx/test/blue.png", "X": 32, "Y": 0, "W": 32, "H": 32},
		{"filename": "gfx/test/white.png", "x": 0, "y": 16, "w": 16, "h": 16},
		{"filename": "gfx/test/red.png", "x": 16, "y": 0, "w": 16, "h": 16},
		{"filename": "gfx/tiles/common/1.png", "x": 0, "y": 0, "w": 16.9, "h": 16}
	])");
}

void installFont(const std::string &characters)
{
	linkSystemFont();
	writeTestFile("data/locale/characters.dat", characters);
}
