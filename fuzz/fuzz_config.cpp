// The configuration file saves/config.json: read at start-up, written back
// by the options screen and read again.
#include "fuzz_support.h"

#include "common.h"

#include "system/config.h"
#include "system/lookup.h"

static void setUp(void)
{
	// The lookup tables are all this target needs: no window is opened. makeSeeds relies on them
	// too, for the CONTROL_ names.
	initLookups();
}

static int sameConfig(const Config &a, const Config &b)
{
	// Compares the raw bytes, so a field added to Config is covered without a change here.
	return memcmp(&a, &b, sizeof(Config)) == 0;
}

static void run(const uint8_t *data, size_t size)
{
	Config read;
	char *text;

	fuzzWriteFile("saves/config.json", data, size);

	initConfig();

	// Both ends of each range are allowed. This is checked before the round trip, which would
	// accept a bad size as long as it came back the same.
	if (app.config.winWidth < MIN_WINDOW_WIDTH || app.config.winWidth > MAX_WINDOW_WIDTH || app.config.winHeight < MIN_WINDOW_HEIGHT || app.config.winHeight > MAX_WINDOW_HEIGHT)
	{
		fprintf(stderr, "fuzz: a %dx%d window was taken from the file\n", app.config.winWidth, app.config.winHeight);
		abort();
	}

	read = app.config;

	// What the options screen writes must read back as it was.
	text = getConfigText();
	// Without this reset, a value missing from the text would keep what was read before and the
	// comparison would not notice the loss.
	setDefaultConfig();
	loadConfigText(text);
	cJSON_free(text);

	if (!sameConfig(read, app.config))
	{
		fprintf(stderr, "fuzz: the written configuration reads back otherwise\n");
		abort();
	}
}

static void makeSeeds(const std::string &folder, FILE *dictionary)
{
	fuzzJsonDictionary(dictionary);

	char *text;

	setDefaultConfig();
	text = getConfigText();
	fuzzWriteFile(folder + "/default.json", text);
	cJSON_free(text);

	// Builds on the defaults set above, so both seeds have the same shape and only these five
	// values are set apart.
	app.config.fullscreen = 1;
	app.config.winWidth = 1920;
	app.config.winHeight = 1080;
	app.config.blood = 2;
	app.config.joypadControls[CONTROL_LEFT] = 4;
	text = getConfigText();
	fuzzWriteFile(folder + "/changed.json", text);
	cJSON_free(text);

	for (const char *key : {"fullscreen", "winWidth", "winHeight", "musicVolume", "soundVolume", "blood", "inventory", "trophyAlert", "controls", "keys", "joypad"})
	{
		fuzzDictionaryEntry(dictionary, std::string("\"") + key + "\"");
	}

	for (int i = 0; i < CONTROL_MAX; i++)
	{
		fuzzDictionaryEntry(dictionary, std::string("\"") + getLookupName("CONTROL_", i) + "\"");
	}
}

const FuzzTarget fuzzTarget = {"config", NULL, 0, setUp, run, makeSeeds};
