// Game files: round trips through the five slots, damaged files, labels, the
// "continue" choice, the roll-back of an abandoned mission and slot deletion.
#include "game_fixture.h"

#include <csignal>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include "game/save.h"
#include "log_capture.h"
#include "game/trophies.h"

namespace fs = std::filesystem;

// Exercises saving, loading, labelling, rolling back and deleting game files through the global
// `game` state and real files under the relative folder `saves`. A test either fills `game` and
// calls `saveGame(0)`, which writes to the slot held in `game.saveSlot`, or writes a text built by
// `gameFileWith` straight into a slot. It then loads or labels that slot and compares memory or
// file bytes. `saveSlot` therefore has to be set before a save. Calls expected to end the process
// run in a child, so the test's own `game` stays as it was.
static void addMission(const char *id, int status)
{
	GameMission *m = (GameMission *)calloc(1, sizeof(GameMission));

	strcpy(m->id, id);
	m->status = status;
	game.missionTail->next = m;
	game.missionTail = m;
}

// Walks from `missionHead.next`, because the head is a sentinel that carries no mission. The list
// keeps its order, so comparing the result also checks the order in which missions were loaded.
static std::vector<std::pair<std::string, int>> missionList(void)
{
	std::vector<std::pair<std::string, int>> list;

	for (GameMission *m = game.missionHead.next; m != NULL; m = m->next)
	{
		list.emplace_back(m->id, m->status);
	}

	return list;
}

// Sets access and modification time alike, in whole seconds. It has to run after the file is
// written, since writing stamps the file with the current time. A failed assertion returns from
// this helper but does not stop the test that called it.
static void setMTime(const std::string &path, time_t t)
{
	struct utimbuf times = {t, t};

	ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

// A valid game file with the given text in place of one of its members.
static std::string gameFileWith(const std::string &member, const std::string &value)
{
	// The defaults form a complete valid file. A member name that matches none of the six, such as
	// the empty string, leaves them all in place.
	std::string cells = "5", hearts = "10";
	std::string stats = R"({"STAT_DEATHS": 3, "STAT_TIME_PLAYED": 3725})";
	std::string keys = R"([{"type": "BronzeKey", "num": 2}, {"type": "", "num": 0}])";
	std::string missions = R"([{"id": "beachApproach", "status": "MS_COMPLETE"}])";
	std::string trophies = R"([{"id": "BEACH", "awardDate": 1700000000}])";

	if (member == "cells") cells = value;
	if (member == "hearts") hearts = value;
	if (member == "stats") stats = value;
	if (member == "keys") keys = value;
	if (member == "missions") missions = value;
	if (member == "trophies") trophies = value;

	std::string text = "{";
	auto add = [&](const char *name, const std::string &v) {
		// The value "-" leaves the member out altogether, which is how the cases with a missing
		// member are made.
		if (v != "-")
		{
			// A comma goes in front once something follows the opening brace. With "cells" left
			// out the text is still one character long when "hearts" arrives, so hearts starts
			// without a comma and stats gets one.
			text += (text.size() > 1 ? ", \"" : "\"") + std::string(name) + "\": " + v;
		}
	};
	add("cells", cells);
	add("hearts", hearts);
	add("stats", stats);
	add("keys", keys);
	add("missions", missions);
	add("trophies", trophies);

	return text + "}\n";
}

TEST_F(GameRecord, EverySlotRoundTripsEveryField)
{
	for (int slot = 0; slot < NUM_SAVE_SLOTS; slot++)
	{
		// Clears the missions and trophies of the previous round, which would otherwise pile up in
		// the next slot's file.
		resetGame();
		game.saveSlot = slot;
		game.cells = 6 + slot;
		game.hearts = 11 + slot;

		for (int i = 0; i < STAT_MAX; i++)
		{
			// The value names both the statistic and the slot: statistic 3 in slot 2 holds 302. A
			// swapped index or a file read from the wrong slot then shows up as a mismatch.
			game.stats[i] = i * 100 + slot;
		}

		strcpy(game.keys[0].type, "GoldKey");
		game.keys[0].num = 1 + slot;
		// Stash slot 1 stays empty on purpose, so the test can see that a gap between keys
		// survives and that later keys don't move up.
		strcpy(game.keys[2].type, "WhiteKeycard");
		game.keys[2].num = 3;

		addMission("beachApproach", MS_COMPLETE);
		// Takes a different status number in each slot, from 0 to 4, so the statuses are covered
		// across the slots as a whole.
		addMission("greenlands", slot % 5);
		addMission("abyss", MS_PARTIAL);

		getTrophy("HEY_BUDDY")->awardDate = 1600000000 + slot;

		saveGame(0);
	}

	// Loaded in another order, so nothing can come from the game in memory.
	for (int slot : {3, 0, 4, 1, 2})
	{
		loadGame(slot);

		SCOPED_TRACE(slot);
		EXPECT_EQ(game.saveSlot, slot);
		EXPECT_EQ(game.cells, 6 + slot);
		EXPECT_EQ(game.hearts, 11 + slot);

		for (int i = 0; i < STAT_MAX; i++)
		{
			EXPECT_EQ(game.stats[i], i * 100 + slot) << i;
		}

		EXPECT_STREQ(game.keys[0].type, "GoldKey");
		EXPECT_EQ(game.keys[0].num, 1 + slot);
		EXPECT_STREQ(game.keys[1].type, "");
		EXPECT_EQ(game.keys[1].num, 0);
		EXPECT_STREQ(game.keys[2].type, "WhiteKeycard");
		EXPECT_EQ(game.keys[2].num, 3);

		std::vector<std::pair<std::string, int>> expected = {{"beachApproach", MS_COMPLETE}, {"greenlands", slot % 5}, {"abyss", MS_PARTIAL}};
		EXPECT_EQ(missionList(), expected);
		EXPECT_EQ(getMissionStatus("greenlands"), slot % 5);

		EXPECT_EQ(getTrophy("HEY_BUDDY")->awardDate, 1600000000 + slot);
		EXPECT_EQ(getTrophy("BEACH")->awardDate, 0);
		// A trophy read from a file must not be flagged for notification as if it had just been
		// won.
		EXPECT_EQ(getTrophy("HEY_BUDDY")->notify, 0u);
	}

	// Saving what was loaded gives the same bytes again.
	loadGame(2);
	// The bytes are read before the save below overwrites the same file.
	std::string before = readTestFile(slotPath(2));
	saveGame(0);
	EXPECT_EQ(readTestFile(slotPath(2)), before);
}

TEST_F(GameRecord, AnEmptySlotIsANewGameAndSavesInTheFileFormat)
{
	// These leftovers must vanish: loading a slot without a file has to reset the state, not
	// merely skip the reading.
	game.cells = 99;
	game.stats[STAT_DEATHS] = 4;

	loadGame(3);

	EXPECT_EQ(game.saveSlot, 3);
	EXPECT_EQ(game.cells, 5);
	EXPECT_EQ(game.hearts, 10);
	EXPECT_EQ(game.stats[STAT_DEATHS], 0);
	// Loading alone must not create the file; it appears with the save that follows.
	EXPECT_FALSE(fs::exists(slotPath(3)));

	saveGame(0);

	std::string text = readTestFile(slotPath(3));
	ASSERT_FALSE(text.empty());
	EXPECT_EQ(text.back(), '\n');

	cJSON *root = cJSON_Parse(text.c_str());
	ASSERT_NE(root, nullptr);

	const char *order[] = {"cells", "hearts", "stats", "keys", "missions", "trophies"};
	// cJSON keeps members as a linked list in file order, so following `next` checks the order of
	// the members as well as their names.
	cJSON *member = root->child;

	for (const char *name : order)
	{
		ASSERT_NE(member, nullptr);
		EXPECT_STREQ(member->string, name);
		member = member->next;
	}

	// The end of the list after the six names shows that no further member was written.
	EXPECT_EQ(member, nullptr);

	cJSON *stats = cJSON_GetObjectItem(root, "stats");
	EXPECT_EQ(cJSON_GetArraySize(stats), STAT_MAX);
	EXPECT_STREQ(stats->child->string, "STAT_MISSIONS_COMPLETE");
	// cJSON objects can be indexed like arrays, so this ties a statistic's position in the file to
	// its enum value.
	EXPECT_STREQ(cJSON_GetArrayItem(stats, STAT_TIME_PLAYED)->string, "STAT_TIME_PLAYED");

	cJSON *keys = cJSON_GetObjectItem(root, "keys");
	ASSERT_EQ(cJSON_GetArraySize(keys), NUM_STASH_SLOTS);
	cJSON *key;
	cJSON_ArrayForEach(key, keys)
	{
		EXPECT_STREQ(cJSON_GetObjectItem(key, "type")->valuestring, "");
		EXPECT_EQ(cJSON_GetObjectItem(key, "num")->valueint, 0);
	}

	EXPECT_EQ(cJSON_GetArraySize(cJSON_GetObjectItem(root, "missions")), 0);

	cJSON *trophies = cJSON_GetObjectItem(root, "trophies");
	ASSERT_EQ(cJSON_GetArraySize(trophies), getNumTrophies());
	EXPECT_STREQ(cJSON_GetObjectItem(trophies->child, "id")->valuestring, "BEACH");
	cJSON *trophy;
	cJSON_ArrayForEach(trophy, trophies)
	{
		EXPECT_EQ(cJSON_GetObjectItem(trophy, "awardDate")->valuedouble, 0);
	}

	// Frees the whole tree, including the stats, keys and trophies nodes borrowed from it above.
	cJSON_Delete(root);
}

TEST_F(GameRecord, FilesReadSafelyWhereTheyStrayHarmlessly)
{
	struct Case
	{
		const char *what;
		std::string text;
		// A plain function pointer is enough because the lambdas capture nothing and look at the
		// global `game`.
		void (*check)(void);
	};

	const Case cases[] = {
		{"a missing statistic is 0 and is written back as 0",
		 gameFileWith("stats", R"({"STAT_TIME_PLAYED": 50})"),
		 [] {
			 // The second round of checks runs on a file written by `saveGame`, so the absent
			 // statistic has to come back as 0 from there too.
			 EXPECT_EQ(game.stats[STAT_DEATHS], 0);
			 EXPECT_EQ(game.stats[STAT_TIME_PLAYED], 50);
		 }},
		{"a count beyond int stays at the largest int",
		 gameFileWith("stats", R"({"STAT_FLY_TIME": 4294967295})"),
		 [] { EXPECT_EQ(game.stats[STAT_FLY_TIME], INT_MAX); }},
		{"keys past the eighth are ignored",
		 gameFileWith("keys", R"([{"type":"BronzeKey","num":1},{"type":"SilverKey","num":1},{"type":"GoldKey","num":1},{"type":"RedKeycard","num":1},{"type":"BlueKeycard","num":1},{"type":"GreenKeycard","num":1},{"type":"YellowKeycard","num":1},{"type":"WhiteKeycard","num":1},{"type":"Jorl","num":1}])"),
		 [] {
			 // The ninth entry is a type that is refused as no key when it sits within the stash.
			 // Here it lies past the last slot, so the file still loads.
			 EXPECT_STREQ(game.keys[7].type, "WhiteKeycard");
			 EXPECT_STREQ(game.keys[0].type, "BronzeKey");
		 }},
		{"two entries of one kind of key become one of both counts",
		 gameFileWith("keys", R"([{"type":"GoldKey","num":2},{"type":"SilverKey","num":1},{"type":"GoldKey","num":3}])"),
		 [] {
			 EXPECT_STREQ(game.keys[0].type, "GoldKey");
			 // The counts 2 and 3 merge into the first GoldKey entry as 5. SilverKey stays in slot
			 // 1, and the slot of the second GoldKey entry becomes free.
			 EXPECT_EQ(game.keys[0].num, 5);
			 EXPECT_EQ(game.keys[1].num, 1);
			 EXPECT_EQ(game.keys[2].num, 0);
			 EXPECT_STREQ(game.keys[2].type, "");
		 }},
		{"a free stash slot drops whatever type it names",
		 gameFileWith("keys", R"([{"type":"Jorl","num":0}])"),
		 [] { EXPECT_STREQ(game.keys[0].type, ""); }},
		{"a trophy the game no longer has is ignored",
		 gameFileWith("trophies", R"([{"id":"GONE_NOW","awardDate":5},{"id":"BEACH","awardDate":7}])"),
		 [] { EXPECT_EQ(getTrophy("BEACH")->awardDate, 7); }},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);
		ASSERT_TRUE(writeTestFile(slotPath(1), c.text));
		// The label is taken before loading: a non-empty one means the file counts as sound, while
		// a damaged file gives an empty one.
		EXPECT_NE(std::string(getSaveSlotLabel(slotPath(1).c_str())), "");

		loadGame(1);
		c.check();

		// Writes back the tolerated state and loads it again, so the correction has to hold in the
		// saved form as well.
		saveGame(0);
		loadGame(1);
		c.check();
	}
}

// Damaged game files: each is labelled as corrupt, never chosen for
// "continue", refused by the loaders with a message, and left as it was.
static const struct
{
	// Shown through SCOPED_TRACE, so a failure inside the shared loops names the damaged file that
	// caused it.
	const char *what;
	// The whole content of the file, which may not be JSON at all. The text cut at 60 characters
	// ends inside the second statistic's name, right after `"STAT`, so its strings and braces stay
	// open.
	std::string text;
} damagedFiles[] = {
	{"empty", ""},
	{"not JSON", "cells: 5\n"},
	{"cut short", gameFileWith("", "").substr(0, 60)},
	{"not an object", "[1, 2]\n"},
	{"no cells", gameFileWith("cells", "-")},
	{"no trophies", gameFileWith("trophies", "-")},
	{"cells as text", gameFileWith("cells", "\"5\"")},
	{"hearts beyond int", gameFileWith("hearts", "3000000000")},
	{"negative cells", gameFileWith("cells", "-1")},
	{"fractional hearts", gameFileWith("hearts", "2.5")},
	{"stats not an object", gameFileWith("stats", "[]")},
	{"a statistic as text", gameFileWith("stats", R"({"STAT_DEATHS": "many"})")},
	{"a negative statistic", gameFileWith("stats", R"({"STAT_DEATHS": -3})")},
	{"a statistic beyond 32 bits", gameFileWith("stats", R"({"STAT_DEATHS": 1e20})")},
	{"keys not an array", gameFileWith("keys", "{}")},
	{"a stashed entity that is no key", gameFileWith("keys", R"([{"type": "Jorl", "num": 1}])")},
	{"a stashed sprite that is no key", gameFileWith("keys", R"([{"type": "Blaze", "num": 2}])")},
	{"a stashed key without a type", gameFileWith("keys", R"([{"type": "", "num": 2}])")},
	{"a negative key count", gameFileWith("keys", R"([{"type": "GoldKey", "num": -1}])")},
	{"a stash entry that is no object", gameFileWith("keys", "[3]")},
	{"a status of another family", gameFileWith("missions", R"([{"id": "beachApproach", "status": "STAT_TIME_PLAYED"}])")},
	{"an unknown status", gameFileWith("missions", R"([{"id": "beachApproach", "status": "MS_WON"}])")},
	{"a mission id that is a path", gameFileWith("missions", R"([{"id": "../config", "status": "MS_COMPLETE"}])")},
	{"a mission id too long", gameFileWith("missions", R"([{"id": "abcdefghijklmnopqrstuvwxyz0123456789", "status": "MS_COMPLETE"}])")},
	{"an award date as text", gameFileWith("trophies", R"([{"id": "BEACH", "awardDate": "today"}])")},
	{"a negative award date", gameFileWith("trophies", R"([{"id": "BEACH", "awardDate": -5}])")},
};

TEST_F(GameRecord, DamagedFilesAreLabelledCorruptAndNeverContinued)
{
	for (const auto &c : damagedFiles)
	{
		SCOPED_TRACE(c.what);

		ASSERT_TRUE(writeTestFile(slotPath(2), gameFileWith("", "")));
		// The sound file is deliberately the older one. By time alone the damaged slot 4 would
		// win, so an answer of 2 proves that damage excludes a slot.
		setMTime(slotPath(2), 1000000);
		ASSERT_TRUE(writeTestFile(slotPath(4), c.text));
		setMTime(slotPath(4), 2000000);

		EXPECT_EQ(std::string(getSaveSlotLabel(slotPath(4).c_str())), "");
		EXPECT_EQ(getMostRecentSaveSlot(), 2);
	}
}

TEST_F(GameRecord, DamagedFilesAreRefusedForLoadingAndKeptWhole)
{
	for (const auto &c : damagedFiles)
	{
		SCOPED_TRACE(c.what);

		ASSERT_TRUE(writeTestFile(slotPath(4), c.text));

		// EXPECT_EXIT runs the call in a child process, so its exit doesn't end the test run. The
		// file on disk is shared, which lets the parent check afterwards that the bytes are
		// unchanged.
		EXPECT_EXIT(loadGame(4), testing::ExitedWithCode(1), "Corrupt save file: saves/4/game.json");
		EXPECT_EQ(readTestFile(slotPath(4)), c.text);

		// The load above happened in the child and left this process's `game` alone, so the slot
		// has to be set by hand before restoring.
		game.saveSlot = 4;
		EXPECT_EXIT(restoreGameState(), testing::ExitedWithCode(1), "Corrupt save file: saves/4/game.json");
		EXPECT_EQ(readTestFile(slotPath(4)), c.text);
	}
}

TEST_F(GameRecord, AFolderInPlaceOfTheGameFileIsCorrupt)
{
	// Creates a folder at the path of the game file itself. Something exists there, so the slot
	// must not pass for an empty one that starts a new game.
	fs::create_directories(slotPath(0));

	EXPECT_EQ(std::string(getSaveSlotLabel(slotPath(0).c_str())), "");
	EXPECT_EQ(getMostRecentSaveSlot(), -1);
	EXPECT_EXIT(loadGame(0), testing::ExitedWithCode(1), "Corrupt save file");
}

TEST_F(GameRecord, SlotLabelsShowPercentAndTimePlayed)
{
	struct Case
	{
		// Replacement totals for the collectables, or null to keep those in place. Written totals
		// stay for the cases after them, so the cases relying on the fixture's totals come first.
		const char *meta;
		const char *stats;
		// The percentage is found over total: 2 + 3 + 1 + 3 + 1 is 10 of 40, or 25%. The time
		// splits 3725 seconds into 1 hour, 2 minutes and 5 seconds. 400000 seconds would be over
		// 111 hours and shows as the cap, 99h 59m 59s. Totals of zero give 0% instead of a
		// division by zero.
		const char *label;
	};

	const Case cases[] = {
		// 10 of the 40 collectables of the fixture's totals
		{nullptr, R"({"STAT_KEYS_FOUND": 2, "STAT_CELLS_FOUND": 3, "STAT_HEARTS_FOUND": 1, "STAT_TARGETS_DEFEATED": 3, "STAT_MIAS_RESCUED": 1, "STAT_TIME_PLAYED": 3725})", "25% - 1h 02m 05s"},
		{nullptr, R"({})", "0% - 0h 00m 00s"},
		{nullptr, R"({"STAT_KEYS_FOUND": 10, "STAT_CELLS_FOUND": 5, "STAT_HEARTS_FOUND": 7, "STAT_TARGETS_DEFEATED": 12, "STAT_MIAS_RESCUED": 6, "STAT_TIME_PLAYED": 400000})", "100% - 99h 59m 59s"},
		// statistics other than the five collections don't count
		{nullptr, R"({"STAT_MISSIONS_COMPLETE": 8, "STAT_ENEMIES_KILLED": 40, "STAT_TIME_PLAYED": 59})", "0% - 0h 00m 59s"},
		{R"({"totalKeys": 0, "totalTargets": 0, "totalMIAs": 0, "totalHearts": 0, "totalCells": 0})", R"({"STAT_KEYS_FOUND": 3})", "0% - 0h 00m 00s"},
		// five counts that would overflow an int when added
		{R"({"totalKeys": 2147483647, "totalTargets": 2147483647, "totalMIAs": 2147483647, "totalHearts": 2147483647, "totalCells": 2147483647})",
		 R"({"STAT_KEYS_FOUND": 4294967295, "STAT_CELLS_FOUND": 4294967295, "STAT_HEARTS_FOUND": 4294967295, "STAT_TARGETS_DEFEATED": 4294967295, "STAT_MIAS_RESCUED": 4294967295})", "100% - 0h 00m 00s"},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.label);

		if (c.meta != nullptr)
		{
			ASSERT_TRUE(writeTestFile("data/meta/meta.json", c.meta));
			// Comes after the totals are written, so that the label is worked out from the new
			// ones.
			resetGame();
		}

		ASSERT_TRUE(writeTestFile(slotPath(0), gameFileWith("stats", c.stats)));
		EXPECT_EQ(std::string(getSaveSlotLabel(slotPath(0).c_str())), c.label);
	}
}

TEST_F(GameRecord, ContinueTakesTheNewestSoundSlot)
{
	struct Case
	{
		const char *what;
		// Pairs of slot and modification time, written in the order given. The tie lists slot 4
		// before slot 2, so the expected 2 can't come from the writing order.
		std::vector<std::pair<int, time_t>> files;
		int expected;
	};

	const Case cases[] = {
		{"no game files", {}, -1},
		{"slot 3 written after slot 1", {{1, 5000}, {3, 6000}}, 3},
		{"slot 1 written after slot 3", {{1, 6000}, {3, 5000}}, 1},
		{"a tie goes to the lower slot", {{4, 6000}, {2, 6000}, {0, 100}}, 2},
		{"a time of 0 never wins", {{0, 0}}, -1},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);

		for (int slot = 0; slot < NUM_SAVE_SLOTS; slot++)
		{
			// Removing a file that isn't there is no error for `fs::remove`, so the slots can be
			// cleared whatever the last case left behind.
			fs::remove(slotPath(slot));
		}

		for (const auto &[slot, t] : c.files)
		{
			ASSERT_TRUE(writeTestFile(slotPath(slot), gameFileWith("", "")));
			setMTime(slotPath(slot), t);
		}

		EXPECT_EQ(getMostRecentSaveSlot(), c.expected);
	}
}

TEST_F(GameRecord, RestoringRollsBackOnlyWhatAnAbandonedMissionKeeps)
{
	game.saveSlot = 2;
	game.cells = 7;
	game.hearts = 12;
	game.stats[STAT_KEYS_FOUND] = 4;
	game.stats[STAT_HEARTS_FOUND] = 2;
	game.stats[STAT_DEATHS] = 1;
	strcpy(game.keys[0].type, "RedKeycard");
	game.keys[0].num = 1;
	addMission("beachApproach", MS_COMPLETE);
	// This file is the state to roll back to; the changes below are made in memory and not saved
	// before the restore.
	saveGame(0);

	// The mission: a heart and a key found, the stash spent, a death, a trophy.
	game.hearts = 13;
	game.stats[STAT_HEARTS_FOUND] = 3;
	game.stats[STAT_KEYS_FOUND] = 5;
	game.stats[STAT_TARGETS_DEFEATED] = 9;
	game.stats[STAT_DEATHS] = 2;
	game.stats[STAT_SHOTS_FIRED] = 80;
	// Empties the stash and puts a key in another slot, so the restore has to bring back the old
	// key and also clear the new one.
	memset(game.keys, 0, sizeof(game.keys));
	strcpy(game.keys[3].type, "GoldKey");
	game.keys[3].num = 2;
	addMission("greenlands", MS_INCOMPLETE);
	awardTrophy("HEY_BUDDY");

	restoreGameState();

	EXPECT_EQ(game.cells, 7);
	EXPECT_EQ(game.hearts, 12);
	EXPECT_EQ(game.stats[STAT_KEYS_FOUND], 4);
	EXPECT_EQ(game.stats[STAT_HEARTS_FOUND], 2);
	// No targets had been defeated at the time of the save, so the 9 from the mission falls back
	// to 0.
	EXPECT_EQ(game.stats[STAT_TARGETS_DEFEATED], 0);
	EXPECT_STREQ(game.keys[0].type, "RedKeycard");
	EXPECT_EQ(game.keys[0].num, 1);
	EXPECT_EQ(game.keys[3].num, 0);

	// From here on the values are those of the abandoned mission: deaths, shots, the mission entry
	// and the trophy are not taken back.
	EXPECT_EQ(game.stats[STAT_DEATHS], 2);
	EXPECT_EQ(game.stats[STAT_SHOTS_FIRED], 80);
	EXPECT_EQ(getMissionStatus("greenlands"), MS_INCOMPLETE);
	EXPECT_NE(getTrophy("HEY_BUDDY")->awardDate, 0);

	// The in-place save that follows keeps the trophy.
	saveGame(0);
	// Reading from disk shows that the file now holds the mixture: the trophy and the second death
	// from the mission, the hearts from before it.
	loadGame(2);
	EXPECT_NE(getTrophy("HEY_BUDDY")->awardDate, 0);
	EXPECT_EQ(game.stats[STAT_DEATHS], 2);
	EXPECT_EQ(game.hearts, 12);
}

// A missing file is treated differently here than in `loadGame`, which starts a new game: a
// roll-back has nothing to return to, so it ends the process.
TEST_F(GameRecord, RestoringWithoutAGameFileIsRefused)
{
	game.saveSlot = 1;

	EXPECT_EXIT(restoreGameState(), testing::ExitedWithCode(1), "Corrupt save file: saves/1/game.json");
}

TEST_F(GameRecord, TheCommitReplacesTheGameFileOnlyWhenItsRenameIsDone)
{
	game.saveSlot = 0;
	game.cells = 6;
	saveGame(0);
	std::string old = readTestFile(slotPath(0));

	game.cells = 8;
	// With 1 the save stops at the temporary file and leaves the rename to the caller; with 0 it
	// replaces the game file itself.
	saveGame(1);

	// Until the rename the slot holds the old game, whatever lies beside it.
	EXPECT_EQ(readTestFile(slotPath(0)), old);
	EXPECT_TRUE(fs::exists("saves/0/game.json.tmp"));
	EXPECT_EQ(std::string(getSaveSlotLabel(slotPath(0).c_str())), "0% - 0h 00m 00s");
	// Brings back 6 although the temporary file holds 8, so an unfinished commit is ignored when
	// loading.
	loadGame(0);
	EXPECT_EQ(game.cells, 6);

	ASSERT_TRUE(renameFile("saves/0/game.json.tmp", slotPath(0).c_str()));
	EXPECT_FALSE(fs::exists("saves/0/game.json.tmp"));
	loadGame(0);
	EXPECT_EQ(game.cells, 8);

	// A rename without its temporary file fails and keeps the game file.
	EXPECT_FALSE(renameFile("saves/0/game.json.tmp", slotPath(0).c_str()));
	loadGame(0);
	EXPECT_EQ(game.cells, 8);
}

// Must run in a child process, as EXPECT_EXIT provides. It lowers the hard limit too, which an
// ordinary process can't raise again, and `saveGame` is expected to exit.
static void saveUnderFileSizeLimit(rlim_t limit)
{
	struct rlimit rl = {limit, limit};

	initFileWrites();
	setrlimit(RLIMIT_FSIZE, &rl);
	saveGame(0);
}

// Runs saveGame in a child whose files may grow to at most limit bytes, as on
// a disk that fills up halfway through the write; returns its exit status.
static int saveWithFileSizeLimit(rlim_t limit)
{
	pid_t pid = fork();

	if (pid == 0)
	{
		struct rlimit rl = {limit, limit};

		// As the game does at start-up: past the limit the write fails.
		initFileWrites();
		setrlimit(RLIMIT_FSIZE, &rl);
		// Keeps the expected error message out of the test output; the caller looks at the exit
		// status alone.
		SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_CRITICAL);
		saveGame(0);
		// Reached when the save did not fail, which the caller sees as 0 instead of 1. `_exit`
		// skips the exit handlers and stream buffers copied from the parent by the fork.
		_exit(0);
	}

	int status = 0;
	waitpid(pid, &status, 0);

	// Death by a signal gives -1, which keeps it apart from the orderly exit with 1 that a
	// reported failure makes.
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(GameRecord, AWriteThatFailsHalfWayKeepsTheOldSaveWhole)
{
	game.saveSlot = 1;
	game.cells = 6;
	saveGame(0);
	std::string old = readTestFile(slotPath(1));
	// Makes sure the file is long enough for half its size to be a limit that really interrupts
	// the write.
	ASSERT_GT(old.size(), 200u);

	game.cells = 9;
	game.stats[STAT_TIME_PLAYED] = 1234;

	EXPECT_EQ(saveWithFileSizeLimit(old.size() / 2), 1);

	EXPECT_EQ(readTestFile(slotPath(1)), old);
	// Lists everything in the slot's folder: the game file must be alone there, so the
	// half-written temporary file has been removed.
	EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator("saves/1"), fs::directory_iterator()), std::vector<fs::path>{"saves/1/game.json"});

	loadGame(1);
	EXPECT_EQ(game.cells, 6);

	// Repeats the failure with logging left on, because the first run checked the status and this
	// one checks the message.
	EXPECT_EXIT(saveUnderFileSizeLimit(old.size() / 2), testing::ExitedWithCode(1), "Failed to save game");
}

// The game itself under a file-size limit: it once died of the signal with
// a half-written temporary file beside the save.
TEST_F(GameRecord, TheGameUnderAFileSizeLimitReportsTheFailedSave)
{
	installGameFixture();

	game.saveSlot = 0;
	game.cells = 7;
	saveGame(0);
	std::string old = readTestFile(slotPath(0));

	struct rlimit saved, limit;
	getrlimit(RLIMIT_FSIZE, &saved);
	// Keeps the hard limit and lowers the soft one, so this process can go back to its old limit
	// after the game has run.
	limit = saved;
	limit.rlim_cur = 1024;

	// (the limit holds for the game started now, and for its log)
	ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
	// The game inherits the limit of this process. Its output is captured, and the 20 seconds stop
	// a game that carries on instead of reporting the failed save.
	RunResult r = runGameBinary("-world beachApproach", 20.0);
	// Restored before the checks, since the limit also applies to anything this process writes.
	setrlimit(RLIMIT_FSIZE, &saved);

	EXPECT_FALSE(r.timedOut) << r.output;
	EXPECT_EQ(r.status, 1) << r.output;
	EXPECT_NE(r.output.find("Failed to save game"), std::string::npos) << r.output;

	EXPECT_EQ(readTestFile(slotPath(0)), old);
	EXPECT_FALSE(fs::exists("saves/0/game.json.new"));
}

// A save file of this game is a few kilobytes: one of megabytes (a huge
// array under a key the game doesn't know once took gigabytes to parse) is
// refused unread, and kept.
TEST_F(GameRecord, AGameFileOfMegabytesIsRefusedUnread)
{
	std::string big = gameFileWith("", "");
	std::string padding = ", \"padding\": [";

	for (int i = 0; i < 1200000; i++)
	{
		// The first element is one byte and each later one two, which makes 2,399,999 bytes of
		// elements and lifts the file above 2 MiB.
		padding += i ? ",0" : "0";
	}

	// The last closing brace is that of the root object, so the padding becomes its final member
	// and the JSON stays valid.
	big.insert(big.rfind('}'), padding + "]");
	ASSERT_GT(big.size(), 2u * 1024 * 1024);
	ASSERT_TRUE(writeTestFile(slotPath(3), big));

	// Below the limit it is an ordinary game file with a key too many.
	loadGame(3);
	// The 3 comes from the default text of `gameFileWith`, which shows that the known members are
	// read in spite of the unknown one.
	EXPECT_EQ(game.stats[STAT_DEATHS], 3);

	// Spaces before the padding's closing bracket add 3 MiB without breaking the JSON, so a
	// refusal can come from the size and not from a syntax error.
	big.insert(big.rfind(']'), std::string(3 * 1024 * 1024, ' '));
	ASSERT_TRUE(writeTestFile(slotPath(3), big));

	// Has to exist before the label is requested, so that it catches the message logged during
	// that call.
	LogCapture log;

	EXPECT_EQ(std::string(getSaveSlotLabel(slotPath(3).c_str())), "");
	EXPECT_TRUE(log.contains("far more than a game file ever does"));
	EXPECT_EXIT(loadGame(3), testing::ExitedWithCode(1), "Corrupt save file: saves/3/game.json");
	EXPECT_EQ(readTestFile(slotPath(3)).size(), big.size());
}

TEST_F(GameRecord, SavingOutsideTheFiveSlotsIsRefused)
{
	game.saveSlot = -1;

	EXPECT_EXIT(saveGame(0), testing::ExitedWithCode(1), "Failed to save game: there is no save slot -1");
	// Slots run from 0 to 4, so 5 is the first number past the end, as -1 is the last one before
	// the start.
	EXPECT_EXIT(loadGame(5), testing::ExitedWithCode(1), "no save slot 5");
	EXPECT_FALSE(fs::exists("saves/-1"));
}

TEST_F(GameRecord, DeletingASlotRemovesItsFilesAndLeavesFolders)
{
	game.saveSlot = 3;
	saveGame(0);
	// Leaves a temporary file beside the game file written above, so the deletion has both to
	// remove.
	saveGame(1);
	ASSERT_TRUE(writeTestFile("saves/3/beachApproach.json", "{}\n"));
	ASSERT_TRUE(writeTestFile("saves/3/greenlands.json.tmp", "{}\n"));
	// A file inside a subfolder must survive, so the deletion may not descend into folders or
	// remove the slot's own folder.
	ASSERT_TRUE(writeTestFile("saves/3/notes/keep.txt", "mine\n"));
	// A neighbouring slot's file, to show that the deletion stays within the slot it was given.
	ASSERT_TRUE(writeTestFile("saves/2/game.json", "{}\n"));

	deleteSaveSlot(3);

	EXPECT_TRUE(fs::is_directory("saves/3"));
	EXPECT_FALSE(fs::exists(slotPath(3)));
	EXPECT_FALSE(fs::exists("saves/3/game.json.tmp"));
	EXPECT_FALSE(fs::exists("saves/3/beachApproach.json"));
	EXPECT_FALSE(fs::exists("saves/3/greenlands.json.tmp"));
	EXPECT_TRUE(fs::exists("saves/3/notes/keep.txt"));
	EXPECT_TRUE(fs::exists("saves/2/game.json"));

	// An empty slot deletes nothing, and so does one whose folder has gone.
	deleteSaveSlot(3);
	fs::remove_all("saves/4");
	deleteSaveSlot(4);
	EXPECT_TRUE(fs::exists("saves/2/game.json"));
}
