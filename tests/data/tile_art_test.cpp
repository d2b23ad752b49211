// Checks the shipped tile pictures against what the map drawing asks of them:
// solid tiles hide the shadow drawn under them, any mix of ground fill meets
// without seams, liquid surfaces continue their liquid, and liquids and back
// walls stay see-through enough to show whoever is drawn behind them (every
// entity but a few is drawn before the map).
#include <gtest/gtest.h>

#include "common.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "test_support.h"

namespace
{

const char *const TILE_SETS[] = {"beach", "greenlands", "underground", "outpost"};

std::string dataPath(const std::string &name)
{
	return std::string(SOURCE_DIR) + "/data/" + name;
}

// One 64 by 64 tile picture, RGBA bytes row by row.
struct Tile
{
	std::vector<unsigned char> px;

	const unsigned char *at(int x, int y) const
	{
		return &px[(y * 64 + x) * 4];
	}

	int alpha(int x, int y) const
	{
		return at(x, y)[3];
	}
};

class TileArt : public ::testing::Test
{
  protected:
	static std::map<std::string, Tile> *tiles;

	static void SetUpTestSuite(void)
	{
		tiles = new std::map<std::string, Tile>();

		std::string text = readTestFile(dataPath("atlas/atlas.json"));
		cJSON *index = cJSON_Parse(text.c_str());
		SDL_Surface *loaded = IMG_Load(dataPath("gfx/atlas/atlas.png").c_str());

		if (index == NULL || loaded == NULL)
		{
			cJSON_Delete(index);
			SDL_FreeSurface(loaded);
			return;
		}

		SDL_Surface *atlas = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
		SDL_FreeSurface(loaded);
		cJSON *e;

		cJSON_ArrayForEach(e, index)
		{
			std::string name = cJSON_GetObjectItem(e, "filename")->valuestring;

			if (name.rfind("gfx/tiles/", 0) != 0)
			{
				continue;
			}

			int x = cJSON_GetObjectItem(e, "x")->valueint;
			int y = cJSON_GetObjectItem(e, "y")->valueint;
			Tile t;

			t.px.resize(64 * 64 * 4);

			for (int row = 0; row < 64; row++)
			{
				memcpy(&t.px[row * 64 * 4], (unsigned char *)atlas->pixels + (y + row) * atlas->pitch + x * 4, 64 * 4);
			}

			(*tiles)[name] = t;
		}

		SDL_FreeSurface(atlas);
		cJSON_Delete(index);
	}

	static void TearDownTestSuite(void)
	{
		delete tiles;
		tiles = NULL;
	}

	static const Tile &tile(const std::string &set, int v)
	{
		std::string name = (v <= 3 || v >= 240) ? "gfx/tiles/common/" + std::to_string(v) + ".png"
												: "gfx/tiles/" + set + "/" + std::to_string(v) + ".png";
		static const Tile none;
		auto it = tiles->find(name);

		EXPECT_NE(it, tiles->end()) << name;

		return it == tiles->end() ? none : it->second;
	}

	// The mean colour difference between the pixels along an edge of a and
	// the touching edge of b (b to the right of a, or below it).
	static double seam(const Tile &a, const Tile &b, bool below)
	{
		double sum = 0;

		if (a.px.empty() || b.px.empty())
		{
			return 0;
		}

		for (int i = 0; i < 64; i++)
		{
			const unsigned char *p = below ? a.at(i, 63) : a.at(63, i);
			const unsigned char *q = below ? b.at(i, 0) : b.at(0, i);

			for (int c = 0; c < 3; c++)
			{
				sum += std::abs(p[c] - q[c]);
			}
		}

		return sum / (64 * 3);
	}

	// The same difference between neighbouring pixels inside a picture.
	static double innerStep(const Tile &a)
	{
		double sum = 0;
		int n = 0;

		if (a.px.empty())
		{
			return 1;
		}

		for (int y = 0; y < 63; y++)
		{
			for (int x = 0; x < 63; x++)
			{
				for (int c = 0; c < 3; c++)
				{
					sum += std::abs(a.at(x, y)[c] - a.at(x + 1, y)[c]) + std::abs(a.at(x, y)[c] - a.at(x, y + 1)[c]);
					n += 2;
				}
			}
		}

		return sum / n;
	}

	static double meanAlpha(const Tile &a)
	{
		double sum = 0;

		for (size_t i = 3; i < a.px.size(); i += 4)
		{
			sum += a.px[i];
		}

		return a.px.empty() ? 0 : sum / (64 * 64);
	}
};

std::map<std::string, Tile> *TileArt::tiles = NULL;

TEST_F(TileArt, SolidTilesHideTheShadowDrawnUnderThem)
{
	ASSERT_FALSE(tiles->empty()) << "no tiles in the built atlas";

	// The shadow is the void picture at (+2, +2): only the top two rows and the
	// left two columns of a solid tile may let the background through.
	for (const char *set : TILE_SETS)
	{
		for (int v = 4; v <= 19; v++)
		{
			const Tile &t = tile(set, v);
			int clear = 0;

			for (int y = 2; y < 64 && !t.px.empty(); y++)
			{
				for (int x = 2; x < 64; x++)
				{
					clear += t.alpha(x, y) < 255;
				}
			}

			EXPECT_EQ(clear, 0) << set << " " << v << " would show its shadow through " << clear << " pixels";
		}
	}
}

TEST_F(TileArt, AnyMixOfGroundFillMeetsWithoutSeams)
{
	ASSERT_FALSE(tiles->empty());

	// The outpost's plates meet at the seams every plate draws on its border;
	// the natural ground shares one seamless field along the borders.
	for (const char *set : {"beach", "greenlands", "underground"})
	{
		double step = 0;

		for (int v = 4; v <= 8; v++)
		{
			step += innerStep(tile(set, v)) / 5;
		}

		for (int a = 4; a <= 8; a++)
		{
			for (int b = 4; b <= 8; b++)
			{
				EXPECT_LT(seam(tile(set, a), tile(set, b), false), 2 * step) << set << " " << a << " left of " << b;
				EXPECT_LT(seam(tile(set, a), tile(set, b), true), 2 * step) << set << " " << a << " over " << b;
			}

			// a walkable top over fill, fill over a ceiling, faces beside fill
			EXPECT_LT(seam(tile(set, 9), tile(set, a), true), 2 * step) << set << " 9 over " << a;
			EXPECT_LT(seam(tile(set, a), tile(set, 12), true), 2 * step) << set << " " << a << " over 12";
			EXPECT_LT(seam(tile(set, 16), tile(set, a), false), 2 * step) << set << " 16 left of " << a;
			EXPECT_LT(seam(tile(set, a), tile(set, 17), false), 2 * step) << set << " " << a << " left of 17";
		}
	}
}

TEST_F(TileArt, LiquidSurfacesContinueTheirLiquidAndLeaveTheAirAboveClear)
{
	ASSERT_FALSE(tiles->empty());

	for (const char *set : TILE_SETS)
	{
		for (int k = 0; k < 3; k++)
		{
			const Tile &liquid = tile(set, 1 + k);
			const Tile &open = tile(set, 212 + k);
			const Tile &walled = tile(set, 232 + k);
			const Tile &wall = tile(set, 208);
			double step = innerStep(liquid);

			SCOPED_TRACE(std::string(set) + " liquid " + std::to_string(1 + k));

			// the surface sits on the liquid's top row without a seam
			EXPECT_LT(seam(open, liquid, true), 2 * step + 1);
			EXPECT_LT(seam(walled, liquid, true), 2 * step + 1);

			// above the crest: open air, or the back wall as it is
			for (int y = 0; y < 32 && !open.px.empty() && !walled.px.empty(); y++)
			{
				for (int x = 0; x < 64; x++)
				{
					ASSERT_EQ(open.alpha(x, y), 0) << x << "," << y;
					ASSERT_EQ(memcmp(walled.at(x, y), wall.at(x, y), 4), 0) << x << "," << y;
				}
			}
		}
	}
}

TEST_F(TileArt, WaterAndBackWallsShadeWhatIsBehindThemWithoutHidingIt)
{
	ASSERT_FALSE(tiles->empty());

	// Water hides the background's lines but shows a swimmer; back walls close
	// a cave but show whoever walks in front of them.
	double water = meanAlpha(tile("", 1));

	EXPECT_GT(water, 170);
	EXPECT_LT(water, 225);

	for (const char *set : TILE_SETS)
	{
		for (int v : {208, 209})
		{
			double a = meanAlpha(tile(set, v));

			EXPECT_GT(a, 150) << set << " " << v;
			EXPECT_LT(a, 215) << set << " " << v;
		}
	}
}

} // namespace
