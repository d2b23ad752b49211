/*
 * Pins down the numeric and string helpers with fixed expected values, plus a randomised
 * comparison of isCloserThan with getDistance. The tests share no fixture and can run in any
 * order. The numeric half concentrates on range ends, rounding and int overflow; the string half
 * on buffer limits, characters of several bytes and who frees a result.
 */
#include <gtest/gtest.h>

#include "common.h"
#include "system/util.h"

TEST(Maths, RandomRangesIncludeBothEnds)
{
	bool seen[2] = {false, false};

	for (int i = 0; i < 200; i++)
	{
		EXPECT_EQ(rrnd(3, 3), 3);
		int r = rrnd(0, 1);
		// An ASSERT, not an EXPECT, because r indexes seen on the next line and has to be 0 or 1
		// by then.
		ASSERT_TRUE(r == 0 || r == 1);
		seen[r] = true;

		double f = randF();
		EXPECT_GE(f, 0.0);
		// Unlike rrnd, randF excludes its upper end.
		EXPECT_LT(f, 1.0);
	}

	EXPECT_TRUE(seen[0] && seen[1]);
}

TEST(Maths, LimitWrapAndMod)
{
	// Both bounds belong to the range, so one step below 0 lands on 10, not 9.
	EXPECT_EQ(wrap(-1, 0, 10), 10);
	EXPECT_EQ(wrap(11, 0, 10), 0);
	EXPECT_EQ(wrap(5, 0, 10), 5);
	EXPECT_EQ(limit(-1, 0, 10), 0);
	EXPECT_EQ(limit(11, 0, 10), 10);
	// lower bound first when the bounds are crossed
	EXPECT_EQ(limit(-1, 5, 2), 5);
	EXPECT_EQ(limit(6, 5, 2), 2);
	// C's own remainder would keep the sign and give -1; the result here is brought into 0 to 360.
	EXPECT_FLOAT_EQ(mod(-1, 360), 359);
	EXPECT_FLOAT_EQ(mod(725, 360), 5);
}

TEST(Maths, PercentDistanceAngleSlope)
{
	EXPECT_EQ(getPercent(1, 3), 33);
	// A total of zero gives 0 instead of a division by zero.
	EXPECT_EQ(getPercent(5, 0), 0);
	EXPECT_EQ(getPercent(3, 3), 100);
	EXPECT_EQ(getDistance(0, 0, 3, 4), 5);
	// The root is cut to a whole number: 1.41 becomes 1.
	EXPECT_EQ(getDistance(0, 0, 1, 1), 1);
	EXPECT_EQ(getDistance(0, 0, 99340, 0), 99340) << "beyond the reach of a 32-bit sum of squares";
	EXPECT_EQ(getDistance(-60000, -80000, 0, 0), 100000);
	// The difference is 2^32 - 1, too large for an int, so the result stops at INT_MAX.
	EXPECT_EQ(getDistance(INT_MIN, 0, INT_MAX, 0), INT_MAX);

	// The angle points from the first position to the second, with 0 up and growing clockwise; y
	// grows downwards. From below, the way to the origin is up, hence 0.
	EXPECT_FLOAT_EQ(getAngle(0, 10, 0, 0), 0);	 // below
	EXPECT_FLOAT_EQ(getAngle(-10, 0, 0, 0), 90); // left
	EXPECT_FLOAT_EQ(getAngle(0, -10, 0, 0), 180); // above
	EXPECT_FLOAT_EQ(getAngle(10, 0, 0, 0), 270); // right

	float dx, dy;
	// The slope points from the second position to the first, divided by the larger of the two
	// differences: (10, 5) / 10 = (1, 0.5).
	getSlope(10, 5, 0, 0, &dx, &dy);
	EXPECT_FLOAT_EQ(dx, 1);
	EXPECT_FLOAT_EQ(dy, 0.5);
	// Equal points have no larger difference to divide by and give a zero slope.
	getSlope(0, 0, 0, 0, &dx, &dy);
	EXPECT_FLOAT_EQ(dx, 0);
	EXPECT_FLOAT_EQ(dy, 0);
	getSlope(0, 0, 4, 8, &dx, &dy);
	EXPECT_FLOAT_EQ(dx, -0.5);
	EXPECT_FLOAT_EQ(dy, -1);
}

// Cutting the distance to an int doesn't change a strict comparison with a whole d, so both
// functions have to agree. For (905, 905), 1638050 is below 1280 squared, 1638400, and the
// distance is cut to 1279; for (906, 905) the sum is 1639861, which is outside.
TEST(Maths, CloserThanAgreesWithTheDistance)
{
	struct Case
	{
		int x1, y1, x2, y2, d;
	};

	// On the circle, just inside and outside it, on one axis, off the map
	// and at the ends of an int.
	const Case cases[] = {{0, 0, 3, 4, 5},		   {0, 0, 3, 4, 6},		{0, 0, 1280, 0, 1280},	  {0, 0, 1279, 0, 1280},
						  {100, 100, 1005, 1005, 1280}, {0, 0, 905, 905, 1280}, {0, 0, 906, 905, 1280}, {-50, 0, 1230, 0, 1280},
						  {INT_MIN, 0, INT_MAX, 0, 1280}, {0, INT_MIN, 0, INT_MAX, 7680}, {5, 5, 5, 5, 0},	{5, 5, 5, 5, 1},
						  {5, 5, 5, 5, -1},	   {0, 0, 7679, 1, 7680},	{12800, 12800, 0, 0, 7680}};

	for (const Case &c : cases)
	{
		EXPECT_EQ(isCloserThan(c.x1, c.y1, c.x2, c.y2, c.d), getDistance(c.x1, c.y1, c.x2, c.y2) < c.d) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2 << " within " << c.d;
	}

	srand(17);

	for (int i = 0; i < 100000; i++)
	{
		// Points around the circle's edge, where the two could part.
		int d = rrnd(0, 8000);
		int x1 = rrnd(-20000, 20000), y1 = rrnd(-20000, 20000);
		// Each offset reaches two pixels past d, so points fall on both sides of the circle even
		// when d is 0.
		int x2 = x1 + rrnd(-d - 2, d + 2), y2 = y1 + rrnd(-d - 2, d + 2);

		ASSERT_EQ(isCloserThan(x1, y1, x2, y2, d), getDistance(x1, y1, x2, y2) < d) << x1 << "," << y1 << " to " << x2 << "," << y2 << " within " << d;
	}
}

TEST(Maths, CollisionIsStrict)
{
	struct Case
	{
		int x2, y2, w2, h2, expected;
	} cases[] = {
		{10, 0, 10, 10, 0}, // edges touch
		{9, 0, 10, 10, 1},
		{0, 10, 10, 10, 0},
		{0, 9, 10, 10, 1},
		{5, 5, 0, 10, 0}, // no width
		{2, 2, 2, 2, 1},  // inside
		{-20, -20, 5, 5, 0},
	};

	for (const Case &c : cases)
	{
		// The first box stays at 0, 0 with a size of 10 by 10. A second box at x = 9 shares one
		// column with it; at x = 10 it shares none.
		EXPECT_EQ(collision(0, 0, 10, 10, c.x2, c.y2, c.w2, c.h2), c.expected) << c.x2 << "," << c.y2;
	}
}

TEST(Text, Hashcode)
{
	// An empty string still gets one round with its terminator: 5381 * 33 + 0.
	EXPECT_EQ(hashcode(""), 177573u);
	// The first character is added twice and the terminator ends with a round of its own: a, a, b,
	// c, 0, wrapped to 32 bits.
	EXPECT_EQ(hashcode("abc"), 252782444u);
	// high bytes count as unsigned, and long texts wrap without undefined behaviour
	EXPECT_EQ(hashcode("\xff") & 0xff, (((5381u * 33 + 255) * 33 + 255) * 33) & 0xff);
	std::string longText(5000, 'z');
	(void)hashcode(longText.c_str());
}

TEST(Text, TimeToString)
{
	EXPECT_STREQ(timeToString(3725, 1), "1h 02m 05s");
	// The hour is dropped, not folded into the minutes, which would read 62m.
	EXPECT_STREQ(timeToString(3725, 0), "2m 05s");
	// 400000 seconds are over 111 hours, so the text stops at its largest value.
	EXPECT_STREQ(timeToString(400000, 1), "99h 59m 59s");
	EXPECT_STREQ(timeToString(0, 1), "0h 00m 00s");
}

TEST(Text, TimeToDateFitsItsBuffer)
{
	const char *text = timeToDate(0);
	EXPECT_GT(strlen(text), 10u);
	EXPECT_LT(strlen(text), (size_t)MAX_NAME_LENGTH);
}

TEST(Text, Tokenizer)
{
	// An array and not a literal, as strtok_r writes terminators into the text.
	char text[] = "a||b";
	char *cursor = nullptr;

	// A run of delimiters counts as one, so no empty token appears between "a" and "b". The cursor
	// carries the position between calls.
	EXPECT_STREQ(strtok_r(text, "|", &cursor), "a");
	EXPECT_STREQ(strtok_r(nullptr, "|", &cursor), "b");
	EXPECT_EQ(strtok_r(nullptr, "|", &cursor), nullptr);

	char empty[] = "|||";
	EXPECT_EQ(strtok_r(empty, "|", &cursor), nullptr);
}

TEST(Text, BuildFormattedStringAndResize)
{
	char *s = buildFormattedString("%s/%d/%s", "saves", 3, "game.json");
	EXPECT_STREQ(s, "saves/3/game.json");
	// The string is heap memory that the caller frees.
	free(s);

	int *a = (int *)calloc(2, sizeof(int));
	a[0] = 7;
	a[1] = 8;
	// Sizes are in bytes, old then new. The old contents are kept, the added part is zeroed, and
	// only the returned pointer may be used afterwards.
	a = (int *)resize(a, 2 * sizeof(int), 4 * sizeof(int));
	EXPECT_EQ(a[0], 7);
	EXPECT_EQ(a[1], 8);
	EXPECT_EQ(a[2], 0);
	EXPECT_EQ(a[3], 0);
	free(a);
}

TEST(Text, CutsAtCharacterBoundaries)
{
	char small[4];

	// "é" is two bytes; "abé" needs 4 bytes plus the NUL: the é goes whole
	copyText(small, "ab\xc3\xa9", sizeof(small));
	EXPECT_STREQ(small, "ab");

	copyText(small, "abc", sizeof(small));
	EXPECT_STREQ(small, "abc");

	// a 31-byte field never ends on half a character
	char name[MAX_NAME_LENGTH];
	std::string longName(30, 'x');
	longName += "\xe2\x82\xac"; // euro sign, three bytes
	copyText(name, longName.c_str(), sizeof(name));
	EXPECT_EQ(strlen(name), 30u);

	char buffer[6];
	// The return value is the full length, 4 + 3 = 7, although the buffer holds five bytes and a
	// terminator. One byte of the euro sign would fit, but the character is dropped whole.
	int length = formatText(buffer, sizeof(buffer), "%s", "abcd\xe2\x82\xac");
	EXPECT_EQ(length, 7);
	EXPECT_STREQ(buffer, "abcd");

	formatText(buffer, sizeof(buffer), "%s", "ab\xe2\x82\xac");
	EXPECT_STREQ(buffer, "ab\xe2\x82\xac");
}

TEST(Text, FormatConversions)
{
	struct Case
	{
		const char *format;
		const char *expected;
	} cases[] = {
		{"Page %d / %d", "dd"},
		{"%s: %d%%", "sd"},
		{"no conversions", ""},
		{"%.2f %-5s %ld", "fsd"},
		{"%*d", "*d"},
		{"%n", "n"},
	};

	for (const Case &c : cases)
	{
		char out[16];
		// One letter for each argument consumed: flags, widths and length modifiers are skipped,
		// %% yields nothing, and * is listed because it takes an argument.
		getFormatConversions(c.format, out, sizeof(out));
		EXPECT_STREQ(out, c.expected) << c.format;
	}
}
