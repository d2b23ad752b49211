// A scratch game folder for the game record's tests: the totals and trophy
// files of the start-up data set, the save folders, and a freshly started game.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common.h"

#include "game/game.h"
#include "system/files.h"
#include "system/lookup.h"
#include "test_support.h"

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
		createSaveFolders();

		destroyGame();
		initGame();
	}

	void TearDown() override
	{
		destroyGame();
	}

	static void installDataFile(const std::string &path)
	{
		ASSERT_TRUE(writeTestFile(path, readTestFile(std::string(FIXTURE_DIR) + "/game/" + path))) << path;
	}

	static std::string slotPath(int slot)
	{
		return "saves/" + std::to_string(slot) + "/game.json";
	}
};
