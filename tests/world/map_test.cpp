/*
 * Checks the tile map held in the global world record: tile queries, the text parser, loading from
 * compressed files, view bounds, mirroring and decals. The grid is 200 by 200 and indexed column
 * first, data[x][y], while its text runs row by row, so many cases pin down which index is which.
 * Some tests set tiles in memory and call one function on them; the loading tests write the tiles
 * out with mapText and writeMapFile and read them back with loadMapData, which picks tile variants
 * at random and therefore needs a seed beforehand.
 */
#include "world/world_test_support.h"

#include <set>

#include "system/util.h"
#include "test_support.h"
#include "world/map.h"

class MapTest : public WorldTest
{
  protected:
	// The id becomes part of the file name loadMapData opens, data/maps/raw/testWorld.raw.z, so it
	// must match the name given to writeMapFile.
	void SetUp(void) override
	{
		WorldTest::SetUp();
		copyText(world.id, "testWorld", sizeof(world.id));
	}
};

// Each value is followed by a space and each 200th, the end of a grid row, by a line break as
// well. A whole map therefore ends in two characters that are not part of a value.
static std::string repeatValue(const char *value, int count)
{
	std::string text;

	for (int i = 0; i < count; i++)
	{
		text += value;
		text += ' ';

		if (i % 200 == 199)
		{
			text += '\n';
		}
	}

	return text;
}

TEST_F(MapTest, TileTests)
{
	fillTiles(5, 5, 1, 1, 1);
	fillTiles(6, 5, 1, 1, 3);
	fillTiles(7, 5, 1, 1, 4);
	fillTiles(8, 5, 1, 1, 199);
	fillTiles(9, 5, 1, 1, 200);
	fillTiles(10, 5, 1, 1, 255);

	// The cases sit on the edges of the ranges: 1 and 3 are liquid, 4 to 199 solid, 200 and 255
	// neither. Outside the grid a cell counts as solid and its tile is -1, so 199 is the last
	// valid index.
	struct Case
	{
		int x, y;
		int within, solid, liquid, tile;
	} cases[] = {
		{-1, 5, 0, 1, 0, -1},
		{5, 200, 0, 1, 0, -1},
		{200, 5, 0, 1, 0, -1},
		{199, 199, 1, 0, 0, 0},
		{0, 0, 1, 0, 0, 0},
		{5, 5, 1, 0, 1, 1},
		{6, 5, 1, 0, 1, 3},
		{7, 5, 1, 1, 0, 4},
		{8, 5, 1, 1, 0, 199},
		{9, 5, 1, 0, 0, 200},
		{10, 5, 1, 0, 0, 255},
	};

	for (const Case &c : cases)
	{
		EXPECT_EQ(isWithinMap(c.x, c.y), c.within) << c.x << "," << c.y;
		EXPECT_EQ(isSolidTile(c.x, c.y), c.solid) << c.x << "," << c.y;
		EXPECT_EQ(isBlockingTile(c.x, c.y), c.solid) << c.x << "," << c.y;
		EXPECT_EQ(isLiquidTile(c.x, c.y), c.liquid) << c.x << "," << c.y;
		EXPECT_EQ(getTile(c.x, c.y), c.tile) << c.x << "," << c.y;
	}
}

TEST_F(MapTest, ParsingReadsRowsOfValuesAndRejectsDamagedText)
{
	std::string good = repeatValue("0", 40000);

	// Too few values fail, too many only warn. Columns and rows in the messages count from 0, but
	// the value number counts from 1: the word after "4" is value 2 at column 1. After 200 zeros
	// the next value is column 0 of row 1.
	struct Case
	{
		const char *what;
		std::string text;
		bool ok;
		const char *message;
	} cases[] = {
		{"a whole map", good, true, ""},
		{"no space after the last value", good.substr(0, good.size() - 2), true, ""},
		{"no line breaks, tabs and carriage returns", repeatValue("0\t\r", 40000), true, ""},
		{"more values than the grid", good + "7 7 7 ", true, "holds more than 40000 values"},
		{"empty", "", false, "ends after 0 of its 40000 values"},
		{"one value short", repeatValue("0", 39999), false, "ends after 39999 of its 40000 values"},
		{"a value above 255", "3 256 " + repeatValue("0", 39998), false, "column 1, row 0 is outside 0..255"},
		{"a huge value", "99999999999999999999 " + repeatValue("0", 39999), false, "column 0, row 0 is outside 0..255"},
		{"a negative value", repeatValue("0", 200) + "-1 " + repeatValue("0", 39799), false, "column 0, row 1 is outside 0..255"},
		{"a word", "4 x " + repeatValue("0", 39998), false, "value 2 (column 1, row 0) is not a number"},
		{"two values run together", "4,5 " + repeatValue("0", 39999), false, "value 1 (column 0, row 0) is not a number"},
	};

	for (const Case &c : cases)
	{
		LogCapture log;

		EXPECT_EQ(parseMapData(c.text.data(), c.text.size(), "test.raw.z") != 0, c.ok) << c.what;

		if (c.message[0] != '\0')
		{
			EXPECT_TRUE(log.contains(c.message)) << c.what << ": " << (log.lines.empty() ? "" : log.lines.back());
		}
	}

	// The text is read as rows of columns.
	std::string text = "7 8 " + repeatValue("0", 198) + "9 " + repeatValue("0", 39799);
	// 7, 8 and 198 zeros fill row 0, so the 9 is value 201 and opens row 1.
	ASSERT_TRUE(parseMapData(text.data(), text.size(), "test.raw.z"));
	EXPECT_EQ(world.map.data[0][0], 7);
	EXPECT_EQ(world.map.data[1][0], 8);
	EXPECT_EQ(world.map.data[0][1], 9);
}

TEST_F(MapTest, ParsingStopsAtTheEndOfTheTextItWasGiven)
{
	// The text given is the first half of a buffer whose rest is valid.
	std::string text = repeatValue("0", 40000);
	// A row takes 401 characters, so half of the 80200 is exactly 100 rows or 20000 values.
	// Reading past the given length would find the other 20000 and wrongly succeed.
	size_t half = text.size() / 2;

	EXPECT_FALSE(parseMapData(text.data(), half, "test.raw.z"));
}

TEST_F(MapTest, BoundsComeFromTheUsedTiles)
{
	// The far edges are the end of the last used tile less the window: columns 50 to 89 give 90 *
	// 64 - 1280 = 4480. The left edge is at most 12800 - window width - 64, which is 10816 for
	// 1920. In the short row the top would be 6400, below the bottom limit of 5872, so it moves up
	// to 5760; a narrow map gets no such help sideways and keeps a maxX below its minX.
	struct Case
	{
		const char *what;
		int x, y, w, h;
		int winWidth, winHeight;
		MapBounds expected;
		int maxTileY;
	} cases[] = {
		{"the whole grid", 0, 0, 200, 200, 1280, 720, {0, 0, 11520, 12080}, 199},
		{"a block in the middle", 50, 60, 40, 30, 1280, 720, {3200, 3840, 4480, 5040}, 89},
		{"a row shorter than the window is widened upward", 10, 100, 40, 3, 1280, 720, {640, 5760, 1920, 5872}, 102},
		{"a map narrower than the window", 10, 10, 5, 40, 1280, 720, {640, 640, -320, 2480}, 49},
		{"the left edge limited by the window", 190, 0, 10, 200, 1920, 1080, {10816, 0, 10880, 11720}, 199},
		{"an empty map", 0, 0, 0, 0, 1280, 720, {11456, 0, -1216, -656}, 0},
	};

	for (const Case &c : cases)
	{
		memset(world.map.data, 0, sizeof(world.map.data));
		fillTiles(c.x, c.y, c.w, c.h, 4);
		app.config.winWidth = c.winWidth;
		app.config.winHeight = c.winHeight;

		LogCapture log;
		calculateMapBounds();

		const MapBounds &b = world.map.bounds;
		EXPECT_EQ(b.minX, c.expected.minX) << c.what;
		EXPECT_EQ(b.minY, c.expected.minY) << c.what;
		EXPECT_EQ(b.maxX, c.expected.maxX) << c.what;
		EXPECT_EQ(b.maxY, c.expected.maxY) << c.what;
		EXPECT_EQ(getMapMaxTileY(), c.maxTileY) << c.what;

		char line[128];
		formatText(line, sizeof(line), "Map bounds [%d, %d, %d, %d]", b.minX, b.minY, b.maxX, b.maxY);
		EXPECT_TRUE(log.contains(line)) << c.what;
	}
}

TEST_F(MapTest, LoadingAppliesVariantsByWorldType)
{
	// lo and hi bound the variants a stored value may turn into. Value 8 stays itself in a normal
	// or boss world but joins the group 4 to 8 in an outpost.
	struct Case
	{
		int worldType;
		int value;
		int lo, hi;
	} cases[] = {
		{WORLD_TYPE_NORMAL, 4, 4, 7},
		{WORLD_TYPE_NORMAL, 7, 4, 7},
		{WORLD_TYPE_NORMAL, 8, 8, 8},
		{WORLD_TYPE_NORMAL, 200, 200, 203},
		{WORLD_TYPE_NORMAL, 203, 200, 203},
		{WORLD_TYPE_NORMAL, 204, 204, 204},
		{WORLD_TYPE_NORMAL, 9, 9, 9},
		{WORLD_TYPE_NORMAL, 3, 3, 3},
		{WORLD_TYPE_OUTPOST, 8, 4, 8},
		{WORLD_TYPE_OUTPOST, 5, 4, 8},
		{WORLD_TYPE_OUTPOST, 202, 200, 203},
		{WORLD_TYPE_BOSS, 8, 8, 8},
	};

	for (const Case &c : cases)
	{
		memset(world.map.data, 0, sizeof(world.map.data));
		fillTiles(0, 0, 200, 10, c.value);
		writeMapFile("testWorld", mapText());
		world.worldType = c.worldType;

		srand(1234);
		loadMapData();

		std::set<int> seen;

		for (int x = 0; x < 200; x++)
		{
			for (int y = 0; y < 10; y++)
			{
				seen.insert(world.map.data[x][y]);
			}
		}

		// The set is sorted, so its ends are the smallest and largest value seen; the matching
		// size then proves that none between them is missing.
		EXPECT_EQ(*seen.begin(), c.lo) << "type " << c.worldType << " value " << c.value;
		EXPECT_EQ(*seen.rbegin(), c.hi) << "type " << c.worldType << " value " << c.value;
		EXPECT_EQ((int)seen.size(), c.hi - c.lo + 1) << "type " << c.worldType << " value " << c.value;
		EXPECT_EQ(world.map.data[0][10], 0);
	}
}

TEST_F(MapTest, LoadingTheSameSeedGivesTheSameMap)
{
	fillTiles(0, 0, 200, 200, 5);
	writeMapFile("testWorld", mapText());

	srand(99);
	loadMapData();
	// Copied out, because the second load overwrites the same array.
	std::vector<int> first(&world.map.data[0][0], &world.map.data[0][0] + 40000);

	srand(99);
	loadMapData();
	std::vector<int> second(&world.map.data[0][0], &world.map.data[0][0] + 40000);

	EXPECT_EQ(first, second);
}

TEST_F(MapTest, MirroringReversesEveryRow)
{
	world.map.data[0][0] = 9;
	world.map.data[1][0] = 10;
	world.map.data[199][5] = 11;
	world.map.data[100][7] = 12;
	world.map.data[99][7] = 13;

	// Column x swaps with 199 - x. The pair 99 and 100 checks the middle, where a loop running
	// over the whole row would swap everything back.
	mirrorMapData();

	EXPECT_EQ(world.map.data[199][0], 9);
	EXPECT_EQ(world.map.data[198][0], 10);
	EXPECT_EQ(world.map.data[0][5], 11);
	EXPECT_EQ(world.map.data[99][7], 12);
	EXPECT_EQ(world.map.data[100][7], 13);
	EXPECT_EQ(world.map.data[0][0], 0);
}

TEST_F(MapTest, DamagedOrMissingMapFilesEndTheProgramWithAMessage)
{
	std::string whole = compressText(repeatValue("0", 40000));

	struct Case
	{
		const char *what;
		std::string file;
		const char *message;
	} cases[] = {
		{"the stream cut short", whole.substr(0, whole.size() / 2), "Couldn't load the map 'data/maps/raw/testWorld.raw.z'"},
		{"only a header", whole.substr(0, 8), "Couldn't load the map"},
		{"not even a header", "abc", "Couldn't load the map"},
		{"a short map", compressText(repeatValue("0", 1000)), "ends after 1000 of its 40000 values"},
		{"a value out of range", compressText("300 " + repeatValue("0", 39999)), "outside 0..255"},
	};

	for (const Case &c : cases)
	{
		ASSERT_TRUE(writeTestFile("data/maps/raw/testWorld.raw.z", c.file));

		// The exit happens in a child process, so the loop goes on with the next file.
		EXPECT_EXIT(loadMapData(), testing::ExitedWithCode(1), c.message) << c.what;
	}

	copyText(world.id, "noSuchWorld", sizeof(world.id));
	EXPECT_EXIT(loadMapData(), testing::ExitedWithCode(1), "noSuchWorld.raw.z");
}

TEST_F(MapTest, DecalsGoOnlyOnSolidCellsWithoutOne)
{
	fillTiles(0, 0, 10, 1, 4);
	fillTiles(5, 0, 1, 1, 1);
	fillTiles(6, 0, 1, 1, 200);

	struct Case
	{
		const char *what;
		int blood;
		bool scorch;
		int x, y;
		int before;
		int lo, hi;
	} cases[] = {
		{"blood on a wall", 1, false, 0, 0, 0, 1, 4},
		{"blood with the option off", 0, false, 1, 0, 0, 0, 0},
		{"scorch on a wall", 0, true, 2, 0, 0, 5, 8},
		{"scorch over blood", 1, true, 3, 0, 2, 2, 2},
		{"blood over scorch", 1, false, 4, 0, 7, 7, 7},
		{"blood in water", 1, false, 5, 0, 0, 0, 0},
		{"scorch on a decoration", 1, true, 6, 0, 0, 0, 0},
		{"scorch in empty air", 1, true, 20, 20, 0, 0, 0},
	};

	for (const Case &c : cases)
	{
		app.config.blood = c.blood;
		world.map.decal[c.x][c.y] = c.before;

		// The first call may place a decal; the rest must then find the cell taken. Where none is
		// allowed, the cell has to stay as it was through all twenty.
		for (int i = 0; i < 20; i++)
		{
			c.scorch ? addScorchDecal(c.x, c.y) : addBloodDecal(c.x, c.y);
		}

		EXPECT_GE(world.map.decal[c.x][c.y], c.lo) << c.what;
		EXPECT_LE(world.map.decal[c.x][c.y], c.hi) << c.what;
	}

	// Off the map nothing happens.
	addScorchDecal(-1, 0);
	addBloodDecal(0, 200);
	addScorchDecal(200, 199);
}
