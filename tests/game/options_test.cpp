/*
 * Drives the options screen through its own logic and draw functions and checks what arrives in
 * the widgets, app.config, the mixer, the window and saves/config.json. A fixture test usually
 * prepares app.config, calls initOptions with the function to return to, selects a widget and runs
 * doOptions with a key down in app.keyboard. All of that state is global, so the fixture builds it
 * before each of its tests and tears it down afterwards. The size parser is tested on its own from
 * a table, and the last two tests check that the title, hub and pause menus come back.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common.h"

#include "game/game.h"
#include "game/game_fixture.h"
#include "game/hub.h"
#include "game/options.h"
#include "game/title.h"
#include "system/atlas.h"
#include "system/config.h"
#include "system/draw.h"
#include "system/files.h"
#include "system/graphics_support.h"
#include "system/locale.h"
#include "system/lookup.h"
#include "system/sprites.h"
#include "system/widgets.h"
#include "test_support.h"
#include "world/world.h"
#include "system/sound_support.h"

namespace fs = std::filesystem;

namespace
{

// Global, so it outlives a single test; SetUp sets it back to zero.
int returnCalls;

// Return function for most tests. It does not touch app.delegate, so returnCalls is what tells a
// test that the screen was left.
void countReturn(void)
{
	returnCalls++;
}

// The options screen over the game's own data (linked in read-only) and a
// scratch saves folder, in a headless window with the mixer open.
class OptionsScreenTest : public GameDataScreen
{
protected:
	void SetUp() override
	{
		// Calls the GraphicsTest set-up by name, so a SetUp of the class in between is not run;
		// the steps below take its place.
		GraphicsTest::SetUp();

		linkScreenData();
		copyWidgetSources();

		// A fatal failure inside a helper only returns from that helper. The wrapper ends SetUp as
		// well, so the screens are not started without a mixer.
		ASSERT_NO_FATAL_FAILURE(openTestMixer());

		startScreens();
		app.awaitingWidgetInput = 0;

		returnCalls = 0;
	}

	void TearDown() override
	{
		// Taken down in roughly the reverse order of SetUp: game data and lookups, then the mixer,
		// then the audio subsystem, and the graphics last.
		destroyGame();
		destroyLookups();

		closeTestMixer();
		SDL_QuitSubSystem(SDL_INIT_AUDIO);

		GraphicsTest::TearDown();
	}

	// One frame of the screen with the key held, then the key let go.
	static void press(int scancode)
	{
		// doOptions runs exactly once, so one press is one step of a slider or spinner. The whole
		// key array is cleared afterwards, which also lets go of any other key the test was
		// holding.
		app.keyboard[scancode] = 1;
		doOptions();
		memset(app.keyboard, 0, sizeof(app.keyboard));
	}

	// The ASSERT returns from this helper only: a failed selection fails the test, but the caller
	// carries on with its next line.
	static void choose(const char *name, const char *group)
	{
		selectWidget(name, group);
		ASSERT_EQ(getSelectedWidget(), getWidget(name, group));
		press(SDL_SCANCODE_RETURN);
	}

	static bool onOptions(void)
	{
		return app.delegate.logic == doOptions && app.delegate.draw == drawOptions;
	}

	// The size starts at 0 x 0 because SDL_QueryTexture writes nothing for an invalid texture.
	static SDL_Point textureSize(SDL_Texture *texture)
	{
		SDL_Point size = {0, 0};
		SDL_QueryTexture(texture, NULL, NULL, &size.x, &size.y);
		return size;
	}

	// The caller owns the returned tree and must give it to cJSON_Delete. NULL means the text did
	// not parse, which is why the raw text is handed out too, for the failure message.
	static cJSON *readConfigFile(std::string *text)
	{
		*text = readTestFile("saves/config.json");
		return cJSON_Parse(text->c_str());
	}
};

TEST_F(OptionsScreenTest, OpensWithEverySettingReadFromTheConfiguration)
{
	// Set before the screen opens, so the widgets can only show these values by reading
	// app.config.
	app.config.soundVolume = 64;
	app.config.musicVolume = 32;
	app.config.fullscreen = 0;
	app.config.blood = 2;
	app.config.trophyAlert = 0;
	app.config.inventory = 0;
	app.config.keyControls[CONTROL_FIRE] = SDL_SCANCODE_SPACE;
	app.config.joypadControls[CONTROL_JUMP] = 9;

	initOptions(countReturn);

	EXPECT_TRUE(onOptions());
	EXPECT_EQ(optionsScreen.showingControls, 0);
	EXPECT_EQ(optionsScreen.returnFunction, countReturn);
	EXPECT_NE(optionsScreen.bannerImage, nullptr);
	ASSERT_NE(optionsScreen.atlasTexture, nullptr);
	EXPECT_NE(optionsScreen.atlasTexture->texture, nullptr);

	EXPECT_EQ(getWidget("soundVolume", "options")->value, 64);
	EXPECT_EQ(getWidget("musicVolume", "options")->value, 32);
	EXPECT_EQ(getWidget("fullscreen", "options")->value, 0);
	// The spinner holds an index into its options, not a size; 0 is 1280 x 720.
	EXPECT_EQ(getWidget("windowSize", "options")->value, 0);
	EXPECT_EQ(getWidget("bloodGore", "options")->value, 2);
	EXPECT_EQ(getWidget("trophyAlert", "options")->value, 0);
	EXPECT_EQ(getWidget("inventory", "options")->value, 0);

	EXPECT_EQ(getWidget("fire", "controls")->value, SDL_SCANCODE_SPACE);
	// In a control widget value is the key and value2 the joypad button, -1 for none. Only fire's
	// key and jump's button were changed above, so fire still has its default button 3.
	EXPECT_EQ(getWidget("fire", "controls")->value2, 3);
	EXPECT_EQ(getWidget("jump", "controls")->value2, 9);
	EXPECT_EQ(getWidget("left", "controls")->value, SDL_SCANCODE_A);
	EXPECT_EQ(getWidget("left", "controls")->value2, -1);
	EXPECT_EQ(getWidget("map", "controls")->value, SDL_SCANCODE_TAB);

	// Both pages have a widget named "back"; which of the two is visible tells which page is
	// showing.
	EXPECT_TRUE(getWidget("back", "options")->visible);
	EXPECT_FALSE(getWidget("back", "controls")->visible);
	EXPECT_EQ(getSelectedWidget(), getWidget("soundVolume", "options"));
}

TEST_F(OptionsScreenTest, VolumesAreHeardAtOnceAndStoredInTheConfiguration)
{
	initOptions(countReturn);

	// a held arrow moves a slider one step a frame
	selectWidget("soundVolume", "options");
	app.keyboard[SDL_SCANCODE_LEFT] = 1;
	// The key stays down for the whole loop, unlike with press: 128 - 28 steps = 100.
	for (int i = 0; i < 28; i++)
	{
		doOptions();
	}
	memset(app.keyboard, 0, sizeof(app.keyboard));

	EXPECT_EQ(app.config.soundVolume, 100);
	for (int channel : {0, 5, MAX_SND_CHANNELS - 1})
	{
		// A volume of -1 makes the mixer report the current volume without changing it.
		EXPECT_EQ(Mix_Volume(channel, -1), 100) << channel;
	}

	selectWidget("musicVolume", "options");
	press(SDL_SCANCODE_RIGHT);
	press(SDL_SCANCODE_RIGHT);

	EXPECT_EQ(app.config.musicVolume, 102);
	EXPECT_EQ(Mix_VolumeMusic(-1), 102);

	// the slider stops at its ends
	getWidget("musicVolume", "options")->value = 128;
	// Only the widget was set to 128; app.config still holds 102. The press cannot move the slider
	// any further, yet it must store 128.
	press(SDL_SCANCODE_RIGHT);
	EXPECT_EQ(app.config.musicVolume, 128);
	EXPECT_EQ(Mix_VolumeMusic(-1), 128);
}

TEST_F(OptionsScreenTest, SpinnersStoreTheIndexOfTheirChoice)
{
	// Each row gives the start index, the direction of three presses and the index expected after
	// each. One press in each row pushes against an end and must change nothing: bloodGore goes
	// from 1 to 2, stays at 2, then returns to 1.
	const struct
	{
		const char *widget;
		int *field;
		int start;
		int moves[3];
		int expected[3];
	} cases[] = {
		{"fullscreen", &app.config.fullscreen, 0, {1, 1, -1}, {1, 1, 0}},
		{"bloodGore", &app.config.blood, 1, {1, 1, -1}, {2, 2, 1}},
		{"trophyAlert", &app.config.trophyAlert, 1, {-1, -1, 1}, {0, 0, 1}},
		{"inventory", &app.config.inventory, 1, {-1, 1, 1}, {0, 1, 1}},
	};

	for (const auto &c : cases)
	{
		*c.field = c.start;

		// Opening the screen again for each row loads the start value just written into the
		// widget.
		initOptions(countReturn);
		ASSERT_EQ(getWidget(c.widget, "options")->value, c.start) << c.widget;

		selectWidget(c.widget, "options");

		for (int i = 0; i < 3; i++)
		{
			press(c.moves[i] > 0 ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT);

			// Checked after each press, so the choice has to be stored at once and not when the
			// screen is left.
			EXPECT_EQ(*c.field, c.expected[i]) << c.widget << " after move " << i;
			EXPECT_EQ(getWidget(c.widget, "options")->value, c.expected[i]) << c.widget;
		}
	}

	EXPECT_EQ(returnCalls, 0);
}

TEST_F(OptionsScreenTest, CapturedKeysBindTheirControlsWhenTheControlsPageIsLeft)
{
	// A capture takes two steps: Return on a control starts the wait, and the next frame with
	// input ends it. The result stays in the widget until "back" of the controls page copies the
	// page into app.config.
	initOptions(countReturn);

	choose("controls", "options");
	ASSERT_EQ(optionsScreen.showingControls, 1);
	ASSERT_TRUE(getWidget("fire", "controls")->visible);
	ASSERT_FALSE(getWidget("back", "options")->visible);

	// a key and a button for fire
	choose("fire", "controls");
	ASSERT_TRUE(app.awaitingWidgetInput);
	// press fills only app.keyboard, so the last key and button are set by hand. Button 4 can
	// reach the widget only from here.
	app.lastKeyPressed = SDL_SCANCODE_K;
	app.lastButtonPressed = 4;
	press(SDL_SCANCODE_K);
	EXPECT_FALSE(app.awaitingWidgetInput);
	// Back to "no key" and "no button", or the captures that follow could pick up K and 4 again.
	app.lastKeyPressed = 0;
	app.lastButtonPressed = -1;

	// Escape only cancels a capture: jump keeps its key, the page stays
	choose("jump", "controls");
	ASSERT_TRUE(app.awaitingWidgetInput);
	press(SDL_SCANCODE_ESCAPE);
	EXPECT_FALSE(app.awaitingWidgetInput);
	// With no capture pending, this second Escape reaches the page itself, which must ignore it.
	press(SDL_SCANCODE_ESCAPE);
	EXPECT_TRUE(onOptions());
	EXPECT_EQ(optionsScreen.showingControls, 1);

	// Backspace clears the map binding
	choose("map", "controls");
	press(SDL_SCANCODE_BACKSPACE);

	EXPECT_EQ(getWidget("fire", "controls")->value, SDL_SCANCODE_K);
	EXPECT_EQ(getWidget("fire", "controls")->value2, 4);

	// nothing is bound until the page is left
	EXPECT_EQ(app.config.keyControls[CONTROL_FIRE], SDL_SCANCODE_J);
	EXPECT_EQ(app.config.keyControls[CONTROL_MAP], SDL_SCANCODE_TAB);

	choose("back", "controls");

	EXPECT_EQ(optionsScreen.showingControls, 0);
	EXPECT_TRUE(getWidget("back", "options")->visible);
	EXPECT_TRUE(onOptions());
	EXPECT_EQ(returnCalls, 0);
	// Leaving the controls page returns to the main page only; the file is not written yet.
	EXPECT_FALSE(fs::exists("saves/config.json"));

	EXPECT_EQ(app.config.keyControls[CONTROL_FIRE], SDL_SCANCODE_K);
	EXPECT_EQ(app.config.joypadControls[CONTROL_FIRE], 4);
	// The cancelled capture leaves jump with its default key and button, while the cleared map
	// binding ends as key 0 and button -1.
	EXPECT_EQ(app.config.keyControls[CONTROL_JUMP], SDL_SCANCODE_I);
	EXPECT_EQ(app.config.joypadControls[CONTROL_JUMP], 1);
	EXPECT_EQ(app.config.keyControls[CONTROL_MAP], 0);
	EXPECT_EQ(app.config.joypadControls[CONTROL_MAP], -1);
	EXPECT_EQ(app.config.keyControls[CONTROL_LEFT], SDL_SCANCODE_A);
}

TEST_F(OptionsScreenTest, LeavingWritesTheConfigurationAndGoesBack)
{
	initOptions(countReturn);

	// Escape does not leave
	press(SDL_SCANCODE_ESCAPE);
	EXPECT_TRUE(onOptions());
	EXPECT_EQ(returnCalls, 0);

	// One step down from 128 gives the 127, and one step up from 1 the blood value 2, that are
	// looked for in the file below.
	selectWidget("soundVolume", "options");
	press(SDL_SCANCODE_LEFT);
	selectWidget("bloodGore", "options");
	press(SDL_SCANCODE_RIGHT);

	choose("controls", "options");
	choose("jetpack", "controls");
	app.lastKeyPressed = SDL_SCANCODE_SPACE;
	press(SDL_SCANCODE_SPACE);
	app.lastKeyPressed = 0;
	choose("back", "controls");

	EXPECT_FALSE(fs::exists("saves/config.json"));

	// Only "back" of the main page writes the file and calls the return function.
	choose("back", "options");

	EXPECT_EQ(returnCalls, 1);

	std::string text;
	cJSON *root = readConfigFile(&text);
	ASSERT_NE(root, nullptr) << text;
	EXPECT_EQ(text.back(), '\n');
	EXPECT_EQ(cJSON_GetObjectItem(root, "soundVolume")->valueint, 127);
	EXPECT_EQ(cJSON_GetObjectItem(root, "blood")->valueint, 2);
	// The window size was not touched in this test, so this shows that unchanged settings are
	// written as well.
	EXPECT_EQ(cJSON_GetObjectItem(root, "winWidth")->valueint, 1280);
	cJSON *keys = cJSON_GetObjectItem(cJSON_GetObjectItem(root, "controls"), "keys");
	ASSERT_NE(keys, nullptr);
	// Bindings are stored under the names of their controls, the new one beside the defaults.
	EXPECT_EQ(cJSON_GetObjectItem(keys, "CONTROL_JETPACK")->valueint, SDL_SCANCODE_SPACE);
	EXPECT_EQ(cJSON_GetObjectItem(keys, "CONTROL_FIRE")->valueint, SDL_SCANCODE_J);
	cJSON_Delete(root);

	// coming back reads everything from the configuration again
	getWidget("soundVolume", "options")->value = 3;
	getWidget("jetpack", "controls")->value = 0;
	initOptions(countReturn);
	EXPECT_EQ(getWidget("soundVolume", "options")->value, 127);
	EXPECT_EQ(getWidget("jetpack", "controls")->value, SDL_SCANCODE_SPACE);
	EXPECT_EQ(optionsScreen.showingControls, 0);
}

TEST_F(OptionsScreenTest, AWindowSizeChangeResizesTheViewAndCentresTheInterface)
{
	initOptions(countReturn);

	// Kept to show below that the interface layer is the same texture and not a new one of equal
	// size.
	SDL_Texture *uiBuffer = app.uiBuffer;

	selectWidget("windowSize", "options");
	press(SDL_SCANCODE_RIGHT);

	EXPECT_EQ(app.config.winWidth, 1600);
	EXPECT_EQ(app.config.winHeight, 900);

	SDL_Point size = textureSize(app.backBuffer);
	EXPECT_EQ(size.x, 1600);
	EXPECT_EQ(size.y, 900);

	Uint32 format = 0;
	SDL_QueryTexture(app.backBuffer, &format, NULL, NULL, NULL);
	EXPECT_EQ(format, (Uint32)SDL_PIXELFORMAT_RGBA8888);

	// the interface layer stays as it is, centred in the bigger window
	EXPECT_EQ(app.uiBuffer, uiBuffer);
	size = textureSize(app.uiBuffer);
	EXPECT_EQ(size.x, SCREEN_WIDTH);
	EXPECT_EQ(size.y, SCREEN_HEIGHT);
	// Half of what the window has over the 1280 x 720 layer: (1600 - 1280) / 2 = 160 and (900 -
	// 720) / 2 = 90.
	EXPECT_EQ(app.uiOffset.x, 160);
	EXPECT_EQ(app.uiOffset.y, 90);

	// The background's opposite corners lie half a window from its centre: 1600 / 2 = 800 and 900
	// / 2 = 450.
	EXPECT_FLOAT_EQ(backgroundPoint[0].x, -800);
	EXPECT_FLOAT_EQ(backgroundPoint[0].y, -450);
	EXPECT_FLOAT_EQ(backgroundPoint[3].x, 800);
	EXPECT_FLOAT_EQ(backgroundPoint[3].y, 450);

	int w = 0, h = 0;
	SDL_GetWindowSize(app.window, &w, &h);
	EXPECT_EQ(w, 1600);
	EXPECT_EQ(h, 900);

	// the next frame draws into the new view
	prepareScene();
	EXPECT_EQ(SDL_GetRenderTarget(app.renderer), app.backBuffer);
	drawOptions();
	presentScene();

	// and the spinner opens on the size in use next time
	getWidget("windowSize", "options")->value = 4;
	// The index was just set to 4, so it can only become 1 by looking up 1600 x 900 among the
	// options.
	initOptions(countReturn);
	EXPECT_EQ(getWidget("windowSize", "options")->value, 1);
}

TEST_F(OptionsScreenTest, ASizeNotAmongTheOptionsLeavesTheSpinnerAndTheWindowAlone)
{
	app.config.winWidth = 1366;
	app.config.winHeight = 768;
	// An index other than 0, so that a spinner reset to its first option would show.
	getWidget("windowSize", "options")->value = 2;

	initOptions(countReturn);

	EXPECT_EQ(getWidget("windowSize", "options")->value, 2);
	EXPECT_EQ(app.config.winWidth, 1366);
	EXPECT_EQ(app.config.winHeight, 768);
}

TEST_F(OptionsScreenTest, AMalformedSizeOptionKeepsTheWindowAsItIs)
{
	initOptions(countReturn);

	Widget *w = getWidget("windowSize", "options");
	ASSERT_GE(w->numOptions, 3);

	const char *damaged[] = {"0 x 0", "big", "-1600 x 900"};

	for (int i = 0; i < 2 && i + 1 < w->numOptions; i++)
	{
		// The old string is freed and the new one comes from strdup, so the array still holds only
		// heap strings.
		free(w->options[i + 1]);
		w->options[i + 1] = strdup(damaged[i]);
	}

	SDL_Texture *backBuffer = app.backBuffer;

	selectWidget("windowSize", "options");
	// The two presses land on "0 x 0" and "big". The spinner moves on to index 2 all the same, but
	// the size, the offset and even the back buffer texture must stay as they were.
	press(SDL_SCANCODE_RIGHT);
	press(SDL_SCANCODE_RIGHT);

	EXPECT_EQ(w->value, 2);
	EXPECT_EQ(app.config.winWidth, 1280);
	EXPECT_EQ(app.config.winHeight, 720);
	EXPECT_EQ(app.backBuffer, backBuffer);
	EXPECT_EQ(app.uiOffset.x, 0);
	EXPECT_EQ(app.uiOffset.y, 0);
}

// The rows sit on and just outside the limits, 1280 to 7680 across and 720 to 4320 down. Spaces
// around the x and at the end may vary, but other trailing text, a missing number or one too big
// for an int is refused.
TEST(WindowSizeOption, OnlySizesTheWindowCanTakeAreRead)
{
	const struct
	{
		const char *text;
		int ok, w, h;
	} cases[] = {
		{"1280 x 720", 1, 1280, 720},
		{"1920 x 1080", 1, 1920, 1080},
		{"7680 x 4320", 1, 7680, 4320},
		{"2560x1440", 1, 2560, 1440},
		{"1600 x 900 ", 1, 1600, 900},
		{"0 x 0", 0, 0, 0},
		{"-1600 x 900", 0, 0, 0},
		{"1279 x 720", 0, 0, 0},
		{"1280 x 719", 0, 0, 0},
		{"7681 x 4320", 0, 0, 0},
		{"1280 x 4321", 0, 0, 0},
		{"99999999999999999999 x 720", 0, 0, 0},
		{"1280 x 99999999999999999999", 0, 0, 0},
		{"1280 by 720", 0, 0, 0},
		{"1280 x", 0, 0, 0},
		{"1280 x 720p", 0, 0, 0},
		{"x 720", 0, 0, 0},
		{"", 0, 0, 0},
		{NULL, 0, 0, 0},
	};

	for (const auto &c : cases)
	{
		// A value no row expects: when parsing fails, both outputs must still hold -7, so a
		// caller's size survives a bad text.
		int w = -7, h = -7;

		EXPECT_EQ(parseWindowSize(c.text, &w, &h), c.ok) << (c.text ? c.text : "(null)");

		EXPECT_EQ(w, c.ok ? c.w : -7) << (c.text ? c.text : "(null)");
		EXPECT_EQ(h, c.ok ? c.h : -7) << (c.text ? c.text : "(null)");
	}
}

TEST_F(OptionsScreenTest, TheMenuIsDrawnOnTheInterfaceLayer)
{
	initOptions(countReturn);

	selectWidget("windowSize", "options");
	// Two steps up, to 1920 x 1080, make the window view larger than the interface layer, so a
	// place on one differs from the same place on the other.
	press(SDL_SCANCODE_RIGHT);
	press(SDL_SCANCODE_RIGHT);
	ASSERT_EQ(app.config.winWidth, 1920);

	prepareScene();
	drawOptions();

	// drawOptions switches to the interface layer for the menu and must switch back before it
	// returns.
	EXPECT_EQ(SDL_GetRenderTarget(app.renderer), app.backBuffer);

	// the selected widget is filled green at its own place on the layer
	Widget *w = getWidget("windowSize", "options");
	auto green = [](Pixel p) { return p.r == 0 && p.g == 128 && p.b == 0 && p.a == 255; };

	// findPixels looks at the current render target, so the target is changed before each search.
	SDL_SetRenderTarget(app.renderer, app.uiBuffer);
	SDL_Rect onLayer = findPixels({w->x, w->y, w->w, w->h}, green);
	EXPECT_GT(onLayer.w, w->w / 2);

	// and nothing of the menu is on the window view's top-left
	SDL_SetRenderTarget(app.renderer, app.backBuffer);
	SDL_Rect onView = findPixels({0, 0, 700, 500}, green);
	EXPECT_EQ(onView.w, 0);

	// the banner sits along the bottom edge of the window view, across it
	auto drawn = [](Pixel p) { return p.r != 0 || p.g != 0 || p.b != 0; };
	// Searches the bottom 40 rows, 1040 to 1079. What is found must end at 1080, leaving no gap
	// below the banner.
	SDL_Rect banner = findPixels({0, 1080 - 40, 1920, 40}, drawn);
	EXPECT_GT(banner.w, 1920 / 2);
	EXPECT_EQ(banner.y + banner.h, 1080);

	presentScene();
}

TEST_F(OptionsScreenTest, TheTitleOpensItAndIsShownAgainAfterwards)
{
	initTitle();

	// Calls the widget's action directly; the title's own logic does not have to run for this.
	getWidget("options", "title")->action();
	EXPECT_TRUE(onOptions());
	EXPECT_TRUE(getWidget("back", "options")->visible);

	choose("back", "options");

	EXPECT_EQ(app.delegate.logic, doTitle);
	EXPECT_EQ(app.delegate.draw, drawTitle);
	EXPECT_TRUE(getWidget("options", "title")->visible);
	EXPECT_TRUE(fs::exists("saves/config.json"));
}

TEST_F(OptionsScreenTest, TheHubAndThePauseMenuGetTheirMenusBack)
{
	initOptions(returnFromHubOptions);
	choose("back", "options");

	EXPECT_EQ(app.delegate.logic, doHub);
	EXPECT_EQ(app.delegate.draw, drawHub);
	EXPECT_TRUE(getWidget("options", "hub")->visible);

	// Cleared first, so that PAUSE_MENU below can only have been set by returnFromWorldOptions.
	pauseState = PAUSE_NONE;
	initOptions(returnFromWorldOptions);
	choose("back", "options");

	EXPECT_EQ(app.delegate.logic, doWorld);
	EXPECT_EQ(app.delegate.draw, drawWorld);
	EXPECT_EQ(pauseState, PAUSE_MENU);
	EXPECT_TRUE(getWidget("options", "gamePaused")->visible);
}

} // namespace
