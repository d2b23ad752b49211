/*
 * Loads one gettext catalogue into a hash table and answers lookups of English text from it.
 * initLocale picks the language and passes it to initLanguage, which empties the table, opens a
 * file and hands its bytes to loadCatalogue. initStrings must come after that, because it takes
 * each interface string from the table as it then stands. When no catalogue can be loaded the
 * table stays empty, and getTranslatedString gives back the text it was asked about.
 */
#include "common.h"

#include <clocale>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "system/files.h"
#include "system/locale.h"
#include "system/util.h"

#define NUM_BUCKETS 255
// Read from the first four bytes in both byte orders; the order that yields this number is used
// for the rest of the file.
#define MO_MAGIC 0x950412deu
// Covers the five words up to and including the offset of the value table, the last one
// loadCatalogue reads (bytes 16 to 19).
#define MO_HEADER_SIZE 20
// Far beyond any catalogue of this game; anything larger is refused unread.
#define MAX_CATALOGUE_SIZE (8L * 1024 * 1024)

// Owns both strings: addEntry copies them and clearTable frees them.
struct CatalogueEntry
{
	char *key;
	char *value;
	CatalogueEntry *next;
};

// Each bucket is a chain behind a sentinel; the tail keeps appending cheap.
struct Bucket
{
	CatalogueEntry head;
	// Points at head while the chain is empty, so a bucket must not be moved in memory once
	// clearTable has set it up.
	CatalogueEntry *tail;
};

// NULL until the first clearTable, which allocates the array; later calls reuse it.
static Bucket *buckets;
static int numEntries;

// The position is the index in app.strings, and the text is both the catalogue key and the
// fallback, so changing a text here loses its translations until the catalogues follow.
static const char *const englishStrings[NUM_STRINGS] = {
	"Mission Complete!",
	"Objectives",
	"Incomplete",
	"Complete",
	"Press Fire to Continue",
	"Options",
	"Controls",
	"Trophies",
	"Page %d / %d",
	"Hidden",
	"Weapon: %s",
	"Found a battery cell - Max power increased!",
	"Found a heart - Max health increased!",
	"Teleporter activated ...",
	"Lasers disabled ...",
	"Not enough power (%d units required)",
	"Platform activated ...",
	"Can't exit yet - required objectives not met",
	"Door is locked",
	"Door opened ...",
	"Got some Grenades",
	"Picked up a %s",
	"%s removed",
	"%s required",
	"Can't carry any more keys",
	"Can't carry any more items",
	"Rescued %s",
	"Not enough power for jetpack",
	"Not enough power for aqualung",
	"Quit and return to hub?",
	"As this is a tutorial mission, you can skip it and move onto the main game.",
	"Your progress on this mission will be saved.",
	"Your progress on this mission will not be saved, but you will keep any keys, Hearts, and Cells that you have collected.",
	"Warning: if you quit now, you will lose all progress on this level.",
	"MIAs",
	"Items",
	"Targets",
	"%s - Objective Complete!",
	"bunch of cherries",
	"pair of cherries",
	"small cherry",
	"full battery",
	"battery",
	"used battery",
	"weak battery",
	"Choose a save slot to use ...",
	"Choose a save game to load ...",
	"Are you sure you want to overwrite this game?",
	"All progress will be lost!",
	"As the game is now complete, free play for this mission has been unlocked. You may replay it as often as you wish. Hearts and Cells will be randomly available. You may also configure various aspects of the mission on the next screen.",
	// the catalogues are keyed by this exact text, spelling and all
	"All objectives for this misson have been completed. However, there is a Cell or a Heart left to find. See if you can locate it.",
	"Missions: %d / %d",
	"MIAs: %d / %d",
	"Targets: %d / %d",
	"Keys: %d / %d",
	"Hearts: %d / %d",
	"Cells: %d / %d",
	"! Corrupt data",
	"- empty -",
	"Mission configuration",
};

// The format must hold exactly one %d, which is why the size is cast to int.
[[noreturn]] static void allocationFailed(const char *format, size_t size)
{
	printf(format, (int)size);
	exit(1);
}

// Example: "AB" gives 65 * 31 + 66 = 2081, and 2081 % 255 = bucket 41. Overflow on long texts just
// wraps, as the sum is unsigned.
static unsigned int bucketOf(const char *text)
{
	uint32_t h = 0;

	// Read as unsigned bytes, so accented letters hash alike whether or not plain char is signed.
	for (const unsigned char *c = (const unsigned char *)text; *c != '\0'; c++)
	{
		h = h * 31 + *c;
	}

	return h % NUM_BUCKETS;
}

static char *copyString(const char *text)
{
	size_t size = strlen(text) + 1;
	char *copy = (char *)malloc(size);

	if (copy == NULL)
	{
		allocationFailed("Failed to allocate a whole %d bytes for a translation\n", size);
	}

	memcpy(copy, text, size);

	return copy;
}

// Doesn't look for an existing key: a duplicate goes behind the earlier entry, and a lookup,
// walking from the front, finds the earlier one. The tails must have been set by clearTable.
static void addEntry(const char *key, const char *value)
{
	Bucket *bucket = &buckets[bucketOf(key)];
	CatalogueEntry *entry = (CatalogueEntry *)malloc(sizeof(CatalogueEntry));

	if (entry == NULL)
	{
		allocationFailed("Failed to allocate a whole %d bytes for a HashTable bucket\n", sizeof(CatalogueEntry));
	}

	entry->key = copyString(key);
	entry->value = copyString(value);
	entry->next = NULL;

	// With an empty chain the tail is the sentinel, so this also sets head.next and no special
	// case is needed.
	bucket->tail->next = entry;
	bucket->tail = entry;

	numEntries++;
}

static void clearTable(void)
{
	CatalogueEntry *entry, *next;

	if (buckets == NULL)
	{
		buckets = (Bucket *)calloc(NUM_BUCKETS, sizeof(Bucket));

		if (buckets == NULL)
		{
			allocationFailed("Failed to allocate %d bytes for a HashTable\n", NUM_BUCKETS * sizeof(Bucket));
		}
	}

	for (int i = 0; i < NUM_BUCKETS; i++)
	{
		for (entry = buckets[i].head.next; entry != NULL; entry = next)
		{
			// Taken before the entry is freed, since its next can't be read afterwards.
			next = entry->next;
			free(entry->key);
			free(entry->value);
			free(entry);
		}

		buckets[i].head.next = NULL;
		// Needed on the first call too: calloc leaves the tail NULL, and addEntry writes through
		// it.
		buckets[i].tail = &buckets[i].head;
	}

	numEntries = 0;
}

// Builds the number byte by byte, so neither the machine's byte order nor the alignment of p
// matters. The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not
// fit a signed int.
static uint32_t readWord(const unsigned char *p, int bigEndian)
{
	if (bigEndian)
	{
		return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | (uint32_t)p[3];
	}

	return ((uint32_t)p[3] << 24) | ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | (uint32_t)p[0];
}

// One string of the file as its descriptor at table + 8 * i gives it; false
// when the descriptor points outside the data. A string ends at its first NUL
// (of a plural entry only the singular counts), and the format puts a NUL
// after each string, so that NUL must lie inside the data too.
static bool getString(const unsigned char *data, size_t size, uint64_t table, uint32_t i, int bigEndian, std::string *out)
{
	// Eight bytes each: the length, then the offset from the start of the file. The descriptor
	// itself is not range-checked here; loadCatalogue has to make sure first that the whole table
	// fits.
	const unsigned char *descriptor = data + table + 8 * (uint64_t)i;
	uint64_t length = readWord(descriptor, bigEndian);
	uint64_t offset = readWord(descriptor + 4, bigEndian);

	// The offset is tested first so that size - offset can't wrap. With size 100 and offset 90,
	// length 9 passes (text in 90 to 98, NUL at 99) and length 10 is refused, as its NUL would lie
	// at 100.
	if (offset >= size || length >= size - offset)
	{
		return false;
	}

	if (out != NULL)
	{
		const char *start = (const char *)data + offset;

		out->assign(start, strnlen(start, (size_t)length));
	}

	return true;
}

// Adds to the table without emptying it, so on a key already present the older translation stays
// in force. initLanguage clears first.
int loadCatalogue(const unsigned char *data, size_t size, const char *name)
{
	std::string key, value;
	uint32_t count, keyTable, valueTable;
	int bigEndian;

	if (buckets == NULL)
	{
		clearTable();
	}

	if (size < MO_HEADER_SIZE)
	{
		LOG_WARN("'%s' is too short for a message catalogue; using English", name);
		return 0;
	}

	if (readWord(data, 0) == MO_MAGIC)
	{
		bigEndian = 0;
	}
	else if (readWord(data, 1) == MO_MAGIC)
	{
		bigEndian = 1;
	}
	else
	{
		LOG_WARN("'%s' is not a message catalogue; using English", name);
		return 0;
	}

	count = readWord(data + 8, bigEndian);
	keyTable = readWord(data + 12, bigEndian);
	valueTable = readWord(data + 16, bigEndian);

	// Dividing the room left, rather than multiplying count by 8, can't overflow. With size 100
	// and a table at 28, (100 - 28) / 8 = 9 descriptors fit and a count of 10 is refused.
	if (keyTable > size || valueTable > size || count > (size - keyTable) / 8 || count > (size - valueTable) / 8)
	{
		LOG_WARN("Message catalogue '%s' is damaged: %u strings don't fit in its %zu bytes; using English", name, count, size);
		return 0;
	}

	// every string is checked before the first is taken, so a damaged file
	// leaves no half-read table behind
	for (uint32_t i = 0; i < count; i++)
	{
		if (!getString(data, size, keyTable, i, bigEndian, NULL) || !getString(data, size, valueTable, i, bigEndian, NULL))
		{
			LOG_WARN("Message catalogue '%s' is damaged: string %u lies outside the file; using English", name, i);
			return 0;
		}
	}

	// The results can be ignored: the loop above made the same checks on the same data.
	for (uint32_t i = 0; i < count; i++)
	{
		getString(data, size, keyTable, i, bigEndian, &key);
		getString(data, size, valueTable, i, bigEndian, &value);

		addEntry(key.c_str(), value.c_str());
	}

	LOG_INFO("Read %u translations from '%s'", count, name);

	return 1;
}

// Leaves the path it tried in path, found or not; the caller closes the file. For "de" the path
// starts with "locale/de/LC_MESSAGES/", relative to the working directory.
static FILE *openCatalogue(const char *domain, const char *language, std::string &path)
{
	struct stat st;
	FILE *fp;

	path = std::string(LOCALE_DIR) + "/" + language + "/LC_MESSAGES/" + domain + ".mo";

	// A folder of that name could open without an error on Linux, so only a regular file goes on
	// to fopen.
	if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
	{
		return NULL;
	}

	fp = fopen(path.c_str(), "rb");

	return fp;
}

// Leaves fp open, on failure as well; initLanguage closes it.
static void readCatalogueFile(FILE *fp, const char *path)
{
	std::vector<unsigned char> data;
	long size;

	// The order counts: size is set by the second test and checked by the next two, and the last
	// seek goes back to the start for fread.
	if (fseek(fp, 0, SEEK_END) != 0 || (size = ftell(fp)) < 0 || size > MAX_CATALOGUE_SIZE || fseek(fp, 0, SEEK_SET) != 0)
	{
		LOG_WARN("Can't read message catalogue '%s'; using English", path);
		return;
	}

	data.resize((size_t)size);

	// An empty file skips the read and is then refused by loadCatalogue as too short, before any
	// byte of it is touched.
	if (size > 0 && fread(data.data(), 1, (size_t)size, fp) != (size_t)size)
	{
		LOG_WARN("Can't read message catalogue '%s'; using English", path);
		return;
	}

	loadCatalogue(data.data(), data.size(), path);
}

// "pt_BR" and "sr@latin" pass; "../x" fails on its first character. With '/' and '.' refused, a
// code can't lead out of the locale folder.
int isValidLanguageCode(const char *code)
{
	if (*code == '\0')
	{
		return 0;
	}

	for (const char *c = code; *c != '\0'; c++)
	{
		// The cast is required: isalnum is undefined for negative values other than EOF, which a
		// plain char may hold.
		if (!isalnum((unsigned char)*c) && *c != '_' && *c != '-' && *c != '@')
		{
			return 0;
		}
	}

	return 1;
}

// Example: "de_AT.UTF-8" is cut to "de_AT"; if that has no catalogue, "de" is tried.
void initLanguage(const char *domain, const char *language)
{
	char code[MAX_LANGUAGE_CODE_LENGTH];
	std::string path;
	const char *env;
	char *p;
	FILE *fp;

	// Comes first so that each early return below leaves an empty table, that is, English.
	clearTable();

	code[0] = '\0';

	if (language != NULL)
	{
		copyText(code, language, sizeof(code));
	}
	else if ((env = getenv("LC_ALL")) != NULL || (env = getenv("LC_CTYPE")) != NULL || (env = getenv("LANG")) != NULL)
	{
		copyText(code, env, sizeof(code));
	}

	if ((p = strchr(code, '.')) != NULL)
	{
		*p = '\0';
	}

	LOG_INFO("Locale is %s", code);

	// the code becomes part of a path: nothing but a plain code may get there
	if (!isValidLanguageCode(code))
	{
		if (code[0] != '\0')
		{
			LOG_WARN("'%.64s' is not a language code; using English", code);
		}
		return;
	}

	fp = openCatalogue(domain, code, path);

	if (fp == NULL && (p = strchr(code, '_')) != NULL)
	{
		*p = '\0';

		LOG_INFO("Language is %s", code);

		// A code that begins with '_' is cut to nothing and names no folder.
		if (code[0] != '\0')
		{
			fp = openCatalogue(domain, code, path);
		}
	}

	if (fp == NULL)
	{
		return;
	}

	readCatalogueFile(fp, path.c_str());

	fclose(fp);
}

void initLocale(int argc, char *argv[])
{
	const char *language = NULL;
	const char *numeric;

	// Takes the user's numeric locale from the environment, but only until the "C" below.
	setlocale(LC_NUMERIC, "");

	for (int i = 1; i < argc; i++)
	{
		if (strcmp(argv[i], "-language") == 0)
		{
			if (i + 1 < argc)
			{
				// Steps over the value so it isn't read as an option itself. When the option is
				// repeated, the last one counts.
				language = argv[++i];
			}
			else
			{
				LOG_WARN("You must specify a language to use with -language. Using default.");
			}
		}
	}

	initLanguage(LOCALE_DOMAIN, language);

	// Number parsing and printing need '.' as the decimal point whatever the user's locale; under
	// one with a comma, atof("2.75") would stop at 2.
	numeric = setlocale(LC_NUMERIC, "C");

	LOG_INFO("Numeric is %s", numeric != NULL ? numeric : "(unknown)");
	LOG_INFO("atof(2.75) is %f", atof("2.75"));
}

// Returns either the very pointer it was given or one into the table, which must not be freed and
// is dead after the next clearTable. NULL gives NULL.
const char *getTranslatedString(const char *text)
{
	CatalogueEntry *entry;

	if (text == NULL || buckets == NULL || numEntries == 0)
	{
		return text;
	}

	for (entry = buckets[bucketOf(text)].head.next; entry != NULL; entry = entry->next)
	{
		if (strcasecmp(entry->key, text) == 0)
		{
			// An empty value means not translated yet, so the English text is shown rather than a
			// blank.
			return entry->value[0] != '\0' ? entry->value : text;
		}
	}

	return text;
}

// The length, width and position parts of each conversion: a translation
// may change flags, width and precision, nothing that changes which argument
// is read or how big it is.
static void getConversionSizes(const char *format, std::string &out)
{
	out.clear();

	for (const char *p = format; *p != '\0'; p++)
	{
		if (*p != '%')
		{
			continue;
		}

		// "%%" takes no argument and is skipped whole: the loop's own step passes the second '%'.
		if (*++p == '%')
		{
			continue;
		}

		out += '%';

		// The NUL test must come first, because strchr finds the terminator of its set as well.
		while (*p != '\0' && strchr("-+ #0123456789.*'hlLqjzt$", *p) != NULL)
		{
			// "%-5ld" leaves "%l", the same as "%ld". '*' is kept because it reads an extra int,
			// '$' because it picks the argument.
			if (strchr("*hlLqjzt$", *p) != NULL)
			{
				out += *p;
			}

			p++;
		}

		// The format ended inside a conversion; without the break the loop's p++ would step over
		// the NUL and read on.
		if (*p == '\0')
		{
			break;
		}
	}
}

int isSafeTranslatedFormat(const char *original, const char *translation)
{
	char a[64], b[64];
	std::string sa, sb;

	getFormatConversions(original, a, sizeof(a));
	getFormatConversions(translation, b, sizeof(b));

	if (strcmp(a, b) != 0)
	{
		return 0;
	}

	// "%d / %d" yields "%%" while "%2$d / %1$d" yields "%$%$", so a translation that reorders its
	// values is refused.
	getConversionSizes(original, sa);
	getConversionSizes(translation, sb);

	return sa == sb;
}

void initStrings(void)
{
	const char *translated;

	for (int i = 0; i < NUM_STRINGS; i++)
	{
		// The same pointer comes back when there is no translation, so comparing pointers below is
		// enough to skip the check.
		translated = getTranslatedString(englishStrings[i]);

		// every interface string is drawn as a format
		if (translated != englishStrings[i] && !isSafeTranslatedFormat(englishStrings[i], translated))
		{
			LOG_WARN("The translation of '%s' doesn't take the same values; using English", englishStrings[i]);
			translated = englishStrings[i];
		}

		app.strings[i] = translated;
	}
}
