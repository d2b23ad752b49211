/*
 * Ends missions on a small test world in different ways and checks what is committed to save slot
 * 0 and what is rolled back. A test starts a world, completes it, quits it or loses it, and in
 * most cases runs doWorld until the delegate moves on. The outcome is then read from postMission,
 * the game state and the files in saves/0. SetUp saves a game with 5 cells and 10 hearts before a
 * world starts, and the rollback checks look for those same numbers.
 */
#include <filesystem>
#include <string>

#include "world/worldFixture.h"

#include "common.h"

#include "game/ending.h"
#include "game/game.h"
#include "game/hub.h"
#include "game/postMission.h"
#include "game/save.h"
#include "game/trophies.h"
#include "system/files.h"
#include "system/sprites.h"
#include "system/util.h"
#include "system/widgets.h"
#include "test_support.h"
#include "world/objectives.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace
{

// A mission played to its end on the test world, with a hub to come back to
// and a game file in slot 0.
class PostMissionTest : public WorldFixture
{
  protected:
	void SetUp() override
	{
		WorldFixture::SetUp();

		installHub();
		writeTestFile("data/hub/missions.json",
					  R"({"missions": [{"id": "otherWorld", "name": "Test", "description": "About", "requires": "", "x": 100, "y": 100}]})");

		std::error_code ec;
		// Empties the slot, so a file left by an earlier test cannot satisfy a check that one
		// exists. With an error_code the call reports trouble there and does not throw.
		fs::remove_all("saves/0", ec);
		createSaveFolders();

		game.saveSlot = 0;
		game.cells = 5;
		game.hearts = 10;
		saveGame(0);
		// Kept as text, to show later that a failing commit left the file unchanged to the last
		// byte.
		savedGame = readTestFile(gamePath);
	}

	void TearDown() override
	{
		// A test may end in the hub, so its missions and widgets are cleared before the world
		// fixture goes.
		clearHubMissions();
		hideAllWidgets();

		WorldFixture::TearDown();
	}

	void start(const std::string &overrides, const std::string &id = "testWorld")
	{
		compileWorld(id, worldJson(id, overrides), defaultGrid());
		startWorld(id);
		acceptIntro();
	}

	// The end countdown run out: the hand-over to the post-mission logic.
	void finish(void)
	{
		// The limit of 400 frames keeps a mission that does not end from hanging the run; the
		// ASSERT below then reports it.
		for (int i = 0; i < 400 && app.delegate.logic == doWorld; i++)
		{
			doWorld();
		}

		ASSERT_NE(app.delegate.logic, doWorld);
	}

	void complete(void)
	{
		// Sets the flag directly, whatever the objectives say, which is how a mission can end here
		// with a required one still short.
		world.allObjectivesComplete = 1;
		finish();
	}

	// What the mission gathered, all of it rolled back on a first-visit quit.
	static void gather(void)
	{
		// One cell, one heart and one key more than the saved game. The deaths and shots set below
		// are the exception: expectRolledBack wants them kept.
		game.cells = 6;
		game.hearts = 11;
		game.stats[STAT_HEARTS_FOUND] = 1;
		game.stats[STAT_CELLS_FOUND] = 1;
		game.stats[STAT_DEATHS] = 3;
		game.stats[STAT_SHOTS_FIRED] = 40;
		copyText(game.keys[0].type, "GoldKey", sizeof(game.keys[0].type));
		game.keys[0].num = 1;
	}

	static void expectRolledBack(void)
	{
		EXPECT_EQ(game.cells, 5);
		EXPECT_EQ(game.hearts, 10);
		EXPECT_EQ(game.stats[STAT_HEARTS_FOUND], 0);
		EXPECT_EQ(game.stats[STAT_CELLS_FOUND], 0);
		EXPECT_EQ(game.keys[0].num, 0);
		EXPECT_EQ(game.stats[STAT_DEATHS], 3) << "deaths stay counted";
		EXPECT_EQ(game.stats[STAT_SHOTS_FIRED], 40);
	}

	// The caller must delete the tree. A file that does not parse is reported here, but NULL is
	// still returned.
	static cJSON *readJson(const std::string &path)
	{
		cJSON *root = cJSON_Parse(readTestFile(path).c_str());
		EXPECT_NE(root, nullptr) << path;
		return root;
	}

	static std::string missionStatusInFile(void)
	{
		cJSON *root = readJson(gamePath);
		cJSON *m;
		std::string status = "(none)";

		cJSON_ArrayForEach(m, cJSON_GetObjectItem(root, "missions"))
		{
			if (strcmp(cJSON_GetObjectItem(m, "id")->valuestring, "testWorld") == 0)
			{
				status = cJSON_GetObjectItem(m, "status")->valuestring;
			}
		}

		// The status was copied into a std::string above, because this frees the text it came
		// from.
		cJSON_Delete(root);

		return status;
	}

	static bool inHub(void)
	{
		return app.delegate.logic == doHub;
	}

	static inline const std::string gamePath = "saves/0/game.json";
	static inline const std::string worldPath = "saves/0/testWorld.json";
	std::string savedGame;
};

TEST_F(PostMissionTest, StatusFollowsObjectivesAndLeftoverHeartsAndCells)
{
	// o1 counts towards a required target of 3, o2 towards an optional one of 2. So 3 and 1 is
	// partial, 2 and 2 is incomplete, and 3 and 2 is complete unless a heart is left behind.
	struct Case
	{
		const char *name;
		int o1, o2;
		bool heart;
		int status;
		const char *statusName;
	} cases[] = {
		{"everything", 3, 2, false, MS_COMPLETE, "MS_COMPLETE"},
		{"optional short", 3, 1, false, MS_PARTIAL, "MS_PARTIAL"},
		{"heart left", 3, 2, true, MS_MISSING_HEART_CELL, "MS_MISSING_HEART_CELL"},
		{"required short", 2, 2, false, MS_INCOMPLETE, "MS_INCOMPLETE"},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);

		std::error_code ec;
		// Without this, the world file of the row before would satisfy the check that this row
		// committed one.
		fs::remove(worldPath, ec);
		start(c.heart ? R"({"entities": [{"type": "TestThing", "name": "h", "at": "F"}]})" : "{}");

		// The objectives are set by hand: the completion countdown does not
		// look at them, the recorded status does.
		destroyObjectives();
		// calloc leaves b with required at 0, so it is optional, and with a NULL next, which ends
		// the list.
		Objective *a = (Objective *)calloc(1, sizeof(Objective));
		Objective *b = (Objective *)calloc(1, sizeof(Objective));
		copyText(a->description, "Find the thing", sizeof(a->description));
		a->targetValue = a->totalValue = 3;
		a->currentValue = c.o1;
		a->required = 1;
		b->targetValue = b->totalValue = 2;
		b->currentValue = c.o2;
		a->next = b;
		// The list head is a dummy node: the first objective hangs on its next, and the tail must
		// point at the last one.
		world.objectiveHead.next = a;
		world.objectiveTail = b;

		if (c.heart)
		{
			// Turned into a heart once the world is running, so it is still lying there
			// uncollected at the end.
			findEntity("h")->type = ET_HEART;
		}

		complete();

		EXPECT_EQ(postMission.status, c.status);
		EXPECT_EQ(getMissionStatus("testWorld"), c.status);
		EXPECT_EQ(missionStatusInFile(), c.statusName) << "committed to the slot";
		EXPECT_TRUE(fileExists(worldPath.c_str()));
		EXPECT_FALSE(fileExists("saves/0/game.json.tmp"));
		EXPECT_FALSE(fileExists("saves/0/testWorld.json.tmp"));

		if (c.status == MS_INCOMPLETE)
		{
			// An incomplete mission has no screen to show: the first frame of the logic already
			// goes to the hub.
			doPostMission();
			EXPECT_TRUE(inHub()) << "straight to the hub";
		}
		else
		{
			EXPECT_EQ(app.delegate.logic, doPostMission);
			EXPECT_EQ(app.isInMission, 0);
		}

		clearHubMissions();
		destroyWorld();
	}
}

TEST_F(PostMissionTest, ScreenRevealsLinesThenFireGoesToTheHub)
{
	start(R"({"objectives": [
		{"id": "O1", "targetName": "a", "description": "One", "totalValue": 1, "targetValue": 1, "currentValue": 1, "required": 1},
		{"id": "O2", "targetName": "b", "description": "Two", "totalValue": 1, "targetValue": 1, "currentValue": 1, "required": 1},
		{"id": "O3", "targetName": "c", "description": "Three", "totalValue": 1, "targetValue": 1, "currentValue": 1, "required": 1}]})");
	complete();
	ASSERT_EQ(app.delegate.logic, doPostMission);
	EXPECT_EQ(postMission.status, MS_COMPLETE);

	// Fire is held while the title slides up and the lines come: no effect.
	holdControl(CONTROL_FIRE, true);

	int frames = 0;

	while (!postMission.canContinue && frames < 200)
	{
		// Logic and drawing both run, since canContinue is set only once the last line has been
		// drawn.
		doPostMission();
		drawPostMission();
		frames++;
		ASSERT_EQ(app.delegate.logic, doPostMission) << "frame " << frames;
	}

	EXPECT_EQ(postMission.titleY, 50);
	// 67 frames to slide up, then two lines ten frames apart.
	EXPECT_GE(frames, 85);
	// 67 frames for the slide and 2 x 10 for the lines make 87, with a little room on both sides.
	EXPECT_LE(frames, 88);

	// Fire is still down from before the loop, so the first frame that accepts it leaves the
	// screen.
	doPostMission();
	EXPECT_TRUE(inHub());
	EXPECT_EQ(world.player, nullptr) << "the world is destroyed on leaving";
	holdControl(CONTROL_FIRE, false);
}

TEST_F(PostMissionTest, MissionPlusCommitsOnlyTheGameFile)
{
	start("{}");
	// Written after the start, so the mission does not load it; a commit of the world would
	// replace this text.
	writeTestFile(worldPath, "old world\n");
	game.plusFlags = PLUS_NO_DOORS;
	complete();

	EXPECT_EQ(readTestFile(worldPath), "old world\n");
	EXPECT_EQ(missionStatusInFile(), "MS_COMPLETE");
	game.plusFlags = 0;
}

TEST_F(PostMissionTest, QuitOnAFirstVisitRollsBackAndSavesInPlace)
{
	start(R"({"objectives": [
		{"id": "O1", "targetName": "a", "description": "One", "totalValue": 3, "targetValue": 3, "currentValue": 0, "required": 1}]})");
	ASSERT_FALSE(world.isReturnVisit);
	gather();

	// Quitting does not hand over at once; finish runs the frames until it does.
	quitMission();
	finish();

	EXPECT_TRUE(inHub());
	expectRolledBack();
	EXPECT_FALSE(fileExists(worldPath.c_str())) << "the world is not committed";

	cJSON *root = readJson(gamePath);
	EXPECT_EQ(cJSON_GetObjectItem(root, "hearts")->valueint, 10);
	// The deaths reach the file although the hearts beside them were rolled back.
	EXPECT_EQ(cJSON_GetObjectItem(cJSON_GetObjectItem(root, "stats"), "STAT_DEATHS")->valueint, 3);
	cJSON_Delete(root);
	EXPECT_EQ(missionStatusInFile(), "MS_INCOMPLETE") << "the status is recorded";
}

TEST_F(PostMissionTest, QuitOnAReturnVisitCommits)
{
	start("{}");
	// Set by hand, in place of a world saved by an earlier visit. The same gains as in the test
	// above are now kept and committed.
	world.isReturnVisit = 1;
	gather();

	quitMission();
	finish();

	EXPECT_TRUE(inHub());
	EXPECT_EQ(game.hearts, 11);
	EXPECT_TRUE(fileExists(worldPath.c_str()));

	cJSON *root = readJson(gamePath);
	EXPECT_EQ(cJSON_GetObjectItem(root, "hearts")->valueint, 11);
	cJSON_Delete(root);
}

TEST_F(PostMissionTest, AllyExitCommitsAndLeaves)
{
	// Written before the mission ends, because this one hands over to the ending.
	writeTestFile("data/misc/ending.txt", "The end.\n");
	start("{}", "teeka");

	// A trophy earned in the final mission, announced only outside missions.
	app.config.trophyAlert = 2;
	initTrophies();
	awardTrophy("BEACH");
	doTrophyAlerts();
	EXPECT_EQ(getAlertTrophy(), nullptr) << "held back during play";

	world.allObjectivesComplete = 1;
	finish();

	EXPECT_EQ(getMissionStatus("teeka"), MS_COMPLETE);
	EXPECT_TRUE(fileExists("saves/0/teeka.json"));
	EXPECT_EQ(world.player, nullptr);
	EXPECT_EQ(app.delegate.logic, doEnding) << "the ending follows";
	EXPECT_EQ(app.isInMission, 0);

	doTrophyAlerts();
	ASSERT_NE(getAlertTrophy(), nullptr) << "announced on the ending";
	EXPECT_STREQ(getAlertTrophy()->id, "BEACH");
}

TEST_F(PostMissionTest, GameOverRetryAndHubRollBackWithoutRecordingTheStatus)
{
	for (bool retry : {true, false})
	{
		SCOPED_TRACE(retry ? "retry" : "hub");

		start("{}");
		gather();
		world.state = WS_GAME_OVER;
		runFrames(200);

		getWidget(retry ? "retry" : "hub", "gameOver")->action();

		expectRolledBack();
		// A mission with no recorded status reads as locked.
		EXPECT_EQ(getMissionStatus("testWorld"), MS_LOCKED) << "not recorded";
		EXPECT_EQ(missionStatusInFile(), "(none)");
		EXPECT_FALSE(fileExists(worldPath.c_str()));

		cJSON *root = readJson(gamePath);
		EXPECT_EQ(cJSON_GetObjectItem(cJSON_GetObjectItem(root, "stats"), "STAT_DEATHS")->valueint, 3);
		cJSON_Delete(root);

		if (retry)
		{
			EXPECT_EQ(app.delegate.logic, doWorld);
			EXPECT_EQ(world.state, WS_INTRO);
			EXPECT_STREQ(world.id, "testWorld");
		}
		else
		{
			EXPECT_TRUE(inHub());
			EXPECT_EQ(world.player, nullptr);
			clearHubMissions();
		}

		// The rollback keeps these two, so they are cleared and saved; otherwise the second round
		// would find the 3 deaths of the first already in the file.
		game.stats[STAT_DEATHS] = 0;
		game.stats[STAT_SHOTS_FIRED] = 0;
		saveGame(0);
	}
}

TEST_F(PostMissionTest, AFailingCommitLeavesTheOldGameFileWhole)
{
	// A directory in the way of the world file, or of the temporary game file.
	for (const char *blocker : {"saves/0/testWorld.json/x", "saves/0/game.json.tmp/x"})
	{
		SCOPED_TRACE(blocker);

		start("{}");
		// Creating the inner folder makes the path above it a directory, so it cannot be written
		// as a file.
		fs::create_directories(blocker);

		const char *message = strstr(blocker, "game.json.tmp") ? "Failed to save game" : "Failed to save file 'saves/0/testWorld.json'";

		// The commit ends the process, so it runs in a child. The child's files are on the same
		// disk, where the checks below find them, while the world here stays unfinished.
		EXPECT_EXIT(complete(), testing::ExitedWithCode(1), message);

		EXPECT_EQ(readTestFile(gamePath), savedGame);
		EXPECT_FALSE(fileExists("saves/0/testWorld.json.tmp"));

		std::error_code ec;
		fs::remove_all(fs::path(blocker).parent_path(), ec);
		destroyWorld();
	}
}

} // namespace
