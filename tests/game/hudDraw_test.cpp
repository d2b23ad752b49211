// Drawing the HUD and the objectives panel, read back from the software
// renderer.
#include <string>
#include <vector>

#include "system/graphics_support.h"
#include "world/worldFixture.h"
#include "world/world_test_support.h"

#include "entities/hero/jorl.h"
#include "entities/items/item.h"
#include "game/hud.h"
#include "system/atlas.h"
#include "system/draw.h"
#include "system/locale.h"
#include "system/sprites.h"
#include "system/text.h"
#include "system/util.h"
#include "test_support.h"
#include "world/camera.h"
#include "world/world.h"

#define W 1280
#define H 720

// Not black, so a test can see the view being darkened as well as painted over. Halved, red goes
// from 10 to 5 and blue from 30 to 15.
static const Pixel CLEAR = {10, 20, 30, 255};

static bool isColour(Pixel p, Uint8 r, Uint8 g, Uint8 b)
{
	return p.r == r && p.g == g && p.b == b;
}

// The limit of 200 lets blended glyph edges pass but keeps out the 192 grey of the outlines.
static bool isWhite(Pixel p)
{
	return p.r > 200 && p.g > 200 && p.b > 200;
}

// Text pixels of a colour, which the glyphs' edges blend into the background.
static bool isReddish(Pixel p)
{
	return p.r > 150 && p.g < 80 && p.b < 80;
}

static bool isGreenish(Pixel p)
{
	return p.g > 150 && p.r < 80 && p.b < 80;
}

// The panel's light outline over its dark fill on the cleared interface layer.
static bool isPanelOutline(Pixel p)
{
	return p.r > 150 && p.a > 200;
}

static void useTarget(SDL_Texture *target)
{
	SDL_SetRenderTarget(app.renderer, target);
}

// Leaves the target selected, and the draw colour and blend mode changed, for whatever is drawn
// next.
static void clearTarget(SDL_Texture *target, Pixel c)
{
	useTarget(target);
	SDL_SetRenderDrawBlendMode(app.renderer, SDL_BLENDMODE_NONE);
	SDL_SetRenderDrawColor(app.renderer, c.r, c.g, c.b, c.a);
	SDL_RenderClear(app.renderer);
}

// A sprite of one frame, held, built in place for an item.
struct TestSprite
{
	Sprite sprite;
	AtlasImage *frame;
	int time;

	// The sprite points at this object's own frame and time, so the object must outlive any
	// drawing of an item that uses it, and a copy would still point into the original. The atlas
	// has to be loaded before the image is looked up.
	explicit TestSprite(const char *image)
	{
		memset(&sprite, 0, sizeof(sprite));
		frame = getAtlasImage(image);
		time = -1;
		sprite.frames = &frame;
		sprite.times = &time;
		sprite.numFrames = 1;
	}
};

// Draws to real targets and reads the pixels back. The hero and the carried items are put in place
// by hand, without starting a world, so this fixture owns them and frees them itself.
class HudDraw : public GraphicsTest
{
  protected:
	Jorl *jorl;
	std::vector<Item *> items;

	void SetUp(void) override
	{
		GraphicsTest::SetUp();

		openWindow(W, H);

		writeAtlasPicture("gfx/atlas/atlas.png");
		// The first three cells are red, green and blue, as the icon test reads back. The test
		// pictures overlap them: the red one is the health cell again, and the wide one spans all
		// three colours.
		writeAtlasJson(R"([
			{"filename": "gfx/hud/health.png", "x": 0, "y": 0, "w": 16, "h": 16},
			{"filename": "gfx/hud/power.png", "x": 16, "y": 0, "w": 16, "h": 16},
			{"filename": "gfx/hud/oxygen.png", "x": 32, "y": 0, "w": 16, "h": 16},
			{"filename": "gfx/test/red.png", "x": 0, "y": 0, "w": 16, "h": 16},
			{"filename": "gfx/test/wide.png", "x": 0, "y": 0, "w": 64, "h": 32}
		])");
		installFont(readTestFile(std::string(FIXTURE_DIR) + "/game/data/locale/characters.dat"));

		initStrings();
		initAtlas();
		initFonts();

		clearWorldRecord();
		camera.x = camera.y = 0;

		jorl = allocEntity<Jorl>();
		jorl->type = ET_JORL;
		jorl->x = 640;
		jorl->y = 400;
		jorl->w = 40;
		jorl->h = 56;
		jorl->health = jorl->healthMax = 10;
		jorl->power = jorl->powerMax = 5;
		jorl->oxygen = 600;
		world.player = jorl;
		// away from the flashing half of each second
		world.frameCounter = 45;

		// Comes after the atlas is loaded, because it looks the icons up there.
		initHud();
	}

	void TearDown(void) override
	{
		for (Item *item : items)
		{
			free(item);
		}

		free(jorl);
		clearWorldRecord();

		GraphicsTest::TearDown();
	}

	// Writes the slot directly instead of going through addItem, so a slot can be filled with gaps
	// before it. The item is freed in TearDown; value is the count the panel prints.
	Item *carry(int slot, TestSprite &sprite, int value)
	{
		Item *item = allocEntity<Item>();

		item->type = ET_KEY;
		item->sprite[0] = &sprite.sprite;
		item->value = value;
		jorl->items[slot] = item;
		items.push_back(item);

		return item;
	}

	// Draws the HUD on a cleared world view and leaves it as the target.
	void drawHudFrame(void)
	{
		clearTarget(app.backBuffer, CLEAR);
		drawHud();
		useTarget(app.backBuffer);
	}

	// Draws the panel over a cleared world view and leaves the interface layer
	// as the target.
	void drawPanel(int showContinue)
	{
		// Cleared to transparent, so an opaque pixel read later must come from the panel. The
		// world view is cleared last and is therefore the current target when the panel starts
		// drawing.
		clearTarget(app.uiBuffer, {0, 0, 0, 0});
		clearTarget(app.backBuffer, CLEAR);
		drawInventory(showContinue);
		useTarget(app.uiBuffer);
	}

	// The first column right of the bar's left edge, along row y, that is no
	// longer the fill colour.
	int fillEnd(int y, Pixel fill)
	{
		// findPixels returns the box around the matches, so x + w is one past the last matching
		// column. With 5 of 10 health the last fill column is 94 and the result is 95; no match at
		// all gives 0.
		SDL_Rect box = findPixels({0, y, W, 1}, [&](Pixel p) { return isColour(p, fill.r, fill.g, fill.b); });

		return box.w > 0 ? box.x + box.w : 0;
	}

	// TearDown does not free objectives, so a test that adds some ends with freeObjectives. One
	// counts as complete once current reaches target or passes it, as with 5 of 3.
	void addObjective(const char *description, int current, int target, int required)
	{
		Objective *o = addTestObjective();

		copyText(o->description, description, sizeof(o->description));
		o->currentValue = current;
		o->targetValue = target;
		o->required = required;
	}

	void freeObjectives(void)
	{
		Objective *o, *next;

		for (o = world.objectiveHead.next; o != NULL; o = next)
		{
			next = o->next;
			free(o);
		}

		// An empty list has its tail on the head itself. Without this reset the tail would stay on
		// freed memory when the next case adds its objectives.
		world.objectiveHead.next = NULL;
		world.objectiveTail = &world.objectiveHead;
		world.numObjectives = 0;
	}
};

TEST_F(HudDraw, InitHudLooksUpThePicturesAndDrawsTheIcons)
{
	ASSERT_NE(hud.atlasTexture, nullptr);
	ASSERT_NE(hud.healthIcon, nullptr);
	ASSERT_NE(hud.powerIcon, nullptr);
	ASSERT_NE(hud.oxygenIcon, nullptr);

	drawHudFrame();

	EXPECT_TRUE(isColour(readPixel(17, 17), 255, 0, 0)) << "health icon centred at (17, 17)";
	EXPECT_TRUE(isColour(readPixel(17, 42), 0, 255, 0)) << "power icon";
	EXPECT_TRUE(isColour(readPixel(17, 67), 0, 0, 255)) << "oxygen icon";
}

TEST_F(HudDraw, TheBarsAreAsLongAsHealthPowerAndOxygen)
{
	const Pixel healthFill = {0, 225, 0, 255}, healthBack = {0, 64, 0, 255};
	const Pixel powerFill = {225, 112, 0, 255}, powerBack = {64, 32, 0, 255};
	const Pixel oxygenFill = {0, 112, 225, 255}, oxygenBack = {0, 32, 64, 255};

	// Health and power take 12 pixels a unit, and 600 oxygen takes 120. Health 5 of 10 gives a 120
	// pixel bar with a 60 pixel fill ending at 35 + 60; the bar's last column is its outline, so
	// the inside ends at 35 + 119. Oxygen 10 gives 10 * 120 / 600 = 2 pixels.
	struct Case
	{
		int health, healthMax;
		float power, powerMax;
		int oxygen;
		// where each fill ends (0: no fill) and where each bar's inside ends
		int healthEnd, healthBarEnd, powerEnd, powerBarEnd, oxygenEnd;
	} cases[] = {
		{5, 10, 2.5f, 5, 300, 35 + 60, 35 + 119, 35 + 30, 35 + 59, 35 + 60},
		// the bar stops growing at 50 hearts; a full bar runs into its outline
		{60, 60, 5, 5, 600, 35 + 599, 35 + 599, 35 + 59, 35 + 59, 35 + 119},
		{-3, 10, 0, 5, 0, 0, 35 + 119, 0, 35 + 59, 0},
		// beyond the maximum a fill stays inside its bar
		{15, 10, 7, 5, 900, 35 + 119, 35 + 119, 35 + 59, 35 + 59, 35 + 119},
		{1, 1, 1, 1, 10, 35 + 11, 35 + 11, 35 + 11, 35 + 11, 35 + 2},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE("health " + std::to_string(c.health) + "/" + std::to_string(c.healthMax) + ", oxygen " + std::to_string(c.oxygen));

		// Some cases are low enough to flash, such as -3 health; the frame counter of 45 from
		// SetUp keeps the plain colours on show.
		jorl->health = c.health;
		jorl->healthMax = c.healthMax;
		jorl->power = c.power;
		jorl->powerMax = c.powerMax;
		jorl->oxygen = c.oxygen;

		drawHudFrame();

		EXPECT_EQ(fillEnd(17, healthFill), c.healthEnd);
		EXPECT_EQ(fillEnd(42, powerFill), c.powerEnd);
		EXPECT_EQ(fillEnd(67, oxygenFill), c.oxygenEnd);

		// The back colour is visible only where the fill stops short. On a full bar fillEnd would
		// find none and return 0.
		if (c.healthEnd < c.healthBarEnd)
		{
			EXPECT_EQ(fillEnd(17, healthBack), c.healthBarEnd);
		}

		if (c.powerEnd < c.powerBarEnd)
		{
			EXPECT_EQ(fillEnd(42, powerBack), c.powerBarEnd);
		}

		if (c.oxygenEnd < 35 + 119)
		{
			EXPECT_EQ(fillEnd(67, oxygenBack), 35 + 119);
		}

		EXPECT_TRUE(isColour(readPixel(c.healthBarEnd, 17), 0, 0, 0)) << "black outline";
	}
}

// A maximum of 0 gives no share to work out, so no fill may show although the hero still has
// health 10 and power 5.
TEST_F(HudDraw, WithoutAMaximumTheBarsStayEmpty)
{
	jorl->healthMax = 0;
	jorl->powerMax = 0;

	drawHudFrame();

	EXPECT_EQ(fillEnd(17, {0, 225, 0, 255}), 0);
	EXPECT_EQ(fillEnd(42, {225, 112, 0, 255}), 0);
}

// The number is compared with a lone "0" drawn at the same place and size, so the test needs no
// glyph widths; a "-3" would come out wider. The frame's text has to be measured before the second
// clear wipes it.
TEST_F(HudDraw, NegativeHealthIsWrittenAsZero)
{
	SDL_Rect written, zero;
	auto white = [](Pixel p) { return isWhite(p); };

	jorl->health = -3;
	drawHudFrame();
	written = findPixels({140, 0, 100, 30}, white);

	clearTarget(app.backBuffer, CLEAR);
	drawText(160, 7, 14, TEXT_ALIGN_LEFT, colors.white, "0");
	zero = findPixels({140, 0, 100, 30}, white);

	ASSERT_GT(zero.w, 0);
	EXPECT_EQ(written.x, zero.x);
	EXPECT_EQ(written.w, zero.w);
}

// Health 3 of 10 fills 36 pixels and oxygen 150 of 600 fills 30, both low enough to flash, while
// power at a tenth keeps its colour. Frames 10 and 40 lie in the two halves of a second, and the
// lengths are the same in both.
TEST_F(HudDraw, ALowHealthOrOxygenBarFlashesTwiceASecond)
{
	const Pixel flash = {255, 225, 255, 255};

	jorl->health = 3;
	jorl->oxygen = 150;
	jorl->power = 0.5f;

	world.frameCounter = 10;
	drawHudFrame();
	EXPECT_EQ(fillEnd(17, flash), 35 + 36);
	EXPECT_EQ(fillEnd(67, flash), 35 + 30);
	EXPECT_EQ(fillEnd(42, {225, 112, 0, 255}), 35 + 6) << "the power bar never flashes";

	world.frameCounter = 40;
	drawHudFrame();
	EXPECT_EQ(fillEnd(17, {0, 225, 0, 255}), 35 + 36);
	EXPECT_EQ(fillEnd(67, {0, 112, 225, 255}), 35 + 30);

	jorl->health = 4;
	world.frameCounter = 10;
	drawHudFrame();
	EXPECT_EQ(fillEnd(17, {0, 225, 0, 255}), 35 + 48) << "40% is not low";
}

TEST_F(HudDraw, TheBottomStripShowsTheBossBarOrTheMessage)
{
	Entity boss = {};
	SDL_Rect band = {0, H - 32, W, 32};
	auto green = [](Pixel p) { return isGreenish(p); };
	auto red = [](Pixel p) { return isColour(p, 255, 0, 0); };

	drawHudFrame();
	EXPECT_TRUE(isColour(readPixel(5, H - 16), CLEAR.r, CLEAR.g, CLEAR.b)) << "no message, no band";

	setGameplayMessage(MSG_OBJECTIVE, "%s - Objective Complete!", "Find the keys");
	drawHudFrame();
	EXPECT_FALSE(isColour(readPixel(5, H - 16), CLEAR.r, CLEAR.g, CLEAR.b)) << "the band darkens the view";
	SDL_Rect text = findPixels(band, green);
	ASSERT_GT(text.w, 0);
	EXPECT_NEAR(text.x + text.w / 2, W / 2, 2) << "the message is centred";

	// The %s belongs to the name and has to be drawn as text, not read as a format.
	copyText(boss.name, "Big %s Smerp", sizeof(boss.name));
	boss.health = 50;
	boss.healthMax = 100;
	world.boss = &boss;
	world.isBossActive = 1;

	drawHudFrame();
	// The bar is 500 pixels long from x 500, and 50 of 100 health fills 250 of them. The outline
	// hides the first column, leaving 501 to 749, and the top and bottom rows of 16, leaving 14.
	SDL_Rect fill = findPixels(band, red);
	// the outline covers the fill's edges
	EXPECT_EQ(fill.x, 390 + 110 + 1);
	EXPECT_EQ(fill.x + fill.w, 390 + 110 + 250) << "half the boss's health, half of 500";
	EXPECT_EQ(fill.y, H - 24 + 1);
	EXPECT_EQ(fill.h, 14);
	EXPECT_TRUE(isColour(readPixel(390 + 110 + 499, H - 16), 192, 192, 192)) << "the bar's outline";
	EXPECT_EQ(findPixels(band, green).w, 0) << "no message during a boss fight";
	SDL_Rect name = findPixels({0, H - 32, 390 + 105, 32}, [](Pixel p) { return isWhite(p); });
	EXPECT_GT(name.w, 0);
	EXPECT_LE(name.x + name.w, 390 + 101) << "the name ends at the bar";

	boss.health = -5;
	drawHudFrame();
	EXPECT_EQ(findPixels(band, red).w, 0);

	world.boss = NULL;
	drawHudFrame();
	EXPECT_FALSE(isColour(readPixel(5, H - 16), CLEAR.r, CLEAR.g, CLEAR.b)) << "a fight without a boss record shows the band";

	world.isBossActive = 0;
	// Only doHud counts the message down; drawing does not. It was set for 180 frames, so 80 are
	// left after this loop and the next loop uses up exactly those.
	for (int i = 0; i < 100; i++)
	{
		doHud();
	}
	drawHudFrame();
	EXPECT_GT(findPixels(band, green).w, 0) << "the message shows again after the fight";

	for (int i = 0; i < 80; i++)
	{
		doHud();
	}
	drawHudFrame();
	EXPECT_TRUE(isColour(readPixel(5, H - 16), CLEAR.r, CLEAR.g, CLEAR.b)) << "gone after 180 frames";
}

// Boxes are 45 pixels square, 50 apart, seven to a row, with the second row at y 55, so slot 8 is
// the second box of that row. A 16 by 16 picture is centred unscaled, 22 - 8 = 14 from the box's
// corner; 64 by 32 is scaled by 40 / 64 to 40 by 20.
TEST_F(HudDraw, TheInventoryStripFollowsTheSwitchAndFitsThePictures)
{
	TestSprite redSquare("gfx/test/red.png"), wide("gfx/test/wide.png");

	carry(0, redSquare, 0);
	carry(8, wide, 3);

	app.config.inventory = 0;
	drawHudFrame();
	EXPECT_TRUE(isColour(readPixel(W - 350, 5), CLEAR.r, CLEAR.g, CLEAR.b));
	EXPECT_EQ(findPixels({W - 350, 0, 350, 110}, [](Pixel p) { return isColour(p, 255, 0, 0); }).w, 0);

	app.config.inventory = 1;
	drawHudFrame();
	EXPECT_TRUE(isColour(readPixel(W - 350, 5), 255, 255, 255)) << "first box's outline";
	EXPECT_TRUE(isColour(readPixel(W - 350 + 6 * 50 + 44, 55 + 44), 255, 255, 255)) << "fourteenth box's outline";

	SDL_Rect square = findPixels({W - 349, 6, 43, 43}, [](Pixel p) { return isColour(p, 255, 0, 0); });
	EXPECT_EQ(square.x, W - 350 + 22 - 8);
	EXPECT_EQ(square.y, 5 + 22 - 8);
	EXPECT_EQ(square.w, 16) << "small pictures keep their size";

	// slot 8: second row, second box
	int x = W - 350 + 50, y = 55;
	// The wide picture covers cells of several colours, so one full channel is enough to count as
	// part of it. The search stays inside the outline, whose white would match too.
	SDL_Rect picture = findPixels({x + 1, y + 1, 43, 43}, [](Pixel p) { return p.r == 255 || p.g == 255 || p.b == 255; });
	EXPECT_EQ(picture.w, 40) << "64 by 32 fits into 40 by 20";
	EXPECT_EQ(picture.h, 20);
	EXPECT_EQ(picture.x, x + 22 - 20);
	EXPECT_EQ(picture.y, y + 22 - 10);
}

TEST_F(HudDraw, TheInfoBoxShowsWhileItIsKeptUp)
{
	showInfoMessage("Jump over the gap with %s and %d");
	drawHudFrame();

	// The wrap width is shared by other text, so it is set back straight after measuring. The
	// extra 20 pixels are the space around the text inside the box.
	app.textWidth = 500;
	int h = getWrappedTextHeight(hud.infoText, 20) + 20;
	app.textWidth = 0;

	EXPECT_TRUE(isColour(readPixel(W / 2 - 300, 40), 192, 192, 192));
	EXPECT_TRUE(isColour(readPixel(W / 2 + 299, 40 + h - 1), 192, 192, 192));
	EXPECT_GT(findPixels({W / 2 - 299, 41, 598, h - 2}, [](Pixel p) { return isWhite(p); }).w, 0);
	EXPECT_EQ(app.textWidth, 0);

	for (int i = 0; i < 15; i++)
	{
		doHud();
	}
	drawHudFrame();
	EXPECT_TRUE(isColour(readPixel(W / 2 - 300, 40), CLEAR.r, CLEAR.g, CLEAR.b));
}

TEST_F(HudDraw, TheDebugSwitchShowsTheHerosTileAboveHisHead)
{
	SDL_Rect above = {560, 300, 200, 100};
	auto white = [](Pixel p) { return isWhite(p); };

	drawHudFrame();
	EXPECT_EQ(findPixels(above, white).w, 0);

	dev.debug = 1;
	// Hero and camera both move by 100, so he stays at screen x 640 and the text must still be
	// centred on 640 + 20, half his width of 40. Ignoring the camera would put it at 760.
	camera.x = 100;
	jorl->x = 740;
	drawHudFrame();

	SDL_Rect text = findPixels(above, white);
	ASSERT_GT(text.w, 0);
	EXPECT_NEAR(text.x + text.w / 2, 740 - 100 + 20, 2);
	EXPECT_GE(text.y, 400 - 56);
	EXPECT_LT(text.y + text.h, 400);
}

TEST_F(HudDraw, ThePanelDimsTheViewAndColoursTheObjectives)
{
	addObjective("Find the keys", 5, 3, 1);
	addObjective("Find the keys", 1, 3, 1);
	addObjective("Find the keys", 0, 2, 0);

	drawPanel(0);

	// The dimming goes onto the world view and the panel onto the interface layer, so each check
	// reads its own target.
	useTarget(app.backBuffer);
	Pixel dimmed = readPixel(5, 5);
	EXPECT_NEAR(dimmed.r, CLEAR.r / 2, 1);
	EXPECT_NEAR(dimmed.b, CLEAR.b / 2, 1);

	useTarget(app.uiBuffer);
	EXPECT_TRUE(isPanelOutline(readPixel(240, 85)));

	SDL_Rect row0 = {250, 180, 780, 50}, row1 = {250, 235, 780, 50}, row2 = {250, 290, 780, 50};

	EXPECT_GT(findPixels(row0, [](Pixel p) { return isGreenish(p); }).w, 0) << "complete: green";
	EXPECT_EQ(findPixels(row0, [](Pixel p) { return isReddish(p); }).w, 0);
	EXPECT_GT(findPixels(row1, [](Pixel p) { return isReddish(p); }).w, 0) << "required: red";
	EXPECT_GT(findPixels(row2, [](Pixel p) { return isWhite(p); }).w, 0) << "optional: white";
	EXPECT_EQ(findPixels(row2, [](Pixel p) { return isReddish(p); }).w, 0);

	SDL_Rect status = findPixels(row1, [](Pixel p) { return isReddish(p); });
	EXPECT_LE(status.x + status.w, 1021) << "the status ends at the panel's right";
	EXPECT_LE(status.x, 264) << "the description starts at the panel's left";

	freeObjectives();
}

TEST_F(HudDraw, ManyObjectivesShrinkTheRowsWithoutOverlapping)
{
	// The step is the distance between rows: 55 pixels for three or five objectives, 47 for six
	// and 15 for both ten and eleven. With eleven, the last row starts at 180 + 10 * 15 = 330.
	struct Case
	{
		int n, step;
	} cases[] = {{3, 55}, {5, 55}, {6, 47}, {10, 15}, {11, 15}};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::to_string(c.n) + " objectives");

		for (int i = 0; i < c.n; i++)
		{
			addObjective("Find", 0, 1, 1);
		}

		drawPanel(0);

		// only the descriptions' column
		SDL_Rect first = findPixels({250, 180, 200, c.step}, [](Pixel p) { return isReddish(p); });
		SDL_Rect second = findPixels({250, 180 + c.step, 200, c.step}, [](Pixel p) { return isReddish(p); });
		SDL_Rect last = findPixels({250, 180 + (c.n - 1) * c.step, 200, c.step}, [](Pixel p) { return isReddish(p); });

		ASSERT_GT(first.w, 0);
		EXPECT_EQ(second.y - first.y, c.step);
		EXPECT_EQ(second.h, first.h);
		EXPECT_EQ(last.y - first.y, (c.n - 1) * c.step);
		EXPECT_LT(first.h, c.step) << "rows do not overlap";

		freeObjectives();
	}
}

// Panel boxes are 60 pixels square, 90 apart across and 80 down, starting at (330, 470). Slot 0 is
// centred at (360, 500) and the fourteenth box starts at (870, 550).
TEST_F(HudDraw, ThePanelGridShowsItemsWithTheirCountsAndThePrompt)
{
	TestSprite redSquare("gfx/test/red.png");
	SDL_Rect countArea = {331, 471, 58, 18};
	SDL_Rect prompt = {400, 638, 480, 40};
	auto white = [](Pixel p) { return isWhite(p); };

	carry(0, redSquare, 0);
	carry(1, redSquare, 3);
	app.config.inventory = 0;

	drawPanel(1);

	EXPECT_TRUE(isColour(readPixel(330, 470), 255, 255, 255)) << "the grid shows with the strip switched off";
	EXPECT_TRUE(isColour(readPixel(330 + 6 * 90 + 59, 550 + 59), 255, 255, 255)) << "fourteenth box";
	EXPECT_TRUE(isColour(readPixel(360, 500), 255, 0, 0)) << "the item centred in its box";
	EXPECT_EQ(findPixels(countArea, white).w, 0) << "a value of 0 shows no count";

	SDL_Rect count = findPixels({countArea.x + 90, countArea.y, countArea.w, countArea.h}, white);
	EXPECT_GT(count.w, 0);
	EXPECT_LE(count.x + count.w, 420 + 56) << "right-aligned at the box's corner";

	EXPECT_GT(findPixels(prompt, white).w, 0);

	drawPanel(0);
	EXPECT_EQ(findPixels(prompt, white).w, 0) << "no prompt while paused";

	// Called directly, because drawPanel switches the target itself and would hide what
	// drawInventory left.
	clearTarget(app.backBuffer, CLEAR);
	drawInventory(0);
	EXPECT_EQ(SDL_GetRenderTarget(app.renderer), app.backBuffer) << "back on the world view";
}

// Goes through startWorld, prepareScene and drawWorld, so it checks which world state shows what.
class HudInWorld : public WorldFixture
{
};

TEST_F(HudInWorld, TheWorldDrawsThePanelInTheIntroAndTheHudInPlay)
{
	SDL_Rect weaponArea = {0, 78, 400, 30};
	auto white = [](Pixel p) { return isWhite(p); };

	installFont(readTestFile(std::string(FIXTURE_DIR) + "/game/data/locale/characters.dat"));
	initFonts();

	compileWorld("hudWorld", worldJson("hudWorld", ""), defaultGrid());
	startWorld("hudWorld");
	ASSERT_EQ(world.state, WS_INTRO);

	prepareScene();
	drawWorld();
	useTarget(app.uiBuffer);
	EXPECT_TRUE(isPanelOutline(readPixel(240, 85))) << "the panel in the intro";
	EXPECT_GT(findPixels({400, 638, 480, 40}, white).w, 0) << "with its prompt";

	Jorl *jorl = getJorl();
	ASSERT_NE(jorl, nullptr);
	jorl->health = jorl->healthMax = 10;

	world.state = WS_PLAYING;
	world.freezeFrames = 0;
	world.frameCounter = 45;
	prepareScene();
	drawWorld();
	useTarget(app.uiBuffer);
	// The intro frame left the panel on this layer, so alpha 0 also shows that a new frame clears
	// it.
	EXPECT_EQ(readPixel(240, 85).a, 0) << "no panel in play";
	useTarget(app.backBuffer);
	EXPECT_TRUE(isColour(readPixel(36, 17), 0, 225, 0)) << "the health bar in play";

	// the weapon line, against the same text drawn alone
	for (int weaponType : {0, 3})
	{
		const char *name = weaponType == 0 ? "Pistol" : "Laser Cannon";

		jorl->weaponType = weaponType;
		prepareScene();
		drawWorld();
		useTarget(app.backBuffer);
		SDL_Rect weapon = findPixels(weaponArea, white);

		clearTarget(app.backBuffer, CLEAR);
		drawText(10, 82, 16, TEXT_ALIGN_LEFT, colors.white, "Weapon: %s", name);
		SDL_Rect expected = findPixels(weaponArea, white);

		ASSERT_GT(expected.w, 0);
		EXPECT_EQ(weapon.x, expected.x) << name;
		EXPECT_EQ(weapon.w, expected.w) << name;
	}

	// A freeze blanks the view while the state is still playing: the pixel that held the bar's
	// fill is now black.
	world.freezeFrames = 10;
	prepareScene();
	drawWorld();
	useTarget(app.backBuffer);
	EXPECT_TRUE(isColour(readPixel(36, 17), 0, 0, 0)) << "nothing during a freeze";

	world.freezeFrames = 0;
	world.state = WS_PAUSED;
	prepareScene();
	drawWorld();
	useTarget(app.uiBuffer);
	EXPECT_TRUE(isPanelOutline(readPixel(240, 85))) << "the panel while paused";
	EXPECT_EQ(findPixels({400, 638, 480, 40}, white).w, 0) << "without the prompt";
	useTarget(app.backBuffer);
	EXPECT_FALSE(isColour(readPixel(36, 17), 0, 225, 0)) << "no HUD while paused";
}
