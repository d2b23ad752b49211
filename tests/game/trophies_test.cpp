// Trophies: the definitions file, awards with the platinum pass, and the
// statistic-based awards of the once-a-second work.
#include "game_fixture.h"

#include "game/trophies.h"
#include "system/init.h"

// Counts the trophies still to be earned by walking the list from the node after game.trophyHead,
// which is a list anchor and not a trophy. An awardDate of 0 means not earned, so with the five
// fixture trophies a fresh game gives 5.
static int unearned(void)
{
	int n = 0;

	for (Trophy *t = game.trophyHead.next; t != NULL; t = t->next)
	{
		n += t->awardDate == 0;
	}

	return n;
}

// The table follows the order of the definitions file, so a loader that prepends or sorts fails
// here. A stat of -1 marks a trophy with no statistic. FLY_HOUR's 216000 is 60 * 3600, as fly time
// is counted in frames.
TEST_F(GameRecord, TrophiesLoadInFileOrderWithTheirFields)
{
	const struct
	{
		const char *id;
		const char *title;
		int value;
		int hidden;
		int stat;
		int statValue;
	} expected[] = {
		{"BEACH", "Sandy Boots", TROPHY_BRONZE, 0, -1, 0},
		{"HEY_BUDDY", "Hey, Buddy!", TROPHY_SILVER, 1, -1, 0},
		{"DIE_TEN", "Slow Learner", TROPHY_BRONZE, 0, STAT_DEATHS, 10},
		{"FLY_HOUR", "Frequent Flyer", TROPHY_GOLD, 0, STAT_FLY_TIME, 216000},
		{"PLATINUM", "Quembly Master", TROPHY_PLATINUM, 0, -1, 0},
	};

	Trophy *t = game.trophyHead.next;

	for (const auto &e : expected)
	{
		// Stops the test when the list is shorter than the table, before t is dereferenced.
		ASSERT_NE(t, nullptr);
		EXPECT_STREQ(t->id, e.id);
		EXPECT_STREQ(t->title, e.title);
		EXPECT_EQ(t->value, e.value) << e.id;
		EXPECT_EQ(t->hidden, e.hidden) << e.id;
		EXPECT_EQ(t->stat, e.stat) << e.id;
		EXPECT_EQ(t->statValue, e.statValue) << e.id;
		EXPECT_STREQ(t->awardDateText, "");
		t = t->next;
	}

	// The walk must end exactly after the fifth entry, with the tail on that same last node.
	EXPECT_EQ(t, nullptr);
	EXPECT_EQ(game.trophyTail->next, nullptr);
	EXPECT_STREQ(game.trophyTail->id, "PLATINUM");

	EXPECT_EQ(getTrophy("DIE_TEN")->statValue, 10);
	// getTrophy ends the program on an unknown id, so the call runs in the child process of a
	// death test.
	EXPECT_EXIT(getTrophy("NOPE"), testing::ExitedWithCode(1), "No such trophy 'NOPE'");
}

TEST_F(GameRecord, AwardingEarnsOnceAndIgnoresUnknownIds)
{
	time_t before = time(NULL);

	awardTrophy("BEACH");

	Trophy *beach = getTrophy("BEACH");
	EXPECT_GE(beach->awardDate, before);
	EXPECT_LE(beach->awardDate, time(NULL));
	EXPECT_NE(beach->notify, 0u);

	time_t date = beach->awardDate;
	Uint32 notify = beach->notify;
	// Moved back 100 seconds so that a second award which wrote the date again would show even
	// within the same second.
	beach->awardDate = date - 100;

	awardTrophy("BEACH");
	awardTrophy("NO_SUCH_TROPHY");
	// Ids are matched with their case, so this is one more unknown id.
	awardTrophy("beach");

	EXPECT_EQ(beach->awardDate, date - 100);
	EXPECT_EQ(beach->notify, notify);
	EXPECT_EQ(unearned(), 4);
}

TEST_F(GameRecord, TheLastTrophyButPlatinumAlsoEarnsPlatinum)
{
	awardTrophy("BEACH");
	awardTrophy("HEY_BUDDY");
	awardTrophy("DIE_TEN");
	// FLY_HOUR is still open, so three of the four ordinary trophies are not enough.
	EXPECT_EQ(getTrophy("PLATINUM")->awardDate, 0);

	awardTrophy("FLY_HOUR");

	Trophy *fly = getTrophy("FLY_HOUR");
	Trophy *platinum = getTrophy("PLATINUM");
	EXPECT_NE(platinum->awardDate, 0);
	// announced after the trophy that earned it
	EXPECT_GT(platinum->notify, fly->notify);
	// Strictly greater, although the awards follow each other at once: equal notify values would
	// leave the announcing order open.
	EXPECT_GT(fly->notify, getTrophy("DIE_TEN")->notify);
	EXPECT_EQ(unearned(), 0);
}

TEST_F(GameRecord, PlatinumEarnedEarlyLeavesTheLastTrophyAlone)
{
	// With platinum already earned, the single trophy left at the end is FLY_HOUR. A platinum pass
	// that only counted what is unearned would take it for platinum and award it.
	awardTrophy("PLATINUM");
	awardTrophy("BEACH");
	awardTrophy("HEY_BUDDY");

	// Two left: nothing more than the trophy named.
	awardTrophy("DIE_TEN");
	EXPECT_EQ(unearned(), 1);
	EXPECT_EQ(getTrophy("FLY_HOUR")->awardDate, 0);

	// One other left with platinum earned: the second pass changes nothing.
	awardTrophy("BEACH");
	awardTrophy("NOPE");
	EXPECT_EQ(getTrophy("FLY_HOUR")->awardDate, 0);
	EXPECT_EQ(unearned(), 1);
}

TEST_F(GameRecord, StatisticTrophiesComeWhenTheirCountIsReached)
{
	// Awards are kept from row to row, so the counts may only rise. The second row is one short of
	// both limits and the later rows sit exactly on them, which shows that reaching the limit is
	// enough.
	const struct
	{
		int deaths;
		int flyTime;
		bool dieTen;
		bool flyHour;
	} steps[] = {
		{0, 0, false, false},
		{9, 215999, false, false},
		{10, 215999, true, false},
		{10, 216000, true, true},
	};

	for (const auto &s : steps)
	{
		game.stats[STAT_DEATHS] = s.deaths;
		game.stats[STAT_FLY_TIME] = s.flyTime;

		checkStatTrophies();

		EXPECT_EQ(getTrophy("DIE_TEN")->awardDate != 0, s.dieTen) << s.deaths;
		EXPECT_EQ(getTrophy("FLY_HOUR")->awardDate != 0, s.flyHour) << s.flyTime;
	}

	// Neither "BEACH" nor "PLATINUM" has a statistic.
	EXPECT_EQ(getTrophy("BEACH")->awardDate, 0);
	EXPECT_EQ(getTrophy("PLATINUM")->awardDate, 0);
}

TEST_F(GameRecord, EverySecondCountsPlayTimeAndAwardsStatisticTrophies)
{
	game.stats[STAT_TIME_PLAYED] = 41;
	game.stats[STAT_DEATHS] = 10;

	doOncePerSecond();

	EXPECT_EQ(game.stats[STAT_TIME_PLAYED], 42);
	EXPECT_NE(getTrophy("DIE_TEN")->awardDate, 0);

	// At INT_MAX the play time has to stay put, since adding one would overflow a signed int.
	game.stats[STAT_TIME_PLAYED] = INT_MAX;
	doOncePerSecond();
	EXPECT_EQ(game.stats[STAT_TIME_PLAYED], INT_MAX);
}

TEST_F(GameRecord, AStatValueWithoutAStatIsIgnored)
{
	ASSERT_TRUE(writeTestFile("data/misc/trophies.json", R"([{"id": "ODD", "title": "t", "description": "d", "value": "TROPHY_GOLD", "statValue": 1}, {"id": "PLATINUM", "title": "t", "description": "d", "value": "TROPHY_PLATINUM"}])"));
	// Builds the trophy list again, this time from the file just written.
	resetGame();

	EXPECT_EQ(getTrophy("ODD")->stat, -1);
	EXPECT_EQ(getTrophy("ODD")->statValue, 0);

	// The statistic check must pass over a stat of -1 and not use it as an index into game.stats.
	checkStatTrophies();
	EXPECT_EQ(getTrophy("ODD")->awardDate, 0);
}

TEST_F(GameRecord, DamagedTrophyDataIsRefusedWithItsFault)
{
	// The members each entry needs but is not testing, left without a closing brace so they can be
	// appended. This keeps the fault under test the only one in the entry.
	const char *valid = R"("title": "t", "description": "d")";

	// Some bad values are real constants of another kind, such as a statistic given as a tier, so
	// a name that merely resolves is not enough. The long id has 37 characters against a limit of
	// 31.
	const struct
	{
		std::string entry;
		const char *message;
	} cases[] = {
		{std::string(R"({"id": "A", "value": "STAT_TIME_PLAYED", )") + valid + "}", "\"value\" is not a trophy tier: STAT_TIME_PLAYED"},
		{std::string(R"({"id": "A", "value": "FACING_RIGHT", )") + valid + "}", "\"value\" is not a trophy tier: FACING_RIGHT"},
		{std::string(R"({"id": "A", "value": "TROPHY_TIN", )") + valid + "}", "\"value\" is not a trophy tier"},
		{std::string(R"({"id": "A", "value": 3, )") + valid + "}", "no text member value"},
		{std::string(R"({"id": "A", "value": "TROPHY_GOLD", "stat": "TROPHY_GOLD", "statValue": 3, )") + valid + "}", "\"stat\" is not a statistic: TROPHY_GOLD"},
		{std::string(R"({"id": "A", "value": "TROPHY_GOLD", "stat": "STAT_NOTHING", "statValue": 3, )") + valid + "}", "\"stat\" is not a statistic"},
		{std::string(R"({"id": "A", "value": "TROPHY_GOLD", "stat": "STAT_DEATHS", )") + valid + "}", "needs a \"statValue\""},
		{std::string(R"({"id": "A", "value": "TROPHY_GOLD", "stat": "STAT_DEATHS", "statValue": -2, )") + valid + "}", "needs a \"statValue\""},
		{std::string(R"({"value": "TROPHY_GOLD", )") + valid + "}", "no text member id"},
		{R"({"id": "A", "value": "TROPHY_GOLD", "description": "d"})", "no text member title"},
		{std::string(R"({"id": "ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789", "value": "TROPHY_GOLD", )") + valid + "}", "1 to 31 characters"},
		{std::string(R"({"id": "BEACH", "value": "TROPHY_GOLD", )") + valid + "}", "the id is used twice: BEACH"},
		{std::string(R"({"id": "A", "value": "TROPHY_GOLD", "hidden": "yes", )") + valid + "}", "\"hidden\" is not a number"},
		{"7", "not an object"},
	};

	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.entry);
		// A valid BEACH comes first, so the faulty entry is number 2 in the message and the
		// repeated id has something to clash with.
		std::string text = R"([{"id": "BEACH", "title": "t", "description": "d", "value": "TROPHY_BRONZE"}, )" + c.entry + "]";
		ASSERT_TRUE(writeTestFile("data/misc/trophies.json", text));
		destroyGame();
		// initGame runs and exits in the child process only. The test's own process stays without
		// a game, so destroyGame is called again on an already destroyed one in the next round.
		EXPECT_EXIT(initGame(), testing::ExitedWithCode(1), std::string("trophy 2: .*") + c.message);
	}

	ASSERT_TRUE(writeTestFile("data/misc/trophies.json", R"({"id": "BEACH"})"));
	destroyGame();
	EXPECT_EXIT(initGame(), testing::ExitedWithCode(1), "is not a JSON array of trophies");
}

TEST_F(GameRecord, TheGamesOwnTrophiesLoadAndEndInPlatinum)
{
	std::string text = readTestFile(std::string(SOURCE_DIR) + "/data/misc/trophies.json");
	ASSERT_FALSE(text.empty()) << "the data set is built with the game";
	ASSERT_TRUE(writeTestFile("data/misc/trophies.json", text));

	// Counts the entries independently of the loader, so a trophy dropped on loading is noticed.
	cJSON *root = cJSON_Parse(text.c_str());
	int defined = cJSON_GetArraySize(root);
	cJSON_Delete(root);

	resetGame();
	ASSERT_EQ(getNumTrophies(), defined);

	// Every award the game makes by name finds its trophy.
	const char *awarded[] = {"BLAZE_FROST", "EYEDROID_COMMANDER", "TANK_COMMANDER", "HEY_BUDDY", "GRENADE_COMBO", "BEACH", "GREENLANDS", "UNDERGROUND", "OUTPOST", "CLEAN", "FULLY_CLEAN", "PLATINUM"};

	for (const char *id : awarded)
	{
		// findTrophy returns null where getTrophy would exit, so every missing id gets reported.
		EXPECT_NE(findTrophy(id), nullptr) << id;
	}

	// Counting every statistic far enough earns the statistic trophies.
	for (int i = 0; i < STAT_MAX; i++)
	{
		// The largest int reaches any statValue.
		game.stats[i] = INT_MAX;
	}

	checkStatTrophies();

	for (const char *id : awarded)
	{
		awardTrophy(id);
	}

	// A trophy still open here has neither a statistic nor a place in the list of names, so
	// nothing in this test could earn it.
	EXPECT_EQ(unearned(), 0);
}
