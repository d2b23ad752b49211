/*
 * Runs the target described by fuzzTarget under libFuzzer. Start-up sets the game up in the real
 * source folder, then either writes seeds and exits or moves into a scratch folder where cases may
 * write files. Each case then runs directly or in a forked child, which copies its coverage
 * counters to shared memory and reports with one byte over a pipe. The parent waits for that byte,
 * watches memory and time, and aborts when a case fails, so that libFuzzer keeps the input. The
 * rest are helpers with which targets set up the game, write files and build dictionaries.
 */
#include "fuzz_support.h"

#include "common.h"

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "game/game.h"
#include "game/stats.h"
#include "game/trophies.h"
#include "system/atlas.h"
#include "system/draw.h"
#include "system/init.h"
#include "system/locale.h"
#include "system/lookup.h"
#include "system/sprites.h"
#include "system/text.h"
#include "system/textures.h"
#include "system/widgets.h"
#include "world/entityFactory.h"

namespace fs = std::filesystem;

// Coverage. The instrumented code counts into the 8-bit counters that each
// module hands to libFuzzer at start-up; the link wraps that hand-over
// (-Wl,--wrap=__sanitizer_cov_8bit_counters_init) so that the ranges are
// known here too. A child copies its counters into shared memory as it ends,
// and the fuzzer's process takes them over as its own.

#define MAX_COUNTER_RANGES 16

// Two steps are needed: the outer macro expands its argument first, so the messages show the value
// of FUZZ_CASE_MB and not its name.
#define FUZZ_STRINGIFY2(x) #x
#define FUZZ_STRINGIFY(x) FUZZ_STRINGIFY2(x)

// One module's counters, from start up to but not including stop. The memory belongs to the
// module.
struct CounterRange
{
	uint8_t *start, *stop;
};

static CounterRange counterRanges[MAX_COUNTER_RANGES];
static int numCounterRanges;
static size_t numCounters;
static uint8_t *sharedCounters;

extern "C" void __real___sanitizer_cov_8bit_counters_init(uint8_t *start, uint8_t *stop);

// The linker sends calls of the original name here, and the __real_ name leads on to libFuzzer. A
// range that is empty or beyond the table is still passed on, but not copied between processes.
extern "C" void __wrap___sanitizer_cov_8bit_counters_init(uint8_t *start, uint8_t *stop)
{
	if (start < stop && numCounterRanges < MAX_COUNTER_RANGES)
	{
		counterRanges[numCounterRanges].start = start;
		counterRanges[numCounterRanges].stop = stop;
		numCounterRanges++;
		numCounters += (size_t)(stop - start);
	}

	__real___sanitizer_cov_8bit_counters_init(start, stop);
}

// The ranges lie end to end in shared memory, in the order they were registered. With ranges of
// 100 and 40 bytes, the second starts at offset 100. Parent and child agree on this because the
// child inherits the table by fork.
static void copyCounters(int toShared)
{
	uint8_t *s = sharedCounters;

	if (s == NULL)
	{
		return;
	}

	for (int i = 0; i < numCounterRanges; i++)
	{
		size_t n = (size_t)(counterRanges[i].stop - counterRanges[i].start);

		if (toShared)
		{
			memcpy(s, counterRanges[i].start, n);
		}
		else
		{
			memcpy(counterRanges[i].start, s, n);
		}

		s += n;
	}
}

// The game's pauses (the 250 ms of a screen transition, a trophy's 1 ms) are
// skipped: a case must not spend its time asleep.
extern "C" void __wrap_SDL_Delay(Uint32 ms)
{
	(void)ms;
}

static std::string rootDir;
static std::string scratchDir;
// The process that made the scratch folder. A forked child inherits the exit handlers too, and
// must not delete the folder under its parent.
static pid_t ownerPid;
static int verbose;

static void quietLog(void *data, int category, SDL_LogPriority priority, const char *message)
{
	(void)data;
	(void)category;
	(void)priority;
	(void)message;
}

static void makeSeeds(const char *folder);

static void removeScratch(void)
{
	if (getpid() == ownerPid && !scratchDir.empty())
	{
		std::error_code ec;

		fs::remove_all(scratchDir, ec);
	}
}

// A target may give no list at all, so both a NULL list and the closing NULL end the search.
static int isOwnFolder(const char *name)
{
	for (const char *const *f = fuzzTarget.ownFolders; f != NULL && *f != NULL; f++)
	{
		if (strcmp(*f, name) == 0)
		{
			return 1;
		}
	}

	return 0;
}

// data/ of the scratch folder: links to the real data but for the target's
// own folders; saves/ with its slot folders.
static void makeScratch(void)
{
	std::string tmpl = "/tmp/fuzz_" + std::string(fuzzTarget.name) + ".XXXXXX";
	// mkdtemp writes the final name into its argument, so it needs a writable buffer with its own
	// terminating zero.
	std::vector<char> path(tmpl.begin(), tmpl.end());
	std::error_code ec;

	path.push_back('\0');

	if (mkdtemp(path.data()) == NULL)
	{
		perror("fuzz: scratch folder");
		exit(1);
	}

	scratchDir = path.data();
	ownerPid = getpid();
	atexit(removeScratch);

	fs::create_directories(scratchDir + "/data", ec);

	for (const fs::directory_entry &entry : fs::directory_iterator(rootDir + "/data"))
	{
		std::string name = entry.path().filename().string();

		if (isOwnFolder(name.c_str()))
		{
			// No link for these: writing through it would change the real data. They are created
			// as empty folders below.
			continue;
		}

		fs::create_directory_symlink(entry.path(), scratchDir + "/data/" + name, ec);
	}

	for (const char *const *f = fuzzTarget.ownFolders; f != NULL && *f != NULL; f++)
	{
		fs::create_directories(scratchDir + "/data/" + *f, ec);
	}

	if (fs::exists(rootDir + "/locale"))
	{
		fs::create_directory_symlink(rootDir + "/locale", scratchDir + "/locale", ec);
	}

	for (int i = 0; i < NUM_SAVE_SLOTS; i++)
	{
		fs::create_directories(scratchDir + "/saves/" + std::to_string(i), ec);
	}

	// From here on the relative paths of the game and the targets, such as data/ and saves/, lead
	// into the scratch folder.
	if (chdir(scratchDir.c_str()) != 0)
	{
		perror("fuzz: scratch folder");
		exit(1);
	}
}

// Takes the second number of statm: "5000 1200 ..." gives 1200. Every failure gives 0, which
// runInChild sees as below its limit, so a child that has just gone is not blamed for memory.
static long residentPages(pid_t pid)
{
	char path[64], buffer[128];
	long size = 0, resident = 0;
	ssize_t n;
	int fd;

	snprintf(path, sizeof(path), "/proc/%d/statm", (int)pid);

	fd = open(path, O_RDONLY);

	if (fd < 0)
	{
		return 0;
	}

	n = read(fd, buffer, sizeof(buffer) - 1);
	close(fd);

	if (n <= 0)
	{
		return 0;
	}

	buffer[n] = '\0';

	if (sscanf(buffer, "%ld %ld", &size, &resident) != 2)
	{
		return 0;
	}

	return resident;
}

// libFuzzer calls this once before the first case. The order matters: setUp and makeSeeds read the
// real data by relative path, so makeScratch, which changes the folder, comes after them.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
	const char *root = getenv("FUZZ_ROOT");

	(void)argc;
	(void)argv;

	// Set before setUp opens SDL, and overriding the caller's environment, so that no display or
	// sound device is needed.
	setenv("SDL_VIDEODRIVER", "dummy", 1);
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	setenv("SDL_RENDER_DRIVER", "software", 1);

	verbose = getenv("FUZZ_VERBOSE") != NULL;

	rootDir = root != NULL ? root : FUZZ_SOURCE_DIR;

	if (chdir(rootDir.c_str()) != 0 || !fs::is_directory("data"))
	{
		fprintf(stderr, "fuzz: no data/ in '%s': build the game and its data first (bash scripts/setup.sh), or set FUZZ_ROOT\n", rootDir.c_str());
		exit(1);
	}

	// Made absolute, because the links in the scratch folder and later reads of the fixtures must
	// work from another working directory.
	rootDir = fs::current_path().string();

	if (!verbose)
	{
		SDL_LogSetOutputFunction(quietLog, NULL);
	}

	memset(&app, 0, sizeof(App));
	memset(&dev, 0, sizeof(Dev));

	// A fixed seed, so that the same case meets the same random numbers after each start.
	srand(1);

	if (fuzzTarget.setUp != NULL)
	{
		fuzzTarget.setUp();
	}

	if (getenv("FUZZ_MAKE_SEEDS") != NULL)
	{
		// Does not return: the process exits once the seeds are written.
		makeSeeds(getenv("FUZZ_MAKE_SEEDS"));
	}

	makeScratch();

	// Set again for targets whose setUp doesn't open the game.
	app.saveDir = "saves";

	return 0;
}

// A relative folder is taken from the source root, the working directory at this point. The
// dictionary lies beside it: seeds/atlas gives seeds/atlas.dict. It is opened for appending, so
// entries already there are kept.
static void makeSeeds(const char *folder)
{
	std::string dictionaryPath = std::string(folder) + ".dict";
	std::error_code ec;
	FILE *dictionary;

	if (fuzzTarget.makeSeeds == NULL)
	{
		fprintf(stderr, "fuzz: %s makes no seeds of its own\n", fuzzTarget.name);
		exit(0);
	}

	fs::create_directories(folder, ec);

	dictionary = fopen(dictionaryPath.c_str(), "a");

	if (dictionary == NULL)
	{
		perror(dictionaryPath.c_str());
		exit(1);
	}

	fuzzTarget.makeSeeds(folder, dictionary);

	// The inputs that once made this loader fail, as the tests keep them.
	for (const fs::directory_entry &entry : fs::directory_iterator(rootDir + "/tests/fixtures/fuzz/" + fuzzTarget.name, ec))
	{
		fs::copy_file(entry.path(), std::string(folder) + "/regression_" + entry.path().filename().string(), fs::copy_options::overwrite_existing, ec);
	}

	fclose(dictionary);

	exit(0);
}

// Each case in a child.

static std::vector<pid_t> endingChildren;
static int reportFd = -1;

// Collects children that have reported but may still be exiting. It blocks only while more than
// keep are listed: with six and a keep of 4, it waits for the first two, then merely polls the
// others. An error from waitpid also drops the entry.
static void reapChildren(int keep)
{
	size_t i = 0;

	while (i < endingChildren.size())
	{
		int status;

		if (waitpid(endingChildren[i], &status, (int)endingChildren.size() > keep ? 0 : WNOHANG) != 0)
		{
			endingChildren.erase(endingChildren.begin() + (long)i);
		}
		else
		{
			i++;
		}
	}
}

// The counters must be copied before the byte is written, as the parent reads them as soon as it
// arrives. _exit skips the exit handlers, so childExited cannot run a second time and the parent's
// clean-up is left alone.
[[noreturn]] static void childEnds(char how)
{
	copyCounters(1);

	if (write(reportFd, &how, 1) != 1)
	{
		_exit(99);
	}

	_exit(0);
}

// The program ended itself: a loader's fatal error, by design a clean end.
static void childExited(void)
{
	childEnds('x');
}

// Called in the parent, whose abort makes libFuzzer save the current input as a crash.
[[noreturn]] static void caseFailed(const char *what)
{
	fprintf(stderr, "==fuzz== %s: %s\n", fuzzTarget.name, what);
	fflush(stderr);
	abort();
}

// The monotonic clock, so setting the system time cannot shorten or stretch a deadline.
static double now(void)
{
	struct timespec t;

	clock_gettime(CLOCK_MONOTONIC, &t);

	return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void runInChild(const uint8_t *data, size_t size)
{
	long pageSize = sysconf(_SC_PAGESIZE);
	// The child starts with the pages it shares with this process.
	long limitPages = residentPages(getpid()) + (long)FUZZ_CASE_MB * 1024 * 1024 / pageSize;
	double deadline;
	int fds[2];
	pid_t pid;
	char how;

	// Mapped at the first case, when the modules have registered, and kept for the later ones. It
	// has to be shared for the child's writes to be seen here. The extra byte keeps the length
	// above zero when there are no counters.
	if (sharedCounters == NULL)
	{
		sharedCounters = (uint8_t *)mmap(NULL, numCounters + 1, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);

		if (sharedCounters == MAP_FAILED)
		{
			perror("fuzz: shared counters");
			exit(1);
		}
	}

	reapChildren(4);

	if (pipe(fds) != 0)
	{
		perror("fuzz: pipe");
		exit(1);
	}

	// Text still buffered at the fork would be printed by both processes.
	fflush(stdout);
	fflush(stderr);

	pid = fork();

	if (pid < 0)
	{
		perror("fuzz: fork");
		exit(1);
	}

	if (pid == 0)
	{
		close(fds[0]);
		reportFd = fds[1];

		// Registered last and so run first: a call of exit inside the game ends in childExited and
		// still reports.
		atexit(childExited);

		fuzzTarget.run(data, size);

		childEnds('k');
	}

	// The child now holds the only write end. If it dies without reporting, the pipe closes and
	// read gives 0 instead of waiting forever.
	close(fds[1]);

	deadline = now() + FUZZ_CASE_SECONDS;

	while (1)
	{
		struct pollfd p = {fds[0], POLLIN, 0};
		// Wakes after 20 ms at the latest, so the limits below are checked about 50 times a
		// second.
		int ready = poll(&p, 1, 20);

		if (ready > 0)
		{
			ssize_t n = read(fds[0], &how, 1);
			int status = 0;

			close(fds[0]);

			if (n == 1)
			{
				// Both bytes, 'k' and 'x', count as a good end. The child is left to finish
				// exiting while the next case starts.
				copyCounters(0);
				endingChildren.push_back(pid);
				return;
			}

			waitpid(pid, &status, 0);

			if (WIFSIGNALED(status))
			{
				char what[64];

				snprintf(what, sizeof(what), "the case died of signal %d", WTERMSIG(status));
				caseFailed(what);
			}

			caseFailed("the case ended without finishing (a sanitizer report above?)");
		}

		// The limit is what this process held before the fork plus the allowance. With pages of
		// 4096 bytes, each MB allowed is 256 pages.
		if (residentPages(pid) > limitPages)
		{
			kill(pid, SIGKILL);
			waitpid(pid, NULL, 0);
			caseFailed("the case grew by more than " FUZZ_STRINGIFY(FUZZ_CASE_MB) " MB");
		}

		if (now() > deadline)
		{
			kill(pid, SIGKILL);
			waitpid(pid, NULL, 0);
			caseFailed("the case ran longer than " FUZZ_STRINGIFY(FUZZ_CASE_SECONDS) " seconds");
		}
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	// FUZZ_NO_FORK runs a case in this process (to debug or profile it: a
	// fatal error then ends the fuzzer).
	static int noFork = getenv("FUZZ_NO_FORK") != NULL;

	if (fuzzTarget.inProcess || noFork)
	{
		fuzzTarget.run(data, size);
	}
	else
	{
		runInChild(data, size);
	}

	return 0;
}

// Helpers of the targets.

void fuzzWriteFile(const std::string &path, const uint8_t *data, size_t size)
{
	std::error_code ec;
	fs::path p(path);
	FILE *fp;

	if (p.has_parent_path())
	{
		fs::create_directories(p.parent_path(), ec);
	}

	fp = fopen(path.c_str(), "wb");

	// fclose is checked as well, since buffered bytes may fail to reach the disk only then. An
	// empty case skips fwrite and leaves an empty file.
	if (fp == NULL || (size > 0 && fwrite(data, 1, size, fp) != size) || fclose(fp) != 0)
	{
		perror(path.c_str());
		abort();
	}
}

void fuzzWriteFile(const std::string &path, const std::string &text)
{
	// Passes the length on, so zero bytes inside the text are written too.
	fuzzWriteFile(path, (const uint8_t *)text.data(), text.size());
}

std::vector<std::string> fuzzHostileInputs(const std::string &prefix)
{
	std::vector<std::string> texts;
	std::error_code ec;

	for (const fs::directory_entry &entry : fs::directory_iterator(rootDir + "/tests/fixtures/hostile", ec))
	{
		if (entry.path().filename().string().compare(0, prefix.size(), prefix) == 0)
		{
			texts.push_back(fuzzReadFile(entry.path().string()));
		}
	}

	return texts;
}

const std::string &fuzzRootDir(void)
{
	return rootDir;
}

// A file that can't be opened gives an empty string, the same as an empty file.
std::string fuzzReadFile(const std::string &path)
{
	std::string text;
	FILE *fp = fopen(path.c_str(), "rb");
	char buffer[65536];
	size_t n;

	if (fp == NULL)
	{
		return text;
	}

	while ((n = fread(buffer, 1, sizeof(buffer), fp)) > 0)
	{
		text.append(buffer, n);
	}

	fclose(fp);

	return text;
}

void fuzzDictionaryEntry(FILE *dictionary, const std::string &text)
{
	fputc('"', dictionary);

	for (unsigned char c : text)
	{
		// Quotes, backslashes and bytes outside printable ASCII become hex escapes, which
		// libFuzzer's dictionary format reads back. A newline is written as \x0A, and "x" with its
		// quotes as \x22x\x22.
		if (c == '"' || c == '\\' || c < 32 || c > 126)
		{
			fprintf(dictionary, "\\x%02X", c);
		}
		else
		{
			fputc(c, dictionary);
		}
	}

	fputs("\"\n", dictionary);
}

void fuzzJsonDictionary(FILE *dictionary)
{
	for (const char *token : {"{", "}", "[", "]", ":", ",", "\"\"", "true", "false", "null", "-0", "1e300", "-1", "0.5", "\\u0000", "\\\""})
	{
		fuzzDictionaryEntry(dictionary, token);
	}
}

// Loads a 16 by 16 picture of one colour under the name of each file in data/gfx, which spares
// decoding the real ones. The names stay relative, as in gfx/atlas/atlas.png, so getTexture is
// called from inside the temporary folder. That folder is deleted at the end, so later use relies
// on the textures loaded here.
void fuzzStandInPictures(void)
{
	std::string folder = "/tmp/fuzz_pictures." + std::to_string(getpid());
	std::string here = fs::current_path().string();
	std::vector<std::string> names;
	std::error_code ec;
	SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);

	if (surface == NULL)
	{
		fprintf(stderr, "fuzz: %s\n", SDL_GetError());
		exit(1);
	}

	SDL_FillRect(surface, NULL, SDL_MapRGBA(surface->format, 200, 100, 50, 255));

	for (const fs::directory_entry &entry : fs::recursive_directory_iterator("data/gfx", ec))
	{
		if (entry.is_regular_file())
		{
			std::string name = fs::relative(entry.path(), "data").string();
			std::string path = folder + "/" + name;

			fs::create_directories(fs::path(path).parent_path(), ec);

			if (SDL_SaveBMP(surface, path.c_str()) != 0)
			{
				fprintf(stderr, "fuzz: %s\n", SDL_GetError());
				exit(1);
			}

			names.push_back(name);
		}
	}

	SDL_FreeSurface(surface);

	if (chdir(folder.c_str()) != 0)
	{
		perror(folder.c_str());
		exit(1);
	}

	for (const std::string &name : names)
	{
		getTexture(name.c_str());
	}

	if (chdir(here.c_str()) != 0)
	{
		perror(here.c_str());
		exit(1);
	}

	fs::remove_all(folder, ec);
}

void fuzzOpenHeadless(void)
{
	// In the order of the CONTROL_ values, which index it below.
	static const int keys[CONTROL_MAX] = {SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_J, SDL_SCANCODE_I, SDL_SCANCODE_L, SDL_SCANCODE_P, SDL_SCANCODE_TAB};

	app.saveDir = "saves";

	app.config.winWidth = SCREEN_WIDTH;
	app.config.winHeight = SCREEN_HEIGHT;
	app.config.soundVolume = 0;
	app.config.musicVolume = 0;
	app.config.inventory = 1;
	app.config.blood = 1;
	app.config.trophyAlert = 1;

	for (int i = 0; i < CONTROL_MAX; i++)
	{
		app.config.keyControls[i] = keys[i];
		app.config.joypadControls[i] = -1;
	}

	// No audio device: the mixer's thread would be copied into every child
	// in whatever state it was in. Sounds then simply don't play.
	if (SDL_Init(SDL_INIT_VIDEO) < 0)
	{
		fprintf(stderr, "fuzz: can't open SDL: %s\n", SDL_GetError());
		exit(1);
	}

	app.window = SDL_CreateWindow("fuzz", 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0);
	// A window that failed to open leaves the renderer NULL too, so one check covers both.
	app.renderer = app.window != NULL ? SDL_CreateRenderer(app.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE) : NULL;

	if (app.renderer == NULL)
	{
		fprintf(stderr, "fuzz: can't open a software renderer: %s\n", SDL_GetError());
		exit(1);
	}

	IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
	TTF_Init();

	app.uiOffset.x = 0;
	app.uiOffset.y = 0;
}

// Runs the steps in the table's order, up to and including the named one: "textures" runs strings,
// graphics and textures. A name that isn't in the table runs them all.
void fuzzInitGameUpTo(const char *last, int standIns)
{
	struct Step
	{
		const char *name;
		void (*init)(void);
	};
	static const Step steps[] = {
		{"strings", initStrings},
		{"graphics", initGraphics},
		{"textures", initTextures},
		{"background", initBackgroundTiles},
		{"fonts", initFonts},
		{"atlas", initAtlas},
		{"widgets", initWidgets},
		{"game", initGame},
		{"sprites", initSprites},
		{"factory", initEntityFactory},
		{"stats", initStats},
		{"trophies", initTrophies},
	};

	initLookups();

	initLanguage(LOCALE_DOMAIN, "en");

	for (const Step &s : steps)
	{
		s.init();

		if (standIns && s.init == initTextures)
		{
			fuzzStandInPictures();
		}

		if (strcmp(s.name, last) == 0)
		{
			return;
		}
	}
}
