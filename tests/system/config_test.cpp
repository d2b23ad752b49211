/*
 * Runs initConfig() and saveConfig() on the global app.config and saves/config.json, then compares
 * the result with what should come out. Loading starts from the defaults, lets the file override
 * single members, and clamps, replaces or unbinds values out of range, so it can be repeated
 * within a test without traces of the load before. The fixture clears app and sets up the lookups
 * first, because control names in the file are resolved through them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common.h"
#include "system/config.h"
#include "system/lookup.h"
#include "log_capture.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace
{

class Configuration : public testing::Test
{
  protected:
	void SetUp() override
	{
		memset(&app, 0, sizeof(App));
		initLookups();
		fs::create_directories("saves");
		fs::remove("saves/config.json");
		app.saveDir = "saves";
	}

	void TearDown() override { destroyLookups(); }

	static void load(const std::string &text)
	{
		ASSERT_TRUE(writeTestFile("saves/config.json", text));
		initConfig();
	}
};

const int defaultKeys[CONTROL_MAX] = {4, 7, 26, 22, 13, 12, 15, 19, 43};
// Indexed by control. Here -1 marks a control without a button, whereas an unbound key is 0.
const int defaultButtons[CONTROL_MAX] = {-1, -1, -1, -1, 3, 1, 2, 7, 6};

void expectBindings(const int *keys, const int *buttons)
{
	for (int i = 0; i < CONTROL_MAX; i++)
	{
		EXPECT_EQ(app.config.keyControls[i], keys[i]) << "key of control " << i;
		EXPECT_EQ(app.config.joypadControls[i], buttons[i]) << "button of control " << i;
	}
}

} // namespace

TEST_F(Configuration, DefaultsWithoutAFile)
{
	initConfig();

	EXPECT_EQ(app.config.winWidth, 1280);
	EXPECT_EQ(app.config.winHeight, 720);
	EXPECT_EQ(app.config.fullscreen, 0);
	EXPECT_EQ(app.config.soundVolume, 128);
	EXPECT_EQ(app.config.musicVolume, 100);
	EXPECT_EQ(app.config.inventory, 1);
	EXPECT_EQ(app.config.blood, 1);
	EXPECT_EQ(app.config.trophyAlert, 1);
	expectBindings(defaultKeys, defaultButtons);

	// nothing is written until the options screen is left
	EXPECT_FALSE(fs::exists("saves/config.json"));
}

// A size outside what the options screen offers (1280 to 7680 by 720 to
// 4320) once left a black window until the file was mended: each such width
// or height is logged and replaced by the default.
TEST_F(Configuration, AWindowSizeTheOptionsDontAllowIsReplacedByTheDefault)
{
	struct Case
	{
		const char *text;
		int w, h;
		// One for each dimension replaced: 2560 by 100 keeps its width and gives 1, while 1920.9
		// is cut to 1920 and gives none.
		int warnings;
	} cases[] = {
		{"{\"winWidth\": -5, \"winHeight\": 99999999}", 1280, 720, 2},
		{"{\"winWidth\": 800, \"winHeight\": 10000}", 1280, 720, 2},
		{"{\"winWidth\": 1920.9, \"winHeight\": 1080}", 1920, 1080, 0},
		{"{\"winWidth\": 7680, \"winHeight\": 4320}", 7680, 4320, 0},
		{"{\"winWidth\": 7681, \"winHeight\": 719}", 1280, 720, 2},
		{"{\"winWidth\": 2560, \"winHeight\": 100}", 2560, 720, 1},
		// numbers far beyond an int are held at its ends, then replaced
		{"{\"winWidth\": 1e30, \"winHeight\": -1e30}", 1280, 720, 2},
	};

	for (const Case &c : cases)
	{
		LogCapture log;

		load(c.text);
		EXPECT_EQ(app.config.winWidth, c.w) << c.text;
		EXPECT_EQ(app.config.winHeight, c.h) << c.text;
		EXPECT_EQ(log.count("config: a window "), c.warnings) << c.text;
	}

	LogCapture log;

	load("{\"winWidth\": -5, \"winHeight\": 99999999}");

	EXPECT_TRUE(log.contains("config: a window width of -5 is outside 1280 to 7680; using 1280"));
	EXPECT_TRUE(log.contains("config: a window height of 99999999 is outside 720 to 4320; using 720"));
}

TEST_F(Configuration, VolumesBloodAndAlertsAreHeldInTheirRanges)
{
	// These are moved to the nearest end of their range, not reset: musicVolume -3 gives 0 rather
	// than the default 100, and blood 7 gives 2 rather than 1.
	load("{\"soundVolume\": 500, \"musicVolume\": -3, \"blood\": 7, \"trophyAlert\": -1}");

	EXPECT_EQ(app.config.soundVolume, 128);
	EXPECT_EQ(app.config.musicVolume, 0);
	EXPECT_EQ(app.config.blood, 2);
	EXPECT_EQ(app.config.trophyAlert, 0);
}

TEST_F(Configuration, APartialFileChangesOnlyWhatItHolds)
{
	load("{\"fullscreen\": 1, \"soundVolume\": 64, \"controls\": {\"keys\": {\"CONTROL_FIRE\": 44}, \"joypad\": {}}}");

	int keys[CONTROL_MAX];
	memcpy(keys, defaultKeys, sizeof(keys));
	keys[CONTROL_FIRE] = 44;

	EXPECT_EQ(app.config.fullscreen, 1);
	EXPECT_EQ(app.config.soundVolume, 64);
	EXPECT_EQ(app.config.musicVolume, 100);
	expectBindings(keys, defaultButtons);

	// a file that isn't JSON leaves the defaults
	load("{\"winWidth\": ");
	// The load before set this to 1, so 0 shows that a failed parse brings the defaults back
	// instead of keeping old values.
	EXPECT_EQ(app.config.fullscreen, 0);
	expectBindings(defaultKeys, defaultButtons);
}

TEST_F(Configuration, HandEditedBindingsNeverLeaveTheInputArrays)
{
	// a lookup name that is no control is skipped; a key or button that the
	// input arrays don't hold is stored as unbound
	load("{\"controls\": {"
		 "\"keys\": {\"STAT_TIME_PLAYED\": 5, \"CONTROL_LEFT\": 5000, \"CONTROL_RIGHT\": -7, \"CONTROL_UP\": 0, \"CONTROL_MAP\": 349},"
		 "\"joypad\": {\"WT_INPUT\": 9, \"CONTROL_FIRE\": 21, \"CONTROL_JUMP\": -2, \"CONTROL_PAUSE\": 20, \"CONTROL_LEFT\": -1}}}");

	// Keys 5000 and -7 turn into 0, buttons 21 and -2 into -1, the unbound value of each array;
	// key 349 and button 20 are still accepted. Controls the file leaves out keep their defaults,
	// such as key 22 at index 3.
	int keys[CONTROL_MAX] = {0, 0, 0, 22, 13, 12, 15, 19, 349};
	int buttons[CONTROL_MAX] = {-1, -1, -1, -1, -1, -1, 2, 20, 6};

	expectBindings(keys, buttons);
}

TEST_F(Configuration, AControlNameMustMatchExactly)
{
	// Written without load(), which would call initConfig() in the test process itself and end it.
	// A name the lookups don't know is fatal, unlike a known one that is no control.
	ASSERT_TRUE(writeTestFile("saves/config.json", "{\"controls\": {\"keys\": {\"control_fire\": 44}}}"));

	EXPECT_EXIT(initConfig(), testing::ExitedWithCode(1), "No such lookup value 'control_fire'");
}

TEST_F(Configuration, SavedFileListsEveryMemberInOrderAndReadsBack)
{
	initConfig();
	app.config.winWidth = 1920;
	app.config.winHeight = 1080;
	app.config.musicVolume = 30;
	app.config.blood = 2;
	app.config.keyControls[CONTROL_JUMP] = 44;
	app.config.joypadControls[CONTROL_JUMP] = -1;

	saveConfig();

	std::string text = readTestFile("saves/config.json");
	ASSERT_FALSE(text.empty());
	EXPECT_EQ(text.back(), '\n');

	const char *order[] = {"\"fullscreen\"", "\"winWidth\"", "\"winHeight\"", "\"musicVolume\"", "\"soundVolume\"", "\"blood\"", "\"inventory\"", "\"trophyAlert\"", "\"controls\"", "\"keys\"",
		"\"CONTROL_LEFT\"", "\"CONTROL_RIGHT\"", "\"CONTROL_UP\"", "\"CONTROL_DOWN\"", "\"CONTROL_FIRE\"", "\"CONTROL_JUMP\"", "\"CONTROL_JETPACK\"", "\"CONTROL_PAUSE\"", "\"CONTROL_MAP\"",
		"\"joypad\"", "\"CONTROL_LEFT\"", "\"CONTROL_MAP\""};
	size_t at = 0;

	for (const char *member : order)
	{
		size_t found = text.find(member, at);
		ASSERT_NE(found, std::string::npos) << member << " after offset " << at << " in\n" << text;
		// Moving past the match makes the next name be sought after it, which proves the order and
		// lets the second CONTROL_LEFT be found in the joypad group, not among the keys.
		at = found + 1;
	}

	// an unbound button is written as -1
	EXPECT_NE(text.find("\"CONTROL_LEFT\":\t-1"), std::string::npos) << text;

	Config saved = app.config;
	// Zeroed so that nothing survives in memory: changed values such as 1920 by 1080 can come back
	// only from the file.
	memset(&app.config, 0, sizeof(Config));
	initConfig();
	EXPECT_EQ(memcmp(&app.config, &saved, sizeof(Config)), 0);
}

TEST_F(Configuration, AFailedSaveEndsTheProgram)
{
	initConfig();
	// Changed only after initConfig(), so the load is an ordinary one and just the write fails,
	// for want of the folder.
	app.saveDir = "no-such-folder";

	EXPECT_EXIT(saveConfig(), testing::ExitedWithCode(1), "Failed to save config");
}
