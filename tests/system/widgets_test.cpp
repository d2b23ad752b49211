#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common.h"
#include "system/config.h"
#include "system/input.h"
#include "system/lookup.h"
#include "system/sound.h"
#include "system/widgets.h"
#include "test_support.h"
#include "system/sound_support.h"

namespace fs = std::filesystem;

namespace
{

int actions[MAX_WIDGETS];

void countAction0(void) { actions[0]++; }
void countAction1(void) { actions[1]++; }
void countAction2(void) { actions[2]++; }
void countAction3(void) { actions[3]++; }

class Widgets : public testing::Test
{
  protected:
	void SetUp() override
	{
		copyFolderFiles(FIXTURE_DIR "/widgets", "data/widgets");

		memset(&app, 0, sizeof(App));
		memset(actions, 0, sizeof(actions));
		setDefaultConfig();
		app.lastButtonPressed = -1;
		initLookups();
		initWidgets();
	}

	void TearDown() override
	{
		destroyLookups();
	}

	static std::string selectedName(void)
	{
		Widget *w = getSelectedWidget();
		return w != NULL ? w->name : "(none)";
	}

	// One frame with the key held down from this frame on.
	static void frameWithKey(int scancode)
	{
		app.keyboard[scancode] = 1;
		app.lastKeyPressed = scancode;
		doWidgets();
	}

	static void releaseAll(void)
	{
		memset(app.keyboard, 0, sizeof(app.keyboard));
		memset(app.joypadButton, 0, sizeof(app.joypadButton));
	}
};

TEST_F(Widgets, LoadEveryFileInNameOrder)
{
	int count;
	Widget *w = getWidgets(&count);

	// A folder and a hidden file among the definitions are not definitions.
	fs::create_directories("data/widgets/15_folder.json");
	writeTestFile("data/widgets/.12_hidden.json", "[{\"name\": \"hidden\", \"group\": \"menu\", \"type\": \"WT_BUTTON\"}]");
	initWidgets();
	w = getWidgets(&count);

	ASSERT_EQ(count, 12);
	EXPECT_STREQ(w[1].name, "start");
	EXPECT_STREQ(w[5].name, "yes");
	EXPECT_STREQ(w[6].name, "volume");
	EXPECT_STREQ(w[11].name, "button");

	// Names and labels are cut to 31 bytes, never inside a character.
	EXPECT_STREQ(w[0].name, "a_name_that_is_far_too_long_to_");
	EXPECT_EQ(strlen(w[0].group), 30u);
	EXPECT_STREQ(w[0].label, "Überlange Beschriftung ééé");
	EXPECT_EQ(w[0].x, 10);
	EXPECT_EQ(w[0].y, 20);
	EXPECT_EQ(w[0].w, 30);
	EXPECT_EQ(w[0].h, 40);

	// x of -1 centres the widget on the interface layer.
	EXPECT_EQ(getWidget("start", "menu")->x, 490);
	EXPECT_STREQ(getWidget("start", "menu")->label, "Start");

	// Keys match whatever their case.
	Widget *volume = getWidget("volume", "options");
	EXPECT_EQ(volume->type, WT_SLIDER);
	EXPECT_EQ(volume->minValue, 0);
	EXPECT_EQ(volume->maxValue, 100);

	Widget *size = getWidget("size", "options");
	EXPECT_EQ(size->type, WT_SPINNER);
	ASSERT_EQ(size->numOptions, 3);
	EXPECT_STREQ(size->options[0], "Small");
	EXPECT_STREQ(size->options[2], "Large");

	// Empty options are kept, so the count matches what is held.
	Widget *gaps = getWidget("gaps", "options");
	ASSERT_EQ(gaps->numOptions, 5);
	const char *expected[] = {"", "a", "", "b", ""};
	for (int i = 0; i < 5; i++)
	{
		ASSERT_NE(gaps->options[i], nullptr);
		EXPECT_STREQ(gaps->options[i], expected[i]);
	}

	// Bounds and options belong to sliders and spinners only.
	Widget *button = getWidget("button", "options");
	EXPECT_EQ(button->minValue, 0);
	EXPECT_EQ(button->maxValue, 0);
	EXPECT_EQ(button->numOptions, 0);
	EXPECT_EQ(getWidget("key", "options")->type, WT_INPUT);

	EXPECT_EQ(getSelectedWidget(), nullptr);
	for (int i = 0; i < count; i++)
	{
		EXPECT_EQ(w[i].visible, 0);
	}
}

TEST_F(Widgets, BadDefinitionsEndTheProgram)
{
	EXPECT_EXIT(getWidget("start", "options"), testing::ExitedWithCode(1), "No such widget 'start', 'options'");

	std::string many = "[";
	for (int i = 0; i < MAX_WIDGETS - 12 + 1; i++)
	{
		many += std::string(i ? "," : "") + "{\"name\": \"w" + std::to_string(i) + "\", \"group\": \"g\", \"type\": \"WT_BUTTON\"}";
	}
	many += "]";

	struct Case
	{
		const char *text;
		const char *message;
	} cases[] = {
		{many.c_str(), "Out of widget space."},
		{"[{\"name\": \"x\", \"group\": \"g\", \"type\": \"WT_KNOB\"}]", "No such lookup value 'WT_KNOB'"},
		{"[{\"name\": \"x\", \"group\": \"g\", \"type\": \"CONTROL_FIRE\"}]", "CONTROL_FIRE"},
		{"[{\"name\": \"x\", \"group\": \"g\", \"type\": \"BUTTON\"}]", "No such lookup value 'BUTTON'"},
		{"[{\"name\": \"x\", \"group\": \"g\"}]", "type"},
		{"[{\"name\": \"x\", \"group\": \"g\", ", "99_bad.json"},
		{"{\"name\": \"x\"}", "99_bad.json"},
		{"[{\"name\": \"x\", \"group\": \"g\", \"type\": \"WT_BUTTON\", \"x\": -2}]", "Widget 'x' of 'data/widgets/99_bad.json': \"x\" is -2, outside -1 to 1280"},
		{"[{\"name\": \"x\", \"group\": \"g\", \"type\": \"WT_BUTTON\", \"h\": 721}]", "\"h\" is 721, outside 0 to 720"},
	};

	for (const Case &c : cases)
	{
		writeTestFile("data/widgets/99_bad.json", c.text);
		EXPECT_EXIT(initWidgets(), testing::ExitedWithCode(1), c.message) << c.text;
	}

	// Boxes at the ends of an int once overflowed the centring and the frame.
	struct
	{
		const char *fixture;
		const char *message;
	} hostile[] = {
		{"widgets_min1.json", "Widget 'n' of 'data/widgets/99_bad.json': \"w\" is 2.14748e\\+09, outside 0 to 1280"},
		{"widgets_min2.json", "\"y\" is 2.14748e\\+09, outside 0 to 720"},
		{"widgets_min3.json", "\"w\" is -2.14748e\\+09, outside 0 to 1280"},
	};

	for (const auto &h : hostile)
	{
		writeTestFile("data/widgets/99_bad.json", readTestFile(std::string(FIXTURE_DIR) + "/hostile/" + h.fixture));
		EXPECT_EXIT(initWidgets(), testing::ExitedWithCode(1), h.message) << h.fixture;
	}
}

TEST_F(Widgets, ShowingAGroupSelectsItsFirstEnabledWidgetAndFramesIt)
{
	showWidgetGroup("menu");
	EXPECT_EQ(selectedName(), "start");
	EXPECT_EQ(getWidget("quit", "menu")->visible, 1);
	EXPECT_EQ(getWidget("volume", "options")->visible, 0);

	SDL_Rect frame = getWidgetFrame();
	EXPECT_EQ(frame.x, 465);
	EXPECT_EQ(frame.y, 175);
	EXPECT_EQ(frame.w, 350);
	EXPECT_EQ(frame.h, 384 + 25 - 175);

	// A disabled first widget is passed over, so Fire at once can't act on it.
	getWidget("start", "menu")->disabled = 1;
	showWidgetGroup("menu");
	EXPECT_EQ(selectedName(), "load");

	// With every widget disabled the first is selected, and it does nothing.
	getWidget("start", "menu")->action = countAction0;
	for (const char *name : {"start", "load", "options", "quit"})
	{
		getWidget(name, "menu")->disabled = 1;
	}
	showWidgetGroup("menu");
	EXPECT_EQ(selectedName(), "start");
	frameWithKey(SDL_SCANCODE_RETURN);
	frameWithKey(SDL_SCANCODE_DOWN);
	EXPECT_EQ(selectedName(), "start");
	EXPECT_EQ(actions[0], 0);

	// Showing another group hides this one.
	showWidgetGroup("options");
	EXPECT_EQ(getWidget("start", "menu")->visible, 0);
	EXPECT_EQ(selectedName(), "volume");

	// A group without widgets selects nothing and frames nothing.
	showWidgetGroup("nothing");
	EXPECT_EQ(getSelectedWidget(), nullptr);
	EXPECT_EQ(getWidgetFrame().w, 0);
	EXPECT_EQ(getWidgetFrame().h, -SCREEN_WIDTH);

	showWidgetGroup("menu");
	hideAllWidgets();
	EXPECT_EQ(getSelectedWidget(), nullptr);
	EXPECT_EQ(getWidget("quit", "menu")->visible, 0);
	EXPECT_EQ(getWidgetFrame().h, 0);
}

TEST_F(Widgets, UpAndDownStepOverDisabledWidgetsAndWrap)
{
	showWidgetGroup("menu");
	getWidget("options", "menu")->disabled = 1;

	struct Step
	{
		int scancode;
		const char *selected;
	} steps[] = {
		{SDL_SCANCODE_DOWN, "load"},
		{SDL_SCANCODE_DOWN, "quit"}, // over the disabled one
		{SDL_SCANCODE_DOWN, "start"}, // wraps, over the other groups
		{SDL_SCANCODE_UP, "quit"},
		{SDL_SCANCODE_UP, "load"},
		{SDL_SCANCODE_W, "start"}, // the bound key of up
		{SDL_SCANCODE_S, "load"},
	};

	for (const Step &s : steps)
	{
		frameWithKey(s.scancode);
		EXPECT_EQ(selectedName(), s.selected) << SDL_GetScancodeName((SDL_Scancode)s.scancode);

		// The press is used up: holding the key moves no further.
		EXPECT_EQ(app.keyboard[s.scancode], 0);
		doWidgets();
		EXPECT_EQ(selectedName(), s.selected);
		releaseAll();
	}

	// The stick steps once per push.
	app.joypadAxis[1] = 32767;
	doWidgets();
	doWidgets();
	EXPECT_EQ(selectedName(), "quit");

	// A group with one widget keeps it.
	showWidgetGroup("lonely");
	frameWithKey(SDL_SCANCODE_DOWN);
	EXPECT_EQ(selectedName(), "yes");
	frameWithKey(SDL_SCANCODE_UP);
	EXPECT_EQ(selectedName(), "yes");

	// Nothing shown: nothing to move to.
	hideAllWidgets();
	frameWithKey(SDL_SCANCODE_DOWN);
	EXPECT_EQ(getSelectedWidget(), nullptr);
}

TEST_F(Widgets, ActivationRunsTheSelectedEnabledWidgetOnly)
{
	getWidget("start", "menu")->action = countAction0;
	getWidget("load", "menu")->action = countAction1;
	getWidget("quit", "menu")->action = countAction3;
	showWidgetGroup("menu");

	frameWithKey(SDL_SCANCODE_RETURN);
	EXPECT_EQ(actions[0], 1);
	EXPECT_EQ(app.keyboard[SDL_SCANCODE_RETURN], 0);
	doWidgets(); // still held: one press, one action
	EXPECT_EQ(actions[0], 1);

	releaseAll();
	frameWithKey(SDL_SCANCODE_SPACE);
	frameWithKey(app.config.keyControls[CONTROL_FIRE]);
	app.joypadButton[app.config.joypadControls[CONTROL_FIRE]] = 1;
	doWidgets();
	EXPECT_EQ(actions[0], 4);
	EXPECT_EQ(app.joypadButton[app.config.joypadControls[CONTROL_FIRE]], 0);

	// Selected by name or by the cursor, a disabled widget still never acts.
	getWidget("load", "menu")->disabled = 1;
	selectWidget("load", "menu");
	EXPECT_EQ(selectedName(), "load");
	frameWithKey(SDL_SCANCODE_RETURN);
	EXPECT_EQ(actions[1], 0);
	EXPECT_EQ(app.keyboard[SDL_SCANCODE_RETURN], 0);

	Widget *load = getWidget("load", "menu");
	EXPECT_EQ(selectWidgetAt(load->x + 1, load->y + 1), load);
	frameWithKey(SDL_SCANCODE_RETURN);
	EXPECT_EQ(actions[1], 0);

	// A widget without an action does nothing.
	selectWidget("options", "menu");
	frameWithKey(SDL_SCANCODE_RETURN);

	// Nothing selected: nothing acts.
	EXPECT_EQ(selectWidgetAt(0, 0), nullptr);
	EXPECT_EQ(getSelectedWidget(), nullptr);
	frameWithKey(SDL_SCANCODE_RETURN);
	EXPECT_EQ(actions[0] + actions[1] + actions[3], 4);
}

TEST_F(Widgets, CursorSelectsTheFirstVisibleWidgetUnderIt)
{
	showWidgetGroup("menu");
	Widget *quit = getWidget("quit", "menu");

	// Edges: the box's last pixel is inside, the next one isn't.
	EXPECT_EQ(selectWidgetAt(quit->x + quit->w - 1, quit->y + quit->h - 1), quit);
	EXPECT_EQ(selectedName(), "quit");
	EXPECT_EQ(selectWidgetAt(quit->x + quit->w, quit->y), nullptr);
	EXPECT_EQ(getSelectedWidget(), nullptr);

	// Hidden widgets are not under the cursor.
	Widget *yes = getWidget("yes", "lonely");
	EXPECT_EQ(selectWidgetAt(yes->x + 1, yes->y + 1), nullptr);

	// Navigation goes on from the widget the cursor chose.
	selectWidgetAt(quit->x + 1, quit->y + 1);
	frameWithKey(SDL_SCANCODE_UP);
	EXPECT_EQ(selectedName(), "options");
}

TEST_F(Widgets, SlidersMoveEveryFrameWithinTheirBounds)
{
	Widget *volume = getWidget("volume", "options");
	volume->action = countAction0;
	volume->value = 95;
	showWidgetGroup("options");

	app.keyboard[SDL_SCANCODE_RIGHT] = 1;
	for (int i = 0; i < 10; i++)
	{
		doWidgets();
	}

	EXPECT_EQ(volume->value, 100);
	EXPECT_EQ(actions[0], 10); // also at the bound
	EXPECT_EQ(app.keyboard[SDL_SCANCODE_RIGHT], 1);
	releaseAll();

	app.keyboard[app.config.keyControls[CONTROL_LEFT]] = 1;
	for (int i = 0; i < 150; i++)
	{
		doWidgets();
	}
	EXPECT_EQ(volume->value, 0);
	releaseAll();

	// The stick held right keeps moving it too.
	app.joypadAxis[0] = 32767;
	doWidgets();
	doWidgets();
	EXPECT_EQ(volume->value, 2);
	app.joypadAxis[0] = 0;

	// A disabled slider keeps its value and runs nothing.
	volume->disabled = 1;
	actions[0] = 0;
	app.keyboard[SDL_SCANCODE_RIGHT] = 1;
	doWidgets();
	EXPECT_EQ(volume->value, 2);
	EXPECT_EQ(actions[0], 0);
}

TEST_F(Widgets, SpinnersMoveOneOptionPerPressAndStopAtTheEnds)
{
	Widget *size = getWidget("size", "options");
	size->action = countAction1;
	showWidgetGroup("options");
	selectWidget("size", "options");

	// Held right: one option, then nothing until a new press.
	app.keyboard[SDL_SCANCODE_RIGHT] = 1;
	doWidgets();
	doWidgets();
	EXPECT_EQ(size->value, 1);
	EXPECT_EQ(actions[1], 1);

	for (int i = 0; i < 5; i++)
	{
		frameWithKey(SDL_SCANCODE_RIGHT);
	}
	EXPECT_EQ(size->value, 2);

	app.joypadAxis[0] = -32767;
	doWidgets();
	doWidgets();
	EXPECT_EQ(size->value, 1);
	EXPECT_EQ(app.joypadAxis[0], 0);

	for (int i = 0; i < 5; i++)
	{
		frameWithKey(app.config.keyControls[CONTROL_LEFT]);
	}
	EXPECT_EQ(size->value, 0);

	// Empty options are options like any other.
	Widget *gaps = getWidget("gaps", "options");
	selectWidget("gaps", "options");
	for (int i = 0; i < 10; i++)
	{
		frameWithKey(SDL_SCANCODE_RIGHT);
	}
	EXPECT_EQ(gaps->value, 4);

	// A button has no value to change.
	Widget *button = getWidget("button", "options");
	selectWidget("button", "options");
	frameWithKey(SDL_SCANCODE_RIGHT);
	EXPECT_EQ(button->value, 0);
}

TEST_F(Widgets, InputBoxesCaptureTheNextKeyOrButton)
{
	Widget *key = getWidget("key", "options");
	key->action = countAction2;
	key->value = SDL_SCANCODE_I;
	key->value2 = 1;
	showWidgetGroup("options");
	selectWidget("key", "options");

	// Fire doesn't start a capture: it would be taken as the new binding.
	frameWithKey(app.config.keyControls[CONTROL_FIRE]);
	EXPECT_EQ(app.awaitingWidgetInput, 0);
	releaseAll();

	frameWithKey(SDL_SCANCODE_RETURN);
	EXPECT_EQ(app.awaitingWidgetInput, 1);
	EXPECT_EQ(app.lastKeyPressed, 0);
	EXPECT_EQ(app.lastButtonPressed, -1);
	releaseAll();

	// Waiting: nothing else happens, navigation included.
	app.joypadAxis[1] = 32767;
	doWidgets();
	EXPECT_EQ(app.awaitingWidgetInput, 1);
	EXPECT_EQ(selectedName(), "key");
	app.joypadAxis[1] = 0;

	frameWithKey(SDL_SCANCODE_K);
	EXPECT_EQ(app.awaitingWidgetInput, 0);
	EXPECT_EQ(key->value, SDL_SCANCODE_K);
	EXPECT_EQ(key->value2, 1);
	EXPECT_EQ(actions[2], 0);

	// A button alone keeps the key.
	frameWithKey(SDL_SCANCODE_SPACE);
	EXPECT_EQ(app.awaitingWidgetInput, 1);
	app.joypadButton[5] = 1;
	app.lastButtonPressed = 5;
	doWidgets();
	EXPECT_EQ(app.awaitingWidgetInput, 0);
	EXPECT_EQ(key->value, SDL_SCANCODE_K);
	EXPECT_EQ(key->value2, 5);
	EXPECT_EQ(app.joypadButton[5], 0);

	// RETURN as the new key is used up by the capture, not taken as a new activation.
	frameWithKey(SDL_SCANCODE_RETURN);
	frameWithKey(SDL_SCANCODE_RETURN);
	EXPECT_EQ(key->value, SDL_SCANCODE_RETURN);
	EXPECT_EQ(app.awaitingWidgetInput, 0);
	doWidgets();
	EXPECT_EQ(app.awaitingWidgetInput, 0);

	// ESC cancels and keeps the binding.
	releaseAll();
	frameWithKey(SDL_SCANCODE_RETURN);
	frameWithKey(SDL_SCANCODE_ESCAPE);
	EXPECT_EQ(app.awaitingWidgetInput, 0);
	EXPECT_EQ(key->value, SDL_SCANCODE_RETURN);
	EXPECT_EQ(key->value2, 5);

	// BACKSPACE unbinds both.
	releaseAll();
	frameWithKey(SDL_SCANCODE_RETURN);
	frameWithKey(SDL_SCANCODE_BACKSPACE);
	EXPECT_EQ(app.awaitingWidgetInput, 0);
	EXPECT_EQ(key->value, 0);
	EXPECT_EQ(key->value2, -1);
	EXPECT_EQ(actions[2], 0);
}

TEST_F(Widgets, TransitionsLastAtLeastAQuarterSecondAndDropInput)
{
	ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
	app.window = SDL_CreateWindow("transition", 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0);
	ASSERT_NE(app.window, nullptr) << SDL_GetError();
	app.renderer = SDL_CreateRenderer(app.window, -1, SDL_RENDERER_SOFTWARE);
	ASSERT_NE(app.renderer, nullptr) << SDL_GetError();

	struct Case
	{
		Uint32 loading, atLeast, atMost;
	} cases[] = {
		// Upper bounds leave room for a busy machine's late wake-ups.
		{0, 250, 400},
		{100, 250, 400},
		{400, 400, 550},
	};

	for (const Case &c : cases)
	{
		Uint32 start = SDL_GetTicks();
		startSectionTransition();
		SDL_Delay(c.loading);
		endSectionTransition();
		Uint32 taken = SDL_GetTicks() - start;
		// The tick counter and the sleep may run on clocks a hair apart, and
		// the counter truncates to whole milliseconds.
		EXPECT_GE(taken + 1, c.atLeast) << c.loading;
		EXPECT_LE(taken, c.atMost) << c.loading;
	}

	// A key held across the switch has to be pressed again.
	SDL_Event event;
	memset(&event, 0, sizeof(event));
	event.type = SDL_KEYDOWN;
	event.key.keysym.scancode = SDL_SCANCODE_RETURN;
	SDL_PushEvent(&event);
	app.keyboard[SDL_SCANCODE_J] = 1;

	startSectionTransition();
	endSectionTransition();
	handleInput();

	EXPECT_EQ(app.keyboard[SDL_SCANCODE_J], 0);
	EXPECT_EQ(app.keyboard[SDL_SCANCODE_RETURN], 0);
	EXPECT_EQ(isAcceptControl(), 0);

	SDL_DestroyRenderer(app.renderer);
	SDL_DestroyWindow(app.window);
	SDL_Quit();
}

// Menu sounds, told apart by their lengths: each test sound is silence of its
// own length.
class WidgetSounds : public Widgets
{
  protected:
	void SetUp() override
	{
		Widgets::SetUp();

		ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
		ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
		Mix_AllocateChannels(MAX_SND_CHANNELS);

		for (int i = 0; i < SND_MAX; i++)
		{
			writeTestFile(std::string("data/") + soundFiles[i], silence(44100 + i * 441));
			Mix_Chunk *chunk = Mix_LoadWAV((std::string("data/") + soundFiles[i]).c_str());
			ASSERT_NE(chunk, nullptr) << Mix_GetError();
			lengths[i] = chunk->alen;
			Mix_FreeChunk(chunk);
		}

		initSounds();
	}

	void TearDown() override
	{
		destroySounds();
		closeTestMixer();
		SDL_Quit();
		Widgets::TearDown();
	}

	static std::string silence(int frames)
	{
		std::string wav;
		auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) wav += (char)((v >> (8 * i)) & 0xff); };
		auto put16 = [&](uint16_t v) { wav += (char)(v & 0xff); wav += (char)(v >> 8); };
		uint32_t bytes = (uint32_t)frames * 4;

		wav += "RIFF";
		put32(36 + bytes);
		wav += "WAVEfmt ";
		put32(16);
		put16(1);
		put16(2);
		put32(44100);
		put32(44100 * 4);
		put16(4);
		put16(16);
		wav += "data";
		put32(bytes);
		wav += std::string(bytes, '\0');
		return wav;
	}

	// The sound on menu channel 0 (stopping it), or -1.
	int takeMenuSound(void)
	{
		int sound = -1;

		if (Mix_Playing(0))
		{
			Mix_Chunk *chunk = Mix_GetChunk(0);
			for (int i = 0; i < SND_MAX; i++)
			{
				if (chunk != NULL && chunk->alen == lengths[i])
				{
					sound = i;
				}
			}
		}

		Mix_HaltChannel(0);
		return sound;
	}

	Uint32 lengths[SND_MAX];
};

TEST_F(WidgetSounds, MovingTheSelectionClicksAndChangingAnOptionSelects)
{
	showWidgetGroup("menu");
	frameWithKey(SDL_SCANCODE_DOWN);
	EXPECT_EQ(takeMenuSound(), SND_MENU_CLICK);

	// Nowhere else to go: no click.
	showWidgetGroup("lonely");
	frameWithKey(SDL_SCANCODE_UP);
	EXPECT_EQ(takeMenuSound(), -1);

	// The cursor clicks when it reaches another widget, not while it stays.
	showWidgetGroup("menu");
	Widget *quit = getWidget("quit", "menu");
	selectWidgetAt(quit->x + 1, quit->y + 1);
	EXPECT_EQ(takeMenuSound(), SND_MENU_CLICK);
	selectWidgetAt(quit->x + 2, quit->y + 2);
	EXPECT_EQ(takeMenuSound(), -1);

	// A spinner sounds on every step, even at its end; a slider doesn't.
	showWidgetGroup("options");
	frameWithKey(SDL_SCANCODE_RIGHT);
	EXPECT_EQ(takeMenuSound(), -1);
	selectWidget("size", "options");
	frameWithKey(SDL_SCANCODE_LEFT);
	EXPECT_EQ(takeMenuSound(), SND_MENU_SELECT);
}

} // namespace
