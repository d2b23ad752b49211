#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common.h"

#include "game/game.h"
#include "game/game_fixture.h"
#include "game/hub.h"
#include "game/save.h"
#include "game/title.h"
#include "system/atlas.h"
#include "system/config.h"
#include "system/draw.h"
#include "system/files.h"
#include "system/graphics_support.h"
#include "system/locale.h"
#include "system/lookup.h"
#include "system/sprites.h"
#include "system/text.h"
#include "system/widgets.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace
{

// The title screen over the game's own data (linked in read-only) and a
// scratch saves folder, in a headless window.
class TitleScreen : public GameDataScreen
{
protected:
	// One title frame with the key pressed, then the key let go.
	static void press(int scancode)
	{
		app.keyboard[scancode] = 1;
		doTitle();
		memset(app.keyboard, 0, sizeof(app.keyboard));
	}

	static std::string selectedName(void)
	{
		Widget *w = getSelectedWidget();
		return w != NULL ? std::string(w->group) + "/" + w->name : "(none)";
	}

	static Widget *slotWidget(int slot)
	{
		return getWidget(("save" + std::to_string(slot)).c_str(), "saveSlot");
	}

	static std::string slotPath(int slot)
	{
		return "saves/" + std::to_string(slot) + "/game.json";
	}

	// A sound game file in the slot with some play time, written `age`
	// seconds ago.
	static void writeGame(int slot, int timePlayed, int age)
	{
		int keep = game.saveSlot;

		game.saveSlot = slot;
		game.stats[STAT_TIME_PLAYED] = timePlayed;
		saveGame(0);
		game.stats[STAT_TIME_PLAYED] = 0;
		game.saveSlot = keep;

		setAge(slotPath(slot), age);
	}

	static void writeCorrupt(int slot, int age)
	{
		ASSERT_TRUE(writeTestFile(slotPath(slot), "{\"cells\": 5,"));
		setAge(slotPath(slot), age);
	}

	static void setAge(const std::string &path, int age)
	{
		fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(age));
	}

	static bool inHub(void)
	{
		return app.delegate.logic == doHub && app.delegate.draw == drawHub;
	}

	static bool onTitle(void)
	{
		return app.delegate.logic == doTitle && app.delegate.draw == drawTitle;
	}
};

TEST_F(TitleScreen, WithNoGamesEverySlotIsEmptyAndOnlyNewGameLeadsOn)
{
	initTitle();

	EXPECT_TRUE(onTitle());
	EXPECT_EQ(getTitleSubState(), TITLE_MENU);

	for (int i = 0; i < NUM_SAVE_SLOTS; i++)
	{
		EXPECT_STREQ(slotWidget(i)->label, "- empty -") << i;
		EXPECT_EQ(slotWidget(i)->value, 0) << i;
		EXPECT_EQ(slotWidget(i)->value2, i) << i;
	}

	EXPECT_TRUE(getWidget("continue", "title")->disabled);
	EXPECT_TRUE(getWidget("load", "title")->disabled);
	EXPECT_EQ(getWidget("continue", "title")->value2, -1);
	EXPECT_EQ(selectedName(), "title/new");

	// "continue" can't be reached with the keys, and its action run anyway
	// refuses: there is nothing to continue.
	getWidget("continue", "title")->action();
	EXPECT_TRUE(onTitle());
	EXPECT_EQ(game.saveSlot, 0);
}

TEST_F(TitleScreen, SlotsAreLabelledByTheirGameFiles)
{
	writeGame(1, 3725, 100);
	writeCorrupt(2, 50);
	// a slot folder with files but no game file is an empty slot
	ASSERT_TRUE(writeTestFile("saves/4/beach1.json", "{}"));

	initTitle();

	EXPECT_STREQ(slotWidget(0)->label, "- empty -");
	EXPECT_STREQ(slotWidget(1)->label, "0% - 1h 02m 05s");
	EXPECT_EQ(slotWidget(1)->value, 1);
	EXPECT_STREQ(slotWidget(2)->label, "! Corrupt data");
	EXPECT_EQ(slotWidget(2)->value, 0);
	EXPECT_STREQ(slotWidget(4)->label, "- empty -");
	EXPECT_EQ(slotWidget(4)->value, 0);

	// with a game to continue, "continue" is where the menu opens
	EXPECT_FALSE(getWidget("continue", "title")->disabled);
	EXPECT_FALSE(getWidget("load", "title")->disabled);
	EXPECT_EQ(selectedName(), "title/continue");
}

TEST_F(TitleScreen, ContinueLoadsTheNewestGameThatCanBeLoaded)
{
	writeGame(1, 100, 300);
	writeGame(3, 333, 200);
	// newer still, but damaged: continuing it would end the program
	writeCorrupt(4, 10);

	initTitle();

	ASSERT_EQ(getWidget("continue", "title")->value2, 3);
	ASSERT_EQ(selectedName(), "title/continue");

	press(SDL_SCANCODE_RETURN);

	EXPECT_TRUE(inHub());
	EXPECT_EQ(game.saveSlot, 3);
	EXPECT_EQ(game.stats[STAT_TIME_PLAYED], 333);
}

TEST_F(TitleScreen, ContinueIsDisabledWhenOnlyDamagedGamesAreLeft)
{
	writeCorrupt(0, 10);

	initTitle();

	EXPECT_EQ(getWidget("continue", "title")->value2, -1);
	EXPECT_TRUE(getWidget("continue", "title")->disabled);
	EXPECT_EQ(selectedName(), "title/new");

	getWidget("continue", "title")->action();
	EXPECT_TRUE(onTitle());
}

TEST_F(TitleScreen, NewGameInAnEmptySlotIsSavedAtOnce)
{
	// what a world left behind in the slot goes with the old game
	ASSERT_TRUE(writeTestFile("saves/2/beach1.json", "{}"));
	game.stats[STAT_DEATHS] = 7;

	initTitle();

	press(SDL_SCANCODE_RETURN);

	ASSERT_EQ(getTitleSubState(), TITLE_NEW_GAME_SLOTS);
	for (int i = 0; i < NUM_SAVE_SLOTS; i++)
	{
		EXPECT_TRUE(slotWidget(i)->visible && !slotWidget(i)->disabled) << i;
	}
	EXPECT_TRUE(getWidget("cancel", "load")->visible);
	EXPECT_EQ(selectedName(), "saveSlot/save0");

	press(SDL_SCANCODE_DOWN);
	press(SDL_SCANCODE_DOWN);
	ASSERT_EQ(selectedName(), "saveSlot/save2");

	press(SDL_SCANCODE_RETURN);

	EXPECT_TRUE(inHub());
	EXPECT_EQ(game.saveSlot, 2);
	EXPECT_EQ(game.stats[STAT_DEATHS], 0);
	EXPECT_TRUE(fs::exists(slotPath(2)));
	EXPECT_FALSE(fs::exists("saves/2/beach1.json"));

	// the file is the new game, and only slot 2 was touched
	loadGame(2);
	EXPECT_EQ(game.cells, 5);
	EXPECT_EQ(game.hearts, 10);
	for (int i : {0, 1, 3, 4})
	{
		EXPECT_FALSE(fs::exists(slotPath(i))) << i;
	}
}

TEST_F(TitleScreen, AUsedSlotAsksBeforeItIsOverwritten)
{
	writeGame(1, 5000, 100);
	ASSERT_TRUE(writeTestFile("saves/1/beach1.json", "{}"));
	std::string before = readTestFile(slotPath(1));

	initTitle();

	press(SDL_SCANCODE_UP);
	press(SDL_SCANCODE_UP);
	ASSERT_EQ(selectedName(), "title/new");
	press(SDL_SCANCODE_RETURN);
	press(SDL_SCANCODE_DOWN);
	ASSERT_EQ(selectedName(), "saveSlot/save1");
	press(SDL_SCANCODE_RETURN);

	ASSERT_EQ(getTitleSubState(), TITLE_CONFIRM_OVERWRITE);
	EXPECT_TRUE(getWidget("ok", "delete")->visible);
	EXPECT_FALSE(slotWidget(1)->visible);
	// the safe answer is the one under Fire
	EXPECT_EQ(selectedName(), "delete/cancel");

	// "cancel": back to the slot list, nothing deleted
	press(SDL_SCANCODE_RETURN);
	EXPECT_EQ(getTitleSubState(), TITLE_NEW_GAME_SLOTS);
	EXPECT_TRUE(onTitle());
	EXPECT_EQ(readTestFile(slotPath(1)), before);
	EXPECT_TRUE(fs::exists("saves/1/beach1.json"));

	// asked again, "ok" starts a new game over the old one
	selectWidget("save1", "saveSlot");
	press(SDL_SCANCODE_RETURN);
	ASSERT_EQ(getTitleSubState(), TITLE_CONFIRM_OVERWRITE);
	press(SDL_SCANCODE_UP);
	ASSERT_EQ(selectedName(), "delete/ok");
	press(SDL_SCANCODE_RETURN);

	EXPECT_TRUE(inHub());
	EXPECT_EQ(game.saveSlot, 1);
	EXPECT_FALSE(fs::exists("saves/1/beach1.json"));
	loadGame(1);
	EXPECT_EQ(game.stats[STAT_TIME_PLAYED], 0);
}

TEST_F(TitleScreen, EscapeAndCancelReturnToTheMainMenu)
{
	writeGame(0, 10, 100);

	initTitle();

	// Escape in the overwrite question goes to the main menu, not the list
	selectWidget("new", "title");
	press(SDL_SCANCODE_RETURN);
	press(SDL_SCANCODE_RETURN);
	ASSERT_EQ(getTitleSubState(), TITLE_CONFIRM_OVERWRITE);

	press(SDL_SCANCODE_ESCAPE);
	EXPECT_EQ(getTitleSubState(), TITLE_MENU);
	EXPECT_TRUE(getWidget("new", "title")->visible);
	EXPECT_FALSE(getWidget("ok", "delete")->visible);
	EXPECT_FALSE(app.keyboard[SDL_SCANCODE_ESCAPE]);
	EXPECT_TRUE(fs::exists(slotPath(0)));

	// "cancel" under the load list
	selectWidget("load", "title");
	press(SDL_SCANCODE_RETURN);
	ASSERT_EQ(getTitleSubState(), TITLE_LOAD_SLOTS);
	selectWidget("cancel", "load");
	press(SDL_SCANCODE_RETURN);
	EXPECT_EQ(getTitleSubState(), TITLE_MENU);
	EXPECT_FALSE(getWidget("cancel", "load")->visible);
	EXPECT_TRUE(getWidget("exit", "title")->visible);
	EXPECT_TRUE(onTitle());
}

TEST_F(TitleScreen, TheLoadListOffersOnlyGamesThatCanBeLoaded)
{
	writeCorrupt(0, 300);
	writeGame(2, 222, 200);

	initTitle();

	press(SDL_SCANCODE_UP);
	ASSERT_EQ(selectedName(), "title/load");
	press(SDL_SCANCODE_RETURN);

	ASSERT_EQ(getTitleSubState(), TITLE_LOAD_SLOTS);
	EXPECT_TRUE(slotWidget(0)->disabled);
	EXPECT_TRUE(slotWidget(1)->disabled);
	EXPECT_FALSE(slotWidget(2)->disabled);
	EXPECT_TRUE(slotWidget(3)->disabled);
	EXPECT_TRUE(slotWidget(4)->disabled);
	EXPECT_TRUE(getWidget("cancel", "load")->visible);
	EXPECT_EQ(selectedName(), "saveSlot/save2");

	// the keys step over the slots that can't be loaded
	press(SDL_SCANCODE_DOWN);
	EXPECT_EQ(selectedName(), "load/cancel");
	press(SDL_SCANCODE_UP);
	EXPECT_EQ(selectedName(), "saveSlot/save2");

	// a disabled slot never loads, by Fire or by its action run directly
	for (int slot : {0, 1})
	{
		selectWidget(("save" + std::to_string(slot)).c_str(), "saveSlot");
		press(SDL_SCANCODE_RETURN);
		slotWidget(slot)->action();
		EXPECT_TRUE(onTitle()) << slot;
		EXPECT_EQ(getTitleSubState(), TITLE_LOAD_SLOTS) << slot;
	}

	selectWidget("save2", "saveSlot");
	press(SDL_SCANCODE_RETURN);

	EXPECT_TRUE(inHub());
	EXPECT_EQ(game.saveSlot, 2);
	EXPECT_EQ(game.stats[STAT_TIME_PLAYED], 222);
	EXPECT_EQ(readTestFile(slotPath(0)), "{\"cells\": 5,");
}

TEST_F(TitleScreen, ReturningReadsTheSlotsAgain)
{
	initTitle();
	ASSERT_TRUE(getWidget("continue", "title")->disabled);

	// a game written while the title was away (a mission's game-over menu)
	writeGame(3, 60, 0);
	app.delegate.logic = NULL;
	app.delegate.draw = NULL;

	returnToTitle();

	EXPECT_TRUE(onTitle());
	EXPECT_EQ(getTitleSubState(), TITLE_MENU);
	EXPECT_STREQ(slotWidget(3)->label, "0% - 0h 01m 00s");
	EXPECT_EQ(slotWidget(3)->value, 1);
	EXPECT_EQ(getWidget("continue", "title")->value2, 3);
	EXPECT_FALSE(getWidget("continue", "title")->disabled);
	EXPECT_FALSE(getWidget("load", "title")->disabled);
	EXPECT_EQ(selectedName(), "title/continue");

	// the slot is no longer taken for a new game without the question
	selectWidget("new", "title");
	press(SDL_SCANCODE_RETURN);
	selectWidget("save3", "saveSlot");
	press(SDL_SCANCODE_RETURN);
	EXPECT_EQ(getTitleSubState(), TITLE_CONFIRM_OVERWRITE);
}

TEST_F(TitleScreen, ReturningBeforeTheTitleWasEverBuiltBuildsIt)
{
	writeGame(1, 10, 0);

	// A fresh process (a -world start that ends at the game-over menu's title
	// button): the screen has not been built yet.
	EXPECT_EXIT(
		{
			returnToTitle();
			bool built = onTitle() && getWidget("new", "title")->action != NULL && getWidget("ok", "delete")->action != NULL && slotWidget(1)->value == 1 && getWidget("continue", "title")->value2 == 1;
			exit(built ? 0 : 2);
		},
		testing::ExitedWithCode(0), "");
}

TEST_F(TitleScreen, TheTitlePictureFadesIn)
{
	initFonts();
	initTitle();

	SDL_Rect area = {0, 0, SCREEN_WIDTH, 300};
	auto bright = [](Pixel p) { return p.r > 128 || p.g > 128 || p.b > 128; };

	prepareScene();
	drawTitle();
	EXPECT_EQ(findPixels(area, bright).w, 0) << "nothing shows on the first frame";

	for (int i = 0; i < 255; i++)
	{
		doTitle();
	}

	prepareScene();
	drawTitle();
	SDL_Rect box = findPixels(area, bright);
	EXPECT_GT(box.w, 400);
	EXPECT_NEAR(box.x + box.w / 2, SCREEN_WIDTH / 2, 20) << "centred";
}

TEST_F(TitleScreen, ExitEndsTheProgramWithStatusOne)
{
	initTitle();

	selectWidget("exit", "title");

	EXPECT_EXIT(press(SDL_SCANCODE_RETURN), testing::ExitedWithCode(1), "");
}

} // namespace
