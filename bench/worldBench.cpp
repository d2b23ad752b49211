// The frame benchmark and the soak run.
//
//	worldBench [-world <id>] [-frames <n>] [-size <w>x<h>] [-crowd <n>] [-blood <0-2>] [-seed <n>]
//	worldBench -soak [-world <id>] [-minutes <n>] [-stretch <n>] [-draw <n>] [-crowd <n>] [-leak <n>] ...
//
// Run it from the repository root after a build (it reads data/). It plays
// a world headless for thousands of frames and reports the time of each
// frame's logic (doWorld) and drawing (drawWorld with the frame's clear and
// present) apart, as the median and the 99th percentile, the time from the
// start to the first frame, and the memory of the process.
//
// Without -world it takes the largest shipped mission (the tutorial only
// when it is the only one). -crowd adds that many of the game's own kinds
// around the hero's start (400 unless given): Smerps and EyeDroids of every
// weapon, cannons, lifts with riders, hearts, cells, keys and weapon
// pickups; the enemies killed are made good by reinforcements that teleport
// in around the hero. The hero's input is scripted: he runs right and left
// firing, jumps, flies with the jetpack now and then and goes through his
// five weapons; he never dies.
//
// -soak plays every shipped mission in turn (or the one given), a stretch of
// game time each, with their own enemies (and no crowd unless given), for an
// hour of game time unless -minutes says otherwise, drawing one frame in 30.
// Once a game minute it prints the memory; at the end it fails (exit 1) when
// the memory grew after the first minute.
#include "common.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <unistd.h>

#include "crowd.h"
#include "entities/hero/jorl.h"
#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "memory.h"
#include "system/draw.h"
#include "system/files.h"
#include "system/init.h"
#include "system/screenshot.h"
#include "system/lookup.h"
#include "system/util.h"
#include "world/entity.h"
#include "world/worldLoader.h"
#include "world/world.h"

#define FRAMES_PER_MINUTE (60 * FPS)

// How much the soak lets memory grow after its first minute: the heap
// outside the world's entities and particles, the heap of an empty world
// between missions, and the resident set.
#define SOAK_OTHER_HEAP_SLACK (256 * 1024)
#define SOAK_EMPTY_HEAP_SLACK (128 * 1024)
#define SOAK_RESIDENT_SLACK (16 * 1024 * 1024)

// Frames of each world the soak plays before it starts its clock, so that
// every picture and sound the missions use is loaded once.
#define SOAK_TOUR_FRAMES 120

// Unless told otherwise the soak gives each mission an equal share of its
// time, so that it plays them all, but no more than this many minutes.
#define SOAK_LONGEST_STRETCH 5

struct Options
{
	std::string worldId;
	int frames = 2000;
	int width = 1280;
	int height = 720;
	int crowd = -1;
	int blood = 1;
	unsigned int seed = 1;
	int soak = 0;
	int minutes = 60;
	int stretch = -1;
	int drawEvery = -1;
	std::string shots;
	int leak = 0;
};

// Each frame's time twice: by the clock (what a player waits) and as the
// processor time of this thread, which leaves out the time the machine gave
// to other processes and so tells more on a shared machine.
struct Timings
{
	std::vector<double> logic, drawing;
	std::vector<double> logicCpu, drawingCpu;
	std::vector<int> entities, particles;
};

static std::chrono::steady_clock::time_point startTime;
static double toMs;
static int restarts, heldOpen;
static double firstFrameMs;
static std::string shotFolder;
static void *volatile leaked;

static void usage(void)
{
	fprintf(stderr, "usage: worldBench [-world <id>] [-frames <n>] [-size <w>x<h>] [-crowd <n>] [-blood <0-2>] [-draw <n>] [-seed <n>] [-shots <folder>]\n"
					"       worldBench -soak [-world <id>] [-minutes <n>] [-stretch <n>] [-draw <n>] [-crowd <n>] [-blood <0-2>] [-seed <n>] [-leak <bytes>]\n");
	exit(2);
}

static int readCount(const char *text, int lo, int hi)
{
	char *end;
	long v = strtol(text, &end, 10);

	if (*text == '\0' || *end != '\0' || v < lo || v > hi)
	{
		usage();
	}

	return (int)v;
}

static Options readOptions(int argc, char *argv[])
{
	Options o;

	for (int i = 1; i < argc; i++)
	{
		std::string a = argv[i];

		if (a == "-soak")
		{
			o.soak = 1;
			continue;
		}

		if (i + 1 >= argc)
		{
			usage();
		}

		if (a == "-world")
		{
			o.worldId = argv[++i];

			if (!isValidWorldId(o.worldId.c_str()))
			{
				fprintf(stderr, "worldBench: '%s' is not a world id (letters, digits, '_' and '-')\n", o.worldId.c_str());
				exit(2);
			}
		}
		else if (a == "-frames")
		{
			o.frames = readCount(argv[++i], 1, 10000000);
		}
		else if (a == "-size")
		{
			if (sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2)
			{
				usage();
			}

			o.width = (int)limit((float)o.width, MIN_WINDOW_WIDTH, MAX_WINDOW_WIDTH);
			o.height = (int)limit((float)o.height, MIN_WINDOW_HEIGHT, MAX_WINDOW_HEIGHT);
		}
		else if (a == "-crowd")
		{
			o.crowd = readCount(argv[++i], 0, 100000);
		}
		else if (a == "-blood")
		{
			o.blood = readCount(argv[++i], 0, 2);
		}
		else if (a == "-seed")
		{
			o.seed = (unsigned int)readCount(argv[++i], 0, INT_MAX);
		}
		else if (a == "-minutes")
		{
			o.minutes = readCount(argv[++i], 1, 100000);
		}
		else if (a == "-stretch")
		{
			o.stretch = readCount(argv[++i], 1, 100000);
		}
		else if (a == "-leak")
		{
			o.leak = readCount(argv[++i], 0, 1000000);
		}
		else if (a == "-shots")
		{
			o.shots = argv[++i];
		}
		else if (a == "-draw")
		{
			o.drawEvery = readCount(argv[++i], 1, 100000);
		}
		else
		{
			usage();
		}
	}

	if (o.crowd < 0)
	{
		o.crowd = o.soak ? 0 : 400;
	}

	if (o.drawEvery < 0)
	{
		o.drawEvery = o.soak ? 30 : 1;
	}

	return o;
}

// Room for n entries, written once over so that the pages are the process's
// from the start: filling the record later must not look like growth.
template <typename T> static void makeRoom(std::vector<T> &v, size_t n)
{
	v.resize(n);
	v.clear();
}

static double msSinceStart(void)
{
	return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startTime).count();
}

static long fileSize(const std::string &path)
{
	FILE *fp = fopen(path.c_str(), "rb");
	long size;

	if (fp == NULL)
	{
		return -1;
	}

	fseek(fp, 0, SEEK_END);
	size = ftell(fp);
	fclose(fp);

	return size;
}

// The ids of the shipped worlds, the largest file first.
static std::vector<std::string> findWorlds(void)
{
	std::vector<std::pair<long, std::string>> found;
	std::vector<std::string> ids;
	int count = 0;
	char **files = getFiles("data/maps", &count);

	for (int i = 0; i < count; i++)
	{
		std::string name = files[i];
		std::string id;
		long size;

		if (name.size() < 6 || name.compare(name.size() - 5, 5, ".json") != 0)
		{
			continue;
		}

		id = name.substr(0, name.size() - 5);
		size = fileSize("data/maps/" + name);

		if (size >= 0 && isValidWorldId(id.c_str()))
		{
			found.push_back({size, id});
		}
	}

	freeFiles(files, count);

	if (found.empty())
	{
		fprintf(stderr, "worldBench: no world files in data/maps (build the data first)\n");
		exit(1);
	}

	std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });

	for (const auto &f : found)
	{
		ids.push_back(f.second);
	}

	return ids;
}

// The largest mission; the tutorial only when nothing else is shipped.
static std::string findLargestMission(const std::vector<std::string> &worlds)
{
	for (const std::string &id : worlds)
	{
		if (getWorldType(id.c_str()) != WORLD_TYPE_TUTORIAL)
		{
			return id;
		}
	}

	return worlds[0];
}

static char scratchFolder[] = "/tmp/worldBench.XXXXXX";

// Gone however the run ends, a world the game refuses included (nothing is
// written there, so it is empty).
static void removeScratchSaveFolder(void)
{
	rmdir(scratchFolder);
}

// Saves go to a folder of the benchmark's own, so a player's saved copy of
// a world is never played instead of the shipped one, and nothing of the
// player's is touched.
static void useScratchSaveFolder(void)
{
	if (mkdtemp(scratchFolder) == NULL)
	{
		fprintf(stderr, "worldBench: can't make a scratch save folder: %s\n", strerror(errno));
		exit(1);
	}

	atexit(removeScratchSaveFolder);

	app.saveDir = scratchFolder;
}

static void openHeadless(const Options &o)
{
	SDL_RendererInfo info;

	setenv("SDL_VIDEODRIVER", "dummy", 0);
	setenv("SDL_AUDIODRIVER", "dummy", 0);
	setenv("SDL_RENDER_DRIVER", "software", 0);

	useScratchSaveFolder();

	app.config.winWidth = o.width;
	app.config.winHeight = o.height;
	app.config.blood = o.blood;
	app.config.inventory = 1;

	const int keys[CONTROL_MAX] = {SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_J,
								   SDL_SCANCODE_I, SDL_SCANCODE_L, SDL_SCANCODE_P, SDL_SCANCODE_TAB};

	for (int i = 0; i < CONTROL_MAX; i++)
	{
		app.config.keyControls[i] = keys[i];
		app.config.joypadControls[i] = -1;
	}

	if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == -1)
	{
		fprintf(stderr, "worldBench: can't open SDL: %s\n", SDL_GetError());
		exit(1);
	}

	Mix_AllocateChannels(MAX_SND_CHANNELS);
	Mix_Volume(-1, 0);
	Mix_VolumeMusic(0);

	app.window = SDL_CreateWindow("worldBench", 0, 0, o.width, o.height, 0);
	app.renderer = app.window != NULL ? SDL_CreateRenderer(app.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE) : NULL;

	if (app.renderer == NULL)
	{
		fprintf(stderr, "worldBench: can't open a renderer: %s\n", SDL_GetError());
		exit(1);
	}

	if (SDL_GetRendererInfo(app.renderer, &info) == 0)
	{
		printf("renderer %s, video driver %s\n", info.name, SDL_GetCurrentVideoDriver());
	}

	IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
	TTF_Init();

	app.uiOffset.x = o.width / 2 - SCREEN_WIDTH / 2;
	app.uiOffset.y = o.height / 2 - SCREEN_HEIGHT / 2;

	// The hero is the crowd's target all run long.
	dev.infiniteHealth = 1;
	dev.infinitePower = 1;
}

static void hold(int control, int held)
{
	app.keyboard[app.config.keyControls[control]] = held;
}

// Runs right for ten seconds, then left, firing all the while; jumps every
// second and a half; every twenty seconds flies up and across for three; a
// new weapon every ten seconds.
static void scriptInput(int frame)
{
	int right = (frame / 600) % 2 == 0;
	int flight = frame % 1200;
	Jorl *j = getJorl();

	hold(CONTROL_RIGHT, right);
	hold(CONTROL_LEFT, !right);
	hold(CONTROL_FIRE, 1);
	hold(CONTROL_JUMP, frame % 90 < 10);
	hold(CONTROL_JETPACK, flight == 900 || flight == 1080);
	hold(CONTROL_UP, flight > 900 && flight < 960);

	if (j != NULL && frame % 600 == 0)
	{
		j->weaponType = (frame / 600) % NUM_JORL_WEAPONS;
	}
}

static void releaseControls(void)
{
	for (int i = 0; i < CONTROL_MAX; i++)
	{
		hold(i, 0);
	}
}

static int hasEnded(void)
{
	switch (world.state)
	{
		case WS_COMPLETE:
		case WS_QUIT:
		case WS_ALLY_EXIT:
		case WS_GAME_OVER:
			return 1;

		default:
			return 0;
	}
}

static void drawFrame(void)
{
	prepareScene();
	drawWorld();
	presentScene();
}

// Loads the world, adds the crowd, draws the intro's first frame and leaves
// the intro and its freeze. Returns the enemies the crowd keeps up.
static int startWorld(const std::string &id, int crowd, CrowdCounts *counts)
{
	CrowdCounts made;

	releaseControls();

	copyText(game.worldId, id.c_str(), sizeof(game.worldId));

	initWorld();

	made = addCrowd(crowd);

	if (counts != NULL)
	{
		*counts = made;
	}

	doWorld();
	drawFrame();

	if (firstFrameMs == 0)
	{
		firstFrameMs = msSinceStart();
	}

	app.keyboard[SDL_SCANCODE_RETURN] = 1;
	doWorld();
	app.keyboard[SDL_SCANCODE_RETURN] = 0;

	while (world.freezeFrames > 0)
	{
		doWorld();
	}

	return crowd > 0 ? countLivingEnemies() : 0;
}

// The fight goes on when the crowd's kills (or anything else) complete the
// mission: the world goes back to play instead of sending the hero home, so
// that every frame measured is a frame of play.
static void keepMissionOpen(void)
{
	if (world.state != WS_COMPLETE && world.state != WS_ALLY_EXIT)
	{
		return;
	}

	world.state = WS_PLAYING;
	world.allObjectivesComplete = 0;

	// An exit he walked into hid him as it sent him home.
	if (world.player != NULL)
	{
		world.player->flags &= ~(EF_IMMUNE | EF_GONE);
	}

	heldOpen++;
}

static double threadCpuMs(void)
{
	struct timespec ts;

	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);

	return (double)ts.tv_sec * 1000.0 + (double)ts.tv_nsec / 1e6;
}

// One frame of play, timed; drawn when asked. A mission that ended anyway
// starts again.
static void playFrame(int frame, int draw, int crowd, int *enemies, Timings *t)
{
	Uint64 t0, t1, t2;
	double c0, c1, c2;

	scriptInput(frame);

	c0 = threadCpuMs();
	t0 = SDL_GetPerformanceCounter();

	doWorld();

	t1 = SDL_GetPerformanceCounter();
	c1 = threadCpuMs();

	if (draw)
	{
		// A picture of the play now and then, to look at what was measured.
		if (!shotFolder.empty() && frame % 300 == 0)
		{
			saveScreenshot((shotFolder + "/" + std::to_string(frame) + ".png").c_str());
		}

		drawFrame();

		t2 = SDL_GetPerformanceCounter();
		c2 = threadCpuMs();

		t->drawing.push_back((double)(t2 - t1) * toMs);
		t->drawingCpu.push_back(c2 - c1);
	}

	t->logic.push_back((double)(t1 - t0) * toMs);
	t->logicCpu.push_back(c1 - c0);

	if (crowd > 0)
	{
		reinforceCrowd(*enemies);
	}

	keepMissionOpen();

	if (hasEnded())
	{
		restarts++;

		*enemies = startWorld(world.id, crowd, NULL);
	}
}

static double percentile(std::vector<double> v, double p)
{
	size_t i;

	if (v.empty())
	{
		return 0;
	}

	std::sort(v.begin(), v.end());

	i = (size_t)(p * (double)(v.size() - 1) + 0.5);

	return v[std::min(i, v.size() - 1)];
}

static void printTimings(const Timings &t)
{
	printf("logic:   median %.3f ms, 99th percentile %.3f ms (processor time: %.3f, %.3f), %zu frames\n", percentile(t.logic, 0.5), percentile(t.logic, 0.99),
		   percentile(t.logicCpu, 0.5), percentile(t.logicCpu, 0.99), t.logic.size());
	printf("drawing: median %.3f ms, 99th percentile %.3f ms (processor time: %.3f, %.3f), %zu frames\n", percentile(t.drawing, 0.5), percentile(t.drawing, 0.99),
		   percentile(t.drawingCpu, 0.5), percentile(t.drawingCpu, 0.99), t.drawing.size());
}

static void countWorld(Timings *t)
{
	int entities = 0, particles = 0;

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		entities++;
	}

	for (Particle *p = world.particleHead.next; p != NULL; p = p->next)
	{
		particles++;
	}

	t->entities.push_back(entities);
	t->particles.push_back(particles);
}

// A digest of where everything stands and how it is: two runs with the same
// seed and options play the same, so a change meant to make the code faster,
// not different, leaves it as it was.
static unsigned int digestWorld(void)
{
	unsigned int h = 2166136261u;
	auto mix = [&h](unsigned int v) {
		for (int i = 0; i < 4; i++)
		{
			h = (h ^ ((v >> (i * 8)) & 0xff)) * 16777619u;
		}
	};

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		mix((unsigned int)e->type);
		mix((unsigned int)(int)(e->x * 16));
		mix((unsigned int)(int)(e->y * 16));
		mix((unsigned int)e->health);
		mix((unsigned int)e->alive);
	}

	for (Particle *p = world.particleHead.next; p != NULL; p = p->next)
	{
		mix((unsigned int)(int)(p->x * 16));
		mix((unsigned int)(int)(p->y * 16));
	}

	return h;
}

static int medianOf(std::vector<int> v)
{
	if (v.empty())
	{
		return 0;
	}

	std::sort(v.begin(), v.end());

	return v[v.size() / 2];
}

static int maxOf(const std::vector<int> &v)
{
	return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

static void startGameSystems(void)
{
	double ready;

	initLookups();
	initGameSystems();

	ready = msSinceStart();

	printf("start-up %.0f ms\n", ready);
}

static int runBenchmark(const Options &o, const std::vector<std::string> &worlds)
{
	std::string id = o.worldId.empty() ? findLargestMission(worlds) : o.worldId;
	CrowdCounts counts;
	Timings t;
	MemorySample m;
	int enemies;

	enemies = startWorld(id, o.crowd, &counts);

	makeRoom(t.logic, (size_t)o.frames);
	makeRoom(t.drawing, (size_t)o.frames);
	makeRoom(t.logicCpu, (size_t)o.frames);
	makeRoom(t.drawingCpu, (size_t)o.frames);
	makeRoom(t.entities, (size_t)o.frames);
	makeRoom(t.particles, (size_t)o.frames);

	for (int i = 0; i < o.frames; i++)
	{
		playFrame(i, i % o.drawEvery == 0, o.crowd, &enemies, &t);

		countWorld(&t);
	}

	m = sampleMemory();

	printf("world %s (%s of %zu shipped), window %dx%d, blood %d, seed %u\n", world.id, o.worldId.empty() ? "the largest mission" : "chosen", worlds.size(), o.width, o.height,
		   o.blood, o.seed);
	printf("crowd %d: %d Smerps, %d EyeDroids, %d cannons, %d lifts with %d riders, %d items; %d enemies kept up\n", o.crowd, counts.smerps, counts.eyeDroids, counts.cannons,
		   counts.lifts, counts.riders, counts.items, enemies);
	printf("start to first frame: %.0f ms\n", firstFrameMs);
	printf("entities: median %d, most %d; particles: median %d, most %d; mission completed %d times (held open)\n", medianOf(t.entities), maxOf(t.entities),
		   medianOf(t.particles), maxOf(t.particles), heldOpen);
	printTimings(t);
	printf("memory: peak resident %.1f MB, resident now %.1f MB, heap %.1f MB\n", toMB(peakResident()), toMB(m.resident), toMB(m.heap));
	printf("state digest %08x\n", digestWorld());

	return 0;
}

static void printSoakLine(int second, const MemorySample &m)
{
	printf("%3d:%02d %-20s %5d entities %5d particles  heap %7.2f MB (world %6.2f, other %7.2f)  resident %7.2f MB\n", second / 60, second % 60, world.id, m.entities,
		   m.particles, toMB(m.heap), toMB(m.worldHeap), toMB(otherHeap(m)), toMB(m.resident));
	fflush(stdout);
}

// The largest value of the samples taken in [from, to) game seconds.
static size_t maxOver(const std::vector<std::pair<int, size_t>> &v, int from, int to)
{
	size_t best = 0;

	for (const auto &s : v)
	{
		if (s.first >= from && s.first < to)
		{
			best = std::max(best, s.second);
		}
	}

	return best;
}

static int checkGrowth(const char *what, size_t reference, size_t later, size_t slack)
{
	double growth = later > reference ? toMB(later - reference) : -toMB(reference - later);
	int grew = later > reference + slack;

	printf("  %-40s %8.2f MB at the second minute, %8.2f MB at most later: %+.2f MB (%s, limit %.2f MB)\n", what, toMB(reference), toMB(later), growth, grew ? "GREW" : "flat",
		   toMB(slack));

	return grew;
}

static int runSoak(const Options &o, const std::vector<std::string> &all)
{
	std::vector<std::string> worlds = o.worldId.empty() ? all : std::vector<std::string>{o.worldId};
	std::vector<std::pair<int, size_t>> other, resident, empty;
	int totalFrames = o.minutes * FRAMES_PER_MINUTE;
	int stretch = o.stretch > 0 ? o.stretch : (int)limit((float)(o.minutes / (int)worlds.size()), 1, SOAK_LONGEST_STRETCH);
	int stretchFrames = stretch * FRAMES_PER_MINUTE;
	int samples = totalFrames / FPS + 1;
	int enemies = 0, next = 0, grew = 0;
	MemorySample m;
	Timings t;

	makeRoom(t.logic, (size_t)totalFrames);
	makeRoom(t.drawing, (size_t)(totalFrames / o.drawEvery + 1));
	makeRoom(t.logicCpu, (size_t)totalFrames);
	makeRoom(t.drawingCpu, (size_t)(totalFrames / o.drawEvery + 1));
	makeRoom(other, (size_t)samples);
	makeRoom(resident, (size_t)samples);
	makeRoom(empty, (size_t)(totalFrames / stretchFrames + 1));

	// Every world once, so that what stays loaded from a world's first visit
	// (its background, the texture cache's entries) is there from the start.
	for (const std::string &id : worlds)
	{
		startWorld(id, o.crowd, NULL);

		for (int i = 0; i < SOAK_TOUR_FRAMES; i++)
		{
			playFrame(i, i % o.drawEvery == 0, 0, &enemies, &t);
		}
	}

	t.logic.clear();
	t.drawing.clear();
	t.logicCpu.clear();
	t.drawingCpu.clear();
	restarts = 0;

	printf("start to first frame: %.0f ms\n", firstFrameMs);
	printf("soak: %d game minutes over %zu world%s, %d minutes each, crowd %d, blood %d, one frame in %d drawn\n", o.minutes, worlds.size(), worlds.size() == 1 ? "" : "s",
		   stretch, o.crowd, o.blood, o.drawEvery);

	for (int frame = 0; frame < totalFrames; frame++)
	{
		if (frame % stretchFrames == 0)
		{
			destroyWorld();

			m = sampleMemory();

			empty.push_back({frame / FPS, m.heap});

			printf("%3d:%02d between missions: heap %.3f MB, resident %.2f MB\n", frame / FPS / 60, frame / FPS % 60, toMB(m.heap), toMB(m.resident));

			enemies = startWorld(worlds[(size_t)next], o.crowd, NULL);

			next = (next + 1) % (int)worlds.size();
		}

		playFrame(frame, frame % o.drawEvery == 0, o.crowd, &enemies, &t);

		// A leak on purpose, to see the check below catch one.
		if (o.leak > 0)
		{
			leaked = calloc(1, (size_t)o.leak);
		}

		if ((frame + 1) % FPS == 0)
		{
			int second = (frame + 1) / FPS;

			m = sampleMemory();

			other.push_back({second, otherHeap(m)});
			resident.push_back({second, m.resident});

			if (second % 60 == 0)
			{
				printSoakLine(second, m);
			}
		}
	}

	m = sampleMemory();

	printf("end: ");
	printSoakLine(totalFrames / FPS, m);
	printTimings(t);
	printf("memory: peak resident %.1f MB; mission completed %d times (held open), %d restarts\n", toMB(peakResident()), heldOpen, restarts);

	if (o.minutes < 3)
	{
		printf("memory: too short to judge (give -minutes 3 or more)\n");
		return 0;
	}

	// The first minute fills what is kept (the tree's slots, the query
	// buffers, the allocator's pools); from then on nothing may grow.
	grew |= checkGrowth("heap outside entities and particles", maxOver(other, 60, 120), maxOver(other, 120, INT_MAX), SOAK_OTHER_HEAP_SLACK);
	grew |= checkGrowth("resident set", maxOver(resident, 60, 120), maxOver(resident, 120, INT_MAX), SOAK_RESIDENT_SLACK);

	if (empty.size() > 2)
	{
		grew |= checkGrowth("heap between missions", maxOver(empty, 0, 120), maxOver(empty, 120, INT_MAX), SOAK_EMPTY_HEAP_SLACK);
	}

	printf("memory: %s\n", grew ? "GREW after the first minute" : "flat after the first minute");

	return grew ? 1 : 0;
}

int main(int argc, char *argv[])
{
	Options o = readOptions(argc, argv);
	std::vector<std::string> worlds;
	int status;

	startTime = std::chrono::steady_clock::now();

	srand(o.seed);

	shotFolder = o.shots;

	SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_ERROR);

	openHeadless(o);

	toMs = 1000.0 / (double)SDL_GetPerformanceFrequency();

	startGameSystems();

	worlds = findWorlds();

	status = o.soak ? runSoak(o, worlds) : runBenchmark(o, worlds);

	fflush(stdout);

	removeScratchSaveFolder();

	// The game's own clean-up is not wanted here; leave at once.
	_exit(status);
}
