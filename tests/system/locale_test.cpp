/*
 * Loads gettext .mo catalogues and checks the choice of language, lookups, the refusal of damaged
 * files and the check on translated formats. A test typically copies a fixture to the path that
 * CATALOGUE_PATH builds, calls initLanguage, and reads the result through getTranslatedString or,
 * after initStrings, through app.strings. The loaded catalogue is shared by the whole process, so
 * LocaleTest removes the locale folder and selects "none" before and after each test. LogCapture
 * and EnvVar restore what they replaced when they go out of scope, so they must end in the reverse
 * order of their start.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common.h"
#include "system/locale.h"
#include "test_support.h"

// The parts are joined as adjacent string literals, so lang must be a literal. A language known at
// run time needs its path built by hand.
#define CATALOGUE_PATH(lang) ("locale/" lang "/LC_MESSAGES/" GAME_NAME ".mo")

namespace
{

std::string moFixture(const std::string &language, const std::string &order)
{
	return readTestFile(std::string(MO_FIXTURE_DIR) + "/" + language + "-" + order + ".mo");
}

// Collects what the game logs while a test runs.
class LogCapture
{
public:
	LogCapture()
	{
		// The old function and its data are kept for the destructor, so one capture can be nested
		// in another.
		SDL_LogGetOutputFunction(&oldFunction, &oldData);
		SDL_LogSetOutputFunction(collect, this);
		// Lets INFO lines through, which several tests look for.
		SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO);
	}

	~LogCapture()
	{
		SDL_LogSetOutputFunction(oldFunction, oldData);
	}

	// Matches any part of a stored line, which has the form "WARN: message", so a test can include
	// the level in its text.
	bool has(const std::string &text) const
	{
		for (const auto &line : lines)
		{
			if (line.find(text) != std::string::npos)
			{
				return true;
			}
		}

		return false;
	}

	std::vector<std::string> lines;

private:
	// SDL takes a plain function pointer, so this is static and gets its object back through data.
	static void collect(void *data, int category, SDL_LogPriority priority, const char *message)
	{
		// Indexed by SDL's priority, where VERBOSE is 1. Slot 0 is empty and also takes values
		// beyond the table.
		static const char *names[] = {"", "VERBOSE", "DEBUG", "INFO", "WARN", "ERROR", "CRITICAL"};
		((LogCapture *)data)->lines.push_back(std::string(names[priority < SDL_NUM_LOG_PRIORITIES ? priority : 0]) + ": " + message);
	}

	SDL_LogOutputFunction oldFunction;
	void *oldData;
};

// Sets (or with NULL unsets) an environment variable for the life of the object.
class EnvVar
{
public:
	// The name is kept as a pointer, so it must outlive the object. The old value is copied,
	// because changing the environment can invalidate what getenv returned.
	EnvVar(const char *name, const char *value) : name(name)
	{
		const char *old = getenv(name);
		// Tells a variable that was unset from one that was set to an empty value, so that the
		// destructor can restore either.
		hadOld = old != NULL;
		oldValue = hadOld ? old : "";
		value != NULL ? setenv(name, value, 1) : unsetenv(name);
	}

	~EnvVar()
	{
		hadOld ? setenv(name, oldValue.c_str(), 1) : unsetenv(name);
	}

private:
	const char *name;
	bool hadOld;
	std::string oldValue;
};

class LocaleTest : public testing::Test
{
protected:
	void SetUp() override
	{
		std::filesystem::remove_all("locale");
		initLanguage(GAME_NAME, "none");
	}

	void TearDown() override
	{
		std::filesystem::remove_all("locale");
		initLanguage(GAME_NAME, "none");
	}

	// Members are built before SetUp and destroyed after TearDown, so the locale of the machine
	// never reaches a test. A test sets its own values with a local EnvVar.
	EnvVar lcAll{"LC_ALL", NULL};
	EnvVar lcCtype{"LC_CTYPE", NULL};
	EnvVar lang{"LANG", NULL};
};

// Reads four bytes at the offset, which must all lie inside data. The bytes 01 00 00 00 give 1 in
// little order and 0x01000000 in big. Unsigned bytes keep values above 127 from turning negative.
uint32_t getWord(const std::string &data, size_t at, bool big)
{
	const unsigned char *p = (const unsigned char *)data.data() + at;
	return big ? (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3] : (uint32_t)p[3] << 24 | p[2] << 16 | p[1] << 8 | p[0];
}

// The reverse of getWord, overwriting in place. For 0x01020304 the first byte is 01 in big order
// and 04 in little.
void putWord(std::string &data, size_t at, uint32_t v, bool big)
{
	for (int i = 0; i < 4; i++)
	{
		data[at + i] = (char)(big ? v >> (24 - 8 * i) : v >> (8 * i));
	}
}

} // namespace

TEST_F(LocaleTest, BothByteOrdersLoadTheSameEntries)
{
	for (const char *order : {"little", "big"})
	{
		SCOPED_TRACE(order);

		std::string mo = moFixture("de", order);
		ASSERT_GT(mo.size(), 20u);
		ASSERT_TRUE(writeTestFile(CATALOGUE_PATH("de"), mo));

		initLanguage(GAME_NAME, "de");

		EXPECT_STREQ(getTranslatedString("Mission Complete!"), "Mission erfüllt!");
		EXPECT_STREQ(getTranslatedString("Picked up a %s"), "%s aufgehoben");
		// a plural entry counts by its singular key and first form
		EXPECT_STREQ(getTranslatedString("apple"), "Apfel");
		// The plural form is no key of its own, so it comes back unchanged.
		EXPECT_STREQ(getTranslatedString("apples"), "apples");
		// the header entry answers the empty text, as gettext does
		EXPECT_NE(std::string(getTranslatedString("")).find("Project-Id-Version: smerptuvikQuembly tests"), std::string::npos);
	}
}

TEST_F(LocaleTest, LookupsMissesAndEmptyTranslations)
{
	// Comparing const char pointers with EXPECT_EQ compares addresses. The tests of this text
	// therefore show that a miss returns the caller's own pointer, not a copy.
	const char *text = "Not in any catalogue";

	// without a catalogue: the very pointer that was given
	EXPECT_EQ(getTranslatedString(text), text);
	EXPECT_EQ(getTranslatedString(NULL), nullptr);

	ASSERT_TRUE(writeTestFile(CATALOGUE_PATH("de"), moFixture("de", "little")));
	initLanguage(GAME_NAME, "de");

	EXPECT_EQ(getTranslatedString(text), text);

	// an empty translation leaves the English text
	const char *hidden = "Hidden";
	// The same address proves that the original came back and not the empty translation.
	EXPECT_EQ(getTranslatedString(hidden), hidden);

	// letter case is ignored among the entries of the text's own bucket:
	// "tROPHIES" hashes like "Trophies", "TROPHIES" does not
	EXPECT_STREQ(getTranslatedString("tROPHIES"), "Trophäen");
	EXPECT_STREQ(getTranslatedString("TROPHIES"), "TROPHIES");
}

TEST_F(LocaleTest, EnvironmentCodeIsCutAtTheDotThenAtTheUnderscore)
{
	LogCapture log;
	EnvVar lang("LANG", "de_DE.UTF-8");

	ASSERT_TRUE(writeTestFile(CATALOGUE_PATH("de"), moFixture("de", "big")));

	// NULL takes the language from the environment. "de_DE.UTF-8" is cut to "de_DE" and then to
	// "de", the one catalogue written so far.
	initLanguage(GAME_NAME, NULL);

	EXPECT_TRUE(log.has("INFO: Locale is de_DE"));
	EXPECT_TRUE(log.has("INFO: Language is de"));
	EXPECT_STREQ(getTranslatedString("Mission Complete!"), "Mission erfüllt!");

	// LC_ALL comes before LANG
	ASSERT_TRUE(writeTestFile(CATALOGUE_PATH("fr"), moFixture("fr", "little")));
	EnvVar all("LC_ALL", "fr_FR");
	initLanguage(GAME_NAME, NULL);
	// LANG still says German and that catalogue is still there, so French can come from LC_ALL
	// alone.
	EXPECT_STREQ(getTranslatedString("Mission Complete!"), "Mission accomplie !");
}

TEST_F(LocaleTest, LanguageSwitchOnTheCommandLine)
{
	ASSERT_TRUE(writeTestFile(CATALOGUE_PATH("de"), moFixture("de", "little")));
	ASSERT_TRUE(writeTestFile(CATALOGUE_PATH("fr"), moFixture("fr", "little")));

	{
		char *argv[] = {(char *)"game", (char *)"-language", (char *)"de", (char *)"-language", (char *)"fr", NULL};
		// The last "-language" wins. Both catalogues exist, so French isn't just what was left
		// over. The count of 5 leaves out the closing NULL.
		initLocale(5, argv);
		EXPECT_STREQ(getTranslatedString("Mission Complete!"), "Mission accomplie !");
	}

	{
		// "-language" without a code warns and falls back to the environment
		LogCapture log;
		EnvVar lang("LANG", "de_AT.UTF-8");
		char *argv[] = {(char *)"game", (char *)"-language", NULL};
		initLocale(2, argv);
		EXPECT_TRUE(log.has("WARN: You must specify a language to use with -language. Using default."));
		EXPECT_STREQ(getTranslatedString("Mission Complete!"), "Mission erfüllt!");
		// numbers parse with a decimal point whatever the environment
		EXPECT_TRUE(log.has("INFO: atof(2.75) is 2.750000"));
		// Under a German number format the decimal sign is a comma, and atof would stop at the
		// point and give 2.
		EXPECT_DOUBLE_EQ(atof("2.75"), 2.75);
	}
}

TEST_F(LocaleTest, OnlyPlainLanguageCodesReachThePath)
{
	std::string mo = moFixture("de", "little");

	// catalogues where a code with path characters would lead
	ASSERT_TRUE(writeTestFile("de/LC_MESSAGES/" GAME_NAME ".mo", mo));
	// "../de" would lead to locale/../de, which is the file written just above, and "de DE" to
	// this one. Both hold a good catalogue, so a refusal can't come from a missing file.
	ASSERT_TRUE(writeTestFile("locale/de DE/LC_MESSAGES/" GAME_NAME ".mo", mo));
	ASSERT_TRUE(writeTestFile(CATALOGUE_PATH("sr@latin"), moFixture("fr", "little")));

	const struct
	{
		const char *code;
		bool loads;
	} cases[] = {
		{"../de", false},
		{"..", false},
		{"/tmp/../de", false},
		{"de DE", false},
		{"", false},
		{"sr@latin", true},
		{"sr@latin.UTF-8", true},
	};

	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.code);
		initLanguage(GAME_NAME, c.code);
		// A result that differs from the English text means that a catalogue was loaded.
		EXPECT_EQ(strcmp(getTranslatedString("Mission Complete!"), "Mission Complete!") != 0, c.loads);
	}

	EXPECT_TRUE(isValidLanguageCode("pt-BR_x@y9"));
	EXPECT_FALSE(isValidLanguageCode("de\\x"));

	// a folder where the catalogue should be is no catalogue
	std::filesystem::create_directories(CATALOGUE_PATH("it"));
	// On Linux a folder can be opened for reading like a file and fails at the first read, so a
	// successful open proves nothing.
	initLanguage(GAME_NAME, "it");
	EXPECT_STREQ(getTranslatedString("Mission Complete!"), "Mission Complete!");
}

TEST_F(LocaleTest, DamagedCataloguesAreRefusedWhole)
{
	for (bool big : {false, true})
	{
		const std::string good = moFixture("de", big ? "big" : "little");
		ASSERT_GT(good.size(), 20u);
		// After the first two words the header holds the number of entries, the offset of the key
		// table and the offset of the translation table. Each table entry is 8 bytes: a length,
		// then an offset.
		const uint32_t n = getWord(good, 8, big);
		const uint32_t keys = getWord(good, 12, big);
		const uint32_t values = getWord(good, 16, big);
		const uint32_t size = (uint32_t)good.size();
		// the string stored last in the file, to cut the file inside it
		uint32_t lastEnd = 0, lastOffset = 0;
		// Walks both tables in one loop: the first n rounds read keys and the next n translations,
		// with i % n as the row. A length of 5 at offset 100 ends at 105, the final NUL not
		// counted.
		for (uint32_t i = 0; i < 2 * n; i++)
		{
			uint32_t at = (i < n ? keys : values) + 8 * (i % n);
			uint32_t end = getWord(good, at + 4, big) + getWord(good, at, big);
			if (end > lastEnd)
			{
				lastEnd = end;
				lastOffset = getWord(good, at + 4, big);
			}
		}
		// The string needs at least two bytes, so that a cut after its first byte really loses
		// some of it.
		ASSERT_LT(lastOffset + 1, lastEnd);

		struct Case
		{
			const char *what;
			std::string data;
		};
		std::vector<Case> cases;
		// Changes one word in a fresh copy, so each patched case has a single defect and the rest
		// of the file stays good.
		auto patched = [&](size_t at, uint32_t v) {
			std::string d = good;
			putWord(d, at, v, big);
			return d;
		};

		cases.push_back({"empty file", ""});
		cases.push_back({"shorter than the header", good.substr(0, 19)});
		cases.push_back({"not a catalogue", std::string("GIF89a") + good.substr(6)});
		cases.push_back({"header only", good.substr(0, 20)});
		// Leaves the first translation's length but not its offset.
		cases.push_back({"cut inside the tables", good.substr(0, values + 4)});
		cases.push_back({"cut inside the last string", good.substr(0, lastOffset + 1)});
		cases.push_back({"huge count", patched(8, 0xFFFFFFFF)});
		// With a size of 1000 and keys at 28 there is room for 972 / 8 = 121 entries. 122 would
		// need 976 bytes, just over the end.
		cases.push_back({"count just too big", patched(8, (size - keys) / 8 + 1)});
		cases.push_back({"key table past the end", patched(12, size)});
		// So close to the 32-bit limit that adding two entries of 8 bytes wraps to 0, which would
		// pass a plain comparison with the file size.
		cases.push_back({"translation table past the end", patched(16, 0xFFFFFFF0)});
		// One more byte for the final NUL makes this length 0 in 32 bits.
		cases.push_back({"length wrapping to zero", patched(keys, 0xFFFFFFFF)});
		cases.push_back({"key offset past the end", patched(keys + 4, size + 100)});
		// Sits in the last row, so a check that stops early would miss it.
		cases.push_back({"translation offset past the end", patched(values + 8 * (n - 1) + 4, 0x7FFFFFFF)});
		// Moves the first translation so that its text ends exactly at the end of the file: with a
		// size of 1000 and a length of 40 the offset is 960, and the NUL would be byte 1000, one
		// past the last.
		cases.push_back({"no room for the final NUL", patched(values + 4, size - getWord(good, values, big))});

		for (const auto &c : cases)
		{
			SCOPED_TRACE(std::string(big ? "big: " : "little: ") + c.what);
			LogCapture log;

			ASSERT_TRUE(writeTestFile(CATALOGUE_PATH("de"), c.data));
			initLanguage(GAME_NAME, "de");

			const char *text = "Mission Complete!";
			// Most cases damage a single entry or word, yet no other entry may be used either.
			EXPECT_EQ(getTranslatedString(text), text);
			EXPECT_EQ(getTranslatedString("apple"), std::string("apple"));

			bool warned = false;
			for (const auto &line : log.lines)
			{
				// rfind from position 0 finds the text at the start of the line or not at all.
				warned = warned || line.rfind("WARN: ", 0) == 0;
			}
			EXPECT_TRUE(warned);
		}

		// a file far bigger than any catalogue is not read at all
		std::string huge = good;
		// The padding comes after the good data and leaves every offset valid, so the size is the
		// one reason to refuse it.
		huge.resize(9 * 1024 * 1024, '\0');
		ASSERT_TRUE(writeTestFile(CATALOGUE_PATH("de"), huge));
		initLanguage(GAME_NAME, "de");
		EXPECT_STREQ(getTranslatedString("Mission Complete!"), "Mission Complete!");

		// and the untouched file still loads
		ASSERT_TRUE(writeTestFile(CATALOGUE_PATH("de"), good));
		initLanguage(GAME_NAME, "de");
		EXPECT_STREQ(getTranslatedString("Mission Complete!"), "Mission erfüllt!");
	}
}

TEST_F(LocaleTest, InterfaceStringsKeepTheirFormats)
{
	LogCapture log;

	initStrings();

	for (int i = 0; i < NUM_STRINGS; i++)
	{
		ASSERT_NE(app.strings[i], nullptr);
		EXPECT_GT(strlen(app.strings[i]), 0u);
	}

	// Copies of the English texts, because the second initStrings replaces the pointers.
	const std::string page = app.strings[8];
	const std::string weapon = app.strings[10];
	const std::string objectives = app.strings[1];
	const std::string missions = app.strings[51];
	const std::string keys = app.strings[54];

	ASSERT_TRUE(writeTestFile(CATALOGUE_PATH("de"), moFixture("de", "little")));
	initLanguage(GAME_NAME, "de");
	// The strings were fetched before the language changed, so they have to be fetched again.
	initStrings();

	// good translations are taken, flags and widths may change
	EXPECT_STREQ(app.strings[0], "Mission erfüllt!");
	EXPECT_STREQ(app.strings[21], "%s aufgehoben");
	EXPECT_STREQ(app.strings[26], "%-12s gerettet");
	EXPECT_STREQ(app.strings[55], "Herzen: %d von %d");
	// "%%" prints a percent sign and takes no value, so it may be added freely.
	EXPECT_STREQ(app.strings[36], "Ziele: 100 %%");

	// one that would read values of other types, write through %n, take
	// arguments out of order, read a long or read a value that isn't given
	// stays English
	EXPECT_EQ(app.strings[8], page);
	// With a std::string on one side the comparison is by content, not by address.
	EXPECT_EQ(app.strings[10], weapon);
	EXPECT_EQ(app.strings[51], missions);
	EXPECT_EQ(app.strings[54], keys);
	EXPECT_EQ(app.strings[1], objectives);
	EXPECT_TRUE(log.has("WARN: The translation of 'Page %d / %d' doesn't take the same values; using English"));
}

TEST(TranslatedFormats, ConversionsMustAgree)
{
	// The values taken must agree in number, type and order. Width and flags may differ, but "%*d"
	// is refused because the star takes a further int, and so is a lone "%" at the end. Fewer
	// values than the original are refused as well as more.
	const struct
	{
		const char *original, *translation;
		bool safe;
	} cases[] = {
		{"Page %d / %d", "Seite %d von %d", true},
		{"Page %d / %d", "Seite %5d von %-3d", true},
		{"Page %d / %d", "%d", false},
		{"Page %d / %d", "%d %d %d", false},
		{"Page %d / %d", "%s / %s", false},
		{"Page %d / %d", "%2$d / %1$d", false},
		{"Page %d / %d", "%*d / %d", false},
		{"Page %d / %d", "%lld / %d", false},
		{"Weapon: %s", "%n", false},
		{"Weapon: %s", "Waffe: %s %", false},
		{"Options", "Optionen", true},
		{"Options", "100 %% Optionen", true},
		{"Options", "Optionen %s", false},
	};

	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.translation);
		EXPECT_EQ(isSafeTranslatedFormat(c.original, c.translation) != 0, c.safe);
	}
}

TEST_F(LocaleTest, ShippedCataloguesTranslateEveryInterfaceStringSafely)
{
	// With an error code the iterator doesn't throw when the folder is missing: it is simply at
	// its end, and the test is skipped below.
	std::error_code ec;
	int catalogues = 0;

	for (const auto &e : std::filesystem::directory_iterator(std::string(MO_FIXTURE_DIR) + "/shipped", ec))
	{
		// The file name without its extension is the language: "de.mo" gives "de".
		const std::string language = e.path().stem().string();
		SCOPED_TRACE(language);
		catalogues++;

		ASSERT_TRUE(writeTestFile("locale/" + language + "/LC_MESSAGES/" GAME_NAME ".mo", readTestFile(e.path().string())));

		initLanguage(GAME_NAME, NULL);
		initStrings();
		// Keeps the pointers themselves, not copies of the text, for the comparison of addresses
		// below.
		std::vector<const char *> english(app.strings, app.strings + NUM_STRINGS);

		LogCapture log;
		initLanguage(GAME_NAME, language.c_str());
		initStrings();

		for (const auto &line : log.lines)
		{
			// A translation with other conversions than its original logs a warning, so this also
			// checks the formats.
			EXPECT_EQ(line.rfind("WARN", 0), std::string::npos) << line;
		}

		// each has its entry (the English text itself may stand as the translation)
		for (int i = 0; i < NUM_STRINGS; i++)
		{
			EXPECT_NE((const void *)app.strings[i], (const void *)english[i]) << "no translation of: " << english[i];
		}
	}

	if (catalogues == 0)
	{
		GTEST_SKIP() << "the game ships no catalogue yet";
	}
}
