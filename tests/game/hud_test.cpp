/*
 * Checks how the HUD's messages are chosen, replaced and timed, by reading the shared hud record
 * instead of drawing. The fixture fills in colours and a picture and then calls initHud. Each test
 * sends text through setGameplayMessage or showInfoMessage, and those that need time to pass call
 * doHud, one call for one frame. A message lasts 180 calls, an info box 15.
 */
#include <string>

#include <gtest/gtest.h>

#include "common.h"
#include "game/hud.h"
#include "system/draw.h"
#include "system/graphics_support.h"

class HudMessages : public testing::Test
{
  protected:
	void SetUp(void) override
	{
		// Set by hand; messageColor is checked against these values further down.
		colors.white = {255, 255, 255, 255};
		colors.cyan = {0, 255, 255, 255};
		colors.green = {0, 255, 0, 255};

		// the pictures are looked up too, here without a renderer
		writeAtlasPicture("gfx/atlas/atlas.png");

		initHud();
	}
};

TEST_F(HudMessages, AMessageShowsForThreeSeconds)
{
	setGameplayMessage(MSG_GAMEPLAY, "Door opened %s", "...");

	EXPECT_STREQ(hud.messageText, "Door opened ...");
	EXPECT_EQ(hud.messageType, MSG_GAMEPLAY);
	EXPECT_EQ(hud.messageFrames, 180);

	for (int i = 0; i < 179; i++)
	{
		doHud();
	}

	EXPECT_STREQ(hud.messageText, "Door opened ...");
	doHud();
	EXPECT_STREQ(hud.messageText, "");
	EXPECT_EQ(hud.messageType, 0);
	EXPECT_EQ(hud.messageFrames, 0);
}

TEST_F(HudMessages, OnlyADifferentTextOfTheSameOrAHigherTypeReplacesIt)
{
	setGameplayMessage(MSG_PROGRESS, "%s - (%d / %d)", "Find keys", 1, 3);
	EXPECT_EQ(hud.messageColor.b, 255) << "progress is cyan";

	setGameplayMessage(MSG_STANDARD, "Picked up a %s", "key");
	EXPECT_STREQ(hud.messageText, "Find keys - (1 / 3)") << "a lower type is dropped";

	// One frame passes first, so a restart would show as 180 instead of 179.
	doHud();
	setGameplayMessage(MSG_PROGRESS, "%s - (%d / %d)", "Find keys", 1, 3);
	EXPECT_EQ(hud.messageFrames, 179) << "a repeat neither restarts nor extends it";

	setGameplayMessage(MSG_OBJECTIVE, "%s", "");
	EXPECT_EQ(hud.messageType, MSG_PROGRESS) << "an empty text is dropped";

	setGameplayMessage(MSG_OBJECTIVE, "%s - Objective Complete!", "Find keys");
	EXPECT_STREQ(hud.messageText, "Find keys - Objective Complete!");
	EXPECT_EQ(hud.messageFrames, 180);
	EXPECT_EQ(hud.messageColor.r, 0);
	EXPECT_EQ(hud.messageColor.g, 255);
	EXPECT_EQ(hud.messageColor.b, 0) << "objectives are green";
}

TEST_F(HudMessages, LongTextsAreCutTo511Characters)
{
	const std::string text(2000, 'x');

	setGameplayMessage(MSG_STANDARD, "%s", text.c_str());

	EXPECT_EQ(strlen(hud.messageText), 511u);
}

TEST_F(HudMessages, TheInfoBoxStaysWhileItIsShown)
{
	showInfoMessage("Jump over the gap");
	EXPECT_STREQ(hud.infoText, "Jump over the gap");
	EXPECT_EQ(hud.infoFrames, 15);

	// Five calls more than needed, which shows that the count stops at 0.
	for (int i = 0; i < 20; i++)
	{
		doHud();
	}

	EXPECT_EQ(hud.infoFrames, 0);
}
