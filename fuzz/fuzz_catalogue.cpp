// The message catalogue reader (a GNU .mo file held in memory), then the
// interface strings built from it and used as the formats they are.
#include "fuzz_support.h"

#include "common.h"

#include <filesystem>

#include "system/locale.h"
#include "system/util.h"

static const char *english[NUM_STRINGS];

static void setUp(void)
{
	initLanguage(LOCALE_DOMAIN, "none");
	initStrings();

	for (int i = 0; i < NUM_STRINGS; i++)
	{
		english[i] = app.strings[i];
	}
}

// Each interface string is a format of at most two conversions, %d or %s:
// used with the values its English text takes.
static void useAsFormat(const char *english, const char *format)
{
	char kinds[64], out[1024];

	getFormatConversions(english, kinds, sizeof(kinds));

	if (strcmp(kinds, "") == 0)
	{
		snprintf(out, sizeof(out), "%s", format);
	}
	else if (strcmp(kinds, "d") == 0)
	{
		snprintf(out, sizeof(out), format, 12);
	}
	else if (strcmp(kinds, "s") == 0)
	{
		snprintf(out, sizeof(out), format, "key");
	}
	else if (strcmp(kinds, "dd") == 0)
	{
		snprintf(out, sizeof(out), format, 3, 4);
	}
	else
	{
		fprintf(stderr, "fuzz: interface string '%s' takes values this target doesn't know\n", english);
		abort();
	}
}

static void run(const uint8_t *data, size_t size)
{
	// Empties the table: there is no catalogue of that name.
	initLanguage(LOCALE_DOMAIN, "none");

	loadCatalogue(data, size, "fuzz.mo");

	initStrings();

	for (int i = 0; i < NUM_STRINGS; i++)
	{
		useAsFormat(english[i], app.strings[i]);
	}

	getTranslatedString("");
	getTranslatedString("Defeat enemies");
}

static void makeSeeds(const std::string &folder, FILE *dictionary)
{
	std::error_code ec;

	for (const auto &entry : std::filesystem::recursive_directory_iterator("locale", ec))
	{
		if (entry.path().extension() == ".mo")
		{
			std::filesystem::copy_file(entry.path(), folder + "/" + entry.path().parent_path().parent_path().filename().string() + ".mo",
									   std::filesystem::copy_options::overwrite_existing, ec);
		}
	}

	fuzzDictionaryEntry(dictionary, "\xde\x12\x04\x95");
	fuzzDictionaryEntry(dictionary, "\x95\x04\x12\xde");
}

const FuzzTarget fuzzTarget = {"catalogue", NULL, 1, setUp, run, makeSeeds};
