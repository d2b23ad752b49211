/*
 * Renders text into an interface layer, reads the pixels back and compares their bounding boxes
 * with what calcTextDimensions and getWrappedTextHeight report. The fixture opens a window and
 * installs a font with its character list, and each test then calls initFonts itself, after any
 * change to those files. A drawing check clears the layer, draws, and measures the result before
 * the next clear wipes it. app.textWidth and currentFont are globals shared with the drawing code,
 * so a test that sets them changes every later call. Fatal cases run as death tests, which keep
 * the exit out of the test process.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "common.h"
#include "system/draw.h"
#include "system/graphics_support.h"
#include "system/text.h"
#include "test_support.h"

namespace fs = std::filesystem;

// Printable ASCII plus four multi-byte characters. The snowman is left out on purpose of
// UnbakedCharacterIsFatal, which needs a character that has no glyph.
#define CHARACTERS " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~éüß€"

class GlyphText : public GraphicsTest
{
public:
	void SetUp() override
	{
		GraphicsTest::SetUp();
		openWindow(1280, 720);
		installFont(CHARACTERS);
	}

	void TearDown() override
	{
		// The wrap width is global and would otherwise carry over into the next test's drawing.
		app.textWidth = 0;
		GraphicsTest::TearDown();
	}

	// Clears the interface layer and makes it the target.
	void clearInterface(void)
	{
		SDL_SetRenderTarget(app.renderer, app.uiBuffer);
		SDL_SetRenderDrawBlendMode(app.renderer, SDL_BLENDMODE_NONE);
		// Alpha 0 marks untouched pixels. The shadows are black too, so only alpha tells them from
		// the background.
		SDL_SetRenderDrawColor(app.renderer, 0, 0, 0, 0);
		SDL_RenderClear(app.renderer);
	}

	// Bounds of the bright glyph faces. The red threshold leaves out the black shadows and the
	// faintest edge pixels, so it suits white text only; a width of 0 means nothing was drawn.
	SDL_Rect litBox(void)
	{
		return findPixels({0, 0, 1280, 720}, [](const Pixel &p) { return p.a > 0 && p.r > 128; });
	}

	// Bounds of everything drawn, shadows included, because only alpha is tested.
	SDL_Rect inkBox(void)
	{
		return findPixels({0, 0, 1280, 720}, [](const Pixel &p) { return p.a > 0; });
	}

	// Measured width in pixels, without the shadow. The default size of 32 is the baked size, so
	// no scaling takes part.
	int width(const char *text, int size = 32)
	{
		int w, h;
		calcTextDimensions(text, size, &w, &h);
		return w;
	}

	int height(const char *text, int size = 32)
	{
		int w, h;
		calcTextDimensions(text, size, &w, &h);
		return h;
	}
};

TEST_F(GlyphText, MeasuresGlyphByGlyphAtScale)
{
	initFonts();
	ASSERT_NE(currentFont, nullptr);
	EXPECT_STREQ(currentFont->name, "roboto");

	int wa = width("W"), wb = width("o"), h = height("W");
	EXPECT_GT(wa, 10);
	EXPECT_GT(h, 20);

	EXPECT_EQ(width("Wo"), wa + wb);
	// The running width is cut to an int after each glyph, not once at the end. With widths 29 and
	// 17 at half scale, 14.5 becomes 14, and 14 + 8.5 = 22.5 becomes 22, whereas halving the sum
	// would give 23.
	EXPECT_EQ(width("Wo", 16), (int)((int)(wa * 0.5f) + wb * 0.5f));
	// The scale is the size over the baked size: 14 / 32 = 0.4375.
	EXPECT_EQ(width("Wo", 14), (int)((int)(wa * 0.4375f) + wb * 0.4375f));
	EXPECT_EQ(height("Wo", 16), (int)(h * 0.5f));
	EXPECT_EQ(width(""), 0);
	EXPECT_EQ(height(""), 0);

	// multi-byte characters are one glyph each
	EXPECT_GT(width("€"), 0);
	EXPECT_EQ(width("é€"), width("é") + width("€"));

	// at 32 a glyph is drawn at its baked size, at 16 at half of it
	clearInterface();
	drawText(100, 100, 32, TEXT_ALIGN_LEFT, colors.white, "W");
	SDL_Rect big = litBox();
	clearInterface();
	drawText(100, 100, 16, TEXT_ALIGN_LEFT, colors.white, "W");
	SDL_Rect small = litBox();
	// The measured box includes the blank margins of a glyph, so the lit pixels may fall short of
	// it but not pass it.
	EXPECT_LE(big.x + big.w, 100 + wa);
	EXPECT_LE(big.y + big.h, 100 + h);
	EXPECT_NEAR(small.w, big.w / 2, 1);
	EXPECT_NEAR(small.h, big.h / 2, 1);
}

TEST_F(GlyphText, AlignsOnTheRightEdgeOrTheCentreWithATwoStepShadow)
{
	initFonts();

	const char *text = "Aligned";
	int w = width(text);

	clearInterface();
	drawText(100, 100, 32, TEXT_ALIGN_LEFT, colors.white, "%s", text);
	SDL_Rect left = litBox();
	SDL_Rect ink = inkBox();
	ASSERT_GT(left.w, 0);

	// the shadow: black, opaque, one and two pixels down and right
	EXPECT_EQ(ink.x, left.x);
	EXPECT_EQ(ink.y, left.y);
	EXPECT_EQ(ink.w, left.w + 2);
	EXPECT_EQ(ink.h, left.h + 2);
	Pixel corner = readPixel(ink.x + ink.w - 1, ink.y + ink.h - 1);
	EXPECT_EQ(corner.r, 0);

	clearInterface();
	drawText(700, 100, 32, TEXT_ALIGN_RIGHT, colors.white, "%s", text);
	// Subtracting left.x cancels the blank margin before the "A", leaving the distance between the
	// two starting points. With w = 120 the line starts at 580, which is 480 right of 100.
	EXPECT_EQ(litBox().x - left.x, 700 - w - 100) << "a right-aligned line ends at x";

	clearInterface();
	drawText(401, 100, 32, TEXT_ALIGN_CENTER, colors.white, "%s", text);
	// Half the width is rounded down before it is subtracted: with w = 121 the line starts at 401
	// - 60 = 341.
	EXPECT_EQ(litBox().x - left.x, 401 - w / 2 - 100);

	clearInterface();
	drawText(100, 100, 32, 7, colors.white, "%s", text);
	EXPECT_EQ(litBox().x, left.x) << "an unknown alignment draws as left";

	// the text takes the colour and its alpha; the shadows stay opaque
	SDL_Color faint = {255, 0, 0, 128};
	clearInterface();
	drawText(100, 100, 32, TEXT_ALIGN_LEFT, faint, "%s", text);
	// Alpha 128 over black leaves red at about 128, which litBox's threshold could miss, hence the
	// lower limit of 64.
	SDL_Rect reddish = findPixels({0, 0, 1280, 720}, [](const Pixel &p) { return p.r > 64 && p.g == 0 && p.b == 0; });
	EXPECT_EQ(reddish.x, left.x);
	EXPECT_EQ(findPixels({0, 0, 1280, 720}, [](const Pixel &p) { return p.g > 64; }).w, 0);
	SDL_Rect shadow = findPixels({0, 0, 1280, 720}, [](const Pixel &p) { return p.a == 255 && p.r == 0; });
	EXPECT_NEAR(shadow.x + shadow.w, ink.x + ink.w, 1);
	EXPECT_NEAR(shadow.y + shadow.h, ink.y + ink.h, 1);
}

TEST_F(GlyphText, WrapsAtTheTextWidth)
{
	initFonts();

	// Each word is measured with its trailing space, as the space counts towards the width when a
	// line is filled. The sum is therefore the exact width at which both words still fit.
	int first = width("Alpha "), second = width("Beta "), h = height("Alpha ");
	ASSERT_EQ(height("Beta "), h);

	// both words fit: one line
	app.textWidth = first + second;
	EXPECT_EQ(getWrappedTextHeight("Alpha Beta ", 32), h);
	clearInterface();
	drawText(100, 100, 32, TEXT_ALIGN_LEFT, colors.white, "Alpha Beta ");
	SDL_Rect oneLine = litBox();
	EXPECT_LT(oneLine.h, h);

	// one pixel less: the second word starts a line one word height lower
	app.textWidth = first + second - 1;
	EXPECT_EQ(getWrappedTextHeight("Alpha Beta ", 32), 2 * h);
	clearInterface();
	drawText(100, 100, 32, TEXT_ALIGN_LEFT, colors.white, "Alpha Beta ");
	SDL_Rect twoLines = litBox();
	EXPECT_EQ(twoLines.y, oneLine.y);
	EXPECT_GT(twoLines.h, h);
	EXPECT_LT(twoLines.w, first);

	// each line is aligned by itself: right-aligned, both end at x
	clearInterface();
	drawText(600, 100, 32, TEXT_ALIGN_RIGHT, colors.white, "Alpha Beta ");
	// Bands of one line height each, starting at y = 100, separate the two lines so that their
	// right edges can be checked one by one.
	SDL_Rect upper = findPixels({0, 100, 1280, h}, [](const Pixel &p) { return p.a > 0 && p.r > 128; });
	SDL_Rect lower = findPixels({0, 100 + h, 1280, h}, [](const Pixel &p) { return p.a > 0 && p.r > 128; });
	EXPECT_LE(upper.x + upper.w, 600);
	EXPECT_LE(lower.x + lower.w, 600);
	EXPECT_GT(lower.x, upper.x);

	// a first word wider than the width is preceded by an empty line
	app.textWidth = 10;
	// The break comes before any word that doesn't fit, even the first, so the height is one empty
	// line plus the word's own.
	EXPECT_EQ(getWrappedTextHeight("Alpha", 32), 2 * h);
	clearInterface();
	drawText(100, 100, 32, TEXT_ALIGN_LEFT, colors.white, "Alpha");
	EXPECT_GE(litBox().y, 100 + h);

	app.textWidth = 1000;
	EXPECT_EQ(getWrappedTextHeight("", 32), 0);
	EXPECT_EQ(getWrappedTextHeight("Alpha", 32), h);
	EXPECT_EQ(getWrappedTextHeight("Alpha", 16), height("Alpha", 16));
}

TEST_F(GlyphText, UnbakedCharacterIsFatal)
{
	initFonts();

	int w, h;
	// EXPECT_EXIT runs the call in a child process and matches the message against its error
	// output. The characters before the snowman are in the list, so it is the first lookup to
	// fail.
	EXPECT_EXIT(calcTextDimensions("Grüße ☃", 32, &w, &h), testing::ExitedWithCode(1), "Couldn't find glyph for '☃'");
	EXPECT_EXIT(drawText(0, 0, 32, TEXT_ALIGN_LEFT, colors.white, "snow %s", "☃"), testing::ExitedWithCode(1), "Couldn't find glyph for '☃'");
}

TEST_F(GlyphText, ControlBytesAttachToTheCharacterBefore)
{
	// a characters.dat that ends in a line feed bakes "z\n", not "z"
	installFont("xyz\n");
	initFonts();

	EXPECT_GT(width("x"), 0);
	// Nothing is compared here: a failed lookup would exit and end the test run.
	width("z\n");
	EXPECT_EXIT(width("z"), testing::ExitedWithCode(1), "Couldn't find glyph for 'z'");
	EXPECT_EXIT(width("x\t"), testing::ExitedWithCode(1), "Couldn't find glyph for 'x\t'");
}

TEST_F(GlyphText, LongTextsAreCutAtACharacterBoundary)
{
	initFonts();

	// 2001 bytes: a cut at 1023 would split an "é" and leave an unbaked byte
	std::string accents = "x";
	for (int i = 0; i < 1000; i++)
	{
		accents += "é";
	}

	clearInterface();
	// The draws pass by returning, since half a character has no glyph and would be fatal. They
	// cover plain, formatted and wrapped drawing.
	drawPlainText(0, 0, 8, TEXT_ALIGN_LEFT, colors.white, accents.c_str());
	drawText(0, 0, 8, TEXT_ALIGN_LEFT, colors.white, "%s", accents.c_str());
	app.textWidth = 600;
	drawPlainText(0, 0, 8, TEXT_ALIGN_LEFT, colors.white, accents.c_str());
	EXPECT_GT(getWrappedTextHeight(accents.c_str(), 8), 0);

	// a word of far more than 127 bytes is still one word
	std::string word(300, 'w');
	// 300 glyphs at size 32 stay far below this width, so the expected height is a single line.
	app.textWidth = 100000;
	EXPECT_EQ(getWrappedTextHeight(word.c_str(), 32), height("w"));
	drawPlainText(0, 0, 8, TEXT_ALIGN_LEFT, colors.white, (word + " " + word).c_str());

	// a character of more than 31 bytes is known by its first 31
	std::string longCharacter = "x" + std::string(40, '\x01');
	installFont("ab" + longCharacter);
	initFonts();
	// The cut string is "x" and 30 control bytes. Both lookups have to find the same glyph, or the
	// call exits.
	EXPECT_EQ(width(longCharacter.c_str()), width(longCharacter.substr(0, 31).c_str()));
}

TEST_F(GlyphText, PlainTextIsNeverAFormat)
{
	initFonts();

	// Used as a format, this would read arguments nobody passed, and %n would write through one.
	const char *fromData = "100%s done %n %d%%";

	clearInterface();
	drawPlainText(100, 100, 32, TEXT_ALIGN_LEFT, colors.white, fromData);
	SDL_Rect plain = litBox();

	clearInterface();
	drawText(100, 100, 32, TEXT_ALIGN_LEFT, colors.white, "%s", fromData);
	SDL_Rect formatted = litBox();

	EXPECT_EQ(plain.x, formatted.x);
	EXPECT_EQ(plain.w, formatted.w);
	EXPECT_NEAR(plain.w, width(fromData), 4);

	clearInterface();
	drawText(100, 100, 32, TEXT_ALIGN_LEFT, colors.white, "Page %d / %d", 2, 10);
	EXPECT_NEAR(litBox().w, width("Page 2 / 10"), 4);
}

TEST_F(GlyphText, DebugModeIsWrittenOverTheFrame)
{
	// The hook's lambda captures nothing, so it reaches the fixture and hands back its result
	// through statics.
	static SDL_Rect seen;
	static GraphicsTest *test;

	initFonts();
	test = this;

	onBeforePresent = [] {
		// Measured before presenting, because SDL doesn't guarantee the back buffer's contents
		// afterwards.
		seen = test->findPixels({0, 0, 1280, 720}, [](const Pixel &p) { return p.r > 128; });
	};

	prepareScene();
	presentScene();
	EXPECT_EQ(seen.w, 0);

	dev.debug = 1;
	prepareScene();
	presentScene();
	EXPECT_GE(seen.x, 5);
	EXPECT_LT(seen.x, 10);
	EXPECT_GE(seen.y, 720 - 25);
	// The line starts at y = 695 and is 14 high, so nothing may be lit below 709.
	EXPECT_LE(seen.y + seen.h, 720 - 25 + 14);
	EXPECT_NEAR(seen.w, width("DEBUG MODE", 14), 4);
}

TEST_F(GlyphText, FontAndGlyphListAreRequired)
{
	writeTestFile("gfx/fonts/Roboto-Medium.ttf.broken", "not a font");
	fs::remove("gfx/fonts/Roboto-Medium.ttf");
	fs::rename("gfx/fonts/Roboto-Medium.ttf.broken", "gfx/fonts/Roboto-Medium.ttf");
	// The file exists but isn't a font; the next case removes it altogether.
	EXPECT_EXIT(initFonts(), testing::ExitedWithCode(1), "Couldn't open font 'gfx/fonts/Roboto-Medium.ttf'");

	fs::remove("gfx/fonts/Roboto-Medium.ttf");
	EXPECT_EXIT(initFonts(), testing::ExitedWithCode(1), "Roboto-Medium.ttf");

	// Puts the font back, so that the character list is the only thing missing.
	installFont("abc");
	fs::remove("data/locale/characters.dat");
	EXPECT_EXIT(initFonts(), testing::ExitedWithCode(1), "characters.dat");

	// without a font nothing is drawn and nothing measures
	currentFont = NULL;
	drawText(0, 0, 32, TEXT_ALIGN_LEFT, colors.white, "anything");
	EXPECT_EQ(width("anything"), 0);
}

TEST_F(GlyphText, SheetFullIsFatal)
{
	// thousands of distinct wide characters do not fit in 512 by 512
	std::string many;
	// Encodes each code point as three UTF-8 bytes: 0x4E00 becomes E4 B8 80. A 512 by 512 sheet
	// has about 218 pixels for each of 1200 glyphs, less than 15 by 15, while glyphs are baked at
	// size 32.
	for (int c = 0x4E00; c < 0x4E00 + 1200; c++)
	{
		many += (char)(0xE0 | (c >> 12));
		many += (char)(0x80 | ((c >> 6) & 0x3F));
		many += (char)(0x80 | (c & 0x3F));
	}
	for (int i = 0; i < 12; i++)
	{
		many += "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
	}

	installFont(many);
	EXPECT_EXIT(initFonts(), testing::ExitedWithCode(1), "Out of glyph space in 512x512 font atlas texture map.");
}
