// Drawing the tile map from the atlas, read back from the world view.
#include <set>

#include "system/graphics_support.h"
#include "world/world_test_support.h"

#include "game/game.h"
#include "system/atlas.h"
#include "system/draw.h"
#include "system/util.h"
#include "test_support.h"
#include "world/camera.h"
#include "world/map.h"


// Tile 9 is red, the void picture (255) grey, water blue, the first blood
// decal a green 16 by 16 square; tile 10 has no picture.
static void writeMapAtlas(void)
{
	// Flat colours side by side, one for each picture, so a single pixel tells which picture was
	// drawn there.
	writePicture("gfx/atlas/atlas.png", 256, 64,
		{{{0, 0, 64, 64}, {255, 0, 0, 255}},
		 {{64, 0, 64, 64}, {100, 100, 100, 255}},
		 {{128, 0, 64, 64}, {0, 0, 255, 255}},
		 {{192, 0, 16, 16}, {0, 255, 0, 255}}});

	std::string json = R"([
		{"filename": "gfx/tiles/testSet/9.png", "x": 0, "y": 0, "w": 64, "h": 64},
		{"filename": "gfx/tiles/common/255.png", "x": 64, "y": 0, "w": 64, "h": 64},
		{"filename": "gfx/tiles/common/1.png", "x": 128, "y": 0, "w": 64, "h": 64},
		{"filename": "gfx/decals/blood1.png", "x": 192, "y": 0, "w": 16, "h": 16})";

	// These ids share the red rectangle of tile 9, so an animated tile has a picture whichever
	// value it takes; its changes show in world.map.data, not in the pixels.
	for (int v = 240; v <= 254; v++)
	{
		json += ",\n{\"filename\": \"gfx/tiles/common/" + std::to_string(v) + ".png\", \"x\": 0, \"y\": 0, \"w\": 64, \"h\": 64}";
	}

	writeTestFile("data/atlas/atlas.json", json + "]");
}

class MapDrawTest : public GraphicsTest
{
  protected:
	// The ids are copied after the records are cleared, and initAtlas follows writeMapAtlas
	// because it needs those files. Zeroing game leaves plusFlags at 0, so a map is mirrored only
	// where a test asks for it.
	void SetUp(void) override
	{
		GraphicsTest::SetUp();

		clearWorldRecord();
		memset(&game, 0, sizeof(game));
		copyText(world.id, "drawWorld", sizeof(world.id));
		copyText(world.tileset, "testSet", sizeof(world.tileset));

		openWindow(1280, 720);
		writeMapAtlas();
		initAtlas();

		camera.x = 0;
		camera.y = 0;
	}

	// Writes the tiles set so far as the world's map file and loads it.
	void loadMap(void)
	{
		writeMapFile(world.id, mapText());
		initMap();
	}

	// The buffer is cleared to black first, so black in a result means drawMap left that pixel
	// alone. It stays the render target, which lets a test search the same frame with findPixels.
	Pixel drawAndRead(int x, int y)
	{
		SDL_SetRenderTarget(app.renderer, app.backBuffer);
		SDL_SetRenderDrawColor(app.renderer, 0, 0, 0, 255);
		SDL_RenderClear(app.renderer);

		drawMap();

		return readPixel(x, y);
	}
};

static bool isColour(Pixel p, int r, int g, int b)
{
	return p.r == r && p.g == g && p.b == b;
}

TEST_F(MapDrawTest, CellsShadowsDecalsAndVoid)
{
	fillTiles(2, 2, 1, 1, 9);
	fillTiles(4, 2, 1, 1, 10);
	fillTiles(6, 2, 1, 1, 1);
	loadMap();
	world.map.decal[2][2] = 1;

	ASSERT_EQ(getMapMaxTileY(), 2);

	// With the camera at 0,0 column 2 starts at pixel 128. Its shadow is shifted two pixels to the
	// right: 128 + 65 is still covered, 128 + 66 is not. The last used row is 2, so void starts at
	// 3 * 64 = 192.
	struct Case
	{
		const char *what;
		int x, y;
		int r, g, b;
	} cases[] = {
		{"the tile", 128 + 40, 128 + 40, 255, 0, 0},
		{"its decal", 128 + 5, 128 + 5, 0, 255, 0},
		{"its shadow to the right", 128 + 65, 128 + 30, 100, 100, 100},
		{"past the shadow", 128 + 66, 128 + 30, 0, 0, 0},
		{"a solid tile without a picture shows its shadow only", 256 + 30, 128 + 30, 100, 100, 100},
		{"the shadow's uncovered corner", 256 + 1, 128 + 1, 0, 0, 0},
		{"water has no shadow", 384 + 65, 128 + 30, 0, 0, 0},
		{"water", 384 + 30, 128 + 30, 0, 0, 255},
		{"empty cells", 30, 30, 0, 0, 0},
		{"rows below the last used one are void", 30, 3 * 64 + 1, 100, 100, 100},
		{"and at the bottom of the view", 1279, 719, 100, 100, 100},
	};

	for (const Case &c : cases)
	{
		Pixel p = drawAndRead(c.x, c.y);

		EXPECT_TRUE(isColour(p, c.r, c.g, c.b)) << c.what << ": " << (int)p.r << "," << (int)p.g << "," << (int)p.b;
	}
}

TEST_F(MapDrawTest, AViewBetweenCellsDrawsOneMoreColumnAndRow)
{
	fillTiles(0, 0, 200, 200, 9);
	loadMap();

	// The window is 1280 / 64 = 20 columns wide, but at x = 32 it shows halves of columns 0 and
	// 20, so 21 must be drawn. 11520 is the grid's right end, 200 * 64 - 1280.
	struct Case
	{
		int cx, cy;
	} cases[] = {{32, 0}, {0, 40}, {11520, 12080 - 3}, {0, 0}};

	for (const Case &c : cases)
	{
		camera.x = c.cx;
		camera.y = c.cy;

		drawAndRead(0, 0);

		SDL_Rect view = {0, 0, 1280, 720};
		SDL_Rect red = findPixels(view, [](Pixel p) { return isColour(p, 255, 0, 0); });
		// The box around the red pixels would not reveal a hole inside it, so other colours are
		// searched for too.
		SDL_Rect other = findPixels(view, [](Pixel p) { return !isColour(p, 255, 0, 0); });

		EXPECT_EQ(red.x, 0) << c.cx << "," << c.cy;
		EXPECT_EQ(red.y, 0) << c.cx << "," << c.cy;
		EXPECT_EQ(red.w, 1280) << c.cx << "," << c.cy;
		EXPECT_EQ(red.h, 720) << c.cx << "," << c.cy;
		EXPECT_EQ(other.w, 0) << c.cx << "," << c.cy;
	}

	// Beyond the grid the view shows void.
	camera.x = -40;
	camera.y = 0;
	// The first 40 screen columns lie left of the grid: pixel 10 is world x -30, pixel 45 is world
	// x 5.
	EXPECT_TRUE(isColour(drawAndRead(10, 10), 100, 100, 100));
	EXPECT_TRUE(isColour(drawAndRead(45, 10), 255, 0, 0));
}

TEST_F(MapDrawTest, AnimatedTilesChangeOnlyWhenDrawnOnTheTimersZero)
{
	fillTiles(3, 3, 1, 1, 242);
	fillTiles(150, 150, 1, 1, 247);
	fillTiles(4, 3, 1, 1, 252);
	loadMap();

	std::set<int> first, third;

	world.tileAnimTimer = 2;

	for (int i = 0; i < 20; i++)
	{
		drawAndRead(0, 0);
	}

	EXPECT_EQ(world.map.data[3][3], 242);

	world.tileAnimTimer = 0;
	// The fixed seed makes the picks repeatable; sixty draws leave room for all five values of a
	// group to turn up.
	srand(3);

	for (int i = 0; i < 60; i++)
	{
		drawAndRead(0, 0);
		first.insert(world.map.data[3][3]);
		third.insert(world.map.data[4][3]);
	}

	EXPECT_EQ(first, std::set<int>({240, 241, 242, 243, 244}));
	EXPECT_EQ(third, std::set<int>({250, 251, 252, 253, 254}));
	EXPECT_EQ(world.map.data[150][150], 247);
}

TEST_F(MapDrawTest, AMirroredWorldLoadsItsRowsReversed)
{
	fillTiles(0, 5, 1, 1, 9);
	fillTiles(10, 6, 3, 1, 204);

	// Set before loading, because the rows are reversed as the map loads: column x goes to 199 -
	// x, so 10 to 12 become 189 to 187.
	game.plusFlags = 0x20;
	loadMap();

	EXPECT_EQ(world.map.data[0][5], 0);
	EXPECT_EQ(world.map.data[199][5], 9);
	EXPECT_EQ(world.map.data[189][6], 204);
	EXPECT_EQ(world.map.data[187][6], 204);
	EXPECT_EQ(world.map.data[186][6], 0);
	EXPECT_EQ(world.map.bounds.minX, 179 * 64); // limited by the window
	EXPECT_EQ(world.map.bounds.maxX, 199 * 64 - 1280 + 64);

	game.plusFlags = 0x10;
	// The array still holds the mirrored tiles, which loadMap would write out along with the new
	// one.
	memset(world.map.data, 0, sizeof(world.map.data));
	fillTiles(0, 5, 1, 1, 9);
	loadMap();
	EXPECT_EQ(world.map.data[0][5], 9);
}
