// The trophy alert (timing, the player's alert setting, the trophy list being
// rebuilt under it), the trophy pages and the statistics pages with their
// derived statistics.
#include "common.h"

#include <string>

#include <gtest/gtest.h>

#include "game/game.h"
#include "game/hub.h"
#include "game/stats.h"
#include "game/trophies.h"
#include "system/atlas.h"
#include "system/draw.h"
#include "system/init.h"
#include "system/locale.h"
#include "system/text.h"
#include "system/util.h"
#include "system/widgets.h"
#include "test_support.h"
#include "world/worldFixture.h"

namespace
{

class TrophyScreen : public WorldFixture
{
  public:
	void SetUp() override
	{
		WorldFixture::SetUp();

		// The page arrows and trophy pictures as plain colour blocks of the test atlas.
		writeAtlasJson(R"([
			{"filename": "gfx/ui/left.png", "x": 0, "y": 0, "w": 16, "h": 16},
			{"filename": "gfx/ui/right.png", "x": 16, "y": 0, "w": 16, "h": 16},
			{"filename": "gfx/trophies/unearned.png", "x": 0, "y": 16, "w": 16, "h": 16},
			{"filename": "gfx/trophies/bronze.png", "x": 0, "y": 16, "w": 16, "h": 16},
			{"filename": "gfx/trophies/silver.png", "x": 0, "y": 16, "w": 16, "h": 16},
			{"filename": "gfx/trophies/gold.png", "x": 0, "y": 16, "w": 16, "h": 16},
			{"filename": "gfx/trophies/platinum.png", "x": 0, "y": 16, "w": 16, "h": 16},
			{"filename": "gfx/trophies/sparkle.png", "x": 32, "y": 0, "w": 32, "h": 32},
			{"filename": "gfx/trophies/alertSphere.png", "x": 32, "y": 0, "w": 32, "h": 32}
		])");
		initAtlas();

		app.config.trophyAlert = 1;
		app.isInMission = 0;

		initStats();
		initTrophies();
	}

	void TearDown() override
	{
		hideAllWidgets();
		app.isInMission = 0;

		WorldFixture::TearDown();
	}

	// Frames of the alert logic alone.
	static void alertFrames(int n)
	{
		for (int i = 0; i < n; i++)
		{
			doTrophyAlerts();
		}
	}

	static void press(SDL_Scancode key)
	{
		app.keyboard[key] = 1;
	}

	static Pixel uiPixel(GraphicsTest *test, int x, int y)
	{
		SDL_SetRenderTarget(app.renderer, app.uiBuffer);
		Pixel p = test->readPixel(x, y);
		SDL_SetRenderTarget(app.renderer, app.backBuffer);
		return p;
	}

	static void clearUi(void)
	{
		SDL_SetRenderTarget(app.renderer, app.uiBuffer);
		SDL_SetRenderDrawBlendMode(app.renderer, SDL_BLENDMODE_NONE);
		SDL_SetRenderDrawColor(app.renderer, 0, 0, 0, 0);
		SDL_RenderClear(app.renderer);
		SDL_SetRenderTarget(app.renderer, app.backBuffer);
	}
};

bool isRed(const Pixel &p)
{
	return p.r > 200 && p.g < 60 && p.b < 60;
}

bool isGreen(const Pixel &p)
{
	return p.g > 200 && p.r < 60 && p.b < 60;
}

} // namespace

TEST_F(TrophyScreen, AnAlertSlidesInShowsForItsFramesAndClearsItsTrophy)
{
	awardTrophy("BEACH");
	Trophy *beach = getTrophy("BEACH");

	alertFrames(1);
	ASSERT_EQ(getAlertTrophy(), beach);
	// no font here: the box is as wide as its least width
	EXPECT_EQ(getTrophyAlertX(), -525);
	EXPECT_EQ(getTrophyAlertTimer(), TROPHY_ALERT_FRAMES);

	// 24 pixels a frame; the count starts once the box is within 149 pixels of in
	alertFrames(15);
	EXPECT_EQ(getTrophyAlertX(), -525 + 15 * 24);
	EXPECT_EQ(getTrophyAlertTimer(), TROPHY_ALERT_FRAMES);

	alertFrames(1);
	EXPECT_EQ(getTrophyAlertX(), -525 + 16 * 24);
	EXPECT_GE(getTrophyAlertX(), -149);
	EXPECT_EQ(getTrophyAlertTimer(), TROPHY_ALERT_FRAMES - 1);

	// it stops at -1
	alertFrames(10);
	EXPECT_EQ(getTrophyAlertX(), -1);

	alertFrames(TROPHY_ALERT_FRAMES - 12);
	EXPECT_EQ(getAlertTrophy(), beach);
	EXPECT_EQ(getTrophyAlertTimer(), 1);

	alertFrames(1);
	EXPECT_EQ(getAlertTrophy(), nullptr);
	EXPECT_EQ(beach->notify, 0u);
	EXPECT_EQ(getTrophyAlertTimer(), TROPHY_ALERT_FRAMES);
	EXPECT_NE(beach->awardDate, 0);
}

TEST_F(TrophyScreen, TrophiesEarnedTogetherAreAnnouncedInTheOrderEarned)
{
	// Platinum follows the last other trophy in the same call.
	awardTrophy("BEACH");
	awardTrophy("HEY_BUDDY");
	awardTrophy("FLY_HOUR");
	awardTrophy("DIE_TEN");

	const char *order[] = {"BEACH", "HEY_BUDDY", "FLY_HOUR", "DIE_TEN", "PLATINUM"};

	for (const char *id : order)
	{
		alertFrames(1);
		ASSERT_NE(getAlertTrophy(), nullptr) << id;
		EXPECT_STREQ(getAlertTrophy()->id, id);
		// the next one takes over in the frame this one ends
		alertFrames(17 + TROPHY_ALERT_FRAMES - 1);
	}

	EXPECT_EQ(getAlertTrophy(), nullptr);
	alertFrames(1);
	EXPECT_EQ(getAlertTrophy(), nullptr);
}

TEST_F(TrophyScreen, TheAlertSettingHoldsAlertsBack)
{
	struct Case
	{
		int setting;
		int inMission;
		bool shown;
	} cases[] = {
		{0, 0, false},
		{0, 1, false},
		{1, 0, true},
		{1, 1, true},
		{2, 0, true},
		{2, 1, false},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE("trophyAlert " + std::to_string(c.setting) + ", in mission " + std::to_string(c.inMission));

		destroyGame();
		initGame();
		initTrophies();

		app.config.trophyAlert = c.setting;
		app.isInMission = c.inMission;

		awardTrophy("BEACH");
		alertFrames(30);

		if (c.shown)
		{
			ASSERT_NE(getAlertTrophy(), nullptr);
			EXPECT_EQ(getTrophyAlertX(), -1);
		}
		else
		{
			// still pending
			EXPECT_EQ(getAlertTrophy(), nullptr);
			EXPECT_NE(getTrophy("BEACH")->notify, 0u);
		}
	}
}

TEST_F(TrophyScreen, OutsideMissionsOnlyAnAlertWaitsForTheMissionToEnd)
{
	app.config.trophyAlert = 2;

	awardTrophy("BEACH");
	alertFrames(5);
	ASSERT_NE(getAlertTrophy(), nullptr);
	int x = getTrophyAlertX();

	// A mission starts while the box slides in: it stands still and is not drawn.
	app.isInMission = 1;
	awardTrophy("HEY_BUDDY");
	alertFrames(300);
	EXPECT_EQ(getTrophyAlertX(), x);
	EXPECT_STREQ(getAlertTrophy()->id, "BEACH");

	SDL_SetRenderTarget(app.renderer, app.backBuffer);
	SDL_SetRenderDrawColor(app.renderer, 0, 0, 255, 255);
	SDL_RenderClear(app.renderer);
	app.isInMission = 1;
	// fully in, the box would cover (100, 50)
	for (int i = 0; i < 30; i++)
	{
		app.isInMission = 0;
		doTrophyAlerts();
	}
	app.isInMission = 1;
	drawTrophyAlert();
	Pixel p = readPixel(100, 50);
	EXPECT_EQ(p.b, 255) << "the box is drawn during the mission";

	// Back at the hub both are announced, in turn.
	app.isInMission = 0;
	drawTrophyAlert();
	p = readPixel(100, 50);
	EXPECT_EQ(p.b, 0) << "the box is not drawn outside the mission";

	alertFrames(TROPHY_ALERT_FRAMES + 20);
	ASSERT_NE(getAlertTrophy(), nullptr);
	EXPECT_STREQ(getAlertTrophy()->id, "HEY_BUDDY");
}

TEST_F(TrophyScreen, RebuildingTheTrophyListDropsTheAlert)
{
	awardTrophy("BEACH");
	alertFrames(20);
	ASSERT_NE(getAlertTrophy(), nullptr);

	// A new game (or a loaded one) frees the list the alert pointed into.
	resetGame();

	EXPECT_EQ(getAlertTrophy(), nullptr);
	EXPECT_EQ(getTrophyAlertTimer(), TROPHY_ALERT_FRAMES);

	// The frames after touch only the new list: nothing is pending there.
	alertFrames(TROPHY_ALERT_FRAMES * 2);
	drawTrophyAlert();
	EXPECT_EQ(getAlertTrophy(), nullptr);
	EXPECT_EQ(getTrophy("BEACH")->notify, 0u);

	// and a trophy of the new game is announced from the start
	awardTrophy("DIE_TEN");
	alertFrames(1);
	ASSERT_NE(getAlertTrophy(), nullptr);
	EXPECT_STREQ(getAlertTrophy()->id, "DIE_TEN");
	EXPECT_EQ(getTrophyAlertX(), -525);
}

TEST_F(TrophyScreen, TheFrameLoopRunsTheAlertAfterTheScreen)
{
	app.delegate.logic = [] { awardTrophy("BEACH"); };
	app.delegate.draw = NULL;

	runFrame();

	// earned in the screen's logic, picked up in the same frame
	ASSERT_NE(getAlertTrophy(), nullptr);
	EXPECT_STREQ(getAlertTrophy()->id, "BEACH");

	app.delegate.logic = NULL;
}

TEST_F(TrophyScreen, TrophyPagesTurnWithinTheirRange)
{
	// five trophies: two pages
	ASSERT_EQ(getTrophyPages(), 2.0f);
	setTrophyPage(0);

	press(SDL_SCANCODE_LEFT);
	doTrophies();
	EXPECT_EQ(getTrophyPage(), 0);
	EXPECT_EQ(app.keyboard[SDL_SCANCODE_LEFT], 0);

	holdControl(CONTROL_RIGHT, true);
	doTrophies();
	EXPECT_EQ(getTrophyPage(), 1);
	EXPECT_EQ(app.keyboard[app.config.keyControls[CONTROL_RIGHT]], 0);

	press(SDL_SCANCODE_RIGHT);
	doTrophies();
	EXPECT_EQ(getTrophyPage(), 1);

	// a held key turns one page only
	doTrophies();
	EXPECT_EQ(getTrophyPage(), 1);

	press(SDL_SCANCODE_LEFT);
	doTrophies();
	EXPECT_EQ(getTrophyPage(), 0);

	// An empty trophy list still has a first page to stay on.
	clearTrophies();
	press(SDL_SCANCODE_LEFT);
	doTrophies();
	EXPECT_EQ(getTrophyPage(), 0);
	press(SDL_SCANCODE_RIGHT);
	doTrophies();
	EXPECT_EQ(getTrophyPage(), 0);
}

TEST_F(TrophyScreen, TrophyPageArrowsShowOnlyWhereThereIsAPageToGoTo)
{
	struct Case
	{
		int page;
		bool left, right;
	} cases[] = {{0, false, true}, {1, true, false}};

	for (const Case &c : cases)
	{
		SCOPED_TRACE("page " + std::to_string(c.page));

		setTrophyPage(c.page);
		clearUi();
		drawTrophies();

		EXPECT_EQ(isRed(uiPixel(this, 540, 110)), c.left);
		EXPECT_EQ(isGreen(uiPixel(this, 740, 110)), c.right);
	}
}

TEST_F(TrophyScreen, AnEarnedTrophyGetsItsDateTextWhenFirstShown)
{
	installFont(readTestFile(std::string(FIXTURE_DIR) + "/game/data/locale/characters.dat"));
	initFonts();

	awardTrophy("BEACH");
	Trophy *beach = getTrophy("BEACH");
	beach->awardDate = 86400 * 365;
	setTrophyPage(0);

	EXPECT_STREQ(beach->awardDateText, "");
	drawTrophies();
	EXPECT_STREQ(beach->awardDateText, timeToDate(86400 * 365));
	EXPECT_STREQ(getTrophy("HEY_BUDDY")->awardDateText, "");

	// The alert box is wide enough for its texts.
	int w, h;
	calcTextDimensions(beach->description, 20, &w, &h);
	alertFrames(1);
	EXPECT_EQ(getTrophyAlertX(), -(std::max(w, 400) + 125));
}

TEST_F(TrophyScreen, DerivedStatistics)
{
	struct Case
	{
		int fired, hit, accuracy;
	} shots[] = {{0, 0, 0}, {0, 5, 0}, {3, 1, 33}, {200, 199, 99}, {10, 10, 100}};

	for (const Case &c : shots)
	{
		game.stats[STAT_SHOTS_FIRED] = c.fired;
		game.stats[STAT_SHOTS_HIT] = c.hit;
		updateDerivedStats();
		EXPECT_EQ(game.stats[STAT_SHOT_ACCURACY], c.accuracy) << c.hit << " of " << c.fired;
	}

	game.totalMissions = 10;
	game.totalMIAs = 20;
	game.totalTargets = 10;
	game.totalKeys = 30;
	game.totalHearts = 15;
	game.totalCells = 15;

	// every collectable, no mission
	game.stats[STAT_MISSIONS_COMPLETE] = 0;
	game.stats[STAT_MIAS_RESCUED] = 20;
	game.stats[STAT_TARGETS_DEFEATED] = 10;
	game.stats[STAT_KEYS_FOUND] = 30;
	game.stats[STAT_HEARTS_FOUND] = 15;
	game.stats[STAT_CELLS_FOUND] = 15;
	updateDerivedStats();
	EXPECT_EQ(game.stats[STAT_PERCENT_COMPLETE], 90);

	game.stats[STAT_MISSIONS_COMPLETE] = 10;
	updateDerivedStats();
	EXPECT_EQ(game.stats[STAT_PERCENT_COMPLETE], 100);

	// counters near their top do not wrap round
	for (int s : {STAT_MISSIONS_COMPLETE, STAT_MIAS_RESCUED, STAT_TARGETS_DEFEATED, STAT_KEYS_FOUND, STAT_HEARTS_FOUND, STAT_CELLS_FOUND})
	{
		game.stats[s] = INT_MAX;
	}
	game.totalMissions = game.totalMIAs = game.totalTargets = game.totalKeys = game.totalHearts = game.totalCells = INT_MAX;
	updateDerivedStats();
	EXPECT_EQ(game.stats[STAT_PERCENT_COMPLETE], 100);

	// a game with nothing counted yet
	memset(game.stats, 0, sizeof(game.stats));
	game.totalMissions = game.totalMIAs = game.totalTargets = game.totalKeys = game.totalHearts = game.totalCells = 0;
	updateDerivedStats();
	EXPECT_EQ(game.stats[STAT_PERCENT_COMPLETE], 0);
}

TEST_F(TrophyScreen, StatisticValuesAsShown)
{
	game.stats[STAT_DEATHS] = 12;
	game.stats[STAT_SHOT_ACCURACY] = 42;
	game.stats[STAT_PERCENT_COMPLETE] = 7;
	game.stats[STAT_TIME_PLAYED] = 3 * 3600 + 4 * 60 + 5;

	EXPECT_STREQ(getStatValueText(STAT_DEATHS), "12");
	EXPECT_STREQ(getStatValueText(STAT_SHOT_ACCURACY), "42%");
	EXPECT_STREQ(getStatValueText(STAT_PERCENT_COMPLETE), "7%");
	EXPECT_STREQ(getStatValueText(STAT_TIME_PLAYED), "3h 04m 05s");

	struct Case
	{
		int frames;
		const char *text;
	} times[] = {
		{0, "0m 00s"},
		{59, "0m 00s"},
		{7200, "2m 00s"},
		{60 * 3599, "59m 59s"},
		// the hours are left out: a whole hour shows as no minutes
		{60 * 3600, "0m 00s"},
		{60 * 5400, "30m 00s"},
	};

	for (const Case &c : times)
	{
		game.stats[STAT_FLY_TIME] = c.frames;
		game.stats[STAT_SWIM_TIME] = c.frames;
		EXPECT_STREQ(getStatValueText(STAT_FLY_TIME), c.text) << c.frames;
		EXPECT_STREQ(getStatValueText(STAT_SWIM_TIME), c.text) << c.frames;
	}

	EXPECT_STREQ(getStatName(STAT_MIAS_RESCUED), "MIAs rescued");
	EXPECT_STREQ(getStatName(STAT_TIME_PLAYED), "Time played");
}

TEST_F(TrophyScreen, StatisticsPagesTurnAndShowTheirArrows)
{
	setStatsPage(0);

	press(SDL_SCANCODE_LEFT);
	doStats();
	EXPECT_EQ(getStatsPage(), 0);
	EXPECT_EQ(app.keyboard[SDL_SCANCODE_LEFT], 0);

	struct Case
	{
		int page;
		bool left, right;
	} cases[] = {{0, false, true}, {1, true, true}, {2, true, false}};

	for (const Case &c : cases)
	{
		SCOPED_TRACE("page " + std::to_string(c.page));
		EXPECT_EQ(getStatsPage(), c.page);

		clearUi();
		drawStats();
		EXPECT_EQ(isRed(uiPixel(this, 540, 135)), c.left);
		EXPECT_EQ(isGreen(uiPixel(this, 740, 135)), c.right);

		holdControl(CONTROL_RIGHT, true);
		doStats();
	}

	EXPECT_EQ(getStatsPage(), 2);
}

TEST_F(TrophyScreen, TheLastStatisticsPageListsSixThenTheTimePlayed)
{
	installFont(readTestFile(std::string(FIXTURE_DIR) + "/game/data/locale/characters.dat"));
	initFonts();

	auto rowHasText = [this](int y) {
		SDL_SetRenderTarget(app.renderer, app.uiBuffer);
		SDL_Rect box = findPixels({410, y, 200, 20}, [](const Pixel &p) { return p.r > 200 && p.g > 200 && p.b > 200; });
		SDL_SetRenderTarget(app.renderer, app.backBuffer);
		return box.w > 0;
	};

	setStatsPage(2);
	clearUi();
	drawStats();

	for (int i = 0; i < 6; i++)
	{
		EXPECT_TRUE(rowHasText(210 + i * 40)) << "row " << i;
	}

	EXPECT_FALSE(rowHasText(210 + 6 * 40));
	EXPECT_TRUE(rowHasText(515));

	setStatsPage(0);
	clearUi();
	drawStats();
	EXPECT_TRUE(rowHasText(210 + 6 * 40));
}
