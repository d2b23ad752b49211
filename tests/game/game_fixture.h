// A scratch game folder for the game record's tests: the totals and trophy
// files of the start-up data set, the save folders, and a freshly started game.
// And the screens' fixture: the game's own data in a headless window.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "common.h"

#include "game/game.h"
#include "system/files.h"
#include "system/graphics_support.h"
#include "system/lookup.h"
#include "test_support.h"

// The save folders, and a new game record in place of any earlier one.
void startFreshGame(void);
// What the game starts after its window: the interface strings, the font
// when asked for, the atlas, the sprites and the widgets; then the save
// folders and a new game record.
void startInterfaceAndGame(bool withFont = false);

class GameRecord : public testing::Test
{
protected:
	void SetUp() override
	{
		std::error_code ec;

		std::filesystem::remove_all("saves", ec);
		std::filesystem::remove_all("data", ec);

		installDataFile("data/meta/meta.json");
		installDataFile("data/misc/trophies.json");

		initLookups();
		startFreshGame();
	}

	void TearDown() override
	{
		destroyGame();
	}

	static void installDataFile(const std::string &path)
	{
		installSourceFile("tests/fixtures/game/" + path, path);
	}

	static std::string slotPath(int slot)
	{
		return "saves/" + std::to_string(slot) + "/game.json";
	}
};

// A screen over the game's own data, linked in read-only, with the widgets
// copied from their sources (so that a fresh checkout's definitions are the
// ones tested) and a scratch saves folder, in a headless window of the
// game's size. SetUp links the folders a screen reads and starts the game;
// a screen that needs more calls the steps itself.
class GameDataScreen : public GraphicsTest
{
protected:
	void SetUp() override;
	void TearDown() override;

	// Clears the saves and data folders and links each of these folders of
	// the game's data into data.
	static void linkGameData(std::initializer_list<const char *> folders);
	// The folders the screens read.
	static void linkScreenData(void);
	// The widget definitions from their sources into data/widgets.
	static void copyWidgetSources(void);
	// The default configuration, the window of the game's size with no
	// button pressed yet, the lookups, the interface and a new game.
	void startScreens(bool withFont = false);
};
