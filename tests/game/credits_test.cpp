/*
 * Plays the credits and the ending frame by frame on scripts that the tests write themselves. A
 * test writes its script, opens the screen through initCredits, initEnding or the title's credits
 * button, and then calls doCredits or doEnding once for each frame. State is read through
 * getCredits and getEnding, and the pair of functions in app.delegate tells which screen is on.
 * The script must be in place before the screen is opened, since a missing one ends the program.
 * The drawing tests render into the back buffer and measure the white pixels found there.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common.h"

#include "game/credits.h"
#include "game/ending.h"
#include "game/game.h"
#include "game/game_fixture.h"
#include "game/title.h"
#include "system/atlas.h"
#include "system/config.h"
#include "system/draw.h"
#include "system/files.h"
#include "system/graphics_support.h"
#include "system/locale.h"
#include "system/lookup.h"
#include "system/sprites.h"
#include "system/text.h"
#include "system/widgets.h"
#include "log_capture.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace
{

// The closing screens over the game's own data (linked in read-only) with
// scripts of each test's own, in a headless window.
class ClosingScreens : public GameDataScreen
{
protected:
	// Links the data folders one by one and makes misc a real folder. If misc were a link, writing
	// credits.txt or ending.txt would go through it into the source tree.
	void SetUp() override
	{
		GraphicsTest::SetUp();

		// With an error code the file calls below report a failure instead of throwing, so a link
		// that already exists does not stop the set-up.
		std::error_code ec;

		// Of the misc folder only the trophies: the scripts are the tests'.
		linkGameData({"atlas", "gfx", "meta", "music", "sound", "sprites", "maps", "locale", "hub"});
		fs::create_directories("data/misc");
		fs::create_symlink(fs::path(SOURCE_DIR) / "data/misc/trophies.json", "data/misc/trophies.json", ec);
		// A link cannot be made over an existing path, so the old one goes first. If it is itself
		// a link, remove_all takes away the link and not the folder behind it.
		fs::remove_all("locale", ec);
		fs::create_directory_symlink(fs::path(SOURCE_DIR) / "locale", "locale", ec);

		copyWidgetSources();

		startScreens(true);
	}

	void TearDown() override
	{
		// A test may have read the ending in German.
		initLanguage(LOCALE_DOMAIN, "zz");
		initStrings();

		GameDataScreen::TearDown();
	}

	// Must run before initCredits. A failed ASSERT leaves only this helper, so the calling test
	// carries on after it.
	static void writeCredits(const std::string &text)
	{
		ASSERT_TRUE(writeTestFile("data/misc/credits.txt", text));
	}

	static void writeEnding(const std::string &text)
	{
		ASSERT_TRUE(writeTestFile("data/misc/ending.txt", text));
	}

	// Collects the lines in script order, leaving out the list's head, which carries no text. The
	// pointers belong to the credits and must not be used once these have ended, as the lines are
	// then freed.
	static std::vector<const CreditLine *> creditLines(void)
	{
		std::vector<const CreditLine *> lines;

		for (const CreditLine *c = getCredits()->lineHead.next; c != NULL; c = c->next)
		{
			lines.push_back(c);
		}

		return lines;
	}

	// Both functions must match, so a screen that switched only its logic or only its drawing does
	// not pass.
	static bool onCredits(void)
	{
		return app.delegate.logic == doCredits && app.delegate.draw == drawCredits;
	}

	static bool onEnding(void)
	{
		return app.delegate.logic == doEnding && app.delegate.draw == drawEnding;
	}

	static bool onTitle(void)
	{
		return app.delegate.logic == doTitle && app.delegate.draw == drawTitle;
	}

	// The wrap width is a global that the measuring reads, so it goes back to 0 to keep later text
	// unwrapped.
	static int wrappedHeight(const char *text, int size, int width)
	{
		app.textWidth = width;
		int h = getWrappedTextHeight(text, size);
		app.textWidth = 0;
		return h;
	}

	// Runs the current screen's logic until it is no longer the credits (or
	// the limit is reached); the number of frames run.
	static int runCredits(int limit)
	{
		int frames = 0;

		// The screen is checked before each frame, so doCredits is not called again once it has
		// handed over. The frame that ends the credits is counted, and the limit stops a run that
		// would not end.
		while (onCredits() && frames < limit)
		{
			doCredits();
			frames++;
		}

		return frames;
	}
};

TEST_F(ClosingScreens, CreditsLinesAreStackedBelowTheWindowFromTheirGapsAndSizes)
{
	// A script line is a gap, a text size and the text, with the gap measured from the bottom of
	// the line before.
	writeCredits("0 48 Smerp Tuvik : Quembly\r\n\r\n20 24 A long line that is wrapped because it is wider than nine hundred pixels at this size, surely\r\n70 32\r\n");

	initCredits(0);

	auto lines = creditLines();
	ASSERT_EQ(lines.size(), 3u) << "the empty line is skipped";

	EXPECT_STREQ(lines[0]->text, "Smerp Tuvik : Quembly") << "no CR is left at the end";
	EXPECT_STREQ(lines[2]->text, "") << "two numbers alone give an empty text";
	EXPECT_EQ(lines[0]->size, 48);
	EXPECT_EQ(lines[1]->size, 24);

	// The first line starts 50 below the window with its gap of 0. The next top is the last top
	// plus that line's height plus the new gap: 20 for the second line and 70 for the third.
	float y = SCREEN_HEIGHT + 50;
	EXPECT_FLOAT_EQ(lines[0]->y, y);
	EXPECT_EQ(lines[0]->height, wrappedHeight("Smerp Tuvik : Quembly", 48, CREDITS_WRAP_WIDTH));
	y += lines[0]->height + 20;
	EXPECT_FLOAT_EQ(lines[1]->y, y);
	EXPECT_GT(lines[1]->height, wrappedHeight("A", 24, CREDITS_WRAP_WIDTH)) << "the long line takes more than one row";
	y += lines[1]->height + 70;
	EXPECT_FLOAT_EQ(lines[2]->y, y);
	EXPECT_EQ(lines[2]->height, 0);
	EXPECT_EQ(app.textWidth, 0) << "the wrap width is put back";
}

TEST_F(ClosingScreens, FromTheTitleTheCreditsRun63SecondsUntilTheLastLineLeavesTheTop)
{
	writeCredits("0 48 First\n40 24 Second\n90 32 Last\n");

	initTitle();
	// Runs the button's own action, so the credits know a title lies behind them.
	getWidget("credits", "title")->action();

	ASSERT_TRUE(onCredits());
	EXPECT_EQ(getCredits()->afterEnding, 0);
	EXPECT_EQ(getCredits()->timeout, CREDITS_TIME);

	const CreditLine *last = creditLines().back();
	float bottom = last->y + last->height;
	// 63 seconds at 60 frames are 3780 frames, in which the last line's bottom must travel from
	// its start to the top edge.
	EXPECT_FLOAT_EQ(getCredits()->speed, bottom / 3780.0f);

	EXPECT_EQ(runCredits(3779), 3779);
	EXPECT_TRUE(onCredits());
	// The position is the sum of 3779 float steps, so a small rounding error is allowed.
	EXPECT_NEAR(last->y + last->height, getCredits()->speed, 0.05f) << "one frame from the top";

	// This frame frees the lines, so last must not be read from here on.
	doCredits();
	EXPECT_TRUE(onTitle()) << "the 3780th frame ends the credits";
	EXPECT_EQ(getTitleSubState(), TITLE_MENU);
	EXPECT_EQ(getCredits()->lineHead.next, nullptr) << "the lines are freed";
	EXPECT_TRUE(getWidget("credits", "title")->visible) << "the title's menu is shown again";
}

TEST_F(ClosingScreens, AfterTheEndingTheCreditsRunTwoMinutesThenBuildTheTitle)
{
	writeCredits("0 48 First\n40 24 Second\n");

	initCredits(1);

	EXPECT_EQ(getCredits()->afterEnding, 1);
	EXPECT_EQ(getCredits()->timeout, CREDITS_TIME_AFTER_ENDING);
	const CreditLine *last = creditLines().back();
	// The same distance rule over 120 seconds, 7200 frames, so the lines move more slowly than
	// from the title.
	EXPECT_FLOAT_EQ(getCredits()->speed, (last->y + last->height) / 7200.0f);

	// The limit lies above the expected count, so a result of 7200 shows that the credits ended by
	// themselves.
	EXPECT_EQ(runCredits(8000), 7200);
	EXPECT_TRUE(onTitle());
}

TEST_F(ClosingScreens, EscapeEndsTheCreditsAtOnceAndAKeyHeldOnEntryDoesNot)
{
	writeCredits("0 48 First\n");

	initTitle();
	app.keyboard[SDL_SCANCODE_ESCAPE] = 1;
	getWidget("credits", "title")->action();
	EXPECT_EQ(app.keyboard[SDL_SCANCODE_ESCAPE], 0) << "a key held on entry is forgotten";

	// Had the held key not been cleared on entry, the first of these frames would have ended the
	// credits.
	for (int i = 0; i < 10; i++)
	{
		doCredits();
	}
	ASSERT_TRUE(onCredits());
	EXPECT_EQ(getCredits()->timeout, CREDITS_TIME - 10);

	app.keyboard[SDL_SCANCODE_ESCAPE] = 1;
	doCredits();
	EXPECT_TRUE(onTitle());
	EXPECT_EQ(app.keyboard[SDL_SCANCODE_ESCAPE], 0) << "Escape is used up, the title does not see it";
}

TEST_F(ClosingScreens, CreditsFromTheCommandLineBuildTheTitleAtTheirEnd)
{
	writeCredits("0 48 First\n");

	// initTitle has not been called here, unlike in the tests that come from the title.
	initCredits(0);
	app.keyboard[SDL_SCANCODE_ESCAPE] = 1;
	doCredits();

	EXPECT_TRUE(onTitle()) << "no title lay behind them, so it is built";
	EXPECT_EQ(getTitleSubState(), TITLE_MENU);
}

TEST_F(ClosingScreens, DamagedCreditLinesAreSkippedOrMadeSafe)
{
	std::string longText(3000, 'a');
	// Each accented letter takes two bytes in UTF-8, so this text is 1200 bytes long and a cut can
	// fall inside a letter.
	std::string accents;
	for (int i = 0; i < 600; i++)
	{
		accents += "é";
	}

	writeCredits(
		"0 48 Good\n"
		"Just some words\n"
		"10 x24 Bad size\n"
		"999999999999 24 Huge gap\n"
		"10 100000 Huge size\n"
		"10 0 Zero size\n"
		"10 24\tTabbed\ttext\n"
		"10 24 " + longText + "\n"
		"10 24 " + accents + "\n"
		"10 24 100%s %d %n\n");

	LogCapture log;
	initCredits(0);

	auto lines = creditLines();
	// Of the ten lines five are kept. Those with no numbers, a bad size, a huge gap, a huge size
	// and a size of zero are dropped.
	ASSERT_EQ(lines.size(), 5u);
	EXPECT_STREQ(lines[0]->text, "Good");
	EXPECT_STREQ(lines[1]->text, "Tabbed text") << "control characters become spaces";
	EXPECT_EQ(strlen(lines[2]->text), (size_t)MAX_CREDIT_LINE_LENGTH - 1) << "an overlong text is cut";
	// One byte shorter than the plain text above: MAX_CREDIT_LINE_LENGTH - 1 bytes would end on
	// the first half of a two-byte letter, so that half is left out.
	EXPECT_EQ(strlen(lines[3]->text), (size_t)MAX_CREDIT_LINE_LENGTH - 2) << "cut before a character that would not fit whole";
	EXPECT_STREQ(lines[4]->text, "100%s %d %n") << "texts are kept as they stand";

	EXPECT_EQ(log.count("line skipped"), 5);
	EXPECT_TRUE(log.contains("'data/misc/credits.txt' line 2: expected a gap"));
	EXPECT_EQ(log.count("control characters replaced by spaces"), 1);
}

TEST_F(ClosingScreens, AMissingScriptEndsTheProgram)
{
	// No script has been written in this test. The exit happens in a child process, so both
	// screens can be tried one after the other.
	EXPECT_EXIT(initCredits(0), testing::ExitedWithCode(1), "misc/credits.txt");
	EXPECT_EXIT(initEnding(), testing::ExitedWithCode(1), "misc/ending.txt");
}

TEST_F(ClosingScreens, CreditLinesAreDrawnAsPlainTextOnlyWhileInTheWindow)
{
	const char *text = "100%s%s%s%n done";
	auto white = [](Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; };
	SDL_Rect view = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
	int tw, th;

	// the first line's top lands exactly on the window's bottom edge
	writeCredits(std::string("-50 32 ") + text + "\n");
	// The gap of -50 cancels the 50 below the window where the first line would start.
	initCredits(0);

	CreditLine *line = getCredits()->lineHead.next;
	ASSERT_NE(line, nullptr);
	ASSERT_FLOAT_EQ(line->y, SCREEN_HEIGHT);

	// no credits picture in this test: only the text is white
	const_cast<Credits *>(getCredits())->backgroundImage = NULL;

	SDL_SetRenderTarget(app.renderer, app.backBuffer);
	prepareScene();
	drawCredits();
	EXPECT_EQ(findPixels(view, white).w, 0) << "a top at the bottom edge is not drawn";

	line->y = 300;
	prepareScene();
	drawCredits();
	SDL_Rect box = findPixels(view, white);
	// Measured from the raw text. Used as a format, the text would lose its % signs and come out
	// at another width.
	calcTextDimensions(text, 32, &tw, &th);
	ASSERT_GT(box.w, 0);
	EXPECT_NEAR(box.w, tw, 6) << "the text is drawn as it stands, not as a format";
	EXPECT_NEAR(box.x + box.w / 2, SCREEN_WIDTH / 2, 3) << "centred";
	EXPECT_GE(box.y, 300);

	// Puts the line's bottom exactly at 0, the other limit of what is drawn.
	line->y = (float)-line->height;
	prepareScene();
	drawCredits();
	EXPECT_EQ(findPixels(view, white).w, 0) << "a bottom at the top edge is not drawn";
}

TEST_F(ClosingScreens, EachEndingLineShowsFourFramesAByteThenPausesThirtyFrames)
{
	std::string thirty(30, 'x');
	writeCredits("0 48 The end\n");
	// Four lines of 30, 10, 5 and 7 bytes remain once the empty one is skipped, so two of the six
	// slots stay empty.
	writeEnding(thirty + "\r\n\r\n" + std::string(10, 'y') + "\r\n" + std::string(5, 'z') + "\r\n" + std::string(7, 'w') + "\r\n");

	initEnding();
	ASSERT_TRUE(onEnding());

	// This points at the live state, so its fields change with each doEnding call below.
	const Ending *e = getEnding();
	EXPECT_STREQ(e->lines[0], thirty.c_str()) << "CRLF line ends leave no CR";
	EXPECT_STREQ(e->lines[1], std::string(10, 'y').c_str()) << "the empty line is skipped";
	EXPECT_STREQ(e->lines[4], "");
	EXPECT_EQ(e->timer, 120);
	EXPECT_EQ(e->lineIndex, 0);
	EXPECT_EQ(e->imageIndex, 0);

	int frames = 0;
	while (e->timer > 0)
	{
		doEnding();
		frames++;
	}
	EXPECT_EQ(frames, 120) << "a line of 30 characters stays 120 frames";

	// The text's time is over at frame 120, but the index moves on only after the pause of 30, at
	// frame 150.
	while (e->lineIndex == 0)
	{
		doEnding();
		frames++;
	}
	EXPECT_EQ(frames, 150) << "then 30 frames without text";
	EXPECT_EQ(e->timer, 40);

	// lines 1 and 2 (10 and 5 bytes) with their pauses bring line 3
	for (int i = 0; i < 40 + 30 + 20 + 30; i++)
	{
		EXPECT_EQ(e->imageIndex, 0);
		doEnding();
	}
	EXPECT_EQ(e->lineIndex, 3);
	EXPECT_EQ(e->imageIndex, 1) << "the second picture comes with the fourth line";
	EXPECT_EQ(e->timer, 28) << "and the fourth line is shown";

	// line 3, then the two empty slots give only their pauses
	for (int i = 0; i < 28 + 30; i++)
	{
		doEnding();
	}
	EXPECT_EQ(e->lineIndex, 4);
	EXPECT_EQ(e->timer, 0);
	for (int i = 0; i < 30; i++)
	{
		doEnding();
	}
	EXPECT_EQ(e->lineIndex, 5);
	for (int i = 0; i < 30; i++)
	{
		doEnding();
	}
	EXPECT_EQ(e->lineIndex, 6);
	EXPECT_EQ(e->timer, ENDING_FADE_WAIT);

	// Escape does nothing here; the credits follow 270 frames later
	for (int i = 0; i < 270; i++)
	{
		ASSERT_TRUE(onEnding()) << i;
		app.keyboard[SDL_SCANCODE_ESCAPE] = 1;
		doEnding();
	}
	EXPECT_TRUE(onCredits());
	EXPECT_EQ(getCredits()->afterEnding, 1);
	EXPECT_EQ(getCredits()->timeout, CREDITS_TIME_AFTER_ENDING);

	runCredits(8000);
	EXPECT_TRUE(onTitle()) << "after the ending the credits lead to the title";
}

TEST_F(ClosingScreens, EndingLinesAreTranslatedCutAndOnlySixAreKept)
{
	// Must match the catalogue's entry letter for letter, or no translation is found.
	std::string english = "With the white keycard in Teeka's hand, the last outpost's gates slid open and the alarms fell silent.";
	std::string script = english + "\r\n" + std::string(2000, 'q') + "\n100%s\tdone\n";

	// These bring the script to nine lines. Slots 3 to 5 take extra 0 to 2, and the last three are
	// dropped.
	for (int i = 0; i < 6; i++)
	{
		script += "extra " + std::to_string(i) + "\n";
	}
	writeEnding(script);

	// The language has to be set first, because the lines are translated while the script is read.
	initLanguage(LOCALE_DOMAIN, "de");
	initEnding();

	const Ending *e = getEnding();
	EXPECT_STREQ(e->lines[0], getTranslatedString(english.c_str()));
	// The check above would also pass if both sides had stayed English, so the German opening is
	// tested as well.
	EXPECT_EQ(std::string(e->lines[0]).rfind("Mit der weißen", 0), 0u) << e->lines[0];
	EXPECT_EQ(strlen(e->lines[1]), (size_t)MAX_ENDING_LINE_LENGTH - 1);
	EXPECT_STREQ(e->lines[2], "100%s done");
	EXPECT_STREQ(e->lines[5], "extra 2") << "lines past the sixth are ignored";
}

TEST_F(ClosingScreens, TheEndingDrawsItsPictureAcrossTheWindowAndTheLineAsPlainText)
{
	writeEnding("Jorl %s %n sat down\n");
	initEnding();

	auto white = [](Pixel p) { return p.r > 230 && p.g > 230 && p.b > 230; };
	int tw, th;

	SDL_SetRenderTarget(app.renderer, app.backBuffer);
	prepareScene();
	drawEnding();

	// the picture (800 by 450) is scaled to the window's width, along its bottom
	int h = (int)(450 * SCREEN_WIDTH / 800.0);
	Pixel above = readPixel(SCREEN_WIDTH / 2, SCREEN_HEIGHT - h - 2);
	EXPECT_LT(above.r + above.g + above.b, 30) << "nothing above the picture";

	// The picture lies behind the text, and bright spots elsewhere in it would widen the box, so
	// only the bottom 80 rows are searched.
	SDL_Rect box = findPixels({0, SCREEN_HEIGHT - 80, SCREEN_WIDTH, 80}, white);
	calcTextDimensions("Jorl %s %n sat down", 24, &tw, &th);
	ASSERT_GT(box.w, 0);
	EXPECT_NEAR(box.w, tw, 6) << "the line is drawn as it stands";
	EXPECT_NEAR(box.x + box.w / 2, SCREEN_WIDTH / 2, 3);
}

} // namespace
