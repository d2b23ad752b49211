#include <string>

#include "common.h"
#include "system/config.h"
#include "system/draw.h"
#include "system/graphics_support.h"
#include "system/lookup.h"
#include "system/text.h"
#include "system/widgets.h"
#include "test_support.h"

namespace
{

class WidgetDrawing : public GraphicsTest
{
  protected:
	void SetUp() override
	{
		GraphicsTest::SetUp();

		copyFolderFiles(FIXTURE_DIR "/widgets", "data/widgets");

		openWindow(SCREEN_WIDTH, SCREEN_HEIGHT);
		installFont(" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~");
		initFonts();
		setDefaultConfig();
		app.lastButtonPressed = -1;
		initLookups();
		initWidgets();
	}

	void TearDown() override
	{
		destroyLookups();
		GraphicsTest::TearDown();
	}

	// Draws the shown group on a black interface layer, which stays the target.
	void draw(void)
	{
		prepareScene();
		SDL_SetRenderTarget(app.renderer, app.uiBuffer);
		drawRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0, 0, 255);
		drawWidgets();
	}

	static bool isBar(Pixel p)
	{
		return p.r == 0 && p.g == 128 && p.b == 0;
	}

	static bool isText(Pixel p)
	{
		return p.r > 128 && p.g > 128 && p.b > 128;
	}

	static int textWidth(const char *text)
	{
		int w, h;
		calcTextDimensions(text, 24, &w, &h);
		return w;
	}
};

TEST_F(WidgetDrawing, SliderBarsMeasureTheValueAgainstTheMaximum)
{
	Widget *volume = getWidget("volume", "options");
	Widget *nomax = getWidget("nomax", "options");
	showWidgetGroup("options");
	selectWidget("button", "options");

	struct Case
	{
		int value, bar;
	} cases[] = {{50, 250}, {100, 500}, {1, 5}, {0, 0}, {150, 500}, {-20, 0}};

	for (const Case &c : cases)
	{
		volume->value = c.value;
		draw();

		// The bar starts 25 pixels right of the box, under the outline's left edge.
		SDL_Rect bar = findPixels({volume->x + volume->w + 25, volume->y, 520, 40}, isBar);
		if (c.bar > 1)
		{
			// A full bar's last column is under the outline's right edge.
			EXPECT_EQ(bar.x + bar.w, volume->x + volume->w + 25 + std::min(c.bar, 499)) << c.value;
		}
		else
		{
			EXPECT_LE(bar.w, 1) << c.value;
		}
	}

	// Without a maximum there is nothing to measure against: outline, no bar.
	nomax->value = 50;
	draw();
	EXPECT_EQ(findPixels({nomax->x + nomax->w + 25, nomax->y, 520, 40}, isBar).w, 0);
	SDL_Rect outline = findPixels({nomax->x + nomax->w, nomax->y, 600, 40}, [](Pixel p) { return p.g == 192; });
	EXPECT_EQ(outline.x, nomax->x + nomax->w + 25);
	EXPECT_EQ(outline.w, 500);
}

TEST_F(WidgetDrawing, InputBoxesShowTheirKeyAndButtonAsPlainText)
{
	Widget *key = getWidget("key", "options");
	showWidgetGroup("options");

	struct Case
	{
		int value, value2;
		const char *shown;
	} cases[] = {
		{SDL_SCANCODE_A, -1, "A"},
		{0, 3, "Btn 3"},
		{SDL_SCANCODE_A, 3, "A or Btn 3"},
		{SDL_SCANCODE_KP_PERCENT, -1, "Keypad %"},
		{SDL_SCANCODE_KP_PERCENT, 12, "Keypad % or Btn 12"},
		{0, -1, ""},
	};

	for (const Case &c : cases)
	{
		key->value = c.value;
		key->value2 = c.value2;
		draw();

		SDL_Rect text = findPixels({key->x + key->w + 2, key->y + 1, 250, key->h - 2}, isText);
		if (c.shown[0] != '\0')
		{
			EXPECT_NEAR(text.w, textWidth(c.shown), 3) << c.shown;
			EXPECT_NEAR(text.x + text.w / 2, key->x + key->w + 125, 2) << c.shown;
		}
		else
		{
			EXPECT_EQ(text.w, 0);
		}
	}

	// While it captures, the box shows "...".
	selectWidget("key", "options");
	app.keyboard[SDL_SCANCODE_RETURN] = 1;
	doWidgets();
	ASSERT_EQ(app.awaitingWidgetInput, 1);
	draw();
	SDL_Rect text = findPixels({key->x + key->w + 2, key->y + 1, 250, key->h - 2}, isText);
	EXPECT_NEAR(text.w, textWidth("..."), 3);
}

TEST_F(WidgetDrawing, SelectedDisabledAndSpinnerOptions)
{
	Widget *start = getWidget("start", "menu");
	Widget *load = getWidget("load", "menu");
	showWidgetGroup("menu");
	draw();

	// The selected box is filled green and outlined bright; the others black.
	EXPECT_TRUE(isBar(readPixel(start->x + 3, start->y + 3)));
	EXPECT_EQ(readPixel(start->x, start->y).g, 255);
	EXPECT_EQ(readPixel(load->x + 3, load->y + 3).g, 0);
	EXPECT_EQ(readPixel(load->x, load->y).g, 128);

	// Labels are centred in their box, drawn as they are.
	SDL_Rect label = findPixels({load->x, load->y, load->w, load->h}, isText);
	EXPECT_NEAR(label.w, textWidth("Load"), 3);
	EXPECT_NEAR(label.x + label.w / 2, load->x + load->w / 2, 2);

	// Disabled: dimmed, label included.
	load->disabled = 1;
	draw();
	EXPECT_EQ(findPixels({load->x, load->y, load->w, load->h}, isText).w, 0);
	Pixel edge = readPixel(load->x, load->y);
	EXPECT_GT(edge.g, 0);
	EXPECT_LT(edge.g, 128);

	// Spinner: the chosen option is boxed; options stand 25 pixels apart.
	Widget *size = getWidget("size", "options");
	showWidgetGroup("options");
	size->value = 1;
	draw();

	int first = size->x + size->w + 25;
	int second = first + textWidth("Small") + 25 + 25;
	SDL_Rect chosen = findPixels({first, size->y, 800, size->h}, isBar);
	EXPECT_EQ(chosen.x, second + 1);
	EXPECT_EQ(chosen.x + chosen.w, second + textWidth("Medium") + 25 - 1);

	// Empty options draw nothing of their own and break nothing.
	showWidgetGroup("options");
	getWidget("gaps", "options")->value = 2;
	draw();
}

TEST_F(WidgetDrawing, FrameSurroundsTheGroup)
{
	showWidgetGroup("menu");
	prepareScene();
	drawWidgetFrame();

	SDL_Rect frame = getWidgetFrame();
	SDL_Rect white = findPixels({0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}, [](Pixel p) { return p.r == 255 && p.g == 255 && p.b == 255; });
	EXPECT_EQ(white.x, frame.x);
	EXPECT_EQ(white.y, frame.y);
	EXPECT_EQ(white.w, frame.w);
	EXPECT_EQ(white.h, frame.h);
}

} // namespace
