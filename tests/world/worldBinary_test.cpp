/*
 * Runs the game program on the repository's data through a link in the scratch folder and judges
 * the run by its output and the save it leaves.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "test_support.h"

namespace fs = std::filesystem;

// The real game with the built data set plays the tutorial beach headless.
TEST(WorldBinary, PlaysTheBeachFromTheCommandLine)
{
	std::string data = std::string(SOURCE_DIR) + "/data";

	if (!fs::exists(data + "/maps/beachApproach.json"))
	{
		GTEST_SKIP() << "the game's data set has not been built";
	}

	fs::create_directory_symlink(data, "data");

	RunResult r = runGameBinary("-info -world beachApproach", 4.0);

	// The game plays on until it is stopped, so reaching the four-second limit is the success and
	// an early end the failure.
	EXPECT_TRUE(r.timedOut) << r.output;
	EXPECT_EQ(r.status, 0) << r.output;
	EXPECT_NE(r.output.find("Loading world 'data/maps/beachApproach.json'"), std::string::npos) << r.output;
	EXPECT_NE(r.output.find("beachApproach.raw.z"), std::string::npos) << r.output;
	EXPECT_EQ(r.output.find("ERROR"), std::string::npos) << r.output;
	EXPECT_EQ(r.output.find("CRITICAL"), std::string::npos) << r.output;
	EXPECT_TRUE(fs::exists("saves/0/game.json"));
}
