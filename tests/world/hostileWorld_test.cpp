// World files that once made the game misbehave (an endless recursion, signed
// overflows in mirrored worlds and while playing), each loaded as the game
// loads the tutorial beach, with the built data set: they must be refused
// with a message naming the key, and their sound neighbours must play.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common.h"
#include "entities/structures/structure.h"
#include "entities/unit.h"
#include "game/game.h"
#include "system/files.h"
#include "system/graphics_support.h"
#include "system/init.h"
#include "system/lookup.h"
#include "system/util.h"
#include "test_support.h"
#include "world/world.h"
#include "world/worldLoader.h"

namespace fs = std::filesystem;

namespace
{

#define PLUS_MIRROR 0x20

class HostileWorld : public GraphicsTest
{
  protected:
	void SetUp(void) override
	{
		std::string data = std::string(SOURCE_DIR) + "/data";

		if (!fs::exists(data + "/maps/beachApproach.json"))
		{
			GTEST_SKIP() << "the game's data set has not been built";
		}

		// data/ links to the built data but for the maps, which each test
		// writes (the tile maps are the built ones).
		fs::remove_all("data");
		fs::remove_all("saves");
		fs::create_directories("data/maps");

		for (const fs::directory_entry &entry : fs::directory_iterator(data))
		{
			if (entry.path().filename() != "maps")
			{
				fs::create_directory_symlink(entry.path(), "data" / entry.path().filename());
			}
		}

		fs::create_directory_symlink(data + "/maps/raw", "data/maps/raw");

		GraphicsTest::SetUp();
		openWindow(1280, 720);

		initLookups();
		createSaveFolders();

		// (without an audio device every sound warns)
		SDL_LogPriority priority = SDL_LogGetPriority(SDL_LOG_CATEGORY_APPLICATION);
		SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_ERROR);
		initGameSystems();
		SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, priority);
	}

	void TearDown(void) override
	{
		if (IsSkipped())
		{
			return;
		}

		destroyWorld();
		destroyGame();
		destroyLookups();

		GraphicsTest::TearDown();

		game.plusFlags = 0;
		fs::remove_all("data");
	}

	// The fixture as the tutorial beach's world file.
	static void placeWorld(const std::string &fixture)
	{
		ASSERT_TRUE(writeTestFile("data/maps/beachApproach.json", readTestFile(std::string(FIXTURE_DIR) + "/hostile/" + fixture)));
	}

	// The same with pieces of its text replaced.
	static void placeWorld(const std::string &fixture, const std::vector<std::pair<std::string, std::string>> &edits)
	{
		std::string text = readTestFile(std::string(FIXTURE_DIR) + "/hostile/" + fixture);

		for (const auto &[from, to] : edits)
		{
			size_t at = text.find(from);

			ASSERT_NE(at, std::string::npos) << from;

			text.replace(at, from.size(), to);
		}

		ASSERT_TRUE(writeTestFile("data/maps/beachApproach.json", text));
	}

	static void play(int frames)
	{
		copyText(game.worldId, "beachApproach", sizeof(game.worldId));

		initWorld();

		for (int i = 0; i < frames; i++)
		{
			doWorld();
		}
	}

	static Entity *find(int type)
	{
		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			if (e->type == type)
			{
				return e;
			}
		}

		return NULL;
	}
};

} // namespace

TEST_F(HostileWorld, UnusableNumbersAndStemsAreRefusedNamingTheKey)
{
	struct Case
	{
		const char *fixture;
		int plusFlags;
		const char *message;
	} cases[] = {
		{"world_recursion_min.json", 0, "'enemyTypes' has the stem 'GenericEvil', which makes the generic kind 'GenericEvilSmerp' instead of a concrete one"},
		{"door_mirror_min.json", PLUS_MIRROR, "\"tx\" is out of range .-12800 to 25600.: -2.14748e\\+09"},
		{"lift_mirror_min.json", PLUS_MIRROR, "\"tx\" is out of range"},
		{"tele_mirror_min.json", PLUS_MIRROR, "\"tx\" is out of range"},
		{"unit_mirror_min.json", PLUS_MIRROR, "unit '.*' .PistolSmerp. \"startX\" is out of range"},
		{"game_lift_min.beachApproach.json", 0, "\"tx\" is out of range"},
		{"game_smerp_min.beachApproach.json", 0, "\"health\" is out of range .0 to 1000000."},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.fixture);

		placeWorld(c.fixture);
		game.plusFlags = c.plusFlags;

		EXPECT_EXIT(loadWorld("beachApproach"), testing::ExitedWithCode(1), std::string("World file 'data/maps/beachApproach.json'.*") + c.message);
	}
}

TEST_F(HostileWorld, SpeedsMustStayWithinATileAFrame)
{
	placeWorld("game_lift_min.beachApproach.json", {{"\"tx\":-2147483648", "\"tx\":700"}, {"\"speed\":2", "\"speed\":-2147483648"}});

	EXPECT_EXIT(loadWorld("beachApproach"), testing::ExitedWithCode(1), "\"speed\" is out of range .0 to 64.");
}

// The same worlds with numbers the game can use load and play, mirrored or
// not (under the sanitizers, any overflow left would end the test).
TEST_F(HostileWorld, TheirSoundNeighboursPlay)
{
	placeWorld("lift_mirror_min.json", {{"\"tx\":-2147483648", "\"tx\":700"}});
	game.plusFlags = PLUS_MIRROR;

	play(120);

	Structure *lift = (Structure *)find(ET_LIFT);

	ASSERT_NE(lift, nullptr);
	EXPECT_EQ(lift->tx, MAP_PIXEL_WIDTH - 700);

	destroyWorld();

	placeWorld("game_smerp_min.beachApproach.json", {{"\"health\":-2147483648", "\"health\":0"}});
	game.plusFlags = 0;

	// A Smerp that starts at no health dies at once and is counted once.
	play(240);

	EXPECT_EQ(game.stats[STAT_ENEMIES_KILLED], 1);
}
