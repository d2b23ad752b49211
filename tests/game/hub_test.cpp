/*
 * Drives the hub screen frame by frame and checks what it makes of a mission list and the statuses
 * in the game record. A test writes data/hub/missions.json, sets statuses in the game's own list
 * and then calls initHub, which builds the hub's list from both; after a change to either, initHub
 * is called again. Input is faked by writing the mouse, keyboard and control state, and one doHub
 * call stands for one frame. The drawing tests at the end render into the back buffer and the
 * interface buffer and read single pixels back.
 */
#include "common.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/game.h"
#include "game/hub.h"
#include "game/trophies.h"
#include "system/atlas.h"
#include "system/locale.h"
#include "system/sprites.h"
#include "system/text.h"
#include "system/textures.h"
#include "system/util.h"
#include "system/widgets.h"
#include "test_support.h"
#include "world/world.h"
#include "world/worldFixture.h"

namespace
{

// A text as a death-test pattern that matches it literally.
std::string escapeRegex(const std::string &text)
{
	std::string out;

	for (char c : text)
	{
		// A dot would otherwise match any character and a bracket would open a set. The text
		// "../../saves/0/game" becomes "\.\./\.\./saves/0/game"; the slashes need no escape.
		if (strchr(".[]{}()*+?^$|\\", c) != NULL)
		{
			out += '\\';
		}

		out += c;
	}

	return out;
}

// One mission of a test mission list: id, requires, position on the map.
struct TestMission
{
	std::string id;
	std::string required;
	int x, y;
};

class HubTest : public WorldFixture
{
  public:
	void SetUp() override
	{
		WorldFixture::SetUp();

		installHub();

		// The game's own trophies: the hub awards them by id.
		useGameTrophies();

		initLanguage(GAME_NAME, "zz");
		initStrings();

		std::error_code ec;
		// A save left by an earlier test would defeat the check that nothing is written without an
		// award. The error code swallows the case that there is no file.
		std::filesystem::remove(slotFile(), ec);
	}

	void TearDown() override
	{
		// The hub's list and the shown widgets are global, so the next test would inherit them if
		// they were left.
		clearHubMissions();
		hideAllWidgets();

		WorldFixture::TearDown();
	}

	static std::string slotFile(void)
	{
		return "saves/0/game.json";
	}

	// Builds the list by plain joining without escaping, so ids must hold no quotes or
	// backslashes. The name and description derive from the id ("first name", "About first"),
	// which lets a test recognise a text that the hub has replaced.
	static void writeMissions(const std::vector<TestMission> &missions)
	{
		std::string json = "{\"missions\": [";

		for (size_t i = 0; i < missions.size(); i++)
		{
			const TestMission &m = missions[i];

			json += i > 0 ? ", " : "";
			json += "{\"id\": \"" + m.id + "\", \"name\": \"" + m.id + " name\", \"description\": \"About " + m.id + "\", \"requires\": \"" + m.required +
					"\", \"x\": " + std::to_string(m.x) + ", \"y\": " + std::to_string(m.y) + "}";
		}

		json += "]}";

		// A failed ASSERT in a helper returns from the helper only; the calling test runs on with
		// whatever list was there.
		ASSERT_TRUE(writeTestFile("data/hub/missions.json", json));
	}

	// A list with a mission in every region, chained one after the other.
	static void writeChain(void)
	{
		writeMissions({{"beachApproach", "", 100, 100},
					   {"beachFront", "beachApproach", 200, 100},
					   {"greenlands1", "beachFront", 300, 100},
					   {"underground1", "greenlands1", 400, 100},
					   {"outpost1", "underground1", 500, 100},
					   {"teeka", "outpost1", 600, 100}});
	}

	// Sets a status in the game's record, not in the hub's list, so the hub shows it after the
	// next initHub. unlockMission comes first because it adds the node when there is none; the
	// loop then overwrites its status, which allows even MS_LOCKED.
	static void setStatus(const char *id, int status)
	{
		unlockMission(id);

		for (GameMission *m = game.missionHead.next; m != NULL; m = m->next)
		{
			if (strcmp(m->id, id) == 0)
			{
				m->status = status;
			}
		}
	}

	// The pointer belongs to the hub's list and must not be kept past clearHubMissions, quitting
	// or the start of a mission, all of which empty that list.
	static HubMission *hubMission(const char *id)
	{
		for (HubMission *m = hub.missionHead.next; m != NULL; m = m->next)
		{
			if (strcmp(m->id, id) == 0)
			{
				return m;
			}
		}

		return NULL;
	}

	// A mission that is not in the list gives -1, so a missing entry fails the comparison instead
	// of crashing the test.
	static int hubStatus(const char *id)
	{
		HubMission *m = hubMission(id);

		return m != NULL ? m->status : -1;
	}

	// The result of getTrophy is used unchecked, so the id must be one of the trophies loaded in
	// SetUp.
	static bool isAwarded(const char *id)
	{
		return getTrophy(id)->awardDate != 0;
	}

	// Points the mouse at window pixel (x, y) as a motion event would.
	static void moveMouse(int x, int y)
	{
		app.mouse.x = x;
		app.mouse.y = y;
		// The hub takes the pointer's position only when there was motion, so any non-zero value
		// will do; the true distance does not matter here.
		app.mouse.dx = 1;
		app.mouse.dy = 1;
	}

	// Runs the one frame that sees the press. The button is not let go here, because the hub
	// itself clears it when it takes a click on a blip. Motion is cleared so that later frames
	// leave the cursor where the directions put it.
	static void click(void)
	{
		app.mouse.button[SDL_BUTTON_LEFT] = 1;
		doHub();
		app.mouse.dx = app.mouse.dy = 0;
	}

	// Window pixel of a map position (the window is 1280 x 720).
	static int mapX(int x)
	{
		// The map is 800 x 600 units, so map x 100 lands on pixel 160 and, in mapY, map y 100 on
		// pixel 120. Fractions are cut off.
		return (int)(x * 1280 / 800.0);
	}

	static int mapY(int y)
	{
		return (int)(y * 720 / 600.0);
	}

	static void clickAt(int x, int y)
	{
		moveMouse(x, y);
		click();
	}

	static void clickWidget(const char *name, const char *group)
	{
		Widget *w = getWidget(name, group);

		// Aims at the widget's middle. Widget positions are relative to the interface area, so its
		// offset in the window is added to get a mouse position.
		clickAt(w->x + w->w / 2 + app.uiOffset.x, w->y + w->h / 2 + app.uiOffset.y);
	}
};

TEST_F(HubTest, AMissionOpensWhenTheOneItRequiresIsPartlyOrWhollyDone)
{
	// The case -1 leaves the required mission without any node in the record, unlike MS_LOCKED,
	// which gives it one. A missing heart or cell is not enough to open the next mission.
	const struct
	{
		int required;
		int expected;
	} cases[] = {
		{-1, MS_LOCKED},
		{MS_LOCKED, MS_LOCKED},
		{MS_INCOMPLETE, MS_LOCKED},
		{MS_MISSING_HEART_CELL, MS_LOCKED},
		{MS_PARTIAL, MS_INCOMPLETE},
		{MS_COMPLETE, MS_INCOMPLETE},
	};

	writeMissions({{"first", "", 100, 100}, {"second", "first", 200, 100}});

	for (const auto &c : cases)
	{
		// A new record for each case, since the status that initHub stored for "second" would
		// otherwise carry over into the next one.
		destroyGame();
		initGame();

		if (c.required >= 0)
		{
			setStatus("first", c.required);
		}

		initHub();

		EXPECT_EQ(hubStatus("second"), c.expected) << "required mission status " << c.required;
		// The hub's entry and the game's record must agree: opening a mission is written back to
		// the record, not just shown.
		EXPECT_EQ(getMissionStatus("second"), c.expected) << "required mission status " << c.required;
		EXPECT_EQ(app.delegate.logic, doHub);
	}
}

TEST_F(HubTest, AMissionWithoutARequirementIsAlwaysOpenAndTheCountsFollowTheStatuses)
{
	writeChain();

	setStatus("beachApproach", MS_COMPLETE);
	setStatus("beachFront", MS_PARTIAL);

	initHub();

	EXPECT_EQ(hubStatus("beachApproach"), MS_COMPLETE);
	EXPECT_EQ(hubStatus("beachFront"), MS_PARTIAL);
	EXPECT_EQ(hubStatus("greenlands1"), MS_INCOMPLETE);
	EXPECT_EQ(hubStatus("underground1"), MS_LOCKED);
	EXPECT_EQ(hubStatus("teeka"), MS_LOCKED);

	// Only beachApproach counts as complete. The partial beachFront opens greenlands1 but adds
	// nothing here, and the three available are these two and greenlands1.
	EXPECT_EQ(game.stats[STAT_MISSIONS_COMPLETE], 1);
	EXPECT_EQ(game.totalMissions, 6);
	// A completed mission has no blip but still counts as available.
	EXPECT_EQ(hub.availableMissions, 3);
	EXPECT_EQ(game.isComplete, 0);
	EXPECT_EQ(hub.state, HS_MAP);
	EXPECT_EQ(hub.selectedMission, nullptr);
	EXPECT_EQ(hub.cursorX, 640);
	EXPECT_EQ(hub.cursorY, 360);
}

TEST_F(HubTest, AllLevelsOpensEveryMissionButTheFinalOne)
{
	writeChain();

	// No mission has been played, so the four after beachApproach can be open only because of this
	// switch. The final mission ignores it and still waits for the others.
	dev.allLevels = 1;

	initHub();

	for (const char *id : {"beachApproach", "beachFront", "greenlands1", "underground1", "outpost1"})
	{
		EXPECT_EQ(hubStatus(id), MS_INCOMPLETE) << id;
	}

	EXPECT_EQ(hubStatus("teeka"), MS_LOCKED);
}

TEST_F(HubTest, TheFinalMissionOpensOnceEveryOtherIsCompleteAndThenAlmostEveryTrophyFalls)
{
	writeChain();

	for (const char *id : {"beachApproach", "beachFront", "greenlands1", "underground1", "outpost1"})
	{
		setStatus(id, MS_COMPLETE);
	}

	initHub();

	EXPECT_EQ(hubStatus("teeka"), MS_INCOMPLETE);
	EXPECT_EQ(getMissionStatus("teeka"), MS_INCOMPLETE);
	EXPECT_EQ(game.isComplete, 0);

	// FULLY_CLEAN comes while the final mission is still undone, so that one is left out of its
	// condition.
	for (const char *id : {"BEACH", "GREENLANDS", "UNDERGROUND", "OUTPOST", "FULLY_CLEAN"})
	{
		EXPECT_TRUE(isAwarded(id)) << id;
	}

	// Five complete, not two.
	EXPECT_FALSE(isAwarded("CLEAN"));

	// The awards are written to the slot at once.
	std::string saved = readTestFile(slotFile());

	EXPECT_NE(saved.find("FULLY_CLEAN"), std::string::npos);
}

TEST_F(HubTest, RegionTrophiesNeedEveryMissionOfTheRegionAndNothingIsWrittenWithoutAnAward)
{
	writeChain();

	// With a heart or cell missing, beachFront counts neither towards the region nor towards the
	// number of completed missions, so just one is complete and no trophy is due.
	setStatus("beachApproach", MS_COMPLETE);
	setStatus("beachFront", MS_MISSING_HEART_CELL);

	initHub();

	for (const char *id : {"BEACH", "GREENLANDS", "UNDERGROUND", "OUTPOST", "CLEAN", "FULLY_CLEAN"})
	{
		EXPECT_FALSE(isAwarded(id)) << id;
	}

	EXPECT_FALSE(std::filesystem::exists(slotFile()));

	// The tutorial's text gives way to the reminder of the missing heart or cell.
	EXPECT_STREQ(hubMission("beachFront")->description, app.strings[50]);
	EXPECT_STREQ(hubMission("greenlands1")->description, "About greenlands1");

	setStatus("beachFront", MS_COMPLETE);

	initHub();

	// Now both beach missions are complete, which finishes the region and also makes exactly two
	// complete missions, the number CLEAN asks for.
	EXPECT_TRUE(isAwarded("BEACH"));
	EXPECT_TRUE(isAwarded("CLEAN"));
	EXPECT_FALSE(isAwarded("GREENLANDS"));
	EXPECT_TRUE(std::filesystem::exists(slotFile()));
}

TEST_F(HubTest, AfterTheFinalMissionEveryEntryIsFreePlay)
{
	writeChain();

	for (const char *id : {"beachApproach", "beachFront", "greenlands1", "underground1", "outpost1", "teeka"})
	{
		setStatus(id, MS_COMPLETE);
	}

	initHub();

	EXPECT_EQ(game.isComplete, 1);
	EXPECT_EQ(hubStatus("teeka"), MS_COMPLETE);
	EXPECT_EQ(hubStatus("beachApproach"), MS_COMPLETE);

	// The record says complete for these four, yet the hub offers them as open so that they get a
	// blip again. The first and the final mission keep their status and stay without one.
	for (const char *id : {"beachFront", "greenlands1", "underground1", "outpost1"})
	{
		EXPECT_EQ(hubStatus(id), MS_INCOMPLETE) << id;
	}

	for (HubMission *m = hub.missionHead.next; m != NULL; m = m->next)
	{
		EXPECT_STREQ(m->description, app.strings[49]) << m->id;
	}

	// A mission played again and left partial is offered again next time.
	setStatus("greenlands1", MS_PARTIAL);

	initHub();

	// The game stays complete although greenlands1 is now only partial: the final mission's status
	// decides, not the sum of all.
	EXPECT_EQ(game.isComplete, 1);
	EXPECT_EQ(hubStatus("greenlands1"), MS_INCOMPLETE);
}

TEST_F(HubTest, UnlockMissionAddsOpensAndLeavesPlayedMissionsAlone)
{
	unlockMission("alpha");
	EXPECT_EQ(getMissionStatus("alpha"), MS_INCOMPLETE);

	// This puts a locked node in the record, which is a different case from "alpha", where there
	// was no node at all.
	setStatus("beta", MS_LOCKED);
	unlockMission("beta");
	EXPECT_EQ(getMissionStatus("beta"), MS_INCOMPLETE);

	setStatus("gamma", MS_PARTIAL);
	unlockMission("gamma");
	EXPECT_EQ(getMissionStatus("gamma"), MS_PARTIAL);

	// The nodes are counted up before the repeated unlock and down after it, so zero means that no
	// second node was added for the same id.
	int count = 0;

	for (GameMission *m = game.missionHead.next; m != NULL; m = m->next)
	{
		count++;
	}

	unlockMission("alpha");

	for (GameMission *m = game.missionHead.next; m != NULL; m = m->next)
	{
		count--;
	}

	EXPECT_EQ(count, 0);
}

TEST_F(HubTest, AClickChoosesTheNearestBlipInReach)
{
	// In window pixels "near" and "same" lie at (160, 120), "far" at (192, 120) and "done" at
	// (480, 360). The first two share a place to test the tie.
	writeMissions({{"near", "", 100, 100}, {"far", "", 120, 100}, {"same", "", 100, 100}, {"done", "", 300, 300}});
	setStatus("done", MS_COMPLETE);

	initHub();

	// 32 pixels away is out of reach.
	clickAt(mapX(100) - 32, mapY(100));
	EXPECT_EQ(hub.selectedMission, nullptr);

	// Nearer to "far" than to "near".
	clickAt(mapX(120) - 5, mapY(100));
	// The click at x 187 is 5 pixels from "far" and 27 from "near". Both are in reach and "near"
	// is listed first, so the distance must have decided.
	ASSERT_NE(hub.selectedMission, nullptr);
	EXPECT_STREQ(hub.selectedMission->id, "far");
	EXPECT_TRUE(getWidget("startMission", "mission")->visible);
	// The hub takes the press away, so that the same click is not used again by the panel in the
	// next frame.
	EXPECT_EQ(app.mouse.button[SDL_BUTTON_LEFT], 0);

	// The panel is closed by hand, because while it is open a click goes to its widgets and not to
	// the map.
	hub.selectedMission = NULL;
	hideAllWidgets();

	// Two blips at the same place: the earlier one wins.
	clickAt(mapX(100) + 3, mapY(100));
	ASSERT_NE(hub.selectedMission, nullptr);
	EXPECT_STREQ(hub.selectedMission->id, "near");

	hub.selectedMission = NULL;
	hideAllWidgets();

	// A completed mission has no blip to click.
	clickAt(mapX(300), mapY(300));
	EXPECT_EQ(hub.selectedMission, nullptr);
}

TEST_F(HubTest, TheCursorFollowsTheMouseAndTheDirectionsAndStaysInTheWindow)
{
	writeMissions({{"one", "", 100, 100}});

	initHub();

	moveMouse(200, 300);
	doHub();
	EXPECT_EQ(hub.cursorX, 200);
	EXPECT_EQ(hub.cursorY, 300);

	// Without motion the pointer's position is not taken again.
	app.mouse.dx = app.mouse.dy = 0;
	// The pointer's new x of 900 must be ignored. One frame of the control moves the cursor 8
	// pixels, from 200 to 208, and the two frames of the key below move it from 300 up to 284.
	app.mouse.x = 900;
	holdControl(CONTROL_RIGHT, true);
	doHub();
	holdControl(CONTROL_RIGHT, false);
	EXPECT_EQ(hub.cursorX, 208);

	app.keyboard[SDL_SCANCODE_UP] = 1;
	doHub();
	doHub();
	app.keyboard[SDL_SCANCODE_UP] = 0;
	EXPECT_EQ(hub.cursorY, 284);

	// A step of 8 from x 4 would end at -4, so the result 0 shows the stop at the window's edge.
	hub.cursorX = 4;
	holdControl(CONTROL_LEFT, true);
	doHub();
	holdControl(CONTROL_LEFT, false);
	EXPECT_EQ(hub.cursorX, 0);
}

TEST_F(HubTest, ThePanelActsOnlyOnAnEnabledWidgetUnderTheCursor)
{
	writeMissions({{"one", "", 100, 100}});

	initHub();

	clickAt(mapX(100), mapY(100));
	ASSERT_NE(hub.selectedMission, nullptr);

	// Fire away from every widget does nothing.
	moveMouse(5, 5);
	// The first frame moves the cursor away from the widgets; only the second has Fire held, so
	// that the press is judged at the new place.
	doHub();
	holdControl(CONTROL_FIRE, true);
	doHub();
	holdControl(CONTROL_FIRE, false);
	EXPECT_NE(hub.selectedMission, nullptr);
	EXPECT_EQ(app.delegate.logic, doHub);

	// A disabled button can be pointed at but never runs.
	Widget *start = getWidget("startMission", "mission");

	start->disabled = 1;
	clickWidget("startMission", "mission");
	start->disabled = 0;
	EXPECT_EQ(app.delegate.logic, doHub);
	EXPECT_NE(hub.selectedMission, nullptr);
	// An empty world id shows that the start action did not run, not merely that the screen stayed
	// the same.
	EXPECT_STREQ(game.worldId, "");

	clickWidget("cancel", "mission");
	EXPECT_EQ(hub.selectedMission, nullptr);
	EXPECT_EQ(hub.state, HS_MAP);
	EXPECT_FALSE(getWidget("cancel", "mission")->visible);

	// Escape closes the panel without going on to the menu.
	clickAt(mapX(100), mapY(100));
	ASSERT_NE(hub.selectedMission, nullptr);
	holdEscape(true);
	doHub();
	EXPECT_EQ(hub.selectedMission, nullptr);
	EXPECT_EQ(hub.state, HS_MAP);
	// The key is cleared once it has closed the panel. If it stayed down, the next frame would
	// take the same press as a wish to open the menu.
	EXPECT_EQ(app.keyboard[SDL_SCANCODE_ESCAPE], 0);
}

TEST_F(HubTest, EscapeOpensTheMenuAndClosesItAgain)
{
	writeMissions({{"one", "", 100, 100}});

	initHub();

	holdEscape(true);
	doHub();
	EXPECT_EQ(hub.state, HS_MENU);
	EXPECT_TRUE(getWidget("quit", "hub")->visible);
	EXPECT_EQ(app.keyboard[SDL_SCANCODE_ESCAPE], 0);

	holdEscape(true);
	doHub();
	EXPECT_EQ(hub.state, HS_MAP);

	// The statistics and trophy pages open from the menu and go back to it
	// with "ok" or Escape.
	hub.state = HS_MENU;
	// Setting the state by hand does not show the widgets, so their group is shown here as the
	// menu would do it.
	showWidgetGroup("hub");
	game.stats[STAT_SHOTS_FIRED] = 4;
	game.stats[STAT_SHOTS_HIT] = 3;
	// The action is called directly, without the cursor. Opening the page works out the accuracy
	// from the two counters: 3 hits of 4 shots give 75.
	getWidget("stats", "hub")->action();
	EXPECT_EQ(hub.state, HS_STATS);
	EXPECT_EQ(game.stats[STAT_SHOT_ACCURACY], 75);
	EXPECT_TRUE(getWidget("ok", "stats")->visible);
	getWidget("ok", "stats")->action();
	EXPECT_EQ(hub.state, HS_MENU);
	EXPECT_TRUE(getWidget("quit", "hub")->visible);

	getWidget("trophies", "hub")->action();
	EXPECT_EQ(hub.state, HS_TROPHIES);
	EXPECT_TRUE(getWidget("ok", "trophies")->visible);
	holdEscape(true);
	doHub();
	EXPECT_EQ(hub.state, HS_MENU);

	getWidget("quit", "hub")->action();
	EXPECT_NE(app.delegate.logic, doHub);
	// Leaving the hub empties its mission list, so no pointer into it may be used after this.
	EXPECT_EQ(hub.missionHead.next, nullptr);
}

TEST_F(HubTest, StartingAMissionSavesTheGameAndStartsItsWorld)
{
	// The world must exist before the start button is clicked, since that click loads it at once.
	compileWorld("greenlands1", worldJson("greenlands1", ""), defaultGrid());

	writeMissions({{"greenlands1", "", 100, 100}});

	// A flag left from an earlier free-play mission. The start of an ordinary mission has to clear
	// it, or the world would be mirrored.
	game.plusFlags = PLUS_MIRROR_WORLD;

	initHub();

	clickAt(mapX(100), mapY(100));
	clickWidget("startMission", "mission");

	EXPECT_STREQ(game.worldId, "greenlands1");
	EXPECT_STREQ(world.id, "greenlands1");
	EXPECT_EQ(app.delegate.logic, doWorld);
	EXPECT_EQ(game.plusFlags, 0);
	EXPECT_EQ(hub.missionHead.next, nullptr);
	EXPECT_EQ(hub.selectedMission, nullptr);

	std::string saved = readTestFile(slotFile());

	EXPECT_NE(saved.find("greenlands1"), std::string::npos);
}

TEST_F(HubTest, InFreePlayTheMissionPlusOptionsSetThePlusFlags)
{
	const struct
	{
		std::vector<const char *> options;
		int flags;
	} cases[] = {
		{{}, 0},
		{{"noDoors", "mirrorWorld"}, PLUS_NO_DOORS | PLUS_MIRROR_WORLD},
		{{"tougherEnemies", "randomEnemies", "defeatAllEnemies"}, PLUS_TOUGHER_ENEMIES | PLUS_RANDOM_ENEMIES | PLUS_DEFEAT_ALL_ENEMIES},
	};

	compileWorld("greenlands1", worldJson("greenlands1", ""), defaultGrid());

	for (const auto &c : cases)
	{
		writeMissions({{"greenlands1", "", 100, 100}, {"teeka", "", 600, 100}});

		destroyGame();
		initGame();
		// The final mission alone switches free play on; greenlands1 has never been played and its
		// status does not matter.
		setStatus("teeka", MS_COMPLETE);

		for (const char *name : {"noDoors", "tougherEnemies", "randomEnemies", "defeatAllEnemies", "mirrorWorld"})
		{
			// The widgets outlive the record, so options ticked in one case would still be ticked
			// in the next, where a click would not begin from 0.
			getWidget(name, "missionPlus")->value = 0;
		}

		initHub();
		ASSERT_EQ(game.isComplete, 1);

		clickAt(mapX(100), mapY(100));
		clickWidget("startMission", "mission");

		// The first start only opens the options.
		EXPECT_EQ(hub.showMissionPlus, 1);
		EXPECT_EQ(app.delegate.logic, doHub);
		EXPECT_TRUE(getWidget("mirrorWorld", "missionPlus")->visible);

		for (const char *name : c.options)
		{
			clickWidget(name, "missionPlus");
			EXPECT_EQ(getWidget(name, "missionPlus")->value, 1) << name;
		}

		// Two buttons are called startMission; the group tells them apart. This one gathers the
		// ticked options into the flags and starts the world.
		clickWidget("startMission", "missionPlus");

		EXPECT_EQ(game.plusFlags, c.flags);
		EXPECT_STREQ(world.id, "greenlands1");
		EXPECT_EQ(app.delegate.logic, doWorld);
	}
}

TEST_F(HubTest, MissionIdsMustBePlain)
{
	// Letters, digits, underscore and hyphen pass, up to 31 characters. Dots, slashes and spaces
	// are refused, so an id cannot name a path outside its folder.
	EXPECT_TRUE(isValidMissionId("beachApproach"));
	EXPECT_TRUE(isValidMissionId("a_b-9"));
	EXPECT_TRUE(isValidMissionId(std::string(31, 'a').c_str()));
	EXPECT_FALSE(isValidMissionId(std::string(32, 'a').c_str()));
	EXPECT_FALSE(isValidMissionId(""));
	EXPECT_FALSE(isValidMissionId("../saves"));
	EXPECT_FALSE(isValidMissionId("a/b"));
	EXPECT_FALSE(isValidMissionId("a b"));
	EXPECT_FALSE(isValidMissionId("a.json"));
}

TEST_F(HubTest, ADamagedMissionListEndsTheGameNamingTheFault)
{
	// Holds every field but the id, so that a case built with it has a single fault and the
	// expected message can come from that one alone. The missions are numbered from 0 in the
	// messages. The value 1e300 fits no int, so it has to be refused before it is converted.
	const std::string good = R"("name": "N", "description": "D", "requires": "", "x": 1, "y": 2)";
	const struct
	{
		std::string json;
		const char *message;
	} cases[] = {
		{"{\"missions\": [", "not a JSON object"},
		{"[]", "not a JSON object"},
		{"{\"missions\": {}}", "\"missions\" is not an array"},
		{"{\"missions\": [3]}", "mission 0: not an object"},
		{"{\"missions\": [{\"id\": \"a\", " + good + "}, {\"name\": \"N\"}]}", "mission 1: id is missing"},
		{"{\"missions\": [{\"id\": 7, " + good + "}]}", "mission 0: id is not a text"},
		{"{\"missions\": [{\"id\": \"../../saves/0/game\", " + good + "}]}", "\"id\" is not a plain mission id: ../../saves/0/game"},
		{"{\"missions\": [{\"id\": \"" + std::string(40, 'a') + "\", " + good + "}]}", "\"id\" is not a plain mission id"},
		{"{\"missions\": [{\"id\": \"a\", \"name\": \"N\", \"description\": \"D\", \"requires\": \"x/y\", \"x\": 1, \"y\": 2}]}",
		 "\"requires\" is not a plain mission id: x/y"},
		{"{\"missions\": [{\"id\": \"a\", \"name\": \"N\", \"description\": \"D\", \"requires\": \"\", \"x\": \"1\", \"y\": 2}]}", "x is not a number"},
		{"{\"missions\": [{\"id\": \"a\", \"name\": \"N\", \"description\": \"D\", \"requires\": \"\", \"x\": 1e300, \"y\": 2}]}", "x is off the map"},
		{"{\"missions\": [{\"id\": \"a\", \"name\": \"N\", \"description\": \"D\", \"requires\": \"\", \"x\": 1, \"y\": -4}]}", "y is off the map"},
		{"{\"missions\": [{\"id\": \"a\", \"name\": \"N\", \"description\": \"D\", \"requires\": \"\", \"x\": 1}]}", "y is missing"},
	};

	for (const auto &c : cases)
	{
		ASSERT_TRUE(writeTestFile("data/hub/missions.json", c.json));

		// initHub exits in a child process, so the hub of the test process stays as it was and the
		// loop can go on.
		EXPECT_EXIT(initHub(), testing::ExitedWithCode(1), escapeRegex(c.message)) << c.json;
	}

	std::filesystem::remove("data/hub/missions.json");

	// This pattern is not escaped, because its ".*" has to match the unknown start of the path.
	EXPECT_EXIT(initHub(), testing::ExitedWithCode(1), "No such file .*hub/missions.json");
}

// The shipped list: one chain from the tutorial through the four regions and
// the three boss worlds to the final mission.
TEST_F(HubTest, TheGamesMissionListIsOneChainThroughTheRegions)
{
	writeTestFile("data/hub/missions.json", readTestFile(std::string(SOURCE_DIR) + "/tools/hub/missions.json"));

	initHub();

	static const char *regions[] = {"beach", "greenlands", "underground", "outpost"};
	std::vector<std::string> ids;
	// Empty at first, so the first mission must require nothing; from then on each must require
	// the one before it.
	std::string previous;
	int region = 0, bosses = 0;

	for (HubMission *m = hub.missionHead.next; m != NULL; m = m->next)
	{
		std::string id = m->id;

		for (const std::string &other : ids)
		{
			EXPECT_NE(other, id) << "listed twice";
		}

		EXPECT_EQ(std::string(m->requiresId), previous) << id << " must follow the mission before it";
		EXPECT_GT(strlen(m->name), 0u) << id;
		EXPECT_GT(strlen(m->description), 0u) << id;
		EXPECT_TRUE(m->x > 0 && m->x < 800 && m->y > 0 && m->y < 600) << id << " lies off the map";

		// the region of a mission is the first region word its id holds; boss
		// worlds and the final mission hold none, so no region waits for them
		int r = -1;

		// The search ends at the first region word found, in the order of the array, not of the
		// position in the id.
		for (int i = 0; i < 4 && r < 0; i++)
		{
			if (id.find(regions[i]) != std::string::npos)
			{
				r = i;
			}
		}

		if (id.rfind("boss", 0) == 0 || id == "teeka")
		{
			// The message is built only when the check fails, that is when r is not -1, so
			// regions[r] is not read with a negative index.
			EXPECT_EQ(r, -1) << id << " would belong to the region " << regions[r];
			bosses += id != "teeka";
		}
		else
		{
			// An ASSERT, because the checks below use r as an index into regions.
			ASSERT_GE(r, 0) << id << " belongs to no region";
			EXPECT_GE(r, region) << id << " comes after a later region";
			EXPECT_EQ(id.rfind(regions[r], 0), 0u) << id << " does not begin with its region";
			region = r;
		}

		ids.push_back(id);
		previous = id;
	}

	ASSERT_GE(ids.size(), 8u);
	EXPECT_EQ(ids.front(), "beachApproach");
	EXPECT_EQ(ids.back(), "teeka");
	EXPECT_EQ(bosses, 3);
	EXPECT_EQ(region, 3) << "every region has missions";

	// at the default window size the blips, up to 80 pixels across, stay apart,
	// so a click near one never picks its neighbour
	for (HubMission *a = hub.missionHead.next; a != NULL; a = a->next)
	{
		// Starting after a compares each pair once and no mission with itself.
		for (HubMission *b = a->next; b != NULL; b = b->next)
		{
			int ax = (int)(a->x * 1280 / 800.0), ay = (int)(a->y * 720 / 600.0);
			int bx = (int)(b->x * 1280 / 800.0), by = (int)(b->y * 720 / 600.0);

			// A click reaches less than 32 pixels, so two blips 80 apart leave a gap between their
			// areas of reach.
			EXPECT_GE(getDistance(ax, ay, bx, by), 80) << a->id << " and " << b->id << " crowd each other";
		}
	}
}

// Played in the hub's order, each completed mission opens exactly the next one,
// the region trophies come as their last missions are done, and the final
// mission opens once everything else is complete.
TEST_F(HubTest, CompletingTheShippedMissionsInOrderOpensThemOneByOne)
{
	std::string missions = readTestFile(std::string(SOURCE_DIR) + "/tools/hub/missions.json");
	writeTestFile("data/hub/missions.json", missions);

	initHub();

	std::vector<std::string> ids;

	for (HubMission *m = hub.missionHead.next; m != NULL; m = m->next)
	{
		// The ids are copied into strings, since the nodes are gone after clearHubMissions.
		ids.push_back(m->id);
	}

	clearHubMissions();

	// Gives the index of the last mission whose id holds the word, which is the one that finishes
	// the region when they are played in order.
	auto lastOf = [&](const char *word) {
		size_t last = 0;

		for (size_t i = 0; i < ids.size(); i++)
		{
			if (ids[i].find(word) != std::string::npos)
			{
				last = i;
			}
		}

		return last;
	};

	struct
	{
		const char *trophy;
		size_t after;
	} regionTrophies[] = {{"BEACH", lastOf("beach")},
						  {"GREENLANDS", lastOf("greenlands")},
						  {"UNDERGROUND", lastOf("underground")},
						  {"OUTPOST", lastOf("outpost")}};

	for (size_t i = 0; i < ids.size(); i++)
	{
		initHub();

		for (size_t j = 0; j < ids.size(); j++)
		{
			// With i at 2, missions 0 and 1 are complete, 2 is open and all from 3 on are locked.
			int expected = j < i ? MS_COMPLETE : j == i ? MS_INCOMPLETE : MS_LOCKED;

			EXPECT_EQ(hubStatus(ids[j].c_str()), expected) << ids[j] << " while " << ids[i] << " is next";
		}

		for (const auto &t : regionTrophies)
		{
			// Trophies are given by initHub, one round after the mission was completed. If a
			// region ends at index 1, its trophy is there from i = 2 on.
			EXPECT_EQ(isAwarded(t.trophy), i > t.after) << t.trophy << " while " << ids[i] << " is next";
		}

		// Awarded in the round that finds exactly two complete missions, and kept in the record in
		// the later rounds.
		EXPECT_EQ(isAwarded("CLEAN"), i >= 2) << ids[i];
		EXPECT_EQ(isAwarded("FULLY_CLEAN"), i == ids.size() - 1) << ids[i];
		EXPECT_EQ(game.isComplete, 0);

		clearHubMissions();
		setStatus(ids[i].c_str(), MS_COMPLETE);
	}

	// the final mission done: free play, with every other mission open again
	initHub();

	EXPECT_EQ(game.isComplete, 1);

	for (const std::string &id : ids)
	{
		// The first and the final mission stay complete; free play offers the rest again.
		int expected = id == "teeka" || id == "beachApproach" ? MS_COMPLETE : MS_INCOMPLETE;

		EXPECT_EQ(hubStatus(id.c_str()), expected) << id;
	}
}

} // namespace

namespace
{

// Draws a single frame of the hub into the off-screen buffers, with known colours behind it, so
// that a pixel tells what was drawn there.
class HubDrawTest : public HubTest
{
  public:
	void SetUp() override
	{
		HubTest::SetUp();

		// The white square of the test atlas stands in for the blip picture.
		memset(&blip, 0, sizeof(blip));
		blip.rect = {0, 16, 16, 16};
	}

	// The back buffer starts out opaque blue and the interface buffer fully transparent, so a
	// pixel that nothing touched can be recognised in either. Call it after initHub, whose
	// pictures it replaces.
	void drawFrame(void)
	{
		SDL_SetRenderTarget(app.renderer, app.backBuffer);
		SDL_SetRenderDrawColor(app.renderer, 0, 0, 255, 255);
		SDL_RenderClear(app.renderer);
		SDL_SetRenderTarget(app.renderer, app.uiBuffer);
		SDL_SetRenderDrawColor(app.renderer, 0, 0, 0, 0);
		SDL_RenderClear(app.renderer);
		SDL_SetRenderTarget(app.renderer, app.backBuffer);

		hub.alertImage = &blip;
		hub.cloudsTexture = NULL;

		drawHub();

		// The panels go to the interface buffer, so drawHub has to set the target back for
		// whatever is drawn next.
		EXPECT_EQ(SDL_GetRenderTarget(app.renderer), app.backBuffer);
	}

	AtlasImage blip;
};

TEST_F(HubDrawTest, BlipsAreRedToPlayAndYellowToFinishAndDoneMissionsHaveNone)
{
	// The blips' centres fall on window x 160, 720 and 1120. The second is kept off map x 400,
	// where the cursor would cover the pixel that is read.
	writeMissions({{"fresh", "", 100, 300}, {"partial", "", 450, 300}, {"done", "", 700, 300}});
	setStatus("partial", MS_PARTIAL);
	setStatus("done", MS_COMPLETE);

	initHub();
	hub.blipSize = 64;
	// The cursor starts at the window's centre, on the map's (400, 300).
	EXPECT_EQ(hub.cursorX, mapX(400));

	ASSERT_EQ(hubStatus("partial"), MS_PARTIAL);

	drawFrame();

	Pixel fresh = readPixel(mapX(100), mapY(300));
	Pixel partial = readPixel(mapX(450), mapY(300));
	Pixel done = readPixel(mapX(700), mapY(300));

	// The picture is white, so the pixel shows the pure tint. The finished mission leaves the blue
	// of the background.
	EXPECT_TRUE(fresh.r == 255 && fresh.g == 0 && fresh.b == 0) << (int)fresh.r << "," << (int)fresh.g << "," << (int)fresh.b;
	EXPECT_TRUE(partial.r == 255 && partial.g == 255 && partial.b == 0) << (int)partial.r << "," << (int)partial.g << "," << (int)partial.b;
	EXPECT_TRUE(done.r == 0 && done.g == 0 && done.b == 255);

	// The tint is put back for everything drawn after the blips.
	Uint8 r, g, b;

	// The tint belongs to the atlas texture, which other pictures share; left red or yellow, it
	// would colour them too.
	SDL_GetTextureColorMod(hub.atlasTexture->texture, &r, &g, &b);
	EXPECT_TRUE(r == 255 && g == 255 && b == 255);

	// The counter bar darkens the top of the window.
	EXPECT_LT(readPixel(640, 30).b, 128);
	EXPECT_EQ(readPixel(640, 40).b, 255);
}

TEST_F(HubDrawTest, ThePanelsDrawOverADimmedMap)
{
	installFont(readTestFile(std::string(FIXTURE_DIR) + "/game/data/locale/characters.dat"));
	initFonts();

	writeMissions({{"fresh", "", 100, 300}, {"teeka", "", 700, 300}});
	// The stash is filled before initHub, because that is when the sprites of the keys are looked
	// up. The empty second slot gets none.
	copyText(game.keys[0].type, "GoldKey", sizeof(game.keys[0].type));
	game.keys[0].num = 3;

	initHub();

	ASSERT_NE(hub.keySprites[0], nullptr);
	EXPECT_EQ(hub.keySprites[1], nullptr);

	clickAt(mapX(100), mapY(300));
	ASSERT_NE(hub.selectedMission, nullptr);

	// The limit of 200 lets slightly blended edges of lines and letters pass. Alpha is tested too,
	// because the interface buffer is transparent where nothing was drawn.
	auto white = [](Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200 && p.a > 200; };
	// Pixels are read from the current render target, so it is switched to the interface buffer
	// and back again for the next drawing.
	auto onUi = [this](int x, int y) {
		SDL_SetRenderTarget(app.renderer, app.uiBuffer);
		Pixel p = readPixel(x, y);
		SDL_SetRenderTarget(app.renderer, app.backBuffer);
		return p;
	};
	// Gives the box around the white pixels in the area, with width 0 when there are none;
	// outlines are white as well, so an area must leave them out.
	auto textIn = [this, white](SDL_Rect area) {
		SDL_SetRenderTarget(app.renderer, app.uiBuffer);
		SDL_Rect box = findPixels(area, white);
		SDL_SetRenderTarget(app.renderer, app.backBuffer);
		return box;
	};
	// A box of the key stash: its outline at the left edge, its middle.
	auto boxEdge = [](int i) { return 270 + 95 * i; };

	drawFrame();

	// Outside the panel the map is dimmed.
	EXPECT_LT(readPixel(100, 700).b, 200);

	// The mission panel: its frame, the name, the description, the stash.
	EXPECT_TRUE(white(onUi(240, 300))) << "the panel's outline";
	// From 240 to 1039 the panel is 800 pixels wide, centred on 640.
	EXPECT_TRUE(white(onUi(1039, 300)));
	Pixel fill = onUi(900, 300);
	EXPECT_TRUE(fill.r == 0 && fill.a == 192) << "its fill";
	SDL_Rect name = textIn({240, 105, 800, 45});
	EXPECT_GT(name.w, 60) << "the name";
	EXPECT_NEAR(name.x + name.w / 2, 640, 3) << "centred";
	SDL_Rect description = textIn({250, 180, 780, 40});
	EXPECT_NEAR(description.x, 255, 3) << "the description, from the left";
	EXPECT_GT(textIn({560, 405, 160, 35}).w, 30) << "the stash's title";

	for (int i = 0; i < 8; i++)
	{
		EXPECT_TRUE(white(onUi(boxEdge(i), 500))) << "box " << i;
		EXPECT_TRUE(white(onUi(boxEdge(i) + 64, 500))) << "box " << i;
	}

	Pixel key = onUi(boxEdge(0) + 32, 513);
	EXPECT_TRUE(key.r == 0 && key.g == 255 && key.b == 0) << "the gold key's picture (the test's green block)";
	// The area runs from 30 to 61 pixels into the box, which keeps both outlines, at 0 and 64, out
	// of the search.
	SDL_Rect count = textIn({boxEdge(0) + 30, 476, 32, 24});
	EXPECT_GT(count.w, 0) << "its count";
	EXPECT_NEAR(count.x + count.w, boxEdge(0) + 60, 3) << "right-aligned";
	EXPECT_EQ(textIn({boxEdge(1) + 30, 476, 32, 24}).w, 0) << "an empty slot has no count";
	Pixel empty = onUi(boxEdge(1) + 32, 513);
	EXPECT_TRUE(empty.g == 0 && empty.a < 255) << "nor a picture";
	EXPECT_GT(textIn({390, 570, 500, 40}).w, 300) << "the panel's buttons";

	// The mission-plus panel: the options instead of the description and keys.
	hub.showMissionPlus = 1;
	showWidgetGroup("missionPlus");

	drawFrame();

	EXPECT_TRUE(white(onUi(240, 300)));
	EXPECT_GT(textIn({240, 105, 800, 45}).w, 60) << "the name";
	SDL_Rect configuration = textIn({240, 155, 800, 40});
	EXPECT_GT(configuration.w, 100) << "the configuration title";
	EXPECT_NEAR(configuration.x + configuration.w / 2, 640, 3);
	// This is where the description's first words stood in the frame before, at x 255.
	EXPECT_EQ(textIn({250, 185, 70, 25}).w, 0) << "no description";
	EXPECT_FALSE(white(onUi(boxEdge(0), 504))) << "no stash";
	EXPECT_FALSE(white(onUi(boxEdge(7), 504)));
	EXPECT_GT(textIn({330, 215, 380, 280}).w, 100) << "the options";

	// The menu: its frame and buttons over the dimmed map, no panel.
	hub.showMissionPlus = 0;
	// Without a selected mission no panel is drawn, so the checks at the end can tell the menu's
	// frame from the panel's.
	hub.selectedMission = NULL;
	hub.state = HS_MENU;
	showWidgetGroup("hub");

	drawFrame();

	EXPECT_LT(readPixel(100, 700).b, 200);
	SDL_Rect frame = getWidgetFrame();
	// An ASSERT, because the places searched below are worked out from this frame.
	ASSERT_GT(frame.w, 0);
	EXPECT_TRUE(white(onUi(frame.x, frame.y + frame.h / 2))) << "the menu's frame";
	// The area is drawn in by 2 pixels on each side, so that the white frame itself is not taken
	// for the buttons' text.
	EXPECT_GT(textIn({frame.x + 2, frame.y + 2, frame.w - 4, frame.h - 4}).w, 50) << "its buttons";
	EXPECT_FALSE(white(onUi(240, 300))) << "no mission panel";
	EXPECT_FALSE(white(onUi(boxEdge(0), 504))) << "no stash";
}

} // namespace
