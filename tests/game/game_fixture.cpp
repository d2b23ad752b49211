/*
 * Brings the game up for tests, from a bare record to a whole screen with its data. The screen
 * path links the data folders and copies the widget sources first, then opens the window, the
 * lookups, the interface and last the game record. TearDown drops the record and the lookups
 * before the graphics go.
 */
#include "game/game_fixture.h"

#include "system/atlas.h"
#include "system/config.h"
#include "system/locale.h"
#include "system/sprites.h"
#include "system/text.h"
#include "system/widgets.h"

namespace fs = std::filesystem;

void startFreshGame(void)
{
	createSaveFolders();

	destroyGame();
	initGame();
}

void startInterfaceAndGame(bool withFont)
{
	initStrings();

	if (withFont)
	{
		initFonts();
	}

	initAtlas();
	initSprites();
	initWidgets();

	startFreshGame();
}

void GameDataScreen::SetUp()
{
	GraphicsTest::SetUp();

	linkScreenData();
	copyWidgetSources();

	startScreens();
}

void GameDataScreen::TearDown()
{
	destroyGame();
	destroyLookups();

	GraphicsTest::TearDown();
}

void GameDataScreen::linkGameData(std::initializer_list<const char *> folders)
{
	std::error_code ec;

	// Deleting a link does not touch its target, so the source tree's data stays; errors land in
	// ec and are ignored.
	fs::remove_all("saves", ec);
	fs::remove_all("data", ec);
	fs::create_directories("data");

	for (const char *folder : folders)
	{
		fs::create_directory_symlink(fs::path(SOURCE_DIR) / "data" / folder, fs::path("data") / folder, ec);
	}
}

void GameDataScreen::linkScreenData(void)
{
	linkGameData({"atlas", "gfx", "meta", "misc", "music", "sound", "sprites", "maps", "locale", "hub"});
}

void GameDataScreen::copyWidgetSources(void)
{
	copyFolderFiles(std::string(SOURCE_DIR) + "/tools/text/widgets", "data/widgets");
}

void GameDataScreen::startScreens(bool withFont)
{
	setDefaultConfig();
	openWindow(SCREEN_WIDTH, SCREEN_HEIGHT);
	app.lastButtonPressed = -1;

	initLookups();
	startInterfaceAndGame(withFont);
}
