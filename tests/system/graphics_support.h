// A headless window and software renderer with the render targets, for tests
// that draw and read the pixels back; small data fixtures for the atlas,
// sprites and glyph sheet.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common.h"
#include "log_capture.h"
#include "test_support.h"

struct Pixel
{
	Uint8 r, g, b, a;
};

class GraphicsTest : public testing::Test
{
public:
	void SetUp() override;
	void TearDown() override;

	// Opens the window at w by h and runs the drawing initialisers.
	void openWindow(int w, int h);

	// Reads one pixel of the current render target.
	Pixel readPixel(int x, int y);

	// The bounding box of the pixels of the current target in the area that
	// pass the test; w = 0 when none does.
	template <typename Test>
	SDL_Rect findPixels(SDL_Rect area, Test test)
	{
		std::vector<Uint32> pixels((size_t)area.w * (size_t)area.h);
		SDL_Rect box = {0, 0, 0, 0};
		int x1 = INT_MAX, y1 = INT_MAX, x2 = INT_MIN, y2 = INT_MIN;

		SDL_RenderReadPixels(app.renderer, &area, SDL_PIXELFORMAT_RGBA8888, pixels.data(), area.w * 4);

		for (int y = 0; y < area.h; y++)
		{
			for (int x = 0; x < area.w; x++)
			{
				Uint32 v = pixels[(size_t)y * (size_t)area.w + (size_t)x];
				Pixel p = {(Uint8)(v >> 24), (Uint8)(v >> 16), (Uint8)(v >> 8), (Uint8)v};

				if (test(p))
				{
					x1 = std::min(x1, x);
					y1 = std::min(y1, y);
					x2 = std::max(x2, x);
					y2 = std::max(y2, y);
				}
			}
		}

		if (x2 >= x1)
		{
			box = {area.x + x1, area.y + y1, x2 - x1 + 1, y2 - y1 + 1};
		}

		return box;
	}

	// A texture of w by h in one colour.
	SDL_Texture *solidTexture(int w, int h, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
};

// A PNG picture of w by h, clear but for the areas filled in their colours.
struct PictureArea
{
	SDL_Rect rect;
	SDL_Color colour;
};
void writePicture(const std::string &path, int w, int h, const std::vector<PictureArea> &areas);

// The data fixtures, written into the scratch folder.
// An atlas picture of 64x32: red (0,0,16,16), green (16,0,16,16), blue
// (32,0,32,32), white (0,16,16,16); atlasJson lists the entries.
void writeAtlasPicture(const std::string &path);
void writeAtlasJson(const std::string &json);
// An entry of the atlas index: the picture file at (x, y), w by h.
std::string atlasEntry(const std::string &file, int x, int y, int w, int h);
// An entry of a sprite file: a frame for each time, every one showing the
// picture (by default one frame, held).
std::string spriteEntry(const std::string &name, const std::string &picture, const std::vector<int> &times = {-1});
// The JSON list of the entries.
std::string jsonList(const std::vector<std::string> &entries);
// The standard entries over the picture above.
void writeTestAtlas(void);
// The font (a link to the system's copy) and a characters.dat.
void installFont(const std::string &characters);
