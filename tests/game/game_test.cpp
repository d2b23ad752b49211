// The game record: a new game, its totals and the mission statuses.
#include "game_fixture.h"

#include "game/trophies.h"

TEST_F(GameRecord, ANewGameStartsFromTheTotalsWithNothingEarned)
{
	// Each kind of state is dirtied first, counter, statistic, key stash and trophy, so that a
	// reset which skipped one of them would show below.
	game.cells = 9;
	game.stats[STAT_DEATHS] = 3;
	strcpy(game.keys[0].type, "GoldKey");
	game.keys[0].num = 1;
	awardTrophy("BEACH");

	resetGame();

	// The totals are those of the fixture's own meta.json, so a change to that file changes these
	// numbers. The ten hearts differ from the seven in totalHearts, so they are not taken from it.
	EXPECT_EQ(game.cells, 5);
	EXPECT_EQ(game.hearts, 10);
	EXPECT_EQ(game.saveSlot, 0);
	EXPECT_EQ(game.totalKeys, 10);
	EXPECT_EQ(game.totalTargets, 12);
	EXPECT_EQ(game.totalMIAs, 6);
	EXPECT_EQ(game.totalHearts, 7);
	EXPECT_EQ(game.totalCells, 5);
	EXPECT_EQ(game.totalMissions, 0);

	for (int i = 0; i < STAT_MAX; i++)
	{
		EXPECT_EQ(game.stats[i], 0) << i;
	}

	for (const StashedKey &k : game.keys)
	{
		EXPECT_EQ(k.num, 0);
		EXPECT_STREQ(k.type, "");
	}

	EXPECT_EQ(game.missionHead.next, nullptr);
	// An empty list has its tail on the head node itself, so a node can be appended through
	// missionTail->next without a case for the first one.
	EXPECT_EQ(game.missionTail, &game.missionHead);

	int n = 0;

	for (Trophy *t = game.trophyHead.next; t != NULL; t = t->next, n++)
	{
		EXPECT_EQ(t->awardDate, 0) << t->id;
		EXPECT_EQ(t->notify, 0u) << t->id;
	}

	EXPECT_EQ(n, 5);
	EXPECT_EQ(getNumTrophies(), 5);
	// Five trophies do not divide evenly into two pages, so the part-filled page is counted as a
	// whole one.
	EXPECT_FLOAT_EQ(getTrophyPages(), 2);
}

TEST_F(GameRecord, DestroyingLeavesBothListsEmpty)
{
	GameMission *m = (GameMission *)calloc(1, sizeof(GameMission));
	strcpy(m->id, "abyss");
	game.missionTail->next = m;
	game.missionTail = m;
	strcpy(game.keys[1].type, "SilverKey");
	game.keys[1].num = 2;

	destroyGame();

	EXPECT_EQ(game.missionHead.next, nullptr);
	EXPECT_EQ(game.trophyHead.next, nullptr);
	EXPECT_EQ(game.keys[1].num, 0);
	EXPECT_EQ(findTrophy("BEACH"), nullptr);
	EXPECT_EQ(getNumTrophies(), 0);

	// Safe to do twice (the clean-up at exit runs after the title's own).
	destroyGame();
}

TEST_F(GameRecord, MissionStatusIsTheFirstNodeOfTheIdOrLocked)
{
	// greenlands is listed twice with different statuses, so the expected MS_PARTIAL shows that
	// the first match wins. "Abyss" differs from "abyss" only in case and counts as unknown.
	const struct
	{
		const char *id;
		int status;
	} nodes[] = {{"beachApproach", MS_COMPLETE}, {"greenlands", MS_PARTIAL}, {"greenlands", MS_COMPLETE}, {"abyss", MS_INCOMPLETE}};

	for (const auto &n : nodes)
	{
		GameMission *m = (GameMission *)calloc(1, sizeof(GameMission));
		strcpy(m->id, n.id);
		m->status = n.status;
		game.missionTail->next = m;
		game.missionTail = m;
	}

	const struct
	{
		const char *id;
		int expected;
	} cases[] = {
		{"beachApproach", MS_COMPLETE},
		{"greenlands", MS_PARTIAL},
		{"abyss", MS_INCOMPLETE},
		{"Abyss", MS_LOCKED},
		{"neverPlayed", MS_LOCKED},
		{"", MS_LOCKED},
	};

	for (const auto &c : cases)
	{
		EXPECT_EQ(getMissionStatus(c.id), c.expected) << c.id;
	}
}

TEST_F(GameRecord, DamagedTotalsEndTheProgramWithTheirFault)
{
	const struct
	{
		const char *text;
		const char *message;
	} cases[] = {
		{"not json", "'data/meta/meta.json' is not a JSON object"},
		{R"({"totalKeys": 1, "totalTargets": 1, "totalMIAs": 1, "totalHearts": 1})", "no number \"totalCells\""},
		{R"({"totalKeys": "1", "totalTargets": 1, "totalMIAs": 1, "totalHearts": 1, "totalCells": 1})", "no number \"totalKeys\""},
		{R"({"totalKeys": 1, "totalTargets": -4, "totalMIAs": 1, "totalHearts": 1, "totalCells": 1})", "\"totalTargets\" is out of range"},
		{R"({"totalKeys": 1, "totalTargets": 1, "totalMIAs": 1e12, "totalHearts": 1, "totalCells": 1})", "\"totalMIAs\" is out of range"},
	};

	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.text);
		ASSERT_TRUE(writeTestFile("data/meta/meta.json", c.text));
		// The record is destroyed here in the test process, while initGame runs and exits in the
		// death test's child process, so the loop carries on with the next text.
		destroyGame();
		EXPECT_EXIT(initGame(), testing::ExitedWithCode(1), c.message);
	}

	std::filesystem::remove("data/meta/meta.json");
	EXPECT_EXIT(initGame(), testing::ExitedWithCode(1), "No such file");
}
