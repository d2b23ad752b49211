/*
 * Checks a table that ties constant names to integers in both directions: lookup() goes from a
 * name to its value, getLookupName() from a prefix and a value back to a name. The fixture fills
 * the table before each test and destroys it afterwards, so no test relies on another.
 */
#include <gtest/gtest.h>

#include "common.h"
#include "system/lookup.h"

class Lookups : public testing::Test
{
  protected:
	void SetUp() override { initLookups(); }
	void TearDown() override { destroyLookups(); }
};

TEST_F(Lookups, NamesToValues)
{
	struct Case
	{
		const char *name;
		int value;
	} cases[] = {
		{"FACING_LEFT", 1}, {"FACING_RIGHT", 0}, {"LIFT_GOTO_START", 1}, {"DOOR_CLOSED", 1},
		{"WPN_PLASMA", 1}, {"WPN_SPREAD", 2}, {"CONTROL_LEFT", 0}, {"CONTROL_MAP", 8},
		{"WT_SLIDER", 1}, {"WT_SPINNER", 2}, {"WT_INPUT", 3}, {"MS_COMPLETE", 4},
		{"TROPHY_PLATINUM", 4}, {"STAT_SHOT_ACCURACY", 9}, {"STAT_EYE_DROID_EXPLOSION_KILLS", 10},
		{"STAT_TIME_PLAYED", 20},
	};

	for (const Case &c : cases)
	{
		EXPECT_EQ(lookup(c.name), c.value) << c.name;
	}
}

TEST_F(Lookups, ValuesToNamesWithinAFamily)
{
	EXPECT_STREQ(getLookupName("STAT_", 9), "STAT_SHOT_ACCURACY");
	EXPECT_STREQ(getLookupName("WT_", 1), "WT_SLIDER");
	EXPECT_STREQ(getLookupName("CONTROL_", 6), "CONTROL_JETPACK");
	EXPECT_STREQ(getLookupName("MS_", 0), "MS_LOCKED");
	// the first entry in table order wins
	EXPECT_STREQ(getLookupName("", 0), "FACING_RIGHT");

	// every control round-trips, as the configuration file needs
	for (int i = 0; i < CONTROL_MAX; i++)
	{
		EXPECT_EQ(lookup(getLookupName("CONTROL_", i)), i);
	}
}

TEST_F(Lookups, MissesAreFatal)
{
	// A real name in lower case must miss, so matching is case-sensitive. The exit happens in a
	// child process and this test carries on.
	EXPECT_EXIT(lookup("control_map"), testing::ExitedWithCode(1), "No such lookup value 'control_map'");
	EXPECT_EXIT(getLookupName("WPN_", 0), testing::ExitedWithCode(1), "No such lookup value 0, prefix=WPN_");
}

TEST_F(Lookups, EmptyAfterDestroy)
{
	destroyLookups();
	EXPECT_EXIT(lookup("CONTROL_MAP"), testing::ExitedWithCode(1), "No such lookup value 'CONTROL_MAP'");
	// The table can be filled again after being destroyed, which also leaves TearDown() a filled
	// one.
	initLookups();
	EXPECT_EQ(lookup("CONTROL_MAP"), 8);
}
