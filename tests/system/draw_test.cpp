#include <gtest/gtest.h>

#include "common.h"
#include "system/draw.h"
#include "system/graphics_support.h"
#include "system/textures.h"

class Drawing : public GraphicsTest
{
};

static bool isRed(const Pixel &p)
{
	return p.r == 255 && p.g == 0 && p.b == 0;
}

TEST_F(Drawing, CentredCopiesNameTheCentre)
{
	openWindow(1280, 720);

	SDL_Texture *t = solidTexture(64, 64, 255, 0, 0, 255);
	SDL_Rect src = {0, 0, 33, 17};
	SDL_Rect area = {0, 0, 400, 300};

	prepareScene();

	// a 33 by 17 rectangle centred on (100, 100) covers (84, 92) to (116, 108)
	blitRect(t, 100, 100, &src, 1);
	SDL_Rect box = findPixels(area, isRed);
	EXPECT_EQ(box.x, 84);
	EXPECT_EQ(box.y, 92);
	EXPECT_EQ(box.w, 33);
	EXPECT_EQ(box.h, 17);

	// the same, not centred, and the whole texture, scaled and not
	clearScreen();
	blitRect(t, 100, 100, &src, 0);
	box = findPixels(area, isRed);
	EXPECT_EQ(box.x, 100);
	EXPECT_EQ(box.y, 100);

	clearScreen();
	blitTexture(t, 200, 150, 1);
	box = findPixels(area, isRed);
	EXPECT_EQ(box.x, 168);
	EXPECT_EQ(box.y, 118);
	EXPECT_EQ(box.w, 64);
	EXPECT_EQ(box.h, 64);

	clearScreen();
	blitScaled(t, 10, 20, 30, 40, 0);
	box = findPixels(area, isRed);
	EXPECT_EQ(box.x, 10);
	EXPECT_EQ(box.y, 20);
	EXPECT_EQ(box.w, 30);
	EXPECT_EQ(box.h, 40);

	clearScreen();
	blitRectScaled(t, 100, 100, 20, 10, &src, 1);
	box = findPixels(area, isRed);
	EXPECT_EQ(box.x, 90);
	EXPECT_EQ(box.y, 95);
	EXPECT_EQ(box.w, 20);
	EXPECT_EQ(box.h, 10);

	// a quarter turn about the centre: 17 wide and 33 high around (100, 100)
	clearScreen();
	blitRectRotated(t, 100, 100, &src, 90);
	box = findPixels(area, isRed);
	EXPECT_NEAR(box.x, 100 - 8, 1);
	EXPECT_NEAR(box.y, 100 - 16, 1);
	EXPECT_NEAR(box.w, 17, 1);
	EXPECT_NEAR(box.h, 33, 1);

	// a missing picture or rectangle draws nothing
	clearScreen();
	blitRect(t, 100, 100, NULL, 0);
	blitRectScaled(t, 100, 100, 10, 10, NULL, 0);
	blitRectRotated(t, 100, 100, NULL, 45);
	blitRect(NULL, 100, 100, &src, 0);
	blitTexture(NULL, 100, 100, 0);
	blitScaled(NULL, 100, 100, 10, 10, 0);
	EXPECT_EQ(findPixels(area, [](const Pixel &p) { return p.r || p.g || p.b; }).w, 0);

	SDL_DestroyTexture(t);
}

TEST_F(Drawing, OpaqueShapesReplaceAndTranslucentOnesBlend)
{
	SDL_BlendMode mode;

	openWindow(1280, 720);
	prepareScene();

	drawRect(0, 0, 100, 100, 0, 0, 255, 255);
	drawRect(10, 10, 10, 10, 255, 0, 0, 255);
	SDL_GetRenderDrawBlendMode(app.renderer, &mode);
	EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
	Pixel p = readPixel(15, 15);
	EXPECT_EQ(p.r, 255);
	EXPECT_EQ(p.g, 0);
	EXPECT_EQ(p.b, 0);

	drawRect(30, 30, 10, 10, 255, 0, 0, 254);
	SDL_GetRenderDrawBlendMode(app.renderer, &mode);
	EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
	p = readPixel(35, 35);
	EXPECT_NEAR(p.r, 254, 1);
	EXPECT_NEAR(p.b, 1, 1);
	EXPECT_GT(p.b, 0) << "254 must let the blue show through";

	// on the transparent interface layer an opaque rectangle replaces, alpha included
	SDL_SetRenderTarget(app.renderer, app.uiBuffer);
	drawRect(0, 0, 10, 10, 0, 255, 0, 128);
	drawRect(20, 0, 10, 10, 0, 255, 0, 255);
	EXPECT_LT(readPixel(5, 5).a, 255);
	EXPECT_EQ(readPixel(25, 5).a, 255);

	// colours are taken by their low byte
	drawRect(40, 0, 10, 10, 256 + 64, 512 + 32, -1, 255);
	p = readPixel(45, 5);
	EXPECT_EQ(p.r, 64);
	EXPECT_EQ(p.g, 32);
	EXPECT_EQ(p.b, 255);

	// an outline leaves the inside alone; a line keeps the last blend mode
	SDL_SetRenderTarget(app.renderer, app.backBuffer);
	clearScreen();
	SDL_GetRenderDrawBlendMode(app.renderer, &mode);
	EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
	drawOutlineRect(100, 100, 20, 20, 255, 0, 0, 100);
	EXPECT_GT(readPixel(100, 110).r, 0);
	EXPECT_GT(readPixel(119, 119).r, 0);
	EXPECT_EQ(readPixel(110, 110).r, 0);
	drawLine(200, 200, 210, 200, 255, 255, 255, 255);
	SDL_GetRenderDrawBlendMode(app.renderer, &mode);
	EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
	EXPECT_GT(readPixel(205, 200).g, 0);
}

TEST_F(Drawing, InterfaceLayerIsCentredInALargerWindow)
{
	static Pixel seen[6];
	static GraphicsTest *test;

	openWindow(1920, 1080);

	EXPECT_EQ(app.uiOffset.x, 320);
	EXPECT_EQ(app.uiOffset.y, 180);

	float expected[4][2] = {{-960, -540}, {960, -540}, {-960, 540}, {960, 540}};
	for (int i = 0; i < 4; i++)
	{
		EXPECT_EQ(backgroundPoint[i].x, expected[i][0]) << i;
		EXPECT_EQ(backgroundPoint[i].y, expected[i][1]) << i;
	}

	prepareScene();

	// the targets start cleared: the world view opaque black, the interface clear
	EXPECT_EQ(readPixel(10, 10).a, 255);
	SDL_SetRenderTarget(app.renderer, app.uiBuffer);
	EXPECT_EQ(readPixel(10, 10).a, 0);

	// world view blue; interface green but for a band across its middle
	SDL_SetRenderTarget(app.renderer, app.backBuffer);
	drawRect(0, 0, 1920, 1080, 0, 0, 255, 255);
	SDL_SetRenderTarget(app.renderer, app.uiBuffer);
	drawRect(0, 0, 1280, 300, 0, 255, 0, 255);
	drawRect(0, 400, 1280, 320, 0, 255, 0, 255);
	SDL_SetRenderTarget(app.renderer, app.backBuffer);

	test = this;
	onBeforePresent = [] {
		seen[0] = test->readPixel(319, 179);
		seen[1] = test->readPixel(320, 180);
		seen[2] = test->readPixel(1599, 899);
		seen[3] = test->readPixel(1600, 900);
		seen[4] = test->readPixel(320 + 640, 180 + 340);
		seen[5] = test->readPixel(1919, 1079);
	};

	presentScene();

	EXPECT_EQ(seen[0].b, 255) << "outside the interface layer: the world view";
	EXPECT_EQ(seen[1].g, 255);
	EXPECT_EQ(seen[2].g, 255);
	EXPECT_EQ(seen[3].b, 255);
	EXPECT_EQ(seen[4].b, 255) << "unpainted interface shows the world view";
	EXPECT_EQ(seen[4].g, 0);
	EXPECT_EQ(seen[5].b, 255);
}

TEST_F(Drawing, BackgroundTilesWrapAroundTheWindow)
{
	openWindow(1280, 720);

	struct
	{
		float from, by, expected;
	} cases[] = {
		{0, -10, -10},		   // added 2W, then given back
		{-1280, -10, 1270},	   // past the left end comes in from the right
		{1270, 20, -1270},	   // past the right end
		{-640, 0, -640},
		{1279, 0, 1279},
		{1280, 0, -1280},	   // W itself is the left end
	};

	for (auto &c : cases)
	{
		backgroundPoint[0].x = c.from;
		backgroundPoint[0].y = 0;
		scrollBackground(c.by, 0);
		EXPECT_EQ(backgroundPoint[0].x, c.expected) << c.from << " by " << c.by;
	}

	initBackgroundTiles();
	scrollBackground(0, -10);
	EXPECT_EQ(backgroundPoint[0].y, -370);
	EXPECT_EQ(backgroundPoint[2].y, 350);
	scrollBackground(0, -360);
	EXPECT_EQ(backgroundPoint[2].y, -10);

	// four copies, each a pixel short of the window, meet without a gap
	SDL_Texture *t = solidTexture(8, 8, 255, 0, 0, 255);
	initBackgroundTiles();
	scrollBackground(-100, -50);
	prepareScene();
	drawBackground(t);
	SDL_Rect area = {0, 0, 1280, 720};
	SDL_Rect box = findPixels(area, [](const Pixel &p) { return p.r != 255; });
	EXPECT_EQ(box.w, 1280) << "a column is left between two copies";
	SDL_DestroyTexture(t);
}
