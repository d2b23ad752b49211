/*
 * Checks the texture cache and the atlas index against small files written by the tests, judging
 * results by returned pointers, log lines and pixels read back from the drawn scene. A window is
 * opened first, since textures belong to its renderer. Index entries give only rectangles; the
 * picture they cut from comes out of the texture cache under ATLAS_TEXTURE. Fatal errors run
 * through EXPECT_EXIT, whose child process ends while the test goes on.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "common.h"
#include "system/atlas.h"
#include "system/draw.h"
#include "system/graphics_support.h"
#include "system/textures.h"
#include "test_support.h"

namespace fs = std::filesystem;

class Textures : public GraphicsTest
{
};

TEST_F(Textures, LoadOnceAndKeepTheNameAsAsked)
{
	openWindow(1280, 720);

	writeAtlasPicture("gfx/atlas/atlas.png");
	writeAtlasPicture("data/gfx/hub/clouds.png");

	LogCapture log;

	Texture *atlas = getTexture("gfx/atlas/atlas.png");
	ASSERT_NE(atlas->texture, nullptr);
	EXPECT_EQ(log.count("Loading gfx/atlas/atlas.png"), 1);
	EXPECT_EQ(log.count("gfx/atlas/atlas.png not in texture cache"), 1);

	log.lines.clear();
	EXPECT_EQ(getTexture("gfx/atlas/atlas.png"), atlas);
	EXPECT_TRUE(log.lines.empty()) << "a cached texture is not loaded again";

	// found only under data/, cached by the name asked for
	Texture *clouds = getTexture("gfx/hub/clouds.png");
	ASSERT_NE(clouds->texture, nullptr);
	EXPECT_STREQ(clouds->name, "gfx/hub/clouds.png");
	EXPECT_EQ(getTexture("gfx/hub/clouds.png"), clouds);

	int w = 0, h = 0;
	SDL_QueryTexture(clouds->texture, NULL, NULL, &w, &h);
	EXPECT_EQ(w, 64);
	EXPECT_EQ(h, 32);

	// a file that is no picture is cached without a texture, and draws nothing
	writeTestFile("gfx/broken.png", "not a picture");
	Texture *broken = getTexture("gfx/broken.png");
	EXPECT_EQ(broken->texture, nullptr);
	EXPECT_EQ(getTexture("gfx/broken.png"), broken);
	prepareScene();
	blitTexture(broken->texture, 0, 0, 0);
	EXPECT_EQ(readPixel(0, 0).r, 0);

	// an over-long name is cut, and found again the same way
	std::string folders = std::string(200, 'a') + "/" + std::string(200, 'b') + "/";
	// The folders take 200 + 1 + 200 + 1 = 402 characters, so 109 more bring the name to 511, the
	// longest that is kept. The requests below have 515 and 513 characters and must both be cut to
	// this one name.
	std::string cutName = folders + std::string(511 - folders.size(), 'c');
	writeAtlasPicture(cutName);
	Texture *cut = getTexture((cutName + "cccc").c_str());
	EXPECT_EQ(cut->name, cutName);
	EXPECT_NE(cut->texture, nullptr);
	EXPECT_EQ(getTexture((cutName + "cc").c_str()), cut);

	// (the new record may well sit where the freed one was, so the log tells)
	destroyTextures();
	// Texture pointers got earlier are dead from here on; atlas, clouds, broken and cut must not
	// be used again.
	initTextures();
	log.lines.clear();
	EXPECT_NE(getTexture("gfx/atlas/atlas.png")->texture, nullptr);
	EXPECT_EQ(log.count("Loading gfx/atlas/atlas.png"), 1) << "emptied caches load again";
}

TEST_F(Textures, MissingTextureFileIsFatal)
{
	openWindow(1280, 720);

	EXPECT_EXIT(getTexture("gfx/nowhere.png"), testing::ExitedWithCode(1), "nowhere.png");
}

class Atlas : public GraphicsTest
{
};

TEST_F(Atlas, LooksUpByNameFirstEntryWinning)
{
	openWindow(1280, 720);
	writeTestAtlas();
	initAtlas();

	AtlasImage *red = getAtlasImage("gfx/test/red.png");
	ASSERT_NE(red, nullptr);
	EXPECT_EQ(red->rect.x, 0) << "the first of two entries of one name";
	EXPECT_EQ(red->rect.w, 16);

	AtlasImage *blue = getAtlasImage("gfx/test/blue.png");
	ASSERT_NE(blue, nullptr) << "keys match whatever their case";
	EXPECT_EQ(blue->rect.x, 32);
	EXPECT_EQ(blue->rect.w, 32);
	EXPECT_EQ(blue->rect.h, 32);

	AtlasImage *tile = getAtlasImage("gfx/tiles/common/1.png");
	ASSERT_NE(tile, nullptr);
	EXPECT_EQ(tile->rect.w, 16) << "numbers keep their integer part";

	// drawn from the atlas texture
	SDL_Texture *atlas = getTexture(ATLAS_TEXTURE)->texture;
	prepareScene();
	blitRect(atlas, 50, 50, getAtlasRect(blue), 0);
	// Centred on (10, 10), the green picture must reach (2, 2); placed by its corner it would
	// start at (10, 10) and miss the pixel read below.
	blitRect(atlas, 10, 10, getAtlasRect(getAtlasImage("gfx/test/green.png")), 1);
	Pixel p = readPixel(60, 60);
	EXPECT_EQ(p.b, 255);
	EXPECT_EQ(p.r, 0);
	p = readPixel(2, 2);
	EXPECT_EQ(p.g, 255);
}

TEST_F(Atlas, MissesReturnNullWarningExceptForTiles)
{
	openWindow(1280, 720);
	writeTestAtlas();
	initAtlas();

	// Starts after initAtlas(), so that only lines from the lookups below are seen.
	LogCapture log;

	EXPECT_EQ(getAtlasImage("gfx/tiles/forest/17.png"), nullptr);
	EXPECT_TRUE(log.lines.empty());

	// Asked for twice to show that a miss is not remembered: each lookup warns again, giving 2.
	EXPECT_EQ(getAtlasImage("gfx/test/purple.png"), nullptr);
	EXPECT_EQ(getAtlasImage("gfx/test/purple.png"), nullptr);
	EXPECT_EQ(log.count("No such atlas image 'gfx/test/purple.png'"), 2);

	// a missing image has no rectangle and draws nothing
	EXPECT_EQ(getAtlasRect(getAtlasImage("gfx/test/purple.png")), nullptr);
	prepareScene();
	// SDL takes a null source rectangle to mean the whole texture, so blitRect() has to stop here
	// itself or the entire atlas would be drawn.
	blitRect(getTexture(ATLAS_TEXTURE)->texture, 0, 0, getAtlasRect(getAtlasImage("gfx/test/purple.png")), 0);
	EXPECT_EQ(readPixel(0, 0).r, 0);
}

TEST_F(Atlas, DamagedIndexIsFatal)
{
	openWindow(1280, 720);

	struct
	{
		const char *json;
		// A regular expression searched for in the child's error output, so a part of the message
		// is enough.
		const char *message;
	} cases[] = {
		{R"([{"filename": "a.png", "x": 0, "y": 0, "w": 4}])", "Atlas entry 0 of 'data/atlas/atlas.json' has no number \"h\""},
		{R"([{"filename": "a.png", "x": 0, "y": 0, "w": 4, "h": 4}, {"x": 0, "y": 0, "w": 4, "h": 4}])", "Atlas entry 1 of 'data/atlas/atlas.json' has no \"filename\""},
		{R"([{"filename": "a.png", "x": "0", "y": 0, "w": 4, "h": 4}])", "has no number \"x\""},
		{R"([{"filename": "a.png", )", "is not a JSON array"},
		{R"([{"filename": "a.png", "x": 0, "y": -1, "w": 4, "h": 4}])", "Atlas entry 0 of 'data/atlas/atlas.json': \"y\" is -1, outside 0 to 16384"},
		{R"([{"filename": "a.png", "x": 0, "y": 0, "w": 16385, "h": 4}])", "\"w\" is 16385, outside 0 to 16384"},
	};

	for (auto &c : cases)
	{
		writeAtlasJson(c.json);
		EXPECT_EXIT(initAtlas(), testing::ExitedWithCode(1), c.message) << c.json;
	}

	// An "x" beyond an int once overflowed its conversion.
	writeAtlasJson(readTestFile(std::string(FIXTURE_DIR) + "/hostile/atlas_min.json"));
	// The plus sign is escaped because in a regular expression it would otherwise mean repetition,
	// and 1e+10 would not match.
	EXPECT_EXIT(initAtlas(), testing::ExitedWithCode(1), "Atlas entry 0 of 'data/atlas/atlas.json': \"x\" is 1e\\+10, outside 0 to 16384");

	fs::remove("data/atlas/atlas.json");
	EXPECT_EXIT(initAtlas(), testing::ExitedWithCode(1), "atlas.json");
}
